/*
 * Implements the stored objects, the lists that hold them and the change tracking between the two.
 * A change climbs: an object's Changed stamps it and the objects above it, then marks its list,
 * whose MarkModified passes the news on to the list's owner. An object belongs to the first
 * ordinary list that adopts it; other lists and work lists only refer to it. An entry can be a
 * record not yet made into an object, its Item null until EntryItem makes it, so code that reads
 * m_items directly has to allow for null. Add, Insert, Delete, Move and Clear load an unread list
 * first; AddRaw, ReplaceRaw and ClearQuiet do not.
 */
#include "data/VqxList.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/CommonObject.h"
#include "data/DataLists.h"
#include "data/JournalFold.h"
#include "data/ListJournal.h"
#include "data/LogLinesWhenDurable.h"
#include "data/ListJournalHooks.h"
#include "data/RetiredObjectsInternal.h"
#include "data/VqxListInternal.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <algorithm>
#include <vector>
#include <atomic>
#include <utility>

// The stored objects and the list as a container: classes, kinds, the
// change stamps, the entries and who owns them, walking and changing the
// entries, sorted and 32-bit lists, permission entries. A kind list's file
// is VqxListFile.cpp, reading the stored form VqxListRead.cpp, saving
// VqxListSave.cpp, what is set aside or gathered of failures
// VqxListAside.cpp, and the retire bin that takes the objects a list gives
// up RetiredObjects.cpp.

// ---------------------------------------------------------------------------
// Classes

constinit const TVqxClass TVqxPersistent::Class{"TVqxPersistent", nullptr, nullptr};
const TVqxClass &TVqxPersistent::ClassType() const { return Class; }

constinit const TVqxClass tVqxCommonList::Class{"tVqxCommonList", &TVqxPersistent::Class, nullptr};
const TVqxClass &tVqxCommonList::ClassType() const { return Class; }

VQX_DEFINE_CLASS(tVqxObject, TVqxPersistent)
VQX_DEFINE_CLASS(tVqxList, tVqxCommonList)
VQX_DEFINE_CLASS(tVqxSortedList, tVqxList)
VQX_DEFINE_CLASS(tVqxGenericLIst, tVqxSortedList)
VQX_DEFINE_CLASS(TVqxList32, tVqxList)
VQX_DEFINE_CLASS(TVqxUprawnienie, tVqxObject)

void RegisterListClasses()
{
    RegisterStreamClass(tVqxList::Class, 50);
    RegisterStreamClass(tVqxList::Class, 100);
    RegisterStreamClass(tVqxSortedList::Class, 700);
    RegisterStreamClass(tVqxObject::Class, 101);
    RegisterStreamClass(TVqxUprawnienie::Class, 2999);
}

// ---------------------------------------------------------------------------
// Kinds, the last changed kind, work lists

// The dictionary kinds are the kinds whose files live in the program folder.
bool IsDictionaryKind(int kind) { return IsProgramFolderKind(kind); }

bool IsNotLockedKind(int kind)
{
    switch (kind) {
    case 0: case 3: case 4: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
    case 18: case 54: case 55:
        return true;
    default:
        return false;
    }
}

namespace {

int g_lastChangedKind = 0;

} // namespace

int LastChangedKind() { return g_lastChangedKind; }
QString LastChangedKindName() { return g_lastChangedKind ? DataFileBaseName(g_lastChangedKind) : QString(); }
namespace {
quint64 g_dataChanges = 0;
} // namespace

void SetLastChangedKind(int kind)
{
    g_lastChangedKind = kind;
    if (kind != 0)
        ++g_dataChanges;
}

quint64 DataChangesCount() { return g_dataChanges; }

tVqxList &VqxWorkList(int index)
{
    // Made at the first call and shared by all callers: two that use the same index at the same
    // time disturb each other's entries. An index outside 0 to 2 is brought to the nearest, so 7
    // gives list 2 and -1 gives list 0.
    static std::unique_ptr<tVqxList> lists[3] = {tVqxList::CreateWorkList(), tVqxList::CreateWorkList(),
                                                 tVqxList::CreateWorkList()};
    return *lists[qBound(0, index, 2)];
}

// ---------------------------------------------------------------------------
// tVqxObject

void tVqxObject::LoadFromStream(tVqxStream &) {}

void tVqxObject::SaveToStream(tVqxStream &) const {}

QString tVqxObject::ExportRow(QChar) const { return {}; }

QString tVqxObject::GetText() const { return {}; }

QString tVqxObject::ExportHeader(QChar) const { return {}; }

void tVqxObject::FlattenText(QString &text, QChar) const
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

namespace {
// Starts at 1, so that a kept stamp of 0 can mean that nothing was kept, as UnchangedSince reads
// it.
std::atomic<quint64> g_dataChange{1};
} // namespace

quint64 DataChangeStamp() { return g_dataChange.load(std::memory_order_relaxed); }

// Not a read-modify-write: objects change on one thread, and a plain store
// costs nothing in a read of 100,000 documents.
void NoteDataChange() { g_dataChange.store(g_dataChange.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

namespace {
std::atomic<quint64> g_partyChange{0};

// Calls f on each object from p up through lists and their owners; a
// chain deeper than any stored form (or a loop) is cut.
template <class F> void ForEachObjectAbove(TVqxPersistent *p, F f)
{
    if (!p)
        return;
    tVqxObject *object = p->AsObject();
    const tVqxList *list = object ? nullptr : p->AsList();
    // For a line in an invoice's nested list f is called for the line, then for the invoice, and
    // the walk ends at the first list without an owner. Lists themselves are passed over; a walk
    // begun at a list starts with its owner.
    for (int depth = 0; depth < 32; ++depth) {
        if (object) {
            f(*object);
            list = object->OwnerList;
        }
        if (!list || !list->Owner)
            return;
        object = list->Owner->AsObject();
        list = object ? nullptr : list->Owner->AsList();
    }
}
} // namespace

void NoteChangeOf(TVqxPersistent *changed)
{
    NoteDataChange();
    // Taken after the raise, so ChangedAt is above any stamp kept before: with 41 kept, the change
    // moves the count to 42, the object gets 42, and UnchangedSince(object, 41) is false.
    const quint64 stamp = DataChangeStamp();
    ForEachObjectAbove(changed, [stamp](tVqxObject &o) { o.ChangedAt = stamp; });
}

bool UnchangedSince(const tVqxObject &object, quint64 kept)
{
    // An equal stamp means nothing at all has been noted since, which holds for Untraced objects
    // too. Otherwise ChangedAt decides, and an Untraced object counts as changed, because
    // something below it refers to objects whose changes do not climb to it.
    return kept != 0 && (kept == DataChangeStamp() || (!object.Untraced && object.ChangedAt <= kept));
}

quint64 PartyChangeStamp() { return g_partyChange.load(std::memory_order_relaxed); }

void NotePartyChange()
{
    NoteDataChange();
    g_partyChange.store(DataChangeStamp(), std::memory_order_relaxed);
}

void tVqxObject::Changed()
{
    // Before the test below: SuppressChanged holds back the journal and the marking of the list,
    // but not the stamps that UnchangedSince compares.
    NoteChangeOf(this);
    if (SuppressChanged || !OwnerList)
        return;
    try {
        if (OwnerList->Kind != 0)
            JournalNoteChanged(*OwnerList, this);
        OwnerList->MarkModified();
    } catch (...) {
    }
}

bool tVqxObject::CanDelete() const { return true; }

bool tVqxObject::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral(u"Nie mogę otworzyć pliku %1: %2").arg(fileName, f.errorString()));
    tVqxStream stream(f.readAll());
    // readAll gives what it could read when it fails, so the error is asked for after it and
    // before anything is parsed; a half-read file is reported instead of being taken for a whole
    // one.
    if (f.error() != QFileDevice::NoError)
        throw EReadError(QStringLiteral(u"Nie mogę odczytać pliku %1: %2").arg(fileName, f.errorString()));
    LoadFromStream(stream);
    return true;
}

bool tVqxObject::SaveToFile(const QString &fileName) const
{
    tVqxStream stream;
    // The bytes are complete before the file is touched, so an exception from SaveToStream leaves
    // the old file as it was.
    SaveToStream(stream);
    const QByteArray bytes = stream.TakeBytes();
    QString error;
    if (!WriteFileAtomically(fileName, bytes, &error)) {
        // The reason alone: the message names the file.
        const QString named = fileName + QStringLiteral(": ");
        throw Exception(QStringLiteral(u"Nie mogę zapisać pliku %1: %2")
                            .arg(fileName, error.startsWith(named) ? error.mid(named.size()) : error));
    }
    return true;
}

// ---------------------------------------------------------------------------
// tVqxList

namespace {

// The next EntriesStamp of any list.
quint64 NextEntriesStamp()
{
    static std::atomic<quint64> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

tVqxList::tVqxList(TVqxPersistent *owner) : m_entriesStamp(NextEntriesStamp()) { Owner = owner; }

std::unique_ptr<tVqxList> tVqxList::CreateWorkList()
{
    auto list = std::make_unique<tVqxList>();
    // A work list borrows its entries: Adopt takes no ownership for it, MarkModified does nothing
    // and no entry limit applies.
    list->m_workList = true;
    return list;
}

tVqxList::~tVqxList()
{
    SettleJournalFold(true);
    try {
        Unlock();
    } catch (...) {
    }
    SettleLogLinesOfList(*this);
    LeaveListRegisters(this);
    ForgetReferringList(this);
    // Part of an object the retire bin frees, the list is reachable by
    // nothing: its entries' going is no change of data.
    FreeOwnedEntries(!FreeingRetiredObjects());
    // Comes after the entries, whose going is still noted in the journal by TakeAllEntries.
    if (Kind != 0)
        JournalForget(*this);
}

bool tVqxList::Adopt(TVqxPersistent *object)
{
    if (m_workList) {
        NoteReferringList(this);
        return false;
    }
    if (tVqxObject *o = object->AsObject()) {
        // The first ordinary list to take an object owns it. A second entry of the same object, in
        // this list or another, comes back as false, so that one entry alone frees it.
        if (o->OwnerList) {
            NoteReferringList(this);
            // Another list's object: its changes are told that way, not to
            // whoever owns this list.
            if (o->OwnerList != this)
                ForEachObjectAbove(this, [](tVqxObject &above) { above.Untraced = 1; });
            return false;
        }
        o->OwnerList = this;
        NoteChangeOf(o); // it is below another owner now
    }
    TakeBackRetired(object);
    return true;
}

std::vector<tVqxList::TEntry> tVqxList::TakeAllEntries(bool noteChange)
{
    // What was noted of the entries' changes goes with them.
    if (Kind != 0)
        JournalEntriesGivenUp(*this);
    std::vector<TEntry> items;
    // Swapped out before anything is freed: a destructor that looks at the list finds it empty and
    // not half torn down.
    items.swap(m_items);
    m_entriesStamp = NextEntriesStamp();
    if (noteChange)
        NoteEntriesChanged();
    m_current = nullptr;
    m_deferred.reset();
    return items;
}

void tVqxList::FreeOwnedEntries(bool noteChange)
{
    for (const TEntry &e : TakeAllEntries(noteChange)) {
        // A null Item is a record not yet made into an object, and an entry not owned is only
        // referred to from here; neither is freed.
        if (!e.Owned || !e.Item)
            continue;
        try {
            delete e.Item;
        } catch (...) {
        }
    }
}

// Unlike FreeOwnedEntries, this hands the owned objects to the retire bin instead of deleting them
// at once.
void tVqxList::GiveUpEntries()
{
    const std::vector<TEntry> entries = TakeAllEntries();
    std::vector<TVqxPersistent *> objects;
    objects.reserve(entries.size());
    // The objects of a list read long ago lie all over the memory: each one
    // asked for ahead of its turn, so that the misses of many overlap (one
    // after another, 100,000 invoices took 9 ms of the click that read the
    // list again).
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The last 16 entries have nothing that far ahead. The 1 asks for the memory to be written
        // to, since OwnerList is set below. A null Item does no harm, as a prefetch does not
        // fault.
        if (i + kAhead < entries.size())
            __builtin_prefetch(entries[i + kAhead].Item, 1);
        const TEntry &e = entries[i];
        if (!e.Owned || !e.Item)
            continue;
        // Cut loose first: the object outlives its place here, and its later changes must not mark
        // this list.
        if (tVqxObject *o = e.Item->AsObject())
            o->OwnerList = nullptr;
        objects.push_back(e.Item);
    }
    RetireEntriesTogether(std::move(objects));
}

void tVqxList::CheckIndex(qsizetype index, qsizetype limit) const
{
    // The limit itself is out of range; Insert passes RawCount() + 1, so that the place after the
    // last entry is accepted.
    if (index < 0 || index >= limit)
        throw Exception(QStringLiteral(u"Indeks listy poza zakresem (%1).").arg(index));
}

TVqxPersistent *tVqxList::RawItem(qsizetype index) const
{
    return index >= 0 && index < RawCount() ? EntryItem(size_t(index)) : nullptr;
}

// ---------------------------------------------------------------------------
// tVqxList: state

tVqxObject *tVqxList::GetItem(qsizetype index)
{
    // Count comes before EntryItem because it may load or reread the list. An entry that is no
    // tVqxObject gives nullptr, like a position outside.
    if (index >= 0 && index < Count())
        return EntryItem(size_t(index))->AsObject();
    return nullptr;
}

tVqxObject *tVqxList::GetCurrent()
{
    if (NotLoaded()) {
        m_current = nullptr;
        Load();
    }
    return m_current;
}

void tVqxList::SetCurrent(tVqxObject *object)
{
    if (object == m_current)
        return;
    // An unread list is only loaded: the object asked for is not picked, and the pick is the one
    // loading left.
    if (NotLoaded() && object) {
        m_current = nullptr;
        Load();
        return;
    }
    m_current = object && IndexOf(object) >= 0 ? object : nullptr;
}

void tVqxList::MarkModified()
{
    if (m_workList)
        return;
    if (Kind != 0)
        JournalNoteMark(*this);
    Touched = 1;
    // Only a list with a kind sets DataChanged, which NeedsSave reads. A nested list passes the
    // mark on: the lines of an invoice call the invoice's Changed, which marks the list holding
    // the invoice, and so on upwards until a list has no owner.
    if (Kind != 0) {
        DataChanged = 1;
        SetLastChangedKind(Kind);
    }
    if (!Owner)
        return;
    if (tVqxList *l = Owner->AsList())
        l->MarkModified();
    else if (tVqxObject *o = Owner->AsObject()) {
        try {
            o->Changed();
        } catch (...) {
        }
    }
}

qsizetype tVqxList::Count()
{
    // May read the file again, so the walks below call it once at their start and then test
    // RawCount at each step.
    if ((WatchesFile() && ChangedOnDisk()) || NotLoaded())
        Load();
    return RawCount();
}

qsizetype tVqxList::IndexOf(const TVqxPersistent *object)
{
    if (NotLoaded())
        Load();
    // Compares pointers, not contents, and makes no waiting entries. The test of object keeps a
    // null argument from matching a waiting entry, whose Item is null.
    auto it = std::find_if(m_items.begin(), m_items.end(), [object](const TEntry &e) { return object && e.Item == object; });
    return it == m_items.end() ? -1 : qsizetype(it - m_items.begin());
}

std::vector<const TVqxPersistent *> tVqxList::EntryObjects() const
{
    std::vector<const TVqxPersistent *> objects;
    objects.reserve(m_items.size());
    for (const TEntry &e : m_items)
        objects.push_back(e.Item);
    return objects;
}

bool tVqxList::SameEntriesUnchangedSince(const std::vector<const TVqxPersistent *> &objects, quint64 stamp,
                                         qsizetype except) const
{
    if (objects.size() != m_items.size())
        return false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const TVqxPersistent *now = m_items[i].Item;
        // Kept {A, null} against the present {A, B} passes this test, as B may only have been made
        // since; {A, C} against {A, B} fails. The entry at except must be the same object too, but
        // its changes are not looked at.
        if (objects[i] && objects[i] != now)
            return false;
        if (qsizetype(i) == except || !now)
            continue;
        if (const tVqxObject *o = now->AsObject(); o && (o->Untraced || o->ChangedAt > stamp))
            return false;
    }
    return true;
}

void tVqxList::SaveIfNeeded()
{
    if (NeedsSave())
        Save();
}

bool tVqxList::NeedsSave() const
{
    // An unread list has nothing to write, and dictionary kinds are not saved by this path even
    // when changed.
    return !NotLoaded() && !IsDictionaryKind(Kind) && BoundToKind && DataChanged;
}

// ---------------------------------------------------------------------------
// tVqxList: searching and walking

tVqxObject *tVqxList::FindFirst(const TVqxPredicate &predicate, int direction)
{
    const qsizetype n = Count();
    if (direction == 0) {
        // The predicate gets nullptr for an entry that is no tVqxObject, while Filter passes such
        // entries over. A direction other than 0 or 1 finds nothing.
        for (qsizetype i = 0; i < n && i < RawCount(); ++i)
            if (tVqxObject *o = EntryItem(size_t(i))->AsObject(); predicate(o))
                return o;
    } else if (direction == 1) {
        for (qsizetype i = qMin(n, RawCount()) - 1; i >= 0; --i)
            if (tVqxObject *o = EntryItem(size_t(i))->AsObject(); predicate(o))
                return o;
    }
    return nullptr;
}

qsizetype tVqxList::Filter(tVqxList &target, const TVqxPredicate &predicate)
{
    // Emptied before the walk, so target has to be another list than this one. Objects that have
    // an owner already are only referred to by target.
    target.Clear();
    const qsizetype n = Count();
    for (qsizetype i = 0; i < n && i < RawCount(); ++i) {
        tVqxObject *o = EntryItem(size_t(i))->AsObject();
        if (o && predicate(o))
            target.AddRaw(o);
    }
    return target.Count();
}

void tVqxList::ForEach(const TVqxProcedure &procedure, int direction)
{
    // The procedure may change the list: positions are checked every step.
    const qsizetype n = Count();
    if (direction == 0) {
        // When the procedure removes the entry it is given, the walk from the front misses the
        // next one: with A, B, C, removing A moves B to 0 while i goes to 1. Direction 1 visits
        // them all in that case.
        for (qsizetype i = 0; i < n && i < RawCount(); ++i)
            procedure(EntryItem(size_t(i))->AsObject());
    } else if (direction == 1) {
        for (qsizetype i = qMin(n, RawCount()) - 1; i >= 0; --i)
            if (i < RawCount())
                procedure(EntryItem(size_t(i))->AsObject());
    }
}

void tVqxList::FillStrings(TStringsWithObjects &strings, bool shortNames)
{
    strings.clear();
    const qsizetype n = Count();
    for (qsizetype i = 0; i < n && i < RawCount(); ++i) {
        auto *o = dynamic_cast<TVqxCustomCommonObject *>(EntryItem(size_t(i)));
        if (o)
            strings.append({shortNames ? o->GetKrotkaNazwa() : o->OpisHtmlDoListy(), o});
    }
}

void tVqxList::AddStdPola(const QString &prefix, QStringList &strings)
{
    const qsizetype n = Count();
    for (qsizetype i = 0; i < n && i < RawCount(); ++i)
        if (auto *o = dynamic_cast<TVqxCommonObject *>(EntryItem(size_t(i))))
            o->AddStdPola(prefix, strings);
}

// ---------------------------------------------------------------------------
// tVqxList: changing the entries

void tVqxList::FreeItems() { FreeOwnedEntries(); }

void tVqxList::Clear()
{
    // Loaded first: an unread list would read its old entries back at the next Count, and
    // NeedsSave would not let the empty state be written.
    if (NotLoaded())
        Load();
    GiveUpEntries();
    if (!m_workList)
        MarkModified();
}

void tVqxList::ClearQuiet() { GiveUpEntries(); }

void tVqxList::AddAll(const tVqxList *list)
{
    // A list added to itself would grow with each step and the loop would not end. The source is
    // taken as it stands in memory; it is not loaded here.
    if (!list || list == this)
        return;
    for (size_t i = 0; i < list->m_items.size(); ++i)
        AddRaw(list->EntryItem(i));
}

void tVqxList::CheckRoomForOneMore() const { CheckRoomFor(1); }

void tVqxList::CheckRoomFor(qsizetype more) const
{
    // With a limit of 100 and 98 entries, 2 more pass and 3 raise the error. Callers check before
    // they adopt an object, so a refused one is left untouched.
    if (m_workList || more <= MaxEntries() - RawCount())
        return;
    const QString name = Kind != 0 ? DataFileBaseName(Kind) : QString();
    RaiseError((name.isEmpty() ? QStringLiteral(u"Lista jest pełna") : QStringLiteral(u"Lista %1 jest pełna").arg(name)) +
               QStringLiteral(u": mieści najwyżej %1 pozycji. Nowej pozycji nie dodałem; usuń lub przenieś do "
                              u"archiwum pozycje, które nie są już potrzebne.")
                   .arg(MaxEntries()));
}

qsizetype tVqxList::Add(TVqxPersistent *object)
{
    if (!object)
        return -1;
    const bool wasLocked = Locked;
    if (NotLoaded())
        Load();
    CheckRoomForOneMore();
    tVqxObject *o = object->AsObject();
    // Logged before AddRaw, which sets OwnerList: only an object without a list counts as newly
    // added. The room was checked above, so that no addition is logged that then fails for a full
    // list.
    if (!m_workList && Kind != 0 && OpcjeProgramu().DziennikZapisujDodanie && o && !o->OwnerList)
        if (auto *common = dynamic_cast<TVqxCustomCommonObject *>(o))
            common->ZapiszDoDziennikaZeZmiana(this, QStringLiteral(u"dodanie"));
    const qsizetype index = AddRaw(object);
    if (!m_workList && Kind != 0 && o)
        JournalNoteAdded(*this, o);
    if (!m_workList)
        MarkModified();
    // Add leaves the lock as it found it: a lock its own loading took goes.
    if (!wasLocked && Locked)
        Unlock();
    return index;
}

qsizetype tVqxList::AddUnique(TVqxPersistent *object)
{
    if (!object)
        return -1;
    const qsizetype index = IndexOf(object);
    return index >= 0 ? index : Add(object);
}

qsizetype tVqxList::AddRaw(TVqxPersistent *object)
{
    if (!object)
        return -1;
    // Neither loads the list, nor writes a log entry, nor marks the list modified; that is left to
    // the caller, as in Add.
    CheckRoomForOneMore();
    const bool owned = Adopt(object);
    m_items.push_back({object, owned});
    NoteEntriesChanged();
    if (!m_workList)
        if (tVqxObject *o = object->AsObject())
            m_current = o;
    return RawCount() - 1;
}

void tVqxList::Insert(qsizetype index, TVqxPersistent *object)
{
    if (!object)
        return;
    if (NotLoaded())
        Load();
    CheckIndex(index, RawCount() + 1);
    CheckRoomForOneMore();
    const bool owned = Adopt(object);
    m_items.insert(m_items.begin() + index, TEntry{object, owned});
    NoteEntriesChanged();
    if (!m_workList)
        if (tVqxObject *o = object->AsObject())
            m_current = o;
    MarkModified();
}

std::unique_ptr<TVqxPersistent> tVqxList::TakeOut(qsizetype index, bool journalErrorsStop)
{
    // Called for its effect: a waiting entry is made into its object, so that Item is not null
    // below.
    EntryItem(size_t(index));
    const TEntry e = m_items[size_t(index)];
    tVqxObject *o = e.Item->AsObject();
    if (o && !o->CanDelete())
        RaiseError(QStringLiteral(u"Nie mogę usunąć obiektu, jest powiązany z innym!"));
    // Journalled while the object is still in the list, so that a failure
    // there leaves everything as it was.
    if (!m_workList && Kind != 0 && OpcjeProgramu().DziennikZapisujUsuniecie)
        if (auto *common = dynamic_cast<TVqxCustomCommonObject *>(o)) {
            try {
                common->ZapiszDoDziennikaZeZmiana(this, QStringLiteral(u"usunięcie"));
            } catch (const std::exception &) {
                if (journalErrorsStop)
                    throw;
            }
        }
    if (o && e.Owned)
        o->OwnerList = nullptr;
    // An ordinary list loses its pick with any removal, a work list only when the picked object
    // goes.
    if (!m_workList || m_current == o)
        m_current = nullptr;
    m_items.erase(m_items.begin() + index);
    m_entriesStamp = NextEntriesStamp();
    NoteEntriesChanged();
    MarkModified();
    // An entry not owned gives nullptr although it was removed. An owned object goes to the caller
    // and is deleted when the result is dropped.
    return std::unique_ptr<TVqxPersistent>(e.Owned ? e.Item : nullptr);
}

std::unique_ptr<TVqxPersistent> tVqxList::Delete(qsizetype index)
{
    if (NotLoaded())
        Load();
    CheckIndex(index, RawCount());
    return TakeOut(index, true);
}

std::unique_ptr<TVqxPersistent> tVqxList::Remove(TVqxPersistent *object)
{
    const qsizetype index = IndexOf(object);
    if (index < 0)
        return nullptr;
    // Unlike in Delete, a failed log entry does not stop the removal. A nullptr result can mean
    // that the object was not in the list or that the list did not own it.
    return TakeOut(index, false);
}

void tVqxList::Move(qsizetype from, qsizetype to)
{
    if (NotLoaded())
        Load();
    CheckIndex(from, RawCount());
    CheckIndex(to, RawCount());
    const TEntry e = m_items[size_t(from)];
    m_items.erase(m_items.begin() + from);
    // The target position is counted after the removal: in A, B, C, D a move from 0 to 2 gives B,
    // C, A, D.
    m_items.insert(m_items.begin() + to, e);
    NoteEntriesChanged();
    MarkModified();
}

void tVqxList::Sort(const TVqxCompare &compare)
{
    // The comparison needs objects, so the waiting entries are made first.
    MakeDeferredEntries();
    std::stable_sort(m_items.begin(), m_items.end(), [&compare](const TEntry &a, const TEntry &b) {
        return compare(a.Item->AsObject(), b.Item->AsObject()) < 0;
    });
    NoteEntriesChanged();
    // The entries no longer stand where the file has them.
    if (Kind != 0)
        JournalNoteReordered(*this);
}

bool tVqxList::ReorderEntries(const std::vector<qsizetype> &order)
{
    const size_t n = m_items.size();
    if (order.size() != n)
        return false;
    std::vector<char> taken(n, 0);
    // order[i] is the present position of the entry that goes to i: {2, 0, 1} turns A, B, C into
    // C, A, B. Each position has to occur once; this is checked before anything moves, so false
    // leaves the list unchanged.
    for (const qsizetype from : order) {
        if (from < 0 || size_t(from) >= n || taken[size_t(from)])
            return false;
        taken[size_t(from)] = 1;
    }
    // Each entry goes as it is (a waiting one with its record's number).
    std::vector<TEntry> items;
    items.reserve(n);
    for (const qsizetype from : order)
        items.push_back(m_items[size_t(from)]);
    m_items.swap(items);
    m_entriesStamp = NextEntriesStamp();
    NoteEntriesChanged();
    if (Kind != 0)
        JournalNoteReordered(*this);
    return true;
}

bool tVqxList::MoveEntriesTo(tVqxList &to, const std::vector<qsizetype> &positions)
{
    const qsizetype n = RawCount();
    // Positions must rise strictly: {1, 3} passes, {3, 1} and {1, 1} do not. The single pass below
    // relies on it, as it compares i with the next position only.
    for (size_t i = 0; i < positions.size(); ++i)
        if (positions[i] < 0 || positions[i] >= n || (i > 0 && positions[i] <= positions[i - 1]))
            return false;
    if (&to == this)
        return false;
    to.CheckRoomFor(qsizetype(positions.size()));
    if (positions.empty())
        return true;
    // The entries moved are made here: a waiting record belongs to this list.
    for (const qsizetype at : positions)
        EntryItem(size_t(at));
    std::vector<TEntry> kept;
    kept.reserve(size_t(n) - positions.size());
    to.m_items.reserve(to.m_items.size() + positions.size());
    size_t next = 0;
    tVqxObject *lastMoved = nullptr;
    // The picked entry stays picked where it stays (the user's pick).
    tVqxObject *const picked = m_current;
    bool pickedKept = false;
    for (qsizetype i = 0; i < n; ++i) {
        const TEntry &e = m_items[size_t(i)];
        if (next >= positions.size() || positions[next] != i) {
            if (picked && e.Item && e.Item->AsObject() == picked) // one not yet made is not picked
                pickedKept = true;
            kept.push_back(e);
            continue;
        }
        ++next;
        tVqxObject *o = e.Item->AsObject();
        bool owned = e.Owned;
        // Adopt would see OwnerList already set and take the object as borrowed, so the owner is
        // changed here directly.
        if (owned && o && !to.m_workList) {
            // This list's own: below the other owner now, never in the bin.
            o->OwnerList = &to;
            NoteChangeOf(o);
        } else {
            if (owned && o)
                o->OwnerList = nullptr;
            owned = to.Adopt(e.Item);
        }
        to.m_items.push_back({e.Item, owned});
        if (o)
            lastMoved = o;
    }
    m_items.swap(kept);
    m_entriesStamp = NextEntriesStamp();
    NoteEntriesChanged();
    to.NoteEntriesChanged();
    if (Kind != 0)
        JournalEntriesGivenUp(*this);
    m_current = pickedKept ? picked : nullptr;
    // With the picked entry gone, the last remaining entry that is a tVqxObject becomes the pick.
    if (!m_workList)
        for (size_t i = m_items.size(); i-- > 0 && !m_current;)
            m_current = EntryItem(i)->AsObject();
    if (!to.m_workList && lastMoved)
        to.m_current = lastMoved;
    return true;
}

std::unique_ptr<TVqxPersistent> tVqxList::ReplaceRaw(qsizetype index, TVqxPersistent *object)
{
    CheckIndex(index, RawCount());
    if (!object)
        throw Exception(QStringLiteral(u"Brak obiektu do wstawienia w miejsce pozycji listy."));
    if (!m_items[size_t(index)].Item) {
        // An entry whose making was put off is replaced without being made
        // (nothing points to it): its record waits no more.
        const bool owned = Adopt(object);
        m_items[size_t(index)] = TEntry{object, owned};
        // Waiting counts the records still to be made; with the last one replaced, what was kept
        // for them is freed.
        if (--m_deferred->Waiting == 0)
            m_deferred.reset();
        m_entriesStamp = NextEntriesStamp();
        NoteEntriesChanged();
        return nullptr;
    }
    const TEntry e = m_items[size_t(index)];
    tVqxObject *old = e.Item->AsObject();
    if (old && e.Owned)
        old->OwnerList = nullptr;
    const bool owned = Adopt(object);
    m_items[size_t(index)] = TEntry{object, owned};
    if (m_current == old)
        m_current = object->AsObject();
    m_entriesStamp = NextEntriesStamp();
    NoteEntriesChanged();
    return std::unique_ptr<TVqxPersistent>(e.Owned ? e.Item : nullptr);
}

void LoadNestedList(std::unique_ptr<tVqxList> &list, tVqxStream &stream, TVqxPersistent *owner)
{
    if (!list)
        list = std::make_unique<tVqxList>(owner);
    list->LoadFromStream(stream);
}

TVqxSubList::~TVqxSubList() = default;

tVqxList &TVqxSubList::Get() const
{
    // Made at first use, even through a const object, so a nested list that nobody asks for is not
    // built. Passing m_owner is what lets its changes climb.
    if (!m_list)
        m_list = std::make_unique<tVqxList>(m_owner);
    return *m_list;
}

void TVqxSubList::Reset() { m_list.reset(); }

void TVqxSubList::LoadBody(tVqxStream &stream) { LoadNestedList(m_list, stream, m_owner); }

// ---------------------------------------------------------------------------
// Sorted and 32-bit lists

void tVqxSortedList::LoadFromStream(tVqxStream &stream)
{
    tVqxList::LoadFromStream(stream);
    if (!ReadCutShort()) // the rest of a damaged body is not there to read
        SortOrder = stream.ReadByte();
}

void tVqxSortedList::SaveToStream(tVqxStream &stream) const
{
    tVqxList::SaveToStream(stream);
    stream.WriteByte(SortOrder);
}

TVqxList32::TVqxList32(TVqxPersistent *owner) : tVqxList(owner) { m_wideCount = true; }

// ---------------------------------------------------------------------------
// TVqxUprawnienie

int TVqxUprawnienie::Level() const
{
    // The highest right decides: with AllowAdmin set the level is 4 even when AllowDelete is 0.
    // AllowAdd is not looked at.
    if (AllowAdmin)
        return 4;
    if (AllowDelete)
        return 3;
    if (AllowEdit)
        return 2;
    return 1;
}

void TVqxUprawnienie::SetLevel(int level)
{
    // 0 becomes 1 and 9 becomes 4. Each level includes those below it: 3 sets AllowEdit and
    // AllowDelete and clears AllowAdmin.
    level = qBound(1, level, 4);
    AllowAdd = 1;
    AllowEdit = level >= 2;
    AllowDelete = level >= 3;
    AllowAdmin = level >= 4;
}

bool TVqxUprawnienie::Edit()
{
    TInputBoxRequest request;
    request.Caption = QStringLiteral(u"Edycja uprawnienia");
    request.Prompt = {QStringLiteral("Login"), QStringLiteral(u"#Hasło"), QStringLiteral(u"#Powtórka hasła")};
    request.Text = {Login, Haslo, Haslo};
    request.ListCaption[0] = QStringLiteral(u"Poziom uprawnień");
    request.ListEntries[0] = {QStringLiteral(u"<b>PODSTAWOWE</b><BR>Tylko dodawanie nowych danych"),
                              QStringLiteral(u"<b>ROZSZERZONE</b><BR>Dodawanie i edycja danych"),
                              QStringLiteral(u"<b>PEŁNE</b><BR>Dodawanie, edycja i usuwanie danych"),
                              QStringLiteral(u"<b>ADMINISTRATOR</b><BR>Dodawanie, edycja i usuwanie danych, "
                                             u"nadawanie uprawnień")};
    // Levels run from 1, list positions from 0: level 3 is shown at position 2, and a choice of
    // position 3 is stored as level 4.
    request.ListIndex[0] = Level() - 1;
    const TInputBoxResult result = UiHooks().InputBox(request);
    if (!result.OK)
        return false;
    if (result.Text[0].isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać login!"));
    if (result.Text[1].isEmpty())
        RaiseError(QStringLiteral(u"Musisz hasło!"));
    if (result.Text[1] != result.Text[2])
        RaiseError(QStringLiteral(u"Musisz podać dwukrotnie to samo hasło!"));
    // Assigned only after the checks, so a refused or cancelled dialog leaves the permission as it
    // was.
    Login = result.Text[0];
    Haslo = result.Text[1];
    SetLevel(result.ItemIndex[0] + 1);
    return true;
}

void TVqxUprawnienie::LoadFromStream(tVqxStream &stream)
{
    Login = stream.ReadScrambled();
    Haslo = stream.ReadScrambled();
    for (QString &s : ExtraText)
        s = stream.ReadScrambled();
    // The flags are stored as Edit, Add, Delete, Admin, not in the order of the levels. Reading
    // and SaveToStream must keep the same order, or rights would change places without any error.
    stream.ReadBlock(&AllowEdit, 1);
    stream.ReadBlock(&AllowAdd, 1);
    stream.ReadBlock(&AllowDelete, 1);
    stream.ReadBlock(&AllowAdmin, 1);
    stream.ReadBlock(ExtraBytes.data(), qsizetype(ExtraBytes.size()));
}

void TVqxUprawnienie::SaveToStream(tVqxStream &stream) const
{
    stream.WriteScrambled(Login);
    stream.WriteScrambled(Haslo);
    for (const QString &s : ExtraText)
        stream.WriteScrambled(s);
    stream.WriteByte(AllowEdit);
    stream.WriteByte(AllowAdd);
    stream.WriteByte(AllowDelete);
    stream.WriteByte(AllowAdmin);
    stream.WriteBlock(ExtraBytes.data(), qsizetype(ExtraBytes.size()));
}
