/*
 * Builds and runs the modal dialogs for a car, its trips and its costs. A constructor lays out the
 * controls and loads an existing object; the OK handler checks the fields, writes them back and
 * sets mrOk as its last step, which RunDialog turns into true. The trip and cost dialogs pass a
 * factory and a writer to the shared Store, which finds the month list by date and adds or moves
 * the entry. CurrentCar() is the state they share: Store needs it set, while EditCar and the
 * saving of a car set it.
 */
#include "modules/SamochodDialogi.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "modules/Samochod.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/NamedWidget.h"
#include "ui/SlotGuard.h"
#include "ui/UserDataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>
#include <memory>

namespace {

const QString kNoCar = QStringLiteral(u"Nie ma żadnego samochodu na liście!");
const QString kClosedMonth = QStringLiteral(u"Nie można edytować zamkniętego miesiąca!");

// Builds a TvqxRxCalcEdit but hands it out as the number edit, so callers depend only on Value,
// SetValue and the checked reads. The format governs the display: "0.0000" for rates, ",0.00" for
// sums, "0" for whole numbers.
TvqxNumberEdit *numberEdit(QWidget *parent, const char *name, const char *format)
{
    auto *edit = named(new TvqxRxCalcEdit(parent), name);
    edit->SetDisplayFormat(QString::fromLatin1(format));
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(120);
    return edit;
}

TvqxDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *edit = named(new TvqxDateEdit(parent), name);
    edit->setMaximumWidth(130);
    return edit;
}

// Editable, so the place or purpose is free text; the forms fill it with setEditText and read
// currentText, not an index.
QComboBox *placeCombo(QWidget *parent, const char *name)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->setEditable(true);
    return combo;
}

// A form's client area with a grid of labelled controls.
QGridLayout *clientGrid(QWidget *form)
{
    // The layout is installed on the client widget, so grid->parentWidget() gives that widget
    // back. The constructors and addRow rely on this to parent their controls without a second
    // return value.
    auto *client = new QWidget(form);
    client->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(client, alClient);
    return new QGridLayout(client);
}

// The label takes one cell and the control starts in the next, over span columns. The forms use
// four columns, two label and control pairs: column 0 with span 3 puts the control in columns 1 to
// 3, and column 2 puts it in column 3.
void addRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *control, int span = 1)
{
    grid->addWidget(new QLabel(caption, grid->parentWidget()), row, column);
    grid->addWidget(control, row, column + 1, 1, span);
}

// The click function is stored as given; callers whose handler can raise wrap it in GuardedCall
// themselves.
TvqxClickableLabel *link(QWidget *parent, const char *name, const QString &caption, std::function<void()> click)
{
    auto *label = named(new TvqxClickableLabel(parent), name);
    label->SetCaption(caption);
    label->SetOnClick(std::move(click));
    return label;
}

// Raises instead of returning null, so callers can use the reference without a check of their own.
TSamochod &RequireCurrentCar()
{
    if (!CurrentCar())
        RaiseError(kNoCar);
    return *CurrentCar();
}

// The list of the car holding the entry: the month of its date first, else
// any month (an entry filed before its date was moved).
tVqxList *OwningList(TSamochod &car, TGenKilometrowka &entry)
{
    // Kind 0 selects the cost list of a month and kind 1 the trip list, the same split that Store
    // makes between Costs() and Trips().
    const int kind = entry.InheritsFrom(TKosztSamochodu::Class) ? 0 : 1;
    // Searches the slots in order from 0 and matches by pointer, so the entry's date plays no part
    // and an entry filed under another month is still found. A month whose list is null is
    // skipped. Returns null when the car does not hold the entry.
    for (int slot = 0; slot < kCarMonthCount; ++slot)
        if (tVqxList *list = car.MonthListIfMade(slot, kind); list && list->IndexOf(&entry) >= 0)
            return list;
    return nullptr;
}

// The dialog of the class on the object, modally; true on OK.
template <class TForm, class TObject> bool RunDialog(TObject *object)
{
    // The form lives on the stack and is gone on return; what it saved stays in the lists, and the
    // caller learns only whether the result was mrOk.
    TForm form(object);
    return form.ShowModal() == mrOk;
}

} // namespace

// The result is in Money units, 10000 to one złoty. The limit belongs to the lower rate: 900 ccm
// gives 4894 units, 0.4894 zł, and 901 ccm gives 7846 units, 0.7846 zł.
Money StatutoryMileageRate(int capacity)
{
    return Money::FromUnits(capacity > 900 ? 7846 : 4894);
}

// ---- The car -----------------------------------------------------------------------------

TeNowySamochod::TeNowySamochod(TSamochod *car, QWidget *parent) : TVqxForm(parent), m_car(car)
{
    // The object names here and in the named() calls are plain strings, apart from the captions
    // the user reads. A null car means the dialog is to create one, and the title says so.
    setObjectName(QStringLiteral("TeNowySamochod"));
    setWindowTitle(car ? QStringLiteral(u"Samochód") : QStringLiteral(u"Nowy samochód"));
    const TDialogButtons buttons = AddDialogButtons(this, "bZapisz", [this] { bZapiszClick(); });
    bZapisz = buttons.OK;
    bZapisz->setText(QStringLiteral("Zapisz"));
    bAnuluj = buttons.Cancel;

    QGridLayout *g = clientGrid(this);
    QWidget *client = g->parentWidget();
    // Captures the client by value and parents each edit to it, so Qt deletes the edits together
    // with the form.
    auto line = [client](const char *name) { return named(new QLineEdit(client), name); };
    eNazwa = line("eNazwa");
    eNumerRej = line("eNumerRej");
    eMarkaModel = line("eMarkaModel");
    eNumerNadwozia = line("eNumerNadwozia");
    eNumerSilnika = line("eNumerSilnika");
    eDataRejestracji = dateEdit(client, "eDataRejestracji");
    eBadanieDo = dateEdit(client, "eBadanieDo");
    eUbezpieczenieDo = dateEdit(client, "eUbezpieczenieDo");
    eOstatniPrzeglad = dateEdit(client, "eOstatniPrzeglad");
    eStanLicznikaData = dateEdit(client, "eStanLicznikaData");
    ePrzegladDo = dateEdit(client, "ePrzegladDo");
    eSumaPolisy = numberEdit(client, "eSumaPolisy", ",0.00");
    eStawkaKilometrowki = numberEdit(client, "eStawkaKilometrowki", "0.0000");
    ePojemnosc = numberEdit(client, "ePojemnosc", "0");
    eIleOsob = numberEdit(client, "eIleOsob", "0");
    eLadownosc = numberEdit(client, "eLadownosc", "0");
    eStanLicznika = numberEdit(client, "eStanLicznika", "0");
    ePrzegladCoMcy = numberEdit(client, "ePrzegladCoMcy", "0");
    ePrzegladCoKM = numberEdit(client, "ePrzegladCoKM", "0");
    eRyczaltPrac = numberEdit(client, "eRyczaltPrac", "0");
    cbUzywany = named(new QCheckBox(QStringLiteral(u"Samochód używany"), client), "cbUzywany");
    cbCiezarowy = named(new QCheckBox(QStringLiteral(u"Samochód ciężarowy"), client), "cbCiezarowy");
    cbSrodekTrwaly = named(new QCheckBox(QStringLiteral(u"Środek trwały firmy"), client), "cbSrodekTrwaly");
    bStawkaKilometrowki = link(client, "bStawkaKilometrowki", QStringLiteral(u"stawka ustawowa"),
                               [this] { GuardedCall([this] { bStawkaKilometrowkiClick(); }); });
    Label2 = link(client, "Label2", QStringLiteral(u"Właściciel: moja firma"),
                  [this] { GuardedCall([this] { Label2Click(); }); });
    grid = named(new TvqxUserData(client), "grid");
    grid->SetTylkoPrzelew(true);
    grid->setMinimumHeight(120);

    // One counter runs down the whole grid. It goes up once per visual row, after both pairs of
    // that row are placed, so a new row must bring its own increment or it lands on top of its
    // neighbour.
    int row = 0;
    addRow(g, row, 0, QStringLiteral("Nazwa:"), eNazwa, 3);
    ++row;
    addRow(g, row, 0, QStringLiteral("Nr rejestracyjny:"), eNumerRej);
    addRow(g, row, 2, QStringLiteral("Marka i model:"), eMarkaModel);
    ++row;
    addRow(g, row, 0, QStringLiteral("Nr nadwozia:"), eNumerNadwozia);
    addRow(g, row, 2, QStringLiteral("Nr silnika:"), eNumerSilnika);
    ++row;
    addRow(g, row, 0, QStringLiteral(u"Pojemność (ccm):"), ePojemnosc);
    addRow(g, row, 2, QStringLiteral(u"Stawka za km (zł):"), eStawkaKilometrowki);
    ++row;
    g->addWidget(bStawkaKilometrowki, row, 3);
    ++row;
    addRow(g, row, 0, QStringLiteral(u"Liczba osób:"), eIleOsob);
    addRow(g, row, 2, QStringLiteral(u"Ładowność (kg):"), eLadownosc);
    ++row;
    addRow(g, row, 0, QStringLiteral("Data rejestracji:"), eDataRejestracji);
    addRow(g, row, 2, QStringLiteral("Badanie techniczne do:"), eBadanieDo);
    ++row;
    addRow(g, row, 0, QStringLiteral("Ubezpieczenie do:"), eUbezpieczenieDo);
    addRow(g, row, 2, QStringLiteral("Suma polisy:"), eSumaPolisy);
    ++row;
    addRow(g, row, 0, QStringLiteral(u"Stan licznika (km):"), eStanLicznika);
    addRow(g, row, 2, QStringLiteral("z dnia:"), eStanLicznikaData);
    ++row;
    addRow(g, row, 0, QStringLiteral(u"Ostatni przegląd:"), eOstatniPrzeglad);
    addRow(g, row, 2, QStringLiteral(u"Następny przegląd:"), ePrzegladDo);
    ++row;
    addRow(g, row, 0, QStringLiteral(u"Przegląd co (mies.):"), ePrzegladCoMcy);
    addRow(g, row, 2, QStringLiteral(u"Przegląd co (km):"), ePrzegladCoKM);
    ++row;
    addRow(g, row, 0, QStringLiteral(u"Ryczałt pracownika:"), eRyczaltPrac);
    ++row;
    g->addWidget(cbUzywany, row, 0, 1, 2);
    g->addWidget(cbCiezarowy, row, 2);
    g->addWidget(cbSrodekTrwaly, row, 3);
    ++row;
    g->addWidget(Label2, row, 0, 1, 4);
    ++row;
    g->addWidget(grid, row, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // A new car skips this block and the one below, so the controls keep the state they were
    // created with.
    if (car) {
        grid->ShowDane(car->Dane);
        eNazwa->setText(car->Name());
        eNumerRej->setText(car->RegistrationNumber());
        eMarkaModel->setText(car->MakeAndModel());
        eNumerNadwozia->setText(car->BodyNumber());
        eNumerSilnika->setText(car->EngineNumber());
    }
    // These tables pair a control with the getter that fills it. They copy the control pointers,
    // so they must stay below the lines that create the controls. A field added here also needs
    // its setter in bZapiszClick, where the writing is spelled out one by one.
    const struct {
        TvqxDateEdit *Edit;
        TDateTime (TSamochod::*Field)() const;
    } dates[] = {{eDataRejestracji, &TSamochod::FirstRegistration}, {eBadanieDo, &TSamochod::InspectionUntil},
                 {eUbezpieczenieDo, &TSamochod::InsuranceUntil},    {eOstatniPrzeglad, &TSamochod::LastService},
                 {eStanLicznikaData, &TSamochod::OdometerDate},     {ePrzegladDo, &TSamochod::NextService}};
    const struct {
        TvqxNumberEdit *Edit;
        qint32 (TSamochod::*Field)() const;
    } ints[] = {{ePojemnosc, &TSamochod::Capacity},
                {eIleOsob, &TSamochod::Seats},
                {eLadownosc, &TSamochod::Load},
                {eStanLicznika, &TSamochod::Odometer},
                {ePrzegladCoMcy, &TSamochod::ServiceEveryMonths},
                {ePrzegladCoKM, &TSamochod::ServiceEveryKm},
                {eRyczaltPrac, &TSamochod::EmployeeLumpSum}};
    const struct {
        QCheckBox *Box;
        bool (TSamochod::*Field)() const;
    } bools[] = {{cbUzywany, &TSamochod::Used},
                 {cbCiezarowy, &TSamochod::Lorry},
                 {cbSrodekTrwaly, &TSamochod::FixedAsset}};
    if (car) {
        for (const auto &d : dates)
            d.Edit->SetDate((car->*d.Field)());
        for (const auto &i : ints)
            i.Edit->SetInteger((car->*i.Field)());
        for (const auto &b : bools)
            b.Box->setChecked((car->*b.Field)());
        eSumaPolisy->SetValue(car->InsuranceSum());
        eStawkaKilometrowki->SetValue(car->MileageRate());
    }
    resize(sizeHint().expandedTo(QSize(640, 0)));
}

// Copies the current user's data into the grid only. The car gets it when bZapiszClick calls
// ReadDane, so Cancel leaves the car's owner as it was.
void TeNowySamochod::Label2Click()
{
    if (tVqxItem *user = GetOrCreateCurrentUser())
        grid->ShowDane(user->Dane);
}

void TeNowySamochod::bStawkaKilometrowkiClick()
{
    // Units() / 10000 turns the money value into whole ccm: 1598 is held as 15980000 units and
    // gives 1598, which is above 900, so the field shows 0.7846. The user may still type another
    // rate before saving.
    eStawkaKilometrowki->SetValue(StatutoryMileageRate(ePojemnosc->Value().Units() / 10000));
}

// Works in three stages: check the texts and numbers, find or create the car, then write the
// fields. RaiseIf leaves the method by raising, so a refused check never reaches the setters or
// SetModalResult.
void TeNowySamochod::bZapiszClick()
{
    RaiseIf(eNumerRej->text().trimmed().isEmpty(), QStringLiteral(u"Musisz podać numer rejestracyjny samochodu!"));
    RaiseIf(eMarkaModel->text().trimmed().isEmpty(), QStringLiteral(u"Musisz podać markę i model samochodu!"));
    // read every number first: a text that is no number stops before anything changes
    const int capacity = ePojemnosc->CheckedInteger(), seats = eIleOsob->CheckedInteger(),
              load = eLadownosc->CheckedInteger(), odometer = eStanLicznika->CheckedInteger(),
              months = ePrzegladCoMcy->CheckedInteger(), km = ePrzegladCoKM->CheckedInteger(),
              lump = eRyczaltPrac->CheckedInteger();
    const Money insurance = eSumaPolisy->CheckedValue(), rate = eStawkaKilometrowki->CheckedValue();
    TSamochod *car = m_car;
    if (car) {
        CurrentCar() = car;
    } else {
        // The checks for a new car all stand before the allocation, so a missing user, a duplicate
        // number or a missing list leaves no empty car behind.
        RaiseIf(!GetOrCreateCurrentUser(), QStringLiteral(u"Nie ma danych firmy!"));
        if (FindCarByRegistration(eNumerRej->text().trimmed()))
            RaiseError(QStringLiteral(u"Samochód o takim numerze jest już w bazie!"));
        tVqxList *cars = CarsList();
        if (!cars)
            RaiseServiceUnavailable(u"lista samochodów");
        car = new TSamochod;
        cars->Add(car);
        // Remembering the car in m_car makes this dialog an editing one from here on. If a later
        // step raised and the user saved again, the same car would be written instead of a second
        // one being added.
        m_car = CurrentCar() = car;
    }
    grid->ReadDane(car->Dane);
    car->SetName(eNazwa->text());
    // Stored trimmed, in the same form that FindCarByRegistration was given above, so blanks
    // around a number do not make it look like a different one.
    car->SetRegistrationNumber(eNumerRej->text().trimmed());
    car->SetMakeAndModel(eMarkaModel->text());
    car->SetBodyNumber(eNumerNadwozia->text());
    car->SetEngineNumber(eNumerSilnika->text());
    car->SetFirstRegistration(eDataRejestracji->Date());
    car->SetInspectionUntil(eBadanieDo->Date());
    car->SetInsuranceUntil(eUbezpieczenieDo->Date());
    car->SetLastService(eOstatniPrzeglad->Date());
    car->SetOdometerDate(eStanLicznikaData->Date());
    car->SetNextService(ePrzegladDo->Date());
    car->SetInsuranceSum(RoundMoneyTo(insurance, kStepUnit));
    car->SetMileageRate(RoundMoneyTo(rate, kStepUnit));
    car->SetCapacity(capacity);
    car->SetSeats(seats);
    car->SetLoad(load);
    car->SetOdometer(odometer);
    car->SetServiceEveryMonths(months);
    car->SetServiceEveryKm(km);
    car->SetEmployeeLumpSum(lump);
    car->SetUsed(cbUzywany->isChecked());
    car->SetLorry(cbCiezarowy->isChecked());
    car->SetFixedAsset(cbSrodekTrwaly->isChecked());
    // Called after the last setter, so the change is reported once and with the car complete.
    car->Changed();
    SetModalResult(mrOk);
}

// ---- Entries ----------------------------------------------------------------------------------

TeEdycjaWpisuKilometrowki::TeEdycjaWpisuKilometrowki(TGenKilometrowka *entry, QWidget *parent)
    : TVqxForm(parent), m_entry(entry)
{
    // Only the buttons are made here; the derived constructors create the fields. The handler
    // calls bOKClick through this when the button is pressed, after construction, so the derived
    // class's own method can answer.
    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;
}

// Offers the name as the tax description. An entry that already has a stored description keeps it,
// so renaming such a trip or cost does not replace the text meant for the tax office.
void TeEdycjaWpisuKilometrowki::eNazwaExit()
{
    if (m_entry && !m_entry->TaxDescription().isEmpty())
        return;
    eOpisPodatkowy->setText(eNazwa->text());
}

// Files the entry under the month of its date and then fills it. make is called only for a new
// entry, and write only once the entry sits in its list. Callers must finish their own checks
// first, because the lists change here.
void TeEdycjaWpisuKilometrowki::Store(const std::function<TGenKilometrowka *()> &make,
                                      const std::function<void(TGenKilometrowka &)> &write)
{
    TSamochod &car = RequireCurrentCar();
    // Drops the time of day, the fractional part of the value: 45000.75 becomes 45000.
    const TDateTime date = std::floor(eData->Date());
    const TCarMonth month = CarMonthOfDate(car, date); // refuses years outside the log
    // Whatever is not the trip dialog counts as a cost. A further dialog derived from this base
    // would have its entries filed under costs unless this test is extended.
    const bool isCost = !dynamic_cast<TeEdycjaWpisuPrzejazdu *>(this);
    tVqxList &target = isCost ? month.Costs() : month.Trips();
    tVqxList *source = m_entry ? OwningList(car, *m_entry) : nullptr;
    // True for a new entry and for one whose new date belongs to another list. Changing the 3rd to
    // the 20th of the same month leaves source equal to target, and the entry stays where it is.
    const bool moves = !m_entry || source != &target;
    // The check must come before make and Remove: raising here leaves both lists as they were, and
    // the entry in its old month.
    if (moves && month.Record.Closed())
        RaiseError(kClosedMonth);
    TGenKilometrowka *entry = m_entry;
    if (!entry) {
        entry = make();
        target.Add(entry);
        // Set before write runs, so if write raises, another OK works on this entry and does not
        // add a second.
        m_entry = entry;
    } else if (moves) {
        // Remove gives up ownership as a unique_ptr and release() passes the bare pointer on to
        // the target. Without the release the entry would be destroyed at the end of this block
        // while the target still held it. An entry found in no list has nothing to remove and is
        // added directly.
        std::unique_ptr<TVqxPersistent> taken = source ? source->Remove(entry) : nullptr;
        target.Add(taken ? taken.release() : entry);
    }
    write(*entry);
    // The writers leave the date out; it is set here for both kinds, so that the stored date
    // always matches the month the entry was filed under.
    entry->SetEntryDate(date);
    entry->Changed();
    SetModalResult(mrOk);
}

TeEdycjaWpisuPrzejazdu::TeEdycjaWpisuPrzejazdu(TWpisPrzebiegu *entry, QWidget *parent)
    : TeEdycjaWpisuKilometrowki(entry, parent)
{
    setObjectName(QStringLiteral("TeEdycjaWpisuPrzejazdu"));
    setWindowTitle(entry ? QStringLiteral(u"Przejazd") : QStringLiteral(u"Nowy przejazd"));
    QGridLayout *g = clientGrid(this);
    QWidget *client = g->parentWidget();
    eNazwa = named(new QLineEdit(client), "eNazwa");
    eOpisPodatkowy = named(new QLineEdit(client), "eOpisPodatkowy");
    eKomentarz = named(new QPlainTextEdit(client), "eKomentarz");
    eKomentarz->setMaximumHeight(70);
    cbSkad = placeCombo(client, "cbSkad");
    cbDokad = placeCombo(client, "cbDokad");
    cbCel = placeCombo(client, "cbCel");
    eOdlegosc = numberEdit(client, "eOdlegosc", "0");
    eStawkaKilometrowki = numberEdit(client, "eStawkaKilometrowki", "0.0000");
    eKoszt = numberEdit(client, "eKoszt", ",0.00");
    eData = dateEdit(client, "eData");
    cbPrywatna = named(new QCheckBox(QStringLiteral("Przejazd prywatny"), client), "cbPrywatna");
    bsklonuj = link(client, "bsklonuj", QStringLiteral(u"Wybierz stałą trasę"),
                    [this] { GuardedCall([this] { bsklonujClick(); }); });
    int row = 0;
    addRow(g, row++, 0, QStringLiteral("Nazwa trasy:"), eNazwa, 3);
    addRow(g, row++, 0, QStringLiteral("Opis dla US:"), eOpisPodatkowy, 3);
    addRow(g, row, 0, QStringLiteral("Data:"), eData);
    g->addWidget(bsklonuj, row++, 3);
    addRow(g, row, 0, QStringLiteral("Skąd:"), cbSkad);
    addRow(g, row++, 2, QStringLiteral("Dokąd:"), cbDokad);
    addRow(g, row++, 0, QStringLiteral("Cel wyjazdu:"), cbCel, 3);
    addRow(g, row, 0, QStringLiteral(u"Odległość (km):"), eOdlegosc);
    addRow(g, row++, 2, QStringLiteral(u"Stawka za km:"), eStawkaKilometrowki);
    addRow(g, row, 0, QStringLiteral("Koszt (zł):"), eKoszt);
    g->addWidget(cbPrywatna, row++, 3);
    addRow(g, row++, 0, QStringLiteral("Komentarz:"), eKomentarz, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // Today is the starting value for a new entry; an existing one replaces it below with its own
    // date.
    eData->SetDate(Today());
    // Choosing a fixed route overwrites most fields, so it is offered only while creating a trip.
    bsklonuj->setVisible(!entry);
    if (entry) {
        eNazwa->setText(entry->Name());
        eKomentarz->setPlainText(entry->Comment());
        cbSkad->setEditText(entry->Departure());
        cbDokad->setEditText(entry->Destination());
        cbCel->setEditText(entry->Purpose());
        eOpisPodatkowy->setText(entry->TaxDescription());
        eOdlegosc->SetInteger(entry->Distance());
        eStawkaKilometrowki->SetValue(entry->Rate());
        eKoszt->SetValue(entry->Amount());
        cbPrywatna->setChecked(entry->Private());
        eData->SetDate(std::floor(entry->EntryDate()));
    } else if (CurrentCar()) {
        // A new trip starts with the car's own rate, while an existing one shows the rate saved
        // with it, so a later change of the car's rate does not alter old trips.
        eStawkaKilometrowki->SetValue(CurrentCar()->MileageRate());
    }
    connect(eNazwa, &QLineEdit::editingFinished, this, [this] { eNazwaExit(); });
    // textEdited fires for the user's typing and not for setText. Loading an entry therefore does
    // not recalculate the cost, and an amount entered by hand survives reopening.
    ConnectGuarded(eOdlegosc, &QLineEdit::textEdited, this, [this] { eOdlegoscChange(); });
    ConnectGuarded(eStawkaKilometrowki, &QLineEdit::textEdited, this, [this] { eOdlegoscChange(); });
    resize(sizeHint().expandedTo(QSize(560, 0)));
}

// Fills the form from a route and saves nothing; the entry is made on OK. A route brings no date
// or rate, so those two fields keep what they hold.
void TeEdycjaWpisuPrzejazdu::bsklonujClick()
{
    TStalaTrasa *route = PickFixedRoute();
    eNazwa->setText(route->Name());
    eKomentarz->setPlainText(route->Comment());
    cbSkad->setEditText(route->Departure());
    cbDokad->setEditText(route->Destination());
    cbCel->setEditText(route->Purpose());
    eOpisPodatkowy->setText(route->TaxDescription());
    eOdlegosc->SetInteger(route->Distance());
    cbPrywatna->setChecked(route->Private());
}

void TeEdycjaWpisuPrzejazdu::eOdlegoscChange()
{
    // Kilometres are cut to a whole number before multiplying: 12 km at 0.7846 is 9.4152, which
    // RoundMoney then rounds. The result replaces whatever was in the cost field.
    eKoszt->SetValue(RoundMoney(Money::FromInteger(eOdlegosc->Value().Units() / 10000) * eStawkaKilometrowki->Value()));
}

void TeEdycjaWpisuPrzejazdu::bOKClick()
{
    RaiseIf(eNazwa->text().trimmed().isEmpty(), QStringLiteral(u"Musisz podać nazwę trasy!"));
    const int distance = eOdlegosc->CheckedInteger();
    // The smallest distance accepted is 1 km; 0 and negative numbers are refused.
    RaiseIf(distance < 1, QStringLiteral(u"Musisz podać odległość!"));
    RaiseIf(cbSkad->currentText().trimmed().isEmpty(), QStringLiteral(u"Musisz podać miejsce wyjazdu!"));
    RaiseIf(cbDokad->currentText().trimmed().isEmpty(), QStringLiteral(u"Musisz podać miejsce przyjazdu!"));
    // Read before Store, so a text that is no number raises while the lists are still untouched.
    const Money rate = eStawkaKilometrowki->CheckedValue(), cost = eKoszt->CheckedValue();
    Store([] { return new TWpisPrzebiegu; },
          [&](TGenKilometrowka &e) {
              e.SetName(eNazwa->text());
              e.SetComment(eKomentarz->toPlainText());
              e.SetDeparture(cbSkad->currentText());
              e.SetDestination(cbDokad->currentText());
              e.SetPurpose(cbCel->currentText());
              e.SetDistance(distance);
              e.SetPrivate(cbPrywatna->isChecked());
              e.SetRate(rate);
              e.SetTaxDescription(eOpisPodatkowy->text());
              // Saves the cost field as it stands and not distance times rate, which is what lets
              // the user correct the amount by hand.
              e.SetAmount(cost);
          });
}

// Same layout scheme as the trip dialog, but the amount is typed in directly and no handler
// computes it.
TeEdycjaKosztuSamochodu::TeEdycjaKosztuSamochodu(TKosztSamochodu *entry, QWidget *parent)
    : TeEdycjaWpisuKilometrowki(entry, parent)
{
    setObjectName(QStringLiteral("TeEdycjaKosztuSamochodu"));
    setWindowTitle(entry ? QStringLiteral(u"Koszt samochodu") : QStringLiteral(u"Nowy koszt samochodu"));
    QGridLayout *g = clientGrid(this);
    QWidget *client = g->parentWidget();
    eNazwa = named(new QLineEdit(client), "eNazwa");
    eOpisPodatkowy = named(new QLineEdit(client), "eOpisPodatkowy");
    eKomentarz = named(new QPlainTextEdit(client), "eKomentarz");
    eKomentarz->setMaximumHeight(70);
    eSprzedawca = named(new QLineEdit(client), "eSprzedawca");
    eDokument = named(new QLineEdit(client), "eDokument");
    eKwota = numberEdit(client, "eKwota", ",0.00");
    eData = dateEdit(client, "eData");
    cbPrywatna = named(new QCheckBox(QStringLiteral("Koszt prywatny"), client), "cbPrywatna");
    cbAnulowano = named(new QCheckBox(QStringLiteral("Anulowano"), client), "cbAnulowano");
    // no routes for costs: the link stays without action
    bsklonuj = link(client, "bsklonuj", QString(), [] {});
    bsklonuj->hide();
    int row = 0;
    addRow(g, row++, 0, QStringLiteral("Nazwa kosztu:"), eNazwa, 3);
    addRow(g, row++, 0, QStringLiteral("Opis dla US:"), eOpisPodatkowy, 3);
    addRow(g, row, 0, QStringLiteral("Data:"), eData);
    addRow(g, row++, 2, QStringLiteral("Kwota (zł):"), eKwota);
    addRow(g, row, 0, QStringLiteral("Sprzedawca:"), eSprzedawca);
    addRow(g, row++, 2, QStringLiteral("Dokument:"), eDokument);
    g->addWidget(cbPrywatna, row, 1);
    g->addWidget(cbAnulowano, row++, 3);
    addRow(g, row++, 0, QStringLiteral("Komentarz:"), eKomentarz, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    eData->SetDate(Today());
    if (entry) {
        eNazwa->setText(entry->Name());
        eKomentarz->setPlainText(entry->Comment());
        eOpisPodatkowy->setText(entry->TaxDescription());
        eDokument->setText(entry->Document());
        eSprzedawca->setText(entry->Seller());
        cbPrywatna->setChecked(entry->Private());
        cbAnulowano->setChecked(entry->Cancelled());
        eKwota->SetValue(entry->Amount());
        eData->SetDate(std::floor(entry->EntryDate()));
    }
    connect(eNazwa, &QLineEdit::editingFinished, this, [this] { eNazwaExit(); });
    resize(sizeHint().expandedTo(QSize(560, 0)));
}

void TeEdycjaKosztuSamochodu::bOKClick()
{
    RaiseIf(eNazwa->text().trimmed().isEmpty(), QStringLiteral(u"Musisz podać nazwę kosztu!"));
    const Money amount = eKwota->CheckedValue();
    // Integer division drops the groszy, so the test is on whole złoty: 1.00 is 10000 units and
    // gives 1, which passes, while 0.99 is 9900 units and gives 0, which is refused.
    RaiseIf(amount.Units() / 10000 <= 0, QStringLiteral(u"Musisz podać kwotę!"));
    // A date value of 0 counts as no date and is refused before Store looks for its month.
    RaiseIf(eData->Date() == 0, QStringLiteral(u"Musisz podać datę!"));
    Store([] { return new TKosztSamochodu; },
          [&](TGenKilometrowka &e) {
              e.SetName(eNazwa->text());
              e.SetComment(eKomentarz->toPlainText());
              e.SetTaxDescription(eOpisPodatkowy->text());
              e.SetDocument(eDokument->text());
              e.SetSeller(eSprzedawca->text());
              e.SetPrivate(cbPrywatna->isChecked());
              e.SetCancelled(cbAnulowano->isChecked());
              e.SetAmount(amount);
          });
}

// ---- The operations ------------------------------------------------------------------------

bool EditCar(TSamochod *car)
{
    // A null car opens nothing and gives the same false as Cancel. Otherwise the car becomes the
    // current one before the dialog opens and remains so even if the user cancels.
    if (!car)
        return false;
    CurrentCar() = car;
    return RunDialog<TeNowySamochod>(car);
}

// The cast gives the template a pointer type to deduce from; a bare nullptr has none and would not
// compile.
bool NewCar() { return RunDialog<TeNowySamochod>(static_cast<TSamochod *>(nullptr)); }

// A new entry needs a car to go to.
bool NewTripEntry()
{
    // Raises before the dialog opens, so the user does not fill in a form that Store would then
    // refuse.
    RequireCurrentCar();
    return RunDialog<TeEdycjaWpisuPrzejazdu>(static_cast<TWpisPrzebiegu *>(nullptr));
}

// The current car must be the one that holds the entry, since Store searches only that car's lists
// for it.
bool EditTripEntry(TWpisPrzebiegu *entry) { return RunDialog<TeEdycjaWpisuPrzejazdu>(entry); }

bool NewCostEntry()
{
    RequireCurrentCar();
    return RunDialog<TeEdycjaKosztuSamochodu>(static_cast<TKosztSamochodu *>(nullptr));
}

// The same condition holds as for trips: Store takes the car from CurrentCar(), not from the
// entry.
bool EditCostEntry(TKosztSamochodu *entry) { return RunDialog<TeEdycjaKosztuSamochodu>(entry); }
