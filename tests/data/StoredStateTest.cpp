// A data file's stored state taken for a copy of it (a backup): the file and
// its journal of additions as one state, under the file's lock, or read
// while another copy holds the file and taken only when the reads agree.
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericSlotAccess.h"
#include "data/DataCommit.h"
#include "data/DataFile.h"
#include "data/GenericItems.h"
#include "data/JournalInternal.h"
#include "data/ListJournal.h"
#include "core/Crc32c.h"
#include "data/StoredState.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <future>
#include <thread>

#include <gtest/gtest.h>


namespace StoredStateTestFile {

namespace {

class StoredState : public ::testing::Test {
protected:
    ~StoredState() override { SetStoredStateRetryHook({}); }
    static std::unique_ptr<tVqxList> Open()
    {
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        list->Relock();
        return list;
    }
    static void Add(tVqxList &list, const QString &name)
    {
        auto *item = new TvqxGenericItem;
        NumberedSlots(*item).SetStr(0, name);
        list.Add(item);
    }
    static QStringList Names(tVqxList &list)
    {
        QStringList names;
        for (qsizetype i = 0; i < list.Count(); ++i)
            names << NumberedSlots(*static_cast<TvqxGenericItem *>(list.GetItem(i))).GetStr(0);
        return names;
    }
    static void Write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray Read(const QString &path) { return TTempProgramFolder::ReadFile(path); }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home};
};

} // namespace

TEST_F(StoredState, TheFileAndItsJournalAreTakenAsOneStateFreeOrHeldAndReadBackWhole)
{
    auto list = Open();
    const QString file = list->FileName;
    Add(*list, QStringLiteral("A"));
    Add(*list, QStringLiteral("B"));
    ASSERT_TRUE(CommitChangedData());
    ASSERT_TRUE(QFileInfo::exists(JournalNameOf(file)));

    // Held by the list (as another copy would hold it), then free.
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "free");
        if (!held)
            list->Unlock();
        TStoredState state;
        QString error;
        ASSERT_EQ(TakeStoredState(file, state, error), TStoredStateResult::Taken) << error.toStdString();
        EXPECT_EQ(state.File, Read(file));
        EXPECT_TRUE(state.HasJournal);
        EXPECT_EQ(state.Journal, Read(JournalNameOf(file)));
        // Free, it was taken under its lock, which is released again.
        EXPECT_FALSE(IsDataFileBusy(file) && !held);
        // Taken into a copy as it is read, the file never held whole: the
        // same state, the copy's size and sum counted on the way.
        TStoredState copied;
        copied.CopyTo = m_home.Root() + (held ? QStringLiteral("kopia-held.dat") : QStringLiteral("kopia-free.dat"));
        ASSERT_EQ(TakeStoredState(file, copied, error), TStoredStateResult::Taken) << error.toStdString();
        EXPECT_TRUE(copied.File.isEmpty());
        EXPECT_EQ(Read(copied.CopyTo), state.File);
        EXPECT_EQ(copied.CopySize, state.File.size());
        EXPECT_EQ(copied.CopySum, Crc32c(state.File.constData(), state.File.size()));
        EXPECT_EQ(copied.FileStamp, state.FileStamp);
        EXPECT_TRUE(copied.HasJournal);
        EXPECT_EQ(copied.Journal, state.Journal);

        // The pair put in another folder reads as the list was stored.
        const QString other = m_home.Root() + (held ? QStringLiteral("held/") : QStringLiteral("free/"));
        QDir().mkpath(other);
        Write(other + QStringLiteral("Faktury.dat"), state.File);
        Write(JournalNameOf(other + QStringLiteral("Faktury.dat")), state.Journal);
        tVqxGenericLIst copy;
        copy.FileName = other + QStringLiteral("Faktury.dat");
        copy.Kind = 7;
        copy.Load();
        EXPECT_EQ(Names(copy), (QStringList{"A", "B"}));
        copy.Unlock();
    }
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(QLatin1Char('\n')).toStdString();

    // Without a journal: the file alone; no file: missing.
    QFile::remove(JournalNameOf(file));
    TStoredState state;
    QString error;
    ASSERT_EQ(TakeStoredState(file, state, error), TStoredStateResult::Taken);
    EXPECT_FALSE(state.HasJournal);
    EXPECT_EQ(state.File, Read(file));
    EXPECT_EQ(TakeStoredState(m_home.Root() + QStringLiteral("brak.dat"), state, error),
              TStoredStateResult::Missing);
    // A taking that ends otherwise leaves no copy.
    TStoredState copied;
    copied.CopyTo = m_home.Root() + QStringLiteral("kopia-brak.dat");
    EXPECT_EQ(TakeStoredState(m_home.Root() + QStringLiteral("brak.dat"), copied, error),
              TStoredStateResult::Missing);
    EXPECT_FALSE(QFileInfo::exists(copied.CopyTo));
}

TEST_F(StoredState, WhileAnotherCopyHoldsTheFileADamagedJournalIsTakenAsItLiesAndOneThatKeepsChangingIsNamed)
{
    auto list = Open();
    const QString file = list->FileName;
    const QString journal = JournalNameOf(file);

    // Damaged, and lying still: taken as it is (the copy read back keeps it
    // aside as the file itself would).
    Write(journal, QByteArray("VQXDOPISANE2 uszkodzony"));
    TStoredState state;
    QString error;
    ASSERT_EQ(TakeStoredState(file, state, error), TStoredStateResult::Taken) << error.toStdString();
    EXPECT_EQ(state.Journal, QByteArray("VQXDOPISANE2 uszkodzony"));

    // Never the same twice while the holder writes it: not taken, and who
    // holds the file is told. The holder's next form is put in place whole
    // between any two reads, so that the reads never agree however the
    // machine shares its time (when the wait ends decides nothing).
    int forms = 0;
    SetStoredStateRetryHook([&] { Write(journal, QByteArray("VQXDOPISANE2 ") + QByteArray::number(++forms)); });
    const TStoredStateResult result = TakeStoredState(file, state, error, 300);
    SetStoredStateRetryHook({});
    EXPECT_GT(forms, 0);
    EXPECT_EQ(result, TStoredStateResult::Busy);
    EXPECT_TRUE(error.contains(QStringLiteral(u"nie jest dostępny"))) << error.toStdString();
    EXPECT_TRUE(state.File.isEmpty());
    list->Unlock();
}


// The reads of several files taken together may run elsewhere (a thread,
// while the window answers): a commit record waiting in the folder is dealt
// with first, on the caller's thread, where its message may be shown, and
// the files are then taken under their locks by the runner given.
TEST_F(StoredState, TakenTogetherTheWaitingCommitIsDealtWithByTheCallerBeforeTheReadsRunElsewhere)
{
    auto list = Open();
    const QString file = list->FileName;
    Add(*list, QStringLiteral("A"));
    ASSERT_TRUE(CommitChangedData());
    list->Unlock();
    const QString group = JournalInternal::groupNameIn(QFileInfo(file).absolutePath());
    Write(group, QByteArray("VQXZATWIERDZ uszkodzony"));
    m_ui.ExpectMessage(true, QStringLiteral("jest uszkodzony"));

    bool recordLeftForTheReads = true;
    bool toldBeforeTheReads = false;
    bool readElsewhere = false;
    const TStoredStateReads runner = [&](const std::function<void()> &reads) {
        recordLeftForTheReads = NameTaken(group);
        toldBeforeTheReads = m_ui.AllAnswered();
        const std::thread::id caller = std::this_thread::get_id();
        std::async(std::launch::async, [&] {
            readElsewhere = std::this_thread::get_id() != caller;
            reads();
        }).get();
    };
    QList<TStoredFileState> taken;
    QString error;
    ASSERT_EQ(TakeStoredStatesTogether({file}, taken, error, 30000, runner), TStoredStateResult::Taken)
        << error.toStdString();
    EXPECT_TRUE(readElsewhere);
    EXPECT_FALSE(recordLeftForTheReads);
    EXPECT_TRUE(toldBeforeTheReads);
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.first().Result, TStoredStateResult::Taken);
    EXPECT_EQ(taken.first().State.File, Read(file));
    EXPECT_EQ(taken.first().State.Journal, Read(JournalNameOf(file)));
    EXPECT_FALSE(IsDataFileBusy(file));
}

} // namespace StoredStateTestFile
