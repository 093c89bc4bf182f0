// Saving at once what a step changed, and the order of the data and the
// numbering counters: the options record is never on disk ahead of the
// documents it numbers.
#include "DataTestSupport.h"

#include "core/IniFile.h"
#include "core/Options.h"
#include "core/OptionsSaveGate.h"
#include "core/Settings.h"
#include "data/GenericSlotAccess.h"
#include "data/DataCommit.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/ListJournal.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>
#include <sys/stat.h>

namespace DataCommitTestFile {

namespace {

class DataCommit : public ::testing::Test {
protected:
    DataCommit()
    {
        // The contractors list: a kind that stays unlocked, so that a read-only
        // file refuses the save.
        m_list = tVqxList::CreateForKind<tVqxGenericLIst>(3);
        m_list->Count();
    }
    ~DataCommit() override { m_list.reset(); }

    void AddInvoice(int number)
    {
        auto *item = new TvqxGenericItem;
        NumberedSlots(*item).SetStr(0, QStringLiteral("Faktura/%1/2007").arg(number));
        m_list->Add(item);
        Opcje().NumerFa.Numer = number;
    }
    // The number texts the file on disk holds.
    QStringList OnDisk() const
    {
        tVqxGenericLIst read;
        read.LoadFromFile(m_list->FileName, false);
        QStringList numbers;
        for (qsizetype i = 0; i < read.RawCount(); ++i)
            numbers << NumberedSlots(*static_cast<TvqxGenericItem *>(read.GetItem(i))).GetStr(0);
        return numbers;
    }
    // The invoices counter in the options record on disk (the record in
    // memory stays as it is).
    static int CounterOnDisk()
    {
        const TOpcje kept = Opcje();
        IniForgetCachedFiles();
        LoadOptions();
        const int counter = Opcje().NumerFa.Numer;
        Opcje() = kept;
        return counter;
    }
    void SetWritable(bool writable) const
    {
        ::chmod(QFile::encodeName(m_list->FileName).constData(), writable ? 0644 : 0444);
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks m_ui;
    std::unique_ptr<tVqxList> m_list;
    TDataFixture m_data{m_home};
};

} // namespace

TEST_F(DataCommit, TheCounterGoesToDiskOnlyAfterTheDocumentsItNumbers)
{
    // Written with the counter: the invoice first.
    AddInvoice(1);
    SaveOptions();
    EXPECT_FALSE(m_list->DataChanged);
    EXPECT_EQ(OnDisk(), QStringList{"Faktura/1/2007"});
    EXPECT_EQ(CounterOnDisk(), 1);
    EXPECT_FALSE(OptionsSaveHeldBack());

    // The file cannot be written: the counter stays as it was on
    // disk, held back, and the invoice stays marked for saving.
    AddInvoice(2);
    SetWritable(false);
    m_ui.ExpectMessage(true, QStringLiteral(u"Nie mogę zapisać pliku ") + m_list->FileName);
    SaveOptions();
    EXPECT_TRUE(m_ui.AllAnswered());
    EXPECT_TRUE(OptionsSaveHeldBack());
    EXPECT_TRUE(m_list->DataChanged);
    EXPECT_EQ(OnDisk(), QStringList{"Faktura/1/2007"});
    EXPECT_EQ(CounterOnDisk(), 1);

    // The next commit that can write the file writes both, in that order.
    SetWritable(true);
    EXPECT_TRUE(CommitChangedData());
    EXPECT_FALSE(OptionsSaveHeldBack());
    EXPECT_EQ(OnDisk(), (QStringList{"Faktura/1/2007", "Faktura/2/2007"}));
    EXPECT_EQ(CounterOnDisk(), 2);
}

TEST_F(DataCommit, ACommitWritesOnlyWhatChanged)
{
    AddInvoice(1);
    EXPECT_TRUE(AnyListLeftUnsaved());
    EXPECT_TRUE(CommitChangedData());
    EXPECT_FALSE(AnyListLeftUnsaved());
    EXPECT_EQ(OnDisk(), QStringList{"Faktura/1/2007"});

    // Nothing changed since: the file is not written again.
    const TFileStamp before = FileStampOf(m_list->FileName);
    EXPECT_TRUE(CommitChangedData());
    EXPECT_TRUE(FileStampOf(m_list->FileName) == before);

    // A list that cannot be written is reported at each commit and left
    // marked, so that the next one tries again.
    AddInvoice(2);
    SetWritable(false);
    m_ui.ExpectMessage(true, QStringLiteral(u"Nie mogę zapisać pliku "));
    EXPECT_FALSE(CommitChangedData());
    EXPECT_TRUE(m_list->DataChanged);
    SetWritable(true);
    EXPECT_TRUE(CommitChangedData());
    EXPECT_EQ(OnDisk().size(), 2);
}

namespace {

// The invoices (kind 7) and a stock list (kind 9) as a step of the user
// changes both, read again as a new start reads them.
class StepOfTwoLists : public ::testing::Test {
protected:
    static std::unique_ptr<tVqxList> Open(int kind)
    {
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(kind);
        list->Relock();
        return list;
    }
    static TvqxGenericItem *Add(tVqxList &list, const QString &name) { return AddPlainItem(list, name); }
    static QStringList Names(tVqxList &list) { return PlainNames(list); }
    static void WriteBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // A journal beside the stock that this copy did not write, so that no
    // commit of several lists with the stock can be made; its name.
    static QString ForeignJournalBeside(const tVqxList &stock)
    {
        const QString journal = JournalNameOf(stock.FileName);
        QFile file(journal);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("obcy dziennik") == 13);
        return journal;
    }
    // What the user is told of a sale whose commit was not made.
    static QString NotSavedText(const tVqxList &stock)
    {
        return QStringLiteral(u"Nie zapisałem zmian w plikach: Faktury.dat, ") + QFileInfo(stock.FileName).fileName();
    }
    static Money StockOf(tVqxList &list) { return NumberedSlots(*static_cast<TvqxGenericItem *>(list.GetItem(0))).GetCurr(0); }
    // A sale: an invoice named name, and the stock less one.
    static void Sell(tVqxList &invoices, tVqxList &stock, const QString &name)
    {
        Add(invoices, name);
        auto *goods = static_cast<TvqxGenericItem *>(stock.GetItem(0));
        NumberedSlots(*goods).SetCurr(0, NumberedSlots(*goods).GetCurr(0) - Money::FromInteger(1));
        goods->Changed();
    }
    // Every file of the identity's folder with its bytes.
    static std::map<QString, QByteArray> FolderBytes()
    {
        std::map<QString, QByteArray> files;
        const QDir dir(CurrentIdentityFolder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            files[name] = TTempProgramFolder::ReadFile(dir.filePath(name));
        return files;
    }
    // The folder as a new start of the program reads it: the invoices' names
    // and the stock.
    QPair<QStringList, Money> ReadAnew()
    {
        auto invoices = Open(7);
        auto stock = Open(9);
        return {Names(*invoices), StockOf(*stock)};
    }
    void SetUp() override
    {
        // Written whole: no journal yet.
        auto invoices = Open(7);
        Add(*invoices, QStringLiteral("FV 1"));
        ASSERT_TRUE(invoices->Save());
        auto stock = Open(9);
        NumberedSlots(*Add(*stock, QStringLiteral("Towar"))).SetCurr(0, Money::FromInteger(100));
        ASSERT_TRUE(stock->Save());
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home};
};

} // namespace

// The invoices file moved away by hand while its journal stays: the read
// tells it and keeps the journal aside byte for byte (its confirmed records
// recoverable with the file they extend), the list starts as a new empty
// base, and what is added afterwards is saved, read back by the next start
// with the stock it moved. Both roads to the read: the list made at a
// start, and a list given up (a module left) and read again later.
TEST_F(StepOfTwoLists, AFileGoneBesideItsJournalIsToldKeptAsideAndTheListStartsAnewAndSaves)
{
    const QString identity = CurrentIdentityFolder;
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "read at a start" : "read again after the list was given up");
        CurrentIdentityFolder = identity + (atStart ? QStringLiteral("start/") : QStringLiteral("again/"));
        QDir().mkpath(CurrentIdentityFolder);
        ASSERT_NO_FATAL_FAILURE(SetUp());
        const qsizetype shown = m_ui.Messages().size();
        const QString file = CurrentIdentityFolder + QStringLiteral("Faktury.dat");
        const QString journal = JournalNameOf(file);
        const QString moved = CurrentIdentityFolder + QStringLiteral("gdzie indziej/Faktury.dat");
        QDir().mkpath(CurrentIdentityFolder + QStringLiteral("gdzie indziej"));
        QByteArray journalBytes;
        {
            // A sale journalled: a confirmed record beside the file.
            auto invoices = Open(7);
            auto stock = Open(9);
            Sell(*invoices, *stock, QStringLiteral("FV 2"));
            ASSERT_TRUE(CommitChangedData());
            journalBytes = TTempProgramFolder::ReadFile(journal);
            ASSERT_FALSE(journalBytes.isEmpty());
            if (!atStart) {
                invoices->Unload();
                ASSERT_TRUE(QFile::rename(file, moved));
                m_ui.ExpectMessage(true, QStringLiteral(u"Nie ma pliku danych ") + file);
                EXPECT_EQ(invoices->Count(), 0);
                EXPECT_TRUE(m_ui.AllAnswered());
                Sell(*invoices, *stock, QStringLiteral("FV 3"));
                EXPECT_TRUE(CommitChangedData());
                EXPECT_FALSE(AnyListLeftUnsaved());
            }
        }
        if (atStart) {
            ASSERT_TRUE(QFile::rename(file, moved));
            m_ui.ExpectMessage(true, QStringLiteral(u"Nie ma pliku danych ") + file);
            auto invoices = Open(7);
            auto stock = Open(9);
            EXPECT_TRUE(m_ui.AllAnswered());
            EXPECT_EQ(Names(*invoices), QStringList());
            Sell(*invoices, *stock, QStringLiteral("FV 3"));
            EXPECT_TRUE(CommitChangedData());
            EXPECT_FALSE(AnyListLeftUnsaved());
        }
        ASSERT_EQ(m_ui.Messages().size(), shown + 1) << m_ui.Messages().join(u'\n').toStdString();
        const QString told = m_ui.Messages().last();
        EXPECT_TRUE(told.contains(QStringLiteral(u"Potwierdzonych zapisów w dzienniku: 1."))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral(u"Zaczynam nową, pustą bazę"))) << told.toStdString();

        // Kept aside byte for byte; read with the file it extends, it gives
        // back what it confirmed.
        const QDir folder(CurrentIdentityFolder);
        const QStringList aside = folder.entryList({QStringLiteral(u"Faktury.dat.dopisane.oryginał-*")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(told.contains(folder.filePath(aside.first()))) << told.toStdString();
        EXPECT_EQ(TTempProgramFolder::ReadFile(folder.filePath(aside.first())), journalBytes);
        const QString here = CurrentIdentityFolder;
        CurrentIdentityFolder = here + QStringLiteral("odzysk/");
        QDir().mkpath(CurrentIdentityFolder);
        ASSERT_TRUE(QFile::copy(moved, CurrentIdentityFolder + QStringLiteral("Faktury.dat")));
        ASSERT_TRUE(QFile::copy(folder.filePath(aside.first()), CurrentIdentityFolder + QStringLiteral("Faktury.dat.dopisane")));
        EXPECT_EQ(Names(*Open(7)), (QStringList{"FV 1", "FV 2"}));
        CurrentIdentityFolder = here;

        // A new start reads the new base with the sale, and the stock as
        // both sales left it; nothing more is told.
        const auto read = ReadAnew();
        EXPECT_EQ(read.first, QStringList{"FV 3"});
        EXPECT_EQ(read.second, Money::FromInteger(98));
        EXPECT_EQ(m_ui.Messages().size(), shown + 1) << m_ui.Messages().join(u'\n').toStdString();
    }
    CurrentIdentityFolder = identity;
}

// A save that finds its file gone and beside its name a journal it cannot
// keep aside (here a folder of that name) never returns as if it had
// worked: it is told, the list stays changed, and what it holds goes to the
// file's ".err" beside it.
TEST_F(StepOfTwoLists, ASaveWhoseFileIsGoneNeverSeemsToHaveWorked)
{
    auto invoices = Open(7);
    Add(*invoices, QStringLiteral("FV 2"));
    const QString file = invoices->FileName;
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(JournalNameOf(file)));
    m_ui.ExpectMessage(true, QStringLiteral(u"Nie udało się odłożyć dziennika"));
    m_ui.ExpectMessage(true, QStringLiteral(u"Niestety, zapisanie danych nie było możliwe."));
    EXPECT_FALSE(invoices->Save());
    EXPECT_TRUE(m_ui.AllAnswered());
    EXPECT_TRUE(invoices->DataChanged);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".err")));

    // The folder out of the way, the next save writes the file.
    ASSERT_TRUE(QDir(JournalNameOf(file)).removeRecursively());
    EXPECT_TRUE(invoices->Save());
    invoices->Unlock();
    EXPECT_EQ(Names(*Open(7)), (QStringList{"FV 1", "FV 2"}));
}

// A save of a locked list whose file was deleted by hand, a journal this
// copy did not write left beside its name: the journal is kept aside as
// found and told once, the list is written as a new base, and the list holds
// the new file's lock as it held the old one's.
TEST_F(StepOfTwoLists, ASaveWhoseFileIsGoneKeepsAForeignJournalAsideAndWritesANewBaseUnderItsLock)
{
    auto invoices = Open(7);
    Add(*invoices, QStringLiteral("FV 2"));
    ASSERT_TRUE(invoices->Locked);
    const QString file = invoices->FileName;
    ASSERT_TRUE(QFile::remove(file));
    ForeignJournalBeside(*invoices);
    const qsizetype shown = m_ui.Messages().size();
    m_ui.ExpectMessage(true, QStringLiteral(u"Nie ma pliku danych ") + file);
    EXPECT_TRUE(invoices->Save());
    EXPECT_TRUE(m_ui.AllAnswered());
    EXPECT_EQ(m_ui.Messages().size(), shown + 1) << m_ui.Messages().join(u'\n').toStdString();
    EXPECT_FALSE(invoices->DataChanged);
    EXPECT_TRUE(invoices->Locked);
    EXPECT_TRUE(LockHoldsFile(invoices->LockHandle, file));
    EXPECT_FALSE(QFileInfo::exists(JournalNameOf(file)));
    const QDir folder(CurrentIdentityFolder);
    const QStringList aside = folder.entryList({QStringLiteral(u"Faktury.dat.dopisane.oryginał-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TTempProgramFolder::ReadFile(folder.filePath(aside.first())), QByteArray("obcy dziennik"));
    invoices.reset();
    EXPECT_EQ(ReadAnew().first, (QStringList{"FV 1", "FV 2"}));
}

// A step that changed two lists whose commit together cannot be made (here
// a journal beside the stock that this copy did not write) writes neither
// of them alone, and the user is told which files were not saved and why;
// the changes stay marked and the next commit that can be made writes both.
TEST_F(StepOfTwoLists, ACommitOfTwoListsThatCannotBeMadeWritesNeither)
{
    auto invoices = Open(7);
    auto stock = Open(9);
    Sell(*invoices, *stock, QStringLiteral("FV 2"));
    const QString foreign = ForeignJournalBeside(*stock);
    const auto before = FolderBytes();

    m_ui.ExpectMessage(true, NotSavedText(*stock));
    EXPECT_FALSE(CommitChangedData());
    EXPECT_TRUE(m_ui.AllAnswered());
    const QString told = m_ui.Messages().last();
    EXPECT_TRUE(told.contains(QStringLiteral(u"żaden z tych plików nie został zapisany osobno"))) << told.toStdString();
    EXPECT_TRUE(told.contains(foreign)) << told.toStdString();
    EXPECT_TRUE(FolderBytes() == before);
    EXPECT_TRUE(AnyListLeftUnsaved());

    // Read anew: as before the step (the foreign journal told and kept aside
    // by the read of the stock).
    {
        const QString identity = CurrentIdentityFolder;
        CurrentIdentityFolder = m_home.Root() + QStringLiteral("kopia/");
        QDir().mkpath(CurrentIdentityFolder);
        for (const auto &[name, bytes] : before)
            WriteBytes(CurrentIdentityFolder + name, bytes);
        m_ui.ExpectMessage(true, QStringLiteral(u"nie został dołączony do pliku danych w całości"));
        const auto read = ReadAnew();
        EXPECT_EQ(read.first, QStringList{"FV 1"});
        EXPECT_EQ(read.second, Money::FromInteger(100));
        CurrentIdentityFolder = identity;
    }

    // The cause gone, the next commit writes both together.
    ASSERT_TRUE(QFile::remove(foreign));
    EXPECT_TRUE(CommitChangedData());
    invoices.reset();
    stock.reset();
    const auto read = ReadAnew();
    EXPECT_EQ(read.first, (QStringList{"FV 1", "FV 2"}));
    EXPECT_EQ(read.second, Money::FromInteger(99));
}

// A commit of several lists not made leaves them marked changed. The saves
// of every list (Ctrl+S with the options record, the end of the program,
// the save before files are copied or packed) and the save of a list let go
// then write them through one commit as well: neither file alone (the
// invoice without the stock it took off, or the other way round), and the
// user is told each time, once; the end of the program is given the text to
// tell. The cause gone, the next save of every list writes both.
TEST_F(StepOfTwoLists, ASaveOfEveryListWritesNoneOfACommitNotMadeAlone)
{
    auto invoices = Open(7);
    auto stock = Open(9);
    Sell(*invoices, *stock, QStringLiteral("FV 2"));
    const QString foreign = ForeignJournalBeside(*stock);
    // The options record known (it lies in this folder), so that Ctrl+S
    // writes it when it may.
    SharedIniFileName();
    const QString told = NotSavedText(*stock);
    m_ui.ExpectMessage(true, told);
    ASSERT_FALSE(CommitChangedData());
    const auto before = FolderBytes();

    struct TRoad {
        const char *What;
        std::function<bool()> Save;
        bool Shown; // else in the text given back
    };
    QString notSaved;
    const QList<TRoad> roads{
        {"every list saved, the journals folded in", [] { return SaveAllLists(); }, true},
        {"every list and the options record (Ctrl+S)",
         [] {
             SaveAllData();
             return !AnyListLeftUnsaved();
         },
         true},
        {"every list and the options record as the menu's command (Ctrl+S), whose end commits as well",
         [] {
             {
                 const TCommitStepScope command;
                 SaveAllData();
             }
             return CommitChangedData();
         },
         true},
        {"every list at the end of the program", [&notSaved] { return SaveAllLists(TJournalled::Leave, &notSaved); },
         false},
        {"the invoices let go as a module is left",
         [&invoices] {
             invoices->SaveAndUnlock();
             invoices->Relock();
             return ListChangesDurable(*invoices);
         },
         true},
    };
    for (const TRoad &road : roads) {
        SCOPED_TRACE(road.What);
        const qsizetype shown = m_ui.Messages().size();
        notSaved.clear();
        if (road.Shown)
            m_ui.ExpectMessage(true, told);
        EXPECT_FALSE(road.Save());
        EXPECT_TRUE(m_ui.AllAnswered());
        EXPECT_EQ(m_ui.Messages().size(), shown + (road.Shown ? 1 : 0)) << m_ui.Messages().join(u'\n').toStdString();
        EXPECT_EQ(notSaved.contains(told), !road.Shown) << notSaved.toStdString();
        EXPECT_TRUE(FolderBytes() == before) << "a file written alone";
        EXPECT_TRUE(AnyListLeftUnsaved());
    }
    EXPECT_TRUE(OptionsSaveHeldBack()) << "the counters wait for the documents they number";

    ASSERT_TRUE(QFile::remove(foreign));
    EXPECT_TRUE(SaveAllLists());
    EXPECT_FALSE(AnyListLeftUnsaved());
    invoices.reset();
    stock.reset();
    const auto read = ReadAnew();
    EXPECT_EQ(read.first, (QStringList{"FV 1", "FV 2"}));
    EXPECT_EQ(read.second, Money::FromInteger(99));
}

} // namespace DataCommitTestFile
