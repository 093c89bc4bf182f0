#pragma once
// Transfer forms: the ordinary transfer/cash-deposit form (O2, O4), the ZUS
// form and the tax forms (P2, P4), over our drawing of the empty form or as
// the field texts alone onto pre-printed paper, and the F2 coupon and order
// part printed under an invoice. Each print routine is one print job whose
// result is the engine's printed flag. Lengths are tenths of a millimetre;
// "sheet" positions count from the sheet's corner, not the margins.
#include "core/Money.h"
#include "app/PrintEngine.h"

#include <QString>

class TCustomPrzelew;
class TPrzelewZUS;
class TPrzelewPodatki;

// Dispatch by the form kind (i[0]); false for a kind without a form and
// for no transfer.
bool PrintPrzelewStandardForm(TCustomPrzelew *przelew);
bool PrintZusForm(TCustomPrzelew *przelew);
bool PrintTaxForm(TCustomPrzelew *przelew);

// The form routines.
bool PrintTransferO2Template(TCustomPrzelew &przelew);
bool PrintTransferO2Drawn(TCustomPrzelew &przelew);
bool PrintTransferO4(TCustomPrzelew &przelew);
bool PrintZusFormTemplate(TPrzelewZUS &przelew);
bool PrintZusFormDrawn(TPrzelewZUS &przelew);
bool PrintTaxFormP2Template(TPrzelewPodatki &przelew);
bool PrintTaxFormP2Drawn(TPrzelewPodatki &przelew);
bool PrintTaxFormP4(TPrzelewPodatki &przelew);

// The transfers last passed to PrintZusForm / PrintTaxForm; nullptr once
// they are freed.
TPrzelewZUS *CurrentPrzelewZUS();
TPrzelewPodatki *CurrentPrzelewPodatki();
void SetCurrentPrzelewZUS(TPrzelewZUS *przelew);
void SetCurrentPrzelewPodatki(TPrzelewPodatki *przelew);
// Called as a transfer ends: clears the references that name it.
void ForgetPrzelew(const TCustomPrzelew *przelew);

// A field row 5.5 mm high from top (device units): upper-cased; one line
// left-aligned and vertically centred, or the n-th character centred in the
// n-th of count equal boxes (characters beyond the last box dropped; a count
// of 0 counts as 1).
void DrawCharBoxesRow(int left, int top, int right, const QString &text, int count, bool singleLine);
// The fields of one part from its origin (device units).
void DrawTransferOrderFields(const TDeviceRect &part, const TCustomPrzelew &przelew);
void DrawTransferCouponFields(const TDeviceRect &coupon, const TCustomPrzelew &przelew);
void DrawZusFormFields(const TDeviceRect &part, const TPrzelewZUS &przelew, int kind, Money amount);
void DrawTaxFormFields(const TDeviceRect &part, const TPrzelewPodatki &przelew);

// The F2 form at the foot of an invoice page (into the open printout):
// over the drawing "przelew_f2.vqx" with FakturyTloF2, else the texts alone
// moved by the F2 shift points.
void DrawF2Form(const TCustomPrzelew &przelew);

// The form drawings of the program folder; each is copied there from the
// program's resources when missing, never over an existing file.
void InstallPrzelewTemplates();
