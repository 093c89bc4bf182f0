// Kinds, names and captions of documents, booking dates and the forms of
// payment.
#include "DocumentTestSupport.h"

#include "core/Dates.h"

namespace {

using KindsTest = DocumentTest;

// Builds a document of class T and switches on the flags given. The flags are pointers to setters
// of TCustomFaktura, so one list type serves whatever class T is; they are called with true in the
// order listed, and an empty list leaves the document as its constructor made it.
template <class T>
std::unique_ptr<TCustomFaktura> Doc(std::initializer_list<void (TCustomFaktura::*)(bool)> flags = {})
{
    auto doc = std::make_unique<T>();
    for (auto flag : flags)
        ((*doc).*flag)(true);
    return doc;
}

// The name comes from the class and the flags together, so the same flag reads differently by
// class: SetVatInvoice alone gives "Faktura VAT ..." on TFaVATmarza, "RW" on TWZtka and "PW" on
// TPZtka, while TParagon stays "Paragon" with it.
TEST_F(KindsTest, KindNames)
{
    struct Case {
        std::unique_ptr<TCustomFaktura> Doc;
        const char16_t *Name;
    };
    // Three flags at once fix the order of the words: the advance comes before the correction,
    // "Faktura VAT zaliczkowa korekta".
    auto advance = Doc<TFaktura>({&TCustomFaktura::SetVatInvoice, &TCustomFaktura::SetCorrection});
    advance->SetAdvanceInvoice(true);
    auto internal = Doc<TFaktura>({&TCustomFaktura::SetVatInvoice});
    internal->SetInternalInvoice(true);
    // A pro-forma turns into "Zwrot" through its content: one line of -1 piece at 10 makes it
    // negative. The table also has the same flag without lines, which stays "Faktura pro-forma".
    auto refund = Doc<TFaktura>({&TCustomFaktura::SetProForma});
    AddLine(*refund, "-1", "10", 22);
    Case cases[] = {
        {Doc<TMMka>(), u"MM: Przesunięcie międzymagazynowe"},
        {Doc<TRemanent>({&TCustomFaktura::SetPaid}), u"RM: Remanent rozliczony"},
        {Doc<TRemanent>(), u"RM: Remanent w drodze"},
        {std::move(advance), u"Faktura VAT zaliczkowa korekta"},
        {std::move(internal), u"Faktura VAT wewnętrzna"},
        {std::move(refund), u"Zwrot"},
        {Doc<TFaktura>({&TCustomFaktura::SetProForma}), u"Faktura pro-forma"},
        {Doc<TFaktura>({&TCustomFaktura::SetProForma, &TCustomFaktura::SetCorrection}), u"Zwrot korekta"},
        {Doc<TFaktura>({&TCustomFaktura::SetProForma, &TCustomFaktura::SetRrInvoice}), u"Faktura pro-forma RR"},
        {Doc<TFaktura>({&TCustomFaktura::SetVatInvoice, &TCustomFaktura::SetRrInvoice}), u"Faktura VAT RR"},
        {Doc<TFaktura>({&TCustomFaktura::SetOrderConfirmed}), u"Potwierdzenie zamówienia"},
        {Doc<TFaktura>({&TCustomFaktura::SetVatInvoice, &TCustomFaktura::SetCorrection}), u"Faktura VAT korekta"},
        {Doc<TFaktura>(), u"Rachunek"},
        {Doc<TWZtka>({&TCustomFaktura::SetVatInvoice}), u"RW: Rozchód wewnętrzny"},
        {Doc<TWZtka>({&TCustomFaktura::SetRrInvoice}), u"W: Magazyn wyda"},
        {Doc<TWZtka>(), u"WZ: Wydanie na zewnątrz"},
        {Doc<TPZtka>({&TCustomFaktura::SetVatInvoice}), u"PW: Przyjęcie z produkcji"},
        {Doc<TPZtka>(), u"PZ: Przyjęcie z zewnątrz"},
        {Doc<TFakturaZakupowa>({&TCustomFaktura::SetVatInvoice}), u"Faktura zakupowa"},
        {Doc<TZamowienieDlaDostawcy>(), u"Zamówienie dla dostawcy"},
        {Doc<TParagon>({&TCustomFaktura::SetVatInvoice}), u"Paragon"},
        {Doc<TFaVATmarza>({&TCustomFaktura::SetVatInvoice}), u"Faktura VAT marża"},
    };
    // The class name goes with a failure because the table has several rows of one class and the
    // loop gives no row number.
    for (const Case &c : cases)
        EXPECT_EQ(c.Doc->GetKindName(), QString::fromUtf16(c.Name)) << c.Doc->ClassName().toStdString();
}

// Neither document has a flag set, so only the list that holds it can make the difference: in the
// customers' orders a plain TFaktura is an order confirmation, among the invoices it is a
// "Rachunek". The lists have to be started before anything is added to them.
TEST_F(KindsTest, CustomerOrdersListNamesAnOrderConfirmation)
{
    StartDocumentLists();
    auto *order = new TFaktura;
    CustomerOrdersList()->Add(order);
    EXPECT_EQ(order->GetKindName(), QStringLiteral(u"Potwierdzenie zamówienia"));
    auto *invoice = new TFaktura;
    InvoicesList()->Add(invoice);
    EXPECT_EQ(invoice->GetKindName(), QStringLiteral("Rachunek"));
}

// Three conditions must hold together for the "-MP" ending: the option, the VAT flag and an issue
// date of 1 October 2002 or later. The two dates stand on either side of that limit, and the last
// check takes the VAT flag away while the date still qualifies.
TEST_F(KindsTest, SmallTaxpayerMarkOnlyOnVatInvoicesFromOctober2002)
{
    Opcje().FakturyMP = true;
    TFaktura doc;
    doc.SetVatInvoice(true);
    doc.SetIssueDate(EncodeDate(2002, 9, 30));
    EXPECT_EQ(doc.GetKindName(), QStringLiteral("Faktura VAT"));
    doc.SetIssueDate(EncodeDate(2002, 10, 1));
    EXPECT_EQ(doc.GetKindName(), QStringLiteral("Faktura VAT-MP"));
    doc.SetVatInvoice(false);
    EXPECT_EQ(doc.GetKindName(), QStringLiteral("Rachunek"));
}

TEST_F(KindsTest, KindTests)
{
    // A transfer between warehouses counts as a receipt and as a purchase, so code that branches
    // on IsPZtka() or IsZakup() gets TMMka documents too.
    auto mm = Doc<TMMka>();
    EXPECT_TRUE(mm->IsPZtka());
    EXPECT_TRUE(mm->IsZakup());
    EXPECT_TRUE(mm->IsWarehouseDocument());
    EXPECT_FALSE(mm->IsSprzedaz());
    auto bill = Doc<TFaktura>({&TCustomFaktura::SetWithoutVat});
    EXPECT_TRUE(bill->IsRachunek());
    EXPECT_TRUE(bill->IsSprzedaz());
    EXPECT_FALSE(Doc<TFaktura>({&TCustomFaktura::SetVatInvoice, &TCustomFaktura::SetRrInvoice})->IsSprzedaz()); // RR: a purchase from a farmer
    // The RR flag takes the sale away from a VAT invoice only; a TWZtka with the same flag is
    // still a sale.
    EXPECT_TRUE(Doc<TWZtka>({&TCustomFaktura::SetRrInvoice})->IsSprzedaz());
    EXPECT_FALSE(Doc<TFakturaZakupowa>()->IsSprzedaz());
    EXPECT_FALSE(Doc<TZamowienieDlaDostawcy>()->IsZakup());
    EXPECT_FALSE(Doc<TRemanent>()->IsSprzedaz());
    EXPECT_FALSE(Doc<TFaEksport>()->IsSprzedaz());
    EXPECT_FALSE(Doc<TParagon>({&TCustomFaktura::SetVatInvoice})->IsFakturaVAT());

    // A new document is paid by transfer until told otherwise. The text of the payment form
    // decides both answers, so setting "Gotówka" turns one on and the other off.
    TFaktura doc;
    EXPECT_TRUE(doc.IsTransferPayment());
    EXPECT_FALSE(doc.IsCashPayment());
    doc.SetPaymentForm(QStringLiteral(u"Gotówka"));
    EXPECT_TRUE(doc.IsCashPayment());
    EXPECT_FALSE(doc.IsTransferPayment());
}

// A booking date counts only within 365 days of the issue date, before or after it; otherwise, as
// when none was set, the issue date is given. From 10 January 2007 the last day accepted is 10
// January 2008 (365 days), and 11 January 2008 (366) falls back.
TEST_F(KindsTest, BookingDatesWithinAYear)
{
    TFaktura doc;
    doc.SetIssueDate(EncodeDate(2007, 1, 10));
    EXPECT_EQ(doc.GetVatBookingDate(), doc.IssueDate());
    doc.SetVatBookingDate(doc.IssueDate() + 365);
    EXPECT_EQ(doc.GetVatBookingDate(), doc.IssueDate() + 365);
    doc.SetVatBookingDate(doc.IssueDate() + 366);
    EXPECT_EQ(doc.GetVatBookingDate(), doc.IssueDate());
    // The same limit looked at backwards, on the other book's date: 10 January 2006 is exactly 365
    // days earlier and is kept.
    doc.SetKpirBookingDate(doc.IssueDate() - 365);
    EXPECT_EQ(doc.GetKpirBookingDate(), doc.IssueDate() - 365);
}

// The captions name the two sides by their part in the document, so they swap between a sale and a
// purchase. In the RR invoice the seller is the farmer and the buyer is the one who issues the
// document.
TEST_F(KindsTest, CaptionsAndTitles)
{
    struct Case {
        std::unique_ptr<TCustomFaktura> Doc;
        const char16_t *Firma, *Kontrahent;
    } cases[] = {
        {Doc<TFaktura>({&TCustomFaktura::SetVatInvoice}), u"Sprzedawca", u"Nabywca:"},
        {Doc<TFakturaZakupowa>(), u"Nabywca", u"Dostawca"},
        {Doc<TPZtka>(), u"Wystawca - Magazyn przyjmie:", u"Dostawca"},
        {Doc<TMMka>(), u"Wystawca - Magazyn wyda:", u"Odbiorca - Magazyn przyjmie:"},
        {Doc<TWZtka>(), u"Dostawca - Magazyn wyda:", u"Odbiorca"},
        {Doc<TZamowienieDlaDostawcy>(), u"Zamawiający:", u"Dostawca"},
        {Doc<TFaktura>({&TCustomFaktura::SetVatInvoice, &TCustomFaktura::SetRrInvoice}), u"Sprzedawca - Rolnik ryczałtowy:", u"Nabywca - Wystawca dokumentu"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.Doc->GetFirmaCaption(), QString::fromUtf16(c.Firma)) << c.Doc->ClassName().toStdString();
        EXPECT_EQ(c.Doc->GetKontrahentCaption(), QString::fromUtf16(c.Kontrahent));
    }
    // With no due date set the caption has no bracket at all. The day is written without a leading
    // zero and the month with one: 5-06-2007.
    TFaktura doc;
    doc.SetVatInvoice(true);
    doc.SetNumber(QStringLiteral("FV/3/2007"));
    doc.SetIssueDate(EncodeDate(2007, 6, 5));
    EXPECT_EQ(doc.GetCaptionWithDue(), QStringLiteral("Faktura VAT FV/3/2007 z 5-06-2007"));
    doc.SetDueDate(EncodeDate(2007, 6, 19));
    EXPECT_EQ(doc.GetCaptionWithDue(), QStringLiteral("Faktura VAT FV/3/2007 z 5-06-2007 (termin 19-06-2007)"));
    EXPECT_TRUE(doc.GetTitle().startsWith(QStringLiteral("Faktura VAT nr FV/3/2007 z dnia ")));
    // The status text is taken from the options, one for a document still to be paid and another
    // once SetPaid(true) was called.
    EXPECT_EQ(doc.GetStatusCaption(), Opcje().TrescPokwitowaniaPlatnosc);
    doc.SetPaid(true);
    EXPECT_EQ(doc.GetStatusCaption(), Opcje().TrescPokwitowaniaZwyklego);
}

// The amount is the gross one with a sign: 100 net at 22% gives 122 for a sale and -122 for a
// purchase. The tax is counted even though the sale has no VAT flag and is called "Rachunek".
TEST_F(KindsTest, StandardSummarySignsSalesAndPurchases)
{
    TFaktura sale;
    sale.SetNumber(QStringLiteral("FV/1"));
    AddLine(sale, "1", "100", 22);
    TvqxStdDane d;
    sale.GetStdDane(d);
    EXPECT_EQ(d.Kwota, Zl("122"));
    EXPECT_EQ(d.Numer, QStringLiteral("FV/1"));
    EXPECT_EQ(d.Dokument, QStringLiteral("Rachunek"));
    TFakturaZakupowa purchase;
    AddLine(purchase, "1", "100", 22);
    // The same record is filled a second time, so GetStdDane has to overwrite the amount left by
    // the sale.
    purchase.GetStdDane(d);
    EXPECT_EQ(d.Kwota, Zl("-122"));
}

// The two documents differ in number from the start and still count as the same; a changed
// quantity or a changed buyer's name makes them different.
TEST_F(KindsTest, SameDocumentWhateverItsNumber)
{
    TFaktura a, b;
    a.SetNumber(QStringLiteral("FV/1"));
    b.SetNumber(QStringLiteral("FV/2"));
    for (TFaktura *d : {&a, &b}) {
        d->DaneKontrahenta.Edit().Nazwa = QStringLiteral("Klient");
        AddLine(*d, "2", "10", 22, QStringLiteral("Kabel"));
    }
    EXPECT_TRUE(a.IsSame(&b));
    b.Line(0)->SetQuantity(Zl("3"));
    EXPECT_FALSE(a.IsSame(&b));
    // The quantity goes back to 2 first, so that the next difference can come from the buyer's
    // name alone.
    b.Line(0)->SetQuantity(Zl("2"));
    b.DaneKontrahenta.Edit().Nazwa = QStringLiteral("Inny");
    EXPECT_FALSE(a.IsSame(&b));
}

TEST_F(KindsTest, CompactMergesEqualLines)
{
    TScriptedUiHooks ui;
    TFaktura doc;
    AddLine(doc, "1", "10", 22, QStringLiteral("A"));
    AddLine(doc, "2", "10", 22, QStringLiteral("B"));
    AddLine(doc, "3", "10", 22, QStringLiteral("A"));
    // The answers are lined up before the call, in the order the messages come: the question
    // first, then the count of lines before and after.
    ui.ExpectMessage(true, QStringLiteral(u"Czy skompaktować fakturę?"));
    ui.ExpectMessage(true, QStringLiteral(u"Było pozycji: 3\r\nPozostało: 2"));
    EXPECT_TRUE(doc.Compact());
    ASSERT_EQ(doc.LineCount(), 2);
    // The two lines "A" of 1 and 3 pieces become one of 4. It stands after "B", at index 1, so the
    // merged line keeps the later place.
    EXPECT_EQ(doc.Line(1)->Quantity(), Zl("4"));
    // Both messages are agreed to again, but with no equal lines left Compact() returns false: the
    // result tells whether anything was merged, not whether the user agreed.
    ui.ExpectMessage(true).ExpectMessage(true);
    EXPECT_FALSE(doc.Compact());
}

} // namespace
