// The automatic imports into a book month: sales and purchases, the
// duplicate test, deleting automatic entries, contract bills and mileage
// through their slots, the contribution import and the combined import.
#include "KsiazkaTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "core/ErrorRoutines.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"
#include "modules/Samochod.h"
#include "staff/Umowa.h"
#include "app/ModuleRegistry.h"
#include "data/TaxData.h"
#include "taxes/DaneDeklaracji.h"
#include "taxes/DeklaracjePIT.h"
#include "taxes/SkladkiZUS.h"
#include "taxes/KsiazkaImport.h"
#include "taxes/ZrodlaKsiazki.h"
#include "ui/VqxForm.h"

#include <memory>

using BookValue = TBookMonthValue;

namespace {

// Gives each test its own document, car and contract lists on top of what KsiazkaTest sets up,
// with small builders that put a document, a purchase or a priced line into them. The tests share
// one pattern: build the documents, queue the answers to the expected dialogs in seam, call an
// import on a book month, then read the month's entries. The queue comes before the call because
// the imports ask their questions while they run.
class KsiazkaImport : public KsiazkaTest {
protected:
    // The base fixture is complete when this body runs, and seam is constructed too, as members
    // come before the constructor's body. The document classes are registered ahead of the lists
    // that hold objects of those classes.
    KsiazkaImport()
    {
        RegisterDocumentClasses();
        StartDocumentLists();
        StartCarLists(); // the cars source of the book
        StartContractLists(); // and its contracts source
    }
    // Undoes the constructor from the last step back to the first. The body runs before seam and
    // the base fixture are destroyed, so both still exist while the lists are freed.
    ~KsiazkaImport() override
    {
        FreeContractLists();
        FreeCarLists();
        // Several tests register lambdas of their own as sources, one of them holding references
        // to locals of the test. Resetting the sources here keeps such a lambda from being called
        // by a later test, when those locals are gone.
        ResetZrodlaKsiazki();
        FreeDocumentLists();
        UnregisterModuleForms();
    }

    // A document of the class in its list: number, issue date, contractor.
    template <class T> static T &Document(tVqxList *list, const char *number, TDateTime issued)
    {
        // The list owns the document once it is added, so the plain pointer is taken before
        // release() empties the unique_ptr. The reference returned is good for as long as the
        // document stays in the list: a Clear() or a Remove() of the list ends that, and a test
        // must fetch or make a new one.
        auto doc = std::make_unique<T>();
        doc->SetNumber(QString::fromUtf8(number));
        doc->SetIssueDate(issued);
        doc->SetVatInvoice(true);
        // The same party for every document made here. The tests rely on it: "Klient Handlowy" is
        // part of the texts they expect in the messages of the import.
        doc->DaneKontrahenta = Party("Klient Handlowy");
        T *added = doc.get();
        list->Add(doc.release());
        return *added;
    }
    static TFaktura &Invoice(const char *number, TDateTime issued)
    {
        return Document<TFaktura>(InvoicesList(), number, issued);
    }
    // The VAT kind decides what a purchase books. The tests below expect the gross value for kind
    // 1, the net value for kind 2, and no entry at all for kind 0. The default of 2 therefore
    // books the price as given: a line of 40 gives 40 in the book.
    static TFakturaZakupowa &Purchase(const char *number, TDateTime issued, int vatKind = 2)
    {
        TFakturaZakupowa &doc = Document<TFakturaZakupowa>(PurchasesList(), number, issued);
        doc.SetPurchaseVatKind(vatKind);
        return doc;
    }
    // A line of one piece at the net price with the book code.
    static TTowaryItem *Line(TCustomFaktura &doc, const char *name, const char *price, int code)
    {
        // The fields are filled first and the line is made from them in one call. Quantity 1 makes
        // the line's value equal to its price, so a test can state the expected amount directly;
        // tests that need another quantity or VAT rate change the returned line afterwards.
        TPozycjaFields f;
        f.Name = QString::fromUtf8(name);
        f.Unit = QStringLiteral("szt.");
        f.Quantity = Zl("1");
        f.Price = Zl(price);
        f.VatRate = Money::FromInteger(22);
        // The book code of the line, read back through BookColumn(). Zero stands for a line
        // without a code, for which the import falls back on the default in the options.
        f.Int2 = code;
        return doc.AddPozycjaEx(f);
    }
    // Reads columns 1 to 8 of an entry into an array indexed from 0, so column c sits at c - 1.
    // Comparing the whole array, not one amount, also catches an amount booked in a second column
    // by mistake.
    static std::array<Money, 8> Amounts(const TWpisKsiazki &entry)
    {
        std::array<Money, 8> amounts;
        for (int c = 1; c <= 8; ++c)
            amounts[size_t(c - 1)] = entry.Amount(TKolumnaKsiazki(c));
        return amounts;
    }
    // The expected counterpart of Amounts() for an entry with one filled column: Column(3, "40")
    // has 40 at index 2 and zero in the other seven. The column must lie in 1 to 8, as the index
    // is not checked.
    static std::array<Money, 8> Column(int column, const char *amount)
    {
        std::array<Money, 8> amounts{};
        amounts[size_t(column - 1)] = Zl(amount);
        return amounts;
    }

    // Holds the scripted answers to dialogs and the texts of the messages shown. Expectations are
    // queued in the order the dialogs come up, for example the check boxes first and the closing
    // report after them.
    TScriptedDialogSeam seam;
};

// A day in the middle of June 2007, so a document issued on it falls in Month(2007, 6) with no
// question of month boundaries.
const TDateTime kJune14 = EncodeDate(2007, 6, 14);

// ---- Sales and purchases ------------------------------------------------------------

TEST_F(KsiazkaImport, ASaleFillsOneEntryAndALineWithoutCodeTakesTheOptionsColumn)
{
    // The first two lines of the invoice carry codes 1 and 2; the third has none and takes the
    // default. With default 8 the entry is 100 in column 1, 20 in column 2 and 3,50 in column 8. A
    // default of 0 means none is set: the amount then goes to column 1, while the line's own code
    // stays 0.
    struct {
        int defaultCode;
        int column; // of the third line
    } const cases[] = {{1, 1}, {2, 2}, {8, 8}, {0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.defaultCode);
        // Both lists are emptied for each case because the end of the loop saves the invoices and
        // reads them back. Without this the invoice of the previous case would be imported again
        // and the count of new entries would be 2.
        InvoicesList()->Clear();
        KsiazkaList()->Clear();
        Opcje().DomyslnaKsiazkaSprzedaz = c.defaultCode;
        TFaktura &invoice = Invoice("Faktura/1/2007", kJune14);
        // Set apart from the issue date of 14 June on purpose: the entry date and the event date
        // checked below must both be the 20th, which shows that they come from this date.
        invoice.SetKpirBookingDate(EncodeDate(2007, 6, 20)); // the book date
        Line(invoice, "Projekt strony", "100", 1);
        Line(invoice, "Odsetki", "20", 2);
        TTowaryItem *third = Line(invoice, "Hosting", "3,50", 0);
        // Saved before the import so that the list counts as unchanged. The later check of
        // DataChanged then tells whether the import itself wrote into the invoice.
        ASSERT_TRUE(InvoicesList()->Save());
        ASSERT_FALSE(InvoicesList()->DataChanged);

        TMiesiacKsiazka &june = Month(2007, 6);
        seam.ExpectMessage(true, QStringLiteral(u"Zassałem sprzedaż.\r\nIlość nowych wpisów: 1"));
        EXPECT_EQ(ImportSales(false, &june), 1);
        ASSERT_EQ(june.EntryCount(), 1);
        const TWpisKsiazki &entry = *june.Entry(0);
        std::array<Money, 8> expected = Column(1, "100");
        expected[1] = Zl("20");
        // Added, not assigned, because the third line may share a column with an earlier one:
        // default 1 gives 100 + 3,50 = 103,50 in column 1, default 2 gives 20 + 3,50 = 23,50 in
        // column 2.
        expected[size_t(c.column - 1)] += Zl("3,50");
        EXPECT_EQ(Amounts(entry), expected);
        EXPECT_TRUE(entry.Automatic());
        EXPECT_TRUE(entry.FromVatInvoice());
        EXPECT_EQ(entry.DocumentNumber(), QStringLiteral("Faktura/1/2007"));
        EXPECT_EQ(entry.Description(), QStringLiteral("Projekt strony\r\nOdsetki\r\nHosting"));
        EXPECT_EQ(entry.Dane.Nazwa, QStringLiteral("Klient Handlowy"));
        EXPECT_EQ(entry.EntryDate(), EncodeDate(2007, 6, 20));
        EXPECT_EQ(entry.EventDate(), EncodeDate(2007, 6, 20));
        EXPECT_TRUE(entry.Remarks().isEmpty());

        // the code written into the line is saved with the invoice
        EXPECT_EQ(third->BookColumn(), c.defaultCode);
        // With default 0 there is no code to write into the line, so the import must leave the
        // invoice list unmodified; with another default the list must be marked for saving, or the
        // code would be lost.
        EXPECT_EQ(InvoicesList()->DataChanged != 0, c.defaultCode != 0);
        ASSERT_TRUE(InvoicesList()->Save());
        // Reading the lists anew proves the code reached the file and not just the object in
        // memory. The references invoice and third belong to the freed lists and must not be used
        // after this.
        FreeDocumentLists();
        FreeRetiredObjects();
        StartDocumentLists();
        auto *reread = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(0));
        ASSERT_NE(reread, nullptr);
        // Lines are counted from 0, so this is the third one, the line made without a code.
        EXPECT_EQ(reread->Line(2)->BookColumn(), c.defaultCode);
    }
}

// The book takes a document's złoty figure as the invoice and the VAT
// register show it (each rate's row converted and discounted once), not the
// sum of each line converted and discounted alone; split between columns,
// the parts add up to it, the rounding difference in the column of the
// line with the largest share (the first of equal ones).
TEST_F(KsiazkaImport, TheBookTakesTheInvoicesZlotyFigureWhateverTheColumns)
{
    // One line of a document in the cases below. QuantityBefore matters for corrections alone, so
    // the other cases leave it at its default.
    struct TBookLine {
        const char *Quantity, *Price;
        int Code;
        const char *QuantityBefore = "0";
    };
    struct TColumnAmount {
        int Column;
        const char *Amount;
    };
    // Each case is chosen so that rounding line by line gives a wrong total. Two lines of 10 EUR
    // make 20 x 4,3215 = 86,43, while 43,215 rounded twice to 43,22 would give 86,44. Split
    // between two columns, the extra grosz is taken from the first of the equal lines: 43,21 and
    // 43,22.
    const struct {
        const char *What;
        int VatKind; // 0: a sale; else a purchase of that VAT kind
        bool Euro, Correction;
        // In per cent. In the case with the larger line, 10,05 less 10 % is 9,045, rounded to
        // 9,05, twice 18,10; 30,05 gives 27,045, rounded to 27,05. That is 45,15, but the whole
        // document is 50,15 less 10 %, rounded to 45,14, so the line of 30,05 gives up the grosz
        // and column 1 holds 27,04.
        const char *Discount;
        std::vector<TBookLine> Lines;
        // For the purchase booked gross: 20,10 less 10 % is 18,09 net, 23 % VAT on it is 4,16,
        // together 22,25. Its code 1 leads to column 3, as purchase codes 1 to 3 do.
        std::vector<TColumnAmount> Book; // and the invoice's figure is their sum
    } cases[] = {
        {"two lines of 10,00 EUR at 4,3215", 0, true, false, "0", {{"1", "10", 1}, {"1", "10", 1}}, {{1, "86,43"}}},
        {"two lines of 10,05 zł with a 10 % discount", 0, false, false, "10", {{"1", "10,05", 1}, {"1", "10,05", 1}},
         {{1, "18,09"}}},
        {"the same split between two columns", 0, true, false, "0", {{"1", "10", 1}, {"1", "10", 2}},
         {{1, "43,21"}, {2, "43,22"}}},
        {"the larger line takes the difference", 0, false, false, "10",
         {{"1", "10,05", 2}, {"1", "10,05", 2}, {"1", "30,05", 1}},
         {{1, "27,04"}, {2, "18,10"}}},
        {"a correction in EUR", 0, true, true, "0", {{"0", "10", 1, "1"}, {"0", "10", 1, "1"}}, {{1, "-86,43"}}},
        {"a purchase booked gross", 1, false, false, "10", {{"1", "10,05", 1}, {"1", "10,05", 1}}, {{3, "22,25"}}},
        {"a purchase booked net, two columns", 2, true, false, "0", {{"1", "10", 4}, {"1", "10", 5}},
         {{4, "43,21"}, {5, "43,22"}}},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // The number differs from case to case because neither the documents nor the book are
        // cleared in this loop. The array is a named variable so that the pointer from constData()
        // stays valid while the document is made.
        const QByteArray docNumber = "FA/" + QByteArray::number(++number);
        // The cast gives both branches the common base class, so that sales and purchases go
        // through the same steps below.
        TCustomFaktura &doc = c.VatKind ? static_cast<TCustomFaktura &>(Purchase(docNumber.constData(), kJune14, c.VatKind))
                                        : Invoice(docNumber.constData(), kJune14);
        if (c.Euro) {
            doc.SetCurrencyIndex(1);
            doc.SetExchangeRate(Zl("4,3215"));
        }
        doc.SetDiscount(Zl(c.Discount));
        doc.SetCorrection(c.Correction);
        for (const TBookLine &l : c.Lines) {
            TTowaryItem *line = Line(doc, "Towar", l.Price, l.Code);
            // Line() made the line with quantity 1 and 22 % VAT; the quantity and rate of the case
            // replace both.
            line->SetQuantity(Zl(l.Quantity));
            line->SetVatRate(Money::FromInteger(23));
            if (c.Correction) {
                // A correction is worth the state after it less the state before it. Here a
                // quantity of 1 at 10 EUR becomes 0 at the same price, so each line counts -10 EUR
                // and the two lines give -86,43 zł.
                line->SetQuantityBefore(Zl(l.QuantityBefore));
                line->SetPriceBefore(Zl(l.Price));
                line->SetVatRateBefore(Money::FromInteger(23));
            }
        }
        TMiesiacKsiazka &june = Month(2007, 6);
        // June already holds the entries of the earlier cases. Their documents are met again by
        // this import but add nothing, so the expected count is 1 and the new entry stands at
        // index before.
        const qsizetype before = june.EntryCount();
        EXPECT_EQ(c.VatKind ? ImportPurchases(true, &june) : ImportSales(true, &june), 1);
        ASSERT_EQ(june.EntryCount(), before + 1);
        std::array<Money, 8> expected{};
        Money sum;
        for (const TColumnAmount &a : c.Book) {
            expected[size_t(a.Column - 1)] = Zl(a.Amount);
            sum += Zl(a.Amount);
        }
        EXPECT_EQ(Amounts(*june.Entry(before)), expected);
        // Ties the table to the document: the parts booked must add up to the total the document
        // itself states, gross for VAT kind 1 and net otherwise.
        EXPECT_EQ(sum, c.VatKind == 1 ? doc.GetGrossTotal() : doc.GetNetTotal());
    }
}

// An advance is no revenue until the goods are delivered: the advance
// invoice books nothing, the final invoice the whole sale (its lines without
// the deductions of the advances), in whichever month each was issued.
TEST_F(KsiazkaImport, AnAdvanceIsBookedWithItsFinalInvoiceAsTheWholeSale)
{
    // The two last columns are the revenue expected in the month of the advance and in the month
    // of the final invoice. Where both invoices fall in July the two are the same month, so both
    // figures are 5000. With gross prices at 22 % VAT, 6100 / 1,22 = 5000 net is booked.
    const struct {
        const char *What;
        int AdvanceMonth, FinalMonth;
        bool Gross;
        const char *Advance, *Sale, *Deduction; // the prices of the lines
        const char *AdvanceMonthBook, *FinalMonthBook;
    } cases[] = {
        {"advance in May, final invoice in June", 5, 6, false, "1000", "5000", "-1000", "0", "5000"},
        {"both in July", 7, 7, false, "1000", "5000", "-1000", "5000", "5000"},
        {"gross prices, advance in March, final in April", 3, 4, true, "1220", "6100", "-1220", "0", "5000"},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // The advance and its final invoice share the running number of the case, ZAL/1 with FK/1,
        // so the invoices of the three cases do not mix.
        const QByteArray advanceNumber = "ZAL/" + QByteArray::number(++number);
        TFaktura &advance = Invoice(advanceNumber.constData(), EncodeDate(2007, c.AdvanceMonth, 10));
        advance.SetAdvanceInvoice(true);
        advance.SetAdvanceSettled(true);
        advance.SetGrossPrices(c.Gross);
        Line(advance, "Zaliczka na meble", c.Advance, 1);
        const QByteArray finalNumber = "FK/" + QByteArray::number(number);
        TFaktura &closing = Invoice(finalNumber.constData(), EncodeDate(2007, c.FinalMonth, 20));
        closing.SetAdvanceSettled(true);
        closing.SetGrossPrices(c.Gross);
        Line(closing, "Meble", c.Sale, 1);
        Line(closing, ("zaliczka z faktury " + advanceNumber).constData(), c.Deduction, 1);
        // Done last because it needs the number of the final invoice. The pair is now tied in both
        // directions: the deduction line names the advance invoice, and the advance names the
        // document that followed it.
        advance.SetFollowUpDocument(closing.Number());

        // The invoices of earlier cases remain in the list, but the cases use months of their own
        // (May and June, July, March and April), so earlier sales do not enter these figures.
        TMiesiacKsiazka &advanceMonth = Month(2007, c.AdvanceMonth);
        TMiesiacKsiazka &finalMonth = Month(2007, c.FinalMonth);
        DeleteAutomaticEntries(advanceMonth, true);
        DeleteAutomaticEntries(finalMonth, true);
        ImportSales(true, &advanceMonth);
        // Month() gives the same object for the same month, so comparing addresses is enough. When
        // both invoices lie in one month, a single import covers them both.
        if (&finalMonth != &advanceMonth)
            ImportSales(true, &finalMonth);
        // Sums the entries directly, so the check does not depend on the month having been
        // computed.
        const auto revenue = [](const TMiesiacKsiazka &month) {
            Money sum;
            for (qsizetype i = 0; i < month.EntryCount(); ++i)
                sum += month.Entry(i)->RevenueTotal();
            return sum;
        };
        EXPECT_EQ(revenue(advanceMonth), Zl(c.AdvanceMonthBook));
        EXPECT_EQ(revenue(finalMonth), Zl(c.FinalMonthBook));
        // This also covers the July case, where the advance invoice lies in the same month and
        // must not bring an entry of its own.
        ASSERT_EQ(finalMonth.EntryCount(), 1) << "the final invoice's entry alone";
        EXPECT_EQ(finalMonth.Entry(0)->DocumentNumber(), closing.Number());
        EXPECT_EQ(finalMonth.Entry(0)->Amount(kkSprzedazTowarow), Zl("5000"));
        // The invoice itself still asks for the rest only.
        EXPECT_EQ(closing.GetNetTotal(), Zl("4000"));
    }
}

// Books one purchase line under each code from 1 to 9 and compares the whole row of columns.
// Afterwards it computes the month to show how the last of these columns counts, and then repeats
// the import for a line without a code.
TEST_F(KsiazkaImport, PurchaseCodesGoToTheirColumnsAndEightOrNineToTheOtherAmount)
{
    // Purchase codes are not column numbers throughout: 1 to 3 share column 3, 4 to 8 go to the
    // column of the same number, and 9 joins 8.
    struct {
        int code;
        int column;
    } const cases[] = {{1, 3}, {2, 3}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 8}};
    TMiesiacKsiazka &june = Month(2007, 6);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // The purchase of the previous code is removed and its entry deleted, so June is empty
        // before every import. The same document number can then be used again and the entry under
        // test is at index 0.
        PurchasesList()->Clear();
        DeleteAutomaticEntries(june, true);
        TFakturaZakupowa &purchase = Purchase("FZ/7", kJune14);
        Line(purchase, "Papier", "40", c.code);
        EXPECT_EQ(ImportPurchases(true, &june), 1);
        ASSERT_EQ(june.EntryCount(), 1);
        EXPECT_EQ(Amounts(*june.Entry(0)), Column(c.column, "40"));
    }
    // the other amount is neither revenue nor cost
    GetKsiazka().ComputeMonth(&june);
    // June still holds the entry of the last case, 40 under code 9, and that is what ComputeMonth
    // has just added up. The amount appears in TotalOther and leaves revenue and costs at zero.
    EXPECT_EQ(june.V(BookValue::Revenue), Money());
    EXPECT_EQ(june.V(BookValue::Costs), Money());
    EXPECT_EQ(june.V(BookValue::TotalOther), Zl("40"));

    // a purchase line without a code takes DomyslnaKsiazkaZakup (3: column 10)
    PurchasesList()->Clear();
    DeleteAutomaticEntries(june, true);
    TTowaryItem *line = Line(Purchase("FZ/8", kJune14), "Towar", "10", 0);
    EXPECT_EQ(ImportPurchases(true, &june), 1);
    EXPECT_EQ(Amounts(*june.Entry(0)), Column(3, "10"));
    // As with sales, the import writes the default it used back into the line.
    EXPECT_EQ(line->BookColumn(), 3);
}

// Puts one document of each sort into the lists and checks which of them reach June. Three sales
// and one purchase do; the pro forma invoice, the July invoice and the purchase without a VAT kind
// do not. Importing a second time then checks that documents already booked are recognised.
TEST_F(KsiazkaImport, WhichDocumentsAreImported)
{
    TMiesiacKsiazka &june = Month(2007, 6);
    Line(Invoice("F/1", kJune14), "Usługa", "10", 1);
    TFaktura &proForma = Invoice("PF/1", kJune14);
    proForma.SetProForma(true);
    Line(proForma, "Usługa", "11", 1);
    TParagon &receipt = Document<TParagon>(InvoicesList(), "P/1", kJune14);
    // The same flag that keeps the TFaktura above out of the book does not keep out a TParagon:
    // P/1 is among the numbers expected below.
    receipt.SetProForma(true);
    Line(receipt, "Usługa", "12", 1);
    TFaVATmarza &margin = Document<TFaVATmarza>(InvoicesList(), "FM/1", kJune14);
    // Sold at 13 and bought at 5,80, so 7,20 remains, and the VAT is taken out of that. The check
    // below uses the invoice's own VAT total and so needs no rounded figure written here.
    Line(margin, "Wycieczka", "13", 1)->SetPurchasePrice(Zl("5,80"));
    Line(Invoice("F/2", EncodeDate(2007, 7, 1)), "Usługa", "14", 1); // July
    Line(Purchase("FZ/1", kJune14, 0), "Towar", "15", 1);             // no VAT kind
    Line(Purchase("FZ/2", kJune14), "Towar", "16", 1);

    seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów: 3"));
    EXPECT_EQ(ImportSales(false, &june), 3);
    seam.ExpectMessage(true, QStringLiteral(u"Zassałem zakupy.\r\nIlość nowych wpisów: 1"));
    EXPECT_EQ(ImportPurchases(false, &june), 1);
    QStringList numbers;
    for (qsizetype i = 0; i < june.EntryCount(); ++i)
        numbers << june.Entry(i)->DocumentNumber();
    // The entries stand in the order in which they were booked: sales first, because ImportSales
    // was called first, in the order of the invoice list, and the purchase after them.
    EXPECT_EQ(numbers, (QStringList{"F/1", "P/1", "FM/1", "FZ/2"}));
    EXPECT_EQ(june.Entry(2)->Remarks(), QStringLiteral(u"marża"));
    // A margin invoice books its margin, the value less its VAT and purchase.
    EXPECT_EQ(june.Entry(2)->Amount(kkSprzedazTowarow), margin.GetMarginTotal());
    EXPECT_EQ(margin.GetMarginTotal(), Zl("13") - Zl("5,80") - margin.GetVatTotal());
    EXPECT_EQ(june.Entry(3)->Amount(kkZakupTowarow), Zl("16"));

    // a second import adds nothing, also quietly
    EXPECT_EQ(ImportSales(true, &june), 0);
    EXPECT_EQ(ImportPurchases(true, &june), 0);
    EXPECT_EQ(june.EntryCount(), 4);

    // a purchase invoice of VAT kind 0 fills nothing
    TFakturaZakupowa &noKind = *dynamic_cast<TFakturaZakupowa *>(PurchasesList()->GetItem(0));
    TWpisKsiazki candidate;
    EXPECT_FALSE(FillFromInvoice(candidate, noKind));
    EXPECT_EQ(Amounts(candidate), (std::array<Money, 8>{}));
}

// A TRemanent in the invoice list yields no entry. When not quiet, the import says so and asks,
// then goes on to the next document; when quiet, it passes over the document and returns the same
// count.
TEST_F(KsiazkaImport, ADocumentThatGivesNothingIsReportedAndItsEditorOffered)
{
    TMiesiacKsiazka &june = Month(2007, 6);
    Document<TRemanent>(InvoicesList(), "R/1", kJune14);
    Line(Invoice("F/1", kJune14), "Usługa", "10", 1);
    // The answer false declines the offer to open the editor. It must not stop the import: F/1,
    // which comes after this document in the list, is still booked and counted in the report.
    seam.ExpectMessage(false, QStringLiteral(u"Uwaga: Dla tej faktury nie udało mi się zassać żadnych danych!"));
    seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów: 1"));
    EXPECT_EQ(ImportSales(false, &june), 1);
    // quietly it is skipped without a word
    DeleteAutomaticEntries(june, true);
    EXPECT_EQ(ImportSales(true, &june), 1);
}

// Taking 1 000 000 forints as złoty would put a hugely wrong figure in the book, so a missing rate
// ends the import with an error that names the currency. The error is raised in quiet mode too,
// and the book stays without an entry.
TEST_F(KsiazkaImport, ACurrencyDocumentWithoutARateIsRefusedNotBookedAsZloty)
{
    TMiesiacKsiazka &june = Month(2007, 6);
    TFaktura &forints = Invoice("F/1", kJune14);
    Line(forints, "Usługa", "1000000", 1);
    forints.SetCurrencyIndex(19);
    const QString error = ErrorTextOf([&] { ImportSales(true, &june); });
    EXPECT_TRUE(error.startsWith(QStringLiteral(u"Nie mogę zassać dokumentu "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral(u"w walucie HUF bez kursu"))) << error.toStdString();
    EXPECT_EQ(june.EntryCount(), 0);
    // With a rate set the same invoice goes through, which shows that the refusal came from the
    // missing rate alone. The check is on the count, not on the converted amount.
    forints.SetExchangeRate(Zl("1,1836"));
    EXPECT_EQ(ImportSales(true, &june), 1);
}

// An overflow must not end in a wrapped or cut amount in the book. The import stops with an error
// that names the document and the line, and June stays empty.
TEST_F(KsiazkaImport, ADocumentBeyondTheRangeOfMoneyIsRefusedByName)
{
    TMiesiacKsiazka &june = Month(2007, 6);
    // 999 999 999,99 x 1 000 000: the line's value leaves the range of money.
    TTowaryItem *line = Line(Invoice("F/1", kJune14), "Usługa", "999999999,99", 1);
    // Line() fixes the quantity at 1, so the value leaves the range only with this step; the price
    // alone is still acceptable.
    line->SetQuantity(Zl("1000000"));
    // Run in interactive mode with no answer queued: the error has to come before the closing
    // report is shown.
    const QString error = ErrorTextOf([&] { ImportSales(false, &june); });
    EXPECT_TRUE(error.startsWith(QStringLiteral(u"Nie mogę zassać dokumentu "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral(u"Wartość pozycji „Usługa” przekracza zakres kwot programu")));
    EXPECT_EQ(june.EntryCount(), 0);
}

// The refusal depends on the mode: an interactive import raises an error for the user, a quiet one
// returns 0. The quiet import accepts a null month in the same way, so a caller working through
// several months need not test for it first.
TEST_F(KsiazkaImport, AClosedMonthIsRefused)
{
    TMiesiacKsiazka &june = Month(2007, 6);
    Line(Invoice("F/1", kJune14), "Usługa", "10", 1);
    june.SetClosed(true);
    EXPECT_EQ(ErrorTextOf([&] { ImportSales(false, &june); }), QStringLiteral(u"Miesiąc jest już zamknięty!"));
    EXPECT_EQ(ImportSales(true, &june), 0);
    EXPECT_EQ(ImportSales(true, nullptr), 0);
    EXPECT_EQ(june.EntryCount(), 0);
}

// ---- The duplicate test and deleting -------------------------------------------------

TEST_F(KsiazkaImport, OnlyAutomaticEntriesEqualInEveryComparedFieldAreDuplicates)
{
    TMiesiacKsiazka &june = Month(2007, 6);
    TFaktura &invoice = Invoice("F/1", kJune14);
    TTowaryItem *line = Line(invoice, "Usługa", "10", 1);
    // a hand-made entry equal to the invoice's never counts
    TWpisKsiazki handMade;
    ASSERT_TRUE(FillFromInvoice(handMade, invoice));
    auto typed = std::make_unique<TWpisKsiazki>();
    typed->CopyDataFrom(&handMade);
    // Without this the copy would count as automatic. It is the flag that keeps the entry out of
    // the duplicate test and from being replaced or deleted by an import.
    typed->SetAutomatic(false);
    june.AddEntry(std::move(typed));
    // Asked before the import, while June holds the typed copy alone. After the import an
    // automatic entry with the same content exists beside it, and the same question gets the
    // answer true.
    EXPECT_FALSE(HasSameAutomaticEntry(june, handMade));
    EXPECT_EQ(ImportSales(true, &june), 1);
    EXPECT_TRUE(HasSameAutomaticEntry(june, handMade));

    // each compared field makes a different candidate
    struct {
        // One change per row, made to a fresh copy of the candidate. Where same is false the field
        // takes part in the comparison; the remarks and the date do not, and the party is compared
        // without regard to upper and lower case.
        const char *what;
        std::function<void(TWpisKsiazki &)> change;
        bool same;
    } const cases[] = {
        {"number", [](TWpisKsiazki &e) { e.SetDocumentNumber(QStringLiteral("F/2")); }, false},
        {"description", [](TWpisKsiazki &e) { e.SetDescription(QStringLiteral("Inna")); }, false},
        {"party", [](TWpisKsiazki &e) { e.Dane.Miasto = QStringLiteral("Kraków"); }, false},
        {"party's case", [](TWpisKsiazki &e) { e.Dane.Miasto = QStringLiteral("WARSZAWA"); }, true},
        {"amount", [](TWpisKsiazki &e) { e.SetAmount(kkInne, Zl("0,01")); }, false},
        {"remarks", [](TWpisKsiazki &e) { e.SetRemarks(QStringLiteral("x")); }, true},
        {"date", [](TWpisKsiazki &e) { e.SetEntryDate(EncodeDate(2007, 6, 1)); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TWpisKsiazki candidate;
        candidate.CopyDataFrom(&handMade);
        candidate.SetAutomatic(true);
        c.change(candidate);
        EXPECT_EQ(HasSameAutomaticEntry(june, candidate), c.same);
        // TAutomaticEntries answers the same question from an object built over the month. The two
        // must agree in every row, or the result of an import would depend on which of them it
        // used.
        EXPECT_EQ(TAutomaticEntries(june).Contains(candidate), c.same);
    }

    // a document changed since the import replaces its entry; the hand-made
    // one stays as it was
    line->SetPrice(Zl("12"));
    // The result counts new entries, so replacing an entry gives 0 though the book has changed.
    // The amount at index 1 goes from 10 to 12 and the number of entries stays 2.
    EXPECT_EQ(ImportSales(true, &june), 0);
    ASSERT_EQ(june.EntryCount(), 2);
    EXPECT_FALSE(june.Entry(0)->Automatic());
    EXPECT_EQ(june.Entry(0)->Amount(kkSprzedazTowarow), Zl("10"));
    EXPECT_EQ(june.Entry(1)->Amount(kkSprzedazTowarow), Zl("12"));
}

// Two typed entries of 5 and 6 and two imported ones share the month. Deleting takes out the
// imported pair and leaves the typed pair in its order, but does nothing while the month is
// closed.
TEST_F(KsiazkaImport, DeletingRemovesTheAutomaticEntriesOfAnOpenMonthOnly)
{
    TMiesiacKsiazka &june = Month(2007, 6);
    Entry(june, "5");
    Line(Invoice("F/1", kJune14), "Usługa", "10", 1);
    Line(Invoice("F/2", kJune14), "Usługa", "20", 1);
    Entry(june, "6");
    EXPECT_EQ(ImportSales(true, &june), 2);
    // Saved here so that the question about IsModified() further down concerns changes made after
    // this point.
    ASSERT_TRUE(KsiazkaList()->Save());

    june.SetClosed(true);
    // Unlike ImportSales, which raises an error for a closed month when not quiet, the deletion
    // returns 0 and leaves the four entries as they are.
    EXPECT_EQ(DeleteAutomaticEntries(june, false), 0);
    EXPECT_EQ(june.EntryCount(), 4);
    june.SetClosed(false);

    seam.ExpectMessage(true, QStringLiteral(u"Usunąłem wpisy automatyczne z tego miesiąca.\r\nIlość usuniętych "
                                            u"wpisów: 2, pozostało: 2"));
    EXPECT_EQ(DeleteAutomaticEntries(june, false), 2);
    ASSERT_EQ(june.EntryCount(), 2);
    EXPECT_FALSE(june.Entry(0)->Automatic());
    EXPECT_EQ(june.Entry(1)->Amount(kkSprzedazTowarow), Zl("6"));
    EXPECT_TRUE(KsiazkaList()->IsModified());
    EXPECT_EQ(DeleteAutomaticEntries(june, false), 0); // nothing to say
}

// An import's report only tells what was done: OK alone, no "Anuluj" whose
// answer nothing would read.
TEST_F(KsiazkaImport, EveryReportOfTheImportsHasOKAlone)
{
    TMiesiacKsiazka &june = Month(2007, 6);
    Line(Invoice("F/1", kJune14), "Usługa", "10", 1);
    Line(Purchase("FZ/1", kJune14), "Towar", "5", 1);
    // Both sources are registered but offer nothing. The wages and mileage imports therefore run
    // through to a report of no new entries, where an absent source would end them with an error.
    ZrodlaKsiazki().Umowy.Register([](const std::function<void(const TUmowaDoKsiazki &)> &) {});
    ZrodlaKsiazki().Pojazdy.Register([](const std::function<void(const TPojazdDoKsiazki &)> &) {});
    // The rows run in this order on the same month. The deletion needs entries to remove, since it
    // shows no message when there are none, so it comes after the sales and purchases imports that
    // make them.
    const struct {
        const char *Name;
        bool AsksFirst; // a dialog of its own before the report
        std::function<void()> Run;
    } reports[] = {
        {"sales", false, [&] { ImportSales(false, &june); }},
        {"purchases", false, [&] { ImportPurchases(false, &june); }},
        {"wages", false, [&] { ImportContractWages(false, &june); }},
        {"mileage", false, [&] { ImportMileageCosts(false, &june); }},
        {"automatic entries deleted", false, [&] { DeleteAutomaticEntries(june, false); }},
        {"combined", true, [&] {
             // The contributions are left out, as their import can bring up dialogs of its own.
             // The two expectations are chained in the order the dialogs appear: check boxes, then
             // the report.
             seam.ExpectCheckBox([](const TCheckBoxRequest &, TCheckBoxResult &result) { result.State[2] = false; })
                 .ExpectMessage(true);
             ImportCombined(kJune14, nullptr);
         }},
    };
    for (const auto &report : reports) {
        SCOPED_TRACE(report.Name);
        // The combined import queues its own answers inside Run, because its check boxes come
        // first. Queuing the report here would put the answers in the wrong order.
        if (!report.AsksFirst)
            seam.ExpectMessage(true);
        report.Run();
        ASSERT_FALSE(seam.Messages().isEmpty());
        const QString shown = seam.Messages().last();
        // The text shown carries the choice of buttons with it, and parsing it tells whether a
        // cancel button was asked for.
        EXPECT_FALSE(ParseMessageText(shown).ShowCancel) << shown.toStdString();
        EXPECT_TRUE(seam.AllAnswered());
    }
}

// ---- Imported again: each document once, as it is now ------------------------------------

// May 2008 on the scale, April's 10.000,00 revenue and May's own 10.000,00
// typed by hand; one document of May imported by each button, changed, and
// imported again. After each import: the document's entries in May, May's
// and the year's figure on the document's side, and PIT-5's advance (the
// 2008 scale: 19 % less 586,85; April paid 1.313,00).
TEST_F(KsiazkaImport, EachButtonStatesEachDocumentOnceAsItIsNow)
{
    // The three ways to start an import. Combined is used on a sale here, so it shares the
    // expected figures of Sales.
    enum TButton { Sales, Purchases, Combined };
    struct TState {
        int Added;           // by the import
        int Entries;         // the document's entries in May
        const char *Figure;  // the document's part of May's revenue (sales) or costs (purchases)
        // Worked for a sale of 3.000,00: the year's income is 23.000,00, 19 % of it is 4.370,00,
        // less 586,85 gives 3.783,15, rounded to 3.783, and less the 1.313 paid for April leaves
        // 2.470,00.
        const char *Advance; // PIT-5's advance of May: sales, purchases
        // The same document as a cost of 3.000,00 lowers the income to 17.000,00: 3.230,00 less
        // 586,85 is 2.643,15, rounded to 2.643, less 1.313 leaves 1.330,00.
        const char *AdvanceOfPurchases;
    };
    const TDateTime may10 = EncodeDate(2008, 5, 10);
    const struct {
        const char *What;
        const char *First;                                  // the document's net price
        // Takes the pointer by reference because a change may replace the document with a new one.
        // After a change that deletes it the pointer is stale, which does no harm as this is the
        // last use of it in the round.
        std::function<void(TCustomFaktura *&doc)> Change;    // between the imports
        // The state after the first import and after the second. Added counts new entries: a
        // changed price gives 0, as the entry is restated, while a document deleted and made again
        // gives 1, as it is a new document despite its old number.
        TState After[2];
        // The %1 stands for the side of the book, przychód for a sale and koszty for a purchase,
        // filled in at the check; where it occurs twice, one call of arg() replaces both.
        const char *Told; // in the second import's message; nullptr: nothing beside the summary
    } roads[] = {
        {"deleted and made again at 3.500,00", "3000",
         [&](TCustomFaktura *&doc) {
             // The list, the number and the kind are read before the removal. Remove() hands the
             // document over to gone, which destroys it when this lambda returns, so nothing may
             // be read from it later.
             tVqxList *list = doc->OwnerList;
             const QString number = doc->Number();
             const bool sale = doc->IsSprzedaz();
             std::unique_ptr<TVqxPersistent> gone = list->Remove(doc);
             doc = sale ? static_cast<TCustomFaktura *>(&Invoice(number.toUtf8().constData(), may10))
                        : &Purchase(number.toUtf8().constData(), may10);
             Line(*doc, "Usługa", "3500", 1);
         },
         {{1, 1, "3000", "2.470,00 zł", "1.330,00 zł"}, {1, 1, "3500", "2.565,00 zł", "1.235,00 zł"}},
         "FV/5/2008, Klient Handlowy, %1 3.000,00 zł: zassany dokument usunięto"},
        {"its price changed to 150,00", "100", [](TCustomFaktura *&doc) { doc->Line(0)->SetPrice(Zl("150")); },
         {{1, 1, "100", "1.919,00 zł", "1.881,00 zł"}, {0, 1, "150", "1.929,00 zł", "1.872,00 zł"}},
         "FV/5/2008, Klient Handlowy, %1 100,00 zł → %1 150,00 zł"},
        {"deleted", "100",
         [](TCustomFaktura *&doc) { std::unique_ptr<TVqxPersistent> gone = doc->OwnerList->Remove(doc); },
         {{1, 1, "100", "1.919,00 zł", "1.881,00 zł"}, {0, 0, "0", "1.900,00 zł", "1.900,00 zł"}},
         "FV/5/2008, Klient Handlowy, %1 100,00 zł: zassany dokument usunięto"},
        {"booked in June now", "100",
         [](TCustomFaktura *&doc) { doc->SetKpirBookingDate(EncodeDate(2008, 6, 2)); },
         {{1, 1, "100", "1.919,00 zł", "1.881,00 zł"}, {0, 0, "0", "1.900,00 zł", "1.900,00 zł"}},
         "FV/5/2008, Klient Handlowy, %1 100,00 zł: dokument ma teraz datę 2-06-2008: zassij go w miesiącu "
         "czerwiec 2008"},
        {"unchanged", "100", [](TCustomFaktura *&) {},
         {{1, 1, "100", "1.919,00 zł", "1.881,00 zł"}, {0, 1, "100", "1.919,00 zł", "1.881,00 zł"}}, nullptr},
    };
    // All fifteen pairs of button and change start from empty lists and an empty book, so no
    // source or entry of one pair can be mistaken for that of another.
    for (const TButton button : {Sales, Purchases, Combined}) {
        for (const auto &road : roads) {
            SCOPED_TRACE(std::string(road.What) + (button == Sales ? ", sales" : button == Purchases ? ", purchases"
                                                                                                      : ", combined"));
            InvoicesList()->Clear();
            PurchasesList()->Clear();
            KsiazkaList()->Clear();
            Entry(Month(2008, 4, false), "10000");
            TMiesiacKsiazka &may = Month(2008, 5, false);
            TWpisKsiazki &typed = Entry(may, "10000");
            const bool sale = button != Purchases;
            TCustomFaktura *doc = sale ? static_cast<TCustomFaktura *>(&Invoice("FV/5/2008", may10))
                                       : &Purchase("FV/5/2008", may10);
            Line(*doc, "Usługa", road.First, 1);

            for (int run = 0; run < 2; ++run) {
                SCOPED_TRACE(run);
                if (run == 1)
                    road.Change(doc);
                const TState &state = road.After[run];
                // The number of messages so far. The checks below use it to make sure that this
                // import showed exactly one message and that the last text is its own.
                const int before = int(seam.Messages().size());
                if (button == Combined) {
                    // The box for deleting automatic entries first is cleared on purpose. With it
                    // set, old entries would vanish before the import and the test would not show
                    // that the import itself finds and corrects them.
                    seam.ExpectCheckBox([](const TCheckBoxRequest &, TCheckBoxResult &result) {
                        result.State[2] = result.State[3] = result.State[4] = false; // no ZUS, wages, mileage
                        result.State[5] = false; // the automatic entries not deleted first
                    });
                    seam.ExpectMessage(true);
                    ImportCombined(may10, nullptr);
                } else {
                    seam.ExpectMessage(true);
                    // The number added can be checked for the single imports alone; ImportCombined
                    // gives no count back, so for it the entries and sums below do the work.
                    EXPECT_EQ(sale ? ImportSales(false, &may) : ImportPurchases(false, &may), state.Added);
                }
                ASSERT_TRUE(seam.AllAnswered());
                ASSERT_EQ(int(seam.Messages().size()), before + 1);
                const QString told = seam.Messages().last();
                const QString side = sale ? QStringLiteral(u"przychód") : QStringLiteral("koszty");
                // The part about entries imported earlier belongs to a second import that found a
                // difference. The first import and the unchanged document must not bring it up.
                if (run == 1 && road.Told)
                    EXPECT_TRUE(told.contains(QString::fromUtf8(road.Told).arg(side))) << told.toStdString();
                else
                    EXPECT_FALSE(told.contains(QStringLiteral(u"wpisy zassane wcześniej"))) << told.toStdString();

                int entries = 0;
                for (qsizetype i = 0; i < may.EntryCount(); ++i)
                    entries += may.Entry(i)->Automatic() ? 1 : 0;
                EXPECT_EQ(entries, state.Entries);
                EXPECT_EQ(typed.Amount(kkSprzedazTowarow), Zl("10000")) << "the typed entry stays";
                // The sums of the month are read after computing it. The year's revenue takes in
                // April as well, so for a sale of 100,00 it is 10.000,00 + 10.000,00 + 100,00.
                GetKsiazka().ComputeMonth(&may);
                const Money figure = Zl(state.Figure);
                EXPECT_EQ(may.V(BookValue::Revenue), Zl("10000") + (sale ? figure : Money()));
                EXPECT_EQ(may.V(BookValue::Costs), sale ? Money() : figure);
                EXPECT_EQ(may.V(BookValue::YearRevenue), Zl("20000") + (sale ? figure : Money()));
                EXPECT_EQ(may.V(BookValue::YearCosts), sale ? Money() : figure);
                EXPECT_EQ(Pit5Data(may, TSkarboweDane{}).Value(QStringLiteral("53")),
                          QString::fromUtf8(sale ? state.Advance : state.AdvanceOfPurchases));
            }
        }
    }
}

// An entry of a closed month is never changed: one whose sale was deleted is
// named by the next import of any month and removed once the month is open
// again; a sale moved to the archive keeps its entry. Entries made before
// entries kept their source (an earlier version's doubled import) are taken
// for their document once, the second removed.
TEST_F(KsiazkaImport, ClosedMonthsAreNamedAndLeftArchivedSalesStayAndOldEntriesAreTakenOver)
{
    const TDateTime may10 = EncodeDate(2008, 5, 10);
    TFaktura &deleted = Invoice("FV/1/2008", may10);
    Line(deleted, "Usługa", "100", 1);
    TFaktura &archived = Invoice("FV/2/2008", may10);
    Line(archived, "Usługa", "200", 1);
    TMiesiacKsiazka &may = Month(2008, 5, false);
    EXPECT_EQ(ImportSales(true, &may), 2);
    // Closed before the two sales leave the invoice list, so that the import of June finds May's
    // entries without their documents and yet may not touch them.
    may.SetClosed(true);
    // One sale disappears, the other changes lists. InvoiceArchiveList() takes over the archived
    // one through release(); the deleted one is held by the test and belongs to no list, which is
    // what the import has to notice.
    std::unique_ptr<TVqxPersistent> gone = InvoicesList()->Remove(&deleted);
    std::unique_ptr<TVqxPersistent> moved = InvoicesList()->Remove(&archived);
    InvoiceArchiveList()->Add(moved.release());

    TFaktura &sale = Invoice("FV/3/2008", EncodeDate(2008, 6, 10));
    Line(sale, "Usługa", "150", 1);
    TMiesiacKsiazka &june = Month(2008, 6, false);
    // Two entries for the same sale, with the amounts 100 and 150, built without going through
    // ImportSales. The sale is now worth 150, so the second fits it and the first is the one to
    // go.
    for (const char *price : {"100", "150"}) {
        auto old = std::make_unique<TWpisKsiazki>();
        ASSERT_TRUE(FillFromInvoice(*old, sale));
        old->SetAmount(kkSprzedazTowarow, Zl(price));
        june.AddEntry(std::move(old));
    }
    seam.ExpectMessage(true, QStringLiteral(u"Zassałem sprzedaż.\r\nIlość nowych wpisów: 0"));
    // No new entry: one of the two old ones is taken over for the sale and the other removed. The
    // entry that stays receives the sale's register key, checked below as SourceKey().
    EXPECT_EQ(ImportSales(false, &june), 0);
    const QString told = seam.Messages().last();
    for (const char16_t *part :
         {u"FV/3/2008, Klient Handlowy, przychód 100,00 zł: ten sam dokument był wpisany drugi raz",
          u"Te wpisy zostały w zamkniętych miesiącach",
          u"FV/1/2008, Klient Handlowy, przychód 100,00 zł (maj 2008): zassany dokument usunięto"})
        EXPECT_TRUE(told.contains(QString::fromUtf16(part))) << told.toStdString();
    // The archived sale still exists, so its entry is in order and must not appear among those
    // reported.
    EXPECT_FALSE(told.contains(QStringLiteral("FV/2/2008"))) << told.toStdString();
    ASSERT_EQ(june.EntryCount(), 1);
    EXPECT_EQ(june.Entry(0)->Amount(kkSprzedazTowarow), Zl("150"));
    EXPECT_EQ(june.Entry(0)->SourceKey(), sale.RegisterKey());
    EXPECT_EQ(may.EntryCount(), 2);

    // With May open again the import may correct it. It adds nothing and removes the entry of
    // FV/1/2008, and that of the archived FV/2/2008 remains.
    may.SetClosed(false);
    seam.ExpectMessage(true, QStringLiteral(u"FV/1/2008, Klient Handlowy, przychód 100,00 zł: zassany dokument "
                                            u"usunięto"));
    EXPECT_EQ(ImportSales(false, &may), 0);
    ASSERT_EQ(may.EntryCount(), 1);
    EXPECT_EQ(may.Entry(0)->DocumentNumber(), QStringLiteral("FV/2/2008"));
}

// A folder where an earlier version gave a new sale of July the key of a
// June sale already booked in June and moved to the archive: the import of
// either month leaves the archived sale's entry and its figure in June as
// they are, names it, and July's import adds the new sale.
TEST_F(KsiazkaImport, AnArchivedSalesEntryStaysWhenANewSaleHoldsItsKey)
{
    // The same damage seen from both months. Importing July adds its sale of 50; importing June
    // adds nothing, and July's revenue stays 0 because its sale has not been imported.
    const struct {
        int Imported; // the month imported after the damage
        int Added;
        const char16_t *Named; // in the import's message
        const char *July;      // July's revenue after it
    } cases[] = {
        {7, 1, u"FV/1/2007, Klient Handlowy, przychód 200,00 zł (czerwiec 2007) — ten sam klucz ma FV/7/2007", "50"},
        {6, 0, u"FV/1/2007, Klient Handlowy, przychód 200,00 zł — ten sam klucz ma FV/7/2007", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Imported);
        InvoicesList()->Clear();
        InvoiceArchiveList()->Clear();
        KsiazkaList()->Clear();
        TFaktura &june = Invoice("FV/1/2007", kJune14);
        Line(june, "Usługa", "200", 1);
        TMiesiacKsiazka &juneBook = Month(2007, 6);
        ASSERT_EQ(ImportSales(true, &juneBook), 1);
        // Copied before the sale moves to the archive. It must not be zero, or giving it to the
        // July sale would not produce two documents with the same key.
        const qint32 key = june.RegisterKey();
        ASSERT_NE(key, 0);
        std::unique_ptr<TVqxPersistent> moved = InvoicesList()->Remove(&june);
        InvoiceArchiveList()->Add(moved.release());
        TFaktura &july = Invoice("FV/7/2007", EncodeDate(2007, 7, 3));
        Line(july, "Towar", "50", 1);
        // Creates the clash: the new sale in the invoice list now answers to the key stored in the
        // June entry. An import that went by the key alone would take the archived sale's entry
        // for this one.
        july.SetRegisterKey(key);
        TMiesiacKsiazka &julyBook = Month(2007, 7);

        seam.ExpectMessage(true, QStringLiteral(u"należą do dokumentów z archiwum"));
        EXPECT_EQ(ImportSales(false, c.Imported == 7 ? &julyBook : &juneBook), c.Added);
        EXPECT_TRUE(seam.AllAnswered());
        ASSERT_FALSE(seam.Messages().isEmpty());
        const QString told = seam.Messages().last();
        EXPECT_TRUE(told.contains(QString::fromUtf16(c.Named))) << told.toStdString();
        // The entry is to be named and not removed, so the message must not contain the word for
        // deleted entries.
        EXPECT_FALSE(told.contains(QStringLiteral(u"usunięte"))) << told.toStdString();

        ASSERT_EQ(juneBook.EntryCount(), 1);
        EXPECT_EQ(juneBook.Entry(0)->DocumentNumber(), QStringLiteral("FV/1/2007"));
        EXPECT_EQ(juneBook.Entry(0)->SourceKey(), key);
        GetKsiazka().ComputeMonth(&juneBook);
        EXPECT_EQ(juneBook.V(BookValue::Revenue), Zl("200"));
        // July's revenue for the year takes in June's 200: 200 + 50 = 250 after July's import, 200
        // + 0 after June's.
        GetKsiazka().ComputeMonth(&julyBook);
        EXPECT_EQ(julyBook.V(BookValue::Revenue), Zl(c.July));
        EXPECT_EQ(julyBook.V(BookValue::YearRevenue), Zl("200") + Zl(c.July));
    }
}

// ---- Contract bills and mileage through their slots -----------------------------------

TEST_F(KsiazkaImport, BothSourcesReadTheirListsAndWithoutTheirSlotsAreNotAvailable)
{
    // The constructor registered both sources, so at first an import finds empty lists and returns
    // 0. Freeing the lists takes the sources away, and the same import then raises an error
    // instead of passing for a month without data. The fixture's destructor frees them once more,
    // so freeing twice has to be allowed.
    TMiesiacKsiazka &june = Month(2007, 6);
    EXPECT_EQ(ImportContractWages(true, &june), 0); // no contracts yet
    FreeContractLists();
    EXPECT_EQ(ErrorTextOf([&] { ImportContractWages(false, &june); }),
              QStringLiteral(u"Ta część programu jest niedostępna: umowy i rachunki."));
    EXPECT_EQ(ImportMileageCosts(true, &june), 0); // no cars yet
    FreeCarLists();
    // Asked quietly, and still an error: a missing source is not hushed up by quiet mode as a
    // closed month is.
    EXPECT_EQ(ErrorTextOf([&] { ImportMileageCosts(true, &june); }),
              QStringLiteral(u"Ta część programu jest niedostępna: ewidencja przebiegu pojazdów."));
}

TEST_F(KsiazkaImport, AClosedMileageMonthOfACarBooksItsSettledAmount)
{
    auto added = std::make_unique<TSamochod>();
    TSamochod &car = *added;
    car.SetRegistrationNumber(QStringLiteral("WX 12345"));
    car.Dane = Party("Właściciel Auta");
    CarsList()->Add(added.release());
    auto cost = std::make_unique<TKosztSamochodu>();
    cost->SetEntryDate(EncodeDate(2007, 1, 10));
    cost->SetAmount(Zl("500"));
    AddCarEntry(car, std::move(cost));
    auto trip = std::make_unique<TWpisPrzebiegu>();
    trip->SetEntryDate(EncodeDate(2007, 1, 12));
    trip->SetDistance(359);
    trip->SetAmount(Zl("300"));
    AddCarEntry(car, std::move(trip));
    // Both entries must be in before this call, which brings the car's figures up to date, and it
    // must come before the import reads them.
    RecalculateCarYear(car, 2007);

    TMiesiacKsiazka &january = Month(2007, 1);
    // The month that has to be closed is the car's mileage month, not the book month, which in
    // turn has to be open to take the entry.
    EXPECT_EQ(ImportMileageCosts(true, &january), 0); // January open: nothing
    EXPECT_EQ(january.EntryCount(), 0);

    CarMonth(car, 2007, 1).Record.SetClosed(true);
    seam.ExpectMessage(true, QStringLiteral(u"Zassałem kilometrówkę.\r\nIlość nowych wpisów: 1"));
    EXPECT_EQ(ImportMileageCosts(false, &january), 1);
    ASSERT_EQ(january.EntryCount(), 1);
    const TWpisKsiazki &entry = *january.Entry(0);
    EXPECT_EQ(entry.Description(), QStringLiteral(u"Koszty użytkowania pojazdu WX 12345 wg ewidencji przebiegu"));
    EXPECT_EQ(Amounts(entry), Column(7, "300"));
    EXPECT_EQ(entry.Amount(kkPozostaleWydatki), Zl("300"));
    EXPECT_EQ(entry.Dane.Nazwa, QStringLiteral(u"Właściciel Auta"));
    // The last day of the month, not the day of the cost or of the trip, since the entry covers
    // the month as a whole.
    EXPECT_EQ(entry.EntryDate(), EncodeDate(2007, 1, 31));
    EXPECT_EQ(ImportMileageCosts(true, &january), 0); // once only
}

// Bills become wages by two conditions: paid, and paid within the month of the book. A contract
// whose bills cannot be read is passed over without an error, and the contracts after it are still
// imported.
TEST_F(KsiazkaImport, PaidBillsOfTheMonthBecomeWagesAndARaisingContractSkipsOnlyItself)
{
    auto bill = [](bool paid, TDateTime date, const char *gross, const char *number) {
        TRachunekDoKsiazki b;
        b.Zaplacony = paid;
        b.DataZaplaty = date;
        b.Brutto = Zl(gross);
        b.Numer = QString::fromUtf8(number);
        return b;
    };
    // The lambda refers to bill, a local of this test, so it may be called during the test alone.
    // The fixture's destructor replaces the sources before another test can reach it.
    ZrodlaKsiazki().Umowy.Register([&](const std::function<void(const TUmowaDoKsiazki &)> &each) {
        TUmowaDoKsiazki broken;
        // The return type has to be written out: the body just raises, and a lambda that returns
        // nothing could not be stored as a function giving a list of bills.
        broken.Rachunki = []() -> QList<TRachunekDoKsiazki> { RaiseError(QStringLiteral("uszkodzona")); };
        each(broken);
        TUmowaDoKsiazki contract;
        contract.Dane = Party("Jan Zleceniobiorca");
        contract.KrotkaNazwa = QStringLiteral("Umowa zlecenia 1/2007");
        contract.Rachunki = [&] {
            // Of the three, R/1 alone counts. R/2 has a date in June but is not paid, and R/3 was
            // paid on 31 May, one day before the month begins.
            return QList<TRachunekDoKsiazki>{
                bill(true, EncodeDate(2007, 6, 10), "1000", "R/1"),
                bill(false, EncodeDate(2007, 6, 11), "1100", "R/2"), // not paid
                bill(true, EncodeDate(2007, 5, 31), "1200", "R/3"),  // May
            };
        };
        each(contract);
    });
    TMiesiacKsiazka &june = Month(2007, 6);
    seam.ExpectMessage(true, QStringLiteral(u"Zassałem wynagrodzenia.\r\nIlość nowych wpisów: 1"));
    EXPECT_EQ(ImportContractWages(false, &june), 1);
    ASSERT_EQ(june.EntryCount(), 1);
    const TWpisKsiazki &entry = *june.Entry(0);
    EXPECT_EQ(Amounts(entry), Column(6, "1000"));
    EXPECT_EQ(entry.DocumentNumber(), QStringLiteral("R/1"));
    EXPECT_EQ(entry.Description(), QStringLiteral("Umowa zlecenia 1/2007"));
    EXPECT_EQ(entry.Dane.Nazwa, QStringLiteral("Jan Zleceniobiorca"));
    // The event date is the day the bill was paid.
    EXPECT_EQ(entry.EventDate(), EncodeDate(2007, 6, 10));
    EXPECT_FALSE(entry.FromVatInvoice());
    EXPECT_TRUE(entry.Automatic());
    EXPECT_EQ(ImportContractWages(true, &june), 0);

    // a bill of a record that is no contract gives nothing
    TUmowaDoKsiazki notContract;
    // The bill passed in is paid and would otherwise be accepted, so the refusal can come from
    // this flag alone.
    notContract.JestUmowa = false;
    TWpisKsiazki candidate;
    EXPECT_FALSE(FillFromContractBill(candidate, notContract, bill(true, EncodeDate(2007, 6, 1), "1", "R")));
}

// Two cars are offered, one with its month closed and one with it open, and the closed one is
// booked. For a year outside the records the source raises an error; the import leaves the car out
// and goes on, even when this holds for both cars.
TEST_F(KsiazkaImport, ClosedMileageMonthsAreBookedOnTheLastDayAndYearsWithoutSlotsSkipTheCar)
{
    ZrodlaKsiazki().Pojazdy.Register([](const std::function<void(const TPojazdDoKsiazki &)> &each) {
        for (const char *name : {"WA 12345", "WB 1"}) {
            TPojazdDoKsiazki car;
            car.Dane = Party("Właściciel");
            car.Nazwa = QString::fromUtf8(name);
            const bool closed = QByteArray(name) == "WA 12345";
            car.CarMonthRecord = [closed](int year, int) {
                // Imitates a car that keeps records for 2002 to 2010. The import of March 2011
                // below runs into this error for both cars and must return 0 with the month
                // unchanged.
                if (year < 2002 || year > 2010)
                    RaiseError(QStringLiteral("poza zakresem"));
                TMiesiacPojazdu record;
                record.Zamkniety = closed;
                record.DoZaksiegowania = Zl("321,45");
                return record;
            };
            each(car);
        }
    });
    TMiesiacKsiazka &june = Month(2007, 6);
    seam.ExpectMessage(true, QStringLiteral(u"Zassałem kilometrówkę.\r\nIlość nowych wpisów: 1"));
    EXPECT_EQ(ImportMileageCosts(false, &june), 1);
    ASSERT_EQ(june.EntryCount(), 1);
    const TWpisKsiazki &entry = *june.Entry(0);
    EXPECT_EQ(Amounts(entry), Column(7, "321,45"));
    EXPECT_EQ(entry.Description(), QStringLiteral(u"Koszty użytkowania pojazdu WA 12345 wg ewidencji przebiegu"));
    // 30 June for both dates: the last day is worked out for the month in question, as 31 January
    // was for the car above.
    EXPECT_EQ(entry.EntryDate(), EncodeDate(2007, 6, 30));
    EXPECT_EQ(entry.EventDate(), EncodeDate(2007, 6, 30));

    TMiesiacKsiazka &month2011 = Month(2011, 3);
    EXPECT_EQ(ImportMileageCosts(true, &month2011), 0);
    EXPECT_EQ(month2011.EntryCount(), 0);
}

// ---- The combined import -------------------------------------------------------------------

TEST_F(KsiazkaImport, TheCombinedImportTwiceGivesResultZero)
{
    // Makes sure that June exists. ImportCombined receives a date and looks the month up by
    // itself, so the reference is not needed.
    Month(2007, 6);
    Line(Invoice("F/1", kJune14), "Usługa", "10", 1);
    Line(Invoice("F/2", kJune14), "Usługa", "20", 1);
    Line(Purchase("FZ/1", kJune14), "Towar", "5", 1);
    // The first run deletes 0 and adds 3, result 3. The second deletes those 3, adds them again
    // and has the result 0, so the result is the number added less the number deleted, and the
    // month holds 3 entries both times.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        seam.ExpectCheckBox([run](const TCheckBoxRequest &request, TCheckBoxResult &result) {
            EXPECT_EQ(request.BoxCaption[0], QStringLiteral(u"Sprzedaż"));
            EXPECT_EQ(request.BoxCaption[5], QStringLiteral(u"Najpierw usuń wpisy automatyczne (zalecane!)"));
            EXPECT_EQ(request.State[2], run == 0); // true by default, then as chosen
            EXPECT_TRUE(request.State[5]);
            result.State[2] = false;           // no contributions here
        }, QStringLiteral("Zasysanie"));
        const QString deleted = QString::number(run == 0 ? 0 : 3);
        seam.ExpectMessage(true, QStringLiteral(u"Zakończyłem zasysanie. Wynik: ") + (run == 0 ? "3" : "0") +
                                     QStringLiteral(u"\r\nIlość usuniętych starych wpisów: ") + deleted +
                                     QStringLiteral(u"\r\nIlość dodanych nowych wpisów: 3\r\n- w tym:\r\n"
                                                    u"  - przychody ze sprzedaży: 2\r\n  - koszty z zakupów: 1\r\n"
                                                    u"  - składki ZUS: 0\r\n  - wynagrodzenia z umów: 0\r\n"
                                                    u"  - kilometrówka: 0"));
        // Counts the calls of the callback: one per finished import, whatever the result was.
        int refreshed = 0;
        ImportCombined(kJune14, [&] { ++refreshed; });
        EXPECT_EQ(refreshed, 1);
        EXPECT_EQ(GetKsiazka().GetMonth(kJune14, true, false)->EntryCount(), 3);
    }
    // The default passed is the opposite of the value expected in both calls, so an option that
    // had not been stored would fail the check.
    EXPECT_FALSE(ReadOptionBool(QStringLiteral("Zasysanie-ZUS"), true));
    EXPECT_TRUE(ReadOptionBool(QStringLiteral(u"Zasysanie-Sprzedaż"), false));

    // without deleting first every candidate is there already: nothing added
    seam.ExpectCheckBox([](const TCheckBoxRequest &request, TCheckBoxResult &result) {
        EXPECT_FALSE(request.State[2]); // the choice was kept
        result.State[5] = false;
    });
    seam.ExpectMessage(true, QStringLiteral(u"Zakończyłem zasysanie. Wynik: 0\r\nIlość usuniętych starych wpisów: 0"
                                            u"\r\nIlość dodanych nowych wpisów: 0"));
    ImportCombined(kJune14, nullptr);

    // Cancel changes nothing; a closed month is refused before the dialog
    seam.ExpectCheckBox([](const TCheckBoxRequest &, TCheckBoxResult &result) { result.OK = false; });
    ImportCombined(kJune14, [] { ADD_FAILURE() << "no refresh after Cancel"; });
    EXPECT_EQ(GetKsiazka().GetMonth(kJune14, true, false)->EntryCount(), 3);
    GetKsiazka().GetMonth(kJune14, true, false)->SetClosed(true);
    // No check box answer is queued here: the closed month must be refused with an error before
    // the user is asked to choose anything.
    EXPECT_EQ(ErrorTextOf([&] { ImportCombined(kJune14, nullptr); }), QStringLiteral(u"Miesiąc jest już zamknięty!"));
}

// Checks that wages from a registered source and the contributions are counted in the combined
// report. One bill paid in June and one contribution record paid in June give one entry each,
// hence the result 2.
TEST_F(KsiazkaImport, RegisteredSlotsCountInTheCombinedImport)
{
    Month(2007, 6);
    ZrodlaKsiazki().Umowy.Register([](const std::function<void(const TUmowaDoKsiazki &)> &each) {
        TUmowaDoKsiazki contract;
        contract.KrotkaNazwa = QStringLiteral("Umowa");
        contract.Rachunki = [] {
            TRachunekDoKsiazki bill;
            bill.Zaplacony = true;
            bill.DataZaplaty = EncodeDate(2007, 6, 5);
            bill.Brutto = Zl("500");
            return QList<TRachunekDoKsiazki>{bill};
        };
        each(contract);
    });
    // May's contributions, paid, are deducted in June
    auto may = std::make_unique<TSkladkiZUS>();
    may->SetMonthStart(EncodeDate(2007, 5, 1));
    may->SetAmount(szFunduszPracy, Zl("24,50"));
    may->SetPaid(true);
    may->SetPaymentDate(EncodeDate(2007, 6, 8));
    SkladkiZUSList().Add(may.release());
    // No function is given, so the boxes stay as the dialog offers them, with contributions and
    // wages among the chosen sources.
    seam.ExpectCheckBox(nullptr);
    seam.ExpectMessage(true, QStringLiteral(u"  - składki ZUS: 1\r\n  - wynagrodzenia z umów: 1\r\n"
                                            u"  - kilometrówka: 0"));
    ImportCombined(kJune14, nullptr);
    EXPECT_TRUE(seam.Shown().last().Text.contains(QStringLiteral(u"Wynik: 2\r\n")));
    EXPECT_EQ(GetKsiazka().GetMonth(kJune14, true, false)->V(TZusMonthField::zmKonto53), Zl("24,50"));
}

// ---- The contributions ---------------------------------------------------------------------

TEST_F(KsiazkaImport, TheContributionImportDeductsThePreviousMonthsPaidContributions)
{
    TMiesiacKsiazka &march = Month(2007, 3);
    auto made = std::make_unique<TSkladkiZUS>();
    made->SetMonthStart(EncodeDate(2007, 2, 1));
    made->SetPaymentDue(SkladkiZUSDueDate(made->MonthStart()));
    const struct {
        TSkladkaZUS which;
        const char *amount;
    } amounts[] = {{szEmerytalna, "195,20"}, {szRentowa, "130"},      {szChorobowa, "24,50"},
                   {szWypadkowa, "18"},      {szFunduszPracy, "24,50"}, {szZdrowotna, "180"},
                   {szZdrowotnaOdl, "155"}};
    for (const auto &a : amounts)
        made->SetAmount(a.which, Zl(a.amount));
    // Kept because the list takes the record over in the next step; the test changes its payment
    // through this pointer.
    TSkladkiZUS *february = made.get();
    SkladkiZUSList().Add(made.release());

    // February not paid: interactively the editor opens, then the refusal
    seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bOK")); });
    EXPECT_EQ(ErrorTextOf([&] { ImportZusDeduction(false, &march); }),
              QStringLiteral(u"Nie można odliczyć nie zapłaconych składek ZUS"));
    // Quietly the same unpaid record opens no editor and raises no error. The import returns false
    // and writes nothing into March.
    EXPECT_FALSE(ImportZusDeduction(true, &march));
    EXPECT_EQ(march.V(TZusMonthField::zmKonto51), Money());
    // a cancelled editor changes nothing
    february->SetPaid(true);
    february->SetPaymentDate(EncodeDate(2007, 3, 12));
    seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    // The record is paid by now, so the cancelled editor is the one reason for this false.
    EXPECT_FALSE(ImportZusDeduction(false, &march));
    EXPECT_EQ(march.V(TZusMonthField::zmKonto51), Money());

    EXPECT_TRUE(ImportZusDeduction(true, &march));
    using Z = TZusMonthField;
    // Account 51 is the sum of the four social contributions: 195,20 + 130 + 24,50 + 18 = 367,70.
    // Account 52 takes the health contribution of 180 and account 53 the Labour Fund's 24,50.
    const struct {
        Z::Slot n;
        const char *amount;
    } values[] = {{Z::zmZdrowotna, "180"},   {Z::zmZdrowotnaOdl, "155"}, {Z::zmChorobowa, "24,50"},
                  {Z::zmEmerytalna, "195,20"}, {Z::zmRentowa, "130"},     {Z::zmFunduszPracy, "24,50"},
                  {Z::zmWypadkowa, "18"},    {Z::zmKonto51, "367,70"},   {Z::zmKonto52, "180"},
                  {Z::zmKonto53, "24,50"}};
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(march.V(values[i].n), Zl(values[i].amount)) << "value " << i;
    EXPECT_EQ(march.V(BookValue::ZusDeductions), Zl("367,70"));
    // One entry for seven amounts: the Labour Fund contribution is a cost and goes into the book,
    // while the social contributions lower the income as a deduction and show up in ZusDeductions.
    ASSERT_EQ(march.EntryCount(), 1);
    const TWpisKsiazki &entry = *march.Entry(0);
    EXPECT_EQ(entry.Description(), QStringLiteral(u"składka FP/FPŚP"));
    EXPECT_EQ(entry.Dane.Nazwa, QStringLiteral("ZUS"));
    EXPECT_EQ(entry.Amount(kkPozostaleWydatki), Zl("24,50"));
    EXPECT_EQ(entry.EventDate(), EncodeDate(2007, 3, 12));
    EXPECT_TRUE(entry.Automatic());
    // the month was computed: the entry's cost is in, and numbered
    EXPECT_EQ(march.V(BookValue::Costs), Zl("24,50"));
    EXPECT_EQ(entry.OrdinalNumber(), 1);
    // again: the values stay, the entry is not added twice
    EXPECT_FALSE(ImportZusDeduction(true, &march));
    EXPECT_EQ(march.EntryCount(), 1);

    // a closed month is refused
    march.SetClosed(true);
    EXPECT_EQ(ErrorTextOf([&] { ImportZusDeduction(false, &march); }), QStringLiteral(u"Miesiąc jest już zamknięty!"));
    EXPECT_FALSE(ImportZusDeduction(true, &march));
}

// Contributions are deducted in the month they were paid, whatever month
// they are for. 2007: revenue 60.000,00 and goods 20.000,00 in June, the
// advance paid 7.027,00; November's contributions (social 514,04, health to
// deduct 168,09, Labour Fund 37,29) paid on time, late, early or never. 2008:
// revenue 10.000,00 and costs 2.000,00 a month, January's and March's
// contributions (social 525,44, health to deduct 185,17) both paid in March.
// Every month's record exists (unpaid unless paid below); each month of
// both years is imported quietly, as the combined import does, in order.
TEST_F(KsiazkaImport, ContributionsAreDeductedInTheMonthTheyWerePaid)
{
    struct TPayment {
        int Year, Month;     // the month the contributions are for
        TDateTime Paid;      // 0: not paid
    };
    struct TFigure {
        int Year, Month;
        TBookMonthValue::Slot Value;
        const char *Amount;
    };
    // Without a deduction in 2007 the income is 60.000,00 - 20.000,00 = 40.000,00 and the tax
    // equals the 7.027,00 already paid, so nothing is left over.
    const char *const lawLate[] = {"-", "40.000,00 zł", "7.027,00 zł", "-", "-"};
    // The income falls by the social contributions and by the Labour Fund cost: 40.000,00 - 514,04
    // - 37,29 = 39.448,67, rounded to 39.449. The tax is then 6.755,00, and 7.027 - 6.755 = 272
    // was paid too much.
    const char *const deducted[] = {"514,04 zł", "39.449,00 zł", "6.755,00 zł", "-", "272,00 zł"};
    // Figures are checked in the months around the payment, so a deduction made twice or in the
    // wrong month shows. With both contributions paid in March 2008 the social part is 2 x 525,44
    // = 1050,88 and the health part 2 x 185,17 = 370,34, while February and April deduct nothing.
    const struct {
        const char *What;
        std::vector<TPayment> Payments;
        std::vector<TFigure> Figures;
        const char *const *Pit36; // keys 133, 162, 178, 182, 183 of December 2007
    } cases[] = {
        {"November's paid on time, 10-12-2007",
         {{2007, 11, EncodeDate(2007, 12, 10)}},
         {{2007, 12, BookValue::ZusDeductions, "514,04"}, {2008, 1, BookValue::ZusDeductions, "0"}},
         deducted},
        {"November's paid late, 15-01-2008",
         {{2007, 11, EncodeDate(2008, 1, 15)}},
         {{2007, 12, BookValue::ZusDeductions, "0"},
          {2007, 12, BookValue::Costs, "0"},
          {2008, 1, BookValue::ZusDeductions, "514,04"},
          {2008, 1, BookValue::Costs, "2037,29"},
          {2008, 1, BookValue::ToPay, "660"}},
         lawLate},
        {"November's paid early, 28-11-2007",
         {{2007, 11, EncodeDate(2007, 11, 28)}},
         {{2007, 11, BookValue::ZusDeductions, "514,04"}, {2007, 12, BookValue::ZusDeductions, "0"}},
         deducted},
        {"November's never paid", {}, {{2007, 12, BookValue::ZusDeductions, "0"}, {2008, 1, BookValue::ZusDeductions, "0"}},
         lawLate},
        {"January's and March's 2008 both paid in March",
         {{2008, 1, EncodeDate(2008, 3, 5)}, {2008, 3, EncodeDate(2008, 3, 31)}},
         {{2008, 1, BookValue::ToPay, "933"},
          {2008, 2, BookValue::ZusDeductions, "0"},
          {2008, 2, BookValue::ToPay, "1520"},
          {2008, 3, BookValue::ZusDeductions, "1050,88"},
          {2008, 3, BookValue::YearHealthDeduction, "370,34"},
          {2008, 3, BookValue::ToPay, "950"},
          {2008, 4, BookValue::ZusDeductions, "0"},
          {2008, 4, BookValue::ToPay, "1520"}},
         lawLate},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        KsiazkaList()->Clear();
        SkladkiZUSList().Clear();
        // The 24 months are made before anything is imported, so a payment finds its month
        // whichever one is handled first.
        for (int year : {2007, 2008})
            for (int m = 1; m <= 12; ++m)
                Month(year, m, false);
        TWpisKsiazki &june = Entry(Month(2007, 6, false), "60000");
        june.SetAmount(kkZakupTowarow, Zl("20000"));
        for (int m = 1; m <= 4; ++m)
            Entry(Month(2008, m, false), "10000", "2000");
        // From December 2006 to November 2008, so that each of the 24 book months has a record for
        // the month before it. For a missing record the import would make a new one and show a
        // message, which this test does not expect.
        for (TDateTime month = EncodeDate(2006, 12, 1); month <= EncodeDate(2008, 11, 1); month = AddMonths(1, month)) {
            auto record = std::make_unique<TSkladkiZUS>();
            record->SetMonthStart(month);
            record->SetPaymentDue(SkladkiZUSDueDate(month));
            // December 2006 therefore gets the amounts of 2008. This has no effect on the figures,
            // as no case pays that record.
            const bool of2007 = DateOf(month).year() == 2007;
            record->SetAmount(szEmerytalna, Zl(of2007 ? "300" : "304,75"));
            record->SetAmount(szRentowa, Zl(of2007 ? "153,04" : "93,67"));
            record->SetAmount(szChorobowa, Zl(of2007 ? "40,15" : "38,25"));
            record->SetAmount(szWypadkowa, Zl(of2007 ? "20,85" : "88,77"));
            record->SetAmount(szZdrowotna, Zl(of2007 ? "195,15" : "215,03"));
            record->SetAmount(szZdrowotnaOdl, Zl(of2007 ? "168,09" : "185,17"));
            record->SetAmount(szFunduszPracy, Zl(of2007 ? "37,29" : "0"));
            for (const TPayment &p : c.Payments)
                if (IsSameMonth(month, EncodeDate(p.Year, p.Month, 1))) {
                    record->SetPaid(true);
                    record->SetPaymentDate(p.Paid);
                }
            SkladkiZUSList().Add(record.release());
        }
        for (int year : {2007, 2008})
            for (int m = 1; m <= 12; ++m)
                ImportZusDeduction(true, &Month(year, m, false));
        // A second pass after the imports, in calendar order, because the amount to pay builds on
        // the months before. In February 2008 the year's income is 16.000,00, the tax 2.453, and
        // less January's 933 it leaves 1.520.
        for (int year : {2007, 2008})
            for (int m = 1; m <= 12; ++m)
                GetKsiazka().ComputeMonth(&Month(year, m, false));
        EXPECT_TRUE(seam.AllAnswered());

        for (const TFigure &f : c.Figures)
            EXPECT_EQ(Month(f.Year, f.Month, false).V(f.Value), Zl(f.Amount))
                << f.Year << "-" << f.Month << ", figure " << (&f - c.Figures.data());
        const TDaneDeklaracji pit36 = Pit36Data(Month(2007, 12, false), TSkarboweDane{});
        const char *const keys[] = {"133", "162", "178", "182", "183"};
        for (size_t k = 0; k < std::size(keys); ++k)
            EXPECT_EQ(pit36.Value(QLatin1String(keys[k])), QString::fromUtf8(c.Pit36[k])) << "PIT-36 " << keys[k];
    }
}

// A payment date corrected after the import moves the deduction: the month
// paid in takes it, the month that held it is restated, and the message
// says what was deducted and what was removed.
TEST_F(KsiazkaImport, APaymentDateMovedToAnotherMonthMovesTheDeduction)
{
    // A record for December is needed beside November's, because the import of January looks for
    // the month before it and would otherwise make a record and announce it.
    for (const TDateTime month : {EncodeDate(2007, 11, 1), EncodeDate(2007, 12, 1)}) {
        auto record = std::make_unique<TSkladkiZUS>();
        record->SetMonthStart(month);
        record->SetPaymentDue(SkladkiZUSDueDate(month));
        record->SetAmount(szEmerytalna, Zl("100"));
        record->SetAmount(szFunduszPracy, Zl("10"));
        SkladkiZUSList().Add(record.release());
    }
    TSkladkiZUS &november = *FindSkladkiZUS(EncodeDate(2007, 11, 1));
    november.SetPaid(true);
    november.SetPaymentDate(EncodeDate(2007, 12, 10));
    TMiesiacKsiazka &december = Month(2007, 12, false);
    TMiesiacKsiazka &january = Month(2008, 1, false);
    // Books the deduction where the first payment date puts it: 100 as a deduction and the Labour
    // Fund's 10 as an entry in December. Without this step there would be nothing to move.
    EXPECT_EQ(ImportZusDeduction(true, &december), 1);
    EXPECT_EQ(december.V(BookValue::ZusDeductions), Zl("100"));
    ASSERT_EQ(december.EntryCount(), 1);

    november.SetPaymentDate(EncodeDate(2008, 1, 15));
    // The editor opens before the import and is confirmed without changes; the message follows
    // when the deduction has been moved.
    seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bOK")); });
    seam.ExpectMessage(true, QStringLiteral(u"Odliczyłem składki ZUS zapłacone w miesiącu styczeń 2008:\r\n- za "
                                            u"listopad 2007, zapłacone 15-01-2008: społeczne 100,00 zł"));
    EXPECT_EQ(ImportZusDeduction(false, &january), 1);
    EXPECT_TRUE(seam.Messages().last().contains(
        QStringLiteral(u"składka FP/FPŚP, ZUS, koszty 10,00 zł (grudzień 2007): składki za listopad 2007 zapłacono "
                       u"15-01-2008: odlicza się je w miesiącu styczeń 2008")))
        << seam.Messages().last().toStdString();
    // December was not passed to the second import and is not computed by the test, so these zeros
    // show that the import itself restated the other month, entry included.
    EXPECT_EQ(december.V(BookValue::ZusDeductions), Money());
    EXPECT_EQ(december.V(TZusMonthField::zmKonto53), Money());
    EXPECT_EQ(december.EntryCount(), 0);
    EXPECT_EQ(january.V(BookValue::ZusDeductions), Zl("100"));
    ASSERT_EQ(january.EntryCount(), 1);
    EXPECT_EQ(january.Entry(0)->EventDate(), EncodeDate(2008, 1, 15));
    // The remark names the month the contributions are for, since the entry now stands in January,
    // two months later.
    EXPECT_EQ(january.Entry(0)->Remarks(), QStringLiteral("za listopad 2007"));
}

TEST_F(KsiazkaImport, AnulujOnTheNewContributionsMessageOpensNoDialog)
{
    // No February record: the import makes it and tells the user so. Anuluj
    // there leaves the amounts for later: no dialog, quiet or not, and the
    // interactive import stops as a cancelled dialog does.
    const QString told = QStringLiteral(u"Wprowadziłem nową pozycję składek ZUS za luty 2007");
    for (const bool quiet : {true, false}) {
        TMiesiacKsiazka &march = Month(2007, 3);
        // The message is expected in both rounds, so a quiet import also reports a record it had
        // to make. The answer false stands for Anuluj.
        seam.ExpectMessage(false, told);
        EXPECT_FALSE(ImportZusDeduction(quiet, &march)) << quiet;
        EXPECT_TRUE(seam.AllAnswered()) << quiet;
        EXPECT_EQ(march.V(TZusMonthField::zmKonto51), Money()) << quiet;
        ASSERT_EQ(SkladkiZUSList().Count(), 1) << "the record stays, made once";
        // Removes the record just made, so that the second round again starts without one for
        // February and brings up the same message.
        SkladkiZUSList().Clear();
    }
    // Confirmed: the dialog opens once, not again for the import's own look.
    TMiesiacKsiazka &march = Month(2007, 3);
    seam.ExpectMessage(true, told);
    seam.ExpectForm(QStringLiteral("TeNoweSkladkiZUS"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bOK")); });
    // With the dialog confirmed but the payment not entered, the import ends in the usual refusal.
    // One form is queued, so a second opening would find no answer.
    EXPECT_EQ(ErrorTextOf([&] { ImportZusDeduction(false, &march); }),
              QStringLiteral(u"Nie można odliczyć nie zapłaconych składek ZUS"));
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace
