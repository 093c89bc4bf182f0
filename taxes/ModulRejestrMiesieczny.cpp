/*
 * Drives a list module through one calendar month at a time. Date changes and the commands that
 * alter data end in RefreshList: CollectItems then opens the month of m_date, stores it in m_month
 * and hands over its entries, and AfterFill reselects the earlier entry and lets ShowMonth put out
 * the figures. Commands on entries pass RequireChange first, ask their question if they have one,
 * and only then touch the data. The derived module supplies texts, titles, the strike-out and any
 * recomputing through virtual methods.
 */
#include "taxes/ModulRejestrMiesieczny.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "app/GridExport.h"
#include "app/GridService.h"
#include "app/ListModuleParts.h"
#include "taxes/MiesiacRejestru.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// A register's month as the month base that names its fields: every register
// keeps months of its own month class.
TMiesiacRejestru &RegisterMonth(tVqxMegaItem &month) { return dynamic_cast<TMiesiacRejestru &>(month); }

// A question; No ends the command quietly.
bool confirmed(const QString &question) { return UiHooks().MessageDialog(question); }

// Drops the time of day, so that two entries of one day compare equal in SortByDay: 14.25 and
// 14.75 both become 14.
double wholeDay(double date) { return std::floor(date); }

} // namespace

// The register is known here only through the functions in shown, so the same code serves
// registers of different classes. No month is opened yet: m_month stays null until the first
// refresh or the first call of Month().
TeModulRejestrMiesieczny::TeModulRejestrMiesieczny(TShownRegister shown, QWidget *parent)
    : TeModulListy(parent), m_shown(std::move(shown))
{
    // The month bar takes the place of the period bar.
    pFiltr->hide();
    pMiesiac = new TvqxPanel(this, alTop);
    pMiesiac->setObjectName(QStringLiteral("pMiesiac"));
    // The month labels start without text because CollectItems writes their captions at every
    // refresh. The two neighbours dock to the edges and lbMiesiac, as alClient, takes the width
    // left between them.
    bNastepny = AddCommandLabel(pMiesiac, "bNastepny", QString(), b_None, alRight, [this] { bNastepnyClick(); });
    bPoprzedni = AddCommandLabel(pMiesiac, "bPoprzedni", QString(), b_None, alLeft, [this] { bPoprzedniClick(); });
    lbMiesiac = AddCommandLabel(pMiesiac, "lbMiesiac", QString(), b_None, alClient, [this] { lbMiesiacClick(); });
    lbMiesiac->SetAlignment(Qt::AlignCenter);
    // CollectItems puts a bold tag in this caption; without markup awareness the tag would show as
    // text.
    lbMiesiac->SetHtmlAware(true);
    for (TvqxClickableLabel *label : {bPoprzedni, bNastepny})
        label->setMinimumWidth(160);
    pMiesiac->setFixedHeight(lbMiesiac->fontMetrics().lineSpacing() + 12);

    lbCaption = new TvqxClickableLabel(this);
    lbCaption->setObjectName(QStringLiteral("lbCaption"));
    lbCaption->SetInnerBorder(4);
    SetAlign(lbCaption, alTop);
    lbCaption->setFixedHeight(lbCaption->fontMetrics().lineSpacing() + 10);

    // The command column scrolls: in a low window its last commands fell
    // below the edge.
    sbLewy = new QScrollArea(this);
    sbLewy->setObjectName(QStringLiteral("sbLewy"));
    sbLewy->setFrameShape(QFrame::NoFrame);
    // The area stretches pLewy to its own size but never below the panel's minimum height. That
    // minimum is kept up to date in eventFilter, and it is what makes the scroll bar appear.
    sbLewy->setWidgetResizable(true);
    sbLewy->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbLewy->setFixedWidth(190);
    SetAlign(sbLewy, alLeft);
    pLewy = new TvqxPanel(sbLewy);
    pLewy->setObjectName(QStringLiteral("pLewy"));
    sbLewy->setWidget(pLewy);
    // Must be installed for eventFilter to hear of layout changes in the command column.
    pLewy->installEventFilter(this);
    lbZamkniety = new TvqxClickableLabel(pLewy);
    lbZamkniety->setObjectName(QStringLiteral("lbZamkniety"));
    lbZamkniety->SetInnerBorder(4);
    SetAlign(lbZamkniety, alTop);
    bZamknijMiesiac = AddCommandLabel(pLewy, "bZamknijMiesiac", QStringLiteral(u"Zamknij miesiąc"), b_OK,
                                      [this] { bZamknijMiesiacClick(); });

    // Deleting and striking out work on several rows at once through SelectedEntries; moving uses
    // the current row alone.
    sg->SetMultiSelect(true);
    sg->SetOnClick([this] { GuardedCall([this] { ExpandCurrentGridRow(sg); }); });
}

TeModulRejestrMiesieczny::~TeModulRejestrMiesieczny() = default;

// Qt sends LayoutRequest to a widget when its layout has to be redone, which covers a command
// being added, shown or hidden. Setting a minimum height equal to the present one changes nothing,
// so the handler does not keep triggering itself. The event is passed on to the base and not
// consumed.
bool TeModulRejestrMiesieczny::eventFilter(QObject *watched, QEvent *event)
{
    // A command shown, hidden or added: the column is as tall as its commands,
    // so the scroll area scrolls when the window is lower.
    if (watched == pLewy && event->type() == QEvent::LayoutRequest)
        if (auto *dock = qobject_cast<TDockLayout *>(pLewy->layout()))
            pLewy->setMinimumHeight(dock->StackedHeight());
    return TeModulListy::eventFilter(watched, event);
}

void TeModulRejestrMiesieczny::showEvent(QShowEvent *event)
{
    // Set before the base handler, so that anything the base does on showing already sees today's
    // date. Each showing therefore returns to the current month, whatever month was viewed before.
    m_date = Today();
    TeModulListy::showEvent(event);
}

void TeModulRejestrMiesieczny::SetCurrentDate(TDateTime date)
{
    // Only the date changes here; m_month still points to the old month until CollectItems
    // replaces it during the refresh.
    m_date = date;
    RefreshList();
}

// Unlike Month(), this opens nothing: with no month shown yet the answer is false.
bool TeModulRejestrMiesieczny::MonthClosed() const { return m_month && RegisterMonth(*m_month).Closed(); }

tVqxMegaItem &TeModulRejestrMiesieczny::Month()
{
    // A command may come before the first refresh, when m_month is null and m_date may still be 0.
    // Zero means no date chosen, and today is used in its place.
    if (!m_month)
        m_month = OpenMonth(m_date ? m_date : Today());
    return *m_month;
}

QString TeModulRejestrMiesieczny::MonthName(tVqxMegaItem &month) const { return month.GetKrotkaNazwa(); }

tVqxList *TeModulRejestrMiesieczny::List() const { return m_shown.List ? m_shown.List() : nullptr; }

// The only place months of the register are made.
tVqxMegaItem *TeModulRejestrMiesieczny::OpenMonth(TDateTime date)
{
    // A register given without this function yields nullptr, as do List and FindMonth; calling an
    // empty std::function would throw.
    return m_shown.OpenMonth ? m_shown.OpenMonth(date) : nullptr;
}

tVqxMegaItem *TeModulRejestrMiesieczny::FindMonth(TDateTime date)
{
    return m_shown.FindMonth ? m_shown.FindMonth(date) : nullptr;
}

void TeModulRejestrMiesieczny::Command(const QString &itemName)
{
    // m_command is set by AddGridCommands. A module that never called it has no table to search,
    // so each name is reported as unknown.
    if (!m_command)
        RaiseUnknownModuleCommand(itemName);
    m_command(itemName);
}

tVqxList &TeModulRejestrMiesieczny::Entries(tVqxMegaItem &month)
{
    // The pointer form of the cast gives null for a foreign month, which allows a readable message
    // in place of std::bad_cast. RaiseError does not return, so the dereference below is reached
    // only with a register month.
    auto *registerMonth = dynamic_cast<TMiesiacRejestru *>(&month);
    if (!registerMonth)
        RaiseError(QStringLiteral(u"Ten miesiąc nie należy do rejestru!"));
    return *registerMonth->Wpisy;
}

// Passes on the entries in list order, which is the order that moving and sorting change. Empty
// slots are skipped, so the grid can have fewer rows than Count().
void TeModulRejestrMiesieczny::CollectEntries(tVqxMegaItem &month, TStringsWithObjects &strings)
{
    tVqxList &entries = Entries(month);
    const qsizetype count = entries.Count();
    strings.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        if (tVqxObject *object = entries.GetItem(i))
            strings.append({QString(), object});
}

void TeModulRejestrMiesieczny::CollectItems(TStringsWithObjects &strings)
{
    // Taken before the refill, while the grid still knows its current row. AfterFill uses it and
    // clears it.
    m_keep = GridSelectedObject(sg);
    lbMiesiac->SetCaption(QStringLiteral("<b></>") + FormatDateTime(u"mmmm yyyy", m_date));
    // The same AddMonths steps as in the click handlers, so each label names the month its click
    // leads to.
    bPoprzedni->SetCaption(FormatDateTime(u" « mmmm yyyy", AddMonths(-1, m_date)));
    bNastepny->SetCaption(FormatDateTime(u"mmmm yyyy » ", AddMonths(1, m_date)));
    // A month first shown is made at once and kept, as a confirmed change
    // is: only what the user changes later waits to be saved.
    if (tVqxList *list = List())
        CommitOwnStep(*list, [this] { m_month = OpenMonth(m_date); });
    else
        m_month = OpenMonth(m_date);
    lbCaption->SetCaption(ListingTitle());
    if (m_month)
        CollectEntries(*m_month, strings);
}

// Runs once the grid holds the new rows, relying on the m_month and m_keep that CollectItems left.
void TeModulRejestrMiesieczny::AfterFill()
{
    // The entry may have been deleted since it was remembered, so the pointer is only looked up in
    // the month's list and is never followed before it is found there. An entry of the previous
    // month is not found either, and the selection is then left alone.
    if (m_keep && m_month && Entries(*m_month).IndexOf(m_keep) >= 0)
        SelectGridObject(sg, m_keep);
    m_keep = nullptr;
    const bool closed = MonthClosed();
    // A closed month has nothing left to close, so the command disappears; this in turn makes
    // eventFilter measure the column again.
    bZamknijMiesiac->setVisible(!closed);
    lbZamkniety->SetCaption(QStringLiteral(u"Zamknięty: ") + YesNoText(closed));
    // The figures an open month is recomputed with as it is shown (and the
    // earlier months of the year the book makes for them) follow from the
    // entries alone: they are kept as the month is.
    if (m_month) {
        if (tVqxList *list = List())
            CommitOwnStep(*list, [this] { ShowMonth(*m_month); });
        else
            ShowMonth(*m_month);
    }
}

// The right is checked first, so a user without it gets that refusal even in a closed month. Both
// refusals leave by an error, which means code after this call can count on an open month and a
// granted right.
void TeModulRejestrMiesieczny::RequireChange(TRight right, const QString &closedMessage)
{
    RequireRight(List(), right);
    if (RegisterMonth(Month()).Closed())
        RaiseError(closedMessage);
}

TvqxClickableLabel *TeModulRejestrMiesieczny::AddCommand(const char *name, const QString &caption,
                                                         TVqxGlyphType glyph, std::function<void()> click)
{
    // The label is a child of pLewy, not of the module, so it scrolls with the column and counts
    // towards its height.
    TvqxClickableLabel *label = AddCommandLabel(pLewy, name, caption, glyph, std::move(click));
    label->SetInnerBorder(3);
    return label;
}

QMenu *TeModulRejestrMiesieczny::AddGridPopup()
{
    // The module owns the menu as its parent; the caller adds items but must not delete it.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmPopup"));
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(sg->mapToGlobal(p)); });
    return menu;
}

// Call it before any figure is added: the other helpers take the parent of their labels from the
// returned grid's parentWidget(), which is the scrolled widget made here.
QGridLayout *TeModulRejestrMiesieczny::AddFiguresPanel(int width)
{
    pLiczby = new TvqxPanel(this, alRight);
    pLiczby->setObjectName(QStringLiteral("pLiczby"));
    pLiczby->setFixedWidth(width);
    // The figures scroll: squeezed into a low window their rows overlapped
    // and the amounts were cut.
    auto *scroll = new QScrollArea(pLiczby);
    scroll->setObjectName(QStringLiteral("sbLiczby"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    SetAlign(scroll, alClient);
    auto *figures = new QWidget(scroll);
    scroll->setWidget(figures);
    auto *grid = new QGridLayout(figures);
    // Ties the scrolled widget's minimum size to what the layout needs, so a low window brings up
    // the scroll bar and does not squeeze the rows.
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->setVerticalSpacing(1);
    return grid;
}

void TeModulRejestrMiesieczny::AddFigureCaption(QGridLayout *grid, const QString &text, int row, int column, int span)
{
    auto *caption = new QLabel(text, grid->parentWidget());
    caption->setWordWrap(true);
    grid->addWidget(caption, row, column, 1, span);
}

TvqxClickableLabel *TeModulRejestrMiesieczny::NewFigure(QGridLayout *grid, const char *name, const QString &widest)
{
    auto *value = new TvqxClickableLabel(grid->parentWidget());
    // The width is reserved from a sample text in the label's own font, so changing amounts up to
    // that length do not shift the column.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(widest) + 8);
    // The object name is the key by which SetFigure later finds the label, so it must be unique
    // within the module.
    value->setObjectName(QString::fromLatin1(name));
    value->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return value;
}

TvqxClickableLabel *TeModulRejestrMiesieczny::AddFigure(QGridLayout *grid, const char *name, int row, int column)
{
    TvqxClickableLabel *value = NewFigure(grid, name);
    grid->addWidget(value, row, column);
    return value;
}

void TeModulRejestrMiesieczny::AddFigureRow(QGridLayout *grid, const QString &caption, QWidget *value)
{
    // The row count is read before anything is added and so is the first unused row. A new
    // QGridLayout already reports one row, which puts the first pair in row 1.
    const int row = grid->rowCount();
    AddFigureCaption(grid, caption, row, 0);
    // AddFigureCaption returns nothing, so the caption is fetched back from its cell. The value
    // must already have its object name: a value named lbX gets a caption named lbXOpis.
    grid->itemAtPosition(row, 0)->widget()->setObjectName(value->objectName() + QStringLiteral("Opis"));
    grid->addWidget(value, row, 1);
}

void TeModulRejestrMiesieczny::SetFigure(const char *name, Money value) { SetFigure(name, MoneyToText(value)); }

void TeModulRejestrMiesieczny::SetFigure(const char *name, const QString &text)
{
    // The search goes through all nested children, so the label is found inside the scroll area. A
    // name without a label is ignored.
    if (auto *label = findChild<TvqxClickableLabel *>(QString::fromLatin1(name)))
        label->SetCaption(text);
}

// ---- The month bar -------------------------------------------------------------------

void TeModulRejestrMiesieczny::bPoprzedniClick() { SetCurrentDate(AddMonths(-1, m_date)); }

void TeModulRejestrMiesieczny::bNastepnyClick() { SetCurrentDate(AddMonths(1, m_date)); }

void TeModulRejestrMiesieczny::lbMiesiacClick() { SetCurrentDate(FirstDayOfMonth(Today())); }

// ---- Closing and reopening ----------------------------------------------------------------

void TeModulRejestrMiesieczny::bZamknijMiesiacClick()
{
    RequireChange(TRight::Edit, QStringLiteral(u"Miesiąc jest już zamknięty!"));
    tVqxMegaItem &month = Month();
    const TDateTime first = RegisterMonth(month).MonthStart();
    // The last day itself still counts as running: closing March on 31 March asks this extra
    // question, closing it on 1 April does not.
    if (Today() <= LastDayOfMonth(first) &&
        !confirmed(QStringLiteral(u"Ten miesiąc jeszcze trwa.") + kCrLfText +
                   QStringLiteral(u"Czy jesteś pewien, że chcesz go zamknąć?")))
        return;
    if (!confirmed(QStringLiteral(u"Czy zamknąć ten miesiąc?") + kCrLfText + MonthName(month)))
        return;
    // Every existing earlier month of the same year must be closed; months
    // never opened and months of earlier years do not count.
    for (int back = MonthOf(first) - 1; back >= 1; --back) {
        // Closing April looks at March, February and January in turn; for January the loop does
        // not run. FindMonth makes no missing month, and the error names the latest unclosed one.
        // It is raised before anything has been changed.
        tVqxMegaItem *earlier = FindMonth(EncodeDate(YearOf(first), back, 1));
        if (earlier && earlier != &month && !RegisterMonth(*earlier).Closed())
            RaiseError(QStringLiteral(u"Nie mogę zamknąć miesiąca: ") + MonthName(month) + kCrLfText +
                       QStringLiteral(u"ponieważ jest nie zamknięty miesiac ") + MonthName(*earlier));
    }
    // The hook comes before the flag so that the module can still work on an open month.
    BeforeClosing(month);
    RegisterMonth(month).SetClosed(true);
    month.Changed();
    // The refill comes before the offer to print because bDrukujClick prints what the grid holds.
    RefreshList();
    if (UiHooks().MessageDialog(Texts().PrintAfterClosing))
        bDrukujClick();
}

void TeModulRejestrMiesieczny::Otwrzmiesiczpowrotem1Click()
{
    // RequireChange cannot serve here, since it refuses exactly the closed month this command
    // needs.
    RequireRight(List(), TRight::Edit);
    tVqxMegaItem &month = Month();
    if (!RegisterMonth(month).Closed())
        RaiseError(QStringLiteral(u"Ten miesiąc nie jest jescze zamknięty!"));
    if (!confirmed(QStringLiteral(u"Czy odemknąć ten miesiąc?") + kCrLfText +
                   QStringLiteral(u"Użyj ten funkcji tylko w razie problemów. Możesz stracić dane.")))
        return;
    RegisterMonth(month).SetClosed(false);
    month.Changed();
    RefreshList();
}

// ---- Entries ---------------------------------------------------------------------------------

void TeModulRejestrMiesieczny::RaiseNoEntrySelected() { RaiseError(QStringLiteral(u"Wybierz jakiś wpis!")); }

TvqxGenericItem *TeModulRejestrMiesieczny::SelectedEntry()
{
    // A current row without an object, or with one of another class, counts as no selection and
    // ends the command with the error.
    auto *entry = dynamic_cast<TvqxGenericItem *>(GridSelectedObject(sg));
    if (!entry)
        RaiseNoEntrySelected();
    return entry;
}

// Returns the entries in grid order without repeats. The result is never empty: with no usable
// selected row the current row's entry stands in, and if that is missing too SelectedEntry raises
// its error.
QList<TvqxGenericItem *> TeModulRejestrMiesieczny::SelectedEntries()
{
    // Gathered a slice at a time; the command changes the entries only
    // after the last, so that a stop changes none.
    QList<TvqxGenericItem *> entries;
    // An entry shown by more than one selected row is taken once, so a command does not handle it
    // twice.
    QSet<const TvqxGenericItem *> seen;
    std::vector<int> rows = sg->SelectedRows();
    std::sort(rows.begin(), rows.end());
    ForGridRowsInSteps(*sg, rows, QStringLiteral(u"Wybieram wpisy"), [&](const TVqxGrid &grid, int row) {
        if (auto *entry = dynamic_cast<TvqxGenericItem *>(GridRowObject(&grid, row)))
            if (!seen.contains(entry)) {
                seen.insert(entry);
                entries << entry;
            }
    });
    if (entries.isEmpty())
        entries << SelectedEntry();
    return entries;
}

void TeModulRejestrMiesieczny::bUsunClick()
{
    RequireChange(TRight::Delete, Texts().DeleteClosed);
    // Collected before the question, so that what is removed is what was selected when the command
    // began. The question itself shows only the title of the current row's entry.
    const QList<TvqxGenericItem *> entries = SelectedEntries();
    if (!confirmed(QStringLiteral(u"Czy na pewno usunąć zaznaczone wpisy?") + kCrLfText + EntryTitle(*SelectedEntry())))
        return;
    tVqxList &list = Entries(Month());
    // Remove hands over ownership of the entry, or null if there was nothing to take out. The
    // object must outlive this loop because grid rows still point to it.
    for (TvqxGenericItem *entry : entries)
        if (std::unique_ptr<TVqxPersistent> removed = list.Remove(entry))
            RetireObject(std::move(removed)); // the grid still shows it until the refill
    RefreshList();
}

void TeModulRejestrMiesieczny::bWykreslClick()
{
    RequireChange(TRight::Edit, Texts().StrikeClosed);
    const QList<TvqxGenericItem *> entries = SelectedEntries();
    if (!confirmed(QStringLiteral(u"Czy na pewno anulować zaznaczone wpisy?") + kCrLfText + EntryTitle(*SelectedEntry())))
        return;
    // Struck entries stay in the list; only their state changes, so each is marked as changed by
    // itself.
    for (TvqxGenericItem *entry : entries) {
        StrikeOut(*entry);
        entry->Changed();
    }
    RefreshList();
}

void TeModulRejestrMiesieczny::MoveSelected(bool up)
{
    RequireChange(TRight::Edit, Texts().MoveClosed);
    TvqxGenericItem *entry = SelectedEntry();
    tVqxList &list = Entries(Month());
    const qsizetype at = list.IndexOf(entry);
    // Positions are those in the month's whole list. With five entries, moving index 0 up gives -1
    // and moving index 4 down gives 5, and both are left alone. The test of at matters as well:
    // for an entry not found, -1 + 1 would be a valid target.
    const qsizetype to = up ? at - 1 : at + 1;
    if (at >= 0 && to >= 0 && to < list.Count())
        list.Move(at, to);
    RefreshList();
    // Selected again explicitly, so that repeated clicks keep moving the same entry.
    SelectGridObject(sg, entry);
}

void TeModulRejestrMiesieczny::bWgoreClick() { MoveSelected(true); }

void TeModulRejestrMiesieczny::bWdolClick() { MoveSelected(false); }

// Reads all the dates first and sorts by the stored days, so dateOf runs once per entry and not at
// every comparison. Entries of one day compare as equal.
void TeModulRejestrMiesieczny::SortByDay(const std::function<TDateTime(tVqxObject *)> &dateOf)
{
    RequireChange(TRight::Edit, Texts().MoveClosed);
    tVqxMegaItem &month = Month();
    tVqxList &list = Entries(month);
    // Each entry's day a slice at a time; the order changes only after the last.
    QHash<const tVqxObject *, double> days;
    ForListEntriesInSteps(list, QStringLiteral(u"Przygotowuję listę wpisów"), [&](qsizetype i) {
        if (tVqxObject *o = list.GetItem(i))
            days.insert(o, wholeDay(dateOf(o)));
    });
    list.Sort([&days](tVqxObject *a, tVqxObject *b) {
        const double dx = days.value(a), dy = days.value(b);
        return dx < dy ? -1 : dx > dy ? 1 : 0;
    });
    list.MarkModified();
    RefreshList();
}

// ---- Printing and export -----------------------------------------------------------------

void TeModulRejestrMiesieczny::bDrukujClick()
{
    // Without a current user the sheet is printed with an empty text in place of the firm's data.
    tVqxItem *user = GetOrCreateCurrentUser();
    PrintGrid(sg, ListingTitle(), user ? DaneShortHtml(user->Dane) : QString(), true);
}

void TeModulRejestrMiesieczny::ExportTxtClick() { ExportGridToTxt(sg); }

void TeModulRejestrMiesieczny::ExportHtmlClick() { ExportGridToHtml(sg, ListingTitle(), ExportSubtitle()); }

