#include "app/ShownListRead.h"

#include "ui/SlotGuard.h"
#include "ui/StepWork.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <unordered_map>

namespace {

// A short slice while the first screen of rows is awaited: the click shows
// the first rows, not ten screens of them.
constexpr qint64 kFirstRowsSliceNs = 2'000'000;

} // namespace

std::shared_ptr<const void> TShownListRead::UnderWay(const tVqxList *list)
{
    if (!list || !list->NotLoaded() || !list->SlicedLoadPending())
        return nullptr;
    return list->SlicedReadHold();
}

bool TShownListRead::Take(tVqxList *list, size_t firstRows, qint64 firstNs)
{
    std::shared_ptr<const void> read = UnderWay(list);
    if (read) {
        if (read != m_hold) {
            m_soFar.clear();
            m_list.reset();
        }
        list->SlicedReadSoFar(m_soFar, qsizetype(m_soFar.size()));
        QElapsedTimer reading;
        reading.start();
        while (read && m_soFar.size() < firstRows && reading.nsecsElapsed() < firstNs) {
            list->ContinueSlicedLoad(kFirstRowsSliceNs);
            read = UnderWay(list);
            if (read)
                list->SlicedReadSoFar(m_soFar, qsizetype(m_soFar.size()));
        }
    }
    m_hold = read;
    if (!read) {
        Drop();
        return false;
    }
    // Only what was read since the last take is added.
    if (!m_list)
        m_list = tVqxList::CreateWorkList();
    for (qsizetype i = m_list->RawCount(); i < qsizetype(m_soFar.size()); ++i)
        m_list->AddRaw(m_soFar[size_t(i)]);
    return true;
}

qsizetype TShownListRead::TakeMoreRead(const tVqxList *list)
{
    const qsizetype from = qsizetype(m_soFar.size());
    if (m_hold && !Ended(list))
        list->SlicedReadSoFar(m_soFar, from);
    return from;
}

void TShownListRead::Drop()
{
    m_hold.reset();
    m_soFar = {};
    m_list.reset();
}

bool TShownListRead::Slice(tVqxList *list, qint64 budgetNs, bool *failed) const
{
    if (!m_hold) {
        if (failed)
            *failed = false;
        return true;
    }
    // A command's slice that reads on here (it waits for this read) owns the
    // wait (ReadByItsWait).
    if (const quint64 wait = StepWorkSliceRunning())
        m_waitedBy = wait;
    bool raised = false;
    if (!Ended(list) && !(s_held && s_held())) {
        raised = true;
        GuardedCall([&] {
            list->ContinueSlicedLoad(s_smallest ? 0 : budgetNs);
            raised = false;
        });
    }
    if (failed)
        *failed = raised;
    return raised || Ended(list);
}

void TShownListRead::Progress(const tVqxList *list, const QString &text, TStepProgress &progress)
{
    qint64 read = 0, count = 0;
    if (list)
        list->SlicedReadProgress(read, count);
    progress = {read, count, text};
}

bool TShownListRead::ReadsOnNow(bool viewShown, QTimer &timer, int pauseMs) const
{
    if (!m_hold || !viewShown)
        return false;
    // Another command's wait (a backup, a restore, an archive move) may hold
    // the list's files: the read waits for its end quietly, never reading,
    // failing or telling anything inside it.
    if (const quint64 wait = StepWorkUnderWay(); wait != 0 && wait != m_waitedBy) {
        timer.start(pauseMs);
        return false;
    }
    if (QApplication::activeModalWidget()) {
        timer.start(pauseMs);
        return false;
    }
    return true;
}

bool TShownListRead::ReadByItsWait() const
{
    const quint64 wait = StepWorkUnderWay();
    return wait != 0 && wait == m_waitedBy;
}

void TShownListRead::TakeListImages(const tVqxList *list, std::vector<tVqxObject *> &shown,
                                    tVqxObject *&picked) const
{
    if (!list || list->NotLoaded() || m_soFar.empty())
        return;
    // Each object the read gave stands at its place in the file, which is
    // its index in the list read whole. The list holds what this read made
    // unless it was read again meanwhile: then none of them is there.
    const qsizetype places = std::min(qsizetype(m_soFar.size()), list->RawCount());
    bool ours = false;
    for (qsizetype i = 0; i < places && !ours; ++i) {
        const TVqxClass *cls = nullptr;
        quint8 first = 0;
        ours = !list->WaitingEntry(i, cls, first) && list->RawItem(i) == m_soFar[size_t(i)];
    }
    if (!ours)
        return;
    // The objects read are only compared: those the journal replaced are
    // the list's no more.
    std::unordered_map<const TVqxPersistent *, qsizetype> placeOf;
    for (tVqxObject *object : shown)
        placeOf.emplace(object, -1);
    if (picked)
        placeOf.emplace(picked, -1);
    size_t found = 0;
    for (qsizetype i = 0; i < places && found < placeOf.size(); ++i)
        if (const auto it = placeOf.find(m_soFar[size_t(i)]); it != placeOf.end()) {
            it->second = i;
            ++found;
        }
    const auto now = [&](tVqxObject *object) {
        const auto it = placeOf.find(object);
        if (it == placeOf.end() || it->second < 0)
            return object;
        TVqxPersistent *entry = list->RawItem(it->second);
        return entry && entry->AsObject() ? entry->AsObject() : object;
    };
    for (tVqxObject *&object : shown)
        object = now(object);
    picked = picked ? now(picked) : nullptr;
}
