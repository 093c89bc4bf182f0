#pragma once
// Late-payment interest: the two official rate histories (interest on tax
// arrears and statutory interest), the day-by-day interest over them and a
// contractual-rate interest. Plain, stateless functions; the tables are
// compiled in and nothing is read from files or settings.
//
// Amounts are Money; dates are day serials whose time of day is ignored. A
// day's interest is amount × rate of that day / (100 × D), D the length of the
// end date's year (the same D for every day of the period, also across a
// year's end). The start day carries no interest, the end day does. The sum
// is computed exactly and rounded once.
#include "core/Dates.h"
#include "core/Money.h"
#include <QList>

// The kinds of interest.
enum TInterestKind {
    ikContractual = 0, // the annual rate given by the caller
    ikTaxArrears = 1,  // the rate of interest on tax arrears
    ikStatutory = 2,   // the statutory rate
};

// The rate in percent per year in force on the day; 0 before the first row.
Money InterestRateTaxArrears(TDateTime day);
Money InterestRateStatutory(TDateTime day);

// The item index of an interest-kind drop-down to its kind: 1 tax arrears,
// 2 statutory, anything else contractual.
int InterestKindFromIndex(int index);

// Interest from the day after dateFrom up to dateTo inclusive; 0 when
// dateFrom is 0 or the period is empty. Statutory: to the grosz; tax
// arrears: to the whole złoty.
Money StatutoryInterest(Money amount, TDateTime dateTo, TDateTime dateFrom);
Money TaxArrearsInterest(Money amount, TDateTime dateTo, TDateTime dateFrom);

// The one entry point of the forms: 0 unless enabled and both dates are set
// with dateTo not before dateFrom; kind 0 takes annualRate (percent per year)
// over the whole days between the dates. Never negative; kind 1 in whole
// złoty, the others to the grosz.
Money ComputeInterest(int kind, bool enabled, Money amount, Money annualRate, TDateTime dateTo, TDateTime dateFrom);

// One row of a rate history: the first day it is in force (0 when the row
// has no date) and its rate in percent per year.
struct TInterestRateRow {
    TDateTime From = 0;
    Money Rate;
};
// The rows of the tax-arrears (ikTaxArrears) or statutory (ikStatutory)
// history, oldest first, as the tables hold them; empty for other kinds.
QList<TInterestRateRow> InterestRateRows(int kind);
