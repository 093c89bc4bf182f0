#include "documents/SchemeNumbers.h"

#include "core/Money.h"
#include "ui/CurrencyEdit.h"

int CheckedSchemeNumber(const TvqxNumberEdit &box) { return box.CheckedInteger(kFirstSchemeNumber, kLastSchemeNumber); }

std::optional<int> SchemeNumberOf(const TvqxNumberEdit &box)
{
    if (!box.Refusal().isEmpty())
        return std::nullopt;
    // A count's halves go up, as CheckedInteger rounds it, so that the
    // number shown is the number the check takes.
    const qint64 whole = RoundHalfUp(static_cast<long double>(box.Value().Units()) / 10000.0L);
    if (whole < kFirstSchemeNumber || whole > kLastSchemeNumber)
        return std::nullopt;
    return int(whole);
}
