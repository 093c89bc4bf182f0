/*
 * Calls the registration function of each taxes part in turn, so that callers need only one entry
 * point.
 */
#include "taxes/TaxesParts.h"

#include "data/DataLayerStartup.h"
#include "taxes/DeklaracjaVat7.h"
#include "taxes/Ksiazka.h"
#include "taxes/ModulKsiega.h"
#include "taxes/ModulRejestrVAT.h"
#include "taxes/ModulRyczalt.h"
#include "taxes/ModulSrodkiTrwale.h"
#include "taxes/NowePolecenieKsiegowania.h"
#include "taxes/NowyDowodWewnetrzny.h"
#include "taxes/NowyPITroczny.h"
#include "taxes/RejestrVat.h"
#include "taxes/Ryczalt.h"
#include "taxes/SkladkiZUS.h"

void RegisterTaxesParts()
{
    RegisterKsiazkaClasses();
    // The two functions are handed over here, not called: the data layer makes and frees the list.
    // The book's classes are registered ahead of it.
    AddDataLayerStep(StartKsiazkaList, FreeKsiazkaList);
    RegisterNowePolecenieKsiegowania();
    RegisterNowyDowodWewnetrzny();
    RegisterSkladkiZUSParts();
    RegisterRejestrVatParts();
    RegisterDeklaracjaVat7();
    RegisterVatRegisterModule();
    RegisterNowyPITroczny();
    RegisterBookModule();
    RegisterRyczaltParts();
    RegisterSrodkiTrwaleParts();
    RegisterFlatRateModule();
}
