#pragma once
// The editors and printouts of contracts and bills that other units of the
// staff folder install at start-up. Each slot raises "Ta część programu jest
// niedostępna: …" until it is registered.
#include "data/Services.h"

class TUmowa;
class TRachunekUmowy;

struct TStaffSlots {
    // The settlement editor of a bill of contract; true on OK (the bill's
    // amounts and fields then hold the settlement). Bill settlement.
    TService<bool(TUmowa &contract, TRachunekUmowy &bill)> EditBillSettlement{u"rozliczenie rachunku"};
    // The contract editor; true on OK.
    TService<bool(TUmowa &contract)> EditContract{u"edycja umów"};
    // The contract documents.
    TService<void(TUmowa &contract)> PrintContract{u"druk umów"};
    TService<void(TUmowa &contract)> PrintContractSettlement{u"rozliczenie umowy"};
    TService<void(TRachunekUmowy &bill)> PrintBill{u"druk rachunków"};
    TService<void(TRachunekUmowy &bill)> PrintReceipt{u"druk pokwitowań"};
    TService<void(TRachunekUmowy &bill)> PrintBillSettlement{u"rozliczenie rachunku"};
};

TStaffSlots &StaffSlots();
// Empties every slot (between tests).
void ResetStaffSlots();
