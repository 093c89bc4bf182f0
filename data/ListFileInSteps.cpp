#include "data/ListFileInSteps.h"

#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "data/DataFile.h"
#include "data/JournalFold.h"
#include "data/ListJournalHooks.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "platform/AtomicFile.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <unistd.h>

struct TListFileInSteps::TState {
    TPreparedDataFile Prepared;
    bool Begun = false;
    bool Flushed = false;
    // A sorted list of the data layer's own stores its order after the body.
    bool SortedTail = false;
    // What the list was as the writing began: a change of its entries
    // meanwhile makes the bytes another list's.
    quint64 Entries = 0;
    qsizetype Count = 0;
};

namespace {

// The puttings prepared and not taken in, and the thread that prepared them
// (the lists'); MakePut tells its end under the mutex.
std::vector<TListFileInSteps *> &putsUnderWay()
{
    static std::vector<TListFileInSteps *> puts;
    return puts;
}
std::thread::id &putsThread()
{
    static std::thread::id thread;
    return thread;
}
std::mutex &putMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::condition_variable &putEnded()
{
    static std::condition_variable ended;
    return ended;
}

void forgetPut(TListFileInSteps *file)
{
    auto &puts = putsUnderWay();
    puts.erase(std::remove(puts.begin(), puts.end(), file), puts.end());
}

} // namespace

// What the putting in place needs of the list (taken on its thread) and
// what it leaves for the list (taken in on its thread). Of this library
// alone, as the journal's plan it holds.
struct __attribute__((visibility("hidden"))) TListFileInSteps::TPut {
    bool Reorder = false;
    std::vector<qsizetype> Order;
    QString FileName;
    TFileStamp Expected;
    int LockHandle = -1;
    TJournalPutPlan Journal;
    std::unique_ptr<TJournalFoldsHeld> FoldsHeld;
    bool Made = false;
    TReplaceResult Result = TReplaceResult::Failed;
    QString Error, BackupError, MarkError;
    TFileStamp JournalLeft; // the journal as the putting left it (Exists false: gone)
    TFileStamp File;        // the new file under the name
    int NewHandle = -1;     // the lock on it that the list takes over
    qint64 Size = 0;
    quint32 Sum = 0;
};

TListFileInSteps::TListFileInSteps(tVqxList &list, std::vector<TVqxPersistent *> entries)
    : m_list(list), m_entries(std::move(entries)), m_state(std::make_unique<TState>())
{
}

TListFileInSteps::TListFileInSteps(tVqxList &list, std::vector<qsizetype> order)
    : m_list(list), m_order(std::move(order)), m_state(std::make_unique<TState>())
{
    m_entries.reserve(m_order.size());
    for (const qsizetype at : m_order)
        m_entries.push_back(list.RawItem(at));
}

TListFileInSteps::~TListFileInSteps()
{
    forgetPut(this);
    // A putting prepared and never made: the second handle of the lock.
    if (m_put && !m_put->Made && m_put->LockHandle >= 0)
        ::close(m_put->LockHandle);
    if (m_state->Prepared.Handle >= 0)
        DropPreparedDataFile(m_state->Prepared);
}

bool TListFileInSteps::Begin(QString &error)
{
    tVqxList &list = m_list;
    // Only the list's own file, read whole, as one body (the image written
    // here is the body's entries in their new order); a partial read's
    // original is kept aside by the ordinary save.
    m_state->SortedTail =
        &list.ClassType() == &tVqxSortedList::Class || &list.ClassType() == &tVqxGenericLIst::Class;
    if (list.Kind == 0 || list.FileName.isEmpty() || list.NotLoaded() || list.Unloaded ||
        list.PartialReadPending() || !(list.ReadsListBodyOnly() || m_state->SortedTail))
        return false;
    if (!BeginPreparedDataFile(list.FileName, m_state->Prepared, error))
        return false;
    try {
        tVqxStream stream;
        list.SaveImageHead(stream, Count());
        const QByteArray head = stream.TakeBytes();
        if (!AppendPreparedDataFile(m_state->Prepared, head.constData(), head.size(), error)) {
            DropPreparedDataFile(m_state->Prepared);
            return false;
        }
    } catch (const Exception &e) {
        error = e.Message();
        DropPreparedDataFile(m_state->Prepared);
        return false;
    }
    m_state->Begun = true;
    m_state->Entries = list.EntriesStamp();
    m_state->Count = list.RawCount();
    return true;
}

bool TListFileInSteps::Step(qint64 budgetNs, bool &whole, QString &error)
{
    whole = false;
    if (!m_state->Begun || m_state->Prepared.Handle < 0)
        return false;
    if (m_list.EntriesStamp() != m_state->Entries || m_list.RawCount() != m_state->Count) {
        error = QStringLiteral(u"Lista zmieniła się w trakcie zapisu.");
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    tVqxStream stream;
    const qsizetype count = Count();
    try {
        while (m_next < count) {
            stream.WriteObject(m_entries[size_t(m_next)], &m_list);
            ++m_next;
            if (timer.nsecsElapsed() >= budgetNs)
                break;
        }
        if (m_next >= count && m_state->SortedTail)
            stream.WriteByte(static_cast<tVqxSortedList &>(m_list).SortOrder);
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    } catch (const std::bad_alloc &) {
        error = QStringLiteral(u"Za mało pamięci.");
        return false;
    }
    const QByteArray part = stream.TakeBytes();
    if (!AppendPreparedDataFile(m_state->Prepared, part.constData(), part.size(), error))
        return false;
    whole = m_next >= count;
    return true;
}

bool TListFileInSteps::Flush(QString &error)
{
    if (m_state->Prepared.Handle < 0 || m_next < Count())
        return false;
    m_state->Flushed = FlushPreparedDataFile(m_state->Prepared, error);
    return m_state->Flushed;
}

bool TListFileInSteps::Flushed() const { return m_state->Flushed && m_state->Prepared.Handle >= 0; }

qint64 TListFileInSteps::Size() const { return m_state->Prepared.Size; }

quint32 TListFileInSteps::Sum() const { return m_state->Prepared.Sum; }

bool TListFileInSteps::LinkFlushed(const QString &name, QString &error) const
{
    if (!Flushed())
        return false;
    const QByteArray path = QFile::encodeName(name);
    RemoveSideFile(name);
    if (::link(m_state->Prepared.TempName.constData(), path.constData()) != 0) {
        error = name + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool TListFileInSteps::PutInPlace()
{
    if (!PreparePut(true))
        return false;
    MakePut();
    return FinishPut();
}

bool TListFileInSteps::PutFile()
{
    if (!PreparePut(false))
        return false;
    MakePut();
    return FinishPut();
}

bool TListFileInSteps::PreparePut(bool reorder)
{
    tVqxList &list = m_list;
    const TState &s = *m_state;
    m_put.reset();
    m_putResult = false;
    if (!Flushed() || list.RawCount() != Count())
        return false;
    std::vector<qsizetype> order;
    if (reorder) {
        if (list.EntriesStamp() != s.Entries || list.RawCount() != s.Count)
            return false;
        // The new order, as the bytes hold it: the entries where they stand
        // now, found once when they were not given so.
        order = m_order;
        if (order.size() != m_entries.size()) {
            std::unordered_map<const TVqxPersistent *, qsizetype> at;
            at.reserve(size_t(list.RawCount()));
            for (qsizetype i = 0; i < list.RawCount(); ++i)
                at.emplace(list.RawItem(i), i);
            order.clear();
            order.reserve(m_entries.size());
            for (const TVqxPersistent *entry : m_entries) {
                const auto it = at.find(entry);
                order.push_back(it == at.end() ? -1 : it->second);
            }
        }
        // Each place once: the list can be given this order once the file
        // is in place (nothing is put there that the list cannot follow).
        std::vector<bool> taken(order.size(), false);
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i] < 0 || order[i] >= list.RawCount() || taken[size_t(order[i])] ||
                list.RawItem(order[i]) != m_entries[i])
                return false;
            taken[size_t(order[i])] = true;
        }
    } else {
        for (qsizetype i = 0; i < Count(); ++i)
            if (list.RawItem(i) != m_entries[size_t(i)])
                return false;
    }
    // No fold puts the file in place meanwhile (one under way as it began
    // is waited for and taken in first: its file and journal).
    auto put = std::make_unique<TPut>();
    put->FoldsHeld = std::make_unique<TJournalFoldsHeld>();
    if (!list.BeginFoldedFile(put->Expected, put->LockHandle))
        return false;
    put->Reorder = reorder;
    put->Order = std::move(order);
    put->FileName = list.FileName;
    put->Journal = JournalPutPlanOf(list);
    m_put = std::move(put);
    putsThread() = std::this_thread::get_id();
    putsUnderWay().push_back(this);
    return true;
}

bool TListFileInSteps::MakePut()
{
    if (!m_put || m_put->Made)
        return false;
    TPut &put = *m_put;
    TPreparedDataFile &prepared = m_state->Prepared;
    put.Size = prepared.Size;
    put.Sum = prepared.Sum;
    put.JournalLeft = put.Journal.Known;
    const QString journal = JournalNameOf(put.FileName);
    const bool marks = put.Journal.MayGo && put.Journal.Known.Exists;
    // The journal's copy for beside the backup copy, made before the backup.
    if (put.Journal.Copy.Known.Exists)
        PrepareJournalCopy(put.Journal.Copy);
    // As a full save of the list's own file puts its bytes there (tVqxList's
    // PutSaveInPlace): only over the file and the journal as the list knows
    // them; the journal, folded into these bytes, marked so before the
    // rename and removed after it; the backup copy with its journal.
    TReplaceHooks hooks;
    hooks.StillAsRead = [&] { return FileStampOf(journal) == put.Journal.Known; };
    hooks.BeforeBackup = [&] { RemoveJournalOfBackupCopy(put.FileName); };
    hooks.AfterBackup = [&](bool made) {
        if (!PutJournalCopyBesideBackup(put.Journal.Copy, made, put.Journal.Known))
            put.BackupError = QStringLiteral(u"nie udało się zrobić kopii dziennika");
    };
    hooks.BeforeRename = [&] {
        if (marks && !MarkJournalFolded(journal, put.JournalLeft, put.Size, put.Sum, put.MarkError) &&
            put.MarkError.isEmpty())
            put.MarkError = journal;
    };
    hooks.AfterRename = [&] {
        if (RemoveFoldedJournal(put.FileName, put.JournalLeft, put.Journal.MayGo))
            put.JournalLeft = {};
    };
    ReplaceListFileFor(put, prepared, hooks);
    DropJournalCopy(put.Journal.Copy);
    const bool written = put.Result == TReplaceResult::Written;
    // From here on the list's thread may take it in (nothing of it is
    // touched here any more).
    {
        const std::lock_guard<std::mutex> lock(putMutex());
        put.Made = true;
    }
    putEnded().notify_all();
    return written;
}

bool TListFileInSteps::PutEnded(bool wait) const
{
    if (!m_put)
        return true;
    std::unique_lock<std::mutex> lock(putMutex());
    if (wait)
        putEnded().wait(lock, [this] { return m_put->Made; });
    return m_put->Made;
}

bool ListFilePutUnderWay(const tVqxList &list)
{
    if (std::this_thread::get_id() != putsThread())
        return false;
    SettleListFilePuts(false);
    for (const TListFileInSteps *file : putsUnderWay())
        if (&file->List() == &list)
            return true;
    return false;
}

void SettleListFilePuts(bool wait)
{
    if (putsUnderWay().empty() || std::this_thread::get_id() != putsThread())
        return;
    // Taking one in may settle again: each is forgotten first (FinishPut).
    const std::vector<TListFileInSteps *> puts = putsUnderWay();
    for (TListFileInSteps *file : puts)
        if (std::find(putsUnderWay().begin(), putsUnderWay().end(), file) != putsUnderWay().end() &&
            file->PutEnded(wait))
            file->FinishPut();
}

bool TListFileInSteps::FinishPut()
{
    // Taken in already by whatever acted on the list first.
    if (!m_put)
        return m_putResult;
    forgetPut(this);
    m_putResult = TakeInPut();
    return m_putResult;
}

bool TListFileInSteps::TakeInPut()
{
    // Made (MakePut told so under the mutex), or never made.
    PutEnded(false);
    std::unique_ptr<TPut> put = std::move(m_put);
    if (!put->Made) {
        if (put->LockHandle >= 0)
            ::close(put->LockHandle);
        return false;
    }
    tVqxList &list = m_list;
    const bool inPlace = put->Result == TReplaceResult::Written;
    bool followed = true;
    if (put->Reorder) {
        // Changed, so that a put that failed is saved as always.
        followed = list.ReorderEntries(put->Order);
        if (followed) {
            list.MarkModified();
            m_reordered = true;
        }
    }
    JournalFoldedIn(list, put->JournalLeft, inPlace, Count());
    if (!put->MarkError.isEmpty())
        LogError(put->MarkError);
    if (!inPlace) {
        LogError(QStringLiteral(u"Nie zapisałem pliku po częściach (zapisuję go w całości): ") + list.FileName +
                 QLatin1Char('\t') + put->Error);
        return false;
    }
    if (!put->BackupError.isEmpty())
        LogError(QStringLiteral(u"Nie udało się zrobić kopii pliku ") + list.FileName + QLatin1Char('\t') +
                 put->BackupError);
    if (list.Locked)
        list.Touched = 0;
    list.EndFoldedFile(true, put->NewHandle, put->File, put->Size, put->Sum);
    if (!followed) {
        // Checked before the putting, and the list is left alone while it
        // runs: its file holds the new order, so it is read again.
        LogError(QStringLiteral(u"Lista zmieniła się w trakcie zapisu; wczytuję ją ponownie: ") + list.FileName);
        list.Unload();
        return false;
    }
    return true;
}
