// Files beside data files: never through a link, only regular files, reads
// with a limit; and the modes of new private files and folders.
#include "platform/AtomicFile.h"
#include "support/TempFolder.h"
#include "support/sync/DiskFlushes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString &path) { return QFile::encodeName(path); }

// The struct starts zeroed, so a path that cannot be examined gives 0 and fails against the modes
// expected below. Links are followed.
mode_t ModeOf(const QString &path)
{
    struct stat st {};
    ::stat(Encoded(path).constData(), &st);
    return st.st_mode & 07777;
}

// Uses lstat, so a link is reported as a link and not as what it points to; 0 means that nothing
// has this name.
mode_t LinkTypeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(Encoded(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Something other than a regular file put where a side file goes.
struct TOddFile {
    const char *What;
    // Gets the path to occupy and an unrelated file a link may point to. It returns nothing, as
    // the ASSERT macros used inside require.
    std::function<void(const QString &path, const QString &elsewhere)> Make;
};

// Each kind goes wrong differently if simply opened: a FIFO with no writer blocks the reader,
// /dev/zero never comes to an end, and a link to another file would have that file read or
// overwritten instead.
const TOddFile OddFiles[] = {
    {"FIFO", [](const QString &path, const QString &) { ASSERT_EQ(::mkfifo(Encoded(path).constData(), 0600), 0); }},
    {"link to /dev/zero",
     [](const QString &path, const QString &) { ASSERT_EQ(::symlink("/dev/zero", Encoded(path).constData()), 0); }},
    {"link to another file",
     [](const QString &path, const QString &elsewhere) {
         ASSERT_EQ(::symlink(Encoded(elsewhere).constData(), Encoded(path).constData()), 0);
     }},
};

} // namespace

TEST(SideFile, AnythingButARegularFileIsRefusedByNameAndLeftAsItIs)
{
    for (const TOddFile &odd : OddFiles) {
        SCOPED_TRACE(odd.What);
        TTempProgramFolder tmp;
        const QString elsewhere = tmp.WriteFile(QStringLiteral("inny/ważny.txt"), "nie ruszać");
        const QString path = tmp.Root() + QStringLiteral("Faktury.dat.ini");
        odd.Make(path, elsewhere);
        // Noted before the calls, to show at the end that the same kind of entry is still there.
        const mode_t type = LinkTypeOf(path);

        QByteArray data;
        QString error;
        EXPECT_EQ(ReadSideFile(path, data, 4096, &error), TReadResult::Failed); // returns: no hang, no flood
        EXPECT_TRUE(error.startsWith(path + QStringLiteral(u": to nie jest zwykły plik"))) << error.toStdString();
        EXPECT_TRUE(data.isEmpty());

        // Written with or without waiting for the disk (a lock file).
        for (const auto write : {&WriteSideFile, +[](const QString &p, const QByteArray &d, QString *e, int) {
                                     // The plus sign turns the lambda into a plain function
                                     // pointer, so both entries of the list have one type. Its
                                     // unnamed int is there only to match WriteSideFile's
                                     // signature.
                                     return WriteSideFileUnflushed(p, d, e);
                                 }}) {
            error.clear();
            // The last argument is spelled out because a call through a function pointer cannot
            // use default arguments.
            EXPECT_FALSE(write(path, "[Lock]\r\n", &error, -1));
            EXPECT_TRUE(error.startsWith(path + QStringLiteral(u": to nie jest zwykły plik"))) << error.toStdString();
        }

        error.clear();
        EXPECT_FALSE(CreateSideFile(path, "x", &error));
        EXPECT_EQ(error, path + QStringLiteral(u": taki plik już istnieje."));
        EXPECT_TRUE(NameTaken(path));

        // Removal too is limited to regular files, so the odd entry and the file it may point to
        // both have to survive.
        RemoveSideFile(path);
        EXPECT_EQ(LinkTypeOf(path), type);
        EXPECT_EQ(TTempProgramFolder::ReadFile(elsewhere), QByteArray("nie ruszać"));
        // The System flag is needed for Qt to list FIFOs and other special files. One entry means
        // the odd file alone, with no temporary file left beside it; the folder "inny" is not
        // counted.
        EXPECT_EQ(QDir(tmp.Root()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
    }
}

TEST(SideFile, RegularFilesAreReadWithinTheLimitAndWrittenPrivately)
{
    TTempProgramFolder tmp;
    const QString folder = tmp.Root() + QStringLiteral("prywatny");
    // Neither the folder nor its parents exist yet, and the outermost and innermost ones made are
    // both checked for the private mode.
    ASSERT_TRUE(MakePrivateFolders(folder + QStringLiteral("/a/b")));
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder + QStringLiteral("/a/b")), 0700u);

    const QString path = folder + QStringLiteral("/Faktury.dat.ini");
    QByteArray data;
    EXPECT_EQ(ReadSideFile(path, data, 10), TReadResult::Missing);
    // Exactly ten bytes, to test the limit at its edge: a limit of 10 still reads the file and a
    // limit of 9 refuses it.
    ASSERT_TRUE(WriteSideFile(path, "0123456789"));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ReadSideFile(path, data, 10), TReadResult::Read);
    EXPECT_EQ(data, QByteArray("0123456789"));
    QString error;
    EXPECT_EQ(ReadSideFile(path, data, 9, &error), TReadResult::Failed);
    EXPECT_TRUE(error.startsWith(path + QStringLiteral(u": plik jest za duży")));

    // A replaced file keeps its mode; a name of its own is never reused.
    ::chmod(Encoded(path).constData(), 0640);
    ASSERT_TRUE(WriteSideFile(path, "nowe"));
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_FALSE(CreateSideFile(path, "x"));
    EXPECT_EQ(TTempProgramFolder::ReadFile(path), QByteArray("nowe"));
    const QString side = folder + QStringLiteral(u"/Faktury.dat.niezapisane-20070614_120000");
    ASSERT_TRUE(CreateSideFile(side, "zmiany"));
    EXPECT_EQ(ModeOf(side), 0600u);
    // The two files are the .ini file and the one just created beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary file left

    // Not waited for on the disk, but replaced the same way.
    const long long flushes = DiskFlushesAsked();
    ASSERT_TRUE(WriteSideFileUnflushed(path, "[Lock]"));
    // An unchanged counter proves that no flush was asked for, while the checks below show that
    // the mode was kept and the contents replaced.
    EXPECT_EQ(DiskFlushesAsked(), flushes);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(TTempProgramFolder::ReadFile(path), QByteArray("[Lock]"));
    const QString unflushed = folder + QStringLiteral("/Kontrahenci.dat.ini");
    ASSERT_TRUE(WriteSideFileUnflushed(unflushed, "[Lock]"));
    EXPECT_EQ(ModeOf(unflushed), 0600u);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);

    // A folder its group may write is shared: the group keeps read and write.
    const QString shared = tmp.Root() + QStringLiteral("wspólny");
    ASSERT_TRUE(QDir().mkpath(shared));
    ::chmod(Encoded(shared).constData(), 0770);
    // The new folder takes its group access from the one it is made in: 0770 here, where the
    // folder under the temporary root got 0700.
    ASSERT_TRUE(MakePrivateFolders(shared + QStringLiteral("/firma")));
    EXPECT_EQ(ModeOf(shared + QStringLiteral("/firma")), 0770u);
    ASSERT_TRUE(WriteSideFile(shared + QStringLiteral("/firma/x.err"), "x"));
    // Files follow the same rule without the execute bits, so 0660 in a shared folder and 0600 in
    // a private one.
    EXPECT_EQ(ModeOf(shared + QStringLiteral("/firma/x.err")), 0660u);
    EXPECT_EQ(PrivateFileMode(folder), 0600);
}
