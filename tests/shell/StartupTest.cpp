// The program's start in a temporary program folder: the single-instance
#include "app/CommandRegistry.h"
#include "shell/ModulBazyDanych.h"
#include "shell/TeStart.h"
// question, the identity chosen or created, the switches, and what the end
// writes.
#include "ShellTestSupport.h"

#include "core/Settings.h"
#include "core/UiHooks.h"
#include "core/ErrorLog.h"
#include "data/VqxList.h"
#include "data/DataCommit.h"
#include "data/GenericItems.h"
#include "data/GenericSlotAccess.h"
#include "data/ListJournal.h"
#include "platform/FileSwap.h"
#include "platform/WorkPlaces.h"
#include "platform/ProgramFolder.h"
#include "core/ProgramInfo.h"
#include "core/PasswordHash.h"
#include "data/PartyItem.h"
#include "platform/SingleInstance.h"
#include "shell/IdentityChoice.h"
#include "shell/MainMorwek.h"
#include "shell/ModulUzytkownicy.h"
#include "shell/VqxDm.h"
#include "support/FolderNotWritable.h"
#include "ui/SlotGuard.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const QString kSecondCopy = QStringLiteral(u"W systemie już uruchomiono inną kopię programu!");
const QString kNewIdentity = QStringLiteral(u"Utworzyłem nową tożsamość w folderze ");
const QString kNoUser = QStringLiteral(u"Nie ma jeszcze danych użytkownika");

class Startup : public TShellTest {
protected:
    QString Root() const { return tmp.Program() + QStringLiteral("dane/"); }
    QString ExeIni() const { return ReadText(tmp.Program() + QStringLiteral("morwek.ini")); }
    // Every file below the folder, with its size.
    static QStringList FilesBelow(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            files << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size());
        }
        files.sort();
        return files;
    }

    // The names of a list of plain items, and one added.
    static QStringList NamesIn(tVqxList &list)
    {
        QStringList read;
        for (qsizetype i = 0; i < list.Count(); ++i)
            read << NumberedSlots(*static_cast<TvqxGenericItem *>(list.GetItem(i))).GetStr(0);
        return read;
    }
    static void AddNamed(tVqxList &list, const QString &name)
    {
        auto *item = new TvqxGenericItem;
        NumberedSlots(*item).SetStr(0, name);
        list.Add(item);
    }

    // Makes an identity folder with its marker.
    void MakeIdentity(const QString &name) const
    {
        tmp.WriteFile(QStringLiteral("program/dane/") + name + QStringLiteral(u"/tożsamość.dat"), "Utworzono\r\n");
    }
};

} // namespace

TEST_F(Startup, TheFirstStartCreatesTheIdentityNowaAndAsksForTheIssuingFirm)
{
    seam.ExpectMessage(true, kNewIdentity + Root() + QStringLiteral("Nowa/.<br>Program jest gotowy do pracy."));
    ASSERT_TRUE(StartProgramUnits());
    // Good news looks like it: the information mark, OK alone.
    ASSERT_FALSE(seam.Messages().isEmpty());
    QString headline, body;
    SplitMessageText(seam.Messages().first(), headline, body);
    const TMessageLayout told = LayoutMessage(QString(), headline, body);
    EXPECT_EQ(told.Glyph, TMessageGlyph::Information);
    EXPECT_FALSE(told.ShowCancel);
    EXPECT_TRUE(HoldsSingleInstanceLock());
    EXPECT_EQ(CurrentIdentityName, QStringLiteral("Nowa"));
    EXPECT_EQ(CurrentIdentityFolder, Root() + QStringLiteral("Nowa/"));
    EXPECT_EQ(ReadText(Root() + QStringLiteral(u"Nowa/tożsamość.dat")),
              QStringLiteral("Utworzono: 14 czerwca 2007 09:30:00\r\n"));
    // The choice is kept in the settings file and the registry.
    EXPECT_TRUE(ExeIni().contains(QStringLiteral(u"Bieżąca tożsamość=Nowa\r\n")));
    EXPECT_EQ(RegReadString(1, QStringLiteral(u"Software\\VQX\\Tożsamości"), QStringLiteral(u"Bieżąca tożsamość"), {}),
              QStringLiteral("Nowa"));
    EXPECT_TRUE(LogLines().contains(QStringLiteral(u"OK NowaTożsamość: ") + Root() + QStringLiteral("Nowa/")));

    // The main window's first show asks for the firm; the party editor is not
    // there yet, so the answer is No: nothing is stored in its place.
    seam.ExpectMessage(false, kNoUser);
    {
        auto *form = CreateForm<TeMain_Morwek>();
        form->show();
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_EQ(UsersList()->Count(), 0);
        // The firm typed at the first start is on disk: nothing is left unsaved.
        EXPECT_EQ(form->windowTitle(), QStringLiteral(u"VQX® | Morwek 2007  | Nowa"));
        form->close();
        EXPECT_FALSE(form->isVisible());
        delete form;
    }
    FinishProgramUnits();

    // The end saved the options and the window placement, and no user.
    EXPECT_LE(TTempProgramFolder::ReadFile(Root() + QStringLiteral(u"Nowa/Użytkownicy.dat")).size(), 6);
    EXPECT_TRUE(QFileInfo::exists(Root() + QStringLiteral("Nowa/vqx.ini")));
    EXPECT_TRUE(ExeIni().contains(QStringLiteral("[TeMain_Morwek]\r\n")));
    EXPECT_TRUE(ExeIni().contains(QStringLiteral("WybierzTozsamoscNaStarcie=")));
    EXPECT_FALSE(HoldsSingleInstanceLock());
}

TEST_F(Startup, ANewIdentityTakesTheFirstFreeName)
{
    struct TCase {
        QStringList existing;
        QString expected;
    };
    const TCase cases[] = {
        {{}, QStringLiteral("Nowa")},
        {{QStringLiteral("Nowa")}, QStringLiteral("Nowa 1")},
        {{QStringLiteral("Nowa"), QStringLiteral("Nowa 1")}, QStringLiteral("Nowa 2")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        QDir(Root()).removeRecursively();
        for (const QString &name : c.existing)
            QDir().mkpath(Root() + name);
        // The stored identity's folder is gone: a new identity is made.
        WriteExeIniString(QStringLiteral(u"Tożsamości"), QStringLiteral(u"Bieżąca tożsamość"), QStringLiteral("Firma"));
        WriteExeIniString(QStringLiteral(u"Tożsamości"), QStringLiteral(u"Folder bieżącej tożsamości"),
                          tmp.Root() + QStringLiteral("zniknela/"));
        seam.ExpectMessage(true, kNewIdentity + Root() + c.expected + QLatin1Char('/'));
        ChooseIdentity();
        EXPECT_EQ(CurrentIdentityName, c.expected);
        EXPECT_TRUE(QFileInfo::exists(Root() + c.expected + QStringLiteral(u"/tożsamość.dat")));
        EXPECT_TRUE(LogLines().contains(QStringLiteral(u"TOŻSAMOŚĆ/: ") + tmp.Root() + QStringLiteral("zniknela/")));
    }
}

TEST_F(Startup, TheStoredIdentityIsUsedUnlessTheChoiceIsAskedFor)
{
    MakeIdentity(QStringLiteral("Alfa"));
    MakeIdentity(QStringLiteral("Beta"));
    IdentitiesRootFolder = Root();
    StoreIdentityChoice(QStringLiteral("Beta"), Root() + QStringLiteral("Beta/"));
    CurrentIdentityName.clear();

    // Without the option: the stored one, no question.
    ChooseIdentity();
    EXPECT_EQ(CurrentIdentityName, QStringLiteral("Beta"));
    EXPECT_EQ(CurrentIdentityFolder, Root() + QStringLiteral("Beta/"));

    QStringList html;
    ListIdentities(true, html);
    EXPECT_EQ(html, (QStringList{
                        QStringLiteral("<IMG SRC=\"res://GRID_FOLDER\" align=\"bottom\"> Alfa<Z>Alfa</Z>"),
                        QStringLiteral("<B><IMG SRC=\"res://GRID_FOLDER\" align=\"bottom\"> Beta<Z>Beta</Z>"),
                    }));
    EXPECT_EQ(IdentityFolder(QStringLiteral("Alfa")), Root() + QStringLiteral("Alfa/"));
    EXPECT_EQ(IdentityFolder(QStringLiteral("alfa")), Root() + QStringLiteral("Alfa/"));
    EXPECT_EQ(IdentityFolder(QStringLiteral("Gamma")), QString());

    // With the option: asked, and the choice stored.
    WriteExeIniString(QStringLiteral("Opcje"), QStringLiteral("WybierzTozsamoscNaStarcie"), QStringLiteral("True"));
    seam.ExpectPick(0, QStringLiteral(u"Wybierz tożsamość\nKtórej tożsamości użyć?"));
    ChooseIdentity();
    EXPECT_EQ(CurrentIdentityName, QStringLiteral("Alfa"));
    EXPECT_EQ(CurrentIdentityFolder, Root() + QStringLiteral("Alfa/"));
    EXPECT_TRUE(ExeIni().contains(QStringLiteral(u"Bieżąca tożsamość=Alfa\r\n")));
    EXPECT_TRUE(LogLines().contains(QStringLiteral(u"OK WybranoTożsamość: Alfa")));

    // Cancel is the fatal stop: nothing touches an identity or is saved.
    seam.ExpectPick(-1);
    seam.ExpectMessage(true, QStringLiteral("Przerwano"));
    ChooseIdentity();
    EXPECT_TRUE(DontTouchIdentity);
    EXPECT_TRUE(DontSaveOnExit);
    EXPECT_EQ(seam.TerminateCount, 1);
}

TEST_F(Startup, WithTheChoiceOnAndNoIdentityNothingIsAsked)
{
    WriteExeIniString(QStringLiteral("Opcje"), QStringLiteral("WybierzTozsamoscNaStarcie"), QStringLiteral("True"));
    seam.ExpectMessage(true, kNewIdentity);
    ChooseIdentity();
    EXPECT_EQ(CurrentIdentityName, QStringLiteral("Nowa"));
}

TEST_F(Startup, ASecondCopyIsAskedAboutUnlessOlejIsTheFirstParameter)
{
    struct TCase {
        const char *name;
        QStringList arguments;
        bool asked;
        bool answer;
    };
    const TCase cases[] = {
        {"no parameters, No", {}, true, false},
        {"/olej first", {QStringLiteral("/OLEJ")}, false, false},
        {"/olej second, Yes", {QStringLiteral("/x"), QStringLiteral("/olej")}, true, true},
        {"/olej inside a parameter", {QStringLiteral("/olejx")}, true, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Root()).removeRecursively();
        // The copy already running.
        TSingleInstanceLock running;
        ASSERT_NE(running.Acquire(SingleInstanceName()), TInstanceLockResult::Failed);
        SetProgramArguments(c.arguments);
        if (c.asked)
            seam.ExpectMessage(c.answer, kSecondCopy);
        const bool goesOn = !c.asked || c.answer;
        if (goesOn)
            seam.ExpectMessage(true, kNewIdentity);
        const QByteArray exeIni = TTempProgramFolder::ReadFile(tmp.Program() + QStringLiteral("morwek.ini"));
        const QStringList files = FilesBelow(tmp.Root());
        seam.DefaultNoMessages.clear();
        EXPECT_EQ(StartProgramUnits(), goesOn);
        EXPECT_TRUE(seam.AllAnswered());
        // Enter never starts the second copy: "Nie" is the default.
        EXPECT_EQ(seam.DefaultNoMessages.size(), c.asked ? 1 : 0);
        if (c.asked && !seam.DefaultNoMessages.isEmpty()) {
            EXPECT_TRUE(seam.DefaultNoMessages.first().startsWith(kSecondCopy));
        }
        if (!goesOn) {
            // Declined: nothing of the run is written at its end.
            EXPECT_TRUE(DontSaveOnExit);
            EXPECT_FALSE(QFileInfo::exists(Root()));
        }
        FinishProgramUnits();
        if (!goesOn) {
            // Refused, the copy wrote nothing at all.
            EXPECT_EQ(TTempProgramFolder::ReadFile(tmp.Program() + QStringLiteral("morwek.ini")), exeIni);
            EXPECT_EQ(FilesBelow(tmp.Root()), files);
        }
    }
    // Alone, nothing is asked.
    QDir(Root()).removeRecursively();
    SetProgramArguments({});
    seam.ExpectMessage(true, kNewIdentity);
    EXPECT_TRUE(StartProgramUnits());
}

TEST_F(Startup, AStartWaitsForACopyThatClosesAndStillAsksAboutOneThatRuns)
{
    struct TCase {
        const char *name;
        bool alsoRunning; // besides the closing copy, one that runs
    };
    for (const TCase &c : {TCase{"a copy that closes", false}, TCase{"and one that runs", true}}) {
        SCOPED_TRACE(c.name);
        QDir(Root()).removeRecursively();
        auto closing = std::make_unique<TSingleInstanceLock>();
        ASSERT_EQ(closing->Acquire(SingleInstanceName()), TInstanceLockResult::Acquired);
        TSingleInstanceLock running;
        if (c.alsoRunning) {
            ASSERT_EQ(running.Acquire(SingleInstanceName()), TInstanceLockResult::HeldByAnother);
        }
        closing->MarkClosing();
        // The closing copy ends a moment after the start began waiting.
        QTimer ends;
        ends.setSingleShot(true);
        QObject::connect(&ends, &QTimer::timeout, [&] {
            closing.reset();
        });
        ends.start(300);
        if (c.alsoRunning)
            seam.ExpectMessage(false, kSecondCopy);
        else
            seam.ExpectMessage(true, kNewIdentity);
        EXPECT_EQ(StartProgramUnits(), !c.alsoRunning);
        EXPECT_TRUE(seam.AllAnswered());
        if (!c.alsoRunning) {
            EXPECT_FALSE(closing);
            EXPECT_TRUE(HoldsSingleInstanceLock());
            const QStringList log = LogLines();
            EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [](const QString &line) {
                return line.startsWith(QStringLiteral(u"OK PoprzedniaKopia: czekałem "));
            })) << log.join(QLatin1Char('\n')).toStdString();
        }
        FinishProgramUnits();
    }
}

// What a commit put in the journal beside a file stays there at the end of
// the program (the end writes no whole file for it), and the next start
// reads the same documents from the file and the journal.
TEST_F(Startup, TheEndLeavesTheJournalBesideItsFileForTheNextStart)
{
    seam.ExpectMessage(true, kNewIdentity);
    ASSERT_TRUE(StartProgramUnits());
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    list->Relock();
    AddNamed(*list, QStringLiteral("A"));
    ASSERT_TRUE(list->Save());
    const QString file = list->FileName;
    const TFileStamp written = FileStampOf(file);
    AddNamed(*list, QStringLiteral("B"));
    ASSERT_TRUE(CommitChangedData());
    // Another list changed without a commit is still saved whole at the end.
    auto other = tVqxList::CreateForKind<tVqxGenericLIst>(14);
    other->Relock();
    AddNamed(*other, QStringLiteral("X"));
    FinishProgramUnits();
    list.reset();
    other.reset();
    EXPECT_TRUE(FileStampOf(file) == written);
    EXPECT_TRUE(QFileInfo::exists(JournalNameOf(file)));

    ASSERT_TRUE(StartProgramUnits());
    auto again = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    again->Relock();
    EXPECT_EQ(NamesIn(*again), (QStringList{"A", "B"}));
    auto otherAgain = tVqxList::CreateForKind<tVqxGenericLIst>(14);
    EXPECT_EQ(NamesIn(*otherAgain), (QStringList{"X"}));
    EXPECT_TRUE(FileStampOf(file) == written);
    again.reset();
    otherAgain.reset();
    EXPECT_TRUE(seam.AllAnswered());
}

// A restore killed between setting a data file's old copy aside and
// putting the new one in its name: the file is missing. The next start
// finishes the swap before a list is read, and nothing of it is left, nor
// of a backup killed before its end.
TEST_F(Startup, ARestoreKilledWhileItPutTheFilesInPlaceIsFinishedByTheNextStart)
{
    seam.ExpectMessage(true, kNewIdentity);
    ASSERT_TRUE(StartProgramUnits());
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    list->Relock();
    AddNamed(*list, QStringLiteral("z kopii"));
    ASSERT_TRUE(list->Save());
    const QString file = list->FileName;
    const QString folder = QFileInfo(file).absolutePath();
    const QByteArray restored = TTempProgramFolder::ReadFile(file);
    ASSERT_FALSE(restored.isEmpty());
    AddNamed(*list, QStringLiteral("nowsze"));
    ASSERT_TRUE(list->Save());
    FinishProgramUnits();
    list.reset();

    {
        TFileSwap swap(folder);
        ASSERT_TRUE(swap.IsValid());
        QFile staged(swap.Folder() + QLatin1Char('/') + swap.StagedName(0));
        ASSERT_TRUE(staged.open(QIODevice::WriteOnly) && staged.write(restored) == restored.size());
        staged.close();
        swap.Add(file);
        // The process ends at the new file's rename (its old one aside).
        struct TKilled {};
        SetFileSwapHook([&](const char *call, const QString &path) {
            if (std::strcmp(call, "rename") == 0 && path == file)
                throw TKilled();
            return true;
        });
        EXPECT_THROW(swap.PutInPlace(), TKilled);
        SetFileSwapHook({});
    }
    ASSERT_FALSE(QFileInfo::exists(file));
    // And a backup killed before its end.
    const QString backups = QDir(tmp.Root()).relativeFilePath(BackupFolder());
    ASSERT_FALSE(backups.startsWith(QStringLiteral("..")));
    const QString left = tmp.WriteFile(backups + QStringLiteral("/.vqxKopia-a1B2c3/1/Faktury.dat"), "kopia");
    const QString leftArchive = tmp.WriteFile(backups + QStringLiteral("/CAB5x.morwek-archiwum.tmp"), "MSCF");

    seam.ExpectMessage(true, QStringLiteral(u"Dokończyłem je: dane są teraz takie, jak w kopii zapasowej."));
    ASSERT_TRUE(StartProgramUnits());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(left).absolutePath()));
    EXPECT_FALSE(QFileInfo::exists(leftArchive));
    auto again = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    again->Relock();
    EXPECT_EQ(NamesIn(*again), QStringList{QStringLiteral("z kopii")});
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_TRUE(LogLines().join(u'\n').contains(QStringLiteral(u"Dokończyłem przerwane zastępowanie plików w folderze ")));
    again.reset();
    EXPECT_TRUE(seam.AllAnswered());
}

// A restore into a folder other than the identity's (a folder the user
// chose) killed with a data file's old copy set aside and the new one not
// yet in its name, and a backup into another folder killed before its
// archive took its name: the next start finishes the swap there and says
// so with the folder, and removes what the backup left; the folders are
// no longer remembered.
TEST_F(Startup, ARestoreOrABackupKilledInAnotherFolderIsDealtWithByTheNextStart)
{
    const QString folder = tmp.Root() + QStringLiteral("pendrive/dane");
    const QString file = tmp.WriteFile(QStringLiteral("pendrive/dane/Faktury.dat"), "stare faktury");
    {
        TFileSwap swap(folder);
        ASSERT_TRUE(swap.IsValid());
        tmp.WriteFile(QStringLiteral("pendrive/dane/") + QFileInfo(swap.Folder()).fileName() + QLatin1Char('/') +
                          swap.StagedName(0),
                      "faktury z kopii");
        swap.Add(file);
        struct TKilled {};
        SetFileSwapHook([&](const char *call, const QString &path) {
            if (std::strcmp(call, "rename") == 0 && path == file)
                throw TKilled();
            return true;
        });
        EXPECT_THROW(swap.PutInPlace(), TKilled);
        SetFileSwapHook({});
    }
    ASSERT_FALSE(QFileInfo::exists(file));
    const QString backups = tmp.Root() + QStringLiteral("pendrive/kopie");
    const QString left = tmp.WriteFile(QStringLiteral("pendrive/kopie/.vqxKopia-a1B2c3/1/Faktury.dat"), "kopia");
    const QString leftArchive = tmp.WriteFile(QStringLiteral("pendrive/kopie/CAB5x.morwek-archiwum.tmp"), "MSCF");
    const QString own = tmp.WriteFile(QStringLiteral("pendrive/kopie/notatki.txt"), "moje");
    {
        const TWorkPlace killed(TWorkKind::Backup, backups);
        ASSERT_TRUE(killed.IsValid());
    }

    seam.ExpectMessage(true, kNewIdentity)
        .ExpectMessage(true, QStringLiteral(u"Odtwarzanie danych z kopii zapasowej do folderu ") + folder +
                                 QStringLiteral(u" zostało przerwane, zanim program skończył podmieniać pliki.\r\n"
                                                u"Dokończyłem je: pliki w tym folderze są teraz takie, jak w kopii "
                                                u"zapasowej."));
    ASSERT_TRUE(StartProgramUnits());
    EXPECT_EQ(TTempProgramFolder::ReadFile(file), QByteArray("faktury z kopii"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Faktury.dat")});
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(left).absolutePath()));
    EXPECT_FALSE(QFileInfo::exists(leftArchive));
    EXPECT_EQ(TTempProgramFolder::ReadFile(own), QByteArray("moje"));
    EXPECT_EQ(QDir(WorkPlacesFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_TRUE(LogLines().join(u'\n').contains(QStringLiteral(u"Dokończyłem przerwane zastępowanie plików w folderze ") +
                                                folder));
    EXPECT_TRUE(seam.AllAnswered());
}

// Two lists whose changes go to disk only together (a sale and the stock it
// took off) and whose commit cannot be made at the end of the program (a
// journal beside the stock that this copy did not write): neither file is
// written alone, the user is told that the program ends without those
// changes, and the next start reads both as they were before.
TEST_F(Startup, AtTheEndACommitOfTwoListsNotMadeWritesNeitherAndIsTold)
{
    seam.ExpectMessage(true, kNewIdentity);
    ASSERT_TRUE(StartProgramUnits());
    auto invoices = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    auto stock = tVqxList::CreateForKind<tVqxGenericLIst>(9);
    for (const auto &[list, name] : {std::pair{invoices.get(), "FV 1"}, std::pair{stock.get(), "Towar"}}) {
        list->Relock();
        AddNamed(*list, QLatin1String(name));
        ASSERT_TRUE(list->Save());
    }
    AddNamed(*invoices, QStringLiteral("FV 2"));
    AddNamed(*stock, QStringLiteral("Towar 2"));
    const QString foreign = JournalNameOf(stock->FileName);
    {
        QFile journal(foreign);
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write("obcy dziennik");
    }
    const QStringList files{invoices->FileName, JournalNameOf(invoices->FileName), stock->FileName};
    const auto bytes = [&files] {
        QList<QByteArray> read;
        for (const QString &file : files)
            read << TTempProgramFolder::ReadFile(file);
        return read;
    };
    const QList<QByteArray> before = bytes();

    seam.ExpectMessage(true, QStringLiteral(u"Program kończy pracę bez tych zmian"));
    FinishProgramUnits();
    invoices.reset();
    stock.reset();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(bytes() == before) << "a file written alone";

    ASSERT_TRUE(QFile::remove(foreign));
    ASSERT_TRUE(StartProgramUnits());
    auto invoicesAgain = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    auto stockAgain = tVqxList::CreateForKind<tVqxGenericLIst>(9);
    EXPECT_EQ(NamesIn(*invoicesAgain), QStringList{"FV 1"});
    EXPECT_EQ(NamesIn(*stockAgain), QStringList{"Towar"});
    invoicesAgain.reset();
    stockAgain.reset();
    EXPECT_TRUE(seam.AllAnswered());
}

// Messages as the program shows them: each a form of its own, whose closing
// commits what waits (as every form's OK does).
class TMessageFormSeam : public TScriptedDialogSeam {
public:
    bool MessageDialog(const QString &text) override
    {
        const bool answer = TScriptedDialogSeam::MessageDialog(text);
        CommitChangedData();
        return answer;
    }
};

// The data folder turns read-only while the program runs: the first change
// is told in full, every later OK with new changes briefly with the files
// that wait (an OK without new ones says nothing), and the end names what it
// leaves unsaved; the next start reads the files as they were.
TEST_F(Startup, ChangesAfterTheFolderTurnedReadOnlyAreToldAtEachOkAndAtTheEnd)
{
    TMessageFormSeam messages;
    messages.ExpectMessage(true, kNewIdentity);
    ASSERT_TRUE(StartProgramUnits());
    auto goods = tVqxList::CreateForKind<tVqxGenericLIst>(14);
    auto other = tVqxList::CreateForKind<tVqxGenericLIst>(9);
    for (tVqxList *list : {goods.get(), other.get()}) {
        list->Relock();
        AddNamed(*list, QStringLiteral("A"));
    }
    ASSERT_TRUE(CommitChangedData());
    const QString goodsFile = QFileInfo(goods->FileName).fileName();
    const QString otherFile = QFileInfo(other->FileName).fileName();
    {
        const TDataFolderNotWritable folder(tmp.Root(), CurrentIdentityFolder, true);
        // The first change: why, in full.
        AddNamed(*goods, QStringLiteral("B"));
        messages.ExpectMessage(true, QStringLiteral(u"nie ma prawa zapisu w folderze danych"));
        EXPECT_FALSE(CommitChangedData());
        ASSERT_TRUE(messages.AllAnswered());
        // The second and third: briefly, with every file that waits.
        const struct {
            tVqxList *List;
            QStringList Files;
        } later[] = {{other.get(), {goodsFile, otherFile}}, {goods.get(), {goodsFile, otherFile}}};
        for (const auto &change : later) {
            AddNamed(*change.List, QStringLiteral("C"));
            messages.ExpectMessage(true, QStringLiteral(u"Nie zapisałem tych zmian na dysku. Folder danych"));
            EXPECT_FALSE(CommitChangedData());
            ASSERT_TRUE(messages.AllAnswered());
            for (const QString &file : change.Files)
                EXPECT_TRUE(messages.Messages().last().contains(file)) << messages.Messages().last().toStdString();
            // Nothing new: nothing told again.
            const qsizetype told = messages.Messages().size();
            EXPECT_FALSE(CommitChangedData());
            EXPECT_EQ(messages.Messages().size(), told);
        }
        // One step (a command whose form commits, then the command's own end,
        // which commits what it marked after the form): told once.
        {
            const TCommitStepScope step;
            AddNamed(*other, QStringLiteral("D"));
            messages.ExpectMessage(true, QStringLiteral(u"Nie zapisałem tych zmian na dysku."));
            EXPECT_FALSE(CommitChangedData());
            ASSERT_TRUE(messages.AllAnswered());
            other->MarkModified();
        }
        const qsizetype told = messages.Messages().size();
        EXPECT_FALSE(CommitChangedData());
        EXPECT_EQ(messages.Messages().size(), told);
        messages.ExpectMessage(true, QStringLiteral(u"Program kończy pracę bez"));
        FinishProgramUnits();
        ASSERT_TRUE(messages.AllAnswered());
        for (const QString &file : {goodsFile, otherFile})
            EXPECT_TRUE(messages.Messages().last().contains(file)) << messages.Messages().last().toStdString();
        goods.reset();
        other.reset();
    }
    ASSERT_TRUE(StartProgramUnits());
    for (int kind : {14, 9}) {
        auto again = tVqxList::CreateForKind<tVqxGenericLIst>(kind);
        EXPECT_EQ(NamesIn(*again), QStringList{"A"});
    }
    EXPECT_TRUE(messages.AllAnswered());
}

// A first start in a program folder the user may not write: one message,
// with the cause, saying that the program closes; nothing after it.
TEST_F(Startup, AFirstStartInAFolderTheUserMayNotWriteSaysWhyOnceAndEnds)
{
    ASSERT_TRUE(QDir().mkpath(tmp.Program()));
    // The single-instance lock beside, where anyone may write.
    const QString runtime = tmp.Root() + QStringLiteral("run");
    ASSERT_TRUE(QDir().mkpath(runtime));
    ::chmod(QFile::encodeName(runtime).constData(), 0777);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const TDataFolderNotWritable folder(tmp.Root(), tmp.Program(), true);
    seam.ExpectMessage(true, QStringLiteral(u"Teraz nastąpi zamknięcie programu!\r\nNie udało się automatycznie "
                                            u"utworzyć tożsamości.\r\n") +
                                 Root() + QStringLiteral(u"Nowa/\r\nPrzyczyna: użytkownik "));
    try {
        EXPECT_FALSE(StartProgramUnits());
    } catch (const Exception &) {
    }
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(seam.Messages().size(), 1) << seam.Messages().join(u'\n').toStdString();
}

TEST_F(Startup, TheInstallerSwitchesSayTheyAreMissingAndEnd)
{
    for (const QString &arg : {QStringLiteral("/USUWATOR"), QStringLiteral("c:/x/instaluj")}) {
        SCOPED_TRACE(arg.toStdString());
        SetProgramArguments({QStringLiteral("/olej"), arg});
        seam.ExpectMessage(true, QStringLiteral(u"Ta część programu jest niedostępna: "));
        EXPECT_FALSE(StartProgramUnits());
        FinishProgramUnits();
    }
    EXPECT_FALSE(QFileInfo::exists(Root()));

    int runs = 0;
    ShellCommands().RunUninstaller.Register([&runs] { ++runs; });
    SetProgramArguments({QStringLiteral("/usuwator")});
    EXPECT_FALSE(StartProgramUnits());
    EXPECT_EQ(runs, 1);
}

TEST_F(Startup, TheFirstStepSettingsOpenOnce)
{
    int opened = 0;
    ShellCommands().FirstStepSettings.Register([&opened] { ++opened; });
    const QString key = QStringLiteral("Software\\VQX\\morwek");
    struct TCase {
        QStringList arguments;
        int opened;
    };
    const TCase cases[] = {
        {{QStringLiteral("/pierwszykrok"), QStringLiteral("/aktualizacja")}, 0},
        {{QStringLiteral("/PierwszyKrok")}, 1},
        {{QStringLiteral("/pierwszykrok")}, 1}, // once only
    };
    for (const TCase &c : cases) {
        SetProgramArguments(c.arguments);
        seam.ExpectMessage(true, kNewIdentity);
        EXPECT_TRUE(StartProgramUnits());
        EXPECT_EQ(opened, c.opened);
        FinishProgramUnits();
        QDir(Root()).removeRecursively();
    }
    EXPECT_TRUE(RegReadBool(1, key, QStringLiteral("PierwszyKrok"), false));
}

TEST(StartupParts, TheShellsOwnCommandsAreRegistered)
{
    ResetShellCommands();
    RegisterShellParts();
    EXPECT_TRUE(ShellCommands().Identities.IsRegistered());
    EXPECT_TRUE(ShellCommands().FindMyData.IsRegistered());
    EXPECT_TRUE(ShellCommands().MakeBackup.IsRegistered());
    EXPECT_TRUE(ShellCommands().RestoreBackup.IsRegistered());
    EXPECT_TRUE(ShellCommands().UserChooser.IsRegistered());
    EXPECT_TRUE(ShellCommands().DatabasesModule.IsRegistered());
    EXPECT_TRUE(ShellCommands().Administrator.IsRegistered());
    EXPECT_TRUE(ShellCommands().ShowAbout.IsRegistered());
    EXPECT_TRUE(ShellCommands().TabConfigurator.IsRegistered());
    EXPECT_TRUE(ShellCommands().AddTopPanel.IsRegistered());
    EXPECT_TRUE(ShellCommands().AddHelpPanel.IsRegistered());
    EXPECT_TRUE(StartPageHooks().CreateQuickToolbar.IsRegistered());
    EXPECT_TRUE(StartPageHooks().CreateInfoPanel.IsRegistered());
    EXPECT_TRUE(DataFileAdminServices().FilePassword.IsRegistered());
    EXPECT_TRUE(DataFileAdminServices().EditPermissions.IsRegistered());
    EXPECT_TRUE(DataFileAdminServices().ImportPartiesFromDbf.IsRegistered());
    ResetShellCommands();
}

// The first start: the firm's form asked for, and within it the user's data
// asked for (a copy of the tax data from the user, while that very user is
// being entered): neither the question again nor "Przerwano!", only what to
// finish; no empty user is stored beside the firm. After a restart nothing
// is asked and the firm issues.
TEST_F(Startup, ANoWithinTheFirstFirmsFormStoresNoEmptyUserAndTheFirmIssuesAfterARestart)
{
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        if (start == 0)
            seam.ExpectMessage(true, kNewIdentity);
        ASSERT_TRUE(StartProgramUnits());
        if (start == 0) {
            Services().EditDane.Register([this](TDane &dane) {
                seam.ExpectMessage(true, QStringLiteral(u"Dane Twojej firmy nie są jeszcze zapisane. Dokończ ich "
                                                        u"wpisywanie w otwartym oknie"));
                GuardedCall([] { GetOrCreateCurrentUser(); });
                dane.Firma = dane.Nazwa = QStringLiteral("Moja Firma");
                dane.Adres = QStringLiteral("Polna 1");
                dane.Miasto = QStringLiteral("Opole");
                return true;
            });
            seam.ExpectMessage(true, kNoUser);
        }
        auto *form = CreateForm<TeMain_Morwek>();
        form->show();
        EXPECT_TRUE(seam.AllAnswered());
        ASSERT_EQ(UsersList()->Count(), 1);
        ASSERT_NE(GetCurrentUser(), nullptr);
        EXPECT_EQ(UserDisplayName(GetCurrentUser()->Dane), QStringLiteral("Moja Firma"));
        form->close();
        delete form;
        FinishProgramUnits();
    }
}

TEST_F(Startup, TheProgramPasswordComesFirstAndACancelledDataFilePasswordLeavesThatListUnloaded)
{
    // A first start; the users file then gets a password of its own.
    seam.ExpectMessage(true, kNewIdentity);
    seam.ExpectMessage(false, kNoUser);
    ASSERT_TRUE(StartProgramUnits());
    {
        auto *form = CreateForm<TeMain_Morwek>();
        form->show();
        delete form;
    }
    UsersList()->Password = QStringLiteral("plik");
    UsersList()->MarkModified();
    FinishProgramUnits();

    // The next start with a program password: it is asked before the file's.
    InitSettingsStore();
    WriteExeIniString(ProgramName(), QStringLiteral("Pwd"), HashPassword(QStringLiteral("tajne"), 1000));
    seam.ExpectPassword({QStringLiteral("tajne")})
        .ExpectPassword({}, QStringLiteral(u"Hasło blokuje dostęp do bazy danych."))
        .ExpectMessage(true, QStringLiteral(u"Nie wczytano pliku danych ") + Root() + QStringLiteral(u"Nowa/Użytkownicy.dat"));
    ASSERT_TRUE(StartProgramUnits());
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(UsersList()->NotLoaded());
    EXPECT_TRUE(LogLines().last().startsWith(QStringLiteral(u"ERR: Nie wczytano pliku danych ")));

    // The program runs on: the main window shows without asking again.
    auto *form = CreateForm<TeMain_Morwek>();
    form->show();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(seam.TerminateCount, 0);
    delete form;
    FinishProgramUnits();
    // The file was not touched.
    EXPECT_TRUE(QFileInfo(Root() + QStringLiteral(u"Nowa/Użytkownicy.dat")).size() > 6);
}

TEST_F(Startup, TwoProgramFoldersUsedInTurnKeepTheirOwnIdentities)
{
    // The first program folder makes its identity "Nowa"...
    seam.ExpectMessage(true, kNewIdentity + Root());
    ASSERT_TRUE(StartProgramUnits());
    const QString first = CurrentIdentityFolder;
    FinishProgramUnits();
    const QStringList firstFiles = FilesBelow(first);

    // ...a second, empty program folder never takes it, but makes its own.
    const QByteArray firstHome = qgetenv("MORWEK_HOME");
    const QString second = tmp.Root() + QStringLiteral("drugi/");
    QDir().mkpath(second);
    qputenv("MORWEK_HOME", QFile::encodeName(second));
    ResetProgramFolder();
    seam.ExpectMessage(true, kNewIdentity + second + QStringLiteral("dane/Nowa/"));
    ASSERT_TRUE(StartProgramUnits());
    EXPECT_TRUE(CurrentIdentityFolder.startsWith(second));
    FinishProgramUnits();
    EXPECT_EQ(FilesBelow(first), firstFiles); // the first folder's data untouched

    // Back in the first folder (its settings file lost its choice): its own
    // identity comes back from the store.
    qputenv("MORWEK_HOME", firstHome);
    ResetProgramFolder();
    QFile::remove(tmp.Program() + QStringLiteral("morwek.ini"));
    ASSERT_TRUE(StartProgramUnits());
    EXPECT_EQ(CurrentIdentityFolder, first);
    FinishProgramUnits();
}

TEST_F(Startup, TheBooksLiveInTheUsersDataFolderUnlessAnEarlierVersionKeptThemBesideTheProgram)
{
    const QByteArray home = qgetenv("MORWEK_HOME");
    qunsetenv("MORWEK_HOME");
    struct TBack {
        QByteArray home;
        QString Program;
        ~TBack()
        {
            qputenv("MORWEK_HOME", home);
            OverrideExecutablePath(Program);
        }
    } back{home, tmp.Program() + QStringLiteral("morwek")};

    // A fresh build: nothing of the user's goes beside the executable, which
    // a rebuild or a clean clone would take away.
    const QString build = tmp.Root() + QStringLiteral("build/shell/");
    QDir().mkpath(build);
    OverrideExecutablePath(build + QStringLiteral("morwek"));
    const QString userData = tmp.Root() + QStringLiteral("data/morwek/");
    seam.ExpectMessage(true, kNewIdentity + userData + QStringLiteral("dane/Nowa/"));
    ASSERT_TRUE(StartProgramUnits());
    EXPECT_EQ(CurrentIdentityFolder, userData + QStringLiteral("dane/Nowa/"));
    FinishProgramUnits();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(FilesBelow(build).isEmpty()) << FilesBelow(build).join(QLatin1Char('\n')).toStdString();

    // An earlier version kept its folder beside the executable (made here by
    // a start in that folder): it stays in use, and the user is told once
    // where the data are.
    const QString earlier = tmp.Root() + QStringLiteral("stary/");
    QDir().mkpath(earlier);
    qputenv("MORWEK_HOME", QFile::encodeName(earlier));
    seam.ExpectMessage(true, kNewIdentity + earlier + QStringLiteral("dane/Nowa/"));
    ASSERT_TRUE(StartProgramUnits());
    FinishProgramUnits();
    qunsetenv("MORWEK_HOME");
    OverrideExecutablePath(earlier + QStringLiteral("morwek"));
    seam.ExpectMessage(true, QStringLiteral(u"Dane programu są w folderze obok programu: ") + earlier);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(StartProgramUnits());
        EXPECT_EQ(CurrentIdentityFolder, earlier + QStringLiteral("dane/Nowa/"));
        FinishProgramUnits();
    }
    EXPECT_TRUE(seam.AllAnswered());
}
