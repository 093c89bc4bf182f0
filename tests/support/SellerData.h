#pragma once
// The issuing firm of a test given what an invoice must name of its seller
// (the address and the NIP) where the test itself left them out. Headers only.
#include "core/Dane.h"

inline void CompleteSellerData(TDane &firm)
{
    if (firm.Adres.trimmed().isEmpty())
        firm.Adres = QStringLiteral("ul. Polna 1");
    if (firm.Kod.trimmed().isEmpty())
        firm.Kod = QStringLiteral("45-001");
    if (firm.Miasto.trimmed().isEmpty())
        firm.Miasto = QStringLiteral("Opole");
    if (firm.NIP.trimmed().isEmpty())
        firm.NIP = QStringLiteral("526-000-12-46");
}
