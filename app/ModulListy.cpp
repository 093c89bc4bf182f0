#include "app/ModulListy.h"

#include "core/ErrorRoutines.h"
#include "app/GridService.h"
#include "data/RetiredObjects.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QHash>
#include <QElapsedTimer>
#include <QMenu>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>

TColumnsFitInSlices::TColumnsFitInSlices()
{
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { GuardedCall([this] { Slice(kSliceNs); }); });
}

void TColumnsFitInSlices::Begin(TVqxGrid *grid, int stretchColumn, bool wordWrap)
{
    Stop();
    if (!grid)
        return;
    grid->SetWordWrap(wordWrap);
    grid->SetDefaultRowHeight(grid->DefaultRowHeight());
    if (wordWrap)
        grid->AutoSizeRows(4);
    m_grid = grid;
    m_stretch = stretchColumn;
    m_next = grid->Model().FirstBodyRow();
    m_longest = TGridLongestLines();
    m_timer.start();
}

void TColumnsFitInSlices::Stop()
{
    m_timer.stop();
    m_grid = nullptr;
}

qint64 TColumnsFitInSlices::Done() const
{
    return m_grid ? std::max(0, m_next - m_grid->Model().FirstBodyRow()) : 0;
}

qint64 TColumnsFitInSlices::Total() const
{
    return m_grid ? std::max(0, m_grid->Model().LastBodyRow() - m_grid->Model().FirstBodyRow() + 1) : 0;
}

bool TColumnsFitInSlices::Slice(qint64 budgetNs)
{
    if (!m_grid)
        return true;
    // Runs of rows: a run is written and measured in well under a slice.
    constexpr int kRun = 128;
    QElapsedTimer clock;
    clock.start();
    TVqxGrid *grid = m_grid;
    for (;;) {
        // Asked again at every run: the grid may have fewer rows meanwhile.
        const int last = grid->Model().LastBodyRow();
        if (m_next > last || !grid->Model().IsBodyRow(m_next)) {
            Stop();
            return true;
        }
        const int to = std::min(last, m_next + kRun - 1);
        WidenGridColumnsFor(grid, m_next, to, m_stretch, m_longest);
        m_next = to + 1;
        if (budgetNs >= 0 && clock.nsecsElapsed() >= budgetNs)
            return false;
    }
}

int RowNearestOutward(int near, int first, int last, const std::function<bool(int row)> &matches)
{
    near = std::clamp(near, first, std::max(first, last));
    const auto is = [&](int row) { return row >= first && row <= last && matches(row); };
    for (int distance = 0; near - distance >= first || near + distance <= last; ++distance) {
        if (is(near - distance))
            return near - distance;
        if (distance > 0 && is(near + distance))
            return near + distance;
    }
    return -1;
}

int RowAnsweringBest(int near, int first, int last, int best, const std::function<int(int row)> &match)
{
    int found = -1, answered = 0;
    RowNearestOutward(near, first, last, [&](int row) {
        const int answer = match(row);
        // Outward from near: a later row answering alike is farther.
        if (answer > answered) {
            answered = answer;
            found = row;
        }
        return answer >= best;
    });
    return found;
}

namespace {

// One pick left by module (one module of a class is open at a time).
QHash<QByteArray, TLeftPick> &LeftPicks()
{
    static QHash<QByteArray, TLeftPick> picks;
    return picks;
}

} // namespace

TLeftPick LeftPickOn(tVqxList *list, const tVqxObject *picked, const QString &key)
{
    TLeftPick left;
    if (!list || key.isEmpty())
        return left;
    left.List = list;
    left.File = list->FileName;
    left.Key = key;
    left.Place = picked && !list->NotLoaded() ? list->IndexOf(picked) : -1;
    left.Generation = RetireGeneration();
    return left;
}

void NoteLeftPick(const QByteArray &module, const TLeftPick &pick)
{
    if (pick.Pending())
        LeftPicks().insert(module, pick);
    else
        LeftPicks().remove(module);
}

TLeftPick TakeLeftPick(const QByteArray &module) { return LeftPicks().take(module); }

TLeftPickAgain FindLeftPickAgain(const TLeftPick &left, tVqxList *list,
                                 const std::function<bool(const tVqxObject &)> &matches)
{
    if (!left.Pending() || !list || list != left.List || list->FileName != left.File || list->NotLoaded() ||
        (!left.ReadSince && RetireGeneration() == left.Generation))
        return TLeftPickAgain::AsListed;
    tVqxObject *found = list->GetCurrent();
    if (!found || !matches(*found)) {
        const int last = int(list->RawCount()) - 1;
        const int near = left.Place >= 0 ? int(std::min<qsizetype>(left.Place, last)) : last;
        const int at = RowNearestOutward(near, 0, last, [list, &matches](int i) {
            const TVqxPersistent *entry = list->RawItem(i);
            const tVqxObject *object = entry ? entry->AsObject() : nullptr;
            return object && matches(*object);
        });
        const TVqxPersistent *entry = at >= 0 ? list->RawItem(at) : nullptr;
        found = entry ? const_cast<TVqxPersistent *>(entry)->AsObject() : nullptr;
    }
    list->SetCurrent(found);
    return found ? TLeftPickAgain::Found : TLeftPickAgain::Gone;
}

TeModulListy::TeModulListy(QWidget *parent) : TVqxForm(parent)
{
    SetAsksBeforeDiscard(false); // a list module: what it shows is saved with its list, its filters are not data
    pFiltr = new TvqxPanel(this, alTop);
    pFiltr->setObjectName(QStringLiteral("pFiltr"));
    belka = new TVqxBelkaFiltrujaca(pFiltr);
    belka->setObjectName(QStringLiteral("belka"));
    SetAlign(belka, alTop);
    belka->SetAllowDzien(true);
    belka->SetAllowTyDzien(true);
    belka->SetAllowKwartal(true);
    belka->SetAllowWszystko(true);
    belka->SetAllowInnaData(true);
    belka->setFixedHeight(28);
    belka->SetOnChange([this](TVqxBelkaFiltrujaca *) { ApplyFilters(); });
    sg = new TVqxGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->SetRowCount(2);
    sg->SetFixedRows(1);
    fs = new TFormPlacement(this);
    fs->setObjectName(QStringLiteral("fs"));
    connect(sg->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { NoteHeldRowKeys(); });
    connect(sg->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { NoteHeldRowKeys(); });
}

void TeModulListy::NoteHeldRowKeys()
{
    if (!m_shown || !FindsRowsAgain() || !ListedFromTheListAsItIs())
        return;
    const TVqxGridModel &model = sg->Model();
    const tVqxObject *picked = GridSelectedObject(sg);
    const int top = sg->rowAt(0);
    const tVqxObject *topObject = model.IsBodyRow(top) ? sg->RowObject(top) : nullptr;
    m_pickedKey = picked ? RowKey(*picked) : QString();
    m_topKey = topObject ? RowKey(*topObject) : QString();
}

TeModulListy::~TeModulListy() = default;

void TeModulListy::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    m_shown = true;
    GuardedCall([this] {
        // The pick left when the module was hidden, found again first: the
        // listing picks the list's current entry.
        TLeftPick left = TakeLeftPick(metaObject()->className());
        m_leftPickGone = PickLeftAgain(left) == TLeftPickAgain::Gone;
        RefreshList();
    });
}

void TeModulListy::hideEvent(QHideEvent *event)
{
    TVqxForm::hideEvent(event);
    if (!m_shown)
        return;
    GuardedCall([this] {
        const QString key = LeftPickKey();
        tVqxObject *picked = ListedFromTheListAsItIs() ? GridSelectedObject(sg) : nullptr;
        NoteLeftPick(metaObject()->className(), LeftPickOn(key.isEmpty() ? nullptr : List(), picked, key));
    });
}

TLeftPickAgain TeModulListy::PickLeftAgain(TLeftPick &left)
{
    return FindLeftPickAgain(left, List(), [this, &left](const tVqxObject &object) { return RowKey(object) == left.Key; });
}

void TeModulListy::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    if (m_shown)
        FitColumnsToRows();
}

void TeModulListy::RefreshList()
{
    if (!m_shown)
        return;
    // The order the user chose by a title stays when the list is made anew
    // (after a payment, an edit, a new document).
    const int sortColumn = sg->SortColumn();
    const bool sortAscending = sg->SortAscending();
    m_items.clear();
    CollectItems(m_items);
    tVqxList *list = List();
    // A list still being read (a form that shows what is read so far) is
    // not read whole here for its current entry, which it has none of yet.
    const tVqxObject *current = list && !list->NotLoaded() ? list->GetCurrent() : nullptr;
    TGridLazyRows lazy;
    NoteListed();
    if (LazyRows(lazy)) {
        if (!lazy.Source.Alive)
            lazy.Source.Alive = [this] { return ListingAlive(); };
        FillGridFromStringsLazily(sg, &m_items, false, current, lazy);
    }
    else
        FillGridFromStringsEx(sg, &m_items, false, current,
                              [this](tVqxObject *object, TRowWriter &row, TGridSums &sums) {
                                  FormatRow(object, row, sums);
                              });
    for (int i = 0; i < m_titles.size(); ++i)
        sg->SetCell(0, i, m_titles.at(i));
    AfterFill();
    FitColumnsToRows();
    ShowSortedAndPicked(sortColumn, sortAscending, current);
    // The pick left is gone: no row stands for it, not the one the reading
    // made current (a command says that nothing is picked).
    if (std::exchange(m_leftPickGone, false))
        sg->setCurrentIndex({});
    NoteHeldRowKeys();
}

void TeModulListy::FitColumnsToRows()
{
    if (FitsInSlices()) {
        // Shown at once with the columns as they are; fitted to the rows in
        // the slices that follow.
        m_fit.Begin(sg, StretchColumn(), WrapRows());
        if (!WrapRows())
            sg->Click();
    } else {
        m_fit.Stop();
        FitGridColumns(sg, StretchColumn(), true, WrapRows());
    }
}

bool TeModulListy::ListingWholeStep(qint64 budgetNs, TStepProgress &progress)
{
    if (!m_fit.Active()) {
        CompleteListing();
        return true;
    }
    const bool whole = m_fit.Slice(budgetNs);
    progress.Done = m_fit.Done();
    progress.Total = m_fit.Total();
    return whole;
}

void TeModulListy::ShowSortedAndPicked(int column, bool ascending, const tVqxObject *current)
{
    if (column >= 0 && column < sg->ColCount()) {
        sg->SortByColumn(column, ascending);
        stdClickSort(sg);
        const int row = sg->RowOfObject(current);
        if (sg->Model().IsBodyRow(row))
            sg->SelectRow(row);
        sg->Click();
    }
    // The picked row in the middle of the view, not at its bottom edge.
    if (sg->currentIndex().isValid())
        static_cast<QAbstractItemView *>(sg)->scrollTo(sg->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void TeModulListy::NoteListed()
{
    const tVqxList *list = List();
    m_listedFrom = list;
    m_listedStamp = list ? list->EntriesStamp() : 0;
}

bool TeModulListy::ListingAlive()
{
    if (ListedFromTheListAsItIs())
        return true;
    // Asked while the grid paints or sorts: the listing is made anew after it.
    PostGuardedOnce(this, m_refreshQueued, [this] { RelistChangedList(); });
    return false;
}

bool TeModulListy::ListedFromTheListAsItIs() const
{
    const tVqxList *list = List();
    return list == m_listedFrom && (!list || list->EntriesStamp() == m_listedStamp);
}

bool TeModulListy::FindHeldObjectsAgain()
{
    if (!FindsRowsAgain())
        return false;
    if (m_shown && !ListedFromTheListAsItIs())
        RelistChangedList();
    return !m_shown || ListedFromTheListAsItIs();
}

void TeModulListy::RelistChangedList()
{
    if (FindsRowsAgain())
        RelistFindingRows();
    else
        RefreshList();
}

void TeModulListy::RelistFindingRows()
{
    const TVqxGridModel &model = sg->Model();
    const QString pickedKey = m_pickedKey, topKey = m_topKey;
    QScrollBar *bar = sg->verticalScrollBar();
    const int scrolled = bar->value();
    const int pickedWas = sg->currentIndex().isValid() ? sg->currentIndex().row() : sg->rowAt(0);
    const int topWas = sg->rowAt(0);
    RefreshList();
    // Looked for from the rows where they were outward (a file read again
    // mostly holds them where it held them): a key made for every row
    // before a record deep in the list holds the window.
    const auto rowOf = [&](const QString &key, int near) {
        if (key.isEmpty())
            return -1;
        return RowAnsweringBest(near, model.FirstBodyRow(), model.LastBodyRow(), BestRowMatch(key), [&](int row) {
            const tVqxObject *object = sg->RowObject(row);
            return object ? RowMatch(key, *object) : 0;
        });
    };
    const int pickedAt = rowOf(pickedKey, pickedWas), topAt = rowOf(topKey, topWas);
    if (pickedAt >= 0) {
        sg->SelectRow(pickedAt);
        sg->Click();
    } else if (!pickedKey.isEmpty()) {
        // The entry picked is gone: a command must not act on another one.
        sg->setCurrentIndex({});
    }
    // The scroll range of the new listing first.
    sg->doItemsLayout();
    if (topAt >= 0)
        static_cast<QAbstractItemView *>(sg)->scrollTo(model.index(topAt, 0), QAbstractItemView::PositionAtTop);
    else
        bar->setValue(scrolled);
}

void TeModulListy::ListingIsTheListsOwn()
{
    const tVqxList *list = List();
    m_listedFrom = list;
    m_listedStamp = list ? list->EntriesStamp() : 0;
}

void TeModulListy::FillLazilyKeepingTitles(const TGridLazyRows &lazy, tVqxObject *current)
{
    QStringList titles;
    for (int c = 0; c < sg->ColCount(); ++c)
        titles.append(sg->Cell(0, c));
    FillGridFromStringsLazily(sg, &m_items, false, current, lazy);
    for (int c = 0; c < titles.size(); ++c)
        sg->SetCell(0, c, titles.at(c));
    AfterFill();
    NoteHeldRowKeys();
}

void TeModulListy::RunKeepingListing(const std::function<void()> &command)
{
    // The documents of the rows shown stay (a reordering keeps them in the
    // list, a move hands them to another, a list read again keeps them in
    // the retire bin): the rows stay as they are while the command runs and
    // until the listing made again after it is shown.
    struct TKept {
        bool &Running;
        explicit TKept(bool &running) : Running(running) { Running = true; }
        ~TKept() { Running = false; }
    } kept(m_batchRunning);
    tVqxObject *const picked = m_shown ? GridSelectedObject(sg) : nullptr;
    command();
    m_batchRunning = false;
    // The picked entry the command took out of the list (moved to another
    // one, deleted): no row stands for it in the listing made again, so a
    // command says that nothing is picked instead of acting on the row now
    // in its place. Only the pointer is compared: the entry may be freed.
    if (tVqxList *list = List(); picked && list && !list->NotLoaded() && list->IndexOf(picked) < 0) {
        list->SetCurrent(nullptr);
        m_leftPickGone = true;
    }
    ApplyFilters();
}

void TeModulListy::SetTitles(const QStringList &titles)
{
    m_titles = titles;
    sg->SetColCount(int(titles.size()));
    for (int i = 0; i < titles.size(); ++i)
        sg->SetCell(0, i, titles.at(i));
}

QString TeModulListy::SelectionError() const { return QStringLiteral(u"Zaznacz na liście jakiś element!"); }

tVqxObject *TeModulListy::SelectedObject()
{
    // Another copy's change of the file is read first.
    if (tVqxList *list = m_shown ? List() : nullptr; list && !list->NotLoaded())
        list->Count();
    tVqxObject *object = GridSelectedObject(sg);
    // The rows were listed before their list was read again (a step taken
    // back, another copy's change of the file) or lost their entry: the
    // listing is made anew first, the picked row found again by its key, so
    // that a command acts on the object the user picked as the list holds it
    // now, never on one the list gave up nor on another one.
    if (m_shown && !m_batchRunning && (!ListedFromTheListAsItIs() || (object && ObjectGivenUp(object)))) {
        RelistChangedList();
        FinishRelisting();
        object = GridSelectedObject(sg);
    }
    if (!object || ObjectGivenUp(object))
        RaiseError(SelectionError());
    if (tVqxList *list = List())
        list->SetCurrent(object);
    return object;
}

void TeModulListy::MakeListingWhole()
{
    if (ListingIsWhole())
        return;
    RunInStepsOrAbort([this](qint64 budgetNs, TStepProgress &p) { return ListingWholeStep(budgetNs, p); });
}

void TeModulListy::ExportToTxt()
{
    ExportGridToTxt(sg, [this] { MakeListingWhole(); });
}

void TeModulListy::ExportToHtml()
{
    ExportGridToHtml(sg, windowTitle(), belka->GetPeriodText(), [this] { MakeListingWhole(); });
}

void TeModulListy::PrintListing(const QString &title)
{
    MakeListingWhole();
    PrintGrid(sg, title, belka->GetPeriodText(), true);
}
