/*
 * Holds the currency rows as compile-time literals and turns them into QString records once, on
 * first request. Lookups shift the index by one because the table starts at -1, and hand out
 * references into that static array, which stay valid until the program ends.
 */
#include "core/Currencies.h"

#include <array>

namespace {

// 36 - (-1) + 1 = 38 rows. An entry too many in kTable fails to compile, but one too few leaves a
// zeroed row at the end, with null texts and 0 units.
constexpr int kRows = kLastCurrencyIndex - kFirstCurrencyIndex + 1;

struct Row {
    const char16_t *name;
    int units;
    const char16_t *code;
};

// Indexed from -1: the first entry is the row of "no currency".
constexpr Row kTable[kRows] = {
    {u"", 1, u""},
    {u"złoty polski (PLN)", 1, u"zł"},
    {u"EURO", 1, u"EUR"},
    {u"korona czeska", 1, u"CZK"},
    {u"korona duńska", 1, u"DKK"},
    {u"EURO", 1, u"EUR"},
    {u"EURO", 1, u"EUR"},
    {u"EURO", 1, u"EUR"},
    {u"EURO", 1, u"EUR"},
    {u"EURO", 1, u"EUR"},
    {u"EURO", 1, u"EUR"},
    {u"jen japoński", 100, u"JPY"},
    {u"dolar kanadyjski", 1, u"CAD"},
    {u"EURO", 1, u"EUR"},
    {u"korona norweska", 1, u"NOK"},
    {u"EURO", 1, u"EUR"},
    {u"EURO", 1, u"EUR"},
    {u"dolar amerykański", 1, u"USD"},
    {u"frank szwajcarski", 1, u"CHF"},
    {u"korona szwedzka", 1, u"SEK"},
    {u"forint węgierski", 100, u"HUF"},
    {u"funt brytyjski", 1, u"GBP"},
    {u"EURO", 1, u"EUR"},
    {u"euro europejskie", 1, u"EUR"},
    {u"SDR rozliczeniowy", 1, u"XDR"},
    {u"dolar australijski", 1, u"AUD"},
    {u"EURO", 1, u"EUR"},
    {u"funt cypryjski", 1, u"CYP"},
    {u"korona estońska", 1, u"EEK"},
    {u"dolar hongkoński", 1, u"HKD"},
    {u"lit litewski", 1, u"LTL"},
    {u"łat łotewski", 1, u"LVL"},
    {u"lir maltański", 1, u"MTL"},
    {u"rand południowoafrykański", 1, u"ZAR"},
    {u"rubel rosyjski", 1, u"RUB"},
    {u"korona słowacka", 1, u"SKK"},
    {u"EURO", 1, u"EUR"},
    {u"hrywna ukraińska", 1, u"UAH"},
};

const std::array<TDefinicjaWaluty, kRows> &table()
{
    static const std::array<TDefinicjaWaluty, kRows> rows = [] {
        std::array<TDefinicjaWaluty, kRows> r;
        for (int i = 0; i < kRows; ++i)
            r[i] = TDefinicjaWaluty{QString::fromUtf16(kTable[i].name), kTable[i].units,
                                    QString::fromUtf16(kTable[i].code)};
        return r;
    }();
    return rows;
}

} // namespace

bool IsCurrencyIndex(int index) { return index >= kFirstCurrencyIndex && index <= kLastCurrencyIndex; }

const TDefinicjaWaluty &CurrencyDefinition(int index)
{
    const auto &rows = table();
    // Index 16 reads rows[17], the US dollar; an index such as 40 falls back to rows[0], the empty
    // row, so the subscript stays within the array.
    return rows[IsCurrencyIndex(index) ? index - kFirstCurrencyIndex : 0];
}
