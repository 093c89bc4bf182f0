#pragma once
// EAN-13 bar codes: the check digit and the GS1 organisation that issued the
// prefix. Pure functions that never raise; every character other than
// '0'..'9' is ignored, and digits after the thirteenth too.
#include <QString>
#include <QStringView>

// The check digit 0..9 of the first 12 digits (weights 1 3 1 3 ...,
// (10 - S mod 10) mod 10); 0 for fewer than 12 digits.
int EanCheckDigit(QStringView text);
// At least 13 digits and the 13th equals EanCheckDigit.
bool IsValidEan13(QStringView text);
// "<b>Numer błędny." for a code that fails IsValidEan13, else "Kod OK, "
// followed by the organisation of the code's three-digit prefix
// ("Nieokreślona organizacja wydająca." for a prefix no one was given).
QString EanDescription(QStringView text);
