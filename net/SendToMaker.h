#pragma once
// Messages to the makers: their own mail account, and the relay that tries
// their web service, then that account, then the user's own way.
#include <QString>

// One SMTP send through the makers' own account (its server and domain from
// the deployment values; its login and password from the per-user secrets
// file, section "Serwery", keys "KontoPocztyVQX" and "HasloPocztyVQX"); false
// when that account is not set up there. A recipient outside the makers' mail
// domain raises "Usługa dostępna tylko wewnętrznie na serwerze VQX!".
bool SendMailInternal(const QString &senderName, const QString &replyTo, const QString &recipientName,
                      const QString &recipientAddress, const QString &subject, const QString &body,
                      const QString &attachmentFile);

// A message relayed to the makers: posted to "mail.php" of their web service
// (HTTPS, the second host after the first), else sent through their account,
// else mailed the user's own way (SendMail to "VQX"). True at the first
// success; the last step's exceptions propagate.
bool SendToMaker(const QString &senderName, const QString &senderAddress, const QString &recipientAddress,
                 const QString &title, const QString &text);

// Offers to report a NIP bound to a tax office to the makers (two questions;
// the binding's NIP, the office's account and the tax kind, with the current
// user's details): posted to their web service, then mailed to their contact
// address. What happens to the report is only shown.
void ReportNipBindingToMaker(const QString &nip, const QString &account, const QString &taxKind);
