#pragma once
// The car workshop's data: repair orders ("Zlecenia Warsztatowe 2.dat", data
// kind 46, and their archive "ArchiwumWarsztatu.dat", kind 47), the
// workshop's car base ("Samochody Warsztatowe 2.dat", kind 48) and the eight
// dictionary lists of the dialogs and filters, with the operations the
// workshop dialogs and modules call.
//
// The workshop's cars are the clients' vehicles; the firm's own fleet with
// its mileage log is TSamochod (modules/Samochod.h), a different record.
//
// The two records keep the engine and body numbers in opposite fields: an
// order has the engine in bs4 and the body in bs5, a car the body in bs4 and
// the engine in bs5. Every copy and comparison between them crosses them.
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/SubListBodies.h"
#include "data/VqxList.h"
#include "modules/ModulesParts.h"

#include <QString>
#include <QStringList>

class TFaktura;
class TVqxStringList;

class TZlecenieWarsztatowe;
class TSamochodWarsztatowy;

// The fields of a repair order (z…) and of a workshop car (s…), each named
// for its own class.
struct WorkshopOrderField {
    using SlotClasses = TvqxSlotClasses<TZlecenieWarsztatowe>;
    // Order: big strings.
    static constexpr TvqxSlot<WorkshopOrderField> zNumer = 0, zNumerRej = 1, zMarka = 2, zModel = 3, zNrSilnika = 4,
                                                  zNrNadwozia = 5, zNrFaktury = 6, zAwaria = 7, zRodzajPrzegladu = 8,
                                                  zDoWykonania = 12, zUwagi = 13, zMechanik = 14;
    // Order: big integer, money, booleans and dates.
    static constexpr TvqxSlot<WorkshopOrderField> zStanLicznika = 3;
    static constexpr TvqxSlot<WorkshopOrderField> zKosztSzacunkowy = 1, zKosztMaksymalny = 2, zWartoscEurotax = 3;
    static constexpr TvqxSlot<WorkshopOrderField> zZakonczone = 1, zPrzelewem = 2, zGwarancyjna = 3, zZaplacone = 4,
                                                  zCzekaNaCzesci = 5, zFaktura = 6, zMoznaNieZgloszone = 7, zPrzeglad = 8,
                                                  zCenyBrutto = 9, zJazdaProbna = 11;
    static constexpr TvqxSlot<WorkshopOrderField> zData = 1, zTermin = 2, zDataWykonania = 3, zDataFaktury = 4,
                                                  zTerminPlatnosci = 5, zDataZaplaty = 6;
};
struct WorkshopCarField {
    using SlotClasses = TvqxSlotClasses<TSamochodWarsztatowy>;
    // Car: big strings, integers, money, boolean and dates.
    static constexpr TvqxSlot<WorkshopCarField> sNumerRej = 1, sMarka = 2, sModel = 3, sNrNadwozia = 4, sNrSilnika = 5;
    static constexpr TvqxSlot<WorkshopCarField> sPojemnosc = 1, sStanLicznika = 4, sPrzegladCoMcy = 5, sPrzegladCoKm = 6,
                                                sRokProdukcji = 7;
    static constexpr TvqxSlot<WorkshopCarField> sSumaPolisy = 1, sWartoscEurotax = 2;
    static constexpr TvqxSlot<WorkshopCarField> sCiezarowy = 1;
    static constexpr TvqxSlot<WorkshopCarField> sDataRejestracji = 1, sBadanieDo = 3, sUbezpieczenieDo = 4,
                                                sOstatniPrzeglad = 5, sStanLicznikaData = 6, sPrzegladDo = 9;
};
struct warsztat : WorkshopOrderField, WorkshopCarField {};

// A repair order for one vehicle of one client. Stored: the big record, the
// client, then four line lists as nested list bodies: parts, labour and two
// lists nothing fills (kept as read). Lines are TTowaryItem; a labour line
// has b[0] (service) set.
class TZlecenieWarsztatowe : public tVqxBigItem {
public:
    VQX_DECLARE_CLASS()
    VQX_BIG_SLOTS(TZlecenieWarsztatowe, tVqxBigItem)
    TZlecenieWarsztatowe();
    ~TZlecenieWarsztatowe() override;

    TDane Dane; // the client
    tVqxList &Czesci() const { return *m_czesci; }
    tVqxList &Uslugi() const { return *m_uslugi; }

    QString Number() const { return GetBStr(warsztat::zNumer); }
    void SetNumber(const QString &v) { SetBStr(warsztat::zNumer, v); }
    QString Registration() const { return GetBStr(warsztat::zNumerRej); }
    void SetRegistration(const QString &v) { SetBStr(warsztat::zNumerRej, v); }
    QString Make() const { return GetBStr(warsztat::zMarka); }
    void SetMake(const QString &v) { SetBStr(warsztat::zMarka, v); }
    QString Model() const { return GetBStr(warsztat::zModel); }
    void SetModel(const QString &v) { SetBStr(warsztat::zModel, v); }
    QString EngineNumber() const { return GetBStr(warsztat::zNrSilnika); }
    void SetEngineNumber(const QString &v) { SetBStr(warsztat::zNrSilnika, v); }
    // The body number (VIN).
    QString BodyNumber() const { return GetBStr(warsztat::zNrNadwozia); }
    void SetBodyNumber(const QString &v) { SetBStr(warsztat::zNrNadwozia, v); }
    // The number of the invoice made from the order.
    QString InvoiceNumber() const { return GetBStr(warsztat::zNrFaktury); }
    void SetInvoiceNumber(const QString &v) { SetBStr(warsztat::zNrFaktury, v); }
    // The damage as the client reported it.
    QString Fault() const { return GetBStr(warsztat::zAwaria); }
    void SetFault(const QString &v) { SetBStr(warsztat::zAwaria, v); }
    QString InspectionKind() const { return GetBStr(warsztat::zRodzajPrzegladu); }
    void SetInspectionKind(const QString &v) { SetBStr(warsztat::zRodzajPrzegladu, v); }
    QString WorkToDo() const { return GetBStr(warsztat::zDoWykonania); }
    void SetWorkToDo(const QString &v) { SetBStr(warsztat::zDoWykonania, v); }
    QString Remarks() const { return GetBStr(warsztat::zUwagi); }
    void SetRemarks(const QString &v) { SetBStr(warsztat::zUwagi, v); }
    QString Mechanic() const { return GetBStr(warsztat::zMechanik); }
    void SetMechanic(const QString &v) { SetBStr(warsztat::zMechanik, v); }
    // The odometer reading in km.
    qint32 Odometer() const { return GetBInt(warsztat::zStanLicznika); }
    void SetOdometer(qint32 v) { SetBInt(warsztat::zStanLicznika, v); }
    Money EstimatedCost() const { return GetBCurr(warsztat::zKosztSzacunkowy); }
    void SetEstimatedCost(Money v) { SetBCurr(warsztat::zKosztSzacunkowy, v); }
    Money MaximumCost() const { return GetBCurr(warsztat::zKosztMaksymalny); }
    void SetMaximumCost(Money v) { SetBCurr(warsztat::zKosztMaksymalny, v); }
    // The vehicle value by the Eurotax catalogue.
    Money EurotaxValue() const { return GetBCurr(warsztat::zWartoscEurotax); }
    void SetEurotaxValue(Money v) { SetBCurr(warsztat::zWartoscEurotax, v); }
    // Paid by bank transfer (else cash).
    bool ByTransfer() const { return GetBBool(warsztat::zPrzelewem); }
    void SetByTransfer(bool v) { SetBBool(warsztat::zPrzelewem, v); }
    bool WarrantyRepair() const { return GetBBool(warsztat::zGwarancyjna); }
    void SetWarrantyRepair(bool v) { SetBBool(warsztat::zGwarancyjna, v); }
    bool Paid() const { return GetBBool(warsztat::zZaplacone); }
    void SetPaid(bool v) { SetBBool(warsztat::zZaplacone, v); }
    bool WaitingForParts() const { return GetBBool(warsztat::zCzekaNaCzesci); }
    void SetWaitingForParts(bool v) { SetBBool(warsztat::zCzekaNaCzesci, v); }
    bool Invoiced() const { return GetBBool(warsztat::zFaktura); }
    void SetInvoiced(bool v) { SetBBool(warsztat::zFaktura, v); }
    // Work not reported may be done.
    bool UnreportedAllowed() const { return GetBBool(warsztat::zMoznaNieZgloszone); }
    void SetUnreportedAllowed(bool v) { SetBBool(warsztat::zMoznaNieZgloszone, v); }
    bool InspectionOrdered() const { return GetBBool(warsztat::zPrzeglad); }
    void SetInspectionOrdered(bool v) { SetBBool(warsztat::zPrzeglad, v); }
    bool GrossPrices() const { return GetBBool(warsztat::zCenyBrutto); }
    void SetGrossPrices(bool v) { SetBBool(warsztat::zCenyBrutto, v); }
    // The client agrees to a test drive.
    bool TestDrive() const { return GetBBool(warsztat::zJazdaProbna); }
    void SetTestDrive(bool v) { SetBBool(warsztat::zJazdaProbna, v); }
    TDateTime OrderDate() const { return GetBDate(warsztat::zData); }
    void SetOrderDate(TDateTime v) { SetBDate(warsztat::zData, v); }
    TDateTime Deadline() const { return GetBDate(warsztat::zTermin); }
    void SetDeadline(TDateTime v) { SetBDate(warsztat::zTermin, v); }
    TDateTime CompletionDate() const { return GetBDate(warsztat::zDataWykonania); }
    void SetCompletionDate(TDateTime v) { SetBDate(warsztat::zDataWykonania, v); }
    TDateTime InvoiceDate() const { return GetBDate(warsztat::zDataFaktury); }
    void SetInvoiceDate(TDateTime v) { SetBDate(warsztat::zDataFaktury, v); }
    TDateTime PaymentDue() const { return GetBDate(warsztat::zTerminPlatnosci); }
    void SetPaymentDue(TDateTime v) { SetBDate(warsztat::zTerminPlatnosci, v); }
    TDateTime PaymentDate() const { return GetBDate(warsztat::zDataZaplaty); }
    void SetPaymentDate(TDateTime v) { SetBDate(warsztat::zDataZaplaty, v); }
    bool Finished() const { return GetBBool(warsztat::zZakonczone); }
    // Sets the finished flag; an order that becomes finished takes today as
    // its completion date (bd3), one finished already keeps its date.
    void SetFinished(bool finished);

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    void GetStdDane(TvqxStdDane &dane) const override;
    // "Zlecenie %s (%s) %s, %s": number, order date, registration, client ID.
    QString GetKrotkaNazwa() const override;
    // Three lines of markup, data texts escaped.
    QString OpisHtmlDoListy() const override;
    // The order dialog on this order (EditWorkshopOrder).
    bool Edytuj() override;
    // The KEY=value fields of the dossier template.
    void FillStdPola(QStringList &strings) const override;
    // The big item's fields and, from another order, the client; no lines.
    void CopyDataFrom(const tVqxObject *other) override;

    // Make, model, engine and body number joined by "<br>" (escaped).
    QString VehicleText() const;
    Money PartsNet() const;
    Money ServicesNet() const;
    Money NetTotal() const;
    Money GrossTotal() const;
    // The receipt "Kwit " + number, two copies; true when printed.
    bool PrintReceipt();
    // The dossier from "warsztat_wzorzec_dossier_zlecenia*.vqx"; true when printed.
    bool PrintDossier();
    // The invoice (or bill with TylkoRachunki) of a finished order through
    // the document editor; true when one was made and recorded here.
    bool CreateInvoice();
    // The invoice the last CreateInvoice made (owned by the invoices list;
    // not stored).
    TFaktura *OstatniaFaktura = nullptr;

private:
    TVqxSubList m_czesci;
    TVqxSubList m_uslugi;
    TVqxSubList m_trzecia;
    TVqxSubList m_czwarta;
};

// A car of the workshop's base with its owner.
class TSamochodWarsztatowy : public tVqxBigItem {
public:
    VQX_DECLARE_CLASS()
    VQX_BIG_SLOTS(TSamochodWarsztatowy, tVqxBigItem)
    TDane Dane; // the owner

    QString RegistrationNumber() const { return GetBStr(warsztat::sNumerRej); }
    void SetRegistrationNumber(const QString &v) { SetBStr(warsztat::sNumerRej, v); }
    QString BodyNumber() const { return GetBStr(warsztat::sNrNadwozia); }
    void SetBodyNumber(const QString &v) { SetBStr(warsztat::sNrNadwozia, v); }
    QString EngineNumber() const { return GetBStr(warsztat::sNrSilnika); }
    void SetEngineNumber(const QString &v) { SetBStr(warsztat::sNrSilnika, v); }
    QString Make() const { return GetBStr(warsztat::sMarka); }
    void SetMake(const QString &v) { SetBStr(warsztat::sMarka, v); }
    QString Model() const { return GetBStr(warsztat::sModel); }
    void SetModel(const QString &v) { SetBStr(warsztat::sModel, v); }
    // The engine capacity in ccm.
    qint32 Capacity() const { return GetBInt(warsztat::sPojemnosc); }
    void SetCapacity(qint32 v) { SetBInt(warsztat::sPojemnosc, v); }
    // The odometer reading in km.
    qint32 Odometer() const { return GetBInt(warsztat::sStanLicznika); }
    void SetOdometer(qint32 v) { SetBInt(warsztat::sStanLicznika, v); }
    qint32 ServiceEveryMonths() const { return GetBInt(warsztat::sPrzegladCoMcy); }
    void SetServiceEveryMonths(qint32 v) { SetBInt(warsztat::sPrzegladCoMcy, v); }
    qint32 ServiceEveryKm() const { return GetBInt(warsztat::sPrzegladCoKm); }
    void SetServiceEveryKm(qint32 v) { SetBInt(warsztat::sPrzegladCoKm, v); }
    qint32 ProductionYear() const { return GetBInt(warsztat::sRokProdukcji); }
    void SetProductionYear(qint32 v) { SetBInt(warsztat::sRokProdukcji, v); }
    Money InsuranceSum() const { return GetBCurr(warsztat::sSumaPolisy); }
    void SetInsuranceSum(Money v) { SetBCurr(warsztat::sSumaPolisy, v); }
    // The value by the Eurotax catalogue.
    Money EurotaxValue() const { return GetBCurr(warsztat::sWartoscEurotax); }
    void SetEurotaxValue(Money v) { SetBCurr(warsztat::sWartoscEurotax, v); }
    bool Lorry() const { return GetBBool(warsztat::sCiezarowy); }
    void SetLorry(bool v) { SetBBool(warsztat::sCiezarowy, v); }
    TDateTime FirstRegistration() const { return GetBDate(warsztat::sDataRejestracji); }
    void SetFirstRegistration(TDateTime v) { SetBDate(warsztat::sDataRejestracji, v); }
    // The technical inspection is valid until.
    TDateTime InspectionUntil() const { return GetBDate(warsztat::sBadanieDo); }
    void SetInspectionUntil(TDateTime v) { SetBDate(warsztat::sBadanieDo, v); }
    TDateTime InsuranceUntil() const { return GetBDate(warsztat::sUbezpieczenieDo); }
    void SetInsuranceUntil(TDateTime v) { SetBDate(warsztat::sUbezpieczenieDo, v); }
    TDateTime LastService() const { return GetBDate(warsztat::sOstatniPrzeglad); }
    void SetLastService(TDateTime v) { SetBDate(warsztat::sOstatniPrzeglad, v); }
    // The date of the odometer reading.
    TDateTime OdometerDate() const { return GetBDate(warsztat::sStanLicznikaData); }
    void SetOdometerDate(TDateTime v) { SetBDate(warsztat::sStanLicznikaData, v); }
    TDateTime NextService() const { return GetBDate(warsztat::sPrzegladDo); }
    void SetNextService(TDateTime v) { SetBDate(warsztat::sPrzegladDo, v); }

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString ExportRow(QChar separator) const override;
    QString ExportHeader(QChar separator) const override;
    // "%s - %s %s": registration, make, model.
    QString GetKrotkaNazwa() const override;
    QString OpisHtmlDoListy() const override;
    void CopyDataFrom(const tVqxObject *other) override;
    bool IsSame(const TvqxGenericItem *other) const override;
};

// ---- Lists ------------------------------------------------------------------------------

// The lists (nullptr before the data layer started) and the same or the
// "Ta część programu jest niedostępna: …" error.
tVqxList *WorkshopOrdersList();
tVqxList *WorkshopArchiveList();
tVqxList *WorkshopCarsList();
tVqxList &WorkshopOrdersListOrError();
tVqxList &WorkshopArchiveListOrError();
tVqxList &WorkshopCarsListOrError();

// The dictionary lists, each bound to the combo boxes of its meaning.
enum class TWorkshopDictionary {
    NumeryRej,      // "Samochody-NumeryRej.dat"
    NumeryNadwozia, // "Samochody-NumeryNadwozia.dat"
    NumerySilnika,  // "Samochody-NumerySilnika.dat"
    Marki,          // "Samochody-Marki.dat"
    Modele,         // "Samochody-Modele.dat"
    Mechanicy,      // "Warsztat-Mechanicy.dat"
    Awarie,         // "Warsztat-Awarie.dat"
    Przeglady,      // "Warsztat-Przeglady.dat"
};
// Made on first use (after the data layer started); raises before.
TVqxStringList &WorkshopDictionary(TWorkshopDictionary which);

// ---- Cars -------------------------------------------------------------------------------

// The first car whose registration equals the text ignoring case; nullptr
// for an empty text or no match.
TSamochodWarsztatowy *FindWorkshopCarByRegistration(const QString &text);
// The same by registration, engine or body number; no match raises
// "Nie znalazłem samochodu o takim numerze …" with the text.
TSamochodWarsztatowy *FindWorkshopCarByRegistrationOrFail(const QString &text);
TSamochodWarsztatowy *FindWorkshopCarByEngineNumber(const QString &text);
TSamochodWarsztatowy *FindWorkshopCarByBodyNumber(const QString &text);
// The check of a new car: the first car of the base with the same body
// number, engine number or registration (each only when given, ignoring
// case) raises "Samochód o takich danych już istnieje w bazie!\r\n" + its
// description. except: a car not to compare with (the one edited).
void RequireNewWorkshopCar(const QString &registration, const QString &body, const QString &engine,
                           const TSamochodWarsztatowy *except = nullptr);

// The orders of the orders list (not the archive) that belong to the car:
// same registration, body number (order bs5) or engine number (order bs4),
// each only when the car has it, ignoring case.
QList<TZlecenieWarsztatowe *> RepairHistory(const TSamochodWarsztatowy &car);
// The history as a message list titled by the car; none raises
// "Ten samochód nie ma żadnej historii napraw!".
void ShowRepairHistory(TSamochodWarsztatowy *car);
// The car picked from the base (becomes the base's current car); cancel is
// the silent abort.
TSamochodWarsztatowy *ChooseWorkshopCar();
// Clears target and adds every car passing all given filters (substrings,
// ignoring case): number in registration, body or engine number; make;
// owner's row; model. target's count.
qsizetype FilterWorkshopCars(tVqxList &target, const QString &number, const QString &make, const QString &owner,
                             const QString &model);
// Adds a new car for every registration of the orders list that the base
// lacks (one per registration); reports "Ilość dopisanych samochodów: …"
// and "Ilość samochodów na liście: …". With ask, confirms first (no: 0).
// The number added.
int CopyWorkshopCarsFromOrders(bool ask);
// Asks "Czy usunąć ten samochód?" (default "Nie") and retires the car from
// the base; none chosen: "Nie zaznaczono żadnego samochodu!". True when
// removed. Asks the right to delete first.
bool DeleteWorkshopCar(TSamochodWarsztatowy *car);
// Relocks the base, orders it by registration, saves and unlocks it.
void SortWorkshopCarsByRegistration();

// ---- Links of the grids -----------------------------------------------------------------

// A link of a grid cell: "<A HREF=\"" + kind + ":" + value + "\">" + value +
// "</A>", the value escaped in both places; empty for an empty value.
QString WorkshopLink(QChar kind, const QString &value);
// Follows a link of the orders grid: the part before the first ':' (upper-
// cased) selects, everything after it is the value. "F": a duplicate of the
// invoice of that number; "K": the contractor dossier of the row's client;
// "M": "Mechanik: " + the name; "N", "R", "S": the repair history of the car
// found by body number, registration or engine number. False for any other
// link (left to the grid).
bool FollowWorkshopLink(const QString &href, TZlecenieWarsztatowe *rowOrder);

// ---- Orders -----------------------------------------------------------------------------

struct TWorkshopOrderFilter {
    // State pairs: both false switch the test off.
    bool Unfinished = true, Finished = true;
    bool Paid = true, Unpaid = true;
    bool Waiting = true, NotWaiting = true;
    TDateTime From = 0, To = 0; // 0: open end
    QString Client, Make, Model, Engine, Body, Registration, Mechanic;
    bool Archive = false;
};
bool WorkshopOrderMatches(const TZlecenieWarsztatowe &order, const TWorkshopOrderFilter &filter);
// Clears result (when given) and adds each passing order's list description
// with the order, the orders list first, then the archive when asked; the
// number of passing orders.
qsizetype SearchWorkshopOrders(TStringsWithObjects *result, const TWorkshopOrderFilter &filter);

// Entry points (each asks the user's right first). Edit: the order dialog
// on the order (ModulesServices().EditWorkshopOrder). New for a car: client,
// vehicle and Eurotax value from the car, the first free number of the
// workshop scheme without moving its counter; OK adds it. Clone: a new order
// from the source's fields, client and texts, with the first free number,
// unfinished, unpaid and without invoice data or lines; OK adds it.
bool EditWorkshopOrder(TZlecenieWarsztatowe *order);
bool NewOrderForCar(TSamochodWarsztatowy *car);
bool CloneWorkshopOrder(TZlecenieWarsztatowe *order);
// An order that NewOrderForCar / CloneWorkshopOrder would edit (not added).
std::unique_ptr<TZlecenieWarsztatowe> MakeOrderForCar(const TSamochodWarsztatowy &car);
std::unique_ptr<TZlecenieWarsztatowe> MakeOrderCopy(const TZlecenieWarsztatowe &source);
// Asks "Czy usunąć to zlecenie?" (default "Nie") and retires the order from
// the orders list; an archived order is refused with the message to move it
// back first. True when removed.
bool DeleteWorkshopOrder(TZlecenieWarsztatowe *order);
// The module's finish command: refuses a finished order or one waiting for
// parts, else finishes it (completion date today).
void FinishWorkshopOrder(TZlecenieWarsztatowe *order);
// Single moves (confirmed) and the bulk move of finished orders dated 90
// days ago or earlier (confirmed, reported). Both lists are committed
// together (each order in the one or in the other, never in both) and
// unlocked on every path, the main list locked again.
bool MoveWorkshopOrderToArchive(TZlecenieWarsztatowe *order);
bool MoveWorkshopOrderBack(TZlecenieWarsztatowe *order);
int ArchiveOldWorkshopOrders();
// Whether the order is in the archive list.
bool IsArchivedWorkshopOrder(const TZlecenieWarsztatowe *order);

// Stream classes 23136 and 23137, the lists when the data layer starts and
// the dossier template.
void RegisterWarsztatClasses();
void StartWorkshop();
void FreeWorkshop();
void RegisterWarsztat();
