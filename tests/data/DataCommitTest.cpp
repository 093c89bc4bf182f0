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
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace DataCommitTestFile
