#include "app/SteppedListing.h"

#include "app/GridService.h"
#include "ui/VqxGrid.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The entries looked at between looks at the clock.
constexpr qsizetype kStepRun = 512;
// A list of no more entries is listed at once (in a few milliseconds).
constexpr qsizetype kStepsAbove = 5000;

} // namespace

bool TSteppedListing::WorthSteps(qsizetype entries)
{
    return entries > (s_stepEntries > 0 ? s_stepEntries : kStepsAbove);
}

qsizetype TSteppedListing::RunLength() const { return s_stepEntries > 0 ? s_stepEntries : kStepRun; }

void TSteppedListing::Begin(tVqxList *list, TFindBack find, const std::vector<tVqxObject *> &keep)
{
    Reset();
    m_active = true;
    m_list = list;
    m_next = list->RawCount();
    m_find = std::move(find);
    m_keepFrom = LowestPlaceOf(*list, keep);
}

bool TSteppedListing::FirstStep(TStringsWithObjects &strings, const std::vector<tVqxObject *> &keep,
                                qint64 budgetNs, qint64 seekBudgetNs)
{
    QElapsedTimer timer;
    timer.start();
    // The rows found once the documents kept were looked at (a screen of
    // them below those, to scroll them back where they were).
    if (!std::exchange(m_seeking, false)) {
        m_below = m_next <= m_keepFrom ? 0 : -1;
        // Room for every row the way down may find, made once: grown by
        // doubling, the rows found so far were copied into fresh memory in
        // one step, most of 100,000 the last time.
        strings.reserve(strings.size() + std::max<qsizetype>(m_next - m_keepFrom, 0) + 2 * qsizetype(kFirstScreenRows));
    }
    ++m_steps;
    while (m_next > 0) {
        const qsizetype run = strings.size();
        m_next = m_find(*m_list, strings, m_next, RunLength());
        if (m_next > m_keepFrom) {
            // Only looked at, not summed nor written; a long way down is
            // taken in steps when the caller asks so.
            if (seekBudgetNs >= 0 && (s_stepEntries > 0 || timer.nsecsElapsed() >= seekBudgetNs)) {
                m_seeking = true;
                return false;
            }
            continue;
        }
        if (m_below < 0) {
            // Under the last of them found in this run.
            m_below = strings.size();
            for (qsizetype i = strings.size(); i > run && m_below == strings.size(); --i)
                if (std::find(keep.begin(), keep.end(), strings.at(i - 1).Object) != keep.end())
                    m_below = i;
            timer.restart();
        }
        // Steps limited by entries (a test's) take no account of time.
        if (s_stepEntries > 0 ? strings.size() > m_below
                              : size_t(strings.size() - m_below) >= kFirstScreenRows ||
                                    timer.nsecsElapsed() >= budgetNs)
            break;
    }
    // A list looked at whole in the first step is listed as any, unless
    // the way down to the rows kept listed many: those are summed in steps.
    m_active = m_next > 0 || size_t(strings.size()) > 2 * kFirstScreenRows;
    return true;
}

bool TSteppedListing::Step(TStringsWithObjects &items, qint64 budgetNs,
                           const std::function<void(qsizetype item)> &sum,
                           const std::function<void(qsizetype from)> &appended)
{
    QElapsedTimer timer;
    timer.start();
    // A step limited by entries (a test's) sums every row listed and looks
    // at one run of entries, however long that takes: what a step does
    // never depends on the machine's speed there.
    const bool limited = budgetNs >= 0 && s_stepEntries > 0;
    const auto timeUp = [&] { return budgetNs >= 0 && !limited && timer.nsecsElapsed() >= budgetNs; };
    ++m_steps;
    // The rows are summed here, in the listing's order, not as they are appended.
    for (;;) {
        while (m_summed < items.size() && !timeUp()) {
            const qsizetype end = std::min(items.size(), m_summed + kStepRun);
            for (; m_summed < end; ++m_summed)
                sum(m_summed);
        }
        if (m_next == 0 || timeUp())
            break;
        const qsizetype from = items.size();
        // Room for a row of every entry left, made once (as the way down's).
        if (items.capacity() - items.size() < RunLength())
            items.reserve(items.size() + m_next);
        m_next = m_find(*m_list, items, m_next, RunLength());
        appended(from);
        if (limited)
            break;
    }
    return m_next > 0 || m_summed < items.size();
}

void TSteppedListing::SumUpTo(qsizetype end, const std::function<void(qsizetype item)> &sum)
{
    for (; m_summed < end; ++m_summed)
        sum(m_summed);
}

namespace {

class TUserMovesView : public QObject {
public:
    TUserMovesView(QObject *parent, std::function<void()> moved) : QObject(parent), m_moved(std::move(moved)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            m_moved();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_moved;
};

} // namespace

void OnUserMovesGridView(TVqxGrid &sg, std::function<void()> moved)
{
    auto *watch = new TUserMovesView(&sg, moved);
    sg.installEventFilter(watch);
    sg.viewport()->installEventFilter(watch);
    // The scroll bar's own actions are the user's (a value set by code is none).
    QObject::connect(sg.verticalScrollBar(), &QAbstractSlider::actionTriggered, watch, [moved] { moved(); });
}

void FitColumnsKeepingSeen(TVqxGrid &sg, int stretchColumn, bool wordWrap, int stretchContent)
{
    const int columns = sg.ColCount();
    std::vector<int> seen(size_t(std::max(columns, 0)), 0);
    int seenWidth = 0, lines = 0;
    for (int col = 0; col < columns; ++col)
        if (!sg.IsHiddenColumn(col)) {
            seen[size_t(col)] = sg.ColWidth(col);
            seenWidth += seen[size_t(col)];
            ++lines;
        }
    const int room = sg.viewport()->width() - lines - 4;
    const bool fitted = seenWidth <= room + 4;
    FitGridColumns(&sg, stretchColumn, true, wordWrap);
    int others = 0;
    for (int col = 0; col < columns; ++col) {
        if (sg.IsHiddenColumn(col) || col == stretchColumn)
            continue;
        if (sg.ColWidth(col) < seen[size_t(col)])
            sg.SetColWidth(col, seen[size_t(col)]);
        others += sg.ColWidth(col);
    }
    if (!fitted || stretchColumn < 0 || stretchColumn >= columns || sg.IsHiddenColumn(stretchColumn))
        return;
    const QString title = sg.Cell(0, stretchColumn);
    const int titleWidth = sg.fontMetrics().horizontalAdvance(title) + 12;
    // The stretch column gives way only down to a width its cells can still
    // be read in (names cut to a few letters cannot): then the grid scrolls
    // sideways instead.
    constexpr int kReadableChars = 24;
    int readable = std::min(seen[size_t(stretchColumn)], sg.fontMetrics().averageCharWidth() * kReadableChars + 12);
    if (stretchContent >= 0)
        readable = std::min(readable, stretchContent);
    const int rest = std::max({room - others, titleWidth, readable});
    if (sg.ColWidth(stretchColumn) != rest && (sg.ColWidth(stretchColumn) > rest || room - others > 100))
        sg.SetColWidth(stretchColumn, rest);
}

std::vector<tVqxObject *> ObjectsOnGridScreen(const TVqxGrid &sg)
{
    std::vector<tVqxObject *> shown;
    const TVqxGridModel &model = sg.Model();
    const int top = sg.rowAt(0);
    if (top < 0 || !model.IsBodyRow(top))
        return shown;
    int bottom = sg.rowAt(sg.viewport()->height() - 1);
    if (bottom < 0 || !model.IsBodyRow(bottom))
        bottom = model.LastBodyRow();
    for (int row = top; row <= bottom; ++row)
        if (!sg.isRowHidden(row))
            if (tVqxObject *object = sg.RowObject(row))
                shown.push_back(object);
    return shown;
}

std::vector<int> GridRowsOf(const TVqxGrid &sg, const std::vector<tVqxObject *> &objects)
{
    std::vector<int> rows(objects.size(), -1);
    if (objects.empty())
        return rows;
    std::unordered_map<const tVqxObject *, size_t> wanted;
    for (size_t i = 0; i < objects.size(); ++i)
        wanted.emplace(objects[i], i);
    const TVqxGridModel &model = sg.Model();
    size_t found = 0;
    for (int row = model.FirstBodyRow(), last = model.LastBodyRow(); row <= last && found < wanted.size(); ++row)
        if (const auto it = wanted.find(sg.RowObject(row)); it != wanted.end() && rows[it->second] < 0) {
            rows[it->second] = row;
            ++found;
        }
    return rows;
}

qsizetype LowestPlaceOf(const tVqxList &list, const std::vector<tVqxObject *> &objects)
{
    const qsizetype count = list.RawCount();
    std::unordered_set<const tVqxObject *> wanted(objects.begin(), objects.end());
    wanted.erase(nullptr);
    // Looked for from the end, where the documents a listing keeps mostly
    // are (the newest, the one picked after a start): the look ends once
    // each is found, not after every older entry.
    qsizetype lowest = count;
    for (qsizetype i = count; i-- > 0 && !wanted.empty();) {
        const TVqxClass *cls = nullptr;
        quint8 first = 0;
        if (list.WaitingEntry(i, cls, first))
            continue;
        if (const TVqxPersistent *entry = list.RawItem(i); entry && wanted.erase(entry->AsObject()))
            lowest = i;
    }
    return lowest;
}

bool TColumnFitInSteps::Measure(TVqxGrid &sg, qint64 budgetNs)
{
    // Steps limited by entries (a test's) measure them in one.
    if (TSteppedListing::StepLimited())
        budgetNs = -1;
    if (m_widths.size() != size_t(sg.ColCount())) {
        m_widths.assign(size_t(sg.ColCount()), -1);
        m_next = 0;
        if (budgetNs >= 0)
            return false;
    }
    QElapsedTimer timer;
    timer.start();
    while (m_next < sg.ColCount()) {
        const int col = m_next++;
        if (!sg.IsHiddenColumn(col))
            m_widths[size_t(col)] = sg.WidestCellOf(col);
        if (budgetNs >= 0 && timer.nsecsElapsed() >= budgetNs && m_next < sg.ColCount())
            return false;
    }
    return true;
}

void TColumnFitInSteps::Fit(TVqxGrid &sg, int stretchColumn, bool wordWrap)
{
    const int top = sg.rowAt(0);
    const int stretchContent =
        stretchColumn >= 0 && size_t(stretchColumn) < m_widths.size() ? m_widths[size_t(stretchColumn)] : -1;
    sg.TakeMeasuredWidths(std::exchange(m_widths, {}));
    m_next = 0;
    FitColumnsKeepingSeen(sg, stretchColumn, wordWrap, stretchContent);
    if (sg.Model().IsBodyRow(top) && sg.rowAt(0) != top)
        static_cast<QAbstractItemView &>(sg).scrollTo(sg.Model().index(top, 0), QAbstractItemView::PositionAtTop);
}

void KeepGridView(TVqxGrid &sg, const std::vector<tVqxObject *> &shown, tVqxObject *picked)
{
    // The picked document stays picked, then the top row goes back on top.
    if (picked) {
        const int row = sg.RowOfObject(picked);
        if (sg.Model().IsBodyRow(row)) {
            sg.SelectRow(row);
            sg.Click();
        }
    }
    const int top = shown.empty() ? -1 : sg.RowOfObject(shown.front());
    if (sg.Model().IsBodyRow(top)) {
        // The scroll range of the new listing first.
        sg.doItemsLayout();
        static_cast<QAbstractItemView &>(sg).scrollTo(sg.Model().index(top, 0), QAbstractItemView::PositionAtTop);
    }
}

QString ListingCountingText() { return QStringLiteral(u"liczę…"); }
