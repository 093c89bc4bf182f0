/*
 * Builds the Polish out-of-range messages, deriving the limit they quote from the largest qint64
 * count of units, not from a written-out figure.
 */
#include "documents/AmountOutOfRange.h"

#include "core/Format.h"
#include "core/Money.h"

#include <limits>

QString LineOutOfRangeMessage(const QString &lineName)
{
    // The arguments follow the order of the %s marks: name, then limit.
    return Format(u"Wartość pozycji „%s” przekracza zakres kwot programu (najwyżej %s).",
                  {lineName, MoneyToText(Money::FromUnits(std::numeric_limits<qint64>::max()))});
}

QString DocumentOutOfRangeMessage()
{
    return Format(u"Suma dokumentu przekracza zakres kwot programu (najwyżej %s).",
                  {MoneyToText(Money::FromUnits(std::numeric_limits<qint64>::max()))});
}
