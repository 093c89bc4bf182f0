#pragma once
// Date values of the program and calendar arithmetic.
//
// A date value is a double: whole days since 30 December 1899, the fraction
// being the time of day (before that day the fraction still counts forward
// from midnight: -1.25 is 29 December 1899, 06:00). The value 0 means that no
// date is set; every routine here gives 0 for 0 unless said otherwise. Values
// outside the years 1..9999, infinities and NaN are treated as no date.
// "Today" and "now" come from the program's clock. Nothing here raises.
#include <QDate>
#include <QDateTime>

using TDateTime = double;

// --- values and conversions --------------------------------------------------

TDateTime DateValue(QDate date);                // 0 for a null or invalid date
TDateTime DateTimeValue(const QDateTime &time); // 0 for an invalid date-time
QDate DateOf(TDateTime value);                  // null for 0 and out-of-range values
QDateTime DateTimeOf(TDateTime value);          // invalid for 0 and out-of-range values

// The day, 0 when the parts do not form a date.
TDateTime EncodeDate(int year, int month, int day);
// A time of day (0 <= result < 1); 0 when the parts do not form a time.
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
// Parts of the date (false, parts 0, for 0 and out-of-range values).
bool DecodeDate(TDateTime value, int &year, int &month, int &day);
// Parts of the time of day, to the millisecond.
void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &msec);

int YearOf(TDateTime value);  // 0 for 0
int MonthOf(TDateTime value); // 0 for 0
int DayOf(TDateTime value);   // 0 for 0
TDateTime DateOnly(TDateTime value); // the whole day, time dropped
TDateTime TimeOnly(TDateTime value); // the time of day, 0 <= result < 1

TDateTime Today(); // today's date from the clock
TDateTime Now();   // date and time from the clock

// --- calendar arithmetic -----------------------------------------------------

// 28..31 by the Gregorian rule; 0 for a month outside 1..12.
int DaysInMonthOf(int month, int year);
// 366 when the year is divisible by 4, else 365 (no century rule).
int DaysInYearOf(int year);

// The date moved by a signed number of months, the day clamped to the target
// month's length; the time is dropped. 0 is not special: it is 30 December 1899.
TDateTime AddMonths(int months, TDateTime date);
TDateTime AddMonthsIfSet(int months, TDateTime date); // 0 stays 0

// That day (clamped) of the date's month; when the date lies after it, the
// same clamped day moved on by one month (day 31 after 28 February gives
// 28 March).
TDateTime NextDayOfMonth(int day, TDateTime date);

TDateTime FirstDayOfMonth(TDateTime date);
TDateTime LastDayOfMonth(TDateTime date);
TDateTime FirstDayOfQuarter(TDateTime date);
TDateTime LastDayOfQuarter(TDateTime date);
int QuarterOf(TDateTime date); // 1..4
TDateTime FirstDayOfYear(TDateTime date);
TDateTime LastDayOfYear(TDateTime date);
// The Monday of the date's week (a Sunday belongs to the week that began six
// days earlier), and that Monday + 6.
TDateTime FirstDayOfWeek(TDateTime date);
TDateTime LastDayOfWeek(TDateTime date);
// Weeks counted from the week of 1 January (that week is 1), Monday first.
int WeekNumberMonday(TDateTime date);
int DayNumberInYear(TDateTime date); // 1 for 1 January
int WeekNumberSimple(TDateTime date); // DayNumberInYear div 7 + 1

bool IsSameMonth(TDateTime a, TDateTime b); // same month of the same year
bool IsSameYear(TDateTime a, TDateTime b);
int YearMonthKey(TDateTime date); // year * 10000 + month * 100

TDateTime DateFromYmdInt(int yyyymmdd); // 0 when the parts do not form a date
// Hours above 23 become 23, minutes above 59 become 59; signs are dropped.
TDateTime TimeFromHhmmInt(int hhmm);
int TimeToHhmmInt(TDateTime time); // hours * 100 + minutes
// Whole seconds since day 0; 0 for a negative value.
qint64 DateTimeToSeconds(TDateTime value);

// --- billing periods of periodic services ------------------------------------

// Which period the next invoice of a service covers (N = months of a period).
enum class TBillingMode {
    FullNextMonths,     // N whole months, starting N months after the invoice month
    NextPeriod,         // from the invoice date on, N months
    FullCurrentMonths,  // N whole months from the invoice month on
    PreviousPeriod,     // the N months before the invoice date
    FullPreviousMonths, // N whole months, starting N months before the invoice month
};

struct TBillingPeriod {
    TDateTime Start = 0;
    TDateTime End = 0;
    TDateTime NextInvoice = 0;
};

// The next invoice date of a periodic service and the period it covers.
// invoiceDay is the day of the month invoices are issued; months below 1 count
// as 1; lastInvoice, serviceStart and serviceEnd are 0 when not set (the
// reference is the last invoice, else the start, else today). The period is
// kept inside the service's start and end. All three are 0 when the service
// has nothing more to bill.
TBillingPeriod NextBillingPeriod(int invoiceDay, int months, TDateTime lastInvoice,
                                 TDateTime serviceStart, TDateTime serviceEnd,
                                 TBillingMode mode = TBillingMode::FullNextMonths);
