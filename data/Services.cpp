/*
 * Keeps the single process-wide slot set, call watcher and list of later resets, each in a
 * function-local static built on first use, so that registering does not depend on the order in
 * which units are initialized.
 */
#include "data/Services.h"

#include "core/ErrorRoutines.h"

#include <utility>
#include <vector>

namespace {
// The resets that later folders handed over, in the order they came.
std::vector<void (*)()> &LaterServiceResets()
{
    static std::vector<void (*)()> resets;
    return resets;
}

TSlotCallWatcher &SlotCallWatcher()
{
    static TSlotCallWatcher watcher;
    return watcher;
}
} // namespace

void RaiseServiceUnavailable(const char16_t *description)
{
    RaiseError(QStringLiteral(u"Ta część programu jest niedostępna: ") + QString::fromUtf16(description) +
               QLatin1Char('.'));
}

TSlotCallWatcher WatchSlotCalls(TSlotCallWatcher watcher) { return std::exchange(SlotCallWatcher(), std::move(watcher)); }

void NoteSlotCall(const void *slot)
{
    if (const TSlotCallWatcher &watcher = SlotCallWatcher())
        watcher(slot);
}

TVqxServices &Services()
{
    static TVqxServices services;
    return services;
}

void ResetServices()
{
    // Assigning a fresh set empties the slots in place: references taken from Services() stay
    // valid. The watcher is left as it was.
    Services() = TVqxServices{};
    for (void (*reset)() : LaterServiceResets())
        reset();
}

void AddServicesReset(void (*reset)()) { LaterServiceResets().push_back(reset); }
