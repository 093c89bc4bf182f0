// The settlement of a bill: the one routine every caller goes through.
#include "staff/RozliczenieRachunku.h"

#include <gtest/gtest.h>

namespace {

// Settles a handful of sample bills with ComputeBillSettlement and compares the twenty amounts of
// each result with figures worked out beforehand. Small builders fill the input record from the
// default rates, and the table pairs such a record with its expected amounts. Inputs, rates and
// expected results are written as text with a decimal comma and go through the same parser. A
// second test pins the default rates on which the table's figures rest.
Money M(const char *text) { return StrToMoney(QString::fromLatin1(text)); }

TDaneRozliczenia AllBoxes(const char *gross)
{
    TDaneRozliczenia d;
    d.Brutto = M(gross);
    d.Stawki = DomyslneStawkiUmowy();
    // The default advance rate is 0, so without this line the tax and the advance would both come
    // out as zero.
    d.Stawki.Zaliczka = M("19");
    d.ZUS = d.Chorobowe = d.Wypadkowe = d.FP = d.FGSP = d.Zdrowotne = true;
    return d;
}

TDaneRozliczenia NoBoxes(const char *gross)
{
    TDaneRozliczenia d;
    d.Brutto = M(gross);
    d.Stawki = DomyslneStawkiUmowy();
    d.Stawki.Zaliczka = M("19");
    return d;
}

TDaneRozliczenia LumpSumCosts(const char *costs, const char *costsRate)
{
    TDaneRozliczenia d = AllBoxes("1000");
    // Gross 1000 less 187,10 of contributions leaves 812,90, and a 50 % rate would make the costs
    // 406,45. With the lump sum switched on they are 300, so the income is 512,90, rounded to 513.
    d.KosztyRyczalt = true;
    d.KosztRyczalt = M(costs);
    d.Stawki.Koszt = M(costsRate);
    return d;
}

TDaneRozliczenia TaxBelowHealth()
{
    // 100,00 with every box: income 65, tax 12,35, deductible health 6,30 -
    // at 5 % the tax is 3,25 and the advance would be negative.
    TDaneRozliczenia d = AllBoxes("100");
    d.Stawki.Zaliczka = M("5");
    return d;
}

struct Case {
    const char *Name;
    TDaneRozliczenia Dane;
    // The twenty amounts in stored order.
    std::array<const char *, krKwotCount> Expected;
};

TEST(RozliczenieRachunku, TableOfBills)
{
    // The net amount in the first row is 1000 - 187,10 - 69,10 - 61 = 682,80.
    const Case cases[] = {
        // 60,50 of advance before rounding: the half goes up.
        {"all boxes, default rates, 19 %",
         AllBoxes("1000"),
         {"1000", "97,60", "97,60", "65", "65", "24,50", "18", "187,10", "206,60", "69,10", "63", "162,58", "650",
          "123,50", "61", "682,80", "61", "462,80", "24,50", "1,50"}},
        {"no boxes (a student)",
         NoBoxes("1000"),
         {"1000", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "200", "800", "152", "152", "848", "152", "0", "0",
          "0"}},
        // Typed costs stay whatever the costs rate says.
        {"lump-sum costs",
         LumpSumCosts("300", "50"),
         {"1000", "97,60", "97,60", "65", "65", "24,50", "18", "187,10", "206,60", "69,10", "63", "300", "513",
          "97,47", "34", "709,80", "34", "462,80", "24,50", "1,50"}},
        {"tax below the deductible health",
         TaxBelowHealth(),
         {"100", "9,76", "9,76", "6,50", "6,50", "2,45", "1,80", "18,71", "20,66", "6,91", "6,30", "16,26", "65",
          "3,25", "0", "74,38", "0", "46,28", "2,45", "0,15"}},
        // Income 0,50 rounds up to 1 złoty; costs of 0,126 round once to 0,13.
        {"small amounts round once",
         NoBoxes("0,63"),
         {"0,63", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0,13", "1", "0,19", "0", "0,63", "0", "0", "0",
          "0"}},
    };
    for (const Case &c : cases) {
        const TKwotyRachunku got = ComputeBillSettlement(c.Dane);
        // A mismatch does not stop the loop, so one wrong amount is reported together with the
        // later ones that depend on it.
        for (int i = 0; i < krKwotCount; ++i)
            EXPECT_EQ(got[i], M(c.Expected[i])) << c.Name << ", amount " << i << ": "
                                                << got[i].Value();
    }
}

TEST(RozliczenieRachunku, DefaultRatesAreTheProgramsConstants)
{
    const TStawkiUmowy s = DomyslneStawkiUmowy();
    // Rates and texts are paired by position, so both arrays must keep the same order.
    const Money got[] = {s.Emerytalne, s.Rentowe, s.Chorobowe, s.Wypadkowe, s.FP,
                         s.FGSP,       s.Zdrowotne, s.ZdrowotneOdl, s.Koszt, s.Zaliczka};
    const char *expected[] = {"19,52", "13", "2,45", "1,8", "2,45", "0,15", "8,5", "7,75", "20", "0"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(got[i], M(expected[i])) << i;
}

} // namespace
