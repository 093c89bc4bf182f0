#include "data/ListJournal.h"

#include "core/Crc32c.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/UiHooks.h"
#include "data/CommonObject.h"
#include "data/DataFile.h"
#include "data/GenericItems.h"
#include "data/JournalFold.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"
#include "platform/WholeWrite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

constexpr char kMagic[12] = {'V', 'Q', 'X', 'D', 'O', 'P', 'I', 'S', 'A', 'N', 'E', '3'};
// What names the data file: the magic, the file's size and its sum.
constexpr qint64 kNameSize = 12 + 8 + 4;
// Two places for how far the journal is confirmed, written in turn.
constexpr qint64 kSlotSize = 8 + 4 + 4;
constexpr qint64 kHeaderSize = kNameSize + 2 * kSlotSize;
// The journal of the form before: the same records, no confirmed length.
constexpr char kMagic2[12] = {'V', 'Q', 'X', 'D', 'O', 'P', 'I', 'S', 'A', 'N', 'E', '2'};
constexpr char kMark[4] = {'\x00', '\xD0', '\x50', '\x9A'};
// The mark of a later image of an object the file holds.
constexpr char kImageMark[4] = {'\x00', '\xD0', '\x50', '\x9B'};
constexpr qint64 kRecordHead = 4 + 4 + 4 + 4 + 4;
// The journal of earlier versions: the file named by device, inode, size and
// time; records of length, CRC-32 and slot.
constexpr char kOldMagic[12] = {'V', 'Q', 'X', 'D', 'O', 'P', 'I', 'S', 'A', 'N', 'E', '1'};
constexpr qint64 kOldHeaderSize = 12 + 4 * 8;

// The record of a commit of several lists in their folder, and the new
// bytes of a file of such a commit waiting beside it (see below).
QString groupNameIn(const QString &folder) { return folder + QStringLiteral("/zatwierdzenie.grupa"); }
QString waitingNameOf(const QString &fileName) { return fileName + QStringLiteral(".grupa"); }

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
    // Objects the file holds, changed since the last commit: their images
    // are written at the next one.
    QList<tVqxObject *> Replaced;
    // The CRC-32C of the last image journalled of each object (appended or
    // held by the file), so that an image written already is not repeated.
    std::unordered_map<const tVqxObject *, quint32> LastImage;
    // The list's first FileEntries entries are the objects the file holds,
    // in its order (false until read or written, and once sorted).
    bool FileOrder = false;
    qsizetype FileEntries = 0;
    // The journal as this copy last read or wrote it (Exists false: none).
    TFileStamp Known;
    // It was started by this copy after the file was last written whole, so
    // this copy may append to it.
    bool Own = false;
    // Everything in it is in the file (or kept aside): a full save may remove
    // it. False for a journal that could not be read or kept aside.
    bool MayRemove = true;
    // Its records (the number of the next one).
    quint32 Records = 0;
    // How far it is confirmed, by which turn of its slots, and where the
    // records written last end (past Confirmed until they are confirmed).
    qint64 Confirmed = 0;
    quint32 Turn = 0;
    qint64 Written = 0;
    // What the list's file holds as this copy last read or wrote it: its
    // size and the CRC-32C of its bytes (Known false when not taken).
    bool ContentKnown = false;
    qint64 ContentSize = 0;
    quint32 ContentSum = 0;
    // Moves with every note of a change, read, write or append: a fold in
    // the background built from the list is put in place only while it
    // stays as it was when the fold began.
    quint64 Changes = 0;
};

// Never destroyed: lists that live until the program ends (held by their
// folders' statics, freed at exit when a run is halted) give their entries up
// and are forgotten in their destructors, whatever the order of destruction.
std::unordered_map<const tVqxList *, TJournalState> &journalStates()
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
TJournalState &stateOf(tVqxList &list)
{
    SettleJournalFold(true);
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

// The notes of the changes begin again (the journal itself is kept as known).
void resetChanges(TJournalState &state)
{
    state.AppendOnly = true;
    state.Durable = true;
    state.ExpectMark = false;
    state.Journalled.clear();
    state.Pending.clear();
    state.Replaced.clear();
    state.LastImage.clear();
}

// The entries as the file holds them: the list was just read or written.
void noteFileOrder(tVqxList &list, TJournalState &state)
{
    state.FileOrder = true;
    state.FileEntries = list.RawCount();
}

void putUInt32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putUInt64(QByteArray &out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

quint32 takeUInt32(const char *p) { return qFromLittleEndian<quint32>(p); }

// The start of the header, naming what the data file holds.
QByteArray journalName(const TJournalState &state)
{
    QByteArray header(kMagic, sizeof kMagic);
    putUInt64(header, quint64(state.ContentSize));
    putUInt32(header, state.ContentSum);
    return header;
}

// A confirmed length: the length, its turn, and a check summed over the
// header's name first, so that a slot of another journal or under a damaged
// name never holds.
QByteArray slotOf(const QByteArray &name, qint64 length, quint32 turn)
{
    QByteArray slot;
    putUInt64(slot, quint64(length));
    putUInt32(slot, turn);
    putUInt32(slot, Crc32c(slot.constData(), 12, Crc32c(name.constData(), kNameSize)));
    return slot;
}

// The whole header of a new journal: nothing confirmed past it yet.
QByteArray journalHeader(const TJournalState &state)
{
    const QByteArray name = journalName(state);
    return name + slotOf(name, kHeaderSize, 0) + slotOf(name, kHeaderSize, 0);
}

// The slot written by the confirmation of turn.
qint64 slotOffset(quint32 turn) { return kNameSize + kSlotSize * qint64(turn % 2); }

// How far a journal of this form is confirmed: the slot of the later turn,
// when both slots hold (a kill never leaves a slot half written: it is one
// write of 16 bytes within the first block), and it names a length the
// journal has. Valid false: a slot is damaged, or the journal is shorter
// than what it confirms.
struct TConfirmed {
    bool Valid = false;
    qint64 Length = 0;
    quint32 Turn = 0;
};

// The later slot of a header, Valid when both slots hold.
TConfirmed slotsOf(const QByteArray &bytes)
{
    TConfirmed result;
    if (bytes.size() < kHeaderSize)
        return result;
    const QByteArray name = bytes.left(kNameSize);
    qint64 length[2];
    quint32 turn[2];
    for (int i = 0; i < 2; ++i) {
        const char *p = bytes.constData() + kNameSize + kSlotSize * i;
        length[i] = qint64(qFromLittleEndian<quint64>(p));
        turn[i] = qFromLittleEndian<quint32>(p + 8);
        if (slotOf(name, length[i], turn[i]) != QByteArray(p, kSlotSize))
            return result;
    }
    const int later = turn[1] > turn[0] ? 1 : 0;
    result.Length = length[later];
    result.Turn = turn[later];
    result.Valid = true;
    return result;
}

TConfirmed confirmedOf(const QByteArray &bytes)
{
    TConfirmed result = slotsOf(bytes);
    result.Valid = result.Valid && result.Length >= kHeaderSize && result.Length <= bytes.size();
    return result;
}

// The check of a record: an image's sums its mark first.
quint32 recordCheck(bool image, const char *head, const char *object, qint64 length)
{
    quint32 check = image ? Crc32c(kImageMark, sizeof kImageMark) : 0;
    check = Crc32c(head, 12, check);
    return Crc32c(object, length, check);
}

QByteArray recordOf(bool image, quint32 number, quint32 slot, const QByteArray &object)
{
    QByteArray head;
    putUInt32(head, number);
    putUInt32(head, slot);
    putUInt32(head, quint32(object.size()));
    const quint32 check = recordCheck(image, head.constData(), object.constData(), object.size());
    QByteArray record(image ? kImageMark : kMark, 4);
    record += head;
    putUInt32(record, check);
    record += object;
    return record;
}

// The mark a full save leaves at the end of the journal it folds in, just
// before its new file takes the name: the mark, the size and CRC-32C of
// the new file, and a check summed over the journal's first 24 bytes first,
// so that a mark is never taken from another journal. A kill between the
// rename and the journal's removal leaves it there: the file it names is
// the proof that the journal is in the file. It lies past the confirmed
// length, where a reader that does not know it sees an append cut short.
constexpr char kFoldMark[4] = {'\x00', '\xD0', '\x50', '\x9C'};
constexpr qint64 kFoldMarkSize = 4 + 8 + 4 + 4;

QByteArray foldMarkOf(const QByteArray &journalStart, qint64 size, quint32 sum)
{
    QByteArray mark(kFoldMark, sizeof kFoldMark);
    putUInt64(mark, quint64(size));
    putUInt32(mark, sum);
    putUInt32(mark, Crc32c(mark.constData(), mark.size(), Crc32c(journalStart.constData(), kNameSize)));
    return mark;
}

// Whether the journal ends with a mark of its own: the file it names.
bool foldedInto(const QByteArray &bytes, qint64 &size, quint32 &sum)
{
    if (bytes.size() < kNameSize + kFoldMarkSize)
        return false;
    const char *p = bytes.constData() + bytes.size() - kFoldMarkSize;
    size = qint64(qFromLittleEndian<quint64>(p + 4));
    sum = qFromLittleEndian<quint32>(p + 12);
    return foldMarkOf(bytes.left(kNameSize), size, sum) == bytes.right(kFoldMarkSize);
}

struct TJournalRecord {
    quint32 Number = 0;
    quint32 Slot = 0;
    // A later image of an object the file holds (Slot its position there).
    bool Image = false;
    QByteArray Object;
};

// Whether one of the known marks starts at (or, cut: what is left of one).
bool markAt(const QByteArray &bytes, qint64 at, bool cut = false)
{
    const qint64 n = qMin<qint64>(4, bytes.size() - at);
    if (n <= 0 || (n < 4 && !cut))
        return false;
    const char *p = bytes.constData() + at;
    return std::memcmp(p, kMark, size_t(n)) == 0 || std::memcmp(p, kImageMark, size_t(n)) == 0;
}

// Whether a whole record starts at: a known mark, its check over its fields
// and its object, an appended object's slot no later than its number.
bool recordAt(const QByteArray &bytes, qint64 at, TJournalRecord &record)
{
    if (bytes.size() - at < kRecordHead || !markAt(bytes, at))
        return false;
    const bool image = bytes.at(at + 3) == kImageMark[3];
    const char *p = bytes.constData() + at + 4;
    const quint32 length = takeUInt32(p + 8);
    if (qint64(length) > bytes.size() - at - kRecordHead)
        return false;
    if (recordCheck(image, p, p + 16, length) != takeUInt32(p + 12))
        return false;
    record.Number = takeUInt32(p);
    record.Slot = takeUInt32(p + 4);
    record.Image = image;
    if (!image && record.Slot > record.Number)
        return false;
    // A view of the journal's bytes, not a copy: the records are read while
    // the journal is held (a journal near its bound is not held twice).
    record.Object = QByteArray::fromRawData(bytes.constData() + at + kRecordHead, qsizetype(length));
    return true;
}

// The fewest bytes a record takes: its head and an object's class identifier.
constexpr qint64 kSmallestRecord = kRecordHead + 2;

// The records lost where the whole records jump over skipped numbers: as
// many as the numbers skipped, but no more than the bytes between them
// (stretch) could have held, and one where bytes that are no record stand
// between. Two whole records with nothing between lost nothing, whatever
// their numbers (a number made up says nothing of how many records there
// were).
int lostBetween(qint64 skipped, qint64 stretch)
{
    if (stretch == 0)
        return 0;
    return int(qMax<qint64>(1, qMin(skipped, stretch / kSmallestRecord)));
}

// The whole records after the header, in order; damaged counts the records
// that could not be read: those missing between two whole ones (by their
// numbers, bounded by the bytes between them: lostBetween), and in a stretch
// after the last whole one the marks found there (at least one for any
// bytes at all).
QList<TJournalRecord> recordsOf(const QByteArray &bytes, qint64 at, int &damaged)
{
    QList<TJournalRecord> records;
    qint64 next = 0;            // the number the next record should have
    qint64 stretchFrom = -1;    // where bytes that are no record began
    while (at < bytes.size()) {
        TJournalRecord record;
        if (recordAt(bytes, at, record) && record.Number >= next) {
            damaged += lostBetween(qint64(record.Number) - next, stretchFrom < 0 ? 0 : at - stretchFrom);
            stretchFrom = -1;
            next = qint64(record.Number) + 1;
            at += kRecordHead + record.Object.size();
            records << std::move(record);
            continue;
        }
        // Damaged: the next whole record is looked for past this point.
        qint64 scan = at + 1;
        int marks = 0;
        bool found = false;
        for (; scan < bytes.size(); ++scan) {
            // A mark counts whole: a last byte or two that begin one are
            // the record cut short counted below, or a record's own bytes.
            if (bytes.at(scan) != kMark[0] || !markAt(bytes, scan))
                continue;
            TJournalRecord later;
            if (recordAt(bytes, scan, later) && later.Number >= next) {
                found = true;
                break;
            }
            ++marks;
        }
        if (!found) {
            // Only confirmed bytes are given here: whatever they hold that is
            // no whole record is damage, however it looks.
            damaged += qMax(1, marks + (markAt(bytes, at) ? 1 : 0));
            break;
        }
        if (stretchFrom < 0)
            stretchFrom = at;
        at = scan;
    }
    return records;
}

// The records of a journal of the earlier form, up to the first one cut
// short, damaged or out of order.
QList<TJournalRecord> oldRecordsOf(const QByteArray &bytes, int &damaged)
{
    static const auto crc32 = [](const char *data, qint64 size) {
        quint32 crc = 0xFFFFFFFFu;
        for (qint64 i = 0; i < size; ++i) {
            crc ^= quint8(data[i]);
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
        return crc ^ 0xFFFFFFFFu;
    };
    QList<TJournalRecord> records;
    qint64 at = kOldHeaderSize;
    quint32 slots = 0;
    while (bytes.size() - at >= 8) {
        const quint32 length = takeUInt32(bytes.constData() + at);
        const quint32 crc = takeUInt32(bytes.constData() + at + 4);
        if (length <= 4 || bytes.size() - at - 8 < qint64(length) || crc32(bytes.constData() + at + 8, length) != crc)
            break;
        const quint32 slot = takeUInt32(bytes.constData() + at + 8);
        if (slot > slots)
            break;
        if (slot == slots)
            ++slots;
        records << TJournalRecord{quint32(records.size()), slot, false, bytes.mid(at + 12, length - 4)};
        at += 8 + length;
    }
    if (at < bytes.size())
        ++damaged;
    return records;
}

// Whether an old header names the file as it is now.
bool oldHeaderNames(const QByteArray &bytes, const TFileStamp &file)
{
    if (bytes.size() < kOldHeaderSize)
        return false;
    const char *p = bytes.constData() + sizeof kOldMagic;
    return qFromLittleEndian<quint64>(p) == file.Device && qFromLittleEndian<quint64>(p + 8) == file.Inode &&
           qFromLittleEndian<qint64>(p + 16) == file.Size && qFromLittleEndian<qint64>(p + 24) == file.ModifiedNs;
}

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

// The journal put aside under a name of its own (renamed; copied from bytes
// when it cannot be renamed): the name, or empty with the reason in error.
QString keepAside(const QString &journal, const QByteArray &bytes, bool haveBytes, QString &error)
{
    const QString aside = SideFileNameOf(journal, QStringLiteral(u"oryginał"));
    struct stat st;
    const QByteArray from = QFile::encodeName(journal);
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
    error = journal + QStringLiteral(": ") + errnoText();
    if (haveBytes && CreateSideFile(aside, bytes, &error)) {
        RemoveSideFile(journal);
        return aside;
    }
    return QString();
}

// What the list's file holds, taken now from the disk when the load or save
// did not take it; false when it cannot be read.
bool knowContent(tVqxList &list, TJournalState &state)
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
// family than the object it would replace.
int foldIn(tVqxList &list, const QList<TJournalRecord> &records, int &damaged, QString &why)
{
    // Each record is made and checked in turn; only the last whole image of
    // each position and of each appended slot is kept (an image of a
    // position is put in its place at once), so that at no time are the
    // images a journal replaced held beside those that replace them.
    std::map<quint32, qsizetype> lastOfPosition, lastOfSlot;
    for (qsizetype i = 0; i < records.size(); ++i)
        (records[i].Image ? lastOfPosition : lastOfSlot)[records[i].Slot] = i;
    std::map<quint32, std::unique_ptr<TVqxPersistent>> bySlot;
    std::map<quint32, const TVqxClass *> families;
    // The last whole record of a key whose last record is not whole.
    std::map<quint32, qsizetype> wholeOfPosition, wholeOfSlot;
    std::set<quint32> positionsDone;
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
        RetireObject(list.ReplaceRaw(qsizetype(position), object.release()));
        ++folded;
    };
    const auto keep = [&](quint32 slot, std::unique_ptr<TVqxPersistent> object) {
        families[slot] = ClassFamily(&object->ClassType());
        bySlot[slot] = std::move(object);
    };
    for (qsizetype i = 0; i < records.size(); ++i) {
        const TJournalRecord &record = records[i];
        std::unique_ptr<TVqxPersistent> object = wholeObjectOf(record.Object, list, why);
        if (!object) {
            ++damaged;
            continue;
        }
        const bool last = (record.Image ? lastOfPosition : lastOfSlot)[record.Slot] == i;
        if (!last) {
            // Superseded: only its being whole counts.
            (record.Image ? wholeOfPosition : wholeOfSlot)[record.Slot] = i;
            continue;
        }
        if (record.Image) {
            positionsDone.insert(record.Slot);
            place(record.Slot, std::move(object));
        } else
            keep(record.Slot, std::move(object));
    }
    // A key whose last record was not whole takes its last whole one.
    QString ignored;
    for (const auto &[position, i] : wholeOfPosition)
        if (!positionsDone.count(position))
            if (std::unique_ptr<TVqxPersistent> object = wholeObjectOf(records[i].Object, list, ignored))
                place(position, std::move(object));
    for (const auto &[slot, i] : wholeOfSlot)
        if (!bySlot.count(slot))
            if (std::unique_ptr<TVqxPersistent> object = wholeObjectOf(records[i].Object, list, ignored))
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
int foldInSaying(tVqxList &list, const QList<TJournalRecord> &records, int &damaged, QString &said)
{
    QString why;
    // Read as the list reads its file (what its class sets up for reading
    // its records), so an image is made as the file's objects were made.
    int added = 0;
    list.WithReadingScope([&] { added = foldIn(list, records, damaged, why); });
    if (damaged > 0)
        said = QStringLiteral(u"Zapisy dołączone do danych: %1. Zapisy, których nie udało się odczytać: %2.")
                   .arg(added)
                   .arg(damaged) +
               (why.isEmpty() ? QString() : QStringLiteral(u"\r\n") + why);
    return added;
}

// Whether the journal is what a first append killed inside its header
// leaves: the beginning of the header it writes (fresh), then nothing but
// zeros (the rest of its page), so that nothing in it was ever confirmed.
bool headerCutShort(const QByteArray &bytes, const QByteArray &fresh)
{
    qsizetype whole = 0;
    while (whole < bytes.size() && whole < fresh.size() && bytes.at(whole) == fresh.at(whole))
        ++whole;
    if (whole == fresh.size())
        return false;
    return std::all_of(bytes.cbegin() + whole, bytes.cend(), [](char c) { return c == '\0'; });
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
    // A list of a kind never held between its steps (goods, contractors)
    // takes it over read without the lock as well: it waits there for the
    // idle fold, which puts its file in place only over the file and the
    // journal as read; it appends to it only while it holds the lock.
    const bool mayTake = list.Locked || IsNotLockedKind(list.Kind);
    if (!mayTake || (appended > 0 && *slots.rbegin() != quint32(appended - 1)) ||
        state.FileEntries + appended != list.RawCount())
        return false;
    QList<tVqxObject *> journalled;
    for (qsizetype i = state.FileEntries; i < list.RawCount(); ++i) {
        TVqxPersistent *item = list.RawItem(i);
        tVqxObject *object = item ? item->AsObject() : nullptr;
        if (!object)
            return false;
        journalled << object;
    }
    state.Journalled = journalled;
    state.Own = true;
    state.MayRemove = true;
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
    UiHooks().MessageDialog(text);
}

// Confirms the records written last (state.Written) on the open journal:
// the slot of the next turn takes the new length, flushed to the disk.
bool confirmWritten(int fd, TJournalState &state, QString &error)
{
    if (state.Written == state.Confirmed)
        return true;
    const QByteArray slot = slotOf(journalName(state), state.Written, state.Turn + 1);
    if (!WriteWhole(fd, slot.constData(), slot.size(), slotOffset(state.Turn + 1)) || ::fsync(fd) != 0) {
        error = errnoText();
        state.Known = FileStampOfOpenFile(fd);
        return false;
    }
    state.Known = FileStampOfOpenFile(fd);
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
bool appendToJournal(tVqxList &list, TJournalState &state, const QList<qsizetype> &positions, bool &changed,
                     QString &error, bool confirm = true)
{
    changed = false;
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
    if (before + kHeaderSize + records.size() > JournalLimitBytes) {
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
    if (!fresh && !(state.Own && now == state.Known)) {
        changed = true;
        return fail(QStringLiteral(u"dziennik został zmieniony przez inny program"));
    }
    // The records go after what is confirmed (anything a write cut short
    // left there goes), and count only once confirmed: a kill before that
    // leaves bytes that the next reading drops without a word.
    const qint64 at = fresh ? 0 : state.Confirmed;
    const QByteArray out = fresh ? journalHeader(state) + records : records;
    if (!WriteWhole(fd, out.constData(), out.size(), at) || ::ftruncate(fd, off_t(at + out.size())) != 0 ||
        ::fsync(fd) != 0) {
        const QString why = errnoText();
        // What this write left goes: the journal stays as this copy knows it.
        if (::ftruncate(fd, off_t(at)) == 0 && fresh)
            ::unlink(encoded.constData());
        else if (state.Own)
            state.Known = FileStampOfOpenFile(fd);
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
    state.Known = FileStampOfOpenFile(fd);
    const bool confirmed = !confirm || confirmWritten(fd, state, error);
    ::close(fd);
    if (!confirmed) {
        error = name + QStringLiteral(": ") + error;
        return false;
    }
    state.Own = true;
    state.MayRemove = true;
    state.Records = number;
    ++state.Changes;
    state.Journalled = journalled;
    state.Pending.clear();
    state.Replaced.clear();
    for (const auto &[object, sum] : sums)
        state.LastImage[object] = sum;
    return true;
}

} // namespace

QString JournalNameOf(const QString &fileName) { return fileName + QStringLiteral(".dopisane"); }

void JournalNoteAdded(tVqxList &list, tVqxObject *object)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    state.Durable = false;
    if (!state.AppendOnly || !object || state.Journalled.contains(object) || state.Pending.contains(object))
        return;
    state.Pending << object;
    state.ExpectMark = true;
}

void JournalNoteChanged(tVqxList &list, const tVqxObject *object)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    state.Durable = false;
    auto *o = const_cast<tVqxObject *>(object);
    state.ExpectMark = false;
    if (!state.AppendOnly)
        return;
    // A journalled object changed: its new image follows in its slot.
    if (state.Pending.contains(o) || state.Journalled.contains(o)) {
        if (!state.Pending.contains(o))
            state.Pending << o;
        state.ExpectMark = true;
        return;
    }
    // An object the file holds, where the file has it: its new image takes
    // its position. More of them than the bound are a full save.
    if (!state.FileOrder || o->OwnerList != &list)
        return;
    if (!state.Replaced.contains(o)) {
        if (state.Replaced.size() >= MostJournalledImages)
            return;
        state.Replaced << o;
    }
    state.ExpectMark = true;
}

void JournalNoteMark(tVqxList &list)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    state.Durable = false;
    if (state.ExpectMark) {
        state.ExpectMark = false;
        return;
    }
    state.AppendOnly = false;
    state.Pending.clear();
    state.Replaced.clear();
}

void JournalNoteReordered(tVqxList &list)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    state.FileOrder = false;
    // Changes noted where the objects stood before: a full save.
    if (!state.Replaced.isEmpty()) {
        state.AppendOnly = false;
        state.Pending.clear();
        state.Replaced.clear();
    }
}

void JournalAfterRead(tVqxList &list)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    resetChanges(state);
    noteFileOrder(list, state);
    state.Known = {};
    state.Own = false;
    state.MayRemove = true;
    state.Records = 0;
    if (list.FileName.isEmpty())
        return;
    const QString name = JournalNameOf(list.FileName);
    if (!NameTaken(name))
        return;
    state.Known = FileStampOf(name);
    QByteArray bytes;
    QString error;
    const TReadResult read = ReadSideFile(name, bytes, JournalLimitBytes, &error);
    if (read == TReadResult::Missing) {
        state.Known = {};
        return;
    }
    QString what, note;
    int damaged = 0;
    QList<TJournalRecord> records;
    // A journal of this form read whole: where it was confirmed to.
    TConfirmed whole;
    // Nothing in it was ever confirmed, or all of it is in the file: it
    // goes without a word.
    const auto dropUnread = [&] {
        if (list.Locked)
            RemoveSideFile(name);
        state.Known = list.Locked ? TFileStamp{} : state.Known;
    };
    const QString notOfThisFile =
        QStringLiteral(u"Dziennik nie należy do obecnej postaci pliku danych (plik zapisano lub podmieniono później "
                       u"albo dziennik jest uszkodzony), więc nie dołączyłem żadnego z jego zapisów. Jeśli plik "
                       u"zapisano później, mogą one już w nim być: porównaj dane z zachowanym dziennikiem.");
    const bool contentKnown = knowContent(list, state);
    // What the records are read from: the journal without the mark of a
    // full save that did not put its file in place.
    // (Views of the bytes read: the records refer to them, never copied.)
    QByteArray body = read == TReadResult::Read ? QByteArray::fromRawData(bytes.constData(), bytes.size()) : QByteArray();
    qint64 markSize = 0;
    quint32 markSum = 0;
    if (foldedInto(body, markSize, markSum)) {
        // Marked by the full save that folded it in, as folded into the
        // file it names: when that is the file read, the save was cut
        // between its rename and the journal's removal.
        if (contentKnown && markSize == state.ContentSize && markSum == state.ContentSum) {
            dropUnread();
            return;
        }
        body = QByteArray::fromRawData(bytes.constData(), bytes.size() - kFoldMarkSize);
    }
    if (read != TReadResult::Read) {
        what = state.Known.Size > JournalLimitBytes
                   ? QStringLiteral(u"Dziennik jest większy niż %1 MB, więc go nie wczytałem.")
                         .arg(JournalLimitBytes >> 20)
                   : QStringLiteral(u"Nie mogę go odczytać: ") + error;
    } else if (headerCutShort(body, contentKnown ? journalHeader(state) : QByteArray(kMagic, sizeof kMagic))) {
        // The first append was cut before its header was whole, so before
        // anything in it was confirmed.
        dropUnread();
        return;
    } else if (body.startsWith(QByteArray(kMagic, sizeof kMagic))) {
        // Only the confirmed records count; what lies past them is an
        // append a kill cut short (or one never confirmed) and goes.
        const TConfirmed confirmed = confirmedOf(body);
        const qint64 end = confirmed.Valid ? confirmed.Length : body.size();
        records = recordsOf(QByteArray::fromRawData(body.constData(), qsizetype(end)), kHeaderSize, damaged);
        if (confirmed.Valid && records.isEmpty() && damaged == 0) {
            // Nothing confirmed in it: the first append was cut short.
            dropUnread();
            return;
        }
        if (!contentKnown || !body.startsWith(journalName(state))) {
            // Written for another form of the file and not marked as folded
            // into this one: equal entries in the file prove nothing (an
            // entry may have been added twice), so it is kept aside.
            what = notOfThisFile;
            records.clear();
        } else if (!confirmed.Valid) {
            // How far it was confirmed is not known: every whole record counts.
            note = QStringLiteral(u"Nagłówek dziennika jest uszkodzony albo dziennik jest krótszy, niż podaje "
                                  u"nagłówek, więc dołączyłem wszystkie jego całe zapisy.");
            what = note;
        } else {
            whole = confirmed;
        }
    } else if (body.startsWith(QByteArray(kMagic2, sizeof kMagic2))) {
        // The form before, which does not tell how far it was confirmed:
        // every byte of it counts.
        records = recordsOf(body, qMin<qint64>(kNameSize, body.size()), damaged);
        if (body.size() < kNameSize || !contentKnown ||
            body.mid(sizeof kMagic2, kNameSize - sizeof kMagic2) != journalName(state).mid(sizeof kMagic)) {
            if (records.isEmpty() && damaged == 0) {
                dropUnread();
                return;
            }
            what = notOfThisFile;
            records.clear();
        }
    } else if (body.startsWith(QByteArray(kOldMagic, sizeof kOldMagic))) {
        records = oldRecordsOf(body, damaged);
        if (!oldHeaderNames(body, FileStampOf(list.FileName))) {
            if (records.isEmpty() && damaged == 0) {
                dropUnread();
                return;
            }
            what = notOfThisFile;
            records.clear();
        }
    } else {
        what = QStringLiteral(u"Dziennik ma nieznaną postać, więc nie dołączyłem żadnego z jego zapisów.");
    }

    const int added = foldInSaying(list, records, damaged, what);
    if (damaged > 0 && !note.isEmpty())
        what += QStringLiteral(u"\r\n") + note;
    if (!what.isEmpty()) {
        // Kept aside before anything is written from it.
        QString keepError;
        const QString aside = keepAside(name, bytes, read == TReadResult::Read, keepError);
        state.Known = FileStampOf(name);
        state.MayRemove = !aside.isEmpty();
        tellUser(name, what, aside, keepError);
    }
    if (added == 0)
        return;
    if (whole.Valid && what.isEmpty() && damaged == 0) {
        // What making the journal's objects noted as changes (a repair the
        // reading makes, as it makes it for the file's own objects) is no
        // change of the user's: the list is as stored, file and journal, and
        // its next commit appends to the journal taken over.
        resetChanges(state);
        if (takeOver(list, state, records, whole))
            return;
    }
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
    if (list.FileName.isEmpty() || !state.MayRemove || !state.Known.Exists)
        return;
    QString error;
    if (!MarkJournalFolded(JournalNameOf(list.FileName), state.Known, size, sum, error))
        LogError(error);
}

void JournalFoldedIn(tVqxList &list, const TFileStamp &left, bool inPlace, qsizetype entries)
{
    TJournalState &state = stateOf(list);
    state.Changes += 2;
    state.Known = left;
    if (!inPlace)
        return;
    resetChanges(state);
    // The entries written, in their order: an entry added since (taken in
    // by the note of that very addition) is not among them.
    state.FileOrder = true;
    state.FileEntries = qMin(entries, list.RawCount());
    state.Own = false;
    state.Records = 0;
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
    RemoveSideFile(name);
    return true;
}

void JournalAfterWrite(tVqxList &list)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    resetChanges(state);
    noteFileOrder(list, state);
    if (!list.FileName.isEmpty() && RemoveFoldedJournal(list.FileName, state.Known, state.MayRemove))
        state.Known = {};
    state.Own = false;
    state.Records = 0;
}

void JournalNoteFileRead(tVqxList &list, tVqxStream &stream)
{
    TJournalState &state = stateOf(list);
    state.ContentSize = stream.Size();
    state.ContentKnown = stream.ContentSum(state.ContentSum);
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
    // own), which names the file now the backup copy by what it holds.
    if (made && it != states.end() && it->second.Known.Exists && FileStampOf(journal) == it->second.Known &&
        ReadSideFile(journal, bytes, JournalLimitBytes) == TReadResult::Read) {
        if (it->second.Own && it->second.Confirmed >= kHeaderSize)
            bytes.truncate(qsizetype(qMin<qint64>(bytes.size(), it->second.Confirmed)));
        QString error;
        if (!WriteSideFile(copy, bytes, &error))
            LogError(QStringLiteral(u"Nie udało się zrobić kopii dziennika pliku ") + list.FileName +
                     QLatin1Char('\t') + error);
        return;
    }
    // A journal of an earlier backup copy names no file now.
    if (made)
        RemoveSideFile(copy);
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
    if (it == states.end() || !it->second.Known.Exists)
        return copy;
    copy.Known = it->second.Known;
    if (it->second.Own && it->second.Confirmed >= kHeaderSize)
        copy.Length = it->second.Confirmed;
    return copy;
}

bool PrepareJournalCopy(TJournalCopy &copy)
{
    DropJournalCopy(copy);
    QByteArray bytes;
    if (!copy.Known.Exists || FileStampOf(copy.Journal) != copy.Known ||
        ReadSideFile(copy.Journal, bytes, JournalLimitBytes) != TReadResult::Read ||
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
    return it != states.end() && it->second.Known.Exists && it->second.Own && it->second.MayRemove &&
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
    resetChanges(state);
    state.FileOrder = false;
    if (state.Own)
        state.AppendOnly = false;
}

void JournalNoteNewFile(tVqxList &list)
{
    TJournalState &state = stateOf(list);
    state.Known = {};
    state.Own = false;
    state.MayRemove = true;
    state.Records = 0;
    state.ContentKnown = false;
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
        state.Known = {};
        return true;
    }
    QByteArray bytes;
    QString error;
    const bool haveBytes = ReadSideFile(name, bytes, JournalLimitBytes, &error) == TReadResult::Read;
    // What a reader of the journal with its file would take: the records
    // confirmed (every whole one where that is not known).
    int confirmed = 0;
    if (haveBytes && bytes.startsWith(QByteArray(kMagic, sizeof kMagic))) {
        const TConfirmed c = confirmedOf(bytes);
        int damaged = 0;
        confirmed = int(recordsOf(bytes.left(c.Valid ? c.Length : bytes.size()), kHeaderSize, damaged).size());
    } else if (haveBytes && bytes.startsWith(QByteArray(kMagic2, sizeof kMagic2))) {
        int damaged = 0;
        confirmed = int(recordsOf(bytes, qMin<qint64>(kNameSize, bytes.size()), damaged).size());
    } else if (haveBytes && bytes.startsWith(QByteArray(kOldMagic, sizeof kOldMagic))) {
        int damaged = 0;
        confirmed = int(oldRecordsOf(bytes, damaged).size());
    }
    QString keepError;
    const QString aside = keepAside(name, bytes, haveBytes, keepError);
    // A journal left where it was is known as it is, never removed: the
    // file written later does not hold it, and its next reading tells it.
    state.Known = FileStampOf(name);
    state.MayRemove = aside.isEmpty() ? false : state.MayRemove;
    state.Own = false;
    state.Records = 0;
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
    return it != states.end() && it->second.Durable;
}

namespace {

// Why the list's changes cannot go to its journal (for the log of the full
// save that makes them durable instead).
QString whyNotJournalled(tVqxList &list, const TJournalState &state)
{
    if (list.FileName.isEmpty())
        return QStringLiteral(u"lista nie ma pliku");
    if (!state.AppendOnly)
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

// Whether the list's changes may go to its journal, and the positions of
// the changed objects the file holds.
bool journalPositions(tVqxList &list, TJournalState &state, QList<qsizetype> &positions)
{
    const bool journal = state.AppendOnly && (!state.Pending.isEmpty() || !state.Replaced.isEmpty()) &&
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
        allThere = state.FileOrder && at >= 0 && at < state.FileEntries;
        positions << at;
    }
    return allThere;
}

// ---- several lists confirmed together ----
//
// The record of a commit of several lists, "zatwierdzenie.grupa" in their
// folder: the magic "VQXZATWIERD2", the number of lists (4 bytes), then for
// each list its kind of change (1 byte), the name of its file (4 bytes of
// length, UTF-8): a bare name of a file in the record's own folder, never a
// path; and
//   1, records appended to its journal: the journal's name part of the
//      header (24 bytes), the length it is confirmed to (8) and the turn of
//      that confirmation (4);
//   2, the file written whole: the size (8) and CRC-32C (4) of the file it
//      replaces (size -1: none yet), then of the new file, whose bytes wait
//      beside it as "<file>.grupa";
// and last the CRC-32C of everything before it. The commit is made when the
// record has its name (it is written whole and renamed into place): every
// journal written for it then holds its records unconfirmed, and every new
// file waits beside its list. Then each journal is confirmed and each file
// written, and the record goes. A kill before the record leaves nothing
// confirmed (the journals' new records are dropped at the next reading, the
// waiting files removed); a kill after it is finished at the next reading of
// any list of the folder (CompleteCommitGroup), and before a backup takes
// the folder (FinishPendingCommit).
//
// The record is tied to its folder, not to a path: it is finished only on
// the files beside it, whichever path the folder is read by (a copy, a move,
// another mount point), and each part only where it is the one the record
// wrote: the journal's header names what the record says and holds the
// length it confirms; the file holds the bytes it replaces (or the new
// ones), and the waiting file the size and sum of the new ones. Records of
// the form before ("VQXZATWIERDZ") named their files by the absolute path of
// the copy that wrote them: only the last part of each path is taken, beside
// the record, and checked alike; the path itself is never followed. A record
// that names anything but a file beside it, or that is damaged, is kept
// aside with the waiting files of the folder and copies of the journals
// holding unconfirmed records, and the user is told. So is a made commit
// with a part that cannot be used (a waiting file changed, cut short or
// gone; a journal cut below the length the record confirms, gone, or of
// another form of the file; a file that is neither the one replaced nor the
// new one): every part is kept aside as found, byte for byte, and the commit
// is applied in none of its parts when none was applied yet, else in all the
// parts that can be used, and the user is told which.
constexpr char kGroupMagic[12] = {'V', 'Q', 'X', 'Z', 'A', 'T', 'W', 'I', 'E', 'R', 'D', '2'};
constexpr char kOldGroupMagic[12] = {'V', 'Q', 'X', 'Z', 'A', 'T', 'W', 'I', 'E', 'R', 'D', 'Z'};
constexpr qint64 kGroupLimit = qint64(1) << 20;

std::function<void(const char *)> &groupHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

void groupStep(const char *step)
{
    if (groupHook())
        groupHook()(step);
}


void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void putText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    putUInt32(out, quint32(utf8.size()));
    out += utf8;
}

struct TGroupEntry {
    int Kind = 0; // 1 journal, 2 file written whole
    QString File; // the file's name in the record's folder
    QByteArray Name; // 1: the journal's header name part
    qint64 Length = 0;
    quint32 Turn = 0;
    qint64 OldSize = 0, NewSize = 0;
    quint32 OldSum = 0, NewSum = 0;
};

QByteArray groupBytes(const QList<TGroupEntry> &entries)
{
    QByteArray out(kGroupMagic, sizeof kGroupMagic);
    putUInt32(out, quint32(entries.size()));
    for (const TGroupEntry &e : entries) {
        out.append(char(e.Kind));
        putText(out, e.File);
        if (e.Kind == 1) {
            out += e.Name;
            putUInt64(out, quint64(e.Length));
            putUInt32(out, e.Turn);
        } else {
            putUInt64(out, quint64(e.OldSize));
            putUInt32(out, e.OldSum);
            putUInt64(out, quint64(e.NewSize));
            putUInt32(out, e.NewSum);
        }
    }
    putUInt32(out, Crc32c(out.constData(), out.size()));
    return out;
}

// A name of a file in the record's folder itself.
bool bareName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

enum class TGroupRead { Read, Damaged, Elsewhere };

// The record's entries, each naming its file within the record's folder.
// Elsewhere: whole, but naming something other than a file beside it (or
// one file twice); the names it gives are in elsewhere.
TGroupRead parseGroup(const QByteArray &bytes, QList<TGroupEntry> &entries, QStringList &elsewhere)
{
    const bool old = bytes.startsWith(QByteArray(kOldGroupMagic, sizeof kOldGroupMagic));
    if (bytes.size() < qint64(sizeof kGroupMagic) + 8 ||
        (!old && !bytes.startsWith(QByteArray(kGroupMagic, sizeof kGroupMagic))) ||
        Crc32c(bytes.constData(), bytes.size() - 4) != takeUInt32(bytes.constData() + bytes.size() - 4))
        return TGroupRead::Damaged;
    const qint64 end = bytes.size() - 4;
    qint64 at = sizeof kGroupMagic;
    const auto need = [&](qint64 n) { return end - at >= n; };
    const quint32 count = takeUInt32(bytes.constData() + at);
    at += 4;
    std::set<QString> named;
    for (quint32 i = 0; i < count; ++i) {
        TGroupEntry e;
        if (!need(5))
            return TGroupRead::Damaged;
        e.Kind = bytes.at(at);
        const quint32 length = takeUInt32(bytes.constData() + at + 1);
        at += 5;
        if (!need(length))
            return TGroupRead::Damaged;
        const QString written = QString::fromUtf8(bytes.constData() + at, length);
        // The form before named the file by the writer's path: its last part
        // is the file beside the record.
        e.File = old ? written.section(QLatin1Char('/'), -1) : written;
        if (!bareName(e.File) || !named.insert(e.File).second)
            elsewhere << written;
        at += length;
        const char *p = bytes.constData() + at;
        if (e.Kind == 1 && need(kNameSize + 12)) {
            e.Name = bytes.mid(at, kNameSize);
            e.Length = qint64(qFromLittleEndian<quint64>(p + kNameSize));
            e.Turn = takeUInt32(p + kNameSize + 8);
            at += kNameSize + 12;
        } else if (e.Kind == 2 && need(24)) {
            e.OldSize = qint64(qFromLittleEndian<quint64>(p));
            e.OldSum = takeUInt32(p + 8);
            e.NewSize = qint64(qFromLittleEndian<quint64>(p + 12));
            e.NewSum = takeUInt32(p + 20);
            at += 24;
        } else {
            return TGroupRead::Damaged;
        }
        entries << e;
    }
    if (at != end)
        return TGroupRead::Damaged;
    return elsewhere.isEmpty() ? TGroupRead::Read : TGroupRead::Elsewhere;
}

// One list's part of a made commit as it lies beside the record.
enum class TPartState { Applied, Usable, Unusable };
struct TGroupPart {
    TGroupEntry Entry;
    QString File; // the entry's file beside the record
    TPartState State = TPartState::Usable;
    QString Holds; // what the part brings, for the user
    QString Why;   // Unusable: what is wrong with it
    // 1: the journal as found; 2: the bytes waiting, when they could be read.
    QByteArray Bytes;
    bool HaveBytes = false;
    // 2: the journal of the file replaced (folded into the new bytes).
    bool OldJournal = false;
};

QString recordsText(int n)
{
    return n == 1 ? QStringLiteral(u"1 zapis") : QStringLiteral(u"%1 zapisów").arg(n);
}

TGroupPart journalPart(const TGroupEntry &e, const QString &file)
{
    TGroupPart part;
    part.Entry = e;
    part.File = file;
    const QString journal = JournalNameOf(file);
    const QString name = QFileInfo(journal).fileName();
    QString error;
    switch (ReadSideFile(journal, part.Bytes, JournalLimitBytes, &error)) {
    case TReadResult::Missing:
        part.State = TPartState::Unusable;
        part.Why = QStringLiteral(u"nie ma dziennika %1").arg(name);
        return part;
    case TReadResult::Failed:
        part.State = TPartState::Unusable;
        part.Why = error;
        return part;
    case TReadResult::Read:
        break;
    }
    part.HaveBytes = true;
    const TConfirmed now = slotsOf(part.Bytes);
    const qint64 from = now.Valid ? qMax(now.Length, kHeaderSize) : kHeaderSize;
    int damaged = 0;
    const int records =
        part.Bytes.size() > from ? int(recordsOf(part.Bytes.left(qMin<qint64>(e.Length, part.Bytes.size())), from, damaged).size())
                                 : 0;
    part.Holds = QStringLiteral(u"%1 dopisanych danych w dzienniku %2").arg(recordsText(records), name);
    if (part.Bytes.startsWith(e.Name) && now.Valid && now.Turn >= e.Turn && now.Length >= e.Length)
        part.Holds = QStringLiteral(u"dopisane dane w dzienniku %1").arg(name);
    if (!part.Bytes.startsWith(e.Name)) {
        part.State = TPartState::Unusable;
        part.Why = QStringLiteral(u"dziennik %1 nie jest tym, który zapisano dla tej zmiany (należy do innej "
                                  u"postaci pliku danych)")
                       .arg(name);
    } else if (now.Valid && now.Turn >= e.Turn && now.Length >= e.Length) {
        part.State = TPartState::Applied;
    } else if (part.Bytes.size() < e.Length) {
        part.State = TPartState::Unusable;
        part.Why = QStringLiteral(u"dziennik %1 jest ucięty: ma %2 bajtów, a zmiana obejmuje %3")
                       .arg(name)
                       .arg(part.Bytes.size())
                       .arg(e.Length);
    }
    return part;
}

TGroupPart filePart(const TGroupEntry &e, const QString &file)
{
    TGroupPart part;
    part.Entry = e;
    part.File = file;
    const QString waiting = waitingNameOf(file);
    const QString name = QFileInfo(file).fileName();
    const QString waitingName = QFileInfo(waiting).fileName();
    part.Holds = QStringLiteral(u"nowa postać pliku %1 (%2 bajtów) w pliku %3").arg(name).arg(e.NewSize).arg(waitingName);
    QByteArray now;
    QString error;
    const TReadResult read = ReadWholeFile(file, now, &error);
    if (read == TReadResult::Read && now.size() == e.NewSize && Crc32c(now.constData(), now.size()) == e.NewSum) {
        part.State = TPartState::Applied;
        return part;
    }
    const bool stillOld = e.OldSize < 0 ? read == TReadResult::Missing
                                        : read == TReadResult::Read && now.size() == e.OldSize &&
                                              Crc32c(now.constData(), now.size()) == e.OldSum;
    now.clear();
    const TReadResult waited = ReadSideFile(waiting, part.Bytes, -1, &error);
    part.HaveBytes = waited == TReadResult::Read;
    if (!stillOld) {
        part.State = TPartState::Unusable;
        part.Why = read == TReadResult::Failed
                       ? error
                       : QStringLiteral(u"plik %1 nie jest ani tym, który ta zmiana zastępuje, ani nowym").arg(name);
    } else if (waited == TReadResult::Missing) {
        part.State = TPartState::Unusable;
        part.Why = QStringLiteral(u"nie ma pliku %1").arg(waitingName);
    } else if (waited == TReadResult::Failed) {
        part.State = TPartState::Unusable;
        part.Why = error;
    } else if (part.Bytes.size() != e.NewSize) {
        part.State = TPartState::Unusable;
        part.Why = QStringLiteral(u"plik %1 ma %2 bajtów zamiast %3").arg(waitingName).arg(part.Bytes.size()).arg(e.NewSize);
    } else if (Crc32c(part.Bytes.constData(), part.Bytes.size()) != e.NewSum) {
        part.State = TPartState::Unusable;
        part.Why = QStringLiteral(u"plik %1 jest uszkodzony (suma kontrolna się nie zgadza)").arg(waitingName);
    }
    if (part.State == TPartState::Usable && e.OldSize >= 0) {
        TJournalState named;
        named.ContentSize = e.OldSize;
        named.ContentSum = e.OldSum;
        QByteArray journal;
        part.OldJournal = ReadSideFile(JournalNameOf(file), journal, JournalLimitBytes) == TReadResult::Read &&
                          journal.startsWith(journalName(named));
    }
    return part;
}

// Confirms a journal written for a commit made: the slot of the entry's turn
// takes its length, when the journal is still the one named (its header),
// holds that many bytes and is confirmed less far.
void confirmEntry(const TGroupPart &part)
{
    const TGroupEntry &e = part.Entry;
    const QByteArray name = QFile::encodeName(JournalNameOf(part.File));
    const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    QByteArray header(kHeaderSize, '\0');
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= e.Length &&
        ::pread(fd, header.data(), size_t(kHeaderSize), 0) == kHeaderSize && header.startsWith(e.Name)) {
        const TConfirmed now = slotsOf(header);
        if (now.Valid && now.Length < e.Length && now.Turn < e.Turn) {
            const QByteArray slot = slotOf(e.Name, e.Length, e.Turn);
            if (WriteWhole(fd, slot.constData(), slot.size(), slotOffset(e.Turn)))
                ::fsync(fd);
        }
    }
    ::close(fd);
}

// Writes a file of a commit made from the bytes that waited beside it (the
// part checked it is still the file it replaces); its journal, folded into
// the new bytes, goes with it. False when it could not be written.
bool writeWaitingFile(const TGroupPart &part, tVqxList *reading)
{
    const QString journal = JournalNameOf(part.File);
    // The list being read may hold its file already: its lock passes to the
    // new file.
    const bool own = reading && reading->FileName == part.File && reading->Locked && reading->LockHandle >= 0;
    int handle = own ? reading->LockHandle : -1;
    QString error;
    TReplaceHooks hooks;
    hooks.AfterRename = [&] {
        if (part.OldJournal)
            RemoveSideFile(journal);
    };
    const TReplaceResult result = ReplaceDataFile(part.File, part.Bytes, true, handle, error, nullptr, nullptr, &hooks);
    if (own)
        reading->LockHandle = handle;
    if (result != TReplaceResult::Written) {
        LogError(QStringLiteral(u"Nie dokończyłem zatwierdzenia zmian w pliku ") + part.File + QLatin1Char('\t') + error);
        return false;
    }
    return true;
}

// Whether another copy of the program holds the file: the copy that wrote
// the record may be finishing it now.
bool heldByAnother(const QString &file)
{
    for (const auto &[list, state] : journalStates())
        if (list->FileName == file && list->Locked && list->LockHandle >= 0)
            return false;
    return IsDataFileBusy(file);
}

// The journals of the folder holding records past their confirmed length
// (records of a commit that may have been made), copied aside as found.
QStringList copyUnconfirmedJournals(const QString &folder)
{
    QStringList kept;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.dopisane")}, QDir::Files | QDir::Hidden)) {
        const QString journal = dir.filePath(name);
        QByteArray bytes;
        if (ReadSideFile(journal, bytes, JournalLimitBytes) != TReadResult::Read)
            continue;
        const TConfirmed confirmed = slotsOf(bytes);
        if (confirmed.Valid && confirmed.Length >= bytes.size())
            continue;
        QString error;
        const QString aside = SideFileNameOf(journal, QStringLiteral(u"oryginał"));
        if (CreateSideFile(aside, bytes, &error))
            kept << aside;
        else
            LogError(error);
    }
    return kept;
}

void tellGroup(const QString &text)
{
    LogError(text);
    UiHooks().MessageDialog(text);
}

QString listedFiles(const QStringList &files)
{
    QString text;
    for (const QString &file : files)
        text += QStringLiteral("\r\n") + file;
    return text;
}

// A record that cannot be finished on the files beside it (damaged, or
// naming files elsewhere): kept aside with every waiting file of its folder
// and a copy of each journal holding unconfirmed records; told.
void keepUnreadableGroup(const QString &folder, const QString &group, const QByteArray &bytes, const QString &why)
{
    QStringList kept, failed;
    QString error;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.grupa")}, QDir::Files | QDir::Hidden)) {
        const QString waiting = dir.filePath(name);
        if (waiting == group)
            continue;
        const QString aside = keepAside(waiting, QByteArray(), false, error);
        if (aside.isEmpty())
            failed << error;
        else
            kept << aside;
    }
    kept << copyUnconfirmedJournals(folder);
    const QString aside = keepAside(group, bytes, true, error);
    if (aside.isEmpty())
        failed << error;
    else
        kept.prepend(aside);
    QString text = QStringLiteral(u"!Zapis zatwierdzenia zmian kilku plików danych %1 %2, więc ostatnia zmiana "
                                  u"zapisana razem w kilku plikach danych nie została wprowadzona. Sprawdź ostatnio "
                                  u"wprowadzone dokumenty i stany magazynowe.")
                       .arg(group, why);
    if (!kept.isEmpty())
        text += QStringLiteral(u"\r\nZapis i części tej zmiany w postaci, w jakiej je zastałem, zachowałem w "
                               u"plikach:") +
                listedFiles(kept);
    if (!failed.isEmpty())
        text += QStringLiteral(u"\r\nNie udało się odłożyć:") + listedFiles(failed);
    tellGroup(text);
}

// Finishes the commit whose record lies in the folder, if any (reading: the
// list about to be read, which may hold its file). False when a record is
// left there: another copy holds a file of it (it may be finishing it), or
// the record could not be read or kept aside.
bool finishGroupIn(const QString &folder, tVqxList *reading)
{
    const QString group = groupNameIn(folder);
    if (!NameTaken(group))
        return true;
    QByteArray bytes;
    QString error;
    if (ReadSideFile(group, bytes, kGroupLimit, &error) != TReadResult::Read) {
        LogError(error);
        return false;
    }
    QList<TGroupEntry> entries;
    QStringList elsewhere;
    switch (parseGroup(bytes, entries, elsewhere)) {
    case TGroupRead::Damaged:
        // Written whole and renamed into place: damaged since. Which changes
        // it confirmed is not known.
        keepUnreadableGroup(folder, group, bytes, QStringLiteral(u"jest uszkodzony"));
        return !NameTaken(group);
    case TGroupRead::Elsewhere:
        keepUnreadableGroup(folder, group, bytes,
                            QStringLiteral(u"wskazuje pliki spoza swojego folderu (%1)")
                                .arg(elsewhere.join(QStringLiteral(", "))));
        return !NameTaken(group);
    case TGroupRead::Read:
        break;
    }
    QList<TGroupPart> parts;
    for (const TGroupEntry &e : entries) {
        const QString file = folder + QLatin1Char('/') + e.File;
        // The copy that made the commit (it holds the files) finishes it.
        if (!(reading && reading->FileName == file) && heldByAnother(file))
            return false;
        parts << (e.Kind == 1 ? journalPart(e, file) : filePart(e, file));
    }
    bool applied = false, unusable = false;
    for (const TGroupPart &part : parts) {
        applied = applied || part.State == TPartState::Applied;
        unusable = unusable || part.State == TPartState::Unusable;
    }
    if (!unusable) {
        for (const TGroupPart &part : parts)
            if (part.State == TPartState::Usable && part.Entry.Kind == 1)
                confirmEntry(part);
        bool all = true;
        for (const TGroupPart &part : parts) {
            if (part.Entry.Kind != 2)
                continue;
            if (part.State == TPartState::Usable && !writeWaitingFile(part, reading)) {
                all = false;
                continue;
            }
            // Written (now or before the kill): the journal it folded in and
            // the bytes that waited go.
            if (part.State == TPartState::Applied && part.Entry.OldSize >= 0) {
                TJournalState named;
                named.ContentSize = part.Entry.OldSize;
                named.ContentSum = part.Entry.OldSum;
                QByteArray journal;
                if (ReadSideFile(JournalNameOf(part.File), journal, JournalLimitBytes) == TReadResult::Read &&
                    journal.startsWith(journalName(named)))
                    RemoveSideFile(JournalNameOf(part.File));
            }
            RemoveSideFile(waitingNameOf(part.File));
        }
        // A file that could not be written keeps the record for the next
        // reading.
        if (!all)
            return false;
        RemoveSideFile(group);
        return true;
    }
    // The copy that wrote the record may have finished it meanwhile (and
    // released its files): only a record still there, as read, is judged.
    QByteArray again;
    if (ReadSideFile(group, again, kGroupLimit) != TReadResult::Read || again != bytes)
        return !NameTaken(group);
    // A part cannot be used. Every part is kept aside as found first: the
    // journals copied (they stay, with what they confirmed before), the
    // waiting files moved.
    QStringList kept, failed;
    for (TGroupPart &part : parts) {
        if (part.Entry.Kind == 1 && part.HaveBytes) {
            const QString aside = SideFileNameOf(JournalNameOf(part.File), QStringLiteral(u"oryginał"));
            if (CreateSideFile(aside, part.Bytes, &error))
                kept << aside;
            else
                failed << error;
        } else if (part.Entry.Kind == 2 && NameTaken(waitingNameOf(part.File))) {
            const QString aside = keepAside(waitingNameOf(part.File), part.Bytes, part.HaveBytes, error);
            if (aside.isEmpty())
                failed << error;
            else
                kept << aside;
        }
    }
    // Applied in none of its parts while none is, so that no document goes
    // without the stock it moves; once a part is on disk, in all the parts
    // that can be used.
    QString lines;
    for (const TGroupPart &part : parts) {
        bool done = part.State == TPartState::Applied;
        if (applied && part.State == TPartState::Usable) {
            if (part.Entry.Kind == 1) {
                confirmEntry(part);
                done = true;
            } else {
                done = writeWaitingFile(part, reading);
            }
        }
        lines += QStringLiteral("\r\n- ") + QFileInfo(part.File).fileName() + QStringLiteral(": ") +
                 (part.Entry.Kind == 2 && part.State == TPartState::Applied
                      ? QStringLiteral(u"nowa postać pliku")
                      : part.Holds) +
                 (part.State == TPartState::Unusable ? QStringLiteral(u" - nie do użycia: ") + part.Why
                  : done                              ? QStringLiteral(u" - wprowadzone")
                                                      : QStringLiteral(u" - niewprowadzone"));
    }
    const QString aside = keepAside(group, bytes, true, error);
    if (aside.isEmpty())
        failed << error;
    else
        kept.prepend(aside);
    QString text =
        QStringLiteral(u"!Ostatniej zmiany zapisanej razem w kilku plikach danych nie dało się dokończyć w całości, "
                       u"bo jej część nie nadaje się do użycia.\r\nZmiana dotyczy plików:") +
        lines + QStringLiteral("\r\n") +
        (applied ? QStringLiteral(u"Część tej zmiany była już zapisana, więc wprowadziłem wszystkie części, których "
                                  u"mogłem użyć; części nie do użycia brakuje.")
                 : QStringLiteral(u"Nie wprowadziłem żadnej jej części: pliki danych są takie, jak przed tą zmianą.")) +
        QStringLiteral(u" Sprawdź ostatnio wprowadzone dokumenty i stany magazynowe.");
    if (!kept.isEmpty())
        text += QStringLiteral(u"\r\nZapis i części tej zmiany w postaci, w jakiej je zastałem, zachowałem w plikach:") +
                listedFiles(kept);
    if (!failed.isEmpty())
        text += QStringLiteral(u"\r\nNie udało się odłożyć:") + listedFiles(failed);
    tellGroup(text);
    return !NameTaken(group);
}

} // namespace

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
                state.Durable = true;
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

bool SaveListsChangesTogether(const QList<tVqxList *> &lists, QString *notMade)
{
    const auto refuse = [notMade](const QString &why) {
        if (notMade)
            *notMade = why;
        return false;
    };
    if (notMade)
        notMade->clear();
    if (lists.size() < 2)
        return refuse(QStringLiteral(u"mniej niż dwa pliki do zapisania razem"));
    const QString folder = QFileInfo(lists.first()->FileName).absolutePath();
    // Each list read whole, in one folder, as this copy read or wrote it,
    // held by this copy or by nobody (a list let go around a dialog).
    for (tVqxList *list : lists) {
        const QString &file = list->FileName;
        if (ListChangesDurable(*list))
            return refuse(file + QStringLiteral(u": nie ma w nim zmian do zapisania"));
        if (list->Unloaded || file.isEmpty())
            return refuse(file + QStringLiteral(u": plik nie został wczytany w całości"));
        if (QFileInfo(file).absolutePath() != folder)
            return refuse(file + QStringLiteral(u": plik leży w innym folderze niż pozostałe"));
        if (list->ChangedOnDisk())
            return refuse(file + QStringLiteral(u": plik został zmieniony przez inny program"));
        if (!JournalAsKnown(*list))
            return refuse(JournalNameOf(file) + QStringLiteral(u": dziennik został zmieniony przez inny program"));
        const bool held = list->Locked && list->LockHandle >= 0 && LockHoldsFile(list->LockHandle, file);
        if (!held && (list->Locked || list->IsFileBusy()))
            return refuse(LockInfoText(file));
    }
    struct TMember {
        tVqxList *List;
        bool Journal = false;
    };
    QList<TMember> members;
    QList<TGroupEntry> entries;
    // Anything that fails before the record is written leaves nothing
    // confirmed: the lists are saved one by one, each whole.
    const auto giveUp = [&](const QString &why) {
        LogError(QStringLiteral(u"Nie zatwierdziłem zmian kilku plików razem (nie zapisuję żadnego z nich): ") + why);
        if (notMade)
            *notMade = why;
        for (const TMember &m : members) {
            if (m.Journal) {
                TJournalState &state = stateOf(*m.List);
                state.AppendOnly = false;
                state.Durable = false;
                state.Written = state.Confirmed;
            } else {
                RemoveSideFile(waitingNameOf(m.List->FileName));
            }
        }
        return false;
    };
    for (tVqxList *list : lists) {
        TJournalState &state = stateOf(*list);
        QList<qsizetype> positions;
        QString error;
        // The record names the file within its folder.
        const QString name = QFileInfo(list->FileName).fileName();
        try {
            if (journalPositions(*list, state, positions)) {
                bool changed = false;
                if (appendToJournal(*list, state, positions, changed, error, false)) {
                    members << TMember{list, true};
                    if (state.Written != state.Confirmed)
                        entries << TGroupEntry{1, name, journalName(state), state.Written, state.Turn + 1, 0, 0, 0, 0};
                    continue;
                }
                LogError(QStringLiteral(u"Nie dopisałem danych do dziennika pliku (zapisuję cały plik): ") + error);
            }
            // A file not there yet is written new (its size taken as -1).
            const bool exists = QFileInfo::exists(list->FileName);
            if (exists && !knowContent(*list, state))
                return giveUp(list->FileName + QStringLiteral(u": nie mogę odczytać pliku danych"));
            tVqxStream stream;
            list->SaveDataImage(stream);
            const QByteArray bytes = stream.TakeBytes();
            if (!WriteSideFile(waitingNameOf(list->FileName), bytes, &error))
                return giveUp(error);
            members << TMember{list, false};
            TGroupEntry e;
            e.Kind = 2;
            e.File = name;
            e.OldSize = exists ? state.ContentSize : -1;
            e.OldSum = exists ? state.ContentSum : 0;
            e.NewSize = bytes.size();
            e.NewSum = Crc32c(bytes.constData(), bytes.size());
            entries << e;
        } catch (const Exception &e) {
            return giveUp(e.Message());
        }
    }
    groupStep("written");
    const QString group = groupNameIn(folder);
    QString error;
    if (!entries.isEmpty() && !WriteSideFile(group, groupBytes(entries), &error))
        return giveUp(error);
    syncFolder(folder);
    groupStep("made");
    // Made: from here on each list finishes its part (a kill meanwhile is
    // finished at the next reading).
    bool all = true;
    QList<tVqxList *> unconfirmed;
    for (const TMember &m : members) {
        TJournalState &state = stateOf(*m.List);
        if (!m.Journal)
            continue;
        const int fd = ::open(QFile::encodeName(JournalNameOf(m.List->FileName)).constData(),
                              O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && FileStampOfOpenFile(fd) == state.Known && confirmWritten(fd, state, error)) {
            state.Durable = true;
        } else {
            LogError(QStringLiteral(u"Nie potwierdziłem dziennika pliku (zapisuję cały plik): ") + m.List->FileName);
            state.AppendOnly = false;
            unconfirmed << m.List;
        }
        if (fd >= 0)
            ::close(fd);
    }
    groupStep("confirmed");
    for (const TMember &m : members)
        if (!m.Journal && !m.List->Save())
            all = false;
    // A journal that could not be confirmed: its list is written whole now,
    // which finishes its part, so that no record is left behind to name a
    // journal a later save folds in.
    for (tVqxList *list : unconfirmed)
        if (!list->Save())
            all = false;
    if (all)
        RemoveSideFile(group);
    return all;
}

void SetCommitGroupHook(std::function<void(const char *step)> hook) { groupHook() = std::move(hook); }

void CompleteCommitGroup(tVqxList &list, const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!NameTaken(groupNameIn(folder))) {
        // New bytes of a commit killed before its record: never confirmed.
        const QString waiting = waitingNameOf(fileName);
        if (NameTaken(waiting) && (list.Locked || !IsDataFileBusy(fileName)))
            RemoveSideFile(waiting);
        return;
    }
    finishGroupIn(folder, &list);
}

bool FinishPendingCommit(const QString &folder) { return finishGroupIn(QFileInfo(folder + QStringLiteral("/")).absolutePath(), nullptr); }

namespace {

// Whether the journal extends exactly the file's bytes with whole records:
// its header names them, and every byte after it belongs to a whole record.
bool journalExtendsWhole(const QByteArray &journal, const QByteArray &file)
{
    TJournalState named;
    named.ContentSize = file.size();
    named.ContentSum = Crc32c(file.constData(), file.size());
    // Only what is confirmed: the holder may be writing past it.
    const TConfirmed confirmed = confirmedOf(journal);
    if (!confirmed.Valid || !journal.startsWith(journalName(named)))
        return false;
    int damaged = 0;
    recordsOf(journal.left(confirmed.Length), kHeaderSize, damaged);
    return damaged == 0;
}

// One read of the file, then of its journal.
TStoredStateResult readStoredState(const QString &fileName, TStoredState &state, QString &error)
{
    state = TStoredState();
    switch (ReadWholeFile(fileName, state.File, &error, &state.FileStamp)) {
    case TReadResult::Missing:
        return TStoredStateResult::Missing;
    case TReadResult::Failed:
        return TStoredStateResult::Failed;
    case TReadResult::Read:
        break;
    }
    switch (ReadSideFile(JournalNameOf(fileName), state.Journal, -1, &error)) {
    case TReadResult::Missing:
        return TStoredStateResult::Taken;
    case TReadResult::Failed:
        return TStoredStateResult::Failed;
    case TReadResult::Read:
        break;
    }
    state.HasJournal = true;
    return TStoredStateResult::Taken;
}

bool sameStoredState(const TStoredState &a, const TStoredState &b)
{
    return a.FileStamp == b.FileStamp && a.HasJournal == b.HasJournal && a.Journal == b.Journal;
}

} // namespace

namespace {

std::function<void()> &storedStateRetryHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void SetStoredStateRetryHook(std::function<void()> hook) { storedStateRetryHook() = std::move(hook); }

TStoredStateResult TakeStoredState(const QString &fileName, TStoredState &state, QString &error, int waitMs)
{
    QElapsedTimer timer;
    timer.start();
    TStoredState earlier;
    bool haveEarlier = false;
    for (;;) {
        const int handle = LockDataFile(fileName);
        if (handle >= 0) {
            // The lock holds the file the name names (another copy may have
            // put a new one in its place between the open and the lock).
            if (LockHoldsFile(handle, fileName)) {
                const TStoredStateResult result = readStoredState(fileName, state, error);
                UnlockDataFile(handle);
                return result;
            }
            UnlockDataFile(handle);
        } else {
            // Held by another copy (or a file that cannot be locked): read as
            // it lies, while the holder may append or write it whole.
            const TStoredStateResult result = readStoredState(fileName, state, error);
            if (result != TStoredStateResult::Taken)
                return result;
            if (FileStampOf(fileName) == state.FileStamp) {
                if (!state.HasJournal || journalExtendsWhole(state.Journal, state.File))
                    return TStoredStateResult::Taken;
                // Not whole, and the same as the read before: it lies so.
                if (haveEarlier && sameStoredState(earlier, state))
                    return TStoredStateResult::Taken;
                earlier = state;
                haveEarlier = true;
            }
            if (storedStateRetryHook())
                storedStateRetryHook()();
        }
        if (timer.elapsed() > waitMs) {
            state = TStoredState();
            error = LockInfoText(fileName);
            return TStoredStateResult::Busy;
        }
        QThread::msleep(50);
    }
}

TStoredStateResult TakeStoredStatesTogether(const QStringList &fileNames, QList<TStoredFileState> &taken,
                                            QString &error, int waitMs)
{
    QElapsedTimer timer;
    timer.start();
    QStringList folders;
    for (const QString &file : fileNames) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    const auto anyRecord = [&] {
        for (const QString &folder : folders)
            if (NameTaken(groupNameIn(folder)))
                return true;
        return false;
    };
    for (;;) {
        // A commit cut short is finished first (one another copy is making
        // now is left to it).
        for (const QString &folder : folders)
            finishGroupIn(folder, nullptr);
        // Taken once, then looked at again: when nothing changed between the
        // two and no commit was under way at the start of either, every file
        // lay as taken at the moment the first taking ended, and any commit
        // made in between was whole on disk before each of its files was
        // taken (its record goes only after its last part).
        const bool before = anyRecord();
        taken.clear();
        for (const QString &file : fileNames) {
            TStoredFileState one;
            one.FileName = file;
            one.Result = TakeStoredState(file, one.State, one.Error,
                                         int(qMax<qint64>(0, waitMs - timer.elapsed())));
            taken << one;
        }
        // A file not taken (each says why) goes into no copy.
        bool same = !before && !anyRecord();
        for (const TStoredFileState &one : std::as_const(taken)) {
            if (!same)
                break;
            if (one.Result == TStoredStateResult::Busy || one.Result == TStoredStateResult::Failed)
                continue;
            const TFileStamp now = FileStampOf(one.FileName);
            if (one.Result == TStoredStateResult::Missing) {
                same = !now.Exists;
                continue;
            }
            QByteArray journal;
            const TReadResult read = ReadSideFile(JournalNameOf(one.FileName), journal, -1);
            same = now == one.State.FileStamp &&
                   (one.State.HasJournal ? read == TReadResult::Read && journal == one.State.Journal
                                         : read == TReadResult::Missing);
        }
        if (same)
            return TStoredStateResult::Taken;
        if (timer.elapsed() > waitMs) {
            taken.clear();
            // Who writes: the holder of a file held now, else of the first.
            QString held = fileNames.isEmpty() ? QString() : fileNames.first();
            for (const QString &file : fileNames)
                if (IsDataFileBusy(file)) {
                    held = file;
                    break;
                }
            error = QStringLiteral(u"inna kopia programu cały czas zapisuje zmiany w tych plikach i nie było chwili, "
                                   u"w której dałoby się je odczytać razem. Zamknij tę kopię programu albo poczekaj, "
                                   u"aż skończy zapisywać, i spróbuj jeszcze raz.") +
                    (held.isEmpty() ? QString() : QStringLiteral("\r\n") + LockInfoText(held));
            return TStoredStateResult::Busy;
        }
        QThread::msleep(20);
    }
}

int ReadJournalOfStoredState(tVqxList &list, const TStoredState &state, QString &why)
{
    why.clear();
    if (!state.HasJournal)
        return 0;
    TJournalState named;
    named.ContentSize = state.File.size();
    named.ContentSum = Crc32c(state.File.constData(), state.File.size());
    QByteArray body = state.Journal;
    qint64 markSize = 0;
    quint32 markSum = 0;
    if (foldedInto(body, markSize, markSum)) {
        // Folded into the file taken: the file holds all of it.
        if (markSize == named.ContentSize && markSum == named.ContentSum)
            return 0;
        body.chop(kFoldMarkSize);
    }
    if (body.size() > JournalLimitBytes) {
        why = QStringLiteral(u"Dziennik jest większy niż %1 MB, więc go nie wczytałem.").arg(JournalLimitBytes >> 20);
        return 0;
    }
    // Nothing in it was ever confirmed.
    if (headerCutShort(body, journalHeader(named)))
        return 0;
    if (!body.startsWith(QByteArray(kMagic, sizeof kMagic))) {
        why = QStringLiteral(u"Dziennik ma inną postać niż zapisy tej wersji programu, więc nie dołączyłem żadnego "
                             u"z jego zapisów.");
        return 0;
    }
    // Only the confirmed records count, as at any read of the list.
    const TConfirmed confirmed = confirmedOf(body);
    int damaged = 0;
    const QList<TJournalRecord> records =
        recordsOf(body.left(confirmed.Valid ? confirmed.Length : body.size()), kHeaderSize, damaged);
    if (confirmed.Valid && records.isEmpty() && damaged == 0)
        return 0;
    if (!body.startsWith(journalName(named))) {
        why = QStringLiteral(u"Dziennik nie należy do obecnej postaci pliku danych (plik zapisano lub podmieniono "
                             u"później albo dziennik jest uszkodzony), więc nie dołączyłem żadnego z jego zapisów.");
        return 0;
    }
    const int added = foldInSaying(list, records, damaged, why);
    if (!confirmed.Valid)
        why += (why.isEmpty() ? QString() : QStringLiteral(u"\r\n")) +
               QStringLiteral(u"Nagłówek dziennika jest uszkodzony albo dziennik jest krótszy, niż podaje nagłówek, "
                              u"więc dołączyłem wszystkie jego całe zapisy.");
    return added;
}
