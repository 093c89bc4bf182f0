// Program updates against an HTTPS loopback update host, with a key pair of
// the test's own: signed manifests, checked archives, the restart.
#include "CabTestSupport.h"
#include "NetTestSupport.h"
#include "TestUpdateKey.h"

#include "data/DataFile.h"
#include "net/CabPack.h"
#include "net/ProgramUpdate.h"
#include "net/UpdateManifest.h"
#include "platform/ProgramFolder.h"
#include "support/ErrorText.h"
#include "support/RecordingLauncher.h"
#include "support/sync/DiskFlushes.h"

#include <QCheckBox>
#include <QDir>

#include <algorithm>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace ProgramUpdateTestFile {

using morwek::test::THttpRoute;

namespace {

// Runs the program's fast and full updates end to end and checks what they leave on disk. A test
// builds archives with Cab, and Publish serves them and signs a manifest over all the files
// gathered in m_files with the release in m_release. The test then queues its dialog answers in
// seam, calls the shell command, and looks at the program folder, the recorded starts and the
// terminate count. The order matters: m_release must be set before Publish, and the answers queued
// before the command runs. A test that publishes a second version clears m_files first, since the
// list otherwise grows.
const QByteArray kLastModified = "Thu, 14 Jun 2007 10:20:30 GMT";

// Holds an "installed" program of two small files with known old contents, so that a test can tell
// an untouched file, a replaced one and a backup copy apart by their bytes.
class ProgramUpdate : public TNetTest {
protected:
    ProgramUpdate()
    {
        // The update host, the public key and the executable's path are all redirected before a
        // test body runs. The update then talks to the loopback server, checks signatures against
        // this fixture's key and treats the temporary file as the running program.
        Deploy(TDeployment::MakerUpdateHost, tls.Base());
        SetUpdatePublicKeyForTests(key.PublicKey());
        OverrideExecutablePath(exe);
        // The recorder reports each start as successful, so a test can follow the update through
        // to the restart and the request to terminate.
        starts.StartSucceeds = true;
        tmp.WriteFile(QStringLiteral("program/morwek"), "stary program");
        tmp.WriteFile(QStringLiteral("program/pomoc.txt"), "stara pomoc");
        THttpRoute ok;
        tls.SetRoute("/mail.php", ok);
    }
    ~ProgramUpdate() override
    {
        // The key and the path were set through free functions and would outlive the fixture, so
        // both are cleared here for the next test.
        SetUpdatePublicKeyForTests({});
        OverrideExecutablePath({});
    }

    // An archive of the files (name with '/' for its folder, contents).
    QByteArray Cab(const QList<QPair<QString, QByteArray>> &files)
    {
        // The entries are handed over as UTF-8 names with raw bytes. The contents may themselves
        // be an archive, which is how the tests nest component archives in an installation medium.
        std::vector<std::pair<QByteArray, QByteArray>> entries;
        for (const auto &file : files)
            entries.emplace_back(file.first.toUtf8(), file.second);
        // The counter gives each archive its own file in the temporary root, outside the program
        // folder. For a medium with two inner archives in a fresh fixture, the arguments are built
        // first: the inner ones become src1.cab and src2.cab, the medium src3.cab.
        const QString cab = tmp.Root() + QStringLiteral("src") + QString::number(++m_cabs) + QStringLiteral(".cab");
        // EXPECT rather than ASSERT, because a fatal googletest assertion cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(cabtest::WriteRawCab(cab, entries));
        return TTempProgramFolder::ReadFile(cab);
    }
    // Serves the file under /pub/ (path) and lists it in the signed manifest.
    void Publish(const QString &path, const QByteArray &bytes, const QByteArray &served = QByteArray(),
                 const QByteArray &lastModified = kLastModified)
    {
        THttpRoute route;
        // The manifest always describes bytes, while the server may send something else; that gap
        // is how a damaged download is staged. The test is for null, not empty, so an empty but
        // non-null array would be served as an empty body.
        route.Body = served.isNull() ? bytes : served;
        route.LastModified = lastModified;
        route.ContentType = "application/vnd.ms-cab-compressed";
        tls.SetRoute("/pub/" + path.toUtf8(), route);
        // The manifest gets the bare file name: "sfx/dane_txt_sfx.cab" is served under /pub/sfx/
        // but listed as "dane_txt_sfx.cab".
        m_files << qMakePair(QFileInfo(path).fileName(), bytes);
        // Signing again on each call keeps the manifest and its signature in step with the whole
        // list, so several files can be published one after another.
        Sign();
    }
    // With no argument the manifest is signed properly. A given signature is served as it is,
    // beside the same manifest text. Call it again after changing m_files directly, or the server
    // keeps the previous manifest.
    void Sign(const QByteArray &signature = QByteArray())
    {
        const QByteArray manifest = morwek::test::ManifestOf(m_files, m_release);
        THttpRoute text, sig;
        text.Body = manifest;
        sig.Body = signature.isNull() ? key.Sign(manifest) : signature;
        tls.SetRoute("/pub/morwek_manifest.txt", text);
        tls.SetRoute("/pub/morwek_manifest.sig", sig);
    }
    QString Program(const QString &name) const { return tmp.Program() + name; }
    QByteArray Read(const QString &name) const { return TTempProgramFolder::ReadFile(Program(name)); }
    // Lists what an update left of its working folders. Their names begin with a dot, so without
    // QDir::Hidden the list would be empty even when something was left behind.
    QStringList StagingLeft() const
    {
        return QDir(tmp.Program()).entryList({QStringLiteral(".aktualizacja*")}, QDir::AllEntries | QDir::Hidden);
    }

    TNetPartsRegistered parts;
    morwek::test::TTestUpdateKey key;
    TRecordingLauncher starts;
    // Initialised from the base class's tmp, which already exists at this point. A test that moves
    // the executable must assign this and call OverrideExecutablePath again, as the constructor
    // has already passed on the old path.
    QString exe = tmp.Program() + QStringLiteral("morwek");
    QList<QPair<QString, QByteArray>> m_files;
    // Goes into the next manifest that is signed. An update is accepted only when it is above the
    // installed release, so a second update within one test has to raise it; 0 makes a manifest
    // without a release.
    qint64 m_release = 1;
    int m_cabs = 0;
};

// The exact command line expected in starts.Started after a successful update: the executable's
// path followed by two switches.
QString restartLine(const QString &exe) { return exe + QStringLiteral(" /olej /aktualizacja"); }

} // namespace

// The plain successful run: one data archive is published, so its file changes, the old one stays
// as a "Kopia " copy, and the executable is left alone.
TEST_F(ProgramUpdate, OnlyANewerComponentArchiveIsAppliedAndTheProgramRestarts)
{
    Publish(QStringLiteral("sfx/dane_txt_sfx.cab"), Cab({{QStringLiteral("pomoc.txt"), "nowa pomoc"}}));
    // The first argument is the answer given to the dialog, the second a text that it must show.
    seam.ExpectMessage(true, QStringLiteral(u"Teraz rozpoczynam aktualizację."));
    ShellCommands().FastUpdate();

    EXPECT_EQ(Read(QStringLiteral("pomoc.txt")), QByteArray("nowa pomoc"));
    EXPECT_EQ(Read(QStringLiteral("Kopia pomoc.txt")), QByteArray("stara pomoc"));
    EXPECT_EQ(Read(QStringLiteral("morwek")), QByteArray("stary program"));
    // The applied archive stays in the program folder with a stamp file beside it; later tests use
    // the stamp to tell whether an archive was taken.
    EXPECT_TRUE(QFile::exists(Program(QStringLiteral("dane_txt_sfx.cab"))));
    EXPECT_TRUE(Read(QStringLiteral("dane_txt_sfx.cab.stamp")).startsWith("Typ pliku: "));
    EXPECT_EQ(starts.Started, QStringList{restartLine(exe)});
    EXPECT_EQ(seam.TerminateCount, 1);
    EXPECT_TRUE(StagingLeft().isEmpty());
}

// Records the names of the files and folders flushed during one update and checks their order,
// since the final contents alone would look the same without any flush.
TEST_F(ProgramUpdate, TheBackupCopyAndTheNewFileAreOnTheDiskBeforeTheyTakeTheirNames)
{
    Publish(QStringLiteral("sfx/dane_txt_sfx.cab"), Cab({{QStringLiteral("pomoc.txt"), "nowa pomoc"}}));
    seam.ExpectMessage(true, QStringLiteral(u"Teraz rozpoczynam aktualizację."));
    // The recorded names are compared as plain strings, so the folder is needed with its links
    // resolved. The canonical path also has no trailing slash, which lets it match the folder's
    // own entry as well as serve as a prefix.
    const std::string program = QFileInfo(tmp.Program()).canonicalFilePath().toStdString();
    std::vector<std::string> names;
    {
        // The recorder lives just for the update, and the names are copied out before it goes, so
        // flushes made by the checks below are not counted.
        const TDiskFlushNames flushed;
        ShellCommands().FastUpdate();
        names = flushed.Names();
    }
    EXPECT_EQ(Read(QStringLiteral("pomoc.txt")), QByteArray("nowa pomoc"));
    EXPECT_EQ(Read(QStringLiteral("Kopia pomoc.txt")), QByteArray("stara pomoc"));
    // Each flushed under its temporary name, then the program folder with
    // the name it took: a power cut leaves the old file or the new one.
    const auto at = [&](const auto &matches) {
        // Gives the index of the first match, or names.size() when there is none; the ASSERT_LT
        // lines below depend on that.
        return qsizetype(std::find_if(names.begin(), names.end(), matches) - names.begin());
    };
    const qsizetype copy =
        at([&](const std::string &n) { return n.rfind(program + "/Kopia pomoc.txt.", 0) == 0; });
    const qsizetype unpacked = at([&](const std::string &n) {
        // rfind with position 0 is a "starts with" test. "/pomoc.txt" is 10 characters long, and
        // the size check keeps n.size() - 10 from wrapping round on a shorter name.
        return n.rfind(program + "/.aktualizacja-", 0) == 0 && n.size() > 10 &&
               n.compare(n.size() - 10, 10, "/pomoc.txt") == 0;
    });
    ASSERT_LT(copy, qsizetype(names.size())) << "the backup copy was never flushed";
    ASSERT_LT(unpacked, qsizetype(names.size())) << "the new file was never flushed";
    // A rename lasts through a power cut only once its folder is flushed too, so the folder must
    // appear somewhere after the file. The index passed in must be a valid one, which the two
    // assertions above ensure.
    const auto folderAfter = [&](qsizetype from) {
        return std::find(names.begin() + from, names.end(), program) != names.end();
    };
    EXPECT_TRUE(folderAfter(copy));
    EXPECT_TRUE(folderAfter(unpacked));
}

// Stages three kinds of damage in turn and expects the same outcome for each: an error naming the
// file that failed, and a program folder just as it was.
TEST_F(ProgramUpdate, AFileFailingItsCheckChangesNothing)
{
    const QByteArray cab = Cab({{QStringLiteral("pomoc.txt"), "nowa pomoc"}});
    QByteArray changed = cab;
    // Flips the lowest bit of the middle byte. The size stays right, so this case rests on the
    // check of the contents, while "short file" drops one byte.
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
    const struct {
        const char *what;
        QByteArray served;
        bool badSignature;
        QString named;
    } cases[] = {
        {"bad signature", cab, true, QStringLiteral("morwek_manifest.txt")},
        {"changed byte", changed, false, QStringLiteral("dane_txt_sfx.cab")},
        {"short file", cab.left(cab.size() - 1), false, QStringLiteral("dane_txt_sfx.cab")},
    };
    for (const auto &c : cases) {
        m_files.clear();
        Publish(QStringLiteral("sfx/dane_txt_sfx.cab"), cab, c.served);
        // Publish has just served a good signature, so the bad one must replace it afterwards. It
        // is made by another key over the manifest text.
        if (c.badSignature)
            Sign(morwek::test::TTestUpdateKey().Sign(morwek::test::ManifestOf(m_files)));
        EXPECT_EQ(ErrorTextOf([] { ShellCommands().FastUpdate(); }),
                  QStringLiteral(u"Plik aktualizacji nie przeszedł kontroli i został usunięty.\r\n") + c.named)
            << c.what;
        EXPECT_EQ(Read(QStringLiteral("pomoc.txt")), QByteArray("stara pomoc")) << c.what;
        // The filter matches "cab" anywhere in a name, hidden files included, so it would also
        // catch a stamp or a partly downloaded archive.
        EXPECT_EQ(QDir(tmp.Program()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("cab")),
                  QStringList())
            << c.what;
        EXPECT_FALSE(QFile::exists(Program(QStringLiteral("Kopia pomoc.txt")))) << c.what;
        EXPECT_TRUE(StagingLeft().isEmpty()) << c.what;
    }
    // Checked once after the loop, so it covers all three cases.
    EXPECT_TRUE(starts.Started.isEmpty());
    EXPECT_EQ(seam.TerminateCount, 0);

    // Without a key no update is accepted.
    SetUpdatePublicKeyForTests({});
    EXPECT_TRUE(ErrorTextOf([] { ShellCommands().FastUpdate(); }).contains(QStringLiteral("nie ma klucza")));
}

// With the executable outside the program folder, the fast and the full update each apply the data
// archives, leave both copies of the program alone and say so in a message.
TEST_F(ProgramUpdate, AnExecutableOutsideTheProgramFolderTakesTheDataArchivesOnly)
{
    exe = tmp.Root() + QStringLiteral("bin/morwek");
    tmp.WriteFile(QStringLiteral("bin/morwek"), "program gdzie indziej");
    OverrideExecutablePath(exe);
    // This archive carries a pomoc.txt with contents of its own, so the check for "nowa pomoc"
    // also shows that nothing from it was unpacked.
    Publish(QStringLiteral("sfx/morwek_sfx.cab"),
            Cab({{QStringLiteral("morwek"), "nowy program"}, {QStringLiteral("pomoc.txt"), "z programem"}}));
    Publish(QStringLiteral("sfx/dane_txt_sfx.cab"), Cab({{QStringLiteral("pomoc.txt"), "nowa pomoc"}}));
    seam.ExpectMessage(true, QStringLiteral(u"leży poza folderem programu"));
    seam.ExpectMessage(true, QStringLiteral(u"Teraz rozpoczynam aktualizację."));
    ShellCommands().FastUpdate();

    EXPECT_EQ(Read(QStringLiteral("pomoc.txt")), QByteArray("nowa pomoc"));
    EXPECT_EQ(Read(QStringLiteral("morwek")), QByteArray("stary program"));
    EXPECT_EQ(TTempProgramFolder::ReadFile(exe), QByteArray("program gdzie indziej"));
    // The skipped archive must get no stamp, as a stamp would mark it as already dealt with.
    EXPECT_FALSE(QFile::exists(Program(QStringLiteral("morwek_sfx.cab.stamp"))));
    ASSERT_EQ(starts.Opened.size(), 1);
    EXPECT_TRUE(starts.Opened[0].contains(QStringLiteral("pobierz")));
    EXPECT_EQ(starts.Started, QStringList{restartLine(exe)});

    // The full update installs the medium's data archives only (a later release).
    m_release = 2;
    // The medium holds the program twice, as a plain file and inside its own component archive;
    // neither may reach the program folder.
    Publish(QStringLiteral("morwek_instalacja.cab"),
            Cab({{QStringLiteral("morwek"), "nowy program"},
                 {QStringLiteral("sfx/morwek_sfx.cab"), Cab({{QStringLiteral("morwek"), "nowy program"}})},
                 {QStringLiteral("sfx/dane_txt_sfx.cab"), Cab({{QStringLiteral("pomoc.txt"), "pomoc z nośnika"}})}}));
    // Answers the input box with its second tick box cleared, which the later tests name noBackup.
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.Bool[1] = false; });
    seam.ExpectMessage(true, QStringLiteral(u"leży poza folderem programu"));
    seam.ExpectMessage(true, QStringLiteral(u"Teraz rozpoczynam aktualizację."));
    ShellCommands().FullProgramUpdate();
    EXPECT_EQ(Read(QStringLiteral("pomoc.txt")), QByteArray("pomoc z nośnika"));
    EXPECT_EQ(Read(QStringLiteral("morwek")), QByteArray("stary program"));
    EXPECT_EQ(TTempProgramFolder::ReadFile(exe), QByteArray("program gdzie indziej"));
}

// The same lock calls on a data file stop an update, as the test with slownik.dat shows; here they
// are made on the executable, and the update must go through.
TEST_F(ProgramUpdate, TheProgramArchiveReplacesTheExecutableWithItsMode)
{
    // The running program has its executable open and its settings file
    // beside it ("morwek.ini", the name a data file's lock file would have):
    // neither makes the executable a held data file.
    const int handle = LockDataFile(exe);
    // A negative handle means the lock was not taken, and the test would then prove nothing.
    ASSERT_GE(handle, 0);
    WriteLockFile(exe);
    Publish(QStringLiteral("sfx/morwek_sfx.cab"), Cab({{QStringLiteral("morwek"), "nowy program"}}));
    seam.ExpectMessage(true, QStringLiteral(u"Teraz rozpoczynam aktualizację."));
    ShellCommands().FastUpdate();
    UnlockDataFile(handle);
    EXPECT_EQ(Read(QStringLiteral("morwek")), QByteArray("nowy program"));
    EXPECT_EQ(Read(QStringLiteral("Kopia morwek")), QByteArray("stary program"));
    // Qt keeps the rights in one hex digit each for owner, user, group and others. The mask 0x7077
    // leaves out the user digit, which repeats the rights of whoever runs the test; 0x7055 is rwx
    // for the owner and r-x for the group and others.
    EXPECT_EQ(int(QFileInfo(exe).permissions() & 0x7077), 0x7055); // 0755
    EXPECT_EQ(starts.Started, QStringList{restartLine(exe)});
}

// Installs release 2, then offers 1, 2 and none. Each must be refused by the number alone,
// although the signature is valid.
TEST_F(ProgramUpdate, AReleaseNotAboveTheInstalledOneIsRefusedWithNothingChanged)
{
    m_release = 2;
    Publish(QStringLiteral("sfx/dane_txt_sfx.cab"), Cab({{QStringLiteral("pomoc.txt"), "pomoc 2"}}));
    seam.ExpectMessage(true, QStringLiteral(u"Teraz rozpoczynam aktualizację."));
    ShellCommands().FastUpdate();
    ASSERT_EQ(Read(QStringLiteral("pomoc.txt")), QByteArray("pomoc 2"));
    // The installed release is kept in the program's settings, and the comparison in the next runs
    // is made against this value.
    EXPECT_EQ(ReadExeIniString(QStringLiteral("-"), QStringLiteral("Wydanie"), QString()), QStringLiteral("2"));
    // Kept so that the loop can show that a refused update does not touch the stamp either,
    // despite the later date it is served with.
    const QByteArray stamp = Read(QStringLiteral("dane_txt_sfx.cab.stamp"));

    // The older release 1, validly signed, served again with a later date;
    // the same release 2 again; a manifest naming no release at all.
    const struct {
        const char *what;
        qint64 release;
        QString named;
    } cases[] = {
        {"older", 1, QStringLiteral(u"(wydanie aktualizacji: 1, wydanie zainstalowane: 2)")},
        {"same", 2, QStringLiteral(u"(wydanie aktualizacji: 2, wydanie zainstalowane: 2)")},
        {"none", 0, QStringLiteral(u"(wydanie aktualizacji: brak, wydanie zainstalowane: 2)")},
    };
    for (const auto &c : cases) {
        m_files.clear();
        m_release = c.release;
        Publish(QStringLiteral("sfx/dane_txt_sfx.cab"), Cab({{QStringLiteral("pomoc.txt"), "pomoc 1"}}), QByteArray(),
                "Fri, 15 Jun 2007 10:20:30 GMT");
        const QString error = ErrorTextOf([] { ShellCommands().FastUpdate(); });
        EXPECT_TRUE(error.startsWith(QStringLiteral(u"Aktualizacja na serwerze nie jest nowsza niż zainstalowany "
                                                    u"program ") + c.named))
            << c.what << ": " << error.toStdString();
        EXPECT_EQ(Read(QStringLiteral("pomoc.txt")), QByteArray("pomoc 2")) << c.what;
        // Had a refused archive been applied, this copy would have been overwritten with "pomoc
        // 2".
        EXPECT_EQ(Read(QStringLiteral("Kopia pomoc.txt")), QByteArray("stara pomoc")) << c.what;
        EXPECT_EQ(Read(QStringLiteral("dane_txt_sfx.cab.stamp")), stamp) << c.what;
        EXPECT_TRUE(StagingLeft().isEmpty()) << c.what;
    }
    EXPECT_EQ(starts.Started, QStringList{restartLine(exe)}); // the first update's restart only

    // The manifest names its release once, as a whole number above 0.
    TUpdateManifest manifest;
    // Starts at -1 so that the 7 below can only have come from the parser.
    qint64 release = -1;
    EXPECT_TRUE(ParseManifest("wydanie\t7\r\n", manifest, &release));
    EXPECT_EQ(release, 7);
    // Refused in turn: a second release line, a negative number, zero, a plus sign, trailing text
    // and a 19-digit number. The last would still fit in a qint64, whose limit is about 9.22 *
    // 10^18, so the parser's own limit is tighter than the type's.
    for (const QByteArray &text : {QByteArray("wydanie\t7\nwydanie\t8\n"), QByteArray("wydanie\t-3\n"),
                                   QByteArray("wydanie\t0\n"), QByteArray("wydanie\t+7\n"),
                                   QByteArray("wydanie\t7x\n"), QByteArray("wydanie\t1234567890123456789\n")})
        EXPECT_FALSE(ParseManifest(text, manifest, &release)) << text.constData();
}

// A signed manifest naming a file outside the program folder is refused whole:
// no archive is fetched, nothing is unpacked or kept.
TEST_F(ProgramUpdate, AManifestWithAnUnsafeNameIsRefusedBeforeAnyDownload)
{
    const QByteArray cab = Cab({{QStringLiteral("pomoc.txt"), "nowa pomoc"}});
    const struct {
        const char *what;
        // A QByteArray rather than a C string because of the NUL case: "dane_txt_sfx.cab" is 16
        // bytes, the NUL one and ".sh" three, hence the explicit length of 20. Without it the name
        // would end at the NUL and look like a good one.
        QByteArray name;
    } cases[] = {
        {"climbs out", "../../.bashrc"},
        {"climbs out inside", "sfx/../../x.cab"},
        {"just ..", ".."},
        {"absolute", "/etc/cron.d/x"},
        {"NUL", QByteArray("dane_txt_sfx.cab\0.sh", 20)},
        {"backslash", "..\\x.cab"},
        {"drive", "C:x.cab"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_files.clear();
        Publish(QStringLiteral("sfx/dane_txt_sfx.cab"), cab);
        // The bad entry joins a good one and the list is signed again, so the signature holds and
        // the refusal is due to the name.
        m_files << qMakePair(QString::fromUtf8(c.name), QByteArray("zly"));
        Sign();
        TUpdateManifest manifest;
        EXPECT_FALSE(ParseManifest(morwek::test::ManifestOf(m_files, m_release), manifest));
        // A failed parse must hand back no entries at all, not even the good archive listed beside
        // the bad name.
        EXPECT_TRUE(manifest.isEmpty());
        // Drops the requests of earlier cases, so the check below sees this run's alone. It
        // forbids fetching an archive with GET and lets other methods pass.
        tls.ClearRequests();
        EXPECT_EQ(ErrorTextOf([] { ShellCommands().FastUpdate(); }),
                  QStringLiteral(u"Plik aktualizacji nie przeszedł kontroli i został usunięty.\r\nmorwek_manifest.txt"));
        for (const auto &request : tls.Requests())
            EXPECT_FALSE(request.Method == "GET" && request.Path.endsWith(".cab")) << request.Path.constData();
        EXPECT_EQ(Read(QStringLiteral("pomoc.txt")), QByteArray("stara pomoc"));
        EXPECT_FALSE(QFile::exists(Program(QStringLiteral("dane_txt_sfx.cab"))));
        EXPECT_TRUE(StagingLeft().isEmpty());
    }
    // The same archive under a plain name goes through.
    m_files.clear();
    // The release is still 1 here. That it is accepted also shows that the refused manifests
    // recorded no installed release.
    Publish(QStringLiteral("sfx/dane_txt_sfx.cab"), cab);
    seam.ExpectMessage(true, QStringLiteral(u"Teraz rozpoczynam aktualizację."));
    ShellCommands().FastUpdate();
    EXPECT_EQ(Read(QStringLiteral("pomoc.txt")), QByteArray("nowa pomoc"));
}

// Puts two links into the program folder, one to a folder outside it and one to a file there, and
// tries to write through each, first with fast updates and then with a full one.
TEST_F(ProgramUpdate, AnUpdateNeverWritesThroughALinkOutOfTheProgramFolder)
{
    const QString outside = tmp.Root() + QStringLiteral("poza/");
    tmp.WriteFile(QStringLiteral("poza/pomoc.txt"), "cudzy plik");
    ASSERT_TRUE(QFile::link(outside, Program(QStringLiteral("wzorce"))));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("pomoc.txt"), Program(QStringLiteral("notatki.txt"))));
    // Shared by all the cases. The folder outside must hold its single file unchanged, and the
    // program folder must show no new file, backup copy or staging folder.
    const auto outsideUnchanged = [&](const char *what) {
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("pomoc.txt")})
            << what;
        EXPECT_EQ(TTempProgramFolder::ReadFile(outside + QStringLiteral("pomoc.txt")), QByteArray("cudzy plik")) << what;
        EXPECT_EQ(Read(QStringLiteral("pomoc.txt")), QByteArray("stara pomoc")) << what;
        EXPECT_FALSE(QFile::exists(Program(QStringLiteral("Kopia pomoc.txt")))) << what;
        EXPECT_TRUE(StagingLeft().isEmpty()) << what;
    };

    // A folder linked outside, and a file that is a link to one outside.
    const struct {
        const char *what;
        QString entry;
        QString blocked;
    } cases[] = {
        {"linked folder", QStringLiteral("wzorce/pomoc.txt"), QStringLiteral("wzorce")},
        {"new file in a linked folder", QStringLiteral("wzorce/nowy.txt"), QStringLiteral("wzorce")},
        {"linked file", QStringLiteral("notatki.txt"), QStringLiteral("notatki.txt")},
    };
    for (const auto &c : cases) {
        m_files.clear();
        // Each case takes a fresh release, 2, 3 and 4, and the full update 5, so a refusal cannot
        // come from the release check.
        ++m_release;
        // Every archive also carries a harmless pomoc.txt, which must not be applied either: one
        // blocked entry stops the whole archive.
        Publish(QStringLiteral("sfx/dane_txt_sfx.cab"),
                Cab({{QStringLiteral("pomoc.txt"), "nowa pomoc"}, {c.entry, "z aktualizacji"}}), QByteArray(),
                "Fri, 15 Jun 2007 10:20:30 GMT");
        const QString error = ErrorTextOf([] { ShellCommands().FastUpdate(); });
        // The error names the link itself, so for "wzorce/nowy.txt" it gives the folder "wzorce"
        // and not the file, which does not exist yet.
        EXPECT_TRUE(error.contains(QStringLiteral(u"trzeba by zapisać przez ") + Program(c.blocked) +
                                   QStringLiteral(u", a to jest dowiązanie symboliczne")))
            << c.what << ": " << error.toStdString();
        outsideUnchanged(c.what);
    }

    // The full update: the medium's archive would unpack through the link.
    m_files.clear();
    ++m_release;
    // The linked path sits in an archive inside the medium, so the medium's own list of entries
    // does not show it.
    Publish(QStringLiteral("morwek_instalacja.cab"),
            Cab({{QStringLiteral("sfx/dane_txt_sfx.cab"),
                  Cab({{QStringLiteral("pomoc.txt"), "nowa pomoc"}, {QStringLiteral("wzorce/nowy.txt"), "x"}})}}));
    seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.Bool[1] = false; });
    EXPECT_TRUE(ErrorTextOf([] { ShellCommands().FullProgramUpdate(); })
                    .contains(QStringLiteral(u"Aktualizacja została przerwana i nic nie zostało zmienione")));
    outsideUnchanged("full update");
    EXPECT_FALSE(QFile::exists(Program(QStringLiteral("dane_txt_sfx.cab"))));
    EXPECT_TRUE(starts.Started.isEmpty());
    EXPECT_EQ(seam.TerminateCount, 0);
}

// Needs no server or program folder, so it runs without the fixture. An empty result stands for a
// text that is not a key.
TEST(UpdatePublicKeyText, Base64OrHexOf32Bytes)
{
    // The adjacent literals join into 64 hex digits, which make the 32 bytes asserted below.
    const QByteArray raw = QByteArray::fromHex("e2f6968305" "2d6c410a61e1623703d639364f15aa87"
                                               "453ba7e6ccce4108522df1");
    ASSERT_EQ(raw.size(), 32);
    // The hex form could also be read as Base64, where 64 characters give 48 bytes, so the decoder
    // has to tell the two apart. Space around the text and capital hex digits are accepted; 31
    // bytes are refused in either form.
    const struct {
        QByteArray text;
        QByteArray key;
    } cases[] = {
        {raw.toBase64(), raw},
        {" " + raw.toHex() + "\n", raw},
        {raw.toHex().toUpper(), raw},
        {raw.left(31).toBase64(), {}},
        {raw.toHex().left(62), {}},
        {"", {}},
        {"nie klucz", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeUpdatePublicKey(c.text), c.key) << c.text.constData();
}

// A data file locked by another copy must stop the update before its first write, with that file's
// lock information as the error.
TEST_F(ProgramUpdate, ADataFileHeldByAnotherCopyStopsBeforeAnythingChanges)
{
    const QString held = tmp.WriteFile(QStringLiteral("program/slownik.dat"), QByteArray(300, 's'));
    const int handle = LockDataFile(held);
    ASSERT_GE(handle, 0);
    WriteLockFile(held);
    // The free pomoc.txt comes before the held slownik.dat, so an update that met the lock only on
    // reaching that file would already have changed pomoc.txt.
    Publish(QStringLiteral("sfx/dane_dat_sfx.cab"),
            Cab({{QStringLiteral("pomoc.txt"), "nowa pomoc"}, {QStringLiteral("slownik.dat"), "nowy"}}));
    const QString error = ErrorTextOf([] { ShellCommands().FastUpdate(); });
    // Released before the checks, so that a failed one cannot leave the lock held.
    UnlockDataFile(handle);
    EXPECT_EQ(error, LockInfoText(held));
    EXPECT_EQ(Read(QStringLiteral("pomoc.txt")), QByteArray("stara pomoc"));
    EXPECT_FALSE(QFile::exists(Program(QStringLiteral("Kopia pomoc.txt"))));
    EXPECT_TRUE(starts.Started.isEmpty());
}

// Two runs against one unchanged medium: the first installs it and records the day, the second
// finds it already taken and asks before downloading.
TEST_F(ProgramUpdate, TheFullUpdateInstallsTheMediumThenTheSameMediumAsksAgain)
{
    const QByteArray medium =
        Cab({{QStringLiteral("morwek"), "nowy program"},
             {QStringLiteral("sfx/morwek_sfx.cab"), Cab({{QStringLiteral("morwek"), "nowy program"}})},
             {QStringLiteral("sfx/dane_txt_sfx.cab"), Cab({{QStringLiteral("pomoc.txt"), "nowa pomoc"}})}});
    Publish(QStringLiteral("morwek_instalacja.cab"), medium);
    const auto noBackup = [](const TInputBoxRequest &, TInputBoxResult &result) { result.Bool[1] = false; };
    seam.ExpectInputBox(noBackup, QStringLiteral("Aktualizacja programu"));
    seam.ExpectMessage(true, QStringLiteral(u"Teraz rozpoczynam aktualizację."));
    ShellCommands().FullProgramUpdate();

    EXPECT_EQ(Read(QStringLiteral("morwek")), QByteArray("nowy program"));
    EXPECT_EQ(int(QFileInfo(exe).permissions() & 0x7077), 0x7055); // 0755
    EXPECT_EQ(Read(QStringLiteral("pomoc.txt")), QByteArray("nowa pomoc"));
    EXPECT_EQ(ReadExeIniInt(QStringLiteral("-"), QStringLiteral("Ostatnia aktualizacja"), 0), int(Today()));
    // The medium is kept whole in the program folder after it has been installed.
    EXPECT_EQ(Read(QStringLiteral("morwek_instalacja.cab")), medium);
    EXPECT_TRUE(Read(QStringLiteral("instaluj.log")).contains("sfx"));
    EXPECT_EQ(starts.Started, QStringList{restartLine(exe)});
    EXPECT_EQ(seam.TerminateCount, 1);
    EXPECT_TRUE(StagingLeft().isEmpty());

    // The same medium again: asked first, No fetches nothing.
    tls.ClearRequests();
    // Both dialogs are queued again because each answer serves one dialog; AllAnswered below shows
    // that both did appear. The answer false is the No.
    seam.ExpectInputBox(noBackup, QStringLiteral("Aktualizacja programu"));
    seam.ExpectMessage(false, QStringLiteral(u"Już pobrałeś tę aktualizację. Czy na pewno pobrać ją po raz kolejny?"));
    ShellCommands().FullProgramUpdate();
    EXPECT_TRUE(seam.AllAnswered());
    for (const auto &request : tls.Requests())
        EXPECT_NE(request.Method, "GET") << request.Path.constData();
}

TEST_F(ProgramUpdate, AMediumOneByteShortIsNotInstalledAndTheProgramRunsOn)
{
    const QByteArray medium = Cab({{QStringLiteral("morwek"), "nowy program"}});
    // Publish lists the full medium in the manifest. The route is then replaced by one that stops
    // early, so the manifest still describes the complete file.
    Publish(QStringLiteral("morwek_instalacja.cab"), medium);
    const auto noBackup = [](const TInputBoxRequest &, TInputBoxResult &result) { result.Bool[1] = false; };

    THttpRoute shortRoute;
    shortRoute.Body = medium;
    // The new route starts blank, so the date that Publish had set must be given again.
    shortRoute.LastModified = kLastModified;
    shortRoute.ShortGet = true;
    tls.SetRoute("/pub/morwek_instalacja.cab", shortRoute);
    seam.ExpectInputBox(noBackup, QStringLiteral("Aktualizacja programu"));
    // The message must give both sizes, the full one and the one actually received, which is one
    // byte less.
    seam.ExpectMessage(true, QStringLiteral("Oczekiwany rozmiar: ") + QString::number(medium.size()) +
                                 QStringLiteral("\r\nPobrano: ") + QString::number(medium.size() - 1));
    seam.ExpectMessage(false, QStringLiteral(u"Nie udało się pobrać automatycznie pliku aktualizacji. "));
    ShellCommands().FullProgramUpdate();
    EXPECT_EQ(Read(QStringLiteral("morwek")), QByteArray("stary program"));
    EXPECT_FALSE(QFile::exists(Program(QStringLiteral("morwek_instalacja.cab"))));
    EXPECT_EQ(seam.TerminateCount, 0);
    EXPECT_TRUE(starts.Started.isEmpty());
    // After the answer false to the failure message, the maker's site is opened, and the program
    // neither restarts nor ends.
    EXPECT_EQ(starts.Opened, QStringList{NormalizeUrl(MakerSiteAddress())});
}

// Follows the offer on the start page from the check to its refusal, then checks again to see that
// the stamp alone silences it.
TEST_F(ProgramUpdate, ADeclinedOfferWritesTheStampAndStopsTheOffer)
{
    Publish(QStringLiteral("sfx/morwek_sfx.cab"), Cab({{QStringLiteral("morwek"), "nowy program"}}));
    std::unique_ptr<TeStart> page(CreateForm<TeStart>());
    TeVqxGornyPanel *panel = AddInfoPanel(page.get());
    ASSERT_NE(panel, nullptr);
    // Asking for the check runs it at once: the panel moves on to NoticeUpdate when an update is
    // found, or to NoticeNone when there is none.
    panel->SetNotice(NoticeUpdateCheck);
    ASSERT_EQ(panel->Notice(), NoticeUpdate);
    EXPECT_EQ(LastUpdateCheckDay(), 0); // something newer: the day is not recorded

    seam.ExpectMessage(true, QStringLiteral(u"Czy pominąć tę aktualizację?"));
    // In Qt setChecked does not emit clicked(), so the click handler has to be called by hand
    // after the box is ticked.
    panel->cbCheckBox->setChecked(true);
    panel->cbCheckBoxClick();
    EXPECT_EQ(panel->Notice(), NoticeNone);
    EXPECT_TRUE(QFile::exists(Program(QString::fromUtf16(ProgramArchiveStampName))));

    // The server still offers the same archive, but the stamp now matches it. With nothing newer
    // found, the day of the check is recorded, which had stayed 0 while the offer stood.
    EXPECT_FALSE(InfoPanelServices().CheckForUpdate().Available);
    EXPECT_EQ(LastUpdateCheckDay(), int(Today()));
}

// A properly signed update is on the server, but a copy that cannot verify it must not offer it.
TEST_F(ProgramUpdate, ACopyWithoutTheKeyOffersNoUpdateOnTheStartPage)
{
    Publish(QStringLiteral("sfx/morwek_sfx.cab"), Cab({{QStringLiteral("morwek"), "nowy program"}}));
    SetUpdatePublicKeyForTests({});
    // Clearing the test key falls back to the one built in, if there is one; such a build cannot
    // show this case, so the test is skipped.
    if (!UpdatePublicKey().isEmpty())
        GTEST_SKIP() << "this build carries the makers' key";
    std::unique_ptr<TeStart> page(CreateForm<TeStart>());
    TeVqxGornyPanel *panel = AddInfoPanel(page.get());
    ASSERT_NE(panel, nullptr);
    panel->SetNotice(NoticeUpdateCheck);
    EXPECT_EQ(panel->Notice(), NoticeNone);
    EXPECT_FALSE(InfoPanelServices().CheckForUpdate().Available);
}

} // namespace ProgramUpdateTestFile
