#include "modules/ModulesParts.h"

#include "data/DataLayerStartup.h"
#include "modules/KalkulatorStopyRzeczywistej.h"
#include "modules/Samochod.h"
#include "modules/ZgloszenieReklamacyjne.h"

void RegisterModulesParts()
{
    RegisterComplaintClasses();
    AddDataLayerStep(StartComplaintsList, FreeComplaintsList);
    RegisterCarClasses();
    AddDataLayerStep(StartCarLists, FreeCarLists);
    RegisterKalkulatorStopyRzeczywistej();
}
