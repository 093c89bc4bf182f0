#include "documents/DocumentsParts.h"

#include "data/DataLayerStartup.h"
#include "data/Services.h"
#include "documents/DocumentLists.h"
#include "documents/EdycjaDanychTowaru.h"
#include "documents/TowaryItem.h"

void RegisterDocumentsParts()
{
    RegisterDocumentClasses();
    AddDataLayerStep(StartDocumentLists, FreeDocumentLists);
    Services().EditTowar.Register([](tVqxObject *towar) { return EditTowar(dynamic_cast<TTowaryItem *>(towar)); });
}
