/*
 * Tests the dialog seam, the status hooks and window placement. The scripted seam answers
 * UiHooks() and DialogSeam() calls from a queue of expectations and fails the test for a dialog
 * that is out of turn or never shown. The real seam opens actual message boxes, which a driver
 * answers while the call is still waiting. Some tests replace shared registrations, such as the
 * pick form or the status sink, and put the earlier value back at the end. The placement test
 * stores window geometry under a name and reads it back into other windows.
 */
#include "ModalDialogDriver.h"
#include "ScriptedDialogSeam.h"

#include "core/Exceptions.h"
#include "core/TextMarkup.h"
#include "support/TempFolder.h"
#include "ui/DialogSeam.h"
#include "ui/FormPlacement.h"
#include "ui/QtUiHooks.h"
#include "ui/StatusSink.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <utility>

TEST(ScriptedDialogSeam, AnUnexpectedOrMismatchedDialogFailsTheTestAndIsCancelled)
{
    // Starts true, so the false checked later can only come from the refused dialog.
    bool answer = true;
    // The macro passes only if its block raises exactly one nonfatal failure containing the given
    // text. The seam lives inside the block, so whatever its destructor reports is caught as well.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedDialogSeam seam;
            answer = UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć?"));
        },
        "unexpected message");
    EXPECT_FALSE(answer);

    // A dialog other than the one expected next is refused; the expected one
    // still waits for its turn.
    int picked = -1;
    answer = true;
    // The message box is out of turn and gets false. The pick that follows still receives its 1,
    // which shows that the refusal did not use up the expectation; a second failure would break
    // the macro's count of one.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedDialogSeam seam;
            seam.ExpectPick(1);
            answer = UiHooks().MessageDialog(QStringLiteral("Komunikat"));
            picked = UiHooks().PickFromList({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("Wybierz"),
                                            QString(), 0);
        },
        "expected pick dialog");
    EXPECT_FALSE(answer);
    EXPECT_EQ(picked, 1);

    // No dialog is opened here. The failure comes when the seam is destroyed at the end of the
    // block with an expectation left over.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedDialogSeam seam;
            seam.ExpectMessage(true, QStringLiteral("Zapisać?"));
        },
        "was not shown");
}

TEST(ScriptedDialogSeam, AnswersEveryKindOfDialogAndRecordsWhatWasShown)
{
    TScriptedDialogSeam seam;
    // Expectations are used up in the order they are queued, so the calls below must follow the
    // same order. "Rok" is only a part of the caption the request carries, "Rok rozliczenia".
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) { r.Text[0] = QStringLiteral("2007"); },
                        QStringLiteral("Rok"))
        .ExpectPassword({QStringLiteral("zle"), QStringLiteral("tajne")})
        .ExpectOpenFile(QStringLiteral("/tmp/a.txt"))
        .ExpectCheckBox([](const TCheckBoxRequest &, TCheckBoxResult &r) { r.OK = false; })
        .ExpectEditTextList([](QStringList &lines) {
            // Adds a line and then cancels, so the check below can show that the edit is thrown
            // away.
            lines.append(QStringLiteral("nowa"));
            return false;
        })
        .ExpectPeriod(true, 39234, 39263);

    TInputBoxRequest request;
    request.Caption = QStringLiteral("Rok rozliczenia");
    // The script changes only Text[0]; this second text shows that fields it leaves alone come
    // back as the request gave them.
    request.Text[1] = QStringLiteral("bez zmian");
    const TInputBoxResult input = UiHooks().InputBox(request);
    EXPECT_TRUE(input.OK);
    EXPECT_EQ(input.Text[0], QStringLiteral("2007"));
    EXPECT_EQ(input.Text[1], QStringLiteral("bez zmian"));

    // The scripted passwords are tried in turn against the check: "zle" is refused, "tajne"
    // passes, and the call returns true.
    EXPECT_TRUE(UiHooks().AskPassword(QStringLiteral(u"Hasło"),
                                      [](const QString &p) { return p == QStringLiteral("tajne"); }));
    EXPECT_EQ(UiHooks().AskOpenFileName(QStringLiteral("Otwórz"), QString(), QString()), QStringLiteral("/tmp/a.txt"));

    TCheckBoxRequest boxes;
    // All boxes start ticked, so a false in the result comes from cancelling and not from the
    // initial state.
    boxes.State.fill(true);
    const TCheckBoxResult checked = DialogSeam().CheckBoxDialog(boxes);
    EXPECT_FALSE(checked.OK);
    EXPECT_FALSE(checked.State[0]); // Cancel gives all false

    QStringList lines{QStringLiteral("stara")};
    EXPECT_FALSE(DialogSeam().EditTextList(lines, QStringLiteral(u"Nagłówek")));
    EXPECT_EQ(lines, QStringList{QStringLiteral("stara")}); // Cancel leaves the list alone

    double start = 0;
    double end = 0;
    EXPECT_TRUE(DialogSeam().AskPeriod(start, end));
    // Both variables start at 0, so the difference is right only if the period was written: 39263
    // - 39234 = 29.
    EXPECT_EQ(end - start, 29);
    // One entry per dialog: input box, password, open file, check boxes, text list and period make
    // 6. The two password attempts count as one dialog.
    EXPECT_EQ(seam.Shown().size(), 6);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST(RealDialogSeam, ADialogWhoseFormIsNotRegisteredRaisesAClearError)
{
    TRealDialogSeam seam;
    // Another test of this binary may have registered the pick form already.
    const auto registered = std::exchange(DialogForms().Pick, nullptr);
    try {
        // With the pick form's entry empty, the seam must raise an exception with a readable
        // message instead of calling through a null pointer.
        seam.PickFromList({QStringLiteral("a")}, QStringLiteral("Wybierz"), QString(), 0);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"nie jest dostępne"))) << e.Message().toStdString();
    }
    // This replacement returns start + 1, so the answer of 1 for a start of 0 shows that the seam
    // passes the start index in and hands the form's answer back.
    DialogForms().Pick = [](const QStringList &, const QString &, const QString &, int start) { return start + 1; };
    EXPECT_EQ(seam.PickFromList({QStringLiteral("a"), QStringLiteral("b")}, QString(), QString(), 0), 1);
    // The table is shared by the whole test binary, so later tests need the earlier entry back.
    DialogForms().Pick = registered;
}

TEST(RealDialogSeam, TheStandInMessageBoxFollowsTheMarkersAndIsAnsweredByButtonName)
{
    // Escaped markup has to appear as the literal characters, tags included, as the last row of
    // the table expects.
    const QString escaped = EscapeMarkup(QStringLiteral("<a href=\"file:/x\">R&D</a>"));
    // One message and the box it should produce. In these rows Esc answers false where there is a
    // Cancel button and true where OK is the only one, because there it merely dismisses the
    // notice.
    struct TCase {
        QString text;
        QMessageBox::Icon icon;
        QString shownText;
        QString okCaption;
        QString cancelCaption; // empty: no Cancel button
        bool escAnswer;        // what Esc answers
    };
    // The text alone decides the box. A closing question mark gives Tak and Nie, even after a
    // leading "!", while a line break gives OK and Anuluj. Leading markers pick the icon and are
    // dropped, but their order counts: "%!Uwaga" keeps its "!" and "!%Uwaga" loses both. A written
    // backslash-n becomes a line break in "rok\nmiesiąc" but stays as it is in the path
    // "C:\dane\nowy".
    const TCase cases[] = {
        {QStringLiteral(u"Czy na pewno usunąć zaznaczone wpisy?"), QMessageBox::Question,
         QStringLiteral(u"Czy na pewno usunąć zaznaczone wpisy?"), QStringLiteral("&Tak"), QStringLiteral("&Nie"),
         false},
        {QStringLiteral(u"!Czy na pewno usunąć ten dokument?"), QMessageBox::Question,
         QStringLiteral(u"Czy na pewno usunąć ten dokument?"), QStringLiteral("&Tak"), QStringLiteral("&Nie"), false},
        {QStringLiteral(u"Nie wybrałeś faktury!"), QMessageBox::Warning, QStringLiteral(u"Nie wybrałeś faktury!"),
         QStringLiteral("OK"), QString(), true},
        {QStringLiteral(u"Zapisać zmiany\r\nPlik zostanie nadpisany."), QMessageBox::NoIcon,
         QStringLiteral(u"Zapisać zmiany\n\nPlik zostanie nadpisany."), QStringLiteral("OK"), QStringLiteral("Anuluj"),
         false},
        {QStringLiteral(u"Zapisano"), QMessageBox::NoIcon, QStringLiteral("Zapisano"), QStringLiteral("OK"), QString(),
         true},
        {QStringLiteral(u"*Faktury zostały zapisane w module Faktury."), QMessageBox::Information,
         QStringLiteral(u"Faktury zostały zapisane w module Faktury."), QStringLiteral("OK"), QString(), true},
        {QStringLiteral("%!Uwaga"), QMessageBox::Warning, QStringLiteral("!Uwaga"), QStringLiteral("OK"), QString(),
         true},
        {QStringLiteral("!%Uwaga"), QMessageBox::Warning, QStringLiteral("Uwaga"), QStringLiteral("OK"), QString(),
         true},
        {QString(), QMessageBox::NoIcon, QString(), QStringLiteral("OK"), QString(), true},
        {QStringLiteral("Brak pliku\r\nC:\\dane\\nowy"), QMessageBox::NoIcon,
         QStringLiteral("Brak pliku\n\nC:\\dane\\nowy"), QStringLiteral("OK"), QStringLiteral("Anuluj"), false},
        {QStringLiteral("Brak pliku\r\nrok\\nmiesiąc"), QMessageBox::NoIcon,
         QStringLiteral(u"Brak pliku\n\nrok\nmiesiąc"), QStringLiteral("OK"), QStringLiteral("Anuluj"), false},
        {QStringLiteral("!Nie ma pliku ") + escaped, QMessageBox::Warning,
         QStringLiteral("Nie ma pliku <a href=\"file:/x\">R&D</a>"), QStringLiteral("OK"), QString(), true},
    };
    TRealDialogSeam seam;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Each row is shown twice, once answered with OK and once with Esc.
        for (const bool pressOk : {true, false}) {
            TModalDialogDriver driver;
            // Queued before MessageDialog is called, since that call does not return until the box
            // has been answered.
            driver.Then([&c, pressOk](QWidget &dialog) {
                auto *box = qobject_cast<QMessageBox *>(&dialog);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->windowTitle(), QStringLiteral("Morwek 2007"));
                EXPECT_EQ(box->icon(), c.icon);
                EXPECT_EQ(box->text(), c.shownText);
                // The buttons are found by object name because their captions change with the
                // message: bOK reads "&Tak" for a question and "OK" otherwise.
                auto *ok = box->findChild<QPushButton *>(QStringLiteral("bOK"));
                auto *cancel = box->findChild<QPushButton *>(QStringLiteral("bAnuluj"));
                ASSERT_NE(ok, nullptr);
                EXPECT_EQ(ok->text(), c.okCaption);
                // Checks both directions: a missing Cancel button fails where a caption is
                // expected, and an extra one fails where none is.
                EXPECT_EQ(cancel != nullptr, !c.cancelCaption.isEmpty());
                if (cancel) {
                    EXPECT_EQ(cancel->text(), c.cancelCaption);
                }
                if (pressOk)
                    PressButton(dialog, QStringLiteral("bOK"));
                else
                    QTest::keyClick(&dialog, Qt::Key_Escape);
            });
            // OK must give true in every row; for Esc the row's escAnswer decides. "Zapisano"
            // therefore gives true both times, and a question gives true and then false.
            EXPECT_EQ(seam.MessageDialog(c.text), pressOk || c.escAnswer);
        }
    }
}

TEST(RealDialogSeam, FileFiltersBecomeQtFilters)
{
    // The parts between bars are read in pairs of description and patterns. Semicolons between
    // patterns become spaces, and the pairs are joined with two semicolons, which is how Qt
    // separates filters.
    EXPECT_EQ(QtFileFilter(QStringLiteral("Pliki tekstowe|*.txt;*.csv|Wszystkie pliki|*.*")),
              QStringLiteral("Pliki tekstowe (*.txt *.csv);;Wszystkie pliki (*.*)"));
    EXPECT_EQ(QtFileFilter(QString()), QString());
}

namespace {
// Turns each call into one string with its own prefix, so a single list comparison checks which
// calls arrived, in what order and with what arguments.
class TRecordingSink : public TStatusSink {
public:
    QStringList Calls;
    void ShowStatusText(const QString &text) override { Calls << QStringLiteral("status ") + text; }
    void SetApplicationHint(const QString &text) override { Calls << QStringLiteral("hint ") + text; }
    void ShowProgress(int position, int maximum, const QString &text) override
    {
        // The text is added after both arg calls, so a percent sign in it cannot be taken for a
        // placeholder.
        Calls << QStringLiteral("progress %1/%2 ").arg(position).arg(maximum) + text;
    }
    void SetProgressText(const QString &text) override { Calls << QStringLiteral("busy ") + text; }
    void ClearProgress() override { Calls << QStringLiteral("clear"); }
    void RefreshStatusLine() override { Calls << QStringLiteral("refresh"); }
};
} // namespace

TEST(QtUiHooks, StatusAndProgressGoToTheRegisteredStripOrNowhere)
{
    TScriptedDialogSeam seam; // installs the real hooks
    UiHooks().ShowProgress(1, 10, QStringLiteral("Zapis")); // no strip: nothing happens
    TRecordingSink sink;
    // Registering returns the sink that was there before, which is kept so that it can be put
    // back.
    TStatusSink *previous = RegisterStatusSink(&sink);
    UiHooks().ShowProgress(3, 10, QStringLiteral("Zapis"));
    UiHooks().SetProgressText(QStringLiteral("Czekaj"));
    UiHooks().ShowStatusText(QStringLiteral("Gotowe"));
    UiHooks().ClearProgress();
    // The sink is a local object, so it must be unregistered before it goes out of scope, or the
    // hooks would keep a pointer to a destroyed object.
    RegisterStatusSink(previous);
    // The 1/10 call made before registration is missing from this list, so it was neither
    // delivered nor kept for later.
    EXPECT_EQ(sink.Calls, QStringList({QStringLiteral("progress 3/10 Zapis"), QStringLiteral("busy Czekaj"),
                                       QStringLiteral("status Gotowe"), QStringLiteral("clear")}));
}

TEST(FormPlacement, ThePlacementComesBackAndAWindowOffEveryScreenIsBroughtBack)
{
    // Declared first so that it outlives the windows below, which store their placement while the
    // test runs.
    TTempProgramFolder tmp;
    // Positions are worked out from the real screen area, so the test does not depend on a
    // resolution or on where a task bar sits.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        QWidget window;
        window.setObjectName(QStringLiteral("TeOkno"));
        new TFormPlacement(&window);
        window.show();
        window.setGeometry(area.left() + 30, area.top() + 40, 320, 200);
        window.hide(); // stored
    }
    {
        QWidget window;
        // The same object name as in the first block: the name is what ties this new window to the
        // stored placement.
        window.setObjectName(QStringLiteral("TeOkno"));
        new TFormPlacement(&window);
        // Showing the window applies the stored geometry; nothing in this block sets a size or
        // position.
        window.show();
        EXPECT_EQ(window.geometry(), QRect(area.left() + 30, area.top() + 40, 320, 200));
    }
    // Maximised and never hidden (a run cut short): it still comes back
    // maximised.
    {
        auto *window = new QWidget;
        window->setObjectName(QStringLiteral("TeGlowne"));
        new TFormPlacement(window);
        window->show();
        // The change of state must be stored by itself, because no hide follows it.
        window->setWindowState(Qt::WindowMaximized);
        QWidget again;
        again.setObjectName(QStringLiteral("TeGlowne"));
        ASSERT_TRUE(RestoreFormPlacement(again, QStringLiteral("TeGlowne")));
        EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
        // The cut-short run's window is never hidden nor deleted through
        // the placement: it goes without a word.
        window->removeEventFilter(window->findChild<TFormPlacement *>());
        delete window;
    }
    QWidget moved;
    StoreFormPlacement(moved, QStringLiteral("TeDaleko"));
    moved.setGeometry(area.right() + 5000, area.bottom() + 5000, area.width() + 100, 150);
    // Storing again under the same name replaces the earlier placement, so the restore below sees
    // the distant position.
    StoreFormPlacement(moved, QStringLiteral("TeDaleko"));
    QWidget restored;
    ASSERT_TRUE(RestoreFormPlacement(restored, QStringLiteral("TeDaleko")));
    // A window off every screen goes to the top left corner, not to the nearest edge, and its
    // width is cut to the screen. With an area of 1024 by 768 at 0,0, a stored 1124 by 150 comes
    // back as 1024 by 150 at 0,0.
    EXPECT_EQ(restored.geometry(), QRect(area.topLeft(), QSize(area.width(), 150)));
    // Stored on a larger screen: the window fits this one whole.
    QWidget large;
    large.setGeometry(area.left() + 10, area.top() + 10, area.width() + 1000, area.height() + 500);
    StoreFormPlacement(large, QStringLiteral("TeDuze"));
    QWidget fitted;
    ASSERT_TRUE(RestoreFormPlacement(fitted, QStringLiteral("TeDuze")));
    // Both sides are too long, so both are cut, and the offset of 10 goes too: on that same area,
    // 2024 by 1268 at 10,10 becomes 1024 by 768 at 0,0.
    EXPECT_EQ(fitted.geometry(), area);
    QWidget none;
    // Nothing was stored under this name, and the false result lets a caller keep the window's own
    // geometry.
    EXPECT_FALSE(RestoreFormPlacement(none, QStringLiteral("TeNigdy")));
}
