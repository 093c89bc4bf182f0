#include "data/CommitGroup.h"
#include "data/VqxList.h"

#include "core/NumberWords.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "core/UiHooks.h"
#include "data/CommonObject.h"
#include "data/DataCommit.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/DocumentNumbers.h"
#include "data/GenericItems.h"
#include "data/JournalFold.h"
#include "data/ListJournal.h"
#include "data/VqxStream.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <unistd.h>
#include <unordered_set>
#include <utility>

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
// Kinds, the last changed kind, work lists, the retire bin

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
QString g_lastErrorText;
// Moves whenever Lock waits for the file or tells the user something: a
// window's loop may have run meanwhile (and anything shown looked at a
// list's entries).
quint64 g_lockMessages = 0;

struct TRetireBin {
    std::unordered_set<TVqxPersistent *> Objects;
    ~TRetireBin() { Free(); }
    void Free()
    {
        // Destructors may retire further objects: take the set over first.
        while (!Objects.empty()) {
            std::unordered_set<TVqxPersistent *> batch;
            batch.swap(Objects);
            for (TVqxPersistent *o : batch)
                delete o;
        }
    }
};

TRetireBin &RetireBin()
{
    static TRetireBin bin;
    return bin;
}

} // namespace

namespace {

quint64 g_unsavedSetAside = 0;
TSaveFailuresGathered *g_saveFailuresGathered = nullptr;

// What a save tells of its failure: gathered for the step's one message
// while that is asked for, else shown.
void TellSaveFailure(const QString &text) { TellOrGatherForTheStep(text); }

} // namespace

void TellOrGatherForTheStep(const QString &text)
{
    if (!g_saveFailuresGathered) {
        UiHooks().MessageDialog(text);
        return;
    }
    g_saveFailuresGathered->Texts << (text.startsWith(u'!') ? text.mid(1) : text);
}

quint64 UnsavedChangesSetAsideCount() { return g_unsavedSetAside; }

TSaveFailuresGathered::TSaveFailuresGathered() : m_outer(g_saveFailuresGathered) { g_saveFailuresGathered = this; }
TSaveFailuresGathered::~TSaveFailuresGathered() { g_saveFailuresGathered = m_outer; }

QString DataLastErrorText() { return g_lastErrorText; }
void SetDataLastErrorText(const QString &text) { g_lastErrorText = text; }

int LastChangedKind() { return g_lastChangedKind; }
QString LastChangedKindName() { return g_lastChangedKind ? DataFileBaseName(g_lastChangedKind) : QString(); }
void SetLastChangedKind(int kind) { g_lastChangedKind = kind; }

tVqxList &VqxWorkList(int index)
{
    static std::unique_ptr<tVqxList> lists[3] = {tVqxList::CreateWorkList(), tVqxList::CreateWorkList(),
                                                 tVqxList::CreateWorkList()};
    return *lists[qBound(0, index, 2)];
}

void RetireObject(std::unique_ptr<TVqxPersistent> object)
{
    if (object)
        RetireBin().Objects.insert(object.release());
}

void FreeRetiredObjects() { RetireBin().Free(); }

qsizetype RetiredObjectCount() { return qsizetype(RetireBin().Objects.size()); }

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
    const quint64 stamp = DataChangeStamp();
    ForEachObjectAbove(changed, [stamp](tVqxObject &o) { o.ChangedAt = stamp; });
}

bool UnchangedSince(const tVqxObject &object, quint64 kept)
{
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
    if (f.error() != QFileDevice::NoError)
        throw EReadError(QStringLiteral(u"Nie mogę odczytać pliku %1: %2").arg(fileName, f.errorString()));
    LoadFromStream(stream);
    return true;
}

bool tVqxObject::SaveToFile(const QString &fileName) const
{
    tVqxStream stream;
    SaveToStream(stream);
    const QByteArray bytes = stream.TakeBytes();
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw Exception(QStringLiteral(u"Nie mogę zapisać pliku %1: %2").arg(fileName, f.errorString()));
    return true;
}

// ---------------------------------------------------------------------------
// tVqxList: entries and ownership

// ---------------------------------------------------------------------------
// Deferred reading

namespace {

struct TDeferredClass {
    const TVqxClass *Class;
    TVqxBodySkipper Skip;
};

std::vector<TDeferredClass> &deferredClasses()
{
    static std::vector<TDeferredClass> value;
    return value;
}

} // namespace

void RegisterDeferredReading(const TVqxClass &cls, TVqxBodySkipper skipBody)
{
    for (TDeferredClass &d : deferredClasses())
        if (d.Class == &cls) {
            d.Skip = skipBody;
            return;
        }
    deferredClasses().push_back({&cls, skipBody});
}

// The waiting records of a list: for each, its class, where its body (the
// bytes after the class identifier) lies in the file that was read, and the
// body's first byte; an entry's Where is its record's number in the table.
// The bodies are not copied: the list keeps the file open (a handle of its
// own, so a file replaced by a save meanwhile is still the one read) and
// reads them again when the entries are made, through one window that
// making entries one after another reuses. The whole goes, the file's
// handle with it, when none waits.
struct tVqxList::TDeferredRecords {
    static constexpr qint64 kWindowBytes = qint64(256) * 1024;
    static constexpr qint64 kLargestBody = qint64(1) << 20;
    struct TRecord {
        const TVqxClass *Class;
        qint64 Offset;
        quint32 Length;
        quint8 FirstByte;
    };
    std::vector<TRecord> Records;
    qsizetype Waiting = 0;
    int Fd = -1;
    QString Path;
    qint64 End = 0; // where the last waiting body ends
    QByteArray Window;
    qint64 WindowStart = 0;
    qint64 WindowSize = 0;

    TDeferredRecords() = default;
    TDeferredRecords(const TDeferredRecords &) = delete;
    TDeferredRecords &operator=(const TDeferredRecords &) = delete;
    ~TDeferredRecords()
    {
        if (Fd >= 0)
            ::close(Fd);
    }

    // The body of record, read from the file when the window does not hold it.
    const char *BodyOf(const TRecord &record)
    {
        if (record.Offset < WindowStart || record.Offset + record.Length > WindowStart + WindowSize) {
            const qint64 want = qMax<qint64>(record.Length, qMin(kWindowBytes, End - record.Offset));
            if (Window.size() < want)
                Window.resize(qsizetype(want));
            qint64 done = 0;
            WindowSize = 0;
            while (done < want) {
                const ssize_t n = ::pread(Fd, Window.data() + done, size_t(want - done), off_t(record.Offset + done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    throw EReadError(QStringLiteral(u"Nie mogę odczytać pliku ") + Path + QStringLiteral(": ") +
                                     QString::fromLocal8Bit(std::strerror(errno)));
                if (n == 0)
                    break;
                done += n;
            }
            if (done < record.Length)
                throw EReadError(QStringLiteral(u"Błąd odczytu strumienia danych: dane są niepełne lub uszkodzone."));
            WindowStart = record.Offset;
            WindowSize = done;
        }
        const char *body = Window.constData() + (record.Offset - WindowStart);
        // The file read is held open, so its bytes are those read then; a
        // first byte that differs means it was written over in place.
        if (quint8(body[0]) != record.FirstByte)
            throw EReadError(QStringLiteral(u"Błąd odczytu strumienia danych: dane są niepełne lub uszkodzone."));
        return body;
    }
};

namespace {

// The skipper of the class an identifier names, or nullptr.
TVqxBodySkipper SkipperOf(quint16 id)
{
    const tVqxRecObject *entry = id ? FindStreamClassById(id) : nullptr;
    if (entry)
        for (const TDeferredClass &d : deferredClasses())
            if (d.Class == entry->Class)
                return d.Skip;
    return nullptr;
}

} // namespace

bool tVqxList::DeferRecord(tVqxStream &stream)
{
    const qint64 start = stream.Position();
    if (stream.Remaining() < 3 || stream.FileHandle() < 0)
        return false;
    const TVqxClass *cls = nullptr;
    quint8 firstByte = 0;
    try {
        const quint16 id = stream.ReadWord();
        if (TVqxBodySkipper skip = SkipperOf(id)) {
            firstByte = stream.ReadByte();
            stream.SetPosition(start + 2);
            if (skip(stream))
                cls = FindStreamClassById(id)->Class;
        }
    } catch (const EReadError &) {
    }
    using TRecords = TDeferredRecords;
    const qint64 body = stream.Position() - start - 2;
    if (!cls || body <= 0 || body > TRecords::kLargestBody ||
        (m_deferred && m_deferred->Records.size() >= size_t(std::numeric_limits<quint32>::max()))) {
        stream.SetPosition(start);
        return false;
    }
    if (!m_deferred) {
        auto records = std::make_unique<TRecords>();
        records->Fd = ::fcntl(stream.FileHandle(), F_DUPFD_CLOEXEC, 0);
        if (records->Fd < 0) {
            stream.SetPosition(start);
            return false;
        }
        records->Path = stream.FilePath();
        m_deferred = std::move(records);
    }
    m_deferred->Records.push_back({cls, start + 2, quint32(body), firstByte});
    m_deferred->End = start + 2 + body;
    ++m_deferred->Waiting;
    m_items.push_back({nullptr, true, quint32(m_deferred->Records.size() - 1)});
    return true; // told with the other entries read (ReadRecords)
}

TVqxPersistent *tVqxList::EntryItem(size_t index) const
{
    TEntry &e = m_items[index];
    if (e.Item)
        return e.Item;
    using TRecords = TDeferredRecords;
    const TRecords::TRecord &record = m_deferred->Records[e.Where];
    // As the object stream makes an object: a blank one of the class, owned
    // by this list, then its body.
    std::unique_ptr<TVqxPersistent> object(record.Class->CreateBlank());
    tVqxObject *o = object->AsObject();
    if (!o)
        throw EvqxException(QStringLiteral(u"Klasa %1 nie jest obiektem i nie może być odczytana.")
                                .arg(record.Class->ClassName()));
    o->OwnerList = const_cast<tVqxList *>(this);
    tVqxStream stream(QByteArray::fromRawData(m_deferred->BodyOf(record), qsizetype(record.Length)));
    o->LoadFromStream(stream);
    if (stream.Remaining() != 0)
        throw EReadError(QStringLiteral(u"Błąd odczytu strumienia danych: obiekt klasy %1 nie zajął całego zapisu.")
                             .arg(record.Class->ClassName()));
    e.Item = object.release();
    if (--m_deferred->Waiting == 0)
        m_deferred.reset();
    return e.Item;
}

void tVqxList::MakeDeferredEntries() const
{
    for (size_t i = 0; m_deferred && i < m_items.size(); ++i)
        EntryItem(i);
}

bool tVqxList::WaitingEntry(qsizetype index, const TVqxClass *&cls, quint8 &firstByte) const
{
    if (index < 0 || index >= RawCount() || m_items[size_t(index)].Item)
        return false;
    const TDeferredRecords::TRecord &record = m_deferred->Records[m_items[size_t(index)].Where];
    cls = record.Class;
    firstByte = record.FirstByte;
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
    LeaveListRegisters(this);
    FreeOwnedEntries();
    if (Kind != 0)
        JournalForget(*this);
}

bool tVqxList::Adopt(TVqxPersistent *object)
{
    if (m_workList)
        return false;
    if (tVqxObject *o = object->AsObject()) {
        if (o->OwnerList) {
            // Another list's object: its changes are told that way, not to
            // whoever owns this list.
            if (o->OwnerList != this)
                ForEachObjectAbove(this, [](tVqxObject &above) { above.Untraced = 1; });
            return false;
        }
        o->OwnerList = this;
        NoteChangeOf(o); // it is below another owner now
    }
    TRetireBin &bin = RetireBin();
    if (!bin.Objects.empty())
        bin.Objects.erase(object);
    return true;
}

std::vector<tVqxList::TEntry> tVqxList::TakeAllEntries()
{
    // What was noted of the entries' changes goes with them.
    if (Kind != 0)
        JournalEntriesGivenUp(*this);
    std::vector<TEntry> items;
    items.swap(m_items);
    m_entriesStamp = NextEntriesStamp();
    NoteEntriesChanged();
    m_current = nullptr;
    m_deferred.reset();
    return items;
}

void tVqxList::FreeOwnedEntries()
{
    for (const TEntry &e : TakeAllEntries()) {
        if (!e.Owned || !e.Item)
            continue;
        try {
            delete e.Item;
        } catch (...) {
        }
    }
}

void tVqxList::GiveUpEntries()
{
    for (const TEntry &e : TakeAllEntries()) {
        if (!e.Owned || !e.Item)
            continue;
        if (tVqxObject *o = e.Item->AsObject())
            o->OwnerList = nullptr;
        RetireObject(std::unique_ptr<TVqxPersistent>(e.Item));
    }
}

void tVqxList::CheckIndex(qsizetype index, qsizetype limit) const
{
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
    if ((WatchesFile() && ChangedOnDisk()) || NotLoaded())
        Load();
    return RawCount();
}

qsizetype tVqxList::IndexOf(const TVqxPersistent *object)
{
    if (NotLoaded())
        Load();
    auto it = std::find_if(m_items.begin(), m_items.end(), [object](const TEntry &e) { return object && e.Item == object; });
    return it == m_items.end() ? -1 : qsizetype(it - m_items.begin());
}

void tVqxList::SaveIfNeeded()
{
    if (NeedsSave())
        Save();
}

bool tVqxList::NeedsSave() const
{
    return !NotLoaded() && !IsDictionaryKind(Kind) && BoundToKind && DataChanged;
}

bool tVqxList::WatchesFile() const { return Kind != 0 && !IsDictionaryKind(Kind); }

bool tVqxList::ChangedOnDisk() const
{
    if (FileName.isEmpty() || FileDate == 0 || FileSize == 0)
        return false;
    // The fold's own new file taking the name is no change by another copy.
    if (JournalFoldPutsInPlace(*this))
        return false;
    const TFileStamp now = FileStampOf(FileName);
    const TFileStamp &read = m_file->Stamp;
    if (!now.Exists || (now.ModifiedNs == read.ModifiedNs && now.Size == read.Size && now.Inode == read.Inode &&
                        now.Device == read.Device))
        return false;
    // A save by another program renames a new file over the name (a new
    // identity even when size and time happen to agree); a backup or
    // synchronising tool may set its time alone. What it holds decides.
    return !FileHoldsWhatListKnows(*this, now);
}

void tVqxList::TakeFileStamp(const TFileStamp &stamp)
{
    m_file->Stamp = stamp;
    FileSize = stamp.Exists ? stamp.Size : 0;
    FileDate = stamp.Exists ? DateTimeValue(QDateTime::fromMSecsSinceEpoch(stamp.ModifiedNs / 1000000)) : 0;
}

// ---------------------------------------------------------------------------
// tVqxList: kind lists and their files

void tVqxList::BindToKind(int kind)
{
    Kind = quint8(qBound(0, kind, DataKindCount - 1));
    if (Kind == 0)
        return;
    EnterKindTable(this);
    QString path = DataFilePath(Kind);
    if (path.isEmpty())
        return;
    if (!path.contains(QLatin1Char('/')))
        path.prepend(ProgramFolder());
    TUiHooks &ui = UiHooks();
    ui.SetBusyCursor();
    if (QFileInfo::exists(path)) {
        FileName = path;
        Unloaded = 1;
    } else if (!IsInstallerRun()) {
        FileName = path;
        if (IsDictionaryKind(Kind)) {
            Unloaded = 1;
        } else {
            SaveToFile(path, true);
            LogError(QStringLiteral(u"Utworzyłem pustą bazę: ") + path);
        }
    }
    TakeFileStamp(FileStampOf(path));
    EnterListRegister(this);
    BoundToKind = 1;
    ui.RestoreCursor();
}

bool tVqxList::IsFileBusy()
{
    if (FileName.isEmpty())
        return false;
    if (Locked && LockHoldsFile(LockHandle, FileName))
        return true;
    return IsDataFileBusy(FileName);
}

QString tVqxList::GetLockInfo() { return LockInfoText(FileName); }

void tVqxList::Lock()
{
    SettleJournalFold(true);
    if (FileName.isEmpty() || !QFileInfo::exists(FileName))
        return;
    if (Locked) {
        if (LockHoldsFile(LockHandle, FileName))
            return;
        // Another program put a new file under the name: the lock holds the
        // old one, which nobody uses any more.
        Unlock();
    }
    if (IsFileBusy()) {
        ++g_lockMessages;
        WaitForFile();
    }
    QString error;
    const int handle = LockDataFile(FileName, &error);
    if (handle < 0) {
        ++g_lockMessages;
        UiHooks().MessageDialog(QStringLiteral(u"Nie udało się zablokować pliku danych! Jeśli pracujesz w sieci, może "
                                               u"nastąpić utrata danych - zamknij program na wszystkich "
                                               u"stanowiskach.\r\n") +
                                error);
        return;
    }
    LockHandle = handle;
    Locked = 1;
    // The lock holds either way; a lock file that is not a file (a link, a
    // FIFO) is left alone and named to the user.
    QString lockFileError;
    if (!WriteLockFile(FileName, &lockFileError)) {
        ++g_lockMessages;
        UiHooks().MessageDialog(QStringLiteral(u"!Nie udało się zapisać informacji o blokadzie pliku danych.\r\n") +
                                lockFileError);
    }
}

void tVqxList::Unlock()
{
    // The fold putting the file in place passes the lock on.
    SettleJournalFold(true);
    if (!Locked || LockHandle < 0)
        return;
    // Closing the handle ends the lock even when the release itself failed.
    UnlockDataFile(LockHandle);
    Locked = 0;
    LockHandle = -1;
    RemoveLockFile(FileName);
    Touched = 0;
}

void tVqxList::WaitForFile()
{
    Unlock();
    if (!IsFileBusy())
        return;
    // Waiting does not make a folder writable that this user may not write
    // (or a read-only file system): that is told as it is.
    if (const QString refused = NotWritableText(FileName); !refused.isEmpty())
        RaiseError(refused);
    RaiseError(GetLockInfo() + QStringLiteral(u"\r\nPoczekaj, aż plik będzie wolny."));
}

void tVqxList::Relock()
{
    if (Locked)
        Unlock();
    if (FileName.isEmpty() || !QFileInfo::exists(FileName))
        return;
    if (IsFileBusy())
        WaitForFile();
    if (NotLoaded())
        Load();
    Lock();
    // What another copy stored since this one read the file (the file
    // written whole, or additions journalled beside it) is read again now,
    // under the lock, before anything is numbered or written from the list.
    // Load reads only a file nobody holds, and locks it again.
    if (Locked && WatchesFile() && (ChangedOnDisk() || !JournalAsKnown(*this))) {
        Unlock();
        Load();
    }
}

void tVqxList::SaveAndUnlock()
{
    // Changes already durable (each OK appended them to the journal beside
    // the file) are not folded into the file here: that writes the whole
    // file, well over a hundred megabytes at 100,000 invoices, while the
    // window waits for whatever comes after the step. The journal stays
    // beside the file, where every copy that takes the lock reads it with
    // the file, until a full save folds it in.
    // The lock goes also when the save raises (the error is passed on).
    struct TUnlockAtEnd {
        tVqxList &List;
        ~TUnlockAtEnd()
        {
            try {
                List.Unlock();
            } catch (...) {
                // Unlock closes the handle whatever happens.
            }
        }
    } unlock{*this};
    // Alone, unless a commit of several lists not made left it marked with
    // others: then with them, never written alone.
    CommitHeldListChanges(*this);
}

void tVqxList::Unload()
{
    DropSlicedLoad();
    Unlock();
    // Grids and selections may still point to the objects: they are freed at
    // the next safe point, not now.
    GiveUpEntries();
    Unloaded = 1;
}

void tVqxList::Load()
{
    // A list without a file has nothing to read and stays as it is.
    if (FileName.isEmpty())
        return;
    // A read in slices under way whose file this copy locked meanwhile (a
    // module shows what is read so far) is finished now under that lock:
    // the lock is this copy's own, not another's that the file waits for.
    if (SlicedLoadPending() && NotLoaded() && Locked) {
        ContinueSlicedLoad(-1);
        return;
    }
    // A dictionary is shared reference data that no copy locks or writes: a
    // read-only one (shipped so, or on read-only media) is read all the same.
    if (!IsDictionaryKind(Kind) && IsFileBusy()) {
        WaitForFile();
        return;
    }
    // A read in slices under way is finished now, so the list is never
    // handed out half read nor read twice.
    if (SlicedLoadPending() && NotLoaded()) {
        ContinueSlicedLoad(-1);
        return;
    }
    DropSlicedLoad();
    TUiHooks &ui = UiHooks();
    if (!QFileInfo::exists(FileName)) {
        if (IsDictionaryKind(Kind)) {
            // A dictionary that is not there yet (a first start) is an empty
            // list, without a word to the user; its file is written when
            // something is added. No file is made here: the seeding of a
            // shipped list, which looks for a missing file, still runs.
            Unloaded = 0;
            TakeFileStamp({});
        } else if (Kind != 0 && Unloaded && QFileInfo(FileName).absoluteDir().exists()) {
            // The file was deleted: the kind has no data yet. Loaded empty,
            // the list is saved again when something is added. A journal
            // left beside the file's name is kept aside and told first.
            KeepAsideJournalWithoutFile(*this);
            Unloaded = 0;
            TakeFileStamp({});
        }
        return;
    }
    // A reload must not drop what this copy changed and did not save.
    // Changes in the journal are saved: the file is read with it (leaving a
    // module and the end of the program leave the journal beside the file),
    // or another copy read it and folded it in.
    const bool reload = !NotLoaded();
    if (reload && DataChanged && !ListChangesDurable(*this) && !SetAsideUnsavedChanges())
        return;
    ui.SetProgressText(QStringLiteral(u"Odczytuję ") + FileName);
    ui.ShowStatusText(QStringLiteral(u"Odczytuję bazę danych ") + FileName);
    ClearQuiet();
    try {
        LoadFromFile(FileName, false);
    } catch (...) {
        ui.ClearProgress();
        throw;
    }
    if (reload)
        DataChanged = 0;
    const quint64 told = g_lockMessages;
    if (!IsDictionaryKind(Kind) && !IsNotLockedKind(Kind) && DataListRegister().contains(this))
        Lock();
    ui.ClearProgress();
    Unloaded = 0;
    Touched = 1;
    // Documents appended since the file was last written whole. Nothing
    // outside the list saw the objects just read, unless the read asked
    // the user something or the lock told something (a window's loop ran).
    if (Kind != 0 && !IsDictionaryKind(Kind))
        JournalAfterRead(*this, m_readCutShort || told != g_lockMessages ? RawCount() : 0);
    CatchUpNumbering(*this);
}

bool tVqxList::SetAsideUnsavedChanges()
{
    const QString side = SideFileNameOf(FileName, QStringLiteral(u"niezapisane"));
    tVqxStream stream;
    QString error;
    bool written = false;
    try {
        SaveDataImage(stream);
        written = CreateSideFile(side, stream.TakeBytes(), &error);
    } catch (const Exception &e) {
        error = e.Message();
    }
    if (written) {
        ++g_unsavedSetAside;
        LogError(QStringLiteral(u"Niezapisane zmiany przed ponownym odczytem: ") + side);
        TellSaveFailure(QStringLiteral(u"!Plik danych %1 został zmieniony przez inny program.\r\n"
                                        u"Twoje niezapisane zmiany zachowałem w osobnym pliku:\r\n%2\r\n"
                                        u"Teraz wczytam dane z pliku na nowo.")
                             .arg(FileName, side));
        return true;
    }
    // Nothing is dropped: this copy keeps its data, and the file as it is now
    // counts as read, so the question does not come back at every step.
    LogError(QStringLiteral(u"Nie udało się zachować niezapisanych zmian: ") + side + QLatin1Char('\t') + error);
    TellSaveFailure(QStringLiteral(u"!Plik danych %1 został zmieniony przez inny program.\r\n"
                                    u"Nie udało się zachować Twoich niezapisanych zmian w osobnym pliku, więc dane nie "
                                    u"zostały wczytane na nowo.\r\n%2")
                         .arg(FileName, error));
    TakeFileStamp(FileStampOf(FileName));
    return false;
}

bool tVqxList::LoadFromFile(const QString &fileName, bool onlyIfEmpty)
{
    SettleJournalFold(true);
    if (onlyIfEmpty && RawCount() > 0)
        return true;
    DropSlicedLoad();
    SetDataLastErrorText(QString());
    // A commit of several lists cut short is finished before any of them is read.
    if (Kind != 0 && !IsDictionaryKind(Kind))
        CompleteCommitGroup(*this, fileName);
    // The file is read as the objects are made from it, never held whole.
    tVqxStream stream;
    TFileStamp stamp;
    QString error;
    const TReadResult result = stream.OpenFile(fileName, &error, &stamp);
    if (result == TReadResult::Missing)
        return false;
    // What the file holds ties a journal beside it to it: summed as read.
    if (Kind != 0 && !IsDictionaryKind(Kind))
        stream.KeepContentSum();
    Unloaded = 0;
    m_partialOriginalPending = false;
    TUiHooks &ui = UiHooks();
    ui.SetBusyCursor();
    m_file->SourceName = fileName;
    try {
        if (result == TReadResult::Failed)
            throw EReadError(QStringLiteral(u"Nie mogę odczytać pliku ") + error);
        if (ReadHeader(stream))
            CheckPassword();
        // Objects of classes registered for it may be made on first use.
        m_deferReading = true;
        LoadFromStream(stream);
        m_deferReading = false;
        // A read that ends before the file does, or runs out of file inside
        // an object, is a read in part, however whole the list looks.
        if (!m_readCutShort && (stream.Remaining() > 0 || stream.EndedInsideBlock()))
            KeepOrRefuseUnreadRest(stream);
        // What the file holds ties a journal beside it to it.
        if (Kind != 0 && !IsDictionaryKind(Kind))
            JournalNoteFileRead(*this, stream);
    } catch (...) {
        m_deferReading = false;
        // What was read must never be saved over the file.
        Unloaded = 1;
        m_file->SourceName.clear();
        ui.RestoreCursor();
        throw;
    }
    m_file->SourceName.clear();
    m_partialOriginalPending = m_readCutShort;
    FileName = fileName;
    TakeFileStamp(stamp);
    ui.RestoreCursor();
    FileRead();
    return true;
}

// ---------------------------------------------------------------------------
// tVqxList: reading in slices

struct tVqxList::TBodyRead {
    qint64 Count = 0;
    // The entries the list held before the body's first record.
    size_t FirstEntry = 0;
    qint64 Next = 0; // the number of the next record
    // A 16-bit kind list asks whether to keep what was read when an object
    // fails; dictionaries, 32-bit lists and sub-lists pass the error on.
    bool AskOnFailure = false;
    bool Defer = false;
    // The last record read waits to be made (see EndBody).
    bool LastWaits = false;
    // Only records of a class registered for it may wait: the identifier
    // last looked up is remembered, as lists mostly hold one class.
    int LastId = -1;
    bool LastMayWait = false;
    // The records of a kind list are of one family (ClassFamily), that of
    // the first one read.
    bool CheckFamily = false;
    const TVqxClass *Family = nullptr;
    // Every record of a kind list's own body is an object: the program
    // writes no record of no object there, so one is damage (see ReadRecords).
    bool NoObjectIsDamage = false;
    // Takes each object made, for the kind's counters (a read in slices).
    TNumberingCatchUp *Numbering = nullptr;
};

// The records are read by a blank list of the same class (Staged), so this
// list stays unloaded and empty until the last one is read; then they move
// over whole. The file is held open by Stream in the meantime, so what is
// read is the file as it was at the start even when a save replaces it.
struct tVqxList::TSlicedLoad {
    std::unique_ptr<tVqxList> Staged;
    tVqxStream Stream;
    TFileStamp Stamp;
    TBodyRead Body;
    std::optional<TNumberingCatchUp> Numbering;
    bool Reading = false; // records are being read now (a question may be open)
    bool Dropped = false;
    // The staged entries a view of the read under way was given
    // (SlicedReadSoFar): it may point to their objects.
    qsizetype Shown = 0;
};

bool tVqxList::ReadsListBodyOnly() const
{
    return &ClassType() == &tVqxList::Class || &ClassType() == &TVqxList32::Class;
}

bool tVqxList::StartSlicedLoad()
{
    SettleJournalFold(true);
    if (SlicedLoadPending())
        return true;
    if (Kind == 0 || IsDictionaryKind(Kind) || m_workList || !NotLoaded() || FileName.isEmpty() ||
        !ReadsListBodyOnly() || !ClassType().CreateBlank)
        return false;
    if (IsFileBusy() || !QFileInfo::exists(FileName))
        return false;
    CompleteCommitGroup(*this, FileName);
    auto sliced = std::make_shared<TSlicedLoad>();
    if (sliced->Stream.OpenFile(FileName, nullptr, &sliced->Stamp) != TReadResult::Read)
        return false;
    sliced->Stream.KeepContentSum();
    TVqxPersistent *blank = ClassType().CreateBlank();
    sliced->Staged.reset(blank ? blank->AsList() : nullptr);
    if (!sliced->Staged) {
        delete blank;
        return false;
    }
    tVqxList &staged = *sliced->Staged;
    // What messages and the keep-or-stop question name and decide by.
    staged.FileName = FileName;
    staged.Kind = Kind;
    staged.m_file->SourceName = FileName;
    try {
        // A file with a password asks it: that read is Load's. Anything
        // wrong with the file is left to Load as well, which says so.
        if (ReadHeader(sliced->Stream) && !Password.isEmpty())
            return false;
        staged.m_deferReading = true;
        staged.BeginBody(sliced->Stream, sliced->Body);
        sliced->Numbering.emplace(Kind);
        sliced->Body.Numbering = &*sliced->Numbering;
    } catch (...) {
        return false;
    }
    m_file->Sliced = std::move(sliced);
    return true;
}

bool tVqxList::ContinueSlicedLoad(qint64 budgetNs)
{
    if (!SlicedLoadPending())
        return !NotLoaded();
    // Kept alive here: a question asked while reading may let other code
    // drop the read meanwhile.
    const std::shared_ptr<TSlicedLoad> sliced = m_file->Sliced;
    if (sliced->Reading)
        return false;
    tVqxList &staged = *sliced->Staged;
    TBodyRead &body = sliced->Body;
    QElapsedTimer timer;
    timer.start();
    sliced->Reading = true;
    try {
        staged.WithReadingScope([&] {
            // A few records at a time while the time allows.
            constexpr qint64 kStep = 16;
            while (body.Next < body.Count && !staged.m_readCutShort) {
                staged.ReadRecords(sliced->Stream, body, body.Next + kStep);
                if (budgetNs >= 0 && timer.nsecsElapsed() >= budgetNs)
                    break;
            }
        });
        if (!sliced->Dropped && (staged.m_readCutShort || body.Next >= body.Count)) {
            staged.EndBody(sliced->Stream, body);
            staged.m_deferReading = false;
            // As LoadFromFile: a body that ends before the file does, or
            // inside an object, is a read in part.
            if (!staged.m_readCutShort &&
                (sliced->Stream.Remaining() > 0 || sliced->Stream.EndedInsideBlock()))
                staged.KeepOrRefuseUnreadRest(sliced->Stream);
        } else {
            sliced->Reading = false;
            return sliced->Dropped ? !NotLoaded() : false;
        }
    } catch (...) {
        sliced->Reading = false;
        DropSlicedLoad();
        throw;
    }
    sliced->Reading = false;
    if (sliced->Dropped)
        return !NotLoaded();
    m_file->Sliced.reset();
    FinishSlicedLoad(*sliced);
    return true;
}

std::shared_ptr<const void> tVqxList::SlicedReadHold() const
{
    return SlicedLoadPending() ? std::shared_ptr<const void>(m_file.Value().Sliced) : nullptr;
}

qsizetype tVqxList::SlicedReadSoFar(std::vector<TVqxPersistent *> &objects, qsizetype from) const
{
    if (!SlicedLoadPending())
        return 0;
    const tVqxList &staged = *m_file.Value().Sliced->Staged;
    // Only the last entry read can still be dropped (DropLastEntryOfBody).
    // An entry whose making was put off is not made while the read goes on
    // (the records waiting are still being gathered): the view ends there.
    const qsizetype kept = qsizetype(staged.m_items.size()) - 1;
    qsizetype i = std::max<qsizetype>(from, 0);
    for (; i < kept && staged.m_items[size_t(i)].Item; ++i)
        objects.push_back(staged.m_items[size_t(i)].Item);
    TSlicedLoad &sliced = *m_file.Value().Sliced;
    sliced.Shown = std::max(sliced.Shown, i);
    return std::max(i, from);
}

void tVqxList::DropSlicedLoad()
{
    if (!SlicedLoadPending())
        return;
    m_file->Sliced->Dropped = true;
    m_file->Sliced.reset();
}

void tVqxList::FinishSlicedLoad(TSlicedLoad &sliced)
{
    // Entries added meanwhile without reading the file: the list is taken
    // as it is, as it would be without this read.
    if (!NotLoaded())
        return;
    tVqxList &staged = *sliced.Staged;
    SetDataLastErrorText(QString());
    m_items = std::move(staged.m_items);
    staged.m_items.clear();
    NoteEntriesChanged();
    m_deferred = std::move(staged.m_deferred);
    for (const TEntry &e : m_items)
        if (tVqxObject *o = e.Item ? e.Item->AsObject() : nullptr; o && o->OwnerList == &staged)
            o->OwnerList = this;
    m_current = std::exchange(staged.m_current, nullptr);
    ListValue = staged.ListValue;
    m_readCutShort = staged.m_readCutShort;
    m_file->StatedCount = staged.m_file->StatedCount;
    // What LoadFromFile and Load do after a read.
    Unloaded = 0;
    m_partialOriginalPending = m_readCutShort;
    TakeFileStamp(sliced.Stamp);
    JournalNoteFileRead(*this, sliced.Stream);
    const quint64 told = g_lockMessages;
    if (!IsDictionaryKind(Kind) && !IsNotLockedKind(Kind) && DataListRegister().contains(this))
        Lock();
    Touched = 1;
    if (Kind != 0 && !IsDictionaryKind(Kind))
        JournalAfterRead(*this, m_readCutShort || told != g_lockMessages ? RawCount() : sliced.Shown);
    // The counters were caught up as the documents were read.
    if (sliced.Numbering)
        sliced.Numbering->Apply(*this);
    else
        CatchUpNumbering(*this);
    FileRead();
}

void tVqxList::CheckPassword()
{
    if (Password.isEmpty())
        return;
    const QString text = QStringLiteral(u"Hasło blokuje dostęp do bazy danych.\r\n") + SourceName();
    const QString expected = Password;
    if (UiHooks().AskPassword(text, [&expected](const QString &entry) { return entry == expected; }))
        return;
    Unloaded = 1;
    RaiseError(text);
}

namespace {

// "baza zawiera 1 pozycję", "… 2 pozycje", "… 5 pozycji".
QString CountText(qsizetype count)
{
    return FormatCountWord(u"baza zawiera %d %s", u"pozycję", u"pozycje", count, u"pozycji");
}

} // namespace

QString tVqxList::Describe()
{
    const QString head = NotLoaded() ? QStringLiteral(u"(baza nie jest wczytana do pamięci)")
                                     : CountText(RawCount());
    return head + QStringLiteral("\r\n") + FileInfoText(FileName);
}

QString tVqxGenericLIst::Describe()
{
    const QString size = SizeToText(FileSizeOf(FileName));
    const QString saved = FormatDateTime(u"dddd, d mmmm yyyy h:mm:ss", FileDateTimeOf(FileName));
    QString text = NotLoaded()
                       ? Format(QStringLiteral(u"(baza nie jest załadowana do pamięci)\r\nplik zajmuje %s, ostatnio "
                                               u"zapisana: %s\r\nw pliku %s"),
                                {size, saved, FileName})
                       : CountText(RawCount()) + Format(QStringLiteral(u"\r\nzajmuje %s, ostatnio zapisana: %s\r\nw "
                                                                       u"pliku %s"),
                                                        {size, saved, FileName});
    if (IsFileBusy())
        text += QStringLiteral("\r\n") + GetLockInfo();
    return text;
}

bool tVqxList::KeepPartialRead(qint64 read, qint64 count, const QString &message)
{
    Unloaded = 1;
    const QString text = Format(QStringLiteral(u"Wystąpił błąd przy odczycie danych!\r\nUdało się odczytać %d z %d "
                                               u"obiektów."),
                                {read, count}) +
                         QStringLiteral("\r\n") + message + QStringLiteral("\r\n") + SourceName();
    SetDataLastErrorText(text);
    LogError(text);
    TUiHooks &ui = UiHooks();
    if (ui.MessageDialog(text + QStringLiteral(u"\r\nWybierz TAK, aby kontynuować i utracić część danych."
                                               u"\r\nWybierz NIE, aby zakończyć działanie programu.")))
        return true;
    DataChanged = 0;
    ui.Halt();
    return false;
}

bool tVqxList::AsksOnFailure() const
{
    return !m_wideCount && !m_workList && Kind != 0 && !IsDictionaryKind(Kind);
}

void tVqxList::KeepOrRefuseUnreadRest(tVqxStream &stream)
{
    const bool rest = stream.Remaining() > 0;
    const QString message =
        rest
            ? QStringLiteral(u"Za ostatnim odczytanym obiektem zostało w pliku %1 bajtów, których nie udało się "
                             u"odczytać.")
                  .arg(stream.Remaining())
            : QStringLiteral(u"Plik kończy się w środku obiektu: ostatni obiekt nie jest cały.");
    // Shared reference data are never written back: they are used as read.
    if (IsDictionaryKind(Kind))
        return;
    if (!AsksOnFailure())
        throw EReadError(QStringLiteral(u"Wystąpił błąd przy odczycie danych!\r\n") + message +
                         QStringLiteral("\r\n") + SourceName());
    const qint64 stated = m_file->StatedCount;
    // The last object counts only when the bytes after it start a whole
    // object (a count damaged low), not when its end was misplaced.
    const qint64 entries = RawCount();
    if (entries > 0 && !(rest && !stream.EndedInsideBlock() && WholeObjectFollows(stream)))
        DropLastEntryRead();
    if (!KeepPartialRead(RawCount(), qMax<qint64>(stated, entries), message))
        throw EReadError(message);
    m_readCutShort = true;
}

bool tVqxList::Save()
{
    if (Unloaded)
        return false;
    // The lock is not given up for the write: it passes to the new file
    // (DataFile.h), so no other copy can take the file in between. Releasing
    // and taking it again would clear Touched, and so does this.
    if (Locked)
        Touched = 0;
    QString name = FileName;
    try {
        if ((name.isEmpty() || !name.contains(QLatin1Char('/'))) && Kind != 0)
            name = DataFilePath(Kind);
    } catch (const std::exception &e) {
        if (!IsSilentAbort(e)) {
            const auto *ours = dynamic_cast<const Exception *>(&e);
            LogError(QStringLiteral("ERR@SAVE: ") + FileName + QLatin1Char('\t') +
                     (ours ? ours->Message() : QString::fromLocal8Bit(e.what())));
        }
        return false;
    }
    if (!name.isEmpty())
        return SaveToFile(name, true);

    // No name at all: the data are kept in a file of their own.
    QString written;
    try {
        const QString folder = DefaultDataBaseFolder();
        written = SafeUniqueFileName(folder, QStringLiteral("err.vqx.dat"), QString());
        tVqxStream stream;
        SaveDataImage(stream);
        if (!CreateSideFile(written, stream.TakeBytes()))
            written.clear();
    } catch (const Exception &) {
        written.clear();
    }
    LogError(QStringLiteral(u"Nie udało się zapisać baz danych! ") + QString::number(Kind) + QLatin1Char(' ') +
             written);
    UiHooks().MessageDialog(QStringLiteral(u"Nie udało się zapisać baz danych. Błąd wewnętrzny - brak nazwy. Zgłoś "
                                           u"ten problem do Studio VQX. Plik został zapisany jako ") +
                            written);
    return false;
}

bool tVqxList::KeepOriginalOfPartialRead(const QString &fileName, QString &error)
{
    if (!m_partialOriginalPending || fileName != FileName || !QFileInfo::exists(fileName))
        return true;
    QByteArray bytes;
    if (ReadWholeFile(fileName, bytes, &error) != TReadResult::Read)
        return false;
    const QString copy = SideFileNameOf(fileName, QStringLiteral(u"oryginał"));
    if (!CreateSideFile(copy, bytes, &error))
        return false;
    m_partialOriginalPending = false;
    LogError(QStringLiteral(u"Oryginał częściowo odczytanego pliku: ") + copy);
    UiHooks().MessageDialog(QStringLiteral(u"*Plik danych %1 został odczytany tylko częściowo.\r\nZanim go zapiszę, "
                                           u"zachowałem jego oryginalną postać w pliku:\r\n%2")
                                .arg(fileName, copy));
    return true;
}

void tVqxList::ReportSaveFailure(const QString &fileName, const QByteArray &built, const QString &message)
{
    SetDataLastErrorText(message);
    QString refused;
    if (!WriteSideFile(fileName + QStringLiteral(".err"), built, &refused))
        LogError(refused);
    LogError(QStringLiteral(u"Nie udało się zapisać pliku ") + fileName + QLatin1Char('\t') + message);
    TellSaveFailure(QStringLiteral(u"Niestety, zapisanie danych nie było możliwe.\r\nZerknij do Działu Pomocy "
                                           u"Technicznej na ") +
                            MakerSiteAddress() +
                            QStringLiteral(u", aby dowiedzieć się więcej.\r\nZapisywany plik: ") + fileName +
                            QStringLiteral(u"\r\nKomunikat błędu: ") + message);
}

// What one pass of a save decided and did, step by step.
struct tVqxList::TSavePlan {
    // Asked for.
    QString FileName;
    bool MakeBackup = false;
    // The pass after a journal found beside no file was kept aside: such a
    // journal found again is a failure, never a reason for a third pass.
    bool SecondPass = false;

    // Decided (DecideSave).
    QString Target;          // the file written: FileName, or one in the program folder
    bool OwnFile = false;    // the file this list read or wrote last
    bool Journalled = false; // that file of a kind list: its journal is folded in
    QElapsedTimer Saving;

    // Written (WriteSaveImage).
    QByteArray Bytes;

    // Put in place (PutSaveInPlace).
    bool WasLocked = false; // the list held a lock as the file was replaced
    bool OwnLock = false;   // that lock was its own file's: it passes to the new file
    int Handle = -1;
    QString Error;
    QString BackupError;
    TReplaceResult Result = TReplaceResult::Failed;
};

namespace {

// The file a save writes: fileName, unless its folder is missing; then the
// user is asked whether to make the folder, and, when it is still missing,
// whether to save in the program folder instead.
QString SaveTargetAsked(const QString &fileName)
{
    TUiHooks &ui = UiHooks();
    QString target = fileName;
    try {
        const QFileInfo info(target);
        const QString question = target + QStringLiteral(u": taka ścieżka nie istnieje. Zapisanie pliku nie będzie "
                                                         u"możliwe. \r\n");
        if (!info.exists() && !info.absoluteDir().exists() &&
            ui.MessageDialog(question + QStringLiteral(u"Czy mam spróbować utworzyć taką ścieżkę?"))) {
            MakePrivateFolders(info.absolutePath());
            LogError(QStringLiteral(u"Błędna ścieżka: ") + target);
            if (info.absoluteDir().exists()) {
                ui.MessageDialog(QStringLiteral(u"Ścieżka została utworzona pomyślnie."));
                LogError(QStringLiteral(u"UTWORZONO OK: ") + target);
            }
        }
        if (!QFileInfo(target).absoluteDir().exists() &&
            ui.MessageDialog(question +
                             QStringLiteral(u"Czy mam spróbować zapisać plik w bieżącym katalogu programu?"))) {
            LogError(QStringLiteral(u"Błędna ścieżka: ") + target);
            target = ProgramFolder() + QFileInfo(target).fileName();
            LogError(QStringLiteral(u"ZAPISANO: ") + target);
        }
    } catch (const std::exception &) {
        // A question the hooks could not ask: the save goes on and fails
        // when the folder is missing.
    }
    return target;
}

} // namespace

bool tVqxList::SaveToFile(const QString &fileName, bool makeBackup)
{
    // At most two passes. A journal found beside no file (the file moved
    // away by hand) is kept aside, and the second pass writes the list as a
    // new base; in that pass such a journal is a failure.
    bool lockedBeforeKeptAside = false;
    for (const bool secondPass : {false, true}) {
        TSavePlan plan;
        plan.FileName = fileName;
        plan.MakeBackup = makeBackup;
        plan.SecondPass = secondPass;
        if (!DecideSave(plan) || !WriteSaveImage(plan))
            return false;
        PutSaveInPlace(plan);
        const TSaveEnd end = AfterSave(plan);
        if (end != TSaveEnd::JournalKeptAside) {
            // The lock the first pass gave up with the journal kept aside
            // is taken again on the file the second one wrote.
            if (end == TSaveEnd::Written && lockedBeforeKeptAside)
                RelockAfterSave();
            return end == TSaveEnd::Written;
        }
        lockedBeforeKeptAside = plan.WasLocked;
    }
    return false; // not reached: the second pass keeps nothing aside
}

bool tVqxList::DecideSave(TSavePlan &plan)
{
    // Not while the fold puts the file in place: its file and journal first.
    SettleJournalFold(true);
    // What a read left unloaded (or that failed) is never written over a file.
    if (Unloaded)
        return false;
    if (plan.FileName.isEmpty()) {
        LogError(QStringLiteral(u"INTERR: Brak nazwy pliku!\r\n") + DataFileBaseName(Kind));
        return false;
    }
    plan.Saving.start();
    plan.Target = SaveTargetAsked(plan.FileName);
    // The kind of save. The file this list read (or wrote last), with the
    // journal beside it as this copy knows it, is the only stored state it
    // may replace: that save folds the journal in (marked so before the
    // rename, removed after it, while the file is still held). Any other
    // file is written whole as a copy, and the journal known so far stays
    // with the file it belongs to.
    plan.OwnFile = plan.Target == FileName;
    plan.Journalled = plan.OwnFile && Kind != 0;
    return true;
}

bool tVqxList::WriteSaveImage(TSavePlan &plan)
{
    if (!KeepOriginalOfPartialRead(plan.Target, plan.Error)) {
        ReportSaveFailure(plan.Target, QByteArray(),
                          QStringLiteral(u"Nie udało się zachować oryginału częściowo odczytanego pliku: ") +
                              plan.Error);
        return false;
    }
    tVqxStream stream;
    // The new image is about as large as the file it replaces (with the
    // journal beside it): room for that at once spares copying a doubling
    // buffer and touching up to twice the image's memory; room not written
    // to is never touched.
    if (const qint64 known = QFileInfo(plan.Target).size() + QFileInfo(JournalNameOf(plan.Target)).size(); known > 0)
        stream.Reserve(known + known / 8);
    UiHooks().ShowStatusText(QStringLiteral(u"Tworzę listę ") + DataFileBaseName(Kind));
    try {
        SaveDataImage(stream);
    } catch (const Exception &e) {
        ReportSaveFailure(plan.Target, stream.TakeBytes(), e.Message());
        return false;
    } catch (const std::bad_alloc &) {
        ReportSaveFailure(plan.Target, QByteArray(), QStringLiteral(u"Za mało pamięci."));
        return false;
    }
    plan.Bytes = stream.TakeBytes();
    return true;
}

void tVqxList::PutSaveInPlace(TSavePlan &plan)
{
    UiHooks().ShowStatusText(QStringLiteral(u"Zapisuję do pliku ") + plan.Target);
    // The list's own lock passes to the new file; a lock on another file is
    // given up for the write and taken again on the file written.
    plan.WasLocked = Locked;
    plan.OwnLock = Locked && plan.OwnFile;
    if (plan.WasLocked && !plan.OwnLock)
        Unlock();
    plan.Handle = plan.OwnLock ? LockHandle : -1;
    TReplaceHooks hooks;
    if (plan.Journalled) {
        hooks.StillAsRead = [this] { return JournalAsKnown(*this); };
        hooks.HoldsAsRead = [this](const TFileStamp &now) { return FileHoldsWhatListKnows(*this, now); };
        // The journal of the copy about to be replaced names no file then.
        hooks.BeforeBackup = [this] { RemoveJournalOfBackupCopy(FileName); };
        // The backup copy holds the state replaced: the file with its journal.
        hooks.AfterBackup = [this](bool made) { JournalBesideBackup(*this, made); };
        hooks.BeforeRename = [this, &plan] { JournalBeforeWrite(*this, plan.Bytes); };
        hooks.AfterRename = [this] { JournalAfterWrite(*this); };
    }
    plan.Result = ReplaceDataFile(plan.Target, plan.Bytes, plan.MakeBackup, plan.Handle, plan.Error,
                                  &plan.BackupError, plan.OwnFile ? &m_file->Stamp : nullptr, &hooks);
}

tVqxList::TSaveEnd tVqxList::AfterSave(TSavePlan &plan)
{
    switch (plan.Result) {
    case TReplaceResult::Written:
        AfterWritten(plan);
        return TSaveEnd::Written;
    case TReplaceResult::Changed:
        // No file there: what was found changed is the journal beside its
        // name, which no file holds.
        if (plan.Journalled && !NameTaken(plan.Target))
            return AfterJournalWithoutFile(plan);
        AfterChangedOnDisk(plan);
        return TSaveEnd::NotWritten;
    case TReplaceResult::Busy:
    case TReplaceResult::Failed:
        break;
    }
    AfterNotWritten(plan);
    return TSaveEnd::NotWritten;
}

tVqxList::TSaveEnd tVqxList::AfterJournalWithoutFile(const TSavePlan &plan)
{
    // The file moved away by hand: reading it again would read nothing. The
    // journal is kept aside and told, and the list is written as a new base
    // (the next pass); a journal that stays there is a failure shown, never
    // a save that seems to have worked.
    if (plan.OwnLock)
        Unlock();
    if (!plan.SecondPass && KeepAsideJournalWithoutFile(*this))
        return TSaveEnd::JournalKeptAside;
    ReportSaveFailure(plan.Target, plan.Bytes,
                      JournalNameOf(plan.Target) + QStringLiteral(u": dziennik leży obok pliku, którego nie ma, i nie "
                                                                  u"udało się go odłożyć."));
    DataChanged = 1;
    return TSaveEnd::NotWritten;
}

void tVqxList::AfterChangedOnDisk(const TSavePlan &plan)
{
    // Another copy saved the file after this one read it. Its work stays:
    // this copy's data are set aside in a file of their own (the user is
    // told its name, and the count of such set-asides moves) and the file
    // is read again.
    LogError(plan.Error);
    SetDataLastErrorText(plan.Error);
    DataChanged = 1;
    // The lock held (another copy wrote the journal beside the file before
    // this one took it) is given up for the read, which takes it again.
    if (plan.OwnLock)
        Unlock();
    try {
        Load();
    } catch (const std::exception &e) {
        // Busy again by now: the data stay here, still to be saved.
        if (const auto *ours = dynamic_cast<const Exception *>(&e); ours && !IsSilentAbort(e))
            TellSaveFailure(ours->Message());
    }
    if (plan.WasLocked && !plan.OwnLock)
        RelockAfterSave();
}

void tVqxList::AfterNotWritten(const TSavePlan &plan)
{
    const QString &target = plan.Target;
    if (plan.Result == TReplaceResult::Busy) {
        const QString text = QStringLiteral(u"Nie mogę zapisać pliku ") + target + QStringLiteral("\r\n") +
                             LockInfoText(target);
        SetDataLastErrorText(text);
        LogError(text);
        // Not writable here: told once, as below.
        if (NotWritableText(target).isEmpty() || TellNotWritableNow(target))
            TellSaveFailure(text);
    } else if (const QString notWritable = NotWritableText(target); !notWritable.isEmpty()) {
        // A folder this user may not write is told as such, once: every
        // later commit finds it the same, and a message at each would leave
        // the user no way out but to make it writable.
        SetDataLastErrorText(notWritable);
        LogError(QStringLiteral(u"Nie udało się zapisać pliku ") + target + QLatin1Char('\t') + plan.Error);
        if (TellNotWritableNow(target))
            TellSaveFailure(QStringLiteral("!") + notWritable);
    } else {
        ReportSaveFailure(target, plan.Bytes, plan.Error);
    }
    if (plan.WasLocked && !plan.OwnLock)
        RelockAfterSave();
}

void tVqxList::AfterWritten(TSavePlan &plan)
{
    const QString &target = plan.Target;
    if (!plan.BackupError.isEmpty())
        LogError(QStringLiteral(u"Nie udało się zrobić kopii pliku ") + target + QLatin1Char('\t') + plan.BackupError);
    // Written to another file: the journal known so far stays with the file
    // it belongs to.
    if (Kind != 0 && target != FileName)
        JournalNoteNewFile(*this);
    FileName = target;
    TakeFileStamp(FileStampOf(target));
    NoteFolderWritable(target);
    if (Kind != 0)
        JournalNoteFileWritten(*this, plan.Bytes);
    if (plan.OwnLock) {
        LockHandle = plan.Handle;
        WriteLockFile(target);
    } else if (plan.WasLocked) {
        RelockAfterSave();
    }
    UiHooks().ShowStatusText(QStringLiteral("OK ") + target + QStringLiteral("  [") + QString::number(RawCount()) +
                             QLatin1Char(']'));
    // A save a user waits for (a large list) goes to the log with its time.
    constexpr double kNoticedSeconds = 0.25;
    const double seconds = double(plan.Saving.nsecsElapsed()) / 1e9;
    if (seconds >= kNoticedSeconds)
        LogError(QStringLiteral(u"OK Zapisano: ") + target + QStringLiteral("  [") + QString::number(RawCount()) +
                 QStringLiteral("], ") + LogSecondsText(seconds));
    DataChanged = 0;
    SetLastChangedKind(0);
    // Written without the journal's hooks (another file): its state ends
    // as a journalled save's does at the rename.
    if (Kind != 0 && !plan.Journalled)
        JournalAfterWrite(*this);
}

void tVqxList::RelockAfterSave()
{
    try {
        Lock();
    } catch (const std::exception &) {
        // Busy by now: the list works unlocked, as after a failed lock.
    }
}

// ---------------------------------------------------------------------------
// tVqxList: searching and walking

tVqxObject *tVqxList::FindFirst(const TVqxPredicate &predicate, int direction)
{
    const qsizetype n = Count();
    if (direction == 0) {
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
    if (NotLoaded())
        Load();
    GiveUpEntries();
    if (!m_workList)
        MarkModified();
}

void tVqxList::ClearQuiet() { GiveUpEntries(); }

void tVqxList::AddAll(const tVqxList *list)
{
    if (!list || list == this)
        return;
    for (size_t i = 0; i < list->m_items.size(); ++i)
        AddRaw(list->EntryItem(i));
}

void tVqxList::CheckRoomForOneMore() const
{
    if (m_workList || RawCount() < MaxEntries())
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
    if (!m_workList && Kind != 0 && OpcjeProgramu().DziennikZapisujDodanie && o && !o->OwnerList)
        if (auto *common = dynamic_cast<TVqxCustomCommonObject *>(o))
            common->ZapiszDoDziennika(QStringLiteral(u"dodanie"));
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
                common->ZapiszDoDziennika(QStringLiteral(u"usunięcie"));
            } catch (const std::exception &) {
                if (journalErrorsStop)
                    throw;
            }
        }
    if (o && e.Owned)
        o->OwnerList = nullptr;
    if (!m_workList || m_current == o)
        m_current = nullptr;
    m_items.erase(m_items.begin() + index);
    m_entriesStamp = NextEntriesStamp();
    NoteEntriesChanged();
    MarkModified();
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
    m_items.insert(m_items.begin() + to, e);
    NoteEntriesChanged();
    MarkModified();
}

void tVqxList::Sort(const TVqxCompare &compare)
{
    MakeDeferredEntries();
    std::stable_sort(m_items.begin(), m_items.end(), [&compare](const TEntry &a, const TEntry &b) {
        return compare(a.Item->AsObject(), b.Item->AsObject()) < 0;
    });
    NoteEntriesChanged();
    // The entries no longer stand where the file has them.
    if (Kind != 0)
        JournalNoteReordered(*this);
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

// ---------------------------------------------------------------------------
// tVqxList: the stored form

namespace {

// At the mark of the 32-bit form of a 16-bit list's body: moves past it and
// returns true; else leaves the stream where it was.
bool SkipWideListMark(tVqxStream &stream)
{
    if (stream.Remaining() < qint64(sizeof WideListMark))
        return false;
    const qint64 start = stream.Position();
    char mark[sizeof WideListMark];
    stream.ReadBuffer(mark, qint64(sizeof mark));
    if (std::memcmp(mark, WideListMark, sizeof mark) == 0)
        return true;
    stream.SetPosition(start);
    return false;
}

} // namespace

void tVqxList::LoadFromStream(tVqxStream &stream)
{
    TBodyRead read;
    BeginBody(stream, read);
    ReadRecords(stream, read, read.Count);
    EndBody(stream, read);
}

void tVqxList::BeginBody(tVqxStream &stream, TBodyRead &read)
{
    qint64 count;
    // A list of the 16-bit form that grew past 32767 entries was written in
    // the 32-bit form behind a mark (SaveToStream).
    if (m_wideCount || SkipWideListMark(stream)) {
        count = stream.ReadInt32();
        ListValue = stream.ReadInt32();
        stream.ReadInt32(); // reserved
    } else {
        count = stream.ReadInt16();
        ListValue = stream.ReadInt32();
    }
    // No writer gives a negative count: in the body of a list an object owns
    // (the lines or payments of a document) it is damage, and the object
    // is not read as if it had none.
    if (count < 0 && Owner)
        throw EReadError(QStringLiteral(u"Lista należąca do obiektu ma ujemną liczbę pozycji (%1): zapis obiektu "
                                        u"jest uszkodzony.")
                             .arg(count));
    m_readCutShort = false;
    read.FirstEntry = m_items.size();
    if (m_deferReading) {
        m_file->StatedCount = count;
        m_file->EntryFamily = nullptr;
    }
    read.Count = qMax<qint64>(count, 0);
    if (count <= 0)
        return;
    // Every record takes at least its two-byte class identifier: a count the
    // remaining bytes cannot hold reserves no more than they can.
    if (m_items.capacity() == 0)
        m_items.reserve(size_t(qMin<qint64>(count, stream.Remaining() / 2)));
    read.AskOnFailure = AsksOnFailure();
    read.CheckFamily = !m_workList && (Owner || (Kind != 0 && !IsDictionaryKind(Kind)));
    read.NoObjectIsDamage = !m_workList && !Owner && Kind != 0 && !IsDictionaryKind(Kind);
    read.Defer = m_deferReading && !m_workList;
    // Records still waiting from an earlier read lie in that read's file:
    // they are made before records of this one may wait.
    if (read.Defer && m_deferred)
        MakeDeferredEntries();
}

void tVqxList::ReadRecords(tVqxStream &stream, TBodyRead &read, qint64 upTo)
{
    // The entries read are told once, however the reading ends.
    struct TToldOnce {
        const tVqxList &List;
        size_t Before;
        ~TToldOnce()
        {
            if (List.m_items.size() != Before)
                List.NoteEntriesChanged();
        }
    } told{*this, m_items.size()};
    upTo = qMin(upTo, read.Count);
    for (; read.Next < upTo && !m_readCutShort; ++read.Next) {
        if (read.CheckFamily && !RecordOfTheListsFamily(stream, read))
            return;
        if (read.Defer && stream.Remaining() >= 2) {
            const qint64 at = stream.Position();
            const quint16 id = stream.ReadWord();
            stream.SetPosition(at);
            if (id != read.LastId) {
                read.LastId = id;
                read.LastMayWait = SkipperOf(id) != nullptr;
            }
            if (read.LastMayWait && DeferRecord(stream)) {
                read.LastWaits = true;
                continue;
            }
        }
        std::unique_ptr<TVqxPersistent> object;
        if (read.AskOnFailure) {
            try {
                object = stream.ReadObject(this);
            } catch (const Exception &e) {
                if (IsSilentAbort(e))
                    throw;
                // The message counts the entries the list keeps.
                DropLastEntryOfBody(read);
                if (!KeepPartialRead(RawCount(), read.Count, e.Message()))
                    throw;
                m_readCutShort = true;
                return;
            }
        } else {
            object = stream.ReadObject(this);
        }
        if (!object) {
            // Elsewhere a record of no object leaves no entry. In a data
            // file's list it means the count the file states is not met by
            // its entries: the entry before it ran over the next one's
            // bytes (a damaged length) and ended where zeros happened to be.
            if (!read.NoObjectIsDamage)
                continue;
            StopAtDamagedRecord(read, QStringLiteral(u"W miejscu obiektu nr %1 (z %2 podanych w pliku) nie ma zapisu "
                                                     u"obiektu: zapis poprzedniego obiektu jest uszkodzony.")
                                          .arg(read.Next + 1)
                                          .arg(read.Count));
            return;
        }
        TVqxPersistent *p = object.release();
        m_items.push_back({p, true});
        if (read.Numbering)
            read.Numbering->Note(p);
        read.LastWaits = false;
        if (!m_wideCount && !m_workList)
            if (tVqxObject *o = p->AsObject())
                m_current = o;
    }
}

bool tVqxList::RecordOfTheListsFamily(tVqxStream &stream, TBodyRead &read)
{
    if (stream.Remaining() < 2)
        return true;
    const qint64 at = stream.Position();
    const quint16 id = stream.ReadWord();
    stream.SetPosition(at);
    const tVqxRecObject *entry = id ? FindStreamClassById(id) : nullptr;
    const TVqxClass *family = entry ? ClassFamily(entry->Class) : nullptr;
    if (!family || !read.Family) {
        read.Family = read.Family ? read.Family : family;
        if (m_deferReading)
            m_file->EntryFamily = read.Family;
        return true; // an unknown class fails as it is read
    }
    if (family == read.Family)
        return true;
    // A record of another family where the next entry should begin (a line
    // of an invoice among the invoices) means that the record before it
    // ended early: the count of one of its own lists was damaged, and it was
    // read without what it owns. It is not counted as read either. In a list
    // an object owns, such a record (the next invoice read as a line) means
    // that the list's count was damaged: the owner is not read.
    const QString message =
        Owner ? QStringLiteral(u"Pozycja nr %1 listy należącej do obiektu jest klasy %2, która do niej nie należy: "
                               u"zapis obiektu jest uszkodzony.")
                    .arg(read.Next + 1)
                    .arg(entry->Class->ClassName())
              : QStringLiteral(u"Obiekt nr %1 jest klasy %2, która nie należy do tej listy: zapis poprzedniego "
                               u"obiektu jest uszkodzony.")
                    .arg(read.Next + 1)
                    .arg(entry->Class->ClassName());
    StopAtDamagedRecord(read, message);
    return false;
}

void tVqxList::StopAtDamagedRecord(TBodyRead &read, const QString &message)
{
    DropLastEntryOfBody(read);
    if (!read.AskOnFailure)
        throw EReadError(message + QStringLiteral("\r\n") + SourceName());
    if (!KeepPartialRead(RawCount(), read.Count, message))
        throw EReadError(message);
    m_readCutShort = true;
}

void tVqxList::DropLastEntryRead()
{
    TEntry &last = m_items.back();
    if (!last.Item && m_deferred && last.Where + 1 == m_deferred->Records.size()) {
        m_deferred->Records.pop_back();
        --m_deferred->Waiting;
    } else if (last.Item) {
        if (m_current == last.Item->AsObject())
            m_current = nullptr;
        if (last.Owned)
            delete last.Item;
    }
    m_items.pop_back();
}

void tVqxList::DropLastEntryOfBody(const TBodyRead &read)
{
    if (m_items.size() > read.FirstEntry)
        DropLastEntryRead();
}

bool tVqxList::WholeObjectFollows(tVqxStream &stream)
{
    const qint64 at = stream.Position();
    if (const TVqxClass *family = m_file->EntryFamily) {
        if (stream.Remaining() < 2)
            return false;
        const quint16 id = stream.ReadWord();
        stream.SetPosition(at);
        const tVqxRecObject *entry = id ? FindStreamClassById(id) : nullptr;
        if (!entry || ClassFamily(entry->Class) != family)
            return false;
    }
    bool whole = false;
    try {
        std::unique_ptr<TVqxPersistent> object = stream.ReadObject(this);
        whole = object && object->AsObject() && !stream.EndedInsideBlock();
        if (whole)
            object->AsObject()->OwnerList = nullptr;
    } catch (const Exception &e) {
        if (IsSilentAbort(e))
            throw;
    }
    stream.SetPosition(at);
    return whole;
}

void tVqxList::EndBody(tVqxStream &stream, TBodyRead &read)
{
    if (read.Count == 0)
        return;
    // Waiting bodies are read again when made: the file must hold them now
    // as it does for reading at once, which finds a file cut short here.
    if (!m_readCutShort && m_deferred && m_deferred->Waiting > 0 && stream.Position() == m_deferred->End) {
        stream.SetPosition(m_deferred->End - 1);
        stream.ReadByte();
    }
    // The 16-bit form makes the last object read current; the 32-bit form
    // leaves the current item as it was. A last object whose making waits is
    // made at the end, so the current item is the same.
    if (read.LastWaits && !m_wideCount && m_items.size() > read.FirstEntry)
        if (tVqxObject *o = EntryItem(m_items.size() - 1)->AsObject())
            m_current = o;
}

void tVqxList::SaveToStream(tVqxStream &stream) const
{
    const qsizetype count = RawCount();
    SaveBodyHead(stream, count);
    // A kind list tells its progress in the status line every hundredth object.
    const bool progress = Kind != 0 && !m_workList;
    const QString kindName = progress ? DataFileBaseName(Kind) : QString();
    TUiHooks &ui = UiHooks();
    for (qsizetype i = 0; i < count; ++i) {
        if (progress && i % 100 == 0) {
            const qint64 percent = (qint64(i) * 200 + count) / (2 * qint64(count)); // a half rounds up
            ui.ShowStatusText(QStringLiteral(u"Tworzę listę ") + kindName + QStringLiteral("  ") + QString::number(i) +
                              QStringLiteral(" | ") + QString::number(percent) + QStringLiteral(" %"));
        }
        stream.WriteObject(EntryItem(size_t(i)), this);
    }
}

void tVqxList::SaveBodyHead(tVqxStream &stream, qsizetype count) const
{
    if (count > MaxEntries())
        throw EvqxException(QStringLiteral(u"Lista ma za dużo pozycji (%1) do zapisania: mieści najwyżej %2 pozycji.")
                                .arg(count)
                                .arg(MaxEntries()));
    if (m_wideCount) {
        if (count > 0x7fffffff)
            throw EvqxException(QStringLiteral(u"Lista ma za dużo pozycji (%1) do zapisania.").arg(count));
        stream.WriteInt32(qint32(count));
        stream.WriteInt32(ListValue);
        stream.WriteInt32(0);
    } else if (count > 32767) {
        // Past the 16-bit form's limit: the 32-bit form behind its mark. A
        // list that fits keeps the 16-bit form, so the files of every list
        // that never grew that far stay as they were.
        stream.WriteBuffer(WideListMark, sizeof WideListMark);
        stream.WriteInt32(qint32(count));
        stream.WriteInt32(ListValue);
        stream.WriteInt32(0);
    } else {
        stream.WriteInt16(qint16(count));
        stream.WriteInt32(ListValue);
    }
}

void tVqxList::SaveImageHead(tVqxStream &stream)
{
    HasHeader = NeedsHeader() ? 1 : 0;
    if (HasHeader)
        WriteHeader(stream);
    SaveBodyHead(stream, RawCount());
}

qsizetype tVqxList::SaveImagePart(tVqxStream &stream, qsizetype from, qint64 budgetNs) const
{
    QElapsedTimer timer;
    timer.start();
    qsizetype i = std::max<qsizetype>(from, 0);
    const qsizetype count = RawCount();
    while (i < count) {
        const TEntry &e = m_items[size_t(i)];
        if (!e.Item) {
            // As the file holds it: the class identifier, then the body.
            const TDeferredRecords::TRecord &record = m_deferred->Records[e.Where];
            const tVqxRecObject *entry = FindStreamClass(*record.Class);
            if (!entry)
                throw EvqxException(QStringLiteral(u"Klasa %1 nie jest zarejestrowana w strumieniu obiektów.")
                                        .arg(record.Class->ClassName()));
            stream.WriteWord(entry->Id);
            stream.WriteBuffer(m_deferred->BodyOf(record), qint64(record.Length));
        } else {
            stream.WriteObject(e.Item, this);
        }
        ++i;
        // The clock asked after every entry: one may be large.
        if (timer.nsecsElapsed() >= budgetNs)
            break;
    }
    return i;
}

bool tVqxList::BeginFoldedFile(TFileStamp &expected, int &lockHandle) const
{
    lockHandle = -1;
    if (Unloaded || FileName.isEmpty() || Kind == 0)
        return false;
    expected = m_file->Stamp;
    // A file whose stamp alone moved (its bytes as read) is put in place over
    // as it is now.
    if (const TFileStamp now = FileStampOf(FileName); now.Exists && !(now == expected) &&
                                                      FileHoldsWhatListKnows(*this, now))
        expected = now;
    if (!Locked || !LockHoldsFile(LockHandle, FileName))
        return true;
    // The same lock (one open file description): released with the old file
    // when the new one takes the name.
    lockHandle = ::fcntl(LockHandle, F_DUPFD_CLOEXEC, 0);
    return lockHandle >= 0;
}

void tVqxList::EndFoldedFile(bool inPlace, int handle, const TFileStamp &file, qint64 size, quint32 sum)
{
    if (!inPlace)
        return;
    if (handle >= 0) {
        // The old lock was released through its second handle.
        ::close(LockHandle);
        LockHandle = handle;
    }
    TakeFileStamp(file);
    JournalNoteFileWritten(*this, size, sum);
    // Every change was durable (in the journal now folded in): nothing of
    // the list waits to be saved.
    DataChanged = 0;
    if (LastChangedKind() == Kind)
        SetLastChangedKind(0);
}

bool tVqxList::ReadHeader(tVqxStream &stream)
{
    const qint64 start = stream.Position();
    char magic[sizeof DataFileMagic];
    if (stream.Read(magic, sizeof magic) != qint64(sizeof magic) ||
        std::memcmp(magic, DataFileMagic, sizeof magic) != 0) {
        stream.SetPosition(start);
        return false;
    }
    HasHeader = 1;
    Password = stream.ReadScrambled();
    HeaderText2 = stream.ReadScrambled();
    HeaderText3 = stream.ReadScrambled();
    HeaderText4 = stream.ReadScrambled();
    std::array<quint8, decltype(HeaderBlock)::size()> block;
    stream.ReadBuffer(block.data(), qint64(block.size()));
    HeaderBlock.Assign(block.data());
    // Reading again replaces the entries instead of adding to them.
    if (Permissions)
        Permissions->ClearQuiet();
    LoadNestedList(Permissions, stream, nullptr);
    return true;
}

void tVqxList::WriteHeader(tVqxStream &stream)
{
    stream.WriteBuffer(DataFileMagic, sizeof DataFileMagic);
    stream.WriteScrambled(Password.Value());
    stream.WriteScrambled(HeaderText2.Value());
    stream.WriteScrambled(HeaderText3.Value());
    stream.WriteScrambled(HeaderText4.Value());
    stream.WriteBuffer(HeaderBlock.data(), qint64(HeaderBlock.size()));
    if (!Permissions)
        Permissions = std::make_unique<tVqxList>(this);
    Permissions->SaveToStream(stream);
}

void tVqxList::LoadDataImage(tVqxStream &stream)
{
    ReadHeader(stream);
    LoadFromStream(stream);
}

void tVqxList::SaveDataImage(tVqxStream &stream)
{
    HasHeader = NeedsHeader() ? 1 : 0;
    if (HasHeader)
        WriteHeader(stream);
    SaveToStream(stream);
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
