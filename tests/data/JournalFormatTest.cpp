// The one reader of a journal's bytes: for each form, what it names, its fold
// mark and its confirmed records, read whole or a window at a time alike.
#include "data/JournalFormat.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace JournalFormatTestFile {

using namespace JournalFormat;

namespace {

// Both contents have the same size, 4321, and differ only in the sum, so a reader that compared
// sizes alone would take one file for the other.
const TJournalContent kFile{4321, 0xC0FFEE01};
const TJournalContent kOtherFile{4321, 0xC0FFEE02};

// A journal of the current form: records confirmed of them, then the rest
// appended past the confirmed length (an append a kill cut short).
QByteArray currentJournal(int records, int confirmed)
{
    QByteArray bytes = journalHeader(kFile.Size, kFile.Sum);
    // Starts at the header's end, so with confirmed 0, which i + 1 never equals, the slot confirms
    // no record. With (3, 2) the length is taken after the record of i = 1, and the third record
    // lies past it.
    qint64 confirmedLength = kHeaderSize;
    for (int i = 0; i < records; ++i) {
        bytes += recordOf(i % 2 == 1, quint32(i), quint32(i / 2), QByteArray("obiekt ") + char('A' + i));
        if (i + 1 == confirmed)
            confirmedLength = bytes.size();
    }
    // The slot is made from the name at the header's start and the confirmed length, so it can be
    // built only once the records are appended. It overwrites as many bytes as it holds, so no
    // record moves.
    const QByteArray slot = slotOf(bytes.left(kNameSize), confirmedLength, 1);
    bytes.replace(qsizetype(slotOffset(1)), slot.size(), slot);
    return bytes;
}

// The common reflected CRC-32, worked out bit by bit here so that the expected sum does not come
// from the code under test.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        // Without the cast a negative char would be sign-extended and flip the upper 24 bits too.
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// A journal of the earliest form: the file named by its stamp, one record.
QByteArray earliestJournal(const TFileStamp &stamp)
{
    QByteArray bytes(kOldMagic, sizeof kOldMagic);
    putUInt64(bytes, stamp.Device);
    putUInt64(bytes, stamp.Inode);
    putUInt64(bytes, quint64(stamp.Size));
    putUInt64(bytes, quint64(stamp.ModifiedNs));
    // The length and the sum cover the slot number as well as the text: 4 + 6 = 10 bytes. Both go
    // before the body, so it is built apart first.
    QByteArray body;
    putUInt32(body, 0); // its slot
    body += "obiekt";
    putUInt32(bytes, quint32(body.size()));
    putUInt32(bytes, crc32(body));
    return bytes + body;
}

// One journal and the answer expected for it. File is empty where the content is not known and
// only the stamp can name the file.
struct TReadCase {
    const char *What;
    QByteArray Bytes;
    std::optional<TJournalContent> File;
    TJournalForm Form;
    TJournalNames Names;
    int Records;
    bool Confirmed, Damaged;
};

} // namespace

TEST(JournalFormat, TheOneReaderTellsEachFormWhatItNamesAndItsConfirmedRecords)
{
    // The stamp the file has now, given to every case. Only the modification time differs in the
    // journal of the changed file, and that is enough for it to name nothing.
    const TFileStamp stamp{true, 0x801, 123456, 4321, 1700000000000000000};
    QByteArray slotDamaged = currentJournal(3, 2);
    // One flipped bit spoils the slot, so the confirmed length of two records is lost and the
    // third, unconfirmed one is expected as well.
    slotDamaged[int(slotOffset(1) + 3)] = char(slotDamaged[int(slotOffset(1) + 3)] ^ 0x10);
    QByteArray recordDamaged = currentJournal(3, 3);
    // Hits the first record just past its head. The two after it must still be read: 3 confirmed,
    // 2 returned, with the damage reported.
    recordDamaged[int(kHeaderSize + kRecordHead + 2)] ^= 0x01;
    const QByteArray three = currentJournal(3, 2);
    // This form has no slots: the records follow the name directly, and both count as confirmed.
    QByteArray earlier = QByteArray(kMagic2, sizeof kMagic2) + journalName(kFile.Size, kFile.Sum).mid(12);
    earlier += recordOf(false, 0, 0, "obiekt") + recordOf(false, 1, 1, "obiekt 2");
    // 30 bytes of a header, then zeros up to 4096. It must read as an empty journal, not as an
    // unknown or damaged one.
    const QByteArray cutShort = journalHeader(kFile.Size, kFile.Sum).left(30) + QByteArray(4066, '\0');
    const TReadCase cases[] = {
        {"current: the confirmed records only", three, kFile, TJournalForm::Current, TJournalNames::ByHeader, 2,
         true, false},
        {"current, of another form of the file", three, kOtherFile, TJournalForm::Current, TJournalNames::No, 2,
         true, false},
        {"current, nothing confirmed", currentJournal(2, 0), kFile, TJournalForm::Current, TJournalNames::ByHeader,
         0, false, false},
        {"current, a slot damaged: every whole record", slotDamaged, kFile, TJournalForm::Current,
         TJournalNames::ByHeader, 3, true, true},
        {"current, a record damaged", recordDamaged, kFile, TJournalForm::Current, TJournalNames::ByHeader, 2, true,
         true},
        {"marked as folded into the file", three + foldMarkOf(three, kFile.Size, kFile.Sum), kFile,
         TJournalForm::Current, TJournalNames::ByFoldMark, 0, false, false},
        {"marked as folded into another file", three + foldMarkOf(three, 99, 7), kFile, TJournalForm::Current,
         TJournalNames::ByHeader, 2, true, false},
        {"a first header cut short", cutShort, kFile, TJournalForm::Empty, TJournalNames::No, 0, false, false},
        {"the form before", earlier, kFile, TJournalForm::Earlier, TJournalNames::ByHeader, 2, true, false},
        {"the form before, another file", earlier, kOtherFile, TJournalForm::Earlier, TJournalNames::No, 2, true,
         false},
        {"the earliest form", earliestJournal(stamp), std::nullopt, TJournalForm::Earlier, TJournalNames::ByHeader,
         1, true, false},
        {"the earliest form, the file since changed", earliestJournal({true, 0x801, 123456, 4321, 1}), kFile,
         TJournalForm::Earlier, TJournalNames::No, 1, true, false},
        {"unknown", QByteArray("VQXDOPISANE9 cokolwiek"), kFile, TJournalForm::Unknown, TJournalNames::No, 0,
         false, false},
    };
    for (const TReadCase &c : cases) {
        SCOPED_TRACE(c.What);
        // Held whole, and read from a source a window at a time: one answer.
        TJournalBytes whole(c.Bytes);
        // memcpy checks no bounds, so the reader must ask only for windows within the size given
        // here.
        TJournalBytes windows(c.Bytes.size(), [&c](char *into, qint64 at, qint64 length) {
            std::memcpy(into, c.Bytes.constData() + at, size_t(length));
            return true;
        });
        for (TJournalBytes *bytes : {&whole, &windows}) {
            // A limit of -1 means none.
            const TJournalRead read = readJournal(*bytes, c.File, -1);
            EXPECT_EQ(read.Form, c.Form);
            EXPECT_EQ(journalNames(read, c.File, stamp), c.Names);
            EXPECT_EQ(read.Records.size(), c.Records);
            EXPECT_EQ(read.Confirmed, c.Confirmed);
            EXPECT_EQ(read.Damaged(), c.Damaged);
        }
    }
}

// Both failures give the same form, so TooLarge is what tells a journal over the limit from one
// whose source failed.
TEST(JournalFormat, AJournalOverTheLimitOrWhoseBytesCannotBeReadIsUnreadable)
{
    const QByteArray bytes = currentJournal(2, 2);
    TJournalBytes whole(bytes);
    // One byte less than the journal's size, the nearest limit that must refuse it; no record may
    // come back in part.
    const TJournalRead large = readJournal(whole, kFile, bytes.size() - 1);
    EXPECT_EQ(large.Form, TJournalForm::Unreadable);
    EXPECT_TRUE(large.TooLarge);
    EXPECT_TRUE(large.Records.isEmpty());
    TJournalBytes failing(bytes.size(), [](char *, qint64, qint64) { return false; });
    const TJournalRead failed = readJournal(failing, kFile, -1);
    EXPECT_EQ(failed.Form, TJournalForm::Unreadable);
    EXPECT_FALSE(failed.TooLarge);
}

} // namespace JournalFormatTestFile
