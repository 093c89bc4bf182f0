#pragma once
// The journal of additions beside a data file: "<data file>.dopisane".
//
// Writing a data file whole at every OK of a dialog costs a time that grows
// with the file (a list of 100,000 invoices is a file of well over a hundred
// megabytes). The common step, a new document added to a list and nothing
// else changed in it, is made durable instead by appending the new objects
// to the journal and flushing it to the disk; the data file itself is
// written whole only by a full save (Save), which folds the journal in and
// removes it, and by the next load, which reads the journal back.
//
// Format: a header of 44 bytes, the magic "VQXDOPISANE1" and the identity of
// the data file that the journal extends (device, inode, size and
// modification time in nanoseconds, 8 bytes each, little-endian); then one
// record per image of an object: the length of what follows the checksum (4
// bytes), the CRC-32 of that (4 bytes), the object's slot (4 bytes: the
// next free one for an object new to the journal, its own for a later image
// of an object changed after it was journalled) and the object record as the
// object stream writes it. Read back, each slot's last image is appended to
// the list, in the order of the slots. A journal
// whose header names another file (the data file was written whole since)
// is stale and is ignored. Reading stops at the first record that is cut
// short or whose checksum fails: a crash in the middle of an append leaves
// the records before it intact, and the next append first cuts the journal
// back to them. So at any byte a crash leaves the file plus the journal
// either without the new objects or with them whole.
//
// Only a list that holds the lock of its file journals (no other copy can
// write the file or the journal meanwhile); any other change than appending
// (a deletion, an insertion, a move, a change of an object that was in the
// file, a list marked changed by hand) makes the next commit a full save.
// A journalled list keeps DataChanged set: the moments that save every
// changed list (leaving a module, Ctrl+S, the end of the program) still
// write its file whole and fold the journal in.
#include <QString>

class tVqxList;
class tVqxObject;

// "<data file>.dopisane".
QString JournalNameOf(const QString &fileName);

// Called by tVqxList and tVqxObject of a kind list (Kind not 0) as its data
// change: object was appended by Add (before the list is marked);
// object's Changed is about to mark its list; the list is being marked.
void JournalNoteAdded(tVqxList &list, tVqxObject *object);
void JournalNoteChanged(tVqxList &list, const tVqxObject *object);
void JournalNoteMark(tVqxList &list);
// After a load: the objects of a journal that extends the file just read are
// appended to the list (without journal entries of their own) and the list
// is saved whole at once, which removes the journal. A stale journal is
// removed when the list holds the lock. Failures are logged; what was read
// stays.
void JournalAfterRead(tVqxList &list);
// After the list's file was written whole: the journal is removed.
void JournalAfterWrite(tVqxList &list);
// The list is unloaded or destroyed: what is noted about it is forgotten.
void JournalForget(const tVqxList &list);

// Whether every marked change of the list is on disk (in its file or its
// journal): no save needed, or the additions journalled since.
bool ListChangesDurable(const tVqxList &list);
// Makes the list's changes durable: appended objects only (and a list that
// holds its lock, read whole and unchanged on disk) go to the journal; any
// other change is a full save (Save). True when durable; a failed journal
// write falls back to the full save. Never raises for a failed write.
bool SaveListChangesDurably(tVqxList &list);
