#pragma once
// Where status texts and progress go: the status strip of the main window
// registers itself here; the UI hooks pass the lower layers' status, hint and
// progress calls on to it. Without a registered strip they go nowhere.
#include <QString>

class TStatusSink {
public:
    virtual ~TStatusSink() = default;
    virtual void ShowStatusText(const QString &text) = 0;
    virtual void SetApplicationHint(const QString &text) = 0;
    virtual void ShowProgress(int position, int maximum, const QString &text) = 0;
    virtual void SetProgressText(const QString &text) = 0;
    virtual void ClearProgress() = 0;
    // The idle status line (program, date and time).
    virtual void RefreshStatusLine() = 0;
};

// The registered strip; null when none.
TStatusSink *StatusSink();
// Registers a strip (nullptr: none); returns the previous one.
TStatusSink *RegisterStatusSink(TStatusSink *sink);
