// Customer orders: entry, the pasted order, advances, fulfilment and the
// orders module.
#include "documents/ListModuleTestSupport.h"
#include "support/SellerData.h"
#include "support/ErrorText.h"

#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "documents/ModulZamowienia.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelTowary.h"
#include "documents/Zamowienia.h"
#include "documents/ZaplataZaFakture.h"
#include "ui/ClickableLabel.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxPanel.h"
#include "ui/WizardButton.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "app/PrintTemplates.h"
#include "app/CommandRegistry.h"
#include "printing/PrintingStartup.h"
#include "documents/DocumentsParts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Takes customer orders through entry by hand or from a pasted mail, advances, fulfilment by an
// invoice or a bill, copying, printing and mailing, using the real dialogs and the orders module.
// The fixture sets up a seller and a buyer, and Order puts pending orders with their data on the
// global list. Fulfil answers the fulfilment dialog from a callback queued on the seam, after
// which LastInvoice fetches the document made. Whatever a step will ask has to be queued before
// that step. Where a test saves, frees and restarts the lists, documents must be fetched again, as
// the earlier pointers are no longer valid.
class Zamowienia : public ListModuleTest {
protected:
    Zamowienia()
    {
        DocumentsServices().PrintFakturaFormAuto.Register([](tVqxObject *, bool) { return true; });
        Opcje().PytajoMagazyn = false;
        user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        user->Dane.NIP = QStringLiteral("111-111-11-11");
        CompleteSellerData(user->Dane);
        UsersList()->Add(user);
        buyer.Firma = QStringLiteral("Odbiorca");
        buyer.Nazwa = QStringLiteral("Odbiorca");
        buyer.NIP = QStringLiteral("222-222-22-22");
    }

    // Rows are grid rows, so the first line of an order is row 1. The grid grows when needed: row
    // 2 requires three rows. Recalculate comes last, once the whole line is in place.
    static void TypeLine(TVqxForm &form, int row, const QString &name, const QString &quantity,
                         const QString &price, const QString &vat)
    {
        TePanelTowary &t = *form.findChild<TePanelTowary *>();
        if (t.RowCount() <= row)
            t.sg->setRowCount(row + 1);
        t.SetCell(row, TePanelTowary::colNazwa, name);
        t.SetCell(row, TePanelTowary::colIlosc, quantity);
        t.SetCell(row, TePanelTowary::colJm, QStringLiteral("szt."));
        t.SetCell(row, TePanelTowary::colCena, price);
        t.SetCell(row, TePanelTowary::colVAT, vat);
        t.Recalculate();
    }
    // A pending order of the lines (quantity, net price, rate) for the buyer.
    TFaktura *Order(const QString &number, std::initializer_list<std::tuple<const char *, const char *, int>> lines)
    {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        // This mark is what makes the order pending. Fulfilment clears it, and a copy of a
        // fulfilled order gets it back.
        d->SetOrderConfirmed(true);
        d->SetNumber(number);
        d->SetIssueDate(Today());
        d->SetOrderDate(Today());
        d->DaneKontrahenta = buyer;
        d->DaneFirmy = user->Dane;
        for (const auto &[q, p, r] : lines)
            AddLine(*d, q, p, r);
        CustomerOrdersList()->Add(d);
        return d;
    }
    // The number is worked out before the advance is added, so the first one gets 0 + 1 = 1. The
    // flag is updated after the Add, since it has to take the new advance into account.
    static TRata *AddAdvance(TCustomFaktura &order, const char *amount)
    {
        auto *advance = new TRata;
        advance->SetAmount(Zl(amount));
        advance->SetNumber(ZaliczkiCount(order) + 1);
        order.Wplaty().Add(advance);
        UpdateZaliczkiFlag(order);
        return advance;
    }
    // Fulfils the order through the dialog, set up by setup.
    // A refusal expected, when given, is answered.
    bool Fulfil(TCustomFaktura *order, std::function<void(TeRealizacjaZamowienia &)> setup,
                const QString &refusal = QString())
    {
        // Queued here, but run inside RealizujZamowienie while the dialog is open.
        seam.ExpectForm(QStringLiteral("TeRealizacjaZamowienia"), [this, setup, refusal](TVqxForm &form) {
            auto &f = static_cast<TeRealizacjaZamowienia &>(form);
            // Cleared before setup runs, so a test that wants stock taken can still check it
            // again.
            f.cbStanyMagazynowe->setChecked(false);
            setup(f);
            if (!refusal.isEmpty())
                seam.ExpectMessage(true, refusal);
            PressButton(form, QStringLiteral("bWystawFakture"));
            // No modal result means the dialog refused and is still open. It has to be cancelled
            // here, or the call that opened it would not return; Fulfil then gives false.
            if (f.ModalResult() == mrNone) {
                // Refused after changes: leaving asks first.
                if (f.DataChanged())
                    seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
                PressButton(form, QStringLiteral("bAnuluj"));
            }
        });
        return RealizujZamowienie(order);
    }
    // Relies on new invoices being appended to the end of the list. An empty list or a last item
    // of another type gives nullptr.
    TCustomFaktura *LastInvoice()
    {
        tVqxList *list = InvoicesList();
        return list->Count() ? dynamic_cast<TCustomFaktura *>(list->GetItem(list->Count() - 1)) : nullptr;
    }

    tVqxItem *user = nullptr;
    TDane buyer;
};

// One order goes from the entry dialog to the file and back, then through the module to an
// invoice. Its lines, 2 at 50 and 1 at 100, make 200 net, 44 VAT and 244 gross, and these totals
// must hold both after reading and on the invoice.
TEST_F(Zamowienia, OrderRoadFromEntryToTheSingleLineInvoice)
{
    // The dialog takes its buyer from the current contractor; the script types only the lines.
    const qsizetype at = AddContractor(buyer);
    ContractorsList()->SetCurrent(ContractorsList()->GetItem(at));
    seam.ExpectForm(QStringLiteral("TeNoweZamowienie"), [](TVqxForm &form) {
        // The payment terms as they come: "zapłacono" (paid at issue).
        auto *terms = form.findChild<QComboBox *>(QStringLiteral("cbJakPlatnosc"));
        // A failed ASSERT here leaves just the callback, not the test, so OK would not be pressed.
        ASSERT_NE(terms, nullptr);
        EXPECT_EQ(terms->currentText(), QStringLiteral(u"zapłacono"));
        TypeLine(form, 1, QStringLiteral("Alfa"), QStringLiteral("2"), QStringLiteral("50"), QStringLiteral("22"));
        TypeLine(form, 2, QStringLiteral("Beta"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("22"));
        PressButton(form, QStringLiteral("bOK"));
    });
    seam.ExpectMessage(true, QStringLiteral(u"Zamówienie zostało wprowadzone."));
    ASSERT_TRUE(OpenNewDocument(51));
    ASSERT_TRUE(seam.AllAnswered());

    // Saving and rebuilding the lists makes the checks below look at what was stored, not at the
    // object the dialog left in memory.
    SaveAllLists();
    FreeDocumentLists();
    StartDocumentLists();
    ASSERT_EQ(CustomerOrdersList()->Count(), 1);
    auto *order = dynamic_cast<TCustomFaktura *>(CustomerOrdersList()->GetItem(0));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->Number(), QStringLiteral("Zam/1/2007"));
    EXPECT_TRUE(order->OrderConfirmed());
    EXPECT_TRUE(order->VatInvoice());
    EXPECT_EQ(order->GetNetTotal(), Zl("200"));
    EXPECT_EQ(order->GetVatTotal(), Zl("44"));
    EXPECT_EQ(order->GetGrossTotal(), Zl("244"));
    EXPECT_EQ(order->DaneKontrahenta->Firma, QStringLiteral("Odbiorca"));
    // Those terms say how it is to be paid; nothing was: all of it is due.
    EXPECT_FALSE(order->Paid());
    EXPECT_FALSE(order->MarkedPaid());
    EXPECT_EQ(order->Wplaty().RawCount(), 0);
    EXPECT_EQ(order->GetRemaining(), Zl("244"));

    auto *m = Open<TeModulZamowienia>(244);
    ASSERT_NE(m, nullptr);
    const int row = RowOf(*m->sg, order);
    ASSERT_GE(row, 1);
    EXPECT_EQ(Plain(m->sg->Cell(row, 1)), QStringLiteral("Zam/1/2007"));

    ASSERT_TRUE(Fulfil(order, [](TeRealizacjaZamowienia &f) { f.cbFakturaJednopozycyjna->setChecked(true); }));
    TCustomFaktura *invoice = LastInvoice();
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->Number(), QStringLiteral("Faktura/1/2007"));
    // Both order lines become one line of 1 "kpl." priced at the order's net total of 200, which
    // at 22% comes to the same 244 gross.
    ASSERT_EQ(invoice->LineCount(), 1);
    EXPECT_EQ(invoice->Line(0)->Unit(), QStringLiteral("kpl."));
    EXPECT_EQ(invoice->Line(0)->Quantity(), Zl("1"));
    EXPECT_EQ(invoice->Line(0)->Price(), Zl("200"));
    EXPECT_EQ(invoice->GetGrossTotal(), Zl("244"));
    EXPECT_FALSE(invoice->OrderConfirmed());
    // The order is not removed by fulfilment. It stays on its list, no longer pending and carrying
    // the number of its invoice.
    EXPECT_FALSE(order->OrderConfirmed());
    EXPECT_EQ(order->FollowUpDocument(), QStringLiteral("Faktura/1/2007"));
    EXPECT_FALSE(order->StockSettled()) << "no stock taken with the box unchecked";
    // Fulfilment was started past the module, so its grid has to be refreshed by hand before the
    // state and invoice number can be read.
    m->RefreshList();
    EXPECT_EQ(Plain(m->sg->Cell(RowOf(*m->sg, order), 3)), QStringLiteral("OK"));
    EXPECT_EQ(Plain(m->sg->Cell(RowOf(*m->sg, order), 9)), QStringLiteral("Faktura/1/2007"));

    // A fulfilled order is neither fulfilled nor edited again.
    m->sg->SetCurrentCell(RowOf(*m->sg, order), 1);
    // ErrorTextOf runs the command and returns the text of the error it raises, so a refusal can
    // be compared. Both commands work on the current row.
    EXPECT_EQ(ErrorTextOf([m] { m->ZrealizujOczekujacaFakture1Click(); }),
              QStringLiteral(u"Zamówienie zostało już zrealizowane, nie można go zrealizować!"));
    EXPECT_EQ(ErrorTextOf([m] { m->bZmienZamowieniaClick(); }),
              QStringLiteral(u"Zamówienie zostało już zrealizowane, nie można go zmienić!"));
    EXPECT_TRUE(seam.AllAnswered());
}

// An order's payment terms ("zapłacono" when issued is the payment panel's
// default) say how it is to be paid, not that it was: the invoice made from
// it starts with nothing paid, and read again it stays so (no "[AUTO]"
// payment made of a paid mark); what the payments dialog records is paid.
TEST_F(Zamowienia, TheInvoiceOfAnOrderIsDueUntilPaid)
{
    // Each order is 244 gross, so paying 100 leaves 144 and is not settled, while paying 244
    // leaves 0 and is.
    const struct {
        const char *What;
        const char *PaidAtOnce; // in the payments dialog ("rozlicz zapłatę"); nullptr: not opened
        const char *Remaining;
        bool Settled;
    } cases[] = {
        {"nothing paid", nullptr, "244", false},
        {"100,00 paid at once", "100", "144", false},
        {"all paid at once", "244", "0", true},
    };
    // Orders and invoices of earlier cases stay on the lists, so every case needs its own order
    // number.
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QString orderNumber = QStringLiteral("Zam/%1/2007").arg(++number);
        TFaktura *order = Order(orderNumber, {{"2", "50", 22}, {"1", "100", 22}});
        // A paid mark with no payment, as orders entered with the panel's default
        // terms were stored before (or as one is ticked in the order's editor).
        order->SetPaid(true);
        order->SetMarkedPaid(true);
        order->SetPaymentDate(Today());
        // The payments dialog opens once the invoice is made: expected from
        // within the fulfilment dialog, after it in the queue.
        const auto payments = [this, &c] {
            seam.ExpectForm(QStringLiteral("TeZaplataZaFakture"), [this, &c](TVqxForm &form) {
                auto &z = static_cast<TeZaplataZaFakture &>(form);
                form.show();
                // The order's paid mark must not count here: the dialog starts with a sum of zero
                // and the whole 244 still to pay.
                EXPECT_EQ(z.lbSumaWplat->text(), MoneyToText(Money()));
                EXPECT_EQ(z.lbPozostajeDoZAplaty->text(), MoneyToText(Zl("244")));
                // The box proposes the full amount due, and the answer replaces it with the
                // payment of this case. It is queued before the click that opens the box.
                seam.ExpectInputBox([&c](const TInputBoxRequest &r, TInputBoxResult &res) {
                    EXPECT_EQ(r.Amount[0], Zl("244").Units());
                    res.Amount[0] = Zl(c.PaidAtOnce).Units();
                });
                z.bDodajZaliczkiWplatyClick();
                PressButton(form, QStringLiteral("bOK"));
            });
        };
        ASSERT_TRUE(Fulfil(order, [&c, &payments](TeRealizacjaZamowienia &f) {
            // The pointer is used as a yes or no: nullptr leaves the box unchecked and no payments
            // dialog is queued.
            f.cbRozliczZaplate->setChecked(c.PaidAtOnce);
            if (c.PaidAtOnce)
                payments();
        }));
        EXPECT_TRUE(seam.AllAnswered());
        TCustomFaktura *invoice = LastInvoice();
        ASSERT_NE(invoice, nullptr);
        const QString invoiceNumber = invoice->Number();
        // Run twice, on the invoice just made and on the one read from file, so a payment invented
        // or lost by storing shows up as a difference between the two.
        const auto check = [&](const TCustomFaktura &d) {
            EXPECT_EQ(d.Paid(), c.Settled) << "the list's \"Zapł.\"";
            EXPECT_EQ(d.GetRemaining(), Zl(c.Remaining));
            // The paid amount follows from the remaining one: 244 - 144 = 100 in the second case.
            EXPECT_EQ(d.GetPaidAmount(), Zl("244") - Zl(c.Remaining));
            EXPECT_EQ(d.Wplaty().RawCount(), c.PaidAtOnce ? 1 : 0);
            EXPECT_EQ(d.IsOverdue(), false);
        };
        check(*invoice);
        SaveAllLists();
        FreeDocumentLists();
        StartDocumentLists();
        const TCustomFaktura *read = nullptr;
        // The invoice is searched for by number, since the old pointer went with the freed lists
        // and invoices of earlier cases are read back too.
        for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
            if (auto *d = dynamic_cast<const TCustomFaktura *>(InvoicesList()->GetItem(i)); d && d->Number() == invoiceNumber)
                read = d;
        ASSERT_NE(read, nullptr);
        SCOPED_TRACE("read again");
        check(*read);
    }
}

// A paid mark stored without payments: an order's came from its terms (so
// earlier orders were stored) and is no payment; a document of the older
// format, kept before payments were recorded, still gets its payment.
TEST_F(Zamowienia, AStoredPaidMarkIsAPaymentOnlyOutsideTheOrders)
{
    // List is a function and not a list pointer, because the lists are freed and made again within
    // each case. The document is 2 at 100 net, so 244 gross: no payment leaves all of it due,
    // while the one payment made for an invoice covers it whole.
    const struct {
        const char *What;
        tVqxList *(*List)();
        int Payments;
        const char *Remaining;
    } cases[] = {
        {"an order", CustomerOrdersList, 0, "244"},
        {"an invoice", InvoicesList, 1, "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(QStringLiteral("D/1/2007"));
        d->SetIssueDate(Today());
        d->DaneKontrahenta = buyer;
        d->DaneFirmy = user->Dane;
        AddLine(*d, "2", "100", 22);
        d->SetPaid(true);
        d->SetMarkedPaid(true);
        d->SetPaymentDate(Today());
        c.List()->Add(d);
        SaveAllLists();
        FreeDocumentLists();
        StartDocumentLists();
        // Both cases use the same document number, but each has its own list, so exactly one is
        // found.
        ASSERT_EQ(c.List()->Count(), 1);
        auto *read = dynamic_cast<TCustomFaktura *>(c.List()->GetItem(0));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Wplaty().RawCount(), c.Payments);
        EXPECT_EQ(read->GetRemaining(), Zl(c.Remaining));
    }
}

// The two refusals are separate checks. Rates 22 and 7 fail because they differ; 7 and 7 agree and
// so get as far as the second check, which accepts only 22.
TEST_F(Zamowienia, SingleLineInvoiceNeedsOneRateOf22)
{
    const struct {
        int First, Second;
        const char16_t *Message;
    } cases[] = {
        {22, 7, u"Faktura może być jednopozycyjna tylko wtedy, gdy wszystkie pozycje są w tej samej stawce VAT!"},
        {7, 7, u"Jednopozycyjna faktura dostępna jest tylko dla stawki VAT 22%!"},
    };
    for (const auto &c : cases) {
        TFaktura *order = Order(QStringLiteral("Zam/9/2007"), {{"1", "10", c.First}, {"1", "20", c.Second}});
        EXPECT_FALSE(Fulfil(
            order, [](TeRealizacjaZamowienia &f) { f.cbFakturaJednopozycyjna->setChecked(true); },
            QString::fromUtf16(c.Message)));
        // A refusal must leave nothing behind: no invoice is made, and the order is still pending
        // with no follow-up, so it can be fulfilled later.
        EXPECT_EQ(InvoicesList()->Count(), 0);
        EXPECT_TRUE(order->OrderConfirmed());
        EXPECT_TRUE(order->FollowUpDocument().isEmpty());
    }
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(Zamowienia, BillsOnlyFulfilmentMakesABill)
{
    // Set before the dialog opens, since the caption of its button already depends on it.
    Opcje().TylkoRachunki = true;
    TFaktura *order = Order(QStringLiteral("Zam/1/2007"), {{"1", "10", 22}});
    ASSERT_TRUE(Fulfil(order, [](TeRealizacjaZamowienia &f) {
        EXPECT_TRUE(f.bWystawFakture->text().contains(QStringLiteral("Wystaw rachunek!")));
    }));
    TCustomFaktura *bill = LastInvoice();
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->Number(), QStringLiteral("RK/1/2007"));
    // The order itself is a VAT one; the option alone turns what is made from it into a bill
    // without VAT.
    EXPECT_TRUE(bill->WithoutVat());
    EXPECT_FALSE(bill->VatInvoice());
    EXPECT_EQ(order->FollowUpDocument(), QStringLiteral("RK/1/2007"));
}

TEST_F(Zamowienia, PastedLinesFillThePartyByTheirNames)
{
    TDane d;
    // Preset so that the bare "Kraj" line of the text can be seen to empty it.
    d.Kraj = QStringLiteral("Polska");
    QStringList rest;
    // The text mixes both kinds of line end, a blank line, spaces around names and values, and a
    // missing space after a colon. None of these may keep a known field from being read.
    ParsePastedOrder(QStringLiteral(u"E-mail: jan@example.com\r\nMiejscowość :Nie\r\nMiejscowość: Kraków\n"
                                    u"Telefon komórkowy: 600\n www: http://example.com:80/a \nKraj\n\n"
                                    u"Imię: Jan\nNazwisko:Kowalski\nBlok 2 × 10,00"),
                     d, rest);
    EXPECT_EQ(d.Email, QStringLiteral("jan@example.com"));
    EXPECT_EQ(d.Miasto, QStringLiteral(u"Kraków"));
    // Only the first colon parts the name from the value, so those inside the address survive.
    EXPECT_EQ(d.WWW, QStringLiteral("http://example.com:80/a"));
    EXPECT_TRUE(d.Kraj.isEmpty());
    EXPECT_EQ(d.Imie, QStringLiteral("Jan"));
    EXPECT_EQ(d.Nazwisko, QStringLiteral("Kowalski"));
    EXPECT_TRUE(d.Telefon.isEmpty());
    // Lines that fit no field are kept whole and in their order, and the blank line is dropped. A
    // space before the colon is enough for "Miejscowość" not to be recognised, and "Telefon
    // komórkowy" is not taken for "Telefon", which is why the phone stayed empty.
    EXPECT_EQ(rest, (QStringList{QStringLiteral(u"Miejscowość :Nie"), QStringLiteral(u"Telefon komórkowy: 600"),
                                 QStringLiteral(u"Blok 2 × 10,00")}));

    // The evaluation names the first failing check.
    EXPECT_EQ(EvaluateOrderBuyer(d), QStringLiteral(u"Brak nazwy firmy!"));
    d.Firma = QStringLiteral("Firma");
    d.Adres = QStringLiteral("Długa 1");
    d.Kod = QStringLiteral("30-001");
    EXPECT_EQ(EvaluateOrderBuyer(d), QStringLiteral(u"Brak numeru telefonu!"));
    // Town and phone are now both missing and the town is the one reported, so it is checked
    // before the phone.
    d.Miasto.clear();
    EXPECT_EQ(EvaluateOrderBuyer(d), QStringLiteral(u"Brak miejscowości!"));
    d.Miasto = QStringLiteral(u"Kraków");
    d.Telefon = QStringLiteral("12 345 67 89");
    d.NIP = QStringLiteral("222-222-22-22");
    // An empty text means that every check passed.
    EXPECT_EQ(EvaluateOrderBuyer(d), QString());
}

// The wizard is run twice with the same buyer. The first run starts from a useless clipboard and
// is refused until the mail is put in by hand; the second finds the mail on the clipboard. Two
// orders must result, but one contractor.
TEST_F(Zamowienia, PastedOrderWizardMakesTheOrderAndTheContractorOnce)
{
    const QString mail = QStringLiteral(u"Zamówienie nr 15\nImię: Jan\nNazwisko: Kowalski\nFirma: Kowalski i S-ka\nNIP: 222-222-22-22\n"
                                        u"Adres: Długa 1\nKod: 30-001\nMiejscowość: Kraków\nTelefon: 12 345 67 89\n"
                                        u"E-mail: jan@example.com\nTowar: Alfa 2 szt.");
    for (int run = 0; run < 2; ++run) {
        // Set before the wizard opens, as it picks the clipboard up by itself: the second run
        // types nothing on the first page. Nine lines of digits are not accepted as an order.
        UiHooks().SetClipboardText(run == 0 ? QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9") : mail);
        seam.ExpectForm(QStringLiteral("TeNoweZamowieniezInternetu"), [&, run](TVqxForm &form) {
            auto &w = static_cast<TeNoweZamowieniezInternetu &>(form);
            if (run == 0) {
                seam.ExpectMessage(true, QStringLiteral(u"Wstaw treść zamówienia ze Schowka!"));
                PressButton(form, QStringLiteral("bDalej"));
                EXPECT_EQ(w.nb->PageIndex(), 0);
                w.mZam->setPlainText(mail);
            }
            PressButton(form, QStringLiteral("bDalej"));
            ASSERT_EQ(w.nb->PageIndex(), 1);
            EXPECT_TRUE(w.lbOcenaDanych->Caption().contains(QStringLiteral(u"Dane klienta wyglądają OK.")))
                << w.lbOcenaDanych->Caption().toStdString();
            // Lines not used for the buyer's data are carried to the goods page, while recognised
            // ones such as the surname are left out.
            EXPECT_TRUE(w.mTowary->toPlainText().contains(QStringLiteral("Towar: Alfa")));
            EXPECT_FALSE(w.mTowary->toPlainText().contains(QStringLiteral("Kowalski")));
            PressButton(form, QStringLiteral("bDalej"));
            ASSERT_EQ(w.nb->PageIndex(), 2);
            // The price typed in this wizard includes VAT: 2 at 12,20 gives the 24,40 gross
            // checked below. In the ordinary order dialog the same column is net.
            TypeLine(form, 1, QStringLiteral("Alfa"), QStringLiteral("2"), QStringLiteral("12,20"),
                     QStringLiteral("22"));
            PressButton(form, QStringLiteral("bDalej"));
            ASSERT_EQ(w.nb->PageIndex(), 3);
            seam.ExpectMessage(true, QStringLiteral(u"Zamówienie zostało wprowadzone."));
            PressButton(form, QStringLiteral("bDalej"));
        });
        ASSERT_TRUE(OpenNewDocument(54));
        ASSERT_TRUE(seam.AllAnswered());
    }
    ASSERT_EQ(CustomerOrdersList()->Count(), 2);
    auto *order = dynamic_cast<TCustomFaktura *>(CustomerOrdersList()->GetItem(1));
    EXPECT_EQ(order->Number(), QStringLiteral("Zam/2/2007"));
    EXPECT_EQ(order->DaneKontrahenta->Miasto, QStringLiteral(u"Kraków"));
    EXPECT_EQ(order->DaneKontrahenta->Email, QStringLiteral("jan@example.com"));
    EXPECT_EQ(order->GetGrossTotal(), Zl("24,40"));
    EXPECT_TRUE(order->OrderConfirmed());
    int found = 0;
    // Counts by mail address over the whole list, so a contractor added again by the second run
    // would make it 2.
    for (qsizetype i = 0; i < ContractorsList()->Count(); ++i)
        if (auto *c = dynamic_cast<tVqxItem *>(ContractorsList()->GetItem(i)))
            found += c->Dane.Email == QStringLiteral("jan@example.com");
    EXPECT_EQ(found, 1);
}

// The advance is a gross amount and the invoice is worked back from it: 123 / 1,22 = 100,82 net,
// which leaves 22,18 VAT. The order's own gross of 610 plays no part.
TEST_F(Zamowienia, AdvanceInvoiceIsPricedAtTheAdvanceGross)
{
    const qsizetype at = AddContractor(buyer);
    ContractorsList()->SetCurrent(ContractorsList()->GetItem(at));
    TFaktura *order = Order(QStringLiteral("Zam/1/2007"), {{"1", "500", 22}});
    TRata *advance = AddAdvance(*order, "123");
    seam.ExpectForm(QStringLiteral("TeNowaFakturaZaliczkowa"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bOK")); });
    ASSERT_TRUE(FakturaDoZaliczki(*order, *advance));
    TCustomFaktura *invoice = LastInvoice();
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->GetNetTotal(), Zl("100,82"));
    EXPECT_EQ(invoice->GetVatTotal(), Zl("22,18"));
    EXPECT_EQ(invoice->GetGrossTotal(), Zl("123"));
    EXPECT_EQ(invoice->DaneKontrahenta->Firma, QStringLiteral("Odbiorca"));

    // Several rates: no advance invoice.
    TFaktura *mixed = Order(QStringLiteral("Zam/2/2007"), {{"1", "10", 22}, {"1", "10", 7}});
    // No form is queued for this call, because the refusal has to come as an error before the
    // dialog opens.
    EXPECT_TRUE(ErrorTextOf([&] { FakturaDoZaliczki(*mixed, *AddAdvance(*mixed, "10")); })
                    .startsWith(QStringLiteral(u"Fakturę zaliczkową mogę automatycznie")));
    EXPECT_TRUE(seam.AllAnswered());
}

// Advances (TRata) and payments (TWplata) share one collection, and the module must tell them
// apart. The first order has just a card payment; the second has a paid advance of 30, a cancelled
// one of 5 and a card payment of 7.
TEST_F(Zamowienia, AdvancesInTheModule)
{
    TFaktura *withCard = Order(QStringLiteral("Zam/1/2007"), {{"1", "100", 22}});
    auto *card = new TWplata;
    card->SetAmount(Zl("50"));
    card->SetCard(true); // card: an advance's b[1] would mean cancelled
    withCard->Wplaty().Add(card);
    UpdateZaliczkiFlag(*withCard);
    TFaktura *order = Order(QStringLiteral("Zam/2/2007"), {{"1", "100", 22}});
    TRata *paid = AddAdvance(*order, "30");
    paid->SetPaid(true);
    TRata *cancelled = AddAdvance(*order, "5");
    cancelled->SetCancelled(true);
    order->Wplaty().Add([] {
        auto *p = new TWplata;
        p->SetAmount(Zl("7"));
        p->SetCard(true);
        return p;
    }());

    auto *m = Open<TeModulZamowienia>(244);
    ASSERT_NE(m, nullptr);
    const int cardRow = RowOf(*m->sg, withCard), row = RowOf(*m->sg, order);
    // With no advances the cells stay blank and do not show a zero.
    EXPECT_TRUE(Plain(m->sg->Cell(cardRow, 7)).isEmpty());
    EXPECT_TRUE(Plain(m->sg->Cell(cardRow, 8)).isEmpty());
    // The cancelled advance still counts, hence 2, but its 5 is not in the sum of 30, and neither
    // is the card payment of 7.
    EXPECT_EQ(Plain(m->sg->Cell(row, 7)), QStringLiteral("2"));
    EXPECT_EQ(Plain(m->sg->Cell(row, 8)), Plain(MoneyPriceHtml(Zl("30"))));
    EXPECT_EQ(Plain(m->sg->Cell(m->sg->RowCount() - 1, 7)), QStringLiteral("2")) << "a count, not money";

    m->sg->SetCurrentCell(cardRow, 1);
    // Moving the current cell from code is followed by the click handler, which decides whether
    // the advances panel is shown for that order.
    m->sgClick();
    EXPECT_FALSE(m->pZaliczki->isVisibleTo(m));
    m->sg->SetCurrentCell(row, 1);
    m->sgClick();
    ASSERT_TRUE(m->pZaliczki->isVisibleTo(m));
    EXPECT_EQ(RowOf(*m->sgZaliczki, paid), 1);
    EXPECT_EQ(RowOf(*m->sgZaliczki, cancelled), 2);
    EXPECT_EQ(m->sgZaliczki->RowCount(), 4) << "two advances, title and footer; no payment";

    m->sgZaliczki->SetCurrentCell(1, 1);
    EXPECT_EQ(ErrorTextOf([m] { m->bZaplaconoClick(); }), QStringLiteral(u"Zaliczka została już uiszczona!"));
    // Refused with an error and not with a question, so nothing is queued on the seam and both
    // orders remain.
    EXPECT_EQ(ErrorTextOf([m] { m->bUsunZamowienieClick(); }),
              QStringLiteral(u"To zamówienie ma wprowadzone zaliczki!\r\nNie można usunąć takiego zamówienia."));
    EXPECT_EQ(CustomerOrdersList()->Count(), 2);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(Zamowienia, TheOrderPrintsAsAnOfferAndAsACostEstimate)
{
    RegisterPrintingParts();
    ResetPrinters();
    // One copy besides the original, which is why two pages are expected for each printout.
    Opcje().IleKopii = 1;
    TFaktura *order = Order(QStringLiteral("Zam/3/2007"), {{"2", "50", 22}});
    auto *m = Open<TeModulZamowienia>(244);
    ASSERT_NE(m, nullptr);
    m->sg->SetCurrentCell(RowOf(*m->sg, order), 1);
    m->sgClick();
    const struct {
        const char *button;
        QString title;
    } cases[] = {{"bDrukujOferte", QStringLiteral("Oferta")}, {"bKosztorys", QStringLiteral("Kosztorys")}};
    for (const auto &c : cases) {
        auto *button = m->findChild<TvqxClickableLabel *>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        {
            // The inner block ends the life of these switches right after the click, so they cover
            // just this one printout.
            TPrintSwitches quiet(true, true);
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        }
        // The original and its copy, each under the printout's own title.
        ASSERT_EQ(LastPrintoutPages().size(), 2u) << c.button;
        const QString original = PageTexts(*LastPrintoutPages().at(0)).join(u'\n');
        // The title and the number may be printed as one text or as two; either layout is
        // accepted.
        EXPECT_TRUE(original.contains(c.title + QStringLiteral(" Zam/3/2007")) ||
                    (original.contains(c.title) && original.contains(QStringLiteral("Zam/3/2007"))))
            << original.toStdString();
        EXPECT_TRUE(original.contains(QStringLiteral("Odbiorca")));
        // 2 at 50 is 100 net, and with 22% VAT 122,00.
        EXPECT_TRUE(original.contains(QStringLiteral("122,00"))) << original.toStdString();
        EXPECT_TRUE(PageTexts(*LastPrintoutPages().at(1)).join(u'\n').contains(QStringLiteral("kopia")));
    }
    // Looks through the messages shown during the test: none may say that a printout is
    // unavailable.
    for (const QString &message : seam.Messages())
        EXPECT_FALSE(message.contains(QStringLiteral(u"niedostępna"))) << message.toStdString();
    ResetPrinters();
    UnregisterNewDocumentForms();
}

TEST_F(Zamowienia, TheConfirmationGoesByMailWithTheOrderAsAPageFile)
{
    RegisterPrintingParts();
    InstallProgramTemplates();
    Opcje().IleKopii = 1;
    TFaktura *order = Order(QStringLiteral("Zam/4/2007"), {{"2", "50", 22}});
    // The fixture's buyer has no mail address. It is set on the order itself, which is where the
    // command has to take it from.
    order->DaneKontrahenta.Edit().Email = QStringLiteral("odbiorca@example.pl");
    // The mail transport is the network part's; here it only records.
    QString sentTo, attachment;
    // The recorder writes to locals of this test through references, so it must not stay
    // registered after they are gone; the last line takes it out.
    ShellCommands().SendMail.Register([&](const QString &, const QString &address, const QString &,
                                          const QString &, const QString &file) {
        sentTo = address;
        attachment = file;
        return true;
    });
    auto *m = Open<TeModulZamowienia>(244);
    ASSERT_NE(m, nullptr);
    m->sg->SetCurrentCell(RowOf(*m->sg, order), 1);
    m->sgClick();
    // The action is found by its object name, which speaks of EMF, but the file attached is a PDF,
    // as its extension and first bytes must show.
    QAction *item = m->pmZamowienia->findChild<QAction *>(QStringLiteral("WylijpotwierdzeniemailemjakoEMF1"));
    ASSERT_NE(item, nullptr);
    seam.ExpectMessage(true, QStringLiteral(u"Czy wysłać mail do klienta?"));
    item->trigger();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(sentTo, QStringLiteral("odbiorca@example.pl"));
    EXPECT_TRUE(attachment.endsWith(QStringLiteral(".pdf"))) << attachment.toStdString();
    EXPECT_TRUE(TTempProgramFolder::ReadFile(attachment).startsWith("%PDF"));
    ShellCommands().SendMail.Register(nullptr);
}

TEST_F(Zamowienia, CopyOfAFulfilledOrderIsPendingWithTheNextFreeNumber)
{
    // The counter points at 1, which the order already uses, so the copy has to skip to 2. Finding
    // a free number must not move the counter itself.
    Opcje().NumerZam.Numer = 1;
    TFaktura *order = Order(QStringLiteral("Zam/1/2007"), {{"1", "100", 22}});
    ASSERT_TRUE(Fulfil(order, [](TeRealizacjaZamowienia &) {}));
    // Added so that the original has an advance, and the copy can be seen to start without one.
    AddAdvance(*order, "10");
    auto *m = Open<TeModulZamowienia>(244);
    ASSERT_NE(m, nullptr);
    m->sg->SetCurrentCell(RowOf(*m->sg, order), 1);
    seam.ExpectMessage(true, QStringLiteral(u"Czy skopiować to zamówienie?"));
    m->bSkopiujClick();
    ASSERT_EQ(CustomerOrdersList()->Count(), 2);
    auto *copy = dynamic_cast<TCustomFaktura *>(CustomerOrdersList()->GetItem(1));
    EXPECT_EQ(copy->Number(), QStringLiteral("Zam/2/2007"));
    EXPECT_TRUE(copy->OrderConfirmed());
    EXPECT_TRUE(copy->FollowUpDocument().isEmpty());
    EXPECT_EQ(ZaliczkiCount(*copy), 0);
    EXPECT_EQ(Opcje().NumerZam.Numer, 1) << "the counter stays";

    // The filter hides the fulfilled original and keeps the pending copy. It is switched off again
    // before the footer is read, so that the fulfilled order is there to be counted.
    m->cbTylkoOczekujace->setChecked(true);
    EXPECT_EQ(RowOf(*m->sg, order), -1);
    EXPECT_GE(RowOf(*m->sg, copy), 1);
    m->cbTylkoOczekujace->setChecked(false);
    EXPECT_EQ(Plain(m->sg->Cell(m->sg->RowCount() - 1, 3)), QStringLiteral("1")) << "fulfilled orders counted";
    EXPECT_TRUE(seam.AllAnswered());
}

// "Wyjście" of the module's menu takes the module out of the host panel, as
// the start tab does: its form goes and the orders' file is unlocked.
TEST_F(Zamowienia, TheExitItemClosesTheModule)
{
    Order(QStringLiteral("Zam/1/2007"), {{"1", "100", 22}});
    auto *m = Open<TeModulZamowienia>(244);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->isVisible());
    QAction *exit = m->pmZamowienia->findChild<QAction *>(QStringLiteral("Wyjcie1"));
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text(), QStringLiteral(u"Wyjście"));
    // Checked before the exit as well, so that the unlocked list afterwards is known to be the
    // work of the menu item.
    ASSERT_TRUE(CustomerOrdersList()->Locked);
    exit->trigger();
    // The module is still read after the exit, so closing may hide and detach the form but must
    // not destroy it while the action runs.
    EXPECT_FALSE(m->isVisible());
    EXPECT_NE(EmbeddedForm(), m);
    EXPECT_FALSE(CustomerOrdersList()->Locked);
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace
