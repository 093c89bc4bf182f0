#pragma once
// The VAT settlement of a month of the register, the sums of a quarter and
// the settlement page "Rozliczenie VAT".
//
// Amounts in whole złoty go through RoundToWholeZloty (halves away from
// zero): each sales category is rounded and then summed; purchases, the
// total input VAT (mc[16]) and the total output VAT (mc[38]) are rounded the
// same way, in the month and in the quarter alike. A quarter is one
// settlement period: its entries' exact amounts are rounded once, never its
// months' whole złoty added up.
#include "core/Dates.h"

#include <QString>

class TMiesiacVAT;

// The month's settlement: the excess carried over from the month before
// (mc[6] of the previous calendar month, settled first: the register's open
// months before it are settled in calendar order from its latest closed
// month, a month never opened passing the excess on as an empty month, so
// the carry never depends on which months were opened or settled before),
// sums per category and of the purchases (struck-out entries left out), the
// balance, the amount to pay and the excess carried forward. Nothing for
// nullptr or a closed month. No month is marked changed.
void RecalcMonth(TMiesiacVAT *month);

// Fills the quarter record (a month never added to the register) from its
// three months in calendar order: the exact amounts of their entries (struck
// out ones left out) summed and rounded as a month's are, the amounts typed
// in them summed, then the totals as the month computes them. The excess
// carried in is what the quarter before carried on when it was declared as a
// quarter (its three months marked DeclaredQuarterly), else what the month
// before the quarter carried on as the months are settled one by one (as the
// first month, when closed, was closed with).
void SumQuarter(const TMiesiacVAT &first, const TMiesiacVAT &second, const TMiesiacVAT &third,
                TMiesiacVAT &quarter);

// The quarter of the date summed into the record, for a declaration or a
// payment: every month of the quarter must exist ("Nie ma miesiąca dla tej
// daty! " + its first day, long form); when any is open the user is asked
// "Nie wszystkie miesiące kwartału są zamknięte! Czy kontynuować?" and the
// open months are summed as they stand. False (nothing summed) on No.
bool SumQuarterOf(TDateTime date, TMiesiacVAT &quarter);
// Marks the months of the date's quarter that exist as settled in a
// quarterly declaration (once its VAT-7K is written).
void MarkDeclaredQuarterly(TDateTime date);

// The settlement page of the month in the print markup (data escaped).
QString SettlementMarkup(const TMiesiacVAT &month);
// The page printed as "Rozliczenie VAT" (the current user is required first).
void PrintSettlement(TMiesiacVAT *month);
