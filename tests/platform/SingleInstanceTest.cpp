#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The lock folder pointed at a temporary folder for the test.
class SingleInstance : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");

    void SetUp() override { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path())); }
    void TearDown() override
    {
        if (had)
            qputenv("XDG_RUNTIME_DIR", saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
};

} // namespace

TEST_F(SingleInstance, TheLockExistsWhileAnyCopyHoldsIt)
{
    const QString name = QStringLiteral("homeumorwekmorwek");
    EXPECT_EQ(SingleInstanceLockFile(name), dir.path() + QStringLiteral("/homeumorwekmorwek.lock"));

    TSingleInstanceLock first, second, third, other;
    EXPECT_EQ(first.Acquire(name), TInstanceLockResult::Acquired);
    EXPECT_EQ(SingleInstanceHolderPid(name), qint64(::getpid()));
    EXPECT_EQ(second.Acquire(name), TInstanceLockResult::HeldByAnother);
    // Another program folder is another lock.
    EXPECT_EQ(other.Acquire(QStringLiteral("optmorwekmorwek")), TInstanceLockResult::Acquired);

    // The first copy ends; the second still runs, so a third start is told.
    first.Release();
    EXPECT_EQ(third.Acquire(name), TInstanceLockResult::HeldByAnother);
    second.Release();
    EXPECT_TRUE(QFile::exists(SingleInstanceLockFile(name))); // the third still runs
    third.Release();
    // The last copy to end removed the file.
    EXPECT_FALSE(QFile::exists(SingleInstanceLockFile(name)));
    EXPECT_EQ(first.Acquire(name), TInstanceLockResult::Acquired);
    first.Release();
    other.Release();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(SingleInstance, ACopyThatClosesIsToldApartFromOneThatRuns)
{
    const QString name = QStringLiteral("morwek");
    TSingleInstanceLock closing, running, starting;
    ASSERT_EQ(closing.Acquire(name), TInstanceLockResult::Acquired);
    closing.MarkClosing();
    // Only a closing copy: nothing is taken, the start asks again later.
    EXPECT_EQ(starting.Acquire(name), TInstanceLockResult::OthersClosing);
    EXPECT_FALSE(starting.IsHeld());
    EXPECT_EQ(starting.Acquire(name), TInstanceLockResult::OthersClosing);
    closing.Release();
    EXPECT_EQ(starting.Acquire(name), TInstanceLockResult::Acquired);
    EXPECT_EQ(running.Acquire(name), TInstanceLockResult::HeldByAnother);
    // The first closes while the second runs: still told.
    starting.MarkClosing();
    TSingleInstanceLock third;
    EXPECT_EQ(third.Acquire(name), TInstanceLockResult::HeldByAnother);
    third.Release();
    running.MarkClosing();
    EXPECT_EQ(third.Acquire(name), TInstanceLockResult::OthersClosing);
    running.Release();
    EXPECT_EQ(third.Acquire(name), TInstanceLockResult::OthersClosing);
    // The last closing copy removes the file; the start takes it alone.
    starting.Release();
    EXPECT_FALSE(QFile::exists(SingleInstanceLockFile(name)));
    EXPECT_EQ(third.Acquire(name), TInstanceLockResult::Acquired);
    EXPECT_EQ(SingleInstanceHolderPid(name), qint64(::getpid()));
}

TEST_F(SingleInstance, TheLockOfADeadCopyIsStale)
{
    const QString name = QStringLiteral("morwek");
    // A file left behind with the id of a process long gone.
    {
        QFile file(SingleInstanceLockFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("999999999\n");
    }
    TSingleInstanceLock lock;
    EXPECT_EQ(lock.Acquire(name), TInstanceLockResult::Acquired);
    EXPECT_EQ(SingleInstanceHolderPid(name), qint64(::getpid()));
    lock.Release();

    // A copy running in another process, then killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TSingleInstanceLock held;
        const char answer = held.Acquire(name) == TInstanceLockResult::Acquired ? 'A' : 'X';
        if (::write(ready[1], &answer, 1) != 1)
            ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'A');
    EXPECT_EQ(SingleInstanceHolderPid(name), qint64(child));
    EXPECT_EQ(lock.Acquire(name), TInstanceLockResult::HeldByAnother);
    lock.Release();

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(lock.Acquire(name), TInstanceLockResult::Acquired);
}

TEST_F(SingleInstance, AFolderThatCannotHoldTheFileFails)
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    TSingleInstanceLock lock;
    const TInstanceLockResult result = lock.Acquire(QStringLiteral("morwek"));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    EXPECT_EQ(result, TInstanceLockResult::Failed);
    EXPECT_FALSE(lock.IsHeld());
}
