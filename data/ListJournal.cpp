#include "data/ListJournal.h"

#include "core/Crc32c.h"
#include "core/ErrorLog.h"
#include "data/DataFile.h"
#include "data/JournalFold.h"
#include "data/JournalFormat.h"
#include "data/JournalInternal.h"
#include "data/ListJournalHooks.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"
#include "platform/WholeWrite.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

// The state this copy keeps of each list's journal and its transitions, the
// notes of a list's changes, and the journal's part in a list's reads and
// writes whole.

namespace {

using JournalFormat::foldMarkOf;
using JournalFormat::kNameSize;
using JournalInternal::changeNoted;
using JournalInternal::changesBegin;
using JournalInternal::changesDurable;
using JournalInternal::changesJournallable;
using JournalInternal::changesMadeDurable;
using JournalInternal::errnoText;
using JournalInternal::journalFoldedIn;
using JournalInternal::journalMayGo;
using JournalInternal::journalNone;
using JournalInternal::journalStates;
using JournalInternal::journalTouched;
using JournalInternal::markAnnounced;
using JournalInternal::markNotAnnounced;
using JournalInternal::markTaken;
using JournalInternal::noteFileOrder;
using JournalInternal::removeJournal;
using JournalInternal::stateOf;
using JournalInternal::TChangesNeed;
using JournalInternal::TJournalOwner;
using JournalInternal::TJournalRemoval;
using JournalInternal::TJournalState;
using JournalInternal::waitingNameOf;
using JournalInternal::wholeSaveNeeded;

} // namespace

std::unordered_map<const tVqxList *, TJournalState> &JournalInternal::journalStates()
{
    static auto *value = new std::unordered_map<const tVqxList *, TJournalState>;
    // What a fold finished on its own thread is taken in before anything
    // of the journals is looked at.
    SettleJournalFold(false);
    return *value;
}

// A list's state about to change (or to be acted on): a fold putting its
// file in place on its own thread is waited for first, so that nothing is
// appended to a journal being marked and removed.
TJournalState &JournalInternal::stateOf(tVqxList &list)
{
    SettleJournalFold(true);
    auto &states = journalStates();
    auto it = states.find(&list);
    if (it == states.end()) {
        TJournalState fresh;
        // Changes from before the notes began cannot be journalled.
        fresh.Need = list.DataChanged ? TChangesNeed::WholeSave : TChangesNeed::Nothing;
        it = states.emplace(&list, fresh).first;
    }
    return it->second;
}

namespace JournalInternal {

// ---- the state of one list's journal: each change in one place ----
//
// What the changes need (TChangesNeed) moves on these events only:
//   changesBegin        -> Nothing (the list is as stored: read, written,
//                          or its entries given up)
//   changeNoted         Nothing -> Journal; NothingThenWholeSave -> WholeSave
//   markAnnounced       Journal -> JournalMarkDue
//   markNotAnnounced    JournalMarkDue -> Journal
//   markTaken           (a change) JournalMarkDue -> Journal; else
//                       wholeSaveNeeded
//   wholeSaveNeeded     Nothing -> NothingThenWholeSave; Journal,
//                       JournalMarkDue -> WholeSave
//   changesMadeDurable  Journal, JournalMarkDue -> Nothing; WholeSave ->
//                       NothingThenWholeSave
// Whose the journal is (TJournalOwner) and the stamp it had as this copy
// last read or wrote it are set by knowJournal alone, on these events:
//   journalNone         None (none beside the file as this copy knows)
//   journalFound        Settled, as found beside the file just read
//   journalTakenOver    Own (the journal found, read whole)
//   journalWritten      Own, as written by an append
//   journalTouched      the stamp after this copy wrote to it (a
//                       confirmation, a write taken back, a fold mark);
//                       None -> Settled
//   journalKeptAside    kept: None where nothing is left, else Settled (or
//                       KeptInPlace, where it was); not kept: KeptInPlace
//   journalFoldedIn     removed: None; left as folded in (its removal
//                       failed): RemovalFailed; else Own -> Settled, as
//                       the fold left it
//   journalGoes         removed: None; else RemovalFailed, as found
//   journalVanished     the stamp cleared, whoever's it was

bool changesJournallable(TChangesNeed need)
{
    return need == TChangesNeed::Nothing || need == TChangesNeed::Journal || need == TChangesNeed::JournalMarkDue;
}

bool changesDurable(TChangesNeed need)
{
    return need == TChangesNeed::Nothing || need == TChangesNeed::NothingThenWholeSave;
}

// The notes of the changes begin again (the journal itself is kept as known).
void changesBegin(TJournalState &state)
{
    state.Need = TChangesNeed::Nothing;
    state.Journalled.clear();
    state.Pending.clear();
    state.Replaced.clear();
    state.LastImage.clear();
}

// A change of the list was noted: it is not on disk yet.
void changeNoted(TJournalState &state)
{
    if (state.Need == TChangesNeed::Nothing)
        state.Need = TChangesNeed::Journal;
    else if (state.Need == TChangesNeed::NothingThenWholeSave)
        state.Need = TChangesNeed::WholeSave;
}

// The note just taken announces the list's next mark.
void markAnnounced(TJournalState &state)
{
    if (state.Need == TChangesNeed::Journal)
        state.Need = TChangesNeed::JournalMarkDue;
}

// A note that announces no mark.
void markNotAnnounced(TJournalState &state)
{
    if (state.Need == TChangesNeed::JournalMarkDue)
        state.Need = TChangesNeed::Journal;
}

// A change the journal cannot hold (a deletion, an insertion, a move, a
// list marked by hand, ...): the next commit is a full save, and the notes
// of appends and images go.
void wholeSaveNeeded(TJournalState &state)
{
    state.Need = changesDurable(state.Need) ? TChangesNeed::NothingThenWholeSave : TChangesNeed::WholeSave;
    state.Pending.clear();
    state.Replaced.clear();
}

// The list was marked: the mark a note announced, or a change the journal
// cannot hold.
void markTaken(TJournalState &state)
{
    changeNoted(state);
    if (state.Need == TChangesNeed::JournalMarkDue)
        state.Need = TChangesNeed::Journal;
    else
        wholeSaveNeeded(state);
}

// Every marked change is on disk (appended to the journal and confirmed).
void changesMadeDurable(TJournalState &state)
{
    state.Need = changesJournallable(state.Need) ? TChangesNeed::Nothing : TChangesNeed::NothingThenWholeSave;
}

// The one place where the journal this copy knows and whose it is are set.
void knowJournal(TJournalState &state, TJournalOwner owner, const TFileStamp &stamp)
{
    state.Known = stamp;
    state.Owner = owner;
    // The next record's number counts only in this copy's own journal.
    if (owner != TJournalOwner::Own)
        state.Records = 0;
}

void journalNone(TJournalState &state) { knowJournal(state, TJournalOwner::None, {}); }

void journalFound(TJournalState &state, const TFileStamp &found)
{
    knowJournal(state, TJournalOwner::Settled, found);
}

void journalTakenOver(TJournalState &state) { knowJournal(state, TJournalOwner::Own, state.Known); }

void journalWritten(TJournalState &state, const TFileStamp &stamp) { knowJournal(state, TJournalOwner::Own, stamp); }

void journalTouched(TJournalState &state, const TFileStamp &stamp)
{
    knowJournal(state, state.Owner == TJournalOwner::None ? TJournalOwner::Settled : state.Owner, stamp);
}

void journalKeptAside(TJournalState &state, bool kept, const TFileStamp &now)
{
    if (!kept)
        knowJournal(state, TJournalOwner::KeptInPlace, now);
    else if (state.Owner == TJournalOwner::KeptInPlace)
        knowJournal(state, TJournalOwner::KeptInPlace, now);
    else
        knowJournal(state, now.Exists ? TJournalOwner::Settled : TJournalOwner::None, now);
}

// Its removal failed: still this copy's, to go at its next commit.
void journalLeft(TJournalState &state, const TFileStamp &left, TJournalRemoval why)
{
    knowJournal(state, TJournalOwner::RemovalFailed, left);
    state.Due = why;
}

// A fold or a full save put its file in place: the journal folded into it
// was removed, or left as folded in (journal: its name) because its removal
// failed, or it was not the journal to go.
void journalFoldedIn(TJournalState &state, bool removed, const TFileStamp &left, const QString &journal)
{
    if (removed)
        journalNone(state);
    else if (state.Owner != TJournalOwner::KeptInPlace && left.Exists && FileStampOf(journal) == left)
        journalLeft(state, left, TJournalRemoval::FoldedIntoFileWritten);
    else
        knowJournal(state, state.Owner == TJournalOwner::Own ? TJournalOwner::Settled : state.Owner, left);
}

// The journal found beside the file, which nothing of the file lacks, goes.
void journalGoes(TJournalState &state, const QString &journal, TJournalRemoval why)
{
    if (removeJournal(journal, why))
        journalNone(state);
    else
        journalLeft(state, FileStampOf(journal), why);
}

void journalVanished(TJournalState &state) { knowJournal(state, state.Owner, {}); }

// Whether a full save may remove the journal this copy knows.
bool journalMayGo(const TJournalState &state) { return state.Owner != TJournalOwner::KeptInPlace; }

// The entries as the file holds them: the list was just read or written.
void noteFileOrder(tVqxList &list, TJournalState &state) { state.FileEntries = list.RawCount(); }

} // namespace JournalInternal

// What the list's file holds, taken now from the disk when the load or save
// did not take it; false when it cannot be read.
bool JournalInternal::knowContent(tVqxList &list, TJournalState &state)
{
    if (state.ContentKnown)
        return true;
    const int fd = ::open(QFile::encodeName(list.FileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    state.ContentSum = 0;
    state.ContentKnown = ::fstat(fd, &st) == 0 && SumOpenFileBytes(fd, 0, st.st_size, state.ContentSum);
    state.ContentSize = st.st_size;
    ::close(fd);
    return state.ContentKnown;
}

QString JournalNameOf(const QString &fileName) { return fileName + QStringLiteral(".dopisane"); }

void JournalNoteAdded(tVqxList &list, tVqxObject *object)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    changeNoted(state);
    if (!changesJournallable(state.Need) || !object || state.Journalled.contains(object) ||
        state.Pending.contains(object))
        return;
    state.Pending << object;
    markAnnounced(state);
}

void JournalNoteChanged(tVqxList &list, const tVqxObject *object)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    changeNoted(state);
    auto *o = const_cast<tVqxObject *>(object);
    markNotAnnounced(state);
    if (!changesJournallable(state.Need))
        return;
    // A journalled object changed: its new image follows in its slot.
    if (state.Pending.contains(o) || state.Journalled.contains(o)) {
        if (!state.Pending.contains(o))
            state.Pending << o;
        markAnnounced(state);
        return;
    }
    // An object the file holds, where the file has it: its new image takes
    // its position. More of them than the bound are a full save.
    if (!state.FileEntries || o->OwnerList != &list)
        return;
    if (!state.Replaced.contains(o)) {
        if (state.Replaced.size() >= MostJournalledImages)
            return;
        state.Replaced << o;
    }
    markAnnounced(state);
}

void JournalNoteMark(tVqxList &list)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    markTaken(state);
}

void JournalNoteReordered(tVqxList &list)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    state.FileEntries.reset();
    // Changes noted where the objects stood before: a full save.
    if (!state.Replaced.isEmpty())
        wholeSaveNeeded(state);
}

void JournalBeforeWrite(tVqxList &list, const QByteArray &bytes)
{
    JournalBeforeWrite(list, bytes.size(), Crc32c(bytes.constData(), bytes.size()));
}

bool MarkJournalFolded(const QString &journal, TFileStamp &known, qint64 size, quint32 sum, QString &error)
{
    const int fd = ::open(QFile::encodeName(journal).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat st;
    QByteArray start(kNameSize, '\0');
    bool marked = true;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && FileStampOfOpenFile(fd) == known &&
        ::pread(fd, start.data(), size_t(kNameSize), 0) == kNameSize) {
        // After everything in it (an append cut short past the confirmed
        // length stays as it was). A mark not written whole is taken back:
        // the journal then goes as before, and only a kill between the
        // rename and its removal makes the next reading tell it.
        const QByteArray mark = foldMarkOf(start, size, sum);
        if (!WriteWhole(fd, mark.constData(), mark.size(), st.st_size) || ::fsync(fd) != 0) {
            error = journal + QStringLiteral(u": nie oznaczyłem dziennika jako dołączonego: ") + errnoText();
            marked = false;
            if (::ftruncate(fd, st.st_size) == 0)
                ::fsync(fd);
        }
        known = FileStampOfOpenFile(fd);
    }
    ::close(fd);
    return marked;
}

void JournalBeforeWrite(tVqxList &list, qint64 size, quint32 sum)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    // Only the journal that the save that follows removes.
    if (list.FileName.isEmpty() || !journalMayGo(state) || !state.Known.Exists)
        return;
    TFileStamp known = state.Known;
    QString error;
    if (!MarkJournalFolded(JournalNameOf(list.FileName), known, size, sum, error))
        LogError(error);
    if (known != state.Known)
        journalTouched(state, known);
}

bool RemoveFoldedJournal(const QString &fileName, const TFileStamp &known, bool mayRemove)
{
    // A commit of several lists made: the bytes that waited for this
    // file are in it (or older than it).
    RemoveSideFile(waitingNameOf(fileName));
    if (!mayRemove)
        return false;
    const QString name = JournalNameOf(fileName);
    // Only the journal this copy folded in; one it did not read stays.
    if (FileStampOf(name) != known)
        return false;
    return removeJournal(name, TJournalRemoval::FoldedIntoFileWritten);
}

void JournalAfterWrite(tVqxList &list)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    changesBegin(state);
    noteFileOrder(list, state);
    const bool removed =
        !list.FileName.isEmpty() && RemoveFoldedJournal(list.FileName, state.Known, journalMayGo(state));
    journalFoldedIn(state, removed, state.Known, JournalNameOf(list.FileName));
}

void JournalFoldedIn(tVqxList &list, const TFileStamp &left, bool inPlace, qsizetype entries)
{
    TJournalState &state = stateOf(list);
    state.Changes += 2;
    if (!inPlace) {
        // Only a mark may have been written.
        if (left != state.Known)
            journalTouched(state, left);
        return;
    }
    changesBegin(state);
    // The entries written, in their order: an entry added since (taken in
    // by the note of that very addition) is not among them.
    state.FileEntries = qMin(entries, list.RawCount());
    journalFoldedIn(state, !left.Exists, left, JournalNameOf(list.FileName));
}

void JournalNoteFileRead(tVqxList &list, tVqxStream &stream)
{
    TJournalState &state = stateOf(list);
    state.ContentSize = stream.Size();
    state.ContentKnown = stream.ContentSum(state.ContentSum);
    state.SameContentAt = {};
}

void JournalNoteFileWritten(tVqxList &list, const QByteArray &bytes)
{
    JournalNoteFileWritten(list, bytes.size(), Crc32c(bytes.constData(), bytes.size()));
}

void JournalNoteFileWritten(tVqxList &list, qint64 size, quint32 sum)
{
    TJournalState &state = stateOf(list);
    state.ContentKnown = true;
    state.ContentSize = size;
    state.ContentSum = sum;
    state.SameContentAt = {};
}

bool FileHoldsWhatListKnows(const tVqxList &list, const TFileStamp &now)
{
    if (list.FileName.isEmpty() || !now.Exists)
        return false;
    auto &states = journalStates();
    const auto it = states.find(&list);
    // Only what was taken as the file was read or written counts.
    if (it == states.end() || !it->second.ContentKnown || it->second.ContentSize != now.Size)
        return false;
    TJournalState &state = it->second;
    if (state.SameContentAt.Exists && state.SameContentAt == now)
        return true;
    const int fd = ::open(QFile::encodeName(list.FileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    quint32 sum = 0;
    const bool same = FileStampOfOpenFile(fd) == now && SumOpenFileBytes(fd, 0, now.Size, sum) &&
                      sum == state.ContentSum && FileStampOfOpenFile(fd) == now;
    ::close(fd);
    if (same)
        state.SameContentAt = now;
    return same;
}

bool JournalWaitsForFold(const tVqxList &list)
{
    const auto &states = journalStates();
    const auto it = states.find(&list);
    return it != states.end() && it->second.Known.Exists && it->second.Owner == TJournalOwner::Own &&
           ListChangesDurable(list) && JournalAsKnown(list);
}

quint64 JournalChangeCount(const tVqxList &list)
{
    const auto &states = journalStates();
    const auto it = states.find(&list);
    return it == states.end() ? 0 : it->second.Changes;
}

void JournalEntriesGivenUp(tVqxList &list)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    changesBegin(state);
    state.FileEntries.reset();
    // The slots of this copy's journal were the entries': the next change
    // is a full save.
    if (state.Owner == TJournalOwner::Own)
        wholeSaveNeeded(state);
}

void JournalNoteNewFile(tVqxList &list)
{
    TJournalState &state = stateOf(list);
    journalNone(state);
    state.ContentKnown = false;
    state.SameContentAt = {};
}

void JournalForget(const tVqxList &list) { journalStates().erase(&list); }

bool JournalAsKnown(const tVqxList &list)
{
    if (list.FileName.isEmpty())
        return true;
    SettleJournalFold(true);
    const auto &states = journalStates();
    const auto it = states.find(&list);
    const TFileStamp known = it == states.end() ? TFileStamp{} : it->second.Known;
    return FileStampOf(JournalNameOf(list.FileName)) == known;
}

bool ListChangesDurable(const tVqxList &list)
{
    if (!list.NeedsSave())
        return true;
    const auto &states = journalStates();
    const auto it = states.find(&list);
    return it != states.end() && changesDurable(it->second.Need);
}

void JournalInternal::noteGroupNotMade(TJournalState &state)
{
    // Its records appended unconfirmed go at the next reading or append.
    state.Need = TChangesNeed::WholeSave;
    state.Written = state.Confirmed;
}

void JournalInternal::noteGroupConfirmed(TJournalState &state) { changesMadeDurable(state); }

void JournalInternal::noteGroupUnconfirmed(TJournalState &state) { wholeSaveNeeded(state); }

bool JournalInternal::thisCopyHolds(const QString &file)
{
    for (const auto &[list, state] : journalStates())
        if (list->FileName == file && list->Locked && list->LockHandle >= 0)
            return true;
    return false;
}
