#include "taxes/TaxesParts.h"

#include "taxes/NowePolecenieKsiegowania.h"
#include "taxes/NowyDowodWewnetrzny.h"

void RegisterTaxesParts()
{
    RegisterNowePolecenieKsiegowania();
    RegisterNowyDowodWewnetrzny();
}
