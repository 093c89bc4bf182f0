#include "data/ListReread.h"

#include "data/ListJournal.h"
#include "data/ListJournalHooks.h"
#include "data/VqxList.h"

#include <memory>
#include <unordered_map>

namespace {

// The reads StartRereadInSlices began, by list (not kept alive here).
std::unordered_map<const tVqxList *, std::weak_ptr<const void>> &ReadsAgain()
{
    static std::unordered_map<const tVqxList *, std::weak_ptr<const void>> reads;
    return reads;
}

} // namespace

bool StoredStateChangedByOthers(const tVqxList &list)
{
    if (list.NotLoaded() || !list.WatchesFile() || list.FileName.isEmpty())
        return false;
    return list.ChangedOnDisk() || !JournalAsKnown(list);
}

bool StartRereadInSlices(tVqxList &list)
{
    if (list.Locked || list.SlicedLoadPending() || !StoredStateChangedByOthers(list))
        return false;
    // What this copy changed and did not make durable is set aside by the
    // whole read (Relock), never dropped here.
    if (!ListChangesDurable(list))
        return false;
    if (list.IsFileBusy())
        return false;
    list.Unload();
    // Everything this copy changed is in the file or its journal, which the
    // read takes in: the list read again holds no change of its own (as a
    // whole read again clears it).
    list.DataChanged = 0;
    if (!list.StartSlicedLoad())
        return false;
    ReadsAgain()[&list] = list.SlicedReadHold();
    return true;
}

bool ReadAgainInSlicesUnderWay(const tVqxList &list)
{
    const auto it = ReadsAgain().find(&list);
    if (it == ReadsAgain().end())
        return false;
    const std::shared_ptr<const void> read = it->second.lock();
    if (!read || read != list.SlicedReadHold()) {
        ReadsAgain().erase(it);
        return false;
    }
    return list.NotLoaded();
}

bool ReadSliceOrWhole(tVqxList &list, qint64 budgetNs)
{
    if (list.SlicedLoadPending() || list.StartSlicedLoad())
        return list.ContinueSlicedLoad(budgetNs);
    list.Count();
    return true;
}
