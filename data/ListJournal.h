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
// records and the fold mark) are JournalFormat.h's.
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

#include <functional>

class tVqxList;
class tVqxStream;
class tVqxObject;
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
constexpr qint64 JournalCeilingBytes = 4 * JournalLimitBytes;
// The most objects of the file changed between two commits that are
// journalled as images; more make the commit a full save.
constexpr int MostJournalledImages = 1024;

// Called by tVqxList and tVqxObject of a kind list (Kind not 0) as its data
// change: object was appended by Add (before the list is marked);
// object's Changed is about to mark its list; the list is being marked.
void JournalNoteAdded(tVqxList &list, tVqxObject *object);
void JournalNoteChanged(tVqxList &list, const tVqxObject *object);
void JournalNoteMark(tVqxList &list);
// The list's entries were put in another order (Sort): until the file is
// read or written again, a change of an object the file holds is a full save.
void JournalNoteReordered(tVqxList &list);
// After a load: the whole records of a journal that extends the file just
// read are appended to the list (without journal entries of their own). A
// journal read whole beside a file the list holds (or beside the file of a
// kind that is never held between its steps: goods, contractors) stays
// there, takes the list's next appends while it holds the file, and waits
// for the idle fold (JournalFold.h); any other is folded in: the list is
// saved whole at once, which removes it. A journal not folded in whole is kept aside
// first, with a message. Failures are logged; what was read stays. What is
// done with a journal found is decided by one table in ListJournal.cpp (by
// its form, whether it names the file read, whether anything in it was
// confirmed, and whether it is damaged).
// The list's first shown entries may be pointed to already (a view of a
// read under way showed them, or the read asked the user something): an
// object of theirs that the journal replaces goes to the retire bin; any
// other is freed at once, so that the read never holds the objects replaced
// beside those that replace them.
void JournalAfterRead(tVqxList &list, qsizetype shown);
// Called while the list's file is held for a full save, its new bytes on
// the disk but not yet under the file's name: the journal this copy knows
// (folded into those bytes) is marked as folded into them, flushed, so that
// a kill between the rename and the journal's removal leaves the proof.
void JournalBeforeWrite(tVqxList &list, const QByteArray &bytes);
void JournalBeforeWrite(tVqxList &list, qint64 size, quint32 sum);
// Called while the list's file, just written whole, is still held: the
// journal this copy knows (folded into the file) is removed.
void JournalAfterWrite(tVqxList &list);
// The file work of the two above without the list, for a fold that puts
// its file in place on a thread of its own (JournalFold.h): the journal
// (known: as this copy knows it, then as the mark left it) marked as folded
// into the file of size and sum, and flushed (false with error when a mark
// could not be written; true when there was none to mark); then, after the
// rename, the journal removed when it is still as known (and mayRemove),
// and what a commit of several lists left waiting for the file. True when
// the journal went.
bool MarkJournalFolded(const QString &journal, TFileStamp &known, qint64 size, quint32 sum, QString &error);
bool RemoveFoldedJournal(const QString &fileName, const TFileStamp &known, bool mayRemove);
// Back on the list's thread, once such a fold ended: the journal is as it
// left it (Exists false: removed); inPlace: its file, which holds the
// list's first entries entries, took the name, and the notes begin again on
// it (else only a mark may have been written).
void JournalFoldedIn(tVqxList &list, const TFileStamp &left, bool inPlace, qsizetype entries);
// What the list's file holds, which a journal names: the file just read
// (through the stream it was read by, which kept the sum of what it read:
// tVqxStream::KeepContentSum) or just written (bytes). Nothing here raises;
// a file that cannot be read again is summed when needed.
void JournalNoteFileRead(tVqxList &list, tVqxStream &stream);
void JournalNoteFileWritten(tVqxList &list, const QByteArray &bytes);
void JournalNoteFileWritten(tVqxList &list, qint64 size, quint32 sum);
// Called while the list's file is held for a full save, once the old file
// became its backup copy ("Kopia " + its name; made false: no copy was
// made): the journal this copy knows goes beside the copy under the copy's
// journal name, so that the copy holds the stored state it replaces, the
// file with its journal's entries (the journal names the copy's bytes).
void JournalBesideBackup(tVqxList &list, bool made);
// Just before the file's backup copy is replaced by a newer one: the journal
// beside the copy goes (it names no file once the copy is replaced).
void RemoveJournalOfBackupCopy(const QString &fileName);
// That copy of the journal made ahead by any thread (a fold writes it on
// its own thread, and puts it in place there): Known and Length are taken
// by JournalCopyPlanOf on the list's thread, the copy written and flushed
// under a temporary name beside the backup copy (locked, so that no
// cleanup takes it; a kill leaves it to the next cleanup), and renamed
// beside the backup copy once that is made, when the journal is still the
// one planned.
struct TJournalCopy {
    QString Journal, Copy;
    TFileStamp Known;
    qint64 Length = -1; // the bytes copied: all (-1) or up to what was confirmed
    QByteArray TempName;
    int Handle = -1;
};
TJournalCopy JournalCopyPlanOf(const tVqxList &list);
bool PrepareJournalCopy(TJournalCopy &copy);
void DropJournalCopy(TJournalCopy &copy);
// Whether the list's journal waits to be folded into its file: this copy's
// own (taken over or written by it), as this copy knows it, and every change
// of the list durable (JournalFold.h folds it in where no one waits).
bool JournalWaitsForFold(const tVqxList &list);
// A number that moves with every change noted of the list, every read,
// write and append of it.
quint64 JournalChangeCount(const tVqxList &list);
// The list gave its entries up (unloaded, cleared, read again): what was
// noted of their changes is forgotten, and until it reads the file again
// this copy appends no more to its journal (the slots were the entries').
void JournalEntriesGivenUp(tVqxList &list);
// The list's file name now names another file (the data set moved to or
// made anew in another folder): the journal this copy knew stays with the
// file it belonged to, and beside the new one this copy knows none.
void JournalNoteNewFile(tVqxList &list);
// The list is destroyed: everything noted about it is forgotten.
void JournalForget(const tVqxList &list);
// Whether the journal beside the list's file is the one this copy last read
// or wrote (or, as then, there is none): no other copy added to it since.
bool JournalAsKnown(const tVqxList &list);
// A journal beside no data file: the list's file is not there (moved or
// deleted by hand), its journal is. Nothing can be folded into a file that
// is not there, and the list starts as a new empty base, so the journal is
// kept aside as found, byte for byte ("<data file>.dopisane.oryginał-<time>",
// from which its confirmed records can be recovered with the file they
// extend), and the user is told how many confirmed records it holds. True
// when nothing is left beside the file's name (none was there, or it was
// kept aside); false when it could not be kept aside (told as well: it then
// stays where it is and is never removed). Nothing when the file is there.
bool KeepAsideJournalWithoutFile(tVqxList &list);

// The journal beside a data file that a restore from a backup replaced
// extends a state that is gone. Removed (true when gone) where the safety
// copy taken before the restore holds it with its file; else kept aside as
// found, byte for byte ("<journal>.oryginał-<time>"): the name, or empty
// with the reason in error. A failure is logged as well.
bool RemoveJournalOfRestoredFile(const QString &dataFile);
QString KeepJournalAside(const QString &journal, QString &error);

// Whether the list's file, whose stamp (now) differs from the one this copy
// read or wrote, still holds what this copy read or wrote it with (its size
// and the CRC-32C of its bytes, summed again only when its stamp moved
// since last asked): a file whose time alone moved (a backup or
// synchronising tool set it) is no change by another program. False when
// that content is not known.
bool FileHoldsWhatListKnows(const tVqxList &list, const TFileStamp &now);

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
