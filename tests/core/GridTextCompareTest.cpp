/*
 * Checks how grid columns are sorted by their displayed text. Each cell is turned into a key that
 * notes what kind of value it holds, and a column of keys is turned into ranks, so that sorting
 * need not read the texts again. The tests hold the quicker routes, keys made straight from
 * amounts or read in place and ranks of a whole column, to the results of the plain comparison and
 * of a separately written reference order.
 */
#include "core/GridTextCompare.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/DateParse.h"
#include "core/TextMarkup.h"

#include <algorithm>
#include <numeric>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Comparisons are checked by direction only, as the size of a non-zero result carries no meaning.
int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
} // namespace

TEST(CompareGridTexts, AnAmountsKeyIsTheKeyOfItsText)
{
    // The option is global, so it is kept here and put back at the end. The checks in the loop are
    // EXPECT and not ASSERT, which would leave the test before the value is restored.
    const bool pln = Opcje().UzywajSkrotuPLN;
    for (const bool symbol : {false, true}) {
        Opcje().UzywajSkrotuPLN = symbol;
        for (const qint64 units : {0LL, 1LL, 49LL, 50LL, -50LL, 99LL, 12345678LL, -12345678LL, 100000000LL,
                                   -999999999999LL, 922337203685477LL, -922337203685477LL}) {
            const Money amount = Money::FromUnits(units);
            // One key comes from the amount itself, the other from reading its text. If a field
            // differed, the place of a row could depend on which way its key was made.
            const TGridSortKey made = MoneyGridSortKey(amount);
            const TGridSortKey read = MakeGridSortKey(MoneyToText(amount));
            SCOPED_TRACE(MoneyToText(amount).toStdString());
            EXPECT_EQ(made.Text, read.Text);
            EXPECT_EQ(made.Failed, read.Failed);
            EXPECT_EQ(made.IsDate, read.IsDate);
            EXPECT_EQ(made.HasSlash, read.HasSlash);
            EXPECT_EQ(made.IsInteger, read.IsInteger);
            EXPECT_EQ(made.IsMoney, read.IsMoney);
            EXPECT_EQ(made.MoneyUnits, read.MoneyUnits);
        }
    }
    Opcje().UzywajSkrotuPLN = pln;
}

TEST(CompareGridTexts, OrdersEachKindOfCell)
{
    struct Case {
        const char16_t *a, *b;
        int expected;
    };
    // The kind decides the order: "FV/2/2007" comes before "FV/10/2007" because 2 is less than 10,
    // though as plain text "2" comes after "1". "1/2007" comes after "12/2006" because the year is
    // compared before the number.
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
    // Each of the 11 texts meets each other in both orders, and itself, which makes 121 pairs.
    // Negative numbers and both ends of the 32-bit range are among them, as a key must keep their
    // order when read as plain characters.
    for (const char16_t *a : numbers)
        for (const char16_t *b : numbers) {
            const QString ka = DocNumberSortKey(a), kb = DocNumberSortKey(b);
            EXPECT_EQ(sign(QStringView(ka).compare(kb)), sign(ComparePolish(ka, kb)))
                << ka.toStdString() << " vs " << kb.toStdString();
        }
}

TEST(CompareGridTexts, RanksOfAColumnOfOneKindAreTheRanksOfTheComparison)
{
    // Five of the columns hold a single kind of value, or only blanks, and repeat some cells so
    // that ties are tested. The mixed one has no common kind to sort by.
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
        // The expected ranks come from comparing the keys pair by pair, so this test shows
        // agreement with the comparison and does not say which order is right.
        const std::vector<int> expected = RankByComparison(
            keys.size(), [&keys](int a, int b) { return CompareGridSortKeys(keys[size_t(a)], keys[size_t(b)], 0); });
        EXPECT_EQ(RankGridSortKeys(keys), expected) << QString::fromUtf16(column[0]).toStdString();
    }
}

namespace {

// The order of grid cells spelt out rule by rule, each text read afresh at
// every comparison (what sorting a column must agree with).
int referenceCompare(const QString &cellA, const QString &cellB)
{
    const QString a = HtmlToTextFirstLine(cellA), b = HtmlToTextFirstLine(cellB);
    // Empty cells come first and equal one another; this is settled before any attempt to read a
    // value.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() ? (b.isEmpty() ? 0 : -1) : 1;
    TDateTime da = 0, db = 0;
    // A kind applies only when both cells have it. A date against "Łódź" passes all these tests
    // and ends as a comparison of texts.
    if (TryParseDateText(a, da) && TryParseDateText(b, db))
        return da < db ? -1 : (db < da ? 1 : 0);
    if (a.contains(u'/') && b.contains(u'/'))
        return sign(QString::compare(DocNumberSortKey(a), DocNumberSortKey(b)));
    // toLongLong reads decimal digits only and returns 0 for a text such as "$1F", so a
    // hexadecimal cell must not be put into that table.
    if (IsIntegerText(a) && IsIntegerText(b)) // decimal only in the table below
        return sign(int(a.toLongLong() - b.toLongLong()));
    Money ma, mb;
    if (IsMoneyText(a, &ma) && IsMoneyText(b, &mb))
        return ma.Units() < mb.Units() ? -1 : (mb.Units() < ma.Units() ? 1 : 0);
    return sign(ComparePolish(a, b));
}

} // namespace

TEST(CompareGridTexts, ColumnsSortAsTheReferenceOrderWithTiesKept)
{
    const std::vector<std::vector<QString>> columns = {
        {u"FV/2/2026"_s, u"FV/10/2026"_s, u"FV/10/2025"_s, u""_s, u"FV/2/2026"_s, u"fv/2/2026"_s, u"1/2026"_s,
         u"FV/2/2026/K"_s, u"FV/10/2026"_s, u""_s, u"FV/0/2026"_s, u"2147483647/1"_s},
        {u"FV/2/2026"_s, u"FV/-3/2026"_s, u"FV/10/2026"_s, u"-5/1/2"_s, u""_s, u"FV/-15/2026"_s, u"FV/-25/2026"_s,
         u"-2147483648/1"_s, u"FV/2/2026"_s, u"a/b"_s},
        {u"Łódź"_s, u"lodz"_s, u"Lodz"_s, u"Zakład nr 10"_s, u"zakład nr 9"_s, u"Żabka"_s, u"Ąbc"_s, u""_s,
         u"<b>Łódź</b>"_s, u"ab  c"_s, u"ab c"_s, u"Kraków\r\nul. Długa"_s, u"Kraków"_s, u"Łódź"_s, u"Źdźbło"_s,
         u"zakład nr 9"_s, u"AT&amp;T"_s, u"Ęka"_s, u"eka"_s},
        {u"12,50 zł"_s, u"1.000,00 zł"_s, u"-3,00"_s, u""_s, u"12,50"_s, u"0,01 zł"_s, u"12,50 zł"_s},
        {u"10"_s, u"9"_s, u"-4"_s, u""_s, u"10"_s, u"0"_s, u"007"_s},
        {u"5-01-2026"_s, u"30-12-2025"_s, u""_s, u"5-01-2026"_s, u"1-01-2000"_s},
        {u"10"_s, u"9,50"_s, u"abc"_s, u""_s, u"1/2007"_s, u"5-01-2007"_s, u"Łódź"_s, u"10"_s, u"FV/3/2007"_s},
    };
    for (const std::vector<QString> &column : columns) {
        std::vector<TGridSortKey> keys;
        for (const QString &cell : column)
            keys.push_back(MakeGridSortKey(cell));
        const std::vector<int> rank = RankGridSortKeys(keys);
        // Row numbers are sorted, not texts, so that rows with equal cells can still be told
        // apart.
        std::vector<int> sorted(column.size()), expected(column.size());
        std::iota(sorted.begin(), sorted.end(), 0);
        std::iota(expected.begin(), expected.end(), 0);
        // Both sorts must be stable for the two orders to be comparable where cells tie. For the
        // dates 5-01-2026, 30-12-2025, blank, 5-01-2026, 1-01-2000 the order is 2, 4, 1, 0, 3:
        // rows 0 and 3 are equal and stay in their first order.
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return rank[size_t(a)] < rank[size_t(b)]; });
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return referenceCompare(column[size_t(a)], column[size_t(b)]) < 0;
        });
        EXPECT_EQ(sorted, expected) << column[0].toStdString();
        // Rows that the reference calls equal share a rank, others do not.
        for (size_t i = 1; i < expected.size(); ++i)
            EXPECT_EQ(rank[size_t(expected[i - 1])] == rank[size_t(expected[i])],
                      referenceCompare(column[size_t(expected[i - 1])], column[size_t(expected[i])]) == 0)
                << column[size_t(expected[i])].toStdString();
    }
}

TEST(CompareGridTexts, KeysReadInTheCellRankAsKeysOfCopiedTexts)
{
    // Cells as the lists write them: a line in bold above a second one, an
    // amount after the alignment, and cells the short way cannot take.
    const std::vector<std::vector<QString>> columns = {
        {u"<p align=\"alRight\"></><b>FV/10/2007</b><br>Faktura VAT"_s,
         u"<p align=\"alRight\"></><i>FV/9/2007<br>Korekta</i>"_s, u"<p align=\"alRight\"></><b></b><br>x"_s,
         u"<p align=\"alRight\"></><b>FV/-2/2007</b><br>Faktura VAT"_s, u"FV/9/2007"_s, u""_s},
        {u"<b>Zakład nr 10</b><br>ul. Długa 1"_s, u"<b>zakład nr 9</b><br>ul. Krótka"_s, u"<b>AT&amp;T</b><br>x"_s,
         u"<b>Łódź</b>"_s, u"<b>Ab</b>c"_s, u"Lublin"_s, u"<b>ab  c</b>"_s},
        {u"<p align=\"alRight\"></>12,50 zł</b>"_s, u"<p align=\"alRight\"></><font color=\"#A61A32\">-3,00 zł</font></b>"_s,
         u"<p align=\"alRight\"></>1.000,00 zł</b>"_s, u"<p align=\"alRight\"></>"_s},
        {u"<p align=\"alRight\"></><b>5-01-2026</b><br>5-01-2026"_s, u"<p align=\"alRight\"></><b>30-12-2025</b><br>x"_s},
    };
    for (const std::vector<QString> &column : columns) {
        std::vector<TGridSortKey> copied, inPlace;
        for (const QString &cell : column) {
            copied.push_back(MakeGridSortKey(cell));
            inPlace.push_back(MakeGridSortKeyInPlace(cell));
            // The texts are compared as well as the ranks, because a wrong key could by chance
            // leave the ranks of so short a column unchanged; this also names the cell at fault.
            EXPECT_EQ(inPlace.back().Text, copied.back().Text) << cell.toStdString();
        }
        EXPECT_EQ(RankGridSortKeys(inPlace), RankGridSortKeys(copied)) << column[0].toStdString();
    }
}

TEST(CompareGridTexts, AmountsMayCarryOnlyTheCurrencySymbol)
{
    // The symbol must be whole and in small letters: "z", "złx" and "ZŁ" are refused, and so is
    // "zł" with no number before it. A cell refused here is not sorted as an amount.
    const struct {
        const char16_t *text;
        bool money;
    } cases[] = {{u"12,50 zł", true}, {u"12,50", true},    {u"12,50 z", false}, {u"12,50 złx", false},
                 {u"12,50 ZŁ", false}, {u"FV/1/2007", false}, {u"zł", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsMoneyText(c.text), c.money) << QString::fromUtf16(c.text).toStdString();
}
