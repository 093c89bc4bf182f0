#include "documents/DocumentsParts.h"

#include "data/DataLayerStartup.h"
#include "documents/DocumentLists.h"

void RegisterDocumentsParts()
{
    RegisterDocumentClasses();
    AddDataLayerStep(StartDocumentLists, FreeDocumentLists);
}
