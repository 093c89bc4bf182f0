// Documents in a foreign currency: every złoty figure follows from the rate
// as it is printed (amount x rate / units, rounded once to the grosz), and a
// złoty row adds up as its currency row does.
#include "DocumentTestSupport.h"
#include "core/Currencies.h"

#include <random>
#include <string>
#include <vector>

namespace {

using CurrencyDocument = DocumentTest;

constexpr int kJpy = 10, kHuf = 19, kEur = 22;

// The złoty amount of a currency amount at `rate` złoty for `units` units:
// the exact product in plain 128-bit integers, rounded once to the grosz,
// halves away from zero.
Money ExpectedZloty(Money amount, Money rate, qint64 units)
{
    // units of 0,0001 times units of 0,0001 are units of 0,00000001 zł.
    const __int128 exact = static_cast<__int128>(amount.Units()) * rate.Units();
    const __int128 perGrosz = static_cast<__int128>(units) * 1000000;
    __int128 grosze = exact / perGrosz;
    const __int128 rest = exact % perGrosz;
    if (2 * (rest < 0 ? -rest : rest) >= perGrosz)
        grosze += exact < 0 ? -1 : 1;
    return Money::FromUnits(static_cast<qint64>(grosze * 100));
}

// Each row of the document, now and before a correction: net and VAT in
// złoty each converted once from the currency, gross their sum.
void ExpectRowsFollowTheRate(const TCustomFaktura &doc)
{
    const Money rate = doc.ExchangeRate();
    const qint64 units = CurrencyDefinition(doc.CurrencyIndex()).Jednostki;
    doc.RebuildPodsumowanie();
    Money net, vat, netBefore, vatBefore;
    for (qsizetype i = 0; i < doc.Podsumowanie().RawCount(); ++i) {
        const auto &r = *static_cast<const TPodsumowanieStawek *>(doc.Podsumowanie().RawItem(i));
        SCOPED_TRACE("row " + VatRateText(r.Stawka).toStdString());
        EXPECT_EQ(r.NettoPln, ExpectedZloty(r.Netto, rate, units));
        EXPECT_EQ(r.KwotaPln, ExpectedZloty(r.Kwota, rate, units));
        EXPECT_EQ(r.BruttoPln, r.NettoPln + r.KwotaPln);
        EXPECT_EQ(r.PrzedKorektaNettoPln, ExpectedZloty(r.PrzedKorektaNetto, rate, units));
        EXPECT_EQ(r.PrzedKorektaKwotaPln, ExpectedZloty(r.PrzedKorektaKwota, rate, units));
        EXPECT_EQ(r.PrzedKorektaBruttoPln, r.PrzedKorektaNettoPln + r.PrzedKorektaKwotaPln);
        net += r.NettoPln;
        vat += r.KwotaPln;
        netBefore += r.PrzedKorektaNettoPln;
        vatBefore += r.PrzedKorektaKwotaPln;
    }
    // The totals are sums of the rows (after less before for a correction).
    const bool correction = doc.Correction();
    EXPECT_EQ(doc.GetNetTotal(), correction ? net - netBefore : net);
    EXPECT_EQ(doc.GetVatTotal(), correction ? vat - vatBefore : vat);
    EXPECT_EQ(doc.GetGrossTotal(), doc.GetNetTotal() + doc.GetVatTotal());
    Money n, v, g;
    doc.GetTotals(n, v, g);
    EXPECT_EQ(g, n + v);
    EXPECT_EQ(g, doc.GetGrossTotal());
}

TEST_F(CurrencyDocument, ZlotyFiguresFollowTheRateAsPrinted)
{
    const struct {
        const char *What;
        int Currency;
        const char *Rate, *Quantity, *Price, *QuantityBefore; // QuantityBefore set: a correction
        const char *Net, *Vat, *Gross;                       // in złoty
    } cases[] = {
        {"1 000 000 HUF at 1,1836 / 100 HUF", kHuf, "1,1836", "1", "1000000", nullptr, "11836", "2722,28", "14558,28"},
        {"1 000 000 JPY at 2,2012 / 100 JPY", kJpy, "2,2012", "1", "1000000", nullptr, "22012", "5062,76", "27074,76"},
        {"10,00 EUR at 4,3215", kEur, "4,3215", "1", "10", nullptr, "43,22", "9,94", "53,16"},
        {"HUF correction of 1 000 000 to 400 000", kHuf, "1,1836", "4", "100000", "10", "-7101,60", "-1633,37",
         "-8734,97"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TFaktura doc;
        doc.SetCurrencyIndex(c.Currency);
        doc.SetExchangeRate(Zl(c.Rate));
        TTowaryItem *line = AddLine(doc, c.Quantity, c.Price, 23);
        if (c.QuantityBefore) {
            doc.SetCorrection(true);
            line->SetQuantityBefore(Zl(c.QuantityBefore));
            line->SetPriceBefore(Zl(c.Price));
            line->SetVatRateBefore(Money::FromInteger(23));
        }
        EXPECT_EQ(doc.GetNetTotal(), Zl(c.Net));
        EXPECT_EQ(doc.GetVatTotal(), Zl(c.Vat));
        EXPECT_EQ(doc.GetGrossTotal(), Zl(c.Gross));
        ExpectRowsFollowTheRate(doc);
        // The registers and the book take the line as the document does.
        EXPECT_EQ(line->GetValuePln(), doc.GetNetTotal());
        // A correction's figures in the currency are after less before.
        const Money quantity = Zl(c.Quantity) - (c.QuantityBefore ? Zl(c.QuantityBefore) : Money());
        EXPECT_EQ(doc.GetNetTotalInCurrency(), MoneyProduct(quantity, Zl(c.Price), kStepGrosz));
    }
}

// A line copied into a currency document takes the rates as quoted.
TEST_F(CurrencyDocument, CopiedLinesConvertAtTheRatesAsQuoted)
{
    // A goods record's złoty price copied into a line of a forint invoice:
    // 118,36 zł at 1,1836 / 100 HUF is 10 000 HUF (not 10 030,5085 at a
    // rate cut to 0,0118 per forint).
    TFaktura forint;
    forint.SetCurrencyIndex(kHuf);
    forint.SetExchangeRate(Zl("1,1836"));
    TTowaryItem goods;
    goods.SetPrice(Zl("118,36"));
    goods.SetPurchasePrice(Zl("0,01"));
    TTowaryItem line(&forint);
    line.CopyDataFrom(&goods);
    EXPECT_EQ(line.Price(), Zl("10000"));
    EXPECT_EQ(line.PurchasePrice(), Zl("0,8449")); // 0,844880... once to 0,0001

    // A line of a yen invoice copied into a forint one goes through the
    // złoty at both rates as quoted, rounded once.
    TFaktura yen;
    yen.SetCurrencyIndex(kJpy);
    yen.SetExchangeRate(Zl("2,2012"));
    TTowaryItem *yenLine = AddLine(yen, "1", "1000", 23);
    TTowaryItem fromYen(&forint);
    fromYen.CopyDataFrom(yenLine);
    EXPECT_EQ(fromYen.Price(), Zl("1859,7499")); // 22,012 zł / 0,011836 = 1859,74991...
}

// Random currency documents of every pricing: each złoty row adds up and
// follows from its currency row at the rate as printed.
TEST_F(CurrencyDocument, EveryZlotyRowAddsUp)
{
    std::mt19937 random(20070614);
    auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    auto amount = [&](int from, int to, int decimals) {
        qint64 units = pick(from, to);
        for (int d = decimals; d < 4; ++d)
            units *= 10;
        return Money::FromUnits(units);
    };
    const int currencies[] = {kEur, 16, kJpy, kHuf, 20, 17};
    const int vatRates[] = {23, 8, 5, 0, kVatExempt, kVatNotSubject, 22, 7};
    for (int n = 0; n < 400; ++n) {
        TFaktura doc;
        doc.SetCurrencyIndex(currencies[pick(0, 5)]);
        doc.SetExchangeRate(amount(1000, 99999, 4)); // 0,1000 .. 9,9999
        doc.SetGrossPrices(pick(0, 1));
        doc.SetVatPerLine(pick(0, 1));
        if (pick(0, 2) == 0)
            doc.SetDiscount(amount(1, 3000, 2)); // 0,01 .. 30 %
        const bool correction = pick(0, 2) == 0;
        doc.SetCorrection(correction);
        if (correction && pick(0, 1))
            doc.SetDiscountBefore(amount(1, 3000, 2));
        for (int l = pick(1, 6); l > 0; --l) {
            const int rate = vatRates[pick(0, 7)];
            TTowaryItem *line = doc.AddPozycja({});
            line->SetQuantity(amount(1, 20000, 3));   // 0,001 .. 20
            line->SetPrice(amount(1, 5000000, 2)); // 0,01 .. 50 000
            line->SetVatRate(Money::FromInteger(rate));
            if (pick(0, 3) == 0)
                line->SetDiscount(pick(1, 99) / 2.0);
            if (correction) {
                line->SetQuantityBefore(amount(0, 20000, 3));
                line->SetPriceBefore(amount(1, 5000000, 2));
                line->SetVatRateBefore(Money::FromInteger(pick(0, 1) ? rate : vatRates[pick(0, 7)]));
                if (pick(0, 3) == 0)
                    line->SetDiscountBefore(pick(1, 99) / 2.0);
            }
        }
        SCOPED_TRACE("document " + std::to_string(n));
        ExpectRowsFollowTheRate(doc);
    }
}

} // namespace
