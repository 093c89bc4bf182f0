#pragma once
// Polish public holidays, working days and the tax and ZUS payment deadlines.
//
// Public holidays follow the law in force in each year: 1 January, 6 January
// (from 2011), 1 May, 3 May, 15 August, 1 November, 11 November, 24 December
// (from 2025), 25 and 26 December, and the movable feasts Easter Sunday,
// Easter Monday and Corpus Christi, computed from Easter for every year.
// The time part of a date is ignored. Nothing here raises.
#include "core/Dates.h"

#include <QString>

// Easter Sunday of a year of the Gregorian calendar (0 outside 1583..9999).
TDateTime EasterSunday(int year);
// "Wielkanoc", "Lany Poniedziałek" or "Boże Ciało" on those days, else empty.
QString MovableFeastName(TDateTime date);

bool IsPublicHoliday(TDateTime date);
bool IsSaturday(TDateTime date);
bool IsSunday(TDateTime date);
// Not a public holiday, not Saturday, not Sunday.
bool IsWorkingDay(TDateTime date);

// The date itself, or the first following day that is not a public holiday,
// not a Sunday and, unless saturdayWorks, not a Saturday. The search gives up
// 31 days after the date and returns that day. 0 stays 0.
TDateTime NextWorkingDay(bool saturdayWorks, TDateTime date);
// The nearest earlier working day (never the date itself). 0 stays 0.
TDateTime PreviousWorkingDay(TDateTime date);

// The tax and ZUS payment deadlines that fall on the day, one text per line
// (CR LF between them); empty when none does. A deadline on a Saturday,
// Sunday or public holiday moves to the next working day.
QString PaymentDeadlinesText(TDateTime date);
