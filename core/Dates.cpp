/*
 * Converts between calendar dates and day numbers counted from 30 December 1899, with the time of
 * day as the fraction, and does calendar and billing arithmetic on them. Values go through a QDate
 * and back: rawDate and DateOf read one, dayValue writes one. An invalid date or a value out of
 * range ends up as 0 in most routines, and 0 also stands for "no date". NextBillingPeriod combines
 * the month helpers to find the next invoice day and the period it covers. Only Today and Now read
 * the clock, and the billing code does so through Today.
 */
#include "core/Dates.h"

#include "platform/Clock.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr qint64 kJulianDayOfZero = 2415019; // 30 December 1899
constexpr double kFirstValue = -693593.0;    // 1 January 0001
// Exclusive, so that any time on 31 December 9999 is still in range.
constexpr double kEndValue = 2958466.0;      // 1 January 10000
constexpr qint64 kMsecPerDay = 86400000;

// Must be checked before a value is cast to an integer; it also rejects NaN and infinities.
bool inRange(double v) { return std::isfinite(v) && v >= kFirstValue && v < kEndValue; }

// Cuts toward zero, which suits negative values because their fraction points away from zero:
// -1.25 is day -1 at 06:00.
qint64 dayNumber(double v) { return static_cast<qint64>(std::trunc(v)); }

// The day of a value, 0 included (30 December 1899); null out of range.
QDate rawDate(double v)
{
    if (!inRange(v))
        return {};
    return QDate::fromJulianDay(dayNumber(v) + kJulianDayOfZero);
}

// Milliseconds since midnight, never a whole day (which would move the date).
int msecOfDay(double v)
{
    if (!inRange(v))
        return 0;
    const double frac = std::fabs(v - std::trunc(v));
    const qint64 ms = std::llround(frac * kMsecPerDay);
    return static_cast<int>(ms >= kMsecPerDay ? kMsecPerDay - 1 : ms);
}

// An invalid date gives 0, which is also the number of 30 December 1899, so callers that must tell
// the two apart check the QDate first.
double dayValue(QDate d)
{
    return d.isValid() ? static_cast<double>(d.toJulianDay() - kJulianDayOfZero) : 0.0;
}

// The day clamped to the month's length; a null date when the year is not
// one of 1..9999.
QDate clampedDate(int year, int month, int day)
{
    if (year < 1 || year > 9999)
        return {};
    // A month outside 1..12 has length 0; the day is then raised to 1 and QDate rejects the month,
    // so the result is still null.
    const int len = DaysInMonthOf(month, year);
    if (day > len)
        day = len;
    if (day < 1)
        day = 1;
    return QDate(year, month, day);
}

// Counts months from year 0 so that year ends need no special case: January 2007 less 2 is 2007 *
// 12 + 0 - 2 = 24082, which is year 2006 and month 11. The day is clamped, so 31 January 2007 plus
// one month is 28 February, and going back gives 28 January.
QDate addMonthsRaw(int months, QDate d)
{
    if (!d.isValid())
        return {};
    const qint64 index = static_cast<qint64>(d.year()) * 12 + (d.month() - 1) + months;
    // Rounds down for negative indexes too, which keeps the month within 1..12.
    const qint64 year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const int month = static_cast<int>(index - year * 12) + 1;
    if (year < 1 || year > 9999)
        return {};
    return clampedDate(static_cast<int>(year), month, d.day());
}

} // namespace

// --- values and conversions --------------------------------------------------

TDateTime DateValue(QDate date) { return dayValue(date); }

TDateTime DateTimeValue(const QDateTime &time)
{
    if (!time.isValid())
        return 0;
    const double day = dayValue(time.date());
    const double frac = time.time().msecsSinceStartOfDay() / static_cast<double>(kMsecPerDay);
    // Before day 0 the fraction is subtracted, matching msecOfDay, which takes its absolute value.
    // Adding it would move the value to another day.
    return day >= 0 ? day + frac : day - frac;
}

// Only exactly 0 means "no date"; 0.25 is 30 December 1899 at 06:00. Code that needs 0 as an
// ordinary day uses rawDate.
QDate DateOf(TDateTime value) { return value == 0 ? QDate() : rawDate(value); }

QDateTime DateTimeOf(TDateTime value)
{
    const QDate d = DateOf(value);
    if (!d.isValid())
        return {};
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(msecOfDay(value)));
}

// Refuses a day that doesn't exist, so 29 February 2007 gives 0, where clampedDate would give the
// 28th.
TDateTime EncodeDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return 0;
    return dayValue(QDate(year, month, day));
}

// A refused time returns 0, the same value as midnight. 24:00 is refused; 6:00 gives 0.25.
TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return 0;
    const qint64 ms = ((hour * 60LL + minute) * 60 + second) * 1000 + msec;
    return ms / static_cast<double>(kMsecPerDay);
}

bool DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    const QDate d = DateOf(value);
    year = d.isValid() ? d.year() : 0;
    month = d.isValid() ? d.month() : 0;
    day = d.isValid() ? d.day() : 0;
    return d.isValid();
}

// Splits one rounded millisecond count, so the parts always agree with each other. A value out of
// range reads as midnight.
void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &msec)
{
    int ms = msecOfDay(value);
    msec = ms % 1000;
    ms /= 1000;
    second = ms % 60;
    ms /= 60;
    minute = ms % 60;
    hour = ms / 60;
}

int YearOf(TDateTime value)
{
    const QDate d = DateOf(value);
    return d.isValid() ? d.year() : 0;
}

int MonthOf(TDateTime value)
{
    const QDate d = DateOf(value);
    return d.isValid() ? d.month() : 0;
}

int DayOf(TDateTime value)
{
    const QDate d = DateOf(value);
    return d.isValid() ? d.day() : 0;
}

TDateTime DateOnly(TDateTime value) { return inRange(value) ? std::trunc(value) : 0; }

TDateTime TimeOnly(TDateTime value) { return msecOfDay(value) / static_cast<double>(kMsecPerDay); }

TDateTime Today() { return dayValue(ClockToday()); }

TDateTime Now() { return DateTimeValue(ClockNow()); }

// --- calendar arithmetic -----------------------------------------------------

int DaysInMonthOf(int month, int year)
{
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return lengths[month - 1];
}

int DaysInYearOf(int year) { return year % 4 == 0 ? 366 : 365; }

// Returns a whole day, since any time of day is lost. Date 0 is moved as 30 December 1899, which
// AddMonthsIfSet avoids.
TDateTime AddMonths(int months, TDateTime date) { return dayValue(addMonthsRaw(months, rawDate(date))); }

TDateTime AddMonthsIfSet(int months, TDateTime date) { return date == 0 ? 0 : AddMonths(months, date); }

// The first such day on or after the date, the date itself included. Day 10 from 15 March gives 10
// April; day 31 from 15 February 2007 is clamped to the 28th.
TDateTime NextDayOfMonth(int day, TDateTime date)
{
    const QDate d = DateOf(date);
    if (!d.isValid())
        return 0;
    const TDateTime inMonth = dayValue(clampedDate(d.year(), d.month(), day));
    return DateOnly(date) > inMonth ? AddMonths(1, inMonth) : inMonth;
}

TDateTime FirstDayOfMonth(TDateTime date)
{
    const QDate d = DateOf(date);
    return d.isValid() ? EncodeDate(d.year(), d.month(), 1) : 0;
}

TDateTime LastDayOfMonth(TDateTime date)
{
    const QDate d = DateOf(date);
    return d.isValid() ? EncodeDate(d.year(), d.month(), d.daysInMonth()) : 0;
}

int QuarterOf(TDateTime date)
{
    const QDate d = DateOf(date);
    return d.isValid() ? (d.month() - 1) / 3 + 1 : 0;
}

// Quarter q runs from month q * 3 - 2 to month q * 3: May is in quarter (5 - 1) / 3 + 1 = 2, so
// months 4 to 6.
TDateTime FirstDayOfQuarter(TDateTime date)
{
    const int q = QuarterOf(date);
    return q ? EncodeDate(YearOf(date), q * 3 - 2, 1) : 0;
}

TDateTime LastDayOfQuarter(TDateTime date)
{
    const int q = QuarterOf(date);
    return q ? EncodeDate(YearOf(date), q * 3, DaysInMonthOf(q * 3, YearOf(date))) : 0;
}

TDateTime FirstDayOfYear(TDateTime date)
{
    const int y = YearOf(date);
    return y ? EncodeDate(y, 1, 1) : 0;
}

TDateTime LastDayOfYear(TDateTime date)
{
    const int y = YearOf(date);
    return y ? EncodeDate(y, 12, 31) : 0;
}

TDateTime FirstDayOfWeek(TDateTime date)
{
    const QDate d = DateOf(date);
    return d.isValid() ? dayValue(d.addDays(1 - d.dayOfWeek())) : 0;
}

TDateTime LastDayOfWeek(TDateTime date)
{
    const TDateTime monday = FirstDayOfWeek(date);
    // A Monday can't have the value 0, as 30 December 1899 was a Saturday, so 0 here means only
    // that the date was missing or out of range.
    return monday == 0 ? 0 : monday + 6;
}

// Week 1 is the week holding 1 January, however short. In 2006 that day was a Sunday, so Monday 2
// January is already in week 2.
int WeekNumberMonday(TDateTime date)
{
    if (!DateOf(date).isValid())
        return 0;
    const qint64 days = static_cast<qint64>(FirstDayOfWeek(date) - FirstDayOfWeek(FirstDayOfYear(date)));
    return static_cast<int>(days / 7 + 1);
}

int DayNumberInYear(TDateTime date)
{
    const QDate d = DateOf(date);
    return d.isValid() ? d.dayOfYear() : 0;
}

int WeekNumberSimple(TDateTime date)
{
    const int n = DayNumberInYear(date);
    return n ? n / 7 + 1 : 0;
}

// Uses rawDate, so 0 counts as 30 December 1899 and two zeros are in the same month.
bool IsSameMonth(TDateTime a, TDateTime b)
{
    const QDate x = rawDate(a), y = rawDate(b);
    return x.isValid() && y.isValid() && x.year() == y.year() && x.month() == y.month();
}

bool IsSameYear(TDateTime a, TDateTime b)
{
    const QDate x = rawDate(a), y = rawDate(b);
    return x.isValid() && y.isValid() && x.year() == y.year();
}

// Laid out as yyyymmdd with the day left at 00: March 2007 gives 20070300.
int YearMonthKey(TDateTime date)
{
    const QDate d = DateOf(date);
    return d.isValid() ? d.year() * 10000 + d.month() * 100 : 0;
}

TDateTime DateFromYmdInt(int yyyymmdd)
{
    return EncodeDate(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
}

// The sign is ignored, and parts that are too large are capped rather than refused: 2575 gives
// 23:59 and -930 gives 9:30.
TDateTime TimeFromHhmmInt(int hhmm)
{
    const int v = std::abs(hhmm);
    return EncodeTime(qMin(v / 100, 23), qMin(v % 100, 59), 0);
}

int TimeToHhmmInt(TDateTime time)
{
    int h, m, s, ms;
    DecodeTime(time, h, m, s, ms);
    return h * 100 + m;
}

// Counts from the start of 30 December 1899 and drops milliseconds: 1.5 gives 129600. Earlier
// values give 0.
qint64 DateTimeToSeconds(TDateTime value)
{
    if (!inRange(value) || value < 0)
        return 0;
    int h, m, s, ms;
    DecodeTime(value, h, m, s, ms);
    return dayNumber(value) * 86400 + h * 3600 + m * 60 + s;
}

// --- billing periods ---------------------------------------------------------

TBillingPeriod NextBillingPeriod(int invoiceDay, int months, TDateTime lastInvoice, TDateTime serviceStart,
                                 TDateTime serviceEnd, TBillingMode mode)
{
    const int n = months < 1 ? 1 : months;
    const TDateTime reference = lastInvoice != 0 ? lastInvoice : serviceStart != 0 ? serviceStart : Today();
    // The day after the reference is used because NextDayOfMonth accepts the date itself: with day
    // 10 and a last invoice on 10 March, the search from 11 March gives 10 April rather than the
    // same day again.
    TDateTime next = NextDayOfMonth(invoiceDay, DateOnly(reference) + 1);
    if (n > 1)
        next = AddMonths(n - 1, next);

    // A period of whole months ends on the last day of its last month (not on
    // the start month's last day moved on, which would cut 31 March to 28).
    const auto wholeMonthsFrom = [n](TDateTime first) { return LastDayOfMonth(AddMonths(n - 1, first)); };

    TDateTime start = 0, end = 0;
    // With one month and next on 10 April 2007, the modes give in order: 1 to 31 May, 10 April to
    // 9 May, 1 to 30 April, 10 March to 9 April, and 1 to 31 March.
    switch (mode) {
    case TBillingMode::FullNextMonths:
        start = FirstDayOfMonth(AddMonths(n, next));
        end = wholeMonthsFrom(start);
        break;
    case TBillingMode::NextPeriod:
        start = next;
        end = AddMonths(n, next) - 1;
        break;
    case TBillingMode::FullCurrentMonths:
        start = FirstDayOfMonth(next);
        end = wholeMonthsFrom(start);
        break;
    case TBillingMode::PreviousPeriod:
        start = AddMonths(-n, next);
        end = next - 1;
        break;
    case TBillingMode::FullPreviousMonths:
        start = FirstDayOfMonth(AddMonths(-n, next));
        end = wholeMonthsFrom(start);
        break;
    }

    // Only the time the service ran is covered: with a start on 15 April, a period of 1 to 30
    // April becomes 15 to 30 April. A service date of 0 sets no limit.
    if (serviceStart != 0 && start < serviceStart)
        start = serviceStart;
    if (serviceEnd != 0 && end > serviceEnd)
        end = serviceEnd;
    const bool wholeMonths = mode != TBillingMode::NextPeriod && mode != TBillingMode::PreviousPeriod;
    if (start > end && start < Today())
        end = wholeMonths ? LastDayOfMonth(AddMonths(n, end)) : AddMonths(n, end);
    // An invoice for whole past months is issued only once the period is
    // over: on or before its end it moves on by a period, to the invoicing
    // day of that month, so no month is billed twice.
    if (mode == TBillingMode::FullPreviousMonths && next <= end)
        next = NextDayOfMonth(invoiceDay, AddMonths(n, FirstDayOfMonth(next)));
    if (start > end)
        return {};
    return {start, end, next > 0 ? next : 0};
}
