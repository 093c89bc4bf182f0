#pragma once
// E-mail addresses: the check every form and mail routine applies, and the
// "mailto:" link of grid and label cells. Pure; nothing here raises.
#include <QString>
#include <QStringView>

// The address, trimmed of blanks and control characters at both ends and in
// lower case, is valid when it is longer than 3 characters, holds '@' and '.',
// holds no blank, no ',' and no control character (a line break could add
// lines to a mail's headers), does not end with '.', has something before the
// first '@', and the part between the first '@' and a second '@' (or the end)
// is longer than 3 characters.
bool IsValidEmail(QStringView text);

// The cell markup of a link that writes to the address; empty for an address
// that IsValidEmail rejects. With iconFirst: the mail icon, a blank and the
// link around the address text; without: the link around the mail icon,
// followed by a blank. The address is taken trimmed; in the link it is
// percent-encoded (only letters, digits, '@', '.', '-', '_', '~' and '+' stay),
// so it can neither add headers ('?', '&') nor leave the attribute, and the
// shown text is escaped for the markup.
QString MailtoLink(QStringView address, bool iconFirst);

// The address of MailtoLink's link: "mailto:" + the trimmed address
// percent-encoded as there; empty for an address IsValidEmail rejects.
QString MailtoAddress(QStringView address);

// MailtoLink whose link also carries a subject ("?SUBJECT=") and, with a
// subject, a body ("&BODY="): each reduced to letters, digits, blanks, '-',
// '.', '_', cut with an ellipsis to 50 (subject) and 200 (body) characters
// and percent-encoded. An empty subject leaves both out.
QString MailtoLinkEx(QStringView address, QStringView subject, QStringView body, bool iconFirst);

// A web address worth offering: trimmed and in lower case, at least 4
// characters, no blank, at least one '.'.
bool IsValidUrl(QStringView text);

// The host of a web address for messages: lower case, a leading "http://",
// then "https://", then "www." removed, cut before the first '?' and then
// before the first '/'.
QString UrlHostText(QStringView url);
