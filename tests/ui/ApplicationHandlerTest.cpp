/*
 * Checks what happens to an error that leaves a handler: what goes to the log, what the user sees,
 * and whether the program ends. Errors are raised inside guarded slots, in a bare event handler
 * and in menu commands; the scripted seam records messages and stops in place of real dialogs and
 * exits, and the log is read back from the temporary folder. Further tests cover quitting the main
 * loop, the wait cursor and the Polish texts and formats of Qt.
 */
#include "ScriptedDialogSeam.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "data/CommonObject.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "ui/MenuItem.h"
#include "ui/SlotGuard.h"
#include "ui/VqxApplication.h"
#include "ui/WaitCursor.h"

#include <QDate>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class ApplicationHandler : public ::testing::Test {
protected:
    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14, 9, 5, 7};
    TScriptedDialogSeam seam;

    // The texts of the error log's lines (after the stamp, user and machine).
    QStringList LogLines() const
    {
        // The log is a CP1250 file with CRLF line ends. Taking everything from the third " - "
        // field on, and not just that field, keeps a message whole even if it contains " - "
        // itself.
        QStringList texts;
        const QString log = DecodeCp1250(TTempProgramFolder::ReadFile(ErrorLogFileName()));
        for (const QString &line : log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            texts.append(line.section(QStringLiteral(" - "), 2));
        return texts;
    }
};

// A widget whose mouse press fails: the application object's last net.
class TFailingWidget : public QWidget {
protected:
    // The exception leaves through Qt's event delivery with no guarded slot around it, so only the
    // application object can catch it.
    void mousePressEvent(QMouseEvent *) override { RaiseError(QStringLiteral(u"Błąd myszy")); }
};

} // namespace

TEST_F(ApplicationHandler, AnErrorInAClickHandlerIsLoggedOnceAndShownOnce)
{
    // One row for each kind of exception, with the log and the messages listed apart because they
    // differ: a user abort leaves no trace in either, and an abstract call is logged but not
    // shown.
    struct TCase {
        const char *name;
        std::function<void()> fail;
        QStringList log;     // the error log's lines
        QStringList shown;   // the messages shown
    };
    const TCase cases[] = {
        {"error", [] { RaiseError(QStringLiteral(u"Nie wybrałeś faktury!")); },
         {QStringLiteral(u"ERR: Nie wybrałeś faktury!")}, {QStringLiteral(u"%Nie wybrałeś faktury!")}},
        {"user abort", [] { RaiseUserAbort(); }, {}, {}},
        {"abstract call", [] { throw EAbstractError(QStringLiteral("TFoo"), QStringLiteral("Drukuj")); },
         {QStringLiteral("ERR: ") + EAbstractError(QStringLiteral("TFoo"), QStringLiteral("Drukuj")).Message()},
         {}},
        {"standard exception", [] { throw std::runtime_error("awaria"); }, {QStringLiteral("ERR: awaria")},
         {QStringLiteral("awaria")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The log file outlives a pass of the loop, so without this the lines of the case before
        // would be counted again.
        QFile::remove(ErrorLogFileName());
        for (const QString &text : c.shown)
            seam.ExpectMessage(true, text);
        // The seam collects messages over the whole test; the count taken here lets mid() pick out
        // those of this case.
        const qsizetype shownBefore = seam.Messages().size();
        QPushButton button;
        ConnectGuarded(&button, &QPushButton::clicked, &button, c.fail);
        // click() runs the slot before it returns, so the log and the messages are complete on the
        // next line.
        button.click();
        EXPECT_EQ(LogLines(), c.log);
        EXPECT_EQ(seam.Messages().mid(shownBefore), c.shown);
    }
}

TEST_F(ApplicationHandler, AnErrorLeavingAnEventHandlerIsCaughtByTheApplicationObject)
{
    // The exception is caught in TVqxApplication's own event handling; with a plain QApplication
    // it would leave mouseClick.
    ASSERT_NE(TVqxApplication::Instance(), nullptr);
    seam.ExpectMessage(true, QStringLiteral(u"Błąd myszy"));
    TFailingWidget widget;
    widget.resize(50, 50);
    widget.show();
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(LogLines(), QStringList({QStringLiteral(u"ERR: Błąd myszy")}));
}

TEST_F(ApplicationHandler, AnInternalErrorIsLoggedAndShownThenEndsSilently)
{
    seam.ExpectMessage(true, QStringLiteral(u"Nieoczekiwany błąd wewnętrzny: Not Menu Item"));
    // RaiseInternalError logs and shows the error itself, and the guard then swallows the
    // exception without reporting it again. That is why one log line and one message are required
    // below.
    GuardedCall([] { RaiseInternalError(QStringLiteral("3021"), QStringLiteral("Not Menu Item")); });
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 1);
    // The code comes first in the log line but last in the message. The prefix ends in a space
    // because more text follows it in the log.
    EXPECT_TRUE(log.at(0).startsWith(QStringLiteral(u"INT ERR: 3021\tNieoczekiwany błąd wewnętrzny: Not Menu Item ")))
        << log.at(0).toStdString();
    ASSERT_EQ(seam.Messages().size(), 1);
    EXPECT_TRUE(seam.Messages().at(0).endsWith(QStringLiteral("\r\n3021")));
}

TEST_F(ApplicationHandler, HaltAndTheFatalStopAreRecordedByTheTestSeam)
{
    // Before the main window exists and without parameters an error ends the
    // program, which says so and writes why to the log.
    seam.MainForm = false;
    seam.CommandLineParameters = false;
    seam.ExpectMessage(true, QStringLiteral(u"%Teraz nastąpi zamknięcie programu!\r\nBrak pliku"));
    // The seam only counts the halt instead of ending the process, so the exception still comes
    // out and has to be expected here.
    EXPECT_THROW(RaiseError(QStringLiteral("Brak pliku")), Exception);
    EXPECT_EQ(seam.HaltCount, 1);

    seam.ExpectMessage(true, QStringLiteral(u"Teraz nastąpi zamknięcie programu!\r\nPrzerwano"));
    // FatalHalt returns under the seam, and it is counted as a terminate, apart from the halt
    // above.
    FatalHalt(QStringLiteral("Przerwano"));
    EXPECT_EQ(seam.TerminateCount, 1);
    EXPECT_EQ(LogLines(), QStringList({QStringLiteral("HALT ERR: Brak pliku"), QStringLiteral("HALT ERR: Przerwano")}));
}

TEST_F(ApplicationHandler, MenuCommandsRunInsideTheGuardAndRunTimeItemsCanBeRemoved)
{
    QMenu menu;
    // Added without the run-time tag, so this is the one item that must outlast the removal below.
    AddMenuItem(&menu, QStringLiteral("Stała"), QString(), QKeySequence(), [] {});
    TVqxMenuItem *failing = AddMenuItem(
        &menu, QStringLiteral("Zapisz"), QStringLiteral("Zapisuje"), QKeySequence(QStringLiteral("Ctrl+S")),
        [] { RaiseError(QStringLiteral("Dysk pełny")); }, RunTimeMenuTag);
    // The text "-" makes a separator, which needs no handler. It carries the tag, so it is removed
    // together with the command.
    AddMenuItem(&menu, QStringLiteral("-"), QString(), QKeySequence(), nullptr, RunTimeMenuTag);
    EXPECT_TRUE(menu.actions().at(2)->isSeparator());
    EXPECT_EQ(failing->statusTip(), QStringLiteral("Zapisuje"));

    seam.ExpectMessage(true, QStringLiteral("Dysk pełny"));
    // The command's error is caught by the guard around it, so trigger() returns normally and the
    // error is only logged and shown.
    failing->trigger();
    EXPECT_EQ(LogLines(), QStringList({QStringLiteral(u"ERR: Dysk pełny")}));

    RemoveMenuItemsWithTag(&menu, RunTimeMenuTag);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().at(0)->text(), QStringLiteral(u"Stała"));
}

TEST(VqxApplication, AQuitRequestedBeforeTheMainLoopIsKeptAndOneDuringItEndsIt)
{
    TVqxApplication *app = TVqxApplication::Instance();
    ASSERT_NE(app, nullptr);
    app->RequestQuit();
    EXPECT_EQ(app->Exec(), 0); // returns at once instead of running for ever
    // Exec has to use up the early request; if it stayed set, the second Exec would end at once as
    // well and the timer would not fire.
    EXPECT_FALSE(app->IsQuitRequested());

    bool ranInLoop = false;
    // A zero timer fires only once events are processed, so the lambda runs inside the loop and
    // ranInLoop proves it.
    QTimer::singleShot(0, app, [&] {
        ranInLoop = app->IsMainLoopRunning();
        app->RequestQuit();
    });
    EXPECT_EQ(app->Exec(), 0);
    EXPECT_TRUE(ranInLoop);
}

TEST(WaitCursor, OneRestoreEndsTheHourglassHoweverOftenItWasSet)
{
    SetWaitCursor();
    // Qt stacks override cursors, so two plain calls would need two restores. Here a single
    // restore must leave no override cursor at all.
    SetWaitCursor();
    EXPECT_TRUE(IsWaitCursor());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    RestoreDefaultCursor();
    EXPECT_FALSE(IsWaitCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A restore with nothing set must do no harm, so callers need not keep count.
    RestoreDefaultCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Qt's dialogs show Polish dates and sizes on a machine of any locale, while
// the C library's numbers keep the decimal point the program's own number
// texts rely on.
TEST(QtTranslation, QtsDialogsFormatInPolishAndTheCLibraryKeepsThePoint)
{
    const QLocale system = QLocale::system();
    EXPECT_EQ(system.language(), QLocale::Polish);
    EXPECT_EQ(system.toString(QDate(2026, 12, 16), QStringLiteral("d MMM yyyy")), QStringLiteral("16 gru 2026"));
    // 18500000 / 1048576 = 17,64, written with the Polish decimal comma.
    EXPECT_EQ(system.formattedDataSize(18500000), QStringLiteral("17,64 MiB"));
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2.5");
    // A null argument only asks for the current setting. A Polish LC_NUMERIC would turn the text
    // above into "2,5".
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

TEST(QtTranslation, QtsOwnTextsArePolish)
{
    // The texts have to be loaded before the lookup, since translate() returns the English source
    // when it finds no translation.
    ASSERT_TRUE(TVqxApplication::LoadQtTranslation());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Anuluj"));
}
