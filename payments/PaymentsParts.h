#pragma once
// The public header of the payments folder: its registration, and what
// other folders call of it (TPaymentsServices).
#include "data/Services.h"

struct TDane;
class tVqxObject;

// The payments folder's registration: the transfer and bank-branch classes
// and lists, and the services of transfers and account numbers.
void RegisterPaymentsParts();

// The entry points of the payments folder that other folders call: the
// transfer makers and the tax, ZUS and payee-import dialogs.
// Each is a slot (data/Services.h) that this folder registers at start-up
// and tests may replace with a fake; ResetServices() empties them.
struct TPaymentsServices {
    // The other transfer makers, in the argument order of the transfer
    // documents; each adds the new transfer to the transfers list.
    TService<tVqxObject *(int formKind, const TDane &payer, TDateTime date, const QString &typIDuzup,
                          const QString &idUzup, const QString &typWplaty, const QString &nrDekl,
                          const QString &deklaracja, const QString &nrDecyzji, Money kwota51, Money kwota52,
                          Money kwota53, bool b1, bool b2, bool b3, bool b8)>
        NewPrzelewZUS{u"przelewy"};
    TService<tVqxObject *(int formKind, const TDane &payer, const TDane &recipient, const QString &typID,
                          const QString &id, const QString &formularz, const QString &zobowiazanie,
                          const QString &okres, TDateTime date, Money amount, bool b1, bool b2, bool b3, bool b8)>
        NewPrzelewPodatki{u"przelewy"};
    TService<tVqxObject *(const TDane &sender, const TDane &addressee, const QString &title, TDateTime date,
                          Money amount)>
        NewPrzekazPocztowy{u"przelewy"};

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
