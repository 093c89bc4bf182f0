#pragma once
// Transfer forms: the ordinary transfer/cash-deposit form (O2, O4), the ZUS
// form and the tax forms (P2, P4), over our drawing of the empty form or as
// the field texts alone onto pre-printed paper, and the F2 coupon and order
// part printed under an invoice. Each print routine is one print job.
class TCustomPrzelew;
class TPrzelewZUS;
class TPrzelewPodatki;

// Dispatch by the form kind (i[0]); false for a kind without a form and
// for no transfer.
bool PrintPrzelewStandardForm(TCustomPrzelew *przelew);
bool PrintZusForm(TCustomPrzelew *przelew);
bool PrintTaxForm(TCustomPrzelew *przelew);

// The transfers last passed to PrintZusForm / PrintTaxForm; nullptr once
// they are freed.
TPrzelewZUS *CurrentPrzelewZUS();
TPrzelewPodatki *CurrentPrzelewPodatki();
void SetCurrentPrzelewZUS(TPrzelewZUS *przelew);
void SetCurrentPrzelewPodatki(TPrzelewPodatki *przelew);
// Called as a transfer ends: clears the references that name it.
void ForgetPrzelew(const TCustomPrzelew *przelew);
