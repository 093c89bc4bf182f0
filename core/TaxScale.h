#pragma once
// The income-tax scale of the tax years 2000 to 2008 and the roundings of
// taxes: the one whole-złoty rounding of the book, the registers and the
// interest on tax arrears, and the rounding to 10 grosze (core's
// RoundTo10Grosze) of the advances of months before 2006.
#include "core/Money.h"

// The amount to whole złoty, halves away from zero: 2.789,50 gives 2.790,
// -0,50 gives -1. Every tax base, tax and interest rounded to the złoty goes
// through here.
Money RoundToWholeZloty(Money amount);

// An income-tax advance of a month of that year as it is paid and declared:
// to whole złoty (RoundToWholeZloty) from 2006, to 10 grosze before. The
// book's amount to pay and the monthly declaration both take it.
Money RoundAdvance(int year, Money amount);

// The first and the last tax year the scale knows.
constexpr int kFirstScaleYear = 2000;
constexpr int kLastScaleYear = 2008;

// Whether the scale of the year is known.
bool HasIncomeTaxScale(int year);

// The annual income tax on the base by the scale of the year: the base is
// first rounded to whole złoty; up to the year's free amount the tax is 0;
// a base equal to a bracket's limit stays in the lower bracket; never
// negative. A year outside 2000..2008 stops the operation with "Brak skali
// podatkowej na rok <year>! Program zna skalę podatkową z lat 2000-2008."
Money IncomeTaxFromScale(int year, Money base);
