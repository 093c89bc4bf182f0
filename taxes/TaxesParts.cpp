#include "taxes/TaxesParts.h"

#include "data/DataLayerStartup.h"
#include "taxes/Ksiazka.h"
#include "taxes/NowePolecenieKsiegowania.h"
#include "taxes/NowyDowodWewnetrzny.h"
#include "taxes/DeklaracjaVat7.h"
#include "taxes/RejestrVat.h"
#include "taxes/ModulRejestrVAT.h"

void RegisterTaxesParts()
{
    RegisterKsiazkaClasses();
    AddDataLayerStep(StartKsiazkaList, FreeKsiazkaList);
    RegisterNowePolecenieKsiegowania();
    RegisterNowyDowodWewnetrzny();
    RegisterRejestrVatParts();
    RegisterDeklaracjaVat7();
    RegisterModulRejestrVAT();
}
