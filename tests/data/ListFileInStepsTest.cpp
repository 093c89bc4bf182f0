// A list's file written whole a part at a time for a new order of its
// entries: a kill at any file-system call leaves the old order (with the
// journal beside the file) or the new one, never a mix and nothing lost;
// put in place, nothing of the list waits to be saved and its backup copy
// holds the state replaced; a list whose entries changed meanwhile gets
// nothing put in place. A move between two lists whose files were written
// so ahead, killed at any step of its commit, leaves both lists before the
// move or both after it.
#include "DataChild.h"
#include "DataTestSupport.h"

#include "data/CommitGroup.h"
#include "data/DataCommit.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/GenericSlotAccess.h"
#include "data/JournalFold.h"
#include "data/ListFileInSteps.h"
#include "data/ListJournal.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/KilledChildren.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace ListFileInStepsTestFile {

namespace {

class ListFileInSteps : public ::testing::Test {
protected:
    ~ListFileInSteps() override { SetDataFileWriteHook({}); }

    static std::unique_ptr<tVqxList> Open()
    {
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        list->Relock();
        return list;
    }
    // "Z" in the file, three large entries in the journal beside it (more
    // than a megabyte: the new file is written in several parts).
    QStringList FileWithJournal()
    {
        auto list = Open();
        AddPlainItem(*list, QStringLiteral("Z"));
        EXPECT_TRUE(list->Save());
        for (const char *name : {"A", "B", "C"}) {
            TvqxGenericItem *item = AddPlainItem(*list, QLatin1String(name));
            NumberedSlots(*item).SetStr(1, QString(500000, QChar(u'ż')));
            EXPECT_TRUE(CommitChangedData());
        }
        EXPECT_TRUE(QFileInfo::exists(JournalNameOf(list->FileName)));
        list->Unlock();
        return {QStringLiteral("Z"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    }
    static std::vector<TVqxPersistent *> Reversed(tVqxList &list)
    {
        std::vector<TVqxPersistent *> entries;
        for (qsizetype i = list.Count(); i-- > 0;)
            entries.push_back(list.RawItem(i));
        return entries;
    }
    static bool WriteWhole(TListFileInSteps &file)
    {
        QString error;
        bool whole = false;
        if (!file.Begin(error))
            return false;
        while (!whole)
            if (!file.Step(0, whole, error))
                return false;
        return file.Flush(error);
    }

    // A kill of a child at the occurrence-th call of a step; Done: the
    // change took effect by then (the file renamed, the commit's record made).
    struct TKill {
        const char *Step;
        int Occurrence;
        bool Done;
    };
    // One child a kill, each in a lane of its own holding a copy of the
    // files of source, doing mode and killed at its step; the lanes' folders.
    QStringList StartKilledLanes(const QString &mode, const QString &laneName, const QString &source,
                                 const QList<TKill> &kills, std::vector<std::unique_ptr<QProcess>> &children)
    {
        const QStringList files = QDir(source).entryList(QDir::Files | QDir::Hidden);
        QStringList lanes;
        for (qsizetype k = 0; k < kills.size(); ++k) {
            const QString lane = m_home.Root() + QStringLiteral("dane/%1%2/").arg(laneName).arg(k);
            QDir().mkpath(lane);
            for (const QString &name : files)
                QFile::copy(source + name, lane + name);
            lanes << lane;
            children.push_back(std::make_unique<QProcess>());
            StartDataChild(*children.back(),
                           {mode, lane, QLatin1String(kills[k].Step), QString::number(kills[k].Occurrence)});
        }
        return lanes;
    }
    // The child stopped at its kill's step (or said done when it has none)
    // and is killed there.
    static void KillAtItsStep(QProcess &child, const TKill &kill, const char *done)
    {
        QByteArray out;
        ASSERT_TRUE(ReadChildUntil(child, out, "\n")) << out.constData();
        EXPECT_EQ(out.trimmed(), qstrcmp(kill.Step, "none") == 0
                                     ? QByteArray(done)
                                     : QByteArray("AT ") + kill.Step + ' ' + QByteArray::number(kill.Occurrence));
        KillChild(child);
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home};
};

} // namespace

TEST_F(ListFileInSteps, AKillAtEveryFileSystemCallLeavesTheOldOrderOrTheNewNeverAMix)
{
    const QStringList names = FileWithJournal();
    QStringList reversed = names;
    std::reverse(reversed.begin(), reversed.end());
    const QString source = CurrentIdentityFolder;
    // Done: the rename was made.
    const QList<TKill> kills{{"temp", 1, false},         {"chunk", 1, false},       {"chunk", 3, false},
                             {"synced", 1, false},       {"backup", 1, false},      {"backup-beside", 1, false},
                             {"marked", 1, false},       {"renamed", 1, true},      {"after-rename", 1, true},
                             {"folder-synced", 1, true}, {"none", 1, true}};
    std::vector<std::unique_ptr<QProcess>> children;
    const QStringList lanes = StartKilledLanes(QStringLiteral("reorder"), QStringLiteral("Lane"), source, kills, children);
    for (qsizetype k = 0; k < kills.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "killed at " << kills[k].Step << " " << kills[k].Occurrence);
        ASSERT_NO_FATAL_FAILURE(KillAtItsStep(*children[size_t(k)], kills[k], "REORDERED"));

        CurrentIdentityFolder = lanes[k];
        {
            auto list = Open();
            EXPECT_EQ(PlainNames(*list), kills[k].Done ? reversed : names);
            if (kills[k].Done) {
                // The journal was folded into the new file.
                EXPECT_EQ(PlainNamesInFileAlone(list->FileName), reversed);
                EXPECT_FALSE(QFileInfo::exists(JournalNameOf(list->FileName)));
            }
            list->Unlock();
        }
        EXPECT_EQ(QDir(lanes[k]).entryList({QStringLiteral(u"*oryginał*"), QStringLiteral(u"*niezapisane*")},
                                           QDir::Files | QDir::Hidden),
                  QStringList());
        EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
    }
    CurrentIdentityFolder = source;
}

TEST_F(ListFileInSteps, PutInPlaceOnlyOverTheEntriesItWroteAndThenNothingWaits)
{
    const QStringList names = FileWithJournal();
    QStringList reversed = names;
    std::reverse(reversed.begin(), reversed.end());
    auto list = Open();
    const QString file = list->FileName;
    const QByteArray before = TTempProgramFolder::ReadFile(file);
    {
        // An entry added after the bytes were begun: they are another list's.
        TListFileInSteps steps(*list, Reversed(*list));
        QString error;
        ASSERT_TRUE(steps.Begin(error));
        AddPlainItem(*list, QStringLiteral("D"));
        // Written as far as it goes (flushed, if whole): never put in place.
        bool whole = false, stepped = true;
        while (stepped && !whole)
            stepped = steps.Step(0, whole, error);
        if (whole)
            steps.Flush(error);
        EXPECT_FALSE(steps.PutInPlace());
        EXPECT_FALSE(steps.Reordered());
        EXPECT_EQ(TTempProgramFolder::ReadFile(file), before);
        EXPECT_EQ(PlainNames(*list), names + QStringList{QStringLiteral("D")});
        RetireObject(list->Remove(list->GetItem(4)));
    }
    TListFileInSteps steps(*list, Reversed(*list));
    ASSERT_TRUE(WriteWhole(steps));
    // Nothing of the list changed before the put.
    EXPECT_EQ(PlainNames(*list), names);
    ASSERT_TRUE(steps.PutInPlace());
    EXPECT_TRUE(steps.Reordered());
    EXPECT_EQ(PlainNames(*list), reversed);
    EXPECT_TRUE(ListChangesDurable(*list));
    EXPECT_EQ(list->DataChanged, 0);
    EXPECT_EQ(PlainNamesInFileAlone(file), reversed);
    EXPECT_FALSE(QFileInfo::exists(JournalNameOf(file)));
    // The lock passed to the new file; the temporary files are gone.
    EXPECT_TRUE(list->Locked);
    EXPECT_TRUE(LockHoldsFile(list->LockHandle, file));
    EXPECT_EQ(QDir(CurrentIdentityFolder).entryList({QStringLiteral(".Faktury.dat.*")}, QDir::Files | QDir::Hidden),
              QStringList());
    list->Unlock();
    list.reset();
    // The backup copy with its journal is the state replaced.
    const QString source = CurrentIdentityFolder;
    const QString lane = m_home.Root() + QStringLiteral("dane/Kopia/");
    QDir().mkpath(lane);
    ASSERT_TRUE(QFile::copy(BackupCopyNameOf(file), lane + QStringLiteral("Faktury.dat")));
    ASSERT_TRUE(QFile::copy(JournalNameOf(BackupCopyNameOf(file)), JournalNameOf(lane + QStringLiteral("Faktury.dat"))));
    CurrentIdentityFolder = lane;
    {
        auto copy = Open();
        EXPECT_EQ(PlainNames(*copy), names);
        copy->Unlock();
    }
    CurrentIdentityFolder = source;
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
}

// The list given its new order where its entries stand holds what its new
// file holds, read fresh: the same entries in the same order, the picked
// one still picked, none given up.
TEST_F(ListFileInSteps, ReorderedWhereTheEntriesStandTheListIsItsFileReadFresh)
{
    FileWithJournal();
    auto list = Open();
    std::vector<TVqxPersistent *> before;
    for (qsizetype i = 0; i < list->Count(); ++i)
        before.push_back(list->RawItem(i));
    tVqxObject *picked = list->GetItem(1);
    list->SetCurrent(picked);
    const qsizetype retired = RetiredObjectCount();
    TListFileInSteps steps(*list, std::vector<qsizetype>{2, 0, 3, 1});
    ASSERT_TRUE(WriteWhole(steps));
    // As the program puts it: on a thread of its own, the list given its
    // new order only after the file is in place; no journal fold meanwhile.
    const QByteArray fileBefore = TTempProgramFolder::ReadFile(list->FileName);
    ASSERT_TRUE(steps.PreparePut(true));
    std::thread([&steps] { steps.MakePut(); }).join();
    EXPECT_NE(TTempProgramFolder::ReadFile(list->FileName), fileBefore);
    EXPECT_FALSE(QFileInfo::exists(JournalNameOf(list->FileName)));
    for (qsizetype i = 0; i < 4; ++i)
        EXPECT_EQ(list->RawItem(i), before[size_t(i)]);
    EXPECT_EQ(FoldJournalsStep(0, true), TFoldStep::Working);
    ASSERT_TRUE(steps.FinishPut());
    const QStringList fresh = PlainNamesInFileAlone(list->FileName);
    EXPECT_EQ(fresh, (QStringList{"B", "Z", "C", "A"}));
    EXPECT_TRUE(steps.Reordered());
    EXPECT_TRUE(ListChangesDurable(*list));
    EXPECT_TRUE(LockHoldsFile(list->LockHandle, list->FileName));
    EXPECT_EQ(PlainNames(*list), fresh);
    for (qsizetype i = 0; i < 4; ++i)
        EXPECT_EQ(list->RawItem(i), before[size_t(std::vector<qsizetype>{2, 0, 3, 1}[size_t(i)])]);
    EXPECT_EQ(list->GetCurrent(), picked);
    EXPECT_EQ(RetiredObjectCount(), retired);
    list->Unlock();
    list.reset();
    auto again = Open();
    EXPECT_EQ(PlainNames(*again), fresh);
    again->Unlock();
}

// The move as the program makes it: the commit made on another thread,
// only then the entries handed over in memory, then the renames; each list
// holds what its file read fresh holds, the entries the same objects.
TEST_F(ListFileInSteps, AMoveCommittedOnAThreadThenMadeInMemoryEqualsTheFilesReadFresh)
{
    FileWithJournal();
    auto from = Open();
    auto to = tVqxList::CreateForKind<tVqxGenericLIst>(9);
    to->Relock();
    AddPlainItem(*to, QStringLiteral("X"));
    ASSERT_TRUE(to->Save());
    std::vector<TVqxPersistent *> toEntries{to->RawItem(0)}, kept;
    for (qsizetype i = 0; i < from->Count(); ++i)
        (i == 1 || i == 3 ? toEntries : kept).push_back(from->RawItem(i));
    TListFileInSteps toFile(*to, toEntries), fromFile(*from, kept);
    ASSERT_TRUE(WriteWhole(toFile));
    ASSERT_TRUE(WriteWhole(fromFile));
    TListFilesCommit commit({&toFile, &fromFile});
    QString why;
    ASSERT_TRUE(commit.Prepare(why)) << why.toStdString();
    // Nothing in memory changed before the commit is made.
    EXPECT_EQ(PlainNames(*from), (QStringList{"Z", "A", "B", "C"}));
    bool made = false;
    std::thread([&] { made = commit.Make(why); }).join();
    ASSERT_TRUE(made) << why.toStdString();
    ASSERT_TRUE(from->MoveEntriesTo(*to, {1, 3}));
    from->MarkModified();
    to->MarkModified();
    // The renames on a thread of their own too: the files in place and the
    // record gone before the lists take in what they left.
    const QByteArray toBefore = TTempProgramFolder::ReadFile(to->FileName);
    ASSERT_TRUE(commit.BeginFinish());
    std::thread([&commit] { commit.MakeFinish(); }).join();
    EXPECT_NE(TTempProgramFolder::ReadFile(to->FileName), toBefore);
    EXPECT_EQ(QDir(CurrentIdentityFolder).entryList({QStringLiteral(u"*.grupa")}, QDir::Files | QDir::Hidden),
              QStringList());
    // A list acted on meanwhile takes in what its renames left first: its
    // new file is its own, not another copy's change to read again.
    EXPECT_EQ(to->Count(), 3);
    EXPECT_TRUE(ListChangesDurable(*to));
    EXPECT_TRUE(LockHoldsFile(to->LockHandle, to->FileName));
    ASSERT_TRUE(commit.EndFinish());
    EXPECT_EQ(PlainNames(*from), PlainNamesInFileAlone(from->FileName));
    EXPECT_EQ(PlainNames(*to), PlainNamesInFileAlone(to->FileName));
    EXPECT_EQ(PlainNames(*to), (QStringList{"X", "A", "C"}));
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_EQ(to->RawItem(i), toEntries[size_t(i)]);
    EXPECT_TRUE(ListChangesDurable(*from));
    EXPECT_TRUE(ListChangesDurable(*to));
    EXPECT_EQ(QDir(CurrentIdentityFolder).entryList({QStringLiteral(u"*.grupa")}, QDir::Files | QDir::Hidden),
              QStringList());
    from->Unlock();
    to->Unlock();
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
}

TEST_F(ListFileInSteps, AMoveWrittenAheadKilledAtEveryStepLeavesBothListsBeforeOrBothAfter)
{
    const QStringList invoices = FileWithJournal();
    {
        auto stock = tVqxList::CreateForKind<tVqxGenericLIst>(9);
        stock->Relock();
        AddPlainItem(*stock, QStringLiteral("X"));
        ASSERT_TRUE(stock->Save());
        stock->Unlock();
    }
    const QStringList before = invoices + QStringList{QStringLiteral("|"), QStringLiteral("X")};
    const QStringList after{QStringLiteral("Z"), QStringLiteral("B"), QStringLiteral("|"),
                            QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("C")};
    const QString source = CurrentIdentityFolder;
    // Done: the commit's record was written.
    const QList<TKill> kills{{"temp", 2, false},         {"chunk", 3, false},        {"synced", 2, false},
                             {"written", 1, false},      {"made", 1, true},          {"confirmed", 1, true},
                             {"backup", 1, true},        {"marked", 1, true},        {"renamed", 1, true},
                             {"folder-synced", 1, true}, {"backup", 2, true},        {"marked", 2, true},
                             {"renamed", 2, true},       {"folder-synced", 2, true}, {"none", 1, true}};
    std::vector<std::unique_ptr<QProcess>> children;
    const QStringList lanes = StartKilledLanes(QStringLiteral("moveahead"), QStringLiteral("Ruch"), source, kills, children);
    for (qsizetype k = 0; k < kills.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "killed at " << kills[k].Step << " " << kills[k].Occurrence);
        ASSERT_NO_FATAL_FAILURE(KillAtItsStep(*children[size_t(k)], kills[k], "MOVED"));

        CurrentIdentityFolder = lanes[k];
        {
            auto from = Open();
            auto to = tVqxList::CreateForKind<tVqxGenericLIst>(9);
            to->Relock();
            EXPECT_EQ(PlainNames(*from) + QStringList{QStringLiteral("|")} + PlainNames(*to),
                      kills[k].Done ? after : before);
            from->Unlock();
            to->Unlock();
        }
        // Nothing of the commit is left beside the files.
        EXPECT_EQ(QDir(lanes[k]).entryList({QStringLiteral(u"*.grupa"), QStringLiteral(u"*oryginał*"),
                                            QStringLiteral(u"*niezapisane*")},
                                           QDir::Files | QDir::Hidden),
                  QStringList());
        EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
    }
    CurrentIdentityFolder = source;
}

} // namespace ListFileInStepsTestFile
