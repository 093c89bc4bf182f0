#include "data/JournalFormat.h"

#include "core/Crc32c.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace JournalFormat {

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

QByteArray journalName(qint64 contentSize, quint32 contentSum)
{
    QByteArray header(kMagic, sizeof kMagic);
    putUInt64(header, quint64(contentSize));
    putUInt32(header, contentSum);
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

QByteArray journalHeader(qint64 contentSize, quint32 contentSum)
{
    const QByteArray name = journalName(contentSize, contentSum);
    return name + slotOf(name, kHeaderSize, 0) + slotOf(name, kHeaderSize, 0);
}

// The slot written by the confirmation of turn.
qint64 slotOffset(quint32 turn) { return kNameSize + kSlotSize * qint64(turn % 2); }

namespace {

// The check of a record: an image's sums its mark first.
quint32 recordCheck(bool image, const char *head, const char *object, qint64 length)
{
    quint32 check = image ? Crc32c(kImageMark, sizeof kImageMark) : 0;
    check = Crc32c(head, 12, check);
    return Crc32c(object, length, check);
}

} // namespace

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

TJournalBytes::TJournalBytes(const QByteArray &bytes) : m_bytes(bytes), m_size(bytes.size()) {}

TJournalBytes::TJournalBytes(qint64 size, TRead read) : m_size(size), m_read(std::move(read)) {}

const char *TJournalBytes::At(qint64 at, qint64 length)
{
    if (at < 0 || length < 0 || at + length > m_size || m_failed)
        return nullptr;
    if (!m_read)
        return m_bytes.constData() + at;
    if (at < m_start || at + length > m_start + m_filled) {
        // The window moves on to at, as far as it reaches (a record longer
        // than it takes a larger one).
        constexpr qint64 kWindow = qint64(1) << 20;
        const qint64 want = qMin(qMax(length, kWindow), m_size - at);
        if (m_bytes.size() < want)
            m_bytes.resize(qsizetype(want));
        m_start = at;
        m_filled = 0;
        if (!m_read(m_bytes.data(), at, want)) {
            m_failed = true;
            m_bytes = QByteArray();
            return nullptr;
        }
        m_filled = want;
    }
    return m_bytes.constData() + (at - m_start);
}

namespace {

// Whether one of the known marks starts at (or, cut: what is left of one).
bool markAt(TJournalBytes &bytes, qint64 at, bool cut = false)
{
    const qint64 n = qMin<qint64>(4, bytes.Size() - at);
    if (n <= 0 || (n < 4 && !cut))
        return false;
    const char *p = bytes.At(at, n);
    return p && (std::memcmp(p, kMark, size_t(n)) == 0 || std::memcmp(p, kImageMark, size_t(n)) == 0);
}

// Whether a whole record starts at: a known mark, its check over its fields
// and its object, an appended object's slot no later than its number.
bool recordAt(TJournalBytes &bytes, qint64 at, TJournalRecord &record)
{
    if (bytes.Size() - at < kRecordHead || !markAt(bytes, at))
        return false;
    const char *head = bytes.At(at, kRecordHead);
    if (!head)
        return false;
    const bool image = head[3] == kImageMark[3];
    const quint32 length = takeUInt32(head + 12);
    if (qint64(length) > bytes.Size() - at - kRecordHead)
        return false;
    const char *whole = bytes.At(at, kRecordHead + qint64(length));
    if (!whole)
        return false;
    const char *p = whole + 4;
    if (recordCheck(image, p, p + 16, length) != takeUInt32(p + 12))
        return false;
    record.Number = takeUInt32(p);
    record.Slot = takeUInt32(p + 4);
    record.Image = image;
    record.At = at;
    record.Length = length;
    if (!image && record.Slot > record.Number)
        return false;
    // A view of the journal's bytes, not a copy: the records are read while
    // the journal is held (a journal near its bound is not held twice).
    // Bytes read a window at a time give none (the window moves on).
    record.Object = bytes.Whole() ? QByteArray::fromRawData(p + 16, qsizetype(length)) : QByteArray();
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

} // namespace

// The whole records after the header, in order; damaged counts the records
// that could not be read: those missing between two whole ones (by their
// numbers, bounded by the bytes between them: lostBetween), and in a stretch
// after the last whole one the marks found there (at least one for any
// bytes at all).
QList<TJournalRecord> recordsOf(const QByteArray &bytes, qint64 at, int &damaged)
{
    TJournalBytes whole(bytes);
    return recordsOf(whole, at, damaged);
}

QList<TJournalRecord> recordsOf(TJournalBytes &bytes, qint64 at, int &damaged)
{
    QList<TJournalRecord> records;
    qint64 next = 0;            // the number the next record should have
    qint64 stretchFrom = -1;    // where bytes that are no record began
    while (at < bytes.Size() && !bytes.Failed()) {
        TJournalRecord record;
        if (recordAt(bytes, at, record) && record.Number >= next) {
            damaged += lostBetween(qint64(record.Number) - next, stretchFrom < 0 ? 0 : at - stretchFrom);
            stretchFrom = -1;
            next = qint64(record.Number) + 1;
            at += kRecordHead + qint64(record.Length);
            records << std::move(record);
            continue;
        }
        // Damaged: the next whole record is looked for past this point.
        qint64 scan = at + 1;
        int marks = 0;
        bool found = false;
        for (; scan < bytes.Size(); ++scan) {
            // A mark counts whole: a last byte or two that begin one are
            // the record cut short counted below, or a record's own bytes.
            const char *first = bytes.At(scan, 1);
            if (!first)
                break;
            if (*first != kMark[0] || !markAt(bytes, scan))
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

bool recordAgain(TJournalBytes &bytes, TJournalRecord &record)
{
    TJournalRecord again;
    if (!recordAt(bytes, record.At, again) || again.Number != record.Number || again.Slot != record.Slot ||
        again.Image != record.Image)
        return false;
    // Within the bytes recordAt just looked at: the window stays.
    record.Object = QByteArray::fromRawData(bytes.At(record.At, kRecordHead + qint64(again.Length)) + kRecordHead,
                                            qsizetype(again.Length));
    return true;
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

bool headerCutShort(TJournalBytes &bytes, qint64 size, const QByteArray &fresh)
{
    size = qMin(size, bytes.Size());
    const qint64 startSize = qMin<qint64>(size, fresh.size());
    const char *p = bytes.At(0, startSize);
    if (!p)
        return false;
    const QByteArray start(p, qsizetype(startSize));
    if (size <= fresh.size())
        return headerCutShort(start, fresh);
    if (start == fresh || !headerCutShort(start, fresh))
        return false;
    // Nothing but zeros after it.
    for (qint64 at = start.size(); at < size;) {
        const qint64 n = qMin<qint64>(size - at, qint64(1) << 20);
        const char *part = bytes.At(at, n);
        if (!part || !std::all_of(part, part + n, [](char c) { return c == '\0'; }))
            return false;
        at += n;
    }
    return true;
}

namespace {

bool startsWithMagic(const QByteArray &start, const char (&magic)[12])
{
    return start.startsWith(QByteArrayView(magic, sizeof magic));
}

// The form a journal's start tells (the current, an earlier or none known).
// The later slot of a header, Valid when both slots hold (its length not
// checked against anything).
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

TJournalForm formOfStart(const QByteArray &start)
{
    if (startsWithMagic(start, kMagic))
        return TJournalForm::Current;
    if (startsWithMagic(start, kMagic2) || startsWithMagic(start, kOldMagic))
        return TJournalForm::Earlier;
    return TJournalForm::Unknown;
}

// The content a header names after its magic (the current form and the
// one before).
std::optional<TJournalContent> contentNamed(const QByteArray &start)
{
    if (start.size() < kNameSize)
        return std::nullopt;
    const char *p = start.constData() + sizeof kMagic;
    return TJournalContent{qint64(qFromLittleEndian<quint64>(p)), qFromLittleEndian<quint32>(p + 8)};
}

// The stamp a header of the earliest form names: device, inode, size, time.
std::optional<TFileStamp> stampNamed(const QByteArray &bytes)
{
    if (bytes.size() < kOldHeaderSize)
        return std::nullopt;
    const char *p = bytes.constData() + sizeof kOldMagic;
    TFileStamp stamp;
    stamp.Exists = true;
    stamp.Device = qFromLittleEndian<quint64>(p);
    stamp.Inode = qFromLittleEndian<quint64>(p + 8);
    stamp.Size = qFromLittleEndian<qint64>(p + 16);
    stamp.ModifiedNs = qFromLittleEndian<qint64>(p + 24);
    return stamp;
}

// The current form's records: only the confirmed ones count; what lies past
// them is an append a kill cut short (or one never confirmed).
void readCurrent(TJournalBytes &bytes, const QByteArray &start, qint64 body, TJournalRead &read)
{
    read.Content = contentNamed(start);
    read.Slots = slotsConfirm(start, body);
    bytes.Limit(read.Slots.Valid ? read.Slots.Length : body);
    read.Records = recordsOf(bytes, kHeaderSize, read.DamagedRecords);
    read.Confirmed = !read.Slots.Valid || !read.Records.isEmpty() || read.DamagedRecords > 0;
}

// An earlier form's records (small, read whole): every byte of it counts.
bool readEarlier(TJournalBytes &bytes, qint64 body, TJournalRead &read)
{
    const char *all = bytes.At(0, body);
    if (!all)
        return false;
    read.Whole = QByteArray(all, qsizetype(body));
    const QByteArray &whole = read.Whole;
    if (startsWithMagic(whole, kMagic2)) {
        read.Content = contentNamed(whole);
        read.Records = recordsOf(whole, qMin<qint64>(kNameSize, whole.size()), read.DamagedRecords);
    } else {
        read.Stamp = stampNamed(whole);
        read.Records = oldRecordsOf(whole, read.DamagedRecords);
    }
    read.Confirmed = !read.Records.isEmpty() || read.DamagedRecords > 0;
    return true;
}

// The fold mark that ends the journal, where one of its own does: the file
// it names (FoldedInto), and whether that is the file given. False when its
// bytes could not be read.
bool readFoldMark(TJournalBytes &bytes, const QByteArray &start, const std::optional<TJournalContent> &file,
                  TJournalRead &read)
{
    const qint64 size = bytes.Size();
    if (size < kNameSize + kFoldMarkSize)
        return true;
    const char *tail = bytes.At(size - kFoldMarkSize, kFoldMarkSize);
    if (!tail)
        return false;
    qint64 markSize = 0;
    quint32 markSum = 0;
    if (foldedInto(start.left(kNameSize) + QByteArray(tail, kFoldMarkSize), markSize, markSum)) {
        read.FoldedInto = TJournalContent{markSize, markSum};
        read.FoldedIntoFile = file && *read.FoldedInto == *file;
    }
    return true;
}

} // namespace

TJournalRead readJournal(TJournalBytes &bytes, const std::optional<TJournalContent> &file, qint64 limit)
{
    TJournalRead read;
    const auto failed = [&read](bool tooLarge) {
        read = TJournalRead();
        read.Form = TJournalForm::Unreadable;
        read.TooLarge = tooLarge;
        return std::move(read);
    };
    // The header, and the fold mark where one ends the journal.
    const qint64 size = bytes.Size();
    const char *head = bytes.At(0, qMin(kHeaderSize, size));
    if (!head)
        return failed(false);
    QByteArray start(head, qsizetype(qMin(kHeaderSize, size)));
    if (!readFoldMark(bytes, start, file, read))
        return failed(false);
    if (read.FoldedIntoFile) {
        read.Form = formOfStart(start);
        return read;
    }
    // What the records are read from: the journal without the mark of a full
    // save that did not put its file in place (it names another file).
    const qint64 body = size - (read.FoldedInto ? kFoldMarkSize : 0);
    start.truncate(qsizetype(qMin<qint64>(start.size(), body)));
    if (limit >= 0 && body > limit)
        return failed(true);
    const QByteArray fresh = file ? journalHeader(file->Size, file->Sum) : QByteArray(kMagic, sizeof kMagic);
    if (headerCutShort(bytes, body, fresh)) {
        read.Form = TJournalForm::Empty;
        return read;
    }
    read.Form = formOfStart(start);
    if (bytes.Failed())
        return failed(false);
    if (read.Form == TJournalForm::Current) {
        readCurrent(bytes, start, body, read);
        if (bytes.Failed())
            return failed(false);
    } else if (read.Form == TJournalForm::Earlier && !readEarlier(bytes, body, read)) {
        return failed(false);
    }
    return read;
}

TConfirmed slotsConfirm(const QByteArray &start, qint64 size)
{
    if (formOfStart(start) != TJournalForm::Current)
        return TConfirmed();
    TConfirmed result = slotsOf(start);
    result.Valid = result.Valid && result.Length >= kHeaderSize && result.Length <= size;
    return result;
}

TJournalHeader journalHeaderOf(const QByteArray &start)
{
    TJournalHeader header;
    header.Form = formOfStart(start);
    if (startsWithMagic(start, kMagic) || startsWithMagic(start, kMagic2))
        header.Content = contentNamed(start);
    else if (startsWithMagic(start, kOldMagic))
        header.Stamp = stampNamed(start);
    return header;
}

bool journalBelongsTo(const TJournalHeader &header, const std::optional<TJournalContent> &content,
                      const TFileStamp &stamp)
{
    if (header.Form != TJournalForm::Current && header.Form != TJournalForm::Earlier)
        return false;
    if (header.Stamp)
        return header.Stamp->Device == stamp.Device && header.Stamp->Inode == stamp.Inode &&
               header.Stamp->Size == stamp.Size && header.Stamp->ModifiedNs == stamp.ModifiedNs;
    return header.Content && content && *header.Content == *content;
}

TJournalNames journalNames(const TJournalRead &read, const std::optional<TJournalContent> &content,
                           const TFileStamp &stamp)
{
    if (read.FoldedIntoFile && read.FoldedInto && content && *read.FoldedInto == *content)
        return TJournalNames::ByFoldMark;
    return journalBelongsTo(read, content, stamp) ? TJournalNames::ByHeader : TJournalNames::No;
}

} // namespace JournalFormat
