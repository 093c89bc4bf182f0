#pragma once
// The mail tests' fixture: a temporary program folder, the clock fixed, the
// scripted dialogs, the options' account pointed at a loopback server, the
// test authority trusted, and a fake xdg-email first on PATH that records its
// arguments. Each step of the dialogue may wait a minute: the TLS handshake
// with the loopback server takes seconds on a busy core, and no test waits on
// the time-out but the one whose server never answers, which shortens it for
// itself (WaitingForAServerThatNeverAnswers).
#include "ScriptedDialogSeam.h"
#include "SmtpLoopbackServer.h"
#include "TestTls.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"

#include "core/ErrorLog.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "net/DeploymentValues.h"
#include "data/Services.h"
#include "app/CommandRegistry.h"
#include "net/SmtpMail.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

class MailTest : public ::testing::Test {
protected:
    MailTest()
    {
        ResetOpcjeToDefaults();
        Opcje().EmailSimpleMAPI = false;
        Opcje().EmailKopiaDoMnie = false;
        Opcje().EmailMAPIjakNieDziala = false;
        SetSmtpStepTimeout(kGenerousStepSeconds);
        WriteExeIniString(QStringLiteral("Serwery"), DeploymentKey(TDeployment::CaFile), morwek::test::TestCaFile());
        m_path = qgetenv("PATH");
        QDir().mkpath(Bin());
        qputenv("PATH", QFile::encodeName(Bin()) + ':' + m_path);
        InstallFakeXdgEmail(0);
    }
    ~MailTest() override
    {
        qputenv("PATH", m_path);
        SetSmtpStepTimeout(5);
        SetSmtpImplicitTlsPort(0);
        ResetOpcjeToDefaults();
        ResetServices();
        ResetShellCommands();
    }

    static constexpr int kGenerousStepSeconds = 60;

    // The step time-out shortened for a test that waits on it, whose server
    // never answers; the fixture's own back when the scope ends.
    struct WaitingForAServerThatNeverAnswers {
        WaitingForAServerThatNeverAnswers() { SetSmtpStepTimeout(1); }
        ~WaitingForAServerThatNeverAnswers() { SetSmtpStepTimeout(kGenerousStepSeconds); }
    };

    QString Bin() const { return tmp.Root() + QStringLiteral("bin/"); }
    QString XdgLog() const { return tmp.Root() + QStringLiteral("xdg-email.log"); }
    static QString ErrorLogFile() { return ErrorLogFileName(); }

    // The options' account on the server: sender biuro@firma.example.
    void UseServer(const morwek::test::SmtpLoopbackServer &server)
    {
        Opcje().EmailSerwer = server.Address();
        Opcje().EmailNazwa = QStringLiteral("Biuro");
        Opcje().EmailAdresZwrotny = QStringLiteral("biuro@firma.example");
    }

    // A fake xdg-email that appends its arguments (each ended by a NUL, the
    // call by a line "--end--" and a NUL) and exits with the code.
    void InstallFakeXdgEmail(int exitCode)
    {
        const QString script = Bin() + QStringLiteral("xdg-email");
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done >> '" + QFile::encodeName(XdgLog()) +
                   "'\nprintf '%s\\0' --end-- >> '" + QFile::encodeName(XdgLog()) + "'\nexit " +
                   QByteArray::number(exitCode) + "\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // PATH without any xdg-email.
    void WithoutMailProgram() { qputenv("PATH", QFile::encodeName(tmp.Root() + QStringLiteral("pusty"))); }

    // The argument lists of the fake's calls, in order.
    QList<QStringList> XdgCalls() const
    {
        QList<QStringList> calls;
        QStringList current;
        for (const QByteArray &arg : TTempProgramFolder::ReadFile(XdgLog()).split('\0')) {
            if (arg == "--end--") {
                calls << current;
                current.clear();
            } else if (!arg.isEmpty()) {
                current << QString::fromUtf8(arg);
            }
        }
        return calls;
    }

    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14, 10, 20, 30};
    TScriptedDialogSeam seam;

private:
    QByteArray m_path;
};
