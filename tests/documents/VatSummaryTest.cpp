// The VAT summary of a set of lines: the table below is the rule every
// document, the goods panel's footer, the workshop and service orders, the
// VAT register's entry and the grouping report follow, to the grosz.
#include "DocumentTestSupport.h"
#include "documents/VatSummary.h"
#include "support/ErrorText.h"

#include <vector>

namespace {

using VatSummaryTest = DocumentTest;

struct TLine {
    const char *Quantity, *Price;
    int Rate;
    const char *Discount = "0", *Purchase = "0";
};

// The modes of a case, as flags.
enum : unsigned { kNet = 0, kNoVat = 1, kGross = 2, kMargin = 4, kPerLine = 8 };

struct TCase {
    const char *What;
    unsigned Modes;
    std::vector<TLine> Lines;
    const char *Net, *Vat, *Gross; // in the document's currency
    int Rows;
    const char *DocumentDiscount = "0"; // percent
};

TVatModes ModesOf(const TCase &c)
{
    TVatModes modes;
    modes.NoVat = c.Modes & kNoVat;
    modes.GrossPrices = c.Modes & kGross;
    modes.Margin = c.Modes & kMargin;
    modes.PerLine = c.Modes & kPerLine;
    modes.Discount = Zl(c.DocumentDiscount);
    return modes;
}

TVatLine LineOf(const TLine &l)
{
    TVatLine line;
    line.Name = QStringLiteral("Towar");
    line.Quantity = Zl(l.Quantity);
    line.Price = Zl(l.Price);
    line.Rate = Money::FromInteger(l.Rate);
    line.Discount = Zl(l.Discount);
    line.PurchasePrice = Zl(l.Purchase);
    return line;
}

const TCase kCases[] = {
    // net prices, VAT once per rate from the rate's sum
    {"net", kNet, {{"3", "33,33", 22}}, "99,99", "22,00", "121,99", 1},
    {"net, two rows", kNet, {{"1", "10", 22}, {"1", "10", 7}, {"2", "5", 22}}, "30", "5,10", "35,10", 2},
    {"net per rate", kNet, {{"1", "0,15", 22}, {"1", "0,15", 22}}, "0,30", "0,07", "0,37", 1},
    {"net per line", kPerLine, {{"1", "0,15", 22}, {"1", "0,15", 22}}, "0,30", "0,06", "0,36", 1},
    // gross prices: the VAT is taken out of the value
    {"gross", kGross, {{"1", "100", 22}}, "81,97", "18,03", "100", 1},
    {"gross per rate", kGross, {{"1", "0,15", 22}, {"1", "0,15", 22}}, "0,25", "0,05", "0,30", 1},
    {"gross per line", kGross | kPerLine, {{"1", "0,15", 22}, {"1", "0,15", 22}},
     "0,24", "0,06", "0,30", 1},
    // rates without VAT, and a document without VAT
    {"zw, np, 0 %", kNet, {{"1", "100", kVatExempt}, {"1", "100", kVatNotSubject}, {"1", "100", 0}, {"1", "100", 22}},
     "400", "22", "422", 4},
    {"zw, gross", kGross, {{"1", "100", kVatExempt}}, "100", "0", "100", 1},
    {"no VAT", kNoVat, {{"2", "10", 22}}, "20", "0", "20", 1},
    {"no VAT per line", kNoVat | kPerLine, {{"2", "10", 22}}, "20", "0", "20", 1},
    // line discount: R(R(quantity x price) x (100 - discount) / 100)
    {"line discount", kNet, {{"3", "1,00", 22, "10"}}, "2,70", "0,59", "3,29", 1},
    {"line discount rounded twice", kNet, {{"3", "0,333", 22, "10"}}, "0,90", "0,20", "1,10", 1},
    // document discount: once on the rate's sum
    {"document discount", kNet, {{"1", "100", 22}}, "95", "20,90", "115,90", 1, "5"},
    {"document discount per rate", kNet, {{"1", "0,65", 23}}, "0,33", "0,08", "0,41", 1, "50"},
    // per line: the VAT of each line from its exact discounted value
    {"document discount per line", kPerLine, {{"1", "0,65", 23}},
     "0,33", "0,07", "0,40", 1, "50"},
    {"document discount per line, gross", kGross | kPerLine,
     {{"1", "0,65", 23}}, "0,27", "0,06", "0,33", 1, "50"},
    {"full document discount", kNet, {{"1", "100", 22}}, "0", "0", "0", 0, "100"},
    // margin scheme (gross prices): VAT out of value less purchase; the
    // row's net keeps the purchase, a line's net leaves it out
    {"margin", kGross | kMargin, {{"1", "1000", 22, "0", "800"}}, "963,93", "36,07", "1000", 1},
    {"margin per line", kGross | kMargin | kPerLine, {{"1", "1000", 22, "0", "800"}},
     "163,93", "36,07", "1000", 1},
    {"margin, panel", kGross | kMargin, {{"1", "123", 22, "0", "100"}}, "118,85", "4,15", "123", 1},
    // "marża" as a line's rate names the scheme: the margin bears the basic
    // rate (22/122 of 110,00); outside the scheme it carries no VAT
    {"margin at marża", kGross | kMargin, {{"1", "610", kVatMargin, "0", "500"}}, "590,16", "19,84", "610", 1},
    {"margin at marża per line", kGross | kMargin | kPerLine, {{"1", "610", kVatMargin, "0", "500"}},
     "90,16", "19,84", "610", 1},
    {"margin at marża and at 22 %", kGross | kMargin, {{"1", "610", kVatMargin, "0", "500"}, {"1", "1220", 22, "0", "1000"}},
     "1770,49", "59,51", "1830", 1},
    {"marża outside the scheme", kGross, {{"1", "610", kVatMargin}}, "610", "0", "610", 1},
    // negative (correcting) lines mirror the positive ones
    {"negative line", kNet, {{"-2", "10", 22}}, "-20", "-4,40", "-24,40", 1},
    {"negative halves away from zero", kNet, {{"1", "-0,10", 5}}, "-0,10", "-0,01", "-0,11", 1},
    {"positive half", kNet, {{"1", "0,10", 5}}, "0,10", "0,01", "0,11", 1},
    {"negative, gross per line", kGross | kPerLine, {{"-1", "0,15", 22}}, "-0,12", "-0,03",
     "-0,15", 1},
    // a line that comes to nothing leaves no row
    {"zero quantity", kNet, {{"1", "10", 22}, {"0", "10", 7}}, "10", "2,20", "12,20", 1},
    {"quantity beyond the bound", kNet, {{"2147483648", "1", 22}}, "0", "0", "0", 0},
    // the service order's dialog: gross prices give the net back
    {"order, gross", kGross | kPerLine, {{"1", "122", 22}}, "100", "22", "122", 1},
    {"order, net", kPerLine, {{"1", "122", 22}}, "122", "26,84", "148,84", 1},
    {"order, bills", kPerLine, {{"1", "122", kVatNotSubject}}, "122", "0", "122", 1},
};

// The figures of a document carrying the case's lines and flags.
std::unique_ptr<TCustomFaktura> DocumentOf(const TCase &c)
{
    std::unique_ptr<TCustomFaktura> doc;
    const TVatModes modes = ModesOf(c);
    if (modes.Margin)
        doc = std::make_unique<TFaVATmarza>();
    else
        doc = std::make_unique<TFaktura>();
    doc->SetWithoutVat(modes.NoVat);
    doc->SetGrossPrices(modes.GrossPrices);
    doc->SetVatPerLine(modes.PerLine);
    doc->SetDiscount(modes.Discount);
    for (const TLine &l : c.Lines) {
        TPozycjaFields f;
        f.Name = QStringLiteral("Towar");
        f.Quantity = Zl(l.Quantity);
        f.Price = Zl(l.Price);
        f.VatRate = Money::FromInteger(l.Rate);
        f.Discount = Zl(l.Discount);
        f.PurchasePrice = Zl(l.Purchase);
        doc->AddPozycjaEx(f);
    }
    return doc;
}

TEST_F(VatSummaryTest, TheRuleTable)
{
    for (const TCase &c : kCases) {
        SCOPED_TRACE(c.What);
        TVatSummary summary(ModesOf(c));
        for (const TLine &l : c.Lines)
            summary.Add(LineOf(l));
        const TVatAmounts total = summary.Total();
        EXPECT_EQ(total.Net, Zl(c.Net));
        EXPECT_EQ(total.Vat, Zl(c.Vat));
        EXPECT_EQ(total.Gross, Zl(c.Gross));
        EXPECT_EQ(summary.Rows().size(), c.Rows);
        const TVatAmounts pln = summary.TotalPln();
        EXPECT_EQ(pln.Net, total.Net);
        EXPECT_EQ(pln.Gross, total.Gross);

        // The document made of the same lines shows the same figures.
        const std::unique_ptr<TCustomFaktura> doc = DocumentOf(c);
        Money net, vat, gross;
        doc->GetTotals(net, vat, gross);
        EXPECT_EQ(net, total.Net);
        EXPECT_EQ(vat, total.Vat);
        EXPECT_EQ(gross, total.Gross);
        EXPECT_EQ(doc->Podsumowanie().RawCount(), c.Rows);
    }
}

// The margin scheme taxes the margin only: a sale at or below its purchase
// value has none (VAT 0, never a negative VAT), and a returned line mirrors
// the sale it reverses. Per rate and per line, with and without a document
// discount (10 %), in the summary and in the margin invoice alike.
TEST_F(VatSummaryTest, AMarginAtOrBelowThePurchaseBearsNoVat)
{
    const struct {
        const char *What, *Quantity, *Price, *Purchase;
        const char *Vat, *VatDiscounted;
    } cases[] = {
        {"above the purchase", "1", "1000", "800", "36,07", "18,03"},
        {"equal to the purchase", "1", "800", "800", "0", "0"},
        {"below the purchase", "1", "800", "1000", "0", "0"},
        {"given away", "1", "0", "100", "0", "0"},
        {"returned, sold above", "-1", "1000", "800", "-36,07", "-18,03"},
        {"returned, sold below", "-1", "800", "1000", "0", "0"},
    };
    for (const unsigned modes : {kGross | kMargin, kGross | kMargin | kPerLine})
        for (const char *discount : {"0", "10"})
            for (const auto &c : cases) {
                SCOPED_TRACE(std::string(c.What) + (modes & kPerLine ? ", per line" : ", per rate") +
                             ", discount " + discount);
                const TCase doc{c.What, modes, {{c.Quantity, c.Price, 22, "0", c.Purchase}}, "", "", "", 1, discount};
                const Money vat = Zl(std::string(discount) == "0" ? c.Vat : c.VatDiscounted);
                TVatSummary summary(ModesOf(doc));
                summary.Add(LineOf(doc.Lines.front()));
                EXPECT_EQ(summary.Total().Vat, vat);
                Money net, docVat, gross;
                DocumentOf(doc)->GetTotals(net, docVat, gross);
                EXPECT_EQ(docVat, vat);
            }
}

// One rate's value as it is typed, as in the VAT register's entry: its VAT is
// that of a one-line document at that rate.
struct TRateCase {
    const char *Value;
    int Rate;
    bool Gross;
    const char *Vat;
};

const TRateCase kRateCases[] = {
    {"0,15", 22, false, "0,03"},  {"100", 22, false, "22"},   {"100", 22, true, "18,03"},
    {"12,38", 23, true, "2,31"},  {"-0,10", 5, false, "-0,01"}, {"100", kVatExempt, false, "0"},
    {"100", kVatNotSubject, true, "0"},
};

TEST_F(VatSummaryTest, OneRatesValueTypedAsItIs)
{
    for (const TRateCase &c : kRateCases) {
        SCOPED_TRACE(std::string(c.Value) + (c.Gross ? " gross" : " net"));
        EXPECT_EQ(TVatSummary::VatOf(Zl(c.Value), Money::FromInteger(c.Rate), c.Gross), Zl(c.Vat));
        TVatModes modes;
        modes.GrossPrices = c.Gross;
        TVatSummary summary(modes);
        summary.Add(LineOf({"1", c.Value, c.Rate}));
        EXPECT_EQ(summary.Total().Vat, Zl(c.Vat));
    }
}

// A report that sums lines of many documents takes each line as its
// document counts it: discounted, in złoty, after less before.
TEST_F(VatSummaryTest, LineShareIsTheLineAloneInZlotyAfterLessBefore)
{
    TVatModes modes;
    modes.ExchangeRate = {Zl("4"), 1};
    modes.Discount = Zl("10");
    modes.DiscountBefore = Zl("10");
    TVatLine line = LineOf({"3", "10", 22});
    line.QuantityBefore = Zl("5");
    line.PriceBefore = Zl("10");
    line.RateBefore = Money::FromInteger(22);
    // Now 30 -> 27 + 5,94; before 50 -> 45 + 9,90; each x 4.
    const TVatAmounts share = TVatSummary(modes).LineShare(line);
    EXPECT_EQ(share.Net, Zl("-72"));
    EXPECT_EQ(share.Vat, Zl("-15,84"));
    EXPECT_EQ(share.Gross, Zl("-87,84"));

    // VAT per line with a document discount: the table's figures.
    TVatModes perLine;
    perLine.PerLine = true;
    perLine.Discount = Zl("50");
    const TVatAmounts half = TVatSummary(perLine).LineShare(LineOf({"1", "0,65", 23}));
    EXPECT_EQ(half.Net, Zl("0,33"));
    EXPECT_EQ(half.Vat, Zl("0,07"));
    EXPECT_EQ(half.Gross, Zl("0,40"));
}

TEST_F(VatSummaryTest, RowsInTheOrderTheRatesAreMet)
{
    TVatSummary summary;
    for (const TLine &l : {TLine{"1", "10", 7}, TLine{"1", "10", 22}, TLine{"1", "10", 7}, TLine{"1", "0", 5}})
        summary.Add(LineOf(l));
    const QList<TVatRow> &rows = summary.Rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Rate, Money::FromInteger(7));
    EXPECT_EQ(rows[0].Now.Value, Zl("20"));
    EXPECT_EQ(rows[0].Now.Vat, Zl("1,40"));
    EXPECT_EQ(rows[1].Rate, Money::FromInteger(22));
    EXPECT_EQ(rows[1].Now.Gross, Zl("12,20"));
}

TEST_F(VatSummaryTest, ForeignCurrencyConvertsEachRow)
{
    TVatModes modes;
    modes.ExchangeRate = {Zl("4,0123"), 1};
    TVatSummary summary(modes);
    summary.Add(LineOf({"1", "10", 22}));
    summary.Add(LineOf({"1", "10", 7}));
    EXPECT_EQ(summary.Total().Net, Zl("20"));
    EXPECT_EQ(summary.TotalPln().Net, Zl("80,24")) << "40,12 per row, not R(80,246)";
    EXPECT_EQ(summary.TotalPln().Vat, Zl("11,64")); // R(8,82706) + R(2,80861)
    for (const TVatRow &r : summary.Rows())
        EXPECT_EQ(r.NowPln.Net, Zl("40,12"));

    // Quoted for 100 units the rate stays as quoted; no quotation gives 1.
    EXPECT_TRUE((TVatSummary::ExchangeRateOf(Zl("3,21"), 100) == TExchangeRate{Zl("3,21"), 100}));
    EXPECT_TRUE(TVatSummary::ExchangeRateOf(Money(), 1).IsOne());
    EXPECT_TRUE(TVatSummary::ExchangeRateOf(Zl("3,21"), 0).IsOne());
}

TEST_F(VatSummaryTest, CorrectionSumsTheLinesBeforeByTheirOwnRate)
{
    TVatLine line = LineOf({"3", "10", 22});
    line.QuantityBefore = Zl("5");
    line.PriceBefore = Zl("10");
    line.RateBefore = Money::FromInteger(7);
    TVatSummary summary;
    summary.Add(line);
    const QList<TVatRow> &rows = summary.Rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Now.Gross, Zl("36,60"));
    EXPECT_EQ(rows[0].Before.Value, Money());
    EXPECT_EQ(rows[1].Rate, Money::FromInteger(7));
    EXPECT_EQ(rows[1].Before.Net, Zl("50"));
    EXPECT_EQ(rows[1].Before.Vat, Zl("3,50"));
    EXPECT_EQ(rows[1].Now.Value, Money());
}

// A correction's line now and before it: quantity, price, rate, line discount.
struct TCorrectedLine {
    TLine Now, Before;
};

struct TCorrectionCase {
    const char *What;
    std::vector<TCorrectedLine> Lines;
    const char *Discount = "0", *DiscountBefore = "0"; // of the document, percent
    bool Gross = false;
};

TVatLine CorrectedLineOf(const TCorrectedLine &l)
{
    TVatLine line = LineOf(l.Now);
    line.QuantityBefore = Zl(l.Before.Quantity);
    line.PriceBefore = Zl(l.Before.Price);
    line.RateBefore = Money::FromInteger(l.Before.Rate);
    line.DiscountBefore = Zl(l.Before.Discount);
    return line;
}

TVatSummary CorrectionSummary(const TCorrectionCase &c, bool perLine, const TExchangeRate &rate)
{
    TVatModes modes;
    modes.PerLine = perLine;
    modes.GrossPrices = c.Gross;
    modes.Discount = Zl(c.Discount);
    modes.DiscountBefore = Zl(c.DiscountBefore);
    modes.ExchangeRate = rate;
    TVatSummary summary(modes);
    for (const TCorrectedLine &l : c.Lines)
        summary.Add(CorrectedLineOf(l));
    return summary;
}

// Amounts where rounding each line's VAT and rounding each rate's VAT agree,
// so VAT per line and VAT per rate must give the same rows, before and after.
const TCorrectionCase kCorrectionCases[] = {
    {"rate changed 8 % -> 0 %", {{{"1", "100", 0}, {"1", "100", 8}}}},
    {"rate changed 22 % -> 7 %, gross prices", {{{"1", "107", 7}, {"1", "122", 22}}}, "0", "0", true},
    {"discount granted", {{{"1", "100", 23}, {"1", "100", 23}}}, "10", "0"},
    {"discount removed", {{{"1", "100", 23}, {"1", "100", 23}}}, "0", "10"},
    {"discount changed", {{{"1", "100", 23}, {"1", "100", 23}}}, "20", "5"},
    {"discount changed, gross prices", {{{"1", "123", 23}, {"1", "123", 23}}}, "10", "20", true},
    {"quantity changed under a discount", {{{"3", "10", 22}, {"5", "10", 22}}}, "10", "10"},
    {"price changed, gross prices", {{{"1", "122", 22}, {"1", "244", 22}}}, "0", "0", true},
    {"line discount changed", {{{"1", "200", 22, "10"}, {"1", "200", 22, "0"}}}},
    {"two lines: one rate changed and a discount granted",
     {{{"2", "50", 23}, {"2", "50", 8}}, {{"1", "40", 8}, {"1", "40", 8}}}, "10", "0"},
};

TEST_F(VatSummaryTest, CorrectionsGiveTheSameRowsWithVatPerLineAsPerRate)
{
    const TExchangeRate rates[] = {TExchangeRate(), {Zl("4,3215"), 1}};
    for (const TCorrectionCase &c : kCorrectionCases)
        for (const TExchangeRate &rate : rates) {
            SCOPED_TRACE(std::string(c.What) + (rate.IsOne() ? " in złoty" : " in EUR"));
            const QList<TVatRow> perRate = CorrectionSummary(c, false, rate).Rows();
            const QList<TVatRow> perLine = CorrectionSummary(c, true, rate).Rows();
            ASSERT_EQ(perLine.size(), perRate.size());
            for (qsizetype i = 0; i < perRate.size(); ++i) {
                SCOPED_TRACE("row " + std::to_string(i));
                EXPECT_EQ(perLine[i].Rate, perRate[i].Rate);
                for (auto amounts : {&TVatRow::Now, &TVatRow::Before, &TVatRow::NowPln, &TVatRow::BeforePln}) {
                    const TVatAmounts &a = perLine[i].*amounts, &b = perRate[i].*amounts;
                    EXPECT_EQ(a.Value, b.Value);
                    EXPECT_EQ(a.Net, b.Net);
                    EXPECT_EQ(a.Vat, b.Vat);
                    EXPECT_EQ(a.Gross, b.Gross);
                }
            }
        }
}

// What a correction is due, after less before, row by row as the VAT
// register takes it: net, VAT, gross.
TEST_F(VatSummaryTest, ACorrectionIsDueItsDiscountAndItsRateChange)
{
    struct TDue {
        int Rate;
        const char *Net, *Vat, *Gross;
    };
    const struct {
        const TCorrectionCase &Case;
        std::vector<TDue> Due;
    } cases[] = {
        {kCorrectionCases[2], {{23, "-10", "-2,30", "-12,30"}}},
        {kCorrectionCases[3], {{23, "10", "2,30", "12,30"}}},
        {kCorrectionCases[0], {{0, "100", "0", "100"}, {8, "-100", "-8", "-108"}}},
    };
    for (const auto &c : cases)
        for (bool perLine : {false, true}) {
            SCOPED_TRACE(std::string(c.Case.What) + (perLine ? ", VAT per line" : ", VAT per rate"));
            const QList<TVatRow> rows = CorrectionSummary(c.Case, perLine, TExchangeRate()).Rows();
            ASSERT_EQ(rows.size(), qsizetype(c.Due.size()));
            for (size_t i = 0; i < c.Due.size(); ++i) {
                const TVatRow &r = rows[qsizetype(i)];
                EXPECT_EQ(r.Rate, Money::FromInteger(c.Due[i].Rate));
                EXPECT_EQ(r.NowPln.Net - r.BeforePln.Net, Zl(c.Due[i].Net));
                EXPECT_EQ(r.NowPln.Vat - r.BeforePln.Vat, Zl(c.Due[i].Vat));
                EXPECT_EQ(r.NowPln.Gross - r.BeforePln.Gross, Zl(c.Due[i].Gross));
            }
        }
}

TEST_F(VatSummaryTest, AmountsBeyondTheRangeOfMoneyAreRefusedWithTheirCause)
{
    TVatSummary summary;
    TVatLine huge = LineOf({"2147483647", "2147483647", 22});
    huge.Name = QStringLiteral("Kamień");
    const QString lineError = ErrorTextOf([&] { summary.Add(huge); });
    EXPECT_TRUE(lineError.contains(QStringLiteral(u"Wartość pozycji „Kamień” przekracza zakres"))) << lineError.toStdString();

    TVatSummary sum;
    sum.Add(LineOf({"1000000000", "800000", 22}));
    const QString sumError = ErrorTextOf([&] { sum.Total(); });
    EXPECT_TRUE(sumError.contains(QStringLiteral("Suma dokumentu przekracza zakres"))) << sumError.toStdString();
}

} // namespace
