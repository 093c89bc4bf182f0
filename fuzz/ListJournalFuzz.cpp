// libFuzzer target of the journal's reader. The invoices list is read as
// the program reads it (bound to its kind, under its lock), which folds the
// journal beside its file in. Three kinds of input, by the first byte:
//
// a multiple of four: the rest is the journal, put beside a data file that is always the
//   same small file written by the list itself (so that a journal the
//   program wrote for it is read as one that extends it). What must hold,
//   whatever the bytes: the reader raises nothing but the program's own
//   errors; a journal told to the user is kept aside byte for byte, and one
//   kept aside was told; and what the read left on disk (the file, and the
//   journal it took over, which stays beside the file) is read a second
//   time as the list held it, without a word.
//
// odd: a story told through the program's own writer, then damaged. The
//   bytes choose the additions and changes and the commits that confirm
//   them, folds of the journal into the file as the idle program makes
//   them (after which the file must hold what the list held, and the
//   journal starts anew), how the journal was left (confirmed whole; the last append cut
//   short or written and never confirmed, the rest of its page zeros or not;
//   a full save killed after its rename, or before it; the journal of a file
//   written whole since, without a word of it), and then edits of the
//   journal's bytes (bits flipped, zeros, bytes cut off or put in) and of
//   one byte of the data file. What was confirmed is known from the story.
//   A kill during a full save may leave the state before it or the one
//   after it (a save whose own change takes back what the journal added
//   leaves a mark naming the very file present): both are confirmed.
//   What must hold: a journal that is gone from beside its file without
//   being kept aside leaves the list with what was confirmed; a
//   journal whose edits all lie past its confirmed length is read without
//   a word; one that is not folded into the file present is never dropped;
//   what is kept aside is the journal byte for byte, and told.
//
// two more than a multiple of four: a journal of the earliest form ("VQXDOPISANE1", which the
//   versions before wrote and the reader still reads), written here as they
//   wrote it from records the bytes choose, and read from every beginning of
//   it: exactly the records written whole before the cut, each with its
//   slot and object, and one damage where a record was cut.
//
// Every journal is read where its bytes lie, with no zero after them, so
// that a read one byte past the end is one past the block the sanitizer
// watches.
//
// Seeds: run with MORWEK_FUZZ_SEEDS=<folder> the target writes journals
// through the program's own journal writer into the folder (additions,
// later images of objects the file holds, both at once, and the last
// append cut short: its bytes written only in part, or the rest of its page
// left zeros), and a few stories, and ends, so that the seeds follow the
// writer when its format changes. scripts/fuzz-data.sh does this before
// each run.
#include "core/Crc32c.h"
#include "core/Exceptions.h"
#include "core/Scrambler.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/GenericSlotAccess.h"
#include "data/JournalFold.h"
#include "data/JournalFormat.h"
#include "data/ListJournal.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"
#include "FuzzHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <memory>

namespace {

// The program ended where the user chose to stop it (a damaged data file).
struct THalted {};

// The messages the reader shows, counted. The program stops only where a
// story changed the data file (the user asked whether to go on says no).
class TCountingUiHooks : public THeadlessUiHooks {
public:
    bool MessageDialog(const QString &) override
    {
        ++Told;
        return false;
    }
    void Halt() override
    {
        if (!MayHalt)
            std::abort();
        throw THalted();
    }
    int Told = 0;
    bool MayHalt = false;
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

TvqxGenericItem *add(tVqxList &list, const QString &name)
{
    auto *item = new TvqxGenericItem;
    NumberedSlots(*item).SetStr(0, name);
    NumberedSlots(*item).SetInt(0, int(name.size()));
    list.Add(item);
    return item;
}

// An entry of size characters (a long remark): a few of them take a journal
// past the reader's window (a megabyte), so that it is read in windows.
TvqxGenericItem *addLong(tVqxList &list, const QString &name, int size)
{
    TvqxGenericItem *item = add(list, name);
    NumberedSlots(*item).SetStr(1, QString(size, QLatin1Char('a' + char(size % 26))));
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
        const QString home = SetUpFuzzProgram("morwek-journal-fuzz", &hooks());
        CurrentIdentityFolder = home + QStringLiteral("/dane/Firma/");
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

// The journal read whole and read a window at a time (as a list's read
// reads it from its file) gives the same answer: form, naming, slots,
// records (each one's bytes too) and damage. Aborts where they differ.
void readWholeAndInWindows(const QByteArray &given)
{
    using namespace JournalFormat;
    const std::optional<TJournalContent> file =
        TJournalContent{baseFile().size(), Crc32c(baseFile().constData(), baseFile().size())};
    const TExactBytes exact(given);
    const QByteArray journal = exact.View();
    TJournalBytes whole(journal);
    TJournalBytes windows(journal.size(), [&journal](char *into, qint64 at, qint64 length) {
        if (at < 0 || length < 0 || at + length > journal.size())
            return false;
        std::memcpy(into, journal.constData() + at, size_t(length));
        return true;
    });
    const TJournalRead a = readJournal(whole, file, -1);
    const TJournalRead b = readJournal(windows, file, -1);
    bool same = a.Form == b.Form && a.Content == b.Content && a.FoldedInto == b.FoldedInto &&
                a.FoldedIntoFile == b.FoldedIntoFile && a.Slots.Valid == b.Slots.Valid &&
                a.Slots.Length == b.Slots.Length && a.Slots.Turn == b.Slots.Turn && a.Confirmed == b.Confirmed &&
                a.DamagedRecords == b.DamagedRecords && a.Records.size() == b.Records.size();
    for (qsizetype i = 0; same && i < a.Records.size(); ++i) {
        TJournalRecord x = a.Records[i], y = b.Records[i];
        same = x.Number == y.Number && x.Slot == y.Slot && x.Image == y.Image && x.At == y.At &&
               x.Length == y.Length && (!y.Object.isNull() || recordAgain(windows, y)) &&
               (!x.Object.isNull() || recordAgain(whole, x)) && x.Object == y.Object;
    }
    if (!same) {
        std::fprintf(stderr, "ListJournalFuzz: a journal of %lld bytes read whole and in windows differs\n",
                     qlonglong(journal.size()));
        std::abort();
    }
}

// A seed of raw journal bytes (first byte 0), or of a story (1).
void writeSeed(const QString &folder, const QString &name, const QByteArray &bytes)
{
    writeFile(QDir(folder).filePath(name), QByteArray(1, '\0') + bytes);
}

void writeStorySeed(const QString &folder, const QString &name, const QByteArray &bytes)
{
    writeFile(QDir(folder).filePath(QStringLiteral("opowiesc-") + name), QByteArray(1, '\1') + bytes);
}

// A seed of a journal of the earliest form: its stamp, then records.
void writeOldFormSeed(const QString &folder, const QString &name, const QByteArray &bytes)
{
    writeFile(QDir(folder).filePath(QStringLiteral("najstarszy-") + name), QByteArray(1, '\2') + bytes);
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
    // Stories: steps (an addition, a change, "| " a commit after it), how
    // the journal was left, the data file's edit, the journal's edits.
    writeStorySeed(folder, QStringLiteral("potwierdzony"), QByteArray::fromHex("03 80 02 82 00 00 00 00"));
    writeStorySeed(folder, QStringLiteral("urwany-dopisek"), QByteArray::fromHex("03 80 02 82 00 01 40 00 01 20 00 00 00"));
    writeStorySeed(folder, QStringLiteral("urwany-dopisek-zmieniony-za-potwierdzonym"),
                   QByteArray::fromHex("03 80 02 82 00 01 40 00 00 00 01 00 ff 00 01 10"));
    writeStorySeed(folder, QStringLiteral("pierwszy-dopisek-urwany"), QByteArray::fromHex("01 00 04 01 20 00 01 10 00 00 00"));
    writeStorySeed(folder, QStringLiteral("zapis-po-zmianie-nazwy"), QByteArray::fromHex("02 80 81 02 02 01 00 00"));
    writeStorySeed(folder, QStringLiteral("zapis-przed-zmiana-nazwy"), QByteArray::fromHex("02 80 81 02 03 02 00 00"));
    writeStorySeed(folder, QStringLiteral("dziennik-starszego-pliku"), QByteArray::fromHex("02 80 81 02 04 00 00 00"));
    writeStorySeed(folder, QStringLiteral("zmieniony-bajt-pliku"), QByteArray::fromHex("02 80 81 02 00 01 30 00 05 00"));
    // A full save killed before its rename, whose own change deletes the one
    // entry the journal added: its mark names the file present.
    writeStorySeed(folder, QStringLiteral("zapis-cofajacy-dziennik-przed-zmiana-nazwy"),
                   QByteArray::fromHex("00 80 03 0e 00 00"));
    // Folds while the program is idle: one after the first commit, then a
    // journal anew, whole or its first append cut short.
    writeStorySeed(folder, QStringLiteral("zlozony-w-bezczynnosci"), QByteArray::fromHex("03 80 07 82 80 00 00 00"));
    writeStorySeed(folder, QStringLiteral("zlozony-potem-urwany-dopisek"),
                   QByteArray::fromHex("02 80 07 80 01 30 00 00 00 00"));
    // A change of the list while a fold is under way (an addition, an
    // addition committed, a change): the fold must not put the list it began
    // with in place.
    writeStorySeed(folder, QStringLiteral("zmiana-w-trakcie-skladania"), QByteArray::fromHex("03 80 0f 82 80 00 00 00"));
    writeStorySeed(folder, QStringLiteral("dopisek-w-trakcie-skladania"), QByteArray::fromHex("03 80 17 80 80 00 00 00"));
    writeStorySeed(folder, QStringLiteral("zmieniona-pozycja-w-trakcie-skladania"),
                   QByteArray::fromHex("03 80 1f 82 80 00 00 00"));
    // Long entries: a journal past the reader's window (raw inputs stay
    // within the fuzzer's megabyte), confirmed whole, or with its last
    // append cut short and its bytes edited.
    writeStorySeed(folder, QStringLiteral("dlugi"), QByteArray::fromHex("04 c0 40 c0 40 c0 40 c0 40 80 00 00 00"));
    writeStorySeed(folder, QStringLiteral("dlugi-urwany-zmieniony"),
                   QByteArray::fromHex("04 c0 40 c0 40 c0 40 c0 40 80 01 40 00 01 00 ff f0 01 00"));
    // The earliest form: records of zeros (the last byte of each a zero), of
    // bytes, a slot taken again.
    writeOldFormSeed(folder, QStringLiteral("zera"), QByteArray(32, '\0') + QByteArray::fromHex("03"));
    writeOldFormSeed(folder, QStringLiteral("rekordy"),
                     QByteArray(32, '\x11') + QByteArray::fromHex("04 00 05 41 42 43 00 00 01 03 44 45 46 01 00 02 47 48"));
    writeOldFormSeed(folder, QStringLiteral("dlugie"),
                     QByteArray(32, '\x22') + QByteArray::fromHex("02 01 27") + QByteArray(39, 'x') +
                         QByteArray::fromHex("00 27") + QByteArray(39, 'y'));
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
        } catch (const THalted &) {
            // The files stay as the program left them.
        }
        if (list)
            list->Unlock();
    }
    FreeRetiredObjects();
    return held;
}

// A story: the files put in place, what the list holds with everything
// confirmed, where edits of the journal begin to matter.
struct TStory {
    QByteArray File;
    QByteArray Journal;
    QByteArray Expected;
    // The other state a kill may leave (during a full save: the state after
    // it), when there is one.
    std::optional<QByteArray> ExpectedAlso;
    bool Holds(const QByteArray &held) const { return held == Expected || (ExpectedAlso && held == *ExpectedAlso); }
    // Edits of the journal at or past this offset leave what was confirmed
    // whole: it is read without a word (no offset: only with no edits).
    qint64 Confirmed = std::numeric_limits<qint64>::max();
    // Something was confirmed and the journal is not folded into the file
    // put in place: it must never be dropped.
    bool MustKeep = false;
    // The user may be told whatever the edits (a journal of another form
    // of the file, a data file changed).
    bool MayTell = false;
    bool FileEdited = false;
    // How the journal was left (for the figures).
    int Left = 0;
    // Folds the story made.
    int Folds = 0;
};

// Figures of the stories read, by what they were, with MORWEK_FUZZ_FIGURES
// set: printed at the end.
struct TFigures {
    int Tried = 0, Told = 0, Silent = 0;
};
std::map<QString, TFigures> &figures()
{
    static auto *value = new std::map<QString, TFigures>;
    return *value;
}

// The story told through the program's writer; false when it makes no
// journal to read.
bool tellStory(TFuzzInput &in, TStory &story)
{
    emptyIdentityFolder();
    writeFile(dataFile(), baseFile());
    auto list = openList();
    QList<QByteArray> journals{QByteArray()};
    QList<QByteArray> images{imageOf(*list)};
    // The data file as it is now: the base file, or what the last fold
    // put in its place.
    QByteArray fileNow = baseFile();
    int added = 0;
    const int steps = 1 + in.Next() % 8;
    for (int i = 0; i < steps; ++i) {
        const quint8 step = in.Next();
        const qsizetype count = list->Count();
        if (step % 8 == 7) {
            // The program idle: the journal folded into the file, as the
            // shell's timer does it, to the end; or the list changed while
            // the fold is under way (by the step's next bits: an addition,
            // an addition committed at once, a change of an entry), after
            // which the fold may put in place only what the list holds.
            const int during = (step >> 3) & 3;
            TFoldStep folded = FoldJournalsStep(during ? 1 : 1'000'000, true);
            if (during && folded == TFoldStep::Working) {
                if (during == 3)
                    change(*list, 0, QStringLiteral("w trakcie %1").arg(i));
                else
                    add(*list, QStringLiteral("FV %1/2008").arg(++added));
                if (during == 2 && !SaveListChangesDurably(*list))
                    std::abort();
            }
            while (folded == TFoldStep::Working)
                folded = FoldJournalsStep(1'000'000, true);
            if (folded == TFoldStep::Folded) {
                // The file alone holds what the list holds, and no journal
                // is left beside it: a journal begins anew.
                fileNow = readFile(dataFile());
                if (QFileInfo::exists(JournalNameOf(dataFile())))
                    std::abort();
                tVqxGenericLIst stored;
                stored.LoadFromFile(dataFile(), false);
                if (imageOf(stored) != imageOf(*list)) {
                    std::fprintf(stderr, "ListJournalFuzz: a fold put another state in place\n");
                    std::abort();
                }
                ++story.Folds;
                journals << QByteArray();
                images << imageOf(*list);
            }
        } else {
            switch (step % 4) {
            case 0:
                // Now and then a long one (a journal past the reader's window).
                if (step & 0x40)
                    addLong(*list, QStringLiteral("FV %1/2008").arg(++added), 200000 + 1000 * in.Next());
                else
                    add(*list, QStringLiteral("FV %1/2008").arg(++added));
                break;
            case 1:
                // An entry equal to one the file holds (typed twice).
                add(*list, QStringLiteral("FV 1/2007"));
                break;
            default:
                change(*list, qsizetype((step >> 2) & 0x1F) % count, QStringLiteral("zmiana %1").arg(step >> 2));
                break;
            }
        }
        if ((step & 0x80) || i == steps - 1) {
            if (!SaveListChangesDurably(*list))
                std::abort();
            // Journalled, never written whole.
            if (readFile(dataFile()) != fileNow)
                std::abort();
            journals << journalNow();
            images << imageOf(*list);
        }
    }
    const qsizetype n = journals.size() - 1;
    if (journals[n].size() <= kJournalHeaderBytes)
        return false;
    story.File = fileNow;
    story.Journal = journals[n];
    story.Expected = images[n];
    story.Confirmed = journals[n].size();
    // The last commit that wrote records, and the one before it.
    qsizetype k = n - 1;
    while (k > 0 && journals[k] == journals[n])
        --k;
    const bool anyConfirmedBefore = journals[k].size() > kJournalHeaderBytes;
    bool confirmedRecords = true;
    // A full save of the list (with a change of its own or none): the
    // journal as a kill right after its rename leaves it, the file and what
    // the list holds after it.
    struct {
        QByteArray Journal, File, Image;
    } save;
    const auto saveWhole = [&] {
        const quint8 what = in.Next();
        if (what % 4 == 1)
            add(*list, QStringLiteral("FV %1/2008").arg(++added));
        else if (what % 4 == 2 && list->Count() > 0)
            RetireObject(list->Remove(list->GetItem(qsizetype(what >> 2) % list->Count())));
        else if (what % 4 == 3 && list->Count() > 0)
            change(*list, qsizetype(what >> 2) % list->Count(), QStringLiteral("przed zapisem"));
        list->MarkModified();
        SetDataFileWriteHook([&](const char *step) {
            if (std::strcmp(step, "renamed") == 0)
                save.Journal = journalNow();
        });
        const bool saved = list->Save();
        SetDataFileWriteHook({});
        if (!saved || save.Journal.isEmpty())
            std::abort();
        save.File = readFile(dataFile());
        save.Image = imageOf(*list);
    };
    story.Left = in.Next() % 5;
    if (story.Left == 1 && !anyConfirmedBefore)
        story.Left = 5;
    switch (story.Left) {
    case 0:
        break;
    case 1:
    case 5: {
        // The last append cut short, or written whole and never confirmed;
        // the rest of its page zeros or not.
        const QByteArray &whole = journals[n];
        const qsizetype cut = qsizetype(in.Next16());
        const QByteArray zeros(in.Next() % 3 == 0 ? 0 : in.Next16() % 5000, '\0');
        story.Expected = images[k];
        if (anyConfirmedBefore) {
            const QByteArray written = journals[k].left(kJournalHeaderBytes) + whole.mid(kJournalHeaderBytes);
            const qsizetype from = journals[k].size();
            story.Journal = written.left(from + cut % (written.size() - from + 1)) + zeros;
            story.Confirmed = from;
        } else {
            // The first append: its header as written, before its
            // confirmation took the second slot.
            const QByteArray written = whole.left(40) + whole.mid(24, 16) + whole.mid(kJournalHeaderBytes);
            story.Journal = written.left(cut % (written.size() + 1)) + zeros;
            story.Confirmed = story.Journal.size() - zeros.size() >= kJournalHeaderBytes
                                  ? kJournalHeaderBytes
                                  : std::numeric_limits<qint64>::max();
            confirmedRecords = false;
        }
        break;
    }
    case 2:
        // Killed after the rename: the file holds the journal.
        saveWhole();
        story.File = save.File;
        story.Journal = save.Journal;
        story.Expected = save.Image;
        story.Confirmed = std::numeric_limits<qint64>::max();
        break;
    case 3:
        // Killed before the rename: the journal marked, the file as before;
        // the state before the save or, where the mark names the file
        // present (the save's own change took back what the journal
        // added), the one after it.
        saveWhole();
        story.Journal = save.Journal;
        story.ExpectedAlso = save.Image;
        break;
    default:
        // The journal as it was before a full save, beside the file that
        // save wrote, with no mark.
        saveWhole();
        story.File = save.File;
        story.Expected.clear();
        story.MustKeep = true;
        story.MayTell = true;
        break;
    }
    list->Unlock();
    list.reset();
    FreeRetiredObjects();
    if (in.Next() & 1) {
        // One byte of the data file changed: the journal is folded into
        // neither the file it extends nor the one it was marked for.
        const qsizetype at = qsizetype(in.Next16()) % story.File.size();
        story.File[at] = char(story.File[at] ^ (in.Next() | 1));
        story.FileEdited = true;
        story.MustKeep = confirmedRecords || story.MustKeep;
        story.MayTell = true;
    }
    return true;
}

// Edits of the journal from the input: the offset of the first one (the
// journal's size when none).
qint64 editJournal(TFuzzInput &in, QByteArray &journal)
{
    qint64 first = std::numeric_limits<qint64>::max();
    const int edits = in.Next() % 4;
    for (int i = 0; i < edits; ++i) {
        const quint8 kind = in.Next();
        const qsizetype at = qsizetype(in.Next16()) % (journal.size() + 1);
        const qsizetype length = 1 + in.Next() % 64;
        first = qMin<qint64>(first, at);
        switch (kind % 5) {
        case 0:
            if (at < journal.size())
                journal[at] = char(journal[at] ^ (in.Next() | 1));
            break;
        case 1:
            for (qsizetype j = at; j < qMin(at + length, journal.size()); ++j)
                journal[j] = '\0';
            break;
        case 2:
            journal.truncate(at);
            break;
        case 3:
            journal.insert(at, QByteArray(length, char(in.Next())));
            break;
        default:
            for (qsizetype j = at; j < qMin(at + length, journal.size()); ++j)
                journal[j] = char(in.Next());
            break;
        }
    }
    return first;
}

// The CRC-32 (as zlib's) the earliest form sums its records with.
quint32 oldFormCrc(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

void appendUInt32(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// A journal of the earliest form written as the versions before wrote it
// (its stamp, then per record its length, CRC-32 and slot before the
// object), read from every beginning of it.
void oldFormOf(const uint8_t *data, size_t size)
{
    using namespace JournalFormat;
    TFuzzInput in{data, size};
    QByteArray journal(kOldMagic, sizeof kOldMagic);
    while (journal.size() < kOldHeaderSize)
        journal += char(in.Next());
    struct TWritten {
        quint32 Slot;
        QByteArray Object;
        qsizetype End; // where the record ends in the journal
    };
    QList<TWritten> written;
    quint32 slots = 0;
    for (int i = in.Next() % 12; i > 0; --i) {
        // A new slot, or one taken again (a later image of an added object).
        const quint32 slot = in.Next() % (slots + 1);
        if (slot == slots)
            ++slots;
        QByteArray object;
        for (int j = 1 + in.Next() % 40; j > 0; --j)
            object += char(in.Next());
        QByteArray body;
        appendUInt32(body, slot);
        body += object;
        appendUInt32(journal, quint32(body.size()));
        appendUInt32(journal, oldFormCrc(body));
        journal += body;
        written << TWritten{slot, object, journal.size()};
    }
    const auto fail = [&journal](const char *what, qsizetype cut) {
        std::fprintf(stderr, "ListJournalFuzz: a journal of the earliest form cut at %lld of %lld bytes: %s\n",
                     qlonglong(cut), qlonglong(journal.size()), what);
        std::abort();
    };
    const auto sameRecords = [&written](const QList<TJournalRecord> &records, qsizetype whole) {
        if (records.size() != whole)
            return false;
        for (qsizetype i = 0; i < whole; ++i)
            if (records[i].Number != quint32(i) || records[i].Slot != written[i].Slot || records[i].Image ||
                records[i].Object != written[i].Object)
                return false;
        return true;
    };
    for (qsizetype cut = kOldHeaderSize; cut <= journal.size(); ++cut) {
        const TExactBytes exact(journal.left(cut));
        qsizetype whole = 0;
        while (whole < written.size() && written[whole].End <= cut)
            ++whole;
        const bool atRecordEnd = cut == kOldHeaderSize || (whole > 0 && written[whole - 1].End == cut);
        int damaged = 0;
        if (!sameRecords(oldRecordsOf(exact.View(), damaged), whole))
            fail("other records read than those written whole", cut);
        if (damaged != (atRecordEnd ? 0 : 1))
            fail("a cut record not told as damage, or a whole one told", cut);
    }
    // The one reader of journals reads it as the earlier form, every record.
    const TExactBytes exact(journal);
    TJournalBytes bytes(exact.View());
    const TJournalRead read = readJournal(bytes, std::nullopt, -1);
    if (read.Form != TJournalForm::Earlier || !sameRecords(read.Records, written.size()) || read.DamagedRecords != 0)
        fail("not read whole as the earlier form", journal.size());
    readWholeAndInWindows(journal);
}

void storyOf(const uint8_t *data, size_t size)
{
    TFuzzInput in{data, size};
    TStory story;
    if (!tellStory(in, story))
        return;
    const qint64 firstEdit = editJournal(in, story.Journal);
    readWholeAndInWindows(story.Journal);
    emptyIdentityFolder();
    writeFile(dataFile(), story.File);
    writeFile(JournalNameOf(dataFile()), story.Journal);
    hooks().Told = 0;
    hooks().MayHalt = story.FileEdited;
    const QByteArray held = readList();
    hooks().MayHalt = false;

    QDir folder(identityFolder());
    const QStringList aside = folder.entryList({QStringLiteral("Faktury.dat.dopisane.orygina*")}, QDir::Files);
    const bool left = QFileInfo::exists(JournalNameOf(dataFile()));
    // Kept aside: whole, and told.
    if (aside.size() > 1 || (!aside.isEmpty() && (hooks().Told == 0 ||
                                                  readFile(folder.filePath(aside.first())) != story.Journal)))
        std::abort();
    // Told about the journal: kept aside (a changed data file may be told
    // of itself).
    if (hooks().Told > 0 && aside.isEmpty() && !story.FileEdited)
        std::abort();
    // A journal that ends in its header (cut there, or zeros from there on)
    // cannot be told from a first append killed before its header was whole,
    // which confirmed nothing: it may go without a word.
    const qsizetype lastByte = story.Journal.size() - 1 -
                               (std::find_if(story.Journal.crbegin(), story.Journal.crend(),
                                             [](char c) { return c != '\0'; }) -
                                story.Journal.crbegin());
    const bool endsInHeader = lastByte < kJournalHeaderBytes;
    // Gone from beside its file without a copy: everything confirmed is in
    // the list, and nothing else; never a journal that had to be kept.
    // (What the list holds is known only while the data file is as written.)
    if (!left && aside.isEmpty() && !endsInHeader &&
        (story.MustKeep || (!story.FileEdited && !story.Holds(held)))) {
        std::fprintf(stderr, "ListJournalFuzz: a journal dropped without a word\n");
        std::abort();
    }
    // Edits only where nothing was confirmed: read without a word.
    if (!story.MayTell && firstEdit >= story.Confirmed && (hooks().Told > 0 || !story.Holds(held))) {
        std::fprintf(stderr, "ListJournalFuzz: what was confirmed not read as it was, or a false alarm\n");
        std::abort();
    }
    // What the read left on disk (the file, and the journal it took over
    // where it read one whole) reads back as the list held it, without a
    // word.
    if (!held.isEmpty() && !story.FileEdited) {
        const int told = hooks().Told;
        if (readList() != held || hooks().Told != told) {
            std::fprintf(stderr, "ListJournalFuzz: what the read left does not read back as it held\n");
            std::abort();
        }
    }
    if (!qEnvironmentVariableIsEmpty("MORWEK_FUZZ_FIGURES")) {
        static const bool printed = [] {
            // Lost: none, or the run would have stopped at it.
            return std::atexit([] {
                       for (const auto &[what, f] : figures())
                           std::fprintf(stderr, "%s: tried %d, told and kept aside %d, read without a word %d, lost 0\n",
                                        qPrintable(what), f.Tried, f.Told, f.Silent);
                   }) == 0;
        }();
        (void)printed;
        static const char *const left[] = {"confirmed whole", "last append cut or unconfirmed",
                                           "full save killed after its rename", "full save killed before its rename",
                                           "journal of the file before a full save", "first append cut"};
        const QString what = QLatin1String(left[story.Left]) +
                             (story.Folds > 0 ? QStringLiteral(", after a fold") : QString()) +
                             (story.FileEdited ? QStringLiteral(", data file changed") : QString()) +
                             (firstEdit == std::numeric_limits<qint64>::max() ? QString()
                              : firstEdit >= story.Confirmed ? QStringLiteral(", edited past the confirmed length")
                                                             : QStringLiteral(", edited"));
        TFigures &f = figures()[what];
        ++f.Tried;
        ++(hooks().Told > 0 ? f.Told : f.Silent);
    }
    if (!story.FileEdited) {
        hooks().Told = 0;
        if (readList() != held || hooks().Told != 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    if (size > 0 && (data[0] & 1)) {
        storyOf(data + 1, size - 1);
        return 0;
    }
    if (size > 0 && (data[0] & 3) == 2) {
        oldFormOf(data + 1, size - 1);
        return 0;
    }
    const QByteArray journal = size > 0 ? RawView(data + 1, size - 1) : QByteArray();
    readWholeAndInWindows(journal);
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
    // Read again, what the read left on disk (the file, and the journal it
    // took over where it read one whole, which stays beside the file) is
    // what the list held, without a word: what is left of the journal (an
    // append cut short, which goes at the next full save) changes nothing.
    hooks().Told = 0;
    if (readList() != held || hooks().Told != 0) {
        std::fprintf(stderr, "ListJournalFuzz: what the read left does not read back as it held\n");
        std::abort();
    }
    return 0;
}
