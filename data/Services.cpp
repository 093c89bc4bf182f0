#include "data/Services.h"

#include "core/ErrorRoutines.h"

#include <vector>

namespace {
// The resets that later folders handed over, in the order they came.
std::vector<void (*)()> &LaterServiceResets()
{
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

void RaiseServiceUnavailable(const char16_t *description)
{
    RaiseError(QStringLiteral(u"Ta część programu jest niedostępna: ") + QString::fromUtf16(description) +
               QLatin1Char('.'));
}

TVqxServices &Services()
{
    static TVqxServices services;
    return services;
}

void ResetServices()
{
    Services() = TVqxServices{};
    for (void (*reset)() : LaterServiceResets())
        reset();
}

void AddServicesReset(void (*reset)()) { LaterServiceResets().push_back(reset); }
