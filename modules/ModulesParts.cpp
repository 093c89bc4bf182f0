/*
 * Registers the business modules at start-up and holds the slots through which other folders reach
 * the editors. RegisterModulesParts gives the data layer its start and free steps and lets each
 * module register itself; the modules fill the slots of ModulesServices, which is made on first
 * use.
 */
#include "modules/ModulesParts.h"

#include "data/DataLayerStartup.h"
#include "modules/Abonament.h"
#include "modules/KalkulatorKredytowy.h"
#include "modules/KalkulatorPocztowy.h"
#include "modules/KalkulatorStopyRzeczywistej.h"
#include "modules/KalkulatorWalutowy.h"
#include "modules/Komis.h"
#include "modules/ModulAbonamenty.h"
#include "modules/ModulDokumenty.h"
#include "modules/ModulObrazki.h"
#include "modules/ModulPrasowka.h"
#include "modules/ModulSamochody.h"
#include "modules/ModulSerwis.h"
#include "modules/ModulTerminarz.h"
#include "modules/ModulTester.h"
#include "modules/ModulWarsztat.h"
#include "modules/NoweZgloszenieReklamacyjne.h"
#include "modules/NoweZlecenieSerwisowe.h"
#include "modules/OpcjeOdtwarzacza.h"
#include "modules/Prenumerata.h"
#include "modules/Samochod.h"
#include "modules/Terminarz.h"
#include "modules/Warsztat.h"
#include "modules/ZgloszenieReklamacyjne.h"
#include "modules/ZlecenieSerwisowe.h"

void RegisterModulesParts()
{
    RegisterComplaintClasses();
    // The start step is handed over together with its matching free step, so whatever creates the
    // complaints list is paired with what releases it.
    AddDataLayerStep(StartComplaintsList, FreeComplaintsList);
    RegisterCarClasses();
    AddDataLayerStep(StartCarLists, FreeCarLists);
    RegisterKalkulatorPocztowy();
    RegisterTesterModule();
    RegisterKalkulatorWalutowy();
    RegisterKalkulatoryFinansowe();
    RegisterCarModule();
    RegisterKalkulatorStopyRzeczywistej();
    RegisterPicturesModule();
    RegisterPlayerOptions();
    RegisterPrenumerata();
    RegisterNoweZgloszenieReklamacyjne();
    RegisterDocumentsModule();
    RegisterAbonament();
    RegisterScheduler();
    RegisterSchedulerModule();
    RegisterSubscriptionsModule();
    RegisterKomis();
    RegisterWarsztat();
    RegisterWorkshopModule();
    RegisterZlecenieSerwisowe();
    RegisterNoweZlecenieSerwisowe();
    RegisterServiceOrdersModule();
    RegisterPressReviewModule();
}

TModulesServices &ModulesServices()
{
    static TModulesServices services;
    // The comma expression turns the call into a value, so a static can hold it and the reset is
    // added once, on the first use. The reset assigns a fresh struct, which drops the registered
    // functions.
    static const bool resettable = (AddServicesReset([] { ModulesServices() = TModulesServices{}; }), true);
    (void)resettable;
    return services;
}
