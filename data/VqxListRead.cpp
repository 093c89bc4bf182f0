#include "data/VqxList.h"

#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/UiHooks.h"
#include "data/ClassRegistry.h"
#include "data/CommitGroup.h"
#include "data/DataLists.h"
#include "data/DocumentNumbers.h"
#include "data/GenericItems.h"
#include "data/JournalFold.h"
#include "data/ListJournal.h"
#include "data/ListJournalHooks.h"
#include "data/VqxListInternal.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <unistd.h>
#include <utility>

// Reading a list's stored form: a list body (16- and 32-bit), the
// records whose making is put off, the reading in slices, the
// keep-or-stop question after damage, the data file's header.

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

tVqxList::TDeferredRecords::~TDeferredRecords()
{
    if (Fd >= 0)
        ::close(Fd);
}

const char *tVqxList::TDeferredRecords::BodyOf(const TRecord &record)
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

void tVqxList::SlicedReadProgress(qint64 &read, qint64 &count) const
{
    read = count = 0;
    if (!SlicedLoadPending())
        return;
    const TBodyRead &body = m_file.Value().Sliced->Body;
    count = std::max<qint64>(body.Count, 0);
    read = std::clamp<qint64>(body.Next, 0, count);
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
    const quint64 told = LockMessagesTold();
    if (!IsDictionaryKind(Kind) && !IsNotLockedKind(Kind) && DataListRegister().contains(this))
        Lock();
    Touched = 1;
    if (Kind != 0 && !IsDictionaryKind(Kind))
        JournalAfterRead(*this, m_readCutShort || told != LockMessagesTold() ? RawCount() : sliced.Shown);
    // The counters were caught up as the documents were read.
    if (sliced.Numbering)
        sliced.Numbering->Apply(*this);
    else
        CatchUpNumbering(*this);
    FileRead();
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

void tVqxList::LoadDataImage(tVqxStream &stream)
{
    ReadHeader(stream);
    LoadFromStream(stream);
}
