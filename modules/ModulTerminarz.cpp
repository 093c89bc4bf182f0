/*
 * Runs a scheduler form of eight pages: day, week, month, year, tasks, documents, finances and
 * contacts. The calendar pages are built around one current day, m_day, while tasks and finances
 * take their range from the filter bar. Refresh rebuilds just the page in front and FitGrid then
 * sizes its columns, so a command that changes a list has to refill the page afterwards. The bar
 * and the tabs move each other through belkaChange and FollowPageWithBar. Nothing is filled before
 * the first showEvent sets m_day and m_ready. The week, month and year grids have a parallel array
 * of cells that supplies their colours and the date under a click.
 */
#include "modules/ModulTerminarz.h"

#include "contacts/EdycjaDanych.h"
#include "core/CalendarTexts.h"
#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "core/WorkingDays.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/SmallRows.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "modules/EdycjaNotatki.h"
#include "modules/Terminarz.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/CellMarkup.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/MenuItem.h"
#include "ui/MonthCal.h"
#include "ui/Notebook.h"
#include "ui/PickDialog.h"
#include "ui/Pictures.h"
#include "ui/SlotGuard.h"
#include "ui/TabSet.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStringBuilder>

#include <cmath>

namespace {

// A prefix, not a wrapper: the cell text is appended after it, as in kBold % text, so the markup
// stands before the text.
const QString kBold = QStringLiteral("<b></>");
const QString kRightMaroon = QStringLiteral("<p align=\"alRight\"></><font color=\"clMaroon\"><b></>");

const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kGrey(0x80, 0x80, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kSaturday(0xD7, 0xE9, 0xE7);
const QColor kSunday(0xEA, 0xE6, 0xD3);
const QColor kBand(0xF3, 0xF3, 0xEB);
// Backgrounds of a year cell by its number of counted entries: one, two, and three or more.
const QColor kOneEntry(0xFF, 0xD9, 0x3D);
const QColor kTwoEntries(0xEF, 0xBA, 0x18);
const QColor kThreeEntries(0xC4, 0x1E, 0x3A);

// Monday 1 .. Sunday 7.
int WeekdayOf(TDateTime day) { return DateOf(day).dayOfWeek(); }

QString WeekdayShortName(int weekday)
{
    static const QString names[] = {QStringLiteral("Pn"), QStringLiteral("Wt"), QStringLiteral(u"Śr"),
                                    QStringLiteral("Cz"), QStringLiteral("Pt"), QStringLiteral("So"),
                                    QStringLiteral("N")};
    // Takes 1 for Monday to 7 for Sunday, and 8 wraps to Monday again. The argument must be at
    // least 1: for 0 the remainder would be -1, which is outside the array.
    return names[(weekday - 1) % 7];
}

QString WeekdayName(int weekday)
{
    static const QString names[] = {QStringLiteral(u"Poniedziałek"), QStringLiteral("Wtorek"),
                                    QStringLiteral(u"Środa"),        QStringLiteral("Czwartek"),
                                    QStringLiteral(u"Piątek"),       QStringLiteral("Sobota"),
                                    QStringLiteral("Niedziela")};
    // The same index rule as in WeekdayShortName: 1 gives the first name, 7 the last, and values
    // below 1 are not allowed.
    return names[(weekday - 1) % 7];
}

QString MonthName(int month)
{
    static const QString names[] = {
        QStringLiteral(u"Styczeń"), QStringLiteral("Luty"),     QStringLiteral("Marzec"),
        QStringLiteral(u"Kwiecień"), QStringLiteral("Maj"),     QStringLiteral("Czerwiec"),
        QStringLiteral("Lipiec"),   QStringLiteral(u"Sierpień"), QStringLiteral(u"Wrzesień"),
        QStringLiteral(u"Październik"), QStringLiteral("Listopad"), QStringLiteral(u"Grudzień")};
    // Month 1 is index 0 and month 12 index 11; 13 would wrap to January, while 0 would index
    // before the array.
    return names[(month - 1) % 12];
}

void TerminarzWriteTitles(TVqxGrid *grid, const QStringList &titles)
{
    // Stops at the shorter of the two, so a title list longer than the grid writes no cell past
    // its last column.
    for (int c = 0; c < titles.size() && c < grid->ColCount(); ++c)
        grid->SetCell(0, c, titles.at(c));
}

// Switches with every kind off and every state on: a page switches on the
// kinds it lists.
TSchedulerSwitches NoKinds()
{
    TSchedulerSwitches s;
    s.Notes = s.Plans = s.PaidExpenses = s.Incomes = s.UnpaidExpenses = false;
    return s;
}

// The entries of the list indexed by day; an empty index before the data
// layer started.
TSchedulerDays DaysIndex()
{
    tVqxList *list = SchedulerList();
    return list ? TSchedulerDays(*list) : TSchedulerDays();
}

// The entries of every day from first to last (whole days) into rows, the
// day each was listed for into days; a range of two zeros lists every entry
// once, on its own day.
void SelectForRange(TStringsWithObjects &rows, QList<TDateTime> &days, TDateTime first, TDateTime last,
                    const TSchedulerSwitches &s)
{
    // rows and days run in parallel: days[i] is the day for which rows[i] was listed. EntryRows
    // pairs them by position, so whatever adds a row here must add a day too.
    rows.clear();
    days.clear();
    if (first == 0 && last == 0) {
        ListSchedulerEntries(&rows, 0, s);
        // Without a range there is no listing day, so each row gets the day of its own entry with
        // the time cut off. The cast expects nothing but scheduler entries among the rows.
        for (const TStringWithObject &row : std::as_const(rows))
            days.append(DateOnly(static_cast<const TTerminarzItem *>(row.Object)->When()));
        return;
    }
    // A few days are picked from the list straight away; longer ranges pay
    // for indexing the list by day once.
    if (last - first < 8) {
        // Both ends are included: a range from Monday to Sunday has last - first = 6 and makes
        // seven passes. A month, with a difference of 27 or more, goes to the index below instead.
        for (TDateTime day = first; day <= last; day += 1) {
            // ListSchedulerEntries adds to rows, so the size before the call tells how many rows
            // this day brought, and the day is noted once for each of them.
            const qsizetype before = rows.size();
            ListSchedulerEntries(&rows, day, s);
            for (qsizetype i = before; i < rows.size(); ++i)
                days.append(day);
        }
        return;
    }
    // The rows' own formatters write every cell: the entries' list texts
    // are not needed.
    DaysIndex().ForEachInRange(first, last, s, [&rows, &days](TDateTime day, TTerminarzItem *entry) {
        rows.append({QString(), entry});
        days.append(day);
    });
}

// Gives null for a null object as well as for one of another class, so callers have a single check
// to make.
const TTerminarzItem *Entry(const tVqxObject *object) { return dynamic_cast<const TTerminarzItem *>(object); }

QString TimeText(TDateTime date) { return FormatDateTime(u"hh:mm", date); }

// The texts of the selected entries joined with line breaks, as one cell.
QString JoinedTexts(const TStringsWithObjects &rows, const QString &separator)
{
    QStringList texts;
    texts.reserve(rows.size());
    for (const TStringWithObject &row : rows)
        texts.append(row.Text);
    return texts.join(separator);
}

// The rows of entries listed day by day: a repeated entry comes once a day,
// so the cells that depend on the entry alone are made once per entry and
// shared by its rows (the grid service writes the rows in order, each with
// the day it was listed for). fixedCells gives those cells, written from
// column firstFixed on; dayCells writes the row's own cells; the amount of
// every row is added to sums[amountColumn] when that is not 0.
struct TEntryRowsLayout {
    int FirstFixed = 1;
    // 0 means no total is kept by EntryRows. BuildFinances leaves it so, as its amounts go to two
    // columns and its DayCells does the adding.
    int AmountColumn = 0;
    std::function<QStringList(const TTerminarzItem &)> FixedCells;
    std::function<void(const TTerminarzItem &, TDateTime, TRowWriter &, TGridSums &)> DayCells;
};

TGridRowFormatter EntryRows(const QList<TDateTime> &days, TEntryRowsLayout layout)
{
    struct TEntryCells {
        QStringList Cells;
        Money Amount;
    };
    // The progress of one fill: the number of the next row, and the cells already made for each
    // entry.
    struct TState {
        qsizetype Next = 0;
        QHash<const TTerminarzItem *, TEntryCells> Cells;
    };
    // The state is shared because the formatter is passed on as a copyable function object: copies
    // must go on with the same counter. The counter is not reset, so a formatter serves one fill
    // and the next fill needs a new one. The list of days is held by reference and must outlive
    // the fill, which is why callers pass a member and not a local list.
    auto state = std::make_shared<TState>();
    return [&days, state, layout = std::move(layout)](tVqxObject *object, TRowWriter &row, TGridSums &sums) {
        // Counted before the check below, so a row that is skipped still uses up its day and the
        // rows after it stay in step.
        const qsizetype i = state->Next++;
        const TTerminarzItem *entry = Entry(object);
        if (!entry || i >= days.size())
            return;
        auto it = state->Cells.constFind(entry);
        // An entry listed on five days has its cells made at the first of them; the other four
        // rows read the stored copy, the amount included.
        if (it == state->Cells.cend())
            it = state->Cells.insert(entry, {layout.FixedCells(*entry), entry->Amount()});
        for (qsizetype c = 0; c < it->Cells.size(); ++c)
            row.SetCell(layout.FirstFixed + int(c), it->Cells.at(c));
        // Added for each row and not for each entry: an entry of 100 listed on three days adds 300
        // to the column.
        if (layout.AmountColumn > 0)
            sums[size_t(layout.AmountColumn)] += it->Amount;
        if (layout.DayCells)
            layout.DayCells(*entry, days.at(i), row, sums);
    };
}

// Who with the markers, what, where and the amount: the cells of the day and
// task rows.
QStringList PlanCells(const TTerminarzItem &e)
{
    // Four cells in a fixed order, with the amount last. Callers set AmountColumn to match: with
    // FirstFixed 2 the amount falls in column 5. The markers are markup already and go in as they
    // are, while the entry's own texts are escaped.
    return {e.MarkersHtml() % QLatin1Char(' ') % EscapeMarkup(e.Who()), kBold % EscapeMarkup(e.What()),
            EscapeMarkup(e.Place()), kCellRight % MoneyPriceHtml(e.Amount())};
}

// The date of a day after a prefix, formatted once for the run of rows
// listed for it.
class TDayText {
public:
    explicit TDayText(QString prefix = QString())
        : m_prefix(std::move(prefix))
    {
    }
    // Formats again when the day differs from that of the previous call. Rows come in runs of one
    // day, so 40 rows of the same day cost one formatting. The reference stays good until a call
    // with another day changes the text.
    const QString &Of(TDateTime day)
    {
        if (day != m_day) {
            m_day = day;
            m_text = m_prefix + FormatDateShort(day);
        }
        return m_text;
    }

private:
    QString m_prefix;
    // A value no listed day is expected to have, so that the first call always formats its text.
    TDateTime m_day = -1;
    QString m_text;
};

QLabel *NewLabel(QWidget *parent, const char *name, TAlign align)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    // Plain text shows tags as they are written, so BuildDay runs its texts through HtmlToText
    // first. lbDokument is the one label switched to rich text later.
    label->setTextFormat(Qt::PlainText);
    label->setMargin(2);
    SetAlign(label, align);
    return label;
}

TVqxGrid *NewGrid(QWidget *parent, const char *name)
{
    auto *grid = new TVqxGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    SetAlign(grid, alClient);
    // One of the two rows becomes the fixed title row, which leaves a body row even before the
    // first fill.
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    return grid;
}

// The command row at the top of a page.
TvqxPanel *NewCommandRow(QWidget *page, const char *name)
{
    auto *row = new TvqxPanel(page, alTop);
    row->setObjectName(QString::fromLatin1(name));
    return row;
}

TvqxClickableLabel *TerminarzCommand(TvqxPanel *row, const char *name, const QString &caption, TVqxGlyphType glyph,
                            std::function<void()> click)
{
    // The caller's function is moved into the label, so it must not rely on anything that goes
    // away before the form does; the callers capture just the form.
    auto *label = AddCommandLabel(row, name, caption, glyph, alLeft, std::move(click));
    // The width is fixed from the caption, and the row grows to the highest label added so far,
    // never back to a lower one.
    label->setFixedWidth(label->sizeHint().width() + 12);
    row->setFixedHeight(std::max(row->height(), label->sizeHint().height() + 6));
    return label;
}

QCheckBox *Box(QWidget *row, const char *name, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption, row);
    box->setObjectName(QString::fromLatin1(name));
    // Set before the caller connects the box, so the starting state triggers no refill.
    box->setChecked(checked);
    box->setFixedWidth(box->sizeHint().width() + 8);
    SetAlign(box, alLeft);
    return box;
}

QRadioButton *Radio(QWidget *row, const char *name, const QString &caption)
{
    auto *radio = new QRadioButton(caption, row);
    radio->setObjectName(QString::fromLatin1(name));
    // Qt makes radio buttons with the same parent exclude one another, so the buttons of one
    // choice have to be created on one row.
    radio->setFixedWidth(radio->sizeHint().width() + 8);
    SetAlign(radio, alLeft);
    return radio;
}

} // namespace

TeModulTerminarz::TeModulTerminarz(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral("Terminarz"));
    resize(900, 640);

    belka = new TVqxBelkaFiltrujaca(this);
    belka->setObjectName(QStringLiteral("belka"));
    belka->SetAllowDzien(true);
    belka->SetAllowTyDzien(true);
    belka->SetAllowMiesiac(true);
    belka->SetAllowKwartal(true);
    belka->SetAllowRok(true);
    belka->SetAllowInnaData(true);
    SetAlign(belka, alTop);
    // The bar may report a change while the form is still being set up; belkaChange ignores it
    // until m_ready is set.
    belka->SetOnChange([this](TVqxBelkaFiltrujaca *) { belkaChange(); });

    ts = new TvqxTabSet(this);
    ts->setObjectName(QStringLiteral("ts"));
    SetAlign(ts, alTop);
    // The pages are told apart by their index, so the order of the AddPage calls below has to
    // agree with the tp constants used in Refresh, FitGrid and FollowPageWithBar.
    nb = new TNotebook(this);
    nb->setObjectName(QStringLiteral("nb"));
    SetAlign(nb, alClient);

    // Day
    QWidget *page = nb->AddPage(QStringLiteral(u"Dzień|Plan dnia"));
    auto *pDzien = new TvqxPanel(page, alLeft);
    pDzien->setObjectName(QStringLiteral("pDzien"));
    pDzien->setFixedWidth(260);
    qdeData = new TMonthCalendar(pDzien);
    qdeData->setObjectName(QStringLiteral("qdeData"));
    SetAlign(qdeData, alTop);
    // Just the start of the selection counts, without its time: the page shows one current day
    // even when the calendar reports a range.
    qdeData->SetOnSelChange([this](TMonthCalendar *, TDateTime start, TDateTime) { SetCurrentDay(DateOnly(start)); });
    lbDzien = NewLabel(pDzien, "lbDzien", alTop);
    lbDzien->setWordWrap(false);
    lbDzien->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("Georgia"));
    big.setPointSize(36);
    big.setBold(true);
    lbDzien->setFont(big);
    lbTenDzien = NewLabel(pDzien, "lbTenDzien", alTop);
    lbImieniny = NewLabel(pDzien, "lbImieniny", alTop);
    lbOpisDnia = NewLabel(pDzien, "lbOpisDnia", alTop);
    lbOpisPodatkowy = NewLabel(pDzien, "lbOpisPodatkowy", alTop);
    lbDziwnyDzien = NewLabel(pDzien, "lbDziwnyDzien", alTop);
    TvqxPanel *row = NewCommandRow(page, "pDzisPrzyciski");
    bNowyDzis = TerminarzCommand(row, "bNowyDzis", QStringLiteral("Nowy plan"), b_Dodaj, [this] { DodajPlanClick(); });
    // The form's own new-document command adds a plan, the same as the page's command.
    SetNewDocumentCommand([this] { DodajPlanClick(); });
    bZmienDzis = TerminarzCommand(row, "bZmienDzis", QStringLiteral(u"Zmień"), b_Write, [this] { bZmienDzisClick(); });
    bUsunDzis = TerminarzCommand(row, "bUsunDzis", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunDzisClick(); });
    bDrukujDzis = TerminarzCommand(row, "bDrukujDzis", QStringLiteral("Drukuj"), b_Drukuj, [this] { bDrukujDzisClick(); });
    lbDzisDzis = TerminarzCommand(row, "lbDzisDzis", QStringLiteral("Dzisiaj"), b_Kalendarz, [this] { lbTenMiesiacClick(); });
    TvqxPanel *ranges = NewCommandRow(page, "pDzisZakres");
    rbDzisTYlkoDzis = Radio(ranges, "rbDzisTYlkoDzis", QStringLiteral(u"tylko ten dzień"));
    rbDzisJutro = Radio(ranges, "rbDzisJutro", QStringLiteral(u"i następny"));
    rbDzisPojutrze = Radio(ranges, "rbDzisPojutrze", QStringLiteral(u"i dwa następne"));
    rbDzisCalyTydzien = Radio(ranges, "rbDzisCalyTydzien", QStringLiteral(u"cały tydzień"));
    ranges->setFixedHeight(rbDzisTYlkoDzis->sizeHint().height() + 6);
    // Checked before the handlers are connected, so that this first choice does not call Refresh.
    rbDzisTYlkoDzis->setChecked(true);
    for (QRadioButton *rb : {rbDzisTYlkoDzis, rbDzisJutro, rbDzisPojutrze, rbDzisCalyTydzien})
        ConnectGuarded(rb, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice toggles two buttons, one off and one on. Acting on the one
            // switched on rebuilds the page once.
            if (on)
                Refresh();
        });
    sgDzis = NewGrid(page, "sgDzis");
    sgDzis->SetColCount(6);
    // Qt does not allow an exception to leave a slot, and the edit commands raise errors, for
    // example when no entry is selected; so the double click goes through GuardedCall.
    connect(sgDzis, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { bZmienDzisClick(); }); });

    // Week
    page = nb->AddPage(QStringLiteral(u"Tydzień|Plan tygodnia"));
    row = NewCommandRow(page, "pTydzienPrzyciski");
    bNowyTydzien =
        TerminarzCommand(row, "bNowyTydzien", QStringLiteral("Nowy plan"), b_Dodaj, [this] { DodajPlanClick(); });
    bZmienTydzien =
        TerminarzCommand(row, "bZmienTydzien", QStringLiteral(u"Zmień"), b_Write, [this] { bZmienTydzienClick(); });
    bUsunTydzien = TerminarzCommand(row, "bUsunTydzien", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunTydzienClick(); });
    bDrukujTydzien =
        TerminarzCommand(row, "bDrukujTydzien", QStringLiteral("Drukuj"), b_Drukuj, [this] { bDrukujTydzienClick(); });
    lbTenTydzien = TerminarzCommand(row, "lbTenTydzien", QStringLiteral(u"Ten tydzień"), b_Kalendarz,
                           [this] { lbTenMiesiacClick(); });
    sgTYdzien = NewGrid(page, "sgTYdzien");
    sgTYdzien->SetColCount(3);
    sgTYdzien->SetOnClick([this] { sgTYdzienClick(); });
    connect(sgTYdzien, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { sgTYdzienDblClick(); }); });

    // Month
    page = nb->AddPage(QStringLiteral(u"Miesiąc|Plan miesiąca"));
    row = NewCommandRow(page, "pMiesiacPrzyciski");
    TerminarzCommand(row, "bNowyMiesiac", QStringLiteral("Nowy plan"), b_Dodaj, [this] { DodajPlanClick(); });
    bDrukujMiesiac =
        TerminarzCommand(row, "bDrukujMiesiac", QStringLiteral("Drukuj"), b_Drukuj, [this] { bDrukujMiesiacClick(); });
    lbTenMiesiac = TerminarzCommand(row, "lbTenMiesiac", QStringLiteral(u"Ten miesiąc"), b_Kalendarz,
                           [this] { lbTenMiesiacClick(); });
    sgMiesiac = NewGrid(page, "sgMiesiac");
    sgMiesiac->SetColCount(7);
    // A cell here is a day of its own, so single cells are selected; CellDate needs the column as
    // well as the row.
    sgMiesiac->SetRowSelect(false);
    connect(sgMiesiac, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { sgMiesiacDblClickCell(); }); });

    // Year
    page = nb->AddPage(QStringLiteral("Rok|Plan roku"));
    row = NewCommandRow(page, "pRokPrzyciski");
    bDrukujRok = TerminarzCommand(row, "bDrukujRok", QStringLiteral("Drukuj"), b_Drukuj, [this] { bDrukujRokClick(); });
    sgRok = NewGrid(page, "sgRok");
    sgRok->SetColCount(13);
    sgRok->SetFixedCols(1);
    sgRok->SetRowSelect(false);
    connect(sgRok, &QAbstractItemView::doubleClicked, this, [this] {
        GuardedCall([this] {
            // The date is 0 for the titles, the weekday column and the cells before or after a
            // month's days; a double click there does nothing.
            if (const TDateTime day = CellDate(sgRok, sgRok->Row(), sgRok->Col()))
                SetCurrentDay(day);
        });
    });

    // Tasks
    page = nb->AddPage(QStringLiteral("Zadania|Notatki i plany okresu"));
    row = NewCommandRow(page, "pZadaniaPrzyciski");
    bDodajZadania =
        TerminarzCommand(row, "bDodajZadania", QStringLiteral("Nowy plan"), b_Dodaj, [this] { DodajPlanClick(); });
    TerminarzCommand(row, "notatk2", QStringLiteral("Nowa notatka"), b_Notka, [this] { DodajNotatkeClick(); });
    bZmienZadania =
        TerminarzCommand(row, "bZmienZadania", QStringLiteral(u"Zmień"), b_Write, [this] { bZmienZadaniaClick(); });
    bUsunZadania =
        TerminarzCommand(row, "bUsunZadania", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunZadaniaClick(); });
    sgZadania = NewGrid(page, "sgZadania");
    sgZadania->SetColCount(7);
    connect(sgZadania, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { bZmienZadaniaClick(); }); });

    // Documents
    page = nb->AddPage(QStringLiteral("Dokumenty|Wykaz dokumentów"));
    row = NewCommandRow(page, "pDokumentyPrzyciski");
    bDokumentyNowy =
        TerminarzCommand(row, "bDokumentyNowy", QStringLiteral("Nowy"), b_Dodaj, [this] { bDokumentyNowyClick(); });
    bDokumentyEdycja = TerminarzCommand(row, "bDokumentyEdycja", QStringLiteral(u"Zmień"), b_Write,
                               [this] { bDokumentyEdycjaClick(); });
    bDokumentyUsun =
        TerminarzCommand(row, "bDokumentyUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bDokumentyUsunClick(); });
    bAdresat = TerminarzCommand(row, "bAdresat", QStringLiteral("Adresat"), b_Ludzik2, [this] { bAdresatClick(); });
    bDrukujWniosek =
        TerminarzCommand(row, "bDrukujWniosek", QStringLiteral("Drukuj"), b_Drukuj, [this] { bDrukujWniosekClick(); });
    bDrukujWykaz =
        TerminarzCommand(row, "bDrukujWykaz", QStringLiteral("Wykaz"), b_Drukuj_Wykaz, [this] { bDrukujWykazClick(); });
    lbDokument = NewLabel(page, "lbDokument", alBottom);
    // The label gets markup from sgDokumentyClick, which escapes the document's texts because of
    // this setting.
    lbDokument->setTextFormat(Qt::RichText);
    lbDokument->setMinimumHeight(3 * fontMetrics().height());
    sgDokumenty = NewGrid(page, "sgDokumenty");
    sgDokumenty->SetColCount(5);
    sgDokumenty->SetOnClick([this] { sgDokumentyClick(); });
    connect(sgDokumenty, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { bDokumentyEdycjaClick(); }); });

    // Finances
    page = nb->AddPage(QStringLiteral("Finanse|Wpisy finansowe okresu"));
    row = NewCommandRow(page, "pFinansePrzyciski");
    bNoweFinanse =
        TerminarzCommand(row, "bNoweFinanse", QStringLiteral("Nowy wpis"), b_Dodaj, [this] { DodajFinanseClick(); });
    bZmienFinanse =
        TerminarzCommand(row, "bZmienFinanse", QStringLiteral(u"Zmień"), b_Write, [this] { bZmienFinanseClick(); });
    bUsunFinanse = TerminarzCommand(row, "bUsunFinanse", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunFinanseClick(); });
    bDrukujFinanse =
        TerminarzCommand(row, "bDrukujFinanse", QStringLiteral("Drukuj"), b_Drukuj, [this] { bDrukujFinanseClick(); });
    TvqxPanel *boxes = NewCommandRow(page, "pFinanseFiltr");
    // Each box says what it shows: the first shows the paid expenses, the
    // second the incomes.
    cbWplywy = Box(boxes, "cbWplywy", QStringLiteral(u"zapłacone wydatki"), true);
    cbWydatki = Box(boxes, "cbWydatki", QStringLiteral(u"wpływy"), true);
    cbRachunki = Box(boxes, "cbRachunki", QStringLiteral(u"niezapłacone rachunki"), true);
    boxes->setFixedHeight(cbWplywy->sizeHint().height() + 6);
    for (QCheckBox *box : {cbWplywy, cbWydatki, cbRachunki})
        ConnectGuarded(box, &QCheckBox::toggled, this, [this] { Refresh(); });
    sgFinanse = NewGrid(page, "sgFinanse");
    sgFinanse->SetColCount(8);
    sgFinanse->SetCellColorHook([this](int r, int, bool selected, TGridCellStyle &style) {
        // Title and footer rows keep their own colours, and so does a selected row. With one fixed
        // row, row 1 is white, row 2 has the band, row 3 is white again.
        if (!selected && r >= sgFinanse->FixedRows() && r < sgFinanse->RowCount() - sgFinanse->FixedFooters())
            style.Background = (r - sgFinanse->FixedRows()) % 2 ? kBand : QColor(Qt::white);
    });
    connect(sgFinanse, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { bZmienFinanseClick(); }); });

    // Contacts
    page = nb->AddPage(QStringLiteral("Kontakty|Kontakty prywatne"));
    row = NewCommandRow(page, "pKontaktyPrzyciski");
    bDodajKontakt =
        TerminarzCommand(row, "bDodajKontakt", QStringLiteral("Nowy kontakt"), b_Dodaj, [this] { bDodajKontaktClick(); });
    bZmienKontakt =
        TerminarzCommand(row, "bZmienKontakt", QStringLiteral(u"Zmień"), b_Write, [this] { bZmienKontaktClick(); });
    bUsunKontakt = TerminarzCommand(row, "bUsunKontakt", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunKontaktClick(); });
    bDrukujKontakty =
        TerminarzCommand(row, "bDrukujKontakty", QStringLiteral("Drukuj"), b_Drukuj, [this] { bDrukujKontaktyClick(); });
    cbSzczegoly = Box(row, "cbSzczegoly", QStringLiteral(u"szczegóły"), true);
    cbPokazPanel = Box(row, "cbPokazPanel", QStringLiteral("karta osoby"), true);
    ConnectGuarded(cbSzczegoly, &QCheckBox::toggled, this, [this] { Refresh(); });
    ConnectGuarded(cbPokazPanel, &QCheckBox::toggled, this, [this] { sgKontaktyClick(); });
    tsKontakty = new TvqxTabSet(page);
    tsKontakty->setObjectName(QStringLiteral("tsKontakty"));
    // Tab 0 stands for no filter, and tabs 1 to 26 are the letters A to Z. BuildContacts relies on
    // this when it reads the letter from the tab's own text.
    QStringList letters{QStringLiteral("Wszystkie")};
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        letters.append(QString(QChar(c)));
    tsKontakty->SetTabs(letters);
    tsKontakty->SetTabIndex(0);
    SetAlign(tsKontakty, alTop);
    tsKontakty->SetOnClick([this] { Refresh(); });
    pPanel = new TvqxPanel(page, alRight);
    pPanel->setObjectName(QStringLiteral("pPanel"));
    pPanel->setFixedWidth(260);
    // Hidden until sgKontaktyClick finds a contact to show in it.
    pPanel->hide();
    lbOsoba = new TvqxClickableLabel(pPanel);
    lbOsoba->setObjectName(QStringLiteral("lbOsoba"));
    SetAlign(lbOsoba, alTop);
    iFoto = new TVqxImage(pPanel);
    iFoto->setObjectName(QStringLiteral("iFoto"));
    SetAlign(iFoto, alClient);
    sgKontakty = NewGrid(page, "sgKontakty");
    sgKontakty->SetColCount(5);
    sgKontakty->SetOnClick([this] { sgKontaktyClick(); });
    // The grid opens no link itself: mail goes to the desktop, a messenger
    // number to the messenger.
    ConnectGuarded(sgKontakty, &TVqxGrid::AnchorClicked, this, [](int, int, const QString &address) {
        // The prefix is the one BuildContacts puts in its links, such as GG:1234. The remaining
        // addresses, the mail links, go to OpenUrl.
        if (address.startsWith(QStringLiteral("GG:"), Qt::CaseInsensitive))
            OpenMessenger(address);
        else
            OpenUrl(address);
    });
    connect(sgKontakty, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { bZmienKontaktClick(); }); });

    // The notebook is tied to the tabs after the pages exist, and the first tab is chosen before
    // the click handler is set, so no page is built from the constructor.
    ts->SetNotebook(nb);
    ts->SetTabIndex(tpDzien);
    ts->SetOnClick([this] {
        FollowPageWithBar();
        Refresh();
    });

    // The calendar pages colour their cells from what the fill worked out.
    for (TVqxGrid *grid : {sgTYdzien, sgMiesiac, sgRok})
        grid->SetCellColorHook([this, grid](int r, int c, bool selected, TGridCellStyle &style) {
            const TCalendarCells *cells = CellsOf(grid);
            // The same row-by-row numbering as the Build methods use when they fill the arrays: in
            // the year grid of 13 columns, row 5 and column 3 give 5 * 13 + 3 = 68. The check
            // below also covers painting before the first fill, when the arrays are still empty.
            const qsizetype i = qsizetype(r) * grid->ColCount() + c;
            if (!cells || r < grid->FixedRows() || c < grid->FixedCols() || i >= qsizetype(cells->size()))
                return;
            const TCalendarCell &cell = cells->at(i);
            // The large day number is set before the selection check, so it keeps its font in a
            // selected row too.
            if (grid == sgTYdzien && c == 0) {
                QFont font(QStringLiteral("Georgia"));
                font.setPointSize(24);
                font.setBold(true);
                style.Font = font;
            }
            // A selected cell keeps the selection's colours instead of those of its day.
            if (selected)
                return;
            if (cell.Background.isValid())
                style.Background = cell.Background;
            if (cell.Text.isValid())
                style.TextColor = cell.Text;
        });

    // The commands again in the menus.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->hide();
    pmTerminarz = new QMenu(this);
    pmTerminarz->setObjectName(QStringLiteral("pmTerminarz"));
    // Both menus are filled in one pass, so a command added here appears in the menu bar and in
    // the popup alike.
    for (QMenu *menu : {MainMenu1->addMenu(QStringLiteral("&Terminarz")), pmTerminarz}) {
        AddCommandItem(menu, "DodajNotatke", QStringLiteral("Dodaj notatkę"), [this] { DodajNotatkeClick(); });
        AddCommandItem(menu, "DodajPlan", QStringLiteral("Dodaj plan"), [this] { DodajPlanClick(); });
        AddCommandItem(menu, "DodajFinanse", QStringLiteral("Dodaj wpis finansowy"),
                       [this] { DodajFinanseClick(); });
        AddCommandItem(menu, "FinanseDodaj", QStringLiteral("Dodaj wpis finansowy na dziś"),
                       [this] { FinanseDodajClick(); });
        menu->addSeparator();
        AddCommandItem(menu, "Pokaprzypomnienianadzi1", QStringLiteral(u"Pokaż przypomnienia na dziś"),
                       [this] { Pokaprzypomnienianadzi1Click(); });
        AddCommandItem(menu, "Usuwszystkiewpisyautomatyczne1",
                       QStringLiteral(u"Usuń wszystkie wpisy automatyczne"),
                       [this] { Usuwszystkiewpisyautomatyczne1Click(); });
        menu->addSeparator();
        AddCommandItem(menu, "Nastpnastrona1", QStringLiteral(u"Następna strona"),
                       [this] { Nastpnastrona1Click(); });
        AddCommandItem(menu, "Poprzedniastrona1", QStringLiteral("Poprzednia strona"),
                       [this] { Poprzedniastrona1Click(); });
        AddCommandItem(menu, "Stronyinternetoweprogramu1", QStringLiteral("Strony internetowe programu"),
                       [this] { Stronyinternetoweprogramu1Click(); });
        AddCommandItem(menu, "Zamknij1", QStringLiteral("Zamknij"), [this] { Zamknij1Click(); });
    }
    // The entries' markers ("idx:2", "idx:3", "idx:4") come from the scheduler's images.
    const QList<QPixmap> markers = SchedulerMarkerImages();
    for (TVqxGrid *grid : {sgDzis, sgTYdzien, sgMiesiac, sgRok, sgZadania}) {
        grid->SetPopupMenu(pmTerminarz);
        grid->MarkupRenderer().SetImageList(markers);
    }
}

TeModulTerminarz::~TeModulTerminarz() = default;

// ---- State -------------------------------------------------------------------------------

void TeModulTerminarz::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_ready)
        return;
    // m_day must hold a date before m_ready is set, because from then on Refresh and belkaChange
    // do their work. Both are set before the bar is touched, as moving the bar can lead to
    // belkaChange. Later shows of the form leave the page and the day as they were.
    m_day = Today();
    m_ready = true;
    FollowPageWithBar();
    Refresh();
}

void TeModulTerminarz::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    // Before the first show there is nothing filled to fit, and the first Refresh fits the grid
    // itself.
    if (m_ready)
        FitGrid();
}

void TeModulTerminarz::SetCurrentDay(TDateTime day)
{
    // 0 means no date, as CellDate returns it for a cell without a day; the current day then
    // stays.
    if (day == 0)
        return;
    m_day = DateOnly(day);
    Refresh();
}

int TeModulTerminarz::PageIndex() const { return nb->PageIndex(); }

void TeModulTerminarz::ShowPage(int page)
{
    // On the page already in front no tab change takes place, so the two steps of the tab handler
    // are done here. In the other case the tab handler is relied on to do them.
    if (page == ts->TabIndex()) {
        FollowPageWithBar();
        Refresh();
    } else {
        ts->SetTabIndex(page);
    }
}

void TeModulTerminarz::FollowPageWithBar()
{
    // A bar that is not loaded yet is left alone.
    if (!belka->IsLoaded())
        return;
    switch (PageIndex()) {
    case tpDzien:
        // The bar is moved just when its kind differs. This keeps the period the user chose, and
        // it ends the exchange with belkaChange: once bar and page agree, neither moves the other
        // again. The pages after the year leave the bar as it is.
        if (belka->Kind() != pkDzien)
            belka->SelectDay();
        break;
    case tpTydzien:
        if (belka->Kind() != pkTydzien)
            belka->SelectWeek();
        break;
    case tpMiesiac:
        if (belka->Kind() != pkMiesiac)
            belka->SelectMonth();
        break;
    case tpRok:
        if (belka->Kind() != pkRok)
            belka->SelectYear();
        break;
    default:
        break;
    }
}

void TeModulTerminarz::belkaChange()
{
    if (!m_ready)
        return;
    int page = PageIndex();
    // The four calendar pages must come first among the tp constants for this test. On the later
    // pages a new period just refills the page in front.
    if (page <= tpRok) {
        switch (belka->Kind()) {
        case pkMiesiac:
            page = tpMiesiac;
            break;
        case pkTydzien:
            page = tpTydzien;
            break;
        case pkRok:
            page = tpRok;
            break;
        default:
            // Periods with no calendar page of their own, such as a quarter, lead to the day page.
            page = tpDzien;
            break;
        }
        TDateTime first = 0, last = 0;
        BarDays(first, last);
        // A current day outside the new period moves to its first day: with 10 April current and
        // March chosen, it becomes 1 March. A start of 0 sets no limit. This comes before the tab
        // change, because the page built there reads m_day.
        if (first != 0 && (m_day < first || m_day > last))
            m_day = first;
        if (page != PageIndex()) {
            // The tab handler refills the new page, so there is no Refresh here. It also calls
            // FollowPageWithBar, which finds a bar on month, week or year already fitting the page
            // chosen for it.
            ts->SetTabIndex(page);
            return;
        }
    }
    Refresh();
}

void TeModulTerminarz::BarDays(TDateTime &first, TDateTime &last)
{
    const TOkres range = belka->GetRange();
    first = DateOnly(range.Start);
    last = DateOnly(range.End);
    // An end before the start, also an end of 0 with a start given, is taken as the start day
    // alone. When both are 0 the result is 0 and 0, which SelectForRange reads as every entry.
    if (last < first)
        last = first;
}

// ---- Building the pages --------------------------------------------------------------------

void TeModulTerminarz::Refresh()
{
    // Handlers of boxes, tabs and bar can call this at any time; before the first show it does
    // nothing.
    if (!m_ready)
        return;
    switch (PageIndex()) {
    case tpDzien:
        BuildDay();
        break;
    case tpTydzien:
        BuildWeek();
        break;
    case tpMiesiac:
        BuildMonth();
        break;
    case tpRok:
        BuildYear();
        break;
    case tpZadania:
        BuildTasks();
        break;
    case tpDokumenty:
        BuildDocuments();
        break;
    case tpFinanse:
        BuildFinances();
        break;
    case tpKontakty:
        BuildContacts();
        break;
    default:
        break;
    }
    FitGrid();
}

void TeModulTerminarz::FitGrid()
{
    // The page's docking first: a panel just shown or hidden changes the
    // grid's width.
    if (QWidget *page = nb->Page(PageIndex()); page && page->layout())
        page->layout()->activate();
    switch (PageIndex()) {
    case tpDzien:
        FitGridColumns(sgDzis, 3, true, false);
        break;
    case tpTydzien: {
        // Shares the height among the seven days. With a view 600 high and one fixed row: (600 +
        // 17 - 41) / 7 = 82. In a low view the rows stop shrinking at 20.
        const int height = std::max(20, (sgTYdzien->viewport()->height() + sgTYdzien->FixedRows() * 17 - 41) / 7);
        sgTYdzien->SetRowHeight(0, 17);
        for (int r = 1; r < sgTYdzien->RowCount(); ++r)
            sgTYdzien->SetRowHeight(r, height);
        // the day's number, its description in two fifths of the rest, the plans in the others
        const int rest = sgTYdzien->viewport()->width() - 60 - 4;
        sgTYdzien->SetColWidth(0, 60);
        // With a view 900 wide the rest is 836, so the description gets 334 and the plans 502.
        // Each of the two keeps at least 120, even if the grid then becomes wider than the view.
        sgTYdzien->SetColWidth(1, std::max(120, rest * 2 / 5));
        sgTYdzien->SetColWidth(2, std::max(120, rest - sgTYdzien->ColWidth(1)));
        break;
    }
    case tpMiesiac: {
        // Seven equal columns: a view 700 wide gives 100 each, while one 250 wide gives the lower
        // limit of 40 instead of 35.
        const int width = std::max(40, sgMiesiac->viewport()->width() / 7);
        for (int c = 0; c < 7; ++c)
            sgMiesiac->SetColWidth(c, width);
        // Six week rows share the height: with 500 it is (500 + 17 - 25) / 6 = 82.
        const int height = std::max(24, (sgMiesiac->viewport()->height() + 17 - 25) / 6);
        sgMiesiac->SetRowHeight(0, 17);
        for (int r = 1; r < sgMiesiac->RowCount(); ++r)
            sgMiesiac->SetRowHeight(r, height);
        break;
    }
    case tpRok: {
        sgRok->SetColWidth(0, 25);
        // The twelve months share what the weekday column leaves: (925 - 25) / 12 = 75.
        const int width = std::max(40, (sgRok->viewport()->width() - 25) / 12);
        for (int c = 1; c < sgRok->ColCount(); ++c)
            sgRok->SetColWidth(c, width);
        sgRok->SetRowHeight(0, 17);
        break;
    }
    case tpZadania:
        FitGridColumns(sgZadania, 4, true, false);
        break;
    case tpDokumenty:
        FitGridColumns(sgDokumenty, sgDokumenty->ColCount() - 1, true, false);
        break;
    case tpFinanse:
        FitGridColumns(sgFinanse, 5, true, false);
        break;
    case tpKontakty:
        FitGridColumns(sgKontakty, 1, true, false);
        break;
    default:
        break;
    }
}

void TeModulTerminarz::BuildDay()
{
    // The list is kept sorted; it is sorted again only when it is not (the
    // full comparison only between entries of the same moment).
    if (tVqxList *list = SchedulerList()) {
        // Compares each entry with the one before it and stops at the first pair out of order,
        // since a single sort puts the whole list right. Objects of another class are passed over,
        // and a list with one entry or none is not sorted.
        const qsizetype count = list->Count();
        TTerminarzItem *previous = nullptr;
        for (qsizetype i = 0; i < count; ++i) {
            auto *entry = dynamic_cast<TTerminarzItem *>(list->RawItem(i));
            if (!entry)
                continue;
            if (previous && (entry->When() < previous->When() ||
                             (entry->When() == previous->When() &&
                              CompareSchedulerEntries(previous, entry) > 0))) {
                SortSchedulerList();
                break;
            }
            previous = entry;
        }
    }
    // The small calendar is set here too, as the current day may have been changed from the bar,
    // another page or a menu command.
    qdeData->SetDate(m_day);
    const int weekday = WeekdayOf(m_day);
    lbDzien->setText(QString::number(DayOf(m_day)));
    QPalette palette = lbDzien->palette();
    // Sundays and public holidays get the maroon number. The colour is set on every build, so
    // black comes back after a holiday.
    palette.setColor(QPalette::WindowText, weekday == 7 || IsPublicHoliday(m_day) ? kMaroon : QColor(Qt::black));
    lbDzien->setPalette(palette);
    lbTenDzien->setText(FormatDateFull(m_day));
    lbImieniny->setText(HtmlToText(NameDaysText(m_day)));
    lbOpisDnia->setText(HtmlToText(DayInfoHtml(m_day)));
    lbOpisPodatkowy->setText(HtmlToText(PaymentDeadlinesText(m_day)));
    lbDziwnyDzien->setText(OddDayText(m_day));
    // wrapped labels docked at the top take the height their texts need
    for (QLabel *label : {lbTenDzien, lbImieniny, lbOpisDnia, lbOpisPodatkowy, lbDziwnyDzien}) {
        // A label without text is hidden and leaves no gap. The height is worked out for the
        // panel's width, because a label docked at the top spans it; the lower limit of 0 covers
        // the -1 that Qt returns when height does not depend on width.
        label->setVisible(!label->text().isEmpty());
        label->setFixedHeight(std::max(0, label->heightForWidth(label->parentWidget()->width())));
    }

    // The days added after the current one. Both ends of the range are listed, so an extra of 2
    // gives three days.
    int extra = 0;
    if (rbDzisJutro->isChecked())
        extra = 1;
    else if (rbDzisPojutrze->isChecked())
        extra = 2;
    else if (rbDzisCalyTydzien->isChecked())
        extra = 7;
    TSchedulerSwitches s = NoKinds();
    s.Notes = s.Plans = true;
    TStringsWithObjects rows;
    // m_taskDays is shared with the tasks page and rewritten by each fill. It is a member because
    // the row formatter made below refers to it and does not copy it.
    SelectForRange(rows, m_taskDays, m_day, m_day + extra, s);
    const TDateTime current = m_day;
    TEntryRowsLayout layout;
    // The columns are the row number in 0, the time in 1, and the four cells of PlanCells in 2 to
    // 5; the amount in 5 is therefore the summed column.
    layout.FirstFixed = 2;
    layout.FixedCells = PlanCells;
    layout.AmountColumn = 5;
    // Rows of the current day show the time alone; rows of the following days have the weekday
    // before it. The days can be compared exactly, as m_day is a whole day and the others are
    // whole steps from it.
    layout.DayCells = [current](const TTerminarzItem &e, TDateTime day, TRowWriter &row, TGridSums &) {
        const TDateTime when = e.When();
        row.SetCell(1, kBold % (day == current ? TimeText(when)
                                               : FormatDateTime(u"dddd", day) % QLatin1Char(' ') % TimeText(when)));
    };
    // The selected object is read before the refill and handed on, so the selection can follow the
    // entry and not its row number.
    FillGridFromStringsEx(sgDzis, &rows, false, GridSelectedObject(sgDzis), EntryRows(m_taskDays, std::move(layout)));
    TerminarzWriteTitles(sgDzis, {QStringLiteral("Lp"), QStringLiteral("Godz."), QStringLiteral("Kto"), QStringLiteral("Co"),
                         QStringLiteral("Gdzie"), kCellRight % QStringLiteral("Kwota")});
}

void TeModulTerminarz::BuildWeek()
{
    // The week runs from Monday, whichever of its days is current.
    const TDateTime monday = FirstDayOfWeek(m_day);
    const TDateTime today = Today();
    sgTYdzien->Clear();
    sgTYdzien->SetRowCount(8);
    sgTYdzien->SetFixedRows(1);
    sgTYdzien->SetFixedFooters(0);
    // Eight rows of three cells, the title row included, so an array index equals row * 3 + column
    // without an offset. The title cells keep an empty date.
    m_week.assign(size_t(8) * 3, TCalendarCell());
    TerminarzWriteTitles(sgTYdzien, {QStringLiteral(u"Dzień"), QStringLiteral("Opis"), QStringLiteral("Plany i finanse")});
    TSchedulerSwitches s = NoKinds();
    s.Plans = s.PaidExpenses = s.Incomes = s.UnpaidExpenses = true;
    int todayRow = -1;
    TStringsWithObjects rows;
    // One index serves the seven days, so the list is not gone through again for each row.
    const TSchedulerDays index = DaysIndex();
    for (int r = 1; r <= 7; ++r) {
        const TDateTime day = monday + r - 1;
        sgTYdzien->SetCell(r, 0, QString::number(DayOf(day)));
        // The description may carry tags: it is first reduced to plain text and then escaped, so
        // that what is left is shown as written.
        QString description = EscapeMarkup(HtmlToText(DayDescriptionWithWorkday(day)));
        const QString holiday = HolidayName(day);
        if (!holiday.isEmpty())
            description += QStringLiteral("<br>") % EscapeMarkup(holiday);
        sgTYdzien->SetCell(r, 1, description);
        rows.clear();
        index.List(&rows, day, s);
        sgTYdzien->SetCell(r, 2, JoinedTexts(rows, QStringLiteral("<br>")));
        for (int c = 0; c < 3; ++c) {
            TCalendarCell &cell = m_week[size_t(r) * 3 + c];
            // The date goes into all three cells of the row; the clicks read it from column 0.
            cell.Date = day;
            if (r == 6) {
                cell.Background = kSaturday;
            } else if (r == 7) {
                cell.Background = kSunday;
                cell.Text = kMaroon;
            } else {
                cell.Text = QColor(Qt::black);
            }
        }
        if (day == today)
            todayRow = r;
    }
    // The cursor moves to today when the shown week holds it; in other weeks it is not moved.
    if (todayRow > 0)
        sgTYdzien->SetCurrentCell(todayRow, 1);
}

void TeModulTerminarz::BuildMonth()
{
    // The grid starts on the Monday on or before the first of the month. If the first is a
    // Wednesday, two days of the month before come first and the 1st stands in column 2.
    const TDateTime first = FirstDayOfWeek(FirstDayOfMonth(m_day));
    const int month = MonthOf(m_day);
    const TDateTime today = Today();
    sgMiesiac->Clear();
    sgMiesiac->SetRowCount(7);
    sgMiesiac->SetFixedRows(1);
    sgMiesiac->SetFixedFooters(0);
    // The title row is counted here too, so row r and column c are at r * 7 + c.
    m_month.assign(size_t(7) * 7, TCalendarCell());
    for (int c = 0; c < 7; ++c)
        sgMiesiac->SetCell(0, c, WeekdayName(c + 1));
    int todayRow = -1, todayCol = -1;
    QString plan;
    const TSchedulerDays index = DaysIndex();
    for (int r = 1; r <= 6; ++r)
        for (int c = 0; c < 7; ++c) {
            // Six weeks are enough for any month: at most 6 days come before the 1st, and 6 + 31 =
            // 37 of the 42 cells are needed. The cells left over show days of the neighbouring
            // months.
            const TDateTime day = first + (r - 1) * 7 + c;
            // Days of the neighbouring months are told apart by a number that is not bold; they
            // have plans and dates like the others.
            const bool inMonth = MonthOf(day) == month;
            const QString number = QString::number(DayOf(day));
            DayPlanHtml(plan, day, index);
            sgMiesiac->SetCell(
                r, c,
                QStringLiteral("<font face=\"Georgia\" size=\"16\">") %
                    (inMonth ? QStringLiteral("<b>") % number % QStringLiteral("</b>") : number) %
                    QStringLiteral("</font> <font size=\"7\">") %
                    TextToCellLine(QString(HolidayName(day) % QStringLiteral(" - ") % NameDaysText(day) %
                                           QStringLiteral(" - ") % PaymentDeadlinesText(day))) %
                    QStringLiteral("</font><br>") % plan);
            TCalendarCell &cell = m_month[size_t(r) * 7 + c];
            cell.Date = day;
            if (c == 5) {
                cell.Background = kSaturday;
            } else if (c == 6) {
                cell.Background = kSunday;
                cell.Text = kMaroon;
            }
            // Today is also found when it is shown as a day of a neighbouring month.
            if (day == today) {
                todayRow = r;
                todayCol = c;
            }
        }
    if (todayRow > 0)
        sgMiesiac->SetCurrentCell(todayRow, todayCol);
}

void TeModulTerminarz::BuildYear()
{
    const int year = YearOf(m_day);
    const TDateTime today = Today();
    // One title row and 37 rows for days: a month that starts on Sunday has its 1st in row 7 and
    // its 31st in row 7 + 31 - 1 = 37. The columns are the weekday names and twelve months.
    constexpr int rows = 38, cols = 13;
    sgRok->Clear();
    sgRok->SetRowCount(rows);
    sgRok->SetFixedRows(1);
    sgRok->SetFixedFooters(0);
    // Cells that get no day below keep an empty date, so CellDate gives 0 for them and a double
    // click is ignored.
    m_year.assign(size_t(rows) * cols, TCalendarCell());
    for (int r = 1; r < rows; ++r)
        sgRok->SetCell(r, 0, WeekdayShortName((r - 1) % 7 + 1));
    // Every not done note, plan and unpaid expense colours its day; the
    // important and urgent plans and unpaid expenses among them are named.
    TSchedulerSwitches counted = NoKinds();
    // named starts as a copy of counted and only switches more off. The loop depends on this: it
    // picks the named entries out of the counted ones and does not ask the index twice.
    counted.Notes = counted.Plans = counted.UnpaidExpenses = true;
    counted.Done = false;
    TSchedulerSwitches named = counted;
    named.Notes = false;
    named.NotImportant = named.NotUrgent = false;
    TStringsWithObjects texts;
    const TSchedulerDays index = DaysIndex();
    int todayRow = -1, todayCol = -1;
    for (int month = 1; month <= 12; ++month) {
        sgRok->SetCell(0, month, MonthName(month));
        const TDateTime firstDay = EncodeDate(year, month, 1);
        // The weekday of the 1st is also its row, so each day lines up with the weekday name at
        // the left. A month starting on Wednesday has offset 3: day 1 is in row 3 and day 6, a
        // Monday, in row 8.
        const int offset = WeekdayOf(firstDay);
        const int days = DaysInMonthOf(month, year);
        for (int d = 1; d <= days; ++d) {
            const TDateTime day = firstDay + d - 1;
            const int r = offset + d - 1;
            const int weekday = WeekdayOf(day);
            const QList<TTerminarzItem *> entries = index.EntriesOn(day, counted);
            const qsizetype count = entries.size();
            texts.clear();
            // The cell's colour depends on the counted entries, its text just on the named ones; a
            // day with nothing but a note is coloured but shows no entry text.
            for (TTerminarzItem *entry : entries)
                if (PassesSchedulerSwitches(*entry, named))
                    texts.append({entry->OpisHtmlDoListy(), entry});
            QString text = FormatSafe(u"</><b>%d</b> %s", {d, JoinedTexts(texts, QStringLiteral(" "))});
            // The number at the end is that of the named entries, so it can be lower than the
            // number behind the colour.
            if (!texts.isEmpty())
                text = QStringLiteral("<b>") % text % QLatin1Char(' ') % QString::number(texts.size());
            sgRok->SetCell(r, month, text);
            TCalendarCell &cell = m_year[size_t(r) * cols + month];
            cell.Date = day;
            // The order decides: any past day is grey, even a Sunday or holiday. From today on,
            // Sunday comes before Saturday, and red is left for a public holiday from Monday to
            // Friday.
            if (day < today)
                cell.Text = kGrey;
            else if (weekday == 7)
                cell.Text = kMaroon;
            else if (weekday == 6)
                cell.Text = kGrey;
            else if (IsPublicHoliday(day))
                cell.Text = kRed;
            else
                cell.Text = QColor(Qt::black);
            // Entries go before the weekend colour: a Saturday with one entry has the colour of
            // one entry, and an empty one that of Saturdays.
            if (count >= 3)
                cell.Background = kThreeEntries;
            else if (count == 2)
                cell.Background = kTwoEntries;
            else if (count == 1)
                cell.Background = kOneEntry;
            else if (weekday == 6)
                cell.Background = kSaturday;
            else if (weekday == 7)
                cell.Background = kSunday;
            if (day == today) {
                todayRow = r;
                todayCol = month;
            }
        }
    }
    if (todayRow > 0)
        sgRok->SetCurrentCell(todayRow, todayCol);
}

void TeModulTerminarz::BuildTasks()
{
    TDateTime first = 0, last = 0;
    // The page follows the bar's period and not the current day; with no period set it lists every
    // entry once.
    BarDays(first, last);
    TSchedulerSwitches s = NoKinds();
    s.Notes = s.Plans = true;
    TStringsWithObjects rows;
    SelectForRange(rows, m_taskDays, first, last, s);
    TEntryRowsLayout layout;
    layout.FirstFixed = 2;
    // The time depends on the entry alone, so it is made once with the cells of PlanCells. It goes
    // first and moves them by one: time in column 2, amount in 6.
    layout.FixedCells = [](const TTerminarzItem &e) { return QStringList{kBold % TimeText(e.When())} + PlanCells(e); };
    // Shared, so that copies of the row function use one stored date text and do not each start
    // with an empty one.
    auto dates = std::make_shared<TDayText>(kBold);
    layout.AmountColumn = 6;
    layout.DayCells = [dates](const TTerminarzItem &, TDateTime day, TRowWriter &row, TGridSums &) {
        row.SetCell(1, dates->Of(day));
    };
    FillGridFromStringsEx(sgZadania, &rows, false, GridSelectedObject(sgZadania),
                          EntryRows(m_taskDays, std::move(layout)));
    TerminarzWriteTitles(sgZadania, {QStringLiteral("Lp"), QStringLiteral("Data"), QStringLiteral("Godz."),
                            QStringLiteral("Kto"), QStringLiteral("Co"), QStringLiteral("Gdzie"),
                            kCellRight % QStringLiteral("Kwota")});
}

void TeModulTerminarz::BuildDocuments()
{
    tVqxList *list = DocumentsList();
    if (!list)
        return;
    // Sorts the documents list itself and not a copy, so the new order also holds for other users
    // of the list.
    list->Sort([](tVqxObject *a, tVqxObject *b) { return CompareDocuments(a, b); });
    FillGridFromList(sgDokumenty, list, false, GridSelectedObject(sgDokumenty));
    TerminarzWriteTitles(sgDokumenty, {QStringLiteral("Lp"), QStringLiteral("Numer"), QStringLiteral("Data"),
                              QStringLiteral("Zatw."), QStringLiteral("Dokument")});
    // The fill can change the selected row without a click, so the text under the grid is brought
    // up to date here.
    sgDokumentyClick();
}

void TeModulTerminarz::BuildFinances()
{
    TDateTime first = 0, last = 0;
    BarDays(first, last);
    TSchedulerSwitches s = NoKinds();
    s.PaidExpenses = cbWplywy->isChecked();
    s.Incomes = cbWydatki->isChecked();
    s.UnpaidExpenses = cbRachunki->isChecked();
    TStringsWithObjects rows;
    SelectForRange(rows, m_financeDays, first, last, s);
    TEntryRowsLayout layout;
    layout.FirstFixed = 2;
    layout.FixedCells = [](const TTerminarzItem &e) {
        // The sign chooses the column: 50 is shown as income, -120 as an expense of 120 without
        // the minus, and 0 leaves both cells empty.
        const Money amount = e.Amount();
        return QStringList{e.Done() ? QStringLiteral("OK") : QString(),
                           amount > Money() ? kCellRightBold % MoneyToText(amount) : QString(),
                           amount < Money() ? kRightMaroon % MoneyToText(-amount) : QString(),
                           kBold % EscapeMarkup(e.What()), EscapeMarkup(e.Who()), EscapeMarkup(e.Place())};
    };
    auto dates = std::make_shared<TDayText>();
    layout.DayCells = [dates](const TTerminarzItem &e, TDateTime day, TRowWriter &row, TGridSums &sums) {
        const Money amount = e.Amount();
        row.SetCell(1, dates->Of(day));
        // The total of this column is a count: each row of a settled entry adds 1.
        if (e.Done())
            sums[2] += Money::FromInteger(1);
        // Expenses are turned positive before they are added: rows of 50, -120 and -30 give totals
        // of 50 and 150. A zero amount takes the second branch and adds nothing.
        if (amount > Money())
            sums[3] += amount;
        else
            sums[4] += -amount;
    };
    FillGridFromStringsEx(sgFinanse, &rows, false, GridSelectedObject(sgFinanse),
                          EntryRows(m_financeDays, std::move(layout)));
    TerminarzWriteTitles(sgFinanse, {QStringLiteral("Lp"), QStringLiteral("Data"), QStringLiteral("Zapł."),
                            kCellRight % QStringLiteral(u"Wpływy"), kCellRight % QStringLiteral("Wydatki"),
                            QStringLiteral("Co"), QStringLiteral("Kto"), QStringLiteral("Gdzie")});
}

void TeModulTerminarz::BuildContacts()
{
    tVqxList *list = ContactsList();
    if (!list)
        return;
    // The contacts list itself is put in order, not just the rows shown.
    list->Sort([](tVqxObject *a, tVqxObject *b) { return CompareContacts(a, b); });
    const int tab = tsKontakty->TabIndex();
    // An empty letter for the first tab asks ListContacts for no particular letter.
    const QString letter = tab > 0 ? tsKontakty->Tabs().at(tab) : QString();
    TStringsWithObjects rows;
    ListContacts(rows, letter);
    const bool details = cbSzczegoly->isChecked();
    FillGridFromStringsEx(sgKontakty, &rows, false, GridSelectedObject(sgKontakty),
                          [details](tVqxObject *object, TRowWriter &row, TGridSums &) {
                              const auto *item = dynamic_cast<const tVqxItem *>(object);
                              if (!item)
                                  return;
                              const TDane &d = item->Dane;
                              const QString name = EscapeMarkup(DanePersonName(d));
                              // A blank address, also one of spaces alone, gives an empty cell and
                              // no link.
                              const QString mail = d.Email.trimmed().isEmpty() ? QString()
                                                                               : MailtoLink(d.Email, false);
                              // The short form has one line in a cell. The detailed form joins two
                              // lines with a break, and the row height set after the fill has to
                              // agree with that.
                              if (!details) {
                                  row.SetCell(1, name);
                                  row.SetCell(2, EscapeMarkup(d.Miasto));
                                  row.SetCell(3, EscapeMarkup(d.Telefon));
                                  row.SetCell(4, mail);
                                  return;
                              }
                              row.SetCell(1, QStringLiteral("<b>") % name % QStringLiteral("</b><br>") %
                                                 EscapeMarkup(d.Firma));
                              row.SetCell(2, QStringLiteral("<b>") % EscapeMarkup(d.Miasto) %
                                                 QStringLiteral("</b><br>") % EscapeMarkup(d.Adres));
                              row.SetCell(3, EscapeMarkup(d.Telefon) % QStringLiteral("<br>") %
                                                 EscapeMarkup(d.Komorka));
                              QString links = mail;
                              // only the digits: all a link address carries
                              const QString gg = DigitsOnly(d.GG);
                              // The break goes in even when there is no mail, so the number stands
                              // on the second line in every row.
                              if (!gg.isEmpty())
                                  links += QStringLiteral("<br><a href=\"GG:") % gg % QStringLiteral("\">") % gg %
                                           QStringLiteral("</a>");
                              row.SetCell(4, links);
                          });
    TerminarzWriteTitles(sgKontakty, {QStringLiteral("Lp"), QStringLiteral("Osoba"), QStringLiteral("Miasto"),
                             QStringLiteral("Telefon"), QStringLiteral("E-mail")});
    // Two lines for a row with details and one without, to match the breaks written above.
    SetGridRowLines(sgKontakty, details ? 2 : 1);
    // The refill may have changed the selected person, or left none, so the card is shown, changed
    // or hidden to suit.
    sgKontaktyClick();
}

// ---- Cells of the calendar pages ---------------------------------------------------------------

const TeModulTerminarz::TCalendarCells *TeModulTerminarz::CellsOf(const TVqxGrid *grid) const
{
    // The one place that ties a grid to its array: the colour hook and CellDate both go through
    // it. Other grids get null, which both treat as having no cells.
    if (grid == sgTYdzien)
        return &m_week;
    if (grid == sgMiesiac)
        return &m_month;
    if (grid == sgRok)
        return &m_year;
    return nullptr;
}

TDateTime TeModulTerminarz::CellDate(const TVqxGrid *grid, int row, int col) const
{
    const TCalendarCells *cells = CellsOf(grid);
    // A negative row or column counts as no cell, and must be caught before the conversion to an
    // unsigned index.
    if (!cells || row < 0 || col < 0)
        return 0;
    // In the week grid of three columns, row 2 and column 0 give index 6, the Tuesday. An index
    // past the array, as before the first fill, gives 0.
    const size_t i = size_t(row) * grid->ColCount() + col;
    return i < cells->size() ? cells->at(i).Date : 0;
}

// ---- Entries ----------------------------------------------------------------------------------

TTerminarzItem *TeModulTerminarz::SelectedEntry(TVqxGrid *grid)
{
    // Does not return null: a missing selection or an object of another class ends in an error, so
    // callers use the result without a check.
    auto *entry = dynamic_cast<TTerminarzItem *>(GridSelectedObjectOrError(grid));
    if (!entry)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return entry;
}

// The entry dialog's routines ask the list's right first.
void TeModulTerminarz::NewEntry(int kind, TDateTime day)
{
    // The kind is 0 for a note, 1 for a plan and 2 for a finance entry, as the command methods
    // below pass it. The page is refilled whether or not the dialog was confirmed.
    NewSchedulerEntry(kind, day);
    Refresh();
}

void TeModulTerminarz::EditEntry(TVqxGrid *grid)
{
    SelectedEntry(grid)->Edytuj();
    Refresh();
}

void TeModulTerminarz::RemoveEntry(TVqxGrid *grid)
{
    // The selection is checked first, then the right, and the question comes last, so nobody is
    // asked to confirm a removal that would then be refused.
    TTerminarzItem *entry = SelectedEntry(grid);
    tVqxList &list = SchedulerListOrError();
    RequireRight(&list, TRight::Delete);
    ConfirmAndRemove(list, entry);
    Refresh();
}

void TeModulTerminarz::DodajNotatkeClick() { NewEntry(0, m_day); }

void TeModulTerminarz::DodajPlanClick() { NewEntry(1, m_day); }

void TeModulTerminarz::DodajFinanseClick() { NewEntry(2, m_day); }

void TeModulTerminarz::FinanseDodajClick() { NewEntry(2, Today()); }

void TeModulTerminarz::bZmienDzisClick() { EditEntry(sgDzis); }

void TeModulTerminarz::bZmienZadaniaClick() { EditEntry(sgZadania); }

void TeModulTerminarz::bUsunDzisClick() { RemoveEntry(sgDzis); }

void TeModulTerminarz::bUsunZadaniaClick() { RemoveEntry(sgZadania); }

// A week row stands for a day: its entries are offered to choose from when
// there is more than one.
static TTerminarzItem *EntryOfWeekRow(TeModulTerminarz &form)
{
    // Column 0 will do, as BuildWeek gives the three cells of a row the same date. A title row or
    // an empty grid gives 0 and ends in the error.
    const TDateTime day = form.CellDate(form.sgTYdzien, form.sgTYdzien->Row(), 0);
    if (day == 0)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    // These switches must stay equal to those in BuildWeek, or the choice would differ from the
    // entries shown in the row.
    TSchedulerSwitches s = NoKinds();
    s.Plans = s.PaidExpenses = s.Incomes = s.UnpaidExpenses = true;
    TStringsWithObjects rows;
    ListSchedulerEntries(&rows, day, s);
    if (rows.isEmpty())
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    if (rows.size() == 1)
        return static_cast<TTerminarzItem *>(rows.first().Object);
    auto *entry = dynamic_cast<TTerminarzItem *>(
        PickItem(rows, QStringLiteral("Terminarz"), QStringLiteral("Wybierz wpis Terminarza"), 0));
    // Closing the choice without an entry aborts the command instead of returning null, so the
    // callers can use the result directly.
    if (!entry)
        RaiseUserAbort();
    return entry;
}

void TeModulTerminarz::bZmienTydzienClick()
{
    EntryOfWeekRow(*this)->Edytuj();
    Refresh();
}

void TeModulTerminarz::bUsunTydzienClick()
{
    // The entry is chosen first, as the row may hold several; the right and the question then
    // concern that one entry.
    TTerminarzItem *entry = EntryOfWeekRow(*this);
    tVqxList &list = SchedulerListOrError();
    RequireRight(&list, TRight::Delete);
    ConfirmAndRemove(list, entry);
    Refresh();
}

void TeModulTerminarz::bZmienFinanseClick()
{
    // This reading of the selection lets a missing entry through as null, so the page can give its
    // own message.
    auto *entry = dynamic_cast<TTerminarzItem *>(GridSelectedObject(sgFinanse));
    if (!entry)
        RaiseError(QStringLiteral(u"Wybierz i zaznacz jakiś wpis finansowy!"));
    EditSchedulerEntry(entry);
    Refresh();
}

void TeModulTerminarz::bUsunFinanseClick()
{
    auto *entry = dynamic_cast<TTerminarzItem *>(GridSelectedObject(sgFinanse));
    if (!entry)
        RaiseError(QStringLiteral(u"Wybierz i zaznacz jakiś wpis Terminarza!"));
    tVqxList &list = SchedulerListOrError();
    RequireRight(&list, TRight::Delete);
    // The entry's description is markup, so it is turned into plain text for the question. On No
    // the method ends with the list and the grid untouched.
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno usunąć ten wpis?\r\n") +
                                 HtmlToText(entry->OpisHtmlDoListy())))
        return;
    // The object leaves the list before it is retired, and entry must not be used after this. The
    // grid's row still refers to it, so the refill has to follow.
    RetireObject(list.Remove(entry));
    Refresh();
}

void TeModulTerminarz::Usuwszystkiewpisyautomatyczne1Click()
{
    // The page is refilled just when the routine reports that it did something.
    if (AskAndRemoveAutomaticSchedulerEntries())
        Refresh();
}

// ---- Printing ---------------------------------------------------------------------------------

void TeModulTerminarz::bDrukujDzisClick()
{
    // Refresh fills only the page in front, so from another page sgDzis may still hold an earlier
    // day while the title takes m_day. Going to the day page first makes the two agree.
    if (PageIndex() != tpDzien)
        ShowPage(tpDzien);
    PrintGrid(sgDzis,
              QStringLiteral("<font size=\"96\" face=\"Georgia\">") % QString::number(DayOf(m_day)) %
                  QStringLiteral("<br><titlefont>") % FormatDateFull(m_day),
              HtmlToText(DayDescriptionWithWorkday(m_day)) % QStringLiteral("<br>") %
                  HtmlToText(NameDaysText(m_day)),
              false);
}

void TeModulTerminarz::bDrukujTydzienClick()
{
    // The title's dates come from m_day in the same way as the grid's rows: Monday and the Sunday
    // 6 days later.
    const TDateTime monday = FirstDayOfWeek(m_day);
    PrintGrid(sgTYdzien, QStringLiteral("Plan tygodnia"),
              FormatSafe(u"Plan tygodnia od %s do %s", {FormatDateShort(monday), FormatDateShort(monday + 6)}),
              false);
}

void TeModulTerminarz::bDrukujMiesiacClick()
{
    PrintGrid(sgMiesiac, QStringLiteral(u"Plan miesiąca"), belka->GetPeriodText(), true);
}

void TeModulTerminarz::bDrukujRokClick() { PrintGrid(sgRok, QStringLiteral("Plan roku"), belka->GetPeriodText(), true); }

void TeModulTerminarz::bDrukujFinanseClick()
{
    PrintGrid(sgFinanse, QStringLiteral("Finanse"), belka->GetPeriodText(), false);
}

void TeModulTerminarz::bDrukujKontaktyClick() { PrintGrid(sgKontakty, QStringLiteral("Kontakty"), QString(), false); }

void TeModulTerminarz::bDrukujWykazClick() { PrintGrid(sgDokumenty, QStringLiteral("Dokumenty"), QString(), false); }

// ---- Contacts and documents ------------------------------------------------------------------

tVqxObject *TeModulTerminarz::SelectedContact() { return GridSelectedObjectOrError(sgKontakty); }

tVqxObject *TeModulTerminarz::SelectedDocument() { return GridSelectedObjectOrError(sgDokumenty); }

// The contacts' and documents' commands: the list's right first, then the
// editor (the list marked changed on OK) or the question before removing.
void TeModulTerminarz::AddTo(tVqxList &list, std::unique_ptr<TVqxCommonObject> object)
{
    // When the right is refused with an error, the new object is destroyed with the parameter.
    // Otherwise it is handed over to EditAndAdd and is empty here from then on.
    RequireRight(&list, TRight::Add);
    EditAndAdd(list, std::move(object));
    Refresh();
}

void TeModulTerminarz::EditIn(tVqxList &list, tVqxObject *object)
{
    RequireRight(&list, TRight::Edit);
    // The list is marked changed just when the editor reports OK. An object that is not a
    // TVqxCommonObject is not edited at all.
    if (auto *common = dynamic_cast<TVqxCommonObject *>(object); common && common->Edytuj())
        list.MarkModified();
    Refresh();
}

void TeModulTerminarz::RemoveFrom(tVqxList &list, tVqxObject *object)
{
    // The right is asked before the question, and the refill after it drops the row of a removed
    // object.
    RequireRight(&list, TRight::Delete);
    ConfirmAndRemove(list, object);
    Refresh();
}

void TeModulTerminarz::bDodajKontaktClick() { AddTo(ContactsListOrError(), std::make_unique<tVqxItem>()); }

// Both arguments are worked out before EditIn runs, so a missing list or selection is reported
// before the right is asked.
void TeModulTerminarz::bZmienKontaktClick() { EditIn(ContactsListOrError(), SelectedContact()); }

void TeModulTerminarz::bUsunKontaktClick() { RemoveFrom(ContactsListOrError(), SelectedContact()); }

void TeModulTerminarz::sgKontaktyClick()
{
    const auto *item = dynamic_cast<const tVqxItem *>(GridSelectedObject(sgKontakty));
    // The card needs three things: its box checked, a contact selected and the contacts page in
    // front.
    const bool show = cbPokazPanel->isChecked() && item && PageIndex() == tpKontakty;
    // Compared with the panel's state inside its page, because isVisible would be false whenever
    // the page or form is hidden. The columns are fitted again just when the panel really appears
    // or goes.
    if (show != pPanel->isVisibleTo(pPanel->parentWidget())) {
        pPanel->setVisible(show);
        // the grid gives or takes the panel's room
        FitGrid();
    }
    if (!show)
        return;
    lbOsoba->SetCaption(DanePersonName(item->Dane) % QStringLiteral("\r\n") % DaneDetailsText(item->Dane));
    lbOsoba->SetGlyph(TVqxGlyphType(ZodiacGlyph(item->Dane.DataUrodzenia)));
    // The height depends on the caption and the glyph, so it is taken after both are set; the
    // picture gets the rest of the panel.
    lbOsoba->setFixedHeight(lbOsoba->sizeHint().height());
    // Emptied first, so a contact without a photo does not show that of the person before.
    iFoto->ClearPicture();
    const QString picture = item->PhotoFile();
    if (!picture.isEmpty()) {
        try {
            // The picture is fitted to the panel's width and at least 60 of height, as the image
            // may still have no proper height before its first layout.
            LoadPictureIntoImage(picture, iFoto, pPanel->width(), std::max(60, iFoto->height()));
        } catch (...) {
            // a picture that cannot be read leaves the card without one
            iFoto->ClearPicture();
        }
    }
}

void TeModulTerminarz::sgDokumentyClick()
{
    const auto *document = dynamic_cast<const TDokument *>(GridSelectedObject(sgDokumenty));
    // With no document selected, as after the last one is removed, the old description must not
    // stay.
    if (!document) {
        lbDokument->clear();
        return;
    }
    // The label shows rich text, so each of the three texts is escaped: a name such as A < B would
    // otherwise be read as a tag.
    lbDokument->setText(document->Name().toHtmlEscaped() % QStringLiteral("<br>") %
                        document->Number().toHtmlEscaped() % QLatin1Char(' ') %
                        document->Content().toHtmlEscaped());
}

void TeModulTerminarz::bDokumentyNowyClick() { AddTo(DocumentsListOrError(), std::make_unique<TDokument>()); }

void TeModulTerminarz::bDokumentyEdycjaClick() { EditIn(DocumentsListOrError(), SelectedDocument()); }

void TeModulTerminarz::bDokumentyUsunClick() { RemoveFrom(DocumentsListOrError(), SelectedDocument()); }

void TeModulTerminarz::bDrukujWniosekClick()
{
    // An object that cannot be printed in this way is passed over without a message.
    if (auto *document = dynamic_cast<TVqxCommonObject *>(SelectedDocument()))
        document->Drukuj();
}

void TeModulTerminarz::bAdresatClick()
{
    auto *document = dynamic_cast<TDokument *>(SelectedDocument());
    if (!document)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    tVqxList &list = DocumentsListOrError();
    RequireRight(&list, TRight::Edit);
    // EditDane works on the document's own data. After OK both steps are needed: the document is
    // told of its change, and the list is marked because it holds the change.
    if (EditDane(document->Dane)) {
        document->Changed();
        list.MarkModified();
    }
    Refresh();
}

// ---- Calendar clicks and the rest ----------------------------------------------------------------

void TeModulTerminarz::sgTYdzienClick()
{
    // Just remembers the day, so that a new plan falls on the row clicked. There is no refill
    // here: BuildWeek would move the cursor to today whenever the week holds it.
    if (const TDateTime day = CellDate(sgTYdzien, sgTYdzien->Row(), 0))
        m_day = day;
}

void TeModulTerminarz::sgTYdzienDblClick()
{
    // The day is taken from the row first, since the day page is built from m_day as soon as it
    // comes to the front.
    sgTYdzienClick();
    ShowPage(tpDzien);
}

void TeModulTerminarz::sgMiesiacDblClickCell()
{
    // The month page stays in front. A double click on a day of a neighbouring month makes that
    // month the one shown.
    if (const TDateTime day = CellDate(sgMiesiac, sgMiesiac->Row(), sgMiesiac->Col()))
        SetCurrentDay(day);
}

// Shared by the commands for today, this week and this month: each sets the current day to today,
// and the page in front then shows the period around it.
void TeModulTerminarz::lbTenMiesiacClick() { SetCurrentDay(Today()); }

void TeModulTerminarz::Nastpnastrona1Click() { ts->NextTab(); }

void TeModulTerminarz::Poprzedniastrona1Click() { ts->PreviousTab(); }

void TeModulTerminarz::Pokaprzypomnienianadzi1Click() { ShowTodaysReminders(); }

void TeModulTerminarz::Zamknij1Click() { LeaveModule(*this); }

void TeModulTerminarz::Stronyinternetoweprogramu1Click() { OpenUrl(MakerSiteAddress()); }

void RegisterSchedulerModule() { RegisterModuleForm(235, FormClassOf<TeModulTerminarz>()); }
