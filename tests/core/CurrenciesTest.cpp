/*
 * Checks single rows of the currency table by index and the rules that hold for all its rows. A
 * bad index gives an empty row instead of a failure, so callers can read the result directly.
 */
#include "core/Cp1250.h"
#include "core/Currencies.h"

#include <gtest/gtest.h>

TEST(Currencies, TableRows)
{
    const struct {
        int index;
        const char16_t *name;
        int units;
        const char16_t *code;
    } cases[] = {
        {-1, u"", 1, u""},
        {0, u"złoty polski (PLN)", 1, u"zł"},
        {1, u"EURO", 1, u"EUR"},
        {3, u"korona duńska", 1, u"DKK"},
        {10, u"jen japoński", 100, u"JPY"},
        {16, u"dolar amerykański", 1, u"USD"},
        {19, u"forint węgierski", 100, u"HUF"},
        {22, u"euro europejskie", 1, u"EUR"},
        {23, u"SDR rozliczeniowy", 1, u"XDR"},
        {32, u"rand południowoafrykański", 1, u"ZAR"},
        {35, u"EURO", 1, u"EUR"},
        {36, u"hrywna ukraińska", 1, u"UAH"},
    };
    for (const auto &c : cases) {
        const TDefinicjaWaluty &row = CurrencyDefinition(c.index);
        EXPECT_EQ(row.Nazwa, QString::fromUtf16(c.name)) << c.index;
        EXPECT_EQ(row.Jednostki, c.units) << c.index;
        EXPECT_EQ(row.Kod, QString::fromUtf16(c.code)) << c.index;
    }
}

TEST(Currencies, EveryRowIsStorableAndTheEuroRowsShareOneCode)
{
    int euroRows = 0;
    for (int i = kFirstCurrencyIndex; i <= kLastCurrencyIndex; ++i) {
        const TDefinicjaWaluty &row = CurrencyDefinition(i);
        // A letter missing from Windows-1250 would come back as a question mark and differ.
        EXPECT_EQ(DecodeCp1250(EncodeCp1250(row.Nazwa)), row.Nazwa) << i;
        // Rows -1 and 0 are exempt: one has no code, the other the two-letter zł.
        EXPECT_TRUE(i < 1 || row.Kod.size() == 3) << i;
        if (row.Kod == QStringLiteral("EUR"))
            ++euroRows;
    }
    // Since rows such as 1, 22 and 35 share EUR, a code does not identify a row; the index does.
    EXPECT_EQ(euroRows, 14);
}

TEST(Currencies, AnIndexOutsideTheTableGivesTheEmptyRow)
{
    EXPECT_FALSE(IsCurrencyIndex(37));
    EXPECT_FALSE(IsCurrencyIndex(-2));
    EXPECT_TRUE(IsCurrencyIndex(-1));
    EXPECT_EQ(CurrencyDefinition(37).Kod, QString());
    EXPECT_EQ(CurrencyDefinition(-100).Jednostki, 1);
}
