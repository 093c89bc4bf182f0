/*
 * Fills a chooser's list from the currency table, either in a fixed hand-set order or by ascending
 * index.
 */
#include "core/CurrencyLists.h"

#include "core/Currencies.h"
#include "core/Format.h"

void FillCurrencyList(QList<TCurrencyEntry> &entries, bool mainOnly)
{
    static const int kMain[] = {0, 22, 16, 10, 20, 17, 3, 13, 18, 26, 31, 2, 19, 27, 29, 30, 34, 11, 24, 28, 32, 33, 36, 23};
    entries.clear();
    auto add = [&entries](int index) {
        const TDefinicjaWaluty &row = CurrencyDefinition(index);
        entries.append({Format(u"%s: %s", {row.Kod, row.Nazwa}), index});
    };
    if (mainOnly) {
        for (int index : kMain)
            add(index);
        return;
    }
    // The złoty appears twice in the full list: here under PLN, then from the loop under its table
    // code.
    entries.append({QStringLiteral(u"PLN: złoty polski"), 0});
    for (int index = 0; index <= kLastCurrencyIndex; ++index)
        add(index);
}
