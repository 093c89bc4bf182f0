#include "data/DataLayerStartup.h"

#include "core/Settings.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/TextLists.h"

namespace {

bool &running()
{
    static bool value = false;
    return value;
}

// The identity chooser runs through the first data path asked for.
void EnsureIdentityChosen()
{
    if (CurrentIdentityName.isEmpty() && !IsIdentitySetupSkipped())
        DataFilePath(4);
}

} // namespace

void StartDataLayer()
{
    if (running())
        return;
    RegisterListClasses();
    RegisterGenericClasses();
    CreateDataTextLists();
    Services().TextListEntries.Register(TextListEntriesOf);
    RegisterPartyItemClass();
    EnsureIdentityChosen();
    CreatePartyLists();
    RegisterListClasses();
    running() = true;
}

void FinishDataLayer()
{
    FreePartyLists();
    FreeDataTextLists();
    Services().TextListEntries.Register({});
    running() = false;
}
