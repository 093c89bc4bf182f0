#pragma once
// Internal to its folder: what the stored lists (VqxList.cpp) tell the retire
// bin (RetiredObjects.cpp) and nothing outside them uses. The bin's state
// stays in its unit; the lists reach it only through these routines.
#include <QtGlobal>

#include <vector>

class TVqxPersistent;
class tVqxList;

// Not exported from the data library: what follows is linked only by the
// folder's own units and its tests (which link its objects), never by a
// declaration written elsewhere.
#pragma GCC visibility push(hidden)

// A list that holds an entry another list owns (a work list, a list of
// picked entries) is noted as it takes one: what it refers to is not freed
// while it does. Forgotten as the list goes.
void NoteReferringList(const tVqxList *list);
void ForgetReferringList(const tVqxList *list);

// A list takes object back (Adopt): it no longer waits in the bin.
void TakeBackRetired(TVqxPersistent *object);

// A list's entries given up together (the list read again): one block of
// the bin, under one generation. Nothing when objects is empty.
void RetireEntriesTogether(std::vector<TVqxPersistent *> objects);

// Whether the bin is deleting objects nothing can reach: a list destroyed
// meanwhile is part of one of them, and its entries' going changes no data
// anyone can read (a note of it would move the data's stamp, and with it
// everything worked out of the lists shown and kept against that stamp).
bool FreeingRetiredObjects();

#pragma GCC visibility pop
