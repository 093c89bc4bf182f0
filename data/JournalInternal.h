#pragma once
// What the units of a data file's journal share inside the data folder and
// nobody else uses: the state this copy keeps of each list's journal and its
// transitions (ListJournal.cpp), the removal and keeping aside of journals
// (JournalAside.cpp), the fold of a journal's records into the list
// (JournalIntoList.cpp), the steps of one list's journal that the commit of
// several lists is made of (JournalAppend.cpp), and that commit's own
// (CommitGroup.cpp, its finishing in CommitGroupFinish.cpp). Not a header
// for other folders.
#include "data/JournalFormat.h"
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstring>

#include <functional>
#include <optional>
#include <set>
#include <unordered_map>

class tVqxList;
class tVqxObject;

// Internal to its folder: data/ and tests/data/ only (the LayerOrder check).

// Not exported from the data library: what follows is linked only by the
// folder's own units and its tests (which link its objects), never by a
// declaration written elsewhere.
#pragma GCC visibility push(hidden)
namespace JournalInternal {

// The record of a commit of several lists in their folder, and the new
// bytes of a file of such a commit waiting beside it (CommitGroup.h).
inline QString groupNameIn(const QString &folder) { return folder + QStringLiteral("/zatwierdzenie.grupa"); }
inline QString waitingNameOf(const QString &fileName) { return fileName + QStringLiteral(".grupa"); }

// Why a journal may be removed: the only reasons there are. Every removal
// of a journal names one (removeJournal).
enum class TJournalRemoval {
    // A file written whole holds every record of it: the journal it was
    // made from (the save that wrote it, or the waiting file of a commit of
    // several lists that folded it in).
    FoldedIntoFileWritten,
    // Its fold mark names the file present: a full save was cut between
    // its rename and the journal's removal.
    MarkNamesFileRead,
    // No record of it was ever confirmed (a first append cut short, or one
    // that failed before it confirmed anything).
    NothingConfirmed,
    // It was copied aside byte for byte first.
    KeptAsideFirst,
    // The backup copy whose journal it was is about to be replaced by a
    // newer copy of the file (or was): it names no file there any more.
    BackupCopyReplaced,
    // A restore from a backup replaced the data file it extends, and the
    // safety copy taken before the restore holds that file with it.
    ReplacedByRestore,
};

// Whose the journal beside the list's file is, as this copy knows it.
enum class TJournalOwner {
    // None: this copy knows of no journal beside the file (none was there,
    // or it was removed or kept aside since).
    None,
    // This copy's own: started by it since the file was last written whole,
    // or read whole and taken over. This copy appends to it while it lies as
    // known; a full save folds it in and removes it.
    Own,
    // Read, or left by a save that found it changed, and not this copy's to
    // append to: everything confirmed in it is in the file (or nothing in it
    // was ever confirmed). A full save removes it while it lies as known.
    Settled,
    // Could not be kept aside: it stays where it is and is never removed
    // (the next reading tells it again).
    KeptInPlace,
    // Was to go, for the reason Due (folded into the file this copy holds
    // and marked so, or nothing in it confirmed), and its removal failed:
    // nothing in it is missing from the file, and it is still this copy's,
    // never another program's change. The next commit removes it before it
    // starts a new journal; where it still cannot go, that commit is a full
    // save, which folds it in (and tries to remove it) again.
    RemovalFailed,
};

// What the list's changes since they were last durable need.
enum class TChangesNeed {
    // Nothing: every marked change is on disk; the next may be journalled.
    Nothing,
    // Appends and changes of objects only: their images go to the journal.
    Journal,
    // As Journal, and the list's next mark is the one the note just taken
    // announced (any other mark is a change the journal cannot hold).
    JournalMarkDue,
    // A change only a full save makes durable.
    WholeSave,
    // Every marked change is on disk, but the next one is a full save: the
    // entries whose slots this copy's journal holds were given up.
    NothingThenWholeSave,
};

// What is known of one kind list's changes since its data were last durable,
// and of the journal beside its file.
struct TJournalState {
    // Changed only by the transitions of ListJournal.cpp, one per event.
    TChangesNeed Need = TChangesNeed::Nothing;
    // The objects the journal holds, by slot (in the order of their first
    // record), and those to be written at the next commit.
    QList<tVqxObject *> Journalled;
    QList<tVqxObject *> Pending;
    // Objects the file holds, changed since the last commit: their images
    // are written at the next one.
    QList<tVqxObject *> Replaced;
    // The CRC-32C of the last image journalled of each object (appended or
    // held by the file), so that an image written already is not repeated.
    std::unordered_map<const tVqxObject *, quint32> LastImage;
    // The list's first FileEntries entries are the objects the file holds,
    // in its order (none until read or written, and once sorted).
    std::optional<qsizetype> FileEntries;
    // The journal as this copy last read or wrote it (Exists false: none),
    // and whose it is: both set in one place only (knowJournal in
    // ListJournal.cpp), never assigned elsewhere.
    TFileStamp Known;
    TJournalOwner Owner = TJournalOwner::None;
    // Why it goes, while its removal failed (RemovalFailed).
    TJournalRemoval Due = TJournalRemoval::FoldedIntoFileWritten;
    // Its records (the number of the next one), while it is this copy's own.
    quint32 Records = 0;
    // How far it is confirmed, by which turn of its slots, and where the
    // records written last end (past Confirmed until they are confirmed).
    qint64 Confirmed = 0;
    quint32 Turn = 0;
    qint64 Written = 0;
    // What the list's file holds as this copy last read or wrote it: its
    // size and the CRC-32C of its bytes (ContentKnown false when not taken).
    bool ContentKnown = false;
    qint64 ContentSize = 0;
    quint32 ContentSum = 0;
    // The file's stamp when it was last found to hold that content although
    // its stamp had moved (a tool set its time): what spares summing it again.
    TFileStamp SameContentAt;
    // Moves with every note of a change, read, write or append: a fold in
    // the background built from the list is put in place only while it
    // stays as it was when the fold began.
    quint64 Changes = 0;
};

// Every list's state; never destroyed: lists that live until the program
// ends (held by their folders' statics, freed at exit when a run is halted)
// give their entries up and are forgotten in their destructors, whatever
// the order of destruction.
std::unordered_map<const tVqxList *, TJournalState> &journalStates();
TJournalState &stateOf(tVqxList &list);
// Whether a list of this copy holds the lock of the file.
bool thisCopyHolds(const QString &file);

// The transitions of a list's state, one per event (ListJournal.cpp, which
// tells which event moves what): nothing else assigns Need, Known or Owner.
bool changesJournallable(TChangesNeed need);
bool changesDurable(TChangesNeed need);
void changesBegin(TJournalState &state);
void changeNoted(TJournalState &state);
void markAnnounced(TJournalState &state);
void markNotAnnounced(TJournalState &state);
void wholeSaveNeeded(TJournalState &state);
void markTaken(TJournalState &state);
void changesMadeDurable(TJournalState &state);
void journalNone(TJournalState &state);
void journalFound(TJournalState &state, const TFileStamp &found);
void journalTakenOver(TJournalState &state);
void journalWritten(TJournalState &state, const TFileStamp &stamp);
void journalTouched(TJournalState &state, const TFileStamp &stamp);
void journalKeptAside(TJournalState &state, bool kept, const TFileStamp &now);
void journalFoldedIn(TJournalState &state, bool removed, const TFileStamp &left, const QString &journal);
void journalGoes(TJournalState &state, const QString &journal, TJournalRemoval why);
void journalVanished(TJournalState &state);
bool journalMayGo(const TJournalState &state);
void noteFileOrder(tVqxList &list, TJournalState &state);

// The last error of a system call, as the user reads it.
inline QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Removes the journal (a regular file only, never what a link names): true
// when it is gone (or was not there); a failure is logged with the reason.
bool removeJournal(const QString &journal, TJournalRemoval why);

// The start of the journal's header: what the list's file holds.
inline QByteArray journalName(const TJournalState &state)
{
    return JournalFormat::journalName(state.ContentSize, state.ContentSum);
}

// What is kept aside, and how: a journal or another side file (the record
// or a waiting file of a commit of several lists) no longer in use is
// moved (renamed; copied from bytes and then removed where it cannot be
// renamed: a journal for the reason KeptAsideFirst); a journal that stays
// in use (with what it confirmed before) is copied from bytes.
enum class TKeptAs { Journal, JournalInUse, SideFile };
// The one routine that keeps a file aside as found, under a name of its own
// beside it ("<name>.oryginał-<time>"): that name, or empty with the reason
// in error (nothing moved or removed then).
QString keepAside(const QString &path, const QByteArray &bytes, bool haveBytes, TKeptAs what, QString &error);

// The records of a journal made into the list's objects (JournalIntoList.cpp):
// each position's last whole image put in the place of the object read from
// the file there, then the appended slots' last whole images appended, read
// as the list reads its file; the number of objects replaced or added.
// damaged counts the records that could not be made, and when there are
// any, said tells it (left as it was when every record was made). The
// records' objects are views of the journal's bytes, or read again from
// source (a window at a time). The list's first shown entries may be pointed
// to already: an object of theirs that an image replaces goes to the retire
// bin; any other is freed at once.
int foldInSaying(tVqxList &list, const QList<JournalFormat::TJournalRecord> &records, int &damaged, QString &said,
                 JournalFormat::TJournalBytes *source, qsizetype shown);

// Test seam: the removal and the keeping aside of a journal made to fail
// with an error number (by the call's name: "remove", "keep aside"; 0 or
// none: they run), as an I/O error, a permission changed under the program
// or a full disk would. Empty by default.
void SetJournalCallFaults(std::function<int(const char *call, const QString &path)> faults);

// What the list's file holds, taken now from the disk when the load or save
// did not take it; false when it cannot be read.
bool knowContent(tVqxList &list, TJournalState &state);
// Confirms the records written last (state.Written) on the open journal:
// the slot of the next turn takes the new length, flushed to the disk.
bool confirmWritten(int fd, TJournalState &state, QString &error);
// Appends the objects' records to the journal of the list's file and
// flushes them to the disk: the appended objects (Pending), then the images
// of the objects the file holds (Replaced, at positions), each unless its
// image is the one journalled last; confirmed unless confirm is false.
// False when it was not written: changed when the journal on disk is not
// the one this copy knows (another copy wrote it meanwhile), else with the
// reason in error.
bool appendToJournal(tVqxList &list, TJournalState &state, const QList<qsizetype> &positions, bool &changed,
                     QString &error, bool confirm = true);
// Whether the list's changes may go to its journal, and the positions of
// the changed objects the file holds.
bool journalPositions(tVqxList &list, TJournalState &state, QList<qsizetype> &positions);

// The list's part in a commit of several lists: the commit was not made
// (the records appended unconfirmed go, and the list's next commit is a
// full save); it was made and the list's journal confirmed (its changes are
// durable); it was made but the journal could not be confirmed (the list is
// written whole).
void noteGroupNotMade(TJournalState &state);
void noteGroupConfirmed(TJournalState &state);
void noteGroupUnconfirmed(TJournalState &state);

// Finishes the commit of several lists whose record lies in the folder, if
// any (reading: the list about to be read, which may hold its file). False
// when a record is left there: another copy holds a file of it (it may be
// finishing it), or the record could not be read or kept aside
// (CommitGroupFinish.cpp).
bool finishGroupIn(const QString &folder, tVqxList *reading);

} // namespace JournalInternal

#pragma GCC visibility pop
