#include "staff/StaffParts.h"

#include "data/DataLayerStartup.h"
#include "staff/ContractDocuments.h"
#include "staff/Umowa.h"

void RegisterStaffParts()
{
    RegisterContractClasses();
    AddDataLayerStep(StartContractLists, FreeContractLists);
    RegisterContractDocuments();
}
