#include "data/DataCommit.h"

#include "core/Options.h"
#include "core/OptionsSaveGate.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"

#include <exception>

namespace {

// The options save gate: the data first.
bool SaveChangedListsFirst()
{
    if (!AnyListLeftUnsaved())
        return true;
    TUiHooks &ui = UiHooks();
    ui.SetBusyCursor();
    SaveEachDataList([](tVqxList &list) { SaveListChangesDurably(list); });
    ui.RestoreCursor();
    return !AnyListLeftUnsaved();
}

// Every program and test binary that links the data layer keeps the order.
[[maybe_unused]] const bool commitGateInstalled = [] {
    SetOptionsSaveGate(&SaveChangedListsFirst);
    return true;
}();

} // namespace

bool AnyListLeftUnsaved()
{
    for (const tVqxList *list : DataListRegister())
        if (!ListChangesDurable(*list))
            return true;
    return false;
}

bool CommitChangedData()
{
    const bool saved = SaveChangedListsFirst();
    if (saved && OptionsSaveHeldBack())
        SaveOptions();
    return saved;
}

void CommitOwnStep(tVqxList &list, const std::function<void()> &step)
{
    const bool nothingWaited = ListChangesDurable(list);
    std::exception_ptr raised;
    try {
        step();
    } catch (...) {
        raised = std::current_exception();
    }
    if (nothingWaited && !ListChangesDurable(list))
        SaveListChangesDurably(list);
    if (raised)
        std::rethrow_exception(raised);
}
