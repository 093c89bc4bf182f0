#pragma once
// Texts that describe a calendar day to the user.
#include "core/Dates.h"

#include <QString>

// The zodiac sign the sun is in on the day: 1 Baran (from 21 March),
// 2 Byk, 3 Bliźnięta, 4 Rak, 5 Lew, 6 Panna, 7 Waga, 8 Skorpion,
// 9 Strzelec, 10 Koziorożec, 11 Wodnik, 12 Ryby; 0 for date 0.
int ZodiacSignOf(TDateTime date);
// The sign's name in the nominative ("Baran"); empty for date 0.
QString ZodiacSignName(TDateTime date);
