/*
 * Drives PackFilesToCab and UnpackCab as the program calls them, with dialogs and progress taken
 * over by scripted hooks and the clock fixed. A test first queues the answers it expects with
 * ExpectMessage, then makes the call, and afterwards checks the result, the files on disk, the
 * texts shown and sometimes the error log. Refusing to start, as for a missing archive or an
 * existing one, is an exception, while an unpacking that leaves something out returns false. Other
 * tests stop or break an unpacking midway, or read the archive with another program.
 */
#include "CabTestSupport.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "net/CabFile.h"
#include "net/CabPack.h"
#include "support/ChildSilence.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <thread>
#include <tuple>

using namespace cabtest;

namespace {

class CabPack : public ::testing::Test {
public:
    // Declared first because the paths below are built from its root during initialisation.
    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks ui;
    QString src = tmp.Root() + QStringLiteral("src/");
    QString target = tmp.Root() + QStringLiteral("target/");
    QString cabName = tmp.Root() + QStringLiteral("kopia.cab");

    // UnpackCab throws when the target folder is missing, so it is made before each test.
    CabPack() { QDir().mkpath(target); }

    // A tree with subfolders, an empty file, a file over several archive
    // blocks and Polish names.
    QStringList MakeTree()
    {
        // At 32768 bytes to a cabinet block, the 300000 bytes of the largest file need more than
        // nine blocks. All five file names differ, so the tree can also be packed without its
        // folders.
        return {
            Write(src + QStringLiteral("Faktury.dat"), Bytes(5000, 1)),
            Write(src + QStringLiteral(u"pod/głęboki/Żółw ąęśćńłóźż.txt"), Bytes(900, 2)),
            Write(src + QStringLiteral("pusty.dat"), QByteArray()),
            Write(src + QStringLiteral(u"duży.bin"), Bytes(300000, 3)),
            Write(src + QStringLiteral("pod/a.txt"), Bytes(10, 4)),
        };
    }
    // The log is kept in Windows-1250 and has to be decoded before it is compared with Polish
    // texts.
    QString Log() const { return DecodeCp1250(Read(ErrorLogFileName())); }
    int CabEntries()
    {
        // Counts with a fresh reader, so the number comes from the archive on disk and not from
        // the packing.
        TCABFile cab;
        cab.CABFile = cabName;
        cab.ReadContents();
        return cab.CABFileContents().Count();
    }
};

} // namespace

TEST_F(CabPack, PackThenUnpackGivesIdenticalFiles)
{
    const QStringList files = MakeTree();
    // With true as the last argument the entries keep their folders; with false they are stored
    // under bare file names.
    ASSERT_TRUE(PackFilesToCab(files, cabName, true));
    EXPECT_TRUE(ui.ProgressTexts.contains(QStringLiteral(u"Pakuję pliki...")));
    EXPECT_TRUE(ui.ProgressTexts.contains(QStringLiteral(u"Wykonuję kopia.cab")));

    // Queued before the call, because the dialog is answered while UnpackCab is still running.
    ui.ExpectMessage(true, QStringLiteral(u"Wypakowałem pliki z archiwum.\r\nArchiwum: ") + cabName +
                               QStringLiteral("\r\nFolder: ") + target);
    EXPECT_TRUE(UnpackCab(cabName, target, false, true));
    EXPECT_TRUE(ui.AllAnswered());
    EXPECT_FALSE(ParseMessageText(ui.Messages().last()).ShowCancel) << "a report offers OK alone";
    EXPECT_TRUE(ui.ProgressTexts.contains(QStringLiteral("Otwieram plik ") + cabName));
    EXPECT_TRUE(ui.ProgressTexts.contains(QStringLiteral(u"Wypakowuję pliki")));
    EXPECT_GT(ui.ClearProgressCount, 0);

    // The files keep their folders without the leading '/'.
    const QMap<QString, QByteArray> original = Tree(src);
    // Guards the comparison below, which two empty trees would pass as well.
    ASSERT_EQ(original.size(), 5);
    // The x makes a file path out of the folder src; the stored folders are then found below the
    // target.
    EXPECT_EQ(Tree(target + FolderWithoutDrive(src + QStringLiteral("x"))), original);
    // The log holds the dialog's text on one line, with " - " where the dialog breaks the line.
    EXPECT_TRUE(Log().contains(QStringLiteral(u"Wypakowałem pliki z archiwum. - Archiwum: ") + cabName +
                               QStringLiteral(" - Folder: ") + target));
}

TEST_F(CabPack, UnpackingOverExistingFilesAsksUnlessTold)
{
    const QStringList files = MakeTree();
    ASSERT_TRUE(PackFilesToCab(files, cabName, false));
    ASSERT_TRUE(UnpackCab(cabName, target, false, false)); // nothing there yet: no question, no dialog
    EXPECT_TRUE(ui.Shown().isEmpty());
    EXPECT_EQ(Tree(target).size(), 5);

    const QString faktury = target + QStringLiteral("Faktury.dat");
    // In the last row the answer does not matter: with overwriteAll no question is asked.
    const struct {
        bool overwriteAll, answer, result;
    } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}};
    for (const auto &c : cases) {
        // Every file is changed before each pass, so the right bytes afterwards can only come from
        // this unpacking.
        for (const QString &name : Tree(target).keys())
            Write(target + name, "zmieniony");
        // One question for each of the five files. The expected text stops at the folder, so the
        // order of the files does not matter here.
        if (!c.overwriteAll)
            for (int i = 0; i < 5; ++i)
                ui.ExpectMessage(c.answer, QStringLiteral(u"Czy zastapić ten plik?\r\n") + target);
        ui.ExpectMessage(true, c.result ? QStringLiteral(u"Wypakowałem pliki z archiwum.")
                                        : QStringLiteral(u"Nie udało się wypakować wszystkich plików!"));
        EXPECT_EQ(UnpackCab(cabName, target, c.overwriteAll, true), c.result);
        EXPECT_TRUE(ui.AllAnswered());
        EXPECT_EQ(Read(faktury), c.result ? Bytes(5000, 1) : QByteArray("zmieniony"));
    }
    // The first unpacking showed nothing, so the five questions of the first pass are messages 0
    // to 4 and its report is number 5.
    EXPECT_TRUE(ui.Messages().at(5).contains(QStringLiteral(u"Nie wypakowane pliki: Faktury.dat, ")))
        << ui.Messages().at(5).toStdString();
    // Each replacement question has "Nie" as its default: Enter keeps the file.
    EXPECT_EQ(ui.DefaultNoMessages.size(), 10);
    for (const QString &asked : ui.DefaultNoMessages)
        EXPECT_TRUE(asked.startsWith(QStringLiteral(u"Czy zastapić ten plik?"))) << asked.toStdString();
}

namespace {

// Keeps the hook set for one scope. The destructor clears it even when an exception or a failed
// assertion leaves the scope, which matters because the hook refers to local variables that end
// with it.
struct TCabExtractingHook {
    explicit TCabExtractingHook(std::function<void(const std::function<bool()> &)> hook)
    {
        SetCabExtractingHook(std::move(hook));
    }
    ~TCabExtractingHook() { SetCabExtractingHook({}); }
};

} // namespace

// The archive is unpacked while the window answers and its files are put in
// place all together or not at all: stopped with Esc, an archive damaged in
// its last file, or a file that cannot be put in place (its folder gone from
// under it) leave the folder's files as they were, and nothing of the
// unpacking beside them.
TEST_F(CabPack, AnUnpackingStoppedOrFailingLeavesTheFolderAsItWas)
{
    {
        TCABFile cab;
        cab.CABFile = cabName;
        // The large file goes last and into a subfolder, so damage near the end of the archive
        // strikes after a.dat and b.dat could already be unpacked.
        for (const auto &[name, relPath, bytes] :
             {std::tuple{QStringLiteral("a.dat"), QString(), Bytes(100, 1)},
              std::tuple{QStringLiteral("b.dat"), QString(), Bytes(200, 2)},
              std::tuple{QStringLiteral("c.dat"), QStringLiteral("pod"), Bytes(300000, 3)}}) {
            TCABFileEntry &entry = cab.CABFileContents().AddEntry();
            entry.Name = Write(src + name, bytes);
            entry.RelPath = relPath;
        }
        ASSERT_TRUE(cab.Compress());
    }
    const QByteArray good = Read(cabName);
    QByteArray damaged = good;
    // XOR with a nonzero value is sure to change the byte.
    damaged[damaged.size() - 100] = char(damaged.at(damaged.size() - 100) ^ 0x55);

    enum class TBreak { Stop, Damage, FolderGone };
    const struct {
        const char *what;
        TBreak how;
    } cases[] = {{"stopped", TBreak::Stop}, {"damaged", TBreak::Damage}, {"folder gone", TBreak::FolderGone}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass starts from the same three old files, whatever the previous one did to the
        // folder.
        QDir(target).removeRecursively();
        Write(target + QStringLiteral("a.dat"), "stary a");
        Write(target + QStringLiteral("b.dat"), "stary b");
        Write(target + QStringLiteral("pod/c.dat"), "stary c");
        Write(cabName, c.how == TBreak::Damage ? damaged : good);
        bool reached = false;
        TCabExtractingHook hook([&](const std::function<bool()> &stopped) {
            reached = true;
            if (c.how == TBreak::Stop) {
                // The user presses Esc once the unpacking began; it waits
                // until that stopped it.
                QCoreApplication::postEvent(qApp, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                // postEvent only queues the key and returns, so the hook holds the unpacking here
                // until the stop has been noticed.
                while (!stopped())
                    std::this_thread::yield();
            } else if (c.how == TBreak::FolderGone) {
                // A plain file takes the place of the folder pod, so pod/c.dat cannot be put
                // there. The other two files could be, which shows whether they are held back or
                // returned to their old state.
                QDir().rename(target + QStringLiteral("pod"), target + QStringLiteral("odlozony"));
                Write(target + QStringLiteral("pod"), "plik");
            }
        });
        if (c.how == TBreak::Stop) {
            // A stop by the user comes out as an exception, not as a false result like the other
            // two cases.
            EXPECT_THROW(UnpackCab(cabName, target, true, false), EVqxIntBreak);
        } else {
            // Starts as the opposite of the expected value, so the check fails unless the call
            // sets it.
            bool written = true;
            EXPECT_FALSE(UnpackCab(cabName, target, true, false, -1, &written));
            EXPECT_FALSE(written);
        }
        EXPECT_TRUE(reached);
        EXPECT_EQ(Read(target + QStringLiteral("a.dat")), QByteArray("stary a"));
        EXPECT_EQ(Read(target + QStringLiteral("b.dat")), QByteArray("stary b"));
        // In the last case the old file is looked for where the hook moved it, under odlozony.
        EXPECT_EQ(Read(target + (c.how == TBreak::FolderGone ? QStringLiteral("odlozony/c.dat")
                                                              : QStringLiteral("pod/c.dat"))),
                  QByteArray("stary c"));
        // Names that begin with a dot are listed with the hidden ones, so working files left in
        // the target would show up here.
        EXPECT_EQ(QDir(target).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
    // Whole, the same unpacking puts every file in place.
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    Write(cabName, good);
    // Again the opposite of what is expected, so the call itself must turn it to true.
    bool written = false;
    EXPECT_TRUE(UnpackCab(cabName, target, true, false, -1, &written));
    EXPECT_TRUE(written);
    EXPECT_EQ(Read(target + QStringLiteral("pod/c.dat")), Bytes(300000, 3));
}

TEST_F(CabPack, PackingIntoAnExistingArchiveIsRefused)
{
    const QStringList files = MakeTree();
    Write(cabName, "poprzednia kopia");
    try {
        // The check comes before any writing: the call must throw, and the old archive must keep
        // its bytes.
        PackFilesToCab(files, cabName, true);
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral(u"%Nie mogę utworzyć archiwum - plik istnieje.\r\n") + cabName);
    }
    EXPECT_EQ(Read(cabName), QByteArray("poprzednia kopia"));
}

TEST_F(CabPack, AFileListedTwiceIsPackedOnce)
{
    const QString plik = Write(src + QStringLiteral("Plik.dat"), "1");
    const QString other = Write(src + QStringLiteral("inny.dat"), "2");
    // Six paths give two entries: the four spellings of Plik.dat count once, brak.dat adds nothing
    // and does not fail the call, and inny.dat is the second.
    ASSERT_TRUE(PackFilesToCab({plik, plik, src + QStringLiteral("PLIK.DAT"), src + QStringLiteral("pod/../Plik.dat"),
                                src + QStringLiteral("brak.dat"), other},
                               cabName, false));
    EXPECT_EQ(CabEntries(), 2);

    // Two different files whose names differ only in case are both kept.
    QFile::remove(cabName);
    // This needs a file system that tells case apart; otherwise the write would replace Plik.dat.
    const QString upper = Write(src + QStringLiteral("PLIK.DAT"), "3");
    ASSERT_TRUE(PackFilesToCab({plik, upper}, cabName, false));
    EXPECT_EQ(CabEntries(), 2);

    // Nothing to pack: no archive (a cabinet without files is not valid).
    QFile::remove(cabName);
    // With no file left to pack the call returns false and does not throw.
    EXPECT_FALSE(PackFilesToCab({src + QStringLiteral("brak.dat")}, cabName, false));
    EXPECT_FALSE(QFileInfo::exists(cabName));
}

TEST_F(CabPack, AnotherReaderListsAndExtractsOurArchives)
{
    const QString cabextract = QStandardPaths::findExecutable(QStringLiteral("cabextract"));
    // The test depends on a program outside the project, so it is skipped where that is not
    // installed.
    if (cabextract.isEmpty())
        GTEST_SKIP() << "cabextract is not installed";
    const QStringList files = MakeTree();
    ASSERT_TRUE(PackFilesToCab(files, cabName, true));

    QProcess list;
    list.start(cabextract, {QStringLiteral("-l"), cabName});
    // The exit code and the full output can be relied on only once the child has ended.
    ASSERT_TRUE(WaitForChildEnd(list));
    EXPECT_EQ(list.exitCode(), 0);
    const QString listing = QString::fromUtf8(list.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(QStringLiteral(u"/pod/głęboki/Żółw ąęśćńłóźż.txt"))) << listing.toStdString();

    const QString out = tmp.Root() + QStringLiteral("cabextract/");
    QProcess extract;
    extract.start(cabextract, {QStringLiteral("-q"), QStringLiteral("-d"), out, cabName});
    ASSERT_TRUE(WaitForChildEnd(extract));
    EXPECT_EQ(extract.exitCode(), 0) << extract.readAllStandardError().toStdString();
    EXPECT_EQ(Tree(out + FolderWithoutDrive(src + QStringLiteral("x"))), Tree(src));
}

TEST_F(CabPack, EntriesOutsideTheTargetRestoreNothingAndAreNamed)
{
    const QString outside = tmp.Root() + QStringLiteral("evil.txt");
    // Since the target lies directly in the temporary root, the first two entries name the same
    // file, once by a relative and once by an absolute path. The third is good and is still
    // unpacked.
    ASSERT_TRUE(WriteRawCab(cabName, {
                                         {"..\\evil.txt", "1"},
                                         {QFile::encodeName(outside), "2"},
                                         {"dane\\Faktury.dat", "ok"},
                                     }));
    ui.ExpectMessage(true, QStringLiteral(u"Nie udało się wypakować wszystkich plików!\r\nArchiwum: ") + cabName +
                               QStringLiteral("\r\nFolder: ") + target +
                               QStringLiteral(u"\r\nPominięte pozycje archiwum spoza folderu docelowego: ../evil.txt, ") +
                               outside);
    EXPECT_FALSE(UnpackCab(cabName, target, true, true));
    EXPECT_TRUE(ui.AllAnswered());
    EXPECT_FALSE(QFileInfo::exists(outside));
    // Searches the whole temporary folder, so a file written under a changed path would be found
    // too.
    EXPECT_EQ(Entries(tmp.Root()).filter(QStringLiteral("evil")), QStringList());
    EXPECT_EQ(Read(target + QStringLiteral("dane/Faktury.dat")), QByteArray("ok"));
    EXPECT_TRUE(Log().contains(QStringLiteral(u"Nie udało się wypakować wszystkich plików! - Archiwum: ")));
    EXPECT_TRUE(Log().contains(QStringLiteral(u"spoza folderu docelowego: ../evil.txt, ") + outside));
}

TEST_F(CabPack, UnpackStopsForAMissingArchiveOrFolder)
{
    const QString missingFolder = tmp.Root() + QStringLiteral("brak/");
    // The content is no cabinet, but the file must exist for the second case to get as far as the
    // folder check.
    Write(cabName, "x");
    const struct {
        QString cab, folder, message;
    } cases[] = {
        {tmp.Root() + QStringLiteral("brak.cab"), target,
         QStringLiteral("%Plik nie istnieje!\r\n") + tmp.Root() + QStringLiteral("brak.cab")},
        {cabName, missingFolder, QStringLiteral("%Docelowa lokalizacja nie istnieje!\r\n") + missingFolder},
    };
    for (const auto &c : cases) {
        try {
            UnpackCab(c.cab, c.folder, true, true);
            ADD_FAILURE() << c.message.toStdString();
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(missingFolder));

    // A file that is not an archive restores nothing and says so.
    ui.ExpectMessage(true, QStringLiteral(u"Nie udało się wypakować wszystkich plików!"));
    // Unlike a missing archive, an unreadable one does not throw: the user gets the report and the
    // call returns false.
    EXPECT_FALSE(UnpackCab(cabName, target, true, true));
}

TEST_F(CabPack, ArchivesArePrivateUnlessTheFolderIsSharedByItsGroup)
{
    const QString data = Write(src + QStringLiteral("Faktury.dat"), Bytes(5000, 1));
    ::chmod(QFile::encodeName(data).constData(), 0600);
    const auto modeOf = [](const QString &path) {
        // The structure is zeroed, so a failed stat yields mode 0, which matches neither expected
        // value. The mask drops the file type and keeps the permission bits.
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };
    ASSERT_TRUE(PackFilesToCab({data}, cabName, false));
    EXPECT_EQ(modeOf(cabName), 0600u);

    ::chmod(QFile::encodeName(target).constData(), 0770);
    // The data file is still 0600, so the wider 0660 comes from the folder, which its group may
    // now write to.
    const QString shared = target + QStringLiteral("kopia.cab");
    ASSERT_TRUE(PackFilesToCab({data}, shared, false));
    EXPECT_EQ(modeOf(shared), 0660u);
}
