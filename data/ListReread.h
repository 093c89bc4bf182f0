#pragma once
// A list read whole whose stored state another copy of the program changed
// since this copy read or wrote it (a payment recorded there: its journal
// beside the file added to, or the file written anew) is read again before
// it is used. A module opened on it has it read again as the start reads
// it: in slices, while its window answers, instead of whole inside the
// click that opens it (one that shows a read under way, the invoices, shows
// the rows read so far; any other opens once the read ended).
#include <QtGlobal>

class tVqxList;

// Whether another copy changed the list's stored state since this copy
// read or wrote it (a list not read, or of no watched file: false).
bool StoredStateChangedByOthers(const tVqxList &list);

// When StoredStateChangedByOthers, this copy holds no change of the list
// that is not on disk already (in its file or its journal), nobody holds
// the file and this copy does not either: the list's entries are given up
// (Unload: to the retire bin, as a read again gives them up) and a read in
// slices begins (StartSlicedLoad); true then. False otherwise, the list as
// it was (Relock reads it again whole, setting aside what was not on disk)
// or, when the read could not begin, unloaded (the next use reads it).
bool StartRereadInSlices(tVqxList &list);

// Whether the read in slices under way of the list is one StartRereadInSlices
// began (a module opened again keeps the view the user left on it).
bool ReadAgainInSlicesUnderWay(const tVqxList &list);

// One step of a read that keeps the window answering: a read in slices
// under way goes on, or one begins where the list may be read so
// (StartSlicedLoad), for about budgetNs; a list that cannot be read in
// slices is read whole at once (Count). True once the list is read. A read
// error raises, as Load's does.
bool ReadSliceOrWhole(tVqxList &list, qint64 budgetNs);
