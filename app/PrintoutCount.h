#pragma once
// How many printouts of this run ended printed (sent, written to a file,
// confirmed in the preview or kept by "nie drukuj"), so that whoever asked
// for one can tell that one came. Counted by the print engine and by the
// printing of a file the program offers (a declaration's HTML page).
int EndedPrintoutCount();
void CountEndedPrintout();
