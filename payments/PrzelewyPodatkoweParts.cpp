/*
 * Makes the tax-transfer windows reachable: three form classes are registered under document
 * numbers, and two window-opening functions go into the payments services.
 */
#include "payments/NowaZbiorowka.h"
#include "payments/NowyPrzelewPodatki.h"
#include "payments/ImportPrzelewowzDbf.h"

#include "payments/PaymentsParts.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"

void RegisterPrzelewyPodatkoweParts()
{
    RegisterNewDocumentForm(17, FormClassOf<TeMojNowyPrzelewPodatki>());
    RegisterNewDocumentForm(33, FormClassOf<TeNowyPrzelewPodatki>());
    RegisterNewDocumentForm(55, FormClassOf<TeNowaZbiorowka>());
    // A reference, so both registrations land in the object PaymentsServices returns.
    TPaymentsServices &s = PaymentsServices();
    s.ShowNewPrzelewPodatkiFor.Register([](int code, Money amount) { return ShowNewPrzelewPodatkiFor(code, amount); });
    s.ShowImportPrzelewowzDbf.Register([] { return ShowImportPrzelewowzDbf(); });
}
