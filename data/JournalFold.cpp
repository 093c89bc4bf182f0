#include "data/JournalFold.h"

#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/JournalInternal.h"
#include "data/ListFileInSteps.h"
#include "data/ListJournalHooks.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The most bytes built and not yet written: the building waits for the
// writing thread beyond it.
constexpr qint64 kMostQueuedBytes = qint64(16) << 20;

// The new file put in the data file's place by the writing thread, as a
// full save puts its file there: what the list's thread hands over (the
// file and the journal as the list knows them, a second handle of the
// list's lock) and what the putting leaves for it.
struct TFoldPut {
    QString FileName;
    TFileStamp Expected;
    int LockHandle = -1;
    // The journal as known; then as the fold left it (Exists false: gone).
    TFileStamp Journal;
    TReplaceResult Result = TReplaceResult::Failed;
    QString Error, BackupError, MarkError;
    TFileStamp File;    // the new file under the name
    int NewHandle = -1; // the lock on it that the list takes over
    qint64 Size = 0;
    quint32 Sum = 0;
    qint64 Ns = 0; // how long the putting took on the writing thread
};

// The thread that writes the parts handed to it to the prepared file and
// flushes it once the last is there; then it copies the journal that the
// backup copy keeps beside it. Handed the putting (Put), it puts the file
// in place: the backup copy, the journal's copy beside it, the journal
// marked and flushed, the rename, the journal removed, the folder flushed,
// so that the window's thread waits for none of the file system's calls.
class TFoldWriter {
public:
    TFoldWriter(const QString &fileName, const TJournalCopy &journalCopy)
        : m_fileName(fileName), m_journalCopy(journalCopy)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~TFoldWriter()
    {
        Stop();
        m_thread.join();
        DropPreparedDataFile(m_prepared);
        DropJournalCopy(m_journalCopy);
        if (m_put && m_put->LockHandle >= 0 && m_put->Result != TReplaceResult::Written)
            ::close(m_put->LockHandle);
    }
    // Stops at the next part (a write or flush under way ends first); a
    // putting handed over is never stopped.
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
    }
    TFoldWriter(const TFoldWriter &) = delete;
    TFoldWriter &operator=(const TFoldWriter &) = delete;

    void Hand(QByteArray part, bool last)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_queued += part.size();
            m_parts.push_back(std::move(part));
            m_last = m_last || last;
        }
        m_wake.notify_all();
    }
    qint64 Queued()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_queued;
    }
    // Whether the writing ended (well or not); with wait, waits for it.
    bool Written(bool wait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (wait)
            m_done.wait(lock, [this] { return m_written; });
        return m_written;
    }
    // Once written: false with the reason when the file could not be
    // written and flushed.
    bool WrittenWell(QString &error)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        error = m_error;
        return m_written && !m_failed;
    }
    // Once written well: the putting in place, on the writing thread.
    void Put(std::unique_ptr<TFoldPut> put)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_put = std::move(put);
        }
        m_wake.notify_all();
    }
    // Whether the putting handed over ended; with wait, waits for it.
    bool PutEnded(bool wait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (wait)
            m_done.wait(lock, [this] { return m_putEnded; });
        return m_putEnded;
    }
    std::unique_ptr<TFoldPut> TakePut()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_putEnded ? std::move(m_put) : nullptr;
    }

private:
    void Run()
    {
        QString error;
        bool ok = BeginPreparedDataFile(m_fileName, m_prepared, error);
        for (;;) {
            QByteArray part;
            bool flush = false;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_parts.empty() || m_last; });
                if (m_stop)
                    break;
                if (!m_parts.empty()) {
                    part = std::move(m_parts.front());
                    m_parts.pop_front();
                } else {
                    flush = true;
                }
            }
            if (ok && !part.isEmpty())
                ok = AppendPreparedDataFile(m_prepared, part.constData(), part.size(), error);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_queued -= part.size();
            }
            if (flush) {
                ok = ok && FlushPreparedDataFile(m_prepared, error);
                // Not made here: made at the putting in place.
                if (ok)
                    PrepareJournalCopy(m_journalCopy);
                break;
            }
        }
        TFoldPut *put = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_failed = !ok;
            m_error = error;
            m_written = true;
            m_done.notify_all();
            if (ok)
                m_wake.wait(lock, [this] { return m_stop || m_put; });
            put = m_put.get();
        }
        if (put)
            PutInPlace(*put);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_putEnded = true;
        }
        m_done.notify_all();
    }

    void PutInPlace(TFoldPut &put)
    {
        QElapsedTimer timer;
        timer.start();
        put.Size = m_prepared.Size;
        put.Sum = m_prepared.Sum;
        const QString journal = JournalNameOf(put.FileName);
        TReplaceHooks hooks;
        // Only over the file and the journal as the list knows them.
        hooks.StillAsRead = [&] { return FileStampOf(journal) == put.Journal; };
        // The journal of the copy about to be replaced names no file then.
        hooks.BeforeBackup = [&] { RemoveJournalOfBackupCopy(put.FileName); };
        hooks.AfterBackup = [&](bool made) {
            if (!PutJournalCopyBesideBackup(m_journalCopy, made, put.Journal))
                put.BackupError = QStringLiteral(u"nie udało się zrobić kopii dziennika");
        };
        hooks.BeforeRename = [&] {
            if (put.Journal.Exists)
                MarkJournalFolded(journal, put.Journal, put.Size, put.Sum, put.MarkError);
        };
        hooks.AfterRename = [&] {
            if (RemoveFoldedJournal(put.FileName, put.Journal, put.Journal.Exists))
                put.Journal = {};
        };
        ReplaceListFileFor(put, m_prepared, hooks);
        put.Ns = timer.nsecsElapsed();
    }

    const QString m_fileName;
    TJournalCopy m_journalCopy;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<QByteArray> m_parts;
    qint64 m_queued = 0;
    bool m_last = false, m_stop = false, m_written = false, m_failed = false, m_putEnded = false;
    QString m_error;
    TPreparedDataFile m_prepared;
    std::unique_ptr<TFoldPut> m_put;
    std::thread m_thread;
};

// The fold under way: the list, what it was when the fold began, how far
// its image is built, and whether its file is being put in place.
struct TFold {
    tVqxList *List = nullptr;
    quint64 Changes = 0;
    quint64 Entries = 0;
    qsizetype Count = 0;
    qsizetype Next = 0;
    bool Handed = false;  // the whole image handed to the writer
    bool Putting = false; // the writer puts the file in place: not dropped any more
    std::unique_ptr<TFoldWriter> Writer;
};

std::unique_ptr<TFold> &current()
{
    static std::unique_ptr<TFold> fold;
    return fold;
}

// The thread whose lists are folded (the window's): only it settles a fold.
std::atomic<std::thread::id> &foldThread()
{
    static std::atomic<std::thread::id> thread;
    return thread;
}

// Set while the fold's own code runs: the journal's calls it makes settle
// nothing (it is settled here).
bool &inFoldCode()
{
    static bool busy = false;
    return busy;
}

// Every fold put in place and taken in, by whichever road took it in (a
// step, or the list acted on first: SettleJournalFold).
quint64 &foldsPutInPlace()
{
    static quint64 count = 0;
    return count;
}

struct TInFoldCode {
    bool Was = inFoldCode();
    TInFoldCode() { inFoldCode() = true; }
    ~TInFoldCode() { inFoldCode() = Was; }
};

// A sorted list of the data layer's own: its body, then its sort order.
bool sortedBodyOnly(const tVqxList &list)
{
    return &list.ClassType() == &tVqxSortedList::Class || &list.ClassType() == &tVqxGenericLIst::Class;
}

// Whether the list may be folded now: read whole, its journal waiting.
bool mayFold(tVqxList &list)
{
    return list.BoundToKind && list.Kind != 0 && !IsDictionaryKind(list.Kind) && !list.FileName.isEmpty() &&
           !list.NotLoaded() && !list.Unloaded && !list.SlicedLoadPending() && !list.PartialReadPending() &&
           !list.ChangedOnDisk() && JournalWaitsForFold(list);
}

// A list whose fold could not be put in place (another copy holds its
// file, a write failed), with its JournalChangeCount then: not tried again
// until something of it changes.
struct TFailedFold {
    const tVqxList *List = nullptr;
    quint64 Entries = 0;
    quint64 Changes = 0;
};
TFailedFold &failedFold()
{
    static TFailedFold failed;
    return failed;
}

tVqxList *waitingList()
{
    const TFailedFold &failed = failedFold();
    for (tVqxList *list : DataListRegister())
        if (mayFold(*list) && !(list == failed.List && list->EntriesStamp() == failed.Entries &&
                                JournalChangeCount(*list) == failed.Changes))
            return list;
    return nullptr;
}

void noteFailed(tVqxList &list, const QString &error)
{
    LogError(QStringLiteral(u"Nie dołączyłem dziennika do pliku ") + list.FileName + QLatin1Char('\t') + error);
    failedFold() = {&list, list.EntriesStamp(), JournalChangeCount(list)};
}

// Whether the fold's list is still there, as it was when the fold began.
bool unchanged(const TFold &fold)
{
    return DataListRegister().contains(fold.List) && fold.List->EntriesStamp() == fold.Entries &&
           JournalChangeCount(*fold.List) == fold.Changes && fold.List->RawCount() == fold.Count &&
           mayFold(*fold.List);
}

// Writers of folds dropped: told to stop, and let go once they have (a
// flush under way is not waited for on this thread).
std::vector<std::unique_ptr<TFoldWriter>> &retiring()
{
    static std::vector<std::unique_ptr<TFoldWriter>> writers;
    return writers;
}

void reapRetiring(bool wait)
{
    auto &writers = retiring();
    writers.erase(std::remove_if(writers.begin(), writers.end(),
                                 [wait](const std::unique_ptr<TFoldWriter> &w) { return wait || w->Written(false); }),
                  writers.end());
}

// The putting ended on the writing thread: the list takes what it left
// (the journal as left, the new file's stamp and lock), on this thread.
TFoldStep takePut()
{
    const TInFoldCode busy;
    std::unique_ptr<TFold> fold = std::move(current());
    fold->Writer->PutEnded(true);
    std::unique_ptr<TFoldPut> put = fold->Writer->TakePut();
    tVqxList &list = *fold->List;
    const qsizetype entries = fold->Count;
    fold.reset();
    if (!put)
        return TFoldStep::Dropped;
    const bool inPlace = put->Result == TReplaceResult::Written;
    JournalFoldedIn(list, put->Journal, inPlace, entries);
    list.EndFoldedFile(inPlace, put->NewHandle, put->File, put->Size, put->Sum);
    if (!put->MarkError.isEmpty())
        LogError(put->MarkError);
    if (!put->BackupError.isEmpty())
        LogError(QStringLiteral(u"Nie udało się zrobić kopii pliku ") + list.FileName + QLatin1Char('\t') +
                 put->BackupError);
    if (!inPlace) {
        noteFailed(list, put->Error);
        return TFoldStep::Dropped;
    }
    ++foldsPutInPlace();
    LogError(QStringLiteral(u"OK Dołączyłem dziennik do pliku: ") + list.FileName + QStringLiteral("  [") +
             QString::number(list.RawCount()) + QStringLiteral("], ") + LogSecondsText(double(put->Ns) / 1e9));
    return TFoldStep::Folded;
}

TFoldStep dropped()
{
    // A putting handed over is finished, never dropped: the list takes it.
    if (current() && current()->Putting)
        return takePut() == TFoldStep::Folded ? TFoldStep::Folded : TFoldStep::Dropped;
    if (current() && current()->Writer) {
        current()->Writer->Stop();
        retiring().push_back(std::move(current()->Writer));
    }
    current().reset();
    return TFoldStep::Dropped;
}

// The written file handed to the writing thread to be put in place: the
// list's file and journal as it knows them, a second handle of its lock.
TFoldStep handPut(TFold &fold)
{
    QString error;
    if (!fold.Writer->WrittenWell(error)) {
        noteFailed(*fold.List, error);
        return dropped();
    }
    auto put = std::make_unique<TFoldPut>();
    put->FileName = fold.List->FileName;
    put->Journal = JournalCopyPlanOf(*fold.List).Known;
    if (!fold.List->BeginFoldedFile(put->Expected, put->LockHandle)) {
        noteFailed(*fold.List, QStringLiteral(u"nie mogę wziąć blokady pliku"));
        return dropped();
    }
    fold.Writer->Put(std::move(put));
    fold.Putting = true;
    return TFoldStep::Working;
}

} // namespace

namespace {

void settleFold(bool wait)
{
    if (std::this_thread::get_id() != foldThread().load(std::memory_order_relaxed) || inFoldCode())
        return;
    const std::unique_ptr<TFold> &fold = current();
    if (!fold || !fold->Putting)
        return;
    if (fold->Writer->PutEnded(wait))
        takePut();
}

} // namespace

void SettleJournalFold(bool wait)
{
    // A list's own file put in place by another thread (a reordering, a
    // commit's renames) first: the same holds of it.
    SettleListFilePuts(wait);
    settleFold(wait);
}

bool JournalFoldPutsInPlace(const tVqxList &list)
{
    if (std::this_thread::get_id() != foldThread().load(std::memory_order_relaxed))
        return false;
    SettleJournalFold(false);
    const std::unique_ptr<TFold> &fold = current();
    return fold && fold->Putting && fold->List == &list;
}

namespace {
int &foldsHeld()
{
    static int held = 0;
    return held;
}
} // namespace

TJournalFoldsHeld::TJournalFoldsHeld()
{
    // The fold's putting only: a list's file prepared to be put in place
    // (which holds the folds too) is not made before its caller hands it on.
    settleFold(true);
    ++foldsHeld();
}

TJournalFoldsHeld::~TJournalFoldsHeld() { --foldsHeld(); }

TFoldStep FoldJournalsStep(qint64 budgetNs, bool waitForWriter)
{
    std::unique_ptr<TFold> &fold = current();
    QElapsedTimer timer;
    timer.start();
    reapRetiring(waitForWriter);
    if (foldsHeld() > 0)
        return TFoldStep::Working;
    try {
        if (fold && fold->Putting) {
            if (!fold->Writer->PutEnded(waitForWriter))
                return TFoldStep::Working;
            return takePut();
        }
        const TInFoldCode busy;
        if (!fold) {
            tVqxList *list = waitingList();
            if (!list)
                return TFoldStep::Idle;
            auto fresh = std::make_unique<TFold>();
            fresh->List = list;
            foldThread() = std::this_thread::get_id();
            fresh->Changes = JournalChangeCount(*list);
            fresh->Entries = list->EntriesStamp();
            fresh->Count = list->RawCount();
            fresh->Writer = std::make_unique<TFoldWriter>(list->FileName, JournalCopyPlanOf(*list));
            tVqxStream head;
            if (list->ReadsListBodyOnly() || sortedBodyOnly(*list)) {
                list->SaveImageHead(head);
                if (fresh->Count == 0 && sortedBodyOnly(*list))
                    head.WriteByte(static_cast<tVqxSortedList *>(list)->SortOrder);
            } else {
                // Any other stored form is built in one go (such lists are small).
                list->SaveDataImage(head);
                fresh->Next = fresh->Count;
            }
            fresh->Handed = fresh->Next >= fresh->Count;
            fresh->Writer->Hand(head.TakeBytes(), fresh->Handed);
            fold = std::move(fresh);
            // SaveImageHead may have made the permission list: nothing stored.
            fold->Changes = JournalChangeCount(*list);
        }
        if (!unchanged(*fold))
            return dropped();
        // A part of the image, while the writer keeps up.
        while (!fold->Handed && fold->Writer->Queued() < kMostQueuedBytes) {
            tVqxStream part;
            const qint64 left = budgetNs - timer.nsecsElapsed();
            fold->Next = fold->List->SaveImagePart(part, fold->Next, qMax<qint64>(left, 0));
            fold->Handed = fold->Next >= fold->Count;
            // A sorted list stores its order after the body.
            if (fold->Handed && sortedBodyOnly(*fold->List))
                part.WriteByte(static_cast<tVqxSortedList *>(fold->List)->SortOrder);
            fold->Writer->Hand(part.TakeBytes(), fold->Handed);
            if (timer.nsecsElapsed() >= budgetNs)
                break;
        }
        if (!fold->Handed || !fold->Writer->Written(waitForWriter))
            return TFoldStep::Working;
        // Written and flushed: the writing thread puts it in the file's
        // place, unless the list changed meanwhile.
        if (!unchanged(*fold))
            return dropped();
        const TFoldStep handed = handPut(*fold);
        if (handed != TFoldStep::Working || !waitForWriter)
            return handed;
    } catch (const std::exception &e) {
        const auto *ours = dynamic_cast<const Exception *>(&e);
        LogError(QStringLiteral(u"Nie dołączyłem dziennika do pliku: ") +
                 (ours ? ours->Message() : QString::fromLocal8Bit(e.what())));
        return dropped();
    }
    return takePut();
}

bool JournalFoldWanted() { return current() || waitingList(); }

quint64 JournalFoldsDone() { return foldsPutInPlace(); }

void DropJournalFold()
{
    dropped();
    reapRetiring(true);
}
