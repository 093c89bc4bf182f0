/*
 * Holds the shared slots, built on first use and replaceable by fresh ones.
 */
#include "staff/StaffSlots.h"

TStaffSlots &StaffSlots()
{
    static TStaffSlots slots;
    return slots;
}

void ResetStaffSlots() { StaffSlots() = TStaffSlots{}; }
