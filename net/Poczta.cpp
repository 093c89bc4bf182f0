/*
 * Sends mail by two routes: straight to an SMTP server, or by handing it to the desktop's mail
 * program through xdg-email. SendMail checks the recipient and picks the route from the options,
 * with the mail program as a possible fallback. The mail program route runs through
 * mailProgramSend, which prepares the data, down to SendMapiMessage, which starts the program and
 * returns a result code. That code is 0 for a mail handed over, -1 for no mail program and
 * otherwise a number MapiErrorText can put into words; the callers differ in whether they show or
 * raise it.
 */
#include "net/Poczta.h"

#include "core/CodePages.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Options.h"
#include "core/ProgramInfo.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "app/AppServices.h"
#include "documents/DocumentsParts.h"
#include "net/KursyAkcji.h"
#include "net/SmtpMail.h"
#include "app/CommandRegistry.h"
#include "ui/InputBoxes.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Shows a message built from outside text (server lines) as plain text.
void showInfo(const QString &headline, const QString &detail)
{
    // The headline goes in as markup and must come from the program itself; only the detail is
    // escaped. An empty detail adds no line break.
    UiHooks().MessageDialog(QStringLiteral("%") + headline + (detail.isEmpty() ? QString() : kCrLfText) +
                            EscapeMarkup(detail));
}

QString noteText(const QString &text, const QString &moreText)
{
    // Empty lines are given one blank so that none is left without a character. "A" with an empty
    // second text becomes "A", a line break and a blank.
    QStringList lines = (text + kCrLfText + moreText).split(kCrLfText);
    for (QString &line : lines)
        if (line.isEmpty())
            line = QStringLiteral(" ");
    return lines.join(kCrLfText);
}

// Where the user chooses the way of sending and sets the mail server.
const QString kWhereMailIsSet =
    QStringLiteral(u"w oknie „Ustawienia faktur i dokumentów” (menu Plik, „Ustawienia fakturowania...”) na zakładce "
                   u"„E-mail”");

QString noMailWayText()
{
    return QStringLiteral(u"Nie ustawiono serwera poczty ani programu pocztowego: mail nie został wysłany.\r\n"
                          u"Serwer poczty (SMTP), login i hasło ustawisz ") +
           kWhereMailIsSet +
           QStringLiteral(u", zaznaczając „Wysyłaj maile bezpośrednio przez serwer SMTP”. Program pocztowy to "
                          u"domyślny program pocztowy systemu, uruchamiany przez xdg-email (pakiet xdg-utils).");
}

// smtpHelps: the mail could go by the server instead.
QString noMailProgramText(bool smtpHelps)
{
    QString text = QStringLiteral(u"Nie znaleziono programu pocztowego: mail nie został wysłany.\r\nUstaw w "
                                  u"systemie domyślny program pocztowy (uruchamiany przez xdg-email z pakietu "
                                  u"xdg-utils)");
    // The hint about the server is added only for a caller that could really send that way, which
    // SendMail tells from the configured server.
    if (smtpHelps)
        text += QStringLiteral(u" albo ") + kWhereMailIsSet +
                QStringLiteral(u" zaznacz „Wysyłaj maile bezpośrednio przez serwer SMTP” i podaj serwer poczty");
    return text + u'.';
}

QString mailProgramFailure(const QString &subject)
{
    return QStringLiteral(u"Nie udało się przesłać maila!\r\nSprawdź ustawienia zabezpieczeń programu pocztowego!"
                          u"\r\nMożesz teraz ustawić w opcjach bezpośrednie wysyłanie maila na serwer pocztowy.\r\n") +
           EscapeMarkup(subject);
}

} // namespace

void AskEmailAddress(const QString &caption, QString &address)
{
    // The caller's former value is neither offered nor kept.
    address.clear();
    bool again = false;
    for (;;) {
        // The complaint is held back until a first answer has been refused.
        if (again)
            UiHooks().MessageDialog(QStringLiteral(u"%To nie jest poprawny adres e-mail!"));
        again = true;
        QString value;
        InputBoxText(caption, QStringLiteral("Podaj adres e-mail"), QString(), value);
        address = value.trimmed();
        if (IsValidEmail(address))
            return;
        // Leaving without an address takes both an unconfirmed box and an empty text. Confirming
        // an empty box counts as a wrong address and asks again.
        if (!InputBoxConfirmed && address.isEmpty())
            break;
    }
    // The break above happens only with an empty address, so the function either returns a valid
    // one or raises.
    if (address.isEmpty())
        RaiseError(QStringLiteral(u"Nie podano adresu e-mail!"));
}

QString MailFooter()
{
    return QStringLiteral("\r\n\r\n-------\r\nwysłano z programu ") + ProgramName() + QStringLiteral(" - ") +
           MakerSiteAddress();
}

QString MapiErrorText(int code)
{
    // The mail interface's own result texts are English; the user reads
    // their meaning in Polish.
    static const struct {
        int Code;
        const char16_t *Text;
    } texts[] = {
        {0, u"Poczta została przesłana przez MAPI."},
        {1, u"Błąd MAPI: wysyłanie przerwano, mail nie został wysłany.\r\nSprawdź, czy ustawienia zabezpieczeń "
            u"Twojego programu pocztowego dopuszczają wysyłanie poczty przez inne programy. Konieczne może być "
            u"wyłączenie blokowania."},
        {2, u"Program pocztowy zgłosił nieokreślony błąd: mail nie został wysłany."},
        {3, u"Nie zalogowano się do programu pocztowego: mail nie został wysłany."},
        {5, u"Zabrakło pamięci: mail nie został wysłany."},
        {9, u"Za dużo załączników: mail nie został wysłany."},
        {10, u"Za dużo odbiorców: mail nie został wysłany."},
        {11, u"Nie znaleziono załącznika: mail nie został wysłany."},
        {12, u"Nie można otworzyć załącznika: mail nie został wysłany."},
        {14, u"Odbiorcy nie ma w książce adresowej: mail nie został wysłany."},
        {15, u"Nieprawidłowy rodzaj odbiorcy: mail nie został wysłany."},
        {18, u"Treść maila jest za długa: mail nie został wysłany."},
        {21, u"Odbiorca pasuje do kilku wpisów książki adresowej: mail nie został wysłany."},
    };
    // This text stays when the table has no entry for the code: 11 gives "11: " and the text on
    // the missing attachment, while 7 gives "7: nieznany błąd MAPI".
    QString text = QStringLiteral(u"nieznany błąd MAPI");
    for (const auto &t : texts)
        if (t.Code == code)
            text = QString::fromUtf16(t.Text);
    return QStringLiteral("%1: %2").arg(code).arg(text);
}

// Returns 0 when xdg-email accepted the mail, which does not yet mean that the user sent it; -1
// when there is no program to hand it to; and 2, 11 or 12 for failures, numbered as in
// MapiErrorText.
int SendMapiMessage(const QString &subject, const QString &text, const QStringList &to, const QStringList &cc,
                    const QStringList &bcc, const QStringList &attachments, bool /*showDialog*/)
{
    // The mail program always opens its compose window: there is no silent
    // hand-over on this system, the user sends from that window.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return -1;
    // The arguments form a list and go to the program without a shell, so quotes and blanks in
    // subject or text need no escaping. --utf8 declares their encoding.
    QStringList arguments{QStringLiteral("--utf8")};
    if (!subject.isEmpty())
        arguments << QStringLiteral("--subject") << subject;
    if (!text.isEmpty())
        arguments << QStringLiteral("--body") << text;
    for (const QString &address : cc)
        arguments << QStringLiteral("--cc") << address.trimmed();
    for (const QString &address : bcc)
        arguments << QStringLiteral("--bcc") << address.trimmed();
    // A name without an existing file is skipped. Absolute paths keep their meaning whatever
    // folder the mail program works in.
    for (const QString &file : attachments)
        if (QFileInfo::exists(file))
            arguments << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    // The recipients have no option of their own: xdg-email takes them as plain arguments, placed
    // here after the options.
    for (const QString &address : to)
        arguments << address.trimmed();
    QProcess process;
    // Forwarding the output means there is no pipe this program would have to read while it waits.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    // There is no time limit: the caller is blocked until xdg-email ends.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return 2;
    // Translates the exit codes of xdg-email: 2 (file missing) becomes 11, 5 (file not readable)
    // becomes 12, and 3 (no suitable tool) becomes -1 like a missing xdg-email. The rest, such as
    // 4 for a failed action, count as the unspecified error 2.
    switch (process.exitCode()) {
    case 0: return 0;
    case 2: return 11;
    case 5: return 12;
    case 3: return -1;
    default: return 2;
    }
}

namespace {

// One send through the mail program without any message of its own: the
// result code of SendMapiMessage (-1: no mail program).
int mailProgramSend(const QString &text, const QString &moreText, const QString &subject,
                    const QString &recipientName, const QString &recipientAddress, const QString &attachment1,
                    const QString &attachment2, const QString &attachment3)
{
    TUiHooks &ui = UiHooks();
    ui.SetBusyCursor();
    ui.ShowProgress(1, 5, QStringLiteral(u"Przygotowuję maila"));
    QString name = recipientName, address = recipientAddress;
    if (name.isEmpty() || address.isEmpty()) {
        TvqxInputBoxResult answer;
        InputBoxTwoTexts(QStringLiteral("Podaj dane odbiorcy maila"), QStringLiteral("Nazwa"), name,
                         QStringLiteral("Adres"), address, answer);
        // A cancelled box does not end the send: it goes on with the values passed in, unlike
        // SendMail, which raises the user's abort.
        if (answer.OK) {
            name = answer.Text1;
            address = answer.Text2;
        }
    }
    name = HtmlToText(name);
    // The address may arrive as markup, while the mail program needs it plain.
    address = HtmlToText(address).trimmed();
    if (name.contains(QLatin1Char('@')))
        name = CapitalizeAddress(name.left(name.indexOf(QLatin1Char('@'))));
    name = SafeTextWithBlanks(PlainLettersText(name));
    // Keeps the order of the three parameters and leaves out empty names and files that do not
    // exist.
    QStringList files;
    for (const QString *file : {&attachment1, &attachment2, &attachment3})
        if (!file->isEmpty() && QFileInfo::exists(*file))
            files << *file;
    ui.ShowProgress(4, 5, QStringLiteral("Przesyłam maila protokołem MAPI"));
    // Both texts are joined into one body, the second below the first. There are no copy
    // recipients on this route.
    const int result = SendMapiMessage(subject, noteText(text, moreText), QStringList{address}, QStringList(),
                                       QStringList(), files, false);
    // Progress and cursor are put back before the result is judged, so the callers' messages
    // appear after the busy state has ended.
    ui.ClearProgress();
    ui.RestoreCursor();
    return result;
}

} // namespace

bool SendMailMapi(const QString &text, const QString &moreText, const QString &subject, const QString &recipientName,
                  const QString &recipientAddress, const QString &attachment1, const QString &attachment2,
                  const QString &attachment3)
{
    const int result =
        mailProgramSend(text, moreText, subject, recipientName, recipientAddress, attachment1, attachment2, attachment3);
    // -1 is tested first because MapiErrorText has no entry for it; it needs the advice on setting
    // up a mail program instead. Both kinds of failure are shown here and reported as false, not
    // raised.
    if (result == -1)
        UiHooks().MessageDialog(QStringLiteral("%") + noMailProgramText(false));
    else if (result != 0)
        UiHooks().MessageDialog(QStringLiteral("%Simple Mapi\r\n") + EscapeMarkup(MapiErrorText(result)));
    return result == 0;
}

namespace {

// noProgram: the message raised when there is no mail program at all.
bool sendMailMapiOrFail(const QString &name, const QString &address, const QString &subject, const QString &body,
                        const QString &attachmentFile, const QString &noProgram)
{
    const int result = mailProgramSend(body, QString(), subject, name, address, attachmentFile, {}, {});
    if (result == 0) {
        UiHooks().MessageDialog(QStringLiteral(u"%Mail został przekazany do Twojego programu pocztowego."));
        return true;
    }
    // The caller supplies this text because the advice depends on how it came here: by choice, for
    // want of a server, or after a failed SMTP send.
    if (result == -1)
        RaiseError(noProgram);
    // The user first sees the code with its meaning; then the general advice is raised as an
    // error. RaiseError does not return, so this path has no return value.
    UiHooks().MessageDialog(QStringLiteral("%Simple Mapi\r\n") + EscapeMarkup(MapiErrorText(result)));
    RaiseError(mailProgramFailure(subject));
}

QString smtpFailure(const QString &log)
{
    // The log holds lines from the server, so it is escaped before it joins a message read as
    // markup.
    return QStringLiteral(u"Nie udało się wysłać maila!\r\nSprawdź wszystkie ustawienia, adresy i połączenie "
                          u"internetowe. Może być konieczne inne skonfigurowanie konta pocztowego albo zapory "
                          u"firewall.\r\n") +
           EscapeMarkup(log);
}

} // namespace

bool SendMail(const QString &recipientName, const QString &recipientAddress, const QString &subject,
              const QString &body, const QString &attachmentFile)
{
    QString name = recipientName, address = recipientAddress.trimmed();
    // The box opens only when something is missing or the address is malformed, with the known
    // values filled in. A complete recipient goes through without a question.
    if (name.isEmpty() || address.isEmpty() || !IsValidEmail(address)) {
        TvqxInputBoxResult answer;
        InputBoxTwoTexts(QStringLiteral("Wysyłanie maila"), QStringLiteral("Nazwa odbiorcy"), name,
                         QStringLiteral("Adres e-mail"), address, answer);
        if (!answer.OK)
            RaiseUserAbort();
        name = answer.Text1;
        address = answer.Text2.trimmed();
    }
    // Name and address are tested again because a confirmed box may still hold an empty name or a
    // wrong address; there is no second question.
    if (name.isEmpty())
        RaiseError(QStringLiteral(u"Nie podano nazwy odbiorcy!\r\n"));
    if (!IsValidEmail(address))
        RaiseError(QStringLiteral(u"Nie podano poprawnego adresu odbiorcy!\r\n") + EscapeMarkup(address));
    // The footer is added once, here, so both routes and the copy to the sender carry the same
    // text.
    const QString text = body + MailFooter();
    const TOpcje &o = Opcje();
    const bool hasServer = !o.EmailSerwer.trimmed().isEmpty();
    // This option goes before the server settings: the mail program is used even when a server is
    // configured, and the server then changes only the advice given when no program is found.
    if (o.EmailSimpleMAPI)
        return sendMailMapiOrFail(name, address, subject, text, attachmentFile,
                                  hasServer ? noMailProgramText(true) : noMailWayText());
    // Without a server there is nothing to connect to: only the mail program
    // is left, when the options allow it.
    if (!hasServer) {
        if (!o.EmailMAPIjakNieDziala)
            RaiseError(noMailWayText());
        return sendMailMapiOrFail(name, address, subject, text, attachmentFile, noMailWayText());
    }
    // An empty name must give an empty list, not a list with one empty file name.
    const QStringList attachments = attachmentFile.isEmpty() ? QStringList() : QStringList{attachmentFile};
    QString log;
    // The return address is passed twice, as the sender's address and as the address for replies.
    if (SendMailSmtp(o.EmailSerwer, o.EmailLogin, o.EmailHaslo, o.EmailNazwa, o.EmailAdresZwrotny,
                     o.EmailAdresZwrotny, name, address, subject, text, attachments, &log)) {
        // The recipient's send decides; a copy that fails is only reported.
        QString copyLog;
        // The copy is tried only with its option on and after the main send succeeded, so a failed
        // copy cannot make the mail go out again by the fallback. It goes to the sender's own
        // address and names the real recipient above the text.
        const bool copyFailed =
            o.EmailKopiaDoMnie &&
            !SendMailSmtp(o.EmailSerwer, o.EmailLogin, o.EmailHaslo, o.EmailNazwa, o.EmailAdresZwrotny,
                          o.EmailAdresZwrotny, o.EmailNazwa, o.EmailAdresZwrotny, QStringLiteral("[Kopia] ") + subject,
                          QStringLiteral("Kopia maila:\r\n") + name + kCrLfText + address + kCrLfText +
                              QStringLiteral("-------\r\n\r\n") + text,
                          attachments, &copyLog);
        showInfo(QStringLiteral(u"Mail wysłano pomyślnie."), log);
        // Reported after the success message, and the result stays true.
        if (copyFailed)
            showInfo(QStringLiteral(u"Nie udało się wysłać kopii maila do Ciebie."), copyLog);
        return true;
    }
    // Without permission to fall back the SMTP log is raised at once. With it the mail program
    // gets the same mail, and the log is raised only if no such program exists.
    if (!o.EmailMAPIjakNieDziala)
        RaiseError(smtpFailure(log));
    return sendMailMapiOrFail(name, address, subject, text, attachmentFile,
                              smtpFailure(log) + QStringLiteral(u"\r\nNie znaleziono też programu pocztowego."));
}

void RegisterNetMailParts()
{
    RegisterKursyAkcji();
    ShellCommands().SendMail.Register(SendMail);
    // The other parts name the attachments as a list and the address before
    // the name; the mail program takes at most three files.
    AppServices().SendMailMapi.Register([](const QString &header, const QString &body, const QString &subject,
                                        const QStringList &attachments, const QString &address,
                                        const QString &name) {
        // value() gives an empty text for a position the list lacks, and mailProgramSend skips
        // empty names: with two files the third parameter is simply empty. The header becomes the
        // upper part of the body.
        const int result = mailProgramSend(header, body, subject, name, address, attachments.value(0),
                                           attachments.value(1), attachments.value(2));
        if (result == -1)
            RaiseError(noMailProgramText(false));
        // This slot has no result, so failure is told by raising, and a successful hand-over shows
        // no message.
        if (result != 0) {
            UiHooks().MessageDialog(QStringLiteral("%Simple Mapi\r\n") + EscapeMarkup(MapiErrorText(result)));
            RaiseError(mailProgramFailure(subject));
        }
    });
    DocumentsServices().SendMailSmtpDirect.Register(
        [](const QString &server, const QString &login, const QString &password, const QString &senderName,
           const QString &senderAddress, const QString &replyTo, const QString &recipientName,
           const QString &recipientAddress, const QString &subject, const QString &body,
           const QStringList &attachments, QString &log) {
            // No recipient check, footer or fallback is applied here: the caller gets the plain
            // SMTP result and the log, and deals with both itself.
            return SendMailSmtp(server, login, password, senderName, senderAddress, replyTo, recipientName,
                                recipientAddress, subject, body, attachments, &log);
        });
}
