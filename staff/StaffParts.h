#pragma once
// Everything of the staff folder that start-up registers.
void RegisterStaffParts();
