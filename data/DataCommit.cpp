#include "data/DataCommit.h"

#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/Options.h"
#include "core/OptionsSaveGate.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"

namespace {

// The options save gate: the data first.
bool SaveChangedListsFirst()
{
    if (!AnyListLeftUnsaved())
        return true;
    TUiHooks &ui = UiHooks();
    ui.SetBusyCursor();
    // A save may add or remove lists (a list made on first use): walk a copy.
    const QList<tVqxList *> lists = DataListRegister();
    for (tVqxList *list : lists) {
        if (!DataListRegister().contains(list))
            continue;
        try {
            SaveListChangesDurably(*list);
        } catch (const std::exception &e) {
            if (!IsSilentAbort(e)) {
                const auto *ours = dynamic_cast<const Exception *>(&e);
                LogError(QStringLiteral("ERR@SAVE: ") + list->FileName + QLatin1Char('\t') +
                         (ours ? ours->Message() : QString::fromLocal8Bit(e.what())));
            }
        }
    }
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
