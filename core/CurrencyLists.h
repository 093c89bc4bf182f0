#pragma once
// The currency lists of the choosers.
#include <QList>
#include <QString>

// One entry: "code: name" and the currency index.
struct TCurrencyEntry {
    QString Text;
    int Index = 0;
};

// Clears the entries; mainOnly: the 24 main currencies (złoty, EUR, USD …
// XDR); otherwise "PLN: złoty polski" and then every row 0..36.
void FillCurrencyList(QList<TCurrencyEntry> &entries, bool mainOnly);
