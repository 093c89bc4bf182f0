#pragma once
// The visible number of a document: a text before, the sequence number and a
// text after. The two texts are patterns that may hold date letters (quoted
// text is printed as it stands).
#include <QString>

struct TNumerFaktury {
    QString Przed; // pattern of the text before the number
    QString Po; // pattern of the text after the number
    int Numer = 0; // the sequence number (the last one used, in the options)

    bool operator==(const TNumerFaktury &) const = default;
};

// Fills the three fields of the record.
void SetNumerFaktury(const QString &przed, int numer, const QString &po, TNumerFaktury &record);
