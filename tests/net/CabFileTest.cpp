/*
 * Packs files of known bytes and date into a cabinet in a temporary folder, then lists or extracts
 * it with a fresh TCABFile and compares the result with the sources. Archives with unflagged
 * names, or names that lead out of the target, are built with WriteRawCab instead of Compress.
 * CABFile and TargetPath are set before a call reads or extracts. Compress reports its failures by
 * throwing ECABFileError, while the extracting calls return false and leave the names in
 * FailedEntries or RefusedEntries, so the tests check both the disk and those lists.
 */
#include "CabTestSupport.h"

#include "core/Cp1250.h"
#include "core/Dates.h"
#include "net/CabFile.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <thread>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace CabFileTestFile {

using namespace cabtest;

namespace {

// A cabinet stores times in steps of two seconds, so the seconds here are even: 30 comes back
// exactly, while 31 could not.
const QDateTime kStamp(QDate(2007, 6, 14), QTime(10, 20, 30));

class CabFile : public ::testing::Test {
public:
    // Must stay the first member: the paths below are initialised from tmp.Root(), and members are
    // initialised in the order they are declared.
    TTempProgramFolder tmp;
    QString src = tmp.Root() + QStringLiteral("src/");
    QString out = tmp.Root() + QStringLiteral("out/");
    QString cabName = tmp.Root() + QStringLiteral("test.cab");

    QString Source(const QString &relative, const QByteArray &bytes)
    {
        // The date is set after the write, since writing would move it to the present.
        const QString path = Write(src + relative, bytes);
        SetModified(path, kStamp);
        return path;
    }
    void Add(TCABFile &cab, const QString &path, const QString &relPath = QString())
    {
        // An empty relPath stores the file under its bare name, so src/a.txt becomes a.txt;
        // otherwise relPath goes in front of the name, with slashes at its ends dropped.
        TCABFileEntry &entry = cab.CABFileContents().AddEntry();
        entry.Name = path;
        entry.RelPath = relPath;
    }
    // Packs three files: one at the top, one under a folder with a Polish
    // name, one empty under a folder given with backslashes.
    void PackThree()
    {
        TCABFile cab;
        cab.CABFile = cabName;
        Add(cab, Source(QStringLiteral("a.txt"), Bytes(100, 1)));
        Add(cab, Source(QStringLiteral(u"Zażółć gęślą jaźń.txt"), Bytes(70000, 2)), QStringLiteral("dane/podfolder"));
        Add(cab, Source(QStringLiteral("empty.dat"), QByteArray()), QStringLiteral("\\x\\"));
        // A failing ASSERT leaves just this helper, not the test that called it, which would go on
        // without a good archive.
        ASSERT_TRUE(cab.Compress());
        // TotalSize counts the bytes before packing, 100 + 70000 + 0, while CompressedSize is the
        // length of the whole archive file.
        EXPECT_EQ(cab.TotalSize(), 70100);
        EXPECT_EQ(cab.CompressedSize(), QFileInfo(cabName).size());
    }
};

} // namespace

TEST_F(CabFile, ListsNamesSizesAndDatesWithoutWritingAnything)
{
    PackThree();
    QDir().mkpath(out);
    const QString before = QDir::currentPath();
    // No TargetPath is set below, so anything written under a relative name would land in out and
    // be seen by the last check. The current folder belongs to the whole process, hence the return
    // to the old one right after reading.
    QDir::setCurrent(out);

    TCABFile cab;
    cab.CABFile = cabName;
    cab.ReadContents();
    QDir::setCurrent(before);

    ASSERT_EQ(cab.CABFileContents().Count(), 3);
    const struct {
        const char16_t *name, *display;
        quint32 size;
    } expected[] = {
        {u"a.txt", u"a.txt", 100},
        {u"dane/podfolder/Zażółć gęślą jaźń.txt", u"Zażółć gęślą jaźń.txt", 70000},
        {u"x/empty.dat", u"empty.dat", 0},
    };
    for (int i = 0; i < 3; ++i) {
        const TCABFileEntry &entry = cab.CABFileContents().GetEntry(i);
        EXPECT_EQ(entry.Name, QString::fromUtf16(expected[i].name));
        EXPECT_EQ(entry.DisplayName, QString::fromUtf16(expected[i].display));
        EXPECT_EQ(entry.Size, expected[i].size);
        // The date is a floating-point sum of day and time, so it is compared with a tolerance of
        // a few last digits.
        EXPECT_DOUBLE_EQ(entry.Date, EncodeDate(2007, 6, 14) + EncodeTime(10, 20, 30)) << i;
    }
    // Case is ignored for the Polish letters too, which a comparison folding ASCII alone would
    // miss.
    EXPECT_TRUE(cab.CABFileContents().Contains(QStringLiteral(u"DANE/PODFOLDER/ZAŻÓŁĆ GĘŚLĄ JAŹŃ.TXT")));
    EXPECT_TRUE(Entries(out).isEmpty());
}

TEST_F(CabFile, ExtractFileFindsTheNameInOtherCaseAndKeepsItsDate)
{
    PackThree();
    TCABFile cab;
    cab.CABFile = cabName;
    cab.TargetPath = out;
    // The name is asked for with backslashes and in capitals, without ReadContents first; the file
    // still gets the spelling stored in the archive.
    ASSERT_TRUE(cab.ExtractFile(QStringLiteral(u"DANE\\PODFOLDER\\ZAŻÓŁĆ GĘŚLĄ JAŹŃ.TXT")));

    const QString written = out + QStringLiteral(u"dane/podfolder/Zażółć gęślą jaźń.txt");
    EXPECT_EQ(Read(written), Bytes(70000, 2));
    EXPECT_EQ(QFileInfo(written).lastModified(), kStamp);
    // Only that file, and no working folder left behind.
    EXPECT_EQ(Entries(out), (QStringList{QStringLiteral("dane"), QStringLiteral("dane/podfolder"),
                                         QStringLiteral(u"dane/podfolder/Zażółć gęślą jaźń.txt")}));

    EXPECT_FALSE(cab.ExtractFile(QStringLiteral("brak.txt")));
    // The failed search just before does not spoil the object for the next call. An empty file has
    // no data to write, yet it and its folder x must appear.
    EXPECT_TRUE(cab.ExtractFile(QStringLiteral("x/EMPTY.DAT")));
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("x/empty.dat")).isFile());
}

TEST_F(CabFile, AnExistingFileIsReplacedOnlyWhenTheHandlerAgrees)
{
    PackThree();
    const std::thread::id caller = std::this_thread::get_id();
    for (const bool agree : {false, true}) {
        // Written anew in each pass, so that the second one also meets an existing file with the
        // old content.
        const QString existing = Write(out + QStringLiteral("a.txt"), "old");
        QString asked;
        TCABFile cab;
        cab.CABFile = cabName;
        cab.TargetPath = out;
        cab.OnOverWriteFile = [&](const QString &fileName, TCABFile *sender, bool &overwrite) {
            EXPECT_EQ(sender, &cab);
            // Asked on the thread that unpacks (the window's), never from
            // the thread the library writes on.
            EXPECT_EQ(std::this_thread::get_id(), caller);
            // The flag arrives as true, and a handler refuses by setting it to false.
            EXPECT_TRUE(overwrite);
            asked = fileName;
            overwrite = agree;
        };
        EXPECT_EQ(cab.ExtractFile(QStringLiteral("a.txt")), agree);
        // Canonical paths are compared because the handler may get another spelling of the same
        // path.
        EXPECT_EQ(QFileInfo(asked).canonicalFilePath(), QFileInfo(existing).canonicalFilePath());
        EXPECT_EQ(Read(existing), agree ? Bytes(100, 1) : QByteArray("old")) << agree;
        // A file kept at the handler's wish counts as failed, so ExtractFile returns false and the
        // name is listed.
        EXPECT_EQ(cab.FailedEntries(), agree ? QStringList() : QStringList{QStringLiteral("a.txt")});
    }
}

TEST_F(CabFile, NamesWithoutTheUtf8FlagAreWindows1250)
{
    ASSERT_TRUE(WriteRawCab(cabName,
                            {{EncodeCp1250(u"Łódź\\Źródło.txt"), "cp1250"}, {QByteArray("Żółw.txt"), "utf-8"}},
                            false));
    // The second name is UTF-8 bytes without the flag: read as Windows-1250,
    // each of its bytes is one character, never a Polish letter by chance.
    TCABFile cab;
    cab.CABFile = cabName;
    cab.TargetPath = out;
    cab.ReadContents();
    ASSERT_EQ(cab.CABFileContents().Count(), 2);
    EXPECT_EQ(cab.CABFileContents().GetEntry(0).Name, QStringLiteral(u"Łódź/Źródło.txt"));
    // Three letters of this name take two bytes each in UTF-8, so its 8 characters come back as
    // 11.
    EXPECT_EQ(cab.CABFileContents().GetEntry(1).Name, DecodeCp1250(QByteArray("Żółw.txt")));

    ASSERT_TRUE(cab.ExtractAll());
    EXPECT_EQ(Read(out + QStringLiteral(u"Łódź/Źródło.txt")), QByteArray("cp1250"));
}

TEST_F(CabFile, CompressRaisesAndLeavesNoArchive)
{
    const struct {
        const char *what;
        // The lambdas capture nothing and get the fixture as an argument. They reach its members
        // through a CabFile reference, which works from the derived test class because those
        // members are public.
        std::function<void(CabFile &, TCABFile &)> fill;
        const char16_t *start;
        const char16_t *detail;
    } cases[] = {
        {"missing file",
         [](CabFile &t, TCABFile &cab) { t.Add(cab, t.src + QStringLiteral("brak.txt")); },
         u"2: Nie można otworzyć pliku, który miał być spakowany.\r\nPlik: ", u"brak.txt"},
        {"folder",
         [](CabFile &t, TCABFile &cab) {
             // The file is written just to make the folder f, which is then added as if it were a
             // file.
             t.Source(QStringLiteral("f/a.txt"), "x");
             t.Add(cab, t.src + QStringLiteral("f"));
         },
         u"21: Nie można otworzyć pliku, który miał być spakowany.\r\nPlik: ", u"/f"},
        {"same name from two folders",
         [](CabFile &t, TCABFile &cab) {
             // Neither entry has a RelPath, so both would be stored as a.txt although their
             // folders differ.
             t.Add(cab, t.Source(QStringLiteral("x/a.txt"), "1"));
             t.Add(cab, t.Source(QStringLiteral("y/a.txt"), "2"));
         },
         u"0: Nie udało się skompresować danych.\r\nDwa pliki o tej samej nazwie w archiwum: a.txt", u""},
    };
    for (const auto &c : cases) {
        // An older archive stands in the way on purpose: a failed Compress must leave its bytes
        // untouched.
        Write(cabName, "stare archiwum");
        TCABFile cab;
        cab.CABFile = cabName;
        c.fill(*this, cab);
        try {
            cab.Compress();
            ADD_FAILURE() << c.what;
        } catch (const ECABFileError &e) {
            // The start, the detail and the end are checked apart, since the path between them
            // changes with the temporary folder.
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf16(c.start))) << c.what << ": " << e.what();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf16(c.detail))) << c.what;
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral(
                u"maile na adres pomoc@morwek.example albo użyj opcji Kontaktu Technicznego w programie.")));
        }
        EXPECT_EQ(Read(cabName), QByteArray("stare archiwum")) << c.what;
        // Looks for working files left beside the archive; test.cab itself does not match the
        // pattern.
        EXPECT_EQ(QDir(tmp.Root()).entryList({QStringLiteral("CAB*")}, QDir::Files), QStringList()) << c.what;
    }
}

TEST_F(CabFile, CompressionTypesAndTheLzxFallback)
{
    const QByteArray data = Bytes(200000, 7);
    const QString file = Source(QStringLiteral("big.bin"), data);
    // Asking for typLZX gives an MSZIP archive, so the last two rows expect the same stored value.
    const struct {
        TCompressionType type;
        char stored; // the cabinet folder's compression field
    } cases[] = {{typNone, 0}, {typMSZIP, 1}, {typLZX, 1}};
    for (const auto &c : cases) {
        // The archive and the output of the previous pass must go, or they could satisfy the
        // checks of this one.
        QFile::remove(cabName);
        QDir(out).removeRecursively();
        TCABFile cab;
        EXPECT_EQ(cab.CompressionType, typMSZIP);
        cab.CABFile = cabName;
        cab.CompressionType = c.type;
        Add(cab, file);
        ASSERT_TRUE(cab.Compress());
        // The cabinet header takes 36 bytes, and the folder record after it starts with a 4-byte
        // offset and a 2-byte block count, so the compression field begins at 36 + 4 + 2 = 42.
        EXPECT_EQ(Read(cabName).at(42), c.stored) << c.type;

        TCABFile reader;
        reader.CABFile = cabName;
        reader.TargetPath = out;
        ASSERT_TRUE(reader.ExtractAll());
        EXPECT_EQ(Read(out + QStringLiteral("big.bin")), data);
    }
}

TEST_F(CabFile, DamagedOrMissingArchivesFailWithoutCutFiles)
{
    TCABFile packer;
    packer.CABFile = cabName;
    Add(packer, Source(QStringLiteral("one.bin"), Bytes(100000, 3)));
    Add(packer, Source(QStringLiteral("two.bin"), Bytes(100000, 4)));
    ASSERT_TRUE(packer.Compress());
    const QByteArray good = Read(cabName);

    QByteArray flipped = good;
    // XOR with a nonzero value is sure to change the byte. This one lies near the end, where the
    // data of two.bin is stored.
    flipped[flipped.size() - 100] = char(flipped.at(flipped.size() - 100) ^ 0x55);
    // Damage in the first file's data: the library never reaches the second.
    QByteArray early = good;
    // The header (36), the folder record (8) and two file records (24 each, name included) end at
    // 92, and the first block's own header at 100. Bytes 200 to 259 thus hit packed data and leave
    // the list readable.
    for (int i = 200; i < 260; ++i)
        early[i] = char(early.at(i) ^ 0x55);
    const struct {
        const char *what;
        QByteArray bytes;
        bool lists; // the list of files is still readable
    } cases[] = {
        {"missing", QByteArray(), false},
        {"not a cabinet", "To nie jest archiwum.", false},
        {"cut short", good.left(good.size() / 2), true},
        {"damaged block", flipped, true},
        {"damaged first file", early, true},
    };
    for (const auto &c : cases) {
        QFile::remove(cabName);
        QDir(out).removeRecursively();
        // Empty bytes stand for the missing archive: no file is written at all.
        if (!c.bytes.isEmpty())
            Write(cabName, c.bytes);
        TCABFile cab;
        cab.CABFile = cabName;
        cab.TargetPath = out;
        cab.ReadContents();
        // The list of files sits at the front of a cabinet, so even the half archive names both
        // entries.
        EXPECT_EQ(cab.CABFileContents().Count(), c.lists ? 2 : 0) << c.what;
        EXPECT_FALSE(cab.ExtractAll()) << c.what;
        // Every entry is written or named as not written.
        for (int i = 0; i < cab.CABFileContents().Count(); ++i) {
            const QString name = cab.CABFileContents().GetEntry(i).Name;
            // Comparing two booleans for inequality demands that exactly one holds: the file
            // exists, or it is named as failed.
            EXPECT_NE(QFileInfo::exists(out + name), cab.FailedEntries().contains(name)) << c.what << " " << name.toStdString();
        }
        EXPECT_FALSE(cab.ExtractFile(QStringLiteral("two.bin"))) << c.what;
        if (c.lists) {
            // The list starts afresh with this call; names from the ExtractAll before it are gone.
            EXPECT_EQ(cab.FailedEntries(), QStringList({QStringLiteral("two.bin")})) << c.what;
        }
        // A file is either complete or absent.
        for (const QString &name : {QStringLiteral("one.bin"), QStringLiteral("two.bin")}) {
            const QString path = out + name;
            if (QFileInfo::exists(path)) {
                EXPECT_EQ(Read(path), Read(src + name)) << c.what << " " << name.toStdString();
            }
        }
        // Extraction may fail before it creates out. If the folder is there, no working folder may
        // remain in it, not even a hidden one.
        if (QFileInfo::exists(out)) {
            EXPECT_EQ(QDir(out).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList()) << c.what;
        }
    }
}

TEST_F(CabFile, EntriesLeavingTheTargetAreRefused)
{
    // box/target is the target; box/outside is reached from the target
    // through a symbolic link.
    const QString box = tmp.Root() + QStringLiteral("box/");
    const QString target = box + QStringLiteral("target/");
    QDir().mkpath(target);
    QDir().mkpath(box + QStringLiteral("outside"));
    ASSERT_TRUE(QFile::link(box + QStringLiteral("outside"), target + QStringLiteral("link")));
    // Despite its name this link leads out: it points to box, the parent of the target.
    ASSERT_TRUE(QFile::link(box, target + QStringLiteral("inside")));
    QDir().mkpath(target + QStringLiteral("sub"));
    ASSERT_TRUE(QFile::link(target + QStringLiteral("sub"), target + QStringLiteral("alias")));
    const QByteArray absolute = QFile::encodeName(tmp.Root() + QStringLiteral("absolute.txt"));

    // Six entries lead out and two stay in. In the fourth, a goes one level down and the two dots
    // twice go up, which ends at box/evil4.txt.
    ASSERT_TRUE(WriteRawCab(cabName, {
                                         {"..\\evil1.txt", "1"},
                                         {absolute, "2"},
                                         {"C:\\evil3.txt", "3"},
                                         {"a\\..\\..\\evil4.txt", "4"},
                                         {"link\\evil5.txt", "5"},
                                         {"inside\\evil6.txt", "6"},
                                         {"ok\\fine.txt", "ok"},
                                         {"alias\\through.txt", "alias"},
                                     }));
    TCABFile cab;
    cab.CABFile = cabName;
    cab.TargetPath = target;
    // One refused entry is enough for false, although the good entries are still written.
    EXPECT_FALSE(cab.ExtractAll());
    EXPECT_EQ(cab.RefusedEntries(),
              (QStringList{QStringLiteral("../evil1.txt"), QFile::decodeName(absolute), QStringLiteral("C:/evil3.txt"),
                           QStringLiteral("a/../../evil4.txt"), QStringLiteral("link/evil5.txt"),
                           QStringLiteral("inside/evil6.txt")}));
    // Refused entries are kept apart from failed ones, so a name is not reported twice.
    EXPECT_TRUE(cab.FailedEntries().isEmpty());

    EXPECT_EQ(Read(target + QStringLiteral("ok/fine.txt")), QByteArray("ok"));
    // A link that stays inside the target is followed.
    EXPECT_EQ(Read(target + QStringLiteral("sub/through.txt")), QByteArray("alias"));
    EXPECT_EQ(Entries(box + QStringLiteral("outside")), QStringList());
    // The first, fourth and sixth entries would have landed here, directly in box.
    EXPECT_EQ(QDir(box).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("outside"), QStringLiteral("target")}));
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(absolute)));
}

} // namespace CabFileTestFile
