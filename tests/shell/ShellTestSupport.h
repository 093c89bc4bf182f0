#pragma once
// What the shell's start-up and main-window tests share: a temporary program
// folder with its own executable path (so its single-instance lock is its
// own), the clock fixed, the scripted dialog seam, a desktop launcher that
// records instead of launching, and the end of everything the start made and
// the registration filled.
#include "ForgetRegistration.h"
#include "ScriptedDialogSeam.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"
#include "app/CommandRegistry.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "shell/Startup.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

// Records what would be handed to the desktop.
class TShellRecordingLauncher : public TDesktopLauncher {
public:
    TShellRecordingLauncher() { m_previous = InstallDesktopLauncher(this); }
    ~TShellRecordingLauncher() override { InstallDesktopLauncher(m_previous); }

    bool OpenUrl(const QString &url) override
    {
        Urls << url;
        return true;
    }
    bool PrintFile(const QString &fileName) override
    {
        Printed << fileName;
        return true;
    }
    bool StartProgram(const QString &program, const QStringList &arguments) override
    {
        Started << (QStringList{program} + arguments);
        return StartSucceeds;
    }

    QStringList Urls;
    QStringList Printed;
    QList<QStringList> Started;
    bool StartSucceeds = true;

private:
    TDesktopLauncher *m_previous = nullptr;
};

class TShellTest : public ::testing::Test {
protected:
    TShellTest()
    {
        // The single-instance lock files stay in the test's own folder.
        m_hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp.Root()));
        OverrideExecutablePath(tmp.Program() + QStringLiteral("morwek"));
        InitSettingsStore();
        SetProgramArguments({});
        ResetOpcjeToDefaults();
    }
    ~TShellTest() override
    {
        FinishProgramUnits();
        FreeRetiredObjects();
        SetIdentityChooser({});
        // Whatever a test registered (the whole program, or a part of it),
        // the next test of the binary starts with nothing registered: a
        // service left behind would answer in a test that expects none.
        ForgetProgramRegistration();
        ResetOpcjeToDefaults();
        if (m_hadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    // The texts of the error log's lines (after the stamp, user and machine).
    static QStringList LogLines()
    {
        QStringList texts;
        const QString log = DecodeCp1250(TTempProgramFolder::ReadFile(ErrorLogFileName()));
        for (const QString &line : log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            texts.append(line.section(QStringLiteral(" - "), 2));
        return texts;
    }
    // The file read as Windows-1250 text.
    static QString ReadText(const QString &path) { return DecodeCp1250(TTempProgramFolder::ReadFile(path)); }
    // The issuing firm, as the first start's question would have it entered:
    // the main window's show then asks nothing.
    static void AddIssuingFirm()
    {
        auto *firm = new tVqxItem;
        firm->Dane.Firma = firm->Dane.Nazwa = QStringLiteral("Moja Firma");
        UsersList()->Add(firm);
        UsersList()->SetCurrent(firm);
    }

    TTempProgramFolder tmp;
    bool m_hadRuntime = false;
    QByteArray m_savedRuntime;
    ScopedFixedClock clock{2007, 6, 14, 9, 30, 0};
    TShellRecordingLauncher launcher;
    TScriptedDialogSeam seam;
};
