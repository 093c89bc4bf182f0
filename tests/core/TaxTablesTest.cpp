#include "core/TaxTables.h"

#include <gtest/gtest.h>

#include <QDate>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace TaxTablesTestFile {

namespace {

TDateTime D(int y, int m, int d) { return DateValue(QDate(y, m, d)); }
Money Zl(const char *text) { return Money::FromValue(std::stold(text)); }

} // namespace

TEST(TaxTablesTest, RatesInForceOnTheirOwnDay)
{
    EXPECT_EQ(InterestRateStatutory(D(1964, 12, 31)), Money());
    EXPECT_EQ(InterestRateStatutory(D(1965, 1, 1)), Zl("8"));
    EXPECT_EQ(InterestRateStatutory(D(2005, 10, 14)), Zl("13.5"));
    EXPECT_EQ(InterestRateStatutory(D(2005, 10, 15) + 0.75), Zl("11.5"));
    EXPECT_EQ(InterestRateStatutory(D(2030, 1, 1)), Zl("11.5"));
    EXPECT_EQ(InterestRateTaxArrears(D(1990, 5, 31)), Money());
    EXPECT_EQ(InterestRateTaxArrears(D(1990, 6, 1)), Zl("91.5"));
    EXPECT_EQ(InterestRateTaxArrears(D(2003, 6, 26)), Zl("13.5"));
    EXPECT_EQ(InterestRateTaxArrears(D(2007, 4, 25)), Zl("11"));
    EXPECT_EQ(InterestRateTaxArrears(D(2007, 4, 26)), Zl("11.5"));
}

TEST(TaxTablesTest, KindFromIndex)
{
    EXPECT_EQ(InterestKindFromIndex(0), ikContractual);
    EXPECT_EQ(InterestKindFromIndex(1), ikTaxArrears);
    EXPECT_EQ(InterestKindFromIndex(2), ikStatutory);
    EXPECT_EQ(InterestKindFromIndex(3), ikContractual);
    EXPECT_EQ(InterestKindFromIndex(-1), ikContractual);
}

TEST(TaxTablesTest, StatutoryInterestCountsTheEndDayNotTheStartDay)
{
    // days 15 and 16 at 11.5 %: 2 x 1000 x 11.5 / 36500 = 0.630...
    EXPECT_EQ(StatutoryInterest(Zl("1000"), D(2005, 10, 16), D(2005, 10, 14)), Zl("0.63"));
    EXPECT_EQ(ComputeInterest(ikStatutory, true, Zl("1000"), Money(), D(2005, 10, 16), D(2005, 10, 14)), Zl("0.63"));
    // one day at 13.5 %: 1000 x 13.5 / 36500 = 0.3698...
    EXPECT_EQ(StatutoryInterest(Zl("1000"), D(2005, 10, 14), D(2005, 10, 13)), Zl("0.37"));
    EXPECT_EQ(StatutoryInterest(Zl("1000"), D(2005, 10, 14), D(2005, 10, 14)), Money());
    EXPECT_EQ(StatutoryInterest(Zl("1000"), D(2005, 10, 14), 0), Money());
    // before the first row nothing accrues
    EXPECT_EQ(StatutoryInterest(Zl("1000"), D(1964, 12, 31), D(1964, 1, 1)), Money());
}

TEST(TaxTablesTest, EveryDayIsDividedByTheLengthOfTheEndDatesYear)
{
    // 2003-12-31 to 2004-01-02: two days at 12.25 % over 366 days
    // 2 x 100000 x 12.25 / 36600 = 66.939... (65.53 with 365)
    EXPECT_EQ(StatutoryInterest(Zl("100000"), D(2004, 1, 2), D(2003, 12, 31)), Zl("66.94"));
}

TEST(TaxTablesTest, TaxArrearsInterestInWholeZloty)
{
    // 30 days of June 2005 from 2005-06-01: 29 days at 14 % and 1 day at 13 %
    // 10000 x (29 x 14 + 13) / 36500 = 114.79 -> 115
    EXPECT_EQ(TaxArrearsInterest(Zl("10000"), D(2005, 6, 30), D(2005, 5, 31)), Zl("115"));
    EXPECT_EQ(ComputeInterest(ikTaxArrears, true, Zl("10000"), Money(), D(2005, 6, 30), D(2005, 5, 31)), Zl("115"));
}

TEST(TaxTablesTest, ComputeInterestGuardsAndContractualRate)
{
    const Money amount = Zl("1000");
    // 10 % for 73 days of a 365-day year: 1000 x 0.10 x 73 / 365 = 20
    EXPECT_EQ(ComputeInterest(ikContractual, true, amount, Zl("10"), D(2007, 3, 15), D(2007, 1, 1)), Zl("20"));
    // 2008 has 366 days: 1000 x 0.10 x 73 / 366 = 19.945...
    EXPECT_EQ(ComputeInterest(ikContractual, true, amount, Zl("10"), D(2008, 3, 14), D(2008, 1, 1)), Zl("19.95"));
    EXPECT_EQ(ComputeInterest(ikContractual, true, amount, Money(), D(2007, 3, 15), D(2007, 1, 1)), Money());
    EXPECT_EQ(ComputeInterest(ikStatutory, false, amount, Money(), D(2005, 10, 16), D(2005, 10, 14)), Money());
    EXPECT_EQ(ComputeInterest(ikStatutory, true, amount, Money(), D(2005, 10, 14), D(2005, 10, 16)), Money());
    EXPECT_EQ(ComputeInterest(ikStatutory, true, amount, Money(), 0, D(2005, 10, 14)), Money());
    EXPECT_EQ(ComputeInterest(ikStatutory, true, amount, Money(), D(2005, 10, 16), 0), Money());
    // a negative amount never gives negative interest
    EXPECT_EQ(ComputeInterest(ikContractual, true, -amount, Zl("10"), D(2007, 3, 15), D(2007, 1, 1)), Money());
}

} // namespace TaxTablesTestFile
