// The record of a commit of several lists: every kind of part written and
// read back as it was, in the bytes stored files hold; the record of the form
// before read alike; a record damaged or naming files elsewhere refused.
#include "core/Crc32c.h"
#include "data/CommitRecord.h"
#include "data/JournalFormat.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace CommitRecordTestFile {

namespace {

// One part of each kind, and a file written whole where none was before.
TCommitRecord EveryKindOfPart()
{
    TCommitRecord record;
    record.Parts << TCommitPart::Journal(QStringLiteral("Faktury.dat"), JournalFormat::journalName(1234, 0xDEADBEEF),
                                         4096, 7)
                 << TCommitPart::WholeFile(QStringLiteral("Magazyn.dat"), {2048, 0x01020304}, {3000, 0xA0B0C0D0})
                 << TCommitPart::WholeFile(QStringLiteral(u"Żółw.dat"), {-1, 0}, {16, 0xFFFFFFFF});
    return record;
}

// EveryKindOfPart as records on disk hold it (written by hand from the
// format's table, the check by an independent CRC-32C).
const char kEveryKindOfPart[] =
    "5651585a415457494552443203000000010b00000046616b747572792e646174565158444f504953414e4533d20400000000"
    "0000efbeadde001000000000000007000000020b0000004d6167617a796e2e646174000800000000000004030201b80b0000"
    "00000000d0c0b0a0020b000000c5bbc3b3c582772e646174ffffffffffffffff000000001000000000000000ffffffff6e1a"
    "4e84";

QByteArray WithSum(QByteArray body)
{
    char sum[4];
    qToLittleEndian<quint32>(Crc32c(body.constData(), body.size()), sum);
    return body + QByteArray(sum, 4);
}

TCommitRecordRead ReadBack(const QByteArray &bytes, TCommitRecord &record, QStringList &elsewhere)
{
    record = TCommitRecord();
    elsewhere.clear();
    return TCommitRecord::Read(bytes, record, elsewhere);
}

// The record in the form before: the magic ending in "Z", each file named
// by the path of the copy that wrote it.
QByteArray OldForm(TCommitRecord record, const QString &writerFolder)
{
    for (TCommitPart &part : record.Parts)
        part.File = writerFolder + part.File;
    QByteArray bytes = record.Bytes();
    bytes[11] = 'Z';
    return WithSum(bytes.chopped(4));
}

} // namespace

TEST(CommitRecord, EveryKindOfPartIsWrittenInTheStoredBytesAndReadBackAsItWas)
{
    const TCommitRecord record = EveryKindOfPart();
    const QByteArray bytes = record.Bytes();
    EXPECT_EQ(bytes.toHex(), QByteArray(kEveryKindOfPart));
    TCommitRecord read;
    QStringList elsewhere;
    ASSERT_EQ(ReadBack(bytes, read, elsewhere), TCommitRecordRead::Read);
    EXPECT_EQ(read, record);
    EXPECT_TRUE(elsewhere.isEmpty());
    // No part at all (a commit whose lists had nothing to write).
    ASSERT_EQ(ReadBack(TCommitRecord().Bytes(), read, elsewhere), TCommitRecordRead::Read);
    EXPECT_TRUE(read.Parts.isEmpty());
}

TEST(CommitRecord, TheFormBeforeIsReadByTheLastPartOfEachPath)
{
    TCommitRecord read;
    QStringList elsewhere;
    ASSERT_EQ(ReadBack(OldForm(EveryKindOfPart(), QStringLiteral("/home/ktoś/Morwek/dane/Firma/")), read, elsewhere),
              TCommitRecordRead::Read);
    EXPECT_EQ(read, EveryKindOfPart());
    // Written again, it is of the current form.
    EXPECT_EQ(read.Bytes().toHex(), QByteArray(kEveryKindOfPart));
}

TEST(CommitRecord, ARecordDamagedIsRefusedWhereverTheDamageLies)
{
    const QByteArray bytes = EveryKindOfPart().Bytes();
    TCommitRecord read;
    QStringList elsewhere;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        QByteArray flipped = bytes;
        flipped[at] = char(flipped[at] ^ 0x10);
        EXPECT_EQ(ReadBack(flipped, read, elsewhere), TCommitRecordRead::Damaged) << "byte " << at;
        EXPECT_EQ(ReadBack(bytes.left(at), read, elsewhere), TCommitRecordRead::Damaged) << "cut at " << at;
    }
    // Whole by its check, but not a record of this form.
    const QByteArray body = bytes.chopped(4);
    QByteArray unknownKind = body;
    unknownKind[16] = '\x03';
    QByteArray moreParts = body;
    moreParts[12] = '\x04';
    QByteArray fewerParts = body;
    fewerParts[12] = '\x02';
    QByteArray otherMagic = body;
    otherMagic[11] = '1';
    const struct {
        const char *What;
        QByteArray Bytes;
    } cases[] = {
        {"a kind of part unknown", WithSum(unknownKind)},
        {"more parts counted than written", WithSum(moreParts)},
        {"bytes after the last part", WithSum(fewerParts)},
        {"another magic", WithSum(otherMagic)},
        {"a byte past the parts", WithSum(body + '\0')},
        {"nothing", QByteArray()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadBack(c.Bytes, read, elsewhere), TCommitRecordRead::Damaged) << c.What;
}

TEST(CommitRecord, ARecordNamingAnythingButAFileBesideItIsRefusedWithTheNames)
{
    const struct {
        QString Name;
        bool Old;
        QString Told;
    } cases[] = {
        {QStringLiteral("../Inna/Faktury.dat"), false, QStringLiteral("../Inna/Faktury.dat")},
        {QStringLiteral("/dane/Faktury.dat"), false, QStringLiteral("/dane/Faktury.dat")},
        {QStringLiteral(".."), false, QStringLiteral("..")},
        {QStringLiteral("."), false, QStringLiteral(".")},
        {QString(), false, QString()},
        {QStringLiteral("Magazyn.dat"), false, QStringLiteral("Magazyn.dat")},
        {QStringLiteral("/dane/Firma/"), true, QStringLiteral("/dane/Firma/")},
        {QStringLiteral("/dane/Firma/.."), true, QStringLiteral("/dane/Firma/..")},
    };
    for (const auto &c : cases) {
        TCommitRecord record = EveryKindOfPart();
        record.Parts[0].File = c.Name;
        QByteArray bytes = record.Bytes();
        if (c.Old) {
            bytes[11] = 'Z';
            bytes = WithSum(bytes.chopped(4));
        }
        TCommitRecord read;
        QStringList elsewhere;
        EXPECT_EQ(ReadBack(bytes, read, elsewhere), TCommitRecordRead::Elsewhere) << c.Name.toStdString();
        EXPECT_EQ(elsewhere, QStringList{c.Told}) << c.Name.toStdString();
    }
}

} // namespace CommitRecordTestFile
