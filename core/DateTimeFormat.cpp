/*
 * Turns day-number dates into text by walking a pattern letter by letter, and builds the fixed
 * Polish styles on top of that walk. FormatDateTime splits the value into its calendar and clock
 * parts and hands them to appendFormat, which writes each token and calls itself for tokens that
 * stand for a whole format. FormatDateTimeExt first puts the genitive month name or Roman numeral
 * into the pattern as quoted text, then runs the same engine. The styles mostly pick a pattern and
 * decide what date 0 gives. The one piece of changeable state is the date separator, read whenever
 * a pattern contains '/'.
 */
#include "core/DateTimeFormat.h"

#include "core/Options.h"
#include "core/TextCase.h"

#include <cmath>

namespace {

// Affects only patterns with '/', such as the one in ShortDateFormat. FormatDateShort and
// FormatDateIso spell out their own '-' and don't follow it.
QChar g_dateSeparator = QLatin1Char('-');

constexpr const char16_t *kLongMonths[12] = {
    u"styczeń", u"luty", u"marzec", u"kwiecień", u"maj", u"czerwiec",
    u"lipiec", u"sierpień", u"wrzesień", u"październik", u"listopad", u"grudzień",
};
// Polish puts the month in the genitive after a day number ("5 stycznia") and in the nominative on
// its own ("styczeń 2007"), so both sets are needed.
constexpr const char16_t *kGenitiveMonths[12] = {
    u"stycznia", u"lutego", u"marca", u"kwietnia", u"maja", u"czerwca",
    u"lipca", u"sierpnia", u"września", u"października", u"listopada", u"grudnia",
};
constexpr const char16_t *kShortMonths[12] = {
    u"sty", u"lut", u"mar", u"kwi", u"maj", u"cze", u"lip", u"sie", u"wrz", u"paź", u"lis", u"gru",
};
constexpr const char16_t *kLongDays[7] = {
    u"poniedziałek", u"wtorek", u"środa", u"czwartek", u"piątek", u"sobota", u"niedziela",
};
constexpr const char16_t *kShortDays[7] = {
    u"pon.", u"wt.", u"śr.", u"czw.", u"pt.", u"sob.", u"niedz.",
};

// The index is 1-based, as months and weekdays are numbered, so a 0 from a date that couldn't be
// decoded gives an empty name instead of reading before the table.
QString nameOf(const char16_t *const *names, int count, int index)
{
    return index >= 1 && index <= count ? QString::fromUtf16(names[index - 1]) : QString();
}

struct Parts {
    int year, month, day, dayOfWeek;
    int hour, minute, second, msec;
};

// Pads with zeros but never cuts: 5 with two digits gives "05", while 250 with one digit still
// gives "250".
void appendNumber(QString &out, int value, int digits)
{
    out += QString::number(value).rightJustified(digits, QLatin1Char('0'));
}

// The length test comes first so that a pattern ending in the middle of a marker, such as "h:nn
// a", simply doesn't match.
bool startsWithIgnoringCase(QStringView text, qsizetype at, QStringView what)
{
    return text.size() - at >= what.size()
        && text.mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// True when the hour token at `from` is followed (before the next hour token
// and outside quotes) by a 12-hour marker.
bool twelveHourClockAhead(QStringView format, qsizetype from)
{
    bool quoted = false;
    for (qsizetype p = from; p < format.size(); ++p) {
        const QChar c = format[p];
        if (c == u'\'' || c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'a' || c == u'A')) {
            // The first unquoted 'a' settles the question: if it doesn't begin a marker, the hour
            // stays on the 24-hour clock even when a marker comes later.
            return startsWithIgnoringCase(format, p, u"am/pm") || startsWithIgnoringCase(format, p, u"a/p")
                || startsWithIgnoringCase(format, p, u"ampm");
        } else if (c == u'h' || c == u'H') {
            // A later hour token does its own look-ahead, so a marker beyond it belongs to that
            // one.
            return false;
        }
    }
    return false;
}

// The index i always points past the characters already consumed, so each branch must move it over
// its whole token. The level counts nested formats and stops the recursion at 2.
void appendFormat(QString &out, QStringView format, const Parts &t, int level)
{
    char16_t lastToken = u' ';
    bool twelveHour = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar starter = format[i];
        ++i;
        char16_t token = starter.unicode();
        if (isAsciiLetter(starter)) {
            token = starter.toUpper().unicode();
            // An 'm' is read as minutes only while the last letter token was an hour. In "hh:mm
            // mm" the first pair becomes N, which is then the last token, so the second pair is
            // the month. Punctuation and quoted text leave lastToken alone, which is why the ':'
            // in "h:mm" doesn't matter.
            if (token == u'M' && lastToken == u'H')
                token = u'N';
            lastToken = token;
        }
        // The length of the run of the same character that starts here.
        const auto takeCount = [&]() {
            // The starter itself is already consumed, hence the count from 1. The comparison is
            // case-sensitive, so "dD" is two single tokens, not one "dd".
            int count = 1;
            while (i < format.size() && format[i] == starter) {
                ++i;
                ++count;
            }
            return count;
        };
        switch (token) {
        case u'Y': {
            const int count = takeCount();
            if (count <= 2)
                appendNumber(out, t.year % 100, 2);
            else
                appendNumber(out, t.year, 4);
            break;
        }
        case u'M': {
            const int count = takeCount();
            if (count <= 2)
                appendNumber(out, t.month, count);
            else if (count == 3)
                out += ShortMonthName(t.month);
            else
                out += LongMonthName(t.month);
            break;
        }
        case u'D': {
            // One to four letters give the day or its weekday name; five give the short date
            // format and six or more the long one, both through a nested call.
            const int count = takeCount();
            if (count <= 2)
                appendNumber(out, t.day, count);
            else if (count == 3)
                out += ShortDayName(t.dayOfWeek);
            else if (count == 4)
                out += LongDayName(t.dayOfWeek);
            else if (level < 2)
                appendFormat(out, count == 5 ? ShortDateFormat() : LongDateFormat(), t, level + 1);
            break;
        }
        case u'H': {
            const int count = takeCount();
            // Runs after takeCount, so the search starts behind this token's own letters;
            // otherwise the second 'h' of "hh" would end it at once.
            twelveHour = twelveHourClockAhead(format, i);
            int hour = t.hour;
            // On the 12-hour clock midnight and noon both read 12: hour 0 becomes 12, 12 stays,
            // and 15 becomes 3.
            if (twelveHour) {
                if (hour == 0)
                    hour = 12;
                else if (hour > 12)
                    hour -= 12;
            }
            appendNumber(out, hour, qMin(count, 2));
            break;
        }
        case u'N':
            appendNumber(out, t.minute, takeCount() == 1 ? 1 : 2);
            break;
        case u'S':
            appendNumber(out, t.second, takeCount() == 1 ? 1 : 2);
            break;
        case u'Z':
            appendNumber(out, t.msec, qMin(takeCount(), 3));
            break;
        case u'T':
            // Both branches call takeCount, because the run of letters has to be consumed even
            // when the nesting limit suppresses its output.
            if (level < 2)
                appendFormat(out, takeCount() == 1 ? ShortTimeFormat() : LongTimeFormat(), t, level + 1);
            else
                takeCount();
            break;
        case u'C':
            takeCount();
            if (level < 2) {
                appendFormat(out, ShortDateFormat(), t, level + 1);
                // Milliseconds don't count here: a value half a second after midnight prints the
                // date alone.
                if (t.hour != 0 || t.minute != 0 || t.second != 0) {
                    out += QLatin1Char(' ');
                    appendFormat(out, LongTimeFormat(), t, level + 1);
                }
            }
            break;
        case u'A': {
            // The position of the 'a' itself, since i has already moved past it.
            const qsizetype at = i - 1;
            if (startsWithIgnoringCase(format, at, u"am/pm")) {
                // Copies the half of the marker that applies, keeping its case: for "am/pm" at
                // 15:00 the two characters from at + 3, "pm". Then i skips all five characters.
                out += format.mid(t.hour >= 12 ? at + 3 : at, 2);
                i = at + 5;
            } else if (startsWithIgnoringCase(format, at, u"a/p")) {
                out += format[t.hour >= 12 ? at + 2 : at];
                i = at + 3;
            } else if (startsWithIgnoringCase(format, at, u"ampm")) {
                out += t.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
                i = at + 4;
            } else {
                out += starter;
            }
            break;
        }
        case u'/':
            out += DateSeparator();
            break;
        case u':':
            out += TimeSeparator();
            break;
        case u'\'':
        case u'"': {
            const qsizetype end = format.indexOf(starter, i);
            // A quote that is never closed makes the rest of the pattern literal.
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.mid(i, stop - i);
            i = end < 0 ? format.size() : end + 1;
            break;
        }
        default:
            out += starter;
            break;
        }
    }
}

// Replaces the first occurrence of `what` in `text`.
void replaceFirst(QString &text, QStringView what, const QString &with)
{
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.replace(at, what.size(), with);
}

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

// --- conventions ---------------------------------------------------------------

QChar DateSeparator() { return g_dateSeparator; }

void SetDateSeparator(QChar separator) { g_dateSeparator = separator; }

QChar TimeSeparator() { return QLatin1Char(':'); }

QString ShortDateFormat() { return QStringLiteral("d/mm/yyyy"); }
QString LongDateFormat() { return QStringLiteral("d mmmm yyyy"); }
QString ShortTimeFormat() { return QStringLiteral("hh:nn"); }
QString LongTimeFormat() { return QStringLiteral("hh:nn:ss"); }

QString LongMonthName(int month) { return nameOf(kLongMonths, 12, month); }
QString GenitiveMonthName(int month) { return nameOf(kGenitiveMonths, 12, month); }
QString ShortMonthName(int month) { return nameOf(kShortMonths, 12, month); }
QString LongDayName(int dayOfWeek) { return nameOf(kLongDays, 7, dayOfWeek); }
QString ShortDayName(int dayOfWeek) { return nameOf(kShortDays, 7, dayOfWeek); }

// --- the engine ------------------------------------------------------------------

QString FormatDateTime(QStringView pattern, TDateTime value)
{
    // 0 is an ordinary day for the engine; the styles below treat it as "no date".
    const QDate d = value == 0 ? QDate(1899, 12, 30) : DateOf(value);
    if (!d.isValid())
        return {};
    // QDate numbers weekdays from Monday = 1, which is the order of the day name tables. The clock
    // fields start at 0 and are filled in by DecodeTime.
    Parts t{d.year(), d.month(), d.day(), d.dayOfWeek(), 0, 0, 0, 0};
    DecodeTime(value, t.hour, t.minute, t.second, t.msec);
    QString out;
    appendFormat(out, pattern.isEmpty() ? QStringView(u"c") : pattern, t, 0);
    return out;
}

// The replacements must come before FormatDateTime, which would read "mmmmm" as the nominative
// month name. Date 5 January 2007 with "d mmmmm yyyy" becomes the pattern d "stycznia" yyyy and
// then "5 stycznia 2007".
QString FormatDateTimeExt(QStringView pattern, TDateTime date)
{
    if (date == 0)
        return QStringLiteral("-");
    QString p = pattern.toString();
    const int month = MonthOf(date);
    // The month is 0 for a value out of range; the pattern then stays as it is and FormatDateTime
    // returns an empty text.
    if (month >= 1 && month <= 12) {
        // The quotes are essential: letters such as 's', 'y', 'c' and 'z' in "stycznia" would
        // otherwise be taken as tokens.
        replaceFirst(p, u"mmmmm", quoted(GenitiveMonthName(month)));
        replaceFirst(p, u"%r", quoted(LowerText(RomanNumeral(month))));
        replaceFirst(p, u"%R", quoted(RomanNumeral(month)));
    }
    QString out = FormatDateTime(p, date);
    // Done on the finished text, because a real quote character in the pattern would have started
    // a literal. A '#' or '`' that came from a literal is converted too.
    out.replace(QLatin1Char('#'), QLatin1Char('"'));
    out.replace(QLatin1Char('`'), QLatin1Char('\''));
    return out;
}

// Joins one table entry for each decimal digit to a run of M for the thousands: 1994 gives M, CM,
// XC and IV, so "MCMXCIV".
QString RomanNumeral(int number)
{
    if (number < 1 || number > 3998)
        return QString::number(number);
    static const char *const hundreds[10] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char *const tens[10] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char *const units[10] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    QString out(number / 1000, QLatin1Char('M'));
    out += QLatin1String(hundreds[number / 100 % 10]);
    out += QLatin1String(tens[number / 10 % 10]);
    out += QLatin1String(units[number % 10]);
    return out;
}

// --- the fixed styles --------------------------------------------------------------

QString FormatDateShort(TDateTime date) { return date == 0 ? QString() : FormatDateTime(u"d-mm-yyyy", date); }

QString FormatDateShortIfSet(TDateTime date) { return FormatDateShort(date); }

QString FormatDateIso(TDateTime date) { return date == 0 ? QString() : FormatDateTime(u"yyyy-mm-dd", date); }

QString FormatDateSystem(TDateTime date) { return date == 0 ? QString() : FormatDateTime(u"ddddd", date); }

// The test for 0 is needed here because FormatDateTimeExt would answer "-", while this style
// promises an empty text.
QString FormatDateLong(TDateTime date)
{
    return date == 0 ? QString() : LowerText(FormatDateTimeExt(u"d mmmmm yyyy", date));
}

QString FormatDateFull(TDateTime date)
{
    return date == 0 ? QString() : LowerText(FormatDateTimeExt(u"dddd, d mmmmm yyyy", date));
}

QString FormatDateTimeFull(TDateTime date) { return LowerText(FormatDateTimeExt(u"dddd, d mmmmm yyyy, h:mm", date)); }

QString FormatDateTimeAbbrev(TDateTime date) { return LowerText(FormatDateTimeExt(u"ddd, d mmm yyyy, h:mm", date)); }

QString FormatDateTimeStamp(TDateTime date) { return LowerText(FormatDateTimeExt(u"dd-mm-yyyy hh:mm:ss", date)); }

// The remaining fraction is a value on day 0, which the engine accepts as a date, so only its time
// shows. Midnight can't be told from a missing time and gives an empty text.
QString FormatTimeHM(TDateTime time)
{
    const TDateTime t = TimeOnly(time);
    return t == 0 ? QString() : FormatDateTime(u"hh:mm", t);
}

QString FormatDateByOption(TDateTime date)
{
    return Opcje().DataCyfrowo ? FormatDateShort(date) : FormatDateLong(date);
}

// Compares whole days, so two times on the same day print one date.
QString DateRangeShortText(TDateTime start, TDateTime end)
{
    if (DateOnly(start) == DateOnly(end))
        return FormatDateShort(start);
    return FormatDateShort(start) + QStringLiteral("..") + FormatDateShort(end);
}

QString DateRangeLongText(TDateTime start, TDateTime end)
{
    if (DateOnly(start) == DateOnly(end))
        return FormatDateLong(start);
    return FormatDateLong(start) + QStringLiteral("..") + FormatDateLong(end);
}

// Tries the shortest wording first. The comparisons are exact, so both ends should be whole days:
// an end with a time of day is not recognised as the last day of a month or year.
QString PeriodText(TDateTime start, TDateTime end)
{
    if (start == end)
        return FormatDateLong(start);
    // Uses the plain engine, whose "mmmm" is the nominative name, as a month without a day number
    // requires.
    if (start == FirstDayOfMonth(start) && end == LastDayOfMonth(start))
        return FormatDateTime(u"mmmm yyyy", start);
    if (start == FirstDayOfYear(start) && end == LastDayOfYear(start))
        return FormatDateTimeExt(u"\"rok \"yyyy", start);
    const QString to = QStringLiteral(" do ") + FormatDateLong(end);
    if (!IsSameYear(start, end))
        return QStringLiteral("od ") + FormatDateLong(start) + to;
    // Within one month the start needs only its day number, since the end already names the month
    // and year.
    if (IsSameMonth(start, end))
        return QStringLiteral("od ") + QString::number(DayOf(start)) + to;
    return QStringLiteral("od ") + LowerText(FormatDateTimeExt(u"d mmmmm", start)) + to;
}

QString FormatDatePastRed(TDateTime date)
{
    const QString text = FormatDateShort(date);
    if (date > 0 && DateOnly(date) < Today())
        return QStringLiteral("<font color=\"#A61A32\">") + text + QStringLiteral("</font>");
    return text;
}

QString DueDateHtml(TDateTime date) { return DueDateHtml(date, Today()); }

// The given today must be a whole day. With a time of day in it, a date due today would compare as
// earlier and turn red.
QString DueDateHtml(TDateTime date, TDateTime today)
{
    const QString text = FormatDateShort(date);
    // Covers date 0 and values out of range, so no empty font tags are produced.
    if (text.isEmpty())
        return text;
    const TDateTime day = DateOnly(date);
    if (day < today)
        return QStringLiteral("<font color=\"#A61A32\"><b>") + text + QStringLiteral("</b></font>");
    // With today on 5 January, 18 January minus 14 days is the 4th and still navy; 19 January
    // gives the 5th, which is not before today, and stays plain.
    if (day - 14 < today)
        return QStringLiteral("<font color=\"clNavy\"><b>") + text + QStringLiteral("</b></font>");
    return text;
}

QString FormatDueDate(bool plain, TDateTime date) { return plain ? FormatDateShort(date) : DueDateHtml(date); }

// Works on the length of the span, so a negative value reads like a positive one. Seconds appear
// only when there are neither hours nor minutes: 2 h 5 min 30 s gives "2 godz. 5 min.", and a day
// and a half gives "36 godz.".
QString DurationText(TDateTime time)
{
    // Whole hours of the span, days included.
    const double ms = std::isfinite(time) ? std::round(std::fabs(time) * 86400000.0) : 0.0;
    // The bound keeps the conversion to an integer within range; a longer span, like a value that
    // isn't finite, reads as "0 sek.".
    const qint64 total = ms < 9.0e15 ? static_cast<qint64>(ms) : 0;
    const qint64 hours = total / 3600000;
    const int minutes = static_cast<int>(total / 60000 % 60);
    int seconds = static_cast<int>(total / 1000 % 60);
    const int msec = static_cast<int>(total % 1000);

    QString out;
    if (hours != 0)
        out += QString::number(hours) + QStringLiteral(" godz. ");
    if (minutes != 0)
        out += QString::number(minutes) + QStringLiteral(" min. ");
    if (hours == 0 && minutes == 0) {
        // From two seconds up the fraction is dropped, so 40.9 s reads "40 sek."; below that
        // hundredths are shown, as in "1,50 sek.".
        if (seconds > 1) {
            out += QString::number(seconds) + QStringLiteral(" sek. ");
        } else if (seconds != 0 || msec != 0) {
            // Hundredths of a second, rounded half up.
            int hundredths = (msec + 5) / 10;
            // Rounding can reach a full second: 1.996 s gives (996 + 5) / 10 = 100 hundredths,
            // which is carried to make "2,00 sek.".
            if (hundredths == 100) {
                ++seconds;
                hundredths = 0;
            }
            out += QString::number(seconds) + QLatin1Char(',') + QString::number(hundredths).rightJustified(2, QLatin1Char('0'))
                + QStringLiteral(" sek. ");
        } else {
            out += QStringLiteral("0 sek. ");
        }
    }
    // Each unit is added with a trailing space, and the last one is removed here.
    return out.trimmed();
}
