/*
 * Checks how a regular backup's file name is read, and drives the restore wizard and the identity
 * backup against temporary identity folders, with the answers to their dialogs queued in advance.
 * A test queues the forms, file and folder choices and messages it expects on a scripted seam,
 * calls RestoreBackup or BackupIdentity, and then compares bytes on disk, names in archives and
 * what is left for the program: DontSaveOnExit, the halt count and the programs started. Callbacks
 * given to ExpectForm run while the wizard is open, so its pages and boxes are checked there and
 * the folders after the call has returned. An archive from RegularBackup is made before the test's
 * own seam exists, as that helper puts up a seam itself.
 */
#include "BackupTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/Exceptions.h"
#include "data/DataFile.h"
#include "platform/FileSwap.h"
#include "platform/ProgramFolder.h"
#include "net/BackupArchives.h"
#include "app/CommandRegistry.h"
#include "shell/OdtwarzanieKopiiZapasowych.h"
#include "ui/ClickableLabel.h"
#include "ui/FlatTabSet.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <thread>

namespace {

// Holds a hook on the unpacking of archives for the length of a scope. The hook is handed a
// function that tells whether the unpacking has been stopped, so a test can act in the middle of
// it and wait for the effect.
struct TCabExtractingHook {
    explicit TCabExtractingHook(std::function<void(const std::function<bool()> &)> hook)
    {
        SetCabExtractingHook(std::move(hook));
    }
    // Puts back an empty hook, not the one that was set before, so two of these must not be
    // nested: the inner one's end would also remove the outer one's hook.
    ~TCabExtractingHook() { SetCabExtractingHook({}); }
};

// The steps that the tests share. The static helpers take the form because they are called from
// the callbacks of a seam, and they find controls by the names the wizard gives them, so renaming
// a control there means changing the strings here.
class Odtwarzanie : public TIdentityFixture {
protected:
    // The regular backup of the current identity, made now.
    QString RegularBackup()
    {
        // Expects no dialog at all, since the backup is to be made without questions. It lives
        // only until the return, so that the caller can put up its own seam afterwards.
        TScriptedDialogSeam quiet;
        // EXPECT, not ASSERT, because an ASSERT can only stand in a function returning void. A
        // failed backup is recorded, and the caller goes on with whatever file LastBackupFile
        // names.
        EXPECT_TRUE(MakeBackup(false, false, false, false, false));
        return LastBackupFile();
    }
    // Unpacks one file of an archive and gives its bytes.
    QByteArray FileInArchive(const QString &archive, const QString &name)
    {
        // The folder and what was unpacked into it are deleted on return, so the bytes are read
        // before that and handed back by value.
        QTemporaryDir out;
        TCABFile cab;
        cab.CABFile = archive;
        cab.TargetPath = out.path();
        EXPECT_TRUE(cab.ExtractFile(name)) << name.toStdString();
        return Read(out.path() + QLatin1Char('/') + name);
    }
    // Sets the box to a given state whatever it was, so a test reaches the same options even if
    // the wizard's proposals change. What the wizard proposes is checked apart, with Checked.
    static void Check(TVqxForm &f, const char *name, bool on)
    {
        FindControl<QCheckBox>(f, QString::fromLatin1(name))->setChecked(on);
    }
    static bool Checked(TVqxForm &f, const char *name)
    {
        return FindControl<QCheckBox>(f, QString::fromLatin1(name))->isChecked();
    }
    static QString Caption(TVqxForm &f, const char *name)
    {
        return FindControl<TvqxClickableLabel>(f, QString::fromLatin1(name))->Caption();
    }
    // The index of the wizard's page, from 0: the archive is chosen on page 0, the target folder
    // on page 1 and the options on page 2.
    static int Page(TVqxForm &f) { return FindControl<TvqxTabSetFlat>(f, QStringLiteral("ts"))->TabIndex(); }
    // Presses the button that goes forward; on page 2 it starts the restore. Its sibling
    // vqxDalejWsteczButton1 goes back, and from page 0 leaves the wizard.
    static void Next(TVqxForm &f) { PressButton(f, QStringLiteral("vqxDalejWsteczButton2")); }
    // The archive restored into another identity's folder, every file
    // replaced without a question and the program closed after it;
    // onOptions looks at the options page before they are set.
    static void ExpectRestoreReplacingAll(TScriptedDialogSeam &seam, const QString &archive, const QString &folder,
                                          const std::function<void(TVqxForm &)> &onOptions = {})
    {
        // Only queues the answers; the wizard opens later, when the test calls RestoreBackup. That
        // is why onOptions is captured by value: the reference parameter may be bound to a
        // temporary that is gone by then.
        seam.ExpectForm(QStringLiteral("TeOdtwarzanieKopiiZapasowych"),
                        [onOptions](TVqxForm &f) {
                            Next(f);
                            PressButton(f, QStringLiteral("bWybierzFolder"));
                            Next(f);
                            // The default is an empty function, and calling one throws, so it is
                            // tested first.
                            if (onOptions)
                                onOptions(f);
                            // For a folder other than the current identity's this box is proposed
                            // unticked, and a file that is already there would then bring a
                            // question that is not queued here.
                            Check(f, "cbAutomatycznieZastepuj", true);
                            Check(f, "cbZamknijProgram", true);
                            Next(f);
                        })
            .ExpectOpenFile(archive)
            .ExpectFolder(folder)
            .ExpectMessage(true, QStringLiteral("Czy na pewno odtworzyć"))
            .ExpectMessage(true, QStringLiteral("Czy wypakować wszystkie pliki z kopii zapasowej?"))
            .ExpectMessage(true, QStringLiteral(u"Wypakowałem pliki z archiwum."));
    }
};

} // namespace

// A name is taken whole or not at all: where any part does not fit, both the identity is empty and
// the date is 0. In the accepted names a folder before the name and digits after ".cab" do no
// harm; in 126000 the minutes would be 60, so that name gives nothing.
TEST_F(Odtwarzanie, TheNameOfARegularBackupTellsItsIdentityAndTime)
{
    struct Case {
        const char16_t *name;
        const char16_t *identity;
        bool dated;
    } const cases[] = {
        {u"/x/vqxKopia_Firma_20070614_123456.cab", u"Firma", true},
        {u"vqxKopia_Firma_20070614_123456.cab12", u"Firma", true},
        {u"vqxKopia_Moja_Firma_20070614_123456.cab", u"", false},  // '_' in the identity
        {u"vqxKopia_Firma.pl_20070614_123456.cab", u"", false},    // '.' cuts the name
        {u"VQXkopia_Firma_20070614_123456.cab", u"", false},       // the prefix's case counts
        {u"vqxKopia_Firma_20070231_120000.cab", u"", false},       // no such day
        {u"vqxKopia_Firma_20070614_126000.cab", u"", false},       // no such time
        {u"kopia_Firma.cab", u"", false},
    };
    for (const Case &c : cases) {
        const TBackupNameInfo info = ParseBackupArchiveName(QString::fromUtf16(c.name));
        EXPECT_EQ(info.Identity, QString::fromUtf16(c.identity)) << QString::fromUtf16(c.name).toStdString();
        // A date of 0 stands for "no date", so the comparison with 0 tells whether the name was
        // understood.
        EXPECT_EQ(info.Date != 0, c.dated) << QString::fromUtf16(c.name).toStdString();
    }
    // Checks the value as well as its presence: 20070614 and 123456 have to come out as 2007-06-14
    // and 12:34:56.
    const TBackupNameInfo info = ParseBackupArchiveName(QStringLiteral("vqxKopia_Firma_20070614_123456.cab"));
    EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss", info.Date), QStringLiteral("2007-06-14 12:34:56"));
}

// The whole way through the wizard with a target that differs from the backup in two ways: it has
// a Faktury.dat with other content, which must be replaced, and a Kasa.dat unknown to the backup,
// which must survive.
TEST_F(Odtwarzanie, ABackupRestoredIntoAnotherIdentityGivesTheSameDataFilesAfterAnEmergencyCopy)
{
    const QString archive = RegularBackup();
    const QString druga = AddIdentity(QStringLiteral("Druga"));
    // 400 bytes of 'x' can be told from the backed up invoices, so the later checks show which
    // state a file holds: 'x' in the emergency copy, the backup's bytes in the folder.
    WriteData(QStringLiteral("Druga/Faktury.dat"), QByteArray(400, 'x'));
    WriteData(QStringLiteral("Druga/Kasa.dat"), QByteArray(230, 'c'));
    // The source folder as it is right after the backup. The restore goes into another folder, so
    // these are the bytes that the archive should bring back.
    const QMap<QString, QByteArray> before = FilesOf(CurrentIdentityFolder);

    TScriptedDialogSeam seam;
    // Capturing by reference is sound here, as the callback runs inside RestoreBackup, while the
    // test's locals still exist.
    seam.ExpectForm(QStringLiteral("TeOdtwarzanieKopiiZapasowych"),
                    [&](TVqxForm &f) {
                        // The archive has been picked by the time the callback runs, so the first
                        // page already shows the identity and the time of that backup, here noon
                        // on 14 June 2007.
                        EXPECT_EQ(Caption(f, "lbTozsamosc"), QStringLiteral("Firma"));
                        EXPECT_EQ(Caption(f, "lbDataWykonania"),
                                  FormatDateTimeAbbrev(EncodeDate(2007, 6, 14) + EncodeTime(12, 0, 0)));
                        EXPECT_EQ(Caption(f, "lbPlik"), archive + QStringLiteral("|inny"));
                        Next(f);
                        // An ASSERT in a callback leaves only the callback, not the test: the
                        // wizard is then left where it stands and the checks after RestoreBackup
                        // still run.
                        ASSERT_EQ(Page(f), 1);
                        // The current identity's own folder is proposed for its backup. Choosing a
                        // folder with the button has to move the radio button to "another folder"
                        // as well, or the choice would not count.
                        EXPECT_EQ(Caption(f, "lbFolder"), CurrentIdentityFolder);
                        PressButton(f, QStringLiteral("bWybierzFolder"));
                        EXPECT_TRUE(FindControl<QRadioButton>(f, QStringLiteral("rbDoInnegoFolderu"))->isChecked());
                        EXPECT_EQ(Caption(f, "lbFolder"), druga);
                        // The three files are Faktury.dat, Kasa.dat and the identity's own
                        // tożsamość.dat, the same three that the emergency copy is later found to
                        // hold.
                        EXPECT_TRUE(Caption(f, "lbPlikiwFolderze").startsWith(QStringLiteral(u"ilość plików: 3, ")));
                        Next(f);
                        ASSERT_EQ(Page(f), 2);
                        // Another folder: the emergency copy there, no regular
                        // backup, no silent replacing; the archive is the
                        // current identity's, so the program would end.
                        EXPECT_TRUE(Checked(f, "cbZrobKopieDanychwFolderze"));
                        EXPECT_FALSE(Checked(f, "cbZrobKopieDanychwProgramie"));
                        EXPECT_FALSE(Checked(f, "cbAutomatycznieZastepuj"));
                        EXPECT_TRUE(Checked(f, "cbZamknijProgram"));
                        // Ticked so that the existing Faktury.dat is replaced without a question.
                        // The next box is unticked so that the program starts again instead of
                        // just ending, which the launcher's record shows at the end of the test.
                        Check(f, "cbAutomatycznieZastepuj", true);
                        Check(f, "cbZamknijProgram", false);
                        Next(f);
                    })
        .ExpectOpenFile(archive, QStringLiteral(u"Odtwórz kopię zapasową"))
        .ExpectFolder(druga, QStringLiteral("Wybierz folder"))
        .ExpectMessage(true, QStringLiteral("Czy na pewno odtworzyć"))
        .ExpectMessage(true, QStringLiteral("Czy wypakować wszystkie pliki z kopii zapasowej?"))
        .ExpectMessage(true, QStringLiteral(u"Wypakowałem pliki z archiwum."));
    EXPECT_TRUE(RestoreBackup());
    EXPECT_TRUE(seam.AllAnswered());

    // The files of the backup, byte for byte; a file the backup did not hold stays.
    const QMap<QString, QByteArray> after = FilesOf(druga);
    for (const QString &name : {QStringLiteral("Faktury.dat"), QStringLiteral("Kontrahenci.dat"),
                                QStringLiteral("vqx.ini")})
        EXPECT_EQ(after.value(name), before.value(name)) << name.toStdString();
    EXPECT_EQ(after.value(QStringLiteral("Kasa.dat")), QByteArray(230, 'c'));
    // The emergency copy holds the data files as they were before.
    const QString emergency = druga + QStringLiteral("vqx_KopiaAwaryjna.cab");
    // The list is compared whole, so the copy must hold neither a file that only the restore
    // brought, such as Kontrahenci.dat, nor itself.
    EXPECT_EQ(ArchiveNames(emergency), (QStringList{QStringLiteral("Faktury.dat"), QStringLiteral("Kasa.dat"),
                                                    QStringLiteral(u"tożsamość.dat")}));
    // The old content proves the order: the copy was made before the first file was replaced.
    EXPECT_EQ(FileInArchive(emergency, QStringLiteral("Faktury.dat")), QByteArray(400, 'x'));
    // Nothing in memory may be saved over the restored files: a fresh copy starts.
    EXPECT_TRUE(DontSaveOnExit);
    // ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(launcher.Started.size(), 1);
    EXPECT_EQ(launcher.Started.first(), (QStringList{ExecutablePath(), QStringLiteral("/olej")}));
    // Starting the new copy is half of the work; this one has to end too, and exactly once.
    EXPECT_EQ(seam.HaltCount, 1);
}

// A journal belongs to the state of the data file beside it. The two files cover both cases: the
// invoices, whose journal in the target is replaced by the backup's, and the contractors, whose
// journal must go because the backup has none for them.
TEST_F(Odtwarzanie, JournalsGoWithTheirFilesAndTheRestoredFilesAreTheOwnersAlone)
{
    // The backup holds the invoices with their journal; the contractors have none.
    WriteData(QStringLiteral("Firma/Faktury.dat.dopisane"), QByteArray("dziennik kopii"));
    // Made after the journal was written, so that the archive carries it.
    const QString archive = RegularBackup();
    // The target's state: both files with journals of their own.
    const QString druga = AddIdentity(QStringLiteral("Druga"));
    WriteData(QStringLiteral("Druga/Faktury.dat"), QByteArray(400, 'x'));
    WriteData(QStringLiteral("Druga/Faktury.dat.dopisane"), QByteArray("stary dziennik faktur"));
    // 260 bytes of 'y' in the target against 250 of 'k' in the backup: size and content both tell
    // which file is in place.
    WriteData(QStringLiteral("Druga/Kontrahenci.dat"), QByteArray(260, 'y'));
    WriteData(QStringLiteral("Druga/Kontrahenci.dat.dopisane"), QByteArray("stary dziennik kontrahentow"));

    TScriptedDialogSeam seam;
    ExpectRestoreReplacingAll(seam, archive, druga, [](TVqxForm &f) {
        EXPECT_EQ(Page(f), 2);
        EXPECT_TRUE(Checked(f, "cbZrobKopieDanychwFolderze"));
    });
    EXPECT_TRUE(RestoreBackup());
    EXPECT_TRUE(seam.AllAnswered());
    // Enter answers "Nie" to both questions that destroy the folder's data.
    ASSERT_EQ(seam.DefaultNoMessages.size(), 2);
    // The messages are kept in the order they were asked: first whether to restore, then whether
    // to unpack the files.
    EXPECT_TRUE(seam.DefaultNoMessages[0].startsWith(QStringLiteral("Czy na pewno odtworzyć")));
    // The question tells the copy that is made first; nothing is lost for good.
    EXPECT_TRUE(seam.DefaultNoMessages[0].contains(
        QStringLiteral(u"Najpierw zostanie wykonana kopia awaryjna plików danych w folderze docelowym")));
    EXPECT_FALSE(seam.DefaultNoMessages[0].contains(QStringLiteral("BEZPOWROTNIE")));
    EXPECT_TRUE(seam.DefaultNoMessages[1].startsWith(QStringLiteral("Czy wypakować")));

    // The emergency copy holds the replaced state whole, journals included.
    const QString emergency = druga + QStringLiteral("vqx_KopiaAwaryjna.cab");
    EXPECT_EQ(ArchiveNames(emergency),
              (QStringList{QStringLiteral("Faktury.dat"), QStringLiteral("Faktury.dat.dopisane"),
                           QStringLiteral("Kontrahenci.dat"), QStringLiteral("Kontrahenci.dat.dopisane"),
                           QStringLiteral(u"tożsamość.dat")}));
    // The contractors' journal is removed from the folder by the restore, so this copy is where
    // its bytes can still be found.
    EXPECT_EQ(FileInArchive(emergency, QStringLiteral("Kontrahenci.dat.dopisane")),
              QByteArray("stary dziennik kontrahentow"));
    // Restored: each file with the journal it was backed up with, and no
    // journal of the state that is gone.
    const QMap<QString, QByteArray> after = FilesOf(druga);
    EXPECT_EQ(after.value(QStringLiteral("Faktury.dat.dopisane")), QByteArray("dziennik kopii"));
    // Were the old journal left here, its additions would be read into a contractors' file that
    // they do not extend.
    EXPECT_FALSE(after.contains(QStringLiteral("Kontrahenci.dat.dopisane")));
    EXPECT_EQ(after.value(QStringLiteral("Kontrahenci.dat")), QByteArray(250, 'k'));
    // The star at the end also catches journals kept aside under a longer name. There must be
    // none: the emergency copy already holds the old ones.
    EXPECT_EQ(QDir(druga).entryList({QStringLiteral("*.dopisane*")}, QDir::Files),
              QStringList{QStringLiteral("Faktury.dat.dopisane")});
    // Only the owner reads what was restored.
    for (const QString &name : {QStringLiteral("Faktury.dat"), QStringLiteral("Faktury.dat.dopisane"),
                                QStringLiteral("Kontrahenci.dat"), QStringLiteral("vqx.ini")})
    {
        // Asks the system directly for the mode. The mask 0777 below drops the bits of the file's
        // type, and 0600 leaves reading and writing to the owner and nothing to the group or
        // others.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(druga + name).constData(), &st), 0) << name.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name.toStdString();
    }
}

// A journal in the target beside no data file, whose file the backup brings
// without a journal: no safety copy holds it, so it is kept aside as found,
// byte for byte, and the restored file is read alone.
TEST_F(Odtwarzanie, AJournalBesideNoFileThatTheBackupBringsIsKeptAsideAsFound)
{
    const QString archive = RegularBackup();
    const QString druga = AddIdentity(QStringLiteral("Druga"));
    // Only the journal is written, with no Kontrahenci.dat beside it, which sets this case apart
    // from the one before, where the emergency copy held both.
    WriteData(QStringLiteral("Druga/Kontrahenci.dat.dopisane"), QByteArray("dziennik bez pliku"));

    TScriptedDialogSeam seam;
    ExpectRestoreReplacingAll(seam, archive, druga);
    EXPECT_TRUE(RestoreBackup());
    EXPECT_TRUE(seam.AllAnswered());
    const QMap<QString, QByteArray> after = FilesOf(druga);
    EXPECT_EQ(after.value(QStringLiteral("Kontrahenci.dat")), QByteArray(250, 'k'));
    EXPECT_FALSE(after.contains(QStringLiteral("Kontrahenci.dat.dopisane")));
    // The name kept aside ends in a part that is not fixed, so it is looked up by a pattern.
    // Exactly one match is required before its bytes are compared.
    const QStringList aside =
        QDir(druga).entryList({QStringLiteral(u"Kontrahenci.dat.dopisane.oryginał-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(after.value(aside.first()), QByteArray("dziennik bez pliku"));
}

// Without replacing silently, a data file and its journal of additions that
// the backup holds are one question: both are restored or neither, so that
// no journal of the state that is gone is read into a restored file (nor a
// restored journal into a file it does not extend).
TEST_F(Odtwarzanie, ADataFileAndItsJournalAreRestoredTogetherOrNotAtAll)
{
    WriteData(QStringLiteral("Firma/Faktury.dat.dopisane"), QByteArray("dziennik kopii"));
    const QString archive = RegularBackup();
    // Read from the source folder, which these restores do not touch, so it stays valid for the
    // cases where the answer is "Tak".
    const QByteArray backedUp = Read(CurrentIdentityFolder + QStringLiteral("Faktury.dat"));
    struct Case {
        const char *what;
        bool oldFile; // the target holds a data file of its own beside its journal
        bool answer;
    } const cases[] = {
        {"both there, Nie", true, false},
        {"both there, Tak", true, true},
        {"only the journal there, Nie", false, false},
        {"only the journal there, Tak", false, true},
    };
    int n = 0;
    // Each case gets a folder of its own, Cel1 to Cel4. With a shared one, the emergency copy left
    // by an earlier case would stop the next restore, and its files would blur the result.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = AddIdentity(QStringLiteral("Cel%1").arg(++n));
        // Without the identity's file, a case with oldFile false has no data file in the target,
        // just the lone journal. The question about the pair must come even then.
        QFile::remove(target + QStringLiteral(u"tożsamość.dat"));
        const QString relative = QStringLiteral("Cel%1/").arg(n);
        if (c.oldFile)
            WriteData(relative + QStringLiteral("Faktury.dat"), QByteArray(400, 'x'));
        WriteData(relative + QStringLiteral("Faktury.dat.dopisane"), QByteArray("stary dziennik faktur"));

        TScriptedDialogSeam seam;
        seam.ExpectForm(QStringLiteral("TeOdtwarzanieKopiiZapasowych"),
                        [&](TVqxForm &f) {
                            Next(f);
                            PressButton(f, QStringLiteral("bWybierzFolder"));
                            Next(f);
                            ASSERT_EQ(Page(f), 2);
                            // This box stays unticked, which is what the test is about: only then
                            // is the pair asked about.
                            EXPECT_FALSE(Checked(f, "cbAutomatycznieZastepuj"));
                            Check(f, "cbZamknijProgram", true);
                            Next(f);
                        })
            .ExpectOpenFile(archive)
            .ExpectFolder(target)
            .ExpectMessage(true, QStringLiteral("Czy na pewno odtworzyć"))
            .ExpectMessage(true, QStringLiteral("Czy wypakować wszystkie pliki z kopii zapasowej?"))
            .ExpectMessage(c.answer, QStringLiteral(u"Czy zastąpić ten plik danych razem z jego dziennikiem dopisanych "
                                                    u"danych? Plik i dziennik są odtwarzane razem albo wcale.\r\n") +
                                         target + QStringLiteral("Faktury.dat\r\n") + target +
                                         QStringLiteral("Faktury.dat.dopisane"))
            .ExpectMessage(true, c.answer ? QStringLiteral(u"Wypakowałem pliki z archiwum.")
                                          : QStringLiteral(u"Nie udało się wypakować wszystkich plików!"));
        // The result is true even when the pair was refused. That some files were not unpacked is
        // told by the last message, not by the return value.
        EXPECT_TRUE(RestoreBackup());
        EXPECT_TRUE(seam.AllAnswered());
        // The question for the pair, "Nie" its default; no other question.
        EXPECT_EQ(seam.DefaultNoMessages.size(), 3);
        for (const QString &text : seam.Messages())
            EXPECT_FALSE(text.startsWith(QStringLiteral(u"Czy zastapić ten plik?"))) << text.toStdString();

        const QMap<QString, QByteArray> after = FilesOf(target);
        // With "Tak" both files come from the backup. With "Nie" both stay as found, and where
        // only the journal was there, no Faktury.dat may appear beside it: mixing the two states
        // is what the single question prevents.
        if (c.answer) {
            EXPECT_EQ(after.value(QStringLiteral("Faktury.dat")), backedUp);
            EXPECT_EQ(after.value(QStringLiteral("Faktury.dat.dopisane")), QByteArray("dziennik kopii"));
        } else {
            EXPECT_EQ(after.contains(QStringLiteral("Faktury.dat")), c.oldFile);
            if (c.oldFile) {
                EXPECT_EQ(after.value(QStringLiteral("Faktury.dat")), QByteArray(400, 'x'));
            }
            EXPECT_EQ(after.value(QStringLiteral("Faktury.dat.dopisane")), QByteArray("stary dziennik faktur"));
        }
        // The files the target did not hold are restored either way.
        EXPECT_EQ(after.value(QStringLiteral("Kontrahenci.dat")), QByteArray(250, 'k'));
        // A restore sets this program-wide flag, and the four cases run in one test, so it is
        // cleared by hand before the next one.
        DontSaveOnExit = false;
    }
}

// A restore stopped with Esc while it unpacks, or of an archive damaged
// in its last file, puts no file in place: the target's data stay as they
// were, the program goes on (it may save its lists) and the wizard stays on
// its page, the user told.
TEST_F(Odtwarzanie, ARestoreStoppedOrFailingLeavesTheDataAsTheyWereAndTheProgramGoesOn)
{
    const QString archive = RegularBackup();
    QByteArray damaged = Read(archive);
    // Changes one byte 20 from the end, where the last file's data lie. XOR with a value other
    // than zero always gives a different byte, so the archive is damaged whatever stood there.
    damaged[damaged.size() - 20] = char(damaged.at(damaged.size() - 20) ^ 0x55);
    const QString damagedArchive = WriteData(QStringLiteral("uszkodzona.cab"), damaged);
    const struct {
        const char *what;
        // Whether Esc is pressed during the unpacking.
        bool stop;
        QString archive;
        QString told;
        // The file whose rename into its place fails (the files before it
        // in place already, one of them where none was), and whether the
        // target has contractors.
        const char *failing;
        bool contractors;
    } cases[] = {
        {"stopped", true, archive,
         QStringLiteral(u"Przerwano odtwarzanie kopii zapasowej.\r\nPliki w folderze docelowym pozostały bez "
                        u"zmian."),
         nullptr, true},
        {"damaged", false, damagedArchive, QStringLiteral(u"Nie udało się wypakować wszystkich plików!"), nullptr, true},
        {"failing part-way", false, archive, QStringLiteral(u"Nie udało się wypakować wszystkich plików!"),
         "/Faktury.dat", false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = AddIdentity(QStringLiteral("Cel%1").arg(++n));
        WriteData(QStringLiteral("Cel%1/Faktury.dat").arg(n), QByteArray(400, 'x'));
        if (c.contractors)
            WriteData(QStringLiteral("Cel%1/Kontrahenci.dat").arg(n), QByteArray(260, 'y'));
        // The state that must come back, taken before the wizard runs and so without the emergency
        // copy.
        const QMap<QString, QByteArray> before = FilesOf(target);
        int placedBefore = 0;
        bool failed = false;
        // Is asked before a file operation: true lets it go on, false makes it fail. Calls other
        // than a rename, and those on working files with ".morwek-" in their path, pass uncounted.
        // Once one rename has failed the rest pass too, so that putting the old files back is not
        // hindered.
        SetFileSwapHook([&](const char *call, const QString &path) {
            if (!c.failing || failed || std::strcmp(call, "rename") != 0 || path.contains(QStringLiteral(".morwek-")))
                return true;
            // Sets the flag and returns false in one step, so just the first rename onto this name
            // fails. The slash in "/Faktury.dat" makes the whole file name match, not merely its
            // end.
            if (path.endsWith(QLatin1String(c.failing)))
                return !(failed = true);
            // Counts the files put in place before the failure.
            ++placedBefore;
            return true;
        });
        TCabExtractingHook hook([&c](const std::function<bool()> &stopped) {
            if (!c.stop)
                return;
            // Posted to the queue, which then owns the event, so that it arrives as a real key
            // press would.
            QCoreApplication::postEvent(qApp, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            // Holds the unpacking until the stop has been noticed; otherwise a small archive could
            // be finished before the key is handled. If Esc ceased to stop the restore, the test
            // would hang here rather than fail.
            while (!stopped())
                std::this_thread::yield();
        });
        TScriptedDialogSeam seam;
        seam.ExpectForm(QStringLiteral("TeOdtwarzanieKopiiZapasowych"),
                        [&](TVqxForm &f) {
                            Next(f);
                            PressButton(f, QStringLiteral("bWybierzFolder"));
                            Next(f);
                            ASSERT_EQ(Page(f), 2);
                            EXPECT_TRUE(Checked(f, "cbZrobKopieDanychwFolderze"));
                            Check(f, "cbAutomatycznieZastepuj", true);
                            Check(f, "cbZamknijProgram", true);
                            Next(f);
                            // After the failure the wizard is still open on the options, with no
                            // modal result set, so the user may try again.
                            EXPECT_EQ(Page(f), 2);
                            EXPECT_EQ(f.ModalResult(), mrNone);
                            // Three steps back, from page 2 to 1, to 0 and out, since the wizard
                            // does not close by itself here.
                            for (int i = 0; i < 3; ++i)
                                PressButton(f, QStringLiteral("vqxDalejWsteczButton1"));
                        })
            .ExpectOpenFile(c.archive)
            .ExpectFolder(target)
            .ExpectMessage(true, QStringLiteral("Czy na pewno odtworzyć"))
            .ExpectMessage(true, QStringLiteral("Czy wypakować wszystkie pliki z kopii zapasowej?"))
            .ExpectMessage(true, c.told);
        EXPECT_FALSE(RestoreBackup());
        EXPECT_TRUE(seam.AllAnswered());
        QMap<QString, QByteArray> after = FilesOf(target);
        // The emergency copy was made before the unpacking and is kept even though the restore
        // failed. It is the one permitted difference, so it is taken out before the folders are
        // compared.
        EXPECT_TRUE(after.contains(QStringLiteral("vqx_KopiaAwaryjna.cab")));
        after.remove(QStringLiteral("vqx_KopiaAwaryjna.cab"));
        EXPECT_EQ(after, before);
        // Files whose names begin with a dot are listed only with QDir::Hidden. The empty list
        // shows that no working file is left behind.
        EXPECT_EQ(QDir(target).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        EXPECT_FALSE(DontSaveOnExit);
        EXPECT_EQ(seam.HaltCount, 0);
        EXPECT_TRUE(launcher.Started.isEmpty());
        // The hook refers to locals of this pass of the loop, so it must be gone before they are.
        SetFileSwapHook({});
        // The contractors were placed where none were, then taken away.
        if (c.failing) {
            // Without this the case could pass with a failure at the very first file, where there
            // is nothing to undo. Together with the equal folders above it shows that a file
            // already placed was removed again.
            EXPECT_GT(placedBefore, 0);
        }
    }
}

// An emergency copy may be the last trace of earlier data, so it is not overwritten. With no new
// copy possible, the restore stops before the question about unpacking, which is why that one is
// not queued.
TEST_F(Odtwarzanie, AnOlderEmergencyCopyInTheTargetStopsTheRestore)
{
    const QString archive = RegularBackup();
    const QString druga = AddIdentity(QStringLiteral("Druga"));
    WriteData(QStringLiteral("Druga/Faktury.dat"), QByteArray(400, 'x'));
    WriteData(QStringLiteral("Druga/vqx_KopiaAwaryjna.cab"), QByteArray("stara kopia"));
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeOdtwarzanieKopiiZapasowych"),
                    [&](TVqxForm &f) {
                        Next(f);
                        PressButton(f, QStringLiteral("bWybierzFolder"));
                        Next(f);
                        Next(f);
                        // The refusal leaves the wizard on its options page, and the steps back
                        // below close it.
                        EXPECT_EQ(Page(f), 2);
                        for (int i = 0; i < 3; ++i)
                            PressButton(f, QStringLiteral("vqxDalejWsteczButton1"));
                    })
        .ExpectOpenFile(archive)
        .ExpectFolder(druga)
        .ExpectMessage(true, QStringLiteral("Czy na pewno odtworzyć"))
        .ExpectMessage(true, QStringLiteral(u"Nie mogę utworzyć archiwum - plik istnieje."));
    EXPECT_FALSE(RestoreBackup());
    EXPECT_TRUE(seam.AllAnswered());
    // Both files are as they were: the old copy is not written over, and the data are not replaced
    // without one.
    EXPECT_EQ(Read(druga + QStringLiteral("Faktury.dat")), QByteArray(400, 'x'));
    EXPECT_EQ(Read(druga + QStringLiteral("vqx_KopiaAwaryjna.cab")), QByteArray("stara kopia"));
    EXPECT_FALSE(DontSaveOnExit);
}

// Into the current identity's folder the proposals are the reverse of those for another folder:
// the regular backup and silent replacing are ticked, the emergency copy is not.
TEST_F(Odtwarzanie, IntoTheCurrentIdentityTheBackupsAreProposedAndOneOfThemIsRequired)
{
    const QString archive = RegularBackup();
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeOdtwarzanieKopiiZapasowych"),
                    [&](TVqxForm &f) {
                        // No folder is chosen on the way, as the backup's identity is the current
                        // one and its folder is already proposed.
                        Next(f);
                        Next(f);
                        ASSERT_EQ(Page(f), 2);
                        EXPECT_EQ(Caption(f, "lbOK_Dokad"), CurrentIdentityFolder);
                        EXPECT_TRUE(Checked(f, "cbZrobKopieDanychwProgramie"));
                        EXPECT_TRUE(Checked(f, "cbAutomatycznieZastepuj"));
                        EXPECT_TRUE(Checked(f, "cbZamknijProgram"));
                        EXPECT_FALSE(Checked(f, "cbZrobKopieDanychwFolderze"));
                        Check(f, "cbZrobKopieDanychwProgramie", false);
                        // Refused before anything is asked.
                        Next(f);
                        // With neither kind of backup ticked, the refusal comes first and the page
                        // stays open. The question about restoring is queued after that message,
                        // so it must not come at this press.
                        EXPECT_EQ(Page(f), 2);
                        EXPECT_EQ(f.ModalResult(), mrNone);
                        // The backup ticked again; the question says it is
                        // made first. Declined: the wizard closes and nothing changes.
                        Check(f, "cbZrobKopieDanychwProgramie", true);
                        Next(f);
                    })
        .ExpectOpenFile(archive)
        .ExpectMessage(true, QStringLiteral(u"Nie mogę wypakować plików bez zrobienia kopii zapasowej!"))
        .ExpectMessage(false, QStringLiteral(u"Czy na pewno odtworzyć tę kopię zapasową? Najpierw zostanie "
                                             u"wykonana kopia zapasowa bieżących danych, potem dotychczasowe dane "
                                             u"zostaną zastąpione danymi z kopii."));
    // True although the user declined: the result alone does not tell that anything was restored,
    // so the flag, the launcher and the halt count are checked.
    EXPECT_TRUE(RestoreBackup());
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_FALSE(DontSaveOnExit);
    EXPECT_TRUE(launcher.Started.isEmpty());
    EXPECT_EQ(seam.HaltCount, 0);
}

TEST_F(Odtwarzanie, WithoutAnArchiveOrATargetTheWizardDoesNotGoOn)
{
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeOdtwarzanieKopiiZapasowych"),
                    [&](TVqxForm &f) {
                        // The caption holds two parts divided by "|": the file, and the word to
                        // click. The first file dialog was answered with an empty name, so no
                        // archive is chosen yet.
                        EXPECT_EQ(Caption(f, "lbPlik"), QStringLiteral("(nie wybrano)|wybierz"));
                        Next(f);
                        EXPECT_EQ(Page(f), 0);
                        // Any archive: its name tells nothing, the identity's folder is no target.
                        FindControl<TvqxClickableLabel>(f, QStringLiteral("lbPlik"))->Activate();
                        EXPECT_EQ(Caption(f, "lbTozsamosc"), QStringLiteral("(nieznana)"));
                        Next(f);
                        EXPECT_EQ(Caption(f, "lbFolder"), QStringLiteral("(brak)"));
                        Next(f);
                        EXPECT_EQ(Page(f), 1);
                        // Two steps back are enough here, as the wizard stands on page 1.
                        PressButton(f, QStringLiteral("vqxDalejWsteczButton1"));
                        PressButton(f, QStringLiteral("vqxDalejWsteczButton1"));
                    })
        .ExpectOpenFile(QString())
        .ExpectMessage(true, QStringLiteral(u"Wybierz plik kopii zapasowej, który chcesz odtworzyć!"))
        .ExpectOpenFile(tmp.Program() + QStringLiteral("banki.dat"))
        .ExpectMessage(true, QStringLiteral("Nie podano lokalizacji dla plików!"));
    EXPECT_FALSE(RestoreBackup());
    EXPECT_TRUE(seam.AllAnswered());
}

// Two backups of one folder in a row. The information file gains a section for each, so the second
// archive must carry the first one's section as well.
TEST_F(Odtwarzanie, EachIdentityBackupCarriesTheInformationFileWithAllItsSections)
{
    const QString first = tmp.Root() + QStringLiteral("pierwsza.cab");
    const QString second = tmp.Root() + QStringLiteral("druga.cab");
    WriteData(QStringLiteral("Firma/wzory/faktura.txt"), QByteArray("wzór"));
    // A journal of additions goes with its file, as the file was taken.
    WriteData(QStringLiteral("Firma/Faktury.dat.dopisane"), QByteArray("dziennik"));
    TScriptedDialogSeam seam;
    // Makes an answer for the comment box. The text is captured by value because the answer is
    // called later, during the backup, when the argument is gone.
    const auto comment = [](const QString &text) {
        return [text](const TInputBoxRequest &request, TInputBoxResult &r) {
            EXPECT_EQ(request.Caption, QStringLiteral("Komentarz do archiwum"));
            r.Text[0] = text;
        };
    };
    // Seven files: four data files, the journal, vqx.ini and the one under wzory. The information
    // file is not counted, so the archive holds eight names. The first run takes strong
    // compression; the second declines it and then compression as a whole, so both ways of packing
    // are tried.
    seam.ExpectMessage(true, QStringLiteral("do spakowania w sumie 7 plików."))
        .ExpectInputBox(comment(QStringLiteral("przed zamknięciem roku")))
        .ExpectMessage(true, QStringLiteral("Mocna kompresja?"))
        .ExpectMessage(true, QStringLiteral(u"Wykonałem kopię zapasową."))
        .ExpectMessage(true, QStringLiteral("Kopia zapasowa folderu"))
        .ExpectInputBox(comment(QString()))
        .ExpectMessage(false, QStringLiteral("Mocna kompresja?"))
        .ExpectMessage(false, QStringLiteral(u"Kompresować w ogóle?"))
        .ExpectMessage(true, QStringLiteral(u"Wykonałem kopię zapasową."));
    ASSERT_TRUE(BackupIdentity(CurrentIdentityFolder, first));
    ASSERT_TRUE(BackupIdentity(CurrentIdentityFolder, second));
    EXPECT_TRUE(seam.AllAnswered());

    EXPECT_EQ(ArchiveNames(second),
              (QStringList{QStringLiteral("!!kopia.vqx"), QStringLiteral("Archiwum Faktur.dat"),
                           QStringLiteral("Faktury.dat"), QStringLiteral("Faktury.dat.dopisane"),
                           QStringLiteral("Kontrahenci.dat"), QStringLiteral(u"tożsamość.dat"),
                           QStringLiteral("vqx.ini"), QStringLiteral("wzory/faktura.txt")}));
    EXPECT_EQ(FileInArchive(second, QStringLiteral("Faktury.dat.dopisane")), QByteArray("dziennik"));
    QTemporaryDir out;
    const QString info = out.path() + QStringLiteral("/!!kopia.vqx");
    TCABFile cab;
    cab.CABFile = second;
    cab.TargetPath = out.path();
    ASSERT_TRUE(cab.ExtractFile(QStringLiteral("!!kopia.vqx")));
    QStringList sections;
    IniSectionNames(info, sections);
    // The order matters too: the sections stand in the order in which the backups were made.
    EXPECT_EQ(sections, (QStringList{QStringLiteral("pierwsza.cab"), QStringLiteral("druga.cab")}));
    QString folder = CurrentIdentityFolder;
    // The information file keeps the folder without the slash that CurrentIdentityFolder ends
    // with.
    folder.chop(1);
    EXPECT_EQ(ReadIniString(info, QStringLiteral("pierwsza.cab"), QStringLiteral("Dir"), QString()), folder);
    EXPECT_EQ(ReadIniString(info, QStringLiteral("pierwsza.cab"), QStringLiteral("Komentarz"), QString()),
              QStringLiteral("przed zamknięciem roku"));
    EXPECT_TRUE(ReadIniString(info, QStringLiteral("druga.cab"), QStringLiteral("Wersja"), QString())
                    .endsWith(QStringLiteral(" 2007.06.14")));

    // The end of the run moves the information file aside.
    ArchiveBackupInfoFile();
    EXPECT_FALSE(QFileInfo::exists(BackupInfoFileName()));
    // The new name carries the date and time, 070614 and 1200, that is 14 June 2007 at 12:00.
    EXPECT_TRUE(QFileInfo::exists(BackupInfoFileName() + QStringLiteral("_070614_1200_.log")));
}

// What comes and goes in the folder while the backup runs: a data file's
// write under way (a journal fold's prepared file, written by a thread of its
// own and renamed at any moment) is no file of the data set and is not
// packed; a file removed while the backup asks its questions is left out,
// and the backup is made all the same.
TEST_F(Odtwarzanie, AnIdentityBackupLeavesOutWhatComesAndGoesWhileItRuns)
{
    const QString archive = tmp.Root() + QStringLiteral("kopia.cab");
    // Exists when the files are counted and is deleted by the answer to the comment box, which
    // comes after the count and before the packing.
    const QString note = WriteData(QStringLiteral("Firma/wzory/notatka.txt"), QByteArray("notatka"));
    TPreparedDataFile prepared;
    QString error;
    ASSERT_TRUE(BeginPreparedDataFile(CurrentIdentityFolder + QStringLiteral("Faktury.dat"), prepared, error))
        << error.toStdString();
    const QByteArray part(500, 'p');
    // Puts 500 bytes into the prepared file and leaves it unfinished, so that it lies in the
    // folder for the whole backup.
    ASSERT_TRUE(AppendPreparedDataFile(prepared, part.constData(), part.size(), error));
    TScriptedDialogSeam seam;
    // Six files with the note and without the prepared one. The archive also ends up with six
    // names, but others: the note is gone and the information file has been added.
    seam.ExpectMessage(true, QStringLiteral(u"do spakowania w sumie 6 plików."))
        .ExpectInputBox([&](const TInputBoxRequest &, TInputBoxResult &) { QFile::remove(note); })
        .ExpectMessage(false, QStringLiteral("Mocna kompresja?"))
        .ExpectMessage(true, QStringLiteral(u"Kompresować w ogóle?"))
        .ExpectMessage(true, QStringLiteral(u"Wykonałem kopię zapasową."));
    EXPECT_TRUE(BackupIdentity(CurrentIdentityFolder, archive));
    EXPECT_TRUE(seam.AllAnswered());
    // Dropped only after the backup, or there would have been no write under way to leave out.
    DropPreparedDataFile(prepared);
    EXPECT_EQ(ArchiveNames(archive),
              (QStringList{QStringLiteral("!!kopia.vqx"), QStringLiteral("Archiwum Faktur.dat"),
                           QStringLiteral("Faktury.dat"), QStringLiteral("Kontrahenci.dat"),
                           QStringLiteral(u"tożsamość.dat"), QStringLiteral("vqx.ini")}));
}

TEST_F(Odtwarzanie, AnIdentityBackupOfAMissingFolderIsRefused)
{
    TScriptedDialogSeam seam;
    // Nothing is queued on the seam yet: a missing folder is refused with an exception before any
    // question is asked.
    EXPECT_THROW(BackupIdentity(tmp.Root() + QStringLiteral("nie-ma/"), tmp.Root() + QStringLiteral("x.cab")),
                 Exception);
    // For a folder that exists, the refusal comes from the user. Declining the first question must
    // give false and leave no archive, not even an empty one.
    seam.ExpectMessage(false, QStringLiteral("Kopia zapasowa folderu"));
    EXPECT_FALSE(BackupIdentity(CurrentIdentityFolder, tmp.Root() + QStringLiteral("x.cab")));
    EXPECT_FALSE(QFileInfo::exists(tmp.Root() + QStringLiteral("x.cab")));
}

TEST_F(Odtwarzanie, RegisteredAsTheShellsRestoreCommand)
{
    RegisterRestoreCommand();
    EXPECT_TRUE(ShellCommands().RestoreBackup.IsRegistered());
    // The commands are shared by the whole program, so the registration is taken back to keep it
    // from reaching other tests.
    ResetShellCommands();
}
