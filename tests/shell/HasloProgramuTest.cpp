/*
 * Checks the password form and the functions built on it: asking with a given check, setting or
 * removing a password, and the program's own password kept in the settings file. A test queues the
 * forms, entries and messages it expects on a scripted seam, then makes the call, which runs those
 * scripts while its dialogs are open. The program password lives in two places, the settings file
 * in a temporary folder and what the process remembers as accepted, and the tests look at both.
 * One test puts the real seam and hooks in place of the scripted ones and must put the former ones
 * back, and one works the form directly to see it while a check runs.
 */
#include "EscAtProgress.h"
#include "ModalDialogDriver.h"
#include "ScriptedDialogSeam.h"

#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/PasswordHash.h"
#include "core/ProgramInfo.h"
#include "core/Scrambler.h"
#include "core/Settings.h"
#include "data/VqxList.h"
#include "shell/HasloProgramu.h"
#include "support/TempFolder.h"
#include "ui/ClickableLabel.h"
#include "ui/DialogSeam.h"
#include "ui/ColorButton.h"
#include "ui/QtUiHooks.h"
#include "ui/StepWork.h"
#include "ui/VqxPanel.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include <sys/stat.h>

namespace {

// Types the text key by key the way a keyboard with Polish letters does.
void typeText(QWidget *w, const QString &text)
{
    // sendEvent delivers at once to the widget, with or without focus. The character travels in
    // the event's text, so a letter such as ł needs no key code. Each QChar is one UTF-16 unit,
    // which is enough for the Polish letters.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Fills the form's field of that name afresh.
void typeInto(QWidget &form, const char *field, const QString &text)
{
    auto *edit = FindControl<QLineEdit>(form, QString::fromLatin1(field));
    // A failed ASSERT here leaves this helper, not its caller: the script goes on and presses its
    // button with the field unfilled.
    ASSERT_NE(edit, nullptr);
    // Without this a second entry in the same open form would be appended to the refused one.
    edit->clear();
    typeText(edit, text);
}

// The new password typed twice, then OK.
std::function<void(TVqxForm &)> typeNew(const QString &first, const QString &second)
{
    // The texts are captured by value because the script runs later, when the form opens, after
    // the arguments given to typeNew are gone.
    return [first, second](TVqxForm &f) {
        // The static cast is unchecked, so this script may be queued only for a form that is a
        // TeHaslo.
        EXPECT_TRUE(static_cast<TeHaslo &>(f).IsSetMode());
        typeInto(f, "eHaslo", first);
        typeInto(f, "eNoweHaslo", second);
        PressButton(f, QStringLiteral("bOK"));
    };
}

// Read anew at each call, so that a test can compare the value before and after a step; a missing
// key gives an empty string.
QString storedPwd() { return ReadExeIniString(ProgramName(), QStringLiteral("Pwd"), QString()); }

class HasloProgramu : public ::testing::Test {
protected:
    // This resets what the process remembers, not the stored password: the cycle test calls it
    // midway and is then asked for the password it had set. Resetting on both sides keeps one
    // test's accepted password from reaching the next.
    void SetUp() override { ResetProgramPasswordState(); }
    void TearDown() override { ResetProgramPasswordState(); }

    // A member, so the folder exists before SetUp and outlasts TearDown.
    TTempProgramFolder tmp;
};

} // namespace

TEST_F(HasloProgramu, TheFormAsksInOneFieldAndSetsInTwoMaskedFields)
{
    std::unique_ptr<TeHaslo> form(CreateForm<TeHaslo>());
    EXPECT_EQ(form->objectName(), QStringLiteral("TeHaslo"));
    EXPECT_EQ(form->eHaslo->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->eNoweHaslo->echoMode(), QLineEdit::Password);

    // The check may be empty because this test never presses OK.
    form->SetAskMode(QStringLiteral(u"Hasło bazy danych.\r\nFaktury|2007.dat"), {});
    EXPECT_FALSE(form->IsSetMode());
    EXPECT_EQ(form->windowTitle(), QStringLiteral(u"Podaj hasło"));
    // A '|' of a file name is shown as written, not as the label's second column.
    EXPECT_EQ(form->lbOpis->Caption(), QStringLiteral(u"Hasło bazy danych.\r\nFaktury||2007.dat"));

    // The same form object is switched over from asking, so title, glyph and mode must all change
    // with it.
    form->SetSetMode(QString());
    EXPECT_TRUE(form->IsSetMode());
    EXPECT_EQ(form->windowTitle(), QStringLiteral(u"Ustaw nowe hasło"));
    EXPECT_EQ(form->lbOpis->Glyph(), b_Ustaw);
    // Given an empty description, the set mode still puts a text of its own on the label.
    EXPECT_FALSE(form->lbOpis->Caption().isEmpty());
}

TEST_F(HasloProgramu, AWrongAnswerIsRefusedAndAskedAgainAndCancelGivesUp)
{
    const auto isCorrect = [](const QString &entry) { return entry == QStringLiteral(u"Żółw-1"); };
    {
        TScriptedDialogSeam seam;
        // The form's script and the message are queued side by side, though the message comes up
        // while the script is still running, inside its first press of OK.
        seam.ExpectForm(QStringLiteral("TeHaslo"),
                        [](TVqxForm &f) {
                            EXPECT_EQ(f.Control<TvqxClickableLabel>(QStringLiteral("lbOpis"))->Caption(),
                                      QStringLiteral(u"Hasło bazy danych."));
                            // Letter case counts.
                            typeInto(f, "eHaslo", QStringLiteral(u"żółw-1"));
                            PressButton(f, QStringLiteral("bOK"));
                            // By now the refusal was shown and answered; the form must still be
                            // open with no result, so that the next entry goes into the same form.
                            EXPECT_TRUE(f.isVisible());
                            EXPECT_EQ(f.ModalResult(), mrNone);
                            typeInto(f, "eHaslo", QStringLiteral(u"Żółw-1"));
                            PressButton(f, QStringLiteral("bOK"));
                        })
            .ExpectMessage(true, QStringLiteral(u"Wprowadzono nieprawidłowe hasło."));
        EXPECT_TRUE(AskPasswordInForm(QStringLiteral(u"Hasło bazy danych."), isCorrect));
        EXPECT_TRUE(seam.AllAnswered());
    }
    {
        TScriptedDialogSeam seam;
        seam.ExpectForm(QStringLiteral("TeHaslo"),
                        [](TVqxForm &f) {
                            typeInto(f, "eHaslo", QStringLiteral("zle"));
                            PressButton(f, QStringLiteral("bOK"));
                            PressButton(f, QStringLiteral("bAnuluj"));
                        })
            .ExpectMessage(true, QStringLiteral(u"Wprowadzono nieprawidłowe hasło."));
        // The wrong entry costs one message; Cancel then ends the question with false.
        EXPECT_FALSE(AskPasswordInForm(QString(), isCorrect));
    }
}

TEST_F(HasloProgramu, ANewPasswordIsTypedTwiceAndConfirmed)
{
    // No password yet: the two fields must agree, and No keeps the form open.
    {
        TScriptedDialogSeam seam;
        seam.ExpectForm(QStringLiteral("TeHaslo"),
                        [](TVqxForm &f) {
                            // Three presses of OK meet the three messages below in order: abc and
                            // abd differ, so the fields are refused; abc twice is asked about and
                            // answered No, so the form stays; the third press is answered Yes and
                            // closes it.
                            typeInto(f, "eHaslo", QStringLiteral("abc"));
                            typeInto(f, "eNoweHaslo", QStringLiteral("abd"));
                            PressButton(f, QStringLiteral("bOK"));
                            typeInto(f, "eNoweHaslo", QStringLiteral("abc"));
                            PressButton(f, QStringLiteral("bOK"));
                            EXPECT_TRUE(f.isVisible());
                            PressButton(f, QStringLiteral("bOK"));
                        })
            .ExpectMessage(true, QStringLiteral(u"musisz wpisać w oba okienka identyczną treść!"))
            .ExpectMessage(false, QStringLiteral(u"Czy chcesz ustawić ochronę hasłem?"))
            .ExpectMessage(true, QStringLiteral(u"Czy chcesz ustawić ochronę hasłem?"));
        QString password;
        // The variable passed in is both the old password and the place for the new one; as it is
        // empty, no old password is asked for.
        EXPECT_TRUE(SetPassword(password, QString()));
        EXPECT_EQ(password, QStringLiteral("abc"));
    }
    // A password set is asked first; empty fields remove it.
    {
        TScriptedDialogSeam seam;
        // The first entry differs from the old password in letter case alone and is refused, the
        // second is taken.
        seam.ExpectPassword({QStringLiteral("stare"), QStringLiteral("Stare")}, QStringLiteral("Opis"))
            .ExpectForm(QStringLiteral("TeHaslo"), typeNew(QString(), QString()))
            .ExpectMessage(true, QStringLiteral(u"Czy chcesz usunąć ochronę hasłem?"));
        QString password = QStringLiteral("Stare");
        EXPECT_TRUE(SetPassword(password, QStringLiteral("Opis")));
        EXPECT_TRUE(password.isEmpty());
    }
}

TEST_F(HasloProgramu, SetPasswordChangesNothingWithoutTheOldPasswordOrOnCancel)
{
    struct TCase {
        const char *name;
        QString password;
        bool oldAnswered; // the old password is entered (when there is one)
        bool expected;
    };
    // The middle row shows that true does not mean changed: once the old password is confirmed the
    // result is true even when the new one is cancelled. With no old password the same cancel
    // gives false.
    const TCase cases[] = {
        {"old password refused", QStringLiteral("Stare"), false, false},
        {"old confirmed, new cancelled", QStringLiteral("Stare"), true, true},
        {"none, new cancelled", QString(), true, false},
    };
    for (const TCase &c : cases) {
        TScriptedDialogSeam seam;
        if (!c.password.isEmpty())
            seam.ExpectPassword({c.oldAnswered ? c.password : QStringLiteral("inne")});
        // A refused old password ends the call before the setting form opens, so the form is
        // queued only for the other rows.
        if (c.oldAnswered)
            seam.ExpectForm(QStringLiteral("TeHaslo"), [](TVqxForm &f) {
                typeInto(f, "eHaslo", QStringLiteral("nowe"));
                typeInto(f, "eNoweHaslo", QStringLiteral("nowe"));
                PressButton(f, QStringLiteral("bAnuluj"));
            });
        // SetPassword may write to its argument, so it gets a copy and the row keeps the value to
        // compare with.
        QString password = c.password;
        EXPECT_EQ(SetPassword(password, QString()), c.expected) << c.name;
        EXPECT_EQ(password, c.password) << c.name;
    }
}

TEST_F(HasloProgramu, TheProgramPasswordCycleStoresOnlyAHash)
{
    // None set: nothing is asked, setting asks no old one.
    EXPECT_FALSE(IsProgramPasswordSet());
    EXPECT_TRUE(AskPasswordAtStart());
    // Accepted means that a password was entered or set; being let through because none exists
    // does not count.
    EXPECT_FALSE(ProgramPasswordAccepted());
    {
        TScriptedDialogSeam seam;
        seam.ExpectForm(QStringLiteral("TeHaslo"), typeNew(QStringLiteral(u"Tajne-ąę"), QStringLiteral(u"Tajne-ąę")))
            .ExpectMessage(true, QStringLiteral(u"Czy chcesz ustawić ochronę hasłem?"));
        EXPECT_TRUE(SetProgramPassword());
    }
    EXPECT_TRUE(ProgramPasswordAccepted());
    // The raw bytes are read, so the check does not depend on how the settings reader would
    // present the value.
    const QByteArray ini = TTempProgramFolder::ReadFile(ExeIniFileName);
    EXPECT_TRUE(ini.contains("Pwd=pbkdf2-sha256$")) << ini.constData();
    // Only the ASCII beginning of the password is searched for, so the check holds whatever
    // encoding the Polish letters would have in the file.
    EXPECT_FALSE(ini.contains("Tajne"));
    EXPECT_TRUE(VerifyPasswordHash(QStringLiteral(u"Tajne-ąę"), storedPwd()));

    // Asked at start: a wrong entry is asked again; giving up is a cancel.
    ResetProgramPasswordState();
    {
        TScriptedDialogSeam seam;
        seam.ExpectPassword({QStringLiteral(u"tajne-ąę")});
        EXPECT_FALSE(AskPasswordAtStart());
        EXPECT_FALSE(ProgramPasswordAccepted());
        // Queued on the same seam once the first question was used up: a wrong entry followed by
        // the right one passes within a single call.
        seam.ExpectPassword({QStringLiteral(u"tajne-ąę"), QStringLiteral(u"Tajne-ąę")});
        EXPECT_TRUE(AskPasswordAtStart());
        EXPECT_TRUE(ProgramPasswordAccepted());
    }

    // Changed: the current one first, then the new one.
    {
        TScriptedDialogSeam seam;
        seam.ExpectPassword({QStringLiteral(u"Tajne-ąę")})
            .ExpectForm(QStringLiteral("TeHaslo"), typeNew(QStringLiteral("Nowe"), QStringLiteral("Nowe")))
            .ExpectMessage(true, QStringLiteral(u"Czy chcesz ustawić ochronę hasłem?"));
        EXPECT_TRUE(SetProgramPassword());
    }
    // Kept to prove below that a refused change leaves the stored text exactly as it was.
    const QString changed = storedPwd();
    EXPECT_TRUE(VerifyPasswordHash(QStringLiteral("Nowe"), changed));

    // Without the current one nothing changes.
    {
        TScriptedDialogSeam seam;
        // This was the right password until the change above, so it also shows that the old one no
        // longer opens anything.
        seam.ExpectPassword({QStringLiteral(u"Tajne-ąę")});
        EXPECT_FALSE(SetProgramPassword());
    }
    EXPECT_EQ(storedPwd(), changed);

    // Removed: the start asks nothing any more.
    {
        TScriptedDialogSeam seam;
        seam.ExpectPassword({QStringLiteral("Nowe")})
            .ExpectForm(QStringLiteral("TeHaslo"), typeNew(QString(), QString()))
            .ExpectMessage(true, QStringLiteral(u"Czy chcesz usunąć ochronę hasłem?"));
        EXPECT_TRUE(SetProgramPassword());
    }
    EXPECT_FALSE(IsProgramPasswordSet());
    // Nothing is queued here, as the start has to pass without a dialog.
    TScriptedDialogSeam quiet;
    EXPECT_TRUE(AskPasswordAtStart());
}

TEST_F(HasloProgramu, TheSettingsFileHoldingTheHashIsReadableByItsOwnerOnly)
{
    // The mask keeps the nine permission bits and drops the file type; a file that can't be read
    // gives -1, which can't be mistaken for 0600.
    const auto mode = [] {
        struct stat info {};
        return ::stat(QFile::encodeName(ExeIniFileName).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    // Scripted for a first setting, with no question about an old password, so the file must hold
    // none when this is called.
    const auto setPassword = [] {
        TScriptedDialogSeam seam;
        seam.ExpectForm(QStringLiteral("TeHaslo"), typeNew(QStringLiteral("Tajne"), QStringLiteral("Tajne")))
            .ExpectMessage(true, QStringLiteral(u"Czy chcesz ustawić ochronę hasłem?"));
        EXPECT_TRUE(SetProgramPassword());
    };
    // Made under the common umask 0022: 0600, not 0644.
    const mode_t old = ::umask(022);
    // The file has to be created anew for the umask to matter: the usual 0666 without 0022 would
    // give 0644.
    QFile::remove(ExeIniFileName);
    setPassword();
    EXPECT_EQ(mode(), 0600);
    // One left readable to all by an older version loses those rights.
    ResetProgramPasswordState();
    // Removing the file also removes the password just set, which setPassword relies on.
    QFile::remove(ExeIniFileName);
    // An unrelated entry makes the file exist beforehand, so this round tests writing into an
    // existing file instead of creating one.
    WriteExeIniString(QStringLiteral("-"), QStringLiteral("x"), QStringLiteral("1"));
    ::chmod(QFile::encodeName(ExeIniFileName).constData(), 0644);
    setPassword();
    ::umask(old);
    EXPECT_EQ(mode(), 0600);
    EXPECT_TRUE(VerifyPasswordHash(QStringLiteral("Tajne"), storedPwd()));
}

TEST_F(HasloProgramu, AnOldScrambledPasswordIsAcceptedOnceAndReplacedByAHash)
{
    // The value is written straight into the file in the scrambled form, since setting a password
    // through the program would store a hash.
    WriteExeIniString(ProgramName(), QStringLiteral("Pwd"), ScrambleText(QStringLiteral(u"Łoś")));
    // Cancel leaves the old value as it was.
    {
        TScriptedDialogSeam seam;
        seam.ExpectPassword({QStringLiteral(u"łoś")});
        EXPECT_FALSE(AskPasswordAtStart());
    }
    EXPECT_FALSE(IsPasswordHash(storedPwd()));
    {
        TScriptedDialogSeam seam;
        // The right entry is the moment of the replacement: the stored value is a hash as soon as
        // the call returns.
        seam.ExpectPassword({QStringLiteral(u"Łoś")});
        EXPECT_TRUE(AskPasswordAtStart());
    }
    EXPECT_TRUE(IsPasswordHash(storedPwd()));
    EXPECT_TRUE(VerifyPasswordHash(QStringLiteral(u"Łoś"), storedPwd()));
    {
        TScriptedDialogSeam seam;
        seam.ExpectPassword({QStringLiteral(u"Łoś")});
        EXPECT_TRUE(AskPasswordAtStart());
    }
}

// The real seam with the form registered: a data file's password question
// reaches TeHaslo, which refuses a wrong entry and takes the right one.
TEST_F(HasloProgramu, ADataFilePasswordQuestionReachesTheForm)
{
    // The hooks and the seam are locals installed by pointer, so the former ones must be put back
    // at the end of the test, before these are destroyed.
    TQtUiHooks hooks;
    TUiHooks *previousHooks = InstallUiHooks(&hooks);
    TRealDialogSeam real;
    TDialogSeam *previousSeam = InstallDialogSeam(&real);
    // Saved before the registration below overwrites it.
    const auto previousForm = DialogForms().Password;
    RegisterPasswordForm();

    tVqxList list;
    list.Password = QStringLiteral(u"Hasło");
    QStringList shown;
    {
        // Three dialogs come up in turn: the form with a wrong entry, the message refusing it, and
        // the form again with the right entry.
        TModalDialogDriver driver;
        driver
            .Then([&shown](QWidget &dialog) {
                shown << dialog.objectName();
                typeInto(dialog, "eHaslo", QStringLiteral(u"hasło"));
                // Pressed from the event loop, so the message it raises can be answered.
                QTimer::singleShot(0, &dialog, [&dialog] { PressButton(dialog, QStringLiteral("bOK")); });
            })
            .Then([&shown](QWidget &dialog) {
                shown << dialog.objectName();
                PressButton(dialog, QStringLiteral("bOK"));
            })
            .Then([&shown](QWidget &dialog) {
                shown << dialog.objectName();
                typeInto(dialog, "eHaslo", QStringLiteral(u"Hasło"));
                // Pressed directly this time, because a right entry raises no message that the
                // driver would have to answer.
                PressButton(dialog, QStringLiteral("bOK"));
            });
        EXPECT_NO_THROW(list.CheckPassword());
        EXPECT_EQ(driver.AnsweredCount(), 3);
    }
    // value() gives an empty string for a missing index, so a dialog that never came fails the
    // comparison instead of stopping the run.
    EXPECT_EQ(shown.value(0), QStringLiteral("TeHaslo"));
    EXPECT_EQ(shown.value(2), QStringLiteral("TeHaslo"));

    DialogForms().Password = previousForm;
    InstallDialogSeam(previousSeam);
    InstallUiHooks(previousHooks);
}

TEST_F(HasloProgramu, OneEnterInTheOneFieldConfirmsThePassword)
{
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeHaslo"), [](TVqxForm &f) {
        auto *edit = f.Control<QLineEdit>(QStringLiteral("eHaslo"));
        edit->setFocus();
        typeInto(f, "eHaslo", QStringLiteral("tajne"));
        // A single Enter must confirm, not merely move the focus on; the result is already set
        // when the key event returns.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(f.ModalResult(), mrOk);
    });
    EXPECT_TRUE(AskPasswordInForm(QString(), [](const QString &entry) { return entry == QStringLiteral("tajne"); }));
    EXPECT_TRUE(seam.AllAnswered());
}

// The check of an entry (a stored hash takes hundreds of thousands of
// rounds) runs while the window answers: meanwhile the form says that it
// checks and takes no entry; after it, right or wrong, the form is as it was.
TEST_F(HasloProgramu, TheFormShowsThatItChecksWhileTheWindowAnswers)
{
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right);
        std::unique_ptr<TeHaslo> form(CreateForm<TeHaslo>());
        // The check ends only once the window's thread ran an event.
        std::promise<void> gate;
        // The check is stored in a copyable function object, and a plain future can't be copied; a
        // shared one can.
        std::shared_future<void> opened = gate.get_future().share();
        // The entry is judged on another thread, which first waits for the gate. The gate is
        // opened by the timer below, on the window's thread, so a check that blocked that thread
        // would never end.
        form->SetAskMode(QString(), [opened](const QString &entry) {
            return RunOnThreadInSteps<bool>(QStringLiteral(u"Sprawdzam hasło"), [opened, entry] {
                opened.wait();
                return entry == QStringLiteral("dobre");
            });
        });
        const QString caption = form->lbHaslo->Caption();
        form->eHaslo->setText(right ? QStringLiteral("dobre") : QStringLiteral("złe"));
        bool checking = false;
        // Queued before OK is pressed, so it fires in the events handled during the check and sees
        // the form in its checking state.
        QTimer::singleShot(0, form.get(), [&] {
            checking = form->lbHaslo->Caption() == QStringLiteral(u"Sprawdzam hasło...") &&
                       form->eHaslo->isReadOnly() && !form->bOK->isEnabled() && !form->bAnuluj->isEnabled();
            gate.set_value();
        });
        // Called directly, a refusal comes out as an exception; where the tests press the button,
        // it arrives as a message.
        if (right)
            form->bOKClick();
        else
            EXPECT_THROW(form->bOKClick(), Exception);
        EXPECT_TRUE(checking);
        EXPECT_EQ(form->lbHaslo->Caption(), caption);
        EXPECT_FALSE(form->eHaslo->isReadOnly());
        EXPECT_TRUE(form->bOK->isEnabled() && form->bAnuluj->isEnabled());
        // The form gives out the entry only after it passed the check; after a refusal it gives an
        // empty string.
        EXPECT_EQ(form->Password(), right ? QStringLiteral("dobre") : QString());
    }
}

// The start's check of the password runs inside the form, which says that
// it checks: no strip comes over it (there is no main window to lay one on
// yet), and none offers an Esc that would stop nothing.
TEST_F(HasloProgramu, TheCheckAtTheStartShowsNoStripOverTheForm)
{
    // The hash is written directly, so a password is stored without any setting form having been
    // shown or any password accepted in this run.
    ASSERT_TRUE(IniWriteValue(ExeIniFileName, ProgramName(), QStringLiteral("Pwd"),
                              QuoteIniValue(HashPassword(QStringLiteral("Tajne")))));
    TScriptedDialogSeam seam;
    TEscAtProgress strip(QStringLiteral(u"hasło"), nullptr);
    // One wrong and one right entry, so that the check runs with both outcomes while strips are
    // watched for.
    seam.ExpectPassword({QStringLiteral("złe"), QStringLiteral("Tajne")});
    EXPECT_TRUE(AskPasswordAtStart());
    EXPECT_EQ(strip.Texts, QStringList());
}
