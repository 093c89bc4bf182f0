#include "data/VqxList.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "data/CommonObject.h"
#include "data/VqxStream.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <unordered_set>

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

void tVqxObject::Changed()
{
    if (SuppressChanged || !OwnerList)
        return;
    try {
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

tVqxList::tVqxList(TVqxPersistent *owner) { Owner = owner; }

std::unique_ptr<tVqxList> tVqxList::CreateWorkList()
{
    auto list = std::make_unique<tVqxList>();
    list->m_workList = true;
    return list;
}

tVqxList::~tVqxList() { FreeOwnedEntries(); }

bool tVqxList::Adopt(TVqxPersistent *object)
{
    if (m_workList)
        return false;
    if (tVqxObject *o = object->AsObject()) {
        if (o->OwnerList)
            return false; // another list's object, or already adopted here
        o->OwnerList = this;
    }
    TRetireBin &bin = RetireBin();
    if (!bin.Objects.empty())
        bin.Objects.erase(object);
    return true;
}

void tVqxList::FreeOwnedEntries()
{
    std::vector<TEntry> items;
    items.swap(m_items);
    m_current = nullptr;
    for (const TEntry &e : items) {
        if (!e.Owned)
            continue;
        try {
            delete e.Item;
        } catch (...) {
        }
    }
}

void tVqxList::GiveUpEntries()
{
    std::vector<TEntry> items;
    items.swap(m_items);
    m_current = nullptr;
    for (const TEntry &e : items) {
        if (!e.Owned)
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
    return index >= 0 && index < RawCount() ? m_items[size_t(index)].Item : nullptr;
}

// ---------------------------------------------------------------------------
// tVqxList: state

tVqxObject *tVqxList::GetItem(qsizetype index)
{
    if (index >= 0 && index < Count())
        return m_items[size_t(index)].Item->AsObject();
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
    if (NotLoaded())
        Load();
    return RawCount();
}

qsizetype tVqxList::IndexOf(const TVqxPersistent *object)
{
    if (NotLoaded())
        Load();
    auto it = std::find_if(m_items.begin(), m_items.end(), [object](const TEntry &e) { return e.Item == object; });
    return it == m_items.end() ? -1 : qsizetype(it - m_items.begin());
}

bool tVqxList::NeedsSave() const
{
    return !NotLoaded() && !IsDictionaryKind(Kind) && BoundToKind && DataChanged;
}

void tVqxList::Load()
{
    // A list without a file has nothing to read and stays as it is.
    if (FileName.isEmpty())
        return;
    throw EvqxException(QStringLiteral(u"Odczyt pliku danych %1 nie jest dostępny.").arg(FileName));
}

bool tVqxList::WatchesFile() const { return Kind != 0 && !IsDictionaryKind(Kind); }

// ---------------------------------------------------------------------------
// tVqxList: searching and walking

tVqxObject *tVqxList::FindFirst(const TVqxPredicate &predicate, int direction)
{
    const qsizetype n = Count();
    if (direction == 0) {
        for (qsizetype i = 0; i < n && i < RawCount(); ++i)
            if (tVqxObject *o = m_items[size_t(i)].Item->AsObject(); predicate(o))
                return o;
    } else if (direction == 1) {
        for (qsizetype i = qMin(n, RawCount()) - 1; i >= 0; --i)
            if (tVqxObject *o = m_items[size_t(i)].Item->AsObject(); predicate(o))
                return o;
    }
    return nullptr;
}

qsizetype tVqxList::Filter(tVqxList &target, const TVqxPredicate &predicate)
{
    target.Clear();
    const qsizetype n = Count();
    for (qsizetype i = 0; i < n && i < RawCount(); ++i) {
        tVqxObject *o = m_items[size_t(i)].Item->AsObject();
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
            procedure(m_items[size_t(i)].Item->AsObject());
    } else if (direction == 1) {
        for (qsizetype i = qMin(n, RawCount()) - 1; i >= 0; --i)
            if (i < RawCount())
                procedure(m_items[size_t(i)].Item->AsObject());
    }
}

void tVqxList::FillStrings(TStringsWithObjects &strings, bool shortNames)
{
    strings.clear();
    const qsizetype n = Count();
    for (qsizetype i = 0; i < n && i < RawCount(); ++i) {
        auto *o = dynamic_cast<TVqxCustomCommonObject *>(m_items[size_t(i)].Item);
        if (o)
            strings.append({shortNames ? o->GetKrotkaNazwa() : o->OpisHtmlDoListy(), o});
    }
}

void tVqxList::AddStdPola(const QString &prefix, QStringList &strings)
{
    const qsizetype n = Count();
    for (qsizetype i = 0; i < n && i < RawCount(); ++i)
        if (auto *o = dynamic_cast<TVqxCommonObject *>(m_items[size_t(i)].Item))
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
    for (const TEntry &e : list->m_items)
        AddRaw(e.Item);
}

qsizetype tVqxList::Add(TVqxPersistent *object)
{
    if (!object)
        return -1;
    if (NotLoaded())
        Load();
    const qsizetype index = AddRaw(object);
    if (!m_workList)
        MarkModified();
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
    const bool owned = Adopt(object);
    m_items.push_back({object, owned});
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
    const bool owned = Adopt(object);
    m_items.insert(m_items.begin() + index, TEntry{object, owned});
    if (!m_workList)
        if (tVqxObject *o = object->AsObject())
            m_current = o;
    MarkModified();
}

std::unique_ptr<TVqxPersistent> tVqxList::TakeOut(qsizetype index)
{
    const TEntry e = m_items[size_t(index)];
    tVqxObject *o = e.Item->AsObject();
    if (o && !o->CanDelete())
        RaiseError(QStringLiteral(u"Nie mogę usunąć obiektu, jest powiązany z innym!"));
    if (o && e.Owned)
        o->OwnerList = nullptr;
    if (!m_workList || m_current == o)
        m_current = nullptr;
    m_items.erase(m_items.begin() + index);
    MarkModified();
    return std::unique_ptr<TVqxPersistent>(e.Owned ? e.Item : nullptr);
}

std::unique_ptr<TVqxPersistent> tVqxList::Delete(qsizetype index)
{
    if (NotLoaded())
        Load();
    CheckIndex(index, RawCount());
    return TakeOut(index);
}

std::unique_ptr<TVqxPersistent> tVqxList::Remove(TVqxPersistent *object)
{
    const qsizetype index = IndexOf(object);
    if (index < 0)
        return nullptr;
    return TakeOut(index);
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
    MarkModified();
}

void tVqxList::Sort(const TVqxCompare &compare)
{
    std::stable_sort(m_items.begin(), m_items.end(), [&compare](const TEntry &a, const TEntry &b) {
        return compare(a.Item->AsObject(), b.Item->AsObject()) < 0;
    });
}

// ---------------------------------------------------------------------------
// tVqxList: the stored form

void tVqxList::LoadFromStream(tVqxStream &stream)
{
    qint64 count;
    if (m_wideCount) {
        count = stream.ReadInt32();
        ListValue = stream.ReadInt32();
        stream.ReadInt32(); // reserved
    } else {
        count = stream.ReadInt16();
        ListValue = stream.ReadInt32();
    }
    if (count <= 0)
        return;
    // Every record takes at least its two-byte class identifier: a count the
    // remaining bytes cannot hold reserves no more than they can.
    if (m_items.capacity() == 0)
        m_items.reserve(size_t(qMin<qint64>(count, stream.Remaining() / 2)));
    for (qint64 i = 0; i < count; ++i) {
        std::unique_ptr<TVqxPersistent> object = stream.ReadObject(this);
        if (!object)
            continue; // a record of no object leaves no entry
        TVqxPersistent *p = object.release();
        m_items.push_back({p, true});
        // The 16-bit form makes the last object read current; the 32-bit form
        // leaves the current item as it was.
        if (!m_wideCount && !m_workList)
            if (tVqxObject *o = p->AsObject())
                m_current = o;
    }
}

void tVqxList::SaveToStream(tVqxStream &stream) const
{
    const qsizetype count = RawCount();
    if (m_wideCount) {
        if (count > 0x7fffffff)
            throw EvqxException(QStringLiteral(u"Lista ma za dużo pozycji (%1) do zapisania.").arg(count));
        stream.WriteInt32(qint32(count));
        stream.WriteInt32(ListValue);
        stream.WriteInt32(0);
    } else {
        if (count > 32767)
            throw EvqxException(
                QStringLiteral(u"Lista ma za dużo pozycji (%1) do zapisania: ta lista mieści najwyżej 32767 pozycji.")
                    .arg(count));
        stream.WriteInt16(qint16(count));
        stream.WriteInt32(ListValue);
    }
    for (const TEntry &e : m_items)
        stream.WriteObject(e.Item, this);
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
    stream.ReadBuffer(HeaderBlock.data(), qint64(HeaderBlock.size()));
    // Reading again replaces the entries instead of adding to them.
    if (Permissions)
        Permissions->ClearQuiet();
    LoadNestedList(Permissions, stream, nullptr);
    return true;
}

void tVqxList::WriteHeader(tVqxStream &stream)
{
    stream.WriteBuffer(DataFileMagic, sizeof DataFileMagic);
    stream.WriteScrambled(Password);
    stream.WriteScrambled(HeaderText2);
    stream.WriteScrambled(HeaderText3);
    stream.WriteScrambled(HeaderText4);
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

// ---------------------------------------------------------------------------
// Sorted and 32-bit lists

void tVqxSortedList::LoadFromStream(tVqxStream &stream)
{
    tVqxList::LoadFromStream(stream);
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
