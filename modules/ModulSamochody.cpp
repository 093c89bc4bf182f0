/*
 * Runs the car records: a list of cars, a list of one car's trips or costs in a month, and a log
 * of twelve months a year with closing of months. The forms share CurrentCar(), which the car grid
 * and the car combos set and the rest read; it has to be cleared before its car is deleted. Trips
 * and costs hang under a car and a month, and a closed month takes no changes or copies.
 * DuplicateEntries asks the user how far and how often to copy an entry, and DuplicateEntryTo
 * makes the copies.
 */
#include "modules/ModulSamochody.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/WorkingDays.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "modules/Samochod.h"
#include "modules/SamochodDialogi.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/InputBoxes.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QStringBuilder>

#include <cmath>
#include <memory>
#include <set>

namespace {

// Raised both when the list of cars is empty and when there are cars but none is current.
const QString kNoCar = QStringLiteral(u"Nie ma żadnego samochodu na liście!");
const QString kClosedMonth = QStringLiteral(u"Nie można edytować zamkniętego miesiąca!");

// Both end years belong to the log.
bool InLogYears(int year) { return year >= kCarFirstYear && year <= kCarLastYear; }

// Writes the row through another writer, right-aligning the chosen cells.
class TAlignedRow : public TRowWriter {
public:
    // The target writer is kept by reference, so this object may live only as long as the row it
    // wraps; FormatRow creates it on the stack for one row.
    TAlignedRow(TRowWriter &row, std::set<int> right) : m_row(row), m_right(std::move(right)) {}
    void SetCell(int column, const QString &text) override
    {
        // Only columns named in the set get the prefix. With the set {4}, the text of column 4 is
        // written with kCellRight in front and that of column 3 goes through unchanged.
        m_row.SetCell(column, m_right.count(column) ? kCellRight % text : text);
    }

private:
    TRowWriter &m_row;
    std::set<int> m_right;
};

// Each item carries the pointer of its car, so the combo has to be filled again after cars were
// added or removed, before its items are used.
void FillCarCombo(QComboBox *combo)
{
    combo->clear();
    tVqxList *cars = CarsList();
    for (qsizetype i = 0, n = cars ? cars->Count() : 0; i < n; ++i)
        if (auto *car = dynamic_cast<TSamochod *>(cars->GetItem(i)))
            combo->addItem(HtmlToTextFirstLine(car->OpisHtmlDoListy()), QVariant::fromValue<void *>(car));
    // With no current car, or one missing from the list, findData gives -1 and the combo shows no
    // choice. Setting the index is needed even then, because Qt selects the first item by itself
    // when an empty combo is filled.
    const int index = combo->findData(QVariant::fromValue<void *>(CurrentCar()));
    combo->setCurrentIndex(index);
}

// The chosen car becomes CurrentCar.
void TakeComboCar(QComboBox *combo)
{
    // CurrentCar() gives a reference, so this assignment changes the shared car for the other
    // forms too. With nothing chosen the current car stays. The cast must name the very type the
    // pointer had when FillCarCombo stored it.
    if (combo->currentIndex() >= 0)
        CurrentCar() = static_cast<TSamochod *>(combo->currentData().value<void *>());
}

// A clickable command in a panel of commands.
TvqxClickableLabel *Command(TvqxPanel *panel, const char *name, const QString &caption, TVqxGlyphType glyph,
                            std::function<void()> click)
{
    return AddCommandLabel(panel, name, caption, glyph, std::move(click));
}

TvqxPanel *CommandPanel(QWidget *form)
{
    auto *panel = new TvqxPanel(form, alLeft);
    panel->setObjectName(QStringLiteral("pPrzyciski"));
    panel->setFixedWidth(190);
    return panel;
}

tVqxList &CarsOrError()
{
    // For callers that cannot go on without the list. The pointer is dereferenced right after the
    // check, so the error call must not return.
    tVqxList *cars = CarsList();
    if (!cars)
        RaiseServiceUnavailable(u"lista samochodów");
    return *cars;
}

} // namespace

// ---- The cars module ---------------------------------------------------------------------

TeModulSamochody::TeModulSamochody(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulSamochody"));
    setWindowTitle(QStringLiteral(u"Kilometrówka"));
    pFiltr->hide();
    pPrzyciski = CommandPanel(this);
    bNowa = Command(pPrzyciski, "bNowa", QStringLiteral(u"Nowy samochód"), b_Dodaj, [this] { bNowaClick(); });
    SetNewDocumentCommand([this] { bNowaClick(); });
    bEdycja = Command(pPrzyciski, "bEdycja", QStringLiteral(u"Edytuj samochód"), b_Write, [this] { bEdycjaClick(); });
    bUsun = Command(pPrzyciski, "bUsun", QStringLiteral(u"Usuń samochód"), b_Usun, [this] { bUsunClick(); });
    Command(pPrzyciski, "bPrzejazdy", QStringLiteral(u"Przejazdy"), b_Samochod, [this] { bPrzejazdyClick(); });
    Command(pPrzyciski, "bKoszty", QStringLiteral(u"Koszty"), b_Suma, [this] { bKosztyClick(); });
    Command(pPrzyciski, "bKilometrowka", QStringLiteral(u"Ewidencja przebiegu"), b_Kalendarz,
            [this] { bKilometrowkaClick(); });
    bDrukujWykaz = Command(pPrzyciski, "bDrukujWykaz", QStringLiteral(u"Wykaz pojazdów"), b_Drukuj_Wykaz,
                           [this] { bDrukujWykazClick(); });
    Command(pPrzyciski, "Opcjedrukowania1", QStringLiteral("Opcje drukowania"), b_Ustaw,
            [this] { Opcjedrukowania1Click(); });
    sg->raise();
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { sgDblClick(); }); });
    // Lets eventFilter see the grid's keys before the grid does, which is how the Delete key
    // reaches bUsunClick.
    sg->installEventFilter(this);
    // The order must match the columns written for a car's row and the set of right-aligned
    // columns in FormatRow: 4, 5, 6, 9, 11 and 13 are the titles that carry kCellRight here.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Nazwa"), QStringLiteral("Nr rej."),
               QStringLiteral("Marka i model"), kCellRight % QStringLiteral("Poj."), kCellRight % QStringLiteral(u"Osób"),
               kCellRight % QStringLiteral(u"Ładowność"), QStringLiteral(u"Właściciel"),
               QStringLiteral("Ubezpieczenie"), kCellRight % QStringLiteral("Suma polisy"),
               QStringLiteral("Badanie"), kCellRight % QStringLiteral("Licznik"), QStringLiteral(u"Przegląd"),
               kCellRight % QStringLiteral("Stawka")});
}

tVqxList *TeModulSamochody::List() const { return CarsList(); }

void TeModulSamochody::CollectItems(TStringsWithObjects &strings)
{
    strings.clear();
    tVqxList *cars = CarsList();
    for (qsizetype i = 0, n = cars ? cars->Count() : 0; i < n; ++i)
        if (auto *car = dynamic_cast<TSamochod *>(cars->GetItem(i)))
            strings.append({QString(), car});
    // Hands the shared current car to the list with every collection, so a car chosen in another
    // form becomes the list's current one here as well.
    if (cars)
        cars->SetCurrent(CurrentCar());
}

void TeModulSamochody::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *car = dynamic_cast<TSamochod *>(object);
    if (!car)
        return;
    // The car writes plain texts and the look is added on the way: SetSgRow writes to bold, which
    // passes the cell to aligned, which passes it to the row. A name in column 1 arrives as
    // "<b>name</b>", a number in column 4 with the right-align prefix. Both wrappers hold
    // references, so they must stay in this scope.
    TAlignedRow aligned(row, {4, 5, 6, 9, 11, 13});
    struct TBoldFirst : TRowWriter {
        TRowWriter &Row;
        explicit TBoldFirst(TRowWriter &row) : Row(row) {}
        void SetCell(int column, const QString &text) override
        {
            Row.SetCell(column, column == 1 ? QStringLiteral("<b>") % text % QStringLiteral("</b>") : text);
        }
    } bold(aligned);
    car->SetSgRow(bold, sums);
}

QString TeModulSamochody::SelectionError() const { return QStringLiteral(u"Nie zaznaczono żadnego samochodu!"); }

// On a row without a car the shared current car becomes nullptr too, not just the buttons
// disabled. The trips and costs commands then refuse with kNoCar.
void TeModulSamochody::sgClick()
{
    auto *car = dynamic_cast<TSamochod *>(GridSelectedObject(sg));
    CurrentCar() = car;
    bEdycja->setEnabled(car);
    bUsun->setEnabled(car);
}

// A double click on a car edits it; on a row without one it starts a new car, where bEdycjaClick
// would only have raised the selection error.
void TeModulSamochody::sgDblClick()
{
    if (dynamic_cast<TSamochod *>(GridSelectedObject(sg)))
        bEdycjaClick();
    else
        bNowaClick();
}

void TeModulSamochody::bNowaClick()
{
    RequireRight(&CarsOrError(), TRight::Add);
    NewCar();
    RefreshList();
}

void TeModulSamochody::bEdycjaClick()
{
    // CollectItems puts nothing but TSamochod objects into the grid, so the static cast needs no
    // check.
    auto *car = static_cast<TSamochod *>(SelectedObject());
    RequireRight(&CarsOrError(), TRight::Edit);
    EditCar(car);
    RefreshList();
}

void TeModulSamochody::bUsunClick()
{
    auto *car = static_cast<TSamochod *>(SelectedObject());
    RequireRight(&CarsOrError(), TRight::Delete);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć ten samochód?\r\n") % car->OpisHtmlDoListy()))
        return;
    // the car goes: nothing may keep pointing at it
    if (CurrentCar() == car)
        CurrentCar() = nullptr;
    // Remove hands the car over to the caller, and the reset destroys it before the list is
    // refreshed. From there on the pointer car is invalid.
    std::unique_ptr<TVqxPersistent> removed = CarsOrError().Remove(car);
    removed.reset();
    RefreshList();
}

void TeModulSamochody::bDrukujWykazClick() { PrintGrid(sg, QStringLiteral(u"Wykaz pojazdów"), QString(), true); }

void TeModulSamochody::Opcjedrukowania1Click() { DocumentsServices().ShowPrintSettings(); }

void TeModulSamochody::bPrzejazdyClick()
{
    // The form opened here has a combo that can change CurrentCar(), and its entries belong to the
    // cars shown here. It is modal, so the refresh runs once the user has finished.
    ShowTripsList();
    RefreshList();
}

void TeModulSamochody::bKosztyClick()
{
    ShowCostsList();
    RefreshList();
}

// No car is required for the log: without one its rows simply stay empty.
void TeModulSamochody::bKilometrowkaClick() { ShowMileageLog(); }

bool TeModulSamochody::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sg && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only the bare key deletes; Delete with Shift or Ctrl goes on to the base class.
        // Returning true keeps the grid from handling the key a second time.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            GuardedCall([this] { bUsunClick(); });
            return true;
        }
    }
    return TeModulListy::eventFilter(watched, event);
}

// ---- Trips and costs --------------------------------------------------------------------

TeModulWpisySamochodu::TeModulWpisySamochodu(int kind, QWidget *parent) : TeModulListy(parent), m_kind(kind)
{
    belka->SetAllowMiesiac(true);
    belka->SetAllowRok(true);
    cbSamochod = new QComboBox(pFiltr);
    cbSamochod->setObjectName(QStringLiteral("cbSamochod"));
    SetAlign(cbSamochod, alTop);
    pFiltr->setFixedHeight(56);
    // When no car is current the first of the list is taken, and an empty list stops the
    // construction with an error. This has to happen before FillCarCombo, which selects the
    // current car in the combo.
    if (!CurrentCar()) {
        tVqxList &cars = CarsOrError();
        if (cars.Count() == 0)
            RaiseError(kNoCar);
        CurrentCar() = dynamic_cast<TSamochod *>(cars.GetItem(0));
    }
    FillCarCombo(cbSamochod);
    // The activated signal comes only from a choice of the user, so filling the combo in code does
    // not start a refresh.
    ConnectGuarded(cbSamochod, &QComboBox::activated, this, [this] { cbSamochodChange(); });
    pPrzyciski = CommandPanel(this);
    // The kind settles everything in which the two forms differ: 1 stands for trips and any other
    // value for costs.
    const bool trips = kind == 1;
    Command(pPrzyciski, "bNowy", trips ? QStringLiteral(u"Nowy przejazd") : QStringLiteral(u"Nowy koszt"), b_Dodaj,
            [this] { bNowyClick(); });
    Command(pPrzyciski, "bZmien", QStringLiteral(u"Zmień"), b_Write, [this] { bZmienClick(); });
    Command(pPrzyciski, "bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });
    Command(pPrzyciski, "bWykresl", QStringLiteral(u"Anuluj wpis"), b_Anuluj, [this] { bWykreslClick(); });
    Command(pPrzyciski, "bDuplikator", QStringLiteral(u"Duplikuj"), b_Copy, [this] { bDuplikatorClick(); });
    Command(pPrzyciski, "bWgore", QStringLiteral(u"W górę"), b_W_Gore, [this] { bWgoreClick(); });
    Command(pPrzyciski, "bWdol", QStringLiteral(u"W dół"), b_W_Dol, [this] { bWdolClick(); });
    Command(pPrzyciski, "bDrukuj", QStringLiteral(u"Drukuj wykaz"), b_Drukuj_Wykaz, [this] { bDrukujClick(); });
    Command(pPrzyciski, "bOdswiez", QStringLiteral(u"Odśwież"), b_Powtorz, [this] { RefreshList(); });
    sg->raise();
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { bZmienClick(); }); });
    if (trips)
        SetTitles({QStringLiteral("Lp"), QStringLiteral("Trasa"), QStringLiteral("Data"), QStringLiteral(u"Skąd"),
                   QStringLiteral(u"Dokąd"), kCellRight % QStringLiteral("Km"), kCellRight % QStringLiteral("Stawka"),
                   kCellRight % QStringLiteral("Koszt"), QStringLiteral("Cel")});
    else
        SetTitles({QStringLiteral("Lp"), QStringLiteral("Nazwa"), QStringLiteral("Opis"), QStringLiteral("Data"),
                   kCellRight % QStringLiteral("Kwota"), QStringLiteral("Sprzedawca"), QStringLiteral("Dokument")});
    // Only the costs get this look: cancelled ones are struck out and booked ones are in italics.
    // Rows without an entry keep their style.
    if (!trips)
        sg->SetCellColorHook([this](int row, int, bool, TGridCellStyle &style) {
            auto *entry = dynamic_cast<TGenKilometrowka *>(GridRowObject(sg, row));
            if (!entry)
                return;
            style.Font.setStrikeOut(entry->Cancelled());
            style.Font.setItalic(entry->Booked());
        });
}

void TeModulWpisySamochodu::showEvent(QShowEvent *event)
{
    // The period is set before the base class handles the first showing, so the month is in place
    // by then. On later showings the user's own choice of period is kept.
    if (!IsShown())
        belka->SelectMonth();
    TeModulListy::showEvent(event);
}

// Gives the list of trips or costs for the chosen car and month. It is nullptr without a car, for
// a year outside the log and for a period that is not a single month; CollectItems then shows an
// empty grid.
tVqxList *TeModulWpisySamochodu::MonthList() const
{
    const int year = belka->GetYear(), month = belka->GetMonth();
    if (!CurrentCar() || !InLogYears(year) || month < 1 || month > 12)
        return nullptr;
    const TCarMonth m = CarMonth(*CurrentCar(), year, month);
    // The pointer is used after m has gone out of scope, so Trips() and Costs() have to refer to
    // lists kept outside that object.
    return m_kind == 1 ? &m.Trips() : &m.Costs();
}

// Stops a change unless there is a car, the period is one month, and that month is open. The
// month's range is checked before CarMonth is asked, since the record is looked up by that number.
void TeModulWpisySamochodu::MonthGuard() const
{
    const int year = belka->GetYear(), month = belka->GetMonth();
    if (!CurrentCar())
        RaiseError(kNoCar);
    RaiseIf(month < 1 || month > 12, QStringLiteral(u"Wybierz jeden miesiąc!"));
    if (CarMonth(*CurrentCar(), year, month).Record.Closed())
        RaiseError(kClosedMonth);
}

void TeModulWpisySamochodu::CollectItems(TStringsWithObjects &strings)
{
    strings.clear();
    tVqxList *list = MonthList();
    for (qsizetype i = 0, n = list ? list->Count() : 0; i < n; ++i)
        strings.append({QString(), list->GetItem(i)});
}

void TeModulWpisySamochodu::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *entry = dynamic_cast<TGenKilometrowka *>(object);
    if (!entry)
        return;
    // Right-aligned are the distance, rate and cost of a trip (5, 6, 7), or the amount of a cost
    // (4), in step with the titles set in the constructor.
    TAlignedRow aligned(row, m_kind == 1 ? std::set<int>{5, 6, 7} : std::set<int>{4});
    entry->SetSgRow(aligned, sums);
}

QString TeModulWpisySamochodu::SelectionError() const
{
    return m_kind == 1 ? QStringLiteral(u"Zaznacz na liście jakąś trasę!") : QStringLiteral(u"Zaznacz na liście jakiś koszt!");
}

TGenKilometrowka *TeModulWpisySamochodu::SelectedEntry()
{
    // CollectItems adds the month's items without looking at their class, so this cast relies on
    // the month lists holding only TGenKilometrowka objects.
    return static_cast<TGenKilometrowka *>(SelectedObject());
}

void TeModulWpisySamochodu::cbSamochodChange()
{
    TakeComboCar(cbSamochod);
    RefreshList();
}

void TeModulWpisySamochodu::bNowyClick()
{
    RequireRight(&CarsOrError(), TRight::Add);
    // The list is read again only when the dialog reports a new entry; after a cancel the grid
    // stays as it is.
    if (m_kind == 1 ? NewTripEntry() : NewCostEntry())
        RefreshList();
}

void TeModulWpisySamochodu::bZmienClick()
{
    // The checks run from the selection through the month and the booking to the right, and all of
    // them come before the dialog opens, so no edit is typed in that would be refused afterwards.
    TGenKilometrowka *entry = SelectedEntry();
    MonthGuard();
    RaiseIf(entry->Booked(), QStringLiteral(u"Nie można edytować zaksięgowanego wpisu!"));
    RequireRight(&CarsOrError(), TRight::Edit);
    // The grid shows trips exactly when m_kind is 1, so the kind alone tells the entry's real
    // class for the cast.
    const bool ok = m_kind == 1 ? EditTripEntry(static_cast<TWpisPrzebiegu *>(entry))
                                : EditCostEntry(static_cast<TKosztSamochodu *>(entry));
    if (ok)
        RefreshList();
}

void TeModulWpisySamochodu::bUsunClick()
{
    TGenKilometrowka *entry = SelectedEntry();
    MonthGuard();
    RaiseIf(entry->Booked(), m_kind == 1 ? QStringLiteral(u"Nie można usunąć zaksięgowanego wpisu!")
                                           : QStringLiteral(u"Nie można edytować zaksięgowanego wpisu!"));
    RequireRight(&CarsOrError(), TRight::Delete);
    const QString question = m_kind == 1 ? QStringLiteral(u"Czy usunąć ten przejazd z listy?\r\n")
                                         : QStringLiteral(u"Czy usunąć ten koszt z listy?\r\n");
    if (!UiHooks().MessageDialog(question % entry->OpisHtmlDoListy()))
        return;
    // The month's list gives up the entry and the reset destroys it, so entry must not be touched
    // after this.
    std::unique_ptr<TVqxPersistent> removed = MonthList()->Remove(entry);
    removed.reset();
    // The entry is gone and cannot report its own change as bWykreslClick has it do, so the car is
    // marked instead.
    CurrentCar()->Changed();
    RefreshList();
}

void TeModulWpisySamochodu::bWykreslClick()
{
    TGenKilometrowka *entry = SelectedEntry();
    MonthGuard();
    // An entry is cancelled at most once, and neither automatic nor booked ones can be. A
    // cancelled entry stays in the list with its mark, unlike a deleted one.
    RaiseIf(entry->Cancelled(), QStringLiteral(u"Wpis jest już anulowany!"));
    RaiseIf(entry->Automatic(), QStringLiteral(u"Tego wpisu nie można anulować, tworzony jest automatycznie!"));
    RaiseIf(entry->Booked(), QStringLiteral(u"Nie wolno anulować wpisu, który został zaksięgowany!"));
    RequireRight(&CarsOrError(), TRight::Edit);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy anulować ten wpis?\r\nOperacja jest nieodwołalna.")))
        return;
    entry->SetCancelled(true);
    entry->Changed();
    RefreshList();
}

void TeModulWpisySamochodu::bDuplikatorClick()
{
    TGenKilometrowka *entry = SelectedEntry();
    RequireRight(&CarsOrError(), TRight::Add);
    // There is no MonthGuard here: copying leaves the source entry as it is, and DuplicateEntryTo
    // passes over closed months itself. An entry of a closed month can therefore still serve as a
    // pattern for open ones.
    DuplicateEntries(*entry);
    RefreshList();
}

void TeModulWpisySamochodu::bWgoreClick() { MoveGridItem(sg, MonthList(), SelectedEntry(), true); }

void TeModulWpisySamochodu::bWdolClick() { MoveGridItem(sg, MonthList(), SelectedEntry(), false); }

void TeModulWpisySamochodu::bDrukujClick()
{
    if (m_kind == 1)
        PrintGrid(sg, QStringLiteral(u"Wykaz przejazdów ") % belka->GetPeriodText(),
                  CurrentCar() ? CurrentCar()->OpisHtmlDoListy() : QString(), true);
    else
        PrintGrid(sg, QStringLiteral(u"Wykaz kosztów ") % belka->GetPeriodText(),
                  CurrentCar() ? CurrentCar()->OpisHtmlDoListy() : QString(), false);
}

// The 1 passed on makes the base class take the trips' titles, lists, messages and dialogs.
TeModulPrzejazdySamochodu::TeModulPrzejazdySamochodu(QWidget *parent) : TeModulWpisySamochodu(1, parent)
{
    setObjectName(QStringLiteral("TeModulPrzejazdySamochodu"));
    setWindowTitle(QStringLiteral(u"Przejazdy samochodu"));
}

TeModulKosztySamochodu::TeModulKosztySamochodu(QWidget *parent) : TeModulWpisySamochodu(0, parent)
{
    setObjectName(QStringLiteral("TeModulKosztySamochodu"));
    setWindowTitle(QStringLiteral(u"Koszty samochodu"));
    // The base constructor has already built the command panel, so this command is added after the
    // shared ones.
    Command(pPrzyciski, "bPrzeliczWpisy", QStringLiteral(u"Przelicz wpisy"), b_Suma,
            [this] { bPrzeliczWpisyClick(); });
}

// ---- The duplicator ---------------------------------------------------------------------

int DuplicateEntries(TGenKilometrowka &entry)
{
    if (!CurrentCar())
        RaiseError(kNoCar);
    const TDateTime today = Today();
    TvqxInputBoxResult answer;
    // Only four of the box's inputs have captions: the last day, proposed as 30 days from today,
    // and three patterns that start unticked. Accepting with none ticked copies nothing, since no
    // day matches.
    InputBoxMulti(HtmlToText(entry.OpisHtmlDoListy()), QString(), QString(), QString(), QString(), QString(),
                  QString(), QStringLiteral(u"Kopiuj aż do:"), today + 30, QString(), Money(),
                  QStringLiteral(u"skopiuj na każdy dzień roboczy"), false, QStringLiteral(u"skopiuj co tydzień"),
                  false, QStringLiteral(u"skopiuj co miesiąc"), false, answer);
    if (!answer.OK)
        return 0;
    const int count = DuplicateEntryTo(entry, answer.Data, answer.Bool1, answer.Bool2, answer.Bool3);
    // Used only to inform, so the answer is ignored. The message also appears when no copy was
    // made, with the number 0.
    UiHooks().MessageDialog(QStringLiteral(u"Dodałem ") % QString::number(count) %
                            (entry.InheritsFrom(TKosztSamochodu::Class) ? QStringLiteral(u" nowych kosztów. ")
                                                                        : QStringLiteral(u" nowych przejazdów. ")) %
                            QStringLiteral(u"Sprawdź ręcznie poszczególne miesiące i popraw ewentualne błędy."));
    return count;
}

// Walks day by day from the one after the base to the last day inclusive, and adds a copy on each
// day that matches a chosen pattern. Gives the number of copies. It asks nothing, so callers can
// use it without the dialog.
int DuplicateEntryTo(TGenKilometrowka &entry, TDateTime until, bool workingDays, bool weekly, bool monthly)
{
    TSamochod *car = CurrentCar();
    if (!car)
        RaiseError(kNoCar);
    const TDateTime today = Today();
    // The whole part of the date counts days and the fraction is the time of day. Cutting the
    // fraction lets the comparisons below work on whole days. The limit is 360 days: exactly today
    // + 360 passes, one day more is refused.
    until = std::floor(until);
    if (until > today + 360)
        RaiseError(QStringLiteral(u"Duplikować można tylko na rok naprzód!"));
    TDateTime base = std::floor(entry.EntryDate());
    // Copies never start further back than the previous month. With today on 15 May and an entry
    // of 10 January, earliest is 1 April, base moves there, and the first day looked at is 2
    // April.
    const TDateTime earliest = FirstDayOfMonth(AddMonths(-1, today));
    if (earliest > base)
        base = earliest;
    const int baseWeekday = DateOf(base).dayOfWeek(), baseDay = DayOf(base);
    const bool isCost = entry.InheritsFrom(TKosztSamochodu::Class);
    int count = 0;
    // A day that fits several patterns still gets one copy, as the conditions are joined by "or".
    // Weekly copying from Monday the 6th until Monday the 20th gives two copies, on the 13th and
    // the 20th. Monthly copying with a base day of 31 skips the months that have no such day.
    for (TDateTime d = base + 1; d <= until; d += 1) {
        const bool taken = (workingDays && IsWorkingDay(d)) || (weekly && DateOf(d).dayOfWeek() == baseWeekday) ||
                           (monthly && DayOf(d) == baseDay);
        if (!taken || !InLogYears(YearOf(d)))
            continue; // days outside the log's years are not copied
        // Looked up for each day because the walk can cross months. Days in a closed month are
        // left out silently and are not counted.
        const TCarMonth month = CarMonthOfDate(*car, d);
        if (month.Record.Closed())
            continue;
        // The copy has the same class as the source, since trips and costs go to different lists.
        // Until it is released into the month's list the unique_ptr owns it, so an error on the
        // way destroys it.
        std::unique_ptr<TGenKilometrowka> copy(isCost ? static_cast<TGenKilometrowka *>(new TKosztSamochodu)
                                                      : new TWpisPrzebiegu);
        copy->CopyDataFrom(&entry);
        // a copy is the user's own entry: neither booked nor made automatically
        copy->SetBooked(false);
        // These flags and the date are set after CopyDataFrom, so the source's values cannot
        // overwrite them.
        copy->SetAutomatic(false);
        copy->SetEntryDate(d);
        (isCost ? month.Costs() : month.Trips()).Add(copy.release());
        ++count;
    }
    // The car is marked once after the whole run, and not at all when nothing was added.
    if (count)
        car->Changed();
    return count;
}

// ---- The mileage log -----------------------------------------------------------------------

TeModulKilometrowka::TeModulKilometrowka(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeModulKilometrowka"));
    setWindowTitle(QStringLiteral(u"Ewidencja przebiegu pojazdu"));
    auto *top = new TvqxPanel(this, alTop);
    top->setObjectName(QStringLiteral("pGora"));
    top->setFixedHeight(30);
    cbSamochod = new QComboBox(top);
    cbSamochod->setObjectName(QStringLiteral("cbSamochod"));
    cbSamochod->setMinimumWidth(260);
    SetAlign(cbSamochod, alLeft);
    cbRok = new QComboBox(top);
    cbRok->setObjectName(QStringLiteral("cbRok"));
    cbRok->setFixedWidth(80);
    SetAlign(cbRok, alLeft);
    lbTerazMamy = new QLabel(top);
    lbTerazMamy->setObjectName(QStringLiteral("lbTerazMamy"));
    SetAlign(lbTerazMamy, alClient);
    lbTerazMamy->setText(QStringLiteral(u"  Teraz mamy: ") %
                         FormatDateTime(u"mmmm yyyy", Today()));
    auto *commands = new TvqxPanel(this, alTop);
    commands->setObjectName(QStringLiteral("pPrzyciski"));
    commands->setFixedHeight(26);
    const auto command = [commands](const char *name, const QString &caption, TVqxGlyphType glyph,
                                    std::function<void()> click) {
        TvqxClickableLabel *label = AddCommandLabel(commands, name, caption, glyph, alLeft, std::move(click));
        label->setFixedWidth(label->sizeHint().width() + 16);
        return label;
    };
    bPrzeliczWpisy = command("bPrzeliczWpisy", QStringLiteral(u"Przelicz wpisy"), b_Suma,
                             [this] { bPrzeliczWpisyClick(); });
    bZamknijMiesiac = command("bZamknijMiesiac", QStringLiteral(u"Zamknij / otwórz miesiąc"), b_Klodka,
                              [this] { bZamknijMiesiacClick(); });
    bDrukujWykaz = command("bDrukujWykaz", QStringLiteral(u"Drukuj wykaz"), b_Drukuj_Wykaz,
                           [this] { bDrukujWykazClick(); });
    sgMiesiace = new TVqxGrid(this);
    sgMiesiace->setObjectName(QStringLiteral("sgMiesiace"));
    SetAlign(sgMiesiace, alClient);
    sgMiesiace->SetColCount(10);
    // One heading row and twelve months, so a row's number is its month's number. The hook below,
    // Fill and bZamknijMiesiacClick all depend on this.
    sgMiesiace->SetRowCount(13);
    sgMiesiace->SetFixedRows(1);
    sgMiesiace->SetCellColorHook([this](int row, int, bool, TGridCellStyle &style) {
        if (row < 1 || row > 12 || !CurrentCar())
            return;
        // Open months are in bold and closed ones in the normal font.
        style.Font.setBold(!CarMonth(*CurrentCar(), ShownYear(), row).Record.Closed());
    });

    FillCarCombo(cbSamochod);
    // The year is stored as the item's data as well as its caption, and ShownYear reads the data.
    for (int year = kCarFirstYear; year <= kCarLastYear; ++year)
        cbRok->addItem(QString::number(year), year);
    // When today lies outside the log's years the form opens on 2006, the same year ShownYear
    // falls back to.
    const int shown = InLogYears(YearOf(Today())) ? YearOf(Today()) : 2006;
    cbRok->setCurrentIndex(cbRok->findData(shown));
    ConnectGuarded(cbSamochod, &QComboBox::activated, this, [this] { cbChange(); });
    ConnectGuarded(cbRok, &QComboBox::activated, this, [this] { cbChange(); });
    Fill();
    resize(900, 420);
}

void TeModulKilometrowka::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    GuardedCall([this] {
        // The combo and the grid are read again on each showing, because cars may have been added,
        // removed or chosen in another form meanwhile. The combo's old items would still carry the
        // earlier pointers.
        FillCarCombo(cbSamochod);
        Fill();
    });
}

int TeModulKilometrowka::ShownYear() const
{
    // With nothing chosen the data converts to 0, which is no log year, so the fallback applies
    // and callers always get a year within the log or 2006.
    const int year = cbRok->currentData().toInt();
    return InLogYears(year) ? year : 2006;
}

void TeModulKilometrowka::cbChange()
{
    TakeComboCar(cbSamochod);
    Fill();
}

void TeModulKilometrowka::Fill()
{
    static const char16_t *const titles[] = {u"",
                                             u"Miesiąc",
                                             u"Km",
                                             u"Km w roku",
                                             u"Kilometrówka",
                                             u"Kilometrówka w roku",
                                             u"Koszty",
                                             u"Koszty w roku",
                                             u"Do zaksięgowania",
                                             u"Zamknięty"};
    // Columns 2 to 8 hold numbers and amounts, so their titles are aligned to the right like the
    // cells below them.
    for (int c = 0; c < 10; ++c)
        sgMiesiace->SetCell(0, c, (c >= 2 && c <= 8 ? kCellRight : QString()) % QString::fromUtf16(titles[c]));
    const int year = ShownYear();
    for (int m = 1; m <= 12; ++m) {
        // The row is emptied before the check for a car, so that without one the figures of the
        // car shown before do not stay on the screen.
        for (int c = 0; c < 10; ++c)
            sgMiesiace->SetCell(m, c, QString());
        if (!CurrentCar())
            continue;
        // The figures are shown as the month's record holds them; nothing is added up here. After
        // changes to entries they are brought up to date by RecalculateCarYear, which
        // bPrzeliczWpisyClick calls.
        const CarMonthRecord &r = CarMonth(*CurrentCar(), year, m).Record;
        sgMiesiace->SetCell(m, 0, QString::number(m));
        // The first day of the month serves only to have its name and year formatted.
        sgMiesiace->SetCell(m, 1, FormatDateTime(u"mmmm yyyy", EncodeDate(year, m, 1)));
        sgMiesiace->SetCell(m, 2, kCellRight % QString::number(r.Km));
        sgMiesiace->SetCell(m, 3, kCellRight % QString::number(r.KmYear));
        sgMiesiace->SetCell(m, 4, kCellRight % MoneyHtmlCell(r.Allowance));
        sgMiesiace->SetCell(m, 5, kCellRight % MoneyHtmlCell(r.AllowanceYear));
        sgMiesiace->SetCell(m, 6, kCellRight % MoneyHtmlCell(r.Costs));
        sgMiesiace->SetCell(m, 7, kCellRight % MoneyHtmlCell(r.CostsYear));
        sgMiesiace->SetCell(m, 8, kCellRight % QStringLiteral("<b>") % MoneyHtmlCell(r.ToBook) % QStringLiteral("</b>"));
        sgMiesiace->SetCell(m, 9, r.Closed() ? QStringLiteral("TAK") : QString());
    }
    FitGridColumns(sgMiesiace, 1, false, false);
}

void TeModulKilometrowka::bPrzeliczWpisyClick()
{
    // Recalculates the whole year on show, not just the selected month, because the record also
    // holds running totals of the year. Without a car only the empty rows are drawn again.
    if (CurrentCar())
        RecalculateCarYear(*CurrentCar(), ShownYear());
    Fill();
}

void TeModulKilometrowka::bZamknijMiesiacClick()
{
    if (!CurrentCar())
        RaiseError(kNoCar);
    // The row number is the month, and the heading row 0 falls outside the range and raises the
    // error.
    const int month = sgMiesiace->Row();
    RaiseIf(month < 1 || month > 12, QStringLiteral(u"Zaznacz miesiąc na liście!"));
    RequireRight(&CarsOrError(), TRight::Edit);
    TSamochod &car = *CurrentCar();
    const int year = ShownYear();
    // A switch: an open month is closed without a question, while a closed one is opened only
    // after the user agrees.
    if (!CarMonth(car, year, month).Record.Closed()) {
        // the book imports what the closed month holds: settle the year first
        RecalculateCarYear(car, year);
        CarMonth(car, year, month).Record.SetClosed(true);
    } else if (UiHooks().MessageDialog(QStringLiteral(u"Miesiąc jest już zamknięty! Czy otworzyć?"))) {
        CarMonth(car, year, month).Record.SetClosed(false);
    } else {
        // Leaves before Changed(), so a refused question does not mark the car as modified.
        return;
    }
    car.Changed();
    Fill();
}

void TeModulKilometrowka::bDrukujWykazClick()
{
    tVqxItem *user = GetOrCreateCurrentUser();
    // The printout carries the company's details under the car's name, so it is refused when there
    // is no such record.
    RaiseIf(!user, QStringLiteral(u"Nie ma danych firmy!"));
    PrintGrid(sgMiesiace, QStringLiteral(u"Kilometrówka - rok ") % QString::number(ShownYear()),
              QStringLiteral(u"Wykaz przejazdów i wydatków pojazdu ") % cbSamochod->currentText() %
                  QStringLiteral("<hr>") % DaneShortHtml(user->Dane),
              true);
}

// ---- Opening -----------------------------------------------------------------------------------

bool ShowTripsList()
{
    // Checked before the form is built; its constructor would otherwise take the first car of the
    // list instead of refusing.
    if (!CurrentCar())
        RaiseError(kNoCar);
    // The form lives on the stack and is modal, so it is destroyed on return, when the caller
    // refreshes its own list.
    TeModulPrzejazdySamochodu form;
    return form.ShowModal() == mrOk;
}

bool ShowCostsList()
{
    if (!CurrentCar())
        RaiseError(kNoCar);
    TeModulKosztySamochodu form;
    return form.ShowModal() == mrOk;
}

void ShowMileageLog()
{
    // Unlike the trips and costs, the log is opened inside the main window's host panel and is not
    // modal, so it can stay open while cars change elsewhere; its showEvent picks such changes up.
    ShowFormForKind(FormClassOf<TeModulKilometrowka>(), ModuleHostWindow().HostPanel, 35);
}

void RegisterCarModule() { RegisterModuleForm(215, FormClassOf<TeModulSamochody>()); }
