#pragma once
// The public header of the modules folder: its registration, and what
// other folders call of it (TModulesServices).
#include "data/Services.h"

class tVqxObject;

// Start-up registration of the further business modules.
void RegisterModulesParts();

// The entry points of the modules folder that other folders call: the
// subscription, workshop order and service order editors.
// Each is a slot (data/Services.h) that this folder registers at start-up
// and tests may replace with a fake; ResetServices() empties them.
struct TModulesServices {
    // The subscription editor (a TAbonament) shown modally; true when it
    // closed with OK. Registered by the subscriptions module (modules/).
    TService<bool(tVqxObject *subscription)> EditSubscription{u"edycja abonamentu"};

    // The workshop order dialog on an order (a TZlecenieWarsztatowe, number
    // panel hidden; the caller adds a new order on OK); true on OK.
    // Registered by the workshop dialogs (modules/).
    TService<bool(tVqxObject *order)> EditWorkshopOrder{u"edycja zlecenia warsztatowego"};

    // The service order dialog, registered by the service module (modules/):
    // nullptr opens it for a new order (numbering panel shown; the order is
    // added to the main service list on OK); an order is edited in place with
    // its number kept and added to no list. True on OK.
    TService<bool(tVqxObject *order)> EditServiceOrder{u"zlecenia serwisowe"};
};

// The slots in force.
TModulesServices &ModulesServices();
