#include "data/StepDiscard.h"

#include "data/DataCommit.h"
#include "data/DataCommitInternal.h"

#include <utility>

quint64 ListWritesBegunCount() { return listWritesBegun(); }

bool DiscardStep(TStepTakeBack &takeBack, quint64 writesBegun)
{
    if (listWritesBegun() == writesBegun)
        return takeBack.TakeBack();
    // A commit set out to write lists during the step: a document it made
    // durable keeps the number it took (put back, the next document would
    // take it again). The counters stay as they are now.
    const QList<QPair<TNumerFaktury *, TNumerFaktury>> counters = CountersNow();
    const bool taken = takeBack.TakeBack();
    for (const auto &[counter, now] : std::as_const(counters))
        *counter = now;
    return taken;
}
