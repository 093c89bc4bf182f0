/*
 * Keeps one count and one watcher for the whole process, created on first use and shared by the
 * functions below.
 */
#include "app/PrintoutCount.h"

#include <utility>

namespace {

struct TEndedPrintouts {
    int Count = 0;
    TPrintoutWatcher Watcher;
};

TEndedPrintouts &endedPrintouts()
{
    static TEndedPrintouts ended;
    return ended;
}

} // namespace

int EndedPrintoutCount() { return endedPrintouts().Count; }

void CountEndedPrintout(const QString &title)
{
    TEndedPrintouts &ended = endedPrintouts();
    // Raised before the watcher runs, so a watcher calling EndedPrintoutCount finds this printout
    // already counted.
    ++ended.Count;
    if (ended.Watcher)
        ended.Watcher(title);
}

TPrintoutWatcher WatchEndedPrintouts(TPrintoutWatcher watcher)
{
    return std::exchange(endedPrintouts().Watcher, std::move(watcher));
}
