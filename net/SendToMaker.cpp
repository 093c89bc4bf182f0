/*
 * Sends messages to the makers by several routes and hides from the caller which one worked. The
 * relay goes from web form to the makers' mailbox to the user's ordinary mail, moving on only when
 * a step returns false. The NIP report uses its own form and always mails as well, once the user
 * has agreed twice. Nothing is cached here: hosts, domain and credentials are looked up for each
 * send.
 */
#include "net/SendToMaker.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "net/DeploymentValues.h"
#include "net/HttpRequest.h"
#include "net/Poczta.h"
#include "net/SmtpMail.h"
#include "net/VqxDownloadFile.h"

namespace {

// The makers' account of SendMailInternal: kept with the user's secrets, never
// in the program.
struct TInternalAccount {
    // Either stays empty when its key is missing from the secrets file; SendMailInternal then
    // gives up before connecting.
    QString Login, Password;
};

TInternalAccount internalAccount()
{
    TInternalAccount account;
    const QString file = SecretsFileName();
    const QString section = QStringLiteral("Serwery");
    QString value;
    // A failed read leaves the field empty rather than raising, so a missing account is an
    // ordinary case for the caller.
    if (IniReadValue(file, section, QStringLiteral("KontoPocztyVQX"), value))
        account.Login = UnquoteIniValue(value).trimmed();
    // Unlike the login, the password is not trimmed: spaces at its ends may belong to it.
    if (IniReadValue(file, section, QStringLiteral("HasloPocztyVQX"), value))
        account.Password = UnquoteIniValue(value);
    return account;
}

} // namespace

bool SendMailInternal(const QString &senderName, const QString &replyTo, const QString &recipientName,
                      const QString &recipientAddress, const QString &subject, const QString &body,
                      const QString &attachmentFile)
{
    const QString domain = DeploymentValue(TDeployment::MakerMailDomain).trimmed();
    // The empty domain needs its own test, because endsWith with an empty string is true for every
    // recipient.
    if (domain.isEmpty() || !recipientAddress.trimmed().endsWith(domain, Qt::CaseInsensitive))
        RaiseError(QStringLiteral(u"Usługa dostępna tylko wewnętrznie na serwerze VQX!"));
    const TInternalAccount account = internalAccount();
    // Both are required: with either one empty, SendMailSmtp would go on without signing in.
    if (account.Login.isEmpty() || account.Password.isEmpty())
        return false;
    // A login "biuro" gets "@" and the domain appended to form the sender; one that already holds
    // "@" is used whole. The sign-in itself takes the login unchanged.
    const QString sender =
        account.Login.contains(QLatin1Char('@')) ? account.Login : account.Login + QLatin1Char('@') + domain;
    // No attachment must become an empty list: a list holding an empty name would make
    // BuildMailMessage try to open it and fail the send.
    return SendMailSmtp(DeploymentValue(TDeployment::MakerMailHost), account.Login, account.Password, senderName,
                        sender, replyTo, recipientName, recipientAddress, subject, body,
                        attachmentFile.isEmpty() ? QStringList() : QStringList{attachmentFile});
}

bool SendToMaker(const QString &senderName, const QString &senderAddress, const QString &recipientAddress,
                 const QString &title, const QString &text)
{
    // Markup is removed once, up front, so that all the routes carry the same plain text.
    const QString plainTitle = HtmlToText(title), plainText = HtmlToText(text);
    // The installation identifier is not kept by this program: sent empty.
    const QByteArray body = FormBody({{QStringLiteral("ean"), QString()},
                                      {QStringLiteral("mailto"), recipientAddress},
                                      {QStringLiteral("nadawca"), senderName},
                                      {QStringLiteral("email"), senderAddress},
                                      {QStringLiteral("tytul"), plainTitle},
                                      {QStringLiteral("tresc"), plainText}});
    // The second host is tried only when the first post returns false, so one success does not
    // deliver the message twice.
    if (HttpPost(DeploymentUrl(TDeployment::MakerSecureHost, QStringLiteral("mail.php")), body) ||
        HttpPost(DeploymentUrl(TDeployment::MakerSecondHost, QStringLiteral("mail.php")), body))
        return true;
    // False here means no account is set up or the SMTP send failed; either way the user's own
    // mail is still tried.
    if (SendMailInternal(senderName, senderAddress, QStringLiteral("VQX"), recipientAddress, plainTitle, plainText,
                         QString()))
        return true;
    return SendMail(QStringLiteral("VQX"), recipientAddress, plainTitle, plainText, QString());
}

void ReportNipBindingToMaker(const QString &nip, const QString &account, const QString &taxKind)
{
    TUiHooks &ui = UiHooks();
    // An EVqxIntBreak ends the report silently; other standard exceptions end in a dialog.
    try {
        if (!ui.MessageDialog(QStringLiteral(
                u"Czy wysłać informację o tym przypisaniu do VQX? Ułatwi to tworzenie bazy danych w przyszłości.\r\n"
                u"Wysłany zostanie jedynie numer NIP i numer konta urzędu skarbowego, do którego ma być przypisany. "
                u"Dane będą mogły być opublikowane w kolejnych aktualizacjach bazy urzędów skarbowych. Nie publikuj "
                u"danych, których nie jesteś pewien lub nie masz zgody osoby, której dotyczą.")))
            return;
        QString report = QStringLiteral(u"Proszę ustawić następujące przyporządkowanie:\r\nNIP: ") + nip +
                         QStringLiteral(u"\r\nKonto urzędu: ") + account + QStringLiteral(u"\r\nRodzaj podatku: ") +
                         taxKind;
        // Without a current user the report simply goes without the personal details.
        if (const tVqxItem *user = GetOrCreateCurrentUser())
            report += QStringLiteral("\r\n") + DaneDetailsText(user->Dane);
        // The user sees the whole text, details included, before anything leaves the machine. Only
        // the displayed copy is escaped; the mail carries the report as built.
        if (!ui.MessageDialog(QStringLiteral(u"Czy wysłać taki mail do VQX?\r\n") + EscapeMarkup(report)))
            return;
        // The form holds just the three binding values; the user's details travel only in the
        // mail.
        const QByteArray body = FormBody(
            {{QStringLiteral("nip"), nip}, {QStringLiteral("konto"), account}, {QStringLiteral("konc"), taxKind}});
        // The mark tells the mail's reader that the web service already took the binding. A failed
        // post only leaves it out, and the mail follows regardless.
        if (HttpPost(DeploymentUrl(TDeployment::MakerSecureHost, QStringLiteral("dopisz_us.php")), body))
            report.prepend(QStringLiteral("[OK] "));
        // Tax kind "VAT", NIP "123" and account "456" give the subject "US [VAT] 123=456". Passing
        // all three to one arg call keeps a "%1" inside a value from being replaced.
        SendMail(QStringLiteral("VQX"), DeploymentValue(TDeployment::MakerContactAddress),
                 QStringLiteral("US [%1] %2=%3").arg(taxKind, nip, account), report, QString());
    } catch (const EVqxIntBreak &) {
    } catch (const std::exception &e) {
        // Drops a leading "%" before adding one, so "%Brak" and "Brak" both show as "%Brak".
        ui.MessageDialog(QStringLiteral("%") + QString::fromUtf8(e.what()).remove(0, e.what()[0] == '%' ? 1 : 0));
    }
}
