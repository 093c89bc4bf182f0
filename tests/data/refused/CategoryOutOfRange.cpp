// refused: a lump-sum category is 1..6
// The register has six categories; a seventh is refused where it is written.
#include "taxes/Ryczalt.h"

Money Seventh(const TMiesiacRyczalt &month) { return month.Mc(TLumpSumMonthAmount::CategoryRevenue(7)); }
