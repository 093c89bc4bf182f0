// The invoices module's listing: the documents its filter passes, listed in
// steps while the window answers, made again keeping the view, and the view
// the last module left found again; the read of a file still under way goes
// on in InvoiceListingRead.cpp.
#include "documents/InvoiceListing.h"

#include "platform/MemoryPolicy.h"

#include "core/Options.h"
#include "data/ListReread.h"
#include "documents/DocumentIdentity.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/InvoiceFilter.h"
#include "documents/InvoiceRows.h"
#include "documents/InvoiceSorts.h"
#include "documents/ModulFaktury.h"
#include "app/GridService.h"
#include "app/ListModuleParts.h"
#include "ui/SlotGuard.h"
#include "ui/StepWork.h"
#include "ui/VqxGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The totals row: the footer, or the second fixed row once moved to the top;
// -1 for none.
int TotalsRow(const TVqxGrid &sg)
{
    return sg.FixedFooters() > 0 ? sg.RowCount() - sg.FixedFooters() : sg.FixedRows() > 1 ? 1 : -1;
}

} // namespace

TInvoiceListing::TInvoiceListing(TeModulFaktury &module)
    : m_module(module)
{
    m_rows = std::make_unique<TInvoiceRows>(module.m_items, m_staged);
    m_sorts = std::make_unique<TInvoiceSorts>(module.m_items, *m_rows);
    m_prepTimer = new QTimer(&m_module);
    m_prepTimer->setSingleShot(true);
    QObject::connect(m_prepTimer, &QTimer::timeout, m_prepTimer, [this] {
        // While a command works in slices (a printout, an export), the time
        // between its slices is the window's: the keys wait for its end
        // rather than lengthen every pause the user would meet.
        if (StepWorkRunning()) {
            m_prepTimer->start(kPrepDelayMs);
            return;
        }
        try {
            PrepareSorts();
        } catch (...) {
            // A sort makes what it needs as it comes.
            m_sorts->DropPrep();
        }
    });

    m_stageTimer = new QTimer(&m_module);
    m_stageTimer->setSingleShot(true);
    QObject::connect(m_stageTimer, &QTimer::timeout, m_stageTimer,
                     [this] { GuardedCall([this] { StageListing(TSteppedListing::kStepNs); }); });

    m_readTimer = new QTimer(&m_module);
    m_readTimer->setSingleShot(true);
    QObject::connect(m_readTimer, &QTimer::timeout, m_readTimer, [this] { ContinueRead(); });
}

TInvoiceListing::~TInvoiceListing()
{
    // The timers are the module's children: none fires into a listing gone.
    delete m_prepTimer;
    delete m_stageTimer;
    delete m_readTimer;
}

void TInvoiceListing::TakeLeftView()
{
    m_leftView = TInvoiceLeftView::TakeLast();
    const tVqxList *invoices = InvoicesList();
    if (!invoices || !invoices->SlicedLoadPending() || !ReadAgainInSlicesUnderWay(*invoices))
        m_leftView = {};
}

void TInvoiceListing::LeaveView() const { TInvoiceLeftView::LeaveLast(ViewLeft()); }

TInvoiceLeftView TInvoiceListing::ViewLeft() const
{
    if (m_leftView.Pending() && !m_viewMoved)
        return m_leftView.Keys();
    return TInvoiceLeftView::OfRows(FollowedRows());
}

QString TInvoiceListing::LeftPickKey() const { return ViewLeft().PickedKey(); }

TLeftPickAgain TInvoiceListing::PickLeftAgain(TLeftPick &left)
{
    // The read in slices under way finds the left view's documents.
    if (m_leftView.Pending())
        return TLeftPickAgain::AsListed;
    return FindLeftPickAgain(left, InvoicesList(), TInvoiceLeftView::MatchesKey(left.Key));
}

TLeftPickAgain TInvoiceListing::PickLeftViewInWholeList()
{
    tVqxList *invoices = InvoicesList();
    TLeftPick left;
    left.List = invoices;
    left.File = invoices ? invoices->FileName : QString();
    left.Key = m_leftView.PickedKey();
    // Read (in slices) since it was left.
    left.ReadSince = true;
    m_leftView = {};
    const TLeftPickAgain again = FindLeftPickAgain(left, invoices, TInvoiceLeftView::MatchesKey(left.Key));
    if (again == TLeftPickAgain::Found)
        m_viewMoved = true; // the view kept from now on as the user's
    return again;
}

bool TInvoiceListing::FindLeftView(const std::function<TVqxPersistent *(qsizetype)> &document, qsizetype count,
                                   bool atEnd, TScreenRows &rows)
{
    const bool found = m_leftView.Find(document, count, atEnd, rows);
    // Its keys dropped (all found, or the read at its end): the view kept
    // from now on as the user's.
    if (!m_leftView.Pending())
        m_viewMoved = true;
    return found;
}

void TInvoiceListing::Collect(TStringsWithObjects &strings)
{
    // The rows a listing that kept the view found before it was shown.
    if (std::exchange(m_takeSought, false)) {
        strings = std::move(m_sought);
        m_sought = {};
        return;
    }
    m_pickedLeftOut = false;
    const TInvoiceFilter filter = TInvoiceFilter::OfModule(m_module);
    m_rows->BeginCollection(Today());
    // The entries need no texts: the rows are written from the documents.
    tVqxList *invoices = InvoicesList();
    // A new listing ends one made in steps; the sort one of them waited
    // with is this listing's.
    m_staged.Reset();
    m_fit.Forget();
    m_readEndPending = false;
    m_readEndBefore = {};
    int sortColumn = m_module.sg->SortColumn();
    bool sortAscending = m_module.sg->SortAscending();
    if (m_sortAfterSteps >= 0) {
        sortColumn = m_sortAfterSteps;
        sortAscending = m_sortAscendingAfterSteps;
    }
    m_sortAfterSteps = -1;
    const bool whole = std::exchange(m_collectWhole, false);
    std::vector<tVqxObject *> keep = std::exchange(m_keepListed, {});
    // A screen of rows at least, when the read has only begun: read in
    // short slices until there is one (not for the whole budget, which
    // reads ten screens in the click).
    const bool read = m_read.Take(invoices, kFirstScreenRows, kFirstScreenNs);
    if (!read)
        m_heldBack.clear();
    // The read the module was opened on ended before the listing showed any
    // of it (a short file, read whole in the first take): the view left is
    // not found as the read goes on, its pick is found now.
    if (!read && m_leftView.Pending() && invoices && !invoices->NotLoaded() &&
        PickLeftViewInWholeList() == TLeftPickAgain::Gone)
        m_module.m_leftPickGone = true;
    tVqxList *source = read ? m_read.List() : invoices;
    // A title the user sorted by orders every row: while the file is read
    // that listing is made whole; of a list read whole, in steps that show
    // it at the last.
    if (!whole && (sortColumn < 0 || !read) && source && (read || !invoices->NotLoaded()) &&
        TSteppedListing::WorthSteps(read ? source->RawCount() : source->Count())) {
        m_heldBack.clear();
        // The listing picks the list's current document again: it is listed
        // at once, as the rows the view keeps (while the file is read, the
        // picked row is among those).
        if (tVqxObject *current = read ? nullptr : invoices->GetCurrent()) {
            if (filter.Passes(current))
                keep.push_back(current);
            else if (keep.empty())
                m_pickedLeftOut = true;
        }
        m_staged.Begin(source, filter.FindBack(), keep);
        strings.clear();
        if (sortColumn >= 0 && m_seekFirst) {
            // Made again keeping the view: every row found first, a step at
            // a time, the grid showing the last listing meanwhile; then
            // shown sorted (ShowRelisting), its rows summed in later steps.
            m_staged.FirstStepFindsAll();
            m_relisting.SortColumn = sortColumn;
            m_relisting.SortAscending = sortAscending;
            if (!m_staged.FirstStep(strings, keep, kFirstScreenNs, kSeekSliceNs))
                m_seekKeep = std::move(keep);
            return;
        }
        if (sortColumn >= 0) {
            // Nothing shown before the last step: its steps find every row.
            m_sortAfterSteps = sortColumn;
            m_sortAscendingAfterSteps = sortAscending;
            return;
        }
        if (m_seekFirst) {
            // Its way down to the rows the view keeps a slice at a time.
            if (!m_staged.FirstStep(strings, keep, kFirstScreenNs, kSeekSliceNs))
                m_seekKeep = std::move(keep);
            return;
        }
        m_staged.FirstStep(strings, keep, kFirstScreenNs);
        return;
    }
    std::unique_ptr<tVqxList> soFar;
    if (read) {
        soFar = tVqxList::CreateWorkList();
        for (TVqxPersistent *document : m_read.SoFar())
            if (m_heldBack.empty() || !m_heldBack.count(document->AsObject()))
                soFar->AddRaw(document);
    }
    filter.Collect(read ? soFar.get() : invoices, strings);
}

void TInvoiceListing::MakeRoomForListing(qsizetype from)
{
    const size_t items = size_t(m_module.m_items.size());
    if (m_rows->HasRoomFor(items) &&
        (m_sortAfterSteps >= 0 ||
         m_module.sg->RowCount() + qsizetype(items) - from <= qsizetype(m_module.sg->Model().RowCapacity())))
        return;
    // Room for a row of every document the listing goes through (the
    // file's records while it is read), made once at its first step: room
    // grown by doubling copied every row kept so far into fresh memory in
    // one step, the last time most of 100,000. Room not written to costs no
    // memory the system gives; a listing that outgrows it (a journal's
    // documents) grows at least twice as much, as a vector grows by itself.
    qint64 read = 0, count = 0;
    m_module.List()->SlicedReadProgress(read, count);
    if (count == 0 && m_staged.List())
        count = m_staged.List()->RawCount();
    size_t expected = std::max(items, size_t(std::max<qint64>(count, 0)));
    if (expected < 2 * m_rows->Room() && m_rows->Room() < items)
        expected = 2 * m_rows->Room();
    // The pages of the room are mapped meanwhile on a pool thread: the
    // listing's later steps (a listing made anew at the read's end of
    // 100,000 rows in one event) write into them without a fault per page.
    m_rows->MakeRoom(expected, items);
    // The rows of a sorted listing are shown at its last step, all at once.
    if (m_sortAfterSteps < 0)
        m_module.sg->Model().ExpectRows(int(m_module.sg->RowCount() + qsizetype(expected) - from));
}

void TInvoiceListing::StageListing(qint64 budgetNs)
{
    // The read's end makes the next listing (in the next event).
    if (!m_staged.Active() || m_readEndPending)
        return;
    // A batch command changes the list under the listing: made again after it.
    if (m_module.m_batchRunning) {
        if (budgetNs >= 0)
            m_stageTimer->start(kReadPauseMs);
        else
            m_staged.Finish();
        return;
    }
    // The list read whole, or while the file is still read the documents
    // read so far (m_read).
    tVqxList *invoices = m_read.Shown() ? m_read.List() : InvoicesList();
    // A listing of a list read again, or that lost an entry, is made anew
    // (m_module.ListingAlive asks for it).
    if (!m_module.IsShown() || !invoices || invoices != m_staged.List() ||
        (!m_staged.Seeking() && !m_module.ListingAlive())) {
        if (m_staged.Seeking()) {
            // The listing the grid shows is made anew when it is shown again.
            m_staged.Reset();
            m_sought = {};
            m_relisting = {};
            if (m_module.IsShown())
                m_module.RefreshList();
            return;
        }
        m_staged.Finish();
        return;
    }
    // Not under a dialog the user answers (a command waits for it).
    if (budgetNs >= 0 && QApplication::activeModalWidget()) {
        m_stageTimer->start(kReadPauseMs);
        return;
    }
    if (m_staged.Seeking()) {
        SeekStep(budgetNs);
        // Made whole at once when asked so (CompleteListing).
        if (budgetNs < 0 && !m_staged.Seeking())
            StageListing(-1);
        return;
    }
    // The rows are written when shown: appended with no sums (the steps sum them).
    const TGridLazyRows rows;
    TGridSums none{};
    const bool more = m_staged.Step(
        m_module.m_items, budgetNs, [this](qsizetype item) { SumListed(item); },
        [&](qsizetype from) {
            MakeRoomForListing(from);
            m_rows->FitToItems();
            // A sorted listing shows its rows at the last step.
            if (m_sortAfterSteps < 0)
                AppendGridRowsLazily(m_module.sg, &m_module.m_items, int(from), rows, none);
        });
    if (more || (m_sortAfterSteps < 0 && !MeasureColumnsForFit(budgetNs))) {
        MarkTotalsCounting();
        m_stageTimer->start(0);
        return;
    }
    if (m_sortAfterSteps >= 0) {
        // Shown sorted with the columns as they are; the next steps measure
        // them for the fit (made whole at once: here).
        FinishSortedListing();
        if (budgetNs >= 0 || !MeasureColumnsForFit(-1)) {
            m_stageTimer->start(0);
            return;
        }
    }
    m_staged.Finish();
    // While the file is read the footer counts on: the documents not read
    // yet are not summed.
    if (m_read.Shown())
        MarkTotalsCounting();
    else
        WriteTotals(m_staged.Sums());
    // Sizing brings the picked row into view: the view stays where the user
    // has it (the rows above it did not move meanwhile).
    m_fit.Fit(*m_module.sg, m_module.StretchColumn(), m_module.WrapRows());
    if (m_read.Shown()) {
        // The next listing of what is read comes a while after this one.
        m_sinceListing.start();
        return;
    }
    // What the first sorts need is made now for the whole listing.
    m_sorts->ForgetPrep();
    m_prepTimer->start(kPrepDelayMs);
}

void TInvoiceListing::CompleteListing()
{
    // The listing at the end of the read first, when it is still to come.
    if (m_readEndPending && m_read.Shown())
        EndOfRead(m_readEndBefore);
    if (m_staged.Active())
        StageListing(-1);
}

bool TInvoiceListing::TakeTitleSort(int col, bool ascending)
{
    // The buyers' names of a file just read are still being collated on
    // their own thread: the sort by buyer would wait for the whole of it in
    // one event. It is waited for a slice at a time while the window answers
    // (the rows shown stay as they are); Esc drops the click.
    if (col == TInvoiceSorts::kBuyerColumn && !TInvoiceSorts::WaitForBuyersCollatedAhead())
        return true;
    // While the file is read, a listing is made whole and sorted at once.
    if (!m_staged.Active() || m_read.Shown() || col < 0 || col >= m_module.sg->ColCount())
        return false;
    // The rows shown stay until the listing is whole, then it is shown sorted.
    m_sortAfterSteps = col;
    m_sortAscendingAfterSteps = ascending;
    MarkTotalsCounting();
    return true;
}

void TInvoiceListing::FinishSortedListing()
{
    const int col = std::exchange(m_sortAfterSteps, -1);
    const bool ascending = m_sortAscendingAfterSteps;
    tVqxList *invoices = InvoicesList();
    tVqxObject *current = invoices && !invoices->NotLoaded() ? invoices->GetCurrent() : nullptr;
    // The rows summed by the steps, written when shown. The listing stays
    // in steps until its columns are fitted: measured in the steps after
    // this one (100,000 rows measured at once hold the window), the footer's
    // sums written then.
    TGridLazyRows lazy;
    RowSources(lazy);
    lazy.Source.Alive = [this] { return ShownListingAlive(); };
    FillKeepingTitles(lazy, current);
    m_module.ShowSortedAndPicked(col, ascending, current);
}

void TInvoiceListing::SumListed(qsizetype item) { m_rows->SumListed(item, m_staged.Sums(), *m_module.sg); }

void TInvoiceListing::CollectWhole()
{
    // The rows listed so far are the listing's: it is made whole first.
    CompleteListing();
    m_module.m_items.clear();
    m_sorts->ForgetPrep();
    m_collectWhole = true;
    // The module's own collection (a module derived from it collects its own).
    m_module.CollectItems(m_module.m_items);
}

void TInvoiceListing::Filled()
{
    // What sorting the listing by its buyer, number, dates and amounts needs
    // is made while the user looks at the list (a sort that comes first
    // makes the rest of it itself).
    m_sorts->ForgetPrep();
    // While the file is still read, the listing is made again as documents
    // come: what a sort needs is prepared for the whole list only.
    m_shownHold = m_read.Hold();
    if (m_staged.Active()) {
        // The first screen's rows summed now (the columns are sized by the
        // rows summed); the rest of the listing, a step at a time.
        m_staged.SumUpTo(std::min(m_module.m_items.size(), qsizetype(kFirstScreenRows)),
                         [this](qsizetype item) { SumListed(item); });
        m_prepTimer->stop();
        m_stageTimer->start(0);
    }
    if (m_read.Shown()) {
        m_sinceListing.start();
        m_prepTimer->stop();
        m_readTimer->start(0);
        m_sliceAfterListing = true;
    } else if (!m_staged.Active()) {
        m_stageTimer->stop();
        m_prepTimer->start(kPrepDelayMs);
    }
}

void TInvoiceListing::ColumnsShown()
{
    if (m_read.Shown() || m_staged.Active())
        MarkTotalsCounting();
    // Not at the place the grid's last listing had (its scroll bar kept as
    // far down as the first rows reach).
    if (std::exchange(m_pickedLeftOut, false))
        m_module.sg->scrollToTop();
    // So is a listing of the few documents read so far made at once (the
    // click that opens the module on a read again): every cell of its
    // hundred rows laid out was most of that click.
    if (m_staged.Active() || m_read.Shown())
        MeasureForFirstFit();
}

bool TInvoiceListing::MeasureColumnsForFit(qint64 budgetNs) { return m_fit.Measure(*m_module.sg, budgetNs); }

void TInvoiceListing::MeasureForFirstFit()
{
    // The fit that follows measures, of each column, the few cells of the
    // rows listed whose lines have the most characters (the widest as a
    // rule), not the 32 of them it measures otherwise: measuring a cell
    // lays out its text. The listing's last step fits the columns again over
    // all its rows, none narrower than seen.
    // Only the rows summed so far are looked at (the first screen's): the
    // lines of every row listed, a way down to a view kept deep in 100,000,
    // read each document of every column again in one event.
    // (A listing made at once summed all its rows.)
    const qsizetype summed = m_staged.Active() ? m_staged.Summed() : m_module.m_items.size();
    const int first = m_module.sg->Model().FirstBodyRow();
    const int last = std::min(m_module.sg->Model().LastBodyRow(), first + int(summed) - 1);
    std::vector<int> widths(size_t(m_module.sg->ColCount()), -1);
    for (int col = 0; col < m_module.sg->ColCount(); ++col)
        if (!m_module.sg->IsHiddenColumn(col))
            widths[size_t(col)] = m_module.sg->WidestLongestCellOf(col, kFirstFitCandidates, first, last);
    m_module.sg->TakeMeasuredWidths(std::move(widths));
}

void TInvoiceListing::WriteTotals(const TGridSums &sums)
{
    const int row = TotalsRow(*m_module.sg);
    if (row < 0)
        return;
    m_module.sg->SetCell(row, 0, GridFooterCell(QString::number(m_module.m_items.size())));
    // As a listing made whole writes them: an amount that sums to nothing is not shown.
    for (int col : {6, 8, 9})
        m_module.sg->SetCell(row, col,
                             sums[size_t(col)] != Money() ? GridFooterCell(MoneyToText(sums[size_t(col)])) : QString());
}

void TInvoiceListing::MarkTotalsCounting()
{
    const int row = TotalsRow(*m_module.sg);
    if (row < 0)
        return;
    m_module.sg->SetCell(row, 0, GridFooterCell(QString::number(m_module.m_items.size()) + QStringLiteral(u"…")));
    // The columns AddToSums adds to.
    for (int col : {6, 8, 9})
        m_module.sg->SetCell(row, col, GridFooterCell(ListingCountingText()));
}

void TInvoiceListing::ApplyFilters()
{
    // The picked document of the list read whole stays picked: the listing's
    // way down to its place (a sorted listing's to its end) is taken a step
    // at a time, the grid showing the last listing meanwhile, as at the end
    // of a read.
    tVqxList *invoices = InvoicesList();
    if (m_module.IsShown() && !m_read.Shown() && invoices && !invoices->NotLoaded()) {
        TScreenRows rows{{}, invoices->GetCurrent()};
        // A command took the picked document out of the list (the archive move).
        if (std::exchange(m_module.m_leftPickGone, false))
            rows = {{}, nullptr, true};
        RelistKeepingView(true, rows);
        return;
    }
    m_module.RefreshList();
}

void TInvoiceListing::RelistChangedList()
{
    tVqxList *invoices = InvoicesList();
    // While the file is read in slices its read's end lists it whole.
    if (!m_module.IsShown() || m_read.Shown() || m_readEndPending || !invoices || invoices->NotLoaded()) {
        m_module.RefreshList();
        return;
    }
    // The picked document and the one at the top of the view, as noted while
    // they were the list's, found again by their identity in one pass over
    // the list as it is now. A view the user did not move follows the
    // newest documents, as the listing puts them.
    const bool moved = ViewMoved();
    const TDocumentIdentity keys[2] = {TDocumentIdentity::FromText(moved ? m_module.PickedRowKey() : QString()),
                                       TDocumentIdentity::FromText(moved ? m_module.TopRowKey() : QString())};
    tVqxObject *found[2] = {};
    const std::vector<TCustomFaktura *> documents =
        FindDocuments(keys, invoices->RawCount(), [invoices](qsizetype i) { return invoices->RawItem(i); });
    for (int k = 0; k < 2; ++k)
        found[k] = documents[size_t(k)] ? documents[size_t(k)]->AsObject() : nullptr;
    TScreenRows rows;
    if (found[1])
        rows.Shown.push_back(found[1]);
    rows.Picked = found[0];
    rows.PickGone = keys[0].Valid() && !found[0];
    if (found[0] || found[1])
        // The view kept from now on as the user's.
        m_viewMoved = true;
    RelistKeepingView(true, rows);
}

TInvoiceListing::TScreenRows TInvoiceListing::ScreenRows() const
{
    return {ObjectsOnGridScreen(*m_module.sg), GridSelectedObject(m_module.sg)};
}

TInvoiceListing::TScreenRows TInvoiceListing::FollowedRows() const
{
    // Not moved: the user met it as the listing put it, at the top with the
    // first row picked, and touched neither the grid nor its scroll bar.
    if (ViewMoved())
        return ScreenRows();
    return {};
}

bool TInvoiceListing::ViewMoved() const
{
    const TVqxGridModel &model = m_module.sg->Model();
    return m_viewMoved || m_module.sg->rowAt(0) > model.FirstBodyRow() ||
           (m_module.sg->currentIndex().isValid() && m_module.sg->currentIndex().row() != model.FirstBodyRow()) ||
           m_module.sg->SortColumn() >= 0;
}

void TInvoiceListing::RelistKeepingView(bool readEnded, const TScreenRows &screen)
{
    tVqxObject *picked = screen.Picked;
    m_heldBack.clear();
    // The list read whole knows the picked document as its current one,
    // which the listing picks again.
    if (readEnded && picked && !InvoicesList()->NotLoaded())
        InvoicesList()->SetCurrent(picked);
    // The document picked is gone: nothing is picked, the list's current
    // document (another one) included.
    if (screen.PickGone && !picked && !InvoicesList()->NotLoaded())
        InvoicesList()->SetCurrent(nullptr);
    // A listing made in steps lists those rows in its first, the picked
    // one with them (once the read ended, as the list's current document).
    m_keepListed = screen.Shown;
    if (!readEnded && picked)
        m_keepListed.push_back(picked);
    // Its rows found first, the grid showing what it shows until they are.
    m_sought = {};
    m_relisting = {readEnded, screen.Shown, picked, screen.PickGone && !picked};
    m_seekFirst = true;
    try {
        m_module.CollectItems(m_sought);
    } catch (...) {
        m_seekFirst = false;
        m_keepListed.clear();
        m_relisting = {};
        throw;
    }
    m_seekFirst = false;
    m_keepListed.clear();
    if (m_staged.Seeking()) {
        // The footer stays the last listing's, as its rows do.
        m_seekStamp = InvoicesList() ? InvoicesList()->EntriesStamp() : 0;
        m_prepTimer->stop();
        m_stageTimer->start(0);
        return;
    }
    ShowRelisting();
}

void TInvoiceListing::SeekStep(qint64 budgetNs)
{
    // A list read again or that lost an entry meanwhile: listed anew.
    if (!InvoicesList() || InvoicesList()->EntriesStamp() != m_seekStamp) {
        m_staged.Reset();
        m_sought = {};
        m_relisting = {};
        m_module.RefreshList();
        return;
    }
    if (!m_staged.FirstStep(m_sought, m_seekKeep, kFirstScreenNs, budgetNs < 0 ? -1 : std::min(budgetNs, kSeekStepNs))) {
        m_stageTimer->start(0);
        return;
    }
    m_seekKeep.clear();
    ShowRelisting();
}

bool TInvoiceListing::ShownListingAlive()
{
    return m_module.m_batchRunning || m_staged.Seeking() || m_readEndPending || m_module.ListingAlive();
}

void TInvoiceListing::ShowRelisting()
{
    const TRelisting relisting = std::exchange(m_relisting, {});
    if (relisting.SortColumn >= 0) {
        ShowSortedRelisting(relisting.SortColumn, relisting.SortAscending);
    } else {
        m_takeSought = true;
        m_module.RefreshList();
        m_takeSought = false;
    }
    m_sought = {};
    KeepView(relisting.ReadEnded, relisting.Shown, relisting.Picked);
    if (relisting.PickGone)
        // No row stands for the gone one: a command says that nothing is
        // picked instead of acting on the row now in its place.
        m_module.sg->setCurrentIndex({});
}

void TInvoiceListing::FinishRelisting()
{
    if (m_staged.Seeking())
        SeekStep(-1);
}

void TInvoiceListing::FillKeepingTitles(const TGridLazyRows &lazy, tVqxObject *current)
{
    m_module.FillLazilyKeepingTitles(lazy, current);
    m_fit.Forget();
}

void TInvoiceListing::ShowSortedRelisting(int col, bool ascending)
{
    tVqxList *invoices = InvoicesList();
    tVqxObject *current = invoices && !invoices->NotLoaded() ? invoices->GetCurrent() : nullptr;
    m_module.m_items = std::move(m_sought);
    m_sought = {};
    // As m_module.RefreshList lists them, but the columns as the last listing had
    // them until the later steps measured them for the fit (100,000 rows
    // measured at once hold the window), as a sorted listing's last step.
    m_module.NoteListed();
    TGridLazyRows lazy;
    m_module.LazyRows(lazy);
    FillKeepingTitles(lazy, current);
    // Found and summed whole in the first step (a short listing): fitted now.
    if (!m_staged.Active())
        FitGridColumns(m_module.sg, m_module.StretchColumn(), true, m_module.WrapRows());
    m_module.ShowSortedAndPicked(col, ascending, current);
}

void TInvoiceListing::KeepView(bool readEnded, const std::vector<tVqxObject *> &shown, tVqxObject *picked)
{
    // A listing newest first (in steps: m_staged.List) lists the documents
    // read since above the rows on the screen, which it lists with a screen
    // under them: none waits.
    if (!readEnded && m_read.Shown() && !shown.empty() && !m_staged.List()) {
        // Documents read since that came between the rows on the screen, or
        // above them where the view cannot scroll them out of sight, wait.
        const std::vector<int> rows = GridRowsOf(*m_module.sg, shown);
        const int top = rows.front();
        const int bottom = rows.back();
        if (top >= 0 && bottom >= top) {
            const std::unordered_set<const tVqxObject *> onScreen(shown.begin(), shown.end());
            // From the top row on, the listing must fill the screen for the
            // view to put that row on top.
            const bool scrolls = m_module.sg->Model().LastBodyRow() - top + 1 >= int(shown.size());
            for (int row = scrolls ? top : m_module.sg->Model().FirstBodyRow(); row <= bottom; ++row)
                if (tVqxObject *object = m_module.sg->RowObject(row); object && !onScreen.count(object))
                    m_heldBack.insert(object);
            if (!m_heldBack.empty())
                m_module.RefreshList();
        }
    }
    KeepGridView(*m_module.sg, shown, picked);
}

bool TInvoiceListing::ShownRows(TGridLazyRows &rows)
{
    // A new listing: its totals and shared texts are made anew.
    m_rows->BeginShownListing(m_module.cbListaTowarow->isChecked());
    // A listing made in steps sums its rows in its steps (StageListing).
    if (!m_staged.Active())
        rows.Sum = [this](tVqxObject *object, int item, TGridSums &sums) { m_rows->SumRow(object, item, sums); };
    RowSources(rows);
    rows.Source.Alive = [this] { return ShownListingAlive(); };
    return true;
}

void TInvoiceListing::RowSources(TGridLazyRows &rows)
{
    rows.Source.Write = [this](tVqxObject *object, int item, TRowWriter &row) { m_rows->WriteRow(object, item, row); };
    rows.Source.SortText = [this](tVqxObject *object, int item, int col, QString &text) {
        return m_rows->SortText(object, item, col, text);
    };
    rows.Source.LineLength = [this](tVqxObject *object, int item, int col) {
        return m_rows->LineLength(object, item, col);
    };
    rows.Source.LineLengths = [this](int col, std::vector<int> &lengthByItem) {
        return m_rows->ColumnLineLengths(col, lengthByItem, *m_module.sg, m_read.Shown());
    };
    rows.Source.SortRanks = [this](int col, std::vector<int> &rankByItem, int &ranks) {
        return m_sorts->SortRanks(col, rankByItem, ranks);
    };
}

void TInvoiceListing::PrepareSorts()
{
    // A batch command changes the list: its listing made again after it
    // prepares them anew.
    if (m_module.m_batchRunning)
        return;
    if (!m_module.IsShown() || !m_module.ListingAlive()) {
        m_sorts->DropPrep();
        return;
    }
    if (const int pauseMs = m_sorts->PrepareSlice(); pauseMs >= 0)
        m_prepTimer->start(pauseMs);
}
