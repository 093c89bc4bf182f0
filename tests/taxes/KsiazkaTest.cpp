/*
 * Checks how the book finds and makes its months, numbers their entries and works out the monthly
 * settlement. Its tests build months and entries through the fixture's helpers, and many then call
 * ComputeMonth() and compare the values read with V(). A computation numbers the entries, adds up
 * the columns and goes on from revenue and costs to income, the year's tax base, the tax, the
 * advance and the amount to pay. The year's figures run on from earlier months, which are made
 * when missing, while closed months stay as they are. Where a test needs a fresh start it clears
 * the book list, which also ends the use of months taken from it before.
 */
#include "KsiazkaTestSupport.h"

#include "core/DateTimeFormat.h"
#include "core/TaxScale.h"

using BookValue = TBookMonthValue;

// ---- The book, its months and their numbering --------------------------------------

TEST_F(KsiazkaTest, OneBookWhoseMonthsAreFoundByMonthAndYear)
{
    TKsiazka &book = GetKsiazka();
    EXPECT_EQ(&GetKsiazka(), &book);
    EXPECT_EQ(KsiazkaList()->Count(), 1);

    const TDateTime march17 = EncodeDate(2006, 3, 17);
    // The two flags settle what a missing month does: the first set raises an error naming the
    // date, the second set makes the month, and with neither the result is null. A month that
    // exists is returned in any case.
    EXPECT_EQ(ErrorTextOf([&] { book.GetMonth(march17, true, false); }),
              QStringLiteral(u"Nie ma miesiąca dla tej daty! 17 marca 2006"));
    EXPECT_EQ(book.GetMonth(march17, false, false), nullptr);
    TMiesiacKsiazka *march = book.GetMonth(march17, false, true);
    ASSERT_NE(march, nullptr);
    // The month is held under its first day, whatever day it was asked for, so the 17th and the
    // 31st lead to the same object.
    EXPECT_EQ(march->MonthStart(), EncodeDate(2006, 3, 1));
    EXPECT_EQ(march->GetKrotkaNazwa(), QStringLiteral(u"marzec 2006"));
    EXPECT_EQ(book.GetMonth(EncodeDate(2006, 3, 31), true, false), march);
    EXPECT_EQ(book.MonthCount(), 1);

    // the previous month of March is February, made when missing; January has none
    TMiesiacKsiazka *february = march->GetPreviousMonth();
    ASSERT_NE(february, nullptr);
    EXPECT_EQ(february->MonthStart(), EncodeDate(2006, 2, 1));
    TMiesiacKsiazka *january = february->GetPreviousMonth();
    ASSERT_NE(january, nullptr);
    EXPECT_EQ(january->GetPreviousMonth(), nullptr);
    // March, February and January: asking for the month before January neither makes December 2005
    // nor adds anything to the book.
    EXPECT_EQ(book.MonthCount(), 3);
    EXPECT_EQ(january->Ksiazka(), &book);
}

TEST_F(KsiazkaTest, NumberingContinuesOverAnEmptyMonthWithoutAGap)
{
    struct {
        bool continuous;
        // The number March starts with: 11 when it carries on after January's ten entries, or 1
        // when each month is numbered by itself.
        int marchFirst;
    } const cases[] = {{true, 11}, {false, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.continuous);
        Opcje().CiaglaNumeracjaKPiR = c.continuous;
        // Both rounds use the same months of 2007, so the first round's entries must go before the
        // second builds its own.
        KsiazkaList()->Clear();
        TMiesiacKsiazka &january = Month(2007, 1);
        for (int i = 0; i < 10; ++i)
            Entry(january, "10");
        january.RenumberEntries();
        TMiesiacKsiazka &february = Month(2007, 2);
        TMiesiacKsiazka &march = Month(2007, 3);
        Entry(march, "10");
        Entry(march, "10");
        march.RenumberEntries();
        EXPECT_EQ(january.Entry(0)->OrdinalNumber(), 1);
        EXPECT_EQ(january.LastNumber(), 10);
        // An empty month's last number is one less than its first: 11 and 10 when numbering
        // continues, 1 and 0 when it does not. This is what lets March start at 11 without a gap.
        EXPECT_EQ(february.FirstNumber(), c.continuous ? 11 : 1);
        EXPECT_EQ(february.LastNumber(), c.continuous ? 10 : 0);
        EXPECT_EQ(march.Entry(0)->OrdinalNumber(), c.marchFirst);
        EXPECT_EQ(march.Entry(1)->OrdinalNumber(), c.marchFirst + 1);
        // an entry January got since it was numbered counts before March
        Entry(january, "10");
        // January is not renumbered here, so its new entry has no number yet. March must count
        // January's entries, now 11, and start at 12; reading January's last given number would
        // leave it at 11.
        march.RenumberEntries();
        EXPECT_EQ(march.Entry(0)->OrdinalNumber(), c.continuous ? c.marchFirst + 1 : 1);
    }
}

TEST_F(KsiazkaTest, AClosedMonthKeepsItsNumbers)
{
    Opcje().CiaglaNumeracjaKPiR = true;
    TMiesiacKsiazka &january = Month(2007, 1);
    Entry(january, "1");
    january.RenumberEntries();
    TMiesiacKsiazka &february = Month(2007, 2);
    Entry(february, "1");
    february.RenumberEntries();
    EXPECT_EQ(february.Entry(0)->OrdinalNumber(), 2);
    // The second January entry takes number 2, which would push February's entry to 3 if February
    // were open. Being closed it stays at 2, so keeping a closed month unchanged comes before
    // unique numbers.
    Entry(january, "1");
    february.SetClosed(true);
    january.RenumberEntries();
    february.RenumberEntries();
    EXPECT_EQ(january.LastNumber(), 2);
    EXPECT_EQ(february.Entry(0)->OrdinalNumber(), 2);
}

TEST_F(KsiazkaTest, ACancelledEntryKeepsItsNumberAndTheOtherAmountOnlyReachesV30)
{
    TMiesiacKsiazka &june = Month(2007, 6);
    Entry(june, "100", "30");
    // The amounts are large and spread over several columns, so that if any of them leaked into a
    // total the expected figures below would be missed.
    TWpisKsiazki &cancelled = Entry(june, "5000", "700");
    cancelled.SetAmount(kkZakupTowarow, Zl("11"));
    cancelled.SetAmount(kkInne, Zl("13"));
    cancelled.SetCancelled(true);
    TWpisKsiazki &other = Entry(june, "0");
    other.SetAmount(kkInne, Zl("250"));
    TWpisKsiazki &purchase = Entry(june, "0");
    purchase.SetAmount(kkZakupTowarow, Zl("40"));
    purchase.SetAmount(kkKosztyUboczne, Zl("2"));

    // ComputeMonth() also numbers the entries, which is why the ordinals can be checked without a
    // call to RenumberEntries().
    GetKsiazka().ComputeMonth(&june);
    EXPECT_EQ(june.EntryCount(), 4);
    EXPECT_EQ(cancelled.OrdinalNumber(), 2);
    EXPECT_EQ(purchase.OrdinalNumber(), 4);
    EXPECT_EQ(june.V(BookValue::Revenue), Zl("100"));
    // 40 for goods, 2 for side costs and 30 from the first entry. The 250 under kkInne is left
    // out.
    EXPECT_EQ(june.V(BookValue::Costs), Zl("72")); // columns 10 + 11 + 15
    const char *totals[] = {"100", "0", "100", "40", "2", "0", "0", "30", "30", "250"}; // V21..V30
    // The loop runs over ColumnTotals, so the table above needs an amount for each of its members,
    // in the same order.
    for (size_t i = 0; i < BookValue::ColumnTotals.size(); ++i)
        EXPECT_EQ(june.V(BookValue::ColumnTotals[i]), Zl(totals[i])) << "V" << 21 + i;
    // the column totals run on from the earlier months of the year
    TMiesiacKsiazka &may = *GetKsiazka().GetMonth(EncodeDate(2007, 5, 1), true, false);
    EXPECT_EQ(june.PreviousMonthRef, &may);
    // May's 1 zł raises June's running total from 100 to 101, while June's own revenue remains
    // 100. May is not computed by the test itself: computing June picks its new entry up.
    Entry(may, "1");
    GetKsiazka().ComputeMonth(&june);
    EXPECT_EQ(june.V(BookValue::TotalColumn7), Zl("101"));
    EXPECT_EQ(june.V(BookValue::Revenue), Zl("100"));
    EXPECT_TRUE(m_ui.ProgressTexts.contains(QStringLiteral("Przeliczam miesiace... czerwiec 2007")));
    EXPECT_GT(m_ui.ClearProgressCount, 0);
}

TEST_F(KsiazkaTest, CopyingAnEntryTakesItsFieldsAndItsCounterparty)
{
    TWpisKsiazki source;
    source.SetDescription(QStringLiteral("Opis"));
    source.SetAmount(kkWynagrodzenia, Zl("12,34"));
    source.SetAutomatic(true);
    source.Dane = Party("Dostawca");
    TWpisKsiazki copy;
    copy.CopyDataFrom(&source);
    // The counterparty sits in the entry's public Dane member and is checked separately on the
    // next line.
    EXPECT_TRUE(copy.IsSame(&source));
    EXPECT_EQ(copy.Dane.Nazwa, QStringLiteral("Dostawca"));
    EXPECT_EQ(copy.ExpenseTotal(), Zl("12,34"));
}

// ---- The month's computation -------------------------------------------------------

TEST_F(KsiazkaTest, MonthIncomeTaxAdvanceAndAmountToPay)
{
    struct {
        const char *name;
        int year, month;
        bool flat;
        const char *revenue, *costs, *healthDeductible;
        // The expected values, named after the month's value numbers. There is one loss column for
        // both the month and the year, since only one month in each case has entries and the two
        // must agree.
        const char *v5, *v9, *v180, *v185, *v186, *v196, *v197;
    } const cases[] = {
        {"January", 2007, 1, true, "10000", "4000", "0", "6000", "0", "6000", "6000", "1140", "1140", "1140"},
        {"November doubled", 2007, 11, true, "10000", "4000", "0", "6000", "0", "6000", "6000", "1140", "1140", "2280"},
        {"December pays nothing", 2007, 12, true, "10000", "4000", "0", "6000", "0", "6000", "6000", "1140", "1140", "0"},
        {"2005 to 10 grosze", 2005, 6, true, "10000", "0", "665,44", "10000", "0", "10000", "10000", "1900", "1234,56",
         "1234,60"},
        {"2006 to the złoty", 2006, 6, true, "10000", "0", "665,44", "10000", "0", "10000", "10000", "1900", "1234,56",
         "1235"},
        {"a loss", 2007, 4, true, "1000", "3000", "0", "0", "2000", "0", "0", "0", "0", "0"},
        {"scale below the free amount", 2007, 5, false, "3000", "0", "0", "3000", "0", "3000", "3000", "0", "0", "0"},
        {"scale", 2008, 3, false, "44491", "0", "0", "44491", "0", "44491", "44491", "7866,55", "7866,55", "7867"},
        {"flat rate of 2009", 2009, 2, true, "1000", "0", "0", "1000", "0", "1000", "1000", "190", "190", "190"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases fall in the same year, and without this the figures of January 2007 would
        // run on into November 2007.
        KsiazkaList()->Clear();
        TMiesiacKsiazka &month = Month(c.year, c.month, c.flat);
        Entry(month, c.revenue, c.costs);
        // The deductible has to be set before the month is computed, as the advance is worked out
        // from it.
        month.SetV(TZusMonthField::zmZdrowotnaOdl, Zl(c.healthDeductible));
        GetKsiazka().ComputeMonth(&month);
        EXPECT_EQ(month.V(BookValue::Revenue), Zl(c.revenue));
        EXPECT_EQ(month.V(BookValue::Costs), Zl(c.costs));
        EXPECT_EQ(month.V(BookValue::Income), Zl(c.v5));
        EXPECT_EQ(month.V(BookValue::Loss), Zl(c.v9));
        EXPECT_EQ(month.V(BookValue::YearIncome), Zl(c.v180));
        EXPECT_EQ(month.V(BookValue::YearLoss), Zl(c.v9));
        EXPECT_EQ(month.V(BookValue::YearTaxBase), Zl(c.v185));
        EXPECT_EQ(month.V(BookValue::YearTaxBaseRounded), RoundToWholeZloty(Zl(c.v185)));
        EXPECT_EQ(month.V(BookValue::YearTax), Zl(c.v186));
        EXPECT_EQ(month.V(BookValue::AdvanceDue), Zl(c.v196));
        EXPECT_EQ(month.V(BookValue::ToPay), Zl(c.v197));
        // Compared with the month's own unrounded value, so this holds the two fields to each
        // other and not to a figure in the table.
        EXPECT_EQ(month.V(BookValue::YearTaxDueRounded), RoundToWholeZloty(month.V(BookValue::YearTaxDue)));
    }
}

TEST_F(KsiazkaTest, TheYearRunsOnFromTheNearestEarlierMonth)
{
    // 2007 from the złoty: January's amount to pay counts as paid in February
    TMiesiacKsiazka &january = Month(2007, 1);
    // Equal stock at the start and the end leaves the income untouched, so the tax comes from the
    // entries alone: 6000 at 19% is 1140.
    january.SetV(BookValue::StockAtMonthStart, Zl("2000"));
    january.SetV(BookValue::StockAtMonthEnd, Zl("2000"));
    Entry(january, "10000", "4000");
    GetKsiazka().ComputeMonth(&january);
    EXPECT_EQ(january.V(BookValue::StockAtYearStart), Zl("2000"));

    TMiesiacKsiazka &march = Month(2007, 3); // February missing: March runs on from January
    Entry(march, "1000");
    march.SetV(BookValue::StockAtMonthStart, Zl("2000"));
    march.SetV(BookValue::StockAtMonthEnd, Zl("2000"));
    GetKsiazka().ComputeMonth(&march);
    EXPECT_EQ(march.V(BookValue::StockAtYearStart), Zl("2000"));
    // January's 10000 and March's 1000 make 11000; less the costs of 4000 the base is 7000 and the
    // tax 1330. January's 1140 counts as paid, which leaves 190 due.
    EXPECT_EQ(march.V(BookValue::YearRevenue), Zl("11000"));
    EXPECT_EQ(march.V(BookValue::YearCosts), Zl("4000"));
    EXPECT_EQ(march.V(BookValue::YearTaxBase), Zl("7000"));
    EXPECT_EQ(march.V(BookValue::YearTax), Zl("1330"));
    EXPECT_EQ(march.V(BookValue::AdvancesPaid), Zl("1140"));
    EXPECT_EQ(march.V(BookValue::AdvanceDue), Zl("190"));
    // the pass made February on its way to March
    ASSERT_NE(GetKsiazka().GetMonth(EncodeDate(2007, 2, 1), false, false), nullptr);
}

TEST_F(KsiazkaTest, AMonthNeverOpenedPassesTheYearToDateFiguresOn)
{
    // Flat rate: January 1.000 revenue and 5.000 costs, February never
    // opened, March 3.000 revenue; March computed twice with nothing changed.
    TMiesiacKsiazka &january = Month(2007, 1);
    Entry(january, "1000", "5000");
    GetKsiazka().ComputeMonth(&january);
    TMiesiacKsiazka &march = Month(2007, 3);
    Entry(march, "3000");
    // The first pass has to make February, the second finds it there. Both must give the same
    // figures, so the new month may neither break the chain nor be counted twice.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        GetKsiazka().ComputeMonth(&march);
        EXPECT_EQ(march.V(BookValue::YearRevenue), Zl("4000"));
        EXPECT_EQ(march.V(BookValue::YearIncome), Money());
        // Revenue of 4000 for the year against January's costs of 5000. If January were lost on
        // the way, March would show an income of 3000 instead.
        EXPECT_EQ(march.V(BookValue::YearLoss), Zl("1000"));
        EXPECT_EQ(march.V(BookValue::ToPay), Money());
    }
    // February, made by the computation, is taxed as the year's months are
    // and hands on January's loss.
    TMiesiacKsiazka *february = GetKsiazka().GetMonth(EncodeDate(2007, 2, 1), true, false);
    EXPECT_TRUE(february->LinearTax());
    // February has no entries, so January's loss, 1000 less 5000, reaches it unchanged.
    EXPECT_EQ(february->V(BookValue::YearLoss), Zl("4000"));
    EXPECT_EQ(march.PreviousMonthRef, february);
}

TEST_F(KsiazkaTest, StockValues)
{
    // the month's income counts the month's own change of stock; after a
    // January without a closing stocktaking February opens with the year's
    // opening stock, whatever was typed
    TMiesiacKsiazka &january = Month(2007, 1);
    january.SetV(BookValue::StockAtMonthStart, Zl("2000"));
    GetKsiazka().ComputeMonth(&january);
    TMiesiacKsiazka &february = Month(2007, 2);
    february.SetV(BookValue::StockAtMonthStart, Zl("3000"));
    february.SetV(BookValue::StockAtMonthEnd, Zl("3500"));
    Entry(february, "1000", "400");
    GetKsiazka().ComputeMonth(&february);
    EXPECT_EQ(february.V(BookValue::StockAtYearStart), Zl("2000"));
    EXPECT_EQ(february.V(BookValue::StockAtMonthStart), Zl("2000"));
    // 1000 less 400, plus the growth in stock from 2000 to 3500, is 2100. Had the typed opening
    // stock of 3000 been kept, the result would be 1100.
    EXPECT_EQ(february.V(BookValue::Income), Zl("2100"));
    EXPECT_EQ(february.V(BookValue::NetIncome), Zl("2100"));
    // the year's income counts the change since the start of the year
    EXPECT_EQ(february.V(BookValue::YearIncome), Zl("2100"));

    // March's start-of-year stock is January's start stock
    TMiesiacKsiazka &march = Month(2007, 3);
    GetKsiazka().ComputeMonth(&march);
    EXPECT_EQ(march.V(BookValue::StockAtYearStart), Zl("2000"));

    // a closed previous month hands on its end stock
    february.SetClosed(true);
    // The end stock is set directly on the closed month, since SetV() still writes there; the
    // computation then replaces March's typed 1234 with these 5000.
    february.SetV(BookValue::StockAtMonthEnd, Zl("5000"));
    march.SetV(BookValue::StockAtMonthStart, Zl("1234"));
    GetKsiazka().ComputeMonth(&march);
    EXPECT_EQ(march.V(BookValue::StockAtMonthStart), Zl("5000"));
}

TEST_F(KsiazkaTest, ClosedMonthsNeverChangeAndAYearWithoutAScaleLacksOnlyTheTax)
{
    TMiesiacKsiazka &january = Month(2007, 1);
    Entry(january, "500");
    january.SetClosed(true);
    // Building the month marks the list as changed. Saving first clears that mark, so the check
    // below shows that computing a closed month changes nothing.
    KsiazkaList()->Save();
    GetKsiazka().ComputeMonth(&january);
    GetKsiazka().RecalcColumnTotals(&january);
    EXPECT_EQ(january.V(BookValue::Revenue), Money());
    EXPECT_EQ(january.V(BookValue::TotalColumn7), Money());
    // 0 is the number of an entry that has not been numbered yet; the closed month skips that step
    // too.
    EXPECT_EQ(january.Entry(0)->OrdinalNumber(), 0);
    EXPECT_FALSE(KsiazkaList()->DataChanged);

    // 2009 has no tax scale here, so everything up to the base of 42000 is computed and only the
    // tax and what follows from it stay at zero. The flat rate needs no scale and works for the
    // same year.
    TMiesiacKsiazka &scale2009 = Month(2009, 3, false);
    Entry(scale2009, "50000", "8000");
    GetKsiazka().ComputeMonth(&scale2009);
    EXPECT_EQ(scale2009.V(BookValue::Revenue), Zl("50000"));
    EXPECT_EQ(scale2009.V(BookValue::TotalColumn7), Zl("50000"));
    EXPECT_EQ(scale2009.V(BookValue::YearTaxBase), Zl("42000"));
    EXPECT_EQ(scale2009.Entry(0)->OrdinalNumber(), 1);
    for (const auto &[n, name] : {std::pair{BookValue::YearTax, "YearTax"}, {BookValue::YearTaxDue, "YearTaxDue"},
                                  {BookValue::AdvanceDue, "AdvanceDue"}, {BookValue::ToPay, "ToPay"}})
        EXPECT_EQ(scale2009.V(n), Money()) << name;
    // the months before it are made on the scale, as the year's months are
    TMiesiacKsiazka *january2009 = GetKsiazka().GetMonth(EncodeDate(2009, 1, 1), false, false);
    ASSERT_NE(january2009, nullptr);
    EXPECT_FALSE(january2009->LinearTax());
}

// ---- An entry as the entry dialog makes it, to the settlement page and back -----------

TEST_F(KsiazkaTest, AnEntryOfJuneComputedSettledAndReadAgain)
{
    TMiesiacKsiazka &june = Month(2007, 6);
    auto made = std::make_unique<TWpisKsiazki>();
    made->SetEntryDate(Today());
    made->SetEventDate(EncodeDate(2007, 6, 14));
    made->SetDocumentNumber(QStringLiteral("Faktura/1/2007"));
    made->SetDescription(QStringLiteral("Projekt strony"));
    made->SetAmount(kkSprzedazTowarow, Zl("99,99"));
    // The name holds characters that have a meaning in markup, and it must come back from the
    // saved file exactly as typed.
    made->Dane = Party("Kontrahent <Testowy> & Syn");
    // The month takes the entry over, so made is empty from here on and the entry is reached
    // through the month.
    june.AddEntry(std::move(made));
    GetKsiazka().ComputeMonth(&june);

    // Run on the month just computed and again on the one read after the restart, so both are held
    // to the same figures. An ASSERT that fails inside leaves only the lambda.
    auto check = [](TMiesiacKsiazka &month) {
        ASSERT_EQ(month.EntryCount(), 1);
        const TWpisKsiazki &entry = *month.Entry(0);
        EXPECT_EQ(entry.OrdinalNumber(), 1);
        EXPECT_EQ(entry.DocumentNumber(), QStringLiteral("Faktura/1/2007"));
        EXPECT_EQ(entry.Description(), QStringLiteral("Projekt strony"));
        EXPECT_EQ(entry.EventDate(), EncodeDate(2007, 6, 14));
        EXPECT_EQ(entry.Dane.Nazwa, QStringLiteral("Kontrahent <Testowy> & Syn"));
        EXPECT_EQ(month.V(BookValue::Revenue), Zl("99,99"));
        EXPECT_EQ(month.V(BookValue::YearTaxBase), Zl("99,99"));
        // The base of 99,99 is rounded to 100 before the tax is taken, so 19% gives a full 19.
        EXPECT_EQ(month.V(BookValue::YearTaxBaseRounded), Zl("100"));
        for (const auto &[n, name] :
             {std::pair{BookValue::YearTax, "YearTax"}, {BookValue::AdvanceDue, "AdvanceDue"}, {BookValue::ToPay, "ToPay"}})
            EXPECT_EQ(month.V(n), Zl("19")) << name;
    };
    check(june);

    june.ShowSettlement();
    ASSERT_EQ(Printed.size(), 1);
    EXPECT_EQ(Printed[0].Title, QStringLiteral("Rozliczenie PIT"));
    const QStringList lines = Printed[0].Markup.split(QStringLiteral("\r\n"));
    // contains() on a list compares whole lines, so the markup has to match to the last character.
    EXPECT_TRUE(lines.contains(QStringLiteral(u"<titlefont>KPiR - Rozliczenie miesiąca czerwiec 2007</font><hr>")));
    EXPECT_TRUE(lines.contains(QStringLiteral(u"Uwaga: miesiąc jeszcze nie jest zamknięty")));
    EXPECT_TRUE(lines.contains(QStringLiteral(u"Podatek liniowy 19%:|<b><p align=\"alRight\"></>19,00 zł")));
    EXPECT_TRUE(lines.contains(QStringLiteral(u"<b>Do zapłaty za czerwiec 2007:|<b><p align=\"alRight\"></>19,00 zł")));
    EXPECT_TRUE(lines.first().contains(QStringLiteral("Moja Firma")));
    EXPECT_EQ(lines.last(), QStringLiteral("</table>"));

    Restart();
    // The month is looked up again because june refers to the book from before the restart and
    // must not be used any more.
    TMiesiacKsiazka *again = GetKsiazka().GetMonth(EncodeDate(2007, 6, 1), true, false);
    check(*again);
    EXPECT_TRUE(again->LinearTax());

    // a closed month says nothing of being open; on the scale the small income
    // pays nothing, and the changed values are marked for saving
    EXPECT_FALSE(KsiazkaList()->DataChanged);
    again->SetLinearTax(false);
    // Saved after the switch to the scale, so that the mark checked below can only come from the
    // computation and its changed values.
    KsiazkaList()->Save();
    GetKsiazka().ComputeMonth(again);
    EXPECT_EQ(again->V(BookValue::YearTax), Money());
    EXPECT_TRUE(KsiazkaList()->DataChanged);
    again->SetClosed(true);
    again->ShowSettlement();
    // Printed keeps the pages of the whole test, so the second settlement is at index 1.
    ASSERT_EQ(Printed.size(), 2);
    EXPECT_FALSE(Printed[1].Markup.contains(QStringLiteral(u"jeszcze nie jest zamknięty")));
    EXPECT_TRUE(Printed[1].Markup.contains(QStringLiteral(u"Podatek wg skali:|<b><p align=\"alRight\"></>0,00 zł")));
}
