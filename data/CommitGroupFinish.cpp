// The finishing of a commit of several lists cut short (CommitGroup.h): the
// record "zatwierdzenie.grupa" read, each of its parts checked as it lies
// beside it, then the commit applied whole, or, where a part cannot be used,
// every part kept aside as found and applied in none of them (none was on
// disk yet) or in every usable one, and told. The record's bytes and the
// finisher's rule are described at the head of CommitGroup.cpp.
#include "data/CommitGroup.h"
#include "data/LogLinesWhenDurable.h"

#include "core/Crc32c.h"
#include "core/ErrorLog.h"
#include "core/UiHooks.h"
#include "data/CommitRecord.h"
#include "data/DataFile.h"
#include "data/JournalFormat.h"
#include "data/JournalInternal.h"
#include "data/ListJournal.h"
#include "data/ListJournalHooks.h"
#include "data/VqxList.h"
#include "platform/AtomicFile.h"
#include "platform/WholeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using JournalFormat::journalBelongsTo;
using JournalFormat::journalHeaderOf;
using JournalFormat::journalName;
using JournalFormat::kHeaderSize;
using JournalFormat::recordsOf;
using JournalFormat::slotOf;
using JournalFormat::slotOffset;
using JournalFormat::slotsConfirm;
using JournalFormat::TConfirmed;
using JournalInternal::groupNameIn;
using JournalInternal::keepAside;
using JournalInternal::removeJournal;
using JournalInternal::thisCopyHolds;
using JournalInternal::TJournalRemoval;
using JournalInternal::TKeptAs;
using JournalInternal::waitingNameOf;

constexpr qint64 kCommitRecordLimit = qint64(1) << 20;

// Whether the journal (its bytes, or its header at least) is one a record
// of a commit names by contentName (journalName of what the file held): of
// the form this version writes (the only one a commit appends to), and
// belonging to that content by the one check the reading of a list asks too.
bool journalNamed(const QByteArray &journal, const QByteArray &contentName)
{
    const JournalFormat::TJournalHeader named = journalHeaderOf(contentName);
    const JournalFormat::TJournalHeader header = journalHeaderOf(journal);
    return named.Form == JournalFormat::TJournalForm::Current && header.Form == named.Form &&
           journalBelongsTo(header, named.Content, TFileStamp());
}

// Whether the journal beside the file extends the content named, as it is
// on disk.
bool journalBesideExtends(const QString &file, const QByteArray &contentName)
{
    QByteArray journal;
    return ReadSideFile(JournalNameOf(file), journal, JournalCeilingBytes) == TReadResult::Read &&
           journalNamed(journal, contentName);
}

// One list's part of a made commit as it lies beside the record.
enum class TPartState { Applied, Usable, Unusable };
struct TPartFound {
    TCommitPart Part;
    QString File; // the part's file beside the record
    TPartState State = TPartState::Usable;
    QString Holds; // what the part brings, for the user
    QString Why;   // Unusable: what is wrong with it
    // JournalAppended: the journal as found; FileWrittenWhole: the bytes
    // waiting, when they could be read.
    QByteArray Bytes;
    bool HaveBytes = false;
    // FileWrittenWhole: the journal beside it extends the file replaced (it
    // is folded into the new bytes).
    bool OldJournal = false;

    bool IsJournal() const { return Part.Kind == TCommitPartKind::JournalAppended; }
    void Refuse(const QString &why)
    {
        State = TPartState::Unusable;
        Why = why;
    }
};

TPartFound partBeside(const TCommitPart &e, const QString &file)
{
    TPartFound part;
    part.Part = e;
    part.File = file;
    return part;
}

QString recordsText(int n)
{
    return n == 1 ? QStringLiteral(u"1 zapis") : QStringLiteral(u"%1 zapisów").arg(n);
}

// The records the journal holds past what it confirmed, up to the length
// the commit confirms it to.
int unconfirmedRecords(const QByteArray &journal, const TConfirmed &now, qint64 length)
{
    const qint64 from = now.Valid ? qMax(now.Length, kHeaderSize) : kHeaderSize;
    if (journal.size() <= from)
        return 0;
    int damaged = 0;
    return int(recordsOf(journal.left(qMin<qint64>(length, journal.size())), from, damaged).size());
}

TPartFound journalPartFound(const TCommitPart &e, const QString &file)
{
    TPartFound part = partBeside(e, file);
    const QString name = QFileInfo(JournalNameOf(file)).fileName();
    QString error;
    switch (ReadSideFile(JournalNameOf(file), part.Bytes, JournalCeilingBytes, &error)) {
    case TReadResult::Missing:
        part.Refuse(QStringLiteral(u"nie ma dziennika %1").arg(name));
        return part;
    case TReadResult::Failed:
        part.Refuse(error);
        return part;
    case TReadResult::Read:
        break;
    }
    part.HaveBytes = true;
    // Not the reader of a list's journal (readJournal): a part is checked
    // against the length and turn its record names, past what the journal
    // confirms itself.
    const TConfirmed now = slotsConfirm(part.Bytes, part.Bytes.size());
    const bool named = journalNamed(part.Bytes, e.JournalName);
    const bool confirmed = now.Valid && now.Turn >= e.Turn && now.Length >= e.Length;
    part.Holds = named && confirmed ? QStringLiteral(u"dopisane dane w dzienniku %1").arg(name)
                                    : QStringLiteral(u"%1 dopisanych danych w dzienniku %2")
                                          .arg(recordsText(unconfirmedRecords(part.Bytes, now, e.Length)), name);
    if (!named)
        part.Refuse(QStringLiteral(u"dziennik %1 nie jest tym, który zapisano dla tej zmiany (należy do innej "
                                   u"postaci pliku danych)")
                        .arg(name));
    else if (confirmed)
        part.State = TPartState::Applied;
    else if (part.Bytes.size() < e.Length)
        part.Refuse(QStringLiteral(u"dziennik %1 jest ucięty: ma %2 bajtów, a zmiana obejmuje %3")
                        .arg(name)
                        .arg(part.Bytes.size())
                        .arg(e.Length));
    return part;
}

bool holdsContent(const QByteArray &bytes, const TFileContent &content)
{
    return bytes.size() == content.Size && Crc32c(bytes.constData(), bytes.size()) == content.Sum;
}

// Whether the bytes that wait beside the file are the new ones the record
// names; refused with the reason when not.
void checkWaitingBytes(TPartFound &part, TReadResult waited, const QString &error)
{
    const QString waitingName = QFileInfo(waitingNameOf(part.File)).fileName();
    if (waited == TReadResult::Missing)
        part.Refuse(QStringLiteral(u"nie ma pliku %1").arg(waitingName));
    else if (waited == TReadResult::Failed)
        part.Refuse(error);
    else if (part.Bytes.size() != part.Part.New.Size)
        part.Refuse(QStringLiteral(u"plik %1 ma %2 bajtów zamiast %3")
                        .arg(waitingName)
                        .arg(part.Bytes.size())
                        .arg(part.Part.New.Size));
    else if (!holdsContent(part.Bytes, part.Part.New))
        part.Refuse(QStringLiteral(u"plik %1 jest uszkodzony (suma kontrolna się nie zgadza)").arg(waitingName));
}

TPartFound filePartFound(const TCommitPart &e, const QString &file)
{
    TPartFound part = partBeside(e, file);
    const QString name = QFileInfo(file).fileName();
    part.Holds = QStringLiteral(u"nowa postać pliku %1 (%2 bajtów) w pliku %3")
                     .arg(name)
                     .arg(e.New.Size)
                     .arg(QFileInfo(waitingNameOf(file)).fileName());
    QByteArray now;
    QString error;
    const TReadResult read = ReadWholeFile(file, now, &error);
    const bool stillOld = e.Replaced.Size < 0 ? read == TReadResult::Missing
                                              : read == TReadResult::Read && holdsContent(now, e.Replaced);
    if (read == TReadResult::Read && holdsContent(now, e.New)) {
        part.State = TPartState::Applied;
    } else {
        now.clear();
        const TReadResult waited = ReadSideFile(waitingNameOf(file), part.Bytes, -1, &error);
        part.HaveBytes = waited == TReadResult::Read;
        if (!stillOld)
            part.Refuse(read == TReadResult::Failed
                            ? error
                            : QStringLiteral(u"plik %1 nie jest ani tym, który ta zmiana zastępuje, ani nowym").arg(name));
        else
            checkWaitingBytes(part, waited, error);
    }
    if (part.State != TPartState::Unusable && e.Replaced.Size >= 0)
        part.OldJournal = journalBesideExtends(file, journalName(e.Replaced.Size, e.Replaced.Sum));
    return part;
}

// Whether another copy of the program holds the file: the copy that wrote
// the record may be finishing it now.
bool heldByAnother(const QString &file) { return !thisCopyHolds(file) && IsDataFileBusy(file); }

// Each part of the record as it lies beside it; false when another copy
// holds a file of it (the copy that made the commit finishes it).
bool findParts(const QString &folder, const TCommitRecord &record, tVqxList *reading, QList<TPartFound> &parts)
{
    for (const TCommitPart &e : record.Parts) {
        const QString file = folder + QLatin1Char('/') + e.File;
        if (!(reading && reading->FileName == file) && heldByAnother(file))
            return false;
        parts << (e.Kind == TCommitPartKind::JournalAppended ? journalPartFound(e, file) : filePartFound(e, file));
    }
    return true;
}

// Confirms a journal written for a commit made: the slot of the part's turn
// takes its length, when the journal is still the one named (its header),
// holds that many bytes and is confirmed less far.
void confirmJournalPart(const TPartFound &found)
{
    const TCommitPart &e = found.Part;
    const int fd = ::open(QFile::encodeName(JournalNameOf(found.File)).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    QByteArray header(kHeaderSize, '\0');
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= e.Length &&
        ::pread(fd, header.data(), size_t(kHeaderSize), 0) == kHeaderSize && journalNamed(header, e.JournalName)) {
        const TConfirmed now = slotsConfirm(header, st.st_size);
        if (now.Valid && now.Length < e.Length && now.Turn < e.Turn) {
            const QByteArray slot = slotOf(e.JournalName, e.Length, e.Turn);
            if (WriteWhole(fd, slot.constData(), slot.size(), slotOffset(e.Turn)))
                ::fsync(fd);
        }
    }
    ::close(fd);
}

// Writes a file of a commit made from the bytes that waited beside it (the
// part checked it is still the file it replaces); its journal, folded into
// the new bytes, goes with it. False when it could not be written.
bool writeWaitingFile(const TPartFound &part, tVqxList *reading)
{
    const QString journal = JournalNameOf(part.File);
    // The list being read may hold its file already: its lock passes to the
    // new file.
    const bool own = reading && reading->FileName == part.File && reading->Locked && reading->LockHandle >= 0;
    int handle = own ? reading->LockHandle : -1;
    QString error;
    TReplaceHooks hooks;
    hooks.AfterRename = [&] {
        if (part.OldJournal)
            removeJournal(journal, TJournalRemoval::FoldedIntoFileWritten);
    };
    const TReplaceResult result = ReplaceDataFile(part.File, part.Bytes, true, handle, error, nullptr, nullptr, &hooks);
    if (own)
        reading->LockHandle = handle;
    if (result != TReplaceResult::Written) {
        LogError(QStringLiteral(u"Nie dokończyłem zatwierdzenia zmian w pliku ") + part.File + QLatin1Char('\t') + error);
        return false;
    }
    return true;
}

// The one apply path: every usable part applied, the journals first
// (confirmed in place), then the files (written from the bytes that
// waited). Whether each part is on disk now, in the parts' order.
QList<bool> applyUsableParts(const QList<TPartFound> &parts, tVqxList *reading)
{
    QList<bool> done;
    for (const TPartFound &part : parts)
        done << (part.State == TPartState::Applied);
    for (const bool journals : {true, false})
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const TPartFound &part = parts[i];
            if (part.State != TPartState::Usable || part.IsJournal() != journals)
                continue;
            if (journals)
                confirmJournalPart(part);
            done[i] = journals || writeWaitingFile(part, reading);
        }
    return done;
}

// A file part on disk, written now or before a kill: the journal it folded
// in and the bytes that waited go.
void clearFilePart(const TPartFound &part)
{
    if (part.State == TPartState::Applied && part.OldJournal)
        removeJournal(JournalNameOf(part.File), TJournalRemoval::FoldedIntoFileWritten);
    RemoveSideFile(waitingNameOf(part.File));
}

// Every part usable (or applied already): all applied, then the record
// goes. False when a file could not be written: the record stays for the
// next reading.
bool applyWholeCommit(const QString &record, const QList<TPartFound> &parts, tVqxList *reading)
{
    const QList<bool> done = applyUsableParts(parts, reading);
    bool all = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].IsJournal())
            continue;
        if (done[i])
            clearFilePart(parts[i]);
        else
            all = false;
    }
    if (all)
        RemoveSideFile(record);
    return all;
}

// What was kept aside, and what could not be, for the user.
struct TKeptAside {
    QStringList Kept;
    QStringList Failed;

    // The name it was kept under, or empty with the reason in error.
    void Note(const QString &aside, const QString &error)
    {
        if (aside.isEmpty())
            Failed << error;
        else
            Kept << aside;
    }
    QString Text() const;
};

QString listedFiles(const QStringList &files)
{
    QString text;
    for (const QString &file : files)
        text += QStringLiteral("\r\n") + file;
    return text;
}

QString TKeptAside::Text() const
{
    QString text;
    if (!Kept.isEmpty())
        text += QStringLiteral(u"\r\nZapis i części tej zmiany w postaci, w jakiej je zastałem, zachowałem w plikach:") +
                listedFiles(Kept);
    if (!Failed.isEmpty())
        text += QStringLiteral(u"\r\nNie udało się odłożyć:") + listedFiles(Failed);
    return text;
}

void tellGroup(const QString &text)
{
    LogError(text);
    UiHooks().MessageDialog(text);
}

// The journals of the folder holding records past their confirmed length
// (records of a commit that may have been made), copied aside as found; a
// copy that fails is logged.
QStringList copyUnconfirmedJournals(const QString &folder)
{
    QStringList kept;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.dopisane")}, QDir::Files | QDir::Hidden)) {
        const QString journal = dir.filePath(name);
        QByteArray bytes;
        if (ReadSideFile(journal, bytes, JournalCeilingBytes) != TReadResult::Read)
            continue;
        // Not the reader (readJournal): what counts here is the bytes past
        // the confirmed length, which it leaves out.
        const TConfirmed confirmed = slotsConfirm(bytes, bytes.size());
        if (confirmed.Valid && confirmed.Length == bytes.size())
            continue;
        QString error;
        const QString aside = keepAside(journal, bytes, true, TKeptAs::JournalInUse, error);
        if (aside.isEmpty())
            LogError(error);
        else
            kept << aside;
    }
    return kept;
}

// A record that cannot be finished on the files beside it (damaged, or
// naming files elsewhere): kept aside with every waiting file of its folder
// and a copy of each journal holding unconfirmed records; told.
void keepUnreadableRecord(const QString &folder, const QString &record, const QByteArray &bytes, const QString &why)
{
    TKeptAside kept;
    QString error;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.grupa")}, QDir::Files | QDir::Hidden)) {
        const QString waiting = dir.filePath(name);
        if (waiting != record)
            kept.Note(keepAside(waiting, QByteArray(), false, TKeptAs::SideFile, error), error);
    }
    kept.Kept << copyUnconfirmedJournals(folder);
    const QString aside = keepAside(record, bytes, true, TKeptAs::SideFile, error);
    if (aside.isEmpty())
        kept.Failed << error;
    else
        kept.Kept.prepend(aside);
    tellGroup(QStringLiteral(u"!Zapis zatwierdzenia zmian kilku plików danych %1 %2, więc ostatnia zmiana "
                             u"zapisana razem w kilku plikach danych nie została wprowadzona. Sprawdź ostatnio "
                             u"wprowadzone dokumenty i stany magazynowe.")
                  .arg(record, why) +
              kept.Text());
}

// Every part of a commit with a part that cannot be used, kept aside as
// found: the journals copied (they stay, with what they confirmed before),
// the waiting files renamed.
void keepPartsAside(const QList<TPartFound> &parts, TKeptAside &kept)
{
    QString error;
    for (const TPartFound &part : parts) {
        if (part.IsJournal() && part.HaveBytes)
            kept.Note(keepAside(JournalNameOf(part.File), part.Bytes, true, TKeptAs::JournalInUse, error), error);
        else if (!part.IsJournal() && NameTaken(waitingNameOf(part.File)))
            kept.Note(keepAside(waitingNameOf(part.File), part.Bytes, part.HaveBytes, TKeptAs::SideFile, error), error);
    }
}

// One line of the message for each part: what it brings and where it is.
QString partLines(const QList<TPartFound> &parts, const QList<bool> &done)
{
    QString lines;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const TPartFound &part = parts[i];
        lines += QStringLiteral("\r\n- ") + QFileInfo(part.File).fileName() + QStringLiteral(": ") +
                 (!part.IsJournal() && part.State == TPartState::Applied ? QStringLiteral(u"nowa postać pliku")
                                                                         : part.Holds) +
                 (part.State == TPartState::Unusable ? QStringLiteral(u" - nie do użycia: ") + part.Why
                  : done[i]                           ? QStringLiteral(u" - wprowadzone")
                                                      : QStringLiteral(u" - niewprowadzone"));
    }
    return lines;
}

// A made commit with a part that cannot be used: every part kept aside as
// found, then applied in none of its parts while none is (so that no
// document goes without the stock it moves), else in every part that can
// be used; the record kept aside; told which part is where.
void keepUnusableCommit(const QString &record, const QByteArray &bytes, const QList<TPartFound> &parts,
                        tVqxList *reading)
{
    TKeptAside kept;
    keepPartsAside(parts, kept);
    const bool applied =
        std::any_of(parts.begin(), parts.end(), [](const TPartFound &p) { return p.State == TPartState::Applied; });
    const QList<bool> done = applied ? applyUsableParts(parts, reading) : QList<bool>(parts.size(), false);
    QString error;
    const QString aside = keepAside(record, bytes, true, TKeptAs::SideFile, error);
    if (aside.isEmpty())
        kept.Failed << error;
    else
        kept.Kept.prepend(aside);
    tellGroup(
        QStringLiteral(u"!Ostatniej zmiany zapisanej razem w kilku plikach danych nie dało się dokończyć w całości, "
                       u"bo jej część nie nadaje się do użycia.\r\nZmiana dotyczy plików:") +
        partLines(parts, done) + QStringLiteral("\r\n") +
        (applied ? QStringLiteral(u"Część tej zmiany była już zapisana, więc wprowadziłem wszystkie części, których "
                                  u"mogłem użyć; części nie do użycia brakuje.")
                 : QStringLiteral(u"Nie wprowadziłem żadnej jej części: pliki danych są takie, jak przed tą zmianą.")) +
        QStringLiteral(u" Sprawdź ostatnio wprowadzone dokumenty i stany magazynowe.") + kept.Text());
}

} // namespace

bool JournalInternal::finishGroupIn(const QString &folder, tVqxList *reading)
{
    const QString group = groupNameIn(folder);
    if (!NameTaken(group))
        return true;
    QByteArray bytes;
    QString error;
    if (ReadSideFile(group, bytes, kCommitRecordLimit, &error) != TReadResult::Read) {
        LogError(error);
        return false;
    }
    TCommitRecord record;
    QStringList elsewhere;
    switch (TCommitRecord::Read(bytes, record, elsewhere)) {
    case TCommitRecordRead::Damaged:
        // Written whole and renamed into place: damaged since. Which changes
        // it confirmed is not known.
        keepUnreadableRecord(folder, group, bytes, QStringLiteral(u"jest uszkodzony"));
        return !NameTaken(group);
    case TCommitRecordRead::Elsewhere:
        keepUnreadableRecord(folder, group, bytes,
                             QStringLiteral(u"wskazuje pliki spoza swojego folderu (%1)")
                                 .arg(elsewhere.join(QStringLiteral(", "))));
        return !NameTaken(group);
    case TCommitRecordRead::Read:
        break;
    }
    QList<TPartFound> parts;
    if (!findParts(folder, record, reading, parts))
        return false;
    if (std::none_of(parts.begin(), parts.end(), [](const TPartFound &p) { return p.State == TPartState::Unusable; }))
        return applyWholeCommit(group, parts, reading);
    // The copy that wrote the record may have finished it meanwhile (and
    // released its files): only a record still there, as read, is judged.
    QByteArray again;
    if (ReadSideFile(group, again, kCommitRecordLimit) == TReadResult::Read && again == bytes)
        keepUnusableCommit(group, bytes, parts, reading);
    return !NameTaken(group);
}

void CompleteCommitGroup(tVqxList &list, const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!NameTaken(groupNameIn(folder))) {
        // New bytes of a commit killed before its record: never confirmed.
        const QString waiting = waitingNameOf(fileName);
        if (NameTaken(waiting) && (list.Locked || !IsDataFileBusy(fileName)))
            RemoveSideFile(waiting);
    } else {
        JournalInternal::finishGroupIn(folder, &list);
    }
    // The log lines of a commit killed before they were written, now that
    // the lists hold what it left.
    SettleLogLinesLeftIn(folder);
}

bool FinishPendingCommit(const QString &folder)
{
    const QString at = QFileInfo(folder + QStringLiteral("/")).absolutePath();
    const bool finished = JournalInternal::finishGroupIn(at, nullptr);
    SettleLogLinesLeftIn(at);
    return finished;
}
