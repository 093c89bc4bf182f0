// A finished file put in place: on the disk before it takes the name, the
// mode asked for, and a failure that leaves the target as it was.
#include "platform/FinishedFile.h"
#include "support/TempFolder.h"
#include "support/sync/DiskFlushes.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

TEST(FinishedFile, TakesTheNameFlushedWithTheModeAskedForOrLeavesTheTargetAsItWas)
{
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
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        }
        if (c.temporaryThere) {
            tmp.WriteFile(QStringLiteral(".wydruk.pdf.a1b2c3"), "nowy");
            ASSERT_EQ(::chmod(QFile::encodeName(temporary).constData(), 0600), 0);
        }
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
