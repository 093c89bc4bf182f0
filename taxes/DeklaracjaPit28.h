#pragma once
// The data of the annual PIT-28 declaration and its PIT-28A attachment from
// the lump-sum register's year (the writers are TRyczalt's; see Ryczalt.h).
//
// The year's record is a month record that belongs to no register: the
// twelve months are added to it, January first, and its tax due is the
// year's unrounded tax due rounded once to whole złoty (never below 0).
#include "core/Dates.h"

#include <array>

class TDaneDeklaracji;
class TMiesiacRyczalt;
class tVqxItem;

// The twelve months of the year of the date, January to December; a month
// never opened stops with "Nie ma miesiąca dla tej daty! " + its long date.
std::array<TMiesiacRyczalt *, 12> RyczaltYearMonths(TDateTime date);
// The year's record summed from the months.
void SumRyczaltYear(const std::array<TMiesiacRyczalt *, 12> &months, TMiesiacRyczalt &year);

// The forms' keys filled: PIT-28 from the year's record and the twelve
// months' tax due, PIT-28A from the year's record; the identity keys from the
// user's tax data.
TDaneDeklaracji Pit28Data(const TMiesiacRyczalt &year, const std::array<TMiesiacRyczalt *, 12> &months,
                          int yearNumber, const tVqxItem &user);
TDaneDeklaracji Pit28AData(const TMiesiacRyczalt &year, int yearNumber, const tVqxItem &user);
