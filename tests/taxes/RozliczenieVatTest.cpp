/*
 * These tests check the monthly and quarterly VAT settlement against amounts worked out by hand.
 * The usual path is to put sales and purchases into a month of the register, type any manual
 * amounts, call RecalcMonth, then read the results from the month's category arrays and its Mc
 * slots. The later stages start from those stored results: the declaration data, the quarter's
 * sum, the VAT-7K file and the printed page. Order matters, because RecalcMonth leaves a closed
 * month alone: entries and typed amounts come first, then the recompute, then SetClosed. Months
 * within a test share one register, so the excess of an earlier month flows into a later one.
 */
#include "VatTestSupport.h"

#include "core/Cp1250.h"
#include "platform/ProgramFolder.h"
#include "taxes/DaneDeklaracji.h"
#include "taxes/DeklaracjaVat7.h"
#include "taxes/RozliczenieVat.h"

using VatAmount = TVatMonthAmount;

// ---- The month ---------------------------------------------------------------------

TEST_F(VatTest, EachCategoryIsRoundedToWholeZlotyBeforeItIsSummed)
{
    // The VAT is given beside the net instead of being computed from the rate, as an entry carries
    // its own amount: 22 % of 100,40 is 22,088, entered as 22,09.
    struct TSale {
        const char *net;
        int rate;
        const char *vat;
        bool struck;
    };
    // net and vat are the expected amounts of the one category named; total is the expected net of
    // all categories together, which is why the last case has 1 in its category and 2 in total.
    struct {
        std::vector<TSale> sales;
        int category;
        const char *net, *vat, *total;
    } const cases[] = {
        // summed first (200,80), then rounded: 201, not 100 + 100
        {{{"100,40", 22, "22,09", false}, {"100,40", 22, "22,09", false}}, kvStawka22, "201", "44", "201"},
        // halves away from zero on the magnitude
        {{{"0,50", 7, "0,04", false}}, kvStawka7, "1", "0", "1"},
        {{{"-0,50", 7, "-0,04", false}}, kvStawka7, "-1", "0", "-1"},
        {{{"0,49", 3, "0,01", false}}, kvStawka3, "0", "0", "0"},
        // a struck-out entry changes no total
        {{{"10,00", 22, "2,20", false}, {"1000,00", 22, "220,00", true}}, kvStawka22, "10", "2", "10"},
        // categories rounded each: 0,60 + 0,60 in two categories give 2, not 1
        {{{"0,60", 22, "0,13", false}, {"0,60", 0, "0", false}}, kvStawka0, "1", "0", "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.net);
        // Each case needs an empty register; otherwise Month would find the June of the case
        // before, with its entries still counted.
        GetRejestrVAT().Miesiace->Clear();
        TMiesiacVAT &june = Month(2007, 6);
        for (const TSale &s : c.sales)
            Sale(june, s.net, s.rate, s.vat).SetStruckOut(s.struck);
        RecalcMonth(&june);
        EXPECT_EQ(june.NettoKategorii[size_t(c.category)], Zl(c.net));
        EXPECT_EQ(june.VatKategorii[size_t(c.category)], Zl(c.vat));
        EXPECT_EQ(june.Mc(VatAmount::SalesNet), Zl(c.total));
    }
}

// The excess is followed from its origin to the declaration: May's output VAT of 220 less input
// VAT of 780 gives a balance of -560, which is then held as a positive 560 in the excess and
// carry-over slots.
TEST_F(VatTest, InputAboveOutputIsCarriedToTheNextMonthWithoutSign)
{
    TMiesiacVAT &may = Month(2007, 5);
    Sale(may, "1000,00", 22, "220,00");
    Purchase(may, "1500,00", "330,00");
    // The last argument makes this a fixed-asset purchase. It is counted in its own pair of slots
    // and again in the purchase totals: 2000 + 1500 = 3500 net, 440 + 330 = 770 VAT.
    Purchase(may, "2000,40", "440,40", true);
    may.SetMc(VatAmount::OtherPurchasesCorrection, Zl("10,20")); // a typed correction of the input VAT
    RecalcMonth(&may);
    EXPECT_EQ(may.Mc(VatAmount::PurchasesNet), Zl("3500"));
    EXPECT_EQ(may.Mc(VatAmount::PurchasesVat), Zl("770"));
    EXPECT_EQ(may.Mc(VatAmount::FixedAssetsNet), Zl("2000"));
    EXPECT_EQ(may.Mc(VatAmount::FixedAssetsVat), Zl("440"));
    EXPECT_EQ(may.Mc(VatAmount::OtherPurchasesNet), Zl("1500"));
    EXPECT_EQ(may.Mc(VatAmount::OtherPurchasesVat), Zl("330"));
    // the rounded purchases 440 + 330 and the typed 10,20, rounded: 780
    EXPECT_EQ(may.Mc(VatAmount::InputVatTotal), Zl("780"));
    EXPECT_EQ(may.Mc(VatAmount::OutputVatTotal), Zl("220"));
    EXPECT_EQ(may.Mc(VatAmount::Balance), Zl("-560"));
    EXPECT_EQ(may.Mc(VatAmount::OutputVatExcess), Money());
    EXPECT_EQ(may.Mc(VatAmount::ToPay), Money());
    EXPECT_EQ(may.Mc(VatAmount::InputVatExcess), Zl("560"));
    EXPECT_EQ(may.Mc(VatAmount::InputVatExcessTotal), Zl("560"));
    EXPECT_EQ(may.Mc(VatAmount::CarriedOut), Zl("560"));
    // a refund leaves the rest to carry
    may.SetMc(VatAmount::Refund, Zl("100"));
    // The refund is an input of the recompute, so CarriedOut changes only now: 560 - 100 = 460.
    RecalcMonth(&may);
    EXPECT_EQ(may.Mc(VatAmount::CarriedOut), Zl("460"));

    TMiesiacVAT &june = Month(2007, 6);
    Sale(june, "5000,00", 22, "1100,00");
    RecalcMonth(&june);
    // May is still open here, yet its 460 is taken over. June has no purchases, so the carried
    // amount is the whole input VAT, and 1100 - 460 = 640 is left to pay.
    EXPECT_EQ(june.Mc(VatAmount::CarriedIn), Zl("460"));
    EXPECT_EQ(june.Mc(VatAmount::InputVatTotal), Zl("460"));
    EXPECT_EQ(june.Mc(VatAmount::ToPay), Zl("640"));
    EXPECT_EQ(june.Mc(VatAmount::DeclarationNetBase), Zl("5000"));
    const TDaneDeklaracji data = VatDeclarationData(june, QStringLiteral("6"), 2007, *User);
    EXPECT_EQ(data.Value(QStringLiteral("42")), QStringLiteral(u"460,00 zł"));
    EXPECT_EQ(data.Value(QStringLiteral("53")), QStringLiteral(u"640,00 zł"));

    // a carry-over that went below zero is declared without its sign
    june.SetMc(VatAmount::CarriedIn, Zl("-12"));
    // Both amounts are set directly and RecalcMonth is not called again, since it would work out
    // the carry-over anew and replace the negative values under test.
    june.SetMc(VatAmount::CarriedOut, Zl("-7"));
    const TDaneDeklaracji negative = VatDeclarationData(june, QStringLiteral("6"), 2007, *User);
    EXPECT_EQ(negative.Value(QStringLiteral("42")), QStringLiteral(u"12,00 zł"));
    EXPECT_EQ(negative.Value(QStringLiteral("59")), QStringLiteral(u"7,00 zł"));
}

// Only March is recomputed after the sales are entered. The search for its carry-over goes back to
// closed November and settles open January on the way: 220 - 44 = 176, then 176 - 22 = 154 for
// March.
TEST_F(VatTest, TheExcessIsCarriedOverMonthsNeverOpenedFromTheLatestClosedMonth)
{
    TMiesiacVAT &november = Month(2006, 11);
    Purchase(november, "1000,00", "220,00");
    RecalcMonth(&november);
    november.SetClosed(true);
    // December never opened; January open and never settled; February never
    // opened.
    TMiesiacVAT &january = Month(2007, 1);
    Sale(january, "200,00", 22, "44,00");
    TMiesiacVAT &march = Month(2007, 3);
    Sale(march, "100,00", 22, "22,00");
    RecalcMonth(&march);
    EXPECT_EQ(january.Mc(VatAmount::CarriedIn), Zl("220")) << "January settled on the way";
    EXPECT_EQ(january.Mc(VatAmount::CarriedOut), Zl("176"));
    EXPECT_EQ(march.Mc(VatAmount::CarriedIn), Zl("176"));
    EXPECT_EQ(march.Mc(VatAmount::CarriedOut), Zl("154"));
    EXPECT_EQ(GetRejestrVAT().MonthCount(), 3) << "no month is made";

    // A closed month hands on what it was closed with; the months before it
    // are left alone.
    january.SetClosed(true);
    // November now holds purchases with 440 of VAT, but closed January stops the walk back:
    // November keeps its old 220 and March still receives January's 176.
    november.SetClosed(false);
    Purchase(november, "1000,00", "220,00");
    RecalcMonth(&march);
    EXPECT_EQ(november.Mc(VatAmount::CarriedOut), Zl("220"));
    EXPECT_EQ(march.Mc(VatAmount::CarriedIn), Zl("176"));
}

TEST_F(VatTest, TypedAmountsEnterTheTotalsAndTheBase)
{
    TMiesiacVAT &june = Month(2007, 6);
    Sale(june, "100,00", 22, "22,00");
    Sale(june, "50,00", 12, "6,00"); // "inne": no field of the base
    // The export flag outweighs the rate: this sale has 22 % but lands in kvEksport, not in the 22
    // % category.
    auto exportSale = &Sale(june, "300,00", 22, "0");
    exportSale->SetExport(true);
    const std::pair<VatAmount::Slot, int> typed[] = {
        {VatAmount::EuAcquisitionNet, 40}, {VatAmount::EuAcquisitionVat, 8}, {VatAmount::ServicesImportNet, 20},
        {VatAmount::ServicesImportVat, 4}, {VatAmount::EuSupplyNet, 70},     {VatAmount::EuSupplyVat, 1},
        {VatAmount::NewTransportVat, 3},   {VatAmount::SupplyAbroadNet, 5}};
    // Typed amounts are inputs that RecalcMonth reads and keeps, so they must be set before it.
    // NewTransportVat is the one that lowers the output VAT.
    for (const auto &[amount, value] : typed)
        june.SetMc(amount, Money::FromInteger(value));
    RecalcMonth(&june);
    EXPECT_EQ(june.NettoKategorii[kvEksport], Zl("300"));
    EXPECT_EQ(june.NettoKategorii[kvInne], Zl("50"));
    EXPECT_EQ(june.Mc(VatAmount::SalesNet), Zl("450"));
    EXPECT_EQ(june.Mc(VatAmount::SalesVat), Zl("28"));
    // 28 + 8 + 4 + 1 - 3
    EXPECT_EQ(june.Mc(VatAmount::OutputVatTotal), Zl("38"));
    // 5 + 100 + 300 + 40 + 20 + 70
    EXPECT_EQ(june.Mc(VatAmount::DeclarationNetBase), Zl("535"));
    EXPECT_EQ(june.Mc(VatAmount::ToPay), Zl("38"));
}

TEST_F(VatTest, AClosedMonthIsNotRecomputedAndTheRecomputeMarksNothing)
{
    TMiesiacVAT &june = Month(2007, 6);
    Sale(june, "100,00", 22, "22,00");
    // Saving first clears the mark left by the new entry, so the DataChanged check below shows
    // only what the recompute itself does.
    ASSERT_TRUE(RejestrVatList()->Save());
    RecalcMonth(&june);
    EXPECT_EQ(june.Mc(VatAmount::ToPay), Zl("22"));
    EXPECT_FALSE(RejestrVatList()->DataChanged);
    EXPECT_EQ(june.SuppressChanged, 0);

    june.SetClosed(true);
    // Counted in, this second sale would raise ToPay to 44; the closed month keeps 22.
    Sale(june, "100,00", 22, "22,00");
    RecalcMonth(&june);
    EXPECT_EQ(june.Mc(VatAmount::ToPay), Zl("22"));
    // A null month is accepted and does nothing; the test only requires that the call returns.
    RecalcMonth(nullptr);
}

// ---- The quarter -------------------------------------------------------------------

TEST_F(VatTest, TheQuarterSumsItsMonthsAndRoundsLikeTheMonth)
{
    // Chosen so that the order of rounding shows: the months round to 3, 3 and 4, together 10,
    // while the exact sum 10,60 rounds to 11.
    const char *corrections[] = {"3,20", "3,20", "4,20"};
    const int supply[] = {100, 200, 300};
    for (int i = 0; i < 3; ++i) {
        TMiesiacVAT &m = Month(2007, 4 + i);
        Sale(m, "1000,00", 22, "220,00");
        m.SetMc(VatAmount::EuSupplyNet, Money::FromInteger(supply[i]));
        m.SetMc(VatAmount::OtherPurchasesCorrection, Zl(corrections[i]));
        RecalcMonth(&m);
        m.SetClosed(true);
    }
    EXPECT_EQ(Month(2007, 4).Mc(VatAmount::InputVatTotal), Zl("3"));
    const qsizetype months = GetRejestrVAT().MonthCount();

    // The sum goes into a month object outside the register, so the register gains no month, as
    // the count taken above confirms. The date may be any day of the quarter; the result starts on
    // its first month.
    TMiesiacVAT quarter;
    ASSERT_TRUE(SumQuarterOf(EncodeDate(2007, 5, 20), quarter));
    EXPECT_EQ(quarter.MonthStart(), EncodeDate(2007, 4, 1));
    EXPECT_EQ(quarter.Mc(VatAmount::EuSupplyNet), Zl("600"));
    EXPECT_EQ(quarter.Mc(VatAmount::OtherPurchasesCorrection), Zl("10,60"));
    // 10,60 rounds to 11 (taken by truncation it lost 0,60 of input VAT)
    EXPECT_EQ(quarter.Mc(VatAmount::InputVatTotal), Zl("11"));
    EXPECT_EQ(quarter.NettoKategorii[kvStawka22], Zl("3000"));
    EXPECT_EQ(quarter.Mc(VatAmount::SalesNet), Zl("3000"));
    EXPECT_EQ(quarter.Mc(VatAmount::OutputVatTotal), Zl("660"));
    EXPECT_EQ(quarter.Mc(VatAmount::ToPay), Zl("649"));
    EXPECT_EQ(quarter.Mc(VatAmount::DeclarationNetBase), Zl("3600"));
    EXPECT_EQ(GetRejestrVAT().MonthCount(), months);

    // an open month asks; No sums nothing
    Month(2007, 6).SetClosed(false);
    // The answer must be scripted before the call that asks; false stands for No. AllAnswered
    // below proves that the question really came up.
    m_seam.ExpectMessage(false, QStringLiteral(u"Nie wszystkie miesiące kwartału są zamknięte! Czy kontynuować?"));
    TMiesiacVAT declined;
    EXPECT_FALSE(SumQuarterOf(EncodeDate(2007, 4, 1), declined));
    EXPECT_EQ(declined.Mc(VatAmount::SalesNet), Money());
    EXPECT_TRUE(m_seam.AllAnswered());
}

// A quarter is one settlement period: its declaration carries in what the
// declaration before it carried on (the quarter before when that was
// declared as a quarter, else the month before), and rounds the quarter's
// exact amounts once. Each month is closed as it ends; the VAT-7K of each
// quarter named is written in turn, as the module writes it.
TEST_F(VatTest, AQuarterCarriesInWhatTheDeclarationBeforeItCarriedOnAndRoundsOnce)
{
    struct TRow {
        int Month;
        bool Sale;
        const char *Net, *Vat;
    };
    struct TQuarter {
        int Number;
        const char *Keys; // "key=amount" of the declaration, "-" for none
    };
    // Q1 as one period gives 300 - 500, so 200 is carried and Q2 pays 220 - 200 = 20. Settled
    // monthly, January's 300 is paid apart, February's whole 500 reaches Q2, and 500 - 220 = 280
    // is carried on.
    const std::vector<TRow> excessInQ1 = {{1, true, "1363,64", "300,00"},
                                          {2, false, "2272,73", "500,00"},
                                          {4, true, "1000,00", "220,00"}};
    // Three months of 10,50 and 2,27 make 31,50 and 6,81, rounded to 32 and 7, so 25 is to pay.
    // Rounding each month first would give 33 - 6 = 27.
    std::vector<TRow> oddGrosze;
    for (int m : {7, 8, 9})
        oddGrosze.insert(oddGrosze.end(), {{m, true, "47,73", "10,50"}, {m, false, "10,30", "2,27"}});
    const struct {
        const char *Name;
        int FirstMonth, LastMonth;
        std::vector<TRow> Rows;
        std::vector<TQuarter> Declared;
    } cases[] = {
        {"January's tax and February's excess within Q1, the excess carried into Q2", 1, 6, excessInQ1,
         {{1, "28=1364 29=300 41=300 42=- 46=2273 47=500 50=500 53=- 55=200 59=200"},
          {2, "28=1000 29=220 41=220 42=200 46=- 47=- 50=200 53=20 55=- 59=-"}}},
        {"Q2 after months settled monthly: March's excess carried in", 1, 6, excessInQ1,
         {{2, "28=1000 29=220 41=220 42=500 46=- 47=- 50=500 53=- 55=280 59=280"}}},
        {"odd grosze in each month, rounded once for the quarter", 7, 9, oddGrosze,
         {{3, "28=143 29=32 40=143 41=32 42=- 46=31 47=7 50=7 53=25 55=- 59=-"}}},
    };
    const QString file = ProgramFolder() + QStringLiteral("dane_vat_7K.vqx");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        GetRejestrVAT().Miesiace->Clear();
        for (int m = c.FirstMonth; m <= c.LastMonth; ++m)
            Month(2008, m);
        for (const TRow &r : c.Rows)
            r.Sale ? Sale(Month(2008, r.Month), r.Net, 22, r.Vat) : Purchase(Month(2008, r.Month), r.Net, r.Vat);
        // Months are settled in calendar order, each closed before the next, so that each finds
        // its predecessor's final carry-over. Months without rows take part too: March passes
        // February's excess on to Q2.
        for (int m = c.FirstMonth; m <= c.LastMonth; ++m) {
            RecalcMonth(&Month(2008, m));
            Month(2008, m).SetClosed(true);
        }
        // The quarters are written in the order listed, because Q2's carry-in depends on whether
        // Q1 was declared before it.
        for (const TQuarter &q : c.Declared) {
            SCOPED_TRACE(q.Number);
            ASSERT_TRUE(WriteVAT7KData(EncodeDate(2008, 3 * q.Number, 1), file));
            const QStringList lines = DecodeCp1250(TTempProgramFolder::ReadFile(file)).split(QStringLiteral("\r\n"));
            QStringList shown, expected;
            for (const QString &pair : QString::fromLatin1(q.Keys).split(u' ')) {
                const QString key = pair.section(u'=', 0, 0), value = pair.section(u'=', 1);
                expected << key + u'=' + (value == u"-" ? value : MoneyToText(StrToMoney(value)));
                // The "=" belongs to the match, so a key cannot match a longer one that begins
                // with it. A missing or repeated line makes the joined texts differ.
                for (const QString &line : lines)
                    if (line.startsWith(key + u'='))
                        shown << line;
            }
            EXPECT_EQ(shown.join(u' '), expected.join(u' '));
        }
    }
}

// ---- The settlement page -----------------------------------------------------------

TEST_F(VatTest, TheSettlementPageGoesToThePrintoutWithItsDataEscaped)
{
    TMiesiacVAT &june = Month(2007, 6);
    // The note holds markup characters on purpose: "<" and "&" must come out escaped, while ">"
    // stays as it is.
    june.SetNote(QStringLiteral("<b>&"));
    Sale(june, "100,00", 22, "22,00");
    Purchase(june, "10,00", "2,20", true);
    RecalcMonth(&june);
    PrintSettlement(&june);
    ASSERT_EQ(Printed.size(), 1);
    EXPECT_EQ(Printed[0].Title, QStringLiteral("Rozliczenie VAT"));
    const QStringList lines = Printed[0].Markup.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.first().contains(QStringLiteral("Moja Firma")));
    EXPECT_TRUE(lines.contains(QStringLiteral(u"<titlefont>VAT - Rozliczenie miesiąca czerwiec 2007 &lt;b>&amp;"
                                              u"</font><hr>")))
        << Printed[0].Markup.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral(u"Uwaga: miesiąc jeszcze nie jest zamknięty")));
    // Whole lines are compared, with VAT before net. The amounts are the rounded ones: the
    // purchase VAT of 2,20 prints as 2,00, leaving 22 - 2 = 20 to pay.
    for (const char16_t *line : {u"Zakupy środków trwałych:|<right>2,00 zł|<right>10,00 zł",
                                 u"Razem zakupy:|<right><b>2,00 zł|<right><b>10,00 zł",
                                 u"Sprzedaż w stawce 22%:|<right>22,00 zł|<right>100,00 zł",
                                 u"Razem sprzedaż:|<right><b>22,00 zł|<right><b>100,00 zł",
                                 u"Razem podatek należny:|<right><b>22,00 zł", u"Do zapłaty:|<right><b>20,00 zł",
                                 u"- zakup środków trwałych:|<right>2,00 zł"})
        EXPECT_TRUE(lines.contains(QString::fromUtf16(line))) << QString::fromUtf16(line).toStdString();
    // only the categories with amounts have a line
    EXPECT_EQ(Printed[0].Markup.count(QStringLiteral(u"Sprzedaż w stawce")), 1);
    EXPECT_EQ(lines.last(), QStringLiteral("</table>"));

    june.SetClosed(true);
    PrintSettlement(&june);
    EXPECT_FALSE(Printed[1].Markup.contains(QStringLiteral(u"jeszcze nie jest zamknięty")));
}
