#include "shell/HasloProgramu.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/PasswordHash.h"
#include "core/ProgramInfo.h"
#include "core/Scrambler.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "platform/AtomicFile.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DialogSeam.h"
#include "ui/SlotGuard.h"
#include "ui/StepWork.h"
#include "ui/VqxPanel.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>

#include <memory>
#include <utility>

#include <sys/stat.h>

namespace {

constexpr int kFormWidth = 360;
constexpr int kMargin = 10;
constexpr int kGapBelowDescription = 8;
constexpr int kGapAboveButtons = 12;

const QString &pwdKey()
{
    static const QString key = QStringLiteral("Pwd");
    return key;
}

// An empty widget docked at the top or right that only keeps a distance.
QWidget *gap(QWidget *parent, TAlign align, int size)
{
    auto *w = new QWidget(parent);
    if (align == alTop || align == alBottom)
        w->setFixedHeight(size);
    else
        w->setFixedWidth(size);
    SetAlign(w, align);
    return w;
}

TvqxClickableLabel *caption(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new TvqxClickableLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->SetCaption(text);
    SetAlign(label, alTop);
    return label;
}

QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setFixedHeight(edit->sizeHint().height());
    SetAlign(edit, alTop);
    return edit;
}

// Whether the program password was entered or set in this run.
bool &acceptedInThisRun()
{
    static bool accepted = false;
    return accepted;
}

// The settings file that holds the program password, checked to be readable
// when it exists: a password must never lapse because its file could not be read.
void requireReadableSettingsFile()
{
    const QString file = ExeIniFileName;
    const QFileInfo info(file);
    if (file.isEmpty() || (!info.exists() && !info.isSymLink()))
        return; // no settings yet: no password either
    QFile f(file);
    bool readable = info.isFile() && f.open(QIODevice::ReadOnly);
    if (readable) {
        f.readAll();
        readable = f.error() == QFileDevice::NoError;
    }
    if (!readable)
        throw Exception(QStringLiteral(u"Nie można odczytać pliku ustawień programu, w którym zapisane jest hasło "
                                  u"programu:\r\n") +
                   file + QStringLiteral(u"\r\nProgram nie zostanie uruchomiony. Przywróć prawo odczytu tego pliku."));
}

QString storedProgramPassword()
{
    requireReadableSettingsFile();
    return ReadExeIniString(ProgramName(), pwdKey(), QString());
}

// A password's hash is made, and an entry checked against a stored hash, on
// a thread of its own (hundreds of thousands of rounds on purpose) while the
// window answers. The check runs inside the password form, which says
// itself that it checks: no strip over it (at the start it would float over
// the form, there being no main window yet).
bool verifyOffTheWindow(const QString &entry, const QString &stored)
{
    return RunOnThreadInSteps<bool>(QString(), [entry, stored] { return VerifyPasswordHash(entry, stored); });
}

QString hashOffTheWindow(const QString &password)
{
    return RunOnThreadInSteps<QString>(QStringLiteral(u"Zapisuję hasło"), [password] { return HashPassword(password); });
}

bool &acceptedAtStart()
{
    static bool accepted = false;
    return accepted;
}

// Writes the stored form of the program password; false when the settings
// file could not be written.
bool writeProgramPassword(const QString &stored)
{
    // The hash goes only into a file others cannot read: a settings file made
    // readable to all by an older version loses those rights first.
    const QFileInfo file(ExeIniFileName);
    if (file.exists() && !file.isSymLink()) {
        const int allowed = PrivateFileMode(file.absolutePath());
        struct stat info {};
        if (::stat(QFile::encodeName(ExeIniFileName).constData(), &info) == 0 && (info.st_mode & 0777 & ~allowed) &&
            ::chmod(QFile::encodeName(ExeIniFileName).constData(), mode_t(info.st_mode & 0777 & allowed)) != 0)
            return false;
    }
    return IniWriteValue(ExeIniFileName, ProgramName(), pwdKey(), QuoteIniValue(stored));
}

} // namespace

// ---- TeHaslo --------------------------------------------------------------------------

TeHaslo::TeHaslo(QWidget *parent) : TVqxForm(parent)
{
    SetAsksBeforeDiscard(false); // a question or a pick: nothing typed here is kept
    setContentsMargins(kMargin, kMargin, kMargin, kMargin);

    lbOpis = caption(this, "lbOpis", QString());
    lbOpis->SetWordWrap(true);
    lbOpis->SetInnerBorder(2);
    gap(this, alTop, kGapBelowDescription);

    lbHaslo = caption(this, "lbHaslo", QString());
    eHaslo = passwordEdit(this, "eHaslo");

    pNoweHaslo = new TvqxPanel(this, alTop);
    pNoweHaslo->setObjectName(QStringLiteral("pNoweHaslo"));
    gap(pNoweHaslo, alTop, 6);
    lbNoweHaslo = caption(pNoweHaslo, "lbNoweHaslo", QStringLiteral(u"Powtórz nowe hasło:"));
    eNoweHaslo = passwordEdit(pNoweHaslo, "eNoweHaslo");
    pNoweHaslo->setFixedHeight(6 + lbNoweHaslo->height() + eNoweHaslo->height());

    auto *pPrzyciski = new TvqxPanel(this, alBottom);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    bAnuluj = new TvqxColorButton(bkCancel, pPrzyciski);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    bAnuluj->setFixedWidth(90);
    SetAlign(bAnuluj, alRight);
    gap(pPrzyciski, alRight, 8);
    bOK = new TvqxColorButton(bkOK, pPrzyciski);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setFixedWidth(90);
    SetAlign(bOK, alRight);
    // OK closes the form only when bOKClick accepts the entry.
    bOK->SetModalResult(mrNone);
    bOK->SetOnClick([this] { bOKClick(); });
    pPrzyciski->setFixedHeight(bOK->sizeHint().height() + 3);
    gap(this, alBottom, kGapAboveButtons);

    setTabOrder(eHaslo, eNoweHaslo);
    setTabOrder(eNoweHaslo, bOK);
    setTabOrder(bOK, bAnuluj);
    SetAskMode(QString(), {});
}

void TeHaslo::SetDescription(const QString &description, const QString &byDefault)
{
    // A '|' of a label would start its right-hand column: "||" shows one.
    QString text = description.isEmpty() ? byDefault : description;
    text.replace(QLatin1Char('|'), QStringLiteral("||"));
    lbOpis->SetCaption(text);
}

void TeHaslo::SetAskMode(const QString &description, std::function<bool(const QString &)> isCorrect)
{
    m_isCorrect = std::move(isCorrect);
    setWindowTitle(QStringLiteral(u"Podaj hasło"));
    SetDescription(description, QStringLiteral(u"Dostęp jest chroniony hasłem. Wpisz hasło i naciśnij OK."));
    lbOpis->SetGlyph(b_Klodka);
    lbHaslo->SetCaption(QStringLiteral(u"Hasło:"));
    pNoweHaslo->hide();
    eHaslo->setFocus();
    FitSize();
}

void TeHaslo::SetSetMode(const QString &description)
{
    m_isCorrect = nullptr;
    setWindowTitle(QStringLiteral(u"Ustaw nowe hasło"));
    SetDescription(description, QStringLiteral(u"Wpisz nowe hasło w oba okienka. Puste okienka usuwają ochronę hasłem."));
    lbOpis->SetGlyph(b_Ustaw);
    lbHaslo->SetCaption(QStringLiteral(u"Nowe hasło:"));
    pNoweHaslo->show();
    eHaslo->setFocus();
    FitSize();
}

bool TeHaslo::IsSetMode() const { return !pNoweHaslo->isHidden(); }

void TeHaslo::FitSize()
{
    // The description wraps at the form's width; the form is as tall as what
    // it shows (counted here: the dock layout skips children not shown yet).
    setFixedWidth(kFormWidth);
    lbOpis->resize(kFormWidth - 2 * kMargin, lbOpis->height());
    lbOpis->resize(kFormWidth - 2 * kMargin, lbOpis->ContentHeight());
    int height = 2 * kMargin + lbOpis->height() + kGapBelowDescription + lbHaslo->ContentHeight() +
                 eHaslo->height() + kGapAboveButtons + bOK->parentWidget()->height();
    if (IsSetMode())
        height += pNoweHaslo->height();
    setFixedHeight(height);
}

void TeHaslo::bOKClick()
{
    const QString entry = FoldToCp1250(eHaslo->text());
    if (!IsSetMode()) {
        bool correct = false;
        if (m_isCorrect) {
            // A check against a stored hash takes a moment while the window
            // answers: the form shows that it checks, and takes no entry
            // meanwhile.
            const QString caption = lbHaslo->Caption();
            lbHaslo->SetCaption(QStringLiteral(u"Sprawdzam hasło..."));
            eHaslo->setReadOnly(true);
            bOK->setEnabled(false);
            bAnuluj->setEnabled(false);
            const auto restore = qScopeGuard([&] {
                lbHaslo->SetCaption(caption);
                eHaslo->setReadOnly(false);
                bOK->setEnabled(true);
                bAnuluj->setEnabled(true);
            });
            correct = m_isCorrect(entry);
        }
        if (!correct) {
            eHaslo->selectAll();
            eHaslo->setFocus();
            // Raised inside the button's guard: shown, and the form stays
            // open. Not RaiseError, which ends the program when asked before
            // the main window exists: a typing mistake must not do that.
            throw Exception(QStringLiteral(u"%Wprowadzono nieprawidłowe hasło."));
        }
        m_password = entry;
        SetModalResult(mrOk);
        return;
    }
    const QString repeated = FoldToCp1250(eNoweHaslo->text());
    if (entry != repeated)
        throw Exception(QStringLiteral(u"%Aby ustawić nowe hasło, musisz wpisać w oba okienka identyczną treść!"));
    const QString question = entry.isEmpty() ? QStringLiteral(u"Czy chcesz usunąć ochronę hasłem?")
                                             : QStringLiteral(u"Czy chcesz ustawić ochronę hasłem?");
    if (!UiHooks().MessageDialog(question))
        return;
    m_password = entry;
    SetModalResult(mrOk);
}

// ---- The routines -------------------------------------------------------------------

bool AskPasswordInForm(const QString &description, const std::function<bool(const QString &)> &isCorrect)
{
    std::unique_ptr<TeHaslo> form(CreateForm<TeHaslo>());
    form->SetAskMode(description, isCorrect);
    return form->ShowModal() == mrOk;
}

void RegisterPasswordForm() { DialogForms().Password = AskPasswordInForm; }

bool AskPassword(const QString &expected, const QString &description)
{
    if (expected.isEmpty())
        return true;
    return DialogSeam().AskPassword(description, [&expected](const QString &entry) {
        return ConstantTimeEquals(entry.toUtf8(), expected.toUtf8());
    });
}

bool SetPassword(QString &password, const QString &description)
{
    bool confirmed = false;
    if (!password.isEmpty()) {
        if (!AskPassword(password, description))
            return false;
        confirmed = true;
    }
    std::unique_ptr<TeHaslo> form(CreateForm<TeHaslo>());
    form->SetSetMode(description);
    if (form->ShowModal() != mrOk)
        return confirmed;
    password = form->Password();
    return true;
}

// ---- The program password -------------------------------------------------------------

bool IsProgramPasswordSet() { return !storedProgramPassword().isEmpty(); }

bool AskPasswordAtStart()
{
    const QString stored = storedProgramPassword();
    if (stored.isEmpty())
        return true;
    bool accepted = false;
    if (IsPasswordHash(stored)) {
        accepted = DialogSeam().AskPassword(
            QString(), [&stored](const QString &entry) { return verifyOffTheWindow(entry, stored); });
    } else {
        // A value of an older version: the scrambled password itself.
        const QString expected = UnscrambleText(stored);
        if (expected.isEmpty())
            return true;
        accepted = AskPassword(expected, QString());
        // Once it was entered, only its hash is kept. Should the file not
        // take it, the old value stays and is replaced next time.
        if (accepted)
            writeProgramPassword(hashOffTheWindow(expected));
    }
    if (accepted)
        acceptedInThisRun() = true;
    return accepted;
}

bool ProgramPasswordAccepted() { return acceptedInThisRun(); }

// Unlike the scrambled value of old, the stored hash cannot give the current
// password back, and the program keeps no copy of it in memory: the current
// password is asked once (AskPasswordAtStart), and the new one is then asked
// as if none were set.
bool SetProgramPassword()
{
    if (!AskPasswordAtStart())
        return false;
    QString value;
    if (!SetPassword(value, QString()))
        return false;
    const QString stored = value.isEmpty() ? QString() : hashOffTheWindow(value);
    if (!writeProgramPassword(stored))
        RaiseError(QStringLiteral(u"Nie udało się zapisać hasła programu w pliku ustawień:\r\n") + ExeIniFileName);
    if (!value.isEmpty())
        acceptedInThisRun() = true;
    return true;
}

void ResetProgramPasswordState()
{
    acceptedInThisRun() = false;
    acceptedAtStart() = false;
}

bool AskProgramPasswordBeforeData()
{
    if (!IsProgramPasswordSet())
        return true;
    const bool accepted = AskPasswordAtStart();
    acceptedAtStart() = accepted;
    return accepted;
}

bool TakeStartAcceptance() { return std::exchange(acceptedAtStart(), false); }
