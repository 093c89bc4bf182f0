/*
 * Keeps one process-wide record through which an installed callback can veto a save, and remembers
 * that veto until a completed write clears it.
 */
#include "core/OptionsSaveGate.h"

namespace {

struct TOptionsSaveOrder {
    TOptionsSaveGate Gate = nullptr;
    bool HeldBack = false;
    bool InGate = false;
};

TOptionsSaveOrder &optionsSaveOrder()
{
    static TOptionsSaveOrder value;
    return value;
}

} // namespace

void SetOptionsSaveGate(TOptionsSaveGate gate) { optionsSaveOrder().Gate = gate; }

bool OptionsSaveHeldBack() { return optionsSaveOrder().HeldBack; }

bool OptionsSaveGateOpen()
{
    TOptionsSaveOrder &order = optionsSaveOrder();
    // A save started by the gate itself writes at once.
    if (!order.Gate || order.InGate)
        return true;
    order.InGate = true;
    bool open = false;
    try {
        open = order.Gate();
    } catch (...) {
        // Without this reset a throwing gate would leave InGate set, and later saves would pass
        // without asking the gate.
        order.InGate = false;
        throw;
    }
    order.InGate = false;
    if (!open)
        order.HeldBack = true;
    return open;
}

void NoteOptionsRecordWritten() { optionsSaveOrder().HeldBack = false; }
