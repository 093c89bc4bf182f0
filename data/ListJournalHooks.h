#pragma once
// What one list's journal (ListJournal.h) gives the rest of the data folder:
// the notes of a list's changes, its reads and writes, the idle fold's file
// work, the backup copy's journal, and the ceilings a commit keeps to.
// The units of the journal (ListJournal.cpp, JournalReading.cpp,
// JournalAppend.cpp, JournalAside.cpp) define them. Not a header for other folders.
// Internal to its folder: data/ and tests/data/ only (the LayerOrder check).
#include "data/DataFile.h"
#include "data/ListJournal.h"
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <unistd.h>

class tVqxList;
class tVqxStream;
class tVqxObject;
// Not exported from the data library: what follows is linked only by the
// folder's own units and its tests (which link its objects), never by a
// declaration written elsewhere.
#pragma GCC visibility push(hidden)

// The ceiling of a journal, far above its bound (JournalLimitBytes).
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
// done with a journal found is decided by one table in JournalReading.cpp (by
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
// Once the backup copy was made (made) or no copy was made: the copy made
// ahead renamed beside it, when the journal is still the one copied and
// known (the journal as the putting knows it); else none stands there (a
// journal of an earlier backup copy names no file now). False when a
// journal was known and its copy could not be put there.
bool PutJournalCopyBesideBackup(TJournalCopy &copy, bool made, const TFileStamp &known);
// A list's file put in place off the list's thread (the idle fold's, a file
// written in steps): the prepared bytes over the file with the putting's
// hooks, then the handles as the list's thread takes them in. Put holds the
// file's name, the second handle of its lock, the stamp expected and what
// the replacement gives back (Result, Error, BackupError, NewHandle, File).
template <class Put>
void ReplaceListFileFor(Put &put, TPreparedDataFile &prepared, const TReplaceHooks &hooks)
{
    int handle = put.LockHandle;
    QString backupError;
    put.Result = ReplaceDataFileWith(put.FileName, prepared, true, handle, put.Error, &backupError, &put.Expected,
                                     &hooks);
    if (!backupError.isEmpty())
        put.BackupError = backupError;
    if (put.Result == TReplaceResult::Written) {
        // The second handle of the old lock went with it; the list's own
        // is closed on its thread.
        put.NewHandle = put.LockHandle >= 0 ? handle : -1;
        put.File = handle >= 0 && put.LockHandle >= 0 ? FileStampOfOpenFile(handle) : FileStampOf(put.FileName);
    } else if (put.LockHandle >= 0) {
        // Only the second handle: the lock stays with the list's own.
        ::close(put.LockHandle);
        put.LockHandle = -1;
    }
}
// What a file put in place by another thread needs of the list's journal
// (TListFileInSteps), taken on the list's thread: the journal as this copy
// knows it, whether the putting marks it as folded into the new bytes and
// removes it after the rename (as JournalBeforeWrite and JournalAfterWrite
// decide), and the plan of its copy beside the backup copy.
struct TJournalPutPlan {
    TFileStamp Known;
    bool MayGo = false;
    TJournalCopy Copy;
};
TJournalPutPlan JournalPutPlanOf(const tVqxList &list);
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

// Whether the list's file, whose stamp (now) differs from the one this copy
// read or wrote, still holds what this copy read or wrote it with (its size
// and the CRC-32C of its bytes, summed again only when its stamp moved
// since last asked): a file whose time alone moved (a backup or
// synchronising tool set it) is no change by another program. False when
// that content is not known.
bool FileHoldsWhatListKnows(const tVqxList &list, const TFileStamp &now);

#pragma GCC visibility pop
