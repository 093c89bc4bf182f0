/*
 * Validates e-mail addresses and builds mailto links from them, with two small helpers for web
 * addresses. MailtoLink passes through MailtoLinkEx to MailtoAddress, which applies IsValidEmail;
 * an empty result from there is the sign of a rejected address and makes the whole link empty.
 */
#include "core/EmailAddress.h"

#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"

#include <QUrl>

namespace {

// Trimmed of blanks and control characters at both ends.
QStringView trimmedAddress(QStringView text)
{
    // The result is a view into the caller's text, so it must not outlive it. Text made up of
    // blanks alone ends with start equal to end and gives an empty view.
    qsizetype start = 0, end = text.size();
    while (start < end && text[start].unicode() <= u' ')
        ++start;
    while (end > start && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(start, end - start);
}

QString escapeMarkup(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // One pass over the source, so the '&' of an inserted entity is not escaped again.
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        default: out += ch;
        }
    }
    return out;
}

const QString kMailIcon = QStringLiteral("<IMG src=\"res://GRID_MAIL\">");

} // namespace

bool IsValidEmail(QStringView text)
{
    const QString address = LowerText(trimmedAddress(text));
    if (address.size() <= 3 || !address.contains(QLatin1Char('@')) || !address.contains(QLatin1Char('.')))
        return false;
    for (QChar ch : address)
        if (ch.unicode() <= u' ' || ch == QLatin1Char(',') || ch.unicode() == 127)
            return false;
    if (address.endsWith(QLatin1Char('.')))
        return false;
    // An '@' is certain to be found here, since the test above demanded one.
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at == 0)
        return false;
    const qsizetype second = address.indexOf(QLatin1Char('@'), at + 1);
    const qsizetype domainLength = (second < 0 ? address.size() : second) - at - 1;
    return domainLength > 3;
}

QString MailtoLinkEx(QStringView address, QStringView subject, QStringView body, bool iconFirst)
{
    QString href = MailtoAddress(address);
    if (href.isEmpty())
        return QString();
    const QStringView trimmed = trimmedAddress(address);
    // Subject and body are reduced to safe characters and still encoded, so
    // neither can add a header ("&bcc=") nor leave the attribute.
    const auto part = [](QStringView text, int max) {
        // The cut comes before the encoding, so the limit counts readable characters and cannot
        // split a %XX sequence.
        return QString::fromLatin1(QUrl::toPercentEncoding(TruncateWithEllipsis(max, SafeTextWithBlanks(text))));
    };
    if (!subject.isEmpty()) {
        href += QStringLiteral("?SUBJECT=") + part(subject, 50);
        if (!body.isEmpty())
            href += QStringLiteral("&BODY=") + part(body, 200);
    }
    const QString open = QStringLiteral("<A HREF=\"") + href + QStringLiteral("\">");
    if (iconFirst)
        return kMailIcon + QLatin1Char(' ') + open + escapeMarkup(trimmed) + QStringLiteral("</A>");
    return open + kMailIcon + QStringLiteral("</A> ");
}

QString MailtoAddress(QStringView address)
{
    if (!IsValidEmail(address))
        return QString();
    // IsValidEmail lowers and trims a copy of its own, so the address is trimmed again here and
    // keeps its letter case.
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(trimmedAddress(address).toString(), "@+"));
}

QString MailtoLink(QStringView address, bool iconFirst) { return MailtoLinkEx(address, {}, {}, iconFirst); }

bool IsValidUrl(QStringView text)
{
    const QString url = LowerText(text.trimmed());
    return url.size() >= 4 && !url.contains(QLatin1Char(' ')) && url.contains(QLatin1Char('.'));
}

QString UrlHostText(QStringView url)
{
    QString host = LowerText(url);
    for (const QLatin1StringView prefix : {QLatin1StringView("http://"), QLatin1StringView("https://"),
                                           QLatin1StringView("www.")})
        if (host.startsWith(prefix))
            host.remove(0, prefix.size());
    for (const QChar stop : {QLatin1Char('?'), QLatin1Char('/')}) {
        const qsizetype at = host.indexOf(stop);
        if (at >= 0)
            host.truncate(at);
    }
    return host;
}
