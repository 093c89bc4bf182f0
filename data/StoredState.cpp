#include "data/StoredState.h"

#include "core/Crc32c.h"
#include "data/CommitGroup.h"
#include "data/DataFile.h"
#include "data/JournalFormat.h"
#include "data/JournalInternal.h"
#include "data/ListJournal.h"
#include "platform/AtomicFile.h"
#include "platform/WholeWrite.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

using JournalFormat::journalBelongsTo;
using JournalFormat::readJournal;
using JournalFormat::TJournalBytes;
using JournalFormat::TJournalContent;
using JournalFormat::TJournalForm;
using JournalInternal::finishGroupIn;
using JournalInternal::groupNameIn;

// Whether the journal extends exactly the file's bytes with whole records:
// its header names them, and every byte after it belongs to a whole record.
bool journalExtendsWhole(const QByteArray &journal, const TStoredState &state)
{
    // Only what is confirmed: the holder may be writing past it. Read without
    // the file's content: the header names it or not, whatever a mark says.
    TJournalBytes bytes(journal);
    const JournalFormat::TJournalRead read = readJournal(bytes, std::nullopt, -1);
    const TJournalContent content = state.CopyTo.isEmpty()
                                        ? TJournalContent{state.File.size(), Crc32c(state.File.constData(), state.File.size())}
                                        : TJournalContent{state.CopySize, state.CopySum};
    return read.Form == TJournalForm::Current && read.Slots.Valid && read.DamagedRecords == 0 &&
           journalBelongsTo(read, content, TFileStamp());
}

// The file copied into a new private file a part at a time, its size and
// CRC-32C counted on the way; nothing is left at copy unless it was read to
// its end.
TReadResult copyWholeFile(const QString &fileName, TStoredState &state, QString &error)
{
    const int in = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return TReadResult::Missing;
        error = fileName + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
        return TReadResult::Failed;
    }
    state.FileStamp = FileStampOfOpenFile(in);
    const QByteArray copy = QFile::encodeName(state.CopyTo);
    ::unlink(copy.constData()); // what an earlier round of the taking left
    const int out = ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = out >= 0 && state.FileStamp.Exists;
    int err = ok ? 0 : errno;
    std::vector<char> buffer(size_t(1) << 20);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || !WriteWhole(out, buffer.data(), n)) {
            ok = false;
            err = errno;
            break;
        }
        state.CopySum = Crc32c(buffer.data(), n, state.CopySum);
        state.CopySize += n;
    }
    ::close(in);
    if (out >= 0 && ::close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        if (out >= 0)
            ::unlink(copy.constData());
        error = (out >= 0 ? fileName : state.CopyTo) + QStringLiteral(": ") +
                QString::fromLocal8Bit(std::strerror(err ? err : EIO));
        return TReadResult::Failed;
    }
    return TReadResult::Read;
}

// One read of the file (or its copy made), then of its journal.
TStoredStateResult readStoredState(const QString &fileName, TStoredState &state, QString &error)
{
    const QString copyTo = state.CopyTo;
    state = TStoredState();
    state.CopyTo = copyTo;
    const TStoredStateResult result = [&] {
        switch (copyTo.isEmpty() ? ReadWholeFile(fileName, state.File, &error, &state.FileStamp)
                                 : copyWholeFile(fileName, state, error)) {
        case TReadResult::Missing:
            return TStoredStateResult::Missing;
        case TReadResult::Failed:
            return TStoredStateResult::Failed;
        case TReadResult::Read:
            break;
        }
        switch (ReadSideFile(JournalNameOf(fileName), state.Journal, -1, &error)) {
        case TReadResult::Missing:
            return TStoredStateResult::Taken;
        case TReadResult::Failed:
            return TStoredStateResult::Failed;
        case TReadResult::Read:
            break;
        }
        state.HasJournal = true;
        return TStoredStateResult::Taken;
    }();
    if (result != TStoredStateResult::Taken && !copyTo.isEmpty())
        QFile::remove(copyTo);
    return result;
}

bool sameStoredState(const TStoredState &a, const TStoredState &b)
{
    return a.FileStamp == b.FileStamp && a.HasJournal == b.HasJournal && a.Journal == b.Journal;
}

std::function<void()> &storedStateRetryHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void SetStoredStateRetryHook(std::function<void()> hook) { storedStateRetryHook() = std::move(hook); }

TStoredStateResult TakeStoredState(const QString &fileName, TStoredState &state, QString &error, int waitMs)
{
    QElapsedTimer timer;
    timer.start();
    TStoredState earlier;
    bool haveEarlier = false;
    for (;;) {
        const int handle = LockDataFile(fileName);
        if (handle >= 0) {
            // The lock holds the file the name names (another copy may have
            // put a new one in its place between the open and the lock).
            if (LockHoldsFile(handle, fileName)) {
                const TStoredStateResult result = readStoredState(fileName, state, error);
                UnlockDataFile(handle);
                return result;
            }
            UnlockDataFile(handle);
        } else {
            // Held by another copy (or a file that cannot be locked): read as
            // it lies, while the holder may append or write it whole.
            const TStoredStateResult result = readStoredState(fileName, state, error);
            if (result != TStoredStateResult::Taken)
                return result;
            if (FileStampOf(fileName) == state.FileStamp) {
                if (!state.HasJournal || journalExtendsWhole(state.Journal, state))
                    return TStoredStateResult::Taken;
                // Not whole, and the same as the read before: it lies so.
                if (haveEarlier && sameStoredState(earlier, state))
                    return TStoredStateResult::Taken;
                earlier = state;
                haveEarlier = true;
            }
            if (storedStateRetryHook())
                storedStateRetryHook()();
        }
        if (timer.elapsed() > waitMs) {
            if (!state.CopyTo.isEmpty())
                QFile::remove(state.CopyTo);
            state = TStoredState();
            error = LockInfoText(fileName);
            return TStoredStateResult::Busy;
        }
        QThread::msleep(50);
    }
}

TStoredStateResult TakeStoredStatesTogether(const QStringList &fileNames, QList<TStoredFileState> &taken,
                                            QString &error, int waitMs, const TStoredStateReads &runReads,
                                            const QStringList &copies)
{
    QElapsedTimer timer;
    timer.start();
    QStringList folders;
    for (const QString &file : fileNames) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    const auto anyRecord = [&] {
        for (const QString &folder : folders)
            if (NameTaken(groupNameIn(folder)))
                return true;
        return false;
    };
    bool first = true;
    for (;;) {
        // A commit cut short is finished first (one another copy is making
        // now is left to it), by the caller's thread: it may tell of it.
        for (const QString &folder : folders)
            finishGroupIn(folder, nullptr);
        bool same = false;
        const auto reads = [&] {
            if (!first)
                QThread::msleep(20);
            // Taken once, then looked at again: when nothing changed between
            // the two and no commit was under way at the start of either,
            // every file lay as taken at the moment the first taking ended,
            // and any commit made in between was whole on disk before each of
            // its files was taken (its record goes only after its last part).
            const bool before = anyRecord();
            taken.clear();
            for (qsizetype i = 0; i < fileNames.size(); ++i) {
                const QString &file = fileNames.at(i);
                TStoredFileState one;
                one.FileName = file;
                one.State.CopyTo = copies.value(i);
                one.Result = TakeStoredState(file, one.State, one.Error,
                                             int(qMax<qint64>(0, waitMs - timer.elapsed())));
                taken << one;
            }
            // A file not taken (each says why) goes into no copy.
            same = !before && !anyRecord();
            for (const TStoredFileState &one : std::as_const(taken)) {
                if (!same)
                    break;
                if (one.Result == TStoredStateResult::Busy || one.Result == TStoredStateResult::Failed)
                    continue;
                const TFileStamp now = FileStampOf(one.FileName);
                if (one.Result == TStoredStateResult::Missing) {
                    same = !now.Exists;
                    continue;
                }
                QByteArray journal;
                const TReadResult read = ReadSideFile(JournalNameOf(one.FileName), journal, -1);
                same = now == one.State.FileStamp &&
                       (one.State.HasJournal ? read == TReadResult::Read && journal == one.State.Journal
                                             : read == TReadResult::Missing);
            }
        };
        if (runReads)
            runReads(reads);
        else
            reads();
        first = false;
        if (same)
            return TStoredStateResult::Taken;
        if (timer.elapsed() > waitMs) {
            taken.clear();
            for (const QString &copy : copies)
                if (!copy.isEmpty())
                    QFile::remove(copy);
            // Who writes: the holder of a file held now, else of the first.
            QString held = fileNames.isEmpty() ? QString() : fileNames.first();
            for (const QString &file : fileNames)
                if (IsDataFileBusy(file)) {
                    held = file;
                    break;
                }
            error = QStringLiteral(u"inna kopia programu cały czas zapisuje zmiany w tych plikach i nie było chwili, "
                                   u"w której dałoby się je odczytać razem. Zamknij tę kopię programu albo poczekaj, "
                                   u"aż skończy zapisywać, i spróbuj jeszcze raz.") +
                    (held.isEmpty() ? QString() : QStringLiteral("\r\n") + LockInfoText(held));
            return TStoredStateResult::Busy;
        }
    }
}
