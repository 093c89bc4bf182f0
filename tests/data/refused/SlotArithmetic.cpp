// refused: no match for .*operator\+.* \(operand types are .*TvqxSlot<TBookMonthValue>
// A slot is no number to count from: Revenue + 195 is no value of the month.
#include "taxes/Ksiazka.h"

Money Advances(const TMiesiacKsiazka &month) { return month.V(TBookMonthValue::Revenue + 195); }
