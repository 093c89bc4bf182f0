// The PIT-5, PIT-5L, PIT-B, PIT-36 and PIT-36L data of a book month: the
// refusals, the keys filled from the month's values and the user's tax data,
// the whole-złoty key, the forms' key orders, the file dialog's Cancel, and
// the templates.
#include "BookTestSupport.h"

#include "core/Cp1250.h"
#include "core/FileHelpers.h"
#include "platform/ProgramFolder.h"
#include "taxes/DaneDeklaracji.h"
#include "taxes/DeklaracjePIT.h"
#include "taxes/Ksiazka.h"

#include <QRegularExpression>

using BookValue = TBookMonthValue;

namespace {

class PitTest : public BookTest {
protected:
    static QString File(const char *form) { return ProgramFolder() + QStringLiteral("dane_") + QLatin1String(form) + QStringLiteral(".vqx"); }
    static QString Key(const char *form, const QString &key)
    {
        return ReadIniString(File(form), QStringLiteral("Dane"), key, QStringLiteral("<brak>"));
    }
    // An entry of revenue (column 7) and costs (column 10, goods bought).
    static void Entry(TMiesiacKsiazka &month, const char *revenue, const char *costs = "0")
    {
        auto entry = std::make_unique<TWpisKsiazki>();
        entry->SetEntryDate(month.MonthStart());
        entry->SetEventDate(month.MonthStart());
        entry->SetAmount(kkSprzedazTowarow, Zl(revenue));
        entry->SetAmount(kkZakupTowarow, Zl(costs));
        month.AddEntry(std::move(entry));
    }
    // The form's value of each key, "key=value" joined by spaces.
    static QString Fields(const TDaneDeklaracji &d, std::initializer_list<const char *> keys)
    {
        QStringList out;
        for (const char *key : keys)
            out << QLatin1String(key) + u'=' + d.Value(QLatin1String(key));
        return out.join(u' ');
    }
};

TEST_F(PitTest, AnnualFormsOutsideDecemberAndWithoutEveryMonthAreRefused)
{
    TMiesiacKsiazka &november = BookMonth(2006, 11);
    struct {
        bool (*write)(TMiesiacKsiazka *, const QString &);
        const char16_t *message;
    } const cases[] = {
        {WritePitBData, u"PIT-B drukuje się tylko do rozliczenia rocznego, czyli za grudzień!"},
        {WritePit36Data, u"PIT-36 drukuje się tylko do rozliczenia rocznego, czyli za grudzień!"},
        {WritePit36LData, u"PIT-36L drukuje się tylko do rozliczenia rocznego, czyli za grudzień!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorTextOf([&] { c.write(&november, File("pit_B")); }), QString::fromUtf16(c.message));

    TMiesiacKsiazka &december = WholeYear(2006);
    GetKsiazka().Miesiace->Remove(&BookMonth(2006, 3)).reset();
    for (auto write : {WritePit36Data, WritePit36LData})
        EXPECT_EQ(ErrorTextOf([&] { write(&december, File("pit_36")); }),
                  QStringLiteral(u"Nie ma miesiąca dla tej daty! 1 marca 2006"));
    EXPECT_FALSE(QFile::exists(File("pit_36")));
    EXPECT_TRUE(WritePitBData(&december, File("pit_B"))) << "PIT-B needs December only";
}

TEST_F(PitTest, TheYearsBalanceGoesToPayOrOverpaid)
{
    TMiesiacKsiazka &december = WholeYear(2006);
    december.SetV(BookValue::YearTaxDueRounded, Zl("5000"));
    december.SetV(BookValue::AdvancesPaid, Zl("5600"));
    ASSERT_TRUE(WritePit36Data(&december, File("pit_36")));
    ASSERT_TRUE(WritePit36LData(&december, File("pit_36L")));
    for (const char *key : {"182", "189"})
        EXPECT_EQ(Key("pit_36", QLatin1String(key)), QStringLiteral("-")) << key;
    for (const char *key : {"183", "190"})
        EXPECT_EQ(Key("pit_36", QLatin1String(key)), QStringLiteral(u"600,00 zł")) << key;
    EXPECT_EQ(Key("pit_36L", QStringLiteral("45")), QStringLiteral("-"));
    EXPECT_EQ(Key("pit_36L", QStringLiteral("46")), QStringLiteral(u"600,00 zł"));

    december.SetV(BookValue::YearTaxDueRounded, Zl("6000"));
    const TDaneDeklaracji owed = Pit36Data(december, User->Skarbowe.Value());
    EXPECT_EQ(owed.Value(QStringLiteral("182")), QStringLiteral(u"400,00 zł"));
    EXPECT_EQ(owed.Value(QStringLiteral("183")), QStringLiteral("-"));
}

TEST_F(PitTest, ALossYearIsNegativeAndZeroIsADash)
{
    TMiesiacKsiazka &december = WholeYear(2006, true);
    december.SetV(BookValue::YearLoss, Zl("1250,50"));
    december.SetV(BookValue::YearRevenue, Zl("1000"));
    const TSkarboweDane &tax = User->Skarbowe.Value();
    EXPECT_EQ(PitBData(december, tax).Value(QStringLiteral("12")), QStringLiteral(u"-1.250,50 zł"));
    EXPECT_EQ(Pit36LData(december, tax).Value(QStringLiteral("58")), QStringLiteral(u"-1.250,50 zł"));
    EXPECT_EQ(PitBData(december, tax).Value(QStringLiteral("10")), QStringLiteral(u"1.000,00 zł"));
    EXPECT_EQ(PitBData(december, tax).Value(QStringLiteral("11")), QStringLiteral("-"));
    december.SetV(BookValue::YearLoss, Money());
    december.SetV(BookValue::YearIncome, Zl("700"));
    EXPECT_EQ(PitBData(december, tax).Value(QStringLiteral("12")), QStringLiteral(u"700,00 zł"));
    EXPECT_EQ(Pit36LData(december, tax).Value(QStringLiteral("58")), QStringLiteral(u"700,00 zł"));
}

TEST_F(PitTest, MonthlyFormsCarryThePeriodTheWholeZlotyBaseAndTheTaxpayer)
{
    TMiesiacKsiazka &march = BookMonth(2006, 3);
    march.SetV(BookValue::YearTaxBase, Zl("1234,50"));
    march.SetV(BookValue::AdvanceDue, Zl("120"));
    march.SetV(BookValue::AdvancesPaid, Zl("80"));
    ASSERT_TRUE(WritePit5Data(&march, File("pit_5")));
    EXPECT_EQ(Key("pit_5", QStringLiteral("4")), QStringLiteral("3-2006"));
    EXPECT_EQ(Key("pit_5", QStringLiteral("42")), QStringLiteral(u"1.234,50 zł"));
    EXPECT_EQ(Key("pit_5", QStringLiteral("44")), QStringLiteral(u"1.235,00 zł"));
    EXPECT_EQ(Key("pit_5", QStringLiteral("54")), QStringLiteral(u"200,00 zł"));
    EXPECT_EQ(Key("pit_5", QStringLiteral("20")), QStringLiteral("-"));
    EXPECT_EQ(Key("pit_5", QStringLiteral("23")), QString());
    EXPECT_EQ(Key("pit_5", QStringLiteral("5")), QStringLiteral(u"Urząd Skarbowy Warszawa-Mokotów"));
    EXPECT_EQ(Key("pit_5", QStringLiteral("18")), QStringLiteral("Warszawa"));
    EXPECT_EQ(Key("pit_5", QStringLiteral("68")), QStringLiteral("100%"));

    const TDaneDeklaracji flat = Pit5LData(march, User->Skarbowe.Value());
    EXPECT_EQ(flat.Value(QStringLiteral("4")), QStringLiteral("3-2006"));
    EXPECT_EQ(flat.Value(QStringLiteral("27")), QStringLiteral(u"1.235,00 zł"));
    EXPECT_EQ(flat.Value(QStringLiteral("45")), QStringLiteral("Moja Firma Sp. z o.o."));
}

// The advance the PIT-5 declares is the one the book pays: a tax amount in
// whole złoty (halves up) from 2006, to 10 grosze before; the advances paid
// with it likewise.
TEST_F(PitTest, ThePit5AdvanceIsRoundedAsTheBookPaysIt)
{
    const struct {
        int Year;
        const char *Advance, *Declared, *WithPaid;
    } cases[] = {
        {2007, "228,14", "228,00 zł", "565,00 zł"},
        {2007, "565,50", "566,00 zł", "903,00 zł"},
        {2007, "0,49", "-", "337,00 zł"},
        {2005, "228,14", "228,10 zł", "565,10 zł"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + " " + c.Advance);
        TMiesiacKsiazka &july = BookMonth(c.Year, 7);
        july.SetV(BookValue::AdvanceDue, Zl(c.Advance));
        july.SetV(BookValue::AdvancesPaid, Zl("337"));
        ASSERT_TRUE(WritePit5Data(&july, File("pit_5")));
        for (const char *key : {"53", "60", "62"})
            EXPECT_EQ(Key("pit_5", QLatin1String(key)), QString::fromUtf8(c.Declared)) << key;
        EXPECT_EQ(Key("pit_5", QStringLiteral("54")), QString::fromUtf8(c.WithPaid));
    }
}

// The tax (45) and the tax due (51) are stated as the book pays them, in
// whole złoty from 2006 (to 10 grosze before), so that the tax due is what
// the advances of field 54 add up to (September 2007: 2 616,80 and
// 2 448,71 with the health deduction of 168,09).
TEST_F(PitTest, ThePit5TaxAndTaxDueAreRoundedAsTheBookPaysThem)
{
    const struct {
        int Year;
        const char *Tax, *Due, *Paid, *Advance;
        const char *Field45, *Field51, *Field54;
    } cases[] = {
        {2007, "2616,80", "2448,71", "2000", "448,71", "2.617,00 zł", "2.449,00 zł", "2.449,00 zł"},
        {2007, "2616,49", "2448,40", "2000", "448,40", "2.616,00 zł", "2.448,00 zł", "2.448,00 zł"},
        {2005, "2616,84", "2448,75", "2000", "448,75", "2.616,80 zł", "2.448,80 zł", "2.448,80 zł"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + " " + c.Due);
        TMiesiacKsiazka &september = BookMonth(c.Year, 9);
        september.SetV(BookValue::YearTax, Zl(c.Tax));
        september.SetV(BookValue::YearHealthDeduction, Zl("168,09"));
        september.SetV(BookValue::YearTaxDue, Zl(c.Due));
        september.SetV(BookValue::AdvancesPaid, Zl(c.Paid));
        september.SetV(BookValue::AdvanceDue, Zl(c.Advance));
        const TDaneDeklaracji d = Pit5Data(september, User->Skarbowe.Value());
        EXPECT_EQ(d.Value(QStringLiteral("45")), QString::fromUtf8(c.Field45));
        EXPECT_EQ(d.Value(QStringLiteral("46")), QStringLiteral(u"168,09 zł"));
        EXPECT_EQ(d.Value(QStringLiteral("51")), QString::fromUtf8(c.Field51));
        EXPECT_EQ(d.Value(QStringLiteral("54")), QString::fromUtf8(c.Field54));
        EXPECT_EQ(d.Value(QStringLiteral("51")), d.Value(QStringLiteral("54"))) << "the tax due stated once";
    }
}

// December's advance is paid with November's and in its amount: each is
// rounded to the złoty, so November pays its rounded advance twice, and
// December and the annual return count the advances so paid. PIT-5L for
// November states November's own advance (as PIT-5 does), not the amount
// paid with December's. Flat rate of 2007: November's tax 760,00 less a
// health deduction that leaves the advance with the grosze of the case;
// "nothing booked" leaves 0,46 of October's advance (179,46 paid as 179) for
// November.
TEST_F(PitTest, NovemberPaysDecembersAdvanceAsItsOwnRounded)
{
    const struct {
        const char *advance, *november, *december, *declared, *declaredSum;
    } cases[] = {
        {"618,00", "1.236,00 zł", "1.236,00 zł", "618,00 zł", "618,00 zł"},
        {"618,01", "1.236,00 zł", "1.236,00 zł", "618,00 zł", "618,00 zł"},
        {"618,25", "1.236,00 zł", "1.236,00 zł", "618,00 zł", "618,00 zł"},
        {"618,40", "1.236,00 zł", "1.236,00 zł", "618,00 zł", "618,00 zł"},
        {"618,49", "1.236,00 zł", "1.236,00 zł", "618,00 zł", "618,00 zł"},
        {"618,50", "1.238,00 zł", "1.238,00 zł", "619,00 zł", "619,00 zł"},
        {"618,74", "1.238,00 zł", "1.238,00 zł", "619,00 zł", "619,00 zł"},
        {"618,75", "1.238,00 zł", "1.238,00 zł", "619,00 zł", "619,00 zł"},
        {"618,99", "1.238,00 zł", "1.238,00 zł", "619,00 zł", "619,00 zł"},
        {nullptr, "-", "179,00 zł", "-", "179,00 zł"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.advance ? c.advance : "nothing booked in November");
        KsiazkaList()->Clear();
        TMiesiacKsiazka &december = WholeYear(2007, true);
        TMiesiacKsiazka &november = BookMonth(2007, 11, true);
        if (c.advance) {
            Entry(november, "4000");
            november.SetV(TZusMonthField::zmZdrowotnaOdl, Zl("760") - Zl(c.advance));
        } else {
            TMiesiacKsiazka &october = BookMonth(2007, 10, true);
            Entry(october, "1000");
            october.SetV(TZusMonthField::zmZdrowotnaOdl, Zl("10,54"));
        }
        GetKsiazka().ComputeMonth(&december);
        EXPECT_EQ(november.V(BookValue::AdvanceDue), c.advance ? Zl(c.advance) : Zl("0,46"));
        const TSkarboweDane &tax = User->Skarbowe.Value();
        // the book's screen and printout, PIT-5L and the advances of December
        EXPECT_EQ(MoneyTextOrDash(november.V(BookValue::ToPay)), QString::fromUtf8(c.november));
        EXPECT_TRUE(november.SettlementMarkup().endsWith(
            u"<b><p align=\"alRight\"></>"_qs + MoneyToText(november.V(BookValue::ToPay)) + u"\r\n</table>"_qs));
        // PIT-5L: 32 the month's advance, 33 the advances with it, 39 and 41 the advance to pay
        const QString declared = QString::fromUtf8(c.declared), sum = QString::fromUtf8(c.declaredSum);
        EXPECT_EQ(Fields(Pit5LData(november, tax), {"32", "33", "39", "41"}),
                  u"32="_qs + declared + u" 33="_qs + sum + u" 39="_qs + declared + u" 41="_qs + declared);
        EXPECT_EQ(Fields(Pit5Data(november, tax), {"53", "54"}), u"53="_qs + declared + u" 54="_qs + sum);
        EXPECT_EQ(MoneyTextOrDash(december.V(BookValue::AdvancesPaid)), QString::fromUtf8(c.december));
        EXPECT_EQ(december.V(BookValue::ToPay), Money());
        // the annual return: the advances paid, and the year's tax (the
        // rounded advance) against them
        const TDaneDeklaracji annual = Pit36LData(december, tax);
        EXPECT_EQ(annual.Value(QStringLiteral("44")), QString::fromUtf8(c.december));
        EXPECT_EQ(annual.Value(QStringLiteral("46")),
                  MoneyTextOrDash(december.V(BookValue::AdvancesPaid) - december.V(BookValue::YearTaxDueRounded)));
        EXPECT_EQ(annual.Value(QStringLiteral("45")), QStringLiteral("-"));
    }
}

// The year's closing stocktaking: the annual returns state the costs adjusted
// by the change of stock, so that revenue less costs is the income they
// state, as the book's December computes it; the next January opens with
// that stock, so a stock unchanged over January is no income (nor is it
// taken for sold in a January without a stocktaking), and the next year
// counts only its own change: December's always, a December without a
// stocktaking closing with nothing left. Flat rate: 2007 revenue 30 319,13
// and goods bought 15 355,58, closing with 8 494,52 (then 2008 closing with
// 9 000,00 or with none) or without a stocktaking either year; January 2008
// revenue 1 000, goods bought 800, without a stocktaking, then with its
// stock counted as it opened.
TEST_F(PitTest, TheClosingStocktakingAdjustsTheYearsCostsAndOpensTheNextYear)
{
    const struct {
        const char *closing2007, *closing2008;
        const char *costs2007, *income2007, *opening2008, *costs2008, *income2008, *loss2008, *tax2008;
    } cases[] = {
        {"8494,52", "9000", "6.861,06 zł", "23.458,07 zł", "8.494,52 zł", "294,52 zł", "705,48 zł", "-",
         "133,95 zł"},
        {"0", "0", "15.355,58 zł", "14.963,55 zł", "0,00 zł", "800,00 zł", "200,00 zł", "-", "38,00 zł"},
        {"8494,52", "0", "6.861,06 zł", "23.458,07 zł", "8.494,52 zł", "9.294,52 zł", "-", "8.294,52 zł", "-"},
    };
    const auto fields = [](const char *revenue, const char *costs, const char *income, const char *keys) {
        const QStringList k = QString::fromLatin1(keys).split(u' ');
        return k[0] + u'=' + QString::fromUtf8(revenue) + u' ' + k[1] + u'=' + QString::fromUtf8(costs) + u' ' + k[2] +
               u'=' + QString::fromUtf8(income);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.closing2007);
        KsiazkaList()->Clear();
        TMiesiacKsiazka &december = WholeYear(2007, true);
        Entry(BookMonth(2007, 3, true), "30319,13", "15355,58");
        december.SetV(BookValue::StockAtMonthEnd, Zl(c.closing2007));
        GetKsiazka().ComputeMonth(&december);
        const TSkarboweDane &tax = User->Skarbowe.Value();
        EXPECT_EQ(MoneyTextOrDash(december.V(BookValue::YearIncome)), QString::fromUtf8(c.income2007));
        EXPECT_EQ(Fields(Pit36Data(december, tax), {"47", "48", "49", "78", "79", "80"}),
                  fields("30.319,13 zł", c.costs2007, c.income2007, "47 48 49") + u' ' +
                      fields("30.319,13 zł", c.costs2007, c.income2007, "78 79 80"));
        EXPECT_EQ(Fields(Pit36LData(december, tax), {"22", "23", "24", "56", "57", "58", "98", "99", "100"}),
                  fields("30.319,13 zł", c.costs2007, c.income2007, "22 23 24") + u' ' +
                      fields("30.319,13 zł", c.costs2007, c.income2007, "56 57 58") + u' ' +
                      fields("30.319,13 zł", c.costs2007, c.income2007, "98 99 100"));
        EXPECT_EQ(Fields(PitBData(december, tax), {"10", "11", "12", "52", "53", "54"}),
                  fields("30.319,13 zł", c.costs2007, c.income2007, "10 11 12") + u' ' +
                      fields("30.319,13 zł", c.costs2007, c.income2007, "52 53 54"));

        TMiesiacKsiazka &january = BookMonth(2008, 1, true);
        Entry(january, "1000", "800");
        for (const char *counted : {"0", c.closing2007}) {
            SCOPED_TRACE(counted);
            january.SetV(BookValue::StockAtMonthEnd, Zl(counted));
            GetKsiazka().ComputeMonth(&january);
            EXPECT_EQ(MoneyToText(january.V(BookValue::StockAtMonthStart)), QString::fromUtf8(c.opening2008));
            EXPECT_EQ(MoneyToText(january.V(BookValue::Income)), QStringLiteral(u"200,00 zł"));
            EXPECT_EQ(Fields(Pit5Data(january, tax), {"19", "20", "21"}),
                      fields("1.000,00 zł", "800,00 zł", "200,00 zł", "19 20 21"));
        }

        TMiesiacKsiazka &december2008 = WholeYear(2008, true);
        december2008.SetV(BookValue::StockAtMonthEnd, Zl(c.closing2008));
        GetKsiazka().ComputeMonth(&december2008);
        EXPECT_EQ(Fields(Pit36LData(december2008, tax), {"22", "23", "24", "25", "36"}),
                  fields("1.000,00 zł", c.costs2008, c.income2008, "22 23 24") + u" 25="_qs +
                      QString::fromUtf8(c.loss2008) + u" 36="_qs + QString::fromUtf8(c.tax2008));
    }
}

// A closing stocktaking outside December counts as entered, 0,00 (nothing
// left) included; a month that took none changes nothing against the stock
// it opened with, and a month opens with the closing stocktaking of the last
// month of its year that took one, closed or not, or with the year's
// opening stock. The scale of 2008: January opens with 1 000,00 of goods
// and sells for 10 000,00; February sells for 2 000,00 and buys for 500,00;
// March books nothing. "old" enters January's stocktaking as a file written
// before the mark holds it: the value alone.
TEST_F(PitTest, AMonthsStocktakingCountsAsEnteredAndOpensTheMonthsAfterIt)
{
    const struct {
        const char *name, *january;
        bool januaryClosed, old;
        const char *february;
        const char *januaryFigures, *februaryFigures, *marchFigures;
    } cases[] = {
        {"January 0,00 open, February none", "0", false, false, nullptr,
         "81=1.000,00 zł 5=9.000,00 zł 180=9.000,00 zł 20=1.000,00 zł 21=9.000,00 zł 53=1.123,00 zł",
         "81=- 5=1.500,00 zł 180=10.500,00 zł 20=1.500,00 zł 21=10.500,00 zł 53=285,00 zł", "81=- 180=10.500,00 zł"},
        {"January 0,00 closed, February 1 000,00", "0", true, false, "1000",
         "81=1.000,00 zł 5=9.000,00 zł 180=9.000,00 zł 20=1.000,00 zł 21=9.000,00 zł 53=1.123,00 zł",
         "81=- 5=2.500,00 zł 180=11.500,00 zł 20=500,00 zł 21=11.500,00 zł 53=475,00 zł",
         "81=1.000,00 zł 180=11.500,00 zł"},
        {"January none open, February unchanged", nullptr, false, false, "1000",
         "81=1.000,00 zł 5=10.000,00 zł 180=10.000,00 zł 20=- 21=10.000,00 zł 53=1.313,00 zł",
         "81=1.000,00 zł 5=1.500,00 zł 180=11.500,00 zł 20=500,00 zł 21=11.500,00 zł 53=285,00 zł",
         "81=1.000,00 zł 180=11.500,00 zł"},
        {"January none closed, February unchanged", nullptr, true, false, "1000",
         "81=1.000,00 zł 5=10.000,00 zł 180=10.000,00 zł 20=- 21=10.000,00 zł 53=1.313,00 zł",
         "81=1.000,00 zł 5=1.500,00 zł 180=11.500,00 zł 20=500,00 zł 21=11.500,00 zł 53=285,00 zł",
         "81=1.000,00 zł 180=11.500,00 zł"},
        {"January unchanged open, February none", "1000", false, false, nullptr,
         "81=1.000,00 zł 5=10.000,00 zł 180=10.000,00 zł 20=- 21=10.000,00 zł 53=1.313,00 zł",
         "81=1.000,00 zł 5=1.500,00 zł 180=11.500,00 zł 20=500,00 zł 21=11.500,00 zł 53=285,00 zł",
         "81=1.000,00 zł 180=11.500,00 zł"},
        {"January 400,00 of an older file closed, February none", "400", true, true, nullptr,
         "81=1.000,00 zł 5=9.400,00 zł 180=9.400,00 zł 20=600,00 zł 21=9.400,00 zł 53=1.199,00 zł",
         "81=400,00 zł 5=1.500,00 zł 180=10.900,00 zł 20=1.100,00 zł 21=10.900,00 zł 53=285,00 zł",
         "81=400,00 zł 180=10.900,00 zł"},
        {"January 400,00 open, February 0,00", "400", false, false, "0",
         "81=1.000,00 zł 5=9.400,00 zł 180=9.400,00 zł 20=600,00 zł 21=9.400,00 zł 53=1.199,00 zł",
         "81=400,00 zł 5=1.100,00 zł 180=10.500,00 zł 20=1.500,00 zł 21=10.500,00 zł 53=209,00 zł",
         "81=- 180=10.500,00 zł"},
    };
    const TSkarboweDane &tax = User->Skarbowe.Value();
    const auto figures = [&](const TMiesiacKsiazka &month, bool form) {
        QStringList out;
        for (const auto &[key, value] : {std::pair{"81", BookValue::StockAtMonthStart}, {"5", BookValue::Income},
                                         {"180", BookValue::YearIncome}})
            if (form || !(value == BookValue::Income))
                out << QLatin1String(key) + u'=' + MoneyTextOrDash(month.V(value));
        return out.join(u' ') + (form ? u' ' + Fields(Pit5Data(month, tax), {"20", "21", "53"}) : QString());
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KsiazkaList()->Clear();
        TMiesiacKsiazka &january = BookMonth(2008, 1);
        TMiesiacKsiazka &february = BookMonth(2008, 2);
        TMiesiacKsiazka &march = BookMonth(2008, 3);
        january.SetV(BookValue::StockAtMonthStart, Zl("1000"));
        Entry(january, "10000");
        if (c.january && c.old)
            january.SetV(BookValue::StockAtMonthEnd, Zl(c.january));
        else if (c.january)
            january.SetClosingStocktaking(Zl(c.january));
        if (c.januaryClosed) {
            GetKsiazka().ComputeMonth(&january);
            january.SetClosed(true);
        }
        Entry(february, "2000", "500");
        if (c.february)
            february.SetClosingStocktaking(Zl(c.february));
        GetKsiazka().ComputeMonth(&march);
        EXPECT_EQ(figures(january, true), QString::fromUtf8(c.januaryFigures));
        EXPECT_EQ(figures(february, true), QString::fromUtf8(c.februaryFigures));
        EXPECT_EQ(figures(march, false), QString::fromUtf8(c.marchFigures));
    }
}

TEST_F(PitTest, EveryFormWritesItsKeysInTheFormsOrder)
{
    TMiesiacKsiazka &december = WholeYear(2006);
    const TSkarboweDane &tax = User->Skarbowe.Value();
    const auto around = [](const TDaneDeklaracji &d, const char *key, int after) {
        const qsizetype at = d.Keys().indexOf(QLatin1String(key));
        return at < 0 ? QStringList() : d.Keys().mid(at, after);
    };
    const TDaneDeklaracji pit36 = Pit36Data(december, tax);
    EXPECT_EQ(pit36.Keys().size(), 223);
    EXPECT_EQ(around(pit36, "6", 7).join(u' '), QStringLiteral("6 6A 6B 6C 7 8 8A"));
    EXPECT_EQ(around(pit36, "33", 8).join(u' '), QStringLiteral("33 33A 34 34A 35 35A 36 36A"));
    EXPECT_EQ(around(pit36, "203", 9).join(u' '), QStringLiteral("203 203A 204 204A 204B 205 205A 205B 206"));
    EXPECT_EQ(pit36.Keys().last(), QStringLiteral("210"));
    const TDaneDeklaracji pit36L = Pit36LData(december, tax);
    EXPECT_EQ(pit36L.Keys().size(), 112);
    EXPECT_EQ(around(pit36L, "6", 3).join(u' '), QStringLiteral("6 6A 7"));
    EXPECT_EQ(around(pit36L, "108", 4).join(u' '), QStringLiteral("108 108A 109 110"));
    EXPECT_EQ(Pit5Data(december, tax).Keys().size(), 153);
    EXPECT_EQ(Pit5LData(december, tax).Keys().size(), 85);
    EXPECT_EQ(PitBData(december, tax).Keys().size(), 55);
}

TEST_F(PitTest, AYearTheScaleLacksStopsOnlyTheScaleForms)
{
    TMiesiacKsiazka &may = BookMonth(2009, 5);
    const QString scale = QStringLiteral(u"Brak skali podatkowej na rok 2009! Program zna skalę podatkową z lat 2000-2008.");
    EXPECT_EQ(ErrorTextOf([&] { WritePit5Data(&may, File("pit_5")); }), scale);
    EXPECT_TRUE(WritePit5LData(&may, File("pit_5L")));
    TMiesiacKsiazka &december = WholeYear(2009);
    EXPECT_EQ(ErrorTextOf([&] { WritePit36Data(&december, File("pit_36")); }), scale);
    EXPECT_TRUE(WritePitBData(&december, File("pit_B")));
    EXPECT_TRUE(WritePit36LData(&december, File("pit_36L")));
    EXPECT_FALSE(QFile::exists(File("pit_5")));
    EXPECT_FALSE(QFile::exists(File("pit_36")));
}

TEST_F(PitTest, CancelledFileDialogsEndSilently)
{
    TMiesiacKsiazka &june = BookMonth(2007, 6, true);
    m_seam.ExpectSaveFile(QString(), QStringLiteral("Plik danych"));
    EXPECT_THROW(WritePit5LData(&june, QString()), EVqxIntBreak);
    m_seam.ExpectOpenFile(QString(), QStringLiteral("Plik danych"));
    EXPECT_THROW(GeneratePit5L(QString()), EVqxIntBreak);
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_TRUE(m_seam.Messages().isEmpty());
    EXPECT_FALSE(QFile::exists(File("pit_5L")));
    EXPECT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("pit_5L.htm")));

    // A chosen file is written there.
    const QString chosen = m_home.Root() + QStringLiteral("moje.vqx");
    m_seam.ExpectSaveFile(chosen, QStringLiteral("Plik danych"));
    EXPECT_TRUE(WritePit5LData(&june, QString()));
    EXPECT_TRUE(DecodeCp1250(TTempProgramFolder::ReadFile(chosen)).startsWith(QStringLiteral("[Dane]\r\n1=526")));
}

TEST_F(PitTest, TheTemplatesNameEveryKeyAndAreSeededOnlyWhereMissing)
{
    TMiesiacKsiazka &december = WholeYear(2006);
    const TSkarboweDane &tax = User->Skarbowe.Value();
    const struct {
        const char *name;
        TDaneDeklaracji data;
    } forms[] = {{"pit_5.vqx", Pit5Data(december, tax)},
                 {"pit_5L.vqx", Pit5LData(december, tax)},
                 {"pit_B.vqx", PitBData(december, tax)},
                 {"pit_36.vqx", Pit36Data(december, tax)},
                 {"pit_36L.vqx", Pit36LData(december, tax)}};
    for (const auto &form : forms) {
        const QString text = ReadTextFile(ProgramFolder() + QString::fromLatin1(form.name));
        for (const QString &key : form.data.Keys())
            EXPECT_TRUE(text.contains(u'[' + key + u']')) << form.name << " " << key.toStdString();
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\[[0-9]+[A-C]?\\]"))), form.data.Keys().size())
            << form.name;
    }
    m_home.WriteFile(QStringLiteral("program/pit_5L.vqx"), "moja");
    InstallPitTemplates();
    EXPECT_EQ(TTempProgramFolder::ReadFile(ProgramFolder() + QStringLiteral("pit_5L.vqx")), QByteArray("moja"));

    // A template an older version delivered, unchanged since, is brought up
    // to date; one byte changed by the user, and it is his.
    const QByteArray older = EncodeCp1250(
        QString::fromUtf8(TTempProgramFolder::ReadFile(QStringLiteral(MORWEK_TESTS_DIR "/taxes/data/pit_36_older.vqx"))));
    const QString pit36 = ProgramFolder() + QStringLiteral("pit_36.vqx");
    const QByteArray current = TTempProgramFolder::ReadFile(pit36);
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        const QByteArray present = changed ? older + ' ' : older;
        m_home.WriteFile(QStringLiteral("program/pit_36.vqx"), present);
        InstallPitTemplates();
        EXPECT_EQ(TTempProgramFolder::ReadFile(pit36), changed ? present : current);
    }
}

// Each table of a form's template holds rows of one layout: the cells of a
// row are the first columns of the table's widest row, each as wide. A row
// of six positions in a table of label-and-value rows would be squeezed
// into the value's column, a letter a line.
TEST_F(PitTest, EachTableOfATemplateKeepsItsColumns)
{
    for (const char *name : {"pit_5.vqx", "pit_5L.vqx", "pit_B.vqx", "pit_36.vqx", "pit_36L.vqx"}) {
        SCOPED_TRACE(name);
        const QStringList lines = ReadTextFile(ProgramFolder() + QString::fromLatin1(name)).split(u'\n');
        QList<QList<QStringList>> tables; // each table's rows, each row its cells' widths
        for (const QString &raw : lines) {
            const QString line = raw.trimmed();
            if (line.compare(u"<table1>", Qt::CaseInsensitive) == 0)
                tables.append(QList<QStringList>());
            else if (line.startsWith(u"row=") && !tables.isEmpty())
                tables.last().append(QStringList());
            else if (line.startsWith(u"col=") && !tables.isEmpty() && !tables.last().isEmpty())
                tables.last().last().append(line.mid(4).section(u',', 0, 0));
        }
        ASSERT_FALSE(tables.isEmpty());
        for (const QList<QStringList> &rows : std::as_const(tables)) {
            QStringList widest;
            for (const QStringList &row : rows)
                if (row.size() > widest.size())
                    widest = row;
            for (const QStringList &row : rows)
                EXPECT_EQ(row, widest.mid(0, row.size())) << row.join(u' ').toStdString() << " | "
                                                          << widest.join(u' ').toStdString();
        }
    }
}

} // namespace
