#include "data/ListJournal.h"

#include "core/Crc32c.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/UiHooks.h"
#include "data/CommonObject.h"
#include "data/DataFile.h"
#include "data/GenericItems.h"
#include "data/JournalFold.h"
#include "data/JournalFormat.h"
#include "data/JournalInternal.h"
#include "data/ListJournalHooks.h"
#include "data/StoredState.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"
#include "platform/WholeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using JournalFormat::foldMarkOf;
using JournalFormat::journalName;
using JournalFormat::journalHeader;
using JournalFormat::journalNames;
using JournalFormat::kHeaderSize;
using JournalFormat::kNameSize;
using JournalFormat::readJournal;
using JournalFormat::recordOf;
using JournalFormat::slotOf;
using JournalFormat::slotOffset;
using JournalFormat::recordAgain;
using JournalFormat::TConfirmed;
using JournalFormat::TJournalBytes;
using JournalFormat::TJournalContent;
using JournalFormat::TJournalRecord;
using JournalInternal::appendToJournal;
using JournalInternal::confirmWritten;
using JournalInternal::journalName;
using JournalInternal::journalPositions;
using JournalInternal::journalStates;
using JournalInternal::keepAside;
using JournalInternal::knowContent;
using JournalInternal::stateOf;
using JournalInternal::TChangesNeed;
using JournalInternal::TJournalOwner;
using JournalInternal::TKeptAs;
using JournalInternal::TJournalRemoval;
using JournalInternal::TJournalState;
using JournalInternal::removeJournal;
using JournalInternal::waitingNameOf;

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

namespace {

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
// The families of the objects the list holds (read from the file), with
// those asked for looked up first.
std::set<const TVqxClass *> familiesHeld(tVqxList &list, const std::set<const TVqxClass *> &asked)
{
    std::set<const TVqxClass *> held;
    for (qsizetype i = 0; i < list.RawCount(); ++i) {
        const TVqxClass *cls = nullptr;
        quint8 first = 0;
        if (!list.WaitingEntry(i, cls, first)) {
            const TVqxPersistent *item = list.RawItem(i);
            cls = item ? &item->ClassType() : nullptr;
        }
        held.insert(ClassFamily(cls));
        if (std::all_of(asked.cbegin(), asked.cend(), [&held](const TVqxClass *c) { return held.count(c); }))
            break;
    }
    return held;
}

// Reads one object record: the object when the record holds exactly one
// object (nothing left over, no field cut short), else nullptr.
std::unique_ptr<TVqxPersistent> wholeObjectOf(const QByteArray &bytes, tVqxList &list, QString &why)
{
    try {
        tVqxStream stream(bytes);
        std::unique_ptr<TVqxPersistent> object = stream.ReadObject(&list);
        if (!object || !object->AsObject()) {
            why = QStringLiteral(u"zapis nie zawiera obiektu");
            return nullptr;
        }
        if (stream.Remaining() > 0 || stream.EndedInsideBlock()) {
            why = QStringLiteral(u"zapis nie jest jednym całym obiektem");
            return nullptr;
        }
        object->AsObject()->OwnerList = nullptr; // adopted by the list below
        return object;
    } catch (const std::exception &e) {
        const auto *ours = dynamic_cast<const Exception *>(&e);
        why = ours ? ours->Message() : QString::fromLocal8Bit(e.what());
        return nullptr;
    }
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

namespace {

std::function<int(const char *, const QString &)> &journalCallFaults()
{
    static std::function<int(const char *, const QString &)> faults;
    return faults;
}

// The error number the test seam makes the call fail with (0: none).
int journalCallFault(const char *call, const QString &path)
{
    const auto &faults = journalCallFaults();
    return faults ? faults(call, path) : 0;
}

QString removalReasonText(TJournalRemoval why)
{
    switch (why) {
    case TJournalRemoval::FoldedIntoFileWritten:
        return QStringLiteral(u"dołączony do zapisanego pliku");
    case TJournalRemoval::MarkNamesFileRead:
        return QStringLiteral(u"oznaczony jako dołączony do obecnego pliku");
    case TJournalRemoval::NothingConfirmed:
        return QStringLiteral(u"bez potwierdzonych zapisów");
    case TJournalRemoval::KeptAsideFirst:
        return QStringLiteral(u"odłożony wcześniej w osobnym pliku");
    case TJournalRemoval::BackupCopyReplaced:
        return QStringLiteral(u"dziennik zastępowanej kopii pliku");
    case TJournalRemoval::ReplacedByRestore:
        return QStringLiteral(u"plik odtworzono z kopii, a dziennik jest w kopii bezpieczeństwa");
    }
    return QString();
}

} // namespace

void JournalInternal::SetJournalCallFaults(std::function<int(const char *call, const QString &path)> faults)
{
    journalCallFaults() = std::move(faults);
}

bool JournalInternal::removeJournal(const QString &journal, TJournalRemoval why)
{
    const QByteArray name = QFile::encodeName(journal);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT;
    // Anything but a regular file stays (a link, a folder).
    if (!S_ISREG(st.st_mode))
        return false;
    const int fault = journalCallFault("remove", journal);
    if (fault == 0 && ::unlink(name.constData()) == 0)
        return true;
    const int err = fault != 0 ? fault : errno;
    if (err == ENOENT)
        return true;
    LogError(QStringLiteral(u"Nie udało się usunąć dziennika ") + journal + QStringLiteral(" (") +
             removalReasonText(why) + QStringLiteral("): ") + QString::fromLocal8Bit(std::strerror(err)));
    return false;
}

QString JournalInternal::keepAside(const QString &path, const QByteArray &bytes, bool haveBytes, TKeptAs what,
                                   QString &error)
{
    const QString aside = SideFileNameOf(path, QStringLiteral(u"oryginał"));
    if (const int fault = journalCallFault("keep aside", path)) {
        error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(fault));
        return QString();
    }
    // A journal still in use is copied: it stays with what it confirmed.
    if (what == TKeptAs::JournalInUse)
        return CreateSideFile(aside, bytes, &error) ? aside : QString();
    struct stat st;
    const QByteArray from = QFile::encodeName(path);
    // Only a regular file is moved; the rename moves the name, never what a
    // link names.
    if (::lstat(from.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::rename(from.constData(), QFile::encodeName(aside).constData()) == 0) {
        const int fd = ::open(QFile::encodeName(QFileInfo(aside).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        return aside;
    }
    error = path + QStringLiteral(": ") + errnoText();
    if (haveBytes && CreateSideFile(aside, bytes, &error)) {
        if (what == TKeptAs::Journal)
            removeJournal(path, TJournalRemoval::KeptAsideFirst);
        else
            RemoveSideFile(path);
        return aside;
    }
    return QString();
}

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

namespace {

// The family of the list's entry at index, without making it.
const TVqxClass *familyOfEntry(const tVqxList &list, qsizetype index)
{
    const TVqxClass *cls = nullptr;
    quint8 first = 0;
    if (!list.WaitingEntry(index, cls, first)) {
        const TVqxPersistent *item = list.RawItem(index);
        cls = item ? &item->ClassType() : nullptr;
    }
    return ClassFamily(cls);
}

// Each position's last whole image put in the place of the object read from
// the file there, then the appended slots' last whole images appended to the
// list, in the order of the slots: the number of objects replaced or added.
// damaged counts the records that could not be made: also an image of a
// position the file does not hold (the file read in part) or of another
// family than the object it would replace. The records' objects are views
// of the journal's bytes, or read again from source (a window at a time).
// The list's first shown entries may be pointed to already (a view of a
// read under way showed them): an object of theirs that an image replaces
// goes to the retire bin; any other is freed at once.
int foldIn(tVqxList &list, const QList<TJournalRecord> &records, int &damaged, QString &why, TJournalBytes *source,
           qsizetype shown)
{
    // Each record is made and checked in turn; only the last whole image of
    // each position and of each appended slot is kept (an image of a
    // position is put in its place at once, and the object it replaces
    // freed then), so that at no time are the images a journal replaced
    // held beside those that replace them.
    const auto objectOf = [&](qsizetype i, QString &reason) -> std::unique_ptr<TVqxPersistent> {
        if (!records[i].Object.isNull() || !source)
            return wholeObjectOf(records[i].Object, list, reason);
        TJournalRecord again = records[i];
        if (!recordAgain(*source, again)) {
            reason = QStringLiteral(u"zapis zmienił się w trakcie odczytu");
            return nullptr;
        }
        return wholeObjectOf(again.Object, list, reason);
    };
    // Each key's records as (key, record) in order, the last of a key last:
    // one block each, not a node a key, so that what the fold-in keeps
    // while it makes objects leaves no small holes among them once freed
    // (nor does positionsDone below).
    using TKeyed = std::vector<std::pair<quint32, qsizetype>>;
    TKeyed lastOfPosition, lastOfSlot;
    lastOfPosition.reserve(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i)
        (records[i].Image ? lastOfPosition : lastOfSlot).emplace_back(records[i].Slot, i);
    std::sort(lastOfPosition.begin(), lastOfPosition.end());
    std::sort(lastOfSlot.begin(), lastOfSlot.end());
    const auto lastOf = [](const TKeyed &keyed, quint32 key) {
        const auto after = std::upper_bound(keyed.begin(), keyed.end(),
                                            std::make_pair(key, std::numeric_limits<qsizetype>::max()));
        return after == keyed.begin() || std::prev(after)->first != key ? qsizetype(-1) : std::prev(after)->second;
    };
    std::map<quint32, std::unique_ptr<TVqxPersistent>> bySlot;
    std::map<quint32, const TVqxClass *> families;
    // The last whole record of a key whose last record is not whole.
    std::map<quint32, qsizetype> wholeOfPosition, wholeOfSlot;
    std::vector<quint32> positionsDone;
    positionsDone.reserve(lastOfPosition.size());
    int folded = 0;
    const auto place = [&](quint32 position, std::unique_ptr<TVqxPersistent> object) {
        if (qsizetype(position) >= list.RawCount()) {
            ++damaged;
            why = QStringLiteral(u"plik danych nie zawiera pozycji %1, której dotyczy zmiana").arg(qint64(position) + 1);
            return;
        }
        if (familyOfEntry(list, qsizetype(position)) != ClassFamily(&object->ClassType())) {
            ++damaged;
            why = QStringLiteral(u"obiekt klasy %1 nie może zastąpić pozycji %2")
                      .arg(object->ClassName())
                      .arg(qint64(position) + 1);
            return;
        }
        std::unique_ptr<TVqxPersistent> replaced = list.ReplaceRaw(qsizetype(position), object.release());
        if (qsizetype(position) < shown)
            RetireObject(std::move(replaced));
        ++folded;
    };
    const auto keep = [&](quint32 slot, std::unique_ptr<TVqxPersistent> object) {
        families[slot] = ClassFamily(&object->ClassType());
        bySlot[slot] = std::move(object);
    };
    for (qsizetype i = 0; i < records.size(); ++i) {
        const TJournalRecord &record = records[i];
        std::unique_ptr<TVqxPersistent> object = objectOf(i, why);
        if (!object) {
            ++damaged;
            continue;
        }
        const bool last = lastOf(record.Image ? lastOfPosition : lastOfSlot, record.Slot) == i;
        if (!last) {
            // Superseded: only its being whole counts.
            (record.Image ? wholeOfPosition : wholeOfSlot)[record.Slot] = i;
            continue;
        }
        if (record.Image) {
            positionsDone.push_back(record.Slot);
            place(record.Slot, std::move(object));
        } else
            keep(record.Slot, std::move(object));
    }
    // A key whose last record was not whole takes its last whole one.
    QString ignored;
    std::sort(positionsDone.begin(), positionsDone.end());
    for (const auto &[position, i] : wholeOfPosition)
        if (!std::binary_search(positionsDone.begin(), positionsDone.end(), position))
            if (std::unique_ptr<TVqxPersistent> object = objectOf(i, ignored))
                place(position, std::move(object));
    for (const auto &[slot, i] : wholeOfSlot)
        if (!bySlot.count(slot))
            if (std::unique_ptr<TVqxPersistent> object = objectOf(i, ignored))
                keep(slot, std::move(object));
    if (bySlot.empty())
        return folded;
    // Only objects of a family the list holds (of the first one read when
    // the file holds none).
    std::set<const TVqxClass *> asked;
    for (const auto &f : families)
        asked.insert(f.second);
    std::set<const TVqxClass *> held = familiesHeld(list, asked);
    held.erase(nullptr);
    if (held.empty())
        held.insert(families.begin()->second);
    for (auto &[slot, object] : bySlot) {
        if (!held.count(families[slot])) {
            ++damaged;
            why = QStringLiteral(u"obiekt klasy %1 nie należy do tej listy").arg(object->ClassName());
            continue;
        }
        list.AddRaw(object.release());
        ++folded;
    }
    return folded;
}

// foldIn, and when records could not be made, what tells it (in said; left
// as it was when every record was made).
int foldInSaying(tVqxList &list, const QList<TJournalRecord> &records, int &damaged, QString &said,
                 TJournalBytes *source, qsizetype shown)
{
    QString why;
    // Read as the list reads its file (what its class sets up for reading
    // its records), so an image is made as the file's objects were made.
    int added = 0;
    list.WithReadingScope([&] { added = foldIn(list, records, damaged, why, source, shown); });
    if (damaged > 0)
        said = QStringLiteral(u"Zapisy dołączone do danych: %1. Zapisy, których nie udało się odczytać: %2.")
                   .arg(added)
                   .arg(damaged) +
               (why.isEmpty() ? QString() : QStringLiteral(u"\r\n") + why);
    return added;
}
// A journal read whole beside the file this copy holds is taken over as it
// lies, as if this copy had written it: its records are in the list, later
// commits append to it, and the file is written whole only by a full save
// (or when the journal reaches its bound). So neither the end of a run nor
// the next start writes the whole file for the sake of a journal. False
// (nothing changed) when its appended objects do not fill its slots in
// order, or the list does not hold its file.
bool takeOver(tVqxList &list, TJournalState &state, const QList<TJournalRecord> &records, const TConfirmed &confirmed)
{
    std::set<quint32> slots;
    for (const TJournalRecord &record : records)
        if (!record.Image)
            slots.insert(record.Slot);
    const qsizetype appended = qsizetype(slots.size());
    const qsizetype fileEntries = state.FileEntries.value_or(0);
    // A list of a kind never held between its steps (goods, contractors)
    // takes it over read without the lock as well: it waits there for the
    // idle fold, which puts its file in place only over the file and the
    // journal as read; it appends to it only while it holds the lock.
    const bool mayTake = list.Locked || IsNotLockedKind(list.Kind);
    if (!mayTake || (appended > 0 && *slots.rbegin() != quint32(appended - 1)) ||
        fileEntries + appended != list.RawCount())
        return false;
    QList<tVqxObject *> journalled;
    for (qsizetype i = fileEntries; i < list.RawCount(); ++i) {
        TVqxPersistent *item = list.RawItem(i);
        tVqxObject *object = item ? item->AsObject() : nullptr;
        if (!object)
            return false;
        journalled << object;
    }
    state.Journalled = journalled;
    journalTakenOver(state);
    state.Records = records.last().Number + 1;
    state.Confirmed = state.Written = confirmed.Length;
    state.Turn = confirmed.Turn;
    return true;
}

void tellUser(const QString &journal, const QString &what, const QString &aside, const QString &error)
{
    const QString text =
        QStringLiteral(u"!Dziennik dopisanych danych %1 nie został dołączony do pliku danych w całości.\r\n")
            .arg(journal) +
        what +
        (aside.isEmpty() ? QStringLiteral(u"\r\nNie udało się odłożyć dziennika w osobnym pliku, więc zostaje tam, "
                                          u"gdzie był, i nie zostanie usunięty.\r\n") +
                               error
                         : QStringLiteral(u"\r\nDziennik w postaci, w jakiej go zastałem, zachowałem w pliku:\r\n") +
                               aside);
    LogError(text);
    // Within a step's commit (a save that found its file changed and reads
    // the list again) it is part of the step's one message.
    TellOrGatherForTheStep(text);
}

} // namespace

// Confirms the records written last (state.Written) on the open journal:
// the slot of the next turn takes the new length, flushed to the disk.
bool JournalInternal::confirmWritten(int fd, TJournalState &state, QString &error)
{
    if (state.Written == state.Confirmed)
        return true;
    const QByteArray slot = slotOf(journalName(state), state.Written, state.Turn + 1);
    if (!WriteWhole(fd, slot.constData(), slot.size(), slotOffset(state.Turn + 1)) || ::fsync(fd) != 0) {
        error = errnoText();
        journalTouched(state, FileStampOfOpenFile(fd));
        return false;
    }
    journalTouched(state, FileStampOfOpenFile(fd));
    state.Confirmed = state.Written;
    ++state.Turn;
    return true;
}

// Appends the objects' records to the journal of the list's file and
// flushes them to the disk: the appended objects (Pending), then the images
// of the objects the file holds (Replaced, at positions), each unless its
// image is the one journalled last. False when it was not written: changed
// when the journal on disk is not the one this copy knows (another copy
// wrote it meanwhile), else with the reason in error.
bool JournalInternal::appendToJournal(tVqxList &list, TJournalState &state, const QList<qsizetype> &positions,
                                      bool &changed, QString &error, bool confirm)
{
    changed = false;
    // A journal whose removal failed goes first; the records then start a
    // new one. Where it still cannot go, the commit is a full save.
    if (state.Owner == TJournalOwner::RemovalFailed) {
        const QString left = JournalNameOf(list.FileName);
        const TFileStamp now = FileStampOf(left);
        if (now.Exists && now != state.Known) {
            changed = true;
            error = left + QStringLiteral(u": dziennik został zmieniony przez inny program");
            return false;
        }
        if (now.Exists && !removeJournal(left, state.Due)) {
            error = left + QStringLiteral(u": nie udało się usunąć dziennika dołączonego już do pliku");
            return false;
        }
        journalNone(state);
    }
    QByteArray records;
    QList<tVqxObject *> journalled = state.Journalled;
    std::unordered_map<const tVqxObject *, quint32> sums;
    quint32 number = state.Known.Exists ? state.Records : 0;
    const auto add = [&](tVqxObject *object, bool image, qsizetype slot) {
        tVqxStream stream;
        stream.WriteObject(object, &list);
        const QByteArray bytes = stream.TakeBytes();
        const quint32 sum = Crc32c(bytes.constData(), bytes.size());
        const auto last = state.LastImage.find(object);
        if (state.Known.Exists && last != state.LastImage.end() && last->second == sum)
            return;
        sums[object] = sum;
        records += recordOf(image, number++, quint32(slot), bytes);
    };
    for (tVqxObject *object : state.Pending) {
        qsizetype slot = journalled.indexOf(object);
        if (slot < 0) {
            slot = journalled.size();
            journalled << object;
        }
        add(object, false, slot);
    }
    for (qsizetype i = 0; i < state.Replaced.size(); ++i)
        add(state.Replaced[i], true, positions[i]);
    if (records.isEmpty()) {
        // Every image is on disk already.
        state.Pending.clear();
        state.Replaced.clear();
        return true;
    }
    const qint64 before = state.Known.Exists ? state.Confirmed : 0;
    // Past the bound the journal still takes the OK's records (the idle
    // fold is due and folds it in where nobody waits); only the ceiling,
    // which no OK meets while the program gets an idle moment now and then,
    // makes the OK write the file whole.
    if (before + kHeaderSize + records.size() > JournalCeilingBytes) {
        error = QStringLiteral(u"dziennik osiągnął swój rozmiar graniczny");
        return false;
    }
    if (!knowContent(list, state)) {
        error = QStringLiteral(u"nie mogę odczytać pliku danych");
        return false;
    }

    const QString name = JournalNameOf(list.FileName);
    const QByteArray encoded = QFile::encodeName(name);
    struct stat dataStat;
    const mode_t mode =
        ::stat(QFile::encodeName(list.FileName).constData(), &dataStat) == 0 ? (dataStat.st_mode & 0666) : 0600;
    // A journal this copy knows is opened as it is; where it knows of none,
    // a new one is made (an empty one, left by a first append cut short
    // before it wrote anything, is taken over).
    int fd = state.Known.Exists ? -1 : ::open(encoded.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && (state.Known.Exists || errno == EEXIST))
        fd = ::open(encoded.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        changed = errno == ENOENT;
        error = name + QStringLiteral(": ") + errnoText();
        return false;
    }
    const auto fail = [&](const QString &why) {
        ::close(fd);
        error = name + QStringLiteral(": ") + why;
        return false;
    };
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(QStringLiteral(u"to nie jest zwykły plik"));
    // Only onto the journal this copy knows: one it started itself, as it
    // left it, or a new one where it knows of none.
    const TFileStamp now = FileStampOfOpenFile(fd);
    const bool fresh = !state.Known.Exists && st.st_size == 0;
    if (!fresh && !(state.Owner == TJournalOwner::Own && now == state.Known)) {
        changed = true;
        return fail(QStringLiteral(u"dziennik został zmieniony przez inny program"));
    }
    // The records go after what is confirmed (anything a write cut short
    // left there goes), and count only once confirmed: a kill before that
    // leaves bytes that the next reading drops without a word.
    const qint64 at = fresh ? 0 : state.Confirmed;
    const QByteArray out = fresh ? journalHeader(state.ContentSize, state.ContentSum) + records : records;
    if (!WriteWhole(fd, out.constData(), out.size(), at) || ::ftruncate(fd, off_t(at + out.size())) != 0 ||
        ::fsync(fd) != 0) {
        const QString why = errnoText();
        // What this write left goes: the journal stays as this copy knows it.
        if (::ftruncate(fd, off_t(at)) == 0 && fresh)
            removeJournal(name, TJournalRemoval::NothingConfirmed);
        else if (state.Owner == TJournalOwner::Own)
            journalTouched(state, FileStampOfOpenFile(fd));
        return fail(why);
    }
    if (fresh) {
        state.Confirmed = kHeaderSize;
        state.Turn = 0;
        const int dirFd = ::open(QFile::encodeName(QFileInfo(name).absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    state.Written = at + out.size();
    journalTouched(state, FileStampOfOpenFile(fd));
    const bool confirmed = !confirm || confirmWritten(fd, state, error);
    ::close(fd);
    if (!confirmed) {
        error = name + QStringLiteral(": ") + error;
        return false;
    }
    journalWritten(state, state.Known);
    state.Records = number;
    ++state.Changes;
    state.Journalled = journalled;
    state.Pending.clear();
    state.Replaced.clear();
    for (const auto &[object, sum] : sums)
        state.LastImage[object] = sum;
    return true;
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

namespace {

// ---- the reading of a journal found beside the file just read ----
//
// The journal is classified by four inputs, and the first row of the table
// that matches says what is done with it:
//
//   form        names the file read   anything confirmed  damaged  outcome
//   any         by its fold mark      -                   -        drop silently
//   unreadable  -                     -                   -        keep aside and tell
//   empty       -                     -                   -        drop silently
//   current     -                     no                  -        drop silently
//   current     no                    yes                 -        keep aside and tell
//   current     by its header         yes                 yes      fold in, keep aside and tell
//   current     by its header         yes                 no       take over
//   earlier     no                    no                  -        drop silently
//   earlier     no                    yes                 -        keep aside and tell
//   earlier     by its header         -                   yes      fold in, keep aside and tell
//   earlier     by its header         -                   no       fold in
//   unknown     -                     -                   -        keep aside and tell
//
// Form: unreadable (it cannot be read, or it is over the bound); empty
// (nothing, or the beginning of a first header cut short with nothing but
// zeros after it: nothing in it was ever confirmed); current
// ("VQXDOPISANE3"); earlier ("VQXDOPISANE2", or "VQXDOPISANE1" tied to the
// file by device, inode, size and time); unknown (anything else).
// Names the file read: a fold mark at its end names it (a full save was cut
// between its rename and the journal's removal), else its header does or
// not. Anything confirmed: a record or damaged bytes within the length its
// slots confirm (all of it where the slots do not hold); for the earlier
// forms, which do not tell, a record or damaged bytes at all. Damaged: a
// record within that could not be read whole, or made into an object of the
// list (the records of a journal whose header names the file are folded in
// first, so that this is known), or slots that do not hold.
//
// Outcomes: drop silently (removed when the list holds its lock, as nothing
// in it is missing from the file; else left, as known, to the copy that
// holds the lock); keep aside and tell (nothing of it is taken: it is kept
// aside byte for byte and the user is told); fold in (its whole records are
// in the list, and the file is written whole at once, which removes it);
// fold in, keep aside and tell (the same, the journal kept aside and told
// before the file is written); take over (its records are in the list, and
// it stays beside the file as this copy's own, which appends to it; folded
// in instead where its slots are not filled in order or the list does not
// hold its lock and is of a kind held between its steps).
// The form and the naming are the reader's (JournalFormat.h: readJournal,
// journalNames), End kept last in each so that the table's check walks every
// value before it, one added later as well.
using JournalFormat::TJournalForm;
using JournalFormat::TJournalNames;
enum class TJournalOutcome { DropSilently, KeepAsideAndTell, FoldIn, FoldInKeepAsideAndTell, TakeOver };

// One row of the table; an empty input matches anything.
struct TJournalReadingRow {
    std::optional<TJournalForm> Form;
    std::optional<TJournalNames> Names;
    std::optional<bool> Confirmed, Damaged;
    TJournalOutcome Outcome;
};

namespace ReadingTable {
using F = TJournalForm;
using N = TJournalNames;
using O = TJournalOutcome;
constexpr std::nullopt_t any = std::nullopt;
constexpr bool yes = true, no = false;
constexpr TJournalReadingRow kRows[] = {
    // form           names           confirmed  damaged  outcome
    {any,             N::ByFoldMark,  any,       any,     O::DropSilently},
    {F::Unreadable,   any,            any,       any,     O::KeepAsideAndTell},
    {F::Empty,        any,            any,       any,     O::DropSilently},
    {F::Current,      any,            no,        any,     O::DropSilently},
    {F::Current,      N::No,          yes,       any,     O::KeepAsideAndTell},
    {F::Current,      N::ByHeader,    yes,       yes,     O::FoldInKeepAsideAndTell},
    {F::Current,      N::ByHeader,    yes,       no,      O::TakeOver},
    {F::Earlier,      N::No,          no,        any,     O::DropSilently},
    {F::Earlier,      N::No,          yes,       any,     O::KeepAsideAndTell},
    {F::Earlier,      N::ByHeader,    any,       yes,     O::FoldInKeepAsideAndTell},
    {F::Earlier,      N::ByHeader,    any,       no,      O::FoldIn},
    {F::Unknown,      any,            any,       any,     O::KeepAsideAndTell},
};
} // namespace ReadingTable

// The row that decides the inputs: the first that matches (nullptr: none).
constexpr const TJournalReadingRow *readingRowOf(TJournalForm form, TJournalNames names, bool confirmed, bool damaged)
{
    for (const TJournalReadingRow &row : ReadingTable::kRows)
        if ((!row.Form || *row.Form == form) && (!row.Names || *row.Names == names) &&
            (!row.Confirmed || *row.Confirmed == confirmed) && (!row.Damaged || *row.Damaged == damaged))
            return &row;
    return nullptr;
}

// Checked as the program is built: every combination of the inputs (a form
// or a naming added later among them) has its row, and every row decides
// some combination (none is shadowed by the rows before it).
template <class Visit> constexpr bool everyReading(Visit visit)
{
    for (int form = 0; form < int(TJournalForm::End); ++form)
        for (int names = 0; names < int(TJournalNames::End); ++names)
            for (bool confirmed : {false, true})
                for (bool damaged : {false, true})
                    if (!visit(readingRowOf(TJournalForm(form), TJournalNames(names), confirmed, damaged)))
                        return false;
    return true;
}
constexpr bool everyReadingHasARow()
{
    return everyReading([](const TJournalReadingRow *row) { return row != nullptr; });
}
constexpr bool everyRowDecidesAReading()
{
    for (const TJournalReadingRow &row : ReadingTable::kRows)
        if (everyReading([&row](const TJournalReadingRow *decided) { return decided != &row; }))
            return false;
    return true;
}
static_assert(everyReadingHasARow(), "a reading of a journal without a row in the table");
static_assert(everyRowDecidesAReading(), "a row of the reading table that decides nothing: the rows before it shadow it");

// What the reading of a journal found: the reader's answer, whether the
// journal belongs to the file read, what its records are read from again,
// and what to tell the user of it when it is kept aside.
struct TJournalReading {
    JournalFormat::TJournalRead Read;
    TJournalNames Names = TJournalNames::No;
    // The journal a window at a time (the current form's records are read
    // again from it); an earlier form's are views of Read.Whole.
    std::optional<TJournalBytes> Source;
    QString Why;
    TJournalOutcome Outcome() const
    {
        return readingRowOf(Read.Form, Names, Read.Confirmed, Read.Damaged())->Outcome;
    }
    TJournalBytes *RecordSource() { return Read.Form == TJournalForm::Current && Source ? &*Source : nullptr; }
};

const QString &notOfThisFileText()
{
    static const QString text =
        QStringLiteral(u"Dziennik nie należy do obecnej postaci pliku danych (plik zapisano lub podmieniono później "
                       u"albo dziennik jest uszkodzony), więc nie dołączyłem żadnego z jego zapisów. Jeśli plik "
                       u"zapisano później, mogą one już w nim być: porównaj dane z zachowanym dziennikiem.");
    return text;
}

const QString &slotsDamagedText()
{
    static const QString text = QStringLiteral(u"Nagłówek dziennika jest uszkodzony albo dziennik jest krótszy, niż "
                                               u"podaje nagłówek, więc dołączyłem wszystkie jego całe zapisy.");
    return text;
}

// The journal found beside the file, open for reading as it was found (its
// size then): read a part or a window at a time, never held whole, so that
// a journal near its bound does not raise the read's peak by its size.
struct TJournalFile {
    int Fd = -1;
    qint64 Size = 0;
    TJournalFile() = default;
    TJournalFile(const TJournalFile &) = delete;
    TJournalFile &operator=(const TJournalFile &) = delete;
    ~TJournalFile()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    bool Read(char *into, qint64 at, qint64 length) const
    {
        while (length > 0) {
            const ssize_t n = ::pread(Fd, into, size_t(length), off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            into += n;
            at += n;
            length -= n;
        }
        return true;
    }
    // The bytes [at, at + length) (within Size); false when they cannot be read.
    bool Part(qint64 at, qint64 length, QByteArray &out) const
    {
        out.resize(qsizetype(qBound<qint64>(0, qMin(length, Size - at), Size)));
        return Read(out.data(), at, out.size());
    }
    // The first size bytes, read a window at a time.
    TJournalBytes Windows(qint64 size) const
    {
        return TJournalBytes(qMin(size, Size), [this](char *into, qint64 at, qint64 length) {
            return Read(into, at, length);
        });
    }
};

// Opens the journal as a side file is read (a regular file only, never what
// a link names, no larger than limit).
TReadResult openJournal(const QString &name, qint64 limit, TJournalFile &file, QString &error)
{
    // Non-blocking, so that opening a FIFO never waits for a writer.
    file.Fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file.Fd < 0) {
        if (errno == ENOENT)
            return TReadResult::Missing;
        error = name + QStringLiteral(": ") + (errno == ELOOP ? QStringLiteral(u"to nie jest zwykły plik") : errnoText());
        return TReadResult::Failed;
    }
    struct stat st;
    if (::fstat(file.Fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = name + QStringLiteral(u": to nie jest zwykły plik");
        return TReadResult::Failed;
    }
    if (st.st_size > limit) {
        error = name + QStringLiteral(u": plik jest za duży");
        return TReadResult::Failed;
    }
    file.Size = st.st_size;
    return TReadResult::Read;
}

// Reads the journal (file, as opened) for the table through the one reader
// (readJournal): its form, whether it names the file (what the list's file
// holds, when known), whether anything in it was confirmed, its records and
// the damage found among them. The records of the current form are read a
// window at a time (in.Source reads their objects again).
TJournalReading readingOf(tVqxList &list, TJournalState &state, TReadResult read, const TJournalFile &file,
                          const TFileStamp &found, const QString &error)
{
    TJournalReading in;
    const auto unreadable = [&](const QString &why) {
        in.Read = JournalFormat::TJournalRead();
        in.Read.Form = TJournalForm::Unreadable;
        in.Names = TJournalNames::No;
        in.Why = found.Size > JournalCeilingBytes
                     ? QStringLiteral(u"Dziennik jest większy niż %1 MB, więc go nie wczytałem.")
                           .arg(JournalCeilingBytes >> 20)
                     : QStringLiteral(u"Nie mogę go odczytać: ") + why;
        return std::move(in);
    };
    if (read != TReadResult::Read)
        return unreadable(error);
    const QString readError = JournalNameOf(list.FileName) + QStringLiteral(": ") + errnoText();
    std::optional<TJournalContent> content;
    if (knowContent(list, state))
        content = TJournalContent{state.ContentSize, state.ContentSum};
    in.Source.emplace(file.Windows(file.Size));
    in.Read = readJournal(*in.Source, content, JournalCeilingBytes);
    if (in.Read.Form == TJournalForm::Unreadable)
        return unreadable(readError);
    in.Names = journalNames(in.Read, content, FileStampOf(list.FileName));
    if (in.Names == TJournalNames::ByFoldMark)
        return in;
    if (in.Read.Form == TJournalForm::Current && in.Names == TJournalNames::ByHeader && !in.Read.Slots.Valid)
        in.Why = slotsDamagedText();
    if (in.Read.Form == TJournalForm::Unknown)
        in.Why = QStringLiteral(u"Dziennik ma nieznaną postać, więc nie dołączyłem żadnego z jego zapisów.");
    // Written for another form of the file and not marked as folded into
    // this one: equal entries in the file prove nothing (an entry may have
    // been added twice), so none of its records is taken.
    if (in.Names == TJournalNames::No &&
        (in.Read.Form == TJournalForm::Current || in.Read.Form == TJournalForm::Earlier)) {
        in.Why = notOfThisFileText();
        in.Read.Records.clear();
    }
    return in;
}

} // namespace

void JournalAfterRead(tVqxList &list, qsizetype shown)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    changesBegin(state);
    noteFileOrder(list, state);
    journalNone(state);
    if (list.FileName.isEmpty())
        return;
    const QString name = JournalNameOf(list.FileName);
    if (!NameTaken(name))
        return;
    const TFileStamp found = FileStampOf(name);
    journalFound(state, found);
    // What reading the journal in freed as the read ends (its windows and
    // records, the objects its images replaced, scattered among those the
    // file's read made) goes back to the system, so that a run holds no more
    // after reading a file with its journal than after reading the file the
    // journal was folded into. Declared first, so that it runs last.
    struct TGiveBackFreed {
        bool Due = false;
        ~TGiveBackFreed()
        {
            if (Due)
                malloc_trim(0);
        }
    } giveBack;
    TJournalFile file;
    QString error;
    const TReadResult read = openJournal(name, JournalCeilingBytes, file, error);
    if (read == TReadResult::Missing) {
        journalNone(state);
        return;
    }
    TJournalReading in = readingOf(list, state, read, file, found, error);
    // Everything the table does not drop is read into the list first (only
    // the records of a journal that names the file), so that records that
    // cannot be made into objects count as damage.
    int added = 0;
    if (in.Outcome() != TJournalOutcome::DropSilently) {
        added = foldInSaying(list, in.Read.Records, in.Read.DamagedRecords, in.Why, in.RecordSource(), shown);
        giveBack.Due = added > 0;
        // A read that failed on the way made nothing more of the journal:
        // what was made stays, and the journal is kept aside and told, as
        // one damaged.
        if (in.RecordSource() && in.RecordSource()->Failed()) {
            ++in.Read.DamagedRecords;
            in.Why += QStringLiteral(u"\r\nNie mogę odczytać dziennika do końca: ") + errnoText();
        }
        if (in.Read.DamagedRecords > 0 && in.Names == TJournalNames::ByHeader && !in.Read.Slots.Valid)
            in.Why += QStringLiteral(u"\r\n") + slotsDamagedText();
    }
    switch (in.Outcome()) {
    case TJournalOutcome::DropSilently:
        // Nothing in it was ever confirmed, or all of it is in the file.
        if (list.Locked)
            journalGoes(state, name,
                        in.Names == TJournalNames::ByFoldMark ? TJournalRemoval::MarkNamesFileRead
                                                              : TJournalRemoval::NothingConfirmed);
        return;
    case TJournalOutcome::KeepAsideAndTell:
    case TJournalOutcome::FoldInKeepAsideAndTell: {
        // Kept aside before anything is written from it.
        // Its bytes are only copied aside where it cannot be renamed.
        QString keepError;
        QByteArray bytes;
        const bool haveBytes = read == TReadResult::Read && file.Part(0, file.Size, bytes);
        const QString aside = keepAside(name, bytes, haveBytes, TKeptAs::Journal, keepError);
        journalKeptAside(state, !aside.isEmpty(), FileStampOf(name));
        tellUser(name, in.Why, aside, keepError);
        break;
    }
    case TJournalOutcome::TakeOver:
        if (added == 0)
            return;
        // What making the journal's objects noted as changes (a repair the
        // reading makes, as it makes it for the file's own objects) is no
        // change of the user's: the list is as stored, file and journal, and
        // its next commit appends to the journal taken over.
        changesBegin(state);
        if (takeOver(list, state, in.Read.Records, in.Read.Slots))
            return;
        break;
    case TJournalOutcome::FoldIn:
        break;
    }
    if (added == 0)
        return;
    // Folded in at once: the file written whole holds them, and the journal
    // goes (a failed save keeps both and tries again at the next save).
    list.MarkModified();
    list.Save();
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

void JournalBesideBackup(tVqxList &list, bool made)
{
    if (list.FileName.isEmpty())
        return;
    const QString copy = JournalNameOf(BackupCopyNameOf(list.FileName));
    const auto &states = journalStates();
    const auto it = states.find(&list);
    const QString journal = JournalNameOf(list.FileName);
    QByteArray bytes;
    // The journal as this copy knows it (what it confirmed, when it is its
    // own), which names the file now the backup copy by what it holds; not
    // one left as folded in already (its removal failed), which the copy
    // holds.
    if (made && it != states.end() && it->second.Known.Exists && it->second.Owner != TJournalOwner::RemovalFailed &&
        FileStampOf(journal) == it->second.Known &&
        ReadSideFile(journal, bytes, JournalCeilingBytes) == TReadResult::Read) {
        if (it->second.Owner == TJournalOwner::Own && it->second.Confirmed >= kHeaderSize)
            bytes.truncate(qsizetype(qMin<qint64>(bytes.size(), it->second.Confirmed)));
        QString error;
        if (!WriteSideFile(copy, bytes, &error))
            LogError(QStringLiteral(u"Nie udało się zrobić kopii dziennika pliku ") + list.FileName +
                     QLatin1Char('\t') + error);
        return;
    }
    // A journal of an earlier backup copy names no file now.
    if (made)
        RemoveJournalOfBackupCopy(list.FileName);
}

void RemoveJournalOfBackupCopy(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    const QString copy = JournalNameOf(BackupCopyNameOf(fileName));
    if (removeJournal(copy, TJournalRemoval::BackupCopyReplaced))
        return;
    // One that cannot be removed would stand beside the new copy as if it
    // were that copy's: it is renamed aside, kept as every journal is that
    // belongs to no file.
    struct stat st;
    const QByteArray from = QFile::encodeName(copy);
    if (::lstat(from.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const QString aside = SideFileNameOf(copy, QStringLiteral(u"oryginał"));
    if (::rename(from.constData(), QFile::encodeName(aside).constData()) == 0)
        LogError(QStringLiteral(u"Dziennik dawnej kopii zapasowej odłożony jako ") + aside);
    else
        LogError(QStringLiteral(u"Nie udało się odłożyć dziennika dawnej kopii zapasowej ") + copy +
                 QStringLiteral(": ") + errnoText());
}

bool RemoveJournalOfRestoredFile(const QString &dataFile)
{
    return removeJournal(JournalNameOf(dataFile), TJournalRemoval::ReplacedByRestore);
}

QString KeepJournalAside(const QString &journal, QString &error)
{
    QByteArray bytes;
    const bool haveBytes = ReadSideFile(journal, bytes, JournalCeilingBytes, &error) == TReadResult::Read;
    return keepAside(journal, bytes, haveBytes, TKeptAs::Journal, error);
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

TJournalCopy JournalCopyPlanOf(const tVqxList &list)
{
    TJournalCopy copy;
    if (list.FileName.isEmpty())
        return copy;
    copy.Journal = JournalNameOf(list.FileName);
    copy.Copy = JournalNameOf(BackupCopyNameOf(list.FileName));
    const auto &states = journalStates();
    const auto it = states.find(&list);
    if (it == states.end() || !it->second.Known.Exists || it->second.Owner == TJournalOwner::RemovalFailed)
        return copy;
    copy.Known = it->second.Known;
    if (it->second.Owner == TJournalOwner::Own && it->second.Confirmed >= kHeaderSize)
        copy.Length = it->second.Confirmed;
    return copy;
}

bool PrepareJournalCopy(TJournalCopy &copy)
{
    DropJournalCopy(copy);
    QByteArray bytes;
    if (!copy.Known.Exists || FileStampOf(copy.Journal) != copy.Known ||
        ReadSideFile(copy.Journal, bytes, JournalCeilingBytes) != TReadResult::Read ||
        FileStampOf(copy.Journal) != copy.Known)
        return false;
    if (copy.Length >= 0)
        bytes.truncate(qsizetype(qMin<qint64>(bytes.size(), copy.Length)));
    // Named as the temporary files of the files beside a data file are, so
    // that a kill leaves nothing the next cleanup misses.
    const QFileInfo info(copy.Copy);
    QByteArray temp = QFile::encodeName(info.path() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    copy.TempName = temp;
    copy.Handle = fd;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0 || ::fchmod(fd, mode_t(PrivateFileMode(info.path()))) != 0 ||
        !WriteWhole(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0) {
        DropJournalCopy(copy);
        return false;
    }
    return true;
}

void DropJournalCopy(TJournalCopy &copy)
{
    if (copy.Handle >= 0) {
        ::unlink(copy.TempName.constData());
        ::close(copy.Handle);
    }
    copy.Handle = -1;
    copy.TempName.clear();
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

bool KeepAsideJournalWithoutFile(tVqxList &list)
{
    if (list.FileName.isEmpty() || NameTaken(list.FileName))
        return true;
    TJournalState &state = stateOf(list);
    const QString name = JournalNameOf(list.FileName);
    if (!NameTaken(name)) {
        journalVanished(state);
        return true;
    }
    QByteArray bytes;
    QString error;
    const bool haveBytes = ReadSideFile(name, bytes, JournalCeilingBytes, &error) == TReadResult::Read;
    // What a reader of the journal with its file would take: its confirmed
    // records. No file is there, so the reading table (which decides beside
    // a file read) is not asked: nothing can be folded in, and it is kept aside.
    int confirmed = 0;
    if (haveBytes) {
        TJournalBytes whole(bytes);
        confirmed = int(readJournal(whole, std::nullopt, JournalCeilingBytes).Records.size());
    }
    QString keepError;
    const QString aside = keepAside(name, bytes, haveBytes, TKeptAs::Journal, keepError);
    // A journal left where it was is known as it is, never removed: the
    // file written later does not hold it, and its next reading tells it.
    journalKeptAside(state, !aside.isEmpty(), FileStampOf(name));
    QString text = QStringLiteral(u"!Nie ma pliku danych %1, a obok jego nazwy leży jego dziennik dopisanych "
                                  u"danych %2.\r\nDziennika nie da się dołączyć do pliku, którego nie ma.")
                       .arg(list.FileName, name);
    if (haveBytes)
        text += QStringLiteral(u" Potwierdzonych zapisów w dzienniku: %1.").arg(confirmed);
    if (aside.isEmpty()) {
        text += QStringLiteral(u"\r\nNie udało się odłożyć dziennika w osobnym pliku, więc zostaje tam, gdzie był, "
                               u"i nie zostanie usunięty.\r\n") +
                (keepError.isEmpty() ? error : keepError);
    } else {
        text += QStringLiteral(u"\r\nDziennik w postaci, w jakiej go zastałem, zachowałem w pliku:\r\n%1\r\nJego "
                               u"zapisy można odzyskać razem z plikiem danych, do którego należy (np. z kopii "
                               u"zapasowej lub z miejsca, do którego plik przeniesiono).")
                    .arg(aside);
    }
    text += QStringLiteral(u"\r\nZaczynam nową, pustą bazę w pliku %1.").arg(list.FileName);
    LogError(text);
    UiHooks().MessageDialog(text);
    return !aside.isEmpty();
}

bool ListChangesDurable(const tVqxList &list)
{
    if (!list.NeedsSave())
        return true;
    const auto &states = journalStates();
    const auto it = states.find(&list);
    return it != states.end() && changesDurable(it->second.Need);
}

namespace {

// Why the list's changes cannot go to its journal (for the log of the full
// save that makes them durable instead).
QString whyNotJournalled(tVqxList &list, const TJournalState &state)
{
    if (list.FileName.isEmpty())
        return QStringLiteral(u"lista nie ma pliku");
    if (!changesJournallable(state.Need))
        return QStringLiteral(u"zmiana inna niż dopisanie lub zmiana pozycji (usunięcie, wstawienie, przeniesienie, "
                              u"zmiana po sortowaniu albo ponad %1 zmienionych pozycji pliku)")
            .arg(MostJournalledImages);
    if (state.Pending.isEmpty() && state.Replaced.isEmpty())
        return QStringLiteral(u"lista oznaczona jako zmieniona bez wskazania zmienionych pozycji");
    if (!list.Locked || list.LockHandle < 0 || !LockHoldsFile(list.LockHandle, list.FileName))
        return QStringLiteral(u"plik nie jest zablokowany przez ten program");
    if (list.ChangedOnDisk())
        return QStringLiteral(u"plik został zmieniony na dysku");
    return QStringLiteral(u"zmienionej pozycji nie ma już na liście");
}

} // namespace

// Whether the list's changes may go to its journal, and the positions of
// the changed objects the file holds.
bool JournalInternal::journalPositions(tVqxList &list, TJournalState &state, QList<qsizetype> &positions)
{
    const bool journal = changesJournallable(state.Need) && (!state.Pending.isEmpty() || !state.Replaced.isEmpty()) &&
                         list.Locked && list.LockHandle >= 0 && !list.FileName.isEmpty() &&
                         LockHoldsFile(list.LockHandle, list.FileName) && !list.ChangedOnDisk();
    // Only objects still in the list (a removal marks the list and so ends
    // the journalling; this only guards against a list emptied unmarked),
    // and the changed ones among those the file holds.
    bool allThere = journal && std::all_of(state.Pending.cbegin(), state.Pending.cend(),
                                           [&list](tVqxObject *o) { return list.IndexOf(o) >= 0; });
    positions.clear();
    for (tVqxObject *o : state.Replaced) {
        if (!allThere)
            break;
        const qsizetype at = list.IndexOf(o);
        allThere = state.FileEntries && at >= 0 && at < *state.FileEntries;
        positions << at;
    }
    return allThere;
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

bool SaveListChangesDurably(tVqxList &list)
{
    if (ListChangesDurable(list))
        return true;
    TJournalState &state = stateOf(list);
    QList<qsizetype> positions;
    if (journalPositions(list, state, positions)) {
        QString error;
        bool changed = false;
        try {
            if (appendToJournal(list, state, positions, changed, error)) {
                changesMadeDurable(state);
                return true;
            }
        } catch (const Exception &e) {
            error = e.Message();
        }
        // A journal changed by another copy is found again by the full save,
        // which sets this copy's changes aside and reads the file again.
        if (!changed)
            LogError(QStringLiteral(u"Nie dopisałem danych do dziennika pliku (zapisuję cały plik): ") + error);
    } else if (list.Kind != 0) {
        // A commit that writes the whole file says why: on a large file it
        // is the wait a user notices.
        LogError(QStringLiteral(u"Zapisuję cały plik ") + list.FileName + QStringLiteral(": ") +
                 whyNotJournalled(list, state));
    }
    return list.Save();
}
int ReadJournalOfStoredState(tVqxList &list, const TStoredState &state, QString &why)
{
    why.clear();
    if (!state.HasJournal)
        return 0;
    const TJournalContent file{state.File.size(), Crc32c(state.File.constData(), state.File.size())};
    // The records are views of these bytes: they live as long as the records.
    TJournalBytes bytes(state.Journal);
    const JournalFormat::TJournalRead read = readJournal(bytes, file, JournalCeilingBytes);
    const TJournalNames names = journalNames(read, file, state.FileStamp);
    // A look takes only the form this version writes: an earlier one is told,
    // where a read of the list folds it in (and writes its file whole).
    const TJournalForm form = read.Form == TJournalForm::Earlier ? TJournalForm::Unknown : read.Form;
    int damaged = read.DamagedRecords;
    switch (readingRowOf(form, names, read.Confirmed, read.Damaged())->Outcome) {
    case TJournalOutcome::DropSilently:
        // Folded into the file taken (the file holds all of it), or nothing
        // in it was ever confirmed.
        return 0;
    case TJournalOutcome::KeepAsideAndTell:
        // Nothing is kept aside here: only told.
        if (form == TJournalForm::Unreadable)
            why = QStringLiteral(u"Dziennik jest większy niż %1 MB, więc go nie wczytałem.")
                      .arg(JournalCeilingBytes >> 20);
        else if (form == TJournalForm::Unknown)
            why = QStringLiteral(u"Dziennik ma inną postać niż zapisy tej wersji programu, więc nie dołączyłem "
                                 u"żadnego z jego zapisów.");
        else
            why = QStringLiteral(u"Dziennik nie należy do obecnej postaci pliku danych (plik zapisano lub "
                                 u"podmieniono później albo dziennik jest uszkodzony), więc nie dołączyłem żadnego "
                                 u"z jego zapisów.");
        return 0;
    case TJournalOutcome::FoldIn:
    case TJournalOutcome::FoldInKeepAsideAndTell:
    case TJournalOutcome::TakeOver:
        // Into the list only: a look takes nothing over and writes nothing.
        break;
    }
    // The list's objects may be shown anywhere: those replaced are retired.
    const int added = foldInSaying(list, read.Records, damaged, why, nullptr, list.RawCount());
    if (!read.Slots.Valid)
        why += (why.isEmpty() ? QString() : QStringLiteral(u"\r\n")) +
               QStringLiteral(u"Nagłówek dziennika jest uszkodzony albo dziennik jest krótszy, niż podaje nagłówek, "
                              u"więc dołączyłem wszystkie jego całe zapisy.");
    return added;
}
