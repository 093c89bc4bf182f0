#pragma once
// The progress and status strip: long operations report their progress in one
// place, the status label at the bottom of the main window once the start
// routine has registered it, before that a small borderless strip laid over
// the bottom of the main window (TeDm_Splash). The same label shows the idle
// status line and the application hint.
//
// A progress shows as "<b>" + text + "|" + the remaining-time estimate, with
// the label's percentage after it. The texts are plain text (file names and
// the like): their '<' and '&' show as they are, never read as markup. The
// first call of an operation records its start time; the position reaching
// the maximum, or ClearProgress, ends it (the error routines clear it before
// they show a message). The hourglass cursor is on while an operation runs.
//
// InstallProgressStrip registers the strip as the status sink, so that the
// UI hooks' progress, status and hint calls of the lower layers come here.
// Main thread only. While the application is being destroyed, or before it
// exists, every call does nothing.
#include "core/Dates.h"
#include "ui/VqxForm.h"

#include <QString>

class QObject;
class QTimer;
class TvqxClickableLabel;
class TvqxPanel;

// The strip shown while no status label is registered: a borderless window
// laid over the bottom of the main window with a bold text, created on first
// use and kept to the end of the process. Timer1 hides it after a clear.
class TeDm_Splash : public TVqxForm {
    Q_OBJECT
public:
    TeDm_Splash();

    TvqxPanel *pSrodek;
    TvqxPanel *vqxPanel1;
    TvqxPanel *vqxPanel3;
    TvqxClickableLabel *lbInfo;
    QTimer *Timer1;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FormShow();
    void Timer1Timer();
};

// The estimate of the time left of an operation at position of maximum that
// started at start (0: not started) as seen at now: empty unless position > 2,
// position < maximum - 2, the start lies on now's date and the time left,
// rounded to whole minutes (whole seconds under a minute, halves to even), is
// more than one unit; else "jeszcze ok. " + the duration ("2 min.", "40 sek.").
QString ProgressEstimate(int position, int maximum, TDateTime start, TDateTime now);

// The status label of the main window; nullptr unregisters it (the strip
// takes over again). The label must outlive its registration or be
// unregistered; a destroyed label is forgotten.
void RegisterStatusLabel(TvqxClickableLabel *label);
TvqxClickableLabel *StatusLabel();

// The progress of the running operation: position of maximum with a text.
// Position equal to maximum clears it.
void ShowProgress(int position, int maximum, const QString &text);
// A busy text without progress; ShowProgressText is the same for a constant text.
void SetProgressText(const QString &text);
void ShowProgressText(const QString &text);
// Ends the progress display; never raises.
void ClearProgress();
// Start time of the running operation, 0 when none runs.
TDateTime ProgressStartTime();

// The strip form, created on first use and shown.
void ShowSplash();
// The strip, null before its first use.
TeDm_Splash *SplashStrip();

// The idle status line ("   Morwek 2007  ||  <date>  |  hh:mm") on the status
// label, only while it shows no progress or busy text. The text callers hand
// over (what they are doing) is not part of the idle line and is not shown.
void RefreshStatusLine(const QString &text = QString());
// The first line of the application hint through the label's help display.
void ShowStatusHint(const QString &hint);

// Adapters for components that report progress with or without a text.
void ProgressEventWithText(QObject *sender, const QString &text, int position, int maximum);
void ProgressEvent(QObject *sender, int position, int maximum);

// Registers the strip as the status sink (StatusSink.h).
void InstallProgressStrip();
