// A document the user marks paid has its payment recorded at once, by every
// road that marks it: the listing, the settlements and the next reading of
// the files show the same paid amount, remainder and payments. A warehouse
// note's mark (a WZ done, a stocktaking settled) is no payment, then or
// after a reading.
#include "documents/ListModuleTestSupport.h"

#include "core/DateTimeFormat.h"
#include "data/DataLists.h"
#include "data/SmallRows.h"
#include "app/GridService.h"
#include "documents/ERP_DossierTowaru.h"
#include "documents/EdycjaFaktury.h"
#include "documents/FakturaRR.h"
#include "documents/MojaNowaFaktura.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "ui/CurrencyEdit.h"
#include "ui/LookupCombo.h"

#include "support/SellerData.h"
#include "support/StoredCopy.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <functional>
#include <optional>

namespace {

// What the listing and the settlements read of a document's payment.
struct TPaidState {
    bool Paid = false;
    // What is still owed: the whole gross for a document with no payments, zero when settled, and
    // negative when more was paid than the total, as the -122 cases in the last test expect.
    Money Remaining;
    // Kept in the order of the document's rows, so two states with the same payments in another
    // order compare unequal.
    QStringList Payments; // amount, date, cash / transfer, title

    // Compares the mark, the remainder and every payment text, so a single EXPECT_EQ covers all
    // that a reading could lose or alter.
    bool operator==(const TPaidState &) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when an EXPECT_EQ on two
// states fails. It has to stay in the namespace of TPaidState, otherwise the failure shows raw
// bytes.
void PrintTo(const TPaidState &s, std::ostream *out)
{
    *out << (s.Paid ? "paid" : "unpaid") << ", remaining " << MoneyToText(s.Remaining).toStdString() << ", ["
         << s.Payments.join(QStringLiteral("; ")).toStdString() << "]";
}

// Reduces a document to values that hold no pointer into it, so a state taken before the lists are
// freed can be compared with the document read afterwards.
TPaidState StateOf(const TCustomFaktura &d)
{
    TPaidState s;
    s.Paid = d.Paid();
    s.Remaining = d.GetRemaining();
    // Goes through the raw rows; a row that is not a TWplata is skipped. The method is written
    // from two separate flags, so a payment with neither flag leaves an empty place between two
    // blanks. The five texts go to one arg() call, which fills the places in a single pass, so a
    // "%1" inside a title stays as it is.
    for (qsizetype i = 0; i < d.Wplaty().RawCount(); ++i)
        if (auto *w = dynamic_cast<const TWplata *>(d.Wplaty().RawItem(i)))
            s.Payments << QStringLiteral("%1 %2 %3%4 %5")
                              .arg(MoneyToText(w->Amount()), FormatDateShort(w->RowDate()),
                                   w->Cash() ? QStringLiteral("gotówka") : QString(),
                                   w->Transfer() ? QStringLiteral("przelew") : QString(), w->Title());
    return s;
}

// Gives each test one user, a current contractor and stubbed services. The forms and messages the
// tests meet are scripted through seam, always before the call that opens them.
class PaidMark : public ListModuleTest {
protected:
    PaidMark()
    {
        // Both services are replaced by stubs that do nothing and return true, so no printing form
        // or transfer window opens during a test.
        DocumentsServices().PrintFakturaFormAuto.Register([](tVqxObject *, bool) { return true; });
        DocumentsServices().ShowNewPrzelewFor.Register([](const TDane &, const QString &, Money, TDateTime) { return true; });
        // All three options stay off for the whole fixture. The tests script no form or message
        // for them.
        Opcje().PoFakturzeKPjesliGotowka = false;
        Opcje().PoFakturzeRozliczenieZaplaty = false;
        Opcje().PoFakturzeDrukujPoleceniePrzelewu = false;
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        CompleteSellerData(user->Dane);
        UsersList()->Add(user);
        TDane contractor;
        contractor.Firma = contractor.Nazwa = QStringLiteral("Hurtownia Papieru");
        contractor.NIP = QStringLiteral("123-456-32-18");
        // AddContractor gives the index of the new entry, which GetItem turns into the item that
        // becomes current.
        ContractorsList()->SetCurrent(ContractorsList()->GetItem(AddContractor(contractor)));
    }

    // The quick wizard of an invoice or a bill: a buyer, one line of
    // 1 × 100,00 zł, "Zapłacono" ticked, in cash.
    void QuickWizard(bool bill)
    {
        // The handler is queued here and runs only when the wizard opens at the end of this
        // method. Both kinds go through the same cast, so the bill's form must also be a
        // TeMojaNowaFaktura.
        seam.ExpectForm(QString::fromLatin1(bill ? "TeMojNowyRachunek" : "TeMojaNowaFaktura"), [](TVqxForm &form) {
            auto &w = static_cast<TeMojaNowaFaktura &>(form);
            // The same button serves every page. Four presses are made: past the opening page,
            // after the buyer, after the goods and after the payment, so a page added to the
            // wizard needs another press here.
            const auto next = [&form] { PressButton(form, QStringLiteral("bDalej1")); };
            next();
            w.eNazwa->setText(QStringLiteral("Odbiorca"));
            w.eMiasto->setText(QStringLiteral("Opole"));
            w.eNIP->setText(QStringLiteral("5260250274"));
            next();
            w.goods.eTowar->setEditText(QStringLiteral("Papier"));
            w.goods.cbJM->setEditText(QStringLiteral("szt."));
            w.goods.eCena->SetValue(Zl("100"));
            w.eIlosc->SetValue(Zl("1"));
            // The VAT combo may be null, and then no rate is entered. The gross therefore depends
            // on the wizard, and the test reads it from the finished document instead of expecting
            // a fixed sum.
            if (w.goods.cbVAT)
                w.goods.cbVAT->setEditText(QStringLiteral("22%"));
            w.vqxClickableLabel6Click();
            next();
            w.rbGotowka->setChecked(true);
            w.cbZaplacono->setChecked(true);
            next();
        });
        // Opens the wizard and plays the queued handler through it. The callers take the last item
        // of the list straight after this returns, so the document must be stored by then.
        bill ? MojNowyRachunek() : MojaNowaFaktura();
    }
    static void TypeLine(TVqxForm &form)
    {
        // The panel is looked up among the form's children and used without a check, so this
        // helper fits only forms that contain a TePanelTowary.
        TePanelTowary &t = *form.findChild<TePanelTowary *>();
        // The line is written to row 1, so the grid needs at least two rows before the cells are
        // set.
        if (t.RowCount() < 2)
            t.sg->setRowCount(2);
        t.SetCell(1, TePanelTowary::colNazwa, QStringLiteral("Papier"));
        t.SetCell(1, TePanelTowary::colIlosc, QStringLiteral("1"));
        t.SetCell(1, TePanelTowary::colJm, QStringLiteral("szt."));
        t.SetCell(1, TePanelTowary::colCena, QStringLiteral("100"));
        t.SetCell(1, TePanelTowary::colVAT, QStringLiteral("22"));
        // Has to follow the last SetCell, so that the sums are worked out from the complete line:
        // 1 × 100 at 22%.
        t.Recalculate();
    }
    // The payment panel on "zapłacono" (its usual default), in cash.
    static void PaidOnThePanel() { PanelPlatnosciSetTerms(0, 0, false, QStringLiteral(u"gotówką"), true); }
    // Relies on a new document being appended at the end of its list. An empty list or an item of
    // another type gives nullptr, which the test stops on with ASSERT_NE.
    static TCustomFaktura *Last(tVqxList *list)
    {
        return list->Count() ? dynamic_cast<TCustomFaktura *>(list->GetItem(list->Count() - 1)) : nullptr;
    }
    // Completes a document whose type and number the caller has set: issued today, with one line
    // of 1 × 100 at 22%, so 122,00 gross. It is put on the list only once complete, and the same
    // pointer comes back for further changes.
    static TFaktura *Stored(tVqxList *list, TFaktura *d)
    {
        d->SetIssueDate(Today());
        d->DaneKontrahenta.Edit().Firma = QStringLiteral("Hurtownia Papieru");
        AddLine(*d, "1", "100", 22, QStringLiteral("Papier"));
        list->Add(d);
        return d;
    }
};

// Each road makes one document, whose state is taken, saved, read back and compared. The lists are
// not emptied between roads, so the numbers have to differ within a list for the right document to
// be found again.
TEST_F(PaidMark, EveryRoadThatMarksADocumentPaidRecordsItsPaymentAndAReadingKeepsIt)
{
    const TDateTime today = Today();
    const struct {
        const char *Road;
        // A function and not a list pointer, because the lists are freed and started again for
        // every road. Each call fetches the list that exists at that moment.
        tVqxList *(*List)();
        // The document returned stays on its list, so the pointer is good only until the lists are
        // freed.
        std::function<TCustomFaktura *()> Make;
        bool Payable; // false: a warehouse note, whose mark is no payment
    } roads[] = {
        {"the quick invoice, \"Zapłacono\"", InvoicesList,
         [this] {
             QuickWizard(false);
             return Last(InvoicesList());
         },
         true},
        {"the quick bill, \"Zapłacono\"", InvoicesList,
         [this] {
             QuickWizard(true);
             return Last(InvoicesList());
         },
         true},
        {"the new invoice, paid on the panel", InvoicesList,
         [this] {
             seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [](TVqxForm &form) {
                 TypeLine(form);
                 PaidOnThePanel();
                 PressButton(form, QStringLiteral("bOK"));
             });
             NowaFakturaVATDialog();
             return Last(InvoicesList());
         },
         true},
        {"a new supplier order, left on \"zapłacono\"", SupplierOrdersList,
         [this] {
             // Same steps as for the new invoice, but the document ends up on the supplier orders
             // list, so the rule is checked outside the invoices too.
             seam.ExpectForm(QStringLiteral("TeNoweZamowienieDlaDostawcy"), [](TVqxForm &form) {
                 TypeLine(form);
                 PaidOnThePanel();
                 PressButton(form, QStringLiteral("bOK"));
             });
             OpenNewDocument(53);
             return Last(SupplierOrdersList());
         },
         true},
        {"the VAT-RR module, \"Tak\" to marking it paid", RrInvoicesList,
         [this] {
             // Built by hand and listed before the module is opened, so that the module's grid
             // already has it in row 1.
             auto *d = new TFaktura;
             d->SetVatInvoice(true);
             d->SetRrInvoice(true);
             d->SetNumber(QStringLiteral("RR/1/2007"));
             d->SetIssueDate(Today());
             d->DaneFirmy.Edit().Firma = QStringLiteral("Jan Rolnik");
             AddLine(*d, "1", "100", 22, QStringLiteral("Jabłka"));
             RrInvoicesList()->Add(d);
             auto *m = Open<TeModulFakturyRR>(230);
             m->sg->SelectRow(1);
             // Queued before the click, because the question comes up while the click is being
             // handled. The answer true is what should mark the document and record its payment.
             seam.ExpectMessage(true, QStringLiteral(u"Czy oznaczyć tę fakturę jako opłaconą?"));
             m->bPrzelewZaFaktureClick();
             return d;
         },
         true},
        {"the document editor, \"rozliczony\" ticked", InvoicesList,
         [this] {
             // Stored unpaid, with no payment row, so the one payment found afterwards can only
             // come from ticking "rozliczony" and pressing OK.
             auto *d = new TFaktura;
             d->SetVatInvoice(true);
             d->SetNumber(QStringLiteral("FV/9/2007"));
             d->SetPaymentForm(QStringLiteral("przelewem"));
             Stored(InvoicesList(), d);
             seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [](TVqxForm &form) {
                 static_cast<TeEdycjaFaktury &>(form).cbRozliczony->setChecked(true);
                 PressButton(form, QStringLiteral("bOK"));
             });
             EdytujFakture(d);
             return d;
         },
         true},
        {"a WZ note (done)", WarehouseNotesList,
         [] {
             auto *wz = new TWZtka;
             wz->SetNumber(QStringLiteral("WZ/1/2007"));
             // The mark is set directly and no payment row is added. The expected state is
             // therefore paid, the full 122,00 remaining and no payments.
             wz->SetPaid(true); // as the WZ dialog stores every note
             return Stored(WarehouseNotesList(), wz);
         },
         false},
        {"a settled stocktaking", WarehouseNotesList,
         [] {
             auto *rm = new TRemanent;
             rm->SetNumber(QStringLiteral("RM/1/2007"));
             rm->SetPaid(true);
             // A payment date is set as well as the mark, and even the two together must not turn
             // into a payment, neither now nor when the files are read.
             rm->SetPaymentDate(Today());
             return Stored(WarehouseNotesList(), rm);
         },
         false},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.Road);
        TCustomFaktura *made = road.Make();
        // Stops the test if a scripted form or message never came up, since the road would then
        // not have been walked as described.
        ASSERT_TRUE(seam.AllAnswered());
        ASSERT_NE(made, nullptr);
        const Money gross = RoundMoney(made->GetGrossTotal());
        // With a gross of zero the remainder would be zero without any payment, and the checks
        // below would prove nothing.
        ASSERT_GT(gross, Money());
        const TPaidState before = StateOf(*made);
        EXPECT_TRUE(before.Paid) << "the list's \"Zapł.\"";
        // A payable document owes nothing, while a warehouse note still shows its whole gross in
        // spite of the mark.
        EXPECT_EQ(before.Remaining, road.Payable ? Money() : gross);
        if (road.Payable) {
            EXPECT_EQ(before.Payments.size(), 1);
            // Only the amount and the date are compared, because the method and title differ
            // between roads; the closing blank makes sure the date ends there. value(0) gives an
            // empty text when there is no payment, so a failed count above does not lead to a read
            // past the end.
            EXPECT_TRUE(before.Payments.value(0).startsWith(MoneyToText(gross) + u' ' + FormatDateShort(today) + u' '))
                << before.Payments.value(0).toStdString();
        } else {
            EXPECT_TRUE(before.Payments.isEmpty());
        }

        // Copied now, because the document is destroyed with the lists below and the number is the
        // only way to find its successor.
        const QString number = made->Number();
        ASSERT_TRUE(SaveAllLists());
        // The program closed (its modules first) and started again.
        ResetModuleHost();
        // Objects released with deleteLater go only when their event is delivered. It is sent by
        // hand here, so that closed modules are gone before the lists they show are freed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Set again after the host's reset, so that modules opened on the next road have a panel
        // to sit in.
        ModuleHostWindow().HostPanel = host.get();
        FreeDocumentLists();
        StartDocumentLists();
        const TCustomFaktura *read = nullptr;
        for (qsizetype i = 0; i < road.List()->Count(); ++i)
            if (auto *d = dynamic_cast<const TCustomFaktura *>(road.List()->GetItem(i)); d && d->Number() == number)
                read = d;
        ASSERT_NE(read, nullptr);
        // The payment must come back once, with the same text. A reading that dropped it, or
        // recorded a second one for the mark, would differ in Payments.
        EXPECT_EQ(StateOf(*read), before) << "read again";
    }
}

// "rozliczony" taken off in the editor (a transfer that bounced) takes back
// the payment ticking it recorded, and nothing else: the mark, the payments
// and what remains agree after each OK and after each reading of the files.
// A payment the user entered by hand stays; a document its own payments pay
// keeps its mark, the user told where to remove a payment.
TEST_F(PaidMark, TheMarkTakenOffTakesBackOnlyThePaymentItRecorded)
{
    const TDateTime today = Today();
    // Raised for each document, because all three blocks leave theirs on the same list and look
    // them up by number.
    int number = 0;
    // A document of 122,00 zł due a week ago, with the hand payment given.
    const auto make = [&](const char *handPaid) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(QStringLiteral("FV/%1/2007").arg(++number));
        d->SetPaymentForm(QStringLiteral("przelewem"));
        // A due date in the past makes the overdue state depend on the payment alone, which the
        // checks below use.
        d->SetDueDate(today - 7);
        Stored(InvoicesList(), d);
        if (Zl(handPaid) != Money()) {
            // release() hands the row over to the document's payments. The last flag is the one
            // that makes it a transfer, as the expected text "przelew" shows.
            d->Wplaty().AddRaw(NewWplata(QStringLiteral(u"wpłata"), Zl(handPaid), today - 3, false, false, true).release());
            d->SetPaymentsStored(true);
        }
        return d->Number();
    };
    // Looks the document up afresh on every call, and gives nullptr when no document has the
    // number.
    const auto document = [](const QString &number) -> TCustomFaktura * {
        for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
            if (auto *d = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(i)); d && d->Number() == number)
                return d;
        return nullptr;
    };
    // Goes through the same restart as the first test. Pointers to documents taken before it must
    // not be used after it.
    const auto readAgain = [&] {
        ASSERT_TRUE(SaveAllLists());
        ResetModuleHost();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleHostWindow().HostPanel = host.get();
        FreeDocumentLists();
        StartDocumentLists();
    };
    // The editor's "rozliczony" set as given, then OK (refused: the message
    // and Anuluj).
    const auto edit = [&](const QString &number, bool settled, const QString &refusal = QString()) {
        seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [&](TVqxForm &form) {
            static_cast<TeEdycjaFaktury &>(form).cbRozliczony->setChecked(settled);
            // The refusal has to be queued before OK is pressed. The editor then stays open, so
            // the handler leaves it through "bAnuluj" and agrees to drop the changes.
            if (!refusal.isEmpty())
                seam.ExpectMessage(true, refusal);
            PressButton(form, QStringLiteral("bOK"));
            if (!refusal.isEmpty()) {
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
                PressButton(form, QStringLiteral("bAnuluj"));
            }
        });
        EdytujFakture(document(number));
        ASSERT_TRUE(seam.AllAnswered());
    };
    // The state after the OK, then as read again, and whether the mark,
    // what remains and "ZALEGA!" say the same.
    const auto check = [&](const QString &number, const TPaidState &expected) {
        // The first pass looks at the document in memory, the second after saving and reading. The
        // restart also means that the next edit starts from a document read from the files.
        for (const bool read : {false, true}) {
            SCOPED_TRACE(read ? "read again" : "after the OK");
            if (read)
                readAgain();
            const TCustomFaktura *d = document(number);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(StateOf(*d), expected);
            // Ties the mark to the sum: 122,00 remaining must go with unpaid, 0 with paid. A mark
            // left behind after its payment was removed fails here.
            EXPECT_EQ(d->Paid(), d->GetRemaining() <= Money()) << "the mark and the payments";
            EXPECT_EQ(d->IsOverdue(), !expected.Paid) << "due a week ago";
            EXPECT_EQ(d->GetPaymentStatusHtml().contains(QStringLiteral("ZALEGA!")), !expected.Paid);
        }
    };
    // Builds a text in the form StateOf gives. The title argument has to bring its own leading
    // blank and the method, as in " przelew wpłata".
    const auto payment = [&](const char *amount, TDateTime date, const QString &title) {
        return MoneyToText(Zl(amount)) + u' ' + FormatDateShort(date) + title;
    };
    {
        SCOPED_TRACE("nothing paid by hand");
        const QString n = make("0");
        edit(n, true);
        // The recorded payment carries the document's caption as its title. The caption is asked
        // for after the edit, from the document then on the list.
        const QString recorded = payment("122", today, QStringLiteral(" przelew ")) + document(n)->GetCaptionWithDue();
        check(n, {true, Money(), {recorded}});
        edit(n, false);
        // Taking the mark off removes the recorded 122,00, so the remainder goes from 0 back to
        // 122,00 and no row is left.
        check(n, {false, Zl("122"), {}});
        edit(n, true);
        // Ticking again after a removal must record one new payment, not bring back the old one
        // beside it.
        check(n, {true, Money(), {payment("122", today, QStringLiteral(" przelew ")) + document(n)->GetCaptionWithDue()}});
    }
    {
        SCOPED_TRACE("50,00 paid by hand first");
        const QString n = make("50");
        const QString hand = payment("50", today - 3, QStringLiteral(u" przelew wpłata"));
        // 122,00 less the 50,00 entered by hand leaves 72,00. A part payment alone does not set
        // the mark.
        check(n, {false, Zl("72"), {hand}});
        edit(n, true);
        // Only the missing 72,00 is recorded, after the hand payment. Recording the full 122,00
        // would leave the document overpaid by 50,00.
        check(n, {true, Money(), {hand, payment("72", today, QStringLiteral(" przelew ")) + document(n)->GetCaptionWithDue()}});
        edit(n, false);
        // The 72,00 goes and the 50,00 stays, so the state is exactly the one before the mark was
        // set.
        check(n, {false, Zl("72"), {hand}});
    }
    {
        SCOPED_TRACE("paid in full by hand");
        const QString n = make("122");
        // make() adds the payment but does not set the mark, so it is set here to agree with a
        // remainder of 0.
        document(n)->SetPaid(true);
        const QString hand = payment("122", today - 3, QStringLiteral(u" przelew wpłata"));
        check(n, {true, Money(), {hand}});
        // No recorded payment exists to take back, and the hand payment covers 122,00 of 122,00.
        // Unticking is therefore refused, and the check after it expects the state unchanged.
        edit(n, false,
             QStringLiteral(u"Dokument jest zapłacony wpłatami (zapłacono 122,00 zł z 122,00 zł), więc pozostaje "
                            u"rozliczony.\r\nAby zdjąć znacznik „rozliczony”, usuń wpłatę w oknie „Zaliczki i "
                            u"wpłaty” (polecenie „Zapłata” albo „Zapłacono…” przy liście dokumentów)."));
        check(n, {true, Money(), {hand}});
    }
}

// A paid document whose total is changed afterwards (a line's quantity
// raised or lowered) is never shown paid while part of it is owed. The
// editor's OK asks, whether the editor was opened from the list or from the
// goods dossier: the difference recorded as paid (or an overpayment as given
// back), or the marks taken off with the payments kept. A document another
// copy stored changed while keeping its mark is read as owing. A payment a
// cash receipt was made for stays as it was in every case.
TEST_F(PaidMark, APaidDocumentWhoseTotalChangesIsNeverLeftPaidAndOwing)
{
    const TDateTime today = Today();
    // The first payment lies three days back, so a payment recorded by the answer, dated today,
    // can be told from it.
    const TDateTime paidOn = today - 3;
    enum TRoad { Editor, Dossier, OtherCopy };
    const struct {
        const char *Name;
        TRoad Road;
        bool Cash;             // 1 × 6,00 paid 7,32 in cash with its KP; else 2 × 100,00 paid 244,00 by transfer
        // Sets the new total: 3 × 100 at 22% is 366,00, so 122,00 more than the 244,00 paid; 1 ×
        // 100 is 122,00, so 122,00 too much paid. For cash, 0,5 × 6 at 22% is 3,66 against 7,32
        // paid.
        const char *Quantity;  // the line's quantity after the edit
        const char *Question;  // asked at OK (nullptr: nothing asked)
        bool Answer;
        bool Paid;
        // The remainder after the answer. It is negative when an overpayment is kept, and the
        // document then still counts as paid.
        const char *Remaining;
        const char *Recorded;  // the payment the answer recorded (nullptr: none)
    } cases[] = {
        {"raised, the difference paid", Editor, false, "3", "Czy dopłata 122,00 zł też została zapłacona?", true,
         true, "0", "122"},
        {"raised, the marks off", Editor, false, "3", "Czy dopłata 122,00 zł też została zapłacona?", false, false,
         "122", nullptr},
        {"lowered, the overpayment given back", Editor, false, "1", "Czy nadpłata 122,00 zł została zwrócona?",
         true, true, "0", "-122"},
        {"lowered, the overpayment kept", Editor, false, "1", "Czy nadpłata 122,00 zł została zwrócona?", false,
         true, "-122", nullptr},
        {"the quantity typed again as it was", Editor, false, "2", nullptr, false, true, "0", nullptr},
        {"cash, lowered, the overpayment kept", Editor, true, "0,5", "Czy nadpłata 3,66 zł została zwrócona?",
         false, true, "-3,66", nullptr},
        {"cash from the dossier, raised, the difference paid", Dossier, true, "2",
         "Czy dopłata 7,32 zł też została zapłacona?", true, true, "0", "7,32"},
        {"cash from the dossier, raised, the marks off", Dossier, true, "2",
         "Czy dopłata 7,32 zł też została zapłacona?", false, false, "7,32", nullptr},
        {"from the dossier, lowered, the overpayment given back", Dossier, false, "1",
         "Czy nadpłata 122,00 zł została zwrócona?", true, true, "0", "-122"},
        {"another copy raised it", OtherCopy, false, "3", nullptr, false, false, "122", nullptr},
        {"another copy raised it, cash", OtherCopy, true, "2", nullptr, false, false, "7,32", nullptr},
        {"another copy lowered it", OtherCopy, false, "1", nullptr, false, true, "-122", nullptr},
    };
    const auto document = [](const QString &number) -> TCustomFaktura * {
        for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
            if (auto *d = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(i)); d && d->Number() == number)
                return d;
        return nullptr;
    };
    // The line of every document carries the same code as this item, so that the goods dossier can
    // show the lines of the goods.
    auto *goods = new TTowaryItem;
    goods->SetName(QStringLiteral("Papier"));
    goods->SetCode(QStringLiteral("PAPIER"));
    WarehouseList(1)->Add(goods);
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The document, issued "zapłacono" and so stored.
        auto *made = new TFaktura;
        made->SetVatInvoice(true);
        made->SetNumber(QStringLiteral("FV/%1/2007").arg(++n));
        made->SetIssueDate(paidOn);
        made->DaneKontrahenta.Edit().Firma = QStringLiteral("Hurtownia Papieru");
        AddLine(*made, c.Cash ? "1" : "2", c.Cash ? "6" : "100", 22, QStringLiteral("Papier"))
            ->SetCode(QStringLiteral("PAPIER"));
        InvoicesList()->Add(made);
        // The "zapłacono" mark is kept apart from Paid(), so both are set up here and both are
        // checked at the end.
        made->SetMarkedPaid(true);
        if (c.Cash) {
            made->SetPaymentForm(QStringLiteral(u"gotówką"));
            // The cash payment is put together by hand, because it has to carry the number of its
            // receipt. It is 7,32, the gross of 1 × 6,00 at 22%.
            auto kp = NewWplata(QStringLiteral(u"wpłata gotówką"), Zl("7,32"), paidOn, true, false, false);
            kp->SetCashDocumentMade(true);
            kp->SetCashDocumentNumber(QStringLiteral("KP/1/2007"));
            made->Wplaty().AddRaw(kp.release());
            made->SetPaymentsStored(true);
            made->SetPaymentDate(paidOn);
            made->SetPaid(true);
        } else {
            made->SetPaymentForm(QStringLiteral("przelewem"));
            // Records the 244,00 as one transfer and marks the document paid; the assertions below
            // confirm both before anything is changed.
            made->RecordPaidInFull(paidOn, false, true);
        }
        const QString number = made->Number();
        // Taken before the edit, as the title expected for a payment the answer records. The check
        // thus also counts on the caption staying the same when the quantity changes.
        const QString caption = made->GetCaptionWithDue();
        // The expected state starts from the real one, so the first payment stays in it as the
        // first row, and an edit that altered or dropped it would fail in every case.
        TPaidState expected = StateOf(*made);
        ASSERT_TRUE(expected.Paid);
        ASSERT_EQ(expected.Remaining, Money());
        ASSERT_TRUE(SaveAllLists());

        // The line's quantity changed through the editor's line command,
        // then OK, the question answered.
        const auto edit = [&](TVqxForm &form) {
            auto &editor = static_cast<TeEdycjaFaktury &>(form);
            ASSERT_TRUE(SelectGridObject(editor.sg, document(number)->Line(0)));
            seam.ExpectForm(QStringLiteral("TeEdycjaPozycjiFaktury"), [&](TVqxForm &line) {
                static_cast<TeEdycjaPozycjiFaktury &>(line).ceIlosc->SetValue(Zl(c.Quantity));
                PressButton(line, QStringLiteral("bOK"));
            });
            editor.bEdytujClick();
            // The order follows what OK does: first the question, then the notice that a payment
            // was added, which comes only when the answer recorded one. With no question given,
            // any message at OK would be unexpected.
            if (c.Question)
                seam.ExpectMessage(c.Answer, QString::fromUtf8(c.Question));
            if (c.Recorded)
                seam.ExpectMessage(true, QStringLiteral(u"Dopisałem do dokumentu"));
            PressButton(form, QStringLiteral("bOK"));
        };
        switch (c.Road) {
        case Editor:
            seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), edit);
            EXPECT_TRUE(EdytujFakture(document(number)));
            break;
        case Dossier: {
            // The dossier lives only within this case block, so it is destroyed before the restart
            // below frees the goods and the documents it shows.
            std::unique_ptr<TeERP_DossierTowaru> dossier(CreateForm<TeERP_DossierTowaru>());
            dossier->show();
            dossier->SetTowar(goods);
            ASSERT_TRUE(SelectGridObject(dossier->sg, document(number)->Line(0)));
            seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), edit);
            dossier->bZmienClick();
            break;
        }
        case OtherCopy:
            // Stored by a copy that changed the quantity and kept the mark.
            ASSERT_NO_FATAL_FAILURE(AnotherCopyStores(InvoicesList(), [&](tVqxList &copy) {
                for (qsizetype i = 0; i < copy.Count(); ++i)
                    if (auto *d = dynamic_cast<TCustomFaktura *>(copy.GetItem(i)); d && d->Number() == number) {
                        ASSERT_TRUE(d->Paid());
                        d->Line(0)->SetQuantity(Zl(c.Quantity));
                        // Brings the summary in line with the new quantity, so the copy stores the
                        // changed total while the paid mark stays on.
                        d->RebuildPodsumowanie();
                    }
            }));
            break;
        }
        ASSERT_TRUE(seam.AllAnswered());
        expected.Paid = c.Paid;
        expected.Remaining = Zl(c.Remaining);
        // The new payment comes last, is dated today and uses the method of the first one. Money
        // given back is a negative row with its own title: -122,00 against the 244,00 paid leaves
        // 122,00, the total of the lowered document.
        if (c.Recorded)
            expected.Payments << QStringLiteral("%1 %2 %3 %4")
                                     .arg(MoneyToText(Zl(c.Recorded)), FormatDateShort(today),
                                          c.Cash ? QStringLiteral(u"gotówka") : QStringLiteral("przelew"),
                                          Zl(c.Recorded) < Money() ? QStringLiteral(u"zwrot nadpłaty: ") + caption
                                                                   : caption);
        // For the other copy's change the first pass already expects the new remainder on this
        // program's own list, before any restart.
        for (const bool read : {false, true}) {
            SCOPED_TRACE(read ? "read again" : "as left");
            if (read) {
                ASSERT_TRUE(SaveAllLists());
                ResetModuleHost();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ModuleHostWindow().HostPanel = host.get();
                FreeDocumentLists();
                StartDocumentLists();
                // The goods item was freed together with the lists, so the pointer is fetched
                // again for the next dossier case. It is the first item in the warehouse, the only
                // one this test adds.
                goods = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0));
            }
            const TCustomFaktura *d = document(number);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(StateOf(*d), expected);
            // Both marks must follow the outcome: taking the marks off clears "zapłacono" too, and
            // an overpaid document keeps it.
            EXPECT_EQ(d->MarkedPaid(), c.Paid) << "\"zapłacono\"";
            EXPECT_EQ(d->GetPaymentStatusHtml().startsWith(QStringLiteral("rozliczona")), c.Paid);
        }
    }
}

} // namespace
