// refused: a slot of another class: this class takes no named slot
// A price slot of the goods is no field of an invoice.
#include "documents/Faktura.h"
#include "documents/TowaryItem.h"

Money Discount(const TFaktura &invoice) { return invoice.GetCurr(TTowaryItem::RegisterPriceSlot); }
