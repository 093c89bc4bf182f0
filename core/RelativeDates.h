#pragma once
// How far a date lies from today, in Polish words ("jutro", "za 3 dni",
// "prawie tydzień temu", "za ponad miesiąc", "2 lata temu").
// Only whole days count; both give an empty text for date 0.
#include "core/Dates.h"

#include <QString>

// The distance with "za " before dates more than two days ahead and " temu"
// after dates more than two days back.
QString RelativeDateText(TDateTime date);
// The same words without "za " and " temu".
QString RelativeDateDistance(TDateTime date);
