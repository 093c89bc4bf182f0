#include "net/SmtpMail.h"

#include "core/CodePages.h"
#include "core/Cp1250.h"
#include "core/EmailAddress.h"
#include "core/ErrorLog.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "net/HttpRequest.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <curl/curl.h>

#include <cstring>

namespace {

int g_stepTimeout = 5;
int g_implicitTlsPort = 465;
QString g_lastLog;

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// One address and nothing more: it passes IsValidEmail, holds one '@', and
// only the characters an address's parts are made of (letters and digits of
// ASCII and !#$%&'*+-/=?^_`{|}~.), so no ',' or ';' can make it a list, in
// the envelope or in a header.
bool isOneAddress(const QString &text)
{
    const QString address = text.trimmed();
    if (!IsValidEmail(address) || address.count(QLatin1Char('@')) != 1)
        return false;
    static const QByteArray allowed = "!#$%&'*+-/=?^_`{|}~.@";
    for (const QChar ch : address) {
        const char16_t c = ch.unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
              (c < 0x80 && allowed.contains(char(c)))))
            return false;
    }
    return true;
}

bool hasControlCharacter(const QString &text)
{
    for (QChar ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F || (ch.unicode() >= 0x80 && ch.unicode() < 0xA0) ||
            ch.unicode() == 0x2028 || ch.unicode() == 0x2029)
            return true;
    return false;
}

// Text in ISO-8859-2: the program's own code page with its Polish letters
// moved; the typographic quotes and dashes, which ISO-8859-2 lacks, as their
// plain forms.
QByteArray toLatin2(QString text)
{
    static const struct {
        char16_t from;
        const char *to;
    } plain[] = {{u'\u201E', "\""}, {u'\u201D', "\""}, {u'\u201C', "\""}, {u'\u2013', "-"}, {u'\u2014', "-"},
                 {u'\u2019', "'"},  {u'\u2018', "'"},  {u'\u00A0', " "}};
    for (const auto &p : plain)
        text.replace(QChar(p.from), QLatin1StringView(p.to));
    return RecodePolishText(4, 7, EncodeCp1250(text));
}

// Quoted-printable lines (CR LF between them), at most 76 characters each.
QByteArray quotedPrintable(const QByteArray &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size() + text.size() / 4 + 16);
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines.at(n);
        if (line.endsWith('\r'))
            line.chop(1);
        int width = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line.at(i));
            const bool last = i + 1 == line.size();
            char encoded[3];
            int length = 1;
            // A '.' opening a line is encoded too: a line of "." alone
            // would end the message in the SMTP dialogue.
            if ((c >= 33 && c <= 126 && c != '=' && !(c == '.' && width == 0)) ||
                ((c == ' ' || c == '\t') && !last)) {
                encoded[0] = char(c);
            } else {
                encoded[0] = '=';
                encoded[1] = hex[c >> 4];
                encoded[2] = hex[c & 15];
                length = 3;
            }
            if (width + length > 75) {
                out += "=\r\n";
                width = 0;
            }
            out.append(encoded, length);
            width += length;
        }
        if (n + 1 < lines.size())
            out += kCrLf;
    }
    return out;
}

// A header text: as it is when it holds only plain printable letters (a
// display name in quotes when it holds specials), else as encoded words.
QByteArray headerText(const QString &name, bool displayName)
{
    bool plainText = true;
    for (QChar ch : name)
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7E)
            plainText = false;
    if (plainText && !displayName)
        return name.toLatin1();
    if (plainText) {
        static const QByteArray specials = QByteArrayLiteral("()<>[]:;@\\,.\"");
        QByteArray latin = name.toLatin1();
        for (char c : latin)
            if (specials.contains(c)) {
                latin.replace("\\", "\\\\").replace("\"", "\\\"");
                return '"' + latin + '"';
            }
        return latin;
    }
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = toLatin2(name);
    QByteArray out;
    QByteArray word;
    auto flush = [&] {
        if (!out.isEmpty())
            out += ' ';
        out += "=?iso-8859-2?Q?" + word + "?=";
        word.clear();
    };
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '!' ||
            c == '*' || c == '+' || c == '/')
            word += char(c);
        else if (c == ' ')
            word += '_';
        else {
            word += '=';
            word += hex[c >> 4];
            word += hex[c & 15];
        }
        if (word.size() > 45)
            flush();
    }
    if (!word.isEmpty() || out.isEmpty())
        flush();
    return out;
}

QByteArray mailbox(const QString &name, const QString &address)
{
    const QByteArray addr = address.trimmed().toLatin1();
    if (name.trimmed().isEmpty())
        return '<' + addr + '>';
    return headerText(name.trimmed(), true) + " <" + addr + '>';
}

// The name of an attachment in plain printable letters, without quotes.
QByteArray attachmentName(const QString &fileName)
{
    QByteArray out = PlainLettersText(QFileInfo(fileName).fileName()).toLatin1();
    for (char &c : out)
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\' || c == '?')
            c = '_';
    return out;
}

void appendBase64(QByteArray &out, const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    out.reserve(out.size() + encoded.size() + encoded.size() / 38 + 4);
    for (qsizetype at = 0; at < encoded.size(); at += 76) {
        out.append(encoded.constData() + at, std::min<qsizetype>(76, encoded.size() - at));
        out += kCrLf;
    }
}

QByteArray rfc2822Date()
{
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime now = QDateTime::currentDateTime();
    const QDate day = now.date();
    const int offset = now.offsetFromUtc() / 60;
    return QStringLiteral("%1, %2 %3 %4 %5 %6%7%8")
        .arg(QLatin1StringView(days[day.dayOfWeek() - 1]))
        .arg(day.day())
        .arg(QLatin1StringView(months[day.month() - 1]))
        .arg(day.year())
        .arg(now.time().toString(QStringLiteral("HH:mm:ss")))
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
        .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// ---- The dialogue ---------------------------------------------------------------

struct TSession {
    QByteArray Message;
    qsizetype Sent = 0;
    QString Log;
    QString LastResponse;
    QString Subject;
    int Step = 2;
    bool SignIn = false;   // a login and a password were given
    bool AuthSent = false; // the client went through AUTH
    QString Refusal;       // why the client stopped before the mail transaction
    QString Detail;        // the connection library's own words on a failure (error log only)
};

void appendLogLine(QString &log, const QString &line)
{
    if (!log.isEmpty())
        log += QStringLiteral("\r\n");
    log += line;
}

size_t readMessage(char *buffer, size_t size, size_t count, void *data)
{
    TSession &s = *static_cast<TSession *>(data);
    const qsizetype left = s.Message.size() - s.Sent;
    const qsizetype n = std::min<qsizetype>(left, qsizetype(size * count));
    std::memcpy(buffer, s.Message.constData() + s.Sent, size_t(n));
    s.Sent += n;
    return size_t(n);
}

// Server lines go into the log; the program's own commands only move the
// progress on (they are never logged: AUTH carries the password).
int debugLine(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    TSession &s = *static_cast<TSession *>(user);
    if (type == CURLINFO_HEADER_IN) {
        QString line = QString::fromLatin1(data, qsizetype(size));
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        s.LastResponse = line;
        appendLogLine(s.Log, line);
    } else if (type == CURLINFO_HEADER_OUT) {
        const QByteArray command = QByteArray(data, qsizetype(std::min<size_t>(size, 9))).toUpper();
        int step = s.Step;
        QString text;
        if (command.startsWith("AUTH"))
            s.AuthSent = true;
        if (command.startsWith("AUTH") || command.startsWith("STARTTLS")) {
            step = 3;
            text = QStringLiteral(u"Autoryzuję połączenie: ");
        } else if (command.startsWith("MAIL FROM")) {
            step = 4;
            text = QStringLiteral(u"Wysyłam wiadomość: ");
        }
        if (step != s.Step) {
            s.Step = step;
            UiHooks().ShowProgress(step, 5, text + s.LastResponse);
        }
    }
    return 0;
}

// The EHLO argument: the machine's name in the letters a domain may hold.
QString ehloName()
{
    QString name;
    for (QChar ch : QSysInfo::machineHostName())
        if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'-' ||
            ch == u'.')
            name += ch;
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

// "smtp://host:port/" + the EHLO name ("smtps://" on the port of TLS from the
// first byte); empty for a server text that is not a host with an optional
// port.
QByteArray serverUrl(const QString &server)
{
    QString host = server.trimmed();
    int port = 25;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        port = host.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            return {};
        host.truncate(colon);
    }
    if (host.isEmpty())
        return {};
    for (QChar ch : host)
        if (!((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'-' ||
              ch == u'.'))
            return {};
    const QString scheme = port == g_implicitTlsPort ? QStringLiteral("smtps") : QStringLiteral("smtp");
    return QStringLiteral("%1://%2:%3/%4").arg(scheme, host).arg(port).arg(ehloName()).toLatin1();
}

QString cleanSubject(const QString &subject)
{
    QString text = HtmlToText(subject);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = PlainLettersText(text);
    for (const char16_t c : {u'\u00AE', u'\u2122', u'\u2026'})
        text.remove(QChar(c));
    return text;
}

QString cleanBody(const QString &body)
{
    QString text = HtmlToText(body);
    for (const char16_t c : {u'\u00AE', u'\u2122', u'\u2026'})
        text.remove(QChar(c));
    return text;
}

// Runs after the greeting, TLS and AUTH, before MAIL FROM: a send that was to
// sign in and did not (the server offers no AUTH) stops here, so no mail goes
// out unauthenticated under the user's name.
int beforeTransaction(void *data, char *, char *, int, int)
{
    TSession &s = *static_cast<TSession *>(data);
    if (s.SignIn && !s.AuthSent) {
        s.Refusal = QStringLiteral(u"Serwer poczty nie oferuje logowania (AUTH), a w opcjach podano login i hasło: "
                                   u"mail nie został wysłany. Sprawdź adres serwera poczty.");
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

// The reason of a failed send as the user reads it, in Polish; the library's
// own (English) text goes only to the error log after it.
QString failureReason(CURLcode result, const TSession &s)
{
    switch (result) {
    case CURLE_LOGIN_DENIED:
        return s.AuthSent ? QStringLiteral(u"Serwer poczty odrzucił login lub hasło: mail nie został wysłany. Sprawdź "
                                           u"login i hasło w ustawieniach poczty.")
                          : QStringLiteral(u"Serwer poczty nie przyjmuje logowania metodą AUTH LOGIN, której używa "
                                           u"program: mail nie został wysłany, hasła nie wysłano. Użyj serwera poczty "
                                           u"przyjmującego logowanie AUTH LOGIN.");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral(u"Certyfikat serwera poczty nie jest zaufany (nie został wystawiony przez znany urząd "
                              u"certyfikacji, wygasł albo jest wystawiony na inną nazwę serwera): połączenie przerwano, "
                              u"mail nie został wysłany. Sprawdź adres serwera poczty.");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral(u"Nie udało się nawiązać szyfrowanego połączenia z serwerem poczty: mail nie został "
                              u"wysłany.");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral(u"Nie udało się odczytać pliku certyfikatów urzędów certyfikacji: mail nie został "
                              u"wysłany.");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral(u"Nie znaleziono serwera poczty o tej nazwie: mail nie został wysłany. Sprawdź adres "
                              u"serwera poczty i połączenie internetowe.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral(u"Nie udało się połączyć z serwerem poczty: mail nie został wysłany. Sprawdź adres i "
                              u"port serwera poczty oraz połączenie internetowe.");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral(u"Serwer poczty nie odpowiedział na czas: mail nie został wysłany.");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
        return QStringLiteral(u"Połączenie z serwerem poczty zostało przerwane: mail nie został wysłany.");
    case CURLE_SEND_ERROR:
        // Also a refused sender, recipient or message: the server's own
        // answer stands in the lines above.
        return QStringLiteral(u"Serwer poczty odrzucił nadawcę, odbiorcę lub treść maila albo przerwał połączenie: "
                              u"mail nie został wysłany.");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral(u"Serwer poczty odpowiedział niezrozumiale: mail nie został wysłany. Sprawdź adres i "
                              u"port serwera poczty.");
    default:
        return QStringLiteral(u"Nie udało się wysłać maila przez serwer poczty (błąd nr %1): mail nie został "
                              u"wysłany.")
            .arg(int(result));
    }
}

bool perform(const QByteArray &url, const QString &login, const QString &password, const QString &sender,
             const QString &recipient, TSession &session)
{
    CURL *curl = curl_easy_init();
    if (!curl) {
        appendLogLine(session.Log, QStringLiteral("ERR curl"));
        return false;
    }
    char error[CURL_ERROR_SIZE] = {0};
    const QByteArray from = '<' + sender.trimmed().toLatin1() + '>';
    const QByteArray to = '<' + recipient.trimmed().toLatin1() + '>';
    const QByteArray user = login.toUtf8(), pass = password.toUtf8();
    curl_slist *recipients = curl_slist_append(nullptr, to.constData());
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Certificates are checked as for every connection of the program. A
    // login never goes in clear: with one, the session is TLS from the first
    // byte or switches with STARTTLS, and a server that offers neither is
    // left before AUTH. Without a login TLS is used whenever the server
    // offers STARTTLS, and plain delivery stays possible. A failed handshake
    // fails the send; there is no retry in plain text.
    ApplyCurlSecurity(curl);
    const bool implicitTls = url.startsWith("smtps:");
    if (!implicitTls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(login.isEmpty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    session.SignIn = !login.isEmpty() && !password.isEmpty();
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, beforeTransaction);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &session);
    if (session.SignIn) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &session);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(session.Message.size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(g_stepTimeout));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(g_stepTimeout));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(g_stepTimeout));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, debugLine);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &session);
    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_USE_SSL_FAILED && !implicitTls)
        appendLogLine(session.Log,
                      QStringLiteral(u"ERR Serwer poczty nie oferuje szyfrowanego połączenia (STARTTLS), a login i "
                                     u"hasło nie mogą iść otwartym tekstem: mail nie został wysłany, hasła nie "
                                     u"wysłano. Użyj serwera z szyfrowaniem albo portu 465 (serwer „nazwa:465”)."));
    else if (!session.Refusal.isEmpty())
        appendLogLine(session.Log, QStringLiteral("ERR ") + session.Refusal);
    else if (result != CURLE_OK) {
        appendLogLine(session.Log, QStringLiteral("ERR ") + failureReason(result, session));
        session.Detail = QString::fromLocal8Bit(*error ? error : curl_easy_strerror(result));
    }
    // The QUIT goes with the cleanup: the message was accepted before it.
    curl_easy_cleanup(curl);
    curl_slist_free_all(recipients);
    return result == CURLE_OK;
}

} // namespace

QByteArray BuildMailMessage(const TMailMessage &m, QString &error)
{
    error.clear();
    for (const QString *field : {&m.SenderName, &m.SenderAddress, &m.ReplyTo, &m.RecipientName, &m.RecipientAddress,
                                 &m.Subject})
        if (hasControlCharacter(*field)) {
            error = QStringLiteral(u"Niedozwolony znak (np. koniec linii) w adresie, nazwie lub temacie maila.");
            return {};
        }
    // Each address given is one checked address (a send also needs its
    // recipient; an empty sender is the null sender).
    for (const QString *address : {&m.SenderAddress, &m.ReplyTo, &m.RecipientAddress})
        if (!address->trimmed().isEmpty() && !isOneAddress(*address)) {
            error = QStringLiteral(u"Niepoprawny adres e-mail (jeden adres w polu): ") + *address;
            return {};
        }
    QByteArray out;
    out += "Date: " + rfc2822Date() + kCrLf;
    out += "From: " + mailbox(m.SenderName, m.SenderAddress) + kCrLf;
    if (!m.ReplyTo.trimmed().isEmpty())
        out += "Reply-To: " + m.ReplyTo.trimmed().toLatin1() + kCrLf;
    out += "To: " + mailbox(m.RecipientName, m.RecipientAddress) + kCrLf;
    out += "Subject: " + (m.Subject.isEmpty() ? QByteArray() : headerText(m.Subject, false)) + kCrLf;
    out += "MIME-Version: 1.0" + kCrLf;
    const QByteArray textHeaders = "Content-Type: text/plain; charset=iso-8859-2" + kCrLf +
                                   "Content-Transfer-Encoding: quoted-printable" + kCrLf;
    const QByteArray body = quotedPrintable(toLatin2(m.Body)) + kCrLf;
    if (m.Attachments.isEmpty()) {
        out += textHeaders + kCrLf + body;
        return out;
    }
    const QByteArray boundary =
        "=_morwek_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + "_";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + kCrLf + kCrLf;
    out += "--" + boundary + kCrLf + textHeaders + kCrLf + body;
    for (const QString &fileName : m.Attachments) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral(u"Nie można odczytać załącznika: ") + fileName;
            return {};
        }
        const QByteArray name = attachmentName(fileName);
        out += "--" + boundary + kCrLf;
        out += "Content-Type: application/octet-stream; name=\"" + name + '"' + kCrLf;
        out += "Content-Transfer-Encoding: base64" + kCrLf;
        out += "Content-Disposition: attachment; filename=\"" + name + '"' + kCrLf + kCrLf;
        appendBase64(out, file.readAll());
    }
    out += "--" + boundary + "--" + kCrLf;
    return out;
}

bool SendMailSmtp(const QString &server, const QString &login, const QString &password, const QString &senderName,
                  const QString &senderAddress, const QString &replyTo, const QString &recipientName,
                  const QString &recipientAddress, const QString &subject, const QString &body,
                  const QStringList &attachments, QString *log)
{
    TUiHooks &ui = UiHooks();
    ui.SetBusyCursor();
    TSession session;
    session.Subject = cleanSubject(subject);
    ui.ShowProgress(1, 5, QStringLiteral(u"Przygotowuję maila: ") + session.Subject);
    bool sent = false;
    try {
        TMailMessage message{senderName,       senderAddress,    replyTo,           recipientName,
                             recipientAddress, session.Subject, cleanBody(body), attachments};
        QString error;
        // A line break typed into the subject could start a header of its
        // own: refused like one in a name or an address.
        if (hasControlCharacter(subject))
            message.Subject = subject;
        session.Message = BuildMailMessage(message, error);
        if (error.isEmpty() && !isOneAddress(recipientAddress))
            error = QStringLiteral(u"Niepoprawny adres e-mail (jeden adres w polu): ") + recipientAddress;
        const QByteArray url = serverUrl(server);
        if (!error.isEmpty())
            appendLogLine(session.Log, QStringLiteral("ERR ") + error);
        else if (url.isEmpty())
            appendLogLine(session.Log, QStringLiteral(u"ERR Niepoprawny adres serwera poczty: ") + server);
        else {
            ui.ShowProgress(2, 5, QStringLiteral(u"Łączę z serwerem: "));
            sent = perform(url, login, password, senderAddress, recipientAddress, session);
        }
    } catch (const std::exception &e) {
        appendLogLine(session.Log, QStringLiteral("ERR ") + QString::fromUtf8(e.what()));
        sent = false;
    }
    ui.ClearProgress();
    if (!sent)
        LogError(session.Detail.isEmpty() ? session.Log : session.Log + kCrLfText + session.Detail);
    g_lastLog = session.Log;
    if (log)
        *log = session.Log;
    ui.RestoreCursor();
    return sent;
}

QString LastSmtpLog() { return g_lastLog; }

void SetSmtpImplicitTlsPort(int port) { g_implicitTlsPort = port > 0 ? port : 465; }

void SetSmtpStepTimeout(int seconds) { g_stepTimeout = seconds > 0 ? seconds : 5; }
