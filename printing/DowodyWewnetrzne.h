#pragma once
// One-page documents that are not tables: the internal evidence of the
// income-and-expense book (a statement of costs or of undocumented sales,
// drawn block by block).
#include "core/Dates.h"
#include "core/Money.h"

#include <QString>

struct TDane;

struct TDowodWewnetrznyDane {
    QString Tytul;         // title of the cost or income
    QString ObcyDokument;  // the foreign accounting document (may be empty)
    bool Koszty = true;    // statement of costs; false: undocumented sales
    QString Uwagi;
    QString Pozycja;       // booking position
    QString Numer;
    QString Kolumna;       // book column
    Money Kwota;
    TDateTime DataZdarzenia = 0;
    TDateTime DataWystawienia = 0;
};

// party: the signing party (the current user). False when the printout did
// not begin, else true.
bool PrintDowodWewnetrzny(const TDane &party, const TDowodWewnetrznyDane &dowod);
