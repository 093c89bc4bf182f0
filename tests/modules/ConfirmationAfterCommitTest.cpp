// Nothing of an issued document leaves the program before the document is on
// disk: on every road that confirms the issue (or a payment) to the buyer by
// mail, with "potwierdzaj mailem wystawienie faktury" on, a commit that is
// not made sends no mail to the SMTP server, asks nothing about one, and
// prints nothing as issued; the same road with the commit made mails the
// buyer (the road does mail, so the silence above is the commit's doing).
#include "ScriptedDialogSeam.h"
#include "SmtpLoopbackServer.h"
#include "TestTls.h"
#include "documents/DocumentTestSupport.h"
#include "support/SellerData.h"

#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataCommit.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/NowaFakturaDoWztki.h"
#include "documents/ZaplataZaFakture.h"
#include "documents/Zamowienia.h"
#include "modules/Abonament.h"
#include "modules/Warsztat.h"
#include "net/DeploymentValues.h"
#include "net/Poczta.h"
#include "net/SmtpMail.h"
#include "app/NewDocRegistry.h"
#include "app/PrintTemplates.h"
#include "ui/SlotGuard.h"

#include <QCheckBox>

#include <functional>

namespace ConfirmationAfterCommitTestFile {

namespace {

using morwek::test::SmtpLoopbackServer;

// Given back by the refusal hook: a text that is not empty refuses the commit, and this is the
// reason given.
const QString kRefused = QStringLiteral(u"dysk odmówił zapisu (próba)");
const QString kBuyerMail = QStringLiteral("nabywca@laka.example");

class ConfirmationAfterCommit : public DocumentTest {
protected:
    ConfirmationAfterCommit()
        : DocumentTest({.Start = TDataSetup::TStart::DataLayer, .Parts = [] {
                            // This function is handed to the base class, which is built before the
                            // members server and seam, so it must not use them. Whatever needs the
                            // server is set in the constructor's body.
                            Opcje().StanyMagazynowe = false;
                            Opcje().PoFakturzeKPjesliGotowka = false;
                            RegisterPartyItemClass();
                            RegisterDocumentsParts();
                            RegisterAbonament();
                            RegisterWarsztat();
                            RegisterNetMailParts();
                        }})
    {
        // The confirmations are filled from the program's templates.
        InstallProgramTemplates();
        TOpcje &o = Opcje();
        o.PotwierdzMailemWystawienieFaktury = true;
        o.PotwierdzMailemWprowadzenieZamowienia = true;
        // The recipients check in the test expects the buyer alone and exactly one new mail for
        // each road, so options that add a recipient or another way of sending must stay off.
        o.DodajFaktureWzalaczniku = false;
        o.EmailSimpleMAPI = false;
        o.EmailKopiaDoMnie = false;
        o.EmailMAPIjakNieDziala = false;
        // Every mail of the program goes to the loopback server of this fixture, where the test
        // counts it.
        o.EmailSerwer = server.Address();
        o.EmailNazwa = QStringLiteral("Biuro");
        o.EmailAdresZwrotny = QStringLiteral("biuro@firma.example");
        // A setting that outlives the fixture; the destructor sets it to 5 again for the tests
        // that follow.
        SetSmtpStepTimeout(60);
        // Points the program to the test's own CA file, which has to be set before the first mail
        // is sent.
        WriteExeIniString(QStringLiteral("Serwery"), DeploymentKey(TDeployment::CaFile), morwek::test::TestCaFile());
        auto *user = new tVqxItem;
        user->Dane.Firma = user->Dane.Nazwa = QStringLiteral("Moja Firma");
        CompleteSellerData(user->Dane);
        UsersList()->Add(user);
        UsersList()->SetCurrent(user);
        // AddContractor returns the index of the contractor in the list, and the item found there
        // becomes the current one.
        ContractorsList()->SetCurrent(ContractorsList()->GetItem(AddContractor(Buyer())));
        // Stands in for printing an invoice: it counts the call and reports success, as the count
        // is above zero after the increment. It captures the fixture, whose printed counter the
        // test reads.
        DocumentsServices().PrintFakturaFormAuto.Register([this](tVqxObject *, bool) { return ++printed > 0; });
        // Puts the buyer and the seller on disk, so the first road does not start with changes
        // left over from the setup.
        EXPECT_TRUE(CommitChangedData());
        // The settings file with these options, as the program keeps them.
        SaveOptions();
    }
    ~ConfirmationAfterCommit() override
    {
        // The hook set in the test refers to a local counter of the loop. If an assertion leaves
        // the test early, that counter is gone while the hook is still set, so it is cleared here
        // in any case.
        SetCommitRefusalHook({});
        SetSmtpStepTimeout(5);
        UnregisterNewDocumentForms();
    }

    // The same data serve the contractor base and the documents the roads prepare, so the expected
    // recipient is the same on every road.
    static TDane Buyer()
    {
        TDane d;
        d.Firma = d.Nazwa = QStringLiteral(u"Nabywca Łąka");
        d.Adres = QStringLiteral("ul. Polna 1");
        d.Kod = QStringLiteral("45-001");
        d.Miasto = QStringLiteral("Opole");
        d.NIP = QStringLiteral("5260250274");
        d.Email = kBuyerMail;
        return d;
    }

    SmtpLoopbackServer server;
    TScriptedDialogSeam seam;
    int printed = 0;
};

// One road: what it needs first, how the user takes it (queuing the forms
// it fills), the questions before its commit and, when the commit is made,
// the messages that come before and after its confirmation mail; what the
// step's message says when its commit is not made.
struct TRoad {
    const char *Name;
    // Called twice for a road, once before the refused commit and once before the one that is
    // made, so it has to create a fresh document each time.
    std::function<void()> Prepare;
    // May be empty for a road that shows no form; the loop tests it before the call.
    std::function<void(TScriptedDialogSeam &)> Forms;
    // Tells whether the road was completed. The loop checks the result only when the commit is
    // made.
    std::function<bool()> Take;
    QStringList Asks;
    // Part of the message that has to appear when the commit is refused. It is read as UTF-8, like
    // the source text.
    const char *NotDone;
    QStringList BeforeMail = {};
    QStringList AfterMail = {};
    // Whether the road prints the document as issued.
    bool Prints = false;
};

TEST_F(ConfirmationAfterCommit, NoMailLeavesBeforeTheCommitIsMade)
{
    // These pointers own nothing. The lambdas below capture them by reference, because the table
    // of roads is built while they are still null: Prepare fills them in and Take reads them
    // later.
    TZlecenieWarsztatowe *order = nullptr;
    TAbonament *subscription = nullptr;
    TCustomFaktura *note = nullptr;
    TCustomFaktura *customerOrder = nullptr;
    TCustomFaktura *unpaid = nullptr;
    // Builds the Forms step of a road whose single form needs just OK. The form's name is kept as
    // a pointer, so it must be a string literal or something else that lives as long as the table.
    const auto ok = [](const char *form) {
        return [form](TScriptedDialogSeam &ui) {
            ui.ExpectForm(QString::fromLatin1(form), [](TVqxForm &f) { PressButton(f, QStringLiteral("bOK")); });
        };
    };
    const auto newSubscription = [&subscription] {
        // The one subscription due: those of the roads before are ended.
        for (qsizetype i = 0; i < SubscriptionsList()->Count(); ++i)
            if (auto *earlier = dynamic_cast<TAbonament *>(SubscriptionsList()->GetItem(i))) {
                // The road that invoices everything due would otherwise pick up the earlier
                // subscriptions too and send more than the one mail the loop allows.
                earlier->SetIsActive(false);
                earlier->Changed();
            }
        auto *a = new TAbonament;
        a->SetNewFormat(true);
        a->SetName(QStringLiteral("Internet"));
        a->Dane = Buyer();
        auto *line = new TTowaryItem;
        line->SetName(QStringLiteral(u"Dostęp do internetu"));
        line->SetQuantity(Zl("1"));
        line->SetPrice(Zl("50"));
        line->SetVatRate(Money::FromInteger(22));
        a->Pozycje().Add(line);
        a->SetIsActive(true);
        a->SetTryb(TBillingMode::FullCurrentMonths);
        a->SetInvoicingDay(14);
        a->SetMonthsPerPeriod(1);
        a->SetStart(EncodeDate(2007, 6, 1));
        // Computed from the mode, the invoicing day, the period length and the start, so those are
        // set first. The result is then stored in the subscription as its next invoice and period.
        const TAbonamentOkres next = a->GetNextPeriod();
        a->SetNextInvoice(next.Next);
        a->SetNextFor(next.For);
        a->SetNextFrom(next.From);
        a->SetNextTo(next.To);
        a->SetPeriodComputed(true);
        SubscriptionsList()->Add(a);
        subscription = a;
    };
    const TRoad roads[] = {
        {"zlecenie warsztatowe: Wystaw fakturę",
         [&order] {
             auto *o = new TZlecenieWarsztatowe;
             o->SetNumber(QStringLiteral("ZW/1/2007"));
             o->SetRegistration(QStringLiteral("OP 12345"));
             o->SetOrderDate(Today());
             o->Dane = Buyer();
             auto *part = new TTowaryItem;
             part->SetName(QStringLiteral("Olej"));
             part->SetQuantity(Zl("1"));
             part->SetPrice(Zl("50"));
             part->SetVatRate(Money::FromInteger(22));
             o->Czesci().Add(part);
             o->SetFinished(true);
             WorkshopOrdersList()->Add(o);
             order = o;
         },
         ok("TeEdycjaFaktury"),
         [&order] {
             // The result leaves through this variable because RunCommand runs a lambda. It stays
             // false if CreateInvoice does not get as far as returning.
             bool issued = false;
             RunCommand([&] { issued = order->CreateInvoice(); });
             return issued;
         },
         {QStringLiteral(u"Czy wystawić fakturę do tego zlecenia?")}, "nie został wystawiony", {}, {}, true},
        {"faktura do WZ",
         [&note] {
             auto *wz = new TWZtka;
             wz->SetNumber(QStringLiteral("WZ/1/2007"));
             // Takes the data of the contractor added by the fixture, which is the first in the
             // list, so the mail address is the buyer's.
             wz->SetIssueDate(Today() - 3);
             // The buyer of the base, as the note was issued to.
             wz->DaneKontrahenta = static_cast<tVqxItem *>(ContractorsList()->GetItem(0))->Dane;
             // The seller the note was issued by, whom its invoice names.
             wz->DaneFirmy.Edit().Firma = wz->DaneFirmy.Edit().Nazwa = QStringLiteral("Moja Firma");
             CompleteSellerData(wz->DaneFirmy.Edit());
             AddLine(*wz, "2", "10", 22, QStringLiteral("Towar A"))->SetCode(QStringLiteral("A"));
             wz->SetStockSettled(true);
             WarehouseNotesList()->Add(wz);
             note = wz;
         },
         [](TScriptedDialogSeam &ui) {
             ui.ExpectForm(QStringLiteral("TeNowaFakturaDoWztki"), [](TVqxForm &form) {
                 // The same button leads through the steps of this form, and its third press
                 // finishes it.
                 for (int step = 0; step < 3; ++step)
                     PressButton(form, QStringLiteral("bDalej1"));
             });
         },
         [&note] { return NowaFakturaDoWztki(note, false) != nullptr; }, {}, "nie został wystawiony", {}, {}, true},
        {"faktura do zamówienia",
         [&customerOrder] {
             // The order is an invoice object too, but it goes into the list of customer orders.
             // The refusal hook looks at the list of invoices, so it answers to the invoice made
             // from this order.
             auto *d = new TFaktura;
             d->SetVatInvoice(true);
             d->SetOrderConfirmed(true);
             d->SetNumber(QStringLiteral("Zam/1/2007"));
             d->SetIssueDate(Today());
             d->SetOrderDate(Today());
             d->DaneKontrahenta = Buyer();
             d->DaneFirmy.Edit().Firma = QStringLiteral("Moja Firma");
             CompleteSellerData(d->DaneFirmy.Edit());
             AddLine(*d, "2", "50", 22, QStringLiteral(u"Mąka"));
             CustomerOrdersList()->Add(d);
             customerOrder = d;
         },
         [](TScriptedDialogSeam &ui) {
             ui.ExpectForm(QStringLiteral("TeRealizacjaZamowienia"),
                           [](TVqxForm &form) { PressButton(form, QStringLiteral("bWystawFakture")); });
         },
         [&customerOrder] { return RealizujZamowienie(customerOrder); }, {}, "nie został wystawiony"},
        {"abonament: Wystaw fakturę", newSubscription, {},
         [&subscription] {
             bool issued = false;
             RunCommand([&] { issued = subscription->Invoice(true, true, false); });
             return issued;
         },
         {QStringLiteral(u"Czy zafakturować ten abonament?")}, "nie został wystawiony"},
        {"abonamenty: Fakturuj wszystko", newSubscription, {},
         [] {
             // Stays 0, and the road counts as not taken, if the run is cut short before
             // InvoiceAllDue returns.
             int made = 0;
             RunCommand([&made] {
                 // A temporary list that lives only for this call. The invoices are expected in
                 // the invoices module, as the last message of this road says.
                 auto target = tVqxList::CreateWorkList();
                 made = InvoiceAllDue(*target, QString(), QString(), false);
             });
             return made > 0;
         },
         {QStringLiteral(u"do fakturowania na teraz")}, "nie zostały wystawione", {},
         {QStringLiteral(u"Zakończyłem fakturowanie!"), QStringLiteral(u"Faktury zostały zapisane w module Faktury")}},
        {"zapłata potwierdzona mailem",
         [&unpaid] {
             // The invoice itself is committed before the hook is set, so on this road it is the
             // payment that cannot be saved, not the issue of the document.
             auto *d = new TFaktura;
             d->SetVatInvoice(true);
             d->SetNumber(QStringLiteral("Faktura/9/2007"));
             d->SetIssueDate(Today());
             d->DaneKontrahenta = Buyer();
             AddLine(*d, "1", "100", 22);
             InvoicesList()->Add(d);
             unpaid = d;
         },
         [](TScriptedDialogSeam &ui) {
             ui.ExpectForm(QStringLiteral("TeZaplataZaFakture"), [](TVqxForm &form) {
                 auto *confirm = form.findChild<QCheckBox *>(QStringLiteral("cbPotwierdzMailem"));
                 // A failed assertion leaves only this handler, with OK not pressed, and not the
                 // whole test.
                 ASSERT_TRUE(confirm && confirm->isEnabled());
                 confirm->setChecked(true);
                 PressButton(form, QStringLiteral("bOK"));
             });
         },
         [&unpaid] {
             bool paid = false;
             RunCommand([&] { paid = ShowZaplataZaFakture(unpaid); });
             return paid;
         },
         {}, "Nie zapisałem zmian"},
    };
    // The server keeps the mails of all the roads, so each road is measured against the count
    // before it. The second road starts at 1: the refused commit must leave 1 and the one that is
    // made must bring 2.
    qsizetype mailed = 0;
    for (const TRoad &road : roads) {
        SCOPED_TRACE(road.Name);
        // The commit not made: nothing leaves the program.
        road.Prepare();
        // Done before the hook is set, so the prepared documents reach the disk and the refusal
        // meets only what the road itself changes.
        ASSERT_TRUE(CommitChangedData());
        printed = 0;
        int refusals = 0;
        // Refused: the commits that would write the invoices (a contractor
        // the road stores on its own goes to disk as ever).
        SetCommitRefusalHook([&refusals] {
            // An empty text lets the commit through. That is the answer as long as the list of
            // invoices has nothing waiting to be written.
            if (ListChangesDurable(*InvoicesList()))
                return QString();
            ++refusals;
            return kRefused;
        });
        // The answers are queued in the order the program needs them: the questions, the form,
        // then the message about the commit that was not made.
        for (const QString &ask : road.Asks)
            seam.ExpectMessage(true, ask);
        if (road.Forms)
            road.Forms(seam);
        seam.ExpectMessage(true, QString::fromUtf8(road.NotDone));
        // The seam keeps the messages of the earlier roads, among them their mail questions, so
        // only those shown after this point are searched.
        const qsizetype shownBefore = seam.Messages().size();
        road.Take();
        // Cleared before the commit at the end of this half, which has to go through.
        SetCommitRefusalHook({});
        EXPECT_TRUE(seam.AllAnswered());
        // Without this check a road that never tried to commit the invoices would pass as silent.
        // A road may try more than once, so the exact number is left open.
        EXPECT_GE(refusals, 1);
        EXPECT_EQ(server.Mails().size(), mailed) << "mailed before the commit";
        for (const QString &told : seam.Messages().mid(shownBefore))
            EXPECT_FALSE(told.contains(QStringLiteral(u"Czy wysłać mail"))) << told.toStdString();
        EXPECT_EQ(printed, 0) << "printed as issued before the commit";
        // Writes whatever the refused attempt left changed in the lists, so the second half starts
        // with nothing waiting.
        ASSERT_TRUE(CommitChangedData());

        // The same road with the commit made: the buyer gets the mail.
        road.Prepare();
        ASSERT_TRUE(CommitChangedData());
        for (const QString &ask : road.Asks)
            seam.ExpectMessage(true, ask);
        if (road.Forms)
            road.Forms(seam);
        for (const QString &before : road.BeforeMail)
            seam.ExpectMessage(true, before);
        // The question is answered with yes, and the second message reports the mail as sent. Both
        // must come after the road's BeforeMail texts and before its AfterMail texts.
        seam.ExpectMessage(true, QStringLiteral(u"Czy wysłać mail do klienta?"));
        seam.ExpectMessage(true, QStringLiteral(u"Mail wysłano pomyślnie."));
        for (const QString &after : road.AfterMail)
            seam.ExpectMessage(true, after);
        EXPECT_TRUE(road.Take());
        EXPECT_TRUE(seam.AllAnswered()) << seam.Messages().join(u'\n').toStdString();
        // A copy of the server's list, taken once so that the count and the recipients are checked
        // on the same state.
        const QList<SmtpLoopbackServer::Mail> mails = server.Mails();
        ASSERT_EQ(mails.size(), mailed + 1);
        EXPECT_EQ(mails.last().Recipients, QStringList{QStringLiteral("TO:<") + kBuyerMail + u'>'});
        // The counter was last reset before the refused half, which had to leave it at 0, so it
        // now holds the printouts of the completed road alone.
        EXPECT_EQ(printed, road.Prints ? 1 : 0);
        EXPECT_FALSE(AnyListLeftUnsaved());
        // Becomes the starting count for the next road.
        mailed = mails.size();
    }
}

} // namespace

} // namespace ConfirmationAfterCommitTestFile
