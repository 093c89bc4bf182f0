#include "data/CommitGroup.h"

#include "core/Crc32c.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/UiHooks.h"
#include "data/CommitRecord.h"
#include "data/DataFile.h"
#include "data/JournalFold.h"
#include "data/JournalFormat.h"
#include "data/JournalInternal.h"
#include "data/ListFileInSteps.h"
#include "data/ListJournalHooks.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"
#include "platform/WholeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

// The record of a commit of several lists (TCommitRecord, CommitRecord.h),
// "zatwierdzenie.grupa" in the lists' folder, all numbers little-endian:
//
//   magic    12 bytes  "VQXZATWIERD2" ("VQXZATWIERDZ": the form before)
//   count     4        the number of parts, then each part:
//     kind    1        TCommitPartKind: 1 JournalAppended, 2 FileWrittenWhole
//     length  4        of the file's name
//     name             UTF-8: the file's bare name in the record's folder
//                      (the form before: the writer's absolute path, of
//                      which only the last part is taken)
//     1: journal name 24  the start of the journal's header (the content it
//                         extends), length 8 and turn 4 it is confirmed to
//     2: replaced  8 + 4  size (-1: no file yet) and CRC-32C of the file
//                         replaced; new 8 + 4: of the new file, whose bytes
//                         wait beside it as "<file>.grupa"
//   check     4        CRC-32C of everything before it
//
// The commit: each journal's records appended unconfirmed and each new file
// waiting beside its list; then the record written whole and renamed into
// place (the moment the commit is made); then each journal confirmed, each
// file written, and the record removed. A kill before the record leaves
// nothing confirmed; a kill after it is finished by the next reading of any
// list of the folder, or before a backup takes the folder, on the files
// beside the record only (whichever path the folder is read by), each part
// checked by what the record says of it. The finisher's rule:
//   - every part usable (or applied already): apply all of them;
//   - a part unusable and none applied: apply none, keep every part aside
//     as found, tell;
//   - a part unusable and some applied: apply every usable part, keep every
//     part aside as found, tell which part is where.
// A record damaged, or naming anything but a file beside it, is kept aside
// with the folder's waiting files and copies of its journals holding
// unconfirmed records, and told: which changes it confirmed is not known.

namespace {

using JournalFormat::putUInt32;
using JournalFormat::putUInt64;
using JournalFormat::takeUInt32;

constexpr char kCommitMagic[12] = {'V', 'Q', 'X', 'Z', 'A', 'T', 'W', 'I', 'E', 'R', 'D', '2'};
constexpr char kOldCommitMagic[12] = {'V', 'Q', 'X', 'Z', 'A', 'T', 'W', 'I', 'E', 'R', 'D', 'Z'};
// The journal part's fixed bytes after the name, and the file part's.
constexpr qint64 kJournalPartSize = JournalFormat::kNameSize + 8 + 4;
constexpr qint64 kFilePartSize = 2 * (8 + 4);

void putCommitText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    putUInt32(out, quint32(utf8.size()));
    out += utf8;
}

void putFileContent(QByteArray &out, const TFileContent &content)
{
    putUInt64(out, quint64(content.Size));
    putUInt32(out, content.Sum);
}

TFileContent takeFileContent(const char *p) { return {qint64(qFromLittleEndian<quint64>(p)), takeUInt32(p + 8)}; }

// A name of a file in the record's folder itself.
bool bareName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

// Reads the bytes of one part after its kind and name (at, within end);
// false when they are not all there or the kind is unknown.
bool takeCommitPartBody(const QByteArray &bytes, qint64 &at, qint64 end, TCommitPart &part)
{
    const char *p = bytes.constData() + at;
    if (part.Kind == TCommitPartKind::JournalAppended && end - at >= kJournalPartSize) {
        part.JournalName = bytes.mid(at, JournalFormat::kNameSize);
        part.Length = qint64(qFromLittleEndian<quint64>(p + JournalFormat::kNameSize));
        part.Turn = takeUInt32(p + JournalFormat::kNameSize + 8);
        at += kJournalPartSize;
        return true;
    }
    if (part.Kind == TCommitPartKind::FileWrittenWhole && end - at >= kFilePartSize) {
        part.Replaced = takeFileContent(p);
        part.New = takeFileContent(p + 12);
        at += kFilePartSize;
        return true;
    }
    return false;
}

} // namespace

QByteArray TCommitRecord::Bytes() const
{
    QByteArray out(kCommitMagic, sizeof kCommitMagic);
    putUInt32(out, quint32(Parts.size()));
    for (const TCommitPart &part : Parts) {
        out.append(char(part.Kind));
        putCommitText(out, part.File);
        if (part.Kind == TCommitPartKind::JournalAppended) {
            out += part.JournalName;
            putUInt64(out, quint64(part.Length));
            putUInt32(out, part.Turn);
        } else {
            putFileContent(out, part.Replaced);
            putFileContent(out, part.New);
        }
    }
    putUInt32(out, Crc32c(out.constData(), out.size()));
    return out;
}

TCommitRecordRead TCommitRecord::Read(const QByteArray &bytes, TCommitRecord &record, QStringList &elsewhere)
{
    const bool old = bytes.startsWith(QByteArray(kOldCommitMagic, sizeof kOldCommitMagic));
    if (bytes.size() < qint64(sizeof kCommitMagic) + 8 ||
        (!old && !bytes.startsWith(QByteArray(kCommitMagic, sizeof kCommitMagic))) ||
        Crc32c(bytes.constData(), bytes.size() - 4) != takeUInt32(bytes.constData() + bytes.size() - 4))
        return TCommitRecordRead::Damaged;
    const qint64 end = bytes.size() - 4;
    qint64 at = sizeof kCommitMagic;
    const quint32 count = takeUInt32(bytes.constData() + at);
    at += 4;
    std::set<QString> named;
    for (quint32 i = 0; i < count; ++i) {
        if (end - at < 5)
            return TCommitRecordRead::Damaged;
        TCommitPart part;
        part.Kind = TCommitPartKind(quint8(bytes.at(at)));
        const quint32 length = takeUInt32(bytes.constData() + at + 1);
        at += 5;
        if (end - at < length)
            return TCommitRecordRead::Damaged;
        const QString written = QString::fromUtf8(bytes.constData() + at, length);
        at += length;
        part.File = old ? written.section(QLatin1Char('/'), -1) : written;
        if (!bareName(part.File) || !named.insert(part.File).second)
            elsewhere << written;
        if (!takeCommitPartBody(bytes, at, end, part))
            return TCommitRecordRead::Damaged;
        record.Parts << part;
    }
    if (at != end)
        return TCommitRecordRead::Damaged;
    return elsewhere.isEmpty() ? TCommitRecordRead::Read : TCommitRecordRead::Elsewhere;
}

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
using JournalInternal::appendToJournal;
using JournalInternal::confirmWritten;
using JournalInternal::groupNameIn;
using JournalInternal::journalName;
using JournalInternal::journalPositions;
using JournalInternal::keepAside;
using JournalInternal::knowContent;
using JournalInternal::noteGroupConfirmed;
using JournalInternal::noteGroupNotMade;
using JournalInternal::noteGroupUnconfirmed;
using JournalInternal::removeJournal;
using JournalInternal::stateOf;
using JournalInternal::thisCopyHolds;
using JournalInternal::TJournalRemoval;
using JournalInternal::TJournalState;
using JournalInternal::TKeptAs;
using JournalInternal::waitingNameOf;

constexpr qint64 kCommitRecordLimit = qint64(1) << 20;

std::function<void(const char *)> &groupHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

void groupStep(const char *step)
{
    if (groupHook())
        groupHook()(step);
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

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

namespace {

// Why the lists cannot be committed together, or empty: each must be read
// whole, in one folder (folder), as this copy read or wrote it, held by
// this copy or by nobody (a list let go around a dialog), and have changes
// to commit (unless they wait in files written ahead, changesAhead).
QString whyNotTogether(const QList<tVqxList *> &lists, const QString &folder, bool changesAhead = false)
{
    for (tVqxList *list : lists) {
        const QString &file = list->FileName;
        if (!changesAhead && ListChangesDurable(*list))
            return file + QStringLiteral(u": nie ma w nim zmian do zapisania");
        if (list->Unloaded || file.isEmpty())
            return file + QStringLiteral(u": plik nie został wczytany w całości");
        if (QFileInfo(file).absolutePath() != folder)
            return file + QStringLiteral(u": plik leży w innym folderze niż pozostałe");
        if (list->ChangedOnDisk())
            return file + QStringLiteral(u": plik został zmieniony przez inny program");
        if (!JournalAsKnown(*list))
            return JournalNameOf(file) + QStringLiteral(u": dziennik został zmieniony przez inny program");
        const bool held = list->Locked && list->LockHandle >= 0 && LockHoldsFile(list->LockHandle, file);
        if (!held && (list->Locked || list->IsFileBusy()))
            return LockInfoText(file);
    }
    return QString();
}

// A commit being written: each list, whether its part is its journal, and
// the record.
struct TCommitWriting {
    struct TMember {
        tVqxList *List;
        bool Journal = false;
    };
    QList<TMember> Members;
    TCommitRecord Record;

    // Anything that fails before the record is written leaves nothing
    // confirmed: the records appended go, and so do the waiting files (the
    // lists are saved one by one, each whole).
    void Drop() const
    {
        for (const TMember &m : Members) {
            if (m.Journal)
                noteGroupNotMade(stateOf(*m.List));
            else
                RemoveSideFile(waitingNameOf(m.List->FileName));
        }
    }
};

// The list's part written, not yet confirmed: its records appended to its
// journal, or, where they cannot be, its new bytes waiting beside its file.
// False with the reason in why when neither could be written.
bool writeListPart(tVqxList &list, TCommitWriting &writing, QString &why)
{
    TJournalState &state = stateOf(list);
    QList<qsizetype> positions;
    QString error;
    // The record names the file within its folder.
    const QString name = QFileInfo(list.FileName).fileName();
    if (journalPositions(list, state, positions)) {
        bool changed = false;
        if (appendToJournal(list, state, positions, changed, error, false)) {
            writing.Members << TCommitWriting::TMember{&list, true};
            if (state.Written != state.Confirmed)
                writing.Record.Parts << TCommitPart::Journal(name, journalName(state), state.Written, state.Turn + 1);
            return true;
        }
        LogError(QStringLiteral(u"Nie dopisałem danych do dziennika pliku (zapisuję cały plik): ") + error);
    }
    // A file not there yet is written new (its size taken as -1).
    const bool exists = QFileInfo::exists(list.FileName);
    if (exists && !knowContent(list, state)) {
        why = list.FileName + QStringLiteral(u": nie mogę odczytać pliku danych");
        return false;
    }
    tVqxStream stream;
    list.SaveDataImage(stream);
    const QByteArray bytes = stream.TakeBytes();
    if (!WriteSideFile(waitingNameOf(list.FileName), bytes, &why))
        return false;
    writing.Members << TCommitWriting::TMember{&list, false};
    writing.Record.Parts << TCommitPart::WholeFile(
        name, exists ? TFileContent{state.ContentSize, state.ContentSum} : TFileContent{-1, 0},
        TFileContent{bytes.size(), Crc32c(bytes.constData(), bytes.size())});
    return true;
}

// Every list's part written, then the record (the commit made). False with
// the reason when a step failed: nothing is confirmed then.
bool makeCommit(const QList<tVqxList *> &lists, const QString &folder, TCommitWriting &writing, QString &why)
{
    for (tVqxList *list : lists) {
        try {
            if (!writeListPart(*list, writing, why))
                return false;
        } catch (const Exception &e) {
            why = e.Message();
            return false;
        }
    }
    groupStep("written");
    if (!writing.Record.Parts.isEmpty() && !WriteSideFile(groupNameIn(folder), writing.Record.Bytes(), &why))
        return false;
    syncFolder(folder);
    groupStep("made");
    return true;
}

// The commit made: each journal confirmed; the lists whose journal could
// not be confirmed (each written whole after).
QList<tVqxList *> confirmJournals(const TCommitWriting &writing)
{
    QList<tVqxList *> unconfirmed;
    QString error;
    for (const TCommitWriting::TMember &m : writing.Members) {
        if (!m.Journal)
            continue;
        TJournalState &state = stateOf(*m.List);
        const int fd =
            ::open(QFile::encodeName(JournalNameOf(m.List->FileName)).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && FileStampOfOpenFile(fd) == state.Known && confirmWritten(fd, state, error)) {
            noteGroupConfirmed(state);
        } else {
            LogError(QStringLiteral(u"Nie potwierdziłem dziennika pliku (zapisuję cały plik): ") + m.List->FileName);
            noteGroupUnconfirmed(state);
            unconfirmed << m.List;
        }
        if (fd >= 0)
            ::close(fd);
    }
    return unconfirmed;
}

// Why the lists of folder cannot be committed together; empty: they can.
QString whyNotTogetherIn(const QList<tVqxList *> &lists, const QString &folder, bool changesAhead = false)
{
    if (lists.size() < 2)
        return QStringLiteral(u"mniej niż dwa pliki do zapisania razem");
    return whyNotTogether(lists, folder, changesAhead);
}

} // namespace

bool SaveListsChangesTogether(const QList<tVqxList *> &lists, QString *notMade)
{
    const QString folder = lists.isEmpty() ? QString() : QFileInfo(lists.first()->FileName).absolutePath();
    QString why = whyNotTogetherIn(lists, folder);
    if (notMade)
        *notMade = why;
    if (!why.isEmpty())
        return false;
    TCommitWriting writing;
    if (!makeCommit(lists, folder, writing, why)) {
        LogError(QStringLiteral(u"Nie zatwierdziłem zmian kilku plików razem (nie zapisuję żadnego z nich): ") + why);
        if (notMade)
            *notMade = why;
        writing.Drop();
        return false;
    }
    // Made: from here on each list finishes its part (a kill meanwhile is
    // finished at the next reading).
    const QList<tVqxList *> unconfirmed = confirmJournals(writing);
    groupStep("confirmed");
    bool all = true;
    for (const TCommitWriting::TMember &m : writing.Members)
        if (!m.Journal && !m.List->Save())
            all = false;
    // A journal that could not be confirmed: its list is written whole now,
    // which finishes its part, so that no record is left behind to name a
    // journal a later save folds in.
    for (tVqxList *list : unconfirmed)
        if (!list->Save())
            all = false;
    if (all)
        RemoveSideFile(groupNameIn(folder));
    return all;
}

struct TListFilesCommit::TState {
    TCommitWriting Writing;
    QByteArray RecordBytes;
};

TListFilesCommit::TListFilesCommit(QList<TListFileInSteps *> files)
    : m_files(std::move(files)), m_state(std::make_unique<TState>())
{
}

TListFilesCommit::~TListFilesCommit() = default;

bool TListFilesCommit::Prepare(QString &why)
{
    QList<tVqxList *> lists;
    for (TListFileInSteps *file : std::as_const(m_files))
        lists << &file->List();
    // No fold puts a file of these lists in place until the commit ends:
    // the record names each file as it is now.
    m_foldsHeld = std::make_unique<TJournalFoldsHeld>();
    m_folder = lists.isEmpty() ? QString() : QFileInfo(lists.first()->FileName).absolutePath();
    // The lists may hold their changes already or get them once it is made.
    why = whyNotTogetherIn(lists, m_folder, true);
    for (TListFileInSteps *file : std::as_const(m_files))
        if (why.isEmpty() && !file->Flushed())
            why = file->List().FileName + QStringLiteral(u": nowa postać pliku nie jest zapisana");
    TCommitWriting &writing = m_state->Writing;
    for (TListFileInSteps *file : std::as_const(m_files)) {
        if (!why.isEmpty())
            break;
        tVqxList &list = file->List();
        TJournalState &state = stateOf(list);
        const bool exists = QFileInfo::exists(list.FileName);
        if (exists && !knowContent(list, state)) {
            why = list.FileName + QStringLiteral(u": nie mogę odczytać pliku danych");
            LogError(QStringLiteral(u"Nie zatwierdziłem zmian kilku plików razem (nie zapisuję żadnego z nich): ") +
                     why);
            break;
        }
        writing.Members << TCommitWriting::TMember{&list, false};
        writing.Record.Parts << TCommitPart::WholeFile(
            QFileInfo(list.FileName).fileName(),
            exists ? TFileContent{state.ContentSize, state.ContentSum} : TFileContent{-1, 0},
            TFileContent{file->Size(), file->Sum()});
    }
    m_prepared = why.isEmpty();
    if (m_prepared)
        m_state->RecordBytes = writing.Record.Bytes();
    if (!m_prepared)
        m_foldsHeld.reset();
    return m_prepared;
}

bool TListFilesCommit::Make(QString &why)
{
    if (!m_prepared || m_made)
        return m_made;
    const TCommitWriting &writing = m_state->Writing;
    // Each list's new bytes wait beside its file under a second name, then
    // the record: the commit made, as with bytes written whole.
    for (TListFileInSteps *file : std::as_const(m_files))
        if (!file->LinkFlushed(waitingNameOf(file->List().FileName), why))
            break;
    if (why.isEmpty()) {
        // The waiting names durable before the record names them.
        syncFolder(m_folder);
        groupStep("written");
        if (WriteSideFile(groupNameIn(m_folder), m_state->RecordBytes, &why)) {
            syncFolder(m_folder);
            groupStep("made");
        }
    }
    if (!why.isEmpty()) {
        writing.Drop();
        m_prepared = false;
        return false;
    }
    m_made = true;
    return true;
}

bool TListFilesCommit::Finish()
{
    if (!BeginFinish())
        return false;
    MakeFinish();
    return EndFinish();
}

bool TListFilesCommit::BeginFinish()
{
    m_putting.clear();
    m_allPut = false;
    if (!m_made)
        return false;
    groupStep("confirmed");
    m_waitingNames.clear();
    for (TListFileInSteps *file : std::as_const(m_files)) {
        m_waitingNames << waitingNameOf(file->List().FileName);
        if (file->PreparePut(false))
            m_putting << file;
    }
    return true;
}

void TListFilesCommit::MakeFinish()
{
    // Made: each file put in place by a rename (a kill meanwhile is
    // finished at the next reading).
    bool all = m_putting.size() == m_files.size();
    for (TListFileInSteps *file : std::as_const(m_putting))
        all = file->MakePut() && all;
    // Every list durable: nothing of the commit is left to finish.
    m_allPut = all;
    if (all) {
        for (const QString &name : std::as_const(m_waitingNames))
            RemoveSideFile(name);
        RemoveSideFile(groupNameIn(m_folder));
    }
}

bool TListFilesCommit::EndFinish()
{
    if (!m_made)
        return false;
    // One that could not be put in place is written whole.
    bool all = true;
    for (TListFileInSteps *file : std::as_const(m_files)) {
        const bool put = m_putting.contains(file) && file->FinishPut();
        if (!put && !file->List().Save())
            all = false;
    }
    if (all && !m_allPut) {
        for (TListFileInSteps *file : std::as_const(m_files))
            RemoveSideFile(waitingNameOf(file->List().FileName));
        RemoveSideFile(groupNameIn(m_folder));
    }
    m_putting.clear();
    m_foldsHeld.reset();
    return all;
}

bool SaveListFilesTogether(const QList<TListFileInSteps *> &files, QString *notMade)
{
    TListFilesCommit commit(files);
    QString why;
    const bool prepared = commit.Prepare(why);
    const bool made = prepared && commit.Make(why);
    if (notMade)
        *notMade = why;
    if (!made) {
        if (prepared)
            LogError(QStringLiteral(u"Nie zatwierdziłem zmian kilku plików razem (nie zapisuję żadnego z nich): ") +
                     why);
        return false;
    }
    return commit.Finish();
}

void SetCommitGroupHook(std::function<void(const char *step)> hook) { groupHook() = std::move(hook); }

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
        return;
    }
    JournalInternal::finishGroupIn(folder, &list);
}

bool FinishPendingCommit(const QString &folder)
{
    return JournalInternal::finishGroupIn(QFileInfo(folder + QStringLiteral("/")).absolutePath(), nullptr);
}
