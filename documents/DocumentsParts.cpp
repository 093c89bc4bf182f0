/*
 * Connects the documents folder to the rest of the program at start-up. RegisterDocumentsParts
 * supplies the start page's digest, registers the stream classes, hands the making and freeing of
 * the lists to the data layer as a step, and lets each part register itself. Other folders then
 * reach the editors and dialogs through the slots of DocumentsServices, whose handlers take a
 * general object and cast it to the type they need. The slots live in one shared structure that a
 * services reset empties, so registration has to run again before they can be used.
 */
#include "documents/DocumentsParts.h"

#include "data/DataLayerStartup.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/EdycjaBazyTowarow.h"
#include "documents/EdycjaDanychTowaru.h"
#include "documents/InvoiceBatch.h"
#include "documents/ERP_DossierTowaru.h"
#include "documents/EdycjaFaktury.h"
#include "documents/Faktura.h"
#include "documents/MagazynEdycjaRemanentu.h"
#include "documents/ModulMagazyn.h"
#include "documents/ZaplataZaFakture.h"
#include "documents/RejestrMarzy.h"
#include "documents/RejestrSprzedazy.h"
#include "documents/RejestrZakupow.h"
#include "documents/ModulFaktury.h"
#include "documents/NowaFaktura.h"
#include "documents/NowaFakturaDoWztki.h"
#include "documents/NoweWZ.h"
#include "documents/Produkcja.h"
#include "documents/MojaNowaFaktura.h"
#include "documents/NowaFakturaKorygujaca.h"
#include "documents/NowaFakturaWarianty.h"
#include "documents/NowaNotaKorygujaca.h"
#include "documents/NoweZamowienieOgolne.h"
#include "documents/UstawieniaOpcjiFaktur.h"
#include "documents/TowaryItem.h"
#include "data/PartyTexts.h"
#include "documents/FakturaRR.h"
#include "documents/ModulArchiwumFaktur.h"
#include "documents/ModulRozliczenia.h"
#include "documents/ModulZamowienia.h"
#include "documents/Zamowienia.h"
#include "app/StartPageServices.h"
#include "documents/ModulUE.h"
#include "documents/ModulZaliczki.h"
#include "documents/ModulDostawcyZamowienia.h"
#include "documents/NoweZamowienieDlaDostawcy.h"
#include "documents/Crm.h"

namespace {

// The start page's digest reaches the documents through these: the invoices
// of a period, the customer orders, and what a document is; other objects go
// to the describer registered before.
void RegisterDigestSources()
{
    // The handlers ask for InvoicesList() when they are called and must not capture it now: they
    // are registered before the step that makes the lists has run.
    TDigestSources &sources = DigestSources();
    sources.Invoices.Register([](double start, double end, quint8 paymentFilter, tVqxList &into) {
        TDocumentTexts texts;
        texts.From = start;
        texts.To = end;
        if (!InvoicesList())
            return;
        // Matches are gathered in a temporary list and then added to into, so filtering works on a
        // list of its own and not on the caller's.
        const std::unique_ptr<tVqxList> found = tVqxList::CreateWorkList();
        FilterDokumenty(InvoicesList(), *found, paymentFilter, false, nullptr, texts, 0);
        into.AddAll(found.get());
    });
    sources.InvoicesPart.Register([](double start, double end, quint8 paymentFilter, qsizetype from, qsizetype count,
                                     tVqxList &into) -> qsizetype {
        TDocumentTexts texts;
        texts.From = start;
        texts.To = end;
        // Without an invoice list the start position comes back unchanged and into gains nothing.
        if (!InvoicesList())
            return from;
        return FilterDokumentyPart(*InvoicesList(), into, paymentFilter, texts, 0, from, count);
    });
    sources.Orders.Register([](bool confirmedOnly, tVqxList &into) {
        const std::unique_ptr<tVqxList> found = tVqxList::CreateWorkList();
        SelectZamowienia(*found, confirmedOnly, 0, 0, QString());
        into.AddAll(found.get());
    });
    sources.DocumentTitle.Register([](const tVqxObject *object) {
        // The cast gives nullptr for a null object as well as for one of another type; both get an
        // empty title.
        const auto *d = dynamic_cast<const TCustomFaktura *>(object);
        return d ? d->GetTitle() : QString();
    });
    // Registering nullptr serves to obtain the describer in force until now. The new one captures
    // it by value, so it can still be called after its slot has been overwritten.
    auto before = sources.Describe.Register(nullptr);
    sources.Describe.Register([before](const tVqxObject *object) {
        const auto *d = dynamic_cast<const TCustomFaktura *>(object);
        if (!d) {
            // With no earlier describer, an object that is not a document raises the service error
            // instead of giving an empty entry.
            if (!before)
                RaiseServiceUnavailable(u"przelewy i kasa");
            return before(object);
        }
        TDigestEntry e;
        e.Kind = TDigestEntryKind::Document;
        e.Date = d->IssueDate();
        e.PaymentDate = d->PaymentDate();
        e.Number = d->Number();
        e.KindName = d->GetKindName();
        e.Amount = d->GetGrossTotal();
        // Currency is set only for a document that lacks an exchange rate; otherwise it keeps the
        // default of TDigestEntry.
        if (d->LacksExchangeRate())
            e.Currency = d->CurrencyIndex();
        e.PartyName = DaneDisplayName(d->DaneKontrahenta);
        e.PartyAddress = DaneAddressLine(d->DaneKontrahenta);
        e.PartyEmail = d->DaneKontrahenta->Email;
        e.PartyNip = d->DaneKontrahenta->NIP;
        return e;
    });
}

} // namespace

void RegisterDocumentsParts()
{
    RegisterDigestSources();
    // Makes the classes known before the data layer step runs; StartDocumentLists registers them
    // once more.
    RegisterDocumentClasses();
    // Only hands over the two functions; the lists do not exist until the data layer runs the
    // step, so registration code must not count on them.
    AddDataLayerStep(StartDocumentLists, FreeDocumentLists);
    RegisterNowaFaktura();
    RegisterInvoicesModule();
    RegisterNowaFakturaWarianty();
    RegisterNowaNotaKorygujaca();
    RegisterNoweZamowienieOgolne();
    RegisterUstawieniaOpcjiFaktur();
    RegisterSalesRegisterModule();
    RegisterPurchaseRegisterModule();
    RegisterMarginRegisterModule();
    RegisterInvoiceArchiveModule();
    RegisterRrInvoices();
    RegisterSettlementsModule();
    RegisterZamowienia();
    RegisterOrdersModule();
    DocumentsServices().EditDocument.Register(
        [](tVqxObject *document) {
            // An object that is not a TCustomFaktura turns into nullptr here. The test of d before
            // IsRemanent() sends it on to EdytujFakture, which therefore can receive nullptr.
            auto *d = dynamic_cast<TCustomFaktura *>(document);
            // A stocktaking has an editor of its own.
            if (d && d->IsRemanent())
                return EdytujRemanent(d);
            return EdytujFakture(d);
        });
    // As with the editor, an object of another type reaches the dialog as nullptr; the same holds
    // for EditTowar below.
    DocumentsServices().ShowDocumentPayments.Register(
        [](tVqxObject *document) { return ShowZaplataZaFakture(dynamic_cast<TCustomFaktura *>(document)); });
    DocumentsServices().EditTowar.Register([](tVqxObject *towar) { return EditTowar(dynamic_cast<TTowaryItem *>(towar)); });
    RegisterNoweDokumentyMagazynowe();
    RegisterNowaFakturaDoWztki();
    RegisterProdukcja();
    RegisterNowaFakturaKorygujaca();
    RegisterMojaNowaFaktura();
    RegisterRemanent();
    RegisterWarehouseModule();
    RegisterGoodsModule();
    RegisterDossierTowaru();
    DocumentsServices().InvoiceLetter.Register(RunInvoiceLetter);
    RegisterEuInvoicesModule();
    RegisterAdvanceInvoicesModule();
    RegisterNoweZamowienieDlaDostawcy();
    RegisterSupplierOrdersModule();
    RegisterCrmParts();
}

TDocumentsServices &DocumentsServices()
{
    static TDocumentsServices services;
    // A static initializer runs once, so the reset is added once however often the slots are
    // fetched; the comma expression only supplies a value for it. The callback calls
    // DocumentsServices() itself, so it must be stored and run later, since running it during this
    // initialization would enter the same static again. Assigning a fresh structure empties the
    // slots in place, and references to the structure stay valid.
    static const bool resettable = (AddServicesReset([] { DocumentsServices() = TDocumentsServices{}; }), true);
    (void)resettable;
    return services;
}
