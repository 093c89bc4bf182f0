#include "data/ListJournal.h"

#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "data/DataFile.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"
#include "platform/WholeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr char kJournalMagic[12] = {'V', 'Q', 'X', 'D', 'O', 'P', 'I', 'S', 'A', 'N', 'E', '1'};
constexpr qint64 kJournalHeaderSize = 12 + 4 * 8;
// A record longer than this is taken for damage, not read.
constexpr quint32 kJournalRecordLimit = 64u << 20;
// A journal grows by the documents of one run, never near this.
constexpr qint64 kJournalReadLimit = qint64(2) << 30;

// What is known of one kind list's changes since its data were last durable.
struct TJournalState {
    // Every change since then was an append or a change of an appended
    // object.
    bool AppendOnly = true;
    // The marked changes are on disk (in the file or the journal).
    bool Durable = true;
    // The next mark of the list is explained by the note just taken.
    bool ExpectMark = false;
    // The objects the journal holds, by slot (in the order of their first
    // record), and those to be written at the next commit.
    QList<tVqxObject *> Journalled;
    QList<tVqxObject *> Pending;
    // The length of the journal's intact part as this copy wrote it; -1
    // while it has to be read.
    qint64 JournalLength = -1;
};

std::unordered_map<const tVqxList *, TJournalState> &journalStates()
{
    static std::unordered_map<const tVqxList *, TJournalState> value;
    return value;
}

TJournalState &stateOf(tVqxList &list)
{
    auto &states = journalStates();
    auto it = states.find(&list);
    if (it == states.end()) {
        TJournalState fresh;
        // Changes from before the notes began cannot be journalled.
        fresh.AppendOnly = fresh.Durable = !list.DataChanged;
        it = states.emplace(&list, fresh).first;
    }
    return it->second;
}

void resetState(tVqxList &list)
{
    TJournalState &state = stateOf(list);
    state.AppendOnly = true;
    state.Durable = true;
    state.ExpectMark = false;
    state.Journalled.clear();
    state.Pending.clear();
    state.JournalLength = -1;
}

void putUInt32(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

void putUInt64(QByteArray &out, quint64 value)
{
    for (int i = 0; i < 8; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

quint32 takeUInt32(const char *p)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(p[i]);
    return value;
}

quint32 journalCrc32(const char *data, qint64 size)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (qint64 i = 0; i < size; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The header naming the data file as it is now.
QByteArray journalHeader(const TFileStamp &base)
{
    QByteArray header(kJournalMagic, sizeof kJournalMagic);
    putUInt64(header, base.Device);
    putUInt64(header, base.Inode);
    putUInt64(header, quint64(base.Size));
    putUInt64(header, quint64(base.ModifiedNs));
    return header;
}

// One record: the slot of its object (the next free slot for a new object,
// a used one for a later image of that object) and the object record.
struct TJournalRecord {
    quint32 Slot = 0;
    QByteArray Object;
};

// The records of the journal bytes when their header names base, up to the
// first one cut short, damaged or out of order; intact is the length of the
// header and those records. False for a stale or damaged header.
bool journalRecords(const QByteArray &bytes, const TFileStamp &base, QList<TJournalRecord> &records, qint64 &intact)
{
    records.clear();
    intact = 0;
    if (bytes.size() < kJournalHeaderSize || !bytes.startsWith(journalHeader(base)))
        return false;
    qint64 at = kJournalHeaderSize;
    quint32 slots = 0;
    while (bytes.size() - at >= 8) {
        // The length counts the slot (4 bytes) and the object record.
        const quint32 length = takeUInt32(bytes.constData() + at);
        const quint32 crc = takeUInt32(bytes.constData() + at + 4);
        if (length <= 4 || length > kJournalRecordLimit || bytes.size() - at - 8 < qint64(length))
            break;
        if (journalCrc32(bytes.constData() + at + 8, length) != crc)
            break;
        const quint32 slot = takeUInt32(bytes.constData() + at + 8);
        if (slot > slots)
            break;
        if (slot == slots)
            ++slots;
        records << TJournalRecord{slot, bytes.mid(at + 12, length - 4)};
        at += 8 + length;
    }
    intact = at;
    return true;
}

void syncFolderOf(const QString &fileName)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Appends the objects' records to the journal of the list's file and
// flushes them to the disk; false with the reason in error.
bool appendToJournal(tVqxList &list, TJournalState &state, QString &error)
{
    const TFileStamp base = FileStampOf(list.FileName);
    if (!base.Exists) {
        error = QStringLiteral(u"brak pliku danych");
        return false;
    }
    QByteArray records;
    QList<tVqxObject *> journalled = state.Journalled;
    for (tVqxObject *object : state.Pending) {
        qsizetype slot = journalled.indexOf(object);
        if (slot < 0) {
            slot = journalled.size();
            journalled << object;
        }
        tVqxStream stream;
        stream.WriteObject(object, &list);
        QByteArray body;
        putUInt32(body, quint32(slot));
        body += stream.TakeBytes();
        putUInt32(records, quint32(body.size()));
        putUInt32(records, journalCrc32(body.constData(), body.size()));
        records += body;
    }

    const QString name = JournalNameOf(list.FileName);
    const QByteArray encoded = QFile::encodeName(name);
    const bool existed = NameTaken(name);
    struct stat dataStat;
    const mode_t mode =
        ::stat(QFile::encodeName(list.FileName).constData(), &dataStat) == 0 ? (dataStat.st_mode & 0666) : 0600;
    const int fd = ::open(encoded.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error = name + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = name + QStringLiteral(u": to nie jest zwykły plik");
        return false;
    }
    const auto fail = [&](const QString &why) {
        ::close(fd);
        error = name + QStringLiteral(": ") + why;
        return false;
    };
    // Where the intact part ends: known from this copy's own appends, else
    // read (a journal of another base, or none, starts afresh).
    qint64 intact = state.JournalLength;
    if (intact < kJournalHeaderSize) {
        intact = 0;
        if (st.st_size > 0) {
            QByteArray bytes;
            if (ReadSideFile(name, bytes, kJournalReadLimit, &error) != TReadResult::Read)
                return fail(error);
            QList<TJournalRecord> kept;
            journalRecords(bytes, base, kept, intact);
            // Slots count from what this copy journalled: records it did not
            // read back (a load replays and folds in every one it can) start
            // afresh.
            if (!kept.isEmpty() || !state.Journalled.isEmpty())
                intact = 0;
        }
    }
    QByteArray out;
    if (intact < kJournalHeaderSize) {
        // A header of its own first; what a torn or stale journal held goes.
        // Every object this copy journalled is written again with it.
        if (!state.Journalled.isEmpty())
            return fail(QStringLiteral(u"dziennik nie jest już taki, jaki go zapisałem"));
        if (::ftruncate(fd, 0) != 0)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        out = journalHeader(base);
        intact = 0;
    } else if (st.st_size != intact && ::ftruncate(fd, off_t(intact)) != 0) {
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    out += records;
    if (!WriteWhole(fd, out.constData(), out.size(), intact) || ::fsync(fd) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    if (!existed)
        syncFolderOf(name);
    state.JournalLength = intact + out.size();
    state.Journalled = journalled;
    state.Pending.clear();
    return true;
}

} // namespace

QString JournalNameOf(const QString &fileName) { return fileName + QStringLiteral(".dopisane"); }

void JournalNoteAdded(tVqxList &list, tVqxObject *object)
{
    TJournalState &state = stateOf(list);
    state.Durable = false;
    if (!state.AppendOnly || !object || state.Journalled.contains(object) || state.Pending.contains(object))
        return;
    state.Pending << object;
    state.ExpectMark = true;
}

void JournalNoteChanged(tVqxList &list, const tVqxObject *object)
{
    TJournalState &state = stateOf(list);
    state.Durable = false;
    auto *o = const_cast<tVqxObject *>(object);
    state.ExpectMark = state.AppendOnly && (state.Pending.contains(o) || state.Journalled.contains(o));
    // A journalled object changed: its new image follows in its slot.
    if (state.ExpectMark && !state.Pending.contains(o))
        state.Pending << o;
}

void JournalNoteMark(tVqxList &list)
{
    TJournalState &state = stateOf(list);
    state.Durable = false;
    if (state.ExpectMark) {
        state.ExpectMark = false;
        return;
    }
    state.AppendOnly = false;
    state.Pending.clear();
}

void JournalAfterRead(tVqxList &list)
{
    resetState(list);
    if (list.FileName.isEmpty())
        return;
    const QString name = JournalNameOf(list.FileName);
    if (!NameTaken(name))
        return;
    QByteArray bytes;
    QString error;
    if (ReadSideFile(name, bytes, kJournalReadLimit, &error) != TReadResult::Read) {
        LogError(QStringLiteral(u"Nie mogę odczytać dopisanych danych: ") + error);
        return;
    }
    QList<TJournalRecord> records;
    qint64 intact = 0;
    if (!journalRecords(bytes, FileStampOf(list.FileName), records, intact)) {
        // Written for a file that has been written whole since.
        if (list.Locked)
            RemoveSideFile(name);
        return;
    }
    // Each slot's last intact image, in the order of the slots.
    std::vector<std::unique_ptr<TVqxPersistent>> objects;
    for (const TJournalRecord &record : records) {
        try {
            tVqxStream stream(record.Object);
            std::unique_ptr<TVqxPersistent> object = stream.ReadObject(&list);
            if (!object || !object->AsObject())
                break;
            object->AsObject()->OwnerList = nullptr; // adopted by the list below
            if (record.Slot < objects.size())
                objects[record.Slot] = std::move(object); // a later image of the same object
            else
                objects.push_back(std::move(object));
        } catch (const std::exception &e) {
            const auto *ours = dynamic_cast<const Exception *>(&e);
            LogError(QStringLiteral(u"Błąd odczytu dopisanych danych: ") + name + QLatin1Char('\t') +
                     (ours ? ours->Message() : QString::fromLocal8Bit(e.what())));
            break;
        }
    }
    if (objects.empty())
        return;
    for (std::unique_ptr<TVqxPersistent> &object : objects)
        list.AddRaw(object.release());
    // Folded in at once: the file written whole holds them, and the journal
    // goes (a failed save keeps both and tries again at the next save).
    list.MarkModified();
    list.Save();
}

void JournalAfterWrite(tVqxList &list)
{
    resetState(list);
    if (!list.FileName.isEmpty())
        RemoveSideFile(JournalNameOf(list.FileName));
}

void JournalForget(const tVqxList &list) { journalStates().erase(&list); }

bool ListChangesDurable(const tVqxList &list)
{
    if (!list.NeedsSave())
        return true;
    const auto &states = journalStates();
    const auto it = states.find(&list);
    return it != states.end() && it->second.Durable;
}

bool SaveListChangesDurably(tVqxList &list)
{
    if (ListChangesDurable(list))
        return true;
    TJournalState &state = stateOf(list);
    const bool journal = state.AppendOnly && !state.Pending.isEmpty() && list.Locked && list.LockHandle >= 0 &&
                         !list.FileName.isEmpty() && LockHoldsFile(list.LockHandle, list.FileName) &&
                         !list.ChangedOnDisk();
    // Only objects still in the list (a removal marks the list and so ends
    // the journalling; this only guards against a list emptied unmarked).
    const bool allThere = journal && std::all_of(state.Pending.cbegin(), state.Pending.cend(),
                                                 [&list](tVqxObject *o) { return list.IndexOf(o) >= 0; });
    if (allThere) {
        QString error;
        try {
            if (appendToJournal(list, state, error)) {
                state.Durable = true;
                return true;
            }
        } catch (const Exception &e) {
            error = e.Message();
        }
        LogError(QStringLiteral(u"Nie udało się dopisać danych do dziennika pliku: ") + error);
        state.JournalLength = -1;
    }
    return list.Save();
}
