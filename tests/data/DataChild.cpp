#include "DataChild.h"

#include "core/FileHelpers.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/CommitGroup.h"
#include "data/GenericSlotAccess.h"
#include "data/DataCommit.h"
#include "data/DataFile.h"
#include "data/GenericItems.h"
#include "data/JournalFold.h"
#include "data/ListFileInSteps.h"
#include "data/ListJournal.h"
#include "data/LogLinesWhenDurable.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"
#include "support/sync/FlushingChild.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// A write step's hook that, at the occurrence-th call of the step named,
// prints "AT <step> <n>" and waits to be killed.
std::function<void(const char *)> haltAt(const QByteArray &stop, int occurrence)
{
    auto seen = std::make_shared<std::atomic<int>>(0);
    return [stop, occurrence, seen](const char *step) {
        if (stop != step || ++*seen != occurrence)
            return;
        std::printf("AT %s %d\n", step, occurrence);
        std::fflush(stdout);
        for (;;)
            ::pause();
    };
}

// A hook of every write step that, at its occurrence-th call whatever the
// step, prints "AT <step> <n>" and waits to be killed.
std::function<void(const char *)> haltAtCall(int occurrence)
{
    auto seen = std::make_shared<std::atomic<int>>(0);
    // Shared by the copies of the hook that each seam holds.
    return [occurrence, seen](const char *step) {
        if (++*seen != occurrence)
            return;
        std::printf("AT %s %d\n", step, occurrence);
        std::fflush(stdout);
        for (;;)
            ::pause();
    };
}

// A list's new file written a part at a time, one entry a part, and
// flushed: 0, or the child's exit code of the stage that failed.
int writeAhead(TListFileInSteps &file)
{
    QString error;
    bool whole = false;
    if (!file.Begin(error))
        return 3;
    while (!whole)
        if (!file.Step(0, whole, error))
            return 4;
    return file.Flush(error) ? 0 : 5;
}

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int hold(const QString &folder, const QString &identity, const QString &machine)
{
    CurrentIdentityName = identity;
    CurrentIdentityFolder = folder;
    OverrideComputerNameText(machine);
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    list->Count();
    say(list->Locked ? "LOCKED" : "NOT LOCKED");
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "unlock") {
            list->Unlock();
            say("UNLOCKED");
        }
    }
    return 0;
}

int save(const QString &folder, const QByteArray &stopAt, const QString &expected)
{
    CurrentIdentityName = QStringLiteral("Dziecko");
    CurrentIdentityFolder = folder;
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    list->Count();
    AddChildObjects(*list, 6000);
    tVqxStream image;
    list->SaveDataImage(image);
    if (!WriteFileAtomically(expected, image.TakeBytes()))
        return 3;
    SetDataFileWriteHook([stopAt](const char *step) {
        if (stopAt != step)
            return;
        std::printf("AT %s\n", step);
        std::fflush(stdout);
        for (;;)
            ::pause();
    });
    const bool saved = list->Save();
    say(saved ? "SAVED" : "NOT SAVED");
    return saved ? 0 : 4;
}

// Prints every message instead of showing it, answering yes.
class TPrintingHooks : public THeadlessUiHooks {
public:
    bool MessageDialog(const QString &text) override
    {
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
        std::printf("MSG %s\n", line.toUtf8().constData());
        std::fflush(stdout);
        return true;
    }
};

int add(const QString &folder, const QString &name)
{
    CurrentIdentityName = QStringLiteral("Dziecko");
    CurrentIdentityFolder = folder;
    TPrintingHooks hooks;
    TUiHooks *previous = InstallUiHooks(&hooks);
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(3);
    list->Count();
    auto *item = new TvqxGenericItem;
    NumberedSlots(*item).SetStr(0, name);
    list->Add(item);
    say("ADDED");
    std::string line;
    while (std::getline(std::cin, line))
        if (line == "save")
            say(list->Save() ? "SAVED" : "NOT SAVED");
    InstallUiHooks(previous);
    return 0;
}

// The classes of the lists registered and the child's identity in the folder
// the test made.
void enterIdentity(const QString &folder)
{
    RegisterListClasses();
    RegisterGenericClasses();
    CurrentIdentityName = QStringLiteral("Dziecko");
    CurrentIdentityFolder = folder;
}

// Holds the invoices list, saves it with "Z" in it, prints "READY", then
// commits big additions one by one (each "COMMITTED <name>" once durable)
// and waits to be killed.
int journal(const QString &folder)
{
    enterIdentity(folder);
    TPrintingHooks hooks;
    InstallUiHooks(&hooks);
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    list->Relock();
    auto *first = new TvqxGenericItem;
    NumberedSlots(*first).SetStr(0, QStringLiteral("Z"));
    list->Add(first);
    if (!list->Save())
        return 3;
    say("READY");
    for (int i = 0; i < 8; ++i) {
        auto *item = new TvqxGenericItem;
        const QString name = QStringLiteral("D%1").arg(i);
        NumberedSlots(*item).SetStr(0, name);
        // Many pages: a kill falls inside its write more often than not.
        NumberedSlots(*item).SetStr(1, QString(300000, QChar(u'ą' + i)));
        list->Add(item);
        if (!CommitChangedData())
            return 4;
        std::printf("COMMITTED %s\n", name.toLatin1().constData());
        std::fflush(stdout);
    }
    for (;;)
        ::pause();
}

// Two lists changed by each step, committed together: the invoices list
// gets an addition "D<n>", and the first object of the stock list (kind 9)
// counts one down (its image journalled, or, with "full", the list written
// whole); with "delete" the invoices list also loses its first addition
// (written whole). At the given step of the second commit it prints
// "AT <step>" and waits to be killed.
int together(const QString &folder, const QString &how, const QByteArray &stop)
{
    enterIdentity(folder);
    TPrintingHooks hooks;
    InstallUiHooks(&hooks);
    auto invoices = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    auto stock = tVqxList::CreateForKind<tVqxGenericLIst>(9);
    invoices->Relock();
    stock->Relock();
    auto *counter = static_cast<TvqxGenericItem *>(stock->GetItem(0));
    int commits = 0;
    const auto atStop = [&](const char *step) {
        if (commits == 1 && stop == step) {
            std::printf("AT %s\n", step);
            std::fflush(stdout);
            for (;;)
                ::pause();
        }
    };
    SetCommitGroupHook(atStop);
    SetDataFileWriteHook([&](const char *step) {
        if (qstrcmp(step, "renamed") == 0)
            atStop("renamed");
    });
    for (; commits < 2; ++commits) {
        auto *item = new TvqxGenericItem;
        NumberedSlots(*item).SetStr(0, QStringLiteral("D%1").arg(commits));
        invoices->Add(item);
        if (how == QLatin1String("delete") && commits == 1)
            RetireObject(invoices->Remove(invoices->GetItem(1)));
        NumberedSlots(*counter).SetCurr(0, NumberedSlots(*counter).GetCurr(0) - Money::FromInteger(1));
        if (how == QLatin1String("full"))
            stock->MarkModified();
        else
            counter->Changed();
        if (!CommitChangedData())
            return 4;
    }
    say("DONE");
    for (;;)
        ::pause();
}

// Three steps each count the first object of the stock list (kind 9) down
// by one and give the stock log a line of it ("ruch <k>: <before> ->
// <after>"), then commit (how: "journal" journals the stock list alone,
// "full" writes it whole, "together" also adds "D<k>" to the invoices, one
// commit of both lists). At the occurrence-th call of any write step (of the
// log lines' record, the commit of several lists or a file's write) prints
// "AT <step> <n>" and waits to be killed; prints "DONE" when it ends first.
int stockLog(const QString &folder, const QString &how, int occurrence)
{
    enterIdentity(folder);
    TPrintingHooks hooks;
    InstallUiHooks(&hooks);
    auto invoices = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    auto stock = tVqxList::CreateForKind<tVqxGenericLIst>(9);
    invoices->Relock();
    stock->Relock();
    auto *counter = static_cast<TvqxGenericItem *>(stock->GetItem(0));
    const auto stop = haltAtCall(occurrence);
    SetCommitGroupHook(stop);
    SetDataFileWriteHook(stop);
    SetLogLinesHook(stop);
    const QString log = folder + QStringLiteral("ruch_towarow.log");
    for (int k = 1; k <= 3; ++k) {
        const int before = 101 - k;
        AppendLogLineWhenDurable(stock.get(), log, QStringLiteral("ruch %1: %2 -> %3").arg(k).arg(before).arg(before - 1));
        NumberedSlots(*counter).SetCurr(0, Money::FromInteger(before - 1));
        if (how == QLatin1String("full"))
            stock->MarkModified();
        else
            counter->Changed();
        if (how == QLatin1String("together")) {
            auto *item = new TvqxGenericItem;
            NumberedSlots(*item).SetStr(0, QStringLiteral("D%1").arg(k));
            invoices->Add(item);
        }
        if (!CommitChangedData())
            return 4;
    }
    say("DONE");
    for (;;)
        ::pause();
}

// Takes the invoices journal over as the program reads it, then folds it
// into the file as the program does while idle; at the occurrence-th call
// of the write step named (a step of the fold's file-system calls) prints
// "AT <step>" and waits to be killed; prints "FOLDED" when it ends first.
int fold(const QString &folder, const QByteArray &stop, int occurrence)
{
    enterIdentity(folder);
    TPrintingHooks hooks;
    InstallUiHooks(&hooks);
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    list->Relock();
    SetDataFileWriteHook(haltAt(stop, occurrence));
    TFoldStep step = TFoldStep::Working;
    while (step == TFoldStep::Working)
        step = FoldJournalsStep(qint64(1) << 40, true);
    say(step == TFoldStep::Folded ? "FOLDED" : "NOT FOLDED");
    for (;;)
        ::pause();
}

// Takes the invoices journal over as the program reads it, then writes the
// list's file with its entries in the reverse order a part at a time, one
// entry a part, as a reordering does (TListFileInSteps), and puts it in
// place; at the occurrence-th call of the write step named prints
// "AT <step> <n>" and waits to be killed; prints "REORDERED" when it ends
// first.
int reorder(const QString &folder, const QByteArray &stop, int occurrence)
{
    enterIdentity(folder);
    TPrintingHooks hooks;
    InstallUiHooks(&hooks);
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    list->Relock();
    // By positions, as the program's reordering gives them.
    std::vector<qsizetype> reversed;
    for (qsizetype i = list->Count(); i-- > 0;)
        reversed.push_back(i);
    SetDataFileWriteHook(haltAt(stop, occurrence));
    TListFileInSteps file(*list, reversed);
    if (const int failed = writeAhead(file))
        return failed;
    // As the program puts it: on a thread of its own, the list reordered after.
    bool put = file.PreparePut(true);
    if (put) {
        std::thread([&file] { file.MakePut(); }).join();
        put = file.FinishPut();
    }
    say(put ? "REORDERED" : "NOT REORDERED");
    for (;;)
        ::pause();
}

// Holds the invoices list (kind 7) and the stock list (kind 9), then moves
// the entries named "A" and "C" from the first to the end of the second as
// one commit of both, their new files written ahead a part at a time
// (TListFilesCommit); at the occurrence-th call of the step named (a
// step of the commit of several lists or of a file's write) prints
// "AT <step> <n>" and waits to be killed; prints "MOVED" when it ends first.
int moveAhead(const QString &folder, const QByteArray &stop, int occurrence)
{
    enterIdentity(folder);
    TPrintingHooks hooks;
    InstallUiHooks(&hooks);
    auto from = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    auto to = tVqxList::CreateForKind<tVqxGenericLIst>(9);
    from->Relock();
    to->Relock();
    std::vector<TVqxPersistent *> kept, toEntries;
    std::vector<qsizetype> positions;
    for (qsizetype i = 0; i < to->Count(); ++i)
        toEntries.push_back(to->RawItem(i));
    for (qsizetype i = 0; i < from->Count(); ++i) {
        TVqxPersistent *item = from->RawItem(i);
        const QString name = NumberedSlots(*static_cast<TvqxGenericItem *>(item)).GetStr(0);
        if (name == QLatin1String("A") || name == QLatin1String("C")) {
            toEntries.push_back(item);
            positions.push_back(i);
        } else {
            kept.push_back(item);
        }
    }
    const auto atStop = haltAt(stop, occurrence);
    SetCommitGroupHook(atStop);
    SetDataFileWriteHook(atStop);
    TListFileInSteps toFile(*to, toEntries), fromFile(*from, kept);
    for (TListFileInSteps *file : {&toFile, &fromFile})
        if (const int failed = writeAhead(*file))
            return failed;
    // As the program moves them: the commit made on a thread of its own,
    // then the move in memory where the entries stand, then the renames.
    TListFilesCommit commit({&toFile, &fromFile});
    QString why;
    bool made = false;
    if (commit.Prepare(why))
        std::thread([&] { made = commit.Make(why); }).join();
    if (!made) {
        say("NOT MOVED");
        for (;;)
            ::pause();
    }
    from->MoveEntriesTo(*to, positions);
    from->MarkModified();
    to->MarkModified();
    // The renames on a thread of their own too.
    bool finished = commit.BeginFinish();
    if (finished) {
        std::thread([&commit] { commit.MakeFinish(); }).join();
        finished = commit.EndFinish();
    }
    say(finished ? "MOVED" : "NOT MOVED");
    for (;;)
        ::pause();
}

// Kept, as the program keeps its lists, in statics made before anything
// was read: at the end of the process they are destroyed after what the
// reading made.
std::unique_ptr<tVqxList> &heldList(int which)
{
    static std::unique_ptr<tVqxList> lists[2];
    return lists[which];
}

int refuse(const QString &folder)
{
    heldList(0);
    enterIdentity(folder);
    // The invoices read whole and changed, the goods file cut inside its
    // last object.
    heldList(0) = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    heldList(0)->Relock();
    AddChildObjects(*heldList(0), 3);
    if (!heldList(0)->Save())
        return 3;
    AddChildObjects(*heldList(0), 1);
    const auto imageOf = [](int count) {
        tVqxGenericLIst goods;
        AddChildObjects(goods, count);
        tVqxStream image;
        goods.SaveDataImage(image);
        return image.TakeBytes();
    };
    // Two whole records and the start of the third (the two-record image
    // ends with a byte the longer one holds later).
    if (!WriteFileAtomically(folder + QStringLiteral("Towary.dat"), imageOf(5).left(imageOf(2).size() - 1 + 10)))
        return 4;
    heldList(1) = tVqxList::CreateForKind<tVqxGenericLIst>(9);
    say("READING");
    // Refused (the headless answer is "Nie"): the run ends at once.
    heldList(1)->Relock();
    return 5;
}

} // namespace

void AddChildObjects(tVqxList &list, int count)
{
    for (int i = 0; i < count; ++i) {
        auto *item = new TvqxGenericItem;
        NumberedSlots(*item).SetStr(0, QStringLiteral(u"Przedsiębiorstwo Handlowo-Usługowe „Kowalski” nr %1").arg(i));
        NumberedSlots(*item).SetStr(1, QStringLiteral(u"ul. Świętokrzyska %1/%2, 00-%3 Warszawa").arg(i % 200).arg(i % 40).arg(i % 1000));
        NumberedSlots(*item).SetStr(2, QStringLiteral(u"Faktura VAT %1/06/2007 za usługi remontowe i materiały budowlane").arg(i));
        NumberedSlots(*item).SetCurr(0, Money::FromUnits(qint64(i) * 12345));
        list.Add(item);
    }
}

int RunDataChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(2);
    if (args.size() == 4 && args[0] == QLatin1String("hold"))
        return hold(args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == QLatin1String("add"))
        return add(args[1], args[2]);
    if (args.size() == 2 && args[0] == QLatin1String("journal"))
        return journal(args[1]);
    if (args.size() == 4 && args[0] == QLatin1String("together"))
        return together(args[1], args[2], args[3].toLatin1());
    if (args.size() == 4 && args[0] == QLatin1String("stocklog"))
        return stockLog(args[1], args[2], args[3].toInt());
    if (args.size() == 4 && args[0] == QLatin1String("fold"))
        return fold(args[1], args[2].toLatin1(), args[3].toInt());
    if (args.size() == 4 && args[0] == QLatin1String("moveahead"))
        return moveAhead(args[1], args[2].toLatin1(), args[3].toInt());
    if (args.size() == 4 && args[0] == QLatin1String("reorder"))
        return reorder(args[1], args[2].toLatin1(), args[3].toInt());
    if (args.size() == 2 && args[0] == QLatin1String("refuse"))
        return refuse(args[1]);
    if (args.size() == 4 && args[0] == QLatin1String("save"))
        return save(args[1], args[2].toLatin1(), args[3]);
    return 2;
}

void StartDataChild(QProcess &process, const QStringList &arguments)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FlushForReal(process);
    process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--data-child")} + arguments);
    process.waitForStarted(-1);
}

bool WaitForChildLine(QProcess &process, const QString &prefix)
{
    TChildSilence silence(process);
    qint64 heard = 0;
    for (;;) {
        // Taken before the lines are read: what a child that ended said is
        // all there then.
        const bool ended = process.state() == QProcess::NotRunning;
        while (process.canReadLine()) {
            const QByteArray line = process.readLine();
            heard += line.size();
            if (QString::fromUtf8(line).trimmed().startsWith(prefix))
                return true;
        }
        if (ended || silence.TooLong(heard + process.bytesAvailable()))
            return false;
        process.waitForReadyRead(200);
    }
}
