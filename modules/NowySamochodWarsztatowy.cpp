/*
 * Edits one car of the workshop, or makes a new one when the form is given no car. The constructor
 * builds the fields and loads them from the car, the two owner links change a party record held by
 * the form, and saving checks the input before it touches the car or the base. Dates, whole
 * numbers and amounts go through three tables of member pointers, which the loading and the saving
 * both walk. The entry functions at the end ask for the right first and then run the form modally.
 */
#include "modules/NowySamochodWarsztatowy.h"

#include "contacts/EdycjaDanych.h"
#include "app/WyborKontrahenta.h"
#include "core/ErrorRoutines.h"
#include "data/PartyItem.h"
#include "modules/Warsztat.h"
#include "modules/WarsztatUi.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/UserDataGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

using namespace warsztat_ui;

namespace {

// The car's fields the dialog edits, by their accessors.
using TCar = TSamochodWarsztatowy;

// Ties an editor to the getter and setter of the car field it shows. The constructor loads through
// Get and bZapiszClick stores through Set, so a new date needs its editor created in the
// constructor and one row in the table below; the loops take their length from the table.
struct TCarDateField {
    TvqxDateEdit *TeNowySamochodWarsztatowy::*Edit;
    TDateTime (TCar::*Get)() const;
    void (TCar::*Set)(TDateTime);
};
const TCarDateField kCarDates[] = {
    {&TeNowySamochodWarsztatowy::eDataRejestracji, &TCar::FirstRegistration, &TCar::SetFirstRegistration},
    {&TeNowySamochodWarsztatowy::eBadanieDo, &TCar::InspectionUntil, &TCar::SetInspectionUntil},
    {&TeNowySamochodWarsztatowy::eUbezpieczenieDo, &TCar::InsuranceUntil, &TCar::SetInsuranceUntil},
    {&TeNowySamochodWarsztatowy::eOstatniPrzeglad, &TCar::LastService, &TCar::SetLastService},
    {&TeNowySamochodWarsztatowy::eStanLicznikaData, &TCar::OdometerDate, &TCar::SetOdometerDate},
    {&TeNowySamochodWarsztatowy::ePrzegladDo, &TCar::NextService, &TCar::SetNextService},
};

// The same arrangement for whole numbers. It is a type of its own because the getters and setters
// carry qint32 and the editor is read with CheckedInteger.
struct TCarIntegerField {
    TvqxNumberEdit *TeNowySamochodWarsztatowy::*Edit;
    qint32 (TCar::*Get)() const;
    void (TCar::*Set)(qint32);
};
const TCarIntegerField kIntegers[] = {
    {&TeNowySamochodWarsztatowy::ePojemnosc, &TCar::Capacity, &TCar::SetCapacity},
    {&TeNowySamochodWarsztatowy::eStanLicznika, &TCar::Odometer, &TCar::SetOdometer},
    {&TeNowySamochodWarsztatowy::ePrzegladCoMcy, &TCar::ServiceEveryMonths, &TCar::SetServiceEveryMonths},
    {&TeNowySamochodWarsztatowy::ePrzegladCoKM, &TCar::ServiceEveryKm, &TCar::SetServiceEveryKm},
    {&TeNowySamochodWarsztatowy::eRokProdukcji, &TCar::ProductionYear, &TCar::SetProductionYear},
};
// Amounts use the same editor class as the whole numbers but pass Money, through SetValue and
// CheckedValue, so they can't share the integer table.
struct TCarAmountField {
    TvqxNumberEdit *TeNowySamochodWarsztatowy::*Edit;
    Money (TCar::*Get)() const;
    void (TCar::*Set)(Money);
};
const TCarAmountField kCarAmounts[] = {
    {&TeNowySamochodWarsztatowy::eSumaPolisy, &TCar::InsuranceSum, &TCar::SetInsuranceSum},
    {&TeNowySamochodWarsztatowy::eWartoscWgEurotax, &TCar::EurotaxValue, &TCar::SetEurotaxValue},
};

} // namespace

// The editors must exist before the tables are walked, since each row reaches its editor through a
// member pointer of this form. With car null the loading is skipped and the owner starts as a
// default record.
TeNowySamochodWarsztatowy::TeNowySamochodWarsztatowy(TSamochodWarsztatowy *car, QWidget *parent)
    : TVqxForm(parent), m_car(car)
{
    setObjectName(QStringLiteral("TeNowySamochodWarsztatowy"));
    setWindowTitle(car ? QStringLiteral(u"Samochód") : QStringLiteral(u"Nowy samochód"));
    const TDialogButtons buttons = AddDialogButtons(this, "bZapisz", [this] { bZapiszClick(); });
    bZapisz = buttons.OK;
    bZapisz->setText(QStringLiteral("Zapisz"));
    bAnuluj = buttons.Cancel;

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(client, alClient);
    auto *g = new QGridLayout(client);
    eNumerRej = DictionaryCombo(client, "eNumerRej", TWorkshopDictionary::NumeryRej);
    eMarka = DictionaryCombo(client, "eMarka", TWorkshopDictionary::Marki);
    eModel = DictionaryCombo(client, "eModel", TWorkshopDictionary::Modele);
    eNumerNadwozia = DictionaryCombo(client, "eNumerNadwozia", TWorkshopDictionary::NumeryNadwozia);
    eNumerSilnika = DictionaryCombo(client, "eNumerSilnika", TWorkshopDictionary::NumerySilnika);
    cbCiezarowy = new QCheckBox(QStringLiteral(u"Samochód ciężarowy"), client);
    cbCiezarowy->setObjectName(QStringLiteral("cbCiezarowy"));
    eRokProdukcji = IntegerEdit(client, "eRokProdukcji");
    ePojemnosc = IntegerEdit(client, "ePojemnosc");
    eStanLicznika = IntegerEdit(client, "eStanLicznika");
    ePrzegladCoMcy = IntegerEdit(client, "ePrzegladCoMcy");
    ePrzegladCoKM = IntegerEdit(client, "ePrzegladCoKM");
    eSumaPolisy = AmountEdit(client, "eSumaPolisy");
    eWartoscWgEurotax = AmountEdit(client, "eWartoscWgEurotax");
    eStanLicznikaData = DateEdit(client, "eStanLicznikaData");
    eDataRejestracji = DateEdit(client, "eDataRejestracji");
    eBadanieDo = DateEdit(client, "eBadanieDo");
    eUbezpieczenieDo = DateEdit(client, "eUbezpieczenieDo");
    eOstatniPrzeglad = DateEdit(client, "eOstatniPrzeglad");
    ePrzegladDo = DateEdit(client, "ePrzegladDo");
    bWstaw = Link(client, "bWstaw", QStringLiteral(u"<u>Wstaw kontrahenta…</u>"), [this] { bWstawClick(); });
    bWlasciciel = Link(client, "bWlasciciel", QStringLiteral(u"<u>Edytuj dane właściciela…</u>"),
                       [this] { bWlascicielClick(); });
    gridKlient = new TvqxUserData(client);
    gridKlient->setObjectName(QStringLiteral("gridKlient"));
    gridKlient->SetMode(5);
    gridKlient->SetEditing(true);
    gridKlient->setMinimumHeight(150);

    // The left field of a pair is placed with row and the right one with row++, so the counter
    // moves on once per line. The number plate and the lorry box share row 0, make and model row
    // 1, and the owner's grid ends up in row 11.
    int row = 0;
    AddRow(g, row, 0, QStringLiteral("Nr rejestracyjny:"), eNumerRej);
    g->addWidget(cbCiezarowy, row++, 2, 1, 2);
    AddRow(g, row, 0, QStringLiteral("Marka:"), eMarka);
    AddRow(g, row++, 2, QStringLiteral("Model:"), eModel);
    AddRow(g, row, 0, QStringLiteral("Nr nadwozia (VIN):"), eNumerNadwozia);
    AddRow(g, row++, 2, QStringLiteral("Nr silnika:"), eNumerSilnika);
    AddRow(g, row, 0, QStringLiteral("Rok produkcji:"), eRokProdukcji);
    AddRow(g, row++, 2, QStringLiteral(u"Pojemność (ccm):"), ePojemnosc);
    AddRow(g, row, 0, QStringLiteral("Stan licznika (km):"), eStanLicznika);
    AddRow(g, row++, 2, QStringLiteral("z dnia:"), eStanLicznikaData);
    AddRow(g, row, 0, QStringLiteral("Pierwsza rejestracja:"), eDataRejestracji);
    AddRow(g, row++, 2, QStringLiteral("Badanie techniczne do:"), eBadanieDo);
    AddRow(g, row, 0, QStringLiteral("Ubezpieczenie do:"), eUbezpieczenieDo);
    AddRow(g, row++, 2, QStringLiteral("Suma polisy:"), eSumaPolisy);
    AddRow(g, row, 0, QStringLiteral(u"Ostatni przegląd:"), eOstatniPrzeglad);
    AddRow(g, row++, 2, QStringLiteral(u"Następny przegląd:"), ePrzegladDo);
    AddRow(g, row, 0, QStringLiteral(u"Przegląd co (mies.):"), ePrzegladCoMcy);
    AddRow(g, row++, 2, QStringLiteral(u"Przegląd co (km):"), ePrzegladCoKM);
    AddRow(g, row++, 0, QStringLiteral(u"Wartość wg Eurotax:"), eWartoscWgEurotax);
    g->addWidget(new QLabel(QStringLiteral(u"<b>Właściciel</b>"), client), row, 0);
    g->addWidget(bWstaw, row, 1);
    g->addWidget(bWlasciciel, row++, 2, 1, 2);
    g->addWidget(gridKlient, row, 0, 1, 4);
    // row still names the grid's own line here, so the owner's grid takes the spare height while
    // the lines above keep theirs.
    g->setRowStretch(row, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // Loading uses the same tables as saving. The owner goes into m_owner, and the car's own
    // record is not assigned again before bZapiszClick, so cancelling drops the owner's edits with
    // the form.
    if (car) {
        m_owner = car->Dane;
        eNumerRej->setCurrentText(car->RegistrationNumber());
        eMarka->setCurrentText(car->Make());
        eModel->setCurrentText(car->Model());
        eNumerNadwozia->setCurrentText(car->BodyNumber());
        eNumerSilnika->setCurrentText(car->EngineNumber());
        cbCiezarowy->setChecked(car->Lorry());
        for (const TCarDateField &d : kCarDates)
            (this->*d.Edit)->SetDate((car->*d.Get)());
        for (const TCarIntegerField &i : kIntegers)
            (this->*i.Edit)->SetInteger((car->*i.Get)());
        for (const TCarAmountField &a : kCarAmounts)
            (this->*a.Edit)->SetValue((car->*a.Get)());
    }
    gridKlient->ShowDane(m_owner);
    resize(sizeHint().expandedTo(QSize(680, 560)));
}

// The chosen contractor's party replaces the owner as a whole, including anything typed into the
// grid, which is therefore not read first. When nothing is chosen the owner and the grid stay as
// they are.
void TeNowySamochodWarsztatowy::bWstawClick()
{
    if (tVqxItem *contractor = SelectContractor()) {
        m_owner = contractor->Dane;
        gridKlient->ShowDane(m_owner);
    }
}

void TeNowySamochodWarsztatowy::bWlascicielClick()
{
    // Text typed straight into the grid is not yet in m_owner. Without this read the editor would
    // open on the older data, and showing its result would overwrite what was typed.
    gridKlient->ReadDane(m_owner);
    if (EditDane(m_owner))
        gridKlient->ShowDane(m_owner);
}

// Saves in two phases: first the required texts, the numbers, amounts and dates are read and
// checked, then the car is written. Registration, make and model must hold more than blanks; body
// and engine numbers may be empty as far as the checks here go.
void TeNowySamochodWarsztatowy::bZapiszClick()
{
    const QString registration = eNumerRej->currentText().trimmed();
    const QString body = eNumerNadwozia->currentText().trimmed();
    const QString engine = eNumerSilnika->currentText().trimmed();
    RaiseIf(registration.isEmpty(), QStringLiteral(u"Musisz podać numer rejestracyjny samochodu!"));
    RaiseIf(eMarka->currentText().trimmed().isEmpty(), QStringLiteral(u"Musisz podać markę samochodu!"));
    RaiseIf(eModel->currentText().trimmed().isEmpty(), QStringLiteral(u"Musisz podać model samochodu!"));
    // every number and date read first: a text that is none stops before anything changes
    int integers[std::size(kIntegers)];
    // Values wait in arrays that run parallel to the tables, so reading and storing must use the
    // same index: integers[3] comes from ePrzegladCoKM and later goes to SetServiceEveryKm.
    for (size_t i = 0; i < std::size(kIntegers); ++i)
        integers[i] = (this->*kIntegers[i].Edit)->CheckedInteger();
    Money amounts[std::size(kCarAmounts)];
    for (size_t i = 0; i < std::size(kCarAmounts); ++i)
        amounts[i] = (this->*kCarAmounts[i].Edit)->CheckedValue();
    TDateTime dates[std::size(kCarDates)];
    for (size_t i = 0; i < std::size(kCarDates); ++i)
        dates[i] = (this->*kCarDates[i].Edit)->CheckedDate();
    // The grid is read after the checked fields, so a number that fails above leaves m_owner alone
    // too.
    gridKlient->ReadDane(m_owner);

    TSamochodWarsztatowy *car = m_car;
    tVqxList &cars = WorkshopCarsListOrError();
    if (!car) {
        // Both checks come before the car is created, so a refusal leaves no half-made car in the
        // list. A car that already exists skips this branch and goes straight to the storing.
        RequireNewWorkshopCar(registration, body, engine);
        RaiseIf(!GetOrCreateCurrentUser(), QStringLiteral(u"Nie ma danych firmy!"));
        car = new TSamochodWarsztatowy;
        cars.Add(car);
        // Remembered at once: should a later step raise and the user save again, the second
        // attempt writes to this car instead of adding another one.
        m_car = car;
    }
    // Done for an edited car as well as for a new one, so after a save the base stands on the car
    // just written.
    cars.SetCurrent(car);
    car->Dane = m_owner;
    car->SetRegistrationNumber(registration);
    car->SetMake(eMarka->currentText().trimmed());
    car->SetModel(eModel->currentText().trimmed());
    car->SetBodyNumber(body);
    car->SetEngineNumber(engine);
    car->SetLorry(cbCiezarowy->isChecked());
    for (size_t i = 0; i < std::size(kIntegers); ++i)
        (car->*kIntegers[i].Set)(integers[i]);
    for (size_t i = 0; i < std::size(kCarAmounts); ++i)
        (car->*kCarAmounts[i].Set)(amounts[i]);
    for (size_t i = 0; i < std::size(kCarDates); ++i)
        (car->*kCarDates[i].Set)(dates[i]);
    // Called once, after the last setter, when the car already holds its complete new state.
    car->Changed();
    // The texts are remembered after the car has been stored, so input refused by the checks above
    // does not get this far. Each combo goes with the same dictionary it was created on.
    Remember(eNumerRej, TWorkshopDictionary::NumeryRej);
    Remember(eMarka, TWorkshopDictionary::Marki);
    Remember(eModel, TWorkshopDictionary::Modele);
    Remember(eNumerNadwozia, TWorkshopDictionary::NumeryNadwozia);
    Remember(eNumerSilnika, TWorkshopDictionary::NumerySilnika);
    SetModalResult(mrOk);
}

namespace {

// A null car means a new one. The form is gone on return, so the caller finds a newly made car as
// the current one of the base, not through Car().
bool RunCarDialog(TSamochodWarsztatowy *car)
{
    TeNowySamochodWarsztatowy form(car);
    return form.ShowModal() == mrOk;
}

} // namespace

// Null has to stop here: passed on, it would open the dialog for a new car after asking for the
// Edit right instead of Add.
bool EditWorkshopCar(TSamochodWarsztatowy *car)
{
    if (!car)
        return false;
    RequireRight(&WorkshopCarsListOrError(), TRight::Edit);
    return RunCarDialog(car);
}

// Add is asked before the dialog opens, so nobody fills in a form that the right would then
// refuse.
bool NewWorkshopCar()
{
    RequireRight(&WorkshopCarsListOrError(), TRight::Add);
    return RunCarDialog(nullptr);
}
