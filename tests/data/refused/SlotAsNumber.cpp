// refused: cannot convert .*TvqxSlot<TBookMonthValue>.* to .*int
// A slot does not turn into its number outside the generic item's code.
#include "taxes/Ksiazka.h"

int Place() { return TBookMonthValue::Revenue; }
