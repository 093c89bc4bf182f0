/*
 * Shows the program's message dialog in a live Qt event loop and checks its look, its answers and
 * what the error routines log around it. The fixture puts a recording seam, hooks and sound output
 * in the global slots and hands the earlier ones back at the end. Because a modal call blocks, a
 * test queues the user's answer on a driver first, then makes the call, then checks the result,
 * the counters and the log. What a dialog shows is copied into a small struct and compared field
 * by field. The last two tests use no fixture, so they save and restore the globals they replace.
 */
#include "ModalDialogDriver.h"
#include "ScriptedDialogSeam.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/SystemVersion.h"
#include "core/TextMarkup.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DialogSeam.h"
#include "ui/QtUiHooks.h"
#include "ui/SlotGuard.h"
#include "ui/VqxWarningDialog.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The real seam and the real message dialog, with the program's end recorded
// instead of done and the program's state answered by the test.
class TRecordingRealSeam : public TRealDialogSeam {
public:
    // Counts requests to end the program. Since the overrides return, the code that asked goes on
    // running, and the tests can look at what follows.
    int HaltCount = 0;
    int TerminateCount = 0;
    void Halt() override { ++HaltCount; }
    void Terminate() override { ++TerminateCount; }
};

// Stands for the program's state. With the defaults RaiseError just raises; with both set to false
// it shows the error and asks for a halt.
class TTestHooks : public TQtUiHooks {
public:
    bool MainForm = true;
    bool CommandLineParameters = true;
    bool HasMainForm() override { return MainForm; }
    bool HasCommandLineParameters() override { return CommandLineParameters; }
};

// Silent output that counts beeps, so a test can compare the count with the number of dialogs
// shown.
class TRecordingSound : public TSoundOutput {
public:
    int Beeps = 0;
    void Beep() override { ++Beeps; }
    void PlayFile(const QString &, bool) override {}
    void Stop() override {}
    void OpenFile(const QString &) override {}
};

// Fails the test when a modal dialog comes up while it lives and it is armed,
// and closes the dialog.
class TNoDialogWatch {
public:
    // The predicate says whether a dialog would be wrong at that moment. Without one the watch is
    // armed for its whole life.
    explicit TNoDialogWatch(std::function<bool()> armed = [] { return true; })
    {
        // A modal dialog blocks its caller but runs an event loop of its own, so a timer can still
        // see it from inside the blocked call.
        m_timer.setInterval(10);
        // The predicate is moved into the connection and lives there. Anything it captures by
        // reference must outlive the watch.
        QObject::connect(&m_timer, &QTimer::timeout, [armed = std::move(armed)] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && armed()) {
                ADD_FAILURE() << "unexpected dialog: " << modal->objectName().toStdString();
                // Without the close the blocked call would not return, and the test would hang
                // instead of failing.
                modal->close();
            }
        });
        m_timer.start();
    }

private:
    // Destroying the timer also drops the connection, so the watch ends with its scope.
    QTimer m_timer;
};

// Runs the real dialog against global slots that point into this object. They are filled in the
// constructor and put back in the destructor, so a test may change the form or the hook answers
// without undoing it.
class RealMessageDialog : public ::testing::Test {
protected:
    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14, 9, 5, 7};
    TRecordingRealSeam seam;
    TTestHooks hooks;
    TRecordingSound sound;

    RealMessageDialog()
    {
        // Has to be read before the registration below replaces the form, or the earlier one would
        // be lost.
        m_previousForm = DialogForms().MessageForm;
        RegisterMessageDialogForm();
        // The install functions return the pointer they replace, which the destructor needs.
        m_previousSeam = InstallDialogSeam(&seam);
        m_previousHooks = InstallUiHooks(&hooks);
        m_previousSound = InstallSoundOutput(&sound);
    }
    ~RealMessageDialog() override
    {
        // A destructor's body runs before the members are destroyed, so the globals stop pointing
        // at the seam, hooks and sound while these still exist.
        InstallSoundOutput(m_previousSound);
        InstallUiHooks(m_previousHooks);
        InstallDialogSeam(m_previousSeam);
        DialogForms().MessageForm = m_previousForm;
    }

    // The texts of the error log's lines (after the stamp, user and machine).
    static QStringList LogLines()
    {
        QStringList texts;
        // The log is stored as CP1250 bytes. Read as UTF-8, its Polish letters would not match the
        // expected texts.
        const QString log = DecodeCp1250(TTempProgramFolder::ReadFile(ErrorLogFileName()));
        // Skipping empty parts keeps the line end after the last entry from adding an empty text.
        // The section call drops the first two fields and keeps later separators: "a - b - ERR: x
        // - y" gives "ERR: x - y".
        for (const QString &line : log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            texts.append(line.section(QStringLiteral(" - "), 2));
        return texts;
    }

private:
    std::function<int(const QString &, const QString &, const QString &)> m_previousForm;
    // These pointers are borrowed: they are handed back in the destructor and not deleted here.
    TDialogSeam *m_previousSeam = nullptr;
    TUiHooks *m_previousHooks = nullptr;
    TSoundOutput *m_previousSound = nullptr;
};

// What one message dialog shows.
struct TShownDialog {
    TVqxGlyphType Glyph = b_None;
    // The caption as the label holds it, with its markup, not the plain text a user reads.
    QString Label;
    QString OkCaption;
    QString CancelCaption; // empty: no Cancel button
};

// Must run while the dialog is up, because isVisible is false for the buttons of a hidden window.
TShownDialog Inspect(QWidget &dialog)
{
    TShownDialog shown;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TeVqxWarningDialog"));
    auto *lb = FindControl<TvqxClickableLabel>(dialog, QStringLiteral("lb"));
    auto *ok = FindControl<TvqxColorButton>(dialog, QStringLiteral("bOK"));
    auto *cancel = FindControl<TvqxColorButton>(dialog, QStringLiteral("bAnuluj"));
    // With a control missing the defaults go back. Their empty OK caption then fails the
    // comparison too, since the expectations here all name one.
    if (!lb || !ok || !cancel)
        return shown;
    EXPECT_TRUE(ok->isVisible());
    shown.Glyph = lb->Glyph();
    shown.Label = lb->Caption();
    shown.OkCaption = ok->text();
    // The Cancel button exists even when the message has none, so its visibility decides, not its
    // presence.
    if (cancel->isVisible())
        shown.CancelCaption = cancel->text();
    return shown;
}

// Uses EXPECT rather than ASSERT, so one run reports all the fields that differ.
void ExpectShown(const TShownDialog &shown, const TShownDialog &expected)
{
    EXPECT_EQ(shown.Glyph, expected.Glyph);
    EXPECT_EQ(shown.Label, expected.Label);
    EXPECT_EQ(shown.OkCaption, expected.OkCaption);
    EXPECT_EQ(shown.CancelCaption, expected.CancelCaption);
}

// Translates the parser's glyph into the one the label shows, so plan and dialog can be checked
// against the same expected value.
TVqxGlyphType PlannedGlyph(TMessageGlyph glyph)
{
    switch (glyph) {
    case TMessageGlyph::Question:
        return b_Help;
    case TMessageGlyph::Warning:
        return b_Uwaga;
    case TMessageGlyph::Information:
        return b_INfo;
    case TMessageGlyph::Default:
        break;
    }
    // Reached for Default, and also for an enumerator added later without a case of its own.
    return TeVqxWarningDialog::DesignGlyph;
}

// Whole captions as the buttons return them. The ampersand marks the access key, and the word
// after the bar names the key that presses the button.
const QString Yes = QStringLiteral("&Tak|Enter");
const QString No = QStringLiteral("&Nie|Esc");
// A question that deletes or overwrites: "Nie" is the default.
const QString YesNotDefault = QStringLiteral("&Tak");
// Names Enter, but Esc still answers no here, as the first test checks.
const QString NoDefault = QStringLiteral("&Nie|Enter");
const QString Ok = QStringLiteral("OK");
const QString Cancel = QStringLiteral("Anuluj");
// The glyph expected when no marker in the text or caption picks another.
constexpr TVqxGlyphType Design = TeVqxWarningDialog::DesignGlyph;

} // namespace

// Checks each text twice: first the parsed plan, then the dialog itself, shown once for every way
// of answering it. A failure in the plan points at the parser, one in the dialog alone at the
// form.
TEST_F(RealMessageDialog, EveryMarkerCombinationGivesItsGlyphButtonsEscAnswerAndHeadline)
{
    // Used in both the input and the expected label, which shows that escaped data passes through
    // unchanged and is not escaped a second time.
    const QString escaped = EscapeMarkup(QStringLiteral("<a href=\"file:/x\">R&D</a>"));
    struct TCase {
        QString text;
        TShownDialog shown;
        // In the table this is true exactly where the Cancel caption is empty: with one button,
        // Esc can only acknowledge.
        bool escAnswer; // what Esc answers
    };
    // The first line end splits headline from body. A lone headline stays plain; with a body it
    // turns bold, and two breaks follow. A body also brings Cancel, as in "Zapisać zmiany" with
    // its second line, unless a leading '%' removes it, as in "%Zapisać?". Later line ends become
    // single breaks. A backslash followed by n breaks the line in "rok\nmiesiąc" but stays as it
    // is in the path "C:\dane\nowy". An empty text gives an empty label, without the closing mark
    // the other labels end with.
    const TCase cases[] = {
        {QStringLiteral(u"Czy na pewno usunąć zaznaczone wpisy?"),
         {b_Help, QStringLiteral(u"Czy na pewno usunąć zaznaczone wpisy?</>"), YesNotDefault, NoDefault}, false},
        // '?' wins over '!'; the '!' is not shown.
        {QStringLiteral(u"!Czy na pewno usunąć ten dokument?"),
         {b_Help, QStringLiteral(u"Czy na pewno usunąć ten dokument?</>"), YesNotDefault, NoDefault}, false},
        {QStringLiteral(u"Czy zapisać zmiany?"), {b_Help, QStringLiteral(u"Czy zapisać zmiany?</>"), Yes, No}, false},
        {QStringLiteral(u"Nie wybrałeś faktury!"), {b_Uwaga, QStringLiteral(u"Nie wybrałeś faktury!</>"), Ok, {}},
         true},
        {QStringLiteral(u"Zapisać zmiany\r\nPlik zostanie nadpisany."),
         {Design, QStringLiteral(u"<b>Zapisać zmiany</></b><br><br>Plik zostanie nadpisany.</>"), Ok, Cancel}, false},
        {QStringLiteral("Zapisano"), {Design, QStringLiteral("Zapisano</>"), Ok, {}}, true},
        {QStringLiteral(u"*Faktury zostały zapisane w module Faktury."),
         {b_INfo, QStringLiteral(u"Faktury zostały zapisane w module Faktury.</>"), Ok, {}}, true},
        // What RaiseError makes of "@Nie wybrałeś towaru!".
        {QStringLiteral(u"%@Nie wybrałeś towaru!"), {b_Uwaga, QStringLiteral(u"Nie wybrałeś towaru!</>"), Ok, {}},
         true},
        // '!' is tested before '%' goes, so it stays; the other order loses both.
        {QStringLiteral("%!Uwaga"), {b_Uwaga, QStringLiteral("!Uwaga</>"), Ok, {}}, true},
        {QStringLiteral("!%Uwaga"), {b_Uwaga, QStringLiteral("Uwaga</>"), Ok, {}}, true},
        {QStringLiteral("!*%@Wszystko"), {b_Uwaga, QStringLiteral("Wszystko</>"), Ok, {}}, true},
        {QStringLiteral("@Zwykły"), {Design, QStringLiteral(u"Zwykły</>"), Ok, {}}, true},
        {QStringLiteral("*Zapisano!"), {b_Uwaga, QStringLiteral("Zapisano!</>"), Ok, {}}, true},
        // A question without Cancel: "Tak" alone, and Esc answers it.
        {QStringLiteral(u"%Zapisać?\r\nciało"), {b_Help, QStringLiteral(u"<b>Zapisać?</></b><br><br>ciało</>"), Yes, {}},
         true},
        // A warning whose text names what "Tak" and "Nie" do is a question
        // with both of them; a "Tak" that loses data leaves "Nie" the default.
        {QStringLiteral(u"Wystąpił błąd przy odczycie danych!\r\nUdało się odczytać 3 z 4 obiektów.\r\n"
                        u"Wybierz TAK, aby kontynuować i utracić część danych.\r\n"
                        u"Wybierz NIE, aby zakończyć działanie programu."),
         {b_Uwaga,
          QStringLiteral(u"<b>Wystąpił błąd przy odczycie danych!</></b><br><br>Udało się odczytać 3 z 4 "
                         u"obiektów.<br>Wybierz TAK, aby kontynuować i utracić część danych.<br>Wybierz NIE, aby "
                         u"zakończyć działanie programu.</>"),
          YesNotDefault, NoDefault},
         false},
        {QStringLiteral(u"Uwaga!\r\nWybierz TAK, aby dopisać pozycję.\r\nWybierz NIE, aby ją pominąć."),
         {b_Uwaga,
          QStringLiteral(u"<b>Uwaga!</></b><br><br>Wybierz TAK, aby dopisać pozycję.<br>Wybierz NIE, aby ją "
                         u"pominąć.</>"),
          Yes, No},
         false},
        // A '?' in the body shows Cancel, but the captions follow the headline.
        {QStringLiteral(u"Uwaga!\r\nCzy kontynuować?"),
         {b_Uwaga, QStringLiteral(u"<b>Uwaga!</></b><br><br>Czy kontynuować?</>"), Ok, Cancel}, false},
        {QString(), {Design, QString(), Ok, {}}, true},
        {QStringLiteral(u"\r\nTreść"), {Design, QStringLiteral(u"<b></b><br><br>Treść</>"), Ok, Cancel}, false},
        {QStringLiteral("Brak pliku\r\nC:\\dane\\nowy"),
         {Design, QStringLiteral("<b>Brak pliku</></b><br><br>C:\\dane\\nowy</>"), Ok, Cancel}, false},
        {QStringLiteral(u"Brak pliku\r\nrok\\nmiesiąc"),
         {Design, QStringLiteral(u"<b>Brak pliku</></b><br><br>rok<br>miesiąc</>"), Ok, Cancel}, false},
        // Data escaped by the caller stays text.
        {QStringLiteral("!Nie ma pliku ") + escaped,
         {b_Uwaga, QStringLiteral("Nie ma pliku ") + escaped + QStringLiteral("</>"), Ok, {}}, true},
    };
    // Grows by three for a case with Cancel and by two for one without, and is compared with the
    // beeps at the end.
    int shownCount = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());

        // The plan the dialog follows.
        const TMessageLayout plan = ParseMessageText(c.text);
        EXPECT_EQ(PlannedGlyph(plan.Glyph), c.shown.Glyph);
        EXPECT_EQ(MessageLabelText(plan.Headline, plan.Body), c.shown.Label);
        EXPECT_EQ(plan.ShowCancel, !c.shown.CancelCaption.isEmpty());
        // "&Tak" begins both yes captions, with or without the key name, while "OK" does not
        // match. The plan can ask for yes and no captions even when Cancel is hidden, as for
        // "%Zapisać?".
        EXPECT_EQ(plan.YesNoButtons, c.shown.OkCaption.startsWith(YesNotDefault));
        EXPECT_EQ(plan.DefaultNo, c.shown.CancelCaption == NoDefault);

        // The dialog, answered with OK, with Esc and (when shown) with Cancel.
        enum TAnswer { PressOk, PressEsc, PressCancel };
        for (const TAnswer answer : {PressOk, PressEsc, PressCancel}) {
            // A hidden Cancel cannot be pressed, so such a case is shown twice.
            if (answer == PressCancel && c.shown.CancelCaption.isEmpty())
                continue;
            TModalDialogDriver driver;
            // Queued before the call, because MessageDialog returns only after the dialog has been
            // answered. The captures by reference hold, since the handler runs inside that call.
            driver.Then([&](QWidget &dialog) {
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Morwek 2007"));
                ExpectShown(Inspect(dialog), c.shown);
                if (answer == PressOk)
                    PressButton(dialog, QStringLiteral("bOK"));
                else if (answer == PressCancel)
                    PressButton(dialog, QStringLiteral("bAnuluj"));
                else
                    QTest::keyClick(&dialog, Qt::Key_Escape);
            });
            // OK gives true, Cancel false, and Esc what the table says. "Czy zapisać zmiany?"
            // gives true, false, false over its three showings; "Zapisano" gives true, true over
            // its two.
            const bool expected = answer == PressOk || (answer == PressEsc && c.escAnswer);
            EXPECT_EQ(MessageDialog(c.text), expected);
            // A count of zero would mean that no dialog came up and the checks in the handler
            // never ran.
            EXPECT_EQ(driver.AnsweredCount(), 1);
            ++shownCount;
        }
    }
    // Each showing beeps once.
    EXPECT_EQ(sound.Beeps, shownCount);
}

// Enter follows the default button, which depends on what the question would do.
TEST_F(RealMessageDialog, EnterAnswersNoToAQuestionThatDeletesOrOverwrites)
{
    struct TCase {
        QString text;
        bool enterAnswer;
    };
    // The first three ask about deleting, replacing and overwriting ("usunąć", "zastąpić",
    // "nadpisać"), so Enter means no. Saving changes is a plain question, and "Zapisano." has
    // nothing but OK, so there Enter means yes.
    const TCase cases[] = {
        {QStringLiteral(u"Czy chcesz usunąć ten element z bazy?\r\nFirma"), false},
        {QStringLiteral(u"?W folderze docelowym są już pliki. Czy chcesz je zastąpić?"), false},
        {QStringLiteral(u"Czy nadpisać plik?"), false},
        {QStringLiteral(u"Czy zapisać zmiany?"), true},
        {QStringLiteral(u"Zapisano."), true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TModalDialogDriver driver;
        driver.Then([](QWidget &dialog) {
            // The focus on "Tak" changes nothing: only the default takes Enter.
            if (auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("bOK")))
                ok->setFocus();
            // keyClick sends the key straight to the widget it is given, so the focused one is
            // looked up as a real key press would find it. The dialog stands in when nothing has
            // the focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Return);
        });
        EXPECT_EQ(MessageDialog(c.text), c.enterAnswer);
        EXPECT_EQ(driver.AnsweredCount(), 1);
    }
}

// Calls the form with caption, headline and body already apart, and checks the raw modal result
// instead of a yes or no.
TEST_F(RealMessageDialog, TheFormGivesItsModalResultAndTheCaptionCountsForTheGlyph)
{
    // '?' in the caption gives the question glyph; the captions follow the headline.
    struct TCase {
        std::function<void(QWidget &)> answer;
        int result;
    };
    // Closing the window must count as Cancel, not as a result of its own.
    const TCase cases[] = {
        {[](QWidget &d) { PressButton(d, QStringLiteral("bOK")); }, mrOk},
        {[](QWidget &d) { PressButton(d, QStringLiteral("bAnuluj")); }, mrCancel},
        {[](QWidget &d) { d.close(); }, mrCancel},
    };
    for (const TCase &c : cases) {
        TModalDialogDriver driver;
        driver.Then([&](QWidget &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pytanie?"));
            ExpectShown(Inspect(dialog),
                        {b_Help, QStringLiteral("<b>Zapisano</></b><br><br>Dalej</>"), Ok, Cancel});
            c.answer(dialog);
        });
        EXPECT_EQ(MessageDialogForm(QStringLiteral("Pytanie?"), QStringLiteral("Zapisano"), QStringLiteral("Dalej")),
                  c.result);
    }
    // Without a caption of its own the message takes the program's title. Its '!' gives the
    // warning glyph and leaves OK alone, so Esc answers true.
    TModalDialogDriver driver;
    driver.Then([](QWidget &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Morwek 2007"));
        ExpectShown(Inspect(dialog), {b_Uwaga, QStringLiteral("Nie!</>"), Ok, {}});
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(MessageDialogText(QStringLiteral("Nie!"), QString()));
}

// When the form throws, the user still gets the text, but the caller gets no consent, whatever is
// pressed.
TEST_F(RealMessageDialog, AFailingFormFallsBackToAPlainBoxThatAnswersNo)
{
    // Replaces the form the fixture registered; the fixture's destructor puts the earlier one
    // back.
    DialogForms().MessageForm = [](const QString &, const QString &, const QString &) -> int {
        throw Exception(QStringLiteral("awaria"));
    };
    TModalDialogDriver driver;
    driver.Then([](QWidget &dialog) {
        auto *box = qobject_cast<QMessageBox *>(&dialog);
        // ASSERT leaves just this handler, not the test, and keeps the lines below from using a
        // null box.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Komunikat"));
        // The plain box shows no markup: the bold tags are gone, the escaped angle brackets are
        // real characters again, and the line end is a single line feed.
        EXPECT_EQ(box->text(), QStringLiteral(u"Czy usunąć?\nPlik <x> zostanie usunięty."));
        EXPECT_EQ(box->findChildren<QPushButton *>().size(), 1);
        box->button(QMessageBox::Ok)->click();
    });
    // The only button was OK, yet the answer is no, so a broken form cannot turn into permission
    // to delete.
    EXPECT_FALSE(MessageDialog(QStringLiteral(u"Czy usunąć?\r\nPlik <b>&lt;x&gt;</b> zostanie usunięty.")));
}

// This box does not go through the marker parsing, so the characters that steer the usual dialog
// are plain text here.
TEST_F(RealMessageDialog, TheClosingDownBoxKeepsEveryMarkerAndHasOkAndCancel)
{
    struct TCase {
        const char *button; // null: Esc
        int result;
    };
    // Runs three showings: OK, Cancel and Esc. Esc must give the same result as Cancel.
    for (const TCase c : {TCase{"bOK", mrOk}, TCase{"bAnuluj", mrCancel}, TCase{nullptr, mrCancel}}) {
        TModalDialogDriver driver;
        driver.Then([&c](QWidget &dialog) {
            auto *box = qobject_cast<QMessageBox *>(&dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Morwek 2007"));
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
            // The headline keeps its "!%", while the bold tags of the body are removed. Headline
            // and body are joined by one line feed.
            EXPECT_EQ(box->text(), QStringLiteral(u"!%Usunąć?\nTreść"));
            // Two buttons in spite of the '%', which takes Cancel away in the usual dialog.
            EXPECT_EQ(box->findChildren<QPushButton *>().size(), 2);
            if (c.button)
                PressButton(dialog, QString::fromLatin1(c.button));
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(ClosingDownMessageBox(QStringLiteral("Morwek 2007"), QStringLiteral(u"!%Usunąć?"),
                                        QStringLiteral(u"<b>Treść</b>")),
                  c.result);
    }
}

// The text is both too wide and too tall on purpose, so wrapping and scrolling are needed at the
// same time.
TEST_F(RealMessageDialog, ALongMessageWrapsAndScrollsInsteadOfLeavingTheScreen)
{
    QStringList lines;
    // Builds 150 lines, each with six repeats of a phrase, so that the message cannot fit on the
    // screen at its natural size.
    for (int i = 1; i <= 150; ++i)
        lines.append(QStringLiteral(u"Wiersz %1 z długą treścią, żeby się zawinął: ").arg(i) +
                     QString(QStringLiteral("zażółć gęślą jaźń ")).repeated(6));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TModalDialogDriver driver;
    driver.Then([&area](QWidget &dialog) {
        auto *box = FindControl<QScrollArea>(dialog, QStringLiteral("ScrollBox1"));
        auto *lb = FindControl<TvqxClickableLabel>(dialog, QStringLiteral("lb"));
        ASSERT_TRUE(box && lb);
        EXPECT_LE(dialog.width(), area.width());
        EXPECT_LE(dialog.height(), area.height());
        EXPECT_TRUE(box->verticalScrollBar()->isVisible());
        EXPECT_EQ(lb->width(), box->viewport()->width());     // wrapped, not cut at the right
        EXPECT_EQ(lb->height(), lb->ContentHeight());         // all of it reachable by scrolling
        // Shows that the text overflows the visible part, so the scroll bar above is needed and
        // not just displayed.
        EXPECT_GT(lb->height(), box->viewport()->height());
        PressButton(dialog, QStringLiteral("bOK"));
    });
    // The lines are joined by the two characters backslash and n, not by a line feed; the message
    // text turns them into breaks.
    EXPECT_TRUE(MessageDialog(QStringLiteral("!Bardzo długi komunikat\r\n") + lines.join(QStringLiteral("\\n"))));
}

// RaiseError by itself neither logs nor shows anything while the main window exists. GuardedCall
// catches the exception, writes the log line and opens the dialog.
TEST_F(RealMessageDialog, ErrorsStopWithoutCancelAndTheUserAbortShowsNothing)
{
    // An error leaving a handler: logged once, shown once without Cancel.
    struct TCase {
        QString message;
        QString logged;
        TShownDialog shown;
    };
    // The log gets one line per error: markers are dropped and a line end becomes a space, so the
    // second case is logged as "ERR: Zapis nieudany Dysk pełny". That case has a body but still no
    // Cancel, unlike the same kind of text given to MessageDialog.
    const TCase cases[] = {
        {QStringLiteral(u"@Nie wybrałeś towaru!"), QStringLiteral(u"ERR: Nie wybrałeś towaru!"),
         {b_Uwaga, QStringLiteral(u"Nie wybrałeś towaru!</>"), Ok, {}}},
        {QStringLiteral("Zapis nieudany\r\nDysk pełny"), QStringLiteral(u"ERR: Zapis nieudany Dysk pełny"),
         {Design, QStringLiteral(u"<b>Zapis nieudany</></b><br><br>Dysk pełny</>"), Ok, {}}},
        {QStringLiteral("%Bez drugiego"), QStringLiteral("ERR: Bez drugiego"),
         {Design, QStringLiteral("Bez drugiego</>"), Ok, {}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Starts each case with no log, so the single expected line can only come from this case.
        QFile::remove(ErrorLogFileName());
        TModalDialogDriver driver;
        driver.Then([&c](QWidget &dialog) {
            ExpectShown(Inspect(dialog), c.shown);
            PressButton(dialog, QStringLiteral("bOK"));
        });
        GuardedCall([&c] { RaiseError(c.message); });
        EXPECT_EQ(driver.AnsweredCount(), 1);
        EXPECT_EQ(LogLines(), QStringList{c.logged});
    }

    // Removes the line left by the last case; otherwise the check for an empty log below would
    // fail.
    QFile::remove(ErrorLogFileName());
    {
        // Has a block of its own so that it is gone before the next dialog, which is expected.
        TNoDialogWatch watch;
        GuardedCall([] { RaiseUserAbort(); });
        EXPECT_THROW(RaiseError(QStringLiteral("Z parametrami")), Exception); // raises, shows nothing itself
    }
    EXPECT_TRUE(LogLines().isEmpty());

    // Before the main window exists the abort is an ordinary error.
    hooks.MainForm = false;
    // The hooks still report command line parameters, so the error is raised and handled by
    // GuardedCall without a halt.
    TModalDialogDriver driver;
    driver.Then([](QWidget &dialog) {
        ExpectShown(Inspect(dialog), {b_Uwaga, QStringLiteral("Przerwano!</>"), Ok, {}});
        PressButton(dialog, QStringLiteral("bOK"));
    });
    GuardedCall([] { RaiseUserAbort(); });
    EXPECT_EQ(LogLines(), QStringList{QStringLiteral("ERR: Przerwano!")});
    EXPECT_EQ(seam.HaltCount, 0);
}

// With neither a main window nor parameters, RaiseError shows the error itself and asks for the
// halt, so no GuardedCall is needed here.
TEST_F(RealMessageDialog, AnErrorBeforeTheMainWindowWithoutParametersIsShownAndHalts)
{
    hooks.MainForm = false;
    hooks.CommandLineParameters = false;
    TModalDialogDriver driver;
    // The closing notice takes the headline and the error moves into the body. The notice's own
    // '!' gives the warning glyph.
    driver.Then([](QWidget &dialog) {
        // The error under the notice that the program closes.
        ExpectShown(Inspect(dialog), {b_Uwaga,
                                      QStringLiteral(u"<b>Teraz nastąpi zamknięcie programu!</></b><br><br>Brak "
                                                     u"pliku danych!</>"),
                                      Ok,
                                      {}});
        PressButton(dialog, QStringLiteral("bOK"));
    });
    // The test seam only records the halt, so the error goes on as raised.
    EXPECT_THROW(RaiseError(QStringLiteral(u"Brak pliku danych!")), Exception);
    EXPECT_EQ(driver.AnsweredCount(), 1);
    EXPECT_EQ(seam.HaltCount, 1);

    // With a parameter it only raises.
    hooks.CommandLineParameters = true;
    TNoDialogWatch watch;
    EXPECT_THROW(RaiseError(QStringLiteral(u"Brak pliku danych!")), Exception);
    // Still the one halt from the first part; the second call added none.
    EXPECT_EQ(seam.HaltCount, 1);
}

// The error text becomes the headline and the code the last line of the body. Cancel is offered
// and pressed here, and no second dialog may follow.
TEST_F(RealMessageDialog, AnInternalErrorIsLoggedShownWithItsCodeThenEndsSilently)
{
    TModalDialogDriver driver;
    driver.Then([](QWidget &dialog) {
        ExpectShown(Inspect(dialog),
                    {Design,
                     QStringLiteral(u"<b>Nieoczekiwany błąd wewnętrzny: Not Menu Item</></b><br><br>"
                                    u"Jeśli masz starszą wersję programu, pobierz aktualizację.<br>"
                                    u"Jeśli niedawno aktualizowałeś program, zgłoś ten błąd do Studio VQX.<br>"
                                    u"3021</>"),
                     Ok, Cancel});
        PressButton(dialog, QStringLiteral("bAnuluj"));
    });
    {
        // Armed once the driver has answered, so the expected dialog passes and a later one fails
        // the test.
        TNoDialogWatch nothingMore([&driver] { return driver.AnsweredCount() > 0; });
        GuardedCall([] { RaiseInternalError(QStringLiteral("3021"), QStringLiteral("Not Menu Item")); });
    }
    EXPECT_EQ(driver.AnsweredCount(), 1);
    const QStringList log = LogLines();
    // Stops here if the count is wrong, because at(0) on an empty list is out of range.
    ASSERT_EQ(log.size(), 1);
    // Compares just the beginning: the code, a tab and the headline. What follows on the line is
    // left open.
    EXPECT_TRUE(log.at(0).startsWith(QStringLiteral(u"INT ERR: 3021\tNieoczekiwany błąd wewnętrzny: Not Menu Item")))
        << log.at(0).toStdString();
}

// A fatal stop goes through Terminate, not Halt, and FatalHalt returns to its caller here because
// the seam merely counts the request.
TEST_F(RealMessageDialog, TheFatalStopLogsTellsTheUserAndAsksTheProgramToEnd)
{
    TModalDialogDriver driver;
    driver.Then([](QWidget &dialog) {
        ExpectShown(Inspect(dialog),
                    {b_Uwaga,
                     QStringLiteral(u"<b>Teraz nastąpi zamknięcie programu!</></b><br><br>"
                                    u"Bez konwersji nie jest możliwa dalsza praca.</>"),
                     Ok, {}});
        // With OK alone Esc merely acknowledges, and the program is still asked to end.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    FatalHalt(QStringLiteral(u"Bez konwersji nie jest możliwa dalsza praca."));
    EXPECT_EQ(driver.AnsweredCount(), 1);
    EXPECT_EQ(seam.TerminateCount, 1);
    EXPECT_EQ(seam.HaltCount, 0);
    EXPECT_EQ(LogLines(), QStringList{QStringLiteral(u"HALT ERR: Bez konwersji nie jest możliwa dalsza praca.")});
}

// Answers the form through the scripted seam instead of the driver, reaching the controls by the
// same object names.
TEST(VqxWarningDialog, TheScriptedSeamDrivesTheFormByItsControlNames)
{
    TRecordingSound sound;
    TSoundOutput *previous = InstallSoundOutput(&sound);
    TScriptedDialogSeam seam;
    // The expectations are used in the order they are added: Esc for the first showing, OK for the
    // second. The same question therefore gives false, then true.
    seam.ExpectForm(QStringLiteral("TeVqxWarningDialog"),
                    [](TVqxForm &form) {
                        ExpectShown(Inspect(form), {b_Help, QStringLiteral(u"Usunąć wpis?</>"), YesNotDefault, NoDefault});
                        QTest::keyClick(&form, Qt::Key_Escape);
                    })
        .ExpectForm(QStringLiteral("TeVqxWarningDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bOK")); });
    EXPECT_FALSE(MessageDialogText(QStringLiteral(u"Usunąć wpis?"), QString()));
    EXPECT_TRUE(MessageDialogText(QStringLiteral(u"Usunąć wpis?"), QString()));
    EXPECT_EQ(sound.Beeps, 2);
    // Has to happen before the local sound object goes out of scope, or the global would keep a
    // dangling pointer.
    InstallSoundOutput(previous);
}

// Empties all four global slots first, so whatever is found afterwards was put there by the
// start-up call or is the built-in default.
TEST(VqxWarningDialog, StartUpPutsTheMessageFormAndTheBeepInPlace)
{
    // Must be a copy, since the slot itself is set to null below.
    const auto previousForm = DialogForms().MessageForm;
    TDialogSeam *previousSeam = InstallDialogSeam(nullptr);
    TUiHooks *previousHooks = InstallUiHooks(nullptr);
    TSoundOutput *previousSound = InstallSoundOutput(nullptr);
    DialogForms().MessageForm = nullptr;

    InstallQtUiHooks();
    EXPECT_TRUE(bool(DialogForms().MessageForm));
    // Installing null returns the output that was in place, which is how the test reads it. The
    // slot is empty afterwards until the earlier output is restored.
    EXPECT_NE(InstallSoundOutput(nullptr), nullptr);
    // The cast gives null if the seam in use is of another type.
    EXPECT_NE(dynamic_cast<TRealDialogSeam *>(&DialogSeam()), nullptr);

    // The checks above are EXPECTs, which do not leave the test when they fail, so the globals are
    // restored in that case too.
    InstallSoundOutput(previousSound);
    InstallUiHooks(previousHooks);
    InstallDialogSeam(previousSeam);
    DialogForms().MessageForm = previousForm;
}
