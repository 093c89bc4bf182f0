#pragma once
// The printout of a complaint: one markup text printed as a first printout
// and, once that printed, as a copy.
#include <QString>

class TZgloszenieReklamacyjne;

// The complaint form's text in print markup (data escaped).
QString ZgloszenieReklamacyjneText(const TZgloszenieReklamacyjne &complaint);
// The form, then its copy only when the first printout printed; always true.
bool PrintZgloszenieReklamacyjne(TZgloszenieReklamacyjne &complaint);
