// refused: belong in a public section
// The slot accessors end in a public section: written in a private one they
// would make the members after them public.
#include "data/GenericItems.h"

class TPrivateSlots : public TvqxGenericItem {
    VQX_GENERIC_SLOTS(TPrivateSlots, TvqxGenericItem)
    QString Hidden() const { return GetStr(0); }
};
