#include "taxes/TaxesParts.h"

#include "data/DataLayerStartup.h"
#include "taxes/Ksiazka.h"

void RegisterTaxesParts()
{
    RegisterKsiazkaClasses();
    AddDataLayerStep(StartKsiazkaList, FreeKsiazkaList);
}
