// A finished file put in place: on the disk before it takes the name, the
// mode asked for, and a failure that leaves the target as it was.
#include "platform/FinishedFile.h"
#include "support/TempFolder.h"
#include "support/sync/DiskFlushes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the permission bits together with setuid, setgid and sticky. A failed stat gives -1, which
// no real mode equals, so a missing target fails the comparison instead of passing as mode 0.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Links in the path are resolved, so that it can be compared with the names noted for the flushes.
// The path must exist at the time of the call: Qt returns an empty string for one that doesn't.
std::string nameOnDisk(const QString &path) { return QFileInfo(path).canonicalFilePath().toStdString(); }

} // namespace

TEST(FinishedFile, TakesTheNameFlushedWithTheModeAskedForOrLeavesTheTargetAsItWas)
{
    // The expected modes follow from the two set below, 0640 on the old target and 0600 on the
    // temporary file. KeepTarget gives 0640 where a target stood and falls back to the temporary
    // file's 0600 where none did; AsWritten gives 0600 even over an old target.
    const struct {
        const char *what;
        bool targetThere;
        bool temporaryThere;
        TFinishedFileMode mode;
        bool placed;
        int modeAfter; // of the target
    } cases[] = {
        {"a new file", false, true, TFinishedFileMode::KeepTarget, true, 0600},
        {"the replaced file's mode kept", true, true, TFinishedFileMode::KeepTarget, true, 0640},
        {"its own mode", true, true, TFinishedFileMode::AsWritten, true, 0600},
        {"nothing written", true, false, TFinishedFileMode::KeepTarget, false, 0640},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TTempProgramFolder tmp;
        const QString target = tmp.Root() + QStringLiteral("wydruk.pdf");
        const QString temporary = tmp.Root() + QStringLiteral(".wydruk.pdf.a1b2c3");
        if (c.targetThere) {
            tmp.WriteFile(QStringLiteral("wydruk.pdf"), "stary");
            // Set by chmod, so the umask has no say, and different from the temporary file's mode,
            // so the mode found afterwards tells which of the two files it came from.
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        }
        if (c.temporaryThere) {
            tmp.WriteFile(QStringLiteral(".wydruk.pdf.a1b2c3"), "nowy");
            ASSERT_EQ(::chmod(QFile::encodeName(temporary).constData(), 0600), 0);
        }
        // The counter is a running total for the process, so only the difference from this reading
        // says what the call did.
        const long long flushes = DiskFlushesAsked();
        QString error;
        EXPECT_EQ(PutFinishedFileInPlace(temporary, target, c.mode, &error), c.placed);
        EXPECT_EQ(TTempProgramFolder::ReadFile(target), QByteArray(c.placed ? "nowy" : "stary"));
        EXPECT_EQ(modeOf(target), c.modeAfter);
        if (c.placed) {
            // The file, then the folder with its new name.
            EXPECT_EQ(DiskFlushesAsked() - flushes, 2);
            EXPECT_FALSE(QFileInfo::exists(temporary));
        } else {
            EXPECT_TRUE(error.contains(temporary)) << error.toStdString();
        }
    }
}

// The one rename every save ends with: what it waits for on the disk, in
// which order, and a failed rename that leaves the target and the
// temporary file as they were.
TEST(FinishedFile, PutFileInPlaceFlushesAsToldAroundTheRenameOrLeavesBothFilesAsTheyWere)
{
    // The two counts split the flushes at the moment of the rename: FileAndFolder gives 1 before
    // and 1 after, Folder 0 and 1, Nothing 0 and 0.
    const struct {
        const char *what;
        TPutFlush flush;
        bool throughHandle;
        bool targetAFolder; // the rename fails
        int flushesBefore, flushesAfter; // around the rename
    } cases[] = {
        {"file and folder, through the handle", TPutFlush::FileAndFolder, true, false, 1, 1},
        {"file and folder, by the name", TPutFlush::FileAndFolder, false, false, 1, 1},
        {"the folder only", TPutFlush::Folder, true, false, 0, 1},
        {"nothing waited for", TPutFlush::Nothing, true, false, 0, 0},
        {"a failed rename", TPutFlush::FileAndFolder, true, true, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TTempProgramFolder tmp;
        const QString target = tmp.Root() + QStringLiteral("dane.dat");
        const QString temporary = tmp.WriteFile(QStringLiteral(".dane.dat.x1y2z3"), "nowy");
        // A folder under the target's name makes rename fail with EISDIR, because a file cannot
        // replace a directory. The file inside shows later that the folder was left alone.
        if (c.targetAFolder)
            tmp.WriteFile(QStringLiteral("dane.dat/stary"), "stary");
        else
            tmp.WriteFile(QStringLiteral("dane.dat"), "stary");
        // With -1 there is no handle to flush through, and the temporary file has to be reached by
        // its name.
        const int fd = c.throughHandle ? ::open(QFile::encodeName(temporary).constData(), O_RDWR | O_CLOEXEC) : -1;
        ASSERT_EQ(fd >= 0, c.throughHandle);
        // Resolved before the call: once the rename is done the temporary name is gone and would
        // resolve to nothing.
        const std::string temporaryName = nameOnDisk(temporary);
        const std::string folderName = nameOnDisk(tmp.Root());
        const long long before = DiskFlushesAsked();
        // Stays -1 unless the callback runs, which is how the failed rename is told from one with
        // no flushes before it.
        long long atRename = -1;
        bool renamedFirst = false;
        const TDiskFlushNames names;
        const int err = PutFileInPlace(fd, QFile::encodeName(temporary), QFile::encodeName(target), c.flush, [&] {
            atRename = DiskFlushesAsked();
            renamedFirst = TTempProgramFolder::ReadFile(target) == "nowy";
        });
        // F_GETFD succeeds only on an open descriptor, and FD_CLOEXEC is the flag O_CLOEXEC set,
        // so this proves the handle was neither closed nor altered.
        if (fd >= 0) {
            // The handle stays its owner's.
            EXPECT_EQ(::fcntl(fd, F_GETFD), FD_CLOEXEC);
            ::close(fd);
        }
        if (c.targetAFolder) {
            EXPECT_EQ(err, EISDIR);
            EXPECT_EQ(atRename, -1) << "no rename, nothing run after it";
            EXPECT_EQ(TTempProgramFolder::ReadFile(temporary), QByteArray("nowy"));
            EXPECT_EQ(TTempProgramFolder::ReadFile(target + QStringLiteral("/stary")), QByteArray("stary"));
            // The file was already flushed when the rename failed, so one flush is counted; the
            // folder's flush is never reached.
            EXPECT_EQ(DiskFlushesAsked() - before, c.flushesBefore);
            continue;
        }
        EXPECT_EQ(err, 0);
        EXPECT_TRUE(renamedFirst) << "renamed runs once the file has the name";
        EXPECT_EQ(atRename - before, c.flushesBefore);
        EXPECT_EQ(DiskFlushesAsked() - atRename, c.flushesAfter);
        EXPECT_EQ(TTempProgramFolder::ReadFile(target), QByteArray("nowy"));
        EXPECT_FALSE(QFileInfo::exists(temporary));
        // Built in the order the flushes must come, the file under its temporary name and then the
        // folder, so a swapped order fails even when the counts agree.
        std::vector<std::string> expected;
        if (c.flushesBefore)
            expected.push_back(temporaryName);
        if (c.flushesAfter)
            expected.push_back(folderName);
        EXPECT_EQ(names.Names(), expected);
    }
}
