// The contribution import waits for the contributions record: until it is
// built, the import says that this part is not available.
#include "taxes/KsiazkaImport.h"

#include "data/Services.h"

bool ImportZusDeduction(bool, TMiesiacKsiazka *) { RaiseServiceUnavailable(u"składki ZUS"); }
