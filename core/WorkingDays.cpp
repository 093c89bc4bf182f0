/*
 * Answers calendar questions by computation from two constant tables and a list of fixed dates,
 * keeping no state between calls. Each holiday test combines the fixed dates with offsets from a
 * freshly computed Easter; the working-day test adds the weekend, and the searches step one day at
 * a time over these tests. The deadline text works backwards: it moves each deadline forward to a
 * working day and keeps those that land on the day asked about.
 */
#include "core/WorkingDays.h"

#include <QStringList>

namespace {

// The fixed public holidays under the law of the year: 6 January from 2011,
// 24 December from 2025.
bool isFixedHoliday(int year, int month, int day)
{
    switch (month) {
    case 1: return day == 1 || (day == 6 && year >= 2011);
    case 5: return day == 1 || day == 3;
    case 8: return day == 15;
    case 11: return day == 1 || day == 11;
    case 12: return day == 25 || day == 26 || (day == 24 && year >= 2025);
    default: return false;
    }
}

// Days after Easter Sunday of the movable feasts, with their names.
struct MovableFeast {
    int offset;
    const char16_t *name;
};
constexpr MovableFeast kMovableFeasts[] = {
    {0, u"Wielkanoc"},
    {1, u"Lany Poniedziałek"},
    {60, u"Boże Ciało"},
};

// The result points into the constant table, so callers neither free it nor worry about its
// lifetime. For 30 May 2024, Easter is 31 March and the offset 60 matches.
const MovableFeast *movableFeastOf(TDateTime date)
{
    const int year = YearOf(date);
    const TDateTime easter = EasterSunday(year);
    // A year without a computed Easter has no movable feasts; its fixed holidays and weekends
    // still count.
    if (easter == 0)
        return nullptr;
    // The time part has to go before the exact comparison, or an afternoon would match no feast.
    const TDateTime day = DateOnly(date);
    for (const MovableFeast &f : kMovableFeasts)
        if (day == easter + f.offset)
            return &f;
    return nullptr;
}

// The deadline table: month 0 = every month of the date's year.
struct Deadline {
    int month;
    int day;
    const char16_t *text;
};
// Row order is the order of the lines in the text. A monthly day has to exist in every month,
// February included.
constexpr Deadline kDeadlines[] = {
    {0, 5, u"Składka na ZUS jednostek budżetowych."},
    {0, 7, u"Zaliczka na podatek dochodowy od drobnych umów zleceń i o dzieło."},
    {0, 20, u"Wpłata zryczałtowanego podatku dochodowego."},
    {0, 7, u"Karta podatkowa."},
    {0, 9, u"Wpłata składki ZUS na poczcie (Giro-Składka)."},
    {0, 10, u"Składka na ZUS osób nie zatrudniających pracowników."},
    {0, 15, u"Składka na ZUS dla płatników i osób zatrudniających pracowników."},
    {0, 25, u"VAT i akcyza."},
    {1, 15, u"Roczna deklaracja podatku od nieruchomości."},
    {1, 15, u"Złożenie oświadczenia rozliczenia podatku dochodowego przez płatnika (PIT-12)."},
    {1, 31, u"Roczne rozliczenie ryczałtu od przychodów ewidencjonowanych."},
    {2, 28, u"Roczne obliczenie podatku od dochodu pracownika, który złożył oświadczenie."},
    {3, 15, u"Podatek od nieruchomości i podatek leśny."},
    {3, 15, u"Sporządzenie informacji o przychodach i pobranych zaliczkach na podatek dochodowy."},
    {3, 31, u"Przekazanie podatnikom i pracownikom informacji o przychodach i zaliczkach za zeszły rok."},
    {4, 30, u"Roczne rozliczenie podatku dochodowego od osób fizycznych."},
    {6, 15, u"Podatek od nieruchomości i podatek leśny."},
    {9, 15, u"Podatek od nieruchomości i podatek leśny."},
    {11, 15, u"Podatek od nieruchomości i podatek leśny."},
    {2, 20, u"Zaliczka na podatek dochodowy."},
    {3, 20, u"Zaliczka na podatek dochodowy."},
    {4, 20, u"Zaliczka na podatek dochodowy."},
    {5, 20, u"Zaliczka na podatek dochodowy."},
    {6, 20, u"Zaliczka na podatek dochodowy."},
    {7, 20, u"Zaliczka na podatek dochodowy."},
    {8, 20, u"Zaliczka na podatek dochodowy."},
    {9, 20, u"Zaliczka na podatek dochodowy."},
    {10, 20, u"Zaliczka na podatek dochodowy."},
    {11, 20, u"Zaliczka na podatek dochodowy."},
    {12, 20, u"Podwójna zaliczka na podatek dochodowy."},
};

constexpr int kWorkingDaySearchLimit = 31;

} // namespace

TDateTime EasterSunday(int year)
{
    if (year < 1583 || year > 9999)
        return 0;
    // The anonymous Gregorian algorithm (Meeus/Jones/Butcher).
    const int a = year % 19;
    const int b = year / 100, c = year % 100;
    const int d = b / 4, e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // The sum holds month and day together, as 31 * month + (day - 1). For 2024, a = 10, h = 4, l
    // = 5 and m = 0 give 123: month 3, remainder 30, so 31 March.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return EncodeDate(year, month, day);
}

QString MovableFeastName(TDateTime date)
{
    const MovableFeast *f = movableFeastOf(date);
    return f ? QString::fromUtf16(f->name) : QString();
}

bool IsPublicHoliday(TDateTime date)
{
    const QDate d = DateOf(date);
    if (!d.isValid())
        return false;
    return isFixedHoliday(d.year(), d.month(), d.day()) || movableFeastOf(date) != nullptr;
}

bool IsSaturday(TDateTime date)
{
    const QDate d = DateOf(date);
    return d.isValid() && d.dayOfWeek() == Qt::Saturday;
}

bool IsSunday(TDateTime date)
{
    const QDate d = DateOf(date);
    return d.isValid() && d.dayOfWeek() == Qt::Sunday;
}

bool IsWorkingDay(TDateTime date)
{
    // Validity is tested first because the other three tests answer false for an invalid date,
    // which would otherwise pass as a working day.
    return DateOf(date).isValid() && !IsPublicHoliday(date) && !IsSaturday(date) && !IsSunday(date);
}

TDateTime NextWorkingDay(bool saturdayWorks, TDateTime date)
{
    if (!DateOf(date).isValid())
        return 0;
    TDateTime day = date;
    // From Wednesday 24 December 2025 the loop passes three holidays and reaches Saturday the
    // 27th, returned if saturdayWorks; otherwise it goes on to Monday the 29th. The time part is
    // carried along.
    for (int i = 0; i < kWorkingDaySearchLimit; ++i) {
        if (!IsPublicHoliday(day) && !IsSunday(day) && (saturdayWorks || !IsSaturday(day)))
            return day;
        day += 1;
    }
    return day;
}

TDateTime PreviousWorkingDay(TDateTime date)
{
    if (!DateOf(date).isValid())
        return 0;
    TDateTime day = date - 1;
    // The validity test also ends the loop: an invalid day is never a working day, so stepping
    // back would not stop. From 2 April 2024 it passes Easter Monday and the weekend to 29 March.
    while (DateOf(day).isValid() && !IsWorkingDay(day))
        day -= 1;
    return DateOf(day).isValid() ? day : 0;
}

QString PaymentDeadlinesText(TDateTime date)
{
    const QDate d = DateOf(date);
    if (!d.isValid())
        return {};
    const TDateTime day = DateOnly(date);
    QStringList texts;
    for (const Deadline &row : kDeadlines) {
        // A monthly row is placed in the month of the date asked about, so its move must not cross
        // a month's end. A row with its own month may: 30 April 2022, a Saturday, is found on
        // Monday 2 May.
        const TDateTime deadline = EncodeDate(d.year(), row.month == 0 ? d.month() : row.month, row.day);
        if (deadline != 0 && NextWorkingDay(false, deadline) == day)
            texts << QString::fromUtf16(row.text);
    }
    return texts.join(QStringLiteral("\r\n"));
}
