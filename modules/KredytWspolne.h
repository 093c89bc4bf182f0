#pragma once
// What the credit and the real-rate calculators share: the message of a sum
// that leaves the money range and the most instalments a schedule takes.
#include <QString>

inline const QString TooLargeNumbersMessage =
    QStringLiteral(u"Zbyt duże liczby. Podziel sumę kredytu przez tysiąc i operuj na zaokrągleniach.");

inline constexpr int MaxCreditInstalments = 500;
