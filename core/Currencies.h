#pragma once
// The fixed currency table. A currency index runs from -1 (no currency)
// through 0 (złoty) to 36; every amount in a foreign currency, every rate and
// every currency text of the program refers to a row by that index.
//
// A rate is the price in złoty of `Jednostki` units of the currency (the JPY
// and HUF rows are quoted per 100). Several rows are the euro under the codes
// of the former national currencies; they all carry the code "EUR".
#include <QString>

constexpr int kFirstCurrencyIndex = -1;
constexpr int kLastCurrencyIndex = 36;

// One row of the currency table.
struct TDefinicjaWaluty {
    QString Nazwa;     // the currency's name ("dolar amerykański")
    int Jednostki = 1; // units per quotation (1 or 100)
    QString Kod;       // three-letter code; "zł" for the złoty
};

// Whether the index names a row of the table (-1..36).
bool IsCurrencyIndex(int index);

// The row of the index. An index outside -1..36 gives the empty row of -1
// (no name, no code, one unit); never raises.
const TDefinicjaWaluty &CurrencyDefinition(int index);
