#include "platform/AtomicFile.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(AtomicFile, ReplacesContentsKeepingModeAndLinksAndLeavesNoTemporaryFile)
{
    TTempProgramFolder tmp;
    const QString target = tmp.WriteFile(QStringLiteral("a/plik.ini"), "stare");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    const QString link = tmp.Root() + QStringLiteral("a/link.ini");
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_TRUE(WriteFileAtomically(link, "nowe"));
    EXPECT_EQ(TTempProgramFolder::ReadFile(target), QByteArray("nowe"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(tmp.Root() + QStringLiteral("a")).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // A new file with a mode of its own.
    const QString secret = tmp.Root() + QStringLiteral("a/sekret");
    ASSERT_TRUE(WriteFileAtomically(secret, "x", nullptr, 0600));
    ASSERT_EQ(::stat(QFile::encodeName(secret).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A folder that does not exist: nothing written, a reason given.
    QString error;
    EXPECT_FALSE(WriteFileAtomically(tmp.Root() + QStringLiteral("brak/x"), "x", &error));
    EXPECT_FALSE(error.isEmpty());

    QByteArray data;
    EXPECT_EQ(ReadWholeFile(tmp.Root() + QStringLiteral("brak/x"), data), TReadResult::Missing);
    EXPECT_EQ(ReadWholeFile(tmp.Root() + QStringLiteral("a"), data), TReadResult::Failed);
}

TEST(AtomicFile, UpdateLockKeepsOutAnotherProcessUntilReleased)
{
    TTempProgramFolder tmp;
    const QString path = tmp.Root() + QStringLiteral("lock");
    auto childCanLock = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            TFileUpdateLock lock(path, 100);
            ::_exit(lock.IsLocked() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    {
        TFileUpdateLock lock(path);
        ASSERT_TRUE(lock.IsLocked());
        EXPECT_FALSE(childCanLock());
    }
    EXPECT_TRUE(childCanLock());
}
