/*
 * Composes a message to the program's makers, keeps a copy of it on disk and sends it.
 * ComposeMessageToMaker is the centre: it takes the answers of the box, collects the ticked parts
 * from the text functions here, writes the copy file and hands the rest to sendMessage, which
 * takes the web relay or, with an attachment, the mail route. MailDatabaseForTests enters the same
 * path with a backup as that attachment. The user's address and the number of messages sent live
 * in the shared settings; the number grows only after a successful send.
 */
#include "net/MessageToMaker.h"

#include "core/Cp1250.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/ProgramInfo.h"
#include "core/Settings.h"
#include "core/SystemDescription.h"
#include "core/SystemVersion.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "net/DeploymentValues.h"
#include "net/Poczta.h"
#include "net/SendToMaker.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "net/BackupArchives.h"
#include "app/CommandRegistry.h"
#include "ui/DialogSeam.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QWidget>

namespace {

// The stored address and counter are found again through this section name, so another text here
// would lose the values already saved.
const QString kMessageSection = QStringLiteral("Napisz do VQX");
const QString kEmailKey = QStringLiteral("Email");
const QString kCountKey = QStringLiteral("KtoryMail");

// The desktop's program for web pages, as xdg-mime names it; empty when it
// cannot be asked within a moment (no desktop, no xdg-utils).
QString htmlOpenProgram()
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                               QStringLiteral("text/html")});
    // The waits block the caller. With these limits the whole question takes about 3.5 seconds at
    // worst: 1 to start, 2 to finish and 0.5 after the kill.
    if (!process.waitForStarted(1000))
        return QString();
    if (!process.waitForFinished(2000)) {
        // A child that hangs is ended and given a moment to go, because the QProcess object is
        // destroyed on return.
        process.kill();
        process.waitForFinished(500);
        return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    // Only the first line counts, without its line break: "browser.desktop\n" gives
    // "browser.desktop".
    return QString::fromLocal8Bit(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The screens and printers of this desktop.
TDisplayFacts desktopFacts()
{
    // What cannot be found out keeps the defaults of TDisplayFacts; a missing screen or window is
    // no error.
    TDisplayFacts facts;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        facts.ScreenWidth = screen->geometry().width();
        facts.ScreenHeight = screen->geometry().height();
    }
    // The depth is taken from the screen that holds the active window, which may differ from the
    // primary screen measured above.
    if (const QWidget *active = QApplication::activeWindow())
        if (const QScreen *screen = active->screen())
            facts.ColourDepth = screen->depth();
    facts.Printers = QPrinterInfo::availablePrinterNames();
    return facts;
}

// The lists of a register that hold objects, one line each.
void appendListLines(QStringList &lines, const QList<tVqxList *> &lists)
{
    for (tVqxList *list : lists) {
        if (!list || list->RawCount() == 0)
            continue;
        // A list of 12 objects kept in "a.dat" gives "a.dat: 12 OK"; with Unloaded set the line
        // ends after the number.
        lines << FormatSafe(u"%s: %s %s", {QFileInfo(list->FileName).fileName(), QString::number(list->RawCount()),
                                       list->Unloaded ? QString() : QStringLiteral("OK")});
    }
}

// The result is shown as markup, so the deployment values and the file name are escaped. The
// clause about the web form is left out when no form address is configured.
QString failureText(const QString &copyFile)
{
    const QString form = DeploymentValue(TDeployment::MakerContactForm);
    return QStringLiteral(u"Nie udało się wysłać maila on-line. Być może nie masz połączenia z internetem.") + kCrLfText +
           QStringLiteral(u"Treść wiadomości zachowałem na dysku. Wyślij standardowego maila ") +
           QStringLiteral(u"na adres ") + EscapeMarkup(DeploymentValue(TDeployment::MakerContactAddress)) +
           (form.isEmpty() ? QString() : QStringLiteral(u" lub skorzystaj z formularza ") + EscapeMarkup(form)) +
           QStringLiteral(".") + kCrLfText + QStringLiteral(u"List został zapisany w pliku ") + EscapeMarkup(copyFile);
}

// Sends the message; false or an exception when it did not go. The user's
// cancel (asked for a missing address on the mail route) passes through.
bool sendMessage(const QString &senderName, const QString &senderAddress, const QString &recipient,
                 const QString &subject, const QString &text, const QString &attachment)
{
    // Both routes read their texts as markup: what the user typed is escaped
    // so that a '<' or '&' of it arrives as typed.
    if (attachment.isEmpty())
        return SendToMaker(senderName, senderAddress, recipient, EscapeMarkup(subject), EscapeMarkup(text));
    // SendMail has no parameter for the sender, so the name and address the user typed go to the
    // top of the body. Without a name the body begins with the address.
    QString body;
    if (!senderName.isEmpty())
        body += senderName + kCrLfText;
    body += senderAddress + kCrLfText + kCrLfText + text;
    // The body is escaped once, as a whole, after the sender's lines were added; escaping the
    // pieces as well would show the user's '&' as an entity.
    return SendMail(QStringLiteral("VQX"), recipient, EscapeMarkup(subject), EscapeMarkup(body), attachment);
}

} // namespace

void SystemInfoText(QString &text)
{
    const QStringList htmlLines{QStringLiteral("HTML open: ") + htmlOpenProgram(),
                                QStringLiteral("HTML print: ") + QStringLiteral("lp")};
    text = SystemDescriptionText(DisplayFacts(), WindowsVersionName(), WindowsVersionNameEx(), htmlLines);
}

void ProgramAboutText(QString &text)
{
    // No installation identifier is kept by this program: its lines stay out.
    text = ProgramVersionText();
}

void DataFilesListText(QString &text)
{
    QStringList lines{QStringLiteral("- bazy danych:")};
    appendListLines(lines, DataListRegister());
    lines << QStringLiteral(u"- słowniki:");
    appendListLines(lines, DictionaryListRegister());
    text = lines.join(kCrLfText);
}

void RecentErrorsText(QString &text)
{
    // The final line break of the log leaves an empty element after the split. It is dropped
    // first, or it would take one of the five places.
    QStringList lines = ReadTextFile(ErrorLogFileName()).split(kCrLfText);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    text = lines.mid(qMax(0, int(lines.size()) - 5)).join(kCrLfText);
}

TMegaInputBoxRequest MessageToMakerRequest(const QString &title, const QString &text, const QString &address)
{
    // The order of the texts and boxes is a contract with ComposeMessageToMaker, which reads the
    // answers by index: texts 0 title, 1 remarks, 2 address; boxes 0 user data, 1 system and
    // errors, 2 data files.
    TMegaInputBoxRequest request;
    request.Caption = QStringLiteral("Napisz do VQX");
    request.Prompt = {QStringLiteral(u"Tytuł wiadomości"), QStringLiteral("Wpisz swoje uwagi"),
                      QStringLiteral(u"@Twój adres e-mail")};
    request.Text = {title, text, address};
    request.BoolCaption = {QStringLiteral(u"Załącz dane bieżącego użytkownika (wymagane)"),
                           QStringLiteral(u"Załącz dane o konfiguracji i ostatnich błędach (wymagane)"),
                           QStringLiteral(u"Załącz dane o aktywnych bazach danych (wymagane)")};
    request.Bool = {true, true, true};
    return request;
}

QString MessageToMakerSubject(int count, const QString &title)
{
    const QString product = QStringLiteral("[") + ProgramName() + QStringLiteral("]");
    // The count is of messages sent earlier, so the first two go out with the plain subject and
    // the third is the first with a number, "(2)".
    if (count < 2)
        return product + QStringLiteral("  Napisz do VQX | ") + title;
    return product + QStringLiteral(" Napisz do VQX (") + QString::number(count) + QStringLiteral(") | ") + title;
}

QString MessageCopyFileName()
{
    // The name is exact to the minute ("nn" gives the minutes): a message written at 14:07 ends in
    // "_1407.txt". The caller makes it unique.
    return ProgramFolder() + QStringLiteral("NapiszDoVQX_") + FormatDateTime(u"yyyymmdd_hhnn", Now()) +
           QStringLiteral(".txt");
}

bool ComposeMessageToMaker(const QString &title, const QString &text, const QString &recipient,
                           const QString &attachment)
{
    const TMegaInputBoxResult answer = DialogSeam().MegaInputBox(
        MessageToMakerRequest(title, text, ReadSharedString(kMessageSection, kEmailKey, QString())));
    if (!answer.OK)
        return false;
    // Only the address is trimmed; title and remarks stay as typed.
    const QString subjectTitle = answer.Text[0], remarks = answer.Text[1], email = answer.Text[2].trimmed();
    // Escaping is for this dialog alone. The variables stay raw because the copy file holds plain
    // text and sendMessage does its own escaping. A refusal here leaves the stored address, the
    // counter and the disk untouched.
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy wysłać tę wiadomość?") + kCrLfText + EscapeMarkup(subjectTitle) +
                                 kCrLfText + EscapeMarkup(remarks)))
        return false;

    QString about;
    ProgramAboutText(about);
    // This text is common to the copy file and the sent message; what the ticked boxes add goes
    // into the sent message alone.
    const QString core = remarks + kCrLfText + QStringLiteral("-------") + kCrLfText + QStringLiteral("Kontakt: ") + email +
                         kCrLfText + kCrLfText + QStringLiteral("-------") + kCrLfText + QStringLiteral("O programie:") + kCrLfText +
                         about;
    const int count = ReadSharedInt(kMessageSection, kCountKey, 0);
    const QString subject = MessageToMakerSubject(count, subjectTitle);
    // Stored before the send, so the address is offered again even when this message fails to go.
    WriteSharedString(kMessageSection, kEmailKey, email);

    QStringList parts;
    // With no current user the ticked box adds nothing and the message goes without that part.
    if (answer.Bool[0])
        if (const tVqxItem *user = GetCurrentUser())
            parts << DaneDetailsText(user->Dane);
    // Collecting this part may wait for xdg-mime, see htmlOpenProgram.
    if (answer.Bool[1]) {
        QString system, errors;
        SystemInfoText(system);
        RecentErrorsText(errors);
        parts << system + kCrLfText + kCrLfText + errors;
    }
    if (answer.Bool[2]) {
        QString files;
        DataFilesListText(files);
        parts << files;
    }

    // The copy first: whatever happens to the send, the text stays on disk.
    // Two messages within a minute keep two copies.
    const QString copyFile = FreeArchiveName(MessageCopyFileName());
    QString error;
    // A copy that cannot be written ends the call before anything is sent, so no message leaves
    // without one. The text is stored in code page 1250, and mode 0600 lets only the owner read
    // and write it.
    if (!WriteFileAtomically(copyFile, EncodeCp1250(subject + kCrLfText + core + kCrLfText + email + kCrLfText), &error, 0600))
        RaiseError(QStringLiteral(u"Nie udało się zapisać kopii wiadomości w pliku ") + EscapeMarkup(copyFile) +
                   kCrLfText + EscapeMarkup(error));

    const QString to = recipient.isEmpty() ? DeploymentValue(TDeployment::MakerContactAddress) : recipient;
    QString message = core + kCrLfText + QStringLiteral("---");
    if (!parts.isEmpty())
        message += kCrLfText + parts.join(kCrLfText + kCrLfText);
    // Stays false when sendMessage throws, so an exception and a plain false end in the same
    // failure message below.
    bool sent = false;
    try {
        // No installation identifier is kept, so no name goes with it.
        sent = sendMessage(QString(), email, to, subject, message, attachment);
    } catch (const EVqxIntBreak &) {
        // This handler has to stand before the general one, which could otherwise turn the user's
        // cancel into a failed send. The copy file remains and the counter is not raised.
        throw;
    } catch (const std::exception &e) {
        // The technical reason goes to the error log; the user reads the general text with the
        // name of the copy file.
        LogError(QStringLiteral("Napisz do VQX: ") + QString::fromUtf8(e.what()));
    }
    if (!sent)
        RaiseError(failureText(copyFile));

    UiHooks().MessageDialog(
        QStringLiteral(u"%Dziękujemy. Mail do VQX został wysłany.") + kCrLfText +
        QStringLiteral(u"Wszystkie listy czytamy. Postaramy się rozpatrzyć Państwa uwagi jak najszybciej. "
                       u"Prosimy sprawdzić nową wersję programu za około dwa tygodnie.") +
        kCrLfText + QStringLiteral(u"List został zapisany w pliku ") + EscapeMarkup(copyFile));
    // Reached only after a successful send, since the failure above raises.
    WriteSharedInt(kMessageSection, kCountKey, count + 1);
    return true;
}

// The empty recipient becomes the makers' contact address, and the empty attachment selects the
// web relay.
void OpenMessageToMaker() { ComposeMessageToMaker(QString(), QString(), QString(), QString()); }

bool MailDatabaseForTests()
{
    if (!UiHooks().MessageDialog(
            QStringLiteral(u"Czy przesłać bazę danych do testów do VQX?") + kCrLfText +
            QStringLiteral(u"Program wykona kopię zapasową, a następnie przekaże ją do wysłania za pomocą Twojego "
                           u"programu pocztowego zgodnego ze standardem MAPI.") +
            kCrLfText + QStringLiteral(u"Dane nie zostaną przekazane osobom trzecim, a po analizie zostaną usunięte.")))
        return false;
    // The backup must succeed before the composer opens, because LastBackupFile() is read
    // afterwards to name the attachment.
    if (!MakeBackup(false, false, false, false, false))
        RaiseError(QStringLiteral(u"Nie udało się wykonać kopii zapasowej!"));
    // This is a starting text: the composer shows it in the remarks field, where the user fills in
    // the reason and the problems noticed.
    const QString text =
        QStringLiteral(u"Proszę o przetestowanie bazy danych.") + kCrLfText + kCrLfText + QStringLiteral(u"Powód testów:") +
        kCrLfText + kCrLfText + QStringLiteral(u"Zauważone problemy:") + kCrLfText + kCrLfText + QStringLiteral("-----") + kCrLfText +
        QStringLiteral(u"Oświadczenie nadawcy: Oświadczam, że mam prawo wyłącznie dysponować przesyłanymi danymi. "
                       u"Upoważniam VQX i podmioty współpracujące do przetwarzania, analizy i oceny przesłanych "
                       u"danych na moją odpowiedzialność. Rozumiem, że dane nie zostaną przekazane osobom trzecim, a "
                       u"po analizie zostaną usunięte.");
    // The attachment name is what steers sendMessage to the user's mail route instead of the
    // relay.
    return ComposeMessageToMaker(QStringLiteral("Baza do testów"), text,
                                 DeploymentValue(TDeployment::MakerContactAddress), LastBackupFile());
}

void RegisterMessageToMaker()
{
    SetDisplayFactsSource(&desktopFacts);
    TShellCommands &commands = ShellCommands();
    // The address given to this slot is the recipient, not the user's own, which the composer
    // reads from the settings.
    commands.MessageToMaker.Register([](const QString &title, const QString &address) {
        ComposeMessageToMaker(title, QString(), address, QString());
    });
    // The slot drops the true or false of the call; failures still reach the caller as exceptions.
    commands.MailDatabaseForTests.Register([] { MailDatabaseForTests(); });
}
