/*
 * Checks how errors are raised, shown and logged, with scripted UI hooks in place of real windows.
 * The hooks hold the expected messages and count requests to halt, terminate or restore the
 * cursor, so paths that would end the program can run to their end inside a test. Where a log
 * entry is expected, a temporary program folder receives it and the test reads it back.
 */
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/UiHooks.h"
#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {
// Returns a marker text when nothing is thrown, so a missing exception shows up as a failed
// comparison. Only Exception and types derived from it are caught.
QString messageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}
} // namespace

TEST(ErrorRoutines, RaiseErrorPutsOnePercentInFront)
{
    EXPECT_EQ(messageOf([] { RaiseError(QStringLiteral("Wpisz rok!")); }), QStringLiteral("%Wpisz rok!"));
    EXPECT_EQ(messageOf([] { RaiseError(QStringLiteral("%Już jest")); }), QStringLiteral(u"%Już jest"));
    // Only a leading '%' counts as already marked: '@' gets the '%' in front of it. The
    // one-character message below passes unchanged.
    EXPECT_EQ(messageOf([] { RaiseError(QStringLiteral("@Nie wybrałeś towaru!")); }),
              QStringLiteral(u"%@Nie wybrałeś towaru!"));
    EXPECT_EQ(messageOf([] { RaiseError(QStringLiteral("x")); }), QStringLiteral("x"));
}

TEST(ErrorRoutines, AnErrorBeforeTheMainWindowEndsTheProgramAndIsLogged)
{
    TTempProgramFolder tmp;
    ScopedFixedClock clock(2007, 6, 14);
    TScriptedUiHooks ui;
    // Without a main window RaiseError takes the fatal path: message, log entry, halt.
    ui.MainForm = false;
    ui.CommandLineParameters = false;
    ui.ExpectMessage(true, QStringLiteral(u"%Teraz nastąpi zamknięcie programu!\r\nFolder danych leży na dysku"));
    // The scripted halt only counts and returns, so control goes on to the throw, which can then
    // be checked too.
    EXPECT_THROW(RaiseError(QStringLiteral(u"Folder danych leży na dysku dostępnym tylko do odczytu.")), Exception);
    EXPECT_EQ(ui.HaltCount, 1);
    EXPECT_TRUE(DecodeCp1250(TTempProgramFolder::ReadFile(ErrorLogFileName()))
                    .contains(QStringLiteral(u"HALT ERR: Folder danych leży na dysku dostępnym tylko do odczytu.")));
}

TEST(ErrorRoutines, UserAbortIsSilentOnceTheMainWindowExists)
{
    try {
        RaiseUserAbort();
        // Reached only if nothing was thrown; FAIL then leaves the test at once.
        FAIL();
    } catch (const EVqxIntBreak &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("VQX"));
        EXPECT_TRUE(IsSilentAbort(e));
    }
    EXPECT_NO_THROW(RaiseIf(false, QStringLiteral("nie")));
    // Unlike RaiseError, RaiseIf passes the text on without adding '%'.
    EXPECT_EQ(messageOf([] { RaiseIf(true, QStringLiteral(u"Wpisz rok!")); }), QStringLiteral("Wpisz rok!"));
    EXPECT_FALSE(RaiseWhen(false, QStringLiteral("nie")));
}

TEST(ErrorRoutines, InternalErrorIsLoggedShownAndEndsSilently)
{
    TTempProgramFolder tmp;
    ScopedFixedClock clock(2007, 6, 14);
    TScriptedUiHooks ui;
    ui.ExpectMessage(true, QStringLiteral(u"Nieoczekiwany błąd wewnętrzny: AssignLastUser\r\n"));
    // The caller gets the silent abort, not the error text, because the user has already seen the
    // message.
    EXPECT_THROW(RaiseInternalError(QStringLiteral("UPRAWNIENIA"), QStringLiteral("AssignLastUser")), EVqxIntBreak);
    EXPECT_TRUE(ui.Messages().at(0).endsWith(QStringLiteral(u"zgłoś ten błąd do Studio VQX.\r\nUPRAWNIENIA")));
    const QString log = DecodeCp1250(TTempProgramFolder::ReadFile(ErrorLogFileName()));
    // The log puts the code first, then a tab and the text; in the message shown, the code comes
    // last.
    EXPECT_TRUE(log.contains(QStringLiteral(u"INT ERR: UPRAWNIENIA\tNieoczekiwany błąd wewnętrzny: AssignLastUser ")));
    EXPECT_EQ(ui.RestoreCursorCount, 2); // its own and the abort's
}

TEST(ErrorRoutines, FatalHaltLogsTellsAndAsksToEndThenReturns)
{
    TTempProgramFolder tmp;
    ScopedFixedClock clock(2007, 6, 14);
    TScriptedUiHooks ui;
    ui.ExpectMessage(true, QStringLiteral(u"%Teraz nastąpi zamknięcie programu!\r\nCzy na pewno?"));
    FatalHalt(QStringLiteral("Czy na pewno?"));
    // FatalHalt asks for an orderly end and returns to its caller, whereas RaiseError before the
    // main window halts and throws.
    EXPECT_EQ(ui.TerminateCount, 1);
    EXPECT_EQ(ui.HaltCount, 0);
    // The '%' keeps a question in the message from offering Cancel.
    EXPECT_FALSE(ParseMessageText(ui.Messages().at(0)).ShowCancel);
    EXPECT_TRUE(DecodeCp1250(TTempProgramFolder::ReadFile(ErrorLogFileName()))
                    .contains(QStringLiteral("HALT ERR: Czy na pewno?")));
}
