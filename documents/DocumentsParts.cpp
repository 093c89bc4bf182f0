#include "documents/DocumentsParts.h"

#include "data/DataLayerStartup.h"
#include "data/Services.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/EdycjaDanychTowaru.h"
#include "documents/EdycjaFaktury.h"
#include "documents/Faktura.h"
#include "documents/ZaplataZaFakture.h"
#include "documents/ModulFaktury.h"
#include "documents/NowaFaktura.h"
#include "documents/TowaryItem.h"
#include "printing/ModulWykresy.h"

void RegisterDocumentsParts()
{
    RegisterDocumentClasses();
    AddDataLayerStep(StartDocumentLists, FreeDocumentLists);
    RegisterNowaFaktura();
    RegisterInvoicesModule();
    Services().EditDocument.Register(
        [](tVqxObject *document) {
            auto *d = dynamic_cast<TCustomFaktura *>(document);
            // A stocktaking has an editor of its own.
            if (d && d->IsRemanent())
                RaiseServiceUnavailable(u"edycja remanentu");
            return EdytujFakture(d);
        });
    Services().ShowDocumentPayments.Register(
        [](tVqxObject *document) { return ShowZaplataZaFakture(dynamic_cast<TCustomFaktura *>(document)); });
    Services().EditTowar.Register([](tVqxObject *towar) { return EditTowar(dynamic_cast<TTowaryItem *>(towar)); });
    ChartGroupSummer().Register([](tVqxList *documents, TStringsWithObjects &groups, TDateTime from, TDateTime to,
                                   int keyKind) {
        // No list, nothing to add (a null source would mean the invoices).
        return documents ? int(SumPozycjeByGroup(documents, groups, from, to, keyKind)) : int(groups.size());
    });
}
