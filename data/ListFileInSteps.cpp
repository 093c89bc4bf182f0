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

#include <cerrno>
#include <cstring>
#include <new>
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
    tVqxList &list = m_list;
    const TState &s = *m_state;
    if (!Flushed() || list.EntriesStamp() != s.Entries || list.RawCount() != s.Count)
        return false;
    // The new order, as the bytes hold it; changed, so that whatever
    // follows a put that fails saves it as always. The entries where they
    // stand now, found once when they were not given so.
    std::vector<qsizetype> order = m_order;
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
    for (size_t i = 0; i < order.size(); ++i)
        if (list.RawItem(order[i]) != m_entries[i])
            return false;
    if (!list.ReorderEntries(order))
        return false;
    list.MarkModified();
    m_reordered = true;
    return PutFile();
}

bool TListFileInSteps::PutFile()
{
    tVqxList &list = m_list;
    TState &s = *m_state;
    if (!Flushed() || list.RawCount() != Count())
        return false;
    for (qsizetype i = 0; i < Count(); ++i)
        if (list.RawItem(i) != m_entries[size_t(i)])
            return false;
    // Not while the idle fold puts the file in place: its file and journal first.
    SettleJournalFold(true);
    TFileStamp expected;
    int handle = -1;
    if (!list.BeginFoldedFile(expected, handle))
        return false;
    const qint64 size = s.Prepared.Size;
    const quint32 sum = s.Prepared.Sum;
    // As a full save of the list's own file puts its bytes there (tVqxList's
    // PutSaveInPlace): only over the file and the journal as the list knows
    // them; the journal, folded into these bytes, marked so before the
    // rename and removed after it; the backup copy with its journal.
    TReplaceHooks hooks;
    hooks.StillAsRead = [&list] { return JournalAsKnown(list); };
    hooks.HoldsAsRead = [&list](const TFileStamp &now) { return FileHoldsWhatListKnows(list, now); };
    hooks.BeforeBackup = [&list] { RemoveJournalOfBackupCopy(list.FileName); };
    hooks.AfterBackup = [&list](bool made) { JournalBesideBackup(list, made); };
    hooks.BeforeRename = [&list, size, sum] { JournalBeforeWrite(list, size, sum); };
    hooks.AfterRename = [&list] { JournalAfterWrite(list); };
    QString error, backupError;
    const bool ownLock = handle >= 0;
    const TReplaceResult result =
        ReplaceDataFileWith(list.FileName, s.Prepared, true, handle, error, &backupError, &expected, &hooks);
    if (result != TReplaceResult::Written) {
        if (ownLock)
            ::close(handle); // the second handle only: the lock stays with the list's own
        LogError(QStringLiteral(u"Nie zapisałem pliku po częściach (zapisuję go w całości): ") + list.FileName +
                 QLatin1Char('\t') + error);
        return false;
    }
    if (!backupError.isEmpty())
        LogError(QStringLiteral(u"Nie udało się zrobić kopii pliku ") + list.FileName + QLatin1Char('\t') +
                 backupError);
    if (list.Locked)
        list.Touched = 0;
    list.EndFoldedFile(true, ownLock ? handle : -1,
                       ownLock ? FileStampOfOpenFile(handle) : FileStampOf(list.FileName), size, sum);
    return true;
}
