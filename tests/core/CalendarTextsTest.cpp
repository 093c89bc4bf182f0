#include "core/CalendarTexts.h"

#include <gtest/gtest.h>

TEST(CalendarTexts, ZodiacSignsChangeOnTheirFirstDays)
{
    const struct {
        int month, day, sign;
        const char16_t *name;
    } cases[] = {
        {3, 20, 12, u"Ryby"},       {3, 21, 1, u"Baran"},       {2, 20, 11, u"Wodnik"},
        {2, 21, 12, u"Ryby"},       {10, 23, 7, u"Waga"},       {10, 24, 8, u"Skorpion"},
        {1, 1, 10, u"Koziorożec"},  {1, 20, 10, u"Koziorożec"}, {1, 21, 11, u"Wodnik"},
        {12, 21, 9, u"Strzelec"},   {12, 22, 10, u"Koziorożec"}, {5, 22, 3, u"Bliźnięta"},
    };
    for (const auto &c : cases) {
        const TDateTime date = EncodeDate(2007, c.month, c.day);
        EXPECT_EQ(ZodiacSignOf(date), c.sign) << c.month << "-" << c.day;
        EXPECT_EQ(ZodiacSignName(date), QString::fromUtf16(c.name)) << c.month << "-" << c.day;
    }
    EXPECT_EQ(ZodiacSignOf(0), 0);
    EXPECT_EQ(ZodiacSignName(0), QString());
}
