#include "shell/BackupTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "core/Dates.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/UiHooks.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "net/BackupArchives.h"
#include "net/CabFile.h"
#include "app/CommandRegistry.h"

#include <QFileInfo>
#include <QCoreApplication>
#include <QDirIterator>
#include <QKeyEvent>
#include <QRegularExpression>

#include <memory>
#include <thread>

namespace {

class BackupArchives : public TIdentityFixture {};

} // namespace

TEST_F(BackupArchives, TheArchiveNameKeepsSafeCharactersAndThirtyOfThem)
{
    CurrentIdentityName = QStringLiteral(u"Sklep \"Pod/Lipą\" – hurt i detal, część pierwsza");
    const QString name = BackupArchiveName();
    EXPECT_EQ(name,
              IdentitiesRootFolder + QStringLiteral(u"vqxKopia_SklepPodLipąhurtidetalczęśćpie_20070614_120000.cab"));
    CurrentIdentityName = QStringLiteral("Firma");
    EXPECT_EQ(BackupArchiveName(), IdentitiesRootFolder + QStringLiteral("vqxKopia_Firma_20070614_120000.cab"));
}

TEST_F(BackupArchives, TwoBackupsInOneSecondGetANumberBeforeTheExtension)
{
    TScriptedDialogSeam seam;
    ASSERT_TRUE(MakeBackup(false, false, false, false, false));
    const QString first = LastBackupFile();
    EXPECT_EQ(first, BackupArchiveName());
    ASSERT_TRUE(MakeBackup(false, false, false, false, false));
    const QString second = LastBackupFile();
    EXPECT_NE(second, first);
    // Still a ".cab" the restore dialog lists.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("vqxKopia_Firma_20070614_120000\\d{1,2}\\.cab$"))
                    .match(second)
                    .hasMatch())
        << second.toStdString();
    EXPECT_EQ(ArchiveNames(second), ArchiveNames(first));
}

TEST_F(BackupArchives, TheBackupHoldsTheDataFilesFlatWithoutArchivesOrDictionariesUnlessAsked)
{
    // A journal of additions goes with its file: the two are its stored state.
    WriteData(QStringLiteral("Firma/Faktury.dat.dopisane"), QByteArray("dziennik"));
    TScriptedDialogSeam seam;
    seam.ExpectSaveFile(tmp.Root() + QStringLiteral("kopia.cab"), QStringLiteral("Lokalizacja kopii zapasowej"))
        .ExpectMessage(true, QStringLiteral(u"Kopia zapasowa została wykonana pomyślnie.\r\n") + tmp.Root() +
                                 QStringLiteral("kopia.cab\r\n- zajmuje: "));
    ASSERT_TRUE(MakeBackup(false, true, false, false, false));
    EXPECT_TRUE(seam.AllAnswered());
    // It only reports: OK, no Cancel.
    EXPECT_FALSE(ParseMessageText(seam.Messages().value(0)).ShowCancel);
    EXPECT_EQ(ArchiveNames(tmp.Root() + QStringLiteral("kopia.cab")),
              (QStringList{QStringLiteral("Faktury.dat"), QStringLiteral("Faktury.dat.dopisane"),
                           QStringLiteral("Kontrahenci.dat"), QStringLiteral("vqx.ini")}));
    EXPECT_EQ(LastBackupDate(), int(Today()));
    // The working folder beside the archive is gone.
    EXPECT_EQ(QDir(tmp.Root()).entryList({QStringLiteral(".vqxKopia-*")}, QDir::AllEntries | QDir::Hidden),
              QStringList());
    EXPECT_EQ(LastBackupFile(), tmp.Root() + QStringLiteral("kopia.cab"));

    EXPECT_EQ(BackupFileList(true, true, true),
              (QStringList{ExecutablePath(), IdentitiesRootFolder + QStringLiteral("Firma/Kontrahenci.dat"),
                           IdentitiesRootFolder + QStringLiteral("Firma/Faktury.dat"),
                           IdentitiesRootFolder + QStringLiteral("Firma/Archiwum Faktur.dat"),
                           tmp.Program() + QStringLiteral("banki.dat"),
                           IdentitiesRootFolder + QStringLiteral("Firma/vqx.ini")}));
}

TEST_F(BackupArchives, ADataFileNotReadWholeIsNamedAndTheArchiveCountsAsNoBackup)
{
    // Something that is no journal where the invoices' journal belongs: the
    // invoices cannot be taken as stored.
    QDir().mkpath(IdentitiesRootFolder + QStringLiteral("Firma/Faktury.dat.dopisane"));
    const QString last = LastBackupFile();
    TScriptedDialogSeam seam;
    // Told also without the report of a chosen place.
    seam.ExpectMessage(true, QStringLiteral(u"!Kopia zapasowa nie zawiera wszystkich danych!\r\n") +
                                 BackupArchiveName());
    EXPECT_FALSE(MakeBackup(false, false, false, false, false));
    EXPECT_TRUE(seam.AllAnswered());
    const QString shown = seam.Messages().value(0);
    EXPECT_TRUE(shown.contains(QStringLiteral(u"Nie ma w niej plików danych, których nie udało się odczytać w "
                                              u"całości:\r\nFaktury.dat - ")))
        << shown.toStdString();
    // The rest is in the archive, kept; the reminder is not put off.
    EXPECT_EQ(ArchiveNames(BackupArchiveName()),
              (QStringList{QStringLiteral("Kontrahenci.dat"), QStringLiteral("vqx.ini")}));
    EXPECT_EQ(LastBackupDate(), 0);
    EXPECT_EQ(LastBackupFile(), last);
}

TEST_F(BackupArchives, ARefusedFirstQuestionStillCountsAsTodaysBackupAndACancelledPlaceIsSilent)
{
    const QString last = LastBackupFile(); // of an earlier test
    {
        TScriptedDialogSeam seam;
        seam.ExpectMessage(false, QStringLiteral(u"Pora wykonać kopię zapasową. Czy mam ją zrobić teraz?"));
        EXPECT_FALSE(MakeBackup(true, true, false, false, true));
        // The question names what the files it packs take, at most.
        qint64 files = 0;
        for (const QString &file : BackupFileList(false, false, true))
            files += QFileInfo(file).size();
        ASSERT_GT(files, 0);
        EXPECT_TRUE(seam.Messages().value(0).contains(QStringLiteral(u"zajmie nie więcej niż ") + SizeToText(files) +
                                                      QStringLiteral(u" i będzie")))
            << seam.Messages().value(0).toStdString();
        EXPECT_EQ(LastBackupDate(), int(Today()));
        EXPECT_EQ(LastBackupFile(), last);
    }
    WriteExeIniInt(QStringLiteral("-"), QStringLiteral("Kopia zapasowa - data"), 0);
    TScriptedDialogSeam seam;
    seam.ExpectMessage(true, QStringLiteral(u"Pora wykonać")).ExpectSaveFile(QString());
    EXPECT_THROW(MakeBackup(true, true, false, false, true), EVqxIntBreak);
    EXPECT_EQ(LastBackupDate(), 0);
    EXPECT_TRUE(QDir(IdentitiesRootFolder).entryList({QStringLiteral("*.cab")}).isEmpty());
}

TEST_F(BackupArchives, AFailedPackingIsReportedAndNothingRemembered)
{
    // The chosen place is a folder that does not exist.
    const QString archive = tmp.Root() + QStringLiteral("brak/kopia.cab");
    const QString last = LastBackupFile();
    TScriptedDialogSeam seam;
    seam.ExpectSaveFile(archive).ExpectMessage(true, QStringLiteral(u"Nie udało się wykonać kopii zapasowej!"));
    EXPECT_FALSE(MakeBackup(false, true, false, false, false));
    EXPECT_EQ(LastBackupDate(), 0);
    EXPECT_EQ(LastBackupFile(), last);
}

TEST_F(BackupArchives, TheBackupReleasesEveryLockAndLockedNamesAreListed)
{
    auto invoices = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    auto contractors = tVqxList::CreateForKind<tVqxGenericLIst>(3);
    invoices->Lock();
    contractors->Lock();
    EXPECT_EQ(LockedListNames(), QStringLiteral("Faktury | Kontrahenci"));
    TScriptedDialogSeam seam;
    ASSERT_TRUE(MakeBackup(false, false, false, false, false));
    EXPECT_FALSE(invoices->Locked);
    EXPECT_FALSE(contractors->Locked);
    EXPECT_TRUE(LockedListNames().isEmpty());
}

TEST_F(BackupArchives, ThePasswordFileNeverGoesIntoAPackage)
{
    const QString secret = PasswordFileName();
    EXPECT_TRUE(secret.startsWith(RegistryStoreFolder()));
    QDir().mkpath(RegistryStoreFolder());
    QFile(secret).open(QIODevice::WriteOnly);
    // Named through another path to the same file.
    const QString other = RegistryStoreFolder() + QStringLiteral("../VQX/hasla.ini");
    const QString data = IdentitiesRootFolder + QStringLiteral("Firma/Faktury.dat");
    EXPECT_EQ(WithoutPasswordFile({secret, data, other}), QStringList{data});

    TScriptedDialogSeam seam;
    RegisterBackupCommands();
    // The backup command of the shell makes the regular backup.
    ShellCommands().MakeBackup(false, false, false, false, false);
    EXPECT_EQ(LastBackupFile(), BackupArchiveName());
    EXPECT_FALSE(ArchiveNames(LastBackupFile()).contains(QStringLiteral("hasla.ini")));
    ResetShellCommands();
}

namespace {

// The backup's archive, its working folder and any file the archive was
// being written to, in the folder: none of them after a backup that did not
// end whole.
QStringList LeftIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.cab"), QStringLiteral("CAB*.tmp"), QStringLiteral(".vqxKopia-*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

struct TCabWritingHook {
    explicit TCabWritingHook(std::function<void(const std::function<bool()> &)> hook)
    {
        SetCabWritingHook(std::move(hook));
    }
    ~TCabWritingHook() { SetCabWritingHook({}); }
};

} // namespace

// The archive is written on a thread of its own while the window answers:
// Esc stops it, and nothing of it is left, nor is the backup remembered.
TEST_F(BackupArchives, ABackupStoppedWhileItIsWrittenLeavesNoFile)
{
    const QString folder = tmp.Root() + QStringLiteral("kopie/");
    QDir().mkpath(folder);
    const QString last = LastBackupFile();
    bool wasWriting = false;
    // The user presses Esc once the writing began; it waits until that
    // stopped it.
    TCabWritingHook hook([&wasWriting](const std::function<bool()> &stopped) {
        wasWriting = true;
        QCoreApplication::postEvent(qApp, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        while (!stopped())
            std::this_thread::yield();
    });
    TScriptedDialogSeam seam;
    seam.ExpectSaveFile(folder + QStringLiteral("kopia.cab"));
    EXPECT_THROW(MakeBackup(false, true, false, false, false), EVqxIntBreak);
    EXPECT_TRUE(wasWriting);
    EXPECT_EQ(LeftIn(folder), QStringList());
    EXPECT_EQ(LastBackupDate(), 0);
    EXPECT_EQ(LastBackupFile(), last);
}

// A file that cannot be read while the archive is written (gone from under
// it) fails the backup: told, and no archive, whole or cut, is left.
TEST_F(BackupArchives, ABackupThatFailsWhileItIsWrittenLeavesNoFile)
{
    const QString folder = tmp.Root() + QStringLiteral("kopie/");
    QDir().mkpath(folder);
    const QString last = LastBackupFile();
    TCabWritingHook hook([&folder](const std::function<bool()> &) {
        // The copies the backup packs, in its working folder.
        QDirIterator it(folder, {QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::remove(it.next());
    });
    TScriptedDialogSeam seam;
    seam.ExpectSaveFile(folder + QStringLiteral("kopia.cab"))
        .ExpectMessage(true, QStringLiteral(u"!Nie udało się wykonać kopii zapasowej!\r\n") + folder +
                                 QStringLiteral("kopia.cab"));
    EXPECT_FALSE(MakeBackup(false, true, false, false, false));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(LeftIn(folder), QStringList());
    EXPECT_EQ(LastBackupDate(), 0);
    EXPECT_EQ(LastBackupFile(), last);
}
