/*
 * Registers the contracts, bills, business trips, employees and their dialogs and documents in one
 * call; the contract and trip lists are handed over as pairs of start and free functions for the
 * data layer to run.
 */
#include "staff/StaffParts.h"

#include "data/DataLayerStartup.h"
#include "staff/ContractDocuments.h"
#include "staff/Delegacja.h"
#include "staff/EdycjaDelegacji.h"
#include "staff/EdycjaRozliczeniaUmowy.h"
#include "staff/ModulDelegacje.h"
#include "staff/ModulUmowy.h"
#include "staff/ModulUmowyPrzychody.h"
#include "staff/NowaUmowa.h"
#include "staff/Pracownik.h"
#include "staff/Umowa.h"

void RegisterStaffParts()
{
    RegisterContractClasses();
    RegisterBillSettlement();
    AddDataLayerStep(StartContractLists, FreeContractLists);
    RegisterContractDocuments();
    RegisterTripClasses();
    AddDataLayerStep(StartTripLists, FreeTripLists);
    RegisterBusinessTripsModule();
    RegisterTripDialogs();
    RegisterContractsModule();
    RegisterContractIncomeModule();
    RegisterKadry();
    RegisterNewContractForms();
}
