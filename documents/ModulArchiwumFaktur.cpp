#include "documents/ModulArchiwumFaktur.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyTexts.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentListParts.h"
#include "documents/Faktura.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "app/SteppedListing.h"
#include "ui/StepWork.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// A slice of the read between two turns of the event loop, and the pause
// while a dialog the user answers is open (a command waits for it).
constexpr qint64 kArchiveSliceNs = 12'000'000;
constexpr int kArchivePauseMs = 100;

// The rows of the first listing while the file is read: a few screens of
// them (the click fits the columns to each of their rich-text cells, a third
// of a millisecond each); the rest come in the slices after.
constexpr size_t kArchiveFirstRows = 40;

QString ArchiveWaitText() { return QStringLiteral(u"Czekam na koniec odczytu archiwum faktur"); }
QString ArchiveListingText() { return QStringLiteral(u"Przygotowuję listę archiwum faktur"); }

// The first slice of a listing's search for its rows, in the event that
// begins it.
constexpr qint64 kArchiveSeekSliceNs = 4'000'000;
// The rows a listing's step widens the columns for at a time (each written:
// about 15 µs a row; and the title and footer measured again each time).
constexpr qsizetype kArchiveWidenRun = 512;

} // namespace

TeModulArchiwumFaktur::TeModulArchiwumFaktur(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulArchiwumFaktur"));
    setWindowTitle(QStringLiteral("Archiwum faktur"));

    auto *filters = new TvqxPanel(pFiltr, alTop);
    const auto refresh = [this] { ApplyFilters(); };
    eNumer = AddFilterEdit(filters, "eNumer", QStringLiteral("numer"), refresh);
    eNabywca = AddFilterEdit(filters, "eNabywca", QStringLiteral("nabywca"), refresh);
    eTowar = AddFilterEdit(filters, "eTowar", QStringLiteral("towar"), refresh);
    cbPanelSzczegoly = AddFilterBox(filters, "cbPanelSzczegoly", QStringLiteral(u"szczegóły"), false);
    filters->setFixedHeight(eNumer->sizeHint().height() + 4);
    pFiltr->setFixedHeight(28 + filters->height() + 4);
    connect(cbPanelSzczegoly, &QCheckBox::toggled, this, [this] { GuardedCall([this] { sgClick(); }); });

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(150);
    AddCommandLabel(pPrzyciski, "bDrukujFakture", QStringLiteral("Drukuj"), b_Drukuj, [this] { bDrukujFaktureClick(); });
    AddCommandLabel(pPrzyciski, "bDrukujDuplikat", QStringLiteral("Duplikat"), b_Drukuj,
                    [this] { bDrukujDuplikatClick(); });
    AddCommandLabel(pPrzyciski, "bDrukujWykaz", QStringLiteral("Wykaz faktur"), b_Drukuj_Wykaz,
                    [this] { bDrukujWykazClick(); });
    pSzczegoly = new TvqxPanel(this, alBottom);
    pSzczegoly->setObjectName(QStringLiteral("pSzczegoly"));
    Szczegoly.Build(pSzczegoly, false);
    pSzczegoly->hide();
    sg->raise();

    SetTitles({QStringLiteral("Lp"), QStringLiteral("Numer"), QStringLiteral("Nabywca"), QStringLiteral("Data"),
               QStringLiteral("Kwota")});
    SetGridRowLines(sg, 3);
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    AddCommandItem(PopupMenu1, "Drukujfakture1", QStringLiteral(u"Drukuj fakturę"), [this] { bDrukujFaktureClick(); });
    AddCommandItem(PopupMenu1, "Duplikatfaktury1", QStringLiteral("Duplikat faktury"),
                   [this] { bDrukujDuplikatClick(); });
    AddCommandItem(PopupMenu1, "Rozliczzapat1", QStringLiteral(u"Rozlicz zapłatę…"), [this] { Rozliczzapat1Click(); });
    AddCommandItem(PopupMenu1, "Przeniefakturzpowrotemdowykazufaktur1",
                   QStringLiteral(u"Przenieś fakturę z powrotem do wykazu faktur"),
                   [this] { Przeniefakturzpowrotemdowykazufaktur1Click(); });
    AddCommandItem(PopupMenu1, "Usutfaktur1", QStringLiteral(u"Usuń tę fakturę"), [this] { Usutfaktur1Click(); });
    AddCommandItem(PopupMenu1, "Wykazfaktur1", QStringLiteral("Wykaz faktur"), [this] { bDrukujWykazClick(); });
    AddCommandItem(PopupMenu1, "Zapiszdoplikutekstowego1", QStringLiteral("Zapisz do pliku tekstowego"),
                   [this] { ExportToTxt(); });
    AddCommandItem(PopupMenu1, "ZapiszdoplikuHTM1", QStringLiteral("Zapisz do pliku HTM"), [this] { ExportToHtml(); });
    // The period steps of the menu move the filter bar.
    AddCommandItem(PopupMenu1, "Nastepnyokres1", QStringLiteral(u"Następny okres"), [this] { belka->GoNext(); });
    AddCommandItem(PopupMenu1, "Poprzedniokres1", QStringLiteral("Poprzedni okres"), [this] { belka->GoPrevious(); });
    AddCommandItem(PopupMenu1, "Biezacyokres1", QStringLiteral(u"Bieżący okres"), [this] { belka->GoToday(); });
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(sg->mapToGlobal(at)); });

    m_readTimer = new QTimer(this);
    m_readTimer->setSingleShot(true);
    connect(m_readTimer, &QTimer::timeout, this, [this] { ContinueRead(); });
    m_stageTimer = new QTimer(this);
    m_stageTimer->setSingleShot(true);
    connect(m_stageTimer, &QTimer::timeout, this,
            [this] { GuardedCall([this] { StageListing(TSteppedListing::kStepNs); }); });
    OnUserMovesGridView(*sg, [this] { m_viewMoved = true; });
    // A sort orders every row: the read is ended first, and a listing still
    // made in steps made whole.
    sg->SetOnBeforeClickSort([this] { GuardedCall([this] { MakeListingWhole(); }); });
}

tVqxList *TeModulArchiwumFaktur::List() const { return InvoiceArchiveList(); }

void TeModulArchiwumFaktur::CollectItems(TStringsWithObjects &strings)
{
    const std::unique_ptr<tVqxList> found = tVqxList::CreateWorkList();
    const TOkres period = belka->GetRange();
    // Made at once: a listing in steps under way is given up.
    m_staged.Reset();
    m_sought = {};
    m_keepShown.clear();
    m_keepPicked = nullptr;
    m_dates.Start();
    m_widenFrom = -1;
    m_longest = {};
    // While the file is read: the documents read so far, a screen of them
    // at least.
    const bool read = m_read.Take(InvoiceArchiveList(), kArchiveFirstRows, TSteppedListing::kFirstScreenNs);
    // Opened on a long list read before (the archive opened again): found
    // in steps as a filter finds it, not listed whole in the click.
    tVqxList *archive = InvoiceArchiveList();
    m_openRelist = !read && !m_opened && archive && !archive->NotLoaded() &&
                   TSteppedListing::WorthSteps(archive->RawCount());
    m_opened = true;
    if (m_openRelist)
        return;
    FilterArchiwum(*found, eNumer->text(), eNabywca->text(), eTowar->text(), period.Start, period.End,
                   read ? m_read.List() : nullptr);
    const qsizetype n = found->RawCount();
    strings.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        if (auto *d = dynamic_cast<TCustomFaktura *>(found->RawItem(i)))
            strings.append({d->Number(), d});
    if (read && !m_readTimer->isActive())
        m_readTimer->start(0);
}

bool TeModulArchiwumFaktur::LazyRows(TGridLazyRows &rows)
{
    // Summed by the listing (SumListed): at once after the fill, or in its
    // steps.
    rows.Source.Write = [this](tVqxObject *object, int, TRowWriter &row) { WriteCells(object, row); };
    rows.Source.Alive = [this] { return ShownListingAlive(); };
    m_rows = rows;
    return true;
}

void TeModulArchiwumFaktur::AfterFill()
{
    m_shownHold = m_read.Hold();
    if (m_openRelist) {
        WriteFooter(true);
        QTimer::singleShot(0, this, [this] { GuardedCall([this] { StartOpenRelist(); }); });
        return;
    }
    // A listing made at once is summed at once.
    if (!m_staged.Active())
        m_staged.SumUpTo(m_items.size(), [this](qsizetype item) { SumListed(item); });
    WriteFooter(m_read.Shown() || m_staged.Active());
    if (m_read.Shown())
        FollowNewest();
}

void TeModulArchiwumFaktur::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    WriteCells(object, row);
    SumRow(object, sums);
}

void TeModulArchiwumFaktur::WriteCells(tVqxObject *object, TRowWriter &row)
{
    auto *d = dynamic_cast<TCustomFaktura *>(object);
    if (!d)
        return;
    const TDane &k = d->DaneKontrahenta;
    row.SetCell(1, kCellRight % u"<b>" % EscapeMarkup(d->Number()) % u"</b><br>" % EscapeMarkup(d->GetKindName()));
    row.SetCell(2, EscapeMarkup(DaneDisplayName(k)) % u"<br>" % EscapeMarkup(DaneAddressLine(k)) % u"<br>" %
                       EscapeMarkup(k.NIP));
    row.SetCell(3, kCellRight % m_dates.Short(d->IssueDate()) % u"<br>" % m_dates.Short(d->SaleDate()));
    Money net, vat, gross;
    d->GetTotals(net, vat, gross);
    const TListAmounts a(*d);
    row.SetCell(4, kCellRight % u"<b>" % a.Cell(gross, MoneyHtmlCell) % u"<br>" % a.Cell(net, MoneyHtmlCell) % u"<br>" %
                       a.Cell(vat, MoneyHtmlCell));
}

void TeModulArchiwumFaktur::SumRow(tVqxObject *object, TGridSums &sums)
{
    auto *d = dynamic_cast<TCustomFaktura *>(object);
    if (!d)
        return;
    Money net, vat, gross;
    d->GetTotals(net, vat, gross);
    // The footer sums what the firm earned: the net totals in złoty.
    TListAmounts(*d).AddTo(sums[4], net);
}

void TeModulArchiwumFaktur::SumListed(qsizetype item)
{
    try {
        SumRow(m_items.at(item).Object, m_staged.Sums());
    } catch (const Exception &) {
        // A document that raises stays out of the sums.
    }
}

void TeModulArchiwumFaktur::ContinueRead()
{
    if (!m_read.ReadsOnNow(IsShown(), *m_readTimer, kArchivePauseMs))
        return;
    bool failed = false;
    if (m_read.Slice(InvoiceArchiveList(), kArchiveSliceNs, &failed)) {
        GuardedCall([this, failed] { EndOfRead(failed); });
        return;
    }
    GuardedCall([this] { AddRowsRead(); });
    m_readTimer->start(0);
}

void TeModulArchiwumFaktur::AddRowsRead()
{
    // A listing whose rows are still found takes the documents read
    // meanwhile when it is shown; the grid shows the last one until then.
    if (m_staged.Seeking())
        return;
    const qsizetype from = m_read.SoFar().size();
    if (!m_read.Take(InvoiceArchiveList(), 0, 0))
        return;
    const std::unique_ptr<tVqxList> read = tVqxList::CreateWorkList();
    for (size_t i = size_t(from); i < m_read.SoFar().size(); ++i)
        read->AddRaw(m_read.SoFar()[i]);
    AppendPassing(*read);
    WriteFooter(true);
    WidenForRowsAdded();
    FollowNewest();
}

void TeModulArchiwumFaktur::AppendPassing(tVqxList &documents)
{
    if (documents.RawCount() == 0)
        return;
    const std::unique_ptr<tVqxList> found = tVqxList::CreateWorkList();
    const TOkres period = belka->GetRange();
    FilterArchiwum(*found, eNumer->text(), eNabywca->text(), eTowar->text(), period.Start, period.End, &documents);
    const int first = int(m_items.size());
    for (qsizetype i = 0, n = found->RawCount(); i < n; ++i)
        if (auto *d = dynamic_cast<TCustomFaktura *>(found->RawItem(i)))
            m_items.append({d->Number(), d});
    if (int(m_items.size()) == first)
        return;
    if (first == 0) {
        // The grid's rows of an empty listing: one blank body row, filled
        // anew with these (summed by AfterFill, or by the steps).
        TGridLazyRows lazy;
        LazyRows(lazy);
        NoteListed();
        FillLazilyKeepingTitles(lazy, nullptr);
        FitGridColumns(sg, StretchColumn(), true, WrapRows());
        return;
    }
    TGridSums unused{};
    AppendGridRowsLazily(sg, &m_items, first, m_rows, unused);
    // Summed now, unless the listing's steps are still summing.
    if (!m_staged.Active())
        m_staged.SumUpTo(m_items.size(), [this](qsizetype item) { SumListed(item); });
    if (m_widenFrom < 0)
        m_widenFrom = sg->Model().FirstBodyRow() + first;
}

void TeModulArchiwumFaktur::WidenForRowsAdded()
{
    // The rows appended measured now, a slice's worth at a time: a column
    // the user sees is never cut narrower than its cells.
    if (m_widenFrom >= 0)
        WidenGridColumnsFor(sg, std::exchange(m_widenFrom, -1), sg->Model().LastBodyRow(), StretchColumn(), m_longest);
}

bool TeModulArchiwumFaktur::ViewMoved() const
{
    // A pick the user made elsewhere is as a move.
    return m_viewMoved || (m_followedRow >= 0 && sg->Row() != m_followedRow);
}

void TeModulArchiwumFaktur::FollowNewest()
{
    // A view the user has not moved follows the newest document: the last
    // row, picked.
    if (ViewMoved())
        m_viewMoved = true;
    if (m_viewMoved || sg->SortColumn() >= 0)
        return;
    const int last = sg->Model().LastBodyRow();
    if (!sg->Model().IsBodyRow(last) || !sg->RowObject(last))
        return;
    if (sg->Row() != last) {
        sg->SelectRow(last);
        sg->Click();
    }
    m_followedRow = last;
    static_cast<QAbstractItemView *>(sg)->scrollToBottom();
}

void TeModulArchiwumFaktur::WriteFooter(bool counting)
{
    if (sg->FixedFooters() <= 0)
        return;
    const int row = sg->RowCount() - sg->FixedFooters();
    // As a fill writes it: a sum of nothing is not shown.
    sg->SetCell(row, 0, GridFooterCell(QString::number(m_items.size()) + (counting ? QStringLiteral(u"…") : QString())));
    const Money sum = m_staged.Sums()[4];
    sg->SetCell(row, 4,
                counting ? GridFooterCell(ListingCountingText())
                         : sum != Money() ? GridFooterCell(MoneyToText(sum)) : QString());
}

void TeModulArchiwumFaktur::EndOfRead(bool failed)
{
    m_readTimer->stop();
    tVqxList *archive = InvoiceArchiveList();
    // The documents read are the list's own entries in their places (a
    // journal beside the file may have put a later image in the place of
    // one, or the read failed or was dropped: then listed anew).
    const std::vector<TVqxPersistent *> soFar = m_read.SoFar();
    bool same = !failed && archive && !archive->NotLoaded() && archive->RawCount() >= qsizetype(soFar.size());
    for (size_t i = 0; same && i < soFar.size(); ++i)
        same = archive->RawItem(qsizetype(i)) == soFar[i];
    // What another copy stored before this one locked the file is read
    // now, as an opening does (a list read again is listed anew).
    const quint64 stamp = archive ? archive->EntriesStamp() : 0;
    if (same && archive->Locked)
        archive->Relock();
    same = same && archive->EntriesStamp() == stamp;
    // A listing whose rows are still found among the documents read is
    // found anew in the list (the read's documents as a work list go); the
    // grid shows the last listing meanwhile, its documents held.
    const bool seeking = m_staged.Seeking();
    std::vector<tVqxObject *> shown = seeking ? m_keepShown : ObjectsOnGridScreen(*sg);
    tVqxObject *picked = seeking ? m_keepPicked : GridSelectedObject(sg);
    if (seeking)
        m_staged.Reset();
    if (!same) {
        // The rows kept as the list now holds their documents.
        m_read.TakeListImages(archive, shown, picked);
        m_read.Drop();
        Relist(std::move(shown), picked);
        return;
    }
    m_read.Drop();
    ListingIsTheListsOwn();
    if (seeking) {
        Relist(std::move(shown), picked);
        return;
    }
    const std::unique_ptr<tVqxList> rest = tVqxList::CreateWorkList();
    for (qsizetype i = qsizetype(soFar.size()), n = archive->RawCount(); i < n; ++i)
        rest->AddRaw(archive->RawItem(i));
    AppendPassing(*rest);
    WriteFooter(m_staged.Active());
    // The footer's last texts measured too.
    if (m_widenFrom < 0)
        m_widenFrom = sg->Model().LastBodyRow() + 1;
    WidenForRowsAdded();
    FollowNewest();
    if (tVqxObject *now = GridSelectedObject(sg))
        archive->SetCurrent(now);
    GuardedCall([] { RefillHelpPanel(); });
}

void TeModulArchiwumFaktur::ApplyFilters()
{
    if (!IsShown())
        return;
    // While the rows of a listing are still found, the view it keeps is
    // the one it began with (the grid shows the last listing).
    std::vector<tVqxObject *> shown = m_staged.Seeking() ? m_keepShown : ObjectsOnGridScreen(*sg);
    tVqxObject *picked = m_staged.Seeking() ? m_keepPicked : GridSelectedObject(sg);
    // A view following the newest follows it in the new listing too.
    if (!ViewMoved()) {
        shown.clear();
        picked = nullptr;
    }
    Relist(std::move(shown), picked);
}

void TeModulArchiwumFaktur::Relist(std::vector<tVqxObject *> shown, tVqxObject *picked)
{
    tVqxList *archive = InvoiceArchiveList();
    // While the file is read: the documents read so far.
    const bool read = m_read.Shown() && m_read.Take(archive, 0, 0);
    tVqxList *source = read ? m_read.List() : archive;
    if (!source || (!read && archive->NotLoaded()) || !TSteppedListing::WorthSteps(source->RawCount())) {
        // A short list is listed at once.
        RefreshList();
        KeepGridView(*sg, shown, picked);
        return;
    }
    const TOkres period = belka->GetRange();
    const QString number = eNumer->text(), contractor = eNabywca->text(), lines = eTowar->text();
    m_staged.Begin(
        source,
        [number, contractor, lines, period](tVqxList &list, TStringsWithObjects &target, qsizetype end,
                                            qsizetype count) {
            return FilterArchiwumBack(list, target, number, contractor, lines, period.Start, period.End, end, count);
        },
        {});
    // Its rows shown in the list's order: every one found first.
    m_staged.FirstStepFindsAll();
    m_sought = {};
    m_soughtEnd = source->RawCount();
    m_seekStamp = source->EntriesStamp();
    m_keepShown = std::move(shown);
    m_keepPicked = picked;
    if (m_staged.FirstStep(m_sought, {}, TSteppedListing::kFirstScreenNs, kArchiveSeekSliceNs)) {
        ShowRelisting();
        return;
    }
    m_stageTimer->start(0);
}

void TeModulArchiwumFaktur::StartOpenRelist()
{
    if (!std::exchange(m_openRelist, false) || !IsShown())
        return;
    // Nothing shown yet: the view follows the newest.
    Relist({}, nullptr);
}

void TeModulArchiwumFaktur::StageListing(qint64 budgetNs)
{
    if (!m_staged.Active() || !IsShown())
        return;
    // Not while a command changes the list, nor under a dialog the user
    // answers (a command waits for it): a while later.
    if (budgetNs >= 0 && (m_batchRunning || QApplication::activeModalWidget())) {
        m_stageTimer->start(kArchivePauseMs);
        return;
    }
    if (m_staged.Seeking()) {
        // The list changed under the search (a document gone or replaced
        // by a journal's later image, the list read again): searched anew.
        tVqxList *source = m_read.Shown() ? m_read.List() : InvoiceArchiveList();
        if (source != m_staged.List() || !source || source->EntriesStamp() != m_seekStamp) {
            m_staged.Reset();
            Relist(std::exchange(m_keepShown, {}), std::exchange(m_keepPicked, nullptr));
            return;
        }
        if (!m_staged.FirstStep(m_sought, {}, TSteppedListing::kFirstScreenNs,
                                budgetNs < 0 ? -1 : std::min(budgetNs, TSteppedListing::kStepNs))) {
            m_stageTimer->start(0);
            return;
        }
        ShowRelisting();
        if (budgetNs >= 0 || !m_staged.Active())
            return;
    }
    // Shown: the rows summed (those the read appends too), and as many
    // rows measured for their columns. A list changed under it is listed
    // anew after this event (ListingAlive).
    if (!m_read.Shown() && !ListingAlive())
        return;
    QElapsedTimer step;
    step.start();
    const bool more = m_staged.Step(
        m_items, budgetNs < 0 ? -1 : budgetNs / 3, [this](qsizetype item) { SumListed(item); }, [](qsizetype) {});
    // The rows summed are written and their columns widened where a cell
    // needs it, as the read's rows are, a run of rows at a time for the
    // rest of the step (a column measured over 86,000 rows at once, each
    // written for it, holds the window for a second); none is made
    // narrower than the user saw it.
    const int first = sg->Model().FirstBodyRow();
    while (m_widened < m_staged.Summed() && (budgetNs < 0 || TSteppedListing::StepLimited() ||
                                             step.nsecsElapsed() < budgetNs)) {
        const qsizetype to = std::min(m_staged.Summed(), m_widened + kArchiveWidenRun);
        WidenGridColumnsFor(sg, first + int(m_widened), first + int(to) - 1, StretchColumn(), m_longest);
        m_widened = to;
    }
    if (more || m_widened < m_staged.Summed()) {
        WriteFooter(true);
        m_stageTimer->start(0);
        return;
    }
    m_staged.Finish();
    // While the file is read the footer counts on.
    WriteFooter(m_read.Shown());
    // The footer's texts measured too.
    m_widenFrom = sg->Model().LastBodyRow() + 1;
    WidenForRowsAdded();
}

void TeModulArchiwumFaktur::ShowRelisting()
{
    // Found newest first: shown in the list's order.
    TStringsWithObjects found = std::exchange(m_sought, {});
    std::reverse(found.begin(), found.end());
    m_items = std::move(found);
    const int sortColumn = sg->SortColumn();
    const bool sortAscending = sg->SortAscending();
    // A view that follows the newest is judged by the new rows.
    if (ViewMoved())
        m_viewMoved = true;
    else
        m_followedRow = -1;
    m_dates.Start();
    m_widenFrom = -1;
    m_longest = {};
    m_widened = 0;
    NoteListed();
    TGridLazyRows lazy;
    LazyRows(lazy);
    FillLazilyKeepingTitles(lazy, m_keepPicked);
    // The documents read, or another copy's journal added, since the
    // search began: appended as the read appends them.
    tVqxList *source = m_read.Shown() && m_read.Take(InvoiceArchiveList(), 0, 0) ? m_read.List()
                       : InvoiceArchiveList()->NotLoaded() ? nullptr
                                                           : InvoiceArchiveList();
    if (source && source->RawCount() > m_soughtEnd) {
        const std::unique_ptr<tVqxList> rest = tVqxList::CreateWorkList();
        for (qsizetype i = m_soughtEnd, n = source->RawCount(); i < n; ++i)
            rest->AddRaw(source->RawItem(i));
        AppendPassing(*rest);
        WriteFooter(m_read.Shown() || m_staged.Active());
    }
    // Found and summed whole in the search (a short listing): fitted now.
    if (!m_staged.Active())
        FitGridColumns(sg, StretchColumn(), true, WrapRows());
    ShowSortedAndPicked(sortColumn, sortAscending, m_keepPicked);
    if (m_viewMoved)
        KeepGridView(*sg, m_keepShown, m_keepPicked);
    else
        FollowNewest();
    // The columns as the last listing had them, widened for the rows on
    // the screen; the steps measure the others.
    if (m_staged.Active()) {
        const int top = sg->rowAt(0);
        const int bottom = sg->rowAt(sg->viewport()->height() - 1);
        if (sg->Model().IsBodyRow(top))
            WidenGridColumnsFor(sg, top, sg->Model().IsBodyRow(bottom) ? bottom : sg->Model().LastBodyRow(),
                                StretchColumn(), m_longest);
    }
    m_keepShown.clear();
    m_keepPicked = nullptr;
    if (m_staged.Active())
        m_stageTimer->start(0);
}

bool TeModulArchiwumFaktur::ShownListingAlive()
{
    return m_batchRunning || m_staged.Seeking() || ListingAlive();
}

bool TeModulArchiwumFaktur::ReadStep(qint64 budgetNs, TStepProgress &progress, const QString &text)
{
    if (m_read.Shown()) {
        bool failed = false;
        if (m_read.Slice(InvoiceArchiveList(), budgetNs, &failed)) {
            EndOfRead(failed);
            return !m_staged.Seeking();
        }
        TShownListRead::Progress(InvoiceArchiveList(), text, progress);
        return false;
    }
    // A listing made again whose rows are still found (the grid shows the
    // last one): its search goes on.
    if (!m_staged.Seeking())
        return true;
    // Made at once under a dialog the user answers (its steps wait there).
    StageListing(QApplication::activeModalWidget() ? -1 : std::max<qint64>(budgetNs, 1'000'000));
    progress = {m_soughtEnd - m_staged.Next(), m_soughtEnd, ArchiveListingText()};
    return !m_staged.Seeking();
}

void TeModulArchiwumFaktur::EndReadInSteps(const QString &text)
{
    if (!m_read.Shown() && !m_staged.Seeking())
        return;
    RunInStepsOrAbort([this, &text](qint64 budgetNs, TStepProgress &progress) {
        return ReadStep(budgetNs, progress, text);
    });
}

bool TeModulArchiwumFaktur::ListingWholeStep(qint64 budgetNs, TStepProgress &progress)
{
    if (m_openRelist)
        StartOpenRelist();
    if (m_read.Shown() || m_staged.Seeking())
        return ReadStep(budgetNs, progress, ArchiveWaitText()) && ListingIsWhole();
    if (!m_staged.Active())
        return true;
    StageListing(QApplication::activeModalWidget() ? -1 : std::max<qint64>(budgetNs, 1'000'000));
    progress = {m_staged.Summed(), m_items.size(), ArchiveListingText()};
    return !m_staged.Active();
}

TCustomFaktura *TeModulArchiwumFaktur::SelectedFaktura(const QString &waiting)
{
    // Nothing picked: told at once, not after the read or the search.
    if ((m_read.Shown() || m_staged.Seeking()) && !GridSelectedObject(sg))
        RaiseError(SelectionError());
    EndReadInSteps(waiting.isEmpty() ? ArchiveWaitText() : waiting);
    return SelectedAs<TCustomFaktura>();
}

void TeModulArchiwumFaktur::sgClick()
{
    // Not made current while the file is still read (that would read the
    // rest at once): once the read ends, or when a command acts on it.
    Szczegoly.GridClick(sg, m_read.Shown() ? nullptr : InvoiceArchiveList(), cbPanelSzczegoly->isChecked());
}

void TeModulArchiwumFaktur::bDrukujFaktureClick() { SelectedFaktura()->Drukuj(); }

void TeModulArchiwumFaktur::bDrukujDuplikatClick() { SelectedFaktura()->PrintDuplicate(); }

void TeModulArchiwumFaktur::bDrukujWykazClick()
{
    MakeListingWhole();
    PrintGrid(sg, QStringLiteral("Archiwum faktur"), QString(), true);
}

void TeModulArchiwumFaktur::Rozliczzapat1Click()
{
    auto *f = dynamic_cast<TFaktura *>(SelectedFaktura());
    RunKeepingListing([f] {
        if (f)
            GuardedCall([f] { f->ShowPayments(); });
    });
}

void TeModulArchiwumFaktur::Przeniefakturzpowrotemdowykazufaktur1Click()
{
    auto *d = dynamic_cast<TFaktura *>(SelectedFaktura());
    if (!d)
        return;
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy przenieść tę fakturę z powrotem do wykazu faktur?\r\n") +
                                 d->OpisHtmlDoListy()))
        return;
    // One commit of both files: the invoice is in the one or in the other.
    bool moved = false;
    RunKeepingListing([&] { moved = MoveFakturaSaved(d, InvoiceArchiveList(), InvoicesList()); });
    if (!moved)
        RaiseError(QStringLiteral(u"Nie udało się zapisać wykazu faktur; faktura została w archiwum."));
}

void TeModulArchiwumFaktur::Usutfaktur1Click()
{
    TCustomFaktura *d = SelectedFaktura();
    RequireRight(InvoiceArchiveList(), TRight::Delete);
    RefuseDeletingCorrected(InvoiceArchiveList(), *d);
    // An archived document's stock is history: deleting it never touches it.
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć tę fakturę?\r\n") + d->OpisHtmlDoListy()))
        return;
    RunKeepingListing([d] { RetireObject(InvoiceArchiveList()->Remove(d)); });
}

void RegisterInvoiceArchiveModule() { RegisterModuleForm(202, FormClassOf<TeModulArchiwumFaktur>()); }
