#pragma once
// The bytes of a data file's journal ("<data file>.dopisane", ListJournal.h)
// and the reader of its records: what a journal looks like on disk, and
// nothing of which journal is whose or what is done with it. Every routine
// here works on bytes only; none reads or writes a file, none raises.
//
// Format: a header of 56 bytes, the magic "VQXDOPISANE3", then what the data
// file that the journal extends holds: its size (8 bytes) and the CRC-32C of
// its bytes (4 bytes), all little-endian. A copy of the folder that keeps the
// file's bytes (cp -a, a backup restored, another disk) keeps its journal
// valid; a file written whole since (or put in its place) no longer matches.
// Then two slots of 16 bytes telling how far the journal is confirmed: a
// length (8 bytes), the turn of the confirmation (4) and the CRC-32C of the
// header's first 24 bytes and the slot's first 12. An append writes its
// records after the confirmed length and flushes them, then writes the
// length after them into the slot of the next turn (turn % 2) and flushes
// it; the slot of the later turn holds. So only bytes past the confirmed
// length can be an append a kill cut short (or one never confirmed: the
// commit it belonged to did not happen), and they go without a word; any
// damage to the confirmed bytes, to a slot or to the header's first 24
// bytes is told. A kill never leaves a slot half written (one write of 16
// bytes within the first block). A first append killed inside its header
// leaves the beginning of that header with nothing or only zeros after it:
// nothing was confirmed, and it goes without a word (a journal damaged so
// that nothing of it is left past such a beginning looks the same).
// Then one record per image of an object, of two kinds:
//
//   mark      4 bytes  00 D0 50 9A: an object appended to the list;
//                      00 D0 50 9B: a later image of an object the file holds.
//                      Reading looks for the next record at either mark when
//                      one is damaged
//   number    4 bytes  the record's number in the journal, from 0
//   slot      4 bytes  appended: the next free slot for an object new to
//                      the journal, its own for a later image of an object
//                      appended since the file was written; image: the
//                      object's position among the objects the file holds
//   length    4 bytes  of the object record
//   check     4 bytes  CRC-32C of number, slot, length and the object record;
//                      for an image the mark is summed first, so that no
//                      damaged mark turns one kind into the other
//   object             the object record as the object stream writes it
//
// A full save that folds a journal in marks it at its end, before its new
// file takes the name, as folded into that file:
//
//   fold mark 4 bytes  00 D0 50 9C
//   size      8 bytes  of the file the journal was folded into
//   sum       4 bytes  the CRC-32C of that file's bytes
//   check     4 bytes  CRC-32C of the journal's first 24 bytes, then of the
//                      mark, size and sum
//
// Records of the earlier forms are read here too: "VQXDOPISANE2" (the
// header's first 24 bytes, no slots) and "VQXDOPISANE1" (the file named by
// device, inode, size and time; records of length, CRC-32 and slot).
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace JournalFormat {

inline constexpr char kMagic[12] = {'V', 'Q', 'X', 'D', 'O', 'P', 'I', 'S', 'A', 'N', 'E', '3'};
// What names the data file: the magic, the file's size and its sum.
inline constexpr qint64 kNameSize = 12 + 8 + 4;
// Two places for how far the journal is confirmed, written in turn.
inline constexpr qint64 kSlotSize = 8 + 4 + 4;
inline constexpr qint64 kHeaderSize = kNameSize + 2 * kSlotSize;
// The journal of the form before: the same records, no confirmed length.
inline constexpr char kMagic2[12] = {'V', 'Q', 'X', 'D', 'O', 'P', 'I', 'S', 'A', 'N', 'E', '2'};
inline constexpr char kMark[4] = {'\x00', '\xD0', '\x50', '\x9A'};
// The mark of a later image of an object the file holds.
inline constexpr char kImageMark[4] = {'\x00', '\xD0', '\x50', '\x9B'};
inline constexpr qint64 kRecordHead = 4 + 4 + 4 + 4 + 4;
// The journal of earlier versions: the file named by device, inode, size and
// time; records of length, CRC-32 and slot.
inline constexpr char kOldMagic[12] = {'V', 'Q', 'X', 'D', 'O', 'P', 'I', 'S', 'A', 'N', 'E', '1'};
inline constexpr qint64 kOldHeaderSize = 12 + 4 * 8;
// The fold mark and its size.
inline constexpr char kFoldMark[4] = {'\x00', '\xD0', '\x50', '\x9C'};
inline constexpr qint64 kFoldMarkSize = 4 + 8 + 4 + 4;

// Little-endian numbers.
void putUInt32(QByteArray &out, quint32 value);
void putUInt64(QByteArray &out, quint64 value);
quint32 takeUInt32(const char *p);

// The start of the header, naming what the data file holds (its size and
// the CRC-32C of its bytes).
QByteArray journalName(qint64 contentSize, quint32 contentSum);
// Whether the journal (its bytes, or its header at least) extends the
// content named (journalName of it, as a record of a commit of several
// lists keeps it): its header starts with that name. The one check of
// which form of a data file a journal belongs to.
bool journalExtends(const QByteArray &journal, const QByteArray &contentName);
bool journalExtends(const QByteArray &journal, qint64 contentSize, quint32 contentSum);
// A confirmed length: the length, its turn, and a check summed over the
// header's name first, so that a slot of another journal or under a damaged
// name never holds.
QByteArray slotOf(const QByteArray &name, qint64 length, quint32 turn);
// The whole header of a new journal: nothing confirmed past it yet.
QByteArray journalHeader(qint64 contentSize, quint32 contentSum);
// Where the slot written by the confirmation of turn lies.
qint64 slotOffset(quint32 turn);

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
TConfirmed slotsOf(const QByteArray &bytes);
// slotsOf, and Valid only when the length lies within the journal.
TConfirmed confirmedOf(const QByteArray &bytes);

// The bytes of a journal: held whole, or read from its file a window at a
// time through read (which fills into with length bytes from at: false when
// it cannot), so that a journal near its bound is never held whole beside
// the list it extends. Only the first size bytes count. A pointer it gives
// holds until its next call; once a read failed, Failed tells it and no
// more bytes are given.
class TJournalBytes {
public:
    using TRead = std::function<bool(char *into, qint64 at, qint64 length)>;
    explicit TJournalBytes(const QByteArray &bytes);
    TJournalBytes(qint64 size, TRead read);
    qint64 Size() const { return m_size; }
    bool Whole() const { return !m_read; }
    bool Failed() const { return m_failed; }
    // The bytes [at, at + length) (within Size), or nullptr.
    const char *At(qint64 at, qint64 length);
    // Only the first size bytes count from now on (never more than before).
    void Limit(qint64 size) { m_size = qBound<qint64>(0, size, m_size); }

private:
    QByteArray m_bytes; // whole, or the window
    qint64 m_size = 0;
    TRead m_read;
    qint64 m_start = 0, m_filled = 0; // the window
    bool m_failed = false;
};

// One record: an object appended (Slot: its slot among the appended ones)
// or a later image of an object the file holds (Slot: its position there).
struct TJournalRecord {
    quint32 Number = 0;
    quint32 Slot = 0;
    // A later image of an object the file holds (Slot its position there).
    bool Image = false;
    // A view of the journal's bytes held whole; null when they are read a
    // window at a time (recordAgain reads it from At then).
    QByteArray Object;
    qint64 At = 0;      // where the record begins in the journal
    quint32 Length = 0; // of the object record
};
QByteArray recordOf(bool image, quint32 number, quint32 slot, const QByteArray &object);

// The fold mark of the file of size and sum, for the journal that starts
// with journalStart.
QByteArray foldMarkOf(const QByteArray &journalStart, qint64 size, quint32 sum);
// Whether the journal ends with a mark of its own: the file it names.
bool foldedInto(const QByteArray &bytes, qint64 &size, quint32 &sum);

// The whole records after the header (from at), in order; damaged counts
// the records that could not be read: those missing between two whole ones
// (by their numbers, bounded by the bytes between them), and in a stretch
// after the last whole one the marks found there (at least one for any
// bytes at all). The records are views of bytes, never copies.
QList<TJournalRecord> recordsOf(const QByteArray &bytes, qint64 at, int &damaged);
QList<TJournalRecord> recordsOf(TJournalBytes &bytes, qint64 at, int &damaged);
// The record recordsOf found at record.At read again, its object a view of
// bytes (valid until their next call): false when it is not the same whole
// record there now.
bool recordAgain(TJournalBytes &bytes, TJournalRecord &record);
// The records of a journal of the earliest form, up to the first one cut
// short, damaged or out of order.
QList<TJournalRecord> oldRecordsOf(const QByteArray &bytes, int &damaged);
// Whether the journal is what a first append killed inside its header
// leaves: the beginning of the header it writes (fresh), then nothing but
// zeros (the rest of its page), so that nothing in it was ever confirmed.
bool headerCutShort(const QByteArray &bytes, const QByteArray &fresh);
// The same over the first size bytes, read a window at a time.
bool headerCutShort(TJournalBytes &bytes, qint64 size, const QByteArray &fresh);

// ---- the one reader of a journal's bytes ----
//
// The forms a journal takes: unreadable (its bytes could not be read, or
// they are over the limit), empty (nothing, or the beginning of a first
// header cut short with nothing but zeros after it: nothing in it was ever
// confirmed), current ("VQXDOPISANE3"), earlier ("VQXDOPISANE2", or
// "VQXDOPISANE1"), unknown (anything else). End is no form a reading gives:
// kept last, it lets the check of the reading table (JournalReading.cpp) walk
// every value before it, one added later as well.
enum class TJournalForm { Unreadable, Empty, Current, Earlier, Unknown, End };
// Whether a journal belongs to the data file it was read beside: no; by its
// header (the content it names, or the earliest form's stamp); by a fold
// mark of its own naming the file (a full save was cut between its rename
// and the journal's removal: all of it is in the file).
enum class TJournalNames { No, ByHeader, ByFoldMark, End };

// What a data file holds, as a journal names it: its size and the CRC-32C
// of its bytes.
struct TJournalContent {
    qint64 Size = 0;
    quint32 Sum = 0;
    bool operator==(const TJournalContent &) const = default;
};

// What the reader found in a journal's bytes.
struct TJournalRead {
    TJournalForm Form = TJournalForm::Unknown;
    // Unreadable: over the limit (else a read of its bytes failed).
    bool TooLarge = false;
    // What its header names as the file it extends: the content (the current
    // form and the one before) or the stamp (device, inode, size and time:
    // the earliest form); neither where the header is too short to name one.
    std::optional<TJournalContent> Content;
    std::optional<TFileStamp> Stamp;
    // A fold mark of its own at its end: the file it was folded into (not
    // part of the journal: what follows is read without it).
    std::optional<TJournalContent> FoldedInto;
    // That mark names the file given to the reader: nothing more was read.
    bool FoldedIntoFile = false;
    // The current form: how far it is confirmed (Valid false: the slots do
    // not hold, or name a length the journal does not have).
    TConfirmed Slots{true, 0, 0};
    // Its confirmed records: the current form's within the confirmed length
    // (every whole one where the slots do not hold), an earlier form's all
    // of them (those forms do not tell); and the records that could not be
    // read among them.
    QList<TJournalRecord> Records;
    int DamagedRecords = 0;
    // Anything confirmed at all: a record or damaged bytes within what
    // counts, or slots that do not hold.
    bool Confirmed = false;
    // An earlier form's bytes, held whole: its records are views of them.
    // The current form's records are views of the bytes given (or, read a
    // window at a time, read again from them: recordAgain).
    QByteArray Whole;
    // Damaged: a record that could not be read, or slots that do not hold.
    bool Damaged() const { return DamagedRecords > 0 || !Slots.Valid; }
};
// Reads a journal: its form, what it names, its fold mark and its confirmed
// records. file: what the data file beside it holds, where known (a fold mark
// naming it ends the reading; a first header cut short is told by the header
// a first append writes for it, else by the magic alone). limit: the most
// bytes it is read at (without a fold mark; -1: any). bytes is kept to what
// counts (the confirmed length), so that the current form's records are
// read again from it as they were read.
TJournalRead readJournal(TJournalBytes &bytes, const std::optional<TJournalContent> &file, qint64 limit);
// Whether the journal belongs to the data file that holds content (where
// known) with the stamp: the one check of it, by the fold mark (when the
// reader was given that content) or by its header.
TJournalNames journalNames(const TJournalRead &read, const std::optional<TJournalContent> &content,
                           const TFileStamp &stamp);
// Whether its header names that file (the fold mark aside).
bool journalBelongsTo(const TJournalRead &read, const std::optional<TJournalContent> &content,
                      const TFileStamp &stamp);

} // namespace JournalFormat
