#pragma once
// Payment terms of a document, and the default terms of the options.
#include <QString>

struct TPlatnosc {
    // Dates as days since 30 December 1899; 0 means no date.
    double DataWystawienia = 0; // issue date
    double TerminPlatnosci = 0; // due date
    double DataZaplaty = 0; // payment date
    int IleDni = 0; // days to pay
    QString Forma; // payment-form text, e.g. "gotówką"
    // 0 paid at issue, 1 due in a number of days, 2 other (no term)
    unsigned char Rodzaj = 0;
    bool Przelew = false; // by transfer
    bool Gotowka = false; // in cash
    bool Zaplacono = false; // paid

    bool operator==(const TPlatnosc &) const = default;
};
