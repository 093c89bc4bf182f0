// libFuzzer target of the journal's reader: the bytes are put beside a data
// file as its journal of additions ("<data file>.dopisane"), and the invoices
// list is read as the program reads it (bound to its kind, under its lock),
// which folds the journal in. The data file is always the same small file,
// written by the list itself, so that a journal the program wrote for it is
// read as one that extends it.
//
// What must hold, whatever the bytes: the reader raises nothing but the
// program's own errors; a journal told to the user is kept aside byte for
// byte, and one kept aside was told; what the list holds after the read is
// what its file alone holds (what was folded in was written whole); and a
// second read finds the same without a word.
//
// Seeds: run with MORWEK_FUZZ_SEEDS=<folder> the target writes journals
// through the program's own journal writer into the folder and ends:
// additions, later images of objects the file holds, both at once, and the
// last append cut short (its bytes written only in part, or the rest of its
// page left zeros), so that the seeds follow the writer when its format
// changes. scripts/fuzz-data.sh does this before each run.
#include "core/Exceptions.h"
#include "core/Scrambler.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/GenericSlotAccess.h"
#include "data/ListJournal.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The messages the reader shows, counted.
class TCountingUiHooks : public THeadlessUiHooks {
public:
    bool MessageDialog(const QString &) override
    {
        ++Told;
        return false;
    }
    void Halt() override { std::abort(); }
    int Told = 0;
};

TCountingUiHooks &hooks()
{
    static TCountingUiHooks value;
    return value;
}

QString identityFolder() { return CurrentIdentityFolder; }
QString dataFile() { return identityFolder() + QStringLiteral("Faktury.dat"); }

// Everything in the identity's folder (the file, its journal, the copies and
// side files a read or a save leaves) goes.
void emptyIdentityFolder()
{
    QDir folder(identityFolder());
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(name);
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TvqxGenericItem *add(tVqxList &list, const QString &name)
{
    auto *item = new TvqxGenericItem;
    NumberedSlots(*item).SetStr(0, name);
    NumberedSlots(*item).SetInt(0, int(name.size()));
    list.Add(item);
    return item;
}

void change(tVqxList &list, qsizetype index, const QString &text)
{
    auto *item = static_cast<TvqxGenericItem *>(list.GetItem(index));
    NumberedSlots(*item).SetStr(1, text);
    item->Changed();
}

// The invoices list, read from its file under its lock.
std::unique_ptr<tVqxList> openList()
{
    auto list = tVqxList::CreateForKind<tVqxGenericLIst>(7);
    list->Relock();
    return list;
}

// The data file every journal extends: three invoices, written by the list.
const QByteArray &baseFile()
{
    static const QByteArray bytes = [] {
        emptyIdentityFolder();
        auto list = openList();
        for (const char *name : {"FV 1/2007", "FV 2/2007", "FV 3/2007"})
            add(*list, QString::fromLatin1(name));
        if (!list->Save())
            std::abort();
        list->Unlock();
        return readFile(dataFile());
    }();
    return bytes;
}

// The state of the program and the folders, made once.
void setUp()
{
    static const bool done = [] {
        SetScrambleRandomSource([](int n) { return 3 % n; });
        const QByteArray root = qgetenv("MORWEK_FUZZ_HOME").isEmpty()
                                    ? (QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QByteArray("/dev/shm")
                                                                                       : QByteArray("/tmp"))
                                    : qgetenv("MORWEK_FUZZ_HOME");
        QByteArray home = root + "/morwek-journal-fuzz-XXXXXX";
        if (!::mkdtemp(home.data()))
            std::abort();
        qputenv("MORWEK_HOME", home);
        static const QString made = QString::fromLocal8Bit(home);
        std::atexit([] { QDir(made).removeRecursively(); });
        RegisterListClasses();
        RegisterGenericClasses();
        InstallUiHooks(&hooks());
        CurrentIdentityName = QStringLiteral("Firma");
        CurrentIdentityFolder = QString::fromLocal8Bit(home) + QStringLiteral("/dane/Firma/");
        QDir().mkpath(CurrentIdentityFolder);
        baseFile();
        return true;
    }();
    (void)done;
}

// The journal's header: its name and the two slots that confirm its length.
constexpr qsizetype kJournalHeaderBytes = 56;

// The journal beside the base file as the list's writer leaves it.
QByteArray journalNow() { return readFile(JournalNameOf(dataFile())); }

void writeSeed(const QString &folder, const QString &name, const QByteArray &bytes)
{
    writeFile(QDir(folder).filePath(name), bytes);
}

// Journals written through the list's own journal writer, onto the base file.
int writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    emptyIdentityFolder();
    writeFile(dataFile(), baseFile());
    auto list = openList();
    // Additions: one, then two more with a change of one added before.
    add(*list, QStringLiteral("FV 4/2007"));
    if (!SaveListChangesDurably(*list))
        return 1;
    const QByteArray oneAddition = journalNow();
    add(*list, QStringLiteral("FV 5/2007"));
    TvqxGenericItem *sixth = add(*list, QStringLiteral("FV 6/2007"));
    NumberedSlots(*sixth).SetStr(1, QStringLiteral("zapłacona"));
    sixth->Changed();
    if (!SaveListChangesDurably(*list))
        return 1;
    const QByteArray additions = journalNow();
    // Later images of objects the file holds, and of one added since.
    change(*list, 0, QStringLiteral("zapłacona"));
    change(*list, 2, QStringLiteral("skorygowana"));
    if (!SaveListChangesDurably(*list))
        return 1;
    const QByteArray withImages = journalNow();
    NumberedSlots(*sixth).SetStr(1, QStringLiteral("zapłacona w części"));
    sixth->Changed();
    change(*list, 1, QStringLiteral("wysłana"));
    if (!SaveListChangesDurably(*list))
        return 1;
    const QByteArray last = journalNow();
    list->Unlock();
    list.reset();
    // Each append adds records after the ones before; only the header's
    // slots, which confirm how far the journal holds, change with it.
    const auto records = [](const QByteArray &journal) { return journal.mid(kJournalHeaderBytes); };
    if (oneAddition.size() <= kJournalHeaderBytes || !records(additions).startsWith(records(oneAddition)) ||
        !records(withImages).startsWith(records(additions)) || !records(last).startsWith(records(withImages)) ||
        last.size() == withImages.size())
        return 1;

    writeSeed(folder, QStringLiteral("dodanie"), oneAddition);
    writeSeed(folder, QStringLiteral("dodania"), additions);
    writeSeed(folder, QStringLiteral("obrazy"), withImages);
    writeSeed(folder, QStringLiteral("dodania-i-obrazy"), last);
    // Images alone: a journal started by a change of the file's objects.
    {
        emptyIdentityFolder();
        writeFile(dataFile(), baseFile());
        auto again = openList();
        change(*again, 1, QStringLiteral("zapłacona"));
        if (!SaveListChangesDurably(*again))
            return 1;
        writeSeed(folder, QStringLiteral("tylko-obrazy"), journalNow());
        again->Unlock();
    }
    // The last append cut short: what a kill leaves when only part of its
    // bytes reached the disk (a prefix), or its page was left zeros; the
    // header still confirms only what the append before it wrote.
    const qsizetype from = withImages.size();
    const qsizetype appended = last.size() - from;
    const QByteArray before = withImages.left(kJournalHeaderBytes) + last.mid(kJournalHeaderBytes, from - kJournalHeaderBytes);
    for (qsizetype cut : {qsizetype(1), qsizetype(4), qsizetype(20), appended / 2, appended - 1}) {
        if (cut <= 0 || cut >= appended)
            continue;
        const QByteArray cutShort = before + last.mid(from, cut);
        writeSeed(folder, QStringLiteral("urwane-%1").arg(cut), cutShort);
        writeSeed(folder, QStringLiteral("zera-od-%1").arg(cut), cutShort + QByteArray(appended - cut, '\0'));
    }
    // The first append cut short: the journal's own beginning.
    writeSeed(folder, QStringLiteral("urwany-naglowek"), oneAddition.left(7));
    emptyIdentityFolder();
    std::fprintf(stderr, "ListJournalFuzz: seeds written to %s\n", qPrintable(folder));
    return 0;
}

// The list's entries as the stream writes them.
QByteArray imageOf(tVqxList &list)
{
    tVqxStream out;
    list.SaveDataImage(out);
    return out.TakeBytes();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUp();
    const QByteArray seeds = qgetenv("MORWEK_FUZZ_SEEDS");
    if (!seeds.isEmpty())
        std::exit(writeSeeds(QString::fromLocal8Bit(seeds)));
    return 0;
}

namespace {

// The invoices list read as the program reads it: what it holds then (empty
// when the read raised).
QByteArray readList()
{
    QByteArray held;
    {
        std::unique_ptr<tVqxList> list;
        try {
            list = openList();
            held = imageOf(*list);
        } catch (const Exception &) {
            // Only the program's own errors, which the user is shown.
        }
        if (list)
            list->Unlock();
    }
    FreeRetiredObjects();
    return held;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    const QByteArray journal(reinterpret_cast<const char *>(data), qsizetype(size));
    emptyIdentityFolder();
    writeFile(dataFile(), baseFile());
    writeFile(JournalNameOf(dataFile()), journal);
    hooks().Told = 0;
    const QByteArray held = readList();

    QDir folder(identityFolder());
    const QStringList aside = folder.entryList({QStringLiteral("Faktury.dat.dopisane.orygina*")}, QDir::Files);
    // Told: kept aside whole. Kept aside: told.
    if ((hooks().Told > 0) != !aside.isEmpty() || aside.size() > 1)
        std::abort();
    if (!aside.isEmpty() && readFile(folder.filePath(aside.first())) != journal)
        std::abort();
    // What the list holds is in its file.
    if (!held.isEmpty()) {
        tVqxGenericLIst alone;
        alone.LoadFromFile(dataFile(), false);
        if (imageOf(alone) != held)
            std::abort();
    }
    // Read again, the same without a word: what is left of the journal (an
    // append cut short, which goes at the next full save) changes nothing.
    hooks().Told = 0;
    if (readList() != held || hooks().Told != 0)
        std::abort();
    return 0;
}
