#pragma once
// The program's e-mail: the entry every "send by mail" command calls, the way
// through the user's mail program (xdg-email, which opens a compose window:
// the user sends from there), and the relay of messages to the makers.
#include <QString>
#include <QStringList>

// Asks for an address until a valid one is given (caption, "Podaj adres
// e-mail"); "To nie jest poprawny adres e-mail!" before every repeated
// question. A cancelled empty box raises "Nie podano adresu e-mail!".
void AskEmailAddress(const QString &caption, QString &address);

// The e-mail entry: asks for a missing name or invalid address ("Wysyłanie
// maila"; cancel stops silently), adds the program's footer and sends by SMTP
// with the options' account or through the mail program, as the options say
// (with "EmailMAPIjakNieDziala" the mail program takes over a failed SMTP
// send, or one without a server). Without a server and without a mail program
// it says so and where both are set. A copy to the sender (option
// "EmailKopiaDoMnie") never decides the result: a failed copy is only
// reported. True when sent; raises otherwise.
bool SendMail(const QString &recipientName, const QString &recipientAddress, const QString &subject,
              const QString &body, const QString &attachmentFile);

// The footer every mail of SendMail ends with.
QString MailFooter();

// One mail through the user's mail program: text and the lines of moreText
// as the note, the existing attachments. Asks for a missing recipient ("Podaj
// dane odbiorcy maila"). A failure shows "Simple Mapi" and MapiErrorText, or,
// when there is no mail program, a message that says so; true when the mail
// program took the message.
bool SendMailMapi(const QString &text, const QString &moreText, const QString &subject, const QString &recipientName,
                  const QString &recipientAddress, const QString &attachment1 = {}, const QString &attachment2 = {},
                  const QString &attachment3 = {});

// The general send through the mail program: xdg-email with the subject, the
// body, the cc and bcc addresses, each attachment and the addresses, waited
// for. 0 when the compose window took it; otherwise the code of MapiErrorText
// its exit code maps to (2 -> 11 attachment not found, 5 -> 12 attachment not
// readable, 3 or no xdg-email -> -1, other -> 2).
int SendMapiMessage(const QString &subject, const QString &text, const QStringList &to, const QStringList &cc,
                    const QStringList &bcc, const QStringList &attachments, bool showDialog);

// "%d: %s" with the code and its text.
QString MapiErrorText(int code);

// Fills the mail slots of the shell and the services; registers the share
// and quote records with their data-layer step.
void RegisterNetMailParts();
