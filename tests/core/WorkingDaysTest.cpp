/*
 * Checks the Polish calendar of public holidays and working days, and the tax and insurance
 * deadlines that depend on it. Easter decides the movable feasts, holidays and weekends decide
 * which days are free, and a deadline on a free day shows up on the next working day. A mistake in
 * a holiday therefore also changes the deadline texts. A date of 0 stands for no date and gives 0,
 * false or an empty text.
 */
#include "core/WorkingDays.h"

#include <gtest/gtest.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace WorkingDaysTestFile {

namespace {

// Gives a whole day, so a fraction added to it is the time: the 0.75 in PublicHolidays is 18:00 of
// the same day.
TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
QString U(const char16_t *s) { return QString::fromUtf16(s); }

} // namespace

TEST(WorkingDays, EasterIsComputedForEveryYear)
{
    const struct {
        int year, month, day;
    } cases[] = {
        {2000, 4, 23}, {2001, 4, 15}, {2002, 3, 31}, {2003, 4, 20}, {2004, 4, 11}, {2005, 3, 27},
        {2006, 4, 16}, {2007, 4, 8},  {2026, 4, 5},  {2099, 4, 12},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EasterSunday(c.year), D(c.year, c.month, c.day)) << c.year;
}

TEST(WorkingDays, PublicHolidays)
{
    // Corpus Christi lies 60 days after Easter: 5 April 2026 gives 4 June. The false rows are days
    // beside holidays, or days that became holidays only later, as 6 January and 24 December.
    const struct {
        TDateTime date;
        bool holiday;
    } cases[] = {
        {D(2004, 4, 12), true},  // Easter Monday
        {D(2007, 4, 9), true},   // Easter Monday
        {D(2026, 4, 6), true},   // Easter Monday
        {D(2099, 4, 13), true},  // Easter Monday
        {D(2026, 6, 4), true},   // Corpus Christi
        {D(2000, 6, 22), true},  // Corpus Christi
        {D(2006, 4, 16), true},  // Easter Sunday
        {D(2007, 1, 1), true},   {D(2007, 5, 1), true},   {D(2007, 5, 3), true},  {D(2007, 8, 15), true},
        {D(2007, 11, 1), true},  {D(2007, 11, 11), true}, {D(2007, 12, 25), true}, {D(2007, 12, 26), true},
        {D(2007, 5, 2), false},  {D(2007, 1, 6), false},  {D(2007, 12, 24), false}, {D(2007, 4, 10), false},
        {D(2007, 4, 9) + 0.75, true}, // the time is ignored
        {0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsPublicHoliday(c.date), c.holiday) << DateOf(c.date).toString(Qt::ISODate).toStdString();

    EXPECT_EQ(MovableFeastName(D(2007, 4, 8)), U(u"Wielkanoc"));
    EXPECT_EQ(MovableFeastName(D(2007, 4, 9)), U(u"Lany Poniedziałek"));
    EXPECT_EQ(MovableFeastName(D(2026, 6, 4)), U(u"Boże Ciało"));
    EXPECT_EQ(MovableFeastName(D(2026, 6, 5)), QString());
}

TEST(WorkingDays, HolidaysFollowTheLawOfTheirYear)
{
    // 6 January is a holiday from 2011, 24 December from 2025.
    const struct {
        TDateTime date;
        bool holiday;
    } cases[] = {
        {D(2010, 1, 6), false}, {D(2011, 1, 6), true},   {D(2026, 1, 6), true},
        {D(2024, 12, 24), false}, {D(2025, 12, 24), true}, {D(2026, 12, 24), true},
        {D(2019, 12, 24), false},
    };
    for (const auto &c : cases) {
        const std::string day = DateOf(c.date).toString(Qt::ISODate).toStdString();
        EXPECT_EQ(IsPublicHoliday(c.date), c.holiday) << day;
        EXPECT_EQ(IsWorkingDay(c.date), !c.holiday) << day; // all of them weekdays
    }
    // In 2026 the 24th is free, so the search back ends on the 23rd; in 2024 the 24th was still
    // worked. Forward from 24 December 2025, a Wednesday, two days of Christmas and a weekend are
    // passed to reach Monday the 29th.
    EXPECT_EQ(PreviousWorkingDay(D(2026, 12, 25)), D(2026, 12, 23));
    EXPECT_EQ(PreviousWorkingDay(D(2024, 12, 25)), D(2024, 12, 24));
    EXPECT_EQ(NextWorkingDay(false, D(2025, 12, 24)), D(2025, 12, 29));
    EXPECT_EQ(NextWorkingDay(false, D(2011, 1, 6)), D(2011, 1, 7));
    // A deadline on Sunday 5 January moves to Monday the 6th in 2003, past it
    // to the 7th in 2014.
    EXPECT_EQ(PaymentDeadlinesText(D(2003, 1, 6)), U(u"Składka na ZUS jednostek budżetowych."));
    // In 2014 the 6th is itself free and shows nothing; the 7th lists the moved deadline of the
    // 5th first, then its own two.
    EXPECT_EQ(PaymentDeadlinesText(D(2014, 1, 6)), QString());
    EXPECT_EQ(PaymentDeadlinesText(D(2014, 1, 7)),
              U(u"Składka na ZUS jednostek budżetowych.\r\n"
                u"Zaliczka na podatek dochodowy od drobnych umów zleceń i o dzieło.\r\nKarta podatkowa."));
}

TEST(WorkingDays, WorkingDaysSkipWeekendsAndHolidays)
{
    EXPECT_TRUE(IsWorkingDay(D(2007, 5, 2)));
    EXPECT_FALSE(IsWorkingDay(D(2007, 3, 24)));
    EXPECT_TRUE(IsSaturday(D(2007, 3, 24)));
    EXPECT_TRUE(IsSunday(D(2007, 3, 25)));
    EXPECT_FALSE(IsWorkingDay(D(2007, 4, 9)));

    // The start day itself counts if it is a working day. The first argument tells whether a
    // Saturday is accepted: from Saturday 24 March, false leads to Monday the 26th and true stays
    // on the 24th.
    EXPECT_EQ(NextWorkingDay(false, D(2007, 3, 23)), D(2007, 3, 23));
    EXPECT_EQ(NextWorkingDay(false, D(2007, 3, 24)), D(2007, 3, 26));
    EXPECT_EQ(NextWorkingDay(true, D(2007, 3, 24)), D(2007, 3, 24));
    // Accepting Saturdays changes nothing for Sundays and holidays: Easter Sunday and Monday are
    // both passed.
    EXPECT_EQ(NextWorkingDay(true, D(2007, 4, 8)), D(2007, 4, 10));
    EXPECT_EQ(NextWorkingDay(false, D(2006, 12, 24)), D(2006, 12, 27));
    EXPECT_EQ(NextWorkingDay(false, 0), 0);

    // Easter Monday, Sunday and Saturday are passed; Good Friday is no public holiday, so the 6th
    // is the answer.
    EXPECT_EQ(PreviousWorkingDay(D(2007, 4, 10)), D(2007, 4, 6));
    EXPECT_EQ(PreviousWorkingDay(D(2007, 1, 9)), D(2007, 1, 8)); // never the day itself
    EXPECT_EQ(PreviousWorkingDay(0), 0);
}

TEST(WorkingDays, PaymentDeadlinesOfADay)
{
    // The whole text is compared: deadlines are joined by a line break, with none after the last,
    // and a free day whose deadline has moved away gives an empty text.
    const struct {
        TDateTime date;
        const char16_t *text;
    } cases[] = {
        // The 25th fell on a Saturday.
        {D(2006, 3, 27), u"VAT i akcyza."},
        {D(2006, 3, 25), u""},
        {D(2006, 12, 20), u"Wpłata zryczałtowanego podatku dochodowego.\r\nPodwójna zaliczka na podatek dochodowy."},
        {D(2007, 1, 15), u"Składka na ZUS dla płatników i osób zatrudniających pracowników.\r\n"
                         u"Roczna deklaracja podatku od nieruchomości.\r\n"
                         u"Złożenie oświadczenia rozliczenia podatku dochodowego przez płatnika (PIT-12)."},
        // 28 February also in a leap year.
        {D(2008, 2, 28), u"Roczne obliczenie podatku od dochodu pracownika, który złożył oświadczenie."},
        // 30 April 2006 was a Sunday and 1 May a holiday.
        {D(2006, 5, 2), u"Roczne rozliczenie podatku dochodowego od osób fizycznych."},
        // Easter Monday 9 April 2007 moves the deadlines of the 7th (a Saturday) and the 9th.
        {D(2007, 4, 10), u"Zaliczka na podatek dochodowy od drobnych umów zleceń i o dzieło.\r\n"
                         u"Karta podatkowa.\r\n"
                         u"Wpłata składki ZUS na poczcie (Giro-Składka).\r\n"
                         u"Składka na ZUS osób nie zatrudniających pracowników."},
        {0, u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PaymentDeadlinesText(c.date), U(c.text)) << DateOf(c.date).toString(Qt::ISODate).toStdString();
}

} // namespace WorkingDaysTestFile
