#include "core/TextMarkup.h"

#include "core/Cp1250.h"
#include "core/Exceptions.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kCellEnd = QStringLiteral("</>");

QChar ellipsis() { return Cp1250ToChar(133); }

// Without the control characters and blanks at both ends (a non-breaking
// space stays).
QString trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin).toString();
}

// Rounds to the nearest integer; a half, or anything within 0.000001 of a
// half, goes towards plus infinity.
int roundHalfUp(long double x)
{
    const long double fraction = std::fabs(x - std::trunc(x));
    if (fraction > 0.499999L && fraction < 0.500001L)
        return static_cast<int>(std::llround(x + 0.1L));
    return static_cast<int>(std::llround(x));
}

int scaleColour(int colour, long double factor)
{
    int result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int channel = (colour >> shift) & 0xFF;
        result |= std::min(255, roundHalfUp(channel * factor)) << shift;
    }
    return result;
}

// Characters at which WordWrapText may break a line.
[[maybe_unused]] bool isWordDelimiter(QChar ch)
{
    const int code = CharToCp1250(ch);
    return (code >= 1 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96) ||
           (code >= 123 && code <= 127) || (code >= 149 && code <= 151) || code == 255;
}

int hexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// ---- Formatting and conversion -------------------------------------------

QString FormatSafe(QStringView format, std::initializer_list<FormatArg> args)
{
    return FormatSafe(format, args.begin(), static_cast<qsizetype>(args.size()));
}

QString FormatSafe(QStringView format, const FormatArg *args, qsizetype count)
{
    try {
        QList<FormatArg> cut;
        cut.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            const FormatArg &a = args[i];
            if (a.kind() == FormatArg::Kind::Text && a.text().size() > 1024)
                cut.append(FormatArg(TruncateWithEllipsis(1024, a.text())));
            else
                cut.append(a);
        }
        return Format(format, cut.constData(), cut.size());
    } catch (const Exception &e) {
        return e.Message() + kCrLf + format.toString();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what()) + kCrLf + format.toString();
    } catch (...) {
        return kCrLf + format.toString();
    }
}

QString NulSeparatedToLines(const char16_t *buffer, qsizetype count)
{
    QString out;
    if (!buffer)
        return out;
    for (qsizetype i = 0; i < count; ++i) {
        if (buffer[i] == 0)
            out += kCrLf;
        else
            out.append(QChar(buffer[i]));
    }
    return out;
}

QString PCharToText(const char16_t *text) { return text ? QString::fromUtf16(text) : QString(); }

QString HtmlSchemeLink(QStringView scheme, QStringView value)
{
    if (value.isEmpty())
        return QString();
    const QString v = value.toString();
    return QStringLiteral("<A HREF=\"") + scheme.toString() + QLatin1Char(':') + v + QStringLiteral("\">") + v +
           QStringLiteral("</A>");
}

// ---- Cell builders -------------------------------------------------------

QString TextToCellLine(QStringView text)
{
    if (text.isEmpty())
        return QString();
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            out += QStringLiteral("<br>");
            ++i;
        } else if (ch.unicode() < 32) {
            out.append(QLatin1Char(' '));
        } else {
            out.append(ch);
        }
    }
    return out + kCellEnd;
}

QString TruncateWithEllipsis(int max, QStringView text)
{
    if (max <= 0 || text.size() <= max)
        return text.toString();
    QStringView cut = text.left(max);
    while (!cut.isEmpty() && cut.size() > max - 3 && cut.back() != QLatin1Char(' '))
        cut.chop(1);
    return cut.toString() + ellipsis();
}

QString AmountCellHtml(QStringView amountText)
{
    if (amountText.isEmpty())
        return QString();
    if (amountText.front() == QLatin1Char('-'))
        return QStringLiteral("<font color=\"#A61A32\">") + amountText.toString() + QStringLiteral("</font></b>");
    return amountText.toString() + QStringLiteral("</b>");
}

void UnderlineLines(QStringList &lines)
{
    for (QString &line : lines)
        if (!line.isEmpty())
            line = QStringLiteral("<u>") + line + QStringLiteral("</u>");
}

// ---- Filling to a width, joining, wrapping -------------------------------

QString PadWithChar(QChar ch, bool padLeft, int width, QStringView text)
{
    const qsizetype missing = width - text.size();
    if (missing <= 0)
        return text.toString();
    const QString fill(missing, ch);
    return padLeft ? fill + text.toString() : text.toString() + fill;
}

QString PadWithBlanks(bool padLeft, int width, QStringView text)
{
    return PadWithChar(QLatin1Char(' '), padLeft, width, text);
}

QString PadOrUnderline(int width, QStringView text)
{
    if (text.isEmpty())
        return QString(std::max(0, width), QLatin1Char('_'));
    return PadWithBlanks(false, width, text);
}

void AppendWithSeparator(QString &text, QStringView part, QStringView separator)
{
    if (part.isEmpty())
        return;
    if (text.isEmpty())
        text = part.toString();
    else
        text.append(separator).append(part);
}

void AppendLine(QString &text, QStringView line) { AppendWithSeparator(text, line, kCrLf); }

namespace {

// The two 50-character print lines of a text.
std::pair<QString, QString> splitIn50s(QStringView text)
{
    const qsizetype n = text.size();
    if (n <= 50)
        return {text.toString(), QString()};
    const std::pair<QString, QString> hard{text.left(50).toString(), text.mid(50, 50).toString()};
    if (n > 100)
        return hard;
    const qsizetype blank = text.left(51).lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return hard;
    QString second = trimmed(text.mid(blank + 1));
    if (second.size() > 50)
        return hard;
    return {text.left(blank + 1).toString(), second};
}

} // namespace

QString FirstLineOf50(QStringView text) { return splitIn50s(text).first; }

QString SecondLineOf50(QStringView text) { return splitIn50s(text).second; }

// ---- Quoting and small conversions ---------------------------------------

QString SizeText(qint64 bytes, bool longWords)
{
    if (bytes <= 1024)
        return Format(longWords ? u"%d bajtów" : u"%d B", {bytes});
    if (bytes <= 1048576)
        return Format(longWords ? u"%.1f kilobajtów" : u"%.1f kB", {bytes / 1024.0});
    if (bytes <= 1073741824)
        return Format(longWords ? u"%.1f megabajtów" : u"%.1f MB", {bytes / 1048576.0});
    return Format(longWords ? u"%.1f gigabajtów" : u"%.1f GB", {bytes / 1073741824.0});
}

int DarkerColor(int colour) { return scaleColour(colour, 0.952380952L); }

int LighterColor(int colour) { return scaleColour(colour, 1.05L); }

QString TextIf(bool flag, QStringView text) { return flag ? text.toString() : QString(); }

QString OkIf(bool flag) { return flag ? QStringLiteral("OK") : QString(); }

QString YesNoText(bool flag) { return flag ? QStringLiteral("tak") : QStringLiteral("nie"); }

bool IsIntegerText(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == QLatin1Char('$')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return false;
    const quint64 limit = hex ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    quint64 value = 0;
    for (; i < n; ++i) {
        const int d = hex ? hexDigit(text[i]) : (text[i].unicode() >= '0' && text[i].unicode() <= '9'
                                                     ? text[i].unicode() - '0'
                                                     : -1);
        if (d < 0)
            return false;
        value = value * (hex ? 16 : 10) + static_cast<quint64>(d);
        if (value > limit)
            return false;
    }
    return true;
}

bool IsNumberText(QStringView text)
{
    bool digit = false;
    for (QChar ch : text) {
        if (ch.isLetter())
            return false;
        digit = digit || (ch.unicode() >= '0' && ch.unicode() <= '9');
    }
    if (!digit)
        return false;
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    while (n > i && text[n - 1] == QLatin1Char(' '))
        --n;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool separator = false;
    for (; i < n; ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) {
            if (separator)
                return false;
            separator = true;
        } else if (ch.unicode() < '0' || ch.unicode() > '9') {
            return false;
        }
    }
    return true;
}

bool IsNotAlphaNumeric(QChar ch)
{
    return !ch.isLetter() && !(ch.unicode() >= '0' && ch.unicode() <= '9');
}
