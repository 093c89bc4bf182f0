#include "data/CommitGroup.h"

#include "core/Crc32c.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "core/UiHooks.h"
#include "data/DataFile.h"
#include "data/JournalFormat.h"
#include "data/JournalInternal.h"
#include "data/ListJournal.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"
#include "platform/WholeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QtEndian>

#include <fcntl.h>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using JournalFormat::journalName;
using JournalFormat::kHeaderSize;
using JournalFormat::kNameSize;
using JournalFormat::putUInt32;
using JournalFormat::putUInt64;
using JournalFormat::recordsOf;
using JournalFormat::slotOf;
using JournalFormat::slotOffset;
using JournalFormat::slotsOf;
using JournalFormat::takeUInt32;
using JournalFormat::TConfirmed;
using JournalInternal::appendToJournal;
using JournalInternal::confirmWritten;
using JournalInternal::finishGroupIn;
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
using JournalInternal::TJournalRemoval;
using JournalInternal::thisCopyHolds;
using JournalInternal::TJournalState;
using JournalInternal::waitingNameOf;

// The record of a commit of several lists, "zatwierdzenie.grupa" in their
// folder: the magic "VQXZATWIERD2", the number of lists (4 bytes), then for
// each list its kind of change (1 byte), the name of its file (4 bytes of
// length, UTF-8): a bare name of a file in the record's own folder, never a
// path; and
//   1, records appended to its journal: the journal's name part of the
//      header (24 bytes), the length it is confirmed to (8) and the turn of
//      that confirmation (4);
//   2, the file written whole: the size (8) and CRC-32C (4) of the file it
//      replaces (size -1: none yet), then of the new file, whose bytes wait
//      beside it as "<file>.grupa";
// and last the CRC-32C of everything before it. The commit is made when the
// record has its name (it is written whole and renamed into place): every
// journal written for it then holds its records unconfirmed, and every new
// file waits beside its list. Then each journal is confirmed and each file
// written, and the record goes. A kill before the record leaves nothing
// confirmed (the journals' new records are dropped at the next reading, the
// waiting files removed); a kill after it is finished at the next reading of
// any list of the folder (CompleteCommitGroup), and before a backup takes
// the folder (FinishPendingCommit).
//
// The record is tied to its folder, not to a path: it is finished only on
// the files beside it, whichever path the folder is read by (a copy, a move,
// another mount point), and each part only where it is the one the record
// wrote: the journal's header names what the record says and holds the
// length it confirms; the file holds the bytes it replaces (or the new
// ones), and the waiting file the size and sum of the new ones. Records of
// the form before ("VQXZATWIERDZ") named their files by the absolute path of
// the copy that wrote them: only the last part of each path is taken, beside
// the record, and checked alike; the path itself is never followed. A record
// that names anything but a file beside it, or that is damaged, is kept
// aside with the waiting files of the folder and copies of the journals
// holding unconfirmed records, and the user is told. So is a made commit
// with a part that cannot be used (a waiting file changed, cut short or
// gone; a journal cut below the length the record confirms, gone, or of
// another form of the file; a file that is neither the one replaced nor the
// new one): every part is kept aside as found, byte for byte, and the commit
// is applied in none of its parts when none was applied yet, else in all the
// parts that can be used, and the user is told which.
constexpr char kGroupMagic[12] = {'V', 'Q', 'X', 'Z', 'A', 'T', 'W', 'I', 'E', 'R', 'D', '2'};
constexpr char kOldGroupMagic[12] = {'V', 'Q', 'X', 'Z', 'A', 'T', 'W', 'I', 'E', 'R', 'D', 'Z'};
constexpr qint64 kGroupLimit = qint64(1) << 20;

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

void putText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    putUInt32(out, quint32(utf8.size()));
    out += utf8;
}

struct TGroupEntry {
    int Kind = 0; // 1 journal, 2 file written whole
    QString File; // the file's name in the record's folder
    QByteArray Name; // 1: the journal's header name part
    qint64 Length = 0;
    quint32 Turn = 0;
    qint64 OldSize = 0, NewSize = 0;
    quint32 OldSum = 0, NewSum = 0;
};

QByteArray groupBytes(const QList<TGroupEntry> &entries)
{
    QByteArray out(kGroupMagic, sizeof kGroupMagic);
    putUInt32(out, quint32(entries.size()));
    for (const TGroupEntry &e : entries) {
        out.append(char(e.Kind));
        putText(out, e.File);
        if (e.Kind == 1) {
            out += e.Name;
            putUInt64(out, quint64(e.Length));
            putUInt32(out, e.Turn);
        } else {
            putUInt64(out, quint64(e.OldSize));
            putUInt32(out, e.OldSum);
            putUInt64(out, quint64(e.NewSize));
            putUInt32(out, e.NewSum);
        }
    }
    putUInt32(out, Crc32c(out.constData(), out.size()));
    return out;
}

// A name of a file in the record's folder itself.
bool bareName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

enum class TGroupRead { Read, Damaged, Elsewhere };

// The record's entries, each naming its file within the record's folder.
// Elsewhere: whole, but naming something other than a file beside it (or
// one file twice); the names it gives are in elsewhere.
TGroupRead parseGroup(const QByteArray &bytes, QList<TGroupEntry> &entries, QStringList &elsewhere)
{
    const bool old = bytes.startsWith(QByteArray(kOldGroupMagic, sizeof kOldGroupMagic));
    if (bytes.size() < qint64(sizeof kGroupMagic) + 8 ||
        (!old && !bytes.startsWith(QByteArray(kGroupMagic, sizeof kGroupMagic))) ||
        Crc32c(bytes.constData(), bytes.size() - 4) != takeUInt32(bytes.constData() + bytes.size() - 4))
        return TGroupRead::Damaged;
    const qint64 end = bytes.size() - 4;
    qint64 at = sizeof kGroupMagic;
    const auto need = [&](qint64 n) { return end - at >= n; };
    const quint32 count = takeUInt32(bytes.constData() + at);
    at += 4;
    std::set<QString> named;
    for (quint32 i = 0; i < count; ++i) {
        TGroupEntry e;
        if (!need(5))
            return TGroupRead::Damaged;
        e.Kind = bytes.at(at);
        const quint32 length = takeUInt32(bytes.constData() + at + 1);
        at += 5;
        if (!need(length))
            return TGroupRead::Damaged;
        const QString written = QString::fromUtf8(bytes.constData() + at, length);
        // The form before named the file by the writer's path: its last part
        // is the file beside the record.
        e.File = old ? written.section(QLatin1Char('/'), -1) : written;
        if (!bareName(e.File) || !named.insert(e.File).second)
            elsewhere << written;
        at += length;
        const char *p = bytes.constData() + at;
        if (e.Kind == 1 && need(kNameSize + 12)) {
            e.Name = bytes.mid(at, kNameSize);
            e.Length = qint64(qFromLittleEndian<quint64>(p + kNameSize));
            e.Turn = takeUInt32(p + kNameSize + 8);
            at += kNameSize + 12;
        } else if (e.Kind == 2 && need(24)) {
            e.OldSize = qint64(qFromLittleEndian<quint64>(p));
            e.OldSum = takeUInt32(p + 8);
            e.NewSize = qint64(qFromLittleEndian<quint64>(p + 12));
            e.NewSum = takeUInt32(p + 20);
            at += 24;
        } else {
            return TGroupRead::Damaged;
        }
        entries << e;
    }
    if (at != end)
        return TGroupRead::Damaged;
    return elsewhere.isEmpty() ? TGroupRead::Read : TGroupRead::Elsewhere;
}

// One list's part of a made commit as it lies beside the record.
enum class TPartState { Applied, Usable, Unusable };
struct TGroupPart {
    TGroupEntry Entry;
    QString File; // the entry's file beside the record
    TPartState State = TPartState::Usable;
    QString Holds; // what the part brings, for the user
    QString Why;   // Unusable: what is wrong with it
    // 1: the journal as found; 2: the bytes waiting, when they could be read.
    QByteArray Bytes;
    bool HaveBytes = false;
    // 2: the journal of the file replaced (folded into the new bytes).
    bool OldJournal = false;
};

QString recordsText(int n)
{
    return n == 1 ? QStringLiteral(u"1 zapis") : QStringLiteral(u"%1 zapisów").arg(n);
}

TGroupPart journalPart(const TGroupEntry &e, const QString &file)
{
    TGroupPart part;
    part.Entry = e;
    part.File = file;
    const QString journal = JournalNameOf(file);
    const QString name = QFileInfo(journal).fileName();
    QString error;
    switch (ReadSideFile(journal, part.Bytes, JournalLimitBytes, &error)) {
    case TReadResult::Missing:
        part.State = TPartState::Unusable;
        part.Why = QStringLiteral(u"nie ma dziennika %1").arg(name);
        return part;
    case TReadResult::Failed:
        part.State = TPartState::Unusable;
        part.Why = error;
        return part;
    case TReadResult::Read:
        break;
    }
    part.HaveBytes = true;
    const TConfirmed now = slotsOf(part.Bytes);
    const qint64 from = now.Valid ? qMax(now.Length, kHeaderSize) : kHeaderSize;
    int damaged = 0;
    const int records =
        part.Bytes.size() > from ? int(recordsOf(part.Bytes.left(qMin<qint64>(e.Length, part.Bytes.size())), from, damaged).size())
                                 : 0;
    part.Holds = QStringLiteral(u"%1 dopisanych danych w dzienniku %2").arg(recordsText(records), name);
    if (part.Bytes.startsWith(e.Name) && now.Valid && now.Turn >= e.Turn && now.Length >= e.Length)
        part.Holds = QStringLiteral(u"dopisane dane w dzienniku %1").arg(name);
    if (!part.Bytes.startsWith(e.Name)) {
        part.State = TPartState::Unusable;
        part.Why = QStringLiteral(u"dziennik %1 nie jest tym, który zapisano dla tej zmiany (należy do innej "
                                  u"postaci pliku danych)")
                       .arg(name);
    } else if (now.Valid && now.Turn >= e.Turn && now.Length >= e.Length) {
        part.State = TPartState::Applied;
    } else if (part.Bytes.size() < e.Length) {
        part.State = TPartState::Unusable;
        part.Why = QStringLiteral(u"dziennik %1 jest ucięty: ma %2 bajtów, a zmiana obejmuje %3")
                       .arg(name)
                       .arg(part.Bytes.size())
                       .arg(e.Length);
    }
    return part;
}

TGroupPart filePart(const TGroupEntry &e, const QString &file)
{
    TGroupPart part;
    part.Entry = e;
    part.File = file;
    const QString waiting = waitingNameOf(file);
    const QString name = QFileInfo(file).fileName();
    const QString waitingName = QFileInfo(waiting).fileName();
    part.Holds = QStringLiteral(u"nowa postać pliku %1 (%2 bajtów) w pliku %3").arg(name).arg(e.NewSize).arg(waitingName);
    QByteArray now;
    QString error;
    const TReadResult read = ReadWholeFile(file, now, &error);
    if (read == TReadResult::Read && now.size() == e.NewSize && Crc32c(now.constData(), now.size()) == e.NewSum) {
        part.State = TPartState::Applied;
        return part;
    }
    const bool stillOld = e.OldSize < 0 ? read == TReadResult::Missing
                                        : read == TReadResult::Read && now.size() == e.OldSize &&
                                              Crc32c(now.constData(), now.size()) == e.OldSum;
    now.clear();
    const TReadResult waited = ReadSideFile(waiting, part.Bytes, -1, &error);
    part.HaveBytes = waited == TReadResult::Read;
    if (!stillOld) {
        part.State = TPartState::Unusable;
        part.Why = read == TReadResult::Failed
                       ? error
                       : QStringLiteral(u"plik %1 nie jest ani tym, który ta zmiana zastępuje, ani nowym").arg(name);
    } else if (waited == TReadResult::Missing) {
        part.State = TPartState::Unusable;
        part.Why = QStringLiteral(u"nie ma pliku %1").arg(waitingName);
    } else if (waited == TReadResult::Failed) {
        part.State = TPartState::Unusable;
        part.Why = error;
    } else if (part.Bytes.size() != e.NewSize) {
        part.State = TPartState::Unusable;
        part.Why = QStringLiteral(u"plik %1 ma %2 bajtów zamiast %3").arg(waitingName).arg(part.Bytes.size()).arg(e.NewSize);
    } else if (Crc32c(part.Bytes.constData(), part.Bytes.size()) != e.NewSum) {
        part.State = TPartState::Unusable;
        part.Why = QStringLiteral(u"plik %1 jest uszkodzony (suma kontrolna się nie zgadza)").arg(waitingName);
    }
    if (part.State == TPartState::Usable && e.OldSize >= 0) {
        QByteArray journal;
        part.OldJournal = ReadSideFile(JournalNameOf(file), journal, JournalLimitBytes) == TReadResult::Read &&
                          journal.startsWith(journalName(e.OldSize, e.OldSum));
    }
    return part;
}

// Confirms a journal written for a commit made: the slot of the entry's turn
// takes its length, when the journal is still the one named (its header),
// holds that many bytes and is confirmed less far.
void confirmEntry(const TGroupPart &part)
{
    const TGroupEntry &e = part.Entry;
    const QByteArray name = QFile::encodeName(JournalNameOf(part.File));
    const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    QByteArray header(kHeaderSize, '\0');
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= e.Length &&
        ::pread(fd, header.data(), size_t(kHeaderSize), 0) == kHeaderSize && header.startsWith(e.Name)) {
        const TConfirmed now = slotsOf(header);
        if (now.Valid && now.Length < e.Length && now.Turn < e.Turn) {
            const QByteArray slot = slotOf(e.Name, e.Length, e.Turn);
            if (WriteWhole(fd, slot.constData(), slot.size(), slotOffset(e.Turn)))
                ::fsync(fd);
        }
    }
    ::close(fd);
}

// Writes a file of a commit made from the bytes that waited beside it (the
// part checked it is still the file it replaces); its journal, folded into
// the new bytes, goes with it. False when it could not be written.
bool writeWaitingFile(const TGroupPart &part, tVqxList *reading)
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

// Whether another copy of the program holds the file: the copy that wrote
// the record may be finishing it now.
bool heldByAnother(const QString &file) { return !thisCopyHolds(file) && IsDataFileBusy(file); }

// The journals of the folder holding records past their confirmed length
// (records of a commit that may have been made), copied aside as found.
QStringList copyUnconfirmedJournals(const QString &folder)
{
    QStringList kept;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.dopisane")}, QDir::Files | QDir::Hidden)) {
        const QString journal = dir.filePath(name);
        QByteArray bytes;
        if (ReadSideFile(journal, bytes, JournalLimitBytes) != TReadResult::Read)
            continue;
        const TConfirmed confirmed = slotsOf(bytes);
        if (confirmed.Valid && confirmed.Length >= bytes.size())
            continue;
        QString error;
        const QString aside = SideFileNameOf(journal, QStringLiteral(u"oryginał"));
        if (CreateSideFile(aside, bytes, &error))
            kept << aside;
        else
            LogError(error);
    }
    return kept;
}

void tellGroup(const QString &text)
{
    LogError(text);
    UiHooks().MessageDialog(text);
}

QString listedFiles(const QStringList &files)
{
    QString text;
    for (const QString &file : files)
        text += QStringLiteral("\r\n") + file;
    return text;
}

// A record that cannot be finished on the files beside it (damaged, or
// naming files elsewhere): kept aside with every waiting file of its folder
// and a copy of each journal holding unconfirmed records; told.
void keepUnreadableGroup(const QString &folder, const QString &group, const QByteArray &bytes, const QString &why)
{
    QStringList kept, failed;
    QString error;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.grupa")}, QDir::Files | QDir::Hidden)) {
        const QString waiting = dir.filePath(name);
        if (waiting == group)
            continue;
        const QString aside = keepAside(waiting, QByteArray(), false, error);
        if (aside.isEmpty())
            failed << error;
        else
            kept << aside;
    }
    kept << copyUnconfirmedJournals(folder);
    const QString aside = keepAside(group, bytes, true, error);
    if (aside.isEmpty())
        failed << error;
    else
        kept.prepend(aside);
    QString text = QStringLiteral(u"!Zapis zatwierdzenia zmian kilku plików danych %1 %2, więc ostatnia zmiana "
                                  u"zapisana razem w kilku plikach danych nie została wprowadzona. Sprawdź ostatnio "
                                  u"wprowadzone dokumenty i stany magazynowe.")
                       .arg(group, why);
    if (!kept.isEmpty())
        text += QStringLiteral(u"\r\nZapis i części tej zmiany w postaci, w jakiej je zastałem, zachowałem w "
                               u"plikach:") +
                listedFiles(kept);
    if (!failed.isEmpty())
        text += QStringLiteral(u"\r\nNie udało się odłożyć:") + listedFiles(failed);
    tellGroup(text);
}

} // namespace

bool JournalInternal::finishGroupIn(const QString &folder, tVqxList *reading)
{
    const QString group = groupNameIn(folder);
    if (!NameTaken(group))
        return true;
    QByteArray bytes;
    QString error;
    if (ReadSideFile(group, bytes, kGroupLimit, &error) != TReadResult::Read) {
        LogError(error);
        return false;
    }
    QList<TGroupEntry> entries;
    QStringList elsewhere;
    switch (parseGroup(bytes, entries, elsewhere)) {
    case TGroupRead::Damaged:
        // Written whole and renamed into place: damaged since. Which changes
        // it confirmed is not known.
        keepUnreadableGroup(folder, group, bytes, QStringLiteral(u"jest uszkodzony"));
        return !NameTaken(group);
    case TGroupRead::Elsewhere:
        keepUnreadableGroup(folder, group, bytes,
                            QStringLiteral(u"wskazuje pliki spoza swojego folderu (%1)")
                                .arg(elsewhere.join(QStringLiteral(", "))));
        return !NameTaken(group);
    case TGroupRead::Read:
        break;
    }
    QList<TGroupPart> parts;
    for (const TGroupEntry &e : entries) {
        const QString file = folder + QLatin1Char('/') + e.File;
        // The copy that made the commit (it holds the files) finishes it.
        if (!(reading && reading->FileName == file) && heldByAnother(file))
            return false;
        parts << (e.Kind == 1 ? journalPart(e, file) : filePart(e, file));
    }
    bool applied = false, unusable = false;
    for (const TGroupPart &part : parts) {
        applied = applied || part.State == TPartState::Applied;
        unusable = unusable || part.State == TPartState::Unusable;
    }
    if (!unusable) {
        for (const TGroupPart &part : parts)
            if (part.State == TPartState::Usable && part.Entry.Kind == 1)
                confirmEntry(part);
        bool all = true;
        for (const TGroupPart &part : parts) {
            if (part.Entry.Kind != 2)
                continue;
            if (part.State == TPartState::Usable && !writeWaitingFile(part, reading)) {
                all = false;
                continue;
            }
            // Written (now or before the kill): the journal it folded in and
            // the bytes that waited go.
            if (part.State == TPartState::Applied && part.Entry.OldSize >= 0) {
                QByteArray journal;
                if (ReadSideFile(JournalNameOf(part.File), journal, JournalLimitBytes) == TReadResult::Read &&
                    journal.startsWith(JournalFormat::journalName(part.Entry.OldSize, part.Entry.OldSum)))
                    removeJournal(JournalNameOf(part.File), TJournalRemoval::FoldedIntoFileWritten);
            }
            RemoveSideFile(waitingNameOf(part.File));
        }
        // A file that could not be written keeps the record for the next
        // reading.
        if (!all)
            return false;
        RemoveSideFile(group);
        return true;
    }
    // The copy that wrote the record may have finished it meanwhile (and
    // released its files): only a record still there, as read, is judged.
    QByteArray again;
    if (ReadSideFile(group, again, kGroupLimit) != TReadResult::Read || again != bytes)
        return !NameTaken(group);
    // A part cannot be used. Every part is kept aside as found first: the
    // journals copied (they stay, with what they confirmed before), the
    // waiting files moved.
    QStringList kept, failed;
    for (TGroupPart &part : parts) {
        if (part.Entry.Kind == 1 && part.HaveBytes) {
            const QString aside = SideFileNameOf(JournalNameOf(part.File), QStringLiteral(u"oryginał"));
            if (CreateSideFile(aside, part.Bytes, &error))
                kept << aside;
            else
                failed << error;
        } else if (part.Entry.Kind == 2 && NameTaken(waitingNameOf(part.File))) {
            const QString aside = keepAside(waitingNameOf(part.File), part.Bytes, part.HaveBytes, error);
            if (aside.isEmpty())
                failed << error;
            else
                kept << aside;
        }
    }
    // Applied in none of its parts while none is, so that no document goes
    // without the stock it moves; once a part is on disk, in all the parts
    // that can be used.
    QString lines;
    for (const TGroupPart &part : parts) {
        bool done = part.State == TPartState::Applied;
        if (applied && part.State == TPartState::Usable) {
            if (part.Entry.Kind == 1) {
                confirmEntry(part);
                done = true;
            } else {
                done = writeWaitingFile(part, reading);
            }
        }
        lines += QStringLiteral("\r\n- ") + QFileInfo(part.File).fileName() + QStringLiteral(": ") +
                 (part.Entry.Kind == 2 && part.State == TPartState::Applied
                      ? QStringLiteral(u"nowa postać pliku")
                      : part.Holds) +
                 (part.State == TPartState::Unusable ? QStringLiteral(u" - nie do użycia: ") + part.Why
                  : done                              ? QStringLiteral(u" - wprowadzone")
                                                      : QStringLiteral(u" - niewprowadzone"));
    }
    const QString aside = keepAside(group, bytes, true, error);
    if (aside.isEmpty())
        failed << error;
    else
        kept.prepend(aside);
    QString text =
        QStringLiteral(u"!Ostatniej zmiany zapisanej razem w kilku plikach danych nie dało się dokończyć w całości, "
                       u"bo jej część nie nadaje się do użycia.\r\nZmiana dotyczy plików:") +
        lines + QStringLiteral("\r\n") +
        (applied ? QStringLiteral(u"Część tej zmiany była już zapisana, więc wprowadziłem wszystkie części, których "
                                  u"mogłem użyć; części nie do użycia brakuje.")
                 : QStringLiteral(u"Nie wprowadziłem żadnej jej części: pliki danych są takie, jak przed tą zmianą.")) +
        QStringLiteral(u" Sprawdź ostatnio wprowadzone dokumenty i stany magazynowe.");
    if (!kept.isEmpty())
        text += QStringLiteral(u"\r\nZapis i części tej zmiany w postaci, w jakiej je zastałem, zachowałem w plikach:") +
                listedFiles(kept);
    if (!failed.isEmpty())
        text += QStringLiteral(u"\r\nNie udało się odłożyć:") + listedFiles(failed);
    tellGroup(text);
    return !NameTaken(group);
}

bool SaveListsChangesTogether(const QList<tVqxList *> &lists, QString *notMade)
{
    const auto refuse = [notMade](const QString &why) {
        if (notMade)
            *notMade = why;
        return false;
    };
    if (notMade)
        notMade->clear();
    if (lists.size() < 2)
        return refuse(QStringLiteral(u"mniej niż dwa pliki do zapisania razem"));
    const QString folder = QFileInfo(lists.first()->FileName).absolutePath();
    // Each list read whole, in one folder, as this copy read or wrote it,
    // held by this copy or by nobody (a list let go around a dialog).
    for (tVqxList *list : lists) {
        const QString &file = list->FileName;
        if (ListChangesDurable(*list))
            return refuse(file + QStringLiteral(u": nie ma w nim zmian do zapisania"));
        if (list->Unloaded || file.isEmpty())
            return refuse(file + QStringLiteral(u": plik nie został wczytany w całości"));
        if (QFileInfo(file).absolutePath() != folder)
            return refuse(file + QStringLiteral(u": plik leży w innym folderze niż pozostałe"));
        if (list->ChangedOnDisk())
            return refuse(file + QStringLiteral(u": plik został zmieniony przez inny program"));
        if (!JournalAsKnown(*list))
            return refuse(JournalNameOf(file) + QStringLiteral(u": dziennik został zmieniony przez inny program"));
        const bool held = list->Locked && list->LockHandle >= 0 && LockHoldsFile(list->LockHandle, file);
        if (!held && (list->Locked || list->IsFileBusy()))
            return refuse(LockInfoText(file));
    }
    struct TMember {
        tVqxList *List;
        bool Journal = false;
    };
    QList<TMember> members;
    QList<TGroupEntry> entries;
    // Anything that fails before the record is written leaves nothing
    // confirmed: the lists are saved one by one, each whole.
    const auto giveUp = [&](const QString &why) {
        LogError(QStringLiteral(u"Nie zatwierdziłem zmian kilku plików razem (nie zapisuję żadnego z nich): ") + why);
        if (notMade)
            *notMade = why;
        for (const TMember &m : members) {
            if (m.Journal) {
                noteGroupNotMade(stateOf(*m.List));
            } else {
                RemoveSideFile(waitingNameOf(m.List->FileName));
            }
        }
        return false;
    };
    for (tVqxList *list : lists) {
        TJournalState &state = stateOf(*list);
        QList<qsizetype> positions;
        QString error;
        // The record names the file within its folder.
        const QString name = QFileInfo(list->FileName).fileName();
        try {
            if (journalPositions(*list, state, positions)) {
                bool changed = false;
                if (appendToJournal(*list, state, positions, changed, error, false)) {
                    members << TMember{list, true};
                    if (state.Written != state.Confirmed)
                        entries << TGroupEntry{1, name, journalName(state), state.Written, state.Turn + 1, 0, 0, 0, 0};
                    continue;
                }
                LogError(QStringLiteral(u"Nie dopisałem danych do dziennika pliku (zapisuję cały plik): ") + error);
            }
            // A file not there yet is written new (its size taken as -1).
            const bool exists = QFileInfo::exists(list->FileName);
            if (exists && !knowContent(*list, state))
                return giveUp(list->FileName + QStringLiteral(u": nie mogę odczytać pliku danych"));
            tVqxStream stream;
            list->SaveDataImage(stream);
            const QByteArray bytes = stream.TakeBytes();
            if (!WriteSideFile(waitingNameOf(list->FileName), bytes, &error))
                return giveUp(error);
            members << TMember{list, false};
            TGroupEntry e;
            e.Kind = 2;
            e.File = name;
            e.OldSize = exists ? state.ContentSize : -1;
            e.OldSum = exists ? state.ContentSum : 0;
            e.NewSize = bytes.size();
            e.NewSum = Crc32c(bytes.constData(), bytes.size());
            entries << e;
        } catch (const Exception &e) {
            return giveUp(e.Message());
        }
    }
    groupStep("written");
    const QString group = groupNameIn(folder);
    QString error;
    if (!entries.isEmpty() && !WriteSideFile(group, groupBytes(entries), &error))
        return giveUp(error);
    syncFolder(folder);
    groupStep("made");
    // Made: from here on each list finishes its part (a kill meanwhile is
    // finished at the next reading).
    bool all = true;
    QList<tVqxList *> unconfirmed;
    for (const TMember &m : members) {
        TJournalState &state = stateOf(*m.List);
        if (!m.Journal)
            continue;
        const int fd = ::open(QFile::encodeName(JournalNameOf(m.List->FileName)).constData(),
                              O_RDWR | O_NOFOLLOW | O_CLOEXEC);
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
    groupStep("confirmed");
    for (const TMember &m : members)
        if (!m.Journal && !m.List->Save())
            all = false;
    // A journal that could not be confirmed: its list is written whole now,
    // which finishes its part, so that no record is left behind to name a
    // journal a later save folds in.
    for (tVqxList *list : unconfirmed)
        if (!list->Save())
            all = false;
    if (all)
        RemoveSideFile(group);
    return all;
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
    finishGroupIn(folder, &list);
}

bool FinishPendingCommit(const QString &folder) { return finishGroupIn(QFileInfo(folder + QStringLiteral("/")).absolutePath(), nullptr); }
