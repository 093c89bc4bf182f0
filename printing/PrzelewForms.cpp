/*
 * Remembers which transfer last went to the ZUS form and which to the tax form, in two pointers
 * that do not own it. ForgetPrzelew must run as a transfer ends, or the getters would hand out a
 * dangling pointer.
 */
#include "printing/PrzelewForms.h"

#include "data/Services.h"
#include "payments/Przelewy.h"

namespace {

TPrzelewZUS *g_currentZus = nullptr;
TPrzelewPodatki *g_currentTax = nullptr;

} // namespace

TPrzelewZUS *CurrentPrzelewZUS() { return g_currentZus; }
TPrzelewPodatki *CurrentPrzelewPodatki() { return g_currentTax; }
void SetCurrentPrzelewZUS(TPrzelewZUS *przelew) { g_currentZus = przelew; }
void SetCurrentPrzelewPodatki(TPrzelewPodatki *przelew) { g_currentTax = przelew; }

void ForgetPrzelew(const TCustomPrzelew *przelew)
{
    // Both sides are compared as base pointers, so the test is for the same object; the null check
    // keeps an empty reference from matching.
    if (przelew && static_cast<const TCustomPrzelew *>(g_currentZus) == przelew)
        g_currentZus = nullptr;
    if (przelew && static_cast<const TCustomPrzelew *>(g_currentTax) == przelew)
        g_currentTax = nullptr;
}

bool PrintPrzelewStandardForm(TCustomPrzelew *przelew)
{
    if (!przelew)
        return false;
    RaiseServiceUnavailable(u"druk formularzy przelewów");
}

bool PrintZusForm(TCustomPrzelew *przelew)
{
    auto *zus = dynamic_cast<TPrzelewZUS *>(przelew);
    if (!zus)
        return false;
    SetCurrentPrzelewZUS(zus);
    RaiseServiceUnavailable(u"druk formularzy przelewów");
}

bool PrintTaxForm(TCustomPrzelew *przelew)
{
    auto *tax = dynamic_cast<TPrzelewPodatki *>(przelew);
    if (!tax)
        return false;
    SetCurrentPrzelewPodatki(tax);
    RaiseServiceUnavailable(u"druk formularzy przelewów");
}
