// What a kind list keeps beside its data file: the lock file when something
// else stands in its place, temporary files of killed saves, the modes of
// new and replaced files, and two copies of the program saving one file.
#include "DataChild.h"
#include "DataTestSupport.h"

#include "core/Exceptions.h"
#include "core/Settings.h"
#include "data/GenericSlotAccess.h"
#include "data/DataFile.h"
#include "data/GenericItems.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace ListSideFilesTestFile {

namespace {

QByteArray Encoded(const QString &path) { return QFile::encodeName(path); }

struct stat StatOf(const QString &path)
{
    struct stat st {};
    ::lstat(Encoded(path).constData(), &st);
    return st;
}

mode_t ModeOf(const QString &path) { return StatOf(path).st_mode & 07777; }

QStringList NamesOf(tVqxList &list)
{
    QStringList names;
    for (qsizetype i = 0; i < list.RawCount(); ++i)
        if (auto *g = dynamic_cast<TvqxGenericItem *>(list.RawItem(i)))
            names << NumberedSlots(*g).GetStr(0);
    return names;
}

QStringList NamesInFile(const QString &path)
{
    tVqxGenericLIst list;
    list.LoadFromFile(path, false);
    return NamesOf(list);
}

void AddNamed(tVqxList &list, const QString &name)
{
    auto *item = new TvqxGenericItem;
    NumberedSlots(*item).SetStr(0, name);
    list.Add(item);
}

class ListSideFiles : public ::testing::Test {
protected:
    ~ListSideFiles() override { SetDataFileWriteHook({}); }

    QString PathOf(int kind) const { return CurrentIdentityFolder + DataFileNames().at(kind); }
    QString Write(int kind, const QByteArray &bytes) const
    {
        return m_home.WriteFile(QStringLiteral("dane/Firma/") + DataFileNames().at(kind), bytes);
    }
    // The names in the identity folder that match the pattern.
    QStringList Matching(const QString &pattern) const
    {
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
        QStringList found;
        for (const QString &name : QDir(CurrentIdentityFolder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (re.match(name).hasMatch())
                found << name;
        return found;
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home};
};

} // namespace

// A data folder on a file system mounted read-only is held by no other
// program: the user is told that the file cannot be written there, not that
// it is locked, and not to wait until it is free. (A tmpfs mounted for the
// test: skipped where the test may not mount.)
TEST_F(ListSideFiles, ADataFolderOnAReadOnlyMountIsNotToldAsLockedByAnotherProgram)
{
    const QString folder = m_home.Root() + QStringLiteral("tylko-odczyt/");
    ASSERT_TRUE(QDir().mkpath(folder));
    if (::mount("tmpfs", Encoded(folder).constData(), "tmpfs", 0, "size=1m,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
    struct TUnmount {
        QByteArray At;
        ~TUnmount() { ::umount2(At.constData(), MNT_DETACH); }
    } unmount{Encoded(folder)};
    const QString identity = CurrentIdentityFolder;
    CurrentIdentityFolder = folder;
    {
        QFile out(PathOf(7));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(PlainFileBytes({"A", "B"}));
    }
    ASSERT_EQ(::mount(nullptr, Encoded(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    QString told;
    {
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        try {
            list->Count();
        } catch (const Exception &e) {
            told = e.Message();
        }
    }
    const QString onSave = LockInfoText(PathOf(7));
    CurrentIdentityFolder = identity;
    for (const QString &text : {told, onSave}) {
        EXPECT_TRUE(text.contains(QStringLiteral(u"nie może być zapisany"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(u"tylko do odczytu"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(u"zablokowany"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(u"Poczekaj"))) << text.toStdString();
    }
}

TEST_F(ListSideFiles, ALockFileThatIsNoFileIsNamedAndLeftAsItIs)
{
    const QString elsewhere = m_home.WriteFile(QStringLiteral("inny/ważny.ini"), "[Inne]\r\nA=1\r\n");
    const struct {
        const char *What;
        std::function<int(const QByteArray &)> Make;
    } cases[] = {
        {"FIFO", [](const QByteArray &name) { return ::mkfifo(name.constData(), 0600); }},
        {"link to /dev/zero", [](const QByteArray &name) { return ::symlink("/dev/zero", name.constData()); }},
        {"link to another file",
         [&](const QByteArray &name) { return ::symlink(Encoded(elsewhere).constData(), name.constData()); }},
    };
    for (const auto &odd : cases) {
        SCOPED_TRACE(odd.What);
        const QString path = Write(7, PlainFileBytes({"A"}));
        const QString lockFile = LockFileNameOf(path);
        ASSERT_EQ(odd.Make(Encoded(lockFile)), 0);
        const mode_t type = StatOf(lockFile).st_mode & S_IFMT;
        const QString refusal = lockFile + QStringLiteral(u": to nie jest zwykły plik");

        // The list works and holds its lock; the user is told which file is wrong.
        m_ui.ExpectMessage(true, refusal);
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_TRUE(list->Locked);
        EXPECT_TRUE(m_ui.AllAnswered());
        EXPECT_TRUE(LockInfoText(path).endsWith(refusal + QStringLiteral(u" (jest dowiązaniem symbolicznym, kolejką, "
                                                                         u"urządzeniem lub folderem), więc go nie "
                                                                         u"używam.")));
        AddNamed(*list, QStringLiteral("B"));
        EXPECT_TRUE(list->Save());
        list->Unlock();
        list.reset();

        EXPECT_EQ(StatOf(lockFile).st_mode & S_IFMT, type);
        EXPECT_EQ(TTempProgramFolder::ReadFile(elsewhere), QByteArray("[Inne]\r\nA=1\r\n"));
        EXPECT_EQ(NamesInFile(path), (QStringList{"A", "B"}));
        ::unlink(Encoded(lockFile).constData());
    }
}

TEST_F(ListSideFiles, ASaveRemovesWhatKilledSavesLeftButNotAFileARunningCopyWrites)
{
    QStringList names;
    for (int i = 0; i < 300; ++i)
        names << QStringLiteral("Stara %1").arg(i);
    const QString path = Write(7, PlainFileBytes(names));
    const QString temps = QStringLiteral(R"(\.(Kopia )?Faktury\.dat\.\d+)");
    for (const char *step : {"temp", "chunk", "synced"}) {
        QProcess child;
        StartDataChild(child, {QStringLiteral("save"), CurrentIdentityFolder, QLatin1String(step),
                               m_home.Root() + QStringLiteral("expected.bin")});
        ASSERT_TRUE(WaitForChildLine(child, QStringLiteral("AT ")));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(-1);
        // Each killed save leaves its temporary file; the next save, here
        // by the next copy, removed the one before.
        EXPECT_EQ(Matching(temps).size(), 1) << step;
    }

    // A temporary file that a running copy holds is its own to finish.
    const QString running = CurrentIdentityFolder + QStringLiteral(".Faktury.dat.424242");
    const int held = ::open(Encoded(running).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &fl), 0);

    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    ASSERT_EQ(list->Count(), 300);
    AddNamed(*list, QStringLiteral("Nowa"));
    ASSERT_TRUE(list->Save());
    EXPECT_EQ(Matching(temps), QStringList{QStringLiteral(".Faktury.dat.424242")});

    ::close(held);
    AddNamed(*list, QStringLiteral("Jeszcze jedna"));
    ASSERT_TRUE(list->Save());
    EXPECT_TRUE(Matching(temps).isEmpty());
    EXPECT_EQ(NamesInFile(path).size(), 302);
}

TEST_F(ListSideFiles, ASaveKeepsTheModeAndNewFilesArePrivate)
{
    QStringList names;
    for (int i = 0; i < 30; ++i)
        names << QStringLiteral("Faktura %1").arg(i);
    const QString path = Write(7, PlainFileBytes(names));
    ::chmod(Encoded(path).constData(), 0640);
    const gid_t group = StatOf(path).st_gid;

    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    ASSERT_EQ(list->Count(), 30);
    EXPECT_EQ(ModeOf(LockFileNameOf(path)), 0600u);
    AddNamed(*list, QStringLiteral("Nowa"));
    ASSERT_TRUE(list->Save());
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(StatOf(path).st_gid, group);

    // The backup copy of a private file is private.
    ::chmod(Encoded(path).constData(), 0600);
    AddNamed(*list, QStringLiteral("Druga"));
    ASSERT_TRUE(list->Save());
    EXPECT_EQ(ModeOf(BackupCopyNameOf(path)), 0600u);
    EXPECT_EQ(ModeOf(path), 0600u);

    // A new data file: its owner's only, or its group's too in a shared folder.
    ASSERT_FALSE(QFileInfo::exists(PathOf(3)));
    tVqxList::CreateForKind<tVqxGenericLIst>(3);
    EXPECT_EQ(ModeOf(PathOf(3)), 0600u);
    ::chmod(Encoded(CurrentIdentityFolder).constData(), 0770);
    tVqxList::CreateForKind<tVqxGenericLIst>(4);
    EXPECT_EQ(ModeOf(PathOf(4)), 0660u);
}

TEST_F(ListSideFiles, TwoCopiesAddingAContractorEachLoseNeither)
{
    const QString path = Write(3, PlainFileBytes({"Stały klient"}));
    QProcess first, second;
    StartDataChild(first, {QStringLiteral("add"), CurrentIdentityFolder, QStringLiteral("Kontrahent A")});
    ASSERT_TRUE(WaitForChildLine(first, QStringLiteral("ADDED")));
    StartDataChild(second, {QStringLiteral("add"), CurrentIdentityFolder, QStringLiteral("Kontrahent B")});
    ASSERT_TRUE(WaitForChildLine(second, QStringLiteral("ADDED")));

    first.write("save\n");
    ASSERT_TRUE(WaitForChildLine(first, QStringLiteral("SAVED")));
    // The second copy read the file before the first saved it: its save must
    // not replace that file. Its work goes to a file of its own, named to the
    // user, and it reads the file again.
    second.write("save\n");
    ASSERT_TRUE(WaitForChildLine(second, QStringLiteral(u"MSG !Plik danych ") + path +
                                             QStringLiteral(u" został zmieniony przez inny program.")));
    ASSERT_TRUE(WaitForChildLine(second, QStringLiteral("NOT SAVED")));
    first.closeWriteChannel();
    second.closeWriteChannel();
    ASSERT_TRUE(WaitForChildEnd(first));
    ASSERT_TRUE(WaitForChildEnd(second));

    EXPECT_EQ(NamesInFile(path), (QStringList{QStringLiteral(u"Stały klient"), QStringLiteral("Kontrahent A")}));
    const QStringList aside = Matching(QStringLiteral(R"(Kontrahenci\.dat\.niezapisane-\d{8}_\d{6}(-\d+)?)"));
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(NamesInFile(CurrentIdentityFolder + aside.first()),
              (QStringList{QStringLiteral(u"Stały klient"), QStringLiteral("Kontrahent B")}));
}

// A run that refuses a partially read file ends at once, and the lists it
// keeps to the end are destroyed at its exit after what reading made of
// their journals' notes: the exit is clean. Freed memory is filled, so that
// a use of it shows.
TEST_F(ListSideFiles, ARunThatRefusesAPartiallyReadFileEndsCleanly)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
    child.setProcessEnvironment(environment);
    StartDataChild(child, {QStringLiteral("refuse"), CurrentIdentityFolder});
    ASSERT_TRUE(WaitForChildLine(child, QStringLiteral("READING")));
    ASSERT_TRUE(WaitForChildEnd(child));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1);
}

} // namespace ListSideFilesTestFile
