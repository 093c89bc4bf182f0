/*
 * Connects the CRM to the services other modules call: adding a journal entry and opening a
 * client's dossier. The list and its entry service come and go with a data layer step, while the
 * dossier services are registered at once. One of these gets a NIP alone, so the party is first
 * looked up among the contractors.
 */
#include "core/TextSearch.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/CRM_DossierKlienta.h"
#include "documents/Crm.h"
#include "documents/ModulCRM.h"
#include "documents/NowyCRM.h"
#include "app/StartPageServices.h"

#include <memory>

namespace {

// The contractor of that NIP (its digits compared), else a party with the NIP alone.
TDane partyOfNip(const QString &nip)
{
    // Only digits are compared, so "123-456-32-18" finds "1234563218". A NIP without digits skips
    // the search, since it would match the first contractor whose own NIP is empty.
    const QString digits = DigitsOnly(nip);
    if (tVqxList *list = ContractorsList(); list && !digits.isEmpty()) {
        const qsizetype count = list->Count();
        for (qsizetype i = 0; i < count; ++i)
            if (const auto *item = dynamic_cast<const tVqxItem *>(list->RawItem(i));
                item && DigitsOnly(item->Dane.NIP) == digits)
                return item->Dane;
    }
    TDane dane;
    dane.NIP = nip;
    return dane;
}

} // namespace

void AddCrmEntryToList(const QString &caseName, const QString &salesperson, const QString &description,
                 const QString &remarks, const QString &number, const TDane &dane, bool important, TDateTime date,
                 Money amount)
{
    auto entry = std::make_unique<TCRM>();
    entry->SetSubject(caseName);
    entry->SetSalesperson(salesperson);
    entry->SetContent(description);
    entry->SetRemarks(remarks);
    entry->SetInvoiceNumber(number);
    entry->Dane = dane;
    entry->SetImportant(important);
    entry->SetEntryDate(date);
    entry->SetAmount(amount);
    CrmList()->Add(entry.release());
    CrmList()->MarkModified();
}

void RegisterCrmParts()
{
    // The journal's entry service lives with its list.
    AddDataLayerStep(
        [] {
            StartCrm();
            DocumentsServices().AddCrmEntry.Register(AddCrmEntryToList);
        },
        [] {
            // The reverse of the start: the service goes first, because AddCrmEntryToList needs
            // the list that FreeCrm ends.
            DocumentsServices().AddCrmEntry.Register(nullptr);
            FreeCrm();
        });
    RegisterNowyCRM();
    RegisterCrmModule();
    DocumentsServices().ShowContractorDossier.Register(ShowCrmDossier);
    DigestSources().ContractorDossier.Register([](const QString &nip) { ShowCrmDossier(partyOfNip(nip)); });
}
