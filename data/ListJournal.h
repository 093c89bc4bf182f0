#pragma once
// The journal of additions and changes beside a data file: "<data file>.dopisane".
//
// Writing a data file whole at every OK of a dialog costs a time that grows
// with the file (a list of 100,000 invoices is a file of well over a hundred
// megabytes). The common steps, a new document added to a list or documents
// of the list changed (a payment recorded, a document marked paid or
// edited) and nothing else changed in it, are made durable instead by
// appending the new images of those documents to the journal and flushing it
// to the disk; the data file itself is written whole only by a full save
// (Save), which folds the journal in and removes it. The next load reads the
// journal back with the file.
//
// The file and its journal together are the list's stored state.
//
// The bytes of a journal (its header, the slots that confirm it, its
// records and the fold mark) are JournalFormat.h's. This header holds what
// other folders use; what the data folder alone calls (the notes of a list's
// changes, its reads and writes, the fold's file work) is ListJournalHooks.h's.
//
// Read back, each appended slot's last whole image is appended to the list,
// in the order of the slots, and each position's last whole image takes the
// place of the object read from the file there. A record is whole when its check holds and it reads as one
// object of a class the list holds (an image: of the family of the object it
// replaces, at a position the file holds), with nothing left over; one
// damaged record costs only itself. A journal read whole by a copy that
// holds the file (or that reads a kind nobody holds between its steps)
// stays beside it, and that copy appends to it as to one of its own while
// it holds the file. A record of a kind this reader does not
// know (any other mark, as earlier versions see an image) is damaged bytes
// to it, never read as another kind. A journal that is not folded in whole
// (a damaged record, a record cut short, bytes that are no record, a header
// of another file or of an unknown form, a journal over its ceiling) is first
// kept aside as "<data file>.dopisane.oryginał-<time>" and the user is told;
// a journal is deleted only when everything in it is in the file, and that
// is known only from the journal itself, never from equal entries found in
// the file (an entry may have been added twice): the fold mark (JournalFormat.h).
//
// A full save writes it at the end of the journal it folds in and flushes
// it before its new file takes the name, then removes the journal. Killed
// between the two, it leaves a journal ending in a mark that names the file
// present: that journal goes without a word. A mark naming another file (the
// save did not put its file in place) is not part of the journal; it lies
// past the confirmed length, where it is an append cut short to a reader
// that does not know it. A journal of another form of the file without
// such a mark, whatever the file holds, is kept aside and told, unless
// nothing in it was confirmed. Older journals are still read:
// "VQXDOPISANE2" (the header's first 24 bytes, no slots: every byte of it
// counts as confirmed) and "VQXDOPISANE1" (tied to the file by device,
// inode, size and time), when they name the file as it is; otherwise they
// are kept aside.
//
// Only a list that holds the lock of its file journals (no other copy can
// write the file or the journal meanwhile), and only onto the journal as
// this copy last read or wrote it: a journal that another copy wrote meanwhile
// makes the write a full save, which finds the stored state changed, sets
// this copy's changes aside and reads the file again (VqxList.h). Any other
// change than appending objects and changing objects of the list through
// their Changed (a deletion, an insertion, a move, a list marked changed by
// hand, a change after the entries were sorted out of the file's order, or
// more changed objects than MostJournalledImages) makes the next commit a
// full save, and so does a journal that would grow past its ceiling
// (JournalCeilingBytes; past its bound, JournalLimitBytes, it still takes
// appends: the idle fold is due). An image equal to the last one journalled for its
// object is not written again. A journalled list keeps DataChanged set: a
// save of every changed list that the user asks for (Ctrl+S) still writes
// its file whole and folds the journal in; the end of the program and
// giving up a list whose changes are all journalled (SaveAndUnlock: leaving
// a module, the end of a modal run or of a step that held the list) leave
// the journal beside the file, so that nobody waits for the fold-in. The
// fold-in happens while the program is idle instead (JournalFold.h), from
// the list as stored, with the fold mark as proof, so that a file at rest is
// never far behind its journal. A full save's backup copy ("Kopia " + the
// file's name) gets the journal it replaces beside it, under the copy's own
// journal name, so that the copy holds the state it replaces; the journal of
// the copy it replaces goes just before that copy is replaced, so that no
// kill leaves the new copy beside the old copy's journal.
//
// A journal that was to go (folded into the file this copy holds, or with
// nothing confirmed) and whose removal failed (an I/O error, a permission
// changed under the program, a network share) is logged and stays this
// copy's own: its next commit removes it before it starts a new journal (or
// is a full save, which folds it in again, where it still cannot go), and
// nobody is told of it. Nor is a data file whose time alone moved another
// program's change: the file is compared by what it holds
// (FileHoldsWhatListKnows).
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class tVqxList;
struct TStoredState;

// "<data file>.dopisane".
QString JournalNameOf(const QString &fileName);

// The bound of a journal: the size it is kept within by the idle fold, which
// is due whenever it waits (JournalFold.h). An OK never writes the file whole
// for it: a journal past its bound (an OK came before the fold could run)
// still takes appends, up to the ceiling, a safety net far above anything an
// idle moment now and then lets a journal reach. An append that would make it
// larger than the ceiling is a full save instead, and a larger journal is not
// read (it is kept aside).
constexpr qint64 JournalLimitBytes = qint64(16) << 20;

// The journal beside a data file that a restore from a backup replaced
// extends a state that is gone. Removed (true when gone) where the safety
// copy taken before the restore holds it with its file; else kept aside as
// found, byte for byte ("<journal>.oryginał-<time>"): the name, or empty
// with the reason in error. A failure is logged as well.
bool RemoveJournalOfRestoredFile(const QString &dataFile);
QString KeepJournalAside(const QString &journal, QString &error);

// Whether every marked change of the list is on disk (in its file or its
// journal): no save needed, or the additions journalled since.
bool ListChangesDurable(const tVqxList &list);
// Makes the list's changes durable: appended objects only (and a list that
// holds its lock, read whole and unchanged on disk) go to the journal; any
// other change is a full save (Save). True when durable; a failed journal
// write falls back to the full save. Never raises for a failed write.
bool SaveListChangesDurably(tVqxList &list);

// A stored state (StoredState.h) taken for a look only (another data set's file whose
// entries the user may add to a list): the confirmed records of its journal
// are added to list, which holds what state.File holds, as a read of the
// list would add them, and nothing is written anywhere (neither the file nor
// its journal is folded in, kept aside or changed). The number of objects
// the records added or replaced; why says what of the journal could not be
// taken (damaged records, a journal of another form of the file, of another
// form than this version writes, or over its ceiling), empty when it was
// taken whole or there is none.
int ReadJournalOfStoredState(tVqxList &list, const TStoredState &state, QString &why);
