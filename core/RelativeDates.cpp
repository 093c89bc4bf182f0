/*
 * Turns a date into Polish words for its distance from today. The signed day count from
 * daysFromToday goes to relativeWords, which uses fixed phrases up to 31 days and from 366 to 700,
 * and counts months or years through approximateCount elsewhere. RelativeDateText then adds the
 * direction, while RelativeDateDistance returns the words as they are.
 */
#include "core/RelativeDates.h"

#include "core/NumberWords.h"


namespace {

// Months of 30 days or years of 365 days: a little over a whole count reads
// as the count, most of the way to the next as "ponad", the rest as "prawie".
QString approximateCount(qint64 days, qint64 unit, const char16_t *one, const char16_t *few, const char16_t *many)
{
    const qint64 whole = days / unit;
    const qint64 rest = days % unit;
    const QStringView formOne(one), formFew(few), formMany(many);
    // Multiplying instead of dividing keeps the fractions in whole numbers. With a unit of 30, 62
    // days leave 2 (20 < 30) and read as plain 2; 45 leave 15 (150 <= 240), "ponad" 1; 55 leave 25
    // (250 > 240), "prawie" 2.
    if (rest * 10 < unit) // fraction below 0.1
        return FormatCountWordNoOne(u"%d %s", formOne, formFew, whole, formMany);
    if (rest * 10 <= unit * 8) // fraction up to 0.8
        return FormatCountWordNoOne(u"ponad %d %s", formOne, formFew, whole, formMany);
    return FormatCountWordNoOne(u"prawie %d %s", formOne, formFew, whole + 1, formMany);
}

QString relativeWords(qint64 d)
{
    // Wording depends on the absolute distance; the sign matters just where a case tests future,
    // as 6 days do.
    const qint64 m = d < 0 ? -d : d;
    const bool future = d >= 0;
    switch (m) {
    case 0: return QStringLiteral("dzisiaj");
    case 1: return future ? QStringLiteral("jutro") : QStringLiteral("wczoraj");
    case 2: return future ? QStringLiteral("pojutrze") : QStringLiteral("przedwczoraj");
    case 3:
    case 4:
    case 5: return QString::number(m) + QStringLiteral(" dni");
    case 6: return future ? QStringLiteral("około tydzień") : QStringLiteral("prawie tydzień");
    case 7: return QStringLiteral("tydzień");
    case 8:
    case 9:
    case 10:
    case 11: return QStringLiteral("ponad tydzień");
    case 12:
    case 13: return future ? QStringLiteral("około dwa tygodnie") : QStringLiteral("prawie dwa tygodnie");
    case 14: return QStringLiteral("dwa tygodnie");
    case 15:
    case 16:
    case 17:
    case 18: return QStringLiteral("ponad dwa tygodnie");
    case 19:
    case 20: return future ? QStringLiteral("około trzy tygodnie") : QStringLiteral("prawie trzy tygodnie");
    case 21: return QStringLiteral("trzy tygodnie");
    case 22:
    case 23:
    case 24:
    case 25: return QStringLiteral("ponad trzy tygodnie");
    case 26:
    case 27: return future ? QStringLiteral("około cztery tygodnie") : QStringLiteral("prawie cztery tygodnie");
    case 28: return QStringLiteral("cztery tygodnie");
    case 29: return QStringLiteral("prawie miesiąc");
    case 30:
    case 31: return QStringLiteral("miesiąc");
    default: break;
    }
    // Takes 32 to 365 days; 365 is 12 months and 5 days over, so it reads "ponad" 12 months, not a
    // year.
    if (m <= 365)
        return approximateCount(m, 30, u"miesiąc", u"miesiące", u"miesięcy");
    if (m <= 511)
        return QStringLiteral("ponad rok");
    if (m <= 547)
        return QStringLiteral("prawie półtora roku");
    if (m <= 700)
        return QStringLiteral("ponad półtora roku");
    // Starts at 701 days, which leaves 336 over one year and so already reads "prawie" 2.
    return approximateCount(m, 365, u"rok", u"lata", u"lat");
}

// Whole days from today to the date; false for date 0 (or no date).
bool daysFromToday(TDateTime date, qint64 &days)
{
    if (!DateOf(date).isValid())
        return false;
    days = static_cast<qint64>(DateOnly(date) - Today());
    return true;
}

} // namespace

QString RelativeDateText(TDateTime date)
{
    qint64 d = 0;
    if (!daysFromToday(date, d))
        return {};
    const QString words = relativeWords(d);
    // The words for 0 to 2 days, such as "jutro" and "wczoraj", already carry the direction, so
    // the prefix and suffix start at 3.
    if (d > 2)
        return QStringLiteral("za ") + words;
    if (d < -2)
        return words + QStringLiteral(" temu");
    return words;
}

QString RelativeDateDistance(TDateTime date)
{
    qint64 d = 0;
    return daysFromToday(date, d) ? relativeWords(d) : QString();
}
