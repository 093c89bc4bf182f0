#include "data/ListJournal.h"

#include "core/Crc32c.h"
#include "core/ErrorLog.h"
#include "platform/MemoryPolicy.h"
#include "core/UiHooks.h"
#include "data/DataFile.h"
#include "data/JournalFormat.h"
#include "data/JournalInternal.h"
#include "data/ListJournalHooks.h"
#include "data/StoredState.h"
#include "data/VqxList.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

// The reading of a journal found beside the file just read (or beside none,
// or in a stored state looked at): one table decides what is done with it.

namespace {

using JournalFormat::journalNames;
using JournalFormat::readJournal;
using JournalFormat::TConfirmed;
using JournalFormat::TJournalBytes;
using JournalFormat::TJournalContent;
using JournalFormat::TJournalRecord;
using JournalInternal::changesBegin;
using JournalInternal::errnoText;
using JournalInternal::foldInSaying;
using JournalInternal::journalFound;
using JournalInternal::journalGoes;
using JournalInternal::journalKeptAside;
using JournalInternal::journalNone;
using JournalInternal::journalTakenOver;
using JournalInternal::journalVanished;
using JournalInternal::keepAside;
using JournalInternal::knowContent;
using JournalInternal::noteFileOrder;
using JournalInternal::stateOf;
using JournalInternal::TJournalRemoval;
using JournalInternal::TJournalState;
using JournalInternal::TKeptAs;

} // namespace

namespace {

// A journal read whole beside the file this copy holds is taken over as it
// lies, as if this copy had written it: its records are in the list, later
// commits append to it, and the file is written whole only by a full save
// (or when the journal reaches its bound). So neither the end of a run nor
// the next start writes the whole file for the sake of a journal. False
// (nothing changed) when its appended objects do not fill its slots in
// order, or the list does not hold its file.
bool takeOver(tVqxList &list, TJournalState &state, const QList<TJournalRecord> &records, const TConfirmed &confirmed)
{
    std::set<quint32> slots;
    for (const TJournalRecord &record : records)
        if (!record.Image)
            slots.insert(record.Slot);
    const qsizetype appended = qsizetype(slots.size());
    const qsizetype fileEntries = state.FileEntries.value_or(0);
    // A list of a kind never held between its steps (goods, contractors)
    // takes it over read without the lock as well: it waits there for the
    // idle fold, which puts its file in place only over the file and the
    // journal as read; it appends to it only while it holds the lock.
    const bool mayTake = list.Locked || IsNotLockedKind(list.Kind);
    if (!mayTake || (appended > 0 && *slots.rbegin() != quint32(appended - 1)) ||
        fileEntries + appended != list.RawCount())
        return false;
    QList<tVqxObject *> journalled;
    for (qsizetype i = fileEntries; i < list.RawCount(); ++i) {
        TVqxPersistent *item = list.RawItem(i);
        tVqxObject *object = item ? item->AsObject() : nullptr;
        if (!object)
            return false;
        journalled << object;
    }
    state.Journalled = journalled;
    journalTakenOver(state);
    state.Records = records.last().Number + 1;
    state.Confirmed = state.Written = confirmed.Length;
    state.Turn = confirmed.Turn;
    return true;
}

void tellUser(const QString &journal, const QString &what, const QString &aside, const QString &error)
{
    const QString text =
        QStringLiteral(u"!Dziennik dopisanych danych %1 nie został dołączony do pliku danych w całości.\r\n")
            .arg(journal) +
        what +
        (aside.isEmpty() ? QStringLiteral(u"\r\nNie udało się odłożyć dziennika w osobnym pliku, więc zostaje tam, "
                                          u"gdzie był, i nie zostanie usunięty.\r\n") +
                               error
                         : QStringLiteral(u"\r\nDziennik w postaci, w jakiej go zastałem, zachowałem w pliku:\r\n") +
                               aside);
    LogError(text);
    // Within a step's commit (a save that found its file changed and reads
    // the list again) it is part of the step's one message.
    TellOrGatherForTheStep(text);
}

// ---- the reading of a journal found beside the file just read ----
//
// The journal is classified by four inputs, and the first row of the table
// that matches says what is done with it:
//
//   form        names the file read   anything confirmed  damaged  outcome
//   any         by its fold mark      -                   -        drop silently
//   unreadable  -                     -                   -        keep aside and tell
//   empty       -                     -                   -        drop silently
//   current     -                     no                  -        drop silently
//   current     no                    yes                 -        keep aside and tell
//   current     by its header         yes                 yes      fold in, keep aside and tell
//   current     by its header         yes                 no       take over
//   earlier     no                    no                  -        drop silently
//   earlier     no                    yes                 -        keep aside and tell
//   earlier     by its header         -                   yes      fold in, keep aside and tell
//   earlier     by its header         -                   no       fold in
//   unknown     -                     -                   -        keep aside and tell
//
// Form: unreadable (it cannot be read, or it is over the bound); empty
// (nothing, or the beginning of a first header cut short with nothing but
// zeros after it: nothing in it was ever confirmed); current
// ("VQXDOPISANE3"); earlier ("VQXDOPISANE2", or "VQXDOPISANE1" tied to the
// file by device, inode, size and time); unknown (anything else).
// Names the file read: a fold mark at its end names it (a full save was cut
// between its rename and the journal's removal), else its header does or
// not. Anything confirmed: a record or damaged bytes within the length its
// slots confirm (all of it where the slots do not hold); for the earlier
// forms, which do not tell, a record or damaged bytes at all. Damaged: a
// record within that could not be read whole, or made into an object of the
// list (the records of a journal whose header names the file are folded in
// first, so that this is known), or slots that do not hold.
//
// Outcomes: drop silently (removed when the list holds its lock, as nothing
// in it is missing from the file; else left, as known, to the copy that
// holds the lock); keep aside and tell (nothing of it is taken: it is kept
// aside byte for byte and the user is told); fold in (its whole records are
// in the list, and the file is written whole at once, which removes it);
// fold in, keep aside and tell (the same, the journal kept aside and told
// before the file is written); take over (its records are in the list, and
// it stays beside the file as this copy's own, which appends to it; folded
// in instead where its slots are not filled in order or the list does not
// hold its lock and is of a kind held between its steps).
// The form and the naming are the reader's (JournalFormat.h: readJournal,
// journalNames), End kept last in each so that the table's check walks every
// value before it, one added later as well.
using JournalFormat::TJournalForm;
using JournalFormat::TJournalNames;
enum class TJournalOutcome { DropSilently, KeepAsideAndTell, FoldIn, FoldInKeepAsideAndTell, TakeOver };

// One row of the table; an empty input matches anything.
struct TJournalReadingRow {
    std::optional<TJournalForm> Form;
    std::optional<TJournalNames> Names;
    std::optional<bool> Confirmed, Damaged;
    TJournalOutcome Outcome;
};

namespace ReadingTable {
using F = TJournalForm;
using N = TJournalNames;
using O = TJournalOutcome;
constexpr std::nullopt_t any = std::nullopt;
constexpr bool yes = true, no = false;
constexpr TJournalReadingRow kRows[] = {
    // form           names           confirmed  damaged  outcome
    {any,             N::ByFoldMark,  any,       any,     O::DropSilently},
    {F::Unreadable,   any,            any,       any,     O::KeepAsideAndTell},
    {F::Empty,        any,            any,       any,     O::DropSilently},
    {F::Current,      any,            no,        any,     O::DropSilently},
    {F::Current,      N::No,          yes,       any,     O::KeepAsideAndTell},
    {F::Current,      N::ByHeader,    yes,       yes,     O::FoldInKeepAsideAndTell},
    {F::Current,      N::ByHeader,    yes,       no,      O::TakeOver},
    {F::Earlier,      N::No,          no,        any,     O::DropSilently},
    {F::Earlier,      N::No,          yes,       any,     O::KeepAsideAndTell},
    {F::Earlier,      N::ByHeader,    any,       yes,     O::FoldInKeepAsideAndTell},
    {F::Earlier,      N::ByHeader,    any,       no,      O::FoldIn},
    {F::Unknown,      any,            any,       any,     O::KeepAsideAndTell},
};
} // namespace ReadingTable

// The row that decides the inputs: the first that matches (nullptr: none).
constexpr const TJournalReadingRow *readingRowOf(TJournalForm form, TJournalNames names, bool confirmed, bool damaged)
{
    for (const TJournalReadingRow &row : ReadingTable::kRows)
        if ((!row.Form || *row.Form == form) && (!row.Names || *row.Names == names) &&
            (!row.Confirmed || *row.Confirmed == confirmed) && (!row.Damaged || *row.Damaged == damaged))
            return &row;
    return nullptr;
}

// Checked as the program is built: every combination of the inputs (a form
// or a naming added later among them) has its row, and every row decides
// some combination (none is shadowed by the rows before it).
template <class Visit> constexpr bool everyReading(Visit visit)
{
    for (int form = 0; form < int(TJournalForm::End); ++form)
        for (int names = 0; names < int(TJournalNames::End); ++names)
            for (bool confirmed : {false, true})
                for (bool damaged : {false, true})
                    if (!visit(readingRowOf(TJournalForm(form), TJournalNames(names), confirmed, damaged)))
                        return false;
    return true;
}
constexpr bool everyReadingHasARow()
{
    return everyReading([](const TJournalReadingRow *row) { return row != nullptr; });
}
constexpr bool everyRowDecidesAReading()
{
    for (const TJournalReadingRow &row : ReadingTable::kRows)
        if (everyReading([&row](const TJournalReadingRow *decided) { return decided != &row; }))
            return false;
    return true;
}
static_assert(everyReadingHasARow(), "a reading of a journal without a row in the table");
static_assert(everyRowDecidesAReading(), "a row of the reading table that decides nothing: the rows before it shadow it");

// What the reading of a journal found: the reader's answer, whether the
// journal belongs to the file read, what its records are read from again,
// and what to tell the user of it when it is kept aside.
struct TJournalReading {
    JournalFormat::TJournalRead Read;
    TJournalNames Names = TJournalNames::No;
    // The journal a window at a time (the current form's records are read
    // again from it); an earlier form's are views of Read.Whole.
    std::optional<TJournalBytes> Source;
    QString Why;
    TJournalOutcome Outcome() const
    {
        return readingRowOf(Read.Form, Names, Read.Confirmed, Read.Damaged())->Outcome;
    }
    TJournalBytes *RecordSource() { return Read.Form == TJournalForm::Current && Source ? &*Source : nullptr; }
};

const QString &notOfThisFileText()
{
    static const QString text =
        QStringLiteral(u"Dziennik nie należy do obecnej postaci pliku danych (plik zapisano lub podmieniono później "
                       u"albo dziennik jest uszkodzony), więc nie dołączyłem żadnego z jego zapisów. Jeśli plik "
                       u"zapisano później, mogą one już w nim być: porównaj dane z zachowanym dziennikiem.");
    return text;
}

const QString &slotsDamagedText()
{
    static const QString text = QStringLiteral(u"Nagłówek dziennika jest uszkodzony albo dziennik jest krótszy, niż "
                                               u"podaje nagłówek, więc dołączyłem wszystkie jego całe zapisy.");
    return text;
}

// The journal found beside the file, open for reading as it was found (its
// size then): read a part or a window at a time, never held whole, so that
// a journal near its bound does not raise the read's peak by its size.
struct TJournalFile {
    int Fd = -1;
    qint64 Size = 0;
    TJournalFile() = default;
    TJournalFile(const TJournalFile &) = delete;
    TJournalFile &operator=(const TJournalFile &) = delete;
    ~TJournalFile()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    bool Read(char *into, qint64 at, qint64 length) const
    {
        while (length > 0) {
            const ssize_t n = ::pread(Fd, into, size_t(length), off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            into += n;
            at += n;
            length -= n;
        }
        return true;
    }
    // The bytes [at, at + length) (within Size); false when they cannot be read.
    bool Part(qint64 at, qint64 length, QByteArray &out) const
    {
        out.resize(qsizetype(qBound<qint64>(0, qMin(length, Size - at), Size)));
        return Read(out.data(), at, out.size());
    }
    // The first size bytes, read a window at a time.
    TJournalBytes Windows(qint64 size) const
    {
        return TJournalBytes(qMin(size, Size), [this](char *into, qint64 at, qint64 length) {
            return Read(into, at, length);
        });
    }
};

// Opens the journal as a side file is read (a regular file only, never what
// a link names, no larger than limit).
TReadResult openJournal(const QString &name, qint64 limit, TJournalFile &file, QString &error)
{
    // Non-blocking, so that opening a FIFO never waits for a writer.
    file.Fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file.Fd < 0) {
        if (errno == ENOENT)
            return TReadResult::Missing;
        error = name + QStringLiteral(": ") + (errno == ELOOP ? QStringLiteral(u"to nie jest zwykły plik") : errnoText());
        return TReadResult::Failed;
    }
    struct stat st;
    if (::fstat(file.Fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = name + QStringLiteral(u": to nie jest zwykły plik");
        return TReadResult::Failed;
    }
    if (st.st_size > limit) {
        error = name + QStringLiteral(u": plik jest za duży");
        return TReadResult::Failed;
    }
    file.Size = st.st_size;
    return TReadResult::Read;
}

// Reads the journal (file, as opened) for the table through the one reader
// (readJournal): its form, whether it names the file (what the list's file
// holds, when known), whether anything in it was confirmed, its records and
// the damage found among them. The records of the current form are read a
// window at a time (in.Source reads their objects again).
TJournalReading readingOf(tVqxList &list, TJournalState &state, TReadResult read, const TJournalFile &file,
                          const TFileStamp &found, const QString &error)
{
    TJournalReading in;
    const auto unreadable = [&](const QString &why) {
        in.Read = JournalFormat::TJournalRead();
        in.Read.Form = TJournalForm::Unreadable;
        in.Names = TJournalNames::No;
        in.Why = found.Size > JournalCeilingBytes
                     ? QStringLiteral(u"Dziennik jest większy niż %1 MB, więc go nie wczytałem.")
                           .arg(JournalCeilingBytes >> 20)
                     : QStringLiteral(u"Nie mogę go odczytać: ") + why;
        return std::move(in);
    };
    if (read != TReadResult::Read)
        return unreadable(error);
    const QString readError = JournalNameOf(list.FileName) + QStringLiteral(": ") + errnoText();
    std::optional<TJournalContent> content;
    if (knowContent(list, state))
        content = TJournalContent{state.ContentSize, state.ContentSum};
    in.Source.emplace(file.Windows(file.Size));
    in.Read = readJournal(*in.Source, content, JournalCeilingBytes);
    if (in.Read.Form == TJournalForm::Unreadable)
        return unreadable(readError);
    in.Names = journalNames(in.Read, content, FileStampOf(list.FileName));
    if (in.Names == TJournalNames::ByFoldMark)
        return in;
    if (in.Read.Form == TJournalForm::Current && in.Names == TJournalNames::ByHeader && !in.Read.Slots.Valid)
        in.Why = slotsDamagedText();
    if (in.Read.Form == TJournalForm::Unknown)
        in.Why = QStringLiteral(u"Dziennik ma nieznaną postać, więc nie dołączyłem żadnego z jego zapisów.");
    // Written for another form of the file and not marked as folded into
    // this one: equal entries in the file prove nothing (an entry may have
    // been added twice), so none of its records is taken.
    if (in.Names == TJournalNames::No &&
        (in.Read.Form == TJournalForm::Current || in.Read.Form == TJournalForm::Earlier)) {
        in.Why = notOfThisFileText();
        in.Read.Records.clear();
    }
    return in;
}

} // namespace

void JournalAfterRead(tVqxList &list, qsizetype shown)
{
    TJournalState &state = stateOf(list);
    ++state.Changes;
    changesBegin(state);
    noteFileOrder(list, state);
    journalNone(state);
    if (list.FileName.isEmpty())
        return;
    const QString name = JournalNameOf(list.FileName);
    if (!NameTaken(name))
        return;
    const TFileStamp found = FileStampOf(name);
    journalFound(state, found);
    // What reading the journal in freed as the read ends (its windows and
    // records, the objects its images replaced, scattered among those the
    // file's read made) goes back to the system, so that a run holds no more
    // after reading a file with its journal than after reading the file the
    // journal was folded into; on a thread of its own, the window not
    // standing still for every page it touches. Declared first, so that it
    // runs last.
    struct TGiveBackFreed {
        bool Due = false;
        ~TGiveBackFreed()
        {
            if (Due)
                GiveFreedMemoryBackOnAThread();
        }
    } giveBack;
    TJournalFile file;
    QString error;
    const TReadResult read = openJournal(name, JournalCeilingBytes, file, error);
    if (read == TReadResult::Missing) {
        journalNone(state);
        return;
    }
    TJournalReading in = readingOf(list, state, read, file, found, error);
    // Everything the table does not drop is read into the list first (only
    // the records of a journal that names the file), so that records that
    // cannot be made into objects count as damage.
    int added = 0;
    if (in.Outcome() != TJournalOutcome::DropSilently) {
        added = foldInSaying(list, in.Read.Records, in.Read.DamagedRecords, in.Why, in.RecordSource(), shown);
        giveBack.Due = added > 0;
        // A read that failed on the way made nothing more of the journal:
        // what was made stays, and the journal is kept aside and told, as
        // one damaged.
        if (in.RecordSource() && in.RecordSource()->Failed()) {
            ++in.Read.DamagedRecords;
            in.Why += QStringLiteral(u"\r\nNie mogę odczytać dziennika do końca: ") + errnoText();
        }
        if (in.Read.DamagedRecords > 0 && in.Names == TJournalNames::ByHeader && !in.Read.Slots.Valid)
            in.Why += QStringLiteral(u"\r\n") + slotsDamagedText();
    }
    switch (in.Outcome()) {
    case TJournalOutcome::DropSilently:
        // Nothing in it was ever confirmed, or all of it is in the file.
        if (list.Locked)
            journalGoes(state, name,
                        in.Names == TJournalNames::ByFoldMark ? TJournalRemoval::MarkNamesFileRead
                                                              : TJournalRemoval::NothingConfirmed);
        return;
    case TJournalOutcome::KeepAsideAndTell:
    case TJournalOutcome::FoldInKeepAsideAndTell: {
        // Kept aside before anything is written from it.
        // Its bytes are only copied aside where it cannot be renamed.
        QString keepError;
        QByteArray bytes;
        const bool haveBytes = read == TReadResult::Read && file.Part(0, file.Size, bytes);
        const QString aside = keepAside(name, bytes, haveBytes, TKeptAs::Journal, keepError);
        journalKeptAside(state, !aside.isEmpty(), FileStampOf(name));
        tellUser(name, in.Why, aside, keepError);
        break;
    }
    case TJournalOutcome::TakeOver:
        if (added == 0)
            return;
        // What making the journal's objects noted as changes (a repair the
        // reading makes, as it makes it for the file's own objects) is no
        // change of the user's: the list is as stored, file and journal, and
        // its next commit appends to the journal taken over.
        changesBegin(state);
        if (takeOver(list, state, in.Read.Records, in.Read.Slots))
            return;
        break;
    case TJournalOutcome::FoldIn:
        break;
    }
    if (added == 0)
        return;
    // Folded in at once: the file written whole holds them, and the journal
    // goes (a failed save keeps both and tries again at the next save).
    list.MarkModified();
    list.Save();
}

bool KeepAsideJournalWithoutFile(tVqxList &list)
{
    if (list.FileName.isEmpty() || NameTaken(list.FileName))
        return true;
    TJournalState &state = stateOf(list);
    const QString name = JournalNameOf(list.FileName);
    if (!NameTaken(name)) {
        journalVanished(state);
        return true;
    }
    QByteArray bytes;
    QString error;
    const bool haveBytes = ReadSideFile(name, bytes, JournalCeilingBytes, &error) == TReadResult::Read;
    // What a reader of the journal with its file would take: its confirmed
    // records. No file is there, so the reading table (which decides beside
    // a file read) is not asked: nothing can be folded in, and it is kept aside.
    int confirmed = 0;
    if (haveBytes) {
        TJournalBytes whole(bytes);
        confirmed = int(readJournal(whole, std::nullopt, JournalCeilingBytes).Records.size());
    }
    QString keepError;
    const QString aside = keepAside(name, bytes, haveBytes, TKeptAs::Journal, keepError);
    // A journal left where it was is known as it is, never removed: the
    // file written later does not hold it, and its next reading tells it.
    journalKeptAside(state, !aside.isEmpty(), FileStampOf(name));
    QString text = QStringLiteral(u"!Nie ma pliku danych %1, a obok jego nazwy leży jego dziennik dopisanych "
                                  u"danych %2.\r\nDziennika nie da się dołączyć do pliku, którego nie ma.")
                       .arg(list.FileName, name);
    if (haveBytes)
        text += QStringLiteral(u" Potwierdzonych zapisów w dzienniku: %1.").arg(confirmed);
    if (aside.isEmpty()) {
        text += QStringLiteral(u"\r\nNie udało się odłożyć dziennika w osobnym pliku, więc zostaje tam, gdzie był, "
                               u"i nie zostanie usunięty.\r\n") +
                (keepError.isEmpty() ? error : keepError);
    } else {
        text += QStringLiteral(u"\r\nDziennik w postaci, w jakiej go zastałem, zachowałem w pliku:\r\n%1\r\nJego "
                               u"zapisy można odzyskać razem z plikiem danych, do którego należy (np. z kopii "
                               u"zapasowej lub z miejsca, do którego plik przeniesiono).")
                    .arg(aside);
    }
    text += QStringLiteral(u"\r\nZaczynam nową, pustą bazę w pliku %1.").arg(list.FileName);
    LogError(text);
    UiHooks().MessageDialog(text);
    return !aside.isEmpty();
}

int ReadJournalOfStoredState(tVqxList &list, const TStoredState &state, QString &why)
{
    why.clear();
    if (!state.HasJournal)
        return 0;
    const TJournalContent file{state.File.size(), Crc32c(state.File.constData(), state.File.size())};
    // The records are views of these bytes: they live as long as the records.
    TJournalBytes bytes(state.Journal);
    const JournalFormat::TJournalRead read = readJournal(bytes, file, JournalCeilingBytes);
    const TJournalNames names = journalNames(read, file, state.FileStamp);
    // A look takes only the form this version writes: an earlier one is told,
    // where a read of the list folds it in (and writes its file whole).
    const TJournalForm form = read.Form == TJournalForm::Earlier ? TJournalForm::Unknown : read.Form;
    int damaged = read.DamagedRecords;
    switch (readingRowOf(form, names, read.Confirmed, read.Damaged())->Outcome) {
    case TJournalOutcome::DropSilently:
        // Folded into the file taken (the file holds all of it), or nothing
        // in it was ever confirmed.
        return 0;
    case TJournalOutcome::KeepAsideAndTell:
        // Nothing is kept aside here: only told.
        if (form == TJournalForm::Unreadable)
            why = QStringLiteral(u"Dziennik jest większy niż %1 MB, więc go nie wczytałem.")
                      .arg(JournalCeilingBytes >> 20);
        else if (form == TJournalForm::Unknown)
            why = QStringLiteral(u"Dziennik ma inną postać niż zapisy tej wersji programu, więc nie dołączyłem "
                                 u"żadnego z jego zapisów.");
        else
            why = QStringLiteral(u"Dziennik nie należy do obecnej postaci pliku danych (plik zapisano lub "
                                 u"podmieniono później albo dziennik jest uszkodzony), więc nie dołączyłem żadnego "
                                 u"z jego zapisów.");
        return 0;
    case TJournalOutcome::FoldIn:
    case TJournalOutcome::FoldInKeepAsideAndTell:
    case TJournalOutcome::TakeOver:
        // Into the list only: a look takes nothing over and writes nothing.
        break;
    }
    // The list's objects may be shown anywhere: those replaced are retired.
    const int added = foldInSaying(list, read.Records, damaged, why, nullptr, list.RawCount());
    if (!read.Slots.Valid)
        why += (why.isEmpty() ? QString() : QStringLiteral(u"\r\n")) +
               QStringLiteral(u"Nagłówek dziennika jest uszkodzony albo dziennik jest krótszy, niż podaje nagłówek, "
                              u"więc dołączyłem wszystkie jego całe zapisy.");
    return added;
}
