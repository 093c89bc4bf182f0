/*
 * Checks the arithmetic on dates kept as a count of days, with the time of day as a fraction. 0
 * means no date, and bad input tends to give 0 instead of an error, so callers have to test for
 * it. The second half covers billing periods, which build on the same rules: clamping a day to the
 * month's length, finding the next invoicing day, and month bounds. Tests that depend on today fix
 * the clock first.
 */
#include "core/Dates.h"

#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <cmath>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace DatesTestFile {

namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
TDateTime DT(int y, int m, int d, int hh, int mm, int ss = 0) { return EncodeDate(y, m, d) + EncodeTime(hh, mm, ss); }

} // namespace

TEST(Dates, ValuesCountDaysFrom30December1899)
{
    EXPECT_EQ(D(2007, 1, 5), 39087);
    EXPECT_EQ(D(1899, 12, 31), 1);
    // 2007 is not a leap year, so the day does not exist and gives 0; it does not roll over to 1
    // March.
    EXPECT_EQ(D(2007, 2, 29), 0);
    EXPECT_EQ(D(0, 1, 1), 0);
    EXPECT_EQ(DateValue(QDate(2007, 1, 5)), 39087);
    EXPECT_EQ(DateValue(QDate()), 0);

    const TDateTime t = DateTimeValue(QDateTime(QDate(2007, 1, 5), QTime(18, 0)));
    // 18 of 24 hours is 0.75, added to day 39087.
    EXPECT_DOUBLE_EQ(t, 39087.75);
    EXPECT_EQ(DateTimeOf(t), QDateTime(QDate(2007, 1, 5), QTime(18, 0)));
    // Before day 0 the fraction still counts forward from midnight.
    EXPECT_EQ(DateTimeOf(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // 29 December 1899 is day -1, and six hours are a quarter. Below zero the fraction is taken
    // away, so the value is -1 - 0.25 = -1.25, not -0.75.
    EXPECT_DOUBLE_EQ(DateTimeValue(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
}

TEST(Dates, NoDateAndGarbageValuesAreNoDate)
{
    // NaN and huge values must be refused before they are turned into a day number; 3e6 days
    // already lie past the year 9999.
    for (double v : {0.0, std::nan(""), 1e300, -1e300, 3e6})
        EXPECT_FALSE(DateOf(v).isValid()) << v;
    EXPECT_EQ(YearOf(0), 0);
    EXPECT_EQ(FirstDayOfMonth(0), 0);
    EXPECT_EQ(QuarterOf(0), 0);
    EXPECT_EQ(DayNumberInYear(std::nan("")), 0);
    EXPECT_EQ(DateTimeToSeconds(1e300), 0);
}

TEST(Dates, TimeOfDayIsDecodedToTheMillisecond)
{
    int h, m, s, ms;
    DecodeTime(DT(2007, 1, 5, 23, 59, 59) + 0.999 / 86400, h, m, s, ms);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((QList<int>{h, m, s, ms}), (QList<int>{23, 59, 59, 999}));
    // A value a hair below midnight stays on its day.
    EXPECT_EQ(DateOf(D(2007, 1, 6) - 1e-10), QDate(2007, 1, 5));
    // 1e-10 of a day is under a hundredth of a millisecond. Rounding would reach 24:00, so the
    // time stops at the last millisecond of the day.
    EXPECT_EQ(TimeOnly(D(2007, 1, 6) - 1e-10), 86399999 / 86400000.0);
    EXPECT_EQ(EncodeTime(24, 0, 0), 0);
}

TEST(Dates, MonthAndYearLengths)
{
    EXPECT_EQ(DaysInMonthOf(2, 2000), 29);
    EXPECT_EQ(DaysInMonthOf(2, 1900), 28);
    EXPECT_EQ(DaysInMonthOf(2, 2007), 28);
    EXPECT_EQ(DaysInMonthOf(4, 2007), 30);
    // Months outside 1 to 12 give 0, so a caller must not divide by the result unchecked.
    EXPECT_EQ(DaysInMonthOf(0, 2007), 0);
    EXPECT_EQ(DaysInMonthOf(13, 2007), 0);
    EXPECT_EQ(DaysInYearOf(2004), 366);
    EXPECT_EQ(DaysInYearOf(2007), 365);
    EXPECT_EQ(DaysInYearOf(1900), 366); // no century rule, as documented
}

TEST(Dates, AddMonthsClampsTheDayAndDropsTheTime)
{
    EXPECT_EQ(AddMonths(1, D(2007, 1, 31)), D(2007, 2, 28));
    EXPECT_EQ(AddMonths(-1, D(2004, 3, 31)), D(2004, 2, 29));
    EXPECT_EQ(AddMonths(12, D(2004, 2, 29)), D(2005, 2, 28));
    // Thirteen months back crosses two year ends: January 2007, January 2006, December 2005.
    EXPECT_EQ(AddMonths(-13, D(2007, 1, 15)), D(2005, 12, 15));
    EXPECT_EQ(AddMonths(1, DT(2007, 1, 15, 10, 30)), D(2007, 2, 15));
    // AddMonths treats 0 as the real day 30 December 1899 and moves it to 30 January 1900.
    // AddMonthsIfSet keeps 0 as no date, so use it wherever a date may be missing.
    EXPECT_EQ(AddMonths(1, 0), D(1900, 1, 30));
    EXPECT_EQ(AddMonthsIfSet(1, 0), 0);
    EXPECT_EQ(AddMonthsIfSet(1, D(2007, 1, 31)), D(2007, 2, 28));
}

TEST(Dates, NextDayOfMonth)
{
    // Finds the first such day on or after the given date. Day 31 is cut to the month's length, so
    // February gives the 28th; a date already on the day gives itself, and one past it moves on a
    // month.
    EXPECT_EQ(NextDayOfMonth(31, D(2007, 2, 1)), D(2007, 2, 28));
    EXPECT_EQ(NextDayOfMonth(10, D(2007, 1, 10)), D(2007, 1, 10));
    EXPECT_EQ(NextDayOfMonth(10, D(2007, 1, 11)), D(2007, 2, 10));
    EXPECT_EQ(NextDayOfMonth(31, D(2007, 4, 30)), D(2007, 4, 30));
    EXPECT_EQ(NextDayOfMonth(10, D(2007, 12, 11)), D(2008, 1, 10));
}

TEST(Dates, MonthQuarterYearAndWeekBounds)
{
    // The 13:00 must disappear: each bound is a whole day.
    const TDateTime may15 = DT(2007, 5, 15, 13, 0);
    EXPECT_EQ(FirstDayOfMonth(may15), D(2007, 5, 1));
    EXPECT_EQ(LastDayOfMonth(D(2008, 2, 10)), D(2008, 2, 29));
    EXPECT_EQ(FirstDayOfQuarter(may15), D(2007, 4, 1));
    EXPECT_EQ(LastDayOfQuarter(may15), D(2007, 6, 30));
    EXPECT_EQ(LastDayOfQuarter(D(2007, 11, 2)), D(2007, 12, 31));
    EXPECT_EQ(QuarterOf(may15), 2);
    EXPECT_EQ(FirstDayOfYear(may15), D(2007, 1, 1));
    EXPECT_EQ(LastDayOfYear(may15), D(2007, 12, 31));
    // A Sunday belongs to the week that began six days earlier.
    EXPECT_EQ(FirstDayOfWeek(D(2007, 1, 7)), D(2007, 1, 1));
    EXPECT_EQ(FirstDayOfWeek(D(2007, 1, 8)), D(2007, 1, 8));
    EXPECT_EQ(LastDayOfWeek(D(2007, 1, 3)), D(2007, 1, 7));
}

TEST(Dates, WeekAndDayNumbers)
{
    EXPECT_EQ(WeekNumberMonday(D(2007, 1, 7)), 1);
    EXPECT_EQ(WeekNumberMonday(D(2007, 1, 8)), 2);
    // Week 1 starts on 1 January whatever the weekday, so here it is one day long and Monday the
    // 2nd opens week 2. ISO numbering would put this Sunday in week 52 of 2005.
    EXPECT_EQ(WeekNumberMonday(D(2006, 1, 1)), 1); // a Sunday
    EXPECT_EQ(WeekNumberMonday(D(2006, 1, 2)), 2);
    EXPECT_EQ(DayNumberInYear(D(2004, 12, 31)), 366);
    // In 2007 this count moves on at 7 January, a day before the Monday count, so the two cannot
    // be mixed.
    EXPECT_EQ(WeekNumberSimple(D(2007, 1, 6)), 1);
    EXPECT_EQ(WeekNumberSimple(D(2007, 1, 7)), 2);
}

TEST(Dates, ComparisonsAndIntegerForms)
{
    EXPECT_TRUE(IsSameMonth(D(2007, 3, 1), DT(2007, 3, 31, 23, 0)));
    EXPECT_FALSE(IsSameMonth(D(2007, 3, 1), D(2006, 3, 1)));
    EXPECT_TRUE(IsSameYear(D(2007, 1, 1), D(2007, 12, 31)));
    // Year * 10000 + month * 100 with the day left at 00: 2007 and 3 give 20070300.
    EXPECT_EQ(YearMonthKey(D(2007, 3, 15)), 20070300);
    EXPECT_EQ(DateFromYmdInt(20070315), D(2007, 3, 15));
    EXPECT_EQ(DateFromYmdInt(20070230), 0);
    // The last two digits are minutes and the rest hours. The sign is ignored, and each part is
    // limited by itself: 2575 has hour 25 and minute 75, which become 23 and 59.
    EXPECT_EQ(TimeFromHhmmInt(930), EncodeTime(9, 30, 0));
    EXPECT_EQ(TimeFromHhmmInt(-930), EncodeTime(9, 30, 0));
    EXPECT_EQ(TimeFromHhmmInt(2575), EncodeTime(23, 59, 0));
    EXPECT_EQ(TimeToHhmmInt(DT(2007, 1, 1, 9, 30)), 930);
    EXPECT_EQ(DateTimeToSeconds(1.5), 129600);
    EXPECT_EQ(DateTimeToSeconds(-1), 0);
}

TEST(Dates, TodayAndNowComeFromTheClock)
{
    ScopedFixedClock clock(2007, 3, 27, 18, 0);
    EXPECT_EQ(Today(), D(2007, 3, 27));
    EXPECT_DOUBLE_EQ(Now(), D(2007, 3, 27) + 0.75);
}

TEST(Dates, NextBillingPeriodByMode)
{
    // Invoices on the 10th, one month a period, last invoice 10 January 2007.
    struct Case {
        TBillingMode mode;
        TDateTime start, end, next;
    };
    // One month after 10 January the next invoice falls on 10 February in every mode; only the
    // period it covers differs. Whole-month modes take March, February or January, while the
    // period modes run from the 10th to the 9th.
    const Case cases[] = {
        {TBillingMode::FullNextMonths, D(2007, 3, 1), D(2007, 3, 31), D(2007, 2, 10)},
        {TBillingMode::NextPeriod, D(2007, 2, 10), D(2007, 3, 9), D(2007, 2, 10)},
        {TBillingMode::FullCurrentMonths, D(2007, 2, 1), D(2007, 2, 28), D(2007, 2, 10)},
        {TBillingMode::PreviousPeriod, D(2007, 1, 10), D(2007, 2, 9), D(2007, 2, 10)},
        {TBillingMode::FullPreviousMonths, D(2007, 1, 1), D(2007, 1, 31), D(2007, 2, 10)},
    };
    ScopedFixedClock clock(2007, 1, 12);
    for (const Case &c : cases) {
        // The two zeros leave the start and end of the service unset, so nothing trims the period.
        const TBillingPeriod p = NextBillingPeriod(10, 1, D(2007, 1, 10), 0, 0, c.mode);
        EXPECT_EQ(p.Start, c.start) << int(c.mode);
        EXPECT_EQ(p.End, c.end) << int(c.mode);
        EXPECT_EQ(p.NextInvoice, c.next) << int(c.mode);
    }
}

TEST(Dates, NextBillingPeriodOfWholeMonthsEndsOnTheLastMonthsEnd)
{
    ScopedFixedClock clock(2006, 12, 5);
    // Two months a period, invoices on the 1st: next invoice 1 February 2007.
    TBillingPeriod p = NextBillingPeriod(1, 2, D(2006, 12, 1), 0, 0, TBillingMode::FullCurrentMonths);
    EXPECT_EQ(p.NextInvoice, D(2007, 2, 1));
    EXPECT_EQ(p.Start, D(2007, 2, 1));
    // The end comes from the length of March, the second month, and not from a day count carried
    // over from February.
    EXPECT_EQ(p.End, D(2007, 3, 31));
    p = NextBillingPeriod(1, 2, D(2006, 12, 1), 0, 0, TBillingMode::FullNextMonths);
    // The next period is a whole two months further on, so it starts in April, not in March.
    EXPECT_EQ(p.Start, D(2007, 4, 1));
    EXPECT_EQ(p.End, D(2007, 5, 31));
}

TEST(Dates, NextBillingPeriodKeepsInsideTheService)
{
    ScopedFixedClock clock(2007, 1, 2);
    // No invoice yet: the reference is the start of the service.
    TBillingPeriod p = NextBillingPeriod(20, 1, 0, D(2007, 1, 15), 0, TBillingMode::FullCurrentMonths);
    EXPECT_EQ(p.NextInvoice, D(2007, 1, 20));
    // The whole month would start on 1 January; the start is cut to the first day of the service.
    EXPECT_EQ(p.Start, D(2007, 1, 15));
    EXPECT_EQ(p.End, D(2007, 1, 31));
    // A service that ends before the next period has nothing more to bill.
    p = NextBillingPeriod(10, 1, D(2007, 1, 10), 0, D(2007, 2, 15));
    // The invoicing day of 10 February still lies inside the service, so the zeros come from the
    // period itself. All three fields are cleared together.
    EXPECT_EQ(p.Start, 0);
    EXPECT_EQ(p.End, 0);
    EXPECT_EQ(p.NextInvoice, 0);
    // With nothing set the reference is today; months below 1 count as 1.
    p = NextBillingPeriod(10, 0, 0, 0, 0, TBillingMode::NextPeriod);
    // From 2 January the next 10th is in the same month, and the period runs up to the day before
    // the following one.
    EXPECT_EQ(p.NextInvoice, D(2007, 1, 10));
    EXPECT_EQ(p.End, D(2007, 2, 9));
}

TEST(Dates, AFullPreviousMonthIsBilledOnceItIsOver)
{
    ScopedFixedClock clock(2007, 1, 31);
    // Started 1 January, invoices on the 31st: January is not billed on 31
    // January (still running) but on the invoicing day a month on.
    TBillingPeriod p = NextBillingPeriod(31, 1, 0, D(2007, 1, 1), 0, TBillingMode::FullPreviousMonths);
    EXPECT_EQ(p.Start, D(2007, 1, 1));
    EXPECT_EQ(p.End, D(2007, 1, 31));
    // Day 31 is cut to the 28th, the last day of February 2007.
    EXPECT_EQ(p.NextInvoice, D(2007, 2, 28));
    // Once that invoice is out, February follows; January never again.
    p = NextBillingPeriod(31, 1, D(2007, 2, 28), D(2007, 1, 1), 0, TBillingMode::FullPreviousMonths);
    EXPECT_EQ(p.Start, D(2007, 2, 1));
    EXPECT_EQ(p.End, D(2007, 2, 28));
    // The wanted day is passed in anew each time, so the cut to 28 does not stick: March is
    // invoiced on the 31st again.
    EXPECT_EQ(p.NextInvoice, D(2007, 3, 31));
    // A period moved on keeps whole months: December ends on the 31st.
    ScopedFixedClock december(2006, 12, 20);
    p = NextBillingPeriod(30, 1, 0, D(2006, 12, 5), 0, TBillingMode::FullPreviousMonths);
    // The start is again cut to the service, 5 December. The first invoicing day, 30 December,
    // comes before the month is over, so the invoice moves to 30 January.
    EXPECT_EQ(p.Start, D(2006, 12, 5));
    EXPECT_EQ(p.End, D(2006, 12, 31));
    EXPECT_EQ(p.NextInvoice, D(2007, 1, 30));
}

} // namespace DatesTestFile
