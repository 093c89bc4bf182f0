// Restores and backups killed at each call of their last steps, then a
// start (or the next backup): the folder restored into is wholly old or
// wholly new, the backup folder holds the whole archive or none, and
// nothing of either is left.
#include "CabChild.h"
#include "CabTestSupport.h"

#include "core/FileHelpers.h"
#include "net/BackupArchives.h"
#include "net/CabFile.h"
#include "net/CabPack.h"
#include "net/LeftWork.h"
#include "platform/FileSwap.h"
#include "platform/WorkPlaces.h"
#include "support/ChildSilence.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <functional>
#include <iostream>
#include <memory>

using namespace cabtest;

namespace {

// Runs the children 1..count, a few at a time (each waits for nothing but
// its own end: its stop is a call it reaches, not a moment), and checks
// each once it has ended.
void RunStoppedChildren(int count, const std::function<void(int n, QProcess &)> &start,
                        const std::function<void(int n, QProcess &)> &check)
{
    constexpr int kAtOnce = 6;
    std::vector<std::pair<int, std::unique_ptr<QProcess>>> running;
    int next = 1;
    while (next <= count || !running.empty()) {
        while (next <= count && int(running.size()) < kAtOnce) {
            auto child = std::make_unique<QProcess>();
            start(next, *child);
            running.emplace_back(next++, std::move(child));
        }
        auto &[n, child] = running.front();
        const bool ended = WaitForChildEnd(*child);
        EXPECT_TRUE(ended) << "child " << n << " did not end";
        if (!ended) {
            child->kill();
            child->waitForFinished(-1);
        }
        check(n, *child);
        running.erase(running.begin());
        if (::testing::Test::HasFailure())
            return;
    }
}

// What the swaps and backups leave when they are killed: any of it after a
// start is a leftover.
QStringList Leftovers(const QString &root)
{
    static const QRegularExpression leftover(
        QStringLiteral("(^|/)((\\.morwek-zamiana-|\\.vqxKopia-)[0-9A-Za-z]{6}(/|\\.zapis$|$)|\\.cab-|"
                       "CAB[0-9a-z]+\\.morwek-archiwum\\.tmp$|\\..*\\.morwek-stary-)"));
    QStringList left;
    for (const QString &name : Entries(root))
        if (leftover.match(name).hasMatch())
            left.append(name);
    return left;
}

// What the program's start does with work killed on the way: the current
// identity's folder as the data layer starts, the default backup folder,
// then every other folder such work remembered.
void Start(const QString &identityFolder, const QString &backupFolder)
{
    FinishLeftSwaps(identityFolder);
    RemoveLeftBackupWork(backupFolder);
    FinishLeftWorkElsewhere();
}

// The folders remembered for the next start (none once all is dealt with).
QStringList RememberedPlaces()
{
    return QDir(WorkPlacesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class KilledSwap : public ::testing::Test {
public:
    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14, 12, 0, 0};
    QString archive = tmp.Root() + QStringLiteral("kopia.cab");

    // The folder before the restore: three data files (one in a sub-folder)
    // and a journal, and a file of the user's the archive does not hold.
    void WriteOld(const QString &folder)
    {
        Write(folder + QStringLiteral("Faktury.dat"), Bytes(5000, 1));
        Write(folder + QStringLiteral("Faktury.dat.dopisane"), "stary dziennik");
        Write(folder + QStringLiteral("Kontrahenci.dat"), Bytes(700, 2));
        Write(folder + QStringLiteral("pod/Magazyn.dat"), Bytes(300, 3));
        Write(folder + QStringLiteral("notatki.txt"), "moje notatki");
    }

    // Six files: four replace files there, two are new (one in a new folder).
    void WriteArchive()
    {
        ASSERT_TRUE(WriteRawCab(archive, {
                                             {"Faktury.dat", Bytes(6000, 11)},
                                             {"Faktury.dat.dopisane", "nowy dziennik"},
                                             {"Kontrahenci.dat", Bytes(900, 12)},
                                             {"pod\\Magazyn.dat", Bytes(400, 13)},
                                             {"Towary.dat", Bytes(500, 14)},
                                             {"pod\\nowy\\Kasa.dat", Bytes(200, 15)},
                                         }));
    }
};

TEST_F(KilledSwap, ARestoreKilledAtEachCallOfItsPutInPlaceIsWhollyOldOrNewAfterTheNextStart)
{
    WriteArchive();
    const QString model = tmp.Root() + QStringLiteral("wzor/");
    WriteOld(model);
    const QMap<QString, QByteArray> before = Tree(model);
    // The calls the put-in-place makes, counted on a restore left to end.
    int calls = 0;
    SetFileSwapHook([&](const char *, const QString &) {
        ++calls;
        return true;
    });
    const bool unpacked = UnpackCab(archive, model, true, false);
    SetFileSwapHook({});
    ASSERT_TRUE(unpacked);
    const QMap<QString, QByteArray> after = Tree(model);
    ASSERT_NE(after, before);
    ASSERT_GE(calls, 12); // six files aside and in place at least

    int old = 0, whollyNew = 0;
    const auto folderOf = [&](int n) { return tmp.Root() + QStringLiteral("pas%1/").arg(n); };
    RunStoppedChildren(
        calls,
        [&](int n, QProcess &child) {
            WriteOld(folderOf(n));
            StartCabChild(child, {QStringLiteral("place"), archive, folderOf(n), QString::number(n)});
        },
        [&](int n, QProcess &child) {
            SCOPED_TRACE(testing::Message() << "stopped at call " << n);
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
            if (n % 2 == 0) {
                // Or the next restore into the folder, which deals with what
                // the killed one left before it begins.
                EXPECT_TRUE(UnpackCab(archive, folderOf(n), true, false));
                EXPECT_EQ(Tree(folderOf(n)), after);
                EXPECT_EQ(Leftovers(folderOf(n)), QStringList());
                return;
            }
            // The next start.
            FinishLeftSwaps(folderOf(n));
            const QMap<QString, QByteArray> now = Tree(folderOf(n));
            EXPECT_TRUE(now == before || now == after) << Entries(folderOf(n)).join(u' ').toStdString();
            old += now == before;
            whollyNew += now == after;
            EXPECT_EQ(Leftovers(folderOf(n)), QStringList());
        });
    std::cout << "[ put in place ] " << calls << " kills; of the " << (calls + 1) / 2 << " followed by a start: "
              << old << " wholly old, " << whollyNew << " wholly new\n";
    // Before the record of the swap it is undone, after it finished.
    EXPECT_GT(old, 0);
    EXPECT_GT(whollyNew, 0);
}

TEST_F(KilledSwap, AStartKilledWhileItFinishesASwapLeavesItToTheNextOne)
{
    WriteArchive();
    const QString model = tmp.Root() + QStringLiteral("wzor/");
    WriteOld(model);
    const QMap<QString, QByteArray> before = Tree(model);
    // The restore is killed half-way through its renames: two files of the
    // six are in place.
    int calls = 0, stopAt = 0, placed = 0;
    SetFileSwapHook([&](const char *call, const QString &path) {
        ++calls;
        if (std::strcmp(call, "rename") == 0 && !path.contains(QStringLiteral(".morwek-")) && ++placed == 2)
            stopAt = calls + 1;
        return true;
    });
    ASSERT_TRUE(UnpackCab(archive, model, true, false));
    SetFileSwapHook({});
    const QMap<QString, QByteArray> after = Tree(model);
    ASSERT_GT(stopAt, 0);
    const auto killedRestore = [&](const QString &folder) {
        WriteOld(folder);
        QProcess child;
        StartCabChild(child, {QStringLiteral("place"), archive, folder, QString::number(stopAt)});
        EXPECT_TRUE(WaitForChildEnd(child));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        const QMap<QString, QByteArray> now = Tree(folder);
        EXPECT_TRUE(now != before && now != after); // mixed until a start finishes it
    };
    // The calls of the start that finishes it.
    const QString counted = tmp.Root() + QStringLiteral("liczony/");
    killedRestore(counted);
    int finishCalls = 0;
    SetFileSwapHook([&](const char *, const QString &) {
        ++finishCalls;
        return true;
    });
    FinishLeftSwaps(counted);
    SetFileSwapHook({});
    ASSERT_EQ(Tree(counted), after);
    ASSERT_GE(finishCalls, 8);

    const auto folderOf = [&](int n) { return tmp.Root() + QStringLiteral("start%1/").arg(n); };
    RunStoppedChildren(
        finishCalls,
        [&](int n, QProcess &child) {
            killedRestore(folderOf(n));
            StartCabChild(child, {QStringLiteral("finish"), folderOf(n), QString(), QString::number(n)});
        },
        [&](int n, QProcess &child) {
            SCOPED_TRACE(testing::Message() << "start stopped at call " << n);
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
            // The start after it.
            FinishLeftSwaps(folderOf(n));
            EXPECT_EQ(Tree(folderOf(n)), after);
            EXPECT_EQ(Leftovers(folderOf(n)), QStringList());
        });
    std::cout << "[ finish at a start ] " << finishCalls << " kills: all wholly new after the next start\n";
}

TEST_F(KilledSwap, WhatARunUnderWayHoldsAndTheUsersOwnFilesStay)
{
    const QString folder = tmp.Root() + QStringLiteral("kopie");
    // The user's own files, whose names come near those of the leftovers.
    const QStringList own{Write(folder + QStringLiteral("/CABINET.tmp"), "moje"),
                          Write(folder + QStringLiteral("/.vqxKopia-notatki/list.txt"), "moje"),
                          Write(folder + QStringLiteral("/.morwek-zamiana-moje/list.txt"), "moje"),
                          Write(folder + QStringLiteral("/CABx.morwek-archiwum.tmp.txt"), "moje")};
    const auto cleanUp = [&] {
        FinishLeftSwaps(folder);
        RemoveLeftBackupWork(folder);
    };
    {
        // A restore and a backup under way in the folder (another copy of
        // the program's, as far as the clean-up can tell).
        TFileSwap swap(folder);
        ASSERT_TRUE(swap.IsValid());
        Write(swap.Folder() + QLatin1Char('/') + swap.StagedName(0), "nowy");
        TStoredFiles stored(folder + QStringLiteral("/kopia.cab"));
        const QStringList working = Leftovers(folder);
        ASSERT_EQ(working.size(), 3) << working.join(u' ').toStdString(); // the two folders and the staged file
        cleanUp();
        EXPECT_EQ(Leftovers(folder), working);
        // The archive being written, while it is.
        TCABFile cab;
        cab.CABFile = folder + QStringLiteral("/kopia.cab");
        cab.CABFileContents().AddEntry().Name = own.first();
        QStringList whileWritten;
        SetCabWritingHook([&](const std::function<bool()> &) {
            cleanUp();
            whileWritten = QDir(folder).entryList({QStringLiteral("CAB*.morwek-archiwum.tmp")}, QDir::Files);
        });
        const bool written = cab.Compress();
        SetCabWritingHook({});
        EXPECT_TRUE(written);
        EXPECT_EQ(whileWritten.size(), 1);
    }
    cleanUp();
    EXPECT_EQ(Leftovers(folder), QStringList());
    for (const QString &file : own)
        EXPECT_EQ(Read(file), QByteArray("moje")) << file.toStdString();
}

// The backups and restores above run in children without windows (as a
// tool would): a wait of theirs that turns the events between its slices
// asks nothing of windows there.
TEST_F(KilledSwap, AWaitInStepsRunsInAProcessWithoutWindows)
{
    QProcess child;
    StartCabChild(child, {QStringLiteral("wait"), QString(), QString(), QString()});
    ASSERT_TRUE(WaitForChildEnd(child));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(child.readAllStandardOutput().contains("SLICES 4"));
}

// Another copy has just made a working folder (or its archive's temporary
// file) and not yet locked it, holding the folder while it makes it: a
// cleaning meanwhile waits for it, then finds the new one locked and leaves
// it, instead of taking it for what a killed run left. Each cleaning alone.
TEST_F(KilledSwap, ACleaningWaitsForACopyThatIsMakingItsWorkingFolder)
{
    const QString folder = tmp.Root() + QStringLiteral("kopie");
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char *Made;
        bool File;
        std::function<void()> Clean;
    } cases[] = {
        {"/.morwek-zamiana-abc123", false, [&] { FinishLeftSwaps(folder); }},
        {"/CABmaking1.morwek-archiwum.tmp", true, [&] { RemoveLeftArchiveTemporaries(folder); }},
        {"/.vqxKopia-abc123", false, [&] { RemoveLeftBackupWork(folder); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Made);
        const QString made = folder + QLatin1String(c.Made);
        std::atomic<pid_t> cleaner{0};
        std::atomic<bool> cleaned{false};
        std::thread cleaning;
        int lock = -1;
        {
            const TFolderMakingLock making(folder);
            ASSERT_TRUE(c.File ? !Write(made, "w trakcie").isEmpty() : QDir().mkdir(made));
            cleaning = std::thread([&] {
                cleaner = pid_t(::syscall(SYS_gettid));
                c.Clean();
                cleaned = true;
            });
            // Until the cleaning has ended or waits for the folder (a call
            // it reaches, not a moment).
            const auto waitsForTheFolder = [&] {
                QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(cleaner.load()));
                return cleaner.load() != 0 && call.open(QIODevice::ReadOnly) &&
                       call.readAll().split(' ').value(0).toLong() == SYS_flock;
            };
            while (!cleaned && !waitsForTheFolder())
                std::this_thread::yield();
            // The copy locks what it made, as it does right after making it.
            lock = ::open(QFile::encodeName(made).constData(), O_RDONLY | O_CLOEXEC);
            if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
                ::close(lock);
                lock = -1;
            }
        }
        cleaning.join();
        EXPECT_GE(lock, 0) << "taken by the cleaning before the copy locked it";
        EXPECT_TRUE(QFileInfo::exists(made)) << "removed by the cleaning";
        if (lock >= 0)
            ::close(lock);
        // Once the copy is gone, it is what the copy left: the next cleaning takes it.
        c.Clean();
        EXPECT_EQ(Leftovers(folder), QStringList());
    }
}

TEST_F(KilledSwap, ABackupKilledAtEachOfItsLastStepsLeavesTheWholeArchiveOrNoneAfterTheNextStart)
{
    const QString data = tmp.Root() + QStringLiteral("dane/");
    Write(data + QStringLiteral("Faktury.dat"), Bytes(70000, 1));
    Write(data + QStringLiteral("Kontrahenci.dat"), Bytes(900, 2));
    const QMap<QString, QByteArray> files = Tree(data);
    const QString backups = tmp.Root() + QStringLiteral("kopie");
    QDir().mkpath(backups);
    // The steps, counted on a backup left to end.
    QStringList steps;
    SetArchiveStepHook([&](const char *step) { steps.append(QString::fromLatin1(step)); });
    SetCabWritingHook([&](const std::function<bool()> &) { steps.append(QStringLiteral("write")); });
    QStringList paths, notTaken;
    for (const QString &name : files.keys())
        paths.append(data + name);
    const bool packed = PackStoredFilesToCab(paths, backups + QStringLiteral("/wzor.cab"), false, notTaken);
    SetArchiveStepHook({});
    SetCabWritingHook({});
    ASSERT_TRUE(packed);
    // Each child stops at one of these, by its name.
    steps.removeDuplicates();
    const int calls = int(steps.size());
    ASSERT_GE(calls, 4);
    QFile::remove(backups + QStringLiteral("/wzor.cab"));

    int none = 0, whole = 0;
    bool wholeRightAfterTheRename = false;
    const auto archiveOf = [&](int n) { return backups + QStringLiteral("/kopia%1.cab").arg(n); };
    // Each child backs up into a folder of its own: the children run at
    // once, and one's start would clear what another left while it runs
    // (the next backup's cleaning is tried below with all of it together).
    const auto childFolderOf = [&](int n) { return tmp.Root() + QStringLiteral("kopie%1").arg(n); };
    const auto childArchiveOf = [&](int n) { return childFolderOf(n) + QStringLiteral("/kopia%1.cab").arg(n); };
    RunStoppedChildren(
        calls,
        [&](int n, QProcess &child) {
            QDir().mkpath(childFolderOf(n));
            StartCabChild(child, {QStringLiteral("backup"), data, childArchiveOf(n), steps.at(n - 1)});
        },
        [&](int n, QProcess &child) {
            SCOPED_TRACE(testing::Message() << "stopped at step " << steps.at(n - 1).toStdString());
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
            const QByteArray said = child.readAllStandardOutput();
            EXPECT_TRUE(said.contains("STOP " + steps.at(n - 1).toLatin1()))
                << "the child ended before its step (exit code or signal " << child.exitCode() << "): "
                << said.toStdString();
            if (!QFileInfo::exists(childArchiveOf(n))) {
                // Killed once the archive had its name: it must be there.
                EXPECT_NE(steps.at(n - 1), QLatin1String("fsync-folder")) << said.toStdString();
                ++none;
            } else {
                const QString out = tmp.Root() + QStringLiteral("rozpakowane%1/").arg(n);
                QDir().mkpath(out);
                EXPECT_TRUE(UnpackCab(childArchiveOf(n), out, true, false));
                EXPECT_EQ(Tree(out), files);
                ++whole;
                wholeRightAfterTheRename |= steps.at(n - 1) == QLatin1String("fsync-folder");
            }
        });
    // What every child left, brought into one folder.
    for (int n = 1; n <= calls; ++n) {
        const QDir own(childFolderOf(n));
        for (const QString &name : own.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QDir().rename(own.filePath(name), backups + QLatin1Char('/') + name)) << name.toStdString();
        ASSERT_TRUE(QDir().rmdir(childFolderOf(n)));
    }
    // The next backup into the folder, with the children's leftovers all
    // there at once (the start removes them alike: StartupTest).
    ASSERT_TRUE(PackStoredFilesToCab(paths, backups + QStringLiteral("/nastepna.cab"), false, notTaken));
    QStringList archives{QStringLiteral("nastepna.cab")};
    for (int n = 1; n <= calls; ++n)
        if (QFileInfo::exists(archiveOf(n)))
            archives.append(QFileInfo(archiveOf(n)).fileName());
    archives.sort();
    EXPECT_EQ(Entries(backups), archives);
    EXPECT_EQ(Tree(data), files);
    std::cout << "[ backup ] " << calls << " kills: " << none << " without the archive, " << whole
              << " with it whole; leftovers after the next backup: " << Leftovers(backups).size() << "\n";
    EXPECT_GT(none, 0);
    EXPECT_TRUE(wholeRightAfterTheRename);
}

} // namespace

// A restore killed at each call of its put-in-place, into the identity's
// folder or into another one (a folder the user chose, a drive), then a
// start: the folder is wholly old or wholly new and nothing of the swap is
// left, whichever folder it was; the start meanwhile leaves alone the
// restores other children are still making.
TEST_F(KilledSwap, ARestoreKilledInAnyFolderIsWhollyOldOrNewAfterTheNextStart)
{
    WriteArchive();
    const QString model = tmp.Root() + QStringLiteral("wzor/");
    WriteOld(model);
    const QMap<QString, QByteArray> before = Tree(model);
    int calls = 0;
    SetFileSwapHook([&](const char *, const QString &) {
        ++calls;
        return true;
    });
    const bool unpacked = UnpackCab(archive, model, true, false);
    SetFileSwapHook({});
    ASSERT_TRUE(unpacked);
    const QMap<QString, QByteArray> after = Tree(model);
    ASSERT_EQ(RememberedPlaces(), QStringList());

    const QString identity = tmp.Root() + QStringLiteral("tozsamosc/");
    QDir().mkpath(identity);
    for (const bool identitys : {true, false}) {
        SCOPED_TRACE(identitys ? "the identity's folder" : "another folder");
        int old = 0, whollyNew = 0;
        const auto folderOf = [&](int n) {
            return tmp.Root() + (identitys ? QStringLiteral("tozsamosc%1/") : QStringLiteral("pendrive%1/")).arg(n);
        };
        RunStoppedChildren(
            calls,
            [&](int n, QProcess &child) {
                WriteOld(folderOf(n));
                StartCabChild(child, {QStringLiteral("place"), archive, folderOf(n), QString::number(n)});
            },
            [&](int n, QProcess &child) {
                SCOPED_TRACE(testing::Message() << "stopped at call " << n);
                EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
                Start(identitys ? folderOf(n) : identity, identity);
                const QMap<QString, QByteArray> now = Tree(folderOf(n));
                EXPECT_TRUE(now == before || now == after) << Entries(folderOf(n)).join(u' ').toStdString();
                old += now == before;
                whollyNew += now == after;
                EXPECT_EQ(Leftovers(folderOf(n)), QStringList());
            });
        EXPECT_GT(old, 0);
        EXPECT_GT(whollyNew, 0);
        EXPECT_EQ(RememberedPlaces(), QStringList());
    }
}

// A backup killed at each of its last steps, into the default backup folder
// or into one the user chose: the next start, or the next backup into any
// folder, leaves there the whole archive or none and nothing else.
TEST_F(KilledSwap, ABackupKilledInAnyFolderLeavesNothingAfterTheNextStartOrBackup)
{
    const QString data = tmp.Root() + QStringLiteral("dane/");
    Write(data + QStringLiteral("Faktury.dat"), Bytes(70000, 1));
    Write(data + QStringLiteral("Kontrahenci.dat"), Bytes(900, 2));
    const QMap<QString, QByteArray> files = Tree(data);
    QStringList paths, notTaken;
    for (const QString &name : files.keys())
        paths.append(data + name);
    const QString backups = tmp.Root() + QStringLiteral("kopie");
    QDir().mkpath(backups);
    // The steps, counted on a backup left to end.
    QStringList steps;
    SetArchiveStepHook([&](const char *step) { steps.append(QString::fromLatin1(step)); });
    SetCabWritingHook([&](const std::function<bool()> &) { steps.append(QStringLiteral("write")); });
    const bool packed = PackStoredFilesToCab(paths, backups + QStringLiteral("/wzor.cab"), false, notTaken);
    SetArchiveStepHook({});
    SetCabWritingHook({});
    ASSERT_TRUE(packed);
    steps.removeDuplicates();
    ASSERT_GE(steps.size(), 4);
    ASSERT_EQ(RememberedPlaces(), QStringList());

    const struct {
        const char *what;
        bool defaultFolder; // the child's folder is the backup folder the start cleans
        bool nextBackup;    // then the next backup (into another folder), not a start
    } ways[] = {
        {"the default folder, then a start", true, false},
        {"a folder of the user's, then a start", false, false},
        {"a folder of the user's, then the next backup elsewhere", false, true},
    };
    int way = 0;
    for (const auto &w : ways) {
        SCOPED_TRACE(w.what);
        ++way;
        const auto folderOf = [&](int n) { return tmp.Root() + QStringLiteral("cel%1-%2").arg(way).arg(n); };
        const auto archiveOf = [&](int n) { return folderOf(n) + QStringLiteral("/kopia.cab"); };
        RunStoppedChildren(
            int(steps.size()),
            [&](int n, QProcess &child) {
                QDir().mkpath(folderOf(n));
                StartCabChild(child, {QStringLiteral("backup"), data, archiveOf(n), steps.at(n - 1)});
            },
            [&](int n, QProcess &child) {
                SCOPED_TRACE(testing::Message() << "stopped at step " << steps.at(n - 1).toStdString());
                EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
                if (w.nextBackup)
                    EXPECT_TRUE(PackStoredFilesToCab(paths, backups + QStringLiteral("/nastepna%1-%2.cab").arg(way).arg(n),
                                                     false, notTaken));
                else
                    Start(tmp.Root() + QStringLiteral("dane"), w.defaultFolder ? folderOf(n) : backups);
                // A backup of another child, begun meanwhile, clears what the
                // killed ones left wherever they went, and a start (or a
                // backup) leaves a place another copy is clearing to it: the
                // clearing again until that one is done.
                const auto cleared = [&] {
                    const QStringList now = Entries(folderOf(n));
                    return now.isEmpty() || now == QStringList{QStringLiteral("kopia.cab")};
                };
                for (int again = 0; again < 5000 && !cleared(); ++again) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    if (w.nextBackup)
                        RemoveLeftBackupWorkElsewhere(); // as the next backup clears
                    else
                        Start(tmp.Root() + QStringLiteral("dane"), w.defaultFolder ? folderOf(n) : backups);
                }
                const QStringList left = Entries(folderOf(n));
                if (!left.isEmpty()) {
                    EXPECT_EQ(left, QStringList{QStringLiteral("kopia.cab")});
                    const QString out = tmp.Root() + QStringLiteral("rozpakowane%1-%2/").arg(way).arg(n);
                    QDir().mkpath(out);
                    EXPECT_TRUE(UnpackCab(archiveOf(n), out, true, false));
                    EXPECT_EQ(Tree(out), files);
                }
            });
        EXPECT_EQ(RememberedPlaces(), QStringList());
    }
    EXPECT_EQ(Tree(data), files);
}
