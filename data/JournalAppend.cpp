#include "data/ListJournal.h"

#include "core/Crc32c.h"
#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "data/DataFile.h"
#include "data/JournalFormat.h"
#include "data/JournalInternal.h"
#include "data/ListJournalHooks.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"
#include "platform/WholeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

// A list's changes made durable in its journal: the records appended and
// confirmed, or why the commit writes the whole file instead.

namespace {

using JournalFormat::journalHeader;
using JournalFormat::kHeaderSize;
using JournalFormat::recordOf;
using JournalFormat::slotOf;
using JournalFormat::slotOffset;
using JournalInternal::appendToJournal;
using JournalInternal::changesJournallable;
using JournalInternal::changesMadeDurable;
using JournalInternal::errnoText;
using JournalInternal::journalName;
using JournalInternal::journalNone;
using JournalInternal::journalPositions;
using JournalInternal::journalTouched;
using JournalInternal::journalWritten;
using JournalInternal::knowContent;
using JournalInternal::removeJournal;
using JournalInternal::stateOf;
using JournalInternal::TJournalOwner;
using JournalInternal::TJournalRemoval;
using JournalInternal::TJournalState;

} // namespace

// Confirms the records written last (state.Written) on the open journal:
// the slot of the next turn takes the new length, flushed to the disk.
bool JournalInternal::confirmWritten(int fd, TJournalState &state, QString &error)
{
    if (state.Written == state.Confirmed)
        return true;
    const QByteArray slot = slotOf(journalName(state), state.Written, state.Turn + 1);
    if (!WriteWhole(fd, slot.constData(), slot.size(), slotOffset(state.Turn + 1)) || ::fsync(fd) != 0) {
        error = errnoText();
        journalTouched(state, FileStampOfOpenFile(fd));
        return false;
    }
    journalTouched(state, FileStampOfOpenFile(fd));
    state.Confirmed = state.Written;
    ++state.Turn;
    return true;
}

namespace {

// A journal whose removal failed goes before anything is appended; the
// records then start a new one. False when it cannot go (the commit is a
// full save then): changed when it is not the one this copy left.
bool leftJournalGone(tVqxList &list, TJournalState &state, bool &changed, QString &error)
{
    if (state.Owner != TJournalOwner::RemovalFailed)
        return true;
    const QString left = JournalNameOf(list.FileName);
    const TFileStamp now = FileStampOf(left);
    if (now.Exists && now != state.Known) {
        changed = true;
        error = left + QStringLiteral(u": dziennik został zmieniony przez inny program");
        return false;
    }
    if (now.Exists && !removeJournal(left, state.Due)) {
        error = left + QStringLiteral(u": nie udało się usunąć dziennika dołączonego już do pliku");
        return false;
    }
    journalNone(state);
    return true;
}

// The records an append writes, and what the state takes once they are
// confirmed: the objects by slot, the next record's number, the sum of
// each image written.
struct TAppendedRecords {
    QByteArray Bytes;
    QList<tVqxObject *> Journalled;
    std::unordered_map<const tVqxObject *, quint32> Sums;
    quint32 Number = 0;
};

// The appended objects (Pending), then the images of the objects the file
// holds (Replaced, at positions), each unless its image is the one
// journalled last.
TAppendedRecords recordsToAppend(tVqxList &list, const TJournalState &state, const QList<qsizetype> &positions)
{
    TAppendedRecords out;
    out.Journalled = state.Journalled;
    out.Number = state.Known.Exists ? state.Records : 0;
    const auto add = [&](tVqxObject *object, bool image, qsizetype slot) {
        tVqxStream stream;
        stream.WriteObject(object, &list);
        const QByteArray bytes = stream.TakeBytes();
        const quint32 sum = Crc32c(bytes.constData(), bytes.size());
        const auto last = state.LastImage.find(object);
        if (state.Known.Exists && last != state.LastImage.end() && last->second == sum)
            return;
        out.Sums[object] = sum;
        out.Bytes += recordOf(image, out.Number++, quint32(slot), bytes);
    };
    for (tVqxObject *object : state.Pending) {
        qsizetype slot = out.Journalled.indexOf(object);
        if (slot < 0) {
            slot = out.Journalled.size();
            out.Journalled << object;
        }
        add(object, false, slot);
    }
    for (qsizetype i = 0; i < state.Replaced.size(); ++i)
        add(state.Replaced[i], true, positions[i]);
    return out;
}

// Opens the journal an append writes to: one this copy knows as it is;
// where it knows of none, a new one is made (an empty one, left by a first
// append cut short before it wrote anything, is taken over). -1 when it
// cannot be opened (changed: it is gone).
int openForAppend(const TJournalState &state, const QString &name, const QString &fileName, bool &changed,
                  QString &error)
{
    const QByteArray encoded = QFile::encodeName(name);
    struct stat dataStat;
    const mode_t mode =
        ::stat(QFile::encodeName(fileName).constData(), &dataStat) == 0 ? (dataStat.st_mode & 0666) : 0600;
    int fd = state.Known.Exists ? -1 : ::open(encoded.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && (state.Known.Exists || errno == EEXIST))
        fd = ::open(encoded.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        changed = errno == ENOENT;
        error = name + QStringLiteral(": ") + errnoText();
    }
    return fd;
}

// The folder of a journal just made holds its name on the disk.
void syncFolderOf(const QString &name)
{
    const int dirFd =
        ::open(QFile::encodeName(QFileInfo(name).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace

// Appends the objects' records to the journal of the list's file and
// flushes them to the disk: the appended objects (Pending), then the images
// of the objects the file holds (Replaced, at positions), each unless its
// image is the one journalled last. False when it was not written: changed
// when the journal on disk is not the one this copy knows (another copy
// wrote it meanwhile), else with the reason in error.
bool JournalInternal::appendToJournal(tVqxList &list, TJournalState &state, const QList<qsizetype> &positions,
                                      bool &changed, QString &error, bool confirm)
{
    changed = false;
    if (!leftJournalGone(list, state, changed, error))
        return false;
    TAppendedRecords records = recordsToAppend(list, state, positions);
    if (records.Bytes.isEmpty()) {
        // Every image is on disk already.
        state.Pending.clear();
        state.Replaced.clear();
        return true;
    }
    const qint64 before = state.Known.Exists ? state.Confirmed : 0;
    // Past the bound the journal still takes the OK's records (the idle
    // fold is due and folds it in where nobody waits); only the ceiling,
    // which no OK meets while the program gets an idle moment now and then,
    // makes the OK write the file whole.
    if (before + kHeaderSize + records.Bytes.size() > JournalCeilingBytes) {
        error = QStringLiteral(u"dziennik osiągnął swój rozmiar graniczny");
        return false;
    }
    if (!knowContent(list, state)) {
        error = QStringLiteral(u"nie mogę odczytać pliku danych");
        return false;
    }

    const QString name = JournalNameOf(list.FileName);
    const int fd = openForAppend(state, name, list.FileName, changed, error);
    if (fd < 0)
        return false;
    const auto fail = [&](const QString &why) {
        ::close(fd);
        error = name + QStringLiteral(": ") + why;
        return false;
    };
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(QStringLiteral(u"to nie jest zwykły plik"));
    // Only onto the journal this copy knows: one it started itself, as it
    // left it, or a new one where it knows of none.
    const TFileStamp now = FileStampOfOpenFile(fd);
    const bool fresh = !state.Known.Exists && st.st_size == 0;
    if (!fresh && !(state.Owner == TJournalOwner::Own && now == state.Known)) {
        changed = true;
        return fail(QStringLiteral(u"dziennik został zmieniony przez inny program"));
    }
    // The records go after what is confirmed (anything a write cut short
    // left there goes), and count only once confirmed: a kill before that
    // leaves bytes that the next reading drops without a word.
    const qint64 at = fresh ? 0 : state.Confirmed;
    const QByteArray out = fresh ? journalHeader(state.ContentSize, state.ContentSum) + records.Bytes : records.Bytes;
    if (!WriteWhole(fd, out.constData(), out.size(), at) || ::ftruncate(fd, off_t(at + out.size())) != 0 ||
        ::fsync(fd) != 0) {
        const QString why = errnoText();
        // What this write left goes: the journal stays as this copy knows it.
        if (::ftruncate(fd, off_t(at)) == 0 && fresh)
            removeJournal(name, TJournalRemoval::NothingConfirmed);
        else if (state.Owner == TJournalOwner::Own)
            journalTouched(state, FileStampOfOpenFile(fd));
        return fail(why);
    }
    if (fresh) {
        state.Confirmed = kHeaderSize;
        state.Turn = 0;
        syncFolderOf(name);
    }
    state.Written = at + out.size();
    journalTouched(state, FileStampOfOpenFile(fd));
    const bool confirmed = !confirm || confirmWritten(fd, state, error);
    ::close(fd);
    if (!confirmed) {
        error = name + QStringLiteral(": ") + error;
        return false;
    }
    journalWritten(state, state.Known);
    state.Records = records.Number;
    ++state.Changes;
    state.Journalled = records.Journalled;
    state.Pending.clear();
    state.Replaced.clear();
    for (const auto &[object, sum] : records.Sums)
        state.LastImage[object] = sum;
    return true;
}

namespace {

// Why the list's changes cannot go to its journal (for the log of the full
// save that makes them durable instead).
QString whyNotJournalled(tVqxList &list, const TJournalState &state)
{
    if (list.FileName.isEmpty())
        return QStringLiteral(u"lista nie ma pliku");
    if (!changesJournallable(state.Need))
        return QStringLiteral(u"zmiana inna niż dopisanie lub zmiana pozycji (usunięcie, wstawienie, przeniesienie, "
                              u"zmiana po sortowaniu albo ponad %1 zmienionych pozycji pliku)")
            .arg(MostJournalledImages);
    if (state.Pending.isEmpty() && state.Replaced.isEmpty())
        return QStringLiteral(u"lista oznaczona jako zmieniona bez wskazania zmienionych pozycji");
    if (!list.Locked || list.LockHandle < 0 || !LockHoldsFile(list.LockHandle, list.FileName))
        return QStringLiteral(u"plik nie jest zablokowany przez ten program");
    if (list.ChangedOnDisk())
        return QStringLiteral(u"plik został zmieniony na dysku");
    return QStringLiteral(u"zmienionej pozycji nie ma już na liście");
}

} // namespace

// Whether the list's changes may go to its journal, and the positions of
// the changed objects the file holds.
bool JournalInternal::journalPositions(tVqxList &list, TJournalState &state, QList<qsizetype> &positions)
{
    const bool journal = changesJournallable(state.Need) && (!state.Pending.isEmpty() || !state.Replaced.isEmpty()) &&
                         list.Locked && list.LockHandle >= 0 && !list.FileName.isEmpty() &&
                         LockHoldsFile(list.LockHandle, list.FileName) && !list.ChangedOnDisk();
    // Only objects still in the list (a removal marks the list and so ends
    // the journalling; this only guards against a list emptied unmarked),
    // and the changed ones among those the file holds.
    bool allThere = journal && std::all_of(state.Pending.cbegin(), state.Pending.cend(),
                                           [&list](tVqxObject *o) { return list.IndexOf(o) >= 0; });
    positions.clear();
    for (tVqxObject *o : state.Replaced) {
        if (!allThere)
            break;
        const qsizetype at = list.IndexOf(o);
        allThere = state.FileEntries && at >= 0 && at < *state.FileEntries;
        positions << at;
    }
    return allThere;
}

bool SaveListChangesDurably(tVqxList &list)
{
    if (ListChangesDurable(list))
        return true;
    TJournalState &state = stateOf(list);
    QList<qsizetype> positions;
    if (journalPositions(list, state, positions)) {
        QString error;
        bool changed = false;
        try {
            if (appendToJournal(list, state, positions, changed, error)) {
                changesMadeDurable(state);
                return true;
            }
        } catch (const Exception &e) {
            error = e.Message();
        }
        // A journal changed by another copy is found again by the full save,
        // which sets this copy's changes aside and reads the file again.
        if (!changed)
            LogError(QStringLiteral(u"Nie dopisałem danych do dziennika pliku (zapisuję cały plik): ") + error);
    } else if (list.Kind != 0) {
        // A commit that writes the whole file says why: on a large file it
        // is the wait a user notices.
        LogError(QStringLiteral(u"Zapisuję cały plik ") + list.FileName + QStringLiteral(": ") +
                 whyNotJournalled(list, state));
    }
    return list.Save();
}
