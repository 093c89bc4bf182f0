/*
 * Keeps the command slots and the deferred-save flag as function-local statics, built on first
 * use, so a unit may register during start-up in whatever order.
 */
#include "app/CommandRegistry.h"

#include <utility>

TFormClass TShellForm::Required() const
{
    if (m_class.IsNull())
        RaiseServiceUnavailable(m_description);
    NoteSlotCall(this);
    return m_class;
}

TShellCommands &ShellCommands()
{
    static TShellCommands commands;
    return commands;
}

void ResetShellCommands() { ShellCommands() = TShellCommands{}; }

namespace {

bool &deferredSave()
{
    static bool flag = false;
    return flag;
}

} // namespace

void RequestDeferredSave() { deferredSave() = true; }

bool DeferredSaveRequested() { return deferredSave(); }

// Reads and clears together, so several requests before a tick count once.
bool TakeDeferredSave() { return std::exchange(deferredSave(), false); }
