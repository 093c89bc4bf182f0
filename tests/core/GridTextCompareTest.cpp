#include "core/GridTextCompare.h"
#include "core/Money.h"
#include "core/TextCase.h"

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

TEST(CompareGridTexts, DocumentNumberKeysInCodeOrderAreInPolishOrder)
{
    // The keys are compared as they stand, not collated: the same order.
    const char16_t *const numbers[] = {u"1/2007", u"12/2006", u"FV/2/2007", u"FV/-3/2007", u"-5/1/2", u"7/",
                                       u"2147483647/1", u"-2147483648/1", u"a/b/c/d/e/f", u"1/2/3/4/5/6", u"0/0"};
    for (const char16_t *a : numbers)
        for (const char16_t *b : numbers) {
            const QString ka = DocNumberSortKey(a), kb = DocNumberSortKey(b);
            EXPECT_EQ(sign(QStringView(ka).compare(kb)), sign(ComparePolish(ka, kb)))
                << ka.toStdString() << " vs " << kb.toStdString();
        }
}

TEST(CompareGridTexts, RanksOfAColumnOfOneKindAreTheRanksOfTheComparison)
{
    const char16_t *const columns[][8] = {
        {u"12,50", u"-3,00", u"", u"12,50", u"1.000,00 zł", u"0,01", u"", u"-3,00"},
        {u"FV/10/2007", u"FV/9/2007", u"1/2006", u"", u"FV/9/2007", u"2/2008", u"a/b", u"FV/-1/2007"},
        {u"10", u"9", u"-4", u"", u"10", u"0", u"$1F", u"7"},
        {u"5-01-2007", u"30-12-2006", u"", u"5-01-2007", u"1-01-2000", u"31-12-2099", u"2-02-2002", u""},
        {u"10", u"9,50", u"abc", u"", u"1/2007", u"5-01-2007", u"Łódź", u"10"}, // mixed: the comparison itself
        {u"", u"", u"", u"", u"", u"", u"", u""},
    };
    for (const auto &column : columns) {
        std::vector<TGridSortKey> keys;
        for (const char16_t *cell : column)
            keys.push_back(MakeGridSortKey(cell));
        const std::vector<int> expected = RankByComparison(
            keys.size(), [&keys](int a, int b) { return CompareGridSortKeys(keys[size_t(a)], keys[size_t(b)], 0); });
        EXPECT_EQ(RankGridSortKeys(keys), expected) << QString::fromUtf16(column[0]).toStdString();
    }
}
