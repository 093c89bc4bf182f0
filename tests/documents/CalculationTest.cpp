// Line values and the document calculation: the VAT summary, the totals in
// złoty and in the document's currency, corrections and discounts.
#include "DocumentTestSupport.h"

namespace {

using CalculationTest = DocumentTest;

TEST_F(CalculationTest, LineValuesAreBoundedAndRoundedTwice)
{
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
        line.SetCurr(2, Zl(c.quantity));
        line.SetCurr(0, Zl(c.price));
        line.SetDate(1, c.discount);
        EXPECT_EQ(line.GetWartosc(), Zl(c.value)) << c.quantity << " x " << c.price;
    }
}

TEST_F(CalculationTest, NetPricesOneLine)
{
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
    doc.SetBool(7, true);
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
    AddLine(doc, "1", "0,15", 22);
    AddLine(doc, "1", "0,15", 22);
    EXPECT_EQ(doc.GetVatTotal(), Zl("0,07"));
    doc.SetBool(10, true);
    EXPECT_EQ(doc.GetVatTotal(), Zl("0,06"));
    EXPECT_EQ(doc.GetGrossTotal(), Zl("0,36"));
}

TEST_F(CalculationTest, WithoutVatEveryVatIsZero)
{
    TFaktura doc;
    doc.SetBool(4, true);
    AddLine(doc, "2", "10", 22);
    EXPECT_EQ(doc.GetVatTotal(), Money());
    EXPECT_EQ(doc.GetVatTotalInCurrency(), Money());
    EXPECT_EQ(doc.GetGrossTotal(), doc.GetNetTotal());
    EXPECT_EQ(doc.GetGrossTotal(), Zl("20"));
    EXPECT_EQ(doc.GetCommonVatRate(), Money::FromInteger(-100));
}

TEST_F(CalculationTest, MarginDocumentTaxesOnlyTheMargin)
{
    TFaVATmarza doc;
    doc.SetBool(7, true);
    TTowaryItem *line = AddLine(doc, "1", "1000", 22);
    line->SetCurr(4, Zl("800"));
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
    TFaktura doc;
    doc.SetInt(1, 1);
    doc.SetCurr(6, Zl("4,0123"));
    AddLine(doc, "1", "10", 22);
    AddLine(doc, "1", "10", 7);
    EXPECT_EQ(doc.GetNetTotal(), Zl("80,24")); // 40,12 per row, not R(80,246)
    EXPECT_EQ(doc.GetNetTotalInCurrency(), Zl("20"));
    doc.RebuildPodsumowanie();
    ASSERT_EQ(doc.Podsumowanie().RawCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<TPodsumowanieStawek *>(doc.Podsumowanie().RawItem(i))->NettoPln, Zl("40,12"));
    EXPECT_EQ(doc.GetCommonVatRate(), Money::FromInteger(-101));
}

TEST_F(CalculationTest, ExchangeRateUsesTheQuotationUnits)
{
    TFaktura doc;
    EXPECT_EQ(doc.GetExchangeRate(), Zl("1"));
    doc.SetInt(1, 10); // quoted per 100
    doc.SetCurr(6, Zl("3,21"));
    EXPECT_EQ(doc.GetExchangeRate(), Zl("0,0321"));
    doc.SetCurr(6, Money());
    EXPECT_EQ(doc.GetExchangeRate(), Zl("1"));
}

TEST_F(CalculationTest, CorrectionReportsTheDifference)
{
    TFaktura doc;
    doc.SetBool(2, true);
    TTowaryItem *line = AddLine(doc, "3", "10", 22);
    line->SetCurr(7, Zl("5"));
    line->SetCurr(5, Zl("10"));
    line->SetCurr(6, Zl("22"));
    EXPECT_EQ(doc.GetNetTotal(), Zl("-20"));
    EXPECT_EQ(doc.GetVatTotal(), Zl("-4,40"));
    EXPECT_EQ(doc.GetGrossTotal(), Zl("-24,40"));
    EXPECT_EQ(doc.GetGrossTotalBefore(), Zl("61"));
    line->SetCurr(2, Zl("5"));
    EXPECT_EQ(doc.GetNetTotal(), Money());
    EXPECT_EQ(doc.GetVatTotal(), Money());
    EXPECT_EQ(doc.GetGrossTotal(), Money());
}

TEST_F(CalculationTest, CommonVatRate)
{
    TFaktura empty;
    EXPECT_EQ(empty.GetCommonVatRate(), Money::FromInteger(-100));
    TFaktura exempt;
    AddLine(exempt, "1", "5", -1);
    AddLine(exempt, "2", "5", -1);
    EXPECT_EQ(exempt.GetCommonVatRate(), Money::FromInteger(-1));
}

TEST_F(CalculationTest, DiscountAmount)
{
    TFaktura doc;
    AddLine(doc, "1", "100", 22);
    doc.SetCurr(3, Zl("10"));
    EXPECT_EQ(doc.GetNetTotal(), Zl("90"));
    EXPECT_EQ(doc.GetDiscountAmount(false), Zl("10"));
    doc.SetCurr(3, Zl("100"));
    EXPECT_EQ(doc.GetNetTotal(), Money());
    EXPECT_EQ(doc.GetDiscountAmount(false), Zl("100"));
}

TEST_F(CalculationTest, SummaryRowsKeepTheirFirstSeenOrder)
{
    TFaktura doc;
    TTowaryItem *first = AddLine(doc, "1", "10", 7);
    AddLine(doc, "1", "10", 22);
    doc.RebuildPodsumowanie();
    auto rate = [&](int i) { return static_cast<TPodsumowanieStawek *>(doc.Podsumowanie().RawItem(i))->Stawka; };
    EXPECT_EQ(rate(0), Zl("7"));
    first->SetCurr(1, Zl("5"));
    AddLine(doc, "1", "10", 7);
    doc.RebuildPodsumowanie();
    ASSERT_EQ(doc.Podsumowanie().RawCount(), 3);
    EXPECT_EQ(rate(0), Zl("7"));
    EXPECT_EQ(rate(1), Zl("22"));
    EXPECT_EQ(rate(2), Zl("5"));
}

TEST_F(CalculationTest, CopyingIntoACurrencyDocumentConvertsOnlyOtherCurrencies)
{
    TFaktura euro;
    euro.SetInt(1, 1);
    euro.SetCurr(6, Zl("4"));
    TTowaryItem goods;
    goods.SetCurr(0, Zl("10"));
    TTowaryItem line(&euro);
    line.CopyDataFrom(&goods);
    EXPECT_EQ(line.GetCurr(0), Zl("2,50"));
    EXPECT_EQ(line.GetCurr(10), Zl("2,50"));

    TTowaryItem *euroLine = AddLine(euro, "1", "10", 22);
    TFaktura copy;
    copy.CopyDataFrom(&euro);
    ASSERT_EQ(copy.LineCount(), 1);
    EXPECT_EQ(copy.Line(0)->GetCurr(0), euroLine->GetCurr(0));
    EXPECT_EQ(copy.GetNetTotalInCurrency(), Zl("10"));
}

TEST_F(CalculationTest, LineValueForRegisters)
{
    TFaktura doc;
    doc.SetInt(1, 1);
    doc.SetCurr(6, Zl("4"));
    TTowaryItem *line = AddLine(doc, "1", "10", 22);
    EXPECT_EQ(line->GetValuePln(), Zl("40"));
    TFakturaZakupowa purchase;
    TTowaryItem *bought = AddLine(purchase, "1", "10", 22);
    for (int kind : {0, 4}) {
        purchase.SetInt(3, kind);
        EXPECT_EQ(bought->GetValuePln(), Money()) << kind;
    }
    purchase.SetInt(3, 1);
    EXPECT_EQ(bought->GetValuePln(), Zl("12,20"));
}

TEST_F(CalculationTest, TheThreeTotalsAtOnceEqualTheirGetters)
{
    for (int kind = 0; kind < 3; ++kind) {
        TFaktura doc;
        AddLine(doc, "3", "33,33", 22);
        AddLine(doc, "1", "10", 7);
        if (kind == 1)
            doc.SetBool(4, true); // without VAT
        if (kind == 2) {
            doc.SetBool(2, true); // a correction: after minus before
            doc.Line(0)->SetCurr(7, Zl("4"));
            doc.Line(0)->SetCurr(5, Zl("33,33"));
            doc.Line(0)->SetCurr(6, Zl("22"));
        }
        Money net, vat, gross;
        doc.GetTotals(net, vat, gross);
        EXPECT_EQ(net, doc.GetNetTotal()) << kind;
        EXPECT_EQ(vat, doc.GetVatTotal()) << kind;
        EXPECT_EQ(gross, doc.GetGrossTotal()) << kind;
    }
}

} // namespace
