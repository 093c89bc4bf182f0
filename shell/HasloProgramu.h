#pragma once
// Passwords: the one small form that asks and sets every password of the
// program (TeHaslo), the routines built on it, and the program password.
//
// Passwords are compared as plain texts, letter case counting. Text typed
// into the fields is folded to Windows-1250 as it is read.
//
// The program password lives under "Pwd" in the program's own section
// (ProgramName()) of the executable's settings file, as a salted hash
// (core/PasswordHash.h), never as the password; a missing or empty value
// means no password. A value written by older versions (the scrambled
// password) is still accepted, once: the first right answer replaces it by
// a hash.
//
// Every password question goes through the dialog seam's password question
// (DialogSeam().AskPassword), which the real seam serves with TeHaslo once
// RegisterPasswordForm has run; tests answer it with the scripted seam. The
// form for a new password runs modally through the seam (TeHaslo).
#include "ui/VqxForm.h"

#include <QString>

#include <functional>

class QLineEdit;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxPanel;

// The password form. Ask mode (pNoweHaslo hidden): the entry in eHaslo is
// judged by the form's test; a wrong one shows "Wprowadzono nieprawidłowe
// hasło." and the form stays open for another try. Set mode (pNoweHaslo
// shown): the new password is typed twice (eHaslo, eNoweHaslo) and confirmed
// before the form closes. Cancel (bAnuluj, Esc, closing the window) is the
// only way out without a valid answer. Both fields are masked.
class TeHaslo : public TVqxForm {
    Q_OBJECT
public:
    explicit TeHaslo(QWidget *parent = nullptr);

    // Ask mode: caption "Podaj hasło"; lbOpis shows the description when one
    // is given; isCorrect judges each entry.
    void SetAskMode(const QString &description, std::function<bool(const QString &)> isCorrect);
    // Set mode: caption "Ustaw nowe hasło"; lbOpis shows the description when
    // one is given, with the glyph b_Ustaw.
    void SetSetMode(const QString &description);
    // pNoweHaslo is shown.
    bool IsSetMode() const;

    // The accepted entry once the form closed with OK (in set mode the new
    // password, empty when the protection is to be removed).
    QString Password() const { return m_password; }

    // OK: in ask mode checks the entry; in set mode the two fields differ:
    // "Aby ustawić nowe hasło, musisz wpisać w oba okienka identyczną treść!";
    // both empty: asks "Czy chcesz usunąć ochronę hasłem?"; otherwise asks
    // "Czy chcesz ustawić ochronę hasłem?"; No keeps the form open, Yes
    // closes it with OK.
    void bOKClick();

    QLineEdit *eHaslo;
    TvqxPanel *pNoweHaslo;
    QLineEdit *eNoweHaslo;
    TvqxClickableLabel *lbOpis;
    TvqxClickableLabel *lbHaslo;     // caption of eHaslo
    TvqxClickableLabel *lbNoweHaslo; // caption of eNoweHaslo
    TvqxColorButton *bOK;
    TvqxColorButton *bAnuluj;

private:
    void SetDescription(const QString &description, const QString &byDefault);
    void FitSize();

    std::function<bool(const QString &)> m_isCorrect;
    QString m_password;
};

// The form routine of the seam's password question: TeHaslo in ask mode with
// the description; true once an entry is accepted, false on Cancel.
bool AskPasswordInForm(const QString &description, const std::function<bool(const QString &)> &isCorrect);
// Makes TeHaslo the form of the real seam's password question (DialogForms()),
// so that every password question of the lower layers (data-file passwords
// included) reaches it. Called at start-up.
void RegisterPasswordForm();

// True when no password is expected (empty) or the user entered it; false on
// Cancel.
bool AskPassword(const QString &expected, const QString &description);
// Sets a password: a password already set must be entered first (its
// description the same); when it is not, false and nothing changes. Then the
// new one is asked in set mode. OK: password := the new one (empty: no
// protection), true. Cancel: password unchanged, true when an existing
// password was confirmed first, else false.
bool SetPassword(QString &password, const QString &description);

// ---- The program password -----------------------------------------------------

// A program password is stored. The settings file that holds it must be
// readable when it exists: one that cannot be read (no read right, not a
// regular file, a dangling link, a read error) raises an error naming it, so
// that the password never lapses by accident (fails closed).
bool IsProgramPasswordSet();
// Asks the stored program password (no description); true when none is set or
// the user entered it, false on Cancel. A right answer to an old scrambled
// value replaces it by a hash.
bool AskPasswordAtStart();
// The program password was entered or set in this run, so a later question
// that the user cancels is not a stranger at the keyboard.
bool ProgramPasswordAccepted();
// Sets, changes or removes the program password: the stored one must be
// entered first (AskPasswordAtStart), then the new one is asked (SetPassword
// with no description) and stored as a hash (an empty one removes the
// protection). True when a new value was stored. A value that cannot be
// written to the settings file stops the operation with an error.
bool SetProgramPassword();
// Forgets that the password was accepted (the end of the program, between tests).
void ResetProgramPasswordState();
// The start's own question, before any data file is read: true when no
// password is set or the user entered it. The main window's first show then
// does not ask again (TakeStartAcceptance); every later show does.
bool AskProgramPasswordBeforeData();
// True once after AskProgramPasswordBeforeData accepted the password.
bool TakeStartAcceptance();
