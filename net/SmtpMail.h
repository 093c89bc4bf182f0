#pragma once
// One mail sent straight to an SMTP server, and the MIME message it carries.
//
// The server is "host" or "host:port" (port 25 when none is given); on port
// 465 the connection is TLS from the first byte. The session greets with EHLO
// and the machine's host name. With a login the session runs only inside TLS
// (port 465, or STARTTLS): a server that offers no STARTTLS fails the send
// before the login or the password is sent. Without a login STARTTLS is used
// whenever the server offers it, and plain delivery stays possible. The
// certificate is always checked; a failed handshake fails the send, there is
// no retry in plain text. With a login and a password the client signs in
// with AUTH LOGIN; a server that offers no AUTH fails the send before MAIL
// FROM. The message is accepted once the server answers the end of DATA; what
// happens after that (the QUIT answer) fails no delivered mail.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct TMailMessage {
    QString SenderName;
    QString SenderAddress;
    QString ReplyTo;
    QString RecipientName;
    QString RecipientAddress;
    QString Subject;     // already plain text on one line
    QString Body;        // plain text, lines joined by CR LF
    QStringList Attachments; // files
};

// The message as it goes after DATA: the headers (names of persons as encoded
// words when they hold other than plain letters), the body as text/plain in
// ISO-8859-2, quoted-printable, and each attachment base64 under a name in
// plain letters (then multipart/mixed). Empty, with the reason in error, when
// a field would break the headers (a control character in an address, a name
// or the subject), an address field given holds anything but one address
// (two joined by ',' or ';', a name with it), or an attachment cannot be read.
QByteArray BuildMailMessage(const TMailMessage &message, QString &error);

// One SMTP send (never raises). The body is reduced from markup to text and
// recoded to ISO-8859-2; the subject is reduced to text on one line with
// plain letters; "®", "™" and "…" are removed from both. The log receives,
// line by line (CR LF), the server's answers and "ERR " + the reason of a
// failure, never a line the program sent (AUTH carries the password); the
// same text is kept as LastSmtpLog(). A failed send writes the log to the
// error log. True when the server accepted the message.
bool SendMailSmtp(const QString &server, const QString &login, const QString &password, const QString &senderName,
                  const QString &senderAddress, const QString &replyTo, const QString &recipientName,
                  const QString &recipientAddress, const QString &subject, const QString &body,
                  const QStringList &attachments, QString *log = nullptr);

// The log of the last SMTP send.
QString LastSmtpLog();

// The seconds each step of the dialogue may wait for the server (5); tests
// shorten it. Certificates are checked against the system's authorities or
// the deployment values' CA file, as for every connection of the program.
void SetSmtpStepTimeout(int seconds);

// The port on which the connection is TLS from the first byte (465); tests
// move it to their loopback server's port. 0 or less restores 465.
void SetSmtpImplicitTlsPort(int port);
