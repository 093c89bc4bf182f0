/*
 * Checks the lump-sum register from a single month's arithmetic up to yearly sums. Sales documents
 * are put in the invoices list or entries typed into a month, the register imports or recalculates
 * them, and the results are read back from the month's fields, its entries or the recorded print
 * markup. The invoices, the ZUS records and the register are lists shared by the helpers and the
 * code under test, so a test that runs several cases must clear them or use fresh numbers.
 * Expected dialogs are scripted before the call that raises them, and contributions must be marked
 * as paid before a month can deduct them.
 */
#include "RyczaltTestSupport.h"

#include "core/DateTimeFormat.h"
#include "core/Exceptions.h"
#include "data/VqxList.h"
#include "taxes/DeklaracjaPit28.h"
#include "taxes/SkladkiZUS.h"

using LumpSum = TLumpSumMonthAmount;

namespace {

// ZUS contributions of 400,00 in all: pension 250, disability 100, sickness
// 30, accident 20 (the deduction from revenue), with health 200,00 of which
// 170,00 deductible and a Labour Fund of 15,00.
void SetZus(TMiesiacRyczalt &m)
{
    // The deduction comes from the four social amounts, 250 + 100 + 30 + 20 = 400. The health
    // amounts and the Labour Fund stay outside it: the deductible 170 lowers the tax, not the
    // revenue.
    TSkladkiZUS zus;
    zus.SetAmount(szEmerytalna, Zl("250"));
    zus.SetAmount(szRentowa, Zl("100"));
    zus.SetAmount(szChorobowa, Zl("30"));
    zus.SetAmount(szWypadkowa, Zl("20"));
    zus.SetAmount(szZdrowotna, Zl("200"));
    zus.SetAmount(szZdrowotnaOdl, Zl("170"));
    zus.SetAmount(szFunduszPracy, Zl("15"));
    m.TakeZusContributions(zus);
}

} // namespace

TEST_F(RyczaltTest, TheDeductionIsSplitOverTheCategoriesByTheirShareOfRevenue)
{
    // Two live categories and a struck-out one. Each revenue is rounded to whole złoty first,
    // which gives the 4.000 that the shares are taken from; unrounded, 999,60 would not give a
    // share of exactly 0,25.
    TMiesiacRyczalt &m = Month(2007, 6);
    Entry(m, 1, "999,60");  // rounded to 1.000 in the month
    Entry(m, 5, "3000,40"); // rounded to 3.000
    // The entry stays in the month but must add nothing to its category or to the total; if it
    // counted, the revenue would be 9.000.
    Entry(m, 3, "5000").SetStruckOut(true);
    SetZus(m);
    GetRyczalt().RecalcMonth(&m);

    // The contributions end up in three account totals: social 400 on 51, health 200 on 52 and the
    // Labour Fund 15 on 53. Only the social total is also the deduction from revenue.
    EXPECT_EQ(m.Mc(TZusMonthField::zmKonto51), Zl("400"));
    EXPECT_EQ(m.Mc(TZusMonthField::zmKonto52), Zl("200"));
    EXPECT_EQ(m.Mc(TZusMonthField::zmKonto53), Zl("15"));
    EXPECT_EQ(m.Mc(LumpSum::ZusDeduction), Zl("400"));
    EXPECT_EQ(m.Mc(LumpSum::Revenue), Zl("4000"));
    EXPECT_EQ(m.Mc(LumpSum::NetRevenue), Zl("3600"));
    EXPECT_EQ(m.Mc(LumpSum::CategoryRevenue(3)), Money()); // struck out
    // Category 1: 1.000 / 4.000 = 0,25, so it takes 100 of the 400, leaving 900, and 3 % of that
    // is 27. Category 5: 0,75 takes 300, leaving 2.700, and 20 % of that is 540.
    struct {
        TLumpSumCategory k;
        const char *share, *deduction, *base, *tax;
    } const cases[] = {{1, "0,25", "100", "900", "27"},
                       {5, "0,75", "300", "2700", "540"},
                       {3, "0", "0", "0", "0"}};
    for (const auto &c : cases) {
        EXPECT_EQ(m.Mc(LumpSum::CategoryShare(c.k)), Zl(c.share)) << c.k.Number();
        EXPECT_EQ(m.Mc(LumpSum::CategoryDeduction(c.k)), Zl(c.deduction)) << c.k.Number();
        EXPECT_EQ(m.Mc(LumpSum::CategoryBase(c.k)), Zl(c.base)) << c.k.Number();
        EXPECT_EQ(m.Mc(LumpSum::CategoryTax(c.k)), Zl(c.tax)) << c.k.Number();
    }
    EXPECT_EQ(m.Mc(LumpSum::Tax), Zl("567"));
    EXPECT_EQ(m.Mc(LumpSum::TaxDue), Zl("397")); // less 170,00 of health
}

TEST_F(RyczaltTest, SharesAndDeductionsKeepFourDecimalsAndBasesRoundToWholeZloty)
{
    // Three equal revenues make a share that does not end: 1/3 is cut to 0,3333, and 0,3333 × 100
    // = 33,33. The three parts add up to 99,99, so the split may miss a grosz of the deduction.
    TMiesiacRyczalt &m = Month(2007, 6);
    Entry(m, 1, "1000");
    Entry(m, 2, "1000");
    Entry(m, 3, "1000");
    // Set before the recalculation, which must keep this typed amount and split it just as it
    // splits a ZUS deduction.
    m.SetMc(LumpSum::RevenueDeductions, Zl("100")); // typed: other deductions from revenue
    GetRyczalt().RecalcMonth(&m);
    for (TLumpSumCategory k : std::initializer_list<TLumpSumCategory>{1, 2, 3}) {
        EXPECT_EQ(m.Mc(LumpSum::CategoryShare(k)), Zl("0,3333")) << k.Number();
        EXPECT_EQ(m.Mc(LumpSum::CategoryDeduction(k)), Zl("33,33")) << k.Number();
        // 1.000 − 33,33 = 966,67: whole złoty away from the half
        EXPECT_EQ(m.Mc(LumpSum::CategoryBase(k)), Zl("967")) << k.Number();
    }
    EXPECT_EQ(m.Mc(LumpSum::CategoryTax(1)), Zl("29,01"));  // 967 × 3 %
    EXPECT_EQ(m.Mc(LumpSum::CategoryTax(2)), Zl("53,19"));  // 967 × 5,5 % = 53,185
    EXPECT_EQ(m.Mc(LumpSum::CategoryTax(3)), Zl("82,20"));  // 967 × 8,5 % = 82,195
    // The total adds the category taxes already rounded to the grosz: 29,01 + 53,19 + 82,20.
    // Rounding only the sum, 29,01 + 53,185 + 82,195, would give 164,39.
    EXPECT_EQ(m.Mc(LumpSum::Tax), Zl("164,40"));
}

// A category known only at run time (a line's, a form's) is one of the six or
// an error, never the amount of another field.
TEST_F(RyczaltTest, ACategoryKnownAtRunTimeIsOneOfTheSixOrAnError)
{
    // Categories are numbered from 1 while the array starts at 0, hence k - 1. The test also pins
    // the array's order: its first element must lead to the same tax field as category 1.
    for (int k = 1; k <= KategorieRyczaltuCount; ++k)
        EXPECT_EQ(LumpSum::CategoryTax(TLumpSumCategory::At(k)), LumpSum::CategoryTax(KategorieRyczaltu[size_t(k - 1)]));
    // The values just outside the range on both sides, and a negative one. Zero matters because an
    // invoice line without a category carries it, so callers must deal with it before calling At.
    for (int k : {0, 7, -1})
        EXPECT_THROW(TLumpSumCategory::At(k), Exception) << k;
}

TEST_F(RyczaltTest, DeductionsWithoutRevenueGiveNegativeBasesAndNoTaxDue)
{
    // No entries, only contributions, so the shares cannot be found by dividing by the month's
    // revenue, which is zero.
    TMiesiacRyczalt &m = Month(2007, 6);
    SetZus(m);
    GetRyczalt().RecalcMonth(&m);
    EXPECT_EQ(m.Mc(LumpSum::Revenue), Money());
    EXPECT_EQ(m.Mc(LumpSum::NetRevenue), Zl("-400"));
    // With no revenue each category gets a share of 1 and so the full deduction: 0 − 400 = −400 in
    // each of them. The deduction is not divided here, so the bases do not add up to the net
    // revenue.
    for (TLumpSumCategory k : KategorieRyczaltu) {
        EXPECT_EQ(m.Mc(LumpSum::CategoryShare(k)), Zl("1")) << k.Number();
        EXPECT_EQ(m.Mc(LumpSum::CategoryBase(k)), Zl("-400")) << k.Number();
    }
    EXPECT_EQ(m.Mc(LumpSum::CategoryTax(2)), Zl("-22")); // −400 × 5,5 %
    // The negative total is kept in the tax field; only the tax due stops at zero.
    EXPECT_LT(m.Mc(LumpSum::Tax), Money());
    EXPECT_EQ(m.Mc(LumpSum::TaxDue), Money());
}

TEST_F(RyczaltTest, TheTaxDueRoundsTo10GroszeBefore2006AndToWholeZlotyFrom2006)
{
    // 4.000 at 3 % is 120,00; less 19,55 of health the tax due is 100,45
    struct {
        // The tax is 120 in each case. For 2005, 100,45 goes up to 100,50 and 100,44 down to
        // 100,40; for 2006, 100,45 gives 100 and 100,55 gives 101. The last case has more health
        // than tax, 120 − 130, and ends at 0 instead of −10.
        int year;
        const char *health, *due;
    } const cases[] = {{2005, "19,55", "100,50"}, {2006, "19,55", "100"}, {2006, "19,45", "101"},
                       {2005, "19,56", "100,40"}, {2007, "130", "0"}};
    for (const auto &c : cases) {
        // A month that stands outside the register and has no entries. The amounts RecalcMonth
        // would gather are typed in, both the category's revenue and the total, and ComputeTax is
        // called directly; the year of the month start selects the rounding.
        TMiesiacRyczalt m;
        m.SetMonthStart(EncodeDate(c.year, 3, 1));
        m.SetMc(LumpSum::CategoryRevenue(1), Zl("4000"));
        m.SetMc(LumpSum::Revenue, Zl("4000"));
        m.SetMc(TZusMonthField::zmZdrowotnaOdl, Zl(c.health));
        m.ComputeTax();
        EXPECT_EQ(m.Mc(LumpSum::Tax), Zl("120")) << c.year;
        EXPECT_EQ(m.Mc(LumpSum::TaxDue), Zl(c.due)) << c.year << " " << c.health;
    }
}

TEST_F(RyczaltTest, AClosedMonthIsNeitherRecomputedNorAddedTo)
{
    TMiesiacRyczalt &m = Month(2007, 6);
    Entry(m, 1, "1000");
    // Closed before its first recalculation, so the revenue field is still empty. Any
    // recalculation would show as 1.000, and any adding of the other month as 5.
    m.SetClosed(true);
    GetRyczalt().RecalcMonth(&m);
    EXPECT_EQ(m.Mc(LumpSum::Revenue), Money());
    TMiesiacRyczalt other;
    other.SetMc(LumpSum::Revenue, Zl("5"));
    m.AddMonth(&other);
    EXPECT_EQ(m.Mc(LumpSum::Revenue), Money());
}

TEST_F(RyczaltTest, MonthsAreFoundByTheirMonthAndDescribeThemselves)
{
    TMiesiacRyczalt &june = Month(2007, 6);
    // The last day of June finds the month that starts on the 1st: the search goes by year and
    // month, not by the exact date.
    EXPECT_EQ(GetRyczalt().FindMonth(false, EncodeDate(2007, 6, 30)), &june);
    EXPECT_EQ(june.Rejestr(), &GetRyczalt());
    EXPECT_EQ(GetRyczalt().FindMonth(false, EncodeDate(2006, 6, 1)), nullptr);
    // The first argument decides what a missing month means: with false the search returns null,
    // as for June 2006 above, and with true it throws an error naming the date asked for.
    EXPECT_EQ(ErrorTextOf([] { GetRyczalt().FindMonth(true, EncodeDate(2007, 8, 5)); }),
              QStringLiteral(u"Nie ma miesiąca dla tej daty! ") + FormatDateLong(EncodeDate(2007, 8, 5)));
    EXPECT_EQ(june.OpisHtmlDoListy(), QStringLiteral("<b> czerwiec 2007</b>, OTWARTY"));
    june.SetClosed(true);
    EXPECT_EQ(june.GetKrotkaNazwa(), QStringLiteral(u"czerwiec 2007, zamknięty"));
}

// ---------------------------------------------------------------------------
// The import

TEST_F(RyczaltTest, TheImportTakesTheMonthsInvoicesOnceAndGivesLinesTheDefaultCategory)
{
    // The first invoice's line has no category of its own, so the import has to fall back on this
    // option.
    Opcje().DomyslnyRyczalt = 1;
    TFaktura &invoice = Sale("Faktura/1/2007", EncodeDate(2007, 6, 14), "99,99");
    invoice.SetSaleDate(EncodeDate(2007, 6, 10));
    Sale("Faktura/2/2007", EncodeDate(2007, 6, 20), "50", 5).SetProForma(true); // pro-forma
    Sale("Faktura/3/2007", EncodeDate(2007, 7, 1), "70", 3);                  // July
    // Saving clears the list's changed flag. Without this step the check after the import could
    // not tell that the import itself had set it.
    ASSERT_TRUE(InvoicesList()->Save());
    ASSERT_FALSE(InvoicesList()->DataChanged);
    TMiesiacRyczalt &june = Month(2007, 6);

    m_seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów: 1"));
    EXPECT_EQ(ImportRyczaltInvoices(&june), 1);
    ASSERT_EQ(june.EntryCount(), 1);
    const TWpisRyczalt &e = *june.Entry(0);
    EXPECT_TRUE(e.Automatic());
    EXPECT_FALSE(e.StruckOut());
    EXPECT_EQ(e.Number(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(e.Content(), QStringLiteral("Projekt strony"));
    EXPECT_EQ(e.Remarks(), QString());
    // The entry is dated by the invoice's issue date, and the sale date is kept apart; the invoice
    // has different days for the two so that a swap would show.
    EXPECT_EQ(e.EntryDate(), EncodeDate(2007, 6, 14));
    EXPECT_EQ(e.SaleDate(), EncodeDate(2007, 6, 10));
    // 99,99 × 1,22 = 121,9878, rounded to 121,99.
    EXPECT_EQ(e.Gross(), Zl("121,99"));
    EXPECT_EQ(e.Revenue(1), Zl("99,99"));
    EXPECT_EQ(e.RevenueTotal(), Zl("99,99"));
    EXPECT_EQ(e.Dane.Nazwa, QStringLiteral("Odbiorca"));
    // the default category is written into the invoice's line, and the
    // invoices list is to be saved with it
    EXPECT_EQ(invoice.Line(0)->LumpSumCategory(), 1);
    EXPECT_TRUE(InvoicesList()->DataChanged);

    // The entry keeps 99,99; only the month's figure is rounded, to 100, of which 3 % is 3. No
    // contributions were taken, so the whole tax is due.
    GetRyczalt().RecalcMonth(&june);
    EXPECT_EQ(june.Mc(LumpSum::CategoryRevenue(1)), Zl("100"));
    EXPECT_EQ(june.Mc(LumpSum::CategoryTax(1)), Zl("3"));
    EXPECT_EQ(june.Mc(LumpSum::TaxDue), Zl("3"));

    // again: nothing new
    m_seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów: 0"));
    // The entry made by the first import carries the invoice's number, and that is what keeps the
    // document from being booked twice.
    EXPECT_EQ(ImportRyczaltInvoices(&june), 0);
    EXPECT_EQ(june.EntryCount(), 1);
}

// The revenue is the invoice's złoty net as the invoice and the VAT register
// show it (the rate's row converted and discounted once); split between
// categories its parts add up to it.
TEST_F(RyczaltTest, TheRevenueIsTheInvoicesZlotyNetWhateverTheCategories)
{
    // Each invoice has two equal lines. FA/1: 20 × 4,3215 = 86,43. FA/2 splits that sum over two
    // categories; rounding each half of 43,215 by itself would give 86,44, so one part is 43,21
    // and the other takes the rest. FA/3: 20,10 less 10 % is 18,09, while discounting line by line
    // would give 9,05 twice, or 18,10.
    const struct {
        const char *Number;
        int SecondCategory;
        bool Euro;
        const char *Discount, *Price, *First, *Second;
    } cases[] = {
        {"FA/1", 1, true, "0", "10", "86,43", "0"},
        {"FA/2", 5, true, "0", "10", "43,21", "43,22"},
        {"FA/3", 1, false, "10", "10,05", "18,09", "0"},
    };
    for (const auto &c : cases) {
        TFaktura &invoice = Sale(c.Number, EncodeDate(2007, 6, 14), c.Price, 1);
        TPozycjaFields f;
        f.Name = QStringLiteral("Hosting");
        f.Quantity = Zl("1");
        f.Price = Zl(c.Price);
        f.VatRate = Zl("23");
        // This field carries the line's lump-sum category, as it does in the Sale helper.
        f.Int1 = c.SecondCategory;
        invoice.AddPozycjaEx(f);
        // Sale makes its line at 22 %. Both lines need the same rate to fall into one row of the
        // VAT summary, where the rounding happens once.
        invoice.Line(0)->SetVatRate(Zl("23"));
        invoice.SetDiscount(Zl(c.Discount));
        if (c.Euro) {
            invoice.SetCurrencyIndex(1);
            invoice.SetExchangeRate(Zl("4,3215"));
        }
    }
    TMiesiacRyczalt &june = Month(2007, 6);
    m_seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów: 3"));
    EXPECT_EQ(ImportRyczaltInvoices(&june), 3);
    ASSERT_EQ(june.EntryCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].Number);
        const TWpisRyczalt &e = *june.Entry(i);
        EXPECT_EQ(e.Revenue(1), Zl(cases[i].First));
        EXPECT_EQ(e.Revenue(5), cases[i].SecondCategory == 5 ? Zl(cases[i].Second) : Money());
        // The entries follow the order of the invoices list, so index i is the same document in
        // both; the invoice's own net total is the reference.
        EXPECT_EQ(e.RevenueTotal(), static_cast<TFaktura *>(InvoicesList()->GetItem(i))->GetNetTotal());
    }
}

// An advance is no revenue until the goods are delivered: the lump-sum
// register takes nothing of an advance invoice and the whole sale (gross
// too) from the final invoice, in either month.
TEST_F(RyczaltTest, AnAdvanceIsRevenueWithItsFinalInvoiceAsTheWholeSale)
{
    // In the second case both months are the same July, so both revenue columns read the same
    // month and hold the same 5.000.
    const struct {
        const char *What;
        int AdvanceMonth, FinalMonth;
        const char *AdvanceMonthRevenue, *FinalMonthRevenue;
    } cases[] = {
        {"advance in May, final invoice in June", 5, 6, "0", "5000"},
        {"both in July", 7, 7, "5000", "5000"},
    };
    // The lists are not cleared between the cases, so the running number keeps the second pair of
    // invoices apart from the first.
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray advanceNumber = "ZAL/" + QByteArray::number(++number);
        TFaktura &advance = Sale(advanceNumber.constData(), EncodeDate(2007, c.AdvanceMonth, 10), "1000", 1,
                                 "Zaliczka na projekt");
        advance.SetAdvanceInvoice(true);
        advance.SetAdvanceSettled(true);
        const QByteArray finalNumber = "FK/" + QByteArray::number(number);
        TFaktura &closing = Sale(finalNumber.constData(), EncodeDate(2007, c.FinalMonth, 20), "5000", 1);
        closing.SetAdvanceSettled(true);
        // The final invoice takes the advance off with a line of −1.000. The import must not let
        // it lower the revenue, which would otherwise be 4.000.
        TPozycjaFields deduction;
        deduction.Name = QStringLiteral("zaliczka z faktury ") + advance.Number();
        deduction.Unit = QStringLiteral("-");
        deduction.Quantity = Zl("1");
        deduction.Price = Zl("-1000");
        deduction.VatRate = Zl("22");
        deduction.Int1 = 1;
        closing.AddPozycjaEx(deduction);

        TMiesiacRyczalt &advanceMonth = Month(2007, c.AdvanceMonth);
        TMiesiacRyczalt &finalMonth = Month(2007, c.FinalMonth);
        m_seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów:"));
        ImportRyczaltInvoices(&advanceMonth);
        // When both documents fall in one month, a single import handles them, and only one
        // message is scripted.
        if (&finalMonth != &advanceMonth) {
            m_seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów:"));
            ImportRyczaltInvoices(&finalMonth);
        }
        // Sums the entries directly, because the month's own revenue field is filled only by a
        // recalculation and none is run here.
        const auto revenue = [](const TMiesiacRyczalt &month) {
            Money sum;
            for (qsizetype i = 0; i < month.EntryCount(); ++i)
                sum += month.Entry(i)->RevenueTotal();
            return sum;
        };
        EXPECT_EQ(revenue(advanceMonth), Zl(c.AdvanceMonthRevenue));
        EXPECT_EQ(revenue(finalMonth), Zl(c.FinalMonthRevenue));
        // One entry, even when both documents are in July: the advance invoice must leave no entry
        // beside the final one. The gross is that of the whole sale, 5.000 × 1,22 = 6.100.
        ASSERT_EQ(finalMonth.EntryCount(), 1);
        const TWpisRyczalt &e = *finalMonth.Entry(0);
        EXPECT_EQ(e.Number(), closing.Number());
        EXPECT_EQ(e.Revenue(1), Zl("5000"));
        EXPECT_EQ(e.Gross(), Zl("6100"));
    }
}

TEST_F(RyczaltTest, ACurrencyDocumentWithoutARateIsRefusedNotBookedAsZloty)
{
    // A million forints booked without a rate would look like a million złoty, so the import has
    // to stop with an error and leave the month without entries.
    TFaktura &forints = Sale("FA/1", EncodeDate(2007, 6, 14), "1000000", 1);
    forints.SetCurrencyIndex(19);
    TMiesiacRyczalt &june = Month(2007, 6);
    const QString error = ErrorTextOf([&] { ImportRyczaltInvoices(&june); });
    EXPECT_TRUE(error.startsWith(QStringLiteral(u"Nie mogę zassać dokumentu "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral(u"w walucie HUF bez kursu"))) << error.toStdString();
    EXPECT_EQ(june.EntryCount(), 0);
    // The rate is for 100 forints: 1.000.000 / 100 × 1,1836 = 11.836. The same call now succeeds,
    // so the refusal left nothing behind that blocks the document.
    forints.SetExchangeRate(Zl("1,1836"));
    m_seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów: 1"));
    EXPECT_EQ(ImportRyczaltInvoices(&june), 1);
    ASSERT_EQ(june.EntryCount(), 1);
    EXPECT_EQ(june.Entry(0)->RevenueTotal(), Zl("11836"));
}

TEST_F(RyczaltTest, OnlyImportedEntriesOfTheExactNumberBlockADocument)
{
    Sale("FA/7", EncodeDate(2007, 6, 3), "10", 2);
    Sale("FA/8", EncodeDate(2007, 6, 4), "20", 6);
    TMiesiacRyczalt &june = Month(2007, 6);
    Entry(june, 1, "5", "FA/7");            // typed by hand: does not block
    // Marked as imported so that the case of the letters is the only thing that differs from FA/8;
    // the numbers are compared exactly.
    Entry(june, 1, "5", "fa/8").SetAutomatic(true); // other case: does not block
    m_seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów: 2"));
    EXPECT_EQ(ImportRyczaltInvoices(&june), 2);
    ASSERT_EQ(june.EntryCount(), 4);
    // The new entries come after the two that were already there, at positions 2 and 3, and each
    // has its invoice's own category.
    EXPECT_EQ(june.Entry(2)->Revenue(2), Zl("10"));
    EXPECT_EQ(june.Entry(3)->Revenue(6), Zl("20"));
    EXPECT_TRUE(june.ContainsDocument(*static_cast<TFaktura *>(InvoicesList()->GetItem(0))));
}

TEST_F(RyczaltTest, AnInvoiceWithoutRevenueIsOfferedForEditingAndAClosedMonthRefusesTheImport)
{
    // Zero means no default, so the first invoice gives no revenue in any category. It gets a
    // message and no entry, and the import goes on to the second.
    Opcje().DomyslnyRyczalt = 0;
    Sale("FA/1", EncodeDate(2007, 6, 3), "10"); // no category, no default
    Sale("FA/2", EncodeDate(2007, 6, 4), "20", 4);
    TMiesiacRyczalt &june = Month(2007, 6);
    m_seam.ExpectMessage(false, QStringLiteral(u"Uwaga: Dla tej faktury nie udało mi się zassać żadnych danych!"));
    m_seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów: 1"));
    EXPECT_EQ(ImportRyczaltInvoices(&june), 1);
    ASSERT_EQ(june.EntryCount(), 1);
    EXPECT_EQ(june.Entry(0)->Number(), QStringLiteral("FA/2"));
    // Without a default nothing is written back, and the invoice's line keeps category 0.
    EXPECT_EQ(static_cast<TFaktura *>(InvoicesList()->GetItem(0))->Line(0)->LumpSumCategory(), 0);

    june.SetClosed(true);
    EXPECT_EQ(ErrorTextOf([&] { ImportRyczaltInvoices(&june); }), QStringLiteral(u"Miesiąc jest już zamknięty!"));
    // No month at all is not an error: the import returns 0, and no dialog is scripted for it.
    EXPECT_EQ(ImportRyczaltInvoices(nullptr), 0);
}

// ---------------------------------------------------------------------------
// Entries

TEST_F(RyczaltTest, AnEntryCopiesAndComparesItsContractorAndExportsIt)
{
    TWpisRyczalt a;
    a.SetNumber(QStringLiteral("FA/1"));
    a.SetContent(QStringLiteral("Projekt <strony>"));
    a.Dane.Nazwa = QStringLiteral("Odbiorca");
    TWpisRyczalt b;
    // The copy takes the contractor's data along with the entry's own fields. Changing the name in
    // the copy must then break the equality, which shows that the comparison covers the contractor
    // and that the two entries do not share the data.
    b.CopyDataFrom(&a);
    EXPECT_EQ(b.Dane.Nazwa, QStringLiteral("Odbiorca"));
    EXPECT_TRUE(b.IsSame(&a));
    b.Dane.Nazwa = QStringLiteral("Inny");
    EXPECT_FALSE(b.IsSame(&a));
    // Only the opening bracket is escaped; the closing one is left as it is, here and on the
    // settlement page.
    EXPECT_EQ(a.OpisHtmlDoListy(), QStringLiteral("FA/1 Projekt &lt;strony>"));
    EXPECT_TRUE(a.ExportRow(u';').endsWith(DaneExportRow(a.Dane, QStringLiteral(";"))));
    EXPECT_TRUE(a.ExportHeader(u';').contains(u"s0;"));
}

// ---------------------------------------------------------------------------
// The settlement page

TEST_F(RyczaltTest, TheSettlementPageIsPrintedUnderItsTitleWithTheDataEscaped)
{
    // Markup characters are planted in the user's name and, below, in the month's note, the two
    // texts on the page that come from typed data.
    User->Dane.Nazwa = User->Dane.Firma = QStringLiteral("Kowalski & <Syn>");
    TMiesiacRyczalt &m = Month(2007, 6);
    m.SetNote(QStringLiteral("<i>"));
    Entry(m, 1, "1000");
    Entry(m, 5, "3000");
    SetZus(m);
    GetRyczalt().RecalcMonth(&m);
    m.PrintSettlement();
    ASSERT_EQ(Printed.size(), 1);
    EXPECT_EQ(Printed[0].Title, QStringLiteral(u"Rozliczenie RYCZAŁT"));
    // Split into lines so that each expected row must match as a whole, not just as a part of a
    // longer one.
    const QStringList lines = Printed[0].Markup.split(QStringLiteral("\r\n"));
    EXPECT_FALSE(Printed[0].Markup.contains(QStringLiteral("<Syn>")));
    EXPECT_FALSE(Printed[0].Markup.contains(QStringLiteral("<i>")));
    EXPECT_TRUE(Printed[0].Markup.contains(QStringLiteral("&lt;Syn>")));
    // The turnover column shows revenue before the deduction and the tax column the tax after it:
    // 1.000 at 3 % stands beside 27, not 30, because 100 of the 400 was taken off first.
    // Categories without revenue are printed too, with zeros.
    for (const QString &line :
         {QStringLiteral(u"<titlefont>Ryczałt - Rozliczenie miesiąca &lt;i> czerwiec 2007, OTWARTY</font><hr>"),
          QStringLiteral(u"Uwaga: miesiąc jeszcze nie jest zamknięty"),
          QStringLiteral("<table singleline=true header=false frame=false colspacing=20 rowspacing=0>"),
          QStringLiteral(u"treść|<right>obrót|<right>stawka|<right>kwota ryczałtu"), QStringLiteral("ZUS:|"),
          QStringLiteral(u"- ubezpieczenie emerytalne|<right>250,00 zł"),
          QStringLiteral(u"Razem wpłata na konto 51:|<right>400,00 zł"),
          QStringLiteral(u"Odliczenie ZUS:|<right><b>400,00 zł"),
          QStringLiteral(u"Sprzedaż|<right>1.000,00 zł|<right>3%|<right>27,00 zł"),
          QStringLiteral(u"Produkcja|<right>0,00 zł|<right>5,5%|<right>0,00 zł"),
          QStringLiteral(u"Ryczałt 20%|<right>3.000,00 zł|<right>20%|<right>540,00 zł"),
          QStringLiteral(u"- Razem|<right><b>4.000,00 zł||<right><b>567,00 zł"),
          QStringLiteral(u"Przychód netto|<right><b>3.600,00 zł"),
          QStringLiteral(u"Fundusz Pracy - konto 53:|<right>15,00 zł"),
          QStringLiteral(u"Ubezpieczenie zdrowotne - konto 52:|<right>200,00 zł"),
          QStringLiteral(u"Podatek:|||<right><b>567,00 zł"),
          QStringLiteral(u"Zdrowotne do odliczenia:|||<right>170,00 zł"),
          QStringLiteral(u"Podatek do zapłaty:|||<right><b>397,00 zł"), QStringLiteral("</table>")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // the categories in the order of the rates
    EXPECT_LT(lines.indexOf(QStringLiteral(u"Ryczałt 20%|<right>3.000,00 zł|<right>20%|<right>540,00 zł")),
              lines.indexOf(QStringLiteral(u"Ryczałt 10%|<right>0,00 zł|<right>10%|<right>0,00 zł")));
    // Printing again adds a second page to the recorded ones, so the closed month is checked at
    // index 1; the warning must be gone.
    m.SetClosed(true);
    m.PrintSettlement();
    EXPECT_FALSE(Printed[1].Markup.contains(QStringLiteral(u"Uwaga: miesiąc")));
}

// ---------------------------------------------------------------------------
// The ZUS deduction

namespace {

// The owner's records from December 2006 to November 2008, none paid: 2007's
// social 514,04 (health deductible 168,09), 2008's 525,44 (185,17).
void AddZusRecords()
{
    // December 2006 takes the 2007 amounts, since the test is for years up to 2007. Social: 300 +
    // 153,04 + 40,15 + 20,85 = 514,04, and for 2008 304,75 + 93,67 + 38,25 + 88,77 = 525,44.
    for (TDateTime month = EncodeDate(2006, 12, 1); month <= EncodeDate(2008, 11, 1); month = AddMonths(1, month)) {
        auto record = std::make_unique<TSkladkiZUS>();
        record->SetMonthStart(month);
        record->SetPaymentDue(SkladkiZUSDueDate(month));
        const bool of2007 = DateOf(month).year() <= 2007;
        record->SetAmount(szEmerytalna, Zl(of2007 ? "300" : "304,75"));
        record->SetAmount(szRentowa, Zl(of2007 ? "153,04" : "93,67"));
        record->SetAmount(szChorobowa, Zl(of2007 ? "40,15" : "38,25"));
        record->SetAmount(szWypadkowa, Zl(of2007 ? "20,85" : "88,77"));
        record->SetAmount(szZdrowotna, Zl(of2007 ? "195,15" : "215,03"));
        record->SetAmount(szZdrowotnaOdl, Zl(of2007 ? "168,09" : "185,17"));
        record->SetAmount(szFunduszPracy, Zl(of2007 ? "37,29" : "0"));
        // The list takes over ownership of the record.
        SkladkiZUSList().Add(record.release());
    }
}

// Marks the contributions for the given month as paid on the given day. The record must already
// exist, because the result of the search is used without a check. Calling it again for the same
// month just replaces the date.
void Pay(int year, int month, TDateTime paid)
{
    TSkladkiZUS &record = *FindSkladkiZUS(EncodeDate(year, month, 1));
    record.SetPaid(true);
    record.SetPaymentDate(paid);
}

} // namespace

// Revenue of 20.000 at 3 % in every month of 2007 and January to April 2008;
// each month takes its contributions in order. A month deducts what was paid
// in it, whatever month it is for: 600 of tax without a deduction, 416 with
// one of 2007's records, 198 with two of 2008's.
TEST_F(RyczaltTest, ContributionsAreDeductedInTheMonthTheyWerePaid)
{
    struct TPayment {
        int Year, Month; // the month the contributions are for
        TDateTime Paid;
    };
    struct TFigure {
        int Year, Month;
        const char *Deduction, *Health, *TaxDue;
    };
    struct TYear {
        const char *Deduction, *Health, *TaxDue;
    };
    // Yearly sums for 2007: twelve months of 600 make 7.200, and eleven of 600 with one of 416
    // make 7.016. The 416 comes from 20.000 − 514,04, rounded to 19.486, at 3 % = 584,58, less
    // 168,09 = 416,49.
    const TYear none{"0", "0", "7200"}, november{"514,04", "168,09", "7016"};
    const struct {
        const char *What;
        std::vector<TPayment> Payments;
        std::vector<TFigure> Figures;
        TYear Of2007, Of2008;
    } cases[] = {
        {"November's paid on time, 10-12-2007",
         {{2007, 11, EncodeDate(2007, 12, 10)}},
         {{2007, 11, "0", "0", "600"}, {2007, 12, "514,04", "168,09", "416"}, {2008, 1, "0", "0", "600"}},
         november,
         {"0", "0", "2400"}},
        {"November's paid late, 15-01-2008",
         {{2007, 11, EncodeDate(2008, 1, 15)}},
         {{2007, 12, "0", "0", "600"}, {2008, 1, "514,04", "168,09", "416"}},
         none,
         {"514,04", "168,09", "2216"}},
        {"November's paid early, 28-11-2007",
         {{2007, 11, EncodeDate(2007, 11, 28)}},
         {{2007, 11, "514,04", "168,09", "416"}, {2007, 12, "0", "0", "600"}},
         november,
         {"0", "0", "2400"}},
        {"November's never paid",
         {},
         {{2007, 12, "0", "0", "600"}, {2008, 1, "0", "0", "600"}},
         none,
         {"0", "0", "2400"}},
        {"January's and March's 2008 both paid in March",
         {{2008, 1, EncodeDate(2008, 3, 5)}, {2008, 3, EncodeDate(2008, 3, 31)}},
         {{2008, 2, "0", "0", "600"}, {2008, 3, "1050,88", "370,34", "198"}, {2008, 4, "0", "0", "600"}},
         none,
         {"1050,88", "370,34", "1998"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from an empty register and unpaid records; otherwise payments and
        // deductions of the case before would carry over.
        RyczaltList()->Clear();
        SkladkiZUSList().Clear();
        AddZusRecords();
        for (const TPayment &p : c.Payments)
            Pay(p.Year, p.Month, p.Paid);
        for (int year : {2007, 2008})
            for (int m = 1; m <= 12; ++m)
                if (year == 2007 || m <= 4)
                    Entry(Month(year, m), 1, "20000");
        // Runs over all twelve months of both years, including those of 2008 without revenue. This
        // call also recalculates the month, as nothing else here turns the entries into tax.
        for (int year : {2007, 2008})
            for (int m = 1; m <= 12; ++m)
                GetRyczalt().DeductZusPaidInMonth(Month(year, m));

        for (const TFigure &f : c.Figures) {
            const TMiesiacRyczalt &m = Month(f.Year, f.Month);
            const QString at = FormatDateTime(u"mm-yyyy", m.MonthStart());
            EXPECT_EQ(m.Mc(LumpSum::ZusDeduction), Zl(f.Deduction)) << at.toStdString();
            EXPECT_EQ(m.Mc(TZusMonthField::zmZdrowotnaOdl), Zl(f.Health)) << at.toStdString();
            EXPECT_EQ(m.Mc(LumpSum::TaxDue), Zl(f.TaxDue)) << at.toStdString();
        }
        for (const auto &[yearNumber, expected] : {std::pair{2007, c.Of2007}, {2008, c.Of2008}}) {
            TMiesiacRyczalt year;
            // Any date of the year selects its months, here 1 December. The sums go into a
            // separate month object that is not part of the register.
            SumRyczaltYear(RyczaltYearMonths(EncodeDate(yearNumber, 12, 1)), year);
            EXPECT_EQ(year.Mc(LumpSum::ZusDeduction), Zl(expected.Deduction)) << yearNumber;
            EXPECT_EQ(year.Mc(TZusMonthField::zmZdrowotnaOdl), Zl(expected.Health)) << yearNumber;
            EXPECT_EQ(year.Mc(LumpSum::TaxDue), Zl(expected.TaxDue)) << yearNumber;
        }
    }
}

// A payment date corrected after the deduction moves it: the month paid in
// takes it, an open month that held it is restated, a closed one is left as
// it is and named.
TEST_F(RyczaltTest, APaymentDateMovedToAnotherMonthMovesTheDeduction)
{
    // The same correction is made twice, first with December still open and then with it closed.
    for (const bool decemberClosed : {false, true}) {
        SCOPED_TRACE(decemberClosed);
        RyczaltList()->Clear();
        SkladkiZUSList().Clear();
        AddZusRecords();
        Pay(2007, 11, EncodeDate(2007, 12, 10));
        TMiesiacRyczalt &december = Month(2007, 12);
        TMiesiacRyczalt &january = Month(2008, 1);
        Entry(december, 1, "20000");
        Entry(january, 1, "20000");
        // December must hold the deduction before the date is changed, and it is closed only
        // afterwards, since a closed month is not recomputed.
        GetRyczalt().DeductZusPaidInMonth(december);
        GetRyczalt().DeductZusPaidInMonth(january);
        ASSERT_EQ(december.Mc(LumpSum::ZusDeduction), Zl("514,04"));
        ASSERT_EQ(january.Mc(LumpSum::ZusDeduction), Money());
        december.SetClosed(decemberClosed);

        Pay(2007, 11, EncodeDate(2008, 1, 15));
        TRyczalt::TZusRestated others;
        // Returns the records paid in the month, here the one for November, and reports through
        // the second argument the other months that had held them.
        const auto paid = GetRyczalt().DeductZusPaidInMonth(january, &others);
        ASSERT_EQ(paid.size(), 1u);
        EXPECT_EQ(paid.front()->MonthStart(), EncodeDate(2007, 11, 1));
        EXPECT_EQ(january.Mc(LumpSum::ZusDeduction), Zl("514,04"));
        EXPECT_EQ(january.Mc(LumpSum::TaxDue), Zl("416"));
        // Open, December gives the deduction back and its tax due returns from 416 to 600. Closed,
        // it keeps its figures although January now has the same 514,04, which is why it is listed
        // in ClosedLeft for the caller.
        EXPECT_EQ(december.Mc(LumpSum::ZusDeduction), Zl(decemberClosed ? "514,04" : "0"));
        EXPECT_EQ(december.Mc(TZusMonthField::zmKonto51), Zl(decemberClosed ? "514,04" : "0"));
        EXPECT_EQ(december.Mc(LumpSum::TaxDue), Zl(decemberClosed ? "416" : "600"));
        EXPECT_EQ(others.Restated, decemberClosed ? QList<TMiesiacRyczalt *>{} : QList{&december});
        EXPECT_EQ(others.ClosedLeft, decemberClosed ? QList{&december} : QList<TMiesiacRyczalt *>{});
    }
}
