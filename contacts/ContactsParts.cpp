/*
 * Connects the contacts code to the rest of the program, which reaches it through registered
 * functions and form classes. RegisterContactsParts hands the editors to the shared services and
 * the contractor screens to the shell's commands, then lets each contacts area register itself.
 * The correspondence lists are only announced there, as a start and free pair for the data layer,
 * while the tax office, postal code and dialling code lists are released through
 * FreeContactsLists.
 */
#include "contacts/ContactsParts.h"

#include "contacts/EdycjaDanych.h"
#include "contacts/EdycjaDanychSkarbowych.h"
#include "contacts/KodyPocztowe.h"
#include "contacts/Korespondencja.h"
#include "contacts/ModulKorespondencja.h"
#include "contacts/NowaKorespondencja.h"
#include "contacts/ModulBazaUrzedow.h"
#include "contacts/ModulKontrahenci.h"
#include "contacts/NumeryKierunkowe.h"
#include "contacts/UrzedySkarbowe.h"
#include "contacts/Zbiorowki.h"
#include "contacts/WezwaniaDoZaplaty.h"
#include "app/WyborKontrahenta.h"
#include "contacts/WyszukajKodPocztowy.h"
#include "contacts/DrukowanieKopert.h"
#include "contacts/LetterForms.h"
#include "data/DataLayerStartup.h"
#include "data/Services.h"
#include "app/CommandRegistry.h"
#include "app/ModuleHost.h"

void RegisterContactsParts()
{
    Services().EditDane.Register([](TDane &dane) { return EditDane(dane); });
    Services().EditDaneItem.Register([](tVqxItem *item) { return EditDaneItemForm(item); });
    ShellCommands().ContractorChooser.Register(FormClassOf<TeWyborKontrahenta>());
    ShellCommands().SelectContractor.Register([] { SelectContractor(); });
    ShellCommands().ContractorsModule.Register([] { return RunContractorsModule(); });
    RegisterContractorsModule();
    RegisterUrzedySkarbowe();
    RegisterTaxOfficeModule();
    RegisterPostalCodes();
    RegisterNumeryKierunkowe();
    RegisterPostalCodeForms();
    RegisterPostBook();
    RegisterPostalPrintouts();
    RegisterLetterForms();
    RegisterWezwania();
    RegisterCorrespondenceClasses();
    // Nothing is started here: the pair is kept for the data layer, so registration must come
    // before its start.
    AddDataLayerStep([] { StartCorrespondenceLists(); }, [] { FreeCorrespondenceLists(); });
    RegisterCorrespondenceModule();
    RegisterNowaKorespondencja();
    RegisterEdycjaDanychSkarbowych();
}

void FreeContactsLists()
{
    FreeUrzedySkarboweList();
    FreePostalCodeLists();
    FreeNumeryKierunkoweList();
}

TContactsServices &ContactsServices()
{
    static TContactsServices services;
    // The static makes the reset register once, on the first call; the comma expression only gives
    // it a value to hold. The reset assigns an empty value to the same object, so references
    // handed out earlier stay valid but lose what was registered.
    static const bool resettable = (AddServicesReset([] { ContactsServices() = TContactsServices{}; }), true);
    (void)resettable;
    return services;
}
