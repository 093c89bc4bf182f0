// libFuzzer target of the commit of several lists: one step of the user
// changes the invoices list and the stock list, and both are made durable
// together (SaveListsChangesTogether). The bytes choose the changes (an
// addition journalled, or the list written whole, with a deletion or not;
// the stock's counter journalled as an image or written whole), whether
// each list had confirmed records in its journal before, the moment a kill
// cuts the commit (at a step of the commit, at the rename of a file it
// writes whole, or never), then damage to what the commit leaves beside the
// files (its record, the new bytes waiting beside a file, the journals:
// bytes changed, zeroed or cut off, or the file gone), and the way the
// folder is read after: where it lies, through a link to it, from a copy
// of it, or moved elsewhere.
//
// The commit runs in a child process that leaves as a kill would (nothing
// of its lists is saved on the way out); the target then reads both lists
// as the program reads them, each under its lock. What must hold: read
// without a word, each list holds what the commit made if it was made (its
// record written), else what it held before, both alike (both as before
// also when the damage removed the record: nothing then tells that the
// commit was made); told, something is kept aside; a second read finds the
// same without a word; and reading a copy or a moved folder never touches
// the folder it came from.
//
// Seeds: none are needed (every input tells a story); scripts/fuzz-data.sh
// gives the few in fuzz/corpus/CommitGroupFuzz.
#include "core/Exceptions.h"
#include "core/Scrambler.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/CommitGroup.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/GenericSlotAccess.h"
#include "data/ListJournal.h"
#include "data/VqxList.h"
#include "FuzzHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The messages shown, counted (and the last one, for the report of a fault).
class TCountingUiHooks : public THeadlessUiHooks {
public:
    bool MessageDialog(const QString &text) override
    {
        ++Told;
        Last = text;
        return false;
    }
    void Halt() override { std::abort(); }
    int Told = 0;
    QString Last;
};

TCountingUiHooks &hooks()
{
    static TCountingUiHooks value;
    return value;
}

QString &home()
{
    static QString value;
    return value;
}

// The folder the lists live in, and the others a read may go through.
QString folderNamed(const char *name) { return home() + QStringLiteral("/dane/") + QLatin1String(name) + QLatin1Char('/'); }
QString firmFolder() { return folderNamed("Firma"); }

void removeAll(const QString &folder)
{
    QDir(folder).removeRecursively();
}

// Every file of a folder by name, with its bytes.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        files[name] = readFile(dir.filePath(name));
    return files;
}

// The files waiting beside the data files (not the record of the commit).
QMap<QString, QByteArray> waitingFilesOf(const QString &folder)
{
    QMap<QString, QByteArray> waiting;
    QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.dat.grupa")}, QDir::Files | QDir::Hidden))
        waiting[name] = readFile(dir.filePath(name));
    return waiting;
}

void placeFiles(const QString &folder, const QMap<QString, QByteArray> &files)
{
    QDir().mkpath(folder);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(folder + it.key(), it.value());
}

// The journal's header: the name of the file and two confirmed lengths.
constexpr qsizetype kJournalHeaderBytes = 56;

constexpr int kInvoices = 7;
constexpr int kStock = 9;

std::unique_ptr<tVqxList> openList(int kind)
{
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(kind);
    list->Relock();
    return list;
}

TvqxGenericItem *add(tVqxList &list, const QString &name, int count = 0)
{
    auto *item = new TvqxGenericItem;
    NumberedSlots(*item).SetStr(0, name);
    NumberedSlots(*item).SetInt(0, count);
    list.Add(item);
    return item;
}

TvqxGenericItem *itemAt(tVqxList &list, qsizetype index) { return static_cast<TvqxGenericItem *>(list.GetItem(index)); }

// What a list holds, as names and counts.
QString stateOf(tVqxList &list)
{
    QStringList parts;
    for (qsizetype i = 0; i < list.Count(); ++i)
        parts << NumberedSlots(*itemAt(list, i)).GetStr(0) + QLatin1Char(':') +
                     QString::number(NumberedSlots(*itemAt(list, i)).GetInt(0));
    return parts.join(QLatin1Char(' '));
}

// The files every story starts from: invoices "Z", stock "S" counting 100.
const QMap<QString, QByteArray> &baseFiles()
{
    static const QMap<QString, QByteArray> files = [] {
        removeAll(firmFolder());
        QDir().mkpath(firmFolder());
        CurrentIdentityFolder = firmFolder();
        auto invoices = openList(kInvoices);
        add(*invoices, QStringLiteral("Z"));
        auto stock = openList(kStock);
        add(*stock, QStringLiteral("S"), 100);
        if (!invoices->Save() || !stock->Save())
            std::abort();
        invoices->Unlock();
        stock->Unlock();
        return filesOf(firmFolder());
    }();
    return files;
}

void setUp()
{
    static const bool done = [] {
        home() = SetUpFuzzProgram("morwek-commit-fuzz", &hooks());
        baseFiles();
        return true;
    }();
    (void)done;
}

// What the run did, for the report of a fault.
QString &told()
{
    static QString value;
    return value;
}

// What the story does to the lists, and where the kill falls.
struct TPlan {
    bool InvoicesBefore = false; // "P" journalled before the commit
    bool StockBefore = false;    // the counter to 101, journalled before
    int InvoicesHow = 0;         // 0 journal "D", 1 written whole, 2 "Z" deleted too
    bool StockWhole = false;     // the counter to one less, written whole
    int Stop = 0;                // 0 never, 1 written, 2 made, 3 confirmed, 4.. the n-th rename
};

const char *const kSteps[] = {"", "written", "made", "confirmed"};

// The state of both lists before and after the commit.
struct TStates {
    QString Invoices, Stock;
};

TStates before(const TPlan &plan)
{
    return {plan.InvoicesBefore ? QStringLiteral("Z:0 P:0") : QStringLiteral("Z:0"),
            plan.StockBefore ? QStringLiteral("S:101") : QStringLiteral("S:100")};
}

TStates after(const TPlan &plan)
{
    const TStates was = before(plan);
    QString invoices = was.Invoices + QStringLiteral(" D:0");
    if (plan.InvoicesHow == 2)
        invoices = invoices.mid(4);
    return {invoices, plan.StockBefore ? QStringLiteral("S:100") : QStringLiteral("S:99")};
}

// In the child: the story up to the kill. Leaves with 1 when the commit
// was not made (cut before its record, or refused), 2 when it was.
[[noreturn]] void commitInChild(const TPlan &plan)
{
    CurrentIdentityFolder = firmFolder();
    auto invoices = openList(kInvoices);
    auto stock = openList(kStock);
    auto *counter = itemAt(*stock, 0);
    if (plan.InvoicesBefore) {
        add(*invoices, QStringLiteral("P"));
        if (!SaveListChangesDurably(*invoices))
            ::_exit(90);
    }
    if (plan.StockBefore) {
        NumberedSlots(*counter).SetInt(0, 101);
        counter->Changed();
        if (!SaveListChangesDurably(*stock))
            ::_exit(90);
    }
    int renames = 0;
    SetCommitGroupHook([&](const char *step) {
        if (plan.Stop >= 1 && plan.Stop <= 3 && std::strcmp(step, kSteps[plan.Stop]) == 0)
            ::_exit(plan.Stop == 1 ? 1 : 2);
    });
    SetDataFileWriteHook([&](const char *step) {
        // Whole files are written only once the commit is made.
        if (std::strcmp(step, "renamed") == 0 && plan.Stop >= 4 && ++renames == plan.Stop - 3)
            ::_exit(2);
    });
    add(*invoices, QStringLiteral("D"));
    if (plan.InvoicesHow == 2)
        RetireObject(invoices->Remove(itemAt(*invoices, 0)));
    if (plan.InvoicesHow != 0)
        invoices->MarkModified();
    NumberedSlots(*counter).SetInt(0, NumberedSlots(*counter).GetInt(0) - 1);
    if (plan.StockWhole)
        stock->MarkModified();
    else
        counter->Changed();
    ::_exit(SaveListsChangesTogether({invoices.get(), stock.get()}) ? 2 : 1);
}

// Damage to the files the commit left beside the lists' files (never the
// data files themselves). A journal is removed whole only while the record
// of the commit names it and it held nothing confirmed before the commit:
// nothing else could tell that loss. False when a journal is left ending
// in its header (cut there, or zeros from there on): that cannot be told
// from a first append killed before its header was whole, which confirmed
// nothing, and may go without a word. recordGone: the record of the commit
// was removed, after which nothing tells a made commit from one never made,
// nor which of its parts were applied: each list may be read as before it
// or as the commit made it.
bool damage(TFuzzInput &in, const QString &folder, const TPlan &plan, bool &recordGone)
{
    bool tellable = true;
    recordGone = false;
    const int count = in.Next() % 4;
    for (int i = 0; i < count; ++i) {
        QStringList names = QDir(folder).entryList({QStringLiteral("*.grupa"), QStringLiteral("*.dopisane")},
                                                   QDir::Files | QDir::Hidden);
        if (names.isEmpty())
            return tellable;
        names.sort();
        const QString name = folder + names[in.Next() % names.size()];
        QByteArray bytes = readFile(name);
        const qsizetype at = qsizetype(in.Next16()) % (bytes.size() + 1);
        const qsizetype length = 1 + in.Next() % 32;
        const bool heldBefore = name.endsWith(QStringLiteral(".dopisane")) &&
                                ((plan.InvoicesBefore && name.contains(QStringLiteral("Faktury"))) ||
                                 (plan.StockBefore && !name.contains(QStringLiteral("Faktury"))));
        const bool named = QFileInfo::exists(folder + QStringLiteral("zatwierdzenie.grupa"));
        const int kind = in.Next() % 5;
        told() += QStringLiteral("; %1 %2 at %3").arg(QFileInfo(name).fileName()).arg(
            QStringList{"removed", "cut", "flipped", "zeroed", "grown"}[kind]).arg(at);
        switch (kind) {
        case 0:
            if (!heldBefore && (named || !name.endsWith(QStringLiteral(".dopisane")))) {
                QFile::remove(name);
                recordGone = recordGone || name.endsWith(QStringLiteral("/zatwierdzenie.grupa"));
                continue;
            }
            told() += QStringLiteral(" (kept)");
            break;
        case 1:
            bytes.truncate(at);
            break;
        case 2:
            if (at < bytes.size())
                bytes[at] = char(bytes[at] ^ (in.Next() | 1));
            break;
        case 3:
            for (qsizetype j = at; j < qMin(at + length, bytes.size()); ++j)
                bytes[j] = '\0';
            break;
        default:
            bytes.insert(at, QByteArray(length, char(in.Next())));
            break;
        }
        writeFile(name, bytes);
        if (name.endsWith(QStringLiteral(".dopisane"))) {
            const qsizetype last = bytes.size() - 1 -
                                   (std::find_if(bytes.crbegin(), bytes.crend(), [](char c) { return c != '\0'; }) -
                                    bytes.crbegin());
            tellable = tellable && last >= kJournalHeaderBytes;
        }
    }
    return tellable;
}

// Both lists read from folder as the program reads them (the order chosen).
TStates readLists(const QString &folder, bool stockFirst)
{
    CurrentIdentityFolder = folder;
    TStates states;
    try {
        std::unique_ptr<tVqxList> first = openList(stockFirst ? kStock : kInvoices);
        std::unique_ptr<tVqxList> second = openList(stockFirst ? kInvoices : kStock);
        (stockFirst ? states.Stock : states.Invoices) = stateOf(*first);
        (stockFirst ? states.Invoices : states.Stock) = stateOf(*second);
        first->Unlock();
        second->Unlock();
    } catch (const Exception &e) {
        states.Invoices = QStringLiteral("(błąd) ") + e.Message();
    }
    FreeRetiredObjects();
    return states;
}

[[noreturn]] void fault(const char *what, const TStates &read, const TStates &expected)
{
    std::fprintf(stderr, "CommitGroupFuzz: %s\n  read:     [%s] [%s]\n  expected: [%s] [%s]\n  run: %s\n  told: %d %s\n",
                 what, qPrintable(read.Invoices), qPrintable(read.Stock), qPrintable(expected.Invoices),
                 qPrintable(expected.Stock), qPrintable(told()), hooks().Told, qPrintable(hooks().Last.left(300)));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    TFuzzInput in{data, size};
    TPlan plan;
    const quint8 how = in.Next();
    plan.InvoicesBefore = how & 1;
    plan.StockBefore = how & 2;
    plan.InvoicesHow = (how >> 2) % 3;
    plan.StockWhole = how & 0x10;
    plan.Stop = in.Next() % 7;

    for (const char *name : {"Firma", "Lacze", "Kopia", "Inna"})
        removeAll(folderNamed(name));
    QFile::remove(home() + QStringLiteral("/dane/Lacze"));
    placeFiles(firmFolder(), baseFiles());

    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        std::abort();
    if (child == 0)
        commitInChild(plan);
    // The fuzzer's alarm (its check of -timeout, every second) interrupts
    // the wait: waited for again.
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited != child || !WIFEXITED(status) || WEXITSTATUS(status) > 2) {
        std::fprintf(stderr, "CommitGroupFuzz: the committing child failed (%d)\n", status);
        std::abort();
    }
    const bool made = WEXITSTATUS(status) == 2;
    told() = QStringLiteral("invoices %1%2, stock %3%4, cut %5, %6")
                 .arg(QStringList{"journalled", "written whole", "written whole with a deletion"}[plan.InvoicesHow])
                 .arg(plan.InvoicesBefore ? QStringLiteral(" (journal before)") : QString())
                 .arg(plan.StockWhole ? QStringLiteral("written whole") : QStringLiteral("journalled"))
                 .arg(plan.StockBefore ? QStringLiteral(" (journal before)") : QString())
                 .arg(plan.Stop == 0 ? QStringLiteral("never") : plan.Stop <= 3 ? QLatin1String(kSteps[plan.Stop])
                                                                 : QStringLiteral("at rename %1").arg(plan.Stop - 3))
                 .arg(made ? QStringLiteral("made") : QStringLiteral("not made"));
    const TStates expected = made ? after(plan) : before(plan);

    // The new bytes of the files the commit writes whole, as it left them
    // waiting (before any damage).
    const QMap<QString, QByteArray> madeWaiting = waitingFilesOf(firmFolder());
    bool recordGone = false;
    const bool tellable = damage(in, firmFolder(), plan, recordGone);
    // Where the folder is read: as it lies, through a link, a copy of it
    // (the original must stay as it was), or moved elsewhere.
    QString folder = firmFolder();
    QMap<QString, QByteArray> original;
    switch (in.Next() % 4) {
    case 1:
        folder = folderNamed("Lacze");
        if (!QFile::link(QStringLiteral("Firma"), folder.chopped(1)))
            std::abort();
        break;
    case 2:
        original = filesOf(firmFolder());
        folder = folderNamed("Kopia");
        placeFiles(folder, original);
        break;
    case 3:
        folder = folderNamed("Inna");
        if (!QDir().rename(firmFolder(), folder))
            std::abort();
        break;
    default:
        break;
    }
    told() += QStringLiteral("; read %1").arg(QStringList{"in place", "through a link", "from a copy", "moved"}[QDir(folder).dirName() == QLatin1String("Firma") ? 0 : QDir(folder).dirName() == QLatin1String("Lacze") ? 1 : QDir(folder).dirName() == QLatin1String("Kopia") ? 2 : 3]);
    const bool stockFirst = in.Next() & 1;
    // The new bytes of the files the commit writes whole, waiting beside
    // them, as the read finds them.
    const QMap<QString, QByteArray> waiting = waitingFilesOf(folder);
    const bool recordThere = QFileInfo::exists(folder + QStringLiteral("zatwierdzenie.grupa"));
    hooks().Told = 0;
    const TStates read = readLists(folder, stockFirst);
    const QStringList aside = QDir(folder).entryList({QStringLiteral("*oryginał*")}, QDir::Files | QDir::Hidden);
    // A part of a made commit is never dropped: a waiting file gone from its
    // name became its data file, or was kept aside as it was found, or its
    // data file already held the new bytes it brought (a file the commit
    // wrote whole with the bytes it had: a damaged copy of them is not
    // needed).
    if (recordThere) {
        const QMap<QString, QByteArray> files = filesOf(folder);
        for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
            if (files.contains(it.key()))
                continue;
            const bool kept = std::any_of(aside.cbegin(), aside.cend(), [&](const QString &name) {
                return files.value(name) == it.value();
            });
            const QByteArray file = files.value(it.key().chopped(6));
            if (!kept && file != it.value() && file != madeWaiting.value(it.key()))
                fault("a part of a made commit deleted", read, expected);
        }
    }
    if (!original.isEmpty() && filesOf(firmFolder()) != original)
        fault("reading a copy changed the folder it was copied from", read, expected);
    const TStates was = before(plan);
    // Without its record nothing on disk tells which parts of a commit were
    // applied before the kill (a data file written whole names no commit):
    // each list may then be read as before it or as it made it, but whole.
    const bool eachWhole = (read.Invoices == was.Invoices || read.Invoices == expected.Invoices) &&
                           (read.Stock == was.Stock || read.Stock == expected.Stock);
    if (hooks().Told == 0) {
        if (tellable && !(recordGone && eachWhole) &&
            (read.Invoices != expected.Invoices || read.Stock != expected.Stock))
            fault(made ? "a made commit lost without a word" : "a commit not made read without a word", read,
                  expected);
    } else if (aside.isEmpty()) {
        fault("told, but nothing kept aside", read, expected);
    }
    if (hooks().Told == 0) {
        const TStates again = readLists(folder, !stockFirst);
        if (hooks().Told != 0 || again.Invoices != read.Invoices || again.Stock != read.Stock)
            fault("read again, not the same without a word", again, read);
    }
    return 0;
}
