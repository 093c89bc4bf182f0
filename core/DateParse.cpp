/*
 * Turns text into dates, with 0 as the answer for text that cannot be read. ParseDateFlexible
 * tries its forms in a fixed order, from a plain day number through eight digits and hyphenated
 * parts to the short date format, and TryParseDateText narrows what may reach it. ParseServerDate
 * works separately, classifying blank-separated tokens. Two-digit years and plain day numbers are
 * judged against the current day, so the same text can read differently over time.
 */
#include "core/DateParse.h"

#include "core/DateTimeFormat.h"

#include <QStringList>

namespace {

// A whole number with an optional sign after leading blanks, nothing after it.
bool readInt(QStringView text, qint64 &value)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    if (i >= text.size())
        return false;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The bound is tested before the multiplication, so v stays near 10^12 at most and cannot
        // overflow.
        if (c < u'0' || c > u'9' || v > 100000000000LL)
            return false;
        v = v * 10 + (c - u'0');
    }
    value = negative ? -v : v;
    return true;
}

qint64 intOrZero(QStringView text)
{
    qint64 v = 0;
    return readInt(text, v) ? v : 0;
}

bool isAcceptedYear(qint64 year) { return year >= 1991 && year <= 2099; }

TDateTime encode(qint64 year, qint64 month, qint64 day)
{
    // Rejecting wild values first also keeps the narrowing to int below from changing them.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    return EncodeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

// The short date format's reader: day, month and an optional year separated
// by the date separator, blanks allowed around the whole.
TDateTime parseShortDate(QStringView text)
{
    const QStringView t = text.trimmed();
    int values[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int parts = 0;
    qsizetype i = 0;
    while (true) {
        // Reached with three parts only after a third separator, so a date with a trailing
        // separator is refused.
        if (parts == 3)
            return 0;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            // Four digits at most per part, which also keeps the int value below 10000.
            if (++digits[parts] > 4)
                return 0;
            values[parts] = values[parts] * 10 + (t[i].unicode() - u'0');
            ++i;
        }
        if (digits[parts] == 0)
            return 0;
        ++parts;
        if (i == t.size())
            break;
        if (t[i] != DateSeparator())
            return 0;
        ++i;
    }
    if (parts < 2)
        return 0;
    const int thisYear = YearOf(Today());
    int year = thisYear;
    if (parts == 3) {
        year = values[2];
        if (digits[2] <= 2) {
            // The century window: within the 50 years before this year.
            const int windowStart = thisYear - 50;
            // With thisYear 2024 the window starts at 1974: 74 becomes 1974 and stays, while 73
            // becomes 1973 and moves on to 2073. Years written with three or four digits are taken
            // literally.
            year += windowStart / 100 * 100;
            if (year < windowStart)
                year += 100;
        }
    }
    return encode(year, values[1], values[0]);
}

} // namespace

TDateTime ParseDateFlexible(QStringView text)
{
    const qint64 n = intOrZero(text);
    const TDateTime today = Today();
    // A number less than 3650 days away from today is taken as the day number itself. This comes
    // before the length check, so short numbers can still match.
    if (today - 3650 < n && n < today + 3650)
        return static_cast<TDateTime>(n);
    if (text.size() < 5)
        return 0;

    if (text.size() == 8 && n > 20000000) {
        bool allDigits = true;
        for (QChar c : text)
            allDigits = allDigits && c >= u'0' && c <= u'9';
        if (allDigits)
            return DateFromYmdInt(static_cast<int>(n));
    }

    // Parts that are missing or not numeric count as 0, which encode refuses, so such text falls
    // through to the short date format. "2024-05-17" gives a = 2024 and c = 17; "17-05-2024" gives
    // the reverse.
    const QList<QStringView> parts = text.split(u'-');
    const qint64 a = intOrZero(parts.value(0));
    const qint64 b = parts.size() > 1 ? intOrZero(parts[1]) : 0;
    const qint64 c = parts.size() > 2 ? intOrZero(parts[2]) : 0;
    TDateTime result = 0;
    if (isAcceptedYear(a))
        result = encode(a, b, c);
    if (isAcceptedYear(c)) {
        const TDateTime dayFirst = encode(c, b, a);
        if (dayFirst != 0)
            result = dayFirst;
    }
    if (result != 0)
        return result;
    return parseShortDate(text);
}

bool TryParseDateText(QStringView text, TDateTime &date)
{
    // Shuts out the day numbers, eight-digit dates and texts with blanks that ParseDateFlexible
    // would also try. On failure date keeps its old value.
    if (text.contains(u' ') || text.count(u'-') != 2)
        return false;
    const TDateTime d = ParseDateFlexible(text);
    if (d == 0)
        return false;
    date = d;
    return true;
}

TDateTime ParseServerDate(QStringView text)
{
    QString t = text.toString().toLower();
    // The longer header name goes first so that its colon is removed too. The text is already in
    // lower case, as these patterns and the month names below need.
    for (const char16_t *noise : {u"last-modified:", u"last-modified", u"gmt", u","})
        t.replace(QString::fromUtf16(noise), QStringLiteral(" "));
    // Blanks left over after this only produce empty tokens, which match no month, number or time.
    t.replace(QStringLiteral("  "), QStringLiteral(" "));

    static const char16_t *const months[12] = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                               u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    const QStringList tokens = t.split(QLatin1Char(' '));
    // The token after the last blank is not examined: a server date ends with
    // " GMT", whose removal leaves the blank that closes the time.
    const qsizetype examined = tokens.size() - 1;
    qint64 year = 0, month = 0, day = 0;
    TDateTime time = 0;
    for (qsizetype k = 0; k < examined; ++k) {
        const QString &token = tokens[k];
        for (int m = 0; m < 12; ++m)
            if (token == QStringView(months[m]))
                month = m + 1;
        qint64 v = 0;
        if (readInt(token, v)) {
            // Numbers are told apart by size alone: 1 to 31 is the day, 1999 and up the year, and
            // anything between is ignored. A later match replaces an earlier one.
            if (v >= 1 && v <= 31)
                day = v;
            else if (v >= 1999)
                year = v;
        }
        if (token.count(QLatin1Char(':')) == 2) {
            const QStringList hms = token.split(QLatin1Char(':'));
            qint64 h, mi, s;
            // A malformed time rejects the whole text, whereas a text with no time at all yields
            // midnight.
            if (!readInt(hms[0], h) || !readInt(hms[1], mi) || !readInt(hms[2], s))
                return 0;
            if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
                return 0;
            time = EncodeTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s));
        }
    }
    if (year == 0 || month == 0 || day == 0)
        return 0;
    const TDateTime date = encode(year, month, day);
    // Without this test a date that encode refused would come back as a bare time instead of 0.
    return date == 0 ? 0 : date + time;
}
