// Folding a journal into its file where no one waits: a run takes the
// journal over and appends to it, ends without writing anything, and the
// idle program folds it in, so that the data files alone are at most the
// last run behind; a fold killed at any file-system call loses nothing and
// tells nothing; the backup copy of a full save holds the state it replaces.
#include "DataChild.h"
#include "DataTestSupport.h"

#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "data/DataCommit.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/GenericSlotAccess.h"
#include "data/JournalFold.h"
#include "data/JournalInternal.h"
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

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>

namespace JournalFoldTestFile {

namespace {

class JournalFold : public ::testing::Test {
protected:
    ~JournalFold() override
    {
        SetDataFileWriteHook({});
        JournalInternal::SetJournalCallFaults({});
    }

    static std::unique_ptr<tVqxList> Open()
    {
        auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
        list->Relock();
        return list;
    }
    static TvqxGenericItem *Add(tVqxList &list, const QString &name, int padding = 0)
    {
        TvqxGenericItem *item = AddPlainItem(list, name);
        if (padding > 0)
            NumberedSlots(*item).SetStr(1, QString(padding, QChar(u'ż')));
        return item;
    }
    static QStringList Names(tVqxList &list) { return PlainNames(list); }
    // The file read as a copy of it alone would be: without its journal.
    static QStringList NamesInFileAlone(const QString &fileName) { return PlainNamesInFileAlone(fileName); }
    // The idle program's fold, driven to its end.
    static TFoldStep FoldNow()
    {
        TFoldStep step = TFoldStep::Working;
        while (step == TFoldStep::Working)
            step = FoldJournalsStep(qint64(1) << 40, true);
        return step;
    }
    // The identity's folder with nothing in it.
    void EmptyIdentityFolder()
    {
        QDir folder(CurrentIdentityFolder);
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
            folder.remove(name);
    }
    // The side files of the identity's folder that only a change set aside
    // or a journal kept aside leave.
    static QStringList SetAsideOrKeptAside()
    {
        return QDir(CurrentIdentityFolder)
            .entryList({QStringLiteral(u"*niezapisane*"), QStringLiteral(u"*oryginał*")}, QDir::Files | QDir::Hidden);
    }
    static QString ErrorLogText()
    {
        QFile log(ErrorLogFileName());
        return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks m_ui;
    TDataFixture m_data{m_home};
};

} // namespace

// Fifty runs of the program, each adding entries at OKs: each takes the
// journal the run before left over (the read writes nothing) and appends its
// first OK to it (the file is not written); while it is idle the journal is
// folded in; its last OK appends to a new journal, and its end writes
// nothing (nor does the end of a run that only read). The file alone then
// lacks only the last run's last OK; the backup copy of a later full save,
// read with the journal beside it, is the state that save replaced.
TEST_F(JournalFold, FiftyRunsLeaveTheFileAtMostTheLastRunBehind)
{
    QString file;
    QStringList added;
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        auto list = Open();
        file = list->FileName;
        const QString journal = JournalNameOf(file);
        // The read took the journal the run before left over (a run that
        // only read leaves none: it was folded in while idle): nothing waits
        // to be saved.
        EXPECT_EQ(QFileInfo::exists(journal), run > 0 && run % 7 != 4);
        EXPECT_TRUE(ListChangesDurable(*list));
        EXPECT_EQ(Names(*list), added);
        const bool onlyReads = run % 7 == 3;
        if (!onlyReads) {
            // The run's first OK appends to the journal taken over.
            const TFileStamp read = FileStampOf(file);
            added << QStringLiteral("R%1").arg(run);
            Add(*list, added.last());
            ASSERT_TRUE(CommitChangedData());
            EXPECT_TRUE(FileStampOf(file) == read) << "the OK wrote the file whole";
        }
        // Idle: the journal is folded in (the file written whole once).
        if (QFileInfo::exists(journal)) {
            EXPECT_EQ(FoldNow(), TFoldStep::Folded);
            EXPECT_FALSE(QFileInfo::exists(journal));
            EXPECT_EQ(NamesInFileAlone(file), added);
        }
        EXPECT_EQ(FoldNow(), TFoldStep::Idle);
        if (!onlyReads) {
            // An OK after the fold appends again.
            const TFileStamp folded = FileStampOf(file);
            added << QStringLiteral("S%1").arg(run);
            Add(*list, added.last());
            ASSERT_TRUE(CommitChangedData());
            EXPECT_TRUE(FileStampOf(file) == folded) << "the OK wrote the file whole";
        }
        // The end of the run writes nothing.
        const TFileStamp ended = FileStampOf(file), journalEnded = FileStampOf(journal);
        list->Unlock();
        SaveAllLists(TJournalled::Leave);
        EXPECT_TRUE(FileStampOf(file) == ended);
        EXPECT_TRUE(FileStampOf(journal) == journalEnded);
    }
    // The data files alone: only the last run's last OK is missing.
    EXPECT_EQ(NamesInFileAlone(file), added.mid(0, added.size() - 1));

    // A full save (an entry deleted) says why in the log; its backup copy
    // with the journal beside it holds the state it replaced.
    auto list = Open();
    EXPECT_EQ(Names(*list), added);
    RetireObject(list->Remove(list->GetItem(0)));
    ASSERT_TRUE(CommitChangedData());
    EXPECT_TRUE(ErrorLogText().contains(QStringLiteral("Zapisuj") + QChar(0xea) + QStringLiteral(" ca")))
        << ErrorLogText().toStdString();
    EXPECT_EQ(NamesInFileAlone(file), added.mid(1));
    list->Unlock();
    list.reset();
    const QString copy = BackupCopyNameOf(file);
    ASSERT_TRUE(QFileInfo::exists(JournalNameOf(copy)));
    const QByteArray copyBytes = TTempProgramFolder::ReadFile(copy);
    const QByteArray copyJournal = TTempProgramFolder::ReadFile(JournalNameOf(copy));
    QFile::remove(file);
    m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat"), copyBytes);
    m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat.dopisane"), copyJournal);
    auto restored = Open();
    EXPECT_EQ(Names(*restored), added);
    restored->Unlock();
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
}

// A change of the list while its fold is under way (an OK appending to the
// journal between two parts) drops the fold: nothing is written, the file
// and journal stay, and the next idle moment folds in everything; its
// backup copy with the journal beside it is the state the fold replaced.
TEST_F(JournalFold, AChangeDuringTheFoldDropsItAndTheNextFoldTakesAll)
{
    auto list = Open();
    const QString file = list->FileName;
    for (int i = 0; i < 300; ++i)
        Add(*list, QStringLiteral("Z%1").arg(i), 2000);
    ASSERT_TRUE(list->Save());
    Add(*list, QStringLiteral("A"));
    ASSERT_TRUE(CommitChangedData());
    const TFileStamp before = FileStampOf(file);
    // The first part only: the image is far from built.
    ASSERT_EQ(FoldJournalsStep(0), TFoldStep::Working);
    Add(*list, QStringLiteral("B"));
    ASSERT_TRUE(CommitChangedData());
    EXPECT_EQ(FoldJournalsStep(0), TFoldStep::Dropped);
    EXPECT_TRUE(FileStampOf(file) == before);
    EXPECT_TRUE(QFileInfo::exists(JournalNameOf(file)));
    EXPECT_EQ(FoldNow(), TFoldStep::Folded);
    // The dropped fold's file is gone too.
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList({QStringLiteral(".Faktury.dat.*")}, QDir::Files | QDir::Hidden),
              QStringList());
    const QStringList names = NamesInFileAlone(file);
    ASSERT_EQ(names.size(), 302);
    EXPECT_EQ(names.mid(300), (QStringList{"A", "B"}));
    list->Unlock();
    list.reset();
    // The fold's backup copy keeps the journal it folded in beside it (copied
    // by the fold's own thread ahead of the swap, nothing of it left behind):
    // the two are the state the fold replaced.
    const QString copy = BackupCopyNameOf(file);
    ASSERT_TRUE(QFileInfo::exists(JournalNameOf(copy)));
    EXPECT_EQ(NamesInFileAlone(copy).size(), 300);
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList({QStringLiteral(".Kopia Faktury.dat*")}, QDir::Files | QDir::Hidden),
              QStringList());
    const QByteArray copyBytes = TTempProgramFolder::ReadFile(copy);
    const QByteArray copyJournal = TTempProgramFolder::ReadFile(JournalNameOf(copy));
    QFile::remove(file);
    m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat"), copyBytes);
    m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat.dopisane"), copyJournal);
    auto restored = Open();
    EXPECT_EQ(Names(*restored), names);
    restored->Unlock();
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
}

// The fold killed at each of its file-system calls (the temporary file
// made, each part written, flushed, the backup copy and the journal beside
// it, the journal marked, the rename, the journal removed, the folder
// flushed: all of them on the fold's own thread), every kill in a
// folder of its own and the children at once: the next start reads every
// confirmed entry without a word, and folds them in later.
TEST_F(JournalFold, AFoldKilledAtEveryFileSystemCallLosesNothingAndTellsNothing)
{
    QStringList names;
    {
        auto list = Open();
        Add(*list, QStringLiteral("Z"));
        names << QStringLiteral("Z");
        ASSERT_TRUE(list->Save());
        // More than a megabyte: the image is written in several parts.
        for (const char *name : {"A", "B", "C"}) {
            Add(*list, QLatin1String(name), 500000);
            names << QLatin1String(name);
            ASSERT_TRUE(CommitChangedData());
        }
        list->Unlock();
    }
    const QString source = CurrentIdentityFolder;
    const QStringList files = QDir(source).entryList(QDir::Files | QDir::Hidden);
    struct TKill {
        const char *Step;
        int Occurrence;
    };
    const QList<TKill> kills{{"temp", 1},          {"chunk", 1},        {"chunk", 2},        {"chunk", 3},
                             {"synced", 1},        {"backup", 1},       {"marked", 1},       {"renamed", 1},
                             {"backup-beside", 1}, {"after-rename", 1}, {"folder-synced", 1}};
    std::vector<std::unique_ptr<QProcess>> children;
    QStringList lanes;
    for (qsizetype k = 0; k < kills.size(); ++k) {
        const QString lane = m_home.Root() + QStringLiteral("dane/Lane%1/").arg(k);
        QDir().mkpath(lane);
        for (const QString &name : files)
            QFile::copy(source + name, lane + name);
        lanes << lane;
        children.push_back(std::make_unique<QProcess>());
        StartDataChild(*children.back(), {QStringLiteral("fold"), lane, QLatin1String(kills[k].Step),
                                          QString::number(kills[k].Occurrence)});
    }
    int reached = 0;
    for (qsizetype k = 0; k < kills.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "killed at " << kills[k].Step << " " << kills[k].Occurrence);
        QProcess &child = *children[size_t(k)];
        QByteArray out;
        ASSERT_TRUE(ReadChildUntil(child, out, "\n")) << out.constData();
        EXPECT_TRUE(out.startsWith("AT ")) << out.constData();
        reached += out.startsWith("AT ");
        KillChild(child);

        CurrentIdentityFolder = lanes[k];
        {
            auto list = Open();
            EXPECT_EQ(Names(*list), names);
            // Folded later, whatever the kill left.
            EXPECT_NE(FoldNow(), TFoldStep::Dropped);
            EXPECT_EQ(NamesInFileAlone(list->FileName), names);
            EXPECT_FALSE(QFileInfo::exists(JournalNameOf(list->FileName)));
            list->Unlock();
        }
        const QDir lane(lanes[k]);
        EXPECT_EQ(lane.entryList({QStringLiteral(u"*oryginał*"), QStringLiteral(".Faktury.dat.*")},
                                 QDir::Files | QDir::Hidden),
                  QStringList());
        EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
    }
    CurrentIdentityFolder = source;
    EXPECT_EQ(reached, kills.size());
}

// The new file is put in place by the fold's own thread: the window's
// thread makes none of those calls; while the putting stands between the
// journal marked and the rename, the list reads on and sees no change on
// disk, and an OK given then waits for the putting to end and appends to a
// new journal. Nothing is lost or told, and the file alone holds what was
// folded.
TEST_F(JournalFold, TheFileIsPutInPlaceOffTheWindowsThreadAndAnOkMeanwhileLosesNothing)
{
    auto list = Open();
    const QString file = list->FileName;
    for (int i = 0; i < 3; ++i)
        Add(*list, QStringLiteral("Z%1").arg(i));
    ASSERT_TRUE(list->Save());
    Add(*list, QStringLiteral("A"));
    ASSERT_TRUE(CommitChangedData());

    std::mutex mutex;
    std::condition_variable turn;
    bool atMark = false, release = false;
    QStringList onWindow;
    const std::thread::id window = std::this_thread::get_id();
    SetDataFileWriteHook([&](const char *step) {
        std::unique_lock<std::mutex> lock(mutex);
        if (std::this_thread::get_id() == window)
            onWindow << QLatin1String(step);
        if (QByteArray(step) == "marked") {
            atMark = true;
            turn.notify_all();
            turn.wait(lock, [&] { return release; });
        }
    });
    // Parts until the putting stands at the mark (the writer's pace, not
    // the clock's, decides when).
    for (;;) {
        ASSERT_EQ(FoldJournalsStep(qint64(1) << 40), TFoldStep::Working);
        std::unique_lock<std::mutex> lock(mutex);
        if (turn.wait_for(lock, std::chrono::milliseconds(10), [&] { return atMark; }))
            break;
    }
    EXPECT_FALSE(list->ChangedOnDisk());
    EXPECT_EQ(Names(*list), (QStringList{"Z0", "Z1", "Z2", "A"}));
    EXPECT_EQ(FoldJournalsStep(0), TFoldStep::Working);
    std::thread releaser([&] {
        const std::lock_guard<std::mutex> lock(mutex);
        release = true;
        turn.notify_all();
    });
    Add(*list, QStringLiteral("B"));
    const bool committed = CommitChangedData();
    releaser.join();
    SetDataFileWriteHook({});
    ASSERT_TRUE(committed);
    for (const char *step : {"backup", "backup-beside", "marked", "renamed", "after-rename", "folder-synced"})
        EXPECT_FALSE(onWindow.contains(QLatin1String(step))) << step;
    // The OK appended B to a new journal: the file alone holds what was
    // folded, and the next idle moment folds B in.
    EXPECT_EQ(NamesInFileAlone(file), (QStringList{"Z0", "Z1", "Z2", "A"}));
    EXPECT_TRUE(QFileInfo::exists(JournalNameOf(file)));
    EXPECT_EQ(FoldNow(), TFoldStep::Folded);
    EXPECT_EQ(NamesInFileAlone(file), (QStringList{"Z0", "Z1", "Z2", "A", "B"}));
    list->Unlock();
    list.reset();
    auto again = Open();
    EXPECT_EQ(Names(*again), (QStringList{"Z0", "Z1", "Z2", "A", "B"}));
    again->Unlock();
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
}

// A list of a kind nobody holds between its steps (contractors) whose
// journal its module's OKs left (the module held it then): a later read
// without the lock takes the journal over instead of writing the file whole
// at once, and the idle fold folds it in, taking the file's lock only for
// the putting; nothing is lost or told.
TEST_F(JournalFold, AnUnheldKindsJournalWaitsForTheIdleFoldInsteadOfAWriteAtItsRead)
{
    constexpr int kind = 3;
    ASSERT_TRUE(IsNotLockedKind(kind));
    QString file;
    {
        auto held = tVqxList::CreateForKind<tVqxGenericLIst>(kind);
        held->Relock();
        file = held->FileName;
        Add(*held, QStringLiteral("Z"));
        ASSERT_TRUE(held->Save());
        Add(*held, QStringLiteral("A"));
        ASSERT_TRUE(CommitChangedData());
        ASSERT_TRUE(QFileInfo::exists(JournalNameOf(file)));
        held->Unlock();
    }
    const TFileStamp before = FileStampOf(file);
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(kind);
    EXPECT_EQ(Names(*list), (QStringList{"Z", "A"}));
    EXPECT_FALSE(list->Locked);
    EXPECT_TRUE(FileStampOf(file) == before) << "the read wrote the file whole";
    EXPECT_TRUE(QFileInfo::exists(JournalNameOf(file)));
    EXPECT_EQ(FoldNow(), TFoldStep::Folded);
    EXPECT_EQ(NamesInFileAlone(file), (QStringList{"Z", "A"}));
    EXPECT_FALSE(QFileInfo::exists(JournalNameOf(file)));
    EXPECT_FALSE(list->Locked);
    EXPECT_FALSE(IsDataFileBusy(file));
    EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
}

// A journal folded into the file this copy holds (marked so) whose removal
// fails (an I/O error, a permission taken away, a full disk) after a full
// save, after the idle fold, or at a read that finds it marked as folded in:
// the failure is logged, the journal stays this copy's own and nobody is
// told. An OK while it still cannot go is a full save; the next OK, once it
// can, removes it and starts a new journal; a new read holds every entry.
TEST_F(JournalFold, AJournalWhoseRemovalFailedIsThisCopysOwnAtTheNextOk)
{
    enum class TFolded { ByAFullSave, ByTheIdleFold, AtARead };
    struct TRow {
        const char *What;
        TFolded How;
        int Error;
    };
    const QList<TRow> rows{{"a full save, an I/O error", TFolded::ByAFullSave, EIO},
                           {"the idle fold, a permission taken away", TFolded::ByTheIdleFold, EACCES},
                           {"a read of a journal marked as folded in, a full disk", TFolded::AtARead, ENOSPC}};
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.What);
        EmptyIdentityFolder();
        auto list = Open();
        const QString file = list->FileName;
        const QString journal = JournalNameOf(file);
        Add(*list, QStringLiteral("Z"));
        ASSERT_TRUE(list->Save());
        Add(*list, QStringLiteral("A"));
        ASSERT_TRUE(CommitChangedData());
        ASSERT_TRUE(QFileInfo::exists(journal));
        JournalInternal::SetJournalCallFaults([&](const char *call, const QString &path) {
            return std::strcmp(call, "remove") == 0 && path == journal ? row.Error : 0;
        });
        if (row.How == TFolded::ByTheIdleFold) {
            ASSERT_EQ(FoldNow(), TFoldStep::Folded);
        } else {
            list->MarkModified();
            ASSERT_TRUE(list->Save());
        }
        if (row.How == TFolded::AtARead) {
            list->Unlock();
            list.reset();
            list = Open();
            EXPECT_EQ(Names(*list), (QStringList{"Z", "A"}));
        }
        ASSERT_TRUE(QFileInfo::exists(journal)) << "the removal did not fail";
        EXPECT_EQ(NamesInFileAlone(file), (QStringList{"Z", "A"}));
        EXPECT_TRUE(ErrorLogText().contains(journal)) << ErrorLogText().toStdString();
        // An OK while it still cannot go: written whole, without a word.
        Add(*list, QStringLiteral("B"));
        ASSERT_TRUE(CommitChangedData());
        EXPECT_EQ(NamesInFileAlone(file), (QStringList{"Z", "A", "B"}));
        // Once it can go, the next OK removes it and journals anew.
        JournalInternal::SetJournalCallFaults({});
        Add(*list, QStringLiteral("C"));
        ASSERT_TRUE(CommitChangedData());
        EXPECT_EQ(NamesInFileAlone(file), (QStringList{"Z", "A", "B"}));
        EXPECT_TRUE(QFileInfo::exists(journal));
        list->Unlock();
        list.reset();
        auto again = Open();
        EXPECT_EQ(Names(*again), (QStringList{"Z", "A", "B", "C"}));
        again->Unlock();
        EXPECT_EQ(SetAsideOrKeptAside(), QStringList());
        EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
    }
}

// Another program (a backup or synchronising tool) sets the data file's
// time, its bytes unchanged: the next OK of every kind of list (an addition
// journalled, a change written whole, a list of a kind nobody holds between
// its steps) is made without a word and nothing is set aside. The same
// size with other bytes is still another program's change.
TEST_F(JournalFold, AFileWhoseTimeAloneAnotherProgramSetIsNoChange)
{
    struct TRow {
        const char *What;
        int Kind;
        bool OtherBytes;
        std::function<void(tVqxList &)> Change;
        QStringList Names;
    };
    const QList<TRow> rows{
        {"an addition journalled", 7, false, [](tVqxList &list) { Add(list, QStringLiteral("A")); },
         {"Z", "Y", "A"}},
        {"a change written whole (a deletion)", 7, false,
         [](tVqxList &list) { RetireObject(list.Remove(list.GetItem(1))); }, {"Z"}},
        {"an addition to a list nobody holds", 3, false, [](tVqxList &list) { Add(list, QStringLiteral("A")); },
         {"Z", "Y", "A"}},
        {"other bytes of the same size", 7, true, [](tVqxList &list) { Add(list, QStringLiteral("A")); }, {"Z", "X"}},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.What);
        EmptyIdentityFolder();
        const auto open = [&row] {
            auto list = tVqxList::CreateForKind<tVqxGenericLIst>(row.Kind);
            if (!IsNotLockedKind(row.Kind))
                list->Relock();
            return list;
        };
        auto list = open();
        const QString file = list->FileName;
        Add(*list, QStringLiteral("Z"));
        Add(*list, QStringLiteral("Y"));
        ASSERT_TRUE(list->Save());
        if (row.OtherBytes) {
            const QByteArray other = PlainFileBytes({"Z", "X"});
            QFile f(file);
            ASSERT_EQ(other.size(), f.size());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_EQ(f.write(other), other.size());
        }
        const qint64 hourLater = QFileInfo(file).lastModified().toSecsSinceEpoch() + 3600;
        ASSERT_EQ(QProcess::execute(QStringLiteral("touch"),
                                    {QStringLiteral("-m"), QStringLiteral("-d"),
                                     QStringLiteral("@%1").arg(hourLater), file}),
                  0);
        row.Change(*list);
        const qsizetype shown = m_ui.Messages().size();
        if (row.OtherBytes)
            m_ui.ExpectMessage(true, QStringLiteral(u"został zmieniony przez inny program"));
        const bool made = CommitChangedData();
        EXPECT_EQ(m_ui.Messages().size(), shown + (row.OtherBytes ? 1 : 0)) << m_ui.Messages().join(u'\n').toStdString();
        if (row.OtherBytes) {
            EXPECT_FALSE(SetAsideOrKeptAside().isEmpty());
        } else {
            EXPECT_TRUE(made);
            EXPECT_EQ(SetAsideOrKeptAside(), QStringList());
        }
        EXPECT_TRUE(m_ui.AllAnswered());
        list->Unlock();
        list.reset();
        auto again = open();
        EXPECT_EQ(Names(*again), row.Names);
        again->Unlock();
    }
}

// The backup copy replaced by a full save or by the idle fold, read with
// the journal beside it as a restore of it does, at each step of its
// replacement (a kill there leaves the pair as it is): the journal of the
// copy it replaces went first, so the pair reads without a word; then the
// journal folded in lies beside it, and the pair is the state replaced. A
// journal of the copy replaced that cannot be removed is renamed aside: it
// never stands beside the new copy as if it were its own.
TEST_F(JournalFold, TheBackupCopyAndTheJournalBesideItReadWithoutAWordAtEveryStepOfItsReplacement)
{
    enum class TBy { AFullSave, TheIdleFold };
    const QString source = CurrentIdentityFolder;
    for (const auto &[by, removalFails] : {std::pair{TBy::AFullSave, false}, std::pair{TBy::TheIdleFold, false},
                                           std::pair{TBy::AFullSave, true}, std::pair{TBy::TheIdleFold, true}}) {
        SCOPED_TRACE(by == TBy::AFullSave ? "a full save" : "the idle fold");
        SCOPED_TRACE(removalFails ? "the old journal's removal failing" : "removed");
        EmptyIdentityFolder();
        auto list = Open();
        const QString file = list->FileName;
        const QString copy = BackupCopyNameOf(file);
        Add(*list, QStringLiteral("Z"), 300);
        ASSERT_TRUE(list->Save());
        Add(*list, QStringLiteral("A"));
        ASSERT_TRUE(CommitChangedData());
        // The copy of this save gets the journal of "A" beside it.
        list->MarkModified();
        ASSERT_TRUE(list->Save());
        ASSERT_TRUE(QFileInfo::exists(JournalNameOf(copy)));
        Add(*list, QStringLiteral("B"));
        ASSERT_TRUE(CommitChangedData());
        if (removalFails)
            JournalInternal::SetJournalCallFaults([copy](const char *call, const QString &path) {
                return std::strcmp(call, "remove") == 0 && path == JournalNameOf(copy) ? EIO : 0;
            });
        std::mutex mutex;
        std::map<QByteArray, std::pair<QByteArray, QByteArray>> pairs;
        SetDataFileWriteHook([&](const char *step) {
            if (std::strcmp(step, "backup") != 0 && std::strcmp(step, "backup-beside") != 0)
                return;
            const std::lock_guard<std::mutex> lock(mutex);
            pairs[step] = {TTempProgramFolder::ReadFile(copy), QFileInfo::exists(JournalNameOf(copy))
                                                                   ? TTempProgramFolder::ReadFile(JournalNameOf(copy))
                                                                   : QByteArray()};
        });
        if (by == TBy::AFullSave) {
            list->MarkModified();
            ASSERT_TRUE(list->Save());
        } else {
            ASSERT_EQ(FoldNow(), TFoldStep::Folded);
        }
        SetDataFileWriteHook({});
        JournalInternal::SetJournalCallFaults({});
        list->Unlock();
        list.reset();
        EXPECT_EQ(QDir(source).entryList({QStringLiteral(u"Kopia Faktury.dat.dopisane.oryginał-*")}).size(),
                  removalFails ? 1 : 0);
        ASSERT_EQ(pairs.size(), 2u);
        const std::map<QByteArray, QStringList> expected{{"backup", {"Z", "A"}}, {"backup-beside", {"Z", "A", "B"}}};
        for (const auto &[step, pair] : pairs) {
            SCOPED_TRACE(step.constData());
            const QString lane = m_home.Root() + QStringLiteral("dane/Para/");
            QDir(lane).removeRecursively();
            QDir().mkpath(lane);
            QFile out(lane + QStringLiteral("Faktury.dat"));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(pair.first);
            out.close();
            if (!pair.second.isEmpty()) {
                QFile journal(JournalNameOf(out.fileName()));
                ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
                journal.write(pair.second);
            }
            CurrentIdentityFolder = lane;
            auto restored = Open();
            EXPECT_EQ(Names(*restored), expected.at(step));
            restored->Unlock();
            restored.reset();
            CurrentIdentityFolder = source;
        }
        EXPECT_TRUE(m_ui.Messages().isEmpty()) << m_ui.Messages().join(u'\n').toStdString();
    }
}

} // namespace JournalFoldTestFile
