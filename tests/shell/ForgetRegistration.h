#pragma once
// Forgets what the program's registration filled (every slot structure and
// registry), so that the next test of the binary starts from nothing
// registered.
#include "app/AppServices.h"
#include "app/CommandRegistry.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/StartPageServices.h"
#include "data/DataLayerStartup.h"
#include "data/Services.h"
#include "documents/DocumentsParts.h"
#include "documents/FakturaPrintout.h"
#include "printing/ModulWykresy.h"
#include "shell/ModulBazyDanych.h"
#include "shell/ToolbarPanel.h"
#include "staff/Delegacja.h"
#include "staff/StaffSlots.h"
#include "taxes/ZrodlaKsiazki.h"

inline void ForgetProgramRegistration()
{
    ResetServices();
    ResetShellCommands();
    UnregisterModuleForms();
    UnregisterNewDocumentForms();
    ClearDataLayerSteps();
    ResetDigestSources();
    ResetStartPageHooks();
    ResetStaffSlots();
    ResetZrodlaKsiazki();
    InfoPanelServices() = TInfoPanelServices{};
    DataFileAdminServices() = TDataFileAdminServices{};
    ToolbarServices() = TToolbarServices{};
    ChartGroupSummer().Register(nullptr);
    InvoiceTransferForm().Register(nullptr);
    TripSlots() = TTripSlots{};
}
