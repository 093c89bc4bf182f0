#pragma once
// The public header of the payments folder: its registration, and what
// other folders call of it (TPaymentsServices).
#include "data/Services.h"

// The payments folder's registration: the transfer and bank-branch classes
// and lists, and the services of transfers and account numbers.
void RegisterPaymentsParts();

// The entry points of the payments folder that other folders call: the tax,
// ZUS and payee-import dialogs.
// Each is a slot (data/Services.h) that this folder registers at start-up
// and tests may replace with a fake; ResetServices() empties them.
struct TPaymentsServices {
    // The full tax-transfer dialog with the quick payment of that code chosen
    // and the liability amount set; true when a transfer was made.
    TService<bool(int quickPaymentCode, Money amount)> ShowNewPrzelewPodatkiFor{u"przelewy podatkowe"};

    // The ZUS transfer dialog for the month of the date with the amounts of
    // the accounts 51, 52 and 53 (all 0: the defaults); true when a transfer
    // was made.
    TService<bool(TDateTime month, Money kwota51, Money kwota52, Money kwota53)> ShowNewPrzelewZUSFor{
        u"przelewy do ZUS"};

    // The payments module's import of payees from a dBase table into the
    // contractors or users list; true when parties were imported.
    TService<bool()> ShowImportPrzelewowzDbf{u"import odbiorców przelewów"};
};

// The slots in force.
TPaymentsServices &PaymentsServices();
