// The journal of additions beside a data file: appended objects are made
// durable without writing the file whole, read back and folded in at the
// next load; a torn or stale journal loses nothing that was durable.
#include "DataTestSupport.h"

#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataCommit.h"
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

namespace ListJournalTestFile {

namespace {

class ListJournal : public ::testing::Test {
protected:
    // The invoices list read from its file and holding its lock, as the
    // module shows it.
    static std::unique_ptr<tVqxList> Open()
    {
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        list->Relock();
        return list;
    }
    static TvqxGenericItem *Add(tVqxList &list, const QString &name)
    {
        auto *item = new TvqxGenericItem;
        item->SetStr(0, name);
        list.Add(item);
        return item;
    }
    static QStringList Names(tVqxList &list)
    {
        QStringList names;
        for (qsizetype i = 0; i < list.Count(); ++i)
            names << static_cast<TvqxGenericItem *>(list.GetItem(i))->GetStr(0);
        return names;
    }
    static QStringList NamesInFileAlone(const QString &fileName)
    {
        tVqxGenericLIst read;
        read.LoadFromFile(fileName, false);
        QStringList names;
        for (qsizetype i = 0; i < read.RawCount(); ++i)
            names << static_cast<TvqxGenericItem *>(read.GetItem(i))->GetStr(0);
        return names;
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home};
};

} // namespace

TEST_F(ListJournal, AdditionsAreJournalledAndFoldedInAtTheNextLoad)
{
    QString file, journal;
    {
        auto list = Open();
        file = list->FileName;
        journal = JournalNameOf(file);
        const TFileStamp written = FileStampOf(file);
        Add(*list, QStringLiteral("A"));
        ASSERT_TRUE(CommitChangedData());

        // Additions, and changes of one of them before and after it was
        // journalled: the journal, the file untouched.
        TvqxGenericItem *b = Add(*list, QStringLiteral("B"));
        b->SetStr(1, QStringLiteral("zmienione przed zapisem"));
        b->Changed();
        Add(*list, QStringLiteral("C"));
        ASSERT_TRUE(CommitChangedData());
        EXPECT_FALSE(AnyListLeftUnsaved());
        b->SetStr(1, QStringLiteral("zmienione po dodaniu"));
        b->Changed();
        EXPECT_TRUE(AnyListLeftUnsaved());
        ASSERT_TRUE(CommitChangedData());
        EXPECT_TRUE(FileStampOf(file) == written);
        EXPECT_TRUE(QFileInfo::exists(journal));
        // The moments that save every changed list still write it whole.
        EXPECT_TRUE(list->DataChanged);
        // Killed here: nothing else is written.
        list->Unlock();
    }
    auto again = Open();
    EXPECT_EQ(Names(*again), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(static_cast<TvqxGenericItem *>(again->GetItem(1))->GetStr(1), QStringLiteral("zmienione po dodaniu"));
    // Folded in: the file holds them and the journal is gone.
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(NamesInFileAlone(file), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(m_ui.Messages().isEmpty());
}

TEST_F(ListJournal, AnyOtherChangeIsAFullSave)
{
    auto list = Open();
    Add(*list, QStringLiteral("A"));
    TvqxGenericItem *b = Add(*list, QStringLiteral("B"));
    ASSERT_TRUE(list->Save());
    const QString journal = JournalNameOf(list->FileName);

    const auto expectFullSave = [&](const QStringList &expected) {
        const TFileStamp before = FileStampOf(list->FileName);
        ASSERT_TRUE(CommitChangedData());
        EXPECT_FALSE(FileStampOf(list->FileName) == before);
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(NamesInFileAlone(list->FileName), expected);
    };
    // A change of an object in the file, with an addition.
    Add(*list, QStringLiteral("C"));
    b->SetStr(0, QStringLiteral("B2"));
    b->Changed();
    expectFullSave({"A", "B2", "C"});
    // A deletion of an object added since.
    TvqxGenericItem *d = Add(*list, QStringLiteral("D"));
    RetireObject(list->Remove(d));
    expectFullSave({"A", "B2", "C"});
    // A list marked by hand.
    Add(*list, QStringLiteral("E"));
    list->MarkModified();
    expectFullSave({"A", "B2", "C", "E"});
}

TEST_F(ListJournal, ATornOrStaleJournalLosesNothingDurable)
{
    QString file, journal;
    {
        auto list = Open();
        file = list->FileName;
        journal = JournalNameOf(file);
        Add(*list, QStringLiteral("A"));
        ASSERT_TRUE(CommitChangedData());
        Add(*list, QStringLiteral("B"));
        ASSERT_TRUE(CommitChangedData());
        // A crash in the middle of the next append left part of a record.
        const QByteArray intact = TTempProgramFolder::ReadFile(journal);
        {
            QFile f(journal);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(QByteArray("\x40\x00\x00\x00\x12\x34", 6));
        }
        // The next append cuts it back first.
        Add(*list, QStringLiteral("C"));
        ASSERT_TRUE(CommitChangedData());
        EXPECT_TRUE(TTempProgramFolder::ReadFile(journal).startsWith(intact));
        // And a record cut short at the end is left out.
        QFile f(journal);
        ASSERT_TRUE(f.resize(f.size() - 3));
        list->Unlock();
    }
    {
        auto list = Open();
        EXPECT_EQ(Names(*list), (QStringList{"A", "B"}));
        list->Unlock();
    }

    // A journal written for an older file (the file written whole since) is
    // left out and removed.
    const QByteArray staleHeader = [&] {
        auto list = Open();
        Add(*list, QStringLiteral("C"));
        EXPECT_TRUE(CommitChangedData());
        const QByteArray bytes = TTempProgramFolder::ReadFile(journal);
        EXPECT_TRUE(list->Save());
        list->Unlock();
        return bytes;
    }();
    m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat.dopisane"), staleHeader);
    auto list = Open();
    EXPECT_EQ(Names(*list), (QStringList{"A", "B", "C"}));
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(m_ui.Messages().isEmpty());
}

} // namespace ListJournalTestFile
