/*
 * Shows the business trips as a filtered grid with commands to add, copy, edit, settle, delete,
 * print and pay them. On a refill CollectItems picks the trips that pass the filter, FormatRow
 * writes each row and counts settled trips and days, and AfterFill puts the counts in the footer
 * and hides the unwanted columns. Most commands take their trip from SelectedTrip, which raises an
 * error when nothing is selected and otherwise makes that trip the current one. Commands that
 * change trips check the user's right first and refresh the list afterwards.
 */
#include "staff/ModulDelegacje.h"

#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "app/AppServices.h"
#include "documents/DocumentsParts.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "staff/Delegacja.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

// The columns of the trips' row that a column box shows or hides.
struct TColumnGroup {
    // A member pointer, because the table is shared and the boxes exist only in a form;
    // this->*group.Box gives the box of the form at hand.
    QCheckBox *TeModulDelegacje::*Box;
    // Both ends are included, so a single column has the same number twice.
    int First, Last;
};
// The numbers are positions in the list given to SetTitles, counted from 0: "Data" is 3 and "Dni"
// is 6, so cbdaty covers 3 to 6. A title inserted there moves the ones after it, and these ranges
// must follow. Columns 0, 1, 2 and 13 have no box and stay outside this table.
const TColumnGroup kColumnGroups[] = {
    {&TeModulDelegacje::cbdaty, 3, 6},          {&TeModulDelegacje::cbPracownik, 7, 7},
    {&TeModulDelegacje::cbMiejscowosc, 8, 8},   {&TeModulDelegacje::cbCel, 18, 18},
    {&TeModulDelegacje::cbZaliczka, 9, 9},      {&TeModulDelegacje::cbDiety, 10, 10},
    {&TeModulDelegacje::cbNoclegi, 11, 11},     {&TeModulDelegacje::cbPrzejazdy, 12, 12},
    {&TeModulDelegacje::cbRozliczenie, 14, 15}, {&TeModulDelegacje::cbDatyRozliczenia, 16, 17},
};

} // namespace

// Builds the filter rows, the command panel, the context menu and the grid's titles. Panel and
// menu call the same handlers, so a change in a handler reaches both.
TeModulDelegacje::TeModulDelegacje(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulDelegacje"));
    setWindowTitle(QStringLiteral("Delegacje"));
    resize(1000, 600);
    // Two handlers for two costs: a filter changes which trips are listed and needs a refill,
    // while a column box only changes what is visible and leaves the rows alone.
    const auto refresh = [this] { GuardedCall([this] { RefreshList(); }); };
    const auto columns = [this] { GuardedCall([this] { cbClick(); }); };

    auto *texts = new TvqxPanel(pFiltr, alTop);
    eNumer = AddFilterEdit(texts, "eNumer", QStringLiteral("numer"), refresh);
    ePracownik = AddFilterEdit(texts, "ePracownik", QStringLiteral("pracownik"), refresh);
    eMiejscowosc = AddFilterEdit(texts, "eMiejscowosc", QStringLiteral(u"miejscowość"), refresh);
    cbTylkoNieRozliczone =
        AddFilterBox(texts, "cbTylkoNieRozliczone", QStringLiteral(u"tylko nierozliczone"), false);
    cbWstecz = AddFilterBox(texts, "cbWstecz", QStringLiteral("od najnowszych"), false);
    for (QCheckBox *b : {cbTylkoNieRozliczone, cbWstecz})
        connect(b, &QCheckBox::toggled, this, refresh);
    texts->setFixedHeight(eNumer->sizeHint().height() + 4);

    auto *boxes = new TvqxPanel(pFiltr, alTop);
    auto *caption = new QLabel(QStringLiteral(u"Kolumny:"), boxes);
    SetAlign(caption, alLeft);
    cbdaty = AddFilterBox(boxes, "cbdaty", QStringLiteral("daty"), true);
    cbPracownik = AddFilterBox(boxes, "cbPracownik", QStringLiteral("pracownik"), true);
    cbMiejscowosc = AddFilterBox(boxes, "cbMiejscowosc", QStringLiteral(u"miejscowość"), true);
    cbCel = AddFilterBox(boxes, "cbCel", QStringLiteral("cel"), true);
    cbZaliczka = AddFilterBox(boxes, "cbZaliczka", QStringLiteral("zaliczka"), true);
    cbDiety = AddFilterBox(boxes, "cbDiety", QStringLiteral("diety"), true);
    cbNoclegi = AddFilterBox(boxes, "cbNoclegi", QStringLiteral("noclegi"), true);
    cbPrzejazdy = AddFilterBox(boxes, "cbPrzejazdy", QStringLiteral("przejazdy"), true);
    cbRozliczenie = AddFilterBox(boxes, "cbRozliczenie", QStringLiteral("rozliczenie"), true);
    cbDatyRozliczenia = AddFilterBox(boxes, "cbDatyRozliczenia", QStringLiteral("daty rozliczenia"), true);
    // Connected only once all the boxes exist, since cbClick reads every box of the table on each
    // toggle.
    for (const TColumnGroup &group : kColumnGroups)
        connect(this->*group.Box, &QCheckBox::toggled, this, columns);
    boxes->setFixedHeight(cbdaty->sizeHint().height() + 4);
    // Adds up the heights of the two rows, so it has to stand after their setFixedHeight calls.
    pFiltr->setFixedHeight(28 + texts->height() + boxes->height() + 6);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(180);
    bNowa = AddCommandLabel(pPrzyciski, "bNowa", QStringLiteral("Nowa delegacja"), b_Dodaj, [this] { bNowaClick(); });
    SetNewDocumentCommand([this] { bNowaClick(); });
    bNowaNaToSamo = AddCommandLabel(pPrzyciski, "bNowaNaToSamo", QStringLiteral("Kopiuj delegację"), b_Copy,
                                    [this] { bNowaNaToSamoClick(); });
    bEdycja = AddCommandLabel(pPrzyciski, "bEdycja", QStringLiteral("Edytuj"), b_Write, [this] { bEdycjaClick(); });
    bRozlicz = AddCommandLabel(pPrzyciski, "bRozlicz", QStringLiteral("Rozlicz"), b_Calc, [this] { bRozliczClick(); });
    bDrukuj = AddCommandLabel(pPrzyciski, "bDrukuj", QStringLiteral("Polecenie wyjazdu"), b_Drukuj,
                              [this] { bDrukujClick(); });
    bdrukujrozliczenie = AddCommandLabel(pPrzyciski, "bdrukujrozliczenie", QStringLiteral("Rozliczenie"), b_Drukuj,
                                         [this] { bdrukujrozliczenieClick(); });
    bPrzelewZaliczki = AddCommandLabel(pPrzyciski, "bPrzelewZaliczki", QStringLiteral("Przelew zaliczki"), b_Przelew,
                                       [this] { bPrzelewZaliczkiClick(); });
    bDrukujWykaz = AddCommandLabel(pPrzyciski, "bDrukujWykaz", QStringLiteral("Wykaz"), b_Drukuj_Wykaz,
                                   [this] { bDrukujWykazClick(); });
    bUsun = AddCommandLabel(pPrzyciski, "bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });

    // Repeats most of the panel's commands and adds some found only here, such as the transfer of
    // returned costs and the cash documents for advances and returns.
    pmDelegacje = new QMenu(this);
    pmDelegacje->setObjectName(QStringLiteral("pmDelegacje"));
    AddCommandItem(pmDelegacje, "Nowa1", QStringLiteral(u"Nowa delegacja…"), [this] { bNowaClick(); });
    AddCommandItem(pmDelegacje, "Nowanatosamo1", QStringLiteral(u"Kopiuj delegację…"),
                   [this] { bNowaNaToSamoClick(); });
    AddCommandItem(pmDelegacje, "Edytuj1", QStringLiteral(u"Edytuj…"), [this] { bEdycjaClick(); });
    AddCommandItem(pmDelegacje, "Rozlicz1", QStringLiteral(u"Rozlicz…"), [this] { bRozliczClick(); });
    AddCommandItem(pmDelegacje, "Usufaktur2", QStringLiteral(u"Usuń"), [this] { bUsunClick(); });
    pmDelegacje->addSeparator();
    AddCommandItem(pmDelegacje, "Drukuj1", QStringLiteral("Drukuj polecenie wyjazdu"), [this] { bDrukujClick(); });
    AddCommandItem(pmDelegacje, "Drukujrozliczenie1", QStringLiteral("Drukuj rozliczenie"),
                   [this] { bdrukujrozliczenieClick(); });
    pmDelegacje->addSeparator();
    AddCommandItem(pmDelegacje, "Przelewzaliczki1", QStringLiteral("Przelew zaliczki"),
                   [this] { bPrzelewZaliczkiClick(); });
    AddCommandItem(pmDelegacje, "bPrzelewzwrotukosztow", QStringLiteral(u"Przelew zwrotu kosztów"),
                   [this] { bPrzelewzwrotukosztowClick(); });
    AddCommandItem(pmDelegacje, "bkwnazaliczke", QStringLiteral(u"KW - wypłata zaliczki"),
                   [this] { bkwnazaliczkeclick(); });
    AddCommandItem(pmDelegacje, "bKWnazwrotkosztow", QStringLiteral(u"KW - wypłata zwrotu kosztów"),
                   [this] { bKWnazwrotkosztowClick(); });
    AddCommandItem(pmDelegacje, "bKPnazwrotzaliczki", QStringLiteral(u"KP - zwrot zaliczki"),
                   [this] { bKPnazwrotzaliczkiClick(); });
    pmDelegacje->addSeparator();
    AddCommandItem(pmDelegacje, "Opcjewydrukw1", QStringLiteral(u"Opcje wydruków"),
                   [] { DocumentsServices().ShowPrintSettings(); });
    // Opens without a trip, so it works with nothing selected, unlike the address page below,
    // which takes the delegated person from SelectedTrip and raises an error when there is none.
    AddCommandItem(pmDelegacje, "Kopertynowe1", QStringLiteral(u"Koperty…"),
                   [] { AppServices().ShowEnvelopeForm(nullptr); });
    AddCommandItem(pmDelegacje, "stronadresowdofaktury1", QStringLiteral(u"Strona adresowa…"), [this] {
        AppServices().ShowAddressPageForm(SelectedTrip()->Delegowany);
    });
    AddCommandItem(pmDelegacje, "Zapiszdoplikutekstowego1", QStringLiteral("Zapisz do pliku tekstowego"),
                   [this] { ExportToTxt(); });
    AddCommandItem(pmDelegacje, "ZapiszdoplikuHTM1", QStringLiteral("Zapisz do pliku HTM"),
                   [this] { ExportToHtml(); });
    pmDelegacje->addSeparator();
    AddCommandItem(pmDelegacje, "Wyjcie1", QStringLiteral(u"Wyjście"), [this] { LeaveModule(*this); });
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmDelegacje->popup(sg->mapToGlobal(at)); });
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    // A double click anywhere in the grid, an empty grid too.
    sg->viewport()->installEventFilter(this);
    // Mouse events of a scrolling view arrive at its viewport, but key presses go to the view that
    // has the focus. The Delete key therefore needs the filter on the grid itself as well.
    sg->installEventFilter(this);
    sg->raise();

    // The order is shared with kColumnGroups, with the footer cells in AfterFill and with the
    // cells a trip writes in SetSgRow. kCellRight stands before the headings of days and amounts.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Numer"), QStringLiteral("Rozl."), QStringLiteral("Data"),
               QStringLiteral("Od"), QStringLiteral("Do"), kCellRight + QStringLiteral("Dni"), QStringLiteral("Nazwa"),
               QStringLiteral(u"Miejscowość"), kCellRight + QStringLiteral("Zaliczka"), kCellRight + QStringLiteral("Diety"),
               kCellRight + QStringLiteral("Noclegi"), kCellRight + QStringLiteral("Przejazdy"),
               kCellRight + QStringLiteral("Razem"), kCellRight + QStringLiteral(u"Do wypłaty"),
               kCellRight + QStringLiteral("Do zwrotu"), QStringLiteral("Rozliczono"), QStringLiteral(u"Wypłacono"),
               QStringLiteral("Cel")});
}

tVqxList *TeModulDelegacje::List() const { return TripsList(); }

QString TeModulDelegacje::SelectionError() const { return QStringLiteral(u"Nie zaznaczono żadnej Delegacji!"); }

// Starts a refill, so the counters that FormatRow raises go back to zero here; without this every
// refresh would add to the previous totals. This happens before the test of the list, so a missing
// list leaves empty results and zero counts.
void TeModulDelegacje::CollectItems(TStringsWithObjects &strings)
{
    m_settled = 0;
    m_days = 0;
    strings.clear();
    tVqxList *list = TripsList();
    if (!list)
        return;
    TTripFilter f;
    f.Numer = eNumer->text();
    f.Wstecz = cbWstecz->isChecked();
    // The period comes from the filter bar, the remaining conditions from the edits and boxes
    // above the grid.
    const TOkres period = belka->GetRange();
    f.Od = period.Start;
    f.Do = period.End;
    f.TylkoNieRozliczone = cbTylkoNieRozliczone->isChecked();
    f.Miejscowosc = eMiejscowosc->text();
    f.Pracownik = ePracownik->text();
    f.ListTexts = false;
    FilterTrips(*list, strings, f);
}

// Runs once for each row, and the footer counts depend on that. Three trips of 2, 3 and 1 days
// with one of them settled leave m_settled at 1 and m_days at 6. An object that is not a trip adds
// neither cells nor counts.
void TeModulDelegacje::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    const auto *trip = dynamic_cast<const TDelegacja *>(object);
    if (!trip)
        return;
    trip->SetSgRow(row, sums);
    if (trip->Settled())
        ++m_settled;
    m_days += trip->TripDays();
}

void TeModulDelegacje::AfterFill()
{
    // The footer counts the settled trips and the days (not amounts).
    const int footer = sg->RowCount() - 1;
    // The footer is the last row. With 3 rows its index is 2 and it is filled; with 2 rows it is 1
    // and is left alone, as there is no trip between the headings and the footer.
    if (footer > 1) {
        // A count of zero gives an empty cell rather than a 0. Column 2 is the settled mark and
        // column 6 the days.
        sg->SetCell(footer, 2, m_settled ? GridFooterCell(QString::number(m_settled)) : QString());
        sg->SetCell(footer, 6, m_days ? GridFooterCell(QString::number(m_days)) : QString());
    }
    // Applies the column boxes again after each refill, so that the chosen columns stay hidden.
    cbClick();
}

// Goes through the whole table whichever box was toggled. Setting a column to the state it already
// has changes nothing, so the method can be called at any time.
void TeModulDelegacje::cbClick()
{
    for (const TColumnGroup &group : kColumnGroups)
        ShowGridColumns((this->*group.Box)->isChecked(), sg, group.First, group.Last);
}

// Never returns null: without a selected trip it raises the error, and the handlers use the result
// without a test. It also sets CurrentTrip, so calling it has an effect beyond the lookup.
TDelegacja *TeModulDelegacje::SelectedTrip()
{
    auto *trip = dynamic_cast<TDelegacja *>(SelectedObject());
    if (!trip)
        RaiseError(SelectionError());
    CurrentTrip() = trip;
    return trip;
}

// Asks the grid directly instead of calling SelectedTrip, because a click outside the trips is no
// error here and should not change the current trip. Without a trip the four labels are disabled;
// settling is also disabled for a trip already settled.
void TeModulDelegacje::sgClick()
{
    const auto *trip = dynamic_cast<const TDelegacja *>(GridSelectedObject(sg));
    for (TvqxClickableLabel *b : {bEdycja, bDrukuj, bUsun})
        b->setEnabled(trip);
    bRozlicz->setEnabled(trip && !trip->Settled());
}

bool TeModulDelegacje::eventFilter(QObject *watched, QEvent *event)
{
    // Both objects are tested because the filter sits on the grid and on its viewport. Returning
    // true ends the event here, so the grid does not handle the double click as well.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == sg || watched == sg->viewport())) {
        GuardedCall([this] { sgDblClick(); });
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == sg) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Delete without modifiers removes a trip; a combination such as Shift+Delete goes on
        // to the base class.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            GuardedCall([this] { bUsunClick(); });
            return true;
        }
    }
    return TeModulListy::eventFilter(watched, event);
}

// On a trip the double click edits it; on a row without one, or in an empty grid, it starts a new
// trip.
void TeModulDelegacje::sgDblClick()
{
    if (dynamic_cast<TDelegacja *>(GridSelectedObject(sg)))
        bEdycjaClick();
    else
        bNowaClick();
}

// The right is checked before the form opens, so nobody fills in a trip that may not be added. The
// list is refreshed whatever the outcome.
void TeModulDelegacje::bNowaClick()
{
    RequireAddRight(TripsList());
    NewTrip();
    RefreshList();
}

void TeModulDelegacje::bNowaNaToSamoClick()
{
    RequireAddRight(TripsList());
    CopyTrip();
    RefreshList();
}

// The selection is checked before the right, so with nothing selected the user hears about that
// first.
void TeModulDelegacje::bEdycjaClick()
{
    TDelegacja *trip = SelectedTrip();
    RequireRight(TripsList(), TRight::Edit);
    EditTrip(*trip);
    RefreshList();
}

void TeModulDelegacje::bRozliczClick()
{
    TDelegacja *trip = SelectedTrip();
    RequireRight(TripsList(), TRight::Edit);
    // Refreshes only when the settlement reports success; after a Cancel the grid keeps its rows.
    if (SettleTrip(*trip))
        RefreshList();
}

// Nothing changes until the selection, the list, the right and the user's answer have all been
// passed; each of them can end the method early.
void TeModulDelegacje::bUsunClick()
{
    TDelegacja *trip = SelectedTrip();
    tVqxList &list = TripsListOrError();
    RequireRight(&list, TRight::Delete);
    // The trip's short text contains markup, which is turned into plain text for the question.
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć tę Delegację?\r\n") + HtmlToText(trip->TripShortText())))
        return;
    // SelectedTrip has just made this trip the current one, so without this step CurrentTrip would
    // point at an object about to be freed.
    if (CurrentTrip() == trip)
        CurrentTrip() = nullptr;
    // The grid still shows the trip until the refill: it is freed later.
    RetireObject(list.Remove(trip));
    // Refills the grid from the list that no longer has the trip, so its rows stop referring to
    // the retired object.
    RefreshList();
}

// Here and in the one-line handlers below the result is used straight away, which relies on
// SelectedTrip raising an error instead of returning null.
void TeModulDelegacje::bDrukujClick() { SelectedTrip()->PrintTripOrder(); }

void TeModulDelegacje::bdrukujrozliczenieClick()
{
    TDelegacja *trip = SelectedTrip();
    // An unsettled trip has no settlement to print, so the command stops with a message. The trip
    // order above has no such condition.
    if (!trip->Settled())
        RaiseError(QStringLiteral(u"Delegacja nie jest jeszcze rozliczona!"));
    trip->PrintTripSettlement();
}

void TeModulDelegacje::bDrukujWykazClick() { PrintListing(QStringLiteral("Wykaz delegacji")); }

void TeModulDelegacje::bPrzelewZaliczkiClick() { SelectedTrip()->NewAdvanceTransfer(); }

void TeModulDelegacje::bPrzelewzwrotukosztowClick() { SelectedTrip()->NewCostReturnTransfer(); }

void TeModulDelegacje::bkwnazaliczkeclick() { SelectedTrip()->NewAdvancePayout(); }

void TeModulDelegacje::bKWnazwrotkosztowClick() { SelectedTrip()->NewCostReturnPayout(); }

void TeModulDelegacje::bKPnazwrotzaliczkiClick() { SelectedTrip()->NewAdvanceReturnReceipt(); }

// Hands over the form's class under the module number 209; no form is built at this point.
void RegisterBusinessTripsModule() { RegisterModuleForm(209, FormClassOf<TeModulDelegacje>()); }
