#pragma once
// A desktop launcher that records the addresses handed to the desktop and the
// programs started instead of opening or starting them, installed for its life.
#include "core/ShellOpen.h"

#include <QString>
#include <QStringList>

class TRecordingLauncher : public TDesktopLauncher {
public:
    TRecordingLauncher() { m_previous = InstallDesktopLauncher(this); }
    ~TRecordingLauncher() override { InstallDesktopLauncher(m_previous); }
    TRecordingLauncher(const TRecordingLauncher &) = delete;
    TRecordingLauncher &operator=(const TRecordingLauncher &) = delete;
    bool OpenUrl(const QString &url) override
    {
        Opened += url;
        return true;
    }
    bool PrintFile(const QString &) override { return false; }
    bool StartProgram(const QString &program, const QStringList &arguments) override
    {
        Started << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
        return StartSucceeds;
    }
    QStringList Opened;
    // The programs started, each with its arguments joined by blanks.
    QStringList Started;
    bool StartSucceeds = false;

private:
    TDesktopLauncher *m_previous = nullptr;
};
