/*
 * Checks how forms built on TVqxForm behave: the end-of-construction pass, modal results, fitting
 * to the screen, Enter and Esc, the question before changed data is dropped, embedding and tab
 * order. TEntryForm supplies mixed fields and an OK that validates, TResultForm a button per
 * result, and some tests build a bare TVqxForm with their own controls. Scripted modal tests queue
 * their steps on a TScriptedDialogSeam and then call ShowModal, which runs those steps on the open
 * form; one test drives ExecModal through a TModalDialogDriver instead. The Enter tests show and
 * activate the form first, because keyboard focus depends on the active window.
 */
#include "ModalDialogDriver.h"
#include "ScriptedDialogSeam.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "ui/Panel.h"
#include "ui/ScreenArea.h"
#include "ui/SlotGuard.h"
#include "ui/VqxForm.h"
#include "support/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A test writes under its own program folder only: what a refused entry
// logs goes there, never beside the test binary.
class VqxForm : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so the folder is there before the test body
    // starts and is not shared between tests.
    TTempProgramFolder m_home;
};

// Order log filled by the Loaded overrides below; null means nothing is recorded. It points at a
// list local to one test, so that test must set it back to null before the list goes, or a later
// form would append to a dead list.
QStringList *loadedSteps = nullptr;

// A label that needs the end-of-construction step.
class TLoadedLabel : public QLabel, public TLoadedControl {
public:
    using QLabel::QLabel;
    void Loaded() override
    {
        // Other tests build these controls too, with no list set.
        if (loadedSteps)
            loadedSteps->append(objectName());
    }
};

// Gives the control the object name by which findChild, Control and the scripted button presses
// look it up, and returns the same pointer with its own type, so that creating, naming and storing
// fit in one expression. Names are read as Latin-1, so keep them plain ASCII.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    SetAlign(w, alTop);
    return w;
}

} // namespace

// A small data-entry form: an edit, a combo box, a check box, a memo, OK and
// Cancel. OK validates: a name must be given.
class TEntryForm : public TVqxForm {
    Q_OBJECT
public:
    // The order of creation matters: Qt's focus chain follows it, and the Enter test expects
    // eNazwa, cbTyp, cbMiasto, deData, cbAktywny, mUwagi in that order. A control inserted between
    // them changes what that test must expect.
    explicit TEntryForm(QWidget *parent = nullptr) : TVqxForm(parent)
    {
        named(new TLoadedLabel(QStringLiteral("Nazwa"), this), "lbNazwa");
        eNazwa = named(new QLineEdit(this), "eNazwa");
        cbTyp = named(new QComboBox(this), "cbTyp");
        cbTyp->addItems({QStringLiteral("a"), QStringLiteral("b")});
        cbMiasto = named(new QComboBox(this), "cbMiasto");
        // Editable, so that tests can give it text through setEditText that need not be one of its
        // items.
        cbMiasto->setEditable(true);
        deData = named(new QDateEdit(this), "deData");
        cbAktywny = named(new QCheckBox(QStringLiteral("Aktywny"), this), "cbAktywny");
        mUwagi = named(new QPlainTextEdit(this), "mUwagi");
        bOK = named(new QPushButton(QStringLiteral("OK"), this), "bOK");
        bAnuluj = named(new QPushButton(QStringLiteral("Anuluj"), this), "bAnuluj");
        // The result and the Cancel mark are set apart: the result is what a press answers, the
        // mark is what lets Esc find the button. The Esc test removes the mark alone.
        SetButtonModalResult(bAnuluj, mrCancel);
        SetCancelButton(bAnuluj);
        // With an empty name RaiseIf raises and SetModalResult is not reached, so the result stays
        // mrNone and the form stays open. The guarded connection turns the exception into a
        // message; the handler itself catches nothing.
        ConnectGuarded(bOK, &QPushButton::clicked, this, [this] {
            RaiseIf(eNazwa->text().isEmpty(), QStringLiteral(u"Wpisz nazwę!"));
            SetModalResult(mrOk);
        });
        resize(300, 300);
    }

    // These controls are children of the form and are deleted with it; the pointers are public so
    // that scripts can set values and send keys directly.
    QLineEdit *eNazwa;
    QComboBox *cbTyp;
    QComboBox *cbMiasto;
    QDateEdit *deData;
    QCheckBox *cbAktywny;
    QPlainTextEdit *mUwagi;
    QPushButton *bOK;
    QPushButton *bAnuluj;

protected:
    // Recorded under a fixed word instead of the object name, so the log tells the form's own step
    // from that of its label.
    void Loaded() override
    {
        if (loadedSteps)
            loadedSteps->append(QStringLiteral("form"));
    }
};

// One button per modal result, "b1" to "b8".
class TResultForm : public TVqxForm {
    Q_OBJECT
public:
    TResultForm()
    {
        // Relies on the results from mrOk to mrAll being consecutive numbers. The name carries the
        // value, so "b1" answers mrOk and "b6" answers mrYes, as the tests below assume.
        for (int r = mrOk; r <= mrAll; ++r) {
            auto *b = new QPushButton(QString::number(r), this);
            b->setObjectName(QStringLiteral("b%1").arg(r));
            SetButtonModalResult(b, r);
        }
    }
};

namespace {

// Shows the window and waits until it is active, as QApplication::focusWidget() gives nothing
// useful before that. It returns void because ASSERT_TRUE can only be used in a function without a
// result.
void activate(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Types the text key by key the way a keyboard with Polish letters does.
void typeText(QWidget *w, const QString &text)
{
    // The key code is Key_unknown and the letter travels only as the event's text, so the edit has
    // to go by the text. sendEvent delivers before it returns, which is why the events can live on
    // the stack.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

} // namespace

TEST_F(VqxForm, NameIsTheClassNameAndTheLoadedStepsRunOnceAfterConstruction)
{
    QStringList steps;
    loadedSteps = &steps;
    std::unique_ptr<TEntryForm> form(CreateForm<TEntryForm>());
    EXPECT_EQ(form->objectName(), QStringLiteral("TEntryForm"));
    EXPECT_FALSE(form->IsLoading());
    // The pass has already run in CreateForm. Calling it again and then showing the form must add
    // nothing, so the log still holds exactly two entries, the label's before the form's.
    form->FinishConstruction();
    form->show();
    EXPECT_EQ(steps, QStringList({QStringLiteral("lbNazwa"), QStringLiteral("form")}));
    EXPECT_EQ(form->Control<QLineEdit>(QStringLiteral("eNazwa")), form->eNazwa);

    // A form built without CreateForm gets its pass when first shown.
    steps.clear();
    // Built directly, the form is still loading after its constructor; show() then runs the pass
    // and sets the object name as CreateForm would have.
    TEntryForm plain;
    EXPECT_TRUE(plain.IsLoading());
    plain.show();
    EXPECT_EQ(steps.size(), 2);
    EXPECT_EQ(plain.objectName(), QStringLiteral("TEntryForm"));
    // Cleared while the list still exists.
    loadedSteps = nullptr;
}

TEST_F(VqxForm, EachButtonEndsTheModalRunWithItsResultAndClosingIsCancel)
{
    // One form goes through all the runs, so a result left over from the run before would show up
    // as a wrong answer in the next.
    TResultForm form;
    for (int r = mrOk; r <= mrAll; ++r) {
        TScriptedDialogSeam seam;
        const QString button = QStringLiteral("b%1").arg(r);
        seam.ExpectForm(QStringLiteral("TResultForm"), [button](TVqxForm &f) { PressButton(f, button); });
        EXPECT_EQ(form.ShowModal(), r) << button.toStdString();
        EXPECT_FALSE(form.isVisible());
    }
    TScriptedDialogSeam seam;
    // The previous run ended with mrAll, so mrCancel here can only come from closing the window.
    seam.ExpectForm(QStringLiteral("TResultForm"), [](TVqxForm &f) { f.close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST_F(VqxForm, AModalFormTallerThanTheScreenOpensWithinIt)
{
    QWidget earlier; // shown before: tells the frame the window manager draws
    earlier.show();
    TResultForm form;
    const QRect screen = AvailableScreenArea(&form);
    // With no screen area the height below would be meaningless, so the test stops here.
    ASSERT_FALSE(screen.isEmpty());
    form.resize(300, screen.height() + 200);
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TResultForm"), [&](TVqxForm &f) {
        // The frame counts as well: it is the outer height, title bar included, that must fit.
        EXPECT_LE(f.frameGeometry().height(), screen.height());
        // Guards against the opposite mistake, a form shrunk far more than the screen requires.
        EXPECT_GT(f.height(), screen.height() / 2);
        EXPECT_EQ(f.width(), 300) << "only what is too large shrinks";
        PressButton(f, QStringLiteral("b1"));
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
}

TEST_F(VqxForm, AWindowIsFittedIntoAnAreaWithRoomForTheFrameOfTheOthers)
{
    // A window shown before tells the frame the window manager draws.
    QWidget earlier;
    earlier.show();
    // What the frame adds to the client size; it is zero where the platform draws none, and the
    // expected sizes below then equal the area itself.
    const QSize frame = earlier.frameGeometry().size() - earlier.size();
    struct TCase {
        QSize size;
        QRect area;
        QSize fitted;
    };
    // Width and height are judged separately. In the first case 640 fits the width of 900 and
    // stays, while 760 exceeds 640 and becomes 640 less the frame: with a frame adding 30, that is
    // 610. In the third only the width is cut.
    const TCase cases[] = {
        {{640, 760}, {0, 0, 900, 640}, {640, 640 - frame.height()}},
        {{640, 760}, {0, 0, 1280, 1024}, {640, 760}},   // room enough: unchanged
        {{1000, 500}, {0, 0, 900, 640}, {900 - frame.width(), 500}},
        {{640, 760}, {}, {640, 760}},                   // no screen: unchanged
    };
    for (const TCase &c : cases) {
        // Not shown yet, so it has no frame of its own to measure; the room for one must come from
        // the window shown earlier.
        QWidget window;
        window.resize(c.size);
        FitWindowIntoArea(window, c.area);
        EXPECT_EQ(window.size(), c.fitted) << c.area.height();
    }
    // A shown window is left to the user.
    QWidget shown;
    shown.resize(640, 760);
    shown.show();
    // The same size and area as the first case, where the height was cut; being visible is the
    // only difference.
    FitWindowIntoArea(shown, QRect(0, 0, 900, 640));
    EXPECT_EQ(shown.size(), QSize(640, 760));
}

TEST_F(VqxForm, AFailedCheckInTheOkHandlerShowsTheMessageAndKeepsTheFormOpen)
{
    TScriptedDialogSeam seam;
    TEntryForm form;
    // Runs inside ShowModal. The first press finds the name empty and uses up the expected
    // message; the second, with a name set, ends the run with mrOk.
    seam.ExpectForm(QStringLiteral("TEntryForm"), [](TVqxForm &f) {
            auto &entry = static_cast<TEntryForm &>(f);
            PressButton(f, QStringLiteral("bOK"));
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.ModalResult(), mrNone);
            entry.eNazwa->setText(QStringLiteral(u"Żółw"));
            PressButton(f, QStringLiteral("bOK"));
        })
        .ExpectMessage(true, QStringLiteral(u"Wpisz nazwę!"));
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.eNazwa->text(), QStringLiteral(u"Żółw"));
    // One message for two presses: the second press, with the name given, raised nothing.
    EXPECT_EQ(seam.Messages().size(), 1);
}

TEST_F(VqxForm, ALeftOpenFormFailsTheScriptedRun)
{
    TResultForm form;
    int result = mrNone;
    // Passes only if the block yields exactly one non-fatal failure containing this text. The seam
    // lives inside the block, so that a failure reported when it is destroyed is caught as well.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedDialogSeam seam;
            seam.ExpectForm(QStringLiteral("TResultForm"), [](TVqxForm &) {});
            result = form.ShowModal();
        },
        "was left open");
    // A script that answers nothing still lets ShowModal return, with Cancel as the result.
    EXPECT_EQ(result, mrCancel);
}

TEST_F(VqxForm, TheRealModalRunEndsOnAButtonOrOnClosingTheWindow)
{
    TResultForm form;
    {
        // The driver must have its step before ExecModal is called, since that call does not
        // return until the dialog ends.
        TModalDialogDriver driver;
        driver.ThenClick(QStringLiteral("b6"));
        EXPECT_EQ(form.ExecModal(), mrYes);
    }
    {
        TModalDialogDriver driver;
        driver.Then([](QWidget &dialog) { dialog.close(); });
        EXPECT_EQ(form.ExecModal(), mrCancel);
    }
}

TEST_F(VqxForm, EnterMovesOnFromEditsComboBoxesAndCheckBoxesButNotFromMemos)
{
    TEntryForm form;
    activate(form);
    // Set up before any key is sent, so it would also count a plain Enter that slipped through to
    // the edit.
    QSignalSpy returnPressed(form.eNazwa, &QLineEdit::returnPressed);

    struct TCase {
        QWidget *from;
        Qt::KeyboardModifiers modifiers;
        QWidget *expectedFocus;
    };
    // Plain Enter goes one field on in the order of creation. With Shift, or in the memo, the
    // focus stays where it was.
    const TCase cases[] = {
        {form.eNazwa, Qt::NoModifier, form.cbTyp},
        {form.cbTyp, Qt::NoModifier, form.cbMiasto},
        {form.cbMiasto, Qt::NoModifier, form.deData},
        {form.deData, Qt::NoModifier, form.cbAktywny},
        {form.cbAktywny, Qt::NoModifier, form.mUwagi},
        {form.eNazwa, Qt::ShiftModifier, form.eNazwa},
        {form.mUwagi, Qt::NoModifier, form.mUwagi},
    };
    for (const TCase &c : cases) {
        c.from->setFocus();
        QTest::keyClick(c.from, Qt::Key_Return, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.expectedFocus) << c.from->objectName().toStdString();
    }
    EXPECT_EQ(returnPressed.count(), 1); // only the Shift+Enter reached the edit
    // A single line break comes from the Enter pressed in the memo; the one pressed in the check
    // box before it moved the focus in without typing anything.
    EXPECT_EQ(form.mUwagi->toPlainText(), QStringLiteral("\n"));
    EXPECT_FALSE(form.cbAktywny->isChecked());
}

TEST_F(VqxForm, PolishTextTypedIntoAnEditStaysAndEnterMovesOn)
{
    TEntryForm form;
    activate(form);
    form.eNazwa->setFocus();
    typeText(form.eNazwa, QStringLiteral(u"Zażółć gęślą jaźń"));
    // The keypad's Enter arrives with KeypadModifier set, which must not be treated like Shift:
    // the focus still moves on.
    QTest::keyClick(form.eNazwa, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form.eNazwa->text(), QStringLiteral(u"Zażółć gęślą jaźń"));
    EXPECT_EQ(QApplication::focusWidget(), form.cbTyp);
}

TEST_F(VqxForm, EscPressesOnlyAVisibleEnabledCancelButton)
{
    TScriptedDialogSeam seam;
    TEntryForm form;
    seam.ExpectForm(QStringLiteral("TEntryForm"), [](TVqxForm &f) {
        auto &entry = static_cast<TEntryForm &>(f);
        // Hidden, disabled or not marked, the Cancel button is not pressed:
        // without one Esc closes the dialog as its window's close button
        // does (Cancel; nothing typed, so nothing asked).
        int pressed = 0;
        // Cancel is the result whether the button is pressed or the dialog closes, so the clicks
        // are counted to tell the two apart.
        QObject::connect(entry.bAnuluj, &QAbstractButton::clicked, [&pressed] { ++pressed; });
        entry.bAnuluj->hide();
        QTest::keyClick(entry.eNazwa, Qt::Key_Escape);
        EXPECT_EQ(f.ModalResult(), mrCancel);
        // Cleared after each Esc; otherwise the mrCancel of one step would make the next check
        // pass by itself.
        f.setResult(mrNone);
        entry.bAnuluj->show();
        entry.bAnuluj->setEnabled(false);
        QTest::keyClick(entry.eNazwa, Qt::Key_Escape);
        EXPECT_EQ(f.ModalResult(), mrCancel);
        f.setResult(mrNone);
        // Takes the mark off while the button is visible and soon enabled again, so the missing
        // mark is the only thing that keeps Esc from pressing it.
        TVqxForm::SetCancelButton(entry.bAnuluj, false);
        entry.bAnuluj->setEnabled(true);
        QTest::keyClick(entry.eNazwa, Qt::Key_Escape);
        EXPECT_EQ(f.ModalResult(), mrCancel);
        EXPECT_EQ(pressed, 0) << "no button pressed";
        f.setResult(mrNone);
        // Marked again: Esc answers Cancel.
        TVqxForm::SetCancelButton(entry.bAnuluj);
        QTest::keyClick(entry.eNazwa, Qt::Key_Escape);
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST_F(VqxForm, EscInAPanelFormWithoutCancelCancelsTheDialogAroundIt)
{
    TScriptedDialogSeam seam;
    TEntryForm form;
    auto *panel = new TVqxForm(&form);
    // Makes the nested form a plain child widget instead of a window of its own, so its keys
    // belong to the dialog around it.
    panel->setWindowFlags(Qt::Widget);
    auto *edit = new QLineEdit(panel);
    seam.ExpectForm(QStringLiteral("TEntryForm"), [&](TVqxForm &f) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_EQ(f.ModalResult(), mrCancel);
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST_F(VqxForm, AnEmbeddedFormFillsItsHostKeepsItsResultAndCannotBeShownModally)
{
    TScriptedDialogSeam seam;
    TDockPanel host;
    host.resize(400, 300);
    host.show();
    auto *form = new TEntryForm;
    form->EmbedInto(&host);
    // Applies the layout at once instead of waiting for the event loop. The form asked for 300 by
    // 300 in its constructor, so 400 by 300 proves that it took the host's size.
    host.layout()->activate();
    EXPECT_TRUE(form->IsEmbedded());
    EXPECT_EQ(form->EmbeddedHost(), &host);
    EXPECT_EQ(form->geometry(), QRect(0, 0, 400, 300));

    // Esc presses the Cancel button; the result is stored, nothing closes.
    QTest::keyClick(form->eNazwa, Qt::Key_Escape);
    EXPECT_EQ(form->ModalResult(), mrCancel);
    EXPECT_TRUE(form->isVisible());

    // The form is still embedded at this point, and that is what makes the call raise.
    EXPECT_THROW(form->ShowModal(), Exception);
}

#include "VqxFormTest.moc"

TEST_F(VqxForm, OnlyTheDeclaredDefaultButtonTakesEnterAndTheLastFieldPressesIt)
{
    // A one-field form: the password edit, a "delete" button and OK as the
    // declared default, in this tab order.
    TVqxForm form;
    auto *edit = named(new QLineEdit(&form), "eHaslo");
    auto *bUsun = named(new QPushButton(QStringLiteral(u"Usuń"), &form), "bUsun");
    auto *bOK = named(new QPushButton(QStringLiteral("OK"), &form), "bOK");
    bOK->setDefault(true);
    // The resulting order is edit, OK, Usuń, although bUsun was made before bOK, so the default
    // button comes directly after the field.
    QWidget::setTabOrder(edit, bOK);
    QWidget::setTabOrder(bOK, bUsun);
    // The form is built without CreateForm, so the pass is run by hand once its controls and
    // default button are in place.
    form.FinishConstruction();
    activate(form);
    QSignalSpy deleted(bUsun, &QPushButton::clicked);
    QSignalSpy confirmed(bOK, &QPushButton::clicked);
    EXPECT_FALSE(bUsun->autoDefault());

    // A clicked (focused) button other than the default never takes Enter.
    bUsun->setFocus();
    // The focus is on bUsun, yet the press must land on OK: no click for the one, the first click
    // for the other.
    QTest::keyClick(bUsun, Qt::Key_Return);
    EXPECT_EQ(deleted.count(), 0);
    EXPECT_EQ(confirmed.count(), 1);

    // Enter in the last field, the default button next: pressed at once.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(confirmed.count(), 2);
    EXPECT_EQ(deleted.count(), 0);

    // A button made later is no exception.
    auto *late = new QPushButton(QStringLiteral("Dodaj"), &form);
    late->show();
    // Made after FinishConstruction, so the pass over the existing buttons cannot be what turned
    // autoDefault off here.
    EXPECT_FALSE(late->autoDefault());
}

// Enter in the last field confirms the form whatever order its buttons'
// row was made in (Anuluj first or last); a field still ahead, or OK
// disabled, and Enter only moves on.
TEST_F(VqxForm, EnterInTheLastFieldPressesTheDefaultButtonWhateverOrderTheButtonsAreIn)
{
    struct TCase {
        const char *Name;
        std::vector<const char *> TabOrder; // after the edit the Enter is pressed in
        bool OkEnabled;
        int Confirmed;
        const char *FocusAfter; // where the focus stays when nothing was pressed
    };
    // With "bSzukaj", "eDrugie" ahead, a field is still to come, so Enter takes one step, to
    // bSzukaj, and presses nothing. With choices and a button ahead but no field before OK, Enter
    // confirms. With OK disabled the focus goes to bAnuluj, which is not pressed either.
    const TCase cases[] = {
        {"OK first", {"bOK", "bAnuluj"}, true, 1, nullptr},
        {"Anuluj first", {"bAnuluj", "bOK"}, true, 1, nullptr},
        {"a button between the fields", {"bSzukaj", "eDrugie", "bAnuluj", "bOK"}, true, 0, "bSzukaj"},
        {"OK disabled", {"bAnuluj", "bOK"}, false, 0, "bAnuluj"},
        // choices (nothing typed in them) and another button before the row:
        // the field is the last one, as the copies of the print dialog
        {"choices before the buttons", {"rbPionowo", "cbJeden", "bSzukaj", "bAnuluj", "bOK"}, true, 1, nullptr},
        {"a choice, then a field", {"cbJeden", "eDrugie", "bAnuluj", "bOK"}, true, 0, "cbJeden"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TVqxForm form;
        // The controls are made in the same order in each case, so only the tab order and the
        // state of OK vary.
        auto *edit = named(new QLineEdit(&form), "eKwota");
        named(new QLineEdit(&form), "eDrugie");
        auto *buttons = named(new QWidget(&form), "pDolny");
        auto *bAnuluj = named(new QPushButton(QStringLiteral("Anuluj"), buttons), "bAnuluj");
        auto *bOK = named(new QPushButton(QStringLiteral("OK"), buttons), "bOK");
        named(new QPushButton(QStringLiteral("Szukaj"), &form), "bSzukaj");
        named(new QCheckBox(QStringLiteral("jeden"), &form), "cbJeden");
        named(new QRadioButton(QStringLiteral("pionowo"), &form), "rbPionowo");
        bOK->setDefault(true);
        bOK->setEnabled(c.OkEnabled);
        QWidget *previous = edit;
        for (const char *name : c.TabOrder) {
            auto *next = form.findChild<QWidget *>(QString::fromLatin1(name));
            // setTabOrder puts the next control right behind the previous one, so the listed names
            // form a run after the edit and the rest follow it. In "Anuluj first", eDrugie thus
            // comes after OK and does not count as a field still ahead.
            QWidget::setTabOrder(previous, next);
            previous = next;
        }
        form.FinishConstruction();
        activate(form);
        QSignalSpy confirmed(bOK, &QPushButton::clicked);
        QSignalSpy cancelled(bAnuluj, &QPushButton::clicked);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(confirmed.count(), c.Confirmed);
        EXPECT_EQ(cancelled.count(), 0);
        // Null where OK was pressed; the place of the focus is then not checked.
        if (c.FocusAfter) {
            EXPECT_EQ(form.focusWidget()->objectName(), QString::fromLatin1(c.FocusAfter));
        }
    }
}

// A dialog of check boxes only (what a backup keeps): Enter in any of them
// confirms it, whichever has the focus, and changes no choice.
TEST_F(VqxForm, EnterInADialogOfChoicesOnlyPressesTheDefaultButton)
{
    TVqxForm form;
    QCheckBox *boxes[3];
    for (int i = 0; i < 3; ++i)
        boxes[i] = new QCheckBox(QStringLiteral("wybor"), &form);
    // Stands between the boxes and OK in the focus chain, so Enter has to reach past it to the
    // default button.
    auto *bAnuluj = named(new QPushButton(QStringLiteral("Anuluj"), &form), "bCancel");
    auto *bOK = named(new QPushButton(QStringLiteral("OK"), &form), "bOK");
    bOK->setDefault(true);
    form.FinishConstruction();
    activate(form);
    QSignalSpy confirmed(bOK, &QPushButton::clicked);
    QSignalSpy cancelled(bAnuluj, &QPushButton::clicked);
    for (int i = 0; i < 3; ++i) {
        boxes[i]->setFocus();
        QTest::keyClick(boxes[i], Qt::Key_Return);
        // One more click per box: 1 after the first, 3 after the last. OK has no modal result
        // here, so the form stays open for the next box.
        EXPECT_EQ(confirmed.count(), i + 1) << i;
        EXPECT_FALSE(boxes[i]->isChecked());
    }
    EXPECT_EQ(cancelled.count(), 0);
}

TEST_F(VqxForm, LeavingChangedDataAsksWithNieAsTheDefaultAndNieKeepsTheData)
{
    // One change for each kind of field. The date is moved relative to its own value, so it
    // differs whatever date the edit starts with.
    const std::function<void(TEntryForm &)> changes[] = {
        [](TEntryForm &e) { e.eNazwa->setText(QStringLiteral(u"Żółw")); },
        [](TEntryForm &e) { e.cbTyp->setCurrentIndex(1); },
        [](TEntryForm &e) { e.cbMiasto->setEditText(QStringLiteral("Nysa")); },
        [](TEntryForm &e) { e.cbAktywny->setChecked(true); },
        [](TEntryForm &e) { e.mUwagi->setPlainText(QStringLiteral("uwaga")); },
        [](TEntryForm &e) { e.deData->setDate(e.deData->date().addDays(1)); },
    };
    for (const auto &change : changes) {
        TScriptedDialogSeam seam;
        TEntryForm form;
        // Captures the seam as well, because each answer is queued just before the action that
        // asks for it, while the form is already running.
        seam.ExpectForm(QStringLiteral("TEntryForm"), [&](TVqxForm &f) {
            auto &entry = static_cast<TEntryForm &>(f);
            change(entry);
            EXPECT_TRUE(f.DataChanged());
            // Esc, the window's close box and Anuluj all ask; "Nie" keeps it open.
            seam.ExpectMessage(false, QStringLiteral(u"Porzucić zmiany?"));
            QTest::keyClick(entry.eNazwa, Qt::Key_Escape);
            seam.ExpectMessage(false, QStringLiteral(u"Porzucić zmiany?"));
            f.close();
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.ModalResult(), mrNone);
            EXPECT_TRUE(f.DataChanged());
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(f, QStringLiteral("bAnuluj"));
        });
        EXPECT_EQ(form.ShowModal(), mrCancel);
        EXPECT_TRUE(seam.AllAnswered());
        // Three questions, from Esc, close() and Anuluj, and "Nie" was the default in each.
        EXPECT_EQ(seam.DefaultNoMessages.size(), 3);
    }
}

TEST_F(VqxForm, NothingChangedOrTheQuestionTurnedOffClosesWithoutAsking)
{
    TScriptedDialogSeam seam;
    TEntryForm form;
    form.eNazwa->setText(QStringLiteral("przed pokazaniem"));
    form.cbMiasto->addItems({QStringLiteral("Nysa"), QStringLiteral("Opole")});
    // addItems on the empty box picks its first item, so the choice is undone here. That also
    // empties the edit line, which is why the text is set afterwards.
    form.cbMiasto->setCurrentIndex(-1);
    form.cbMiasto->setEditText(QStringLiteral("Opole"));
    // What the form held when shown is its unchanged state, and typing it back is no change.
    seam.ExpectForm(QStringLiteral("TEntryForm"), [](TVqxForm &f) {
        auto &entry = static_cast<TEntryForm &>(f);
        entry.eNazwa->setText(QStringLiteral("inna"));
        entry.eNazwa->setText(QStringLiteral("przed pokazaniem"));
        EXPECT_FALSE(f.DataChanged());
        // An editable box whose text is one of its items: its list opened and
        // left picks that item, the text stays.
        ASSERT_EQ(entry.cbMiasto->currentIndex(), -1);
        // The index goes from -1 to 1 while the text stays "Opole", so the comparison must go by
        // the text and not by the index.
        entry.cbMiasto->setCurrentIndex(1);
        ASSERT_EQ(entry.cbMiasto->currentText(), QStringLiteral("Opole"));
        EXPECT_FALSE(f.DataChanged());
        QTest::keyClick(entry.eNazwa, Qt::Key_Escape);
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    // The next run does change the name, so only this setting keeps the question away.
    form.SetAsksBeforeDiscard(false);
    seam.ExpectForm(QStringLiteral("TEntryForm"), [](TVqxForm &f) {
        static_cast<TEntryForm &>(f).eNazwa->setText(QStringLiteral("zmiana"));
        f.close();
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    // OK leaves with the data, without a question.
    form.SetAsksBeforeDiscard(true);
    seam.ExpectForm(QStringLiteral("TEntryForm"), [](TVqxForm &f) {
        static_cast<TEntryForm &>(f).eNazwa->setText(QStringLiteral("zapisana"));
        PressButton(f, QStringLiteral("bOK"));
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    // Covers all three runs: nothing changed, the question turned off, and OK.
    EXPECT_TRUE(seam.Messages().isEmpty());
}

TEST_F(VqxForm, TheTabOrderRunsAreaByAreaWhateverTheOrderTheyWereMadeIn)
{
    TEntryForm form;
    // Made before top, so the order of creation alone would put b1 ahead of t1 and t2.
    auto *bottom = new QWidget(&form);
    auto *top = new QWidget(&form);
    auto *b1 = named(new QLineEdit(bottom), "b1");
    auto *t1 = named(new QLineEdit(top), "t1");
    auto *t2 = named(new QLineEdit(top), "t2");
    // Takes whole areas and single controls alike and returns the first control of the chain. The
    // result runs t1, t2, b1, OK: the areas as listed, the fields within top as they were made.
    EXPECT_EQ(form.ChainTabOrder({top, bottom, form.bOK}), t1);
    EXPECT_EQ(t1->nextInFocusChain(), t2);
    EXPECT_EQ(t2->nextInFocusChain(), b1);
    EXPECT_EQ(b1->nextInFocusChain(), form.bOK);
}
