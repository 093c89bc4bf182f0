#pragma once
// A desktop launcher that records the addresses handed to the desktop instead
// of opening them, installed for its life.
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
    bool StartProgram(const QString &, const QStringList &) override { return false; }
    QStringList Opened;

private:
    TDesktopLauncher *m_previous = nullptr;
};
