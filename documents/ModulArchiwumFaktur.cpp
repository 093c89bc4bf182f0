#include "documents/ModulArchiwumFaktur.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyTexts.h"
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
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>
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

} // namespace

TeModulArchiwumFaktur::TeModulArchiwumFaktur(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulArchiwumFaktur"));
    setWindowTitle(QStringLiteral("Archiwum faktur"));

    auto *filters = new TvqxPanel(pFiltr, alTop);
    const auto refresh = [this] { RefreshList(); };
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
    OnUserMovesGridView(*sg, [this] { m_viewMoved = true; });
    // A sort orders every row: the read is ended first.
    sg->SetOnBeforeClickSort([this] { GuardedCall([this] { EndReadInSteps(ArchiveWaitText()); }); });
}

tVqxList *TeModulArchiwumFaktur::List() const { return InvoiceArchiveList(); }

void TeModulArchiwumFaktur::CollectItems(TStringsWithObjects &strings)
{
    const std::unique_ptr<tVqxList> found = tVqxList::CreateWorkList();
    const TOkres period = belka->GetRange();
    m_dates.Start();
    m_widenFrom = -1;
    m_longest = {};
    // While the file is read: the documents read so far, a screen of them
    // at least.
    const bool read = m_read.Take(InvoiceArchiveList(), kArchiveFirstRows, TSteppedListing::kFirstScreenNs);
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
    m_sums = {};
    rows.Sum = [this](tVqxObject *object, int, TGridSums &sums) {
        SumRow(object);
        sums = m_sums;
    };
    rows.Source.Write = [this](tVqxObject *object, int, TRowWriter &row) { WriteCells(object, row); };
    m_rows = rows;
    return true;
}

void TeModulArchiwumFaktur::AfterFill()
{
    if (!m_read.Shown())
        return;
    WriteFooter(true);
    FollowNewest();
}

void TeModulArchiwumFaktur::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    WriteCells(object, row);
    const TGridSums before = m_sums;
    m_sums = sums;
    SumRow(object);
    sums = m_sums;
    m_sums = before;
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

void TeModulArchiwumFaktur::SumRow(tVqxObject *object)
{
    auto *d = dynamic_cast<TCustomFaktura *>(object);
    if (!d)
        return;
    Money net, vat, gross;
    d->GetTotals(net, vat, gross);
    // The footer sums what the firm earned: the net totals in złoty.
    TListAmounts(*d).AddTo(m_sums[4], net);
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
    // The grid's rows of an empty listing: one blank body row, filled anew.
    if (first == 0) {
        RefreshList();
        return;
    }
    TGridSums unused{};
    AppendGridRowsLazily(sg, &m_items, first, m_rows, unused);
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

void TeModulArchiwumFaktur::FollowNewest()
{
    // A view the user has not moved follows the newest document: the last
    // row, picked.
    // A pick the user made elsewhere is as a move.
    if (m_followedRow >= 0 && sg->Row() != m_followedRow)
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
    sg->SetCell(row, 4,
                counting ? GridFooterCell(QStringLiteral(u"liczę…"))
                         : m_sums[4] != Money() ? GridFooterCell(MoneyToText(m_sums[4])) : QString());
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
    m_read.Drop();
    if (!same) {
        RefreshList();
        return;
    }
    ListingIsTheListsOwn();
    const std::unique_ptr<tVqxList> rest = tVqxList::CreateWorkList();
    for (qsizetype i = qsizetype(soFar.size()), n = archive->RawCount(); i < n; ++i)
        rest->AddRaw(archive->RawItem(i));
    AppendPassing(*rest);
    WriteFooter(false);
    // The footer's last texts measured too.
    if (m_widenFrom < 0)
        m_widenFrom = sg->Model().LastBodyRow() + 1;
    WidenForRowsAdded();
    FollowNewest();
    if (tVqxObject *picked = GridSelectedObject(sg))
        archive->SetCurrent(picked);
    GuardedCall([] { RefillHelpPanel(); });
}

bool TeModulArchiwumFaktur::ReadStep(qint64 budgetNs, TStepProgress &progress, const QString &text)
{
    // Ended meanwhile (between two slices the window's events ran).
    if (!m_read.Shown())
        return true;
    bool failed = false;
    if (m_read.Slice(InvoiceArchiveList(), budgetNs, &failed)) {
        EndOfRead(failed);
        return true;
    }
    TShownListRead::Progress(InvoiceArchiveList(), text, progress);
    return false;
}

void TeModulArchiwumFaktur::EndReadInSteps(const QString &text)
{
    if (!m_read.Shown())
        return;
    RunInStepsOrAbort([this, &text](qint64 budgetNs, TStepProgress &progress) {
        return ReadStep(budgetNs, progress, text);
    });
}

bool TeModulArchiwumFaktur::ListingWholeStep(qint64 budgetNs, TStepProgress &progress)
{
    return ReadStep(budgetNs, progress, ArchiveWaitText());
}

TCustomFaktura *TeModulArchiwumFaktur::SelectedFaktura(const QString &waiting)
{
    // Nothing picked: told at once, not after the read.
    if (m_read.Shown() && !GridSelectedObject(sg))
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
    if (f)
        GuardedCall([f] { f->ShowPayments(); });
    RefreshList();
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
    const bool moved = MoveFakturaSaved(d, InvoiceArchiveList(), InvoicesList());
    RefreshList();
    if (!moved)
        RaiseError(QStringLiteral(u"Nie udało się zapisać wykazu faktur; faktura została w archiwum."));
}

void TeModulArchiwumFaktur::Usutfaktur1Click()
{
    TCustomFaktura *d = SelectedFaktura();
    RequireRight(InvoiceArchiveList(), TRight::Delete);
    // An archived document's stock is history: deleting it never touches it.
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć tę fakturę?\r\n") + d->OpisHtmlDoListy()))
        return;
    RetireObject(InvoiceArchiveList()->Remove(d));
    RefreshList();
}

void RegisterInvoiceArchiveModule() { RegisterModuleForm(202, FormClassOf<TeModulArchiwumFaktur>()); }
