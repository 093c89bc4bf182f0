/*
 * Exercises the file helpers on real files under a temporary root, so results can be checked on
 * the disk as well as in return values. Pure text functions run as table-driven tests without a
 * fixture; the others use a fixture that supplies the folder and a stopped clock. Where a helper
 * would show a dialog or progress, a scripted hook object answers instead, and its answers are
 * queued before the call that uses them. Several tests depend on order: they check a state, change
 * the disk or the environment, and check again.
 */
#include "core/Cp1250.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Settings.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"
#include "support/FixedClock.h"
#include "support/HeldUserFileWrite.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"
#include "support/sync/DiskFlushes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// googletest builds a new fixture object for each test, so files left by one test are not seen by
// the next.
class FileHelpers : public ::testing::Test {
protected:
    TTempProgramFolder tmp;
    // A stopped clock keeps texts about age, such as "3 dni temu", the same on whatever day the
    // tests run.
    ScopedFixedClock clock{2007, 6, 14, 12, 0, 0};

    // Takes a path relative to the temporary root and returns the full path, ready to pass to a
    // helper. The one-byte default serves tests that care only about the name; pass an empty
    // QByteArray to get an empty file.
    QString Write(const QString &relative, const QByteArray &bytes = QByteArray("x")) const
    {
        return tmp.WriteFile(relative, bytes);
    }
};

} // namespace

// ---- Texts of sizes and paths ------------------------------------------------------

TEST(FileHelperTexts, SizeToText)
{
    // A unit is kept up to and including 1024 of it. 1024 bytes stay in bytes, while 1025 / 1024 =
    // 1.00098 gives "1,00 kB"; in the same way 1048576 is still "1024,00 kB" and one byte more is
    // "1,00 MB". Bytes have no decimals, larger units have two after a comma.
    const struct {
        qint64 bytes;
        const char16_t *text;
    } cases[] = {
        {0, u"0 B"},
        {1024, u"1024 B"},
        {1025, u"1,00 kB"},
        {1536, u"1,50 kB"},
        {1048576, u"1024,00 kB"},
        {1048577, u"1,00 MB"},
        {1073741824, u"1024,00 MB"},
        {1073741825, u"1,00 GB"},
        {5368709120LL, u"5,00 GB"}, // beyond 32 bits
    };
    for (const auto &c : cases)
        EXPECT_EQ(SizeToText(c.bytes), QString::fromUtf16(c.text)) << c.bytes;
}

TEST(FileHelperTexts, ParentFoldersAndTrailingSlashes)
{
    // A closing slash marks a folder, so "/a/b/" goes up to "/a/"; without it the last part counts
    // as a file name, and "/a/b" also gives "/a/". The two parent functions differ where there is
    // no slash: for "b.txt" ParentFolderOf gives the text back and ParentFolderPath gives an empty
    // one. The root is its own parent.
    const struct {
        const char *path, *parentOf, *parentPath, *withoutDrive;
    } cases[] = {
        {"/a/b/", "/a/", "/a/", "a/b/"},
        {"/a/", "/", "/", "a/"},
        {"/a/b", "/a/", "/a/", "a/"},
        {"/a/b.txt", "/a/", "/a/", "a/"},
        {"/b.txt", "/", "/", ""},
        {"/", "/", "/", ""},
        {"a/", "a/", "a/", "a/"},
        {"b.txt", "b.txt", "", ""},
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(ParentFolderOf(path), QLatin1String(c.parentOf)) << c.path;
        EXPECT_EQ(ParentFolderPath(path), QLatin1String(c.parentPath)) << c.path;
        EXPECT_EQ(FolderWithoutDrive(path), QLatin1String(c.withoutDrive)) << c.path;
    }
    // An empty path has to stay empty: a slash added to it would turn "no folder" into the root
    // folder.
    EXPECT_EQ(WithTrailingBackslash(QString()), QString());
    EXPECT_EQ(WithTrailingBackslash(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(WithTrailingBackslash(QStringLiteral("/a/")), QStringLiteral("/a/"));
    // This helper changes its argument in place, hence the named variable.
    QString p = QStringLiteral("/a//");
    RemoveTrailingBackslash(p);
    EXPECT_EQ(p, QStringLiteral("/a/")) << "one slash only";
}

TEST(FileHelperTexts, DriveTypesFromTheFileSystem)
{
    // The network, optical and RAM types are told by the file system's name. The optical rows show
    // that the removable flag does not matter there: iso9660 with it and udf without it both give
    // 5. An empty name gives 1, the unknown drive.
    const struct {
        const char *type;
        bool removable;
        int driveType;
        const char16_t *name;
    } cases[] = {
        {"", false, 1, u"dysk nieznany"},
        {"vfat", true, 2, u"dysk wymienny"},
        {"ext4", false, 3, u"dysk stały"},
        {"btrfs", false, 3, u"dysk stały"},
        {"nfs4", false, 4, u"dysk sieciowy"},
        {"cifs", false, 4, u"dysk sieciowy"},
        {"fuse.sshfs", false, 4, u"dysk sieciowy"},
        {"iso9660", true, 5, u"napęd CD-ROM"},
        {"udf", false, 5, u"napęd CD-ROM"},
        {"tmpfs", false, 6, u"dysk ulotny RAM"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DriveTypeOfFileSystem(QLatin1String(c.type), c.removable), c.driveType) << c.type;
        EXPECT_EQ(DriveTypeText(c.driveType), QString::fromUtf16(c.name)) << c.type;
    }
    // 0 and 7 lie just outside the known range 1 to 6 and get the fallback text, which differs
    // from the text of type 1.
    EXPECT_EQ(DriveTypeText(0), QStringLiteral("nie rozpoznano"));
    EXPECT_EQ(DriveTypeText(7), QStringLiteral("nie rozpoznano"));
}

TEST_F(FileHelpers, DriveOfAPathIsTheMountPointHoldingIt)
{
    // Neither the file nor its folders exist, yet the answer must equal the one for the temporary
    // root, which does. This matters to callers asking about a file they have still to create.
    const QString missing = tmp.Root() + QStringLiteral("nie/ma/pliku.txt");
    const QString root = PathDriveRoot(missing);
    ASSERT_TRUE(root.endsWith(QLatin1Char('/'))) << root.toStdString();
    EXPECT_TRUE(missing.startsWith(root));
    EXPECT_EQ(root, PathDriveRoot(tmp.Root()));
    EXPECT_EQ(PathDriveRoot(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(DriveOfPath(QStringLiteral("/")), QStringLiteral("/"));
    const QString drive = DriveOfPath(missing);
    // DriveOfPath leaves out the closing slash that PathDriveRoot keeps: a mount point "/mnt/x/"
    // would come back as "/mnt/x". The root is the exception, as without its slash nothing would
    // remain, so it is let through first.
    EXPECT_TRUE(root == QStringLiteral("/") || drive + QLatin1Char('/') == root) << drive.toStdString();
    const int type = DriveTypeOfPath(missing);
    // Which file system holds the temporary folder depends on the machine, so only a range is
    // checked. It starts at 2 because 1 would mean that the type was not recognised.
    EXPECT_GE(type, 2);
    EXPECT_LE(type, 6);
}

// ---- The user's folders -------------------------------------------------------------

TEST_F(FileHelpers, SpecialFoldersFallBackToHome)
{
    // This has to come before the folders are made below, since the fallback shows only while
    // Documents is absent.
    EXPECT_EQ(MyDocumentsFolder(), tmp.Home()) << "no documents folder yet";
    QDir().mkpath(tmp.Home() + QStringLiteral("Documents"));
    QDir().mkpath(tmp.Home() + QStringLiteral("Desktop"));
    EXPECT_EQ(MyDocumentsFolder(), tmp.Home() + QStringLiteral("Documents/"));
    EXPECT_EQ(SpecialFolderPath(2), tmp.Home() + QStringLiteral("Desktop/"));
    EXPECT_EQ(CommonDesktopFolder(), tmp.Home() + QStringLiteral("Desktop/"));
    // These codes give the home folder even though Desktop and Documents exist by now, and so do
    // values out of range such as 99 and -1: the caller gets a usable folder and no error.
    for (int code : {0, 1, 4, 9, 12, 99, -1})
        EXPECT_EQ(SpecialFolderPath(code), tmp.Home()) << code;
}

TEST_F(FileHelpers, DataFolderLeavesTheDesktop)
{
    EXPECT_EQ(DefaultDataBaseFolder(), tmp.Program());
    const QString desktop = tmp.Home() + QStringLiteral("Desktop/");
    QDir().mkpath(desktop);
    QDir().mkpath(tmp.Home() + QStringLiteral("Documents"));
    // The mere existence of Desktop and Documents changes nothing. The answer moves to Documents
    // only when the program folder itself is the desktop, which the next step brings about through
    // the environment.
    EXPECT_EQ(DefaultDataBaseFolder(), tmp.Program());
    qputenv("MORWEK_HOME", QFile::encodeName(desktop)); // put back by the fixture
    EXPECT_EQ(DefaultDataBaseFolder(), tmp.Home() + QStringLiteral("Documents/"));
}

// ---- Text files --------------------------------------------------------------------

TEST_F(FileHelpers, TextFilesAreWindows1250WithCrLf)
{
    // The four escaped bytes are "żółć" in Windows-1250. The text holds all three kinds of line
    // end, LF, CR LF and a lone CR; each is read as one CR LF, and the last line, which has none,
    // gets one too.
    const QString mixed = Write(QStringLiteral("a.txt"), QByteArray("za\xbf\xf3\xb3\xe6\nb\r\nc\rd"));
    EXPECT_EQ(ReadTextFile(mixed), QStringLiteral(u"zażółć\r\nb\r\nc\r\nd\r\n"));
    EXPECT_EQ(LoadTextFileIfExists(mixed), ReadTextFile(mixed));
    // A missing file and an empty one both read as empty text, so the result alone cannot tell
    // them apart. No line end is added to an empty text.
    EXPECT_EQ(ReadTextFile(tmp.Root() + QStringLiteral("brak.txt")), QString());
    EXPECT_EQ(ReadTextFile(Write(QStringLiteral("pusty.txt"), QByteArray())), QString());

    const QString saved = tmp.Root() + QStringLiteral("zapis.txt");
    EXPECT_TRUE(SaveTextFile(saved, QStringLiteral(u"Łódź\nb")));
    // \x64 is the letter d. Written plainly after \xf3 it would be taken as one more hexadecimal
    // digit of that escape, because d is such a digit.
    EXPECT_EQ(tmp.ReadFile(saved), QByteArray("\xa3\xf3\x64\x9f\r\nb\r\n"));
    // What was read saves back unchanged.
    EXPECT_TRUE(SaveTextFile(saved, ReadTextFile(saved)));
    EXPECT_EQ(tmp.ReadFile(saved), QByteArray("\xa3\xf3\x64\x9f\r\nb\r\n"));

    // There are two ways to fail: an empty name is answered with false, while a folder that does
    // not exist raises an Exception. The missing folder is not created.
    EXPECT_FALSE(SaveTextFile(QString(), QStringLiteral("x")));
    EXPECT_THROW(SaveTextFile(tmp.Root() + QStringLiteral("brak/x.txt"), QStringLiteral("x")), Exception);
}

// ---- File properties ----------------------------------------------------------------

TEST_F(FileHelpers, FileInfoText)
{
    const QString file = Write(QStringLiteral("dane/faktury.dat"), QByteArray(1536, 'x'));
    QFile f(file);
    // QFile sets times only on an open file, and ReadWrite keeps the 1536 bytes, which WriteOnly
    // would truncate.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // From 11 June 8:00 to the stopped clock at 14 June 12:00 is three days and four hours,
    // reported as three days.
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2007, 6, 11), QTime(8, 0)), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(FileInfoText(file), QStringLiteral(u"plik: faktury.dat\r\nw folderze: ") + tmp.Root() +
                                      QStringLiteral(u"dane/\r\nwielkość pliku: 1,50 kB\r\nostatnio zapisany: "
                                                     u"3 dni temu"));
    // The stamp was set in local time and is read back as local time, with the day in the whole
    // part and the time of day in the fraction.
    EXPECT_EQ(FileDateTimeOf(file), EncodeDate(2007, 6, 11) + EncodeTime(8, 0, 0));
    // A missing file gives 0 for both date and size, so a size of 0 does not prove that the file
    // exists.
    EXPECT_EQ(FileDateTimeOf(tmp.Root() + QStringLiteral("brak")), 0);
    EXPECT_EQ(FileSizeOf(tmp.Root() + QStringLiteral("brak")), 0);
}

TEST_F(FileHelpers, FileTimesInUtc)
{
    const QString file = Write(QStringLiteral("t.dat"));
    const QDateTime utc(QDate(2007, 6, 14), QTime(9, 5, 7, 250), Qt::UTC);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(utc, QFileDevice::FileModificationTime));
    // The access time is put one day after the modification time, so that reading the wrong one of
    // the two would show.
    ASSERT_TRUE(f.setFileTime(utc.addDays(1), QFileDevice::FileAccessTime));
    f.close();

    TFileTimeRecord t;
    GetFileTimes(file, 2, t);
    // Raw counts units of 100 nanoseconds from the start of 1601, as Windows file times do.
    // 11644473600000 is the number of milliseconds from then to 1970, where Qt starts counting,
    // and one millisecond holds 10000 such units.
    EXPECT_EQ(t.Raw, (utc.toMSecsSinceEpoch() + 11644473600000LL) * 10000);
    EXPECT_EQ(t.DateTime, EncodeDate(2007, 6, 14) + EncodeTime(9, 5, 7, 250));
    EXPECT_EQ(t.Year, 2007);
    EXPECT_EQ(t.Month, 6);
    EXPECT_EQ(t.Day, 14);
    EXPECT_EQ(t.Hour, 9);
    EXPECT_EQ(t.Minute, 5);
    EXPECT_EQ(t.Second, 7);
    EXPECT_EQ(t.Millisecond, 250);
    EXPECT_EQ(FileLastAccessTime(file), EncodeDate(2007, 6, 15) + EncodeTime(9, 5, 7, 250));
    GetFileTimes(file, 0, t);
    EXPECT_NE(t.Raw, 0) << "creation time, or the last write where none is kept";

    // The record is reused on purpose: it still holds the values of the previous call, so zeros
    // here show that a missing file clears it.
    GetFileTimes(tmp.Root() + QStringLiteral("brak"), 2, t);
    EXPECT_EQ(t.Raw, 0);
    EXPECT_EQ(t.Year, 0);
}

TEST_F(FileHelpers, RestampingAndReadOnlyFiles)
{
    const QString file = Write(QStringLiteral("Faktury.dat"));
    const QDateTime stamp(QDate(2007, 1, 2), QTime(3, 4, 5));
    {
        // The inner block closes the file before the checks, so that this test's own handle cannot
        // affect them.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    // The check may touch the time of the file to find its answer, but the time seen afterwards
    // must be the one set above.
    EXPECT_TRUE(CanRestampFile(file));
    EXPECT_EQ(QFileInfo(file).lastModified(), stamp) << "the file keeps its own time";
    EXPECT_FALSE(CanRestampFile(tmp.Root() + QStringLiteral("brak.dat")));
    EXPECT_FALSE(CanRestampFile(tmp.Root())) << "a folder";

    // Another open file holding the data-file lock: busy.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The zeroed start and length, counted from SEEK_SET, make the lock cover the whole file
    // however long it grows. An open file description lock also requires l_pid to be 0.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // This kind of lock belongs to the open file and not to the process, so it conflicts with a
    // second open within this same process. An ordinary F_SETLK lock would not, and the busy case
    // could not be tested from here.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    EXPECT_FALSE(CanRestampFile(file));
    ::close(fd);
    // Closing the only descriptor released the lock, so the same file can be restamped again.
    EXPECT_TRUE(CanRestampFile(file));

    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_TRUE(ClearFileReadOnly(file));
    EXPECT_TRUE(QFileInfo(file).permissions() & QFileDevice::WriteOwner);
    EXPECT_TRUE(ClearFileReadOnly(file)) << "already writable";
    // A missing file counts as success, as there is no read-only flag to clear. True therefore
    // does not mean that the file is there.
    EXPECT_TRUE(ClearFileReadOnly(tmp.Root() + QStringLiteral("brak")));
}

TEST_F(FileHelpers, TotalSizeOfTheFilesThatExist)
{
    // The hook object is not passed to the helpers, so it has to exist before the first call whose
    // progress is to be recorded.
    TScriptedUiHooks ui;
    const QStringList files = {Write(QStringLiteral("a"), QByteArray(1000, 'a')), tmp.Root() + QStringLiteral("brak"),
                               Write(QStringLiteral("b"), QByteArray(24, 'b'))};
    // 1000 + 24 = 1024; the missing file between them adds nothing and does not stop the sum.
    EXPECT_EQ(TotalFilesSize(files, false), 1024);
    EXPECT_TRUE(ui.ProgressTexts.isEmpty());
    EXPECT_EQ(TotalFilesSize(files, true), 1024);
    // The only text shows the sum of 1000. Neither the missing file nor the last one, which brings
    // the sum to 1024, adds another, and the display is cleared once at the end.
    EXPECT_EQ(ui.ProgressTexts, QStringList{QStringLiteral(u"Rozmiar plików: 1000 bajtów")});
    EXPECT_EQ(ui.ClearProgressCount, 1);
}

// ---- Copies and names ----------------------------------------------------------------

TEST_F(FileHelpers, CopyOfAFileBesideIt)
{
    // The copy stays in the folder of the original and gets "Kopia " before the whole name,
    // extension included. Its path is returned, and an empty result means that no copy was made.
    const QString file = Write(QStringLiteral("dane/Faktury.dat"), QByteArray("zawartość"));
    const QString copy = tmp.Root() + QStringLiteral("dane/Kopia Faktury.dat");
    EXPECT_EQ(MakeCopyOfFile(file), copy);
    EXPECT_EQ(tmp.ReadFile(copy), QByteArray("zawartość"));

    // An older copy is replaced.
    Write(QStringLiteral("dane/Faktury.dat"), QByteArray("nowa"));
    EXPECT_EQ(MakeCopyOfFile(file), copy);
    EXPECT_EQ(tmp.ReadFile(copy), QByteArray("nowa"));

    // An empty file is copied too: no bytes written is a correct copy.
    const QString empty = Write(QStringLiteral("dane/Pusty.dat"), QByteArray());
    EXPECT_EQ(MakeCopyOfFile(empty), tmp.Root() + QStringLiteral("dane/Kopia Pusty.dat"));
    EXPECT_TRUE(QFileInfo::exists(tmp.Root() + QStringLiteral("dane/Kopia Pusty.dat")));

    // A copy that cannot be deleted first: nothing is copied.
    QDir().mkpath(tmp.Root() + QStringLiteral("dane/Kopia Inny.dat/w"));
    EXPECT_EQ(MakeCopyOfFile(Write(QStringLiteral("dane/Inny.dat"))), QString());
    EXPECT_TRUE(QFileInfo(tmp.Root() + QStringLiteral("dane/Kopia Inny.dat")).isDir());

    // A missing source and an empty name end quietly with an empty result. A source that exists
    // but cannot be read raises an Exception instead, as the next test shows.
    EXPECT_EQ(MakeCopyOfFile(tmp.Root() + QStringLiteral("dane/brak.dat")), QString());
    EXPECT_EQ(MakeCopyOfFile(QString()), QString());
}

TEST_F(FileHelpers, CopyFailuresAreNegativeCodes)
{
    const QString source = Write(QStringLiteral("zrodlo.dat"), QByteArray("abc"));
    const QString target = tmp.Root() + QStringLiteral("cel.dat");
    {
        // The copy on the disk before it takes the name, the name after.
        const TDiskFlushNames flushed;
        // Success is the number of bytes copied, here the three of "abc". An empty file therefore
        // gives 0, and only a value below 0 is a failure.
        EXPECT_EQ(LzCopyFile(source, target), 3);
        const std::vector<std::string> names = flushed.Names();
        ASSERT_EQ(names.size(), 2u);
        // rfind with position 0 asks whether the name starts with the given text: first the
        // temporary file "cel.dat." with some ending, then the folder itself. The canonical path
        // is used because the temporary root may be reached through a symbolic link.
        EXPECT_EQ(names[0].rfind(QFileInfo(tmp.Root()).canonicalFilePath().toStdString() + "/cel.dat.", 0), 0u)
            << names[0];
        EXPECT_EQ(names[1], QFileInfo(tmp.Root()).canonicalFilePath().toStdString());
    }
    EXPECT_EQ(tmp.ReadFile(target), QByteArray("abc"));

    // -7 stands for arguments that cannot be used: an empty name on either side, or, further down,
    // the same file on both. Errors from the system come as the negated errno, so a missing source
    // gives -ENOENT.
    EXPECT_EQ(LzCopyFile(QString(), target), -7);
    EXPECT_EQ(LzCopyFile(source, QString()), -7);
    EXPECT_EQ(LzCopyFile(tmp.Root() + QStringLiteral("brak.dat"), target), -ENOENT);
    EXPECT_EQ(tmp.ReadFile(target), QByteArray("abc")) << "a failed copy leaves the target alone";
    EXPECT_LT(LzCopyFile(source, tmp.Root() + QStringLiteral("brak/cel.dat")), 0);
    EXPECT_LT(LzCopyFile(tmp.Root(), target), 0) << "a folder";
    // A copy onto itself must not truncate the only copy.
    EXPECT_EQ(LzCopyFile(source, source), -7);
    EXPECT_EQ(tmp.ReadFile(source), QByteArray("abc"));
    // The two are zrodlo.dat and cel.dat. A temporary copy has a name starting with "cel.dat.",
    // which is not hidden, so this listing would count it.
    EXPECT_EQ(QDir(tmp.Root()).entryList(QDir::Files).size(), 2) << "no temporary files left";

    // MakeCopyOfFile reports a failed copy as the library error.
    const QString locked = Write(QStringLiteral("ro/plik.dat"), QByteArray("x"));
    QFile::setPermissions(locked, QFileDevice::WriteOwner); // not readable
    // The superuser may read a file whatever its permissions say, so the copy would succeed and
    // the test would fail for no reason.
    if (::geteuid() != 0) {
        try {
            MakeCopyOfFile(locked);
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            // On Linux 13 is EACCES, permission denied: the negative code of the copy is put into
            // the message as it stands.
            EXPECT_EQ(e.Message(), QStringLiteral(u"%Błąd biblioteki LZ -13"));
        }
    }
}

TEST(FileNameFromText, DocumentNumbersGiveNamesWithoutCharactersFileNamesCannotHold)
{
    // Each forbidden character becomes its own dash, so ">|" gives "--", while a CR LF pair
    // becomes a single space. Blanks and dots are then stripped from both ends: "  ..\t/ukryty.  "
    // leaves "-ukryty", where the dash from the slash stops the stripping. A text of only blanks
    // and dots gives an empty name, which a caller has to expect.
    const struct {
        const char16_t *Text;
        const char16_t *Name;
    } cases[] = {
        {u"Faktura VAT Faktura/2/2026", u"Faktura VAT Faktura-2-2026"},
        {u"Rachunek 1\\2026: \"pilne\" <a>|b*?", u"Rachunek 1-2026- -pilne- -a--b--"},
        {u"  ..\t/ukryty.  ", u"-ukryty"},
        {u"Korekta\r\n12/2026", u"Korekta 12-2026"},
        {u"Zażółć gęślą", u"Zażółć gęślą"},
        {u"/", u"-"},
        {u" . ", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileNameFromText(QString::fromUtf16(c.Text)), QString::fromUtf16(c.Name))
            << QString::fromUtf16(c.Text).toStdString();
}

TEST_F(FileHelpers, SafeUniqueFileName)
{
    const QString folder = tmp.Root();
    EXPECT_EQ(SafeUniqueFileName(folder, QStringLiteral("list.exe"), QString()),
              folder + QStringLiteral("list.exe.safe"));
    // The extension is judged on the assembled name and without regard to case: prefix "x", name
    // "a" and ending ".JS" make "xa.JS", which gets ".safe".
    EXPECT_EQ(SafeUniqueFileName(folder, QStringLiteral("a"), QStringLiteral("x"), QStringLiteral(".JS")),
              folder + QStringLiteral("xa.JS.safe"));
    EXPECT_EQ(SafeUniqueFileName(folder, QStringLiteral("faktura.pdf"), QString()), folder + QStringLiteral("faktura.pdf"));
    // Only letters, digits, '-', '.' and '_' survive: no way out of the folder.
    EXPECT_EQ(SafeUniqueFileName(folder, QStringLiteral("../a b/ł?.txt"), QStringLiteral("p/"), QStringLiteral("~")),
              folder + QStringLiteral(u"p..abł.txt"));

    // Taken names get a random number between prefix and name.
    Write(QStringLiteral("zal_raport.txt"));
    const QString unique = SafeUniqueFileName(folder, QStringLiteral("raport.txt"), QStringLiteral("zal_"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^zal_\\d+raport\\.txt$"))
                    .match(unique.mid(folder.size()))
                    .hasMatch())
        << unique.toStdString();
    // The name is only proposed and no file is created under it, so two calls before a write do
    // not reserve two names.
    EXPECT_FALSE(QFileInfo::exists(unique));
    Write(QStringLiteral("setup.exe"));
    // Only "setup.exe" exists and "setup.exe.safe" is free, yet a number is added: whether a name
    // is taken is decided before ".safe" is appended.
    const QString risky = SafeUniqueFileName(folder, QStringLiteral("setup.exe"), QString());
    EXPECT_TRUE(risky.endsWith(QStringLiteral("setup.exe.safe")));
    EXPECT_NE(risky, folder + QStringLiteral("setup.exe.safe"));
}

// ---- Dialogs and searches ----------------------------------------------------------------

TEST_F(FileHelpers, DialogsAbortSilentlyOnCancel)
{
    TScriptedUiHooks ui;
    // The answers are used up in order within each kind of dialog, and an empty text or folder
    // stands for Cancel. The seven answers match the seven calls below.
    ui.ExpectOpenFile(QStringLiteral("/x/a.txt"), QStringLiteral("Otwórz"))
        .ExpectOpenFile(QString())
        .ExpectOpenFile(QString())
        .ExpectSaveFile(QStringLiteral("/x/b.txt"))
        .ExpectSaveFile(QString())
        .ExpectFolder(QStringLiteral("/x/"))
        .ExpectFolder(QString());
    const QString filter = QStringLiteral("Pliki|*.txt");
    EXPECT_EQ(AskOpenFileName(QStringLiteral(u"Otwórz"), QStringLiteral("a.txt"), filter), QStringLiteral("/x/a.txt"));
    // With false as the last argument a cancel comes back as an empty name. The plain functions
    // raise EVqxIntBreak instead, so their callers need no check of the result.
    EXPECT_EQ(AskOpenFileNameEx(QStringLiteral("t"), QString(), filter, false), QString());
    EXPECT_THROW(AskOpenFileName(QStringLiteral("t"), QString(), filter), EVqxIntBreak);
    EXPECT_EQ(AskSaveFileName(QStringLiteral("t"), QString(), filter), QStringLiteral("/x/b.txt"));
    EXPECT_THROW(AskSaveFileName(QStringLiteral("t"), QString(), filter), EVqxIntBreak);
    EXPECT_EQ(AskFolder(QStringLiteral("/"), QStringLiteral("c")), QStringLiteral("/x/"));
    EXPECT_THROW(AskFolder(QStringLiteral("/"), QStringLiteral("c")), EVqxIntBreak);
}

TEST_F(FileHelpers, FindFilesEx)
{
    TScriptedUiHooks ui;
    const QString a = tmp.Root() + QStringLiteral("a/");
    const QString b = tmp.Root() + QStringLiteral("b/");
    Write(QStringLiteral("a/x.txt"));
    Write(QStringLiteral("a/Y.TXT"));
    Write(QStringLiteral("a/z.dat"));
    Write(QStringLiteral("a/bez"));
    Write(QStringLiteral("a/sub/w.txt"));
    Write(QStringLiteral("a/sub/g/v.dat"));
    Write(QStringLiteral("b/u.txt"));
    QDir().mkpath(a + QStringLiteral("folder.txt")); // a folder is not a file

    QStringList list{QStringLiteral("wcześniej")};
    QStringList reported;
    const auto onFound = [&reported](const QString &f) { reported.append(f); };
    // Three folders joined by semicolons: one with its closing slash, one that does not exist and
    // is passed over, and one without the slash, which still yields full paths such as "b/u.txt".
    const QString folders = a + QStringLiteral(";") + tmp.Root() + QStringLiteral("brak;") + b.chopped(1);
    // The masks may have a blank after the semicolon and ignore case, so Y.TXT matches "*.txt".
    // The four are x.txt, Y.TXT, z.dat and u.txt; the entry already in the list is kept but not
    // counted.
    EXPECT_EQ(FindFilesEx(&list, QStringLiteral("*.txt; *.dat"), folders, onFound, false, false, false), 4);
    EXPECT_EQ(list, (QStringList{QStringLiteral("wcześniej"), a + QStringLiteral("x.txt"), a + QStringLiteral("Y.TXT"),
                                 a + QStringLiteral("z.dat"), b + QStringLiteral("u.txt")}));
    EXPECT_EQ(reported, list.mid(1));
    EXPECT_TRUE(ui.ProgressTexts.isEmpty());
    EXPECT_EQ(ui.BusyCursorCount, 1);
    EXPECT_EQ(ui.RestoreCursorCount, 1);

    // Recursive, clearing first; a file that two masks match counts once.
    EXPECT_EQ(FindFilesEx(&list, QStringLiteral("*.txt;*.*"), a, {}, true, true, true), 6);
    EXPECT_EQ(list, (QStringList{a + QStringLiteral("x.txt"), a + QStringLiteral("Y.TXT"), a + QStringLiteral("bez"),
                                 a + QStringLiteral("z.dat"), a + QStringLiteral("sub/w.txt"),
                                 a + QStringLiteral("sub/g/v.dat")}));
    // A text appears for each folder entered, including the one named folder.txt, and a last one
    // gives the count.
    EXPECT_EQ(ui.ProgressTexts,
              (QStringList{QStringLiteral(u"Wyszukuję w ") + a,
                           QStringLiteral(u"Wyszukuję w ") + a + QStringLiteral("folder.txt/"),
                           QStringLiteral(u"Wyszukuję w ") + a + QStringLiteral("sub/"),
                           QStringLiteral(u"Wyszukuję w ") + a + QStringLiteral("sub/g/"),
                           QStringLiteral(u"Wyszukałem 6 plików")}));
    EXPECT_EQ(ui.ClearProgressCount, 1);

    // Without a list the files are only counted.
    EXPECT_EQ(FindFilesEx(nullptr, QStringLiteral("*.dat"), a, {}, false, true, true), 2);
    EXPECT_EQ(FindFiles(&list, QStringLiteral("*.txt"), b), 1);
    EXPECT_EQ(ui.ProgressTexts.last(), QStringLiteral(u"Wyszukałem 1 plik"));
    // An empty mask matches nothing, but the list is still emptied, so results of an earlier
    // search do not remain.
    EXPECT_EQ(FindFiles(&list, QString(), b), 0);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(FileHelpers, ChooseTemplateFile)
{
    TScriptedUiHooks ui;
    const QString folder = tmp.Program();
    Write(QStringLiteral("program/wzorzec_faktura.vqx"));
    Write(QStringLiteral("program/moj_wzorzec_faktura.vqx"));
    Write(QStringLiteral("program/wzorzec_rachunek.vqx"));

    QString chosen;
    // Only one file matches, so it is taken without a dialog; no answer has been scripted for one.
    ChooseTemplateFile(folder, QStringLiteral("wzorzec_rach*.vqx"), false, chosen, QStringLiteral("Rachunek"), QString());
    EXPECT_EQ(chosen, folder + QStringLiteral("wzorzec_rachunek.vqx"));

    // Several: the pick dialog, starting at the current choice. Folder and mask
    // come from the default path when not given.
    ui.ExpectPick(0, QStringLiteral("Wybierz plik"));
    chosen = folder + QStringLiteral("wzorzec_faktura.vqx");
    ChooseTemplateFile(QString(), QString(), false, chosen, QStringLiteral("Faktura"),
                       folder + QStringLiteral("*faktura.vqx"));
    EXPECT_EQ(chosen, folder + QStringLiteral("moj_wzorzec_faktura.vqx"));

    ui.ExpectPick(-1);
    EXPECT_THROW(ChooseTemplateFile(folder, QStringLiteral("*faktura.vqx"), false, chosen, QString(), QString()),
                 EVqxIntBreak);
    EXPECT_EQ(chosen, folder + QStringLiteral("moj_wzorzec_faktura.vqx")) << "unchanged on cancel";

    // With true as the third argument, finding no file is an error whose message gives the folder
    // and the mask that were searched.
    try {
        ChooseTemplateFile(folder, QStringLiteral("brak*.vqx"), true, chosen, QString(), QString());
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral(u"%Nie znalazłem pliku wzorca.\r\n") + folder + QStringLiteral("brak*.vqx"));
    }
}

// What a write of a user's file killed midway left beside it goes with the
// next such write into that folder, or with the next start (the folders
// written to are remembered), whichever comes first.
TEST_F(FileHelpers, AKilledWritesLeftoverGoesWithTheNextWriteThereOrTheNextStart)
{
    const QString first = tmp.Root() + QStringLiteral("pulpit/"), second = tmp.Root() + QStringLiteral("dokumenty/");
    // The leftover's name starts with a dot, so without QDir::Hidden the count would be 0 even
    // with the leftover there.
    const auto leftovers = [](const QString &folder) {
        return QDir(folder).entryList({QStringLiteral(".*.morwek-zapis")}, QDir::Files | QDir::Hidden).size();
    };
    for (const QString &folder : {first, second}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(SaveTextFile(folder + QStringLiteral("lista.txt"), QStringLiteral("stara")));
        // The write stops before the new content takes the name lista.txt. The object ends with
        // each turn of the loop, but its temporary file stays, as it would after a killed process.
        THeldUserFileWrite killed(folder + QStringLiteral("lista.txt"), QByteArray(50000, 'n'));
        ASSERT_TRUE(killed.Held());
    }
    EXPECT_EQ(leftovers(first), 1);
    EXPECT_EQ(leftovers(second), 1);

    // The file saved has another name than the interrupted one: the cleaning goes by folder, not
    // by file, and leaves the second folder alone.
    ASSERT_TRUE(SaveTextFile(first + QStringLiteral("inna.txt"), QStringLiteral("inna")));
    EXPECT_EQ(leftovers(first), 0);
    EXPECT_EQ(leftovers(second), 1);

    RemoveLeftUserFileWrites(); // as the program starts
    EXPECT_EQ(leftovers(second), 0);
    // The interrupted writes never reached the real files, so both still hold the old text with
    // the line end added on saving.
    for (const QString &folder : {first, second})
        EXPECT_EQ(ReadTextFile(folder + QStringLiteral("lista.txt")), QStringLiteral("stara\r\n"));
}
