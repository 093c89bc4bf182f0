/*
 * Turns a date into Polish calendar texts: name days, zodiac sign, holiday and odd-day note, and
 * joins these into day descriptions, as HTML or as plain lines. Name days and signs come from
 * fixed tables, holidays from MovableFeastName and then a table, and odd-day notes from an ini
 * file in the program folder. The functions keep no state and can be called in any order. For an
 * invalid date the texts are empty and the sign and glyph numbers are 0.
 */
#include "core/CalendarTexts.h"

#include "core/DateTimeFormat.h"
#include "core/Settings.h"
#include "core/TextSearch.h"
#include "core/WorkingDays.h"
#include "platform/ProgramFolder.h"

#include <cmath>

namespace {

#include "core/CalendarTexts.inc"

// Only the start is stored; a sign lasts until the day before the next one begins, so Baran runs
// from 21 March to 20 April. The genitive is needed for the phrase "w znaku".
struct ZodiacSign {
    int month; // the month and day the sign begins
    int day;
    const char16_t *name;
    const char16_t *genitive;
};

// By sign number (index + 1), from Baran.
constexpr ZodiacSign kSigns[12] = {
    {3, 21, u"Baran", u"Barana"},         {4, 21, u"Byk", u"Byka"},
    {5, 22, u"Bliźnięta", u"Bliźniąt"},   {6, 22, u"Rak", u"Raka"},
    {7, 23, u"Lew", u"Lwa"},              {8, 23, u"Panna", u"Panny"},
    {9, 23, u"Waga", u"Wagi"},            {10, 24, u"Skorpion", u"Skorpiona"},
    {11, 23, u"Strzelec", u"Strzelca"},   {12, 22, u"Koziorożec", u"Koziorożca"},
    {1, 21, u"Wodnik", u"Wodnika"},       {2, 21, u"Ryby", u"Ryb"},
};

// The glyph store's ordinal of the first sign's picture; the others follow.
constexpr int kFirstZodiacGlyph = 182;

struct Observance {
    int month;
    int day;
    const char16_t *name;
};

// HolidayName takes the first entry that matches month and day, so a second entry for the same day
// would never show; two names for one day share an entry.
constexpr Observance kObservances[] = {
    {1, 1, u"Nowy Rok"},
    {1, 6, u"Trzech Króli"},
    {1, 21, u"Dzień Babci"},
    {1, 22, u"Dzień Dziadka"},
    {2, 14, u"Dzień Zakochanych"},
    {3, 8, u"Dzień Kobiet"},
    {5, 1, u"św. Józefa Robotnika albo Święto Pracy"},
    {5, 3, u"Święto Konstytucji"},
    {5, 8, u"Dzień Zwycięstwa"},
    {5, 26, u"Dzień Matki"},
    {6, 1, u"Dzień Dziecka"},
    {6, 11, u"Zielone Świątki"},
    {6, 23, u"Dzień Ojca"},
    {11, 1, u"Wszystkich Świętych albo Święto Zmarłych"},
    {11, 2, u"Zaduszki"},
    {11, 11, u"Święto Niepodległości"},
    {12, 24, u"Wigilia"},
    {12, 25, u"Boże Narodzenie"},
    {12, 26, u"św. Szczepana"},
    {12, 31, u"Sylwester"},
};

const QString OddDaysFileName = QStringLiteral("dziwnedni.vqx");

// "<week> tydzień, <day> dzień roku, słońce w znaku <sign in the genitive>"
QString WeekDaySignText(TDateTime date)
{
    // Does not test the date itself; its callers have done so before they come here.
    return QStringLiteral(u"%1 tydzień, %2 dzień roku, słońce w znaku %3")
        .arg(WeekNumberSimple(date))
        .arg(DayNumberInYear(date))
        .arg(ZodiacSignGenitive(date));
}

} // namespace

QString NameDaysOf(int month, int day)
{
    // The limits only keep the indexes inside the table and do not check the calendar: 30 February
    // passes, so short months need 31 entries too.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return QString();
    return QString::fromUtf16(kNameDays[month - 1][day - 1]);
}

QString NameDaysText(TDateTime date)
{
    const QDate d = DateOf(date);
    return d.isValid() ? NameDaysOf(d.month(), d.day()) : QString();
}

int ZodiacSignOf(TDateTime date)
{
    const QDate d = DateOf(date);
    if (!d.isValid())
        return 0;
    // The sign that began last: the latest start not after the day, where a
    // day before 21 January still belongs to Koziorożec of the year before.
    int sign = 10;
    // Lies below every possible key, so the first start that is not after the day is accepted.
    int bestKey = -1;
    // Month and day as one number that sorts like the calendar. 5 March is 305, the latest start
    // up to it is 221, which gives Ryby, sign 12. 15 January is 115, no start qualifies, and the
    // preset 10 stays.
    const int key = d.month() * 100 + d.day();
    for (int i = 0; i < 12; ++i) {
        const int start = kSigns[i].month * 100 + kSigns[i].day;
        // The table begins in March, so its starts are not in ascending order and the loop has to
        // go through all twelve.
        if (start <= key && start > bestKey) {
            bestKey = start;
            sign = i + 1;
        }
    }
    return sign;
}

QString ZodiacSignName(TDateTime date)
{
    const int sign = ZodiacSignOf(date);
    return sign ? QString::fromUtf16(kSigns[sign - 1].name) : QString();
}

QString ZodiacSignGenitive(TDateTime date)
{
    const int sign = ZodiacSignOf(date);
    return sign ? QString::fromUtf16(kSigns[sign - 1].genitive) : QString();
}

int ZodiacGlyph(TDateTime date)
{
    const int sign = ZodiacSignOf(date);
    // Signs count from 1, hence the minus 1: Byk, sign 2, gives 183. A 0 means no picture.
    return sign ? kFirstZodiacGlyph + sign - 1 : 0;
}

QString HolidayName(TDateTime date)
{
    const QDate d = DateOf(date);
    if (!d.isValid())
        return QString();
    // Asked first, so a movable feast hides a fixed observance on the same day; the two are not
    // joined.
    const QString feast = MovableFeastName(date);
    if (!feast.isEmpty())
        return feast;
    for (const Observance &o : kObservances)
        if (o.month == d.month() && o.day == d.day())
            return QString::fromUtf16(o.name);
    return QString();
}

QString OddDayText(TDateTime date)
{
    const QDate d = DateOf(date);
    if (!d.isValid())
        return QString();
    // The month is the section and the day the key, both without leading zeros: 5 March is key 5
    // in section 3. A day without an entry gives the empty default.
    const QString text = ReadIniString(ProgramFolder() + OddDaysFileName, QString::number(d.month()),
                                       QString::number(d.day()), QString());
    return CapitalizeAddress(text);
}

QString DayInfoHtml(TDateTime date)
{
    if (!DateOf(date).isValid())
        return QString();
    QString html = HolidayName(date);
    if (!html.isEmpty())
        html += QStringLiteral("<br>");
    return html + WeekDaySignText(date);
}

QString DayInfoText(TDateTime date)
{
    if (!DateOf(date).isValid())
        return QString();
    // Empty parts are kept, so a day without a holiday or note still has its blank line and each
    // text keeps its place.
    const QStringList lines = {FormatDateFull(date), WeekDaySignText(date), NameDaysText(date),
                               OddDayText(date), HolidayName(date)};
    return lines.join(QStringLiteral("\r\n"));
}

QString DayDescriptionHtml(TDateTime date)
{
    if (!DateOf(date).isValid())
        return QString();
    // The inner quotes mark literal text, so the tags and the comma are not taken for format
    // codes.
    QString html = FormatDateTimeExt(u"\"<b>\"dddd\"</b>, \"d ", date) + FormatDateTimeExt(u"mmmmm yyyy", date);
    const QString names = NameDaysText(date);
    if (!names.isEmpty())
        html += QStringLiteral("<br>imieniny ") + names;
    const QString holiday = HolidayName(date);
    if (!holiday.isEmpty())
        html += QStringLiteral("<br><b>") + holiday + QStringLiteral("</b>");
    return html + QStringLiteral(", ") + WeekDaySignText(date);
}

QString DayDescriptionWithWorkday(TDateTime date)
{
    if (!DateOf(date).isValid())
        return QString();
    const TDateTime next = NextWorkingDay(false, date);
    const QString description = DayDescriptionHtml(date);
    // The whole part of a date value is the day, so rounding down ignores the time: 45000.75 and
    // 45000.0 are the same day. Equal days mean the date itself is a working day.
    if (std::floor(next) == std::floor(date))
        return description + QStringLiteral(", dzień roboczy");
    return description + QStringLiteral(", najbliższy dzień roboczy: ") + FormatDateFull(next);
}
