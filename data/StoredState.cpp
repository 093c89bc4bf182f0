#include "data/StoredState.h"

#include "core/Crc32c.h"
#include "data/CommitGroup.h"
#include "data/DataFile.h"
#include "data/JournalFormat.h"
#include "data/JournalInternal.h"
#include "data/ListJournal.h"
#include "platform/AtomicFile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <functional>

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
bool journalExtendsWhole(const QByteArray &journal, const QByteArray &file)
{
    // Only what is confirmed: the holder may be writing past it. Read without
    // the file's content: the header names it or not, whatever a mark says.
    TJournalBytes bytes(journal);
    const JournalFormat::TJournalRead read = readJournal(bytes, std::nullopt, -1);
    const TJournalContent content{file.size(), Crc32c(file.constData(), file.size())};
    return read.Form == TJournalForm::Current && read.Slots.Valid && read.DamagedRecords == 0 &&
           journalBelongsTo(read, content, TFileStamp());
}

// One read of the file, then of its journal.
TStoredStateResult readStoredState(const QString &fileName, TStoredState &state, QString &error)
{
    state = TStoredState();
    switch (ReadWholeFile(fileName, state.File, &error, &state.FileStamp)) {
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
                if (!state.HasJournal || journalExtendsWhole(state.Journal, state.File))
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
            state = TStoredState();
            error = LockInfoText(fileName);
            return TStoredStateResult::Busy;
        }
        QThread::msleep(50);
    }
}

TStoredStateResult TakeStoredStatesTogether(const QStringList &fileNames, QList<TStoredFileState> &taken,
                                            QString &error, int waitMs, const TStoredStateReads &runReads)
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
            for (const QString &file : fileNames) {
                TStoredFileState one;
                one.FileName = file;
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
