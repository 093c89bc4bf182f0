#include "core/TaxScale.h"
#include "core/TaxTables.h"

#include "support/ErrorText.h"

#include <gtest/gtest.h>

#include <QDate>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace TaxScaleTestFile {

namespace {

Money Zl(const char *text) { return StrToMoney(QString::fromUtf8(text)); }

} // namespace

TEST(TaxScaleTest, TaxOfTheBaseByTheYearsScale)
{
    struct {
        int year;
        const char *base;
        const char *tax;
    } const cases[] = {
        {2008, "44490", "7866,25"},   // exactly at the limit: the lower bracket
        {2008, "44490,01", "7866,25"}, // the base goes to whole złoty first
        {2008, "44491", "7866,55"},   // one złoty into the 30 % bracket
        {2008, "85529", "20178,05"},  // one złoty into the 40 % bracket
        {2000, "40000", "7962,84"},
        {2006, "30000", "5169,92"},
        {2004, "2789,49", "0"},       // 2.789 is below the free amount of 2.789,89
        {2004, "2789,50", "0,02"},    // 2.790 × 19 % − 530,08
        {2003, "2790", "0"},          // the free amount itself
        {2003, "2791", "0,21"},
        {2007, "0", "0"},
        {2007, "-500", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IncomeTaxFromScale(c.year, Zl(c.base)), Zl(c.tax)) << c.year << " " << c.base;
}

TEST(TaxScaleTest, YearsOutsideTheTableStopWithTheirMessage)
{
    for (int year : {1999, 2009}) {
        EXPECT_EQ(ErrorTextOf([&] { IncomeTaxFromScale(year, Zl("50000")); }),
                  QStringLiteral(u"Brak skali podatkowej na rok %1! Program zna skalę podatkową z lat 2000-2008.")
                      .arg(year));
        EXPECT_FALSE(HasIncomeTaxScale(year));
    }
    EXPECT_TRUE(HasIncomeTaxScale(2000));
    EXPECT_TRUE(HasIncomeTaxScale(2008));
}

TEST(TaxScaleTest, WholeZlotyRoundsHalvesAwayFromZero)
{
    struct {
        const char *amount;
        const char *whole;
    } const cases[] = {
        {"2789,50", "2790"}, {"2789,49", "2789"}, {"-0,50", "-1"}, {"-0,49", "0"}, {"1234,5601", "1235"}, {"0", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundToWholeZloty(Zl(c.amount)), Zl(c.whole)) << c.amount;
}

} // namespace TaxScaleTestFile
