#pragma once
// The numbers a numbering scheme counts, as a box takes them: the next
// number of a document kind in the options and the number of a new document
// in its dialog's number panel read one range by one routine.
#include "data/DocumentNumbers.h"

#include <optional>

class TvqxNumberEdit;


// The number the box holds; a text that is no number, or a number outside
// kFirstSchemeNumber..kLastSchemeNumber, stops the operation with an error
// naming the text, the field and the range (never wrapped into another
// number).
int CheckedSchemeNumber(const TvqxNumberEdit &box);
// The number the box holds when the scheme takes it, for what is shown while
// the user types (the composed number): nothing for a text that is no number
// or a number beyond the range, which the check names.
std::optional<int> SchemeNumberOf(const TvqxNumberEdit &box);
