// Whole data sets: copying the older scheme's files, moving the data set and
// starting a new one, and what happens to another data set in the target.
#include "DataTestSupport.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "data/GenericSlotAccess.h"
#include "data/DataFile.h"
#include "data/DataCommit.h"
#include "data/DataLists.h"
#include "data/DataSets.h"
#include "data/GenericItems.h"
#include "data/ListJournal.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace DataSetsTestFile {

namespace {

QString S(const char16_t *text) { return QString::fromUtf16(text); }

TvqxGenericItem *NewItem(const QString &name)
{
    auto *item = new TvqxGenericItem;
    NumberedSlots(*item).SetStr(0, name);
    return item;
}

class DataSetsTest : public ::testing::Test {
protected:
    DataSetsTest()
    {
        QDir().mkpath(m_target);

        // Invoices loaded and changed, contractors never read, the cash
        // desk's file without a list in memory.
        m_invoices = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        m_invoices->Add(NewItem(QStringLiteral("FV 1/2007")));
        m_invoices->Add(NewItem(QStringLiteral("FV 2/2007")));
        m_invoices->Lock(); // as while its module is shown
        m_home.WriteFile(QStringLiteral("dane/Firma/Kontrahenci.dat"), ListImage({S(u"Alfa"), S(u"Beta")}));
        m_contractors = tVqxList::CreateForKind<tVqxGenericLIst>(3);
        m_home.WriteFile(QStringLiteral("dane/Firma/Kasa.dat"), ListImage({S(u"KP 1")}));
    }
    ~DataSetsTest() override
    {
        m_invoices.reset();
        m_contractors.reset();
    }

    static QByteArray ListImage(const QStringList &names)
    {
        tVqxGenericLIst list;
        for (const QString &n : names)
            list.AddRaw(NewItem(n));
        tVqxStream s;
        list.SaveDataImage(s);
        return s.TakeBytes();
    }
    static QByteArray Read(const QString &path) { return TTempProgramFolder::ReadFile(path); }
    // The names in a generic list's file.
    static QStringList NamesIn(const QString &path)
    {
        tVqxGenericLIst list;
        list.LoadFromFile(path, false);
        QStringList names;
        for (qsizetype i = 0; i < list.RawCount(); ++i)
            names << NumberedSlots(*static_cast<TvqxGenericItem *>(list.RawItem(i))).GetStr(0);
        return names;
    }
    QString Old(const QString &name) const { return CurrentIdentityFolder + name; }
    QString New(const QString &name) const { return m_target + name; }
    // Another data set in the target folder.
    void PutAnotherDataSet()
    {
        m_home.WriteFile(QStringLiteral("nowa/Faktury.dat"), ListImage({S(u"obca")}));
        m_home.WriteFile(QStringLiteral("nowa/Kasa.dat"), ListImage({S(u"obca KP")}));
        m_home.WriteFile(QStringLiteral("nowa/vqx.ini"), "[Opcje]\r\nA=1\r\n");
    }
    // Another data set in the target folder whose invoices file has its
    // journal beside it (as the end of a run leaves it): "obca" in the file,
    // "obca 2" journalled. The file's and the journal's bytes.
    QPair<QByteArray, QByteArray> PutAnotherDataSetWithJournal()
    {
        PutAnotherDataSet();
        const QString identity = CurrentIdentityFolder;
        CurrentIdentityFolder = m_target;
        {
            auto other = tVqxList::CreateForKind<tVqxGenericLIst>(7);
            other->Relock();
            other->Add(NewItem(QStringLiteral("obca 2")));
            EXPECT_TRUE(SaveListChangesDurably(*other));
        }
        CurrentIdentityFolder = identity;
        const QPair<QByteArray, QByteArray> bytes{Read(New(QStringLiteral("Faktury.dat"))),
                                                  Read(New(QStringLiteral("Faktury.dat.dopisane")))};
        EXPECT_FALSE(bytes.second.isEmpty());
        return bytes;
    }
    // The names a kind list reads from fileName with the journal beside it.
    QStringList NamesReadWithJournal(const QString &fileName)
    {
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        list->Unload();
        list->FileName = fileName;
        list->Load();
        QStringList names;
        for (qsizetype i = 0; i < list->Count(); ++i)
            names << NumberedSlots(*static_cast<TvqxGenericItem *>(list->GetItem(i))).GetStr(0);
        list->Unlock();
        return names;
    }
    // The replaced invoices file and its journal as the "Kopia " pair, which
    // reads back as the other data set had it; none left beside the new file.
    void ExpectReplacedAsAPair(const QPair<QByteArray, QByteArray> &replaced)
    {
        const QString copy = New(QStringLiteral("Kopia Faktury.dat"));
        EXPECT_EQ(Read(copy), replaced.first);
        EXPECT_EQ(Read(JournalNameOf(copy)), replaced.second);
        EXPECT_FALSE(QFileInfo::exists(New(QStringLiteral("Faktury.dat.dopisane"))));
        EXPECT_EQ(NamesReadWithJournal(copy), (QStringList{S(u"obca"), S(u"obca 2")}));
    }
    // What the data set in the target folder stores, read as the next start
    // reads it.
    QStringList InvoicesReadAnew()
    {
        const QString identity = CurrentIdentityFolder;
        CurrentIdentityFolder = m_target;
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        list->Relock();
        QStringList names;
        for (qsizetype i = 0; i < list->Count(); ++i)
            names << NumberedSlots(*static_cast<TvqxGenericItem *>(list->GetItem(i))).GetStr(0);
        list->Unlock();
        CurrentIdentityFolder = identity;
        return names;
    }

    void ExpectAnotherDataSetUntouched()
    {
        EXPECT_EQ(Read(New(QStringLiteral("Faktury.dat"))), ListImage({S(u"obca")}));
        EXPECT_EQ(Read(New(QStringLiteral("Kasa.dat"))), ListImage({S(u"obca KP")}));
        EXPECT_EQ(Read(New(QStringLiteral("vqx.ini"))), QByteArray("[Opcje]\r\nA=1\r\n"));
        EXPECT_FALSE(QFileInfo::exists(New(QStringLiteral("Kopia Faktury.dat"))));
        EXPECT_EQ(m_invoices->FileName, Old(QStringLiteral("Faktury.dat")));
    }
    void ExpectSharedSettingsFileRecorded()
    {
        const QString ini = New(QStringLiteral("vqx.ini"));
        EXPECT_EQ(ReadExeIniString(QStringLiteral("Nowe Ustawienia"), QStringLiteral("vqx.ini"), QString()), ini);
        EXPECT_EQ(ReadExeIniString(QStringLiteral("Nowe Ustawienia"), QStringLiteral("Plik"), QString()), ini);
        EXPECT_EQ(RegReadString(1, QStringLiteral("vqx.ini"), QStringLiteral("Plik"), QString()), ini);
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks m_ui;
    QString m_target = m_home.Root() + QStringLiteral("nowa/");
    std::unique_ptr<tVqxGenericLIst> m_invoices;
    std::unique_ptr<tVqxGenericLIst> m_contractors;
    TDataFixture m_data{m_home};
};

} // namespace

TEST_F(DataSetsTest, OverlappingFoldersAreRefusedBeforeAnythingIsTouched)
{
    const QString relocate = S(u"Nie mogę skopiować baz, foldery się nakładają!");
    const QString create = S(u"Nie mogę utworzyć nowych baz, foldery się nakładają!");
    auto expectRefused = [](const std::function<void()> &call, const QString &text) {
        try {
            call();
            ADD_FAILURE() << "not refused";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(text)) << e.Message().toStdString();
        }
    };
    const QString root = m_home.Root() + QStringLiteral("dane");
    for (const QString &folder : {root, root + QStringLiteral("/"), CurrentIdentityFolder}) {
        SCOPED_TRACE(folder.toStdString());
        expectRefused([&] { RelocateDataFiles(folder); }, relocate);
        expectRefused([&] { CreateNewDataSet(folder); }, create);
    }
    EXPECT_EQ(NamesIn(Old(QStringLiteral("Faktury.dat"))), (QStringList{S(u"FV 1/2007"), S(u"FV 2/2007")}));
    EXPECT_EQ(m_invoices->RawCount(), 2);

    // A registered list without its file on disk: the same refusal.
    QFile::remove(Old(QStringLiteral("Kontrahenci.dat")));
    expectRefused([&] { RelocateDataFiles(m_target); }, relocate);
    expectRefused([&] { CreateNewDataSet(m_target); }, create);
    EXPECT_TRUE(QDir(m_target).isEmpty());

    expectRefused([&] { RelocateDataFiles(m_home.Root() + QStringLiteral("nie ma")); },
                  S(u"Folder docelowy nie istnieje!"));
}

TEST_F(DataSetsTest, RelocateMovesTheWholeDataSet)
{
    ASSERT_TRUE(m_invoices->Locked);
    RelocateDataFiles(m_home.Root() + QStringLiteral("nowa")); // the trailing '/' is added

    // The loaded list was saved there and holds the new file's lock.
    EXPECT_EQ(m_invoices->FileName, New(QStringLiteral("Faktury.dat")));
    EXPECT_EQ(NamesIn(New(QStringLiteral("Faktury.dat"))), (QStringList{S(u"FV 1/2007"), S(u"FV 2/2007")}));
    EXPECT_TRUE(m_invoices->Locked);
    EXPECT_TRUE(LockHoldsFile(m_invoices->LockHandle, New(QStringLiteral("Faktury.dat"))));
    EXPECT_TRUE(m_invoices->Touched);
    // The unread list's file moved as it was; so did the kind without a list.
    EXPECT_EQ(m_contractors->FileName, New(QStringLiteral("Kontrahenci.dat")));
    EXPECT_EQ(Read(New(QStringLiteral("Kontrahenci.dat"))), Read(Old(QStringLiteral("Kontrahenci.dat"))));
    EXPECT_EQ(m_contractors->Count(), 2);
    EXPECT_EQ(Read(New(QStringLiteral("Kasa.dat"))), ListImage({S(u"KP 1")}));

    EXPECT_EQ(Read(New(QStringLiteral("vqx.ini"))), QByteArray("[Auto]\r\n"));
    ExpectSharedSettingsFileRecorded();
    EXPECT_TRUE(m_ui.Messages().isEmpty()); // nothing to replace: no question

    // Further work goes to the new folder only.
    const QByteArray oldInvoices = Read(Old(QStringLiteral("Faktury.dat")));
    m_invoices->Add(NewItem(QStringLiteral("FV 3/2007")));
    ASSERT_TRUE(m_invoices->Save());
    EXPECT_EQ(NamesIn(New(QStringLiteral("Faktury.dat"))).size(), 3);
    EXPECT_EQ(Read(Old(QStringLiteral("Faktury.dat"))), oldInvoices);
}

// A file copied without a list in memory is its stored state: the file and
// the journal beside it, which names it by what it holds. The journal of a
// file replaced goes beside its copy.
TEST_F(DataSetsTest, AFileCopiedWithoutItsListTakesItsJournalAlong)
{
    const auto journalled = [](const QStringList &names) {
        auto kasa = tVqxList::CreateForKind<tVqxGenericLIst>(5);
        kasa->Relock();
        for (const QString &name : names)
            kasa->Add(NewItem(name));
        EXPECT_TRUE(CommitChangedData());
        EXPECT_TRUE(QFileInfo::exists(JournalNameOf(kasa->FileName)));
    };
    journalled({S(u"KP 2")});
    m_home.WriteFile(QStringLiteral("nowa/Kasa.dat"), ListImage({S(u"obca KP")}));
    m_home.WriteFile(QStringLiteral("nowa/Kasa.dat.dopisane"), "obcy dziennik");
    m_ui.ExpectMessage(true, S(u"W folderze docelowym są już pliki innego zestawu danych"));
    RelocateDataFiles(m_target);
    EXPECT_EQ(Read(New(QStringLiteral("Kasa.dat"))), Read(Old(QStringLiteral("Kasa.dat"))));
    EXPECT_EQ(Read(New(QStringLiteral("Kasa.dat.dopisane"))), Read(Old(QStringLiteral("Kasa.dat.dopisane"))));
    EXPECT_EQ(Read(New(QStringLiteral("Kopia Kasa.dat"))), ListImage({S(u"obca KP")}));
    EXPECT_EQ(Read(New(QStringLiteral("Kopia Kasa.dat.dopisane"))), QByteArray("obcy dziennik"));
    // Read there, the copy holds what the journal added.
    CurrentIdentityFolder = m_target;
    auto moved = tVqxList::CreateForKind<tVqxGenericLIst>(5);
    moved->Relock();
    EXPECT_EQ(moved->FileName, New(QStringLiteral("Kasa.dat")));
    EXPECT_EQ(moved->RawCount(), 2);
    EXPECT_TRUE(m_ui.AllAnswered());
}

TEST_F(DataSetsTest, AnotherDataSetIsReplacedOnlyWhenTheUserAgreesAndIsKeptAsCopies)
{
    PutAnotherDataSet();
    m_ui.ExpectMessage(false, S(u"W folderze docelowym są już pliki innego zestawu danych"));
    EXPECT_THROW(RelocateDataFiles(m_target), EVqxIntBreak);
    ExpectAnotherDataSetUntouched();
    m_ui.ExpectMessage(false, S(u"Kasa.dat"));
    EXPECT_THROW(CreateNewDataSet(m_target), EVqxIntBreak);
    ExpectAnotherDataSetUntouched();

    m_ui.ExpectMessage(true, S(u"Pliki: Kasa.dat, Faktury.dat, vqx.ini"));
    RelocateDataFiles(m_target);
    EXPECT_EQ(Read(New(QStringLiteral("Kopia Faktury.dat"))), ListImage({S(u"obca")})); // small files too
    EXPECT_EQ(Read(New(QStringLiteral("Kopia Kasa.dat"))), ListImage({S(u"obca KP")}));
    EXPECT_EQ(Read(New(QStringLiteral("Kopia vqx.ini"))), QByteArray("[Opcje]\r\nA=1\r\n"));
    EXPECT_EQ(NamesIn(New(QStringLiteral("Faktury.dat"))), (QStringList{S(u"FV 1/2007"), S(u"FV 2/2007")}));
    EXPECT_EQ(Read(New(QStringLiteral("Kasa.dat"))), ListImage({S(u"KP 1")}));
    EXPECT_EQ(Read(New(QStringLiteral("vqx.ini"))), QByteArray("[Auto]\r\n"));
}

TEST_F(DataSetsTest, NewDataSetLeavesEmptyListsInTheNewFolder)
{
    PutAnotherDataSet();
    m_ui.ExpectMessage(true, S(u"W folderze docelowym są już pliki innego zestawu danych"));
    CreateNewDataSet(m_target);

    EXPECT_EQ(m_invoices->FileName, New(QStringLiteral("Faktury.dat")));
    EXPECT_EQ(m_invoices->Count(), 0);
    EXPECT_EQ(m_contractors->FileName, New(QStringLiteral("Kontrahenci.dat")));
    EXPECT_EQ(m_contractors->Count(), 0);
    EXPECT_TRUE(m_invoices->Locked);
    EXPECT_FALSE(m_invoices->DataChanged);
    EXPECT_EQ(Read(New(QStringLiteral("Faktury.dat"))), ListImage({}));
    EXPECT_EQ(Read(New(QStringLiteral("Kontrahenci.dat"))), ListImage({}));
    // The data set left behind keeps its data.
    EXPECT_EQ(NamesIn(Old(QStringLiteral("Faktury.dat"))), (QStringList{S(u"FV 1/2007"), S(u"FV 2/2007")}));
    EXPECT_EQ(NamesIn(Old(QStringLiteral("Kontrahenci.dat"))), (QStringList{S(u"Alfa"), S(u"Beta")}));

    // What was replaced is kept; a kind without a list starts empty (its
    // list makes its own empty file when it is first made).
    EXPECT_EQ(Read(New(QStringLiteral("Kopia Faktury.dat"))), ListImage({S(u"obca")}));
    EXPECT_EQ(Read(New(QStringLiteral("Kopia Kasa.dat"))), ListImage({S(u"obca KP")}));
    EXPECT_FALSE(QFileInfo::exists(New(QStringLiteral("Kasa.dat"))));

    const QString ini = New(QStringLiteral("vqx.ini"));
    EXPECT_EQ(Read(New(QStringLiteral("Kopia vqx.ini"))), QByteArray("[Opcje]\r\nA=1\r\n"));
    EXPECT_EQ(ReadIniString(ini, QStringLiteral("Utworzono"), QStringLiteral("Data"), QString()),
              S(u"czwartek, 14 czerwca 2007, 12:00"));
    ExpectSharedSettingsFileRecorded();

    m_invoices->Add(NewItem(QStringLiteral("FV 1/2007")));
    ASSERT_TRUE(m_invoices->Save());
    EXPECT_EQ(NamesIn(New(QStringLiteral("Faktury.dat"))), QStringList{S(u"FV 1/2007")});
    EXPECT_EQ(NamesIn(Old(QStringLiteral("Faktury.dat"))).size(), 2);
}

// Both roads into a folder that holds another data set with a journal
// beside its file: the journal goes with the file into its "Kopia " pair,
// nothing false is told, and the data set now there saves its first new
// entry into its own file, read back by the next start.
TEST_F(DataSetsTest, ANewDataSetOverAnotherWithAJournalKeepsThePairAndSaves)
{
    const auto replaced = PutAnotherDataSetWithJournal();
    m_ui.ExpectMessage(true, S(u"W folderze docelowym są już pliki innego zestawu danych"));
    CreateNewDataSet(m_target);
    EXPECT_TRUE(m_ui.AllAnswered());
    ExpectReplacedAsAPair(replaced);

    m_invoices->Add(NewItem(QStringLiteral("FV 1/2007")));
    EXPECT_TRUE(CommitChangedData());
    EXPECT_FALSE(AnyListLeftUnsaved());
    EXPECT_EQ(m_ui.Messages().size(), 1) << m_ui.Messages().join(u'\n').toStdString();
    m_invoices->Unlock();
    EXPECT_EQ(InvoicesReadAnew(), QStringList{S(u"FV 1/2007")});
    EXPECT_EQ(m_ui.Messages().size(), 1) << m_ui.Messages().join(u'\n').toStdString();
}

TEST_F(DataSetsTest, MovingTheDataSetOverAnotherWithAJournalKeepsThePairAndSaves)
{
    const auto replaced = PutAnotherDataSetWithJournal();
    m_ui.ExpectMessage(true, S(u"W folderze docelowym są już pliki innego zestawu danych"));
    RelocateDataFiles(m_target);
    EXPECT_TRUE(m_ui.AllAnswered());
    EXPECT_EQ(m_invoices->FileName, New(QStringLiteral("Faktury.dat")));
    ExpectReplacedAsAPair(replaced);

    m_invoices->Add(NewItem(QStringLiteral("FV 3/2007")));
    EXPECT_TRUE(CommitChangedData());
    EXPECT_FALSE(AnyListLeftUnsaved());
    EXPECT_EQ(m_ui.Messages().size(), 1) << m_ui.Messages().join(u'\n').toStdString();
    EXPECT_TRUE(QDir(m_target).entryList({QStringLiteral("*niezapisane*")}).isEmpty());
    m_invoices->Unlock();
    EXPECT_EQ(InvoicesReadAnew(), (QStringList{S(u"FV 1/2007"), S(u"FV 2/2007"), S(u"FV 3/2007")}));
    EXPECT_EQ(m_ui.Messages().size(), 1) << m_ui.Messages().join(u'\n').toStdString();
}

// A journal in the target folder beside no data file belongs to no file of
// the new data set: it is kept aside as found and told, never read with the
// new file nor left to fail its saves.
TEST_F(DataSetsTest, AJournalAloneInTheTargetFolderIsKeptAsideAndTold)
{
    m_home.WriteFile(QStringLiteral("nowa/Faktury.dat.dopisane"), "dziennik bez pliku");
    m_ui.ExpectMessage(true, S(u"bez swojego pliku danych"));
    CreateNewDataSet(m_target);
    EXPECT_TRUE(m_ui.AllAnswered());
    const QStringList aside = QDir(m_target).entryList({S(u"Faktury.dat.dopisane.oryginał-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(Read(m_target + aside.first()), QByteArray("dziennik bez pliku"));
    m_invoices->Add(NewItem(QStringLiteral("FV 1/2007")));
    EXPECT_TRUE(CommitChangedData());
    EXPECT_EQ(m_ui.Messages().size(), 1);
    m_invoices->Unlock();
    EXPECT_EQ(InvoicesReadAnew(), QStringList{S(u"FV 1/2007")});
}

TEST_F(DataSetsTest, CopyDataFilesToTakesTheOlderSchemesFiles)
{
    const QString missing = m_home.Root() + QStringLiteral("nie ma/");
    try {
        CopyDataFilesTo(missing);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(S(u"Folder docelowy nie istnieje!\r\n") + missing));
    }

    // The default data folder, and a path of its own kept in the registry.
    m_home.WriteFile(QStringLiteral("program/Faktury.dat"), ListImage({S(u"stara FV")}));
    const QString cash = m_home.WriteFile(QStringLiteral("gdzie indziej/kasa.dat"), ListImage({S(u"stary KP")}));
    RegWriteString(1, S(u"Software\\VQX\\ścieżki"), QStringLiteral("Kasa"), cash);
    m_home.WriteFile(QStringLiteral("nowa/Faktury.dat"), ListImage({S(u"obca")}));

    CopyDataFilesTo(m_target);
    EXPECT_EQ(NamesIn(New(QStringLiteral("Faktury.dat"))), QStringList{S(u"stara FV")});
    EXPECT_EQ(Read(New(QStringLiteral("Kopia Faktury.dat"))), ListImage({S(u"obca")}));
    EXPECT_EQ(NamesIn(New(QStringLiteral("Kasa.dat"))), QStringList{S(u"stary KP")});
    EXPECT_FALSE(QFileInfo::exists(New(QStringLiteral("Kontrahenci.dat"))));
    EXPECT_TRUE(m_ui.ProgressTexts.contains(S(u"Kopiuję Faktury.dat")));
    EXPECT_TRUE(m_ui.ProgressTexts.contains(S(u"Kopiuję Kasa.dat")));
    EXPECT_GE(m_ui.ClearProgressCount, 1);
}

} // namespace DataSetsTestFile
