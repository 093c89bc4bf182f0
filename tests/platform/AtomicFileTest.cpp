#include "platform/AtomicFile.h"
#include "support/HeldUserFileWrite.h"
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

// A write of a user's file killed after its temporary file took the data
// leaves that file beside the user's: the sweep of the folder takes it, and
// only it: not the user's files, however their names look, nor a write a
// running copy is still making.
TEST(AtomicFile, WhatAKilledUserFileWriteLeftGoesButNothingElse)
{
    TTempProgramFolder tmp;
    const QString folder = tmp.Root() + QStringLiteral("eksport/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList users = {QStringLiteral("lista.txt"), QStringLiteral(".lista.txt.abc123"),
                               QStringLiteral(".lista.txt.abc123.bak"), QStringLiteral("lista.txt.ABC123.morwek-zapis"),
                               QStringLiteral(".lista.txt.abc12.morwek-zapis"), QStringLiteral(".notatki.morwek-zapis")};
    for (const QString &name : users)
        tmp.WriteFile(QStringLiteral("eksport/") + name, "moje");
    // A link of the pattern to a file elsewhere: neither it nor its file goes.
    const QString elsewhere = tmp.WriteFile(QStringLiteral("inny.txt"), "cudzy");
    ASSERT_TRUE(QFile::link(elsewhere, folder + QStringLiteral(".link.txt.qwerty.morwek-zapis")));
    const auto leftovers = [&folder] {
        return QDir(folder).entryList({QStringLiteral(".*.morwek-zapis")}, QDir::Files | QDir::Hidden | QDir::System);
    };
    const QStringList before = leftovers();

    THeldUserFileWrite killed(folder + QStringLiteral("lista.txt"), QByteArray(100000, 'k'));
    ASSERT_TRUE(killed.Held());
    killed.Kill();
    THeldUserFileWrite running(folder + QStringLiteral("raport.txt"), "raport");
    ASSERT_TRUE(running.Held());
    ASSERT_EQ(leftovers().size(), before.size() + 2);

    EXPECT_EQ(RemoveLeftUserFileTemporaries(folder), 1);
    QStringList left = leftovers();
    ASSERT_EQ(left.size(), before.size() + 1); // the running write's
    for (const QString &name : before)
        left.removeOne(name);
    EXPECT_TRUE(left.value(0).startsWith(QStringLiteral(".raport.txt."))) << left.value(0).toStdString();
    for (const QString &name : users)
        EXPECT_EQ(TTempProgramFolder::ReadFile(folder + name), QByteArray("moje")) << name.toStdString();
    EXPECT_EQ(TTempProgramFolder::ReadFile(elsewhere), QByteArray("cudzy"));

    // Once that copy is gone, its file is a leftover too.
    running.Kill();
    EXPECT_EQ(RemoveLeftUserFileTemporaries(folder), 1);
    EXPECT_EQ(leftovers(), before);
    EXPECT_EQ(TTempProgramFolder::ReadFile(folder + QStringLiteral("lista.txt")), QByteArray("moje"));

    // A write that ends leaves nothing of its own.
    ASSERT_TRUE(WriteUserFileAtomically(folder + QStringLiteral("lista.txt"), "nowa"));
    EXPECT_EQ(TTempProgramFolder::ReadFile(folder + QStringLiteral("lista.txt")), QByteArray("nowa"));
    EXPECT_EQ(leftovers(), before);
}
