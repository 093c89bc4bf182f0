#include "data/JournalFold.h"

#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The most bytes built and not yet written: the building waits for the
// writing thread beyond it.
constexpr qint64 kMostQueuedBytes = qint64(16) << 20;

// The thread that writes the parts handed to it to the prepared file and
// flushes it once the last is there; then it copies the journal that the
// backup copy keeps beside it, so that the window's thread only renames.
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
    }
    // Stops at the next part (a write or flush under way ends first).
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
    bool Ended(bool wait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (wait)
            m_done.wait(lock, [this] { return m_ended; });
        return m_ended;
    }
    // Once ended: the file written and flushed (taken over by the caller),
    // or false with the reason.
    bool Take(TPreparedDataFile &prepared, TJournalCopy &journalCopy, QString &error)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_ended || m_failed) {
            error = m_error;
            return false;
        }
        prepared = m_prepared;
        m_prepared = TPreparedDataFile();
        journalCopy = m_journalCopy;
        m_journalCopy = TJournalCopy();
        return true;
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
                // Not made here: made on the window's thread as before.
                if (ok)
                    PrepareJournalCopy(m_journalCopy);
                break;
            }
        }
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_failed = !ok;
            m_error = error;
            m_ended = true;
        }
        m_done.notify_all();
    }

    const QString m_fileName;
    TJournalCopy m_journalCopy;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<QByteArray> m_parts;
    qint64 m_queued = 0;
    bool m_last = false, m_stop = false, m_ended = false, m_failed = false;
    QString m_error;
    TPreparedDataFile m_prepared;
    std::thread m_thread;
};

// The fold under way: the list, what it was when the fold began, how far
// its image is built.
struct TFold {
    tVqxList *List = nullptr;
    quint64 Changes = 0;
    quint64 Entries = 0;
    qsizetype Count = 0;
    qsizetype Next = 0;
    bool Handed = false; // the whole image handed to the writer
    std::unique_ptr<TFoldWriter> Writer;
};

std::unique_ptr<TFold> &current()
{
    static std::unique_ptr<TFold> fold;
    return fold;
}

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
                                 [wait](const std::unique_ptr<TFoldWriter> &w) { return wait || w->Ended(false); }),
                  writers.end());
}

TFoldStep dropped()
{
    if (current() && current()->Writer) {
        current()->Writer->Stop();
        retiring().push_back(std::move(current()->Writer));
    }
    current().reset();
    return TFoldStep::Dropped;
}

} // namespace

TFoldStep FoldJournalsStep(qint64 budgetNs, bool waitForWriter)
{
    std::unique_ptr<TFold> &fold = current();
    QElapsedTimer timer;
    timer.start();
    reapRetiring(waitForWriter);
    try {
        if (!fold) {
            tVqxList *list = waitingList();
            if (!list)
                return TFoldStep::Idle;
            auto fresh = std::make_unique<TFold>();
            fresh->List = list;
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
        if (!fold->Handed || !fold->Writer->Ended(waitForWriter))
            return TFoldStep::Working;
        // Written and flushed: it takes the file's place now, on this
        // thread, unless the list changed meanwhile.
        if (!unchanged(*fold))
            return dropped();
        TPreparedDataFile prepared;
        TJournalCopy journalCopy;
        QString error;
        if (!fold->Writer->Take(prepared, journalCopy, error)) {
            noteFailed(*fold->List, error);
            return dropped();
        }
        tVqxList *list = fold->List;
        fold.reset();
        if (!list->PutPreparedFile(prepared, journalCopy, error)) {
            noteFailed(*list, error);
            return TFoldStep::Dropped;
        }
        return TFoldStep::Folded;
    } catch (const std::exception &e) {
        const auto *ours = dynamic_cast<const Exception *>(&e);
        LogError(QStringLiteral(u"Nie dołączyłem dziennika do pliku: ") +
                 (ours ? ours->Message() : QString::fromLocal8Bit(e.what())));
        return dropped();
    }
}

bool JournalFoldWanted() { return current() || waitingList(); }

void DropJournalFold()
{
    dropped();
    reapRetiring(true);
}
