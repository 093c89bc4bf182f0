// Line values and the document calculation: the VAT summary, the totals in
// złoty and in the document's currency, corrections and discounts.
#include "DocumentTestSupport.h"
#include "core/Currencies.h"
#include "support/ErrorText.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

using CalculationTest = DocumentTest;

// A line built without a document, so only its own quantity, price and discount count. A quantity
// or price outside the bounds makes the value 0 without raising; CheckAmounts is what refuses such
// a line.
TEST_F(CalculationTest, LineValuesAreBoundedAndRoundedTwice)
{
    // The amounts are texts, read by Zl, and only the discount is a plain number, in percent.
    struct Case {
        const char *quantity, *price;
        double discount;
        const char *value;
    } cases[] = {
        {"3", "0,333", 10, "0,90"},           // R(0,999) = 1,00, then R(0,90)
        {"2147483648", "1", 0, "0"},          // quantity beyond the bound
        {"-5", "10", 0, "-50"},               // no lower bound on the quantity
        {"1", "-2147483648", 0, "0"},         // price below the bound
        {"3", "33,33", 0, "99,99"},
    };
    for (const Case &c : cases) {
        TTowaryItem line;
        line.SetQuantity(Zl(c.quantity));
        line.SetPrice(Zl(c.price));
        line.SetDiscount(c.discount);
        EXPECT_EQ(line.GetWartosc(), Zl(c.value)) << c.quantity << " x " << c.price;
    }
}

TEST_F(CalculationTest, NetPricesOneLine)
{
    // 3 x 33,33 = 99,99 and 22 % of it is 21,9978, rounded to 22,00; the gross is the sum of the
    // two. With no currency set the total in currency equals the one in złoty.
    TFaktura doc;
    AddLine(doc, "3", "33,33", 22);
    EXPECT_EQ(doc.GetNetTotal(), Zl("99,99"));
    EXPECT_EQ(doc.GetVatTotal(), Zl("22,00"));
    EXPECT_EQ(doc.GetGrossTotal(), Zl("121,99"));
    EXPECT_EQ(doc.GetGrossTotalInCurrency(), Zl("121,99"));
}

TEST_F(CalculationTest, GrossPricesTakeTheVatOutOfTheValue)
{
    TFaktura doc;
    // With gross prices the VAT is 100 x 22 / 122 = 18,0327, so 18,03, and the net is what
    // remains, 81,97. The line must give the same split as the document.
    doc.SetGrossPrices(true);
    TTowaryItem *line = AddLine(doc, "1", "100", 22);
    EXPECT_EQ(doc.GetVatTotal(), Zl("18,03"));
    EXPECT_EQ(doc.GetNetTotal(), Zl("81,97"));
    EXPECT_EQ(doc.GetGrossTotal(), Zl("100"));
    EXPECT_EQ(line->GetVat(), Zl("18,03"));
    EXPECT_EQ(line->GetNet(), Zl("81,97"));
    EXPECT_EQ(line->GetGross(), Zl("100"));
}

TEST_F(CalculationTest, VatPerRateOrPerLine)
{
    TFaktura doc;
    // Per rate the two values are summed first: 0,30 x 22 % = 0,066, so 0,07. Per line each VAT is
    // rounded before the sum: 0,033 gives 0,03, twice 0,06, and the gross follows as 0,36. Amounts
    // this small let the two ways differ by a grosz.
    AddLine(doc, "1", "0,15", 22);
    AddLine(doc, "1", "0,15", 22);
    EXPECT_EQ(doc.GetVatTotal(), Zl("0,07"));
    // Set after the totals were already read: the next getter has to follow the new setting
    // without a rebuild asked for here.
    doc.SetVatPerLine(true);
    EXPECT_EQ(doc.GetVatTotal(), Zl("0,06"));
    EXPECT_EQ(doc.GetGrossTotal(), Zl("0,36"));
}

TEST_F(CalculationTest, WithoutVatEveryVatIsZero)
{
    TFaktura doc;
    // The line still carries 22 %, so the zeros come from the document's setting, which overrides
    // the rates of its lines. The common rate is then -100, the same answer as for a document with
    // no lines.
    doc.SetWithoutVat(true);
    AddLine(doc, "2", "10", 22);
    EXPECT_EQ(doc.GetVatTotal(), Money());
    EXPECT_EQ(doc.GetVatTotalInCurrency(), Money());
    EXPECT_EQ(doc.GetGrossTotal(), doc.GetNetTotal());
    EXPECT_EQ(doc.GetGrossTotal(), Zl("20"));
    EXPECT_EQ(doc.GetCommonVatRate(), Money::FromInteger(-100));
}

TEST_F(CalculationTest, MarginDocumentTaxesOnlyTheMargin)
{
    // The margin is 1000 - 800 = 200 gross, its VAT 200 x 22 / 122 = 36,07 and its net 163,93. The
    // line's net is that of the margin alone, while the document's net, with VAT counted per rate,
    // is 1000 - 36,07 = 963,93.
    TFaVATmarza doc;
    doc.SetGrossPrices(true);
    TTowaryItem *line = AddLine(doc, "1", "1000", 22);
    line->SetPurchasePrice(Zl("800"));
    EXPECT_EQ(line->GetVat(), Zl("36,07"));
    EXPECT_EQ(line->GetNet(), Zl("163,93"));
    EXPECT_EQ(line->GetGross(), Zl("1000"));
    EXPECT_EQ(doc.GetVatTotal(), Zl("36,07"));
    EXPECT_EQ(doc.GetNetTotal(), Zl("963,93")); // the row's net keeps the purchase
    EXPECT_EQ(doc.GetKosztZakupu(), Zl("800"));
    EXPECT_EQ(doc.GetWartoscMarzyBrutto(), Zl("200"));
    EXPECT_EQ(doc.GetMarginTotal(), Zl("163,93"));
}

TEST_F(CalculationTest, EuroDocumentConvertsEachRow)
{
    // Two rates give two rows, each converted and rounded by itself: 10 x 4,0123 = 40,123, so
    // 40,12, and twice that is 80,24. Converting the sum of 20 would give 80,25.
    TFaktura doc;
    doc.SetCurrencyIndex(1);
    doc.SetExchangeRate(Zl("4,0123"));
    AddLine(doc, "1", "10", 22);
    AddLine(doc, "1", "10", 7);
    EXPECT_EQ(doc.GetNetTotal(), Zl("80,24")); // 40,12 per row, not R(80,246)
    EXPECT_EQ(doc.GetNetTotalInCurrency(), Zl("20"));
    // The rows are read directly below, not through a total, so they are built from the lines
    // first.
    doc.RebuildPodsumowanie();
    ASSERT_EQ(doc.Podsumowanie().RawCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<TPodsumowanieStawek *>(doc.Podsumowanie().RawItem(i))->NettoPln, Zl("40,12"));
    // -101 stands for lines of differing rates, apart from the -100 of a document without lines or
    // without VAT.
    EXPECT_EQ(doc.GetCommonVatRate(), Money::FromInteger(-101));
}

TEST_F(CalculationTest, ExchangeRateUsesTheQuotationUnits)
{
    // A document starts at the rate of one, and setting a rate of zero brings it back to one even
    // though a foreign currency is still chosen.
    TFaktura doc;
    EXPECT_TRUE(doc.GetExchangeRate().IsOne());
    doc.SetCurrencyIndex(10); // quoted per 100, kept as quoted
    doc.SetExchangeRate(Zl("3,21"));
    EXPECT_EQ(doc.GetExchangeRate().Rate, Zl("3,21"));
    EXPECT_EQ(doc.GetExchangeRate().Units, 100);
    doc.SetExchangeRate(Money());
    EXPECT_TRUE(doc.GetExchangeRate().IsOne());
}

TEST_F(CalculationTest, CorrectionReportsTheDifference)
{
    // The totals are the state after minus the state before: net 30 - 50 = -20, VAT 6,60 - 11,00 =
    // -4,40, gross 36,60 - 61,00 = -24,40. GetGrossTotalBefore gives the 61 alone, unsigned by the
    // difference.
    TFaktura doc;
    doc.SetCorrection(true);
    TTowaryItem *line = AddLine(doc, "3", "10", 22);
    line->SetQuantityBefore(Zl("5"));
    line->SetPriceBefore(Zl("10"));
    line->SetVatRateBefore(Zl("22"));
    EXPECT_EQ(doc.GetNetTotal(), Zl("-20"));
    EXPECT_EQ(doc.GetVatTotal(), Zl("-4,40"));
    EXPECT_EQ(doc.GetGrossTotal(), Zl("-24,40"));
    EXPECT_EQ(doc.GetGrossTotalBefore(), Zl("61"));
    // With the quantity equal to the one before, both states match and the differences are exactly
    // zero.
    line->SetQuantity(Zl("5"));
    EXPECT_EQ(doc.GetNetTotal(), Money());
    EXPECT_EQ(doc.GetVatTotal(), Money());
    EXPECT_EQ(doc.GetGrossTotal(), Money());
}

TEST_F(CalculationTest, CommonVatRate)
{
    // A rate shared by the lines is returned as it is, even the negative -1; only a document with
    // nothing to compare answers -100.
    TFaktura empty;
    EXPECT_EQ(empty.GetCommonVatRate(), Money::FromInteger(-100));
    TFaktura exempt;
    AddLine(exempt, "1", "5", -1);
    AddLine(exempt, "2", "5", -1);
    EXPECT_EQ(exempt.GetCommonVatRate(), Money::FromInteger(-1));
}

TEST_F(CalculationTest, DiscountAmount)
{
    // The document discount is a percentage: 10 leaves 90 of 100, and 100 leaves nothing, while
    // the discount amount is still the whole value taken off.
    TFaktura doc;
    AddLine(doc, "1", "100", 22);
    doc.SetDiscount(Zl("10"));
    EXPECT_EQ(doc.GetNetTotal(), Zl("90"));
    EXPECT_EQ(doc.GetDiscountAmount(false), Zl("10"));
    doc.SetDiscount(Zl("100"));
    EXPECT_EQ(doc.GetNetTotal(), Money());
    EXPECT_EQ(doc.GetDiscountAmount(false), Zl("100"));
    // In złoty, per rate at the exchange rate.
    AddLine(doc, "3", "0,35", 7);
    // The discount is still 100 %, so both lines are taken off whole: 100 x 4,0123 = 401,23 at 22
    // %, and 3 x 0,35 = 1,05, times 4,0123, = 4,21 at 7 %.
    doc.SetCurrencyIndex(1);
    doc.SetExchangeRate(Zl("4,0123"));
    EXPECT_EQ(doc.GetDiscountAmount(false), Zl("405,44")) << "401,23 + 4,21";
}

TEST_F(CalculationTest, SummaryRowsKeepTheirFirstSeenOrder)
{
    // The order of the rows outlives a rebuild. After the changes the lines run 5, 22, 7, yet the
    // rows stay 7, 22 as in the first rebuild and the new rate 5 goes to the end.
    TFaktura doc;
    TTowaryItem *first = AddLine(doc, "1", "10", 7);
    AddLine(doc, "1", "10", 22);
    doc.RebuildPodsumowanie();
    // Looks the row up at each call, so after the second rebuild it reads the new rows and not
    // ones remembered from the first.
    auto rate = [&](int i) { return static_cast<TPodsumowanieStawek *>(doc.Podsumowanie().RawItem(i))->Stawka; };
    EXPECT_EQ(rate(0), Zl("7"));
    first->SetVatRate(Zl("5"));
    AddLine(doc, "1", "10", 7);
    doc.RebuildPodsumowanie();
    ASSERT_EQ(doc.Podsumowanie().RawCount(), 3);
    EXPECT_EQ(rate(0), Zl("7"));
    EXPECT_EQ(rate(1), Zl("22"));
    EXPECT_EQ(rate(2), Zl("5"));
}

TEST_F(CalculationTest, CopyingIntoACurrencyDocumentConvertsOnlyOtherCurrencies)
{
    // The goods belong to no document and their price is in złoty, so copying them into a euro
    // line at the rate of 4 turns 10 into 2,50.
    TFaktura euro;
    euro.SetCurrencyIndex(1);
    euro.SetExchangeRate(Zl("4"));
    TTowaryItem goods;
    goods.SetPrice(Zl("10"));
    TTowaryItem line(&euro);
    line.CopyDataFrom(&goods);
    EXPECT_EQ(line.Price(), Zl("2,50"));
    EXPECT_EQ(line.EuroPrice(), Zl("2,50"));

    // This price is already in euro. Copying the whole document carries its currency along, so the
    // 10 must stay 10 and not be divided by the rate again. The copy has one line: building the
    // earlier one on the euro document did not add it to the document's lines.
    TTowaryItem *euroLine = AddLine(euro, "1", "10", 22);
    TFaktura copy;
    copy.CopyDataFrom(&euro);
    ASSERT_EQ(copy.LineCount(), 1);
    EXPECT_EQ(copy.Line(0)->Price(), euroLine->Price());
    EXPECT_EQ(copy.GetNetTotalInCurrency(), Zl("10"));
}

TEST_F(CalculationTest, LineValueForRegisters)
{
    // A sales line is booked at its net in złoty: 10 x 4 = 40, without the 22 % VAT.
    TFaktura doc;
    doc.SetCurrencyIndex(1);
    doc.SetExchangeRate(Zl("4"));
    TTowaryItem *line = AddLine(doc, "1", "10", 22);
    EXPECT_EQ(line->GetValuePln(), Zl("40"));
    TFakturaZakupowa purchase;
    TTowaryItem *bought = AddLine(purchase, "1", "10", 22);
    // The purchase kind decides what a bought line is booked at: nothing for kinds 0 and 4, and
    // for kind 1 below the gross, 10 + 2,20 = 12,20. The kind is read at each call, so the same
    // line serves for all three.
    for (int kind : {0, 4}) {
        purchase.SetPurchaseVatKind(kind);
        EXPECT_EQ(bought->GetValuePln(), Money()) << kind;
    }
    purchase.SetPurchaseVatKind(1);
    EXPECT_EQ(bought->GetValuePln(), Zl("12,20"));

    // The registers book what the document shows in złoty: a currency quoted
    // per 100 units goes at the rate as quoted ...
    TFaktura yen;
    // The figures below hold only for a currency quoted per 100, so the test stops here if the
    // table says otherwise: 10000 x 3,2155 / 100 = 321,55.
    ASSERT_EQ(CurrencyDefinition(10).Jednostki, 100);
    yen.SetCurrencyIndex(10);
    yen.SetExchangeRate(Zl("3,2155"));
    TTowaryItem *yenLine = AddLine(yen, "1", "10000", 22);
    EXPECT_EQ(yenLine->GetValuePln(), Zl("321,55")) << "not 322 at 0,0322 per yen";
    EXPECT_EQ(yenLine->GetValuePln(), yen.GetNetTotal());
    // ... and a correction's value before takes the discount before.
    TFaktura correction;
    // After: 2 x 10 less 10 % = 18. Before: 3 x 10 = 30, with no discount before set. The
    // difference is -12, where 10 % off the plain difference of -10 would give -9.
    correction.SetCorrection(true);
    correction.SetDiscount(Zl("10"));
    TTowaryItem *corrected = AddLine(correction, "2", "10", 22);
    corrected->SetQuantityBefore(Zl("3"));
    corrected->SetPriceBefore(Zl("10"));
    corrected->SetVatRateBefore(Zl("22"));
    EXPECT_EQ(correction.GetNetTotal(), Zl("-12"));
    EXPECT_EQ(corrected->GetValuePln(), Zl("-12")) << "not 10 % off the difference";
}

TEST_F(CalculationTest, TheThreeTotalsAtOnceEqualTheirGetters)
{
    // Compares GetTotals with the separate getters only, for a plain document, one without VAT and
    // a correction; the amounts themselves are pinned by the other tests. A change to how one side
    // sums must be made to the other too.
    for (int kind = 0; kind < 3; ++kind) {
        TFaktura doc;
        AddLine(doc, "3", "33,33", 22);
        AddLine(doc, "1", "10", 7);
        if (kind == 1)
            doc.SetWithoutVat(true); // without VAT
        if (kind == 2) {
            doc.SetCorrection(true); // a correction: after minus before
            doc.Line(0)->SetQuantityBefore(Zl("4"));
            doc.Line(0)->SetPriceBefore(Zl("33,33"));
            doc.Line(0)->SetVatRateBefore(Zl("22"));
        }
        Money net, vat, gross;
        doc.GetTotals(net, vat, gross);
        EXPECT_EQ(net, doc.GetNetTotal()) << kind;
        EXPECT_EQ(vat, doc.GetVatTotal()) << kind;
        EXPECT_EQ(gross, doc.GetGrossTotal()) << kind;
    }
}

// A line as typed: quantity, price, VAT rate.
struct TTypedLine {
    const char *Quantity, *Price;
    int Rate;
};

// Documents whose line or total passes the range of money: every total
// raises with a message instead of leaving a line or a figure out.
const struct TOutOfRangeCase {
    // Names the case in the trace of a failure; it takes no part in the calculation.
    const char *What;
    // Quantities and prices here stay within the bounds of a line, up to 2 147 483 647. One beyond
    // them would count as 0, and the total would no longer overflow. The third case has net 800
    // and VAT 176 million million, each in range, and only their sum of 976 passes it.
    std::vector<TTypedLine> Lines;
} kOutOfRange[] = {
    {"999 999 999,99 x 1 000 000 at 22 %", {{"1000000", "999999999,99", 22}}},
    {"two lines of 500 000 000 000 000 at 0 %", {{"1000000000", "500000", 0}, {"1000000000", "500000", 0}}},
    {"800 000 000 000 000 at 22 % (net and VAT fit, gross does not)", {{"1000000000", "800000", 22}}},
    {"2 147 483 647 x 2 147 483 647", {{"2147483647", "2147483647", 22}}},
};

TEST_F(CalculationTest, AmountsBeyondTheRangeRaiseInsteadOfLeavingALineOut)
{
    // Both ways of counting VAT are tried, since each has its own sums that may overflow.
    for (const TOutOfRangeCase &c : kOutOfRange) {
        for (bool perLine : {false, true}) {
            SCOPED_TRACE(std::string(c.What) + (perLine ? ", VAT per line" : ""));
            TFaktura doc;
            doc.SetVatPerLine(perLine);
            for (const TTypedLine &l : c.Lines)
                AddLine(doc, l.Quantity, l.Price, l.Rate);
            EXPECT_THROW(doc.RebuildPodsumowanie(), EAmountOutOfRange);
            // Nothing half-summed is left in the rows.
            for (qsizetype i = 0; i < doc.Podsumowanie().RawCount(); ++i) {
                // After the failed rebuild there may be no rows at all, which passes too; rows
                // that do remain must hold zeros, so that nobody reads a partial sum as a result.
                const auto *row = static_cast<TPodsumowanieStawek *>(doc.Podsumowanie().RawItem(i));
                EXPECT_EQ(row->Netto, Money());
                EXPECT_EQ(row->BruttoPln, Money());
            }
            // The getters are called after a rebuild has already failed: they must raise again and
            // not return the zeros left in the rows.
            for (auto total : {&TCustomFaktura::GetNetTotal, &TCustomFaktura::GetVatTotal,
                               &TCustomFaktura::GetGrossTotal, &TCustomFaktura::GetGrossTotalInCurrency}) {
                const QString message = ErrorTextOf([&] { (doc.*total)(); });
                EXPECT_TRUE(message.contains(QStringLiteral("przekracza zakres kwot programu"))) << message.toStdString();
            }
            EXPECT_THROW(doc.CheckAmounts(), EAmountOutOfRange);
        }
    }
}

TEST_F(CalculationTest, AmountsUpToTheRangeStayExact)
{
    // The other side of the limit: a gross of 915 000 000 000 000 still has to come out exact,
    // while 976 000 000 000 000 is refused in the test before.
    const struct {
        TTypedLine Line;
        const char *Net, *Vat, *Gross;
    } cases[] = {
        {{"1000", "999999999,99", 22}, "999999999990", "219999999997,80", "1219999999987,80"},
        {{"1000000000", "900000", 0}, "900000000000000", "0", "900000000000000"},
        {{"1000000000", "750000", 22}, "750000000000000", "165000000000000", "915000000000000"},
    };
    for (const auto &c : cases) {
        for (bool perLine : {false, true}) {
            TFaktura doc;
            doc.SetVatPerLine(perLine);
            AddLine(doc, c.Line.Quantity, c.Line.Price, c.Line.Rate);
            EXPECT_NO_THROW(doc.CheckAmounts());
            EXPECT_EQ(doc.GetNetTotal(), Zl(c.Net)) << c.Line.Price;
            EXPECT_EQ(doc.GetVatTotal(), Zl(c.Vat)) << c.Line.Price;
            EXPECT_EQ(doc.GetGrossTotal(), Zl(c.Gross)) << c.Line.Price;
        }
    }
}

TEST_F(CalculationTest, ALineOutsideTheBoundsIsRefusedWhenChecked)
{
    // The calculation counts such a line as 0; the check made where lines
    // are typed refuses it by name.
    const struct {
        // One value past a bound each time: the quantity, the price downwards and the price
        // upwards. The other value is 1, so the product itself is far from the range of money.
        const char *Quantity, *Price;
    } cases[] = {{"2147483648", "1"}, {"1", "-2147483648"}, {"1", "2147483648"}};
    for (const auto &c : cases) {
        TFaktura doc;
        AddLine(doc, c.Quantity, c.Price, 22, QStringLiteral("Gwoździe"));
        EXPECT_EQ(doc.GetNetTotal(), Money());
        // The total above came out as 0 without raising, so this check is what tells the user of
        // the line; its message has to carry the name of the goods.
        const QString message = ErrorTextOf([&] { doc.CheckAmounts(); });
        EXPECT_TRUE(message.contains(QStringLiteral(u"„Gwoździe”"))) << message.toStdString();
    }
}

TEST_F(CalculationTest, VatPerLineWithADocumentDiscount)
{
    // Each figure rounded once from its exact value; the rows add up.
    const struct {
        // Whether the prices are gross; the expected gross total is GrossTotal.
        bool Gross;
        // The case of two prices shows the VAT rounded line by line: 14,48 + 29,30 = 43,78, where
        // the 242,81 taxed as one sum would give 43,79. The net is the remainder, 199,03.
        std::vector<const char *> Prices;
        const char *Discount, *Net, *Vat, *GrossTotal;
    } cases[] = {
        // 187,51 x 0,9 = 168,759; VAT 37,12698.
        {false, {"187,51"}, "10", "168,76", "37,13", "205,89"},
        // 121,29 x 0,8 = 97,032; VAT 21,34704 (not R(26,68 x 0,8) = 21,34).
        {false, {"121,29"}, "20", "97,03", "21,35", "118,38"},
        // Gross R(269,79 x 0,9) = 242,81; VAT 14,4815 + 29,3040.
        {true, {"89,23", "180,56"}, "10", "199,03", "43,78", "242,81"},
    };
    for (const auto &c : cases) {
        TFaktura doc;
        doc.SetVatPerLine(true);
        doc.SetGrossPrices(c.Gross);
        for (const char *price : c.Prices)
            AddLine(doc, "1", price, 22);
        doc.SetDiscount(Zl(c.Discount));
        EXPECT_EQ(doc.GetNetTotal(), Zl(c.Net)) << c.Prices[0];
        EXPECT_EQ(doc.GetVatTotal(), Zl(c.Vat)) << c.Prices[0];
        EXPECT_EQ(doc.GetGrossTotal(), Zl(c.GrossTotal)) << c.Prices[0];
    }

    // The margin scheme: only the selling value is discounted, the margin
    // taxed is 900 - 800 and the row's net leaves the purchase out, as the
    // line's net does without a discount.
    TFaVATmarza margin;
    // Set per line, the document's net is that of the margin, 163,93, and not the 963,93 it has
    // when VAT is counted per rate.
    margin.SetGrossPrices(true);
    margin.SetVatPerLine(true);
    AddLine(margin, "1", "1000", 22)->SetPurchasePrice(Zl("800"));
    EXPECT_EQ(margin.GetNetTotal(), Zl("163,93"));
    // 1000 less 10 % is 900, the margin 100, its VAT 100 x 22 / 122 = 18,03 and its net 81,97. Net
    // and VAT therefore add up to the margin of 100 and not to the gross of 900; the purchase of
    // 800 lies between.
    margin.SetDiscount(Zl("10"));
    EXPECT_EQ(margin.GetVatTotal(), Zl("18,03"));
    EXPECT_EQ(margin.GetGrossTotal(), Zl("900"));
    EXPECT_EQ(margin.GetNetTotal(), Zl("81,97"));
}

TEST_F(CalculationTest, VatPerLineRowsAddUpAfterADocumentDiscount)
{
    // A fixed seed repeats the same documents at each run with the same standard library. Adding,
    // removing or reordering a draw changes the documents that follow.
    std::mt19937 random(20070614);
    auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    // 0 and -1 carry no VAT and are checked by the branch for a VAT of zero below.
    const int rates[] = {22, 7, 3, 0, -1};
    int rowsChecked = 0;
    for (int n = 0; n < 400; ++n) {
        TFaktura doc;
        // Odd documents have gross prices and every fifth is a correction; as 2 and 5 share no
        // factor, all four combinations occur (n = 0 is a net correction, n = 5 a gross one).
        const bool gross = n % 2 == 1;
        const bool correction = n % 5 == 0;
        doc.SetVatPerLine(true);
        doc.SetGrossPrices(gross);
        doc.SetCorrection(correction);
        const int lines = pick(1, 8);
        for (int i = 0; i < lines; ++i) {
            TPozycjaFields f;
            f.Name = QStringLiteral("Towar");
            // Money counts 10 000 units to one, so 1000 units are 0,1 and, for the price, 100
            // units are one grosz.
            f.Quantity = Money::FromUnits(pick(1, 500) * 1000);     // 0,1 .. 50
            f.Price = Money::FromUnits(pick(1, 500000) * 100);      // 0,01 .. 5000
            f.VatRate = Money::FromInteger(rates[pick(0, 4)]);
            // About one line in four has a discount of its own, 1 to 30 %, which then meets the
            // document's discount.
            f.Discount = Money::FromInteger(pick(0, 3) == 0 ? pick(1, 30) : 0);
            TTowaryItem *line = doc.AddPozycjaEx(f);
            if (correction) {
                line->SetQuantityBefore(Money::FromUnits(pick(1, 500) * 1000));
                line->SetPriceBefore(Money::FromUnits(pick(1, 500000) * 100));
                // Drawn apart from the rate after, so a correction may also change a line's rate.
                line->SetVatRateBefore(Money::FromInteger(rates[pick(0, 4)]));
            }
        }
        doc.SetDiscount(Money::FromUnits(pick(1, 5000) * 100)); // 0,01 % .. 50 %
        doc.RebuildPodsumowanie();
        for (qsizetype i = 0; i < doc.Podsumowanie().RawCount(); ++i) {
            const auto &r = *static_cast<TPodsumowanieStawek *>(doc.Podsumowanie().RawItem(i));
            SCOPED_TRACE(testing::Message() << "document " << n << ", rate " << r.Stawka.Value());
            // Compared exactly, with no tolerance: rounding net, VAT and gross independently could
            // leave them a grosz apart. The same must hold for the state before and for the złoty
            // figures.
            EXPECT_EQ(r.Netto + r.Kwota, r.Brutto);
            EXPECT_EQ(r.PrzedKorektaNetto + r.PrzedKorektaKwota, r.PrzedKorektaBrutto);
            EXPECT_EQ(r.NettoPln + r.KwotaPln, r.BruttoPln);
            // Every figure to the grosz, the discounted base as for the
            // row's value (net prices: the net; gross prices: the gross).
            for (Money m : {r.Netto, r.Kwota, r.Brutto})
                EXPECT_TRUE(m.HasAtMostTwoDecimals()) << m.Value();
            EXPECT_EQ(gross ? r.Brutto : r.Netto, r.SumaCen);
            // The VAT lies within half a grosz per line of the rate applied
            // to the discounted value.
            if (r.Stawka > Money()) {
                // With gross prices the VAT is inside the value, hence the division by 100 + rate;
                // with net prices it comes on top.
                const long double base = gross ? r.Brutto.Value() * r.Stawka.Value() / (100 + r.Stawka.Value())
                                               : r.Netto.Value() * r.Stawka.Value() / 100;
                // Half a grosz for each rounded line and one half more for the rounded base. All
                // lines of the document are counted, also those of other rates, so the limit is at
                // its widest 0,045 for 8 lines.
                EXPECT_LE(std::fabs(r.Kwota.Value() - base), 0.005L * (lines + 1));
            } else {
                EXPECT_EQ(r.Kwota, Money());
            }
            ++rowsChecked;
        }
    }
    // Guards against loops that check nothing: each of the 400 documents has at least one line,
    // and passing 400 takes documents with more than one row.
    EXPECT_GT(rowsChecked, 400);
}

TEST_F(CalculationTest, RowsKeptForAPrintoutServeOnlyThatDocumentAndOnlyMeanwhile)
{
    TFaktura printed, other;
    AddLine(printed, "1", "100", 22);
    AddLine(other, "1", "10", 22);
    {
        // The rows are kept for as long as this object lives, so the block around it sets where
        // the keeping ends.
        const TKeptPodsumowanie kept(printed);
        EXPECT_EQ(printed.GetGrossTotal(), Zl("122"));
        EXPECT_EQ(printed.GetNetTotal(), Zl("100"));
        // Another document read meanwhile is summed from its lines as ever.
        AddLine(other, "1", "10", 7);
        EXPECT_EQ(other.GetGrossTotal(), Zl("22,90"));
        {
            // A second keeping, for another document, inside the first. Its end must leave the
            // outer one in force, which the VAT of the printed document read after it checks.
            const TKeptPodsumowanie inner(other);
            EXPECT_EQ(other.GetGrossTotal(), Zl("22,90"));
        }
        EXPECT_EQ(printed.GetVatTotal(), Zl("22"));
    }
    // Afterwards a change of the lines shows at once, even one that tells
    // the document nothing.
    auto *line = new TTowaryItem(&printed);
    line->SetQuantity(Zl("1"));
    line->SetPrice(Zl("50"));
    line->SetVatRate(Money::FromInteger(22));
    // Put into the list directly, without AddLine. The total must still count it: 122 + 50 + 11 =
    // 183, so rows left over from the keeping may not be used.
    printed.Pozycje().AddRaw(line);
    EXPECT_EQ(printed.GetGrossTotal(), Zl("183"));
}

} // namespace
