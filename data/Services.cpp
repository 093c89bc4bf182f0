#include "data/Services.h"

#include "core/ErrorRoutines.h"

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

void ResetServices() { Services() = TVqxServices{}; }
