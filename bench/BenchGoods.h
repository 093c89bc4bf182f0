#pragma once
// Goods records as a large base holds them, for the benchmarks of the goods
// module and the program homes prepared for a walk through the program:
// each record of its own code ("WKR" and its group), name, price and stock.
#include "core/Money.h"
#include "documents/TowaryItem.h"

#include <QString>

namespace bench {

// Record n of a base; group n as well, or fewer groups for duplicates.
inline TTowaryItem *NewGoods(int n, int group)
{
    auto *t = new TTowaryItem;
    t->SetName(QStringLiteral(u"Wkręt stalowy ocynkowany %1").arg(group));
    t->SetDescription(QStringLiteral(u"opakowanie zbiorcze"));
    t->SetUnit(QStringLiteral("szt."));
    t->SetCode(QStringLiteral("WKR%1").arg(group));
    t->SetGroup(QStringLiteral("Grupa %1").arg(group % 40));
    t->SetProducer(QStringLiteral("Producent %1").arg(group % 90));
    t->SetPrice(Money::FromUnits(10000 + (group % 977) * 100));
    t->SetVatRate(Money::FromInteger(22));
    t->SetQuantity(Money::FromInteger(n % 13));
    t->SetPurchasePrice(Money::FromUnits(8000 + (group % 977) * 100));
    t->SetMinimumStock(n % 50 == 0 ? 20 : 0);
    t->SetIsService(n % 100 == 0);
    return t;
}

} // namespace bench
