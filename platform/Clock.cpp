/*
 * One optional stored time, when present, stands in for the system clock in both readings.
 */
#include "platform/Clock.h"

#include <optional>

namespace {
std::optional<QDateTime> &fixedTime()
{
    // Built on first use, so other files' static initialisers can call this.
    static std::optional<QDateTime> t;
    return t;
}
} // namespace

QDateTime ClockNow()
{
    const auto &f = fixedTime();
    return f ? *f : QDateTime::currentDateTime();
}

QDate ClockToday() { return ClockNow().date(); }

void SetFixedClock(const QDateTime &now) { fixedTime() = now; }

void ClearFixedClock() { fixedTime().reset(); }

bool ClockIsFixed() { return fixedTime().has_value(); }
