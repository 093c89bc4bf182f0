/*
 * Checks the Polish phrases for how far a date lies from today. The clock is fixed first, because
 * the phrases are measured from its date, and the cases then step through the limits at which the
 * wording changes.
 */
#include "core/RelativeDates.h"

#include "support/FixedClock.h"

#include <gtest/gtest.h>

TEST(RelativeDates, PhrasesByDistance)
{
    ScopedFixedClock clock(2007, 3, 15, 12, 0);
    const TDateTime today = EncodeDate(2007, 3, 15);
    // Negative days lie in the past. The noun follows Polish plurals: 4015 days are 11 times 365
    // and give "lat", 8030 are 22 times 365 and give "lata".
    const struct {
        int days;
        const char16_t *text;
    } cases[] = {
        {0, u"dzisiaj"},
        {1, u"jutro"},
        {-1, u"wczoraj"},
        {2, u"pojutrze"},
        {-2, u"przedwczoraj"},
        {3, u"za 3 dni"},
        {-5, u"5 dni temu"},
        {6, u"za około tydzień"},
        {-6, u"prawie tydzień temu"},
        {7, u"za tydzień"},
        {10, u"za ponad tydzień"},
        {13, u"za około dwa tygodnie"},
        {-13, u"prawie dwa tygodnie temu"},
        {21, u"za trzy tygodnie"},
        {-27, u"prawie cztery tygodnie temu"},
        {29, u"za prawie miesiąc"},
        {31, u"za miesiąc"},
        {32, u"za miesiąc"},
        {45, u"za ponad miesiąc"},
        {59, u"za prawie 2 miesiące"},
        {62, u"za 2 miesiące"},
        {-150, u"5 miesięcy temu"},
        {365, u"za ponad 12 miesięcy"},
        {400, u"za ponad rok"},
        {-520, u"prawie półtora roku temu"},
        {600, u"za ponad półtora roku"},
        {701, u"za prawie 2 lata"},
        {-730, u"2 lata temu"},
        {1000, u"za ponad 2 lata"},
        {4015, u"za 11 lat"},
        {8030, u"za 22 lata"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RelativeDateText(today + c.days), QString::fromUtf16(c.text)) << c.days;
}

TEST(RelativeDates, WholeDaysAndNoDate)
{
    ScopedFixedClock clock(2007, 3, 15, 1, 0);
    // Only whole days count: 0.99 of a day later is still the same date.
    EXPECT_EQ(RelativeDateText(EncodeDate(2007, 3, 15) + 0.99), QStringLiteral("dzisiaj"));
    EXPECT_EQ(RelativeDateText(EncodeDate(2007, 3, 14) + 0.99), QStringLiteral("wczoraj"));
    EXPECT_EQ(RelativeDateText(0), QString());
    // The distance drops the direction: 730 days back gives "2 lata" without "temu".
    EXPECT_EQ(RelativeDateDistance(EncodeDate(2005, 3, 15)), QStringLiteral("2 lata"));
    EXPECT_EQ(RelativeDateDistance(EncodeDate(2007, 3, 18)), QStringLiteral("3 dni"));
    EXPECT_EQ(RelativeDateDistance(0), QString());
}
