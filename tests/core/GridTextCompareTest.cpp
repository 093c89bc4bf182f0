#include "core/GridTextCompare.h"

#include <gtest/gtest.h>

namespace {
int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
} // namespace

TEST(CompareGridTexts, OrdersEachKindOfCell)
{
    struct Case {
        const char16_t *a, *b;
        int expected;
    };
    const Case cases[] = {
        {u"", u"", 0},
        {u"", u"a", -1},
        {u"a", u"", 1},
        {u"10", u"9", 1},                      // numbers, not texts
        {u"-5", u"3", -1},
        {u"1.234,50 zł", u"999,99 zł", 1},     // amounts
        {u"-12,50", u"1,00", -1},
        {u"5-01-2007", u"30-12-2006", 1},      // dates
        {u"1/2007", u"12/2006", 1},            // document numbers: year first
        {u"FV/2/2007", u"FV/10/2007", -1},
        {u"<b>Łódź</b>", u"Lublin", 1},        // markup dropped, Polish order
        {u"Kraków\r\nul. Długa", u"Kraków\r\nAleje", 0}, // first line only
        {u"ab", u"Ab", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sign(CompareGridTexts(c.a, c.b, 99)), c.expected)
            << QString::fromUtf16(c.a).toStdString() << " vs " << QString::fromUtf16(c.b).toStdString();
}
