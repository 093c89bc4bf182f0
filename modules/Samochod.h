#pragma once
// Cars and their mileage log ("Samochody 2.dat", data kind 35): a car with
// its owner, its trips and costs month by month and its month records, and
// the year settlement that works out the amount of each month the book may
// take as vehicle-use cost. The fixed routes ("Stałe trasy.dat", kind 38)
// feed the route picker.
//
// The log keeps fixed slots for the years 2002 to 2010 only: CarMonth is the
// one way to a month's lists and record, and refuses any other year with the
// window message (a later year needs a new stored layout).
#include "data/GenericItems.h"
#include "data/ReservedBytes.h"

#include <array>
#include <memory>

class tVqxList;

inline constexpr int kCarFirstYear = 2002;
inline constexpr int kCarLastYear = 2010;
inline constexpr int kCarMonthCount = (kCarLastYear - kCarFirstYear + 1) * 12;

// One month of a car's log as stored: 280 bytes, little-endian, each field at
// its own offset (see Read/WriteCarMonthRecord); the reserved bytes are kept
// as read.
struct CarMonthRecord {
    static constexpr int Size = 280;
    Money Costs;          // 0: the month's cost entries
    Money Allowance;      // 8: the month's mileage allowance (the trips' costs)
    Money ToBook;         // 16: the amount to book for the month
    quint8 Reserved24 = 0;
    quint8 ClosedByte = 0; // 25: 0 open, 1 closed (kept as read)
    std::array<quint8, 2> Reserved26{};
    qint32 Km = 0;         // 28: the month's kilometres
    qint32 KmYear = 0;     // 32: kilometres from the start of the year
    Money CostsYear;       // 36: costs from the start of the year
    Money AllowanceYear;   // 44: allowance from the start of the year
    TReservedBytes<228> Reserved52;

    bool Closed() const { return ClosedByte != 0; }
    void SetClosed(bool closed) { ClosedByte = closed ? 1 : 0; }
};
void ReadCarMonthRecord(CarMonthRecord &record, const quint8 *raw);
void WriteCarMonthRecord(const CarMonthRecord &record, quint8 *raw);

// The common base of the trip, route and cost entries.
class TGenKilometrowka : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()

    // The name of the trip, route or cost.
    QString Name() const { return GetStr(1); }
    void SetName(const QString &v) { SetStr(1, v); }
    QString Comment() const { return GetStr(2); }
    void SetComment(const QString &v) { SetStr(2, v); }
    // Routes and trips: the place of departure, the destination, the purpose.
    QString Departure() const { return GetStr(3); }
    void SetDeparture(const QString &v) { SetStr(3, v); }
    QString Destination() const { return GetStr(4); }
    void SetDestination(const QString &v) { SetStr(4, v); }
    QString Purpose() const { return GetStr(5); }
    void SetPurpose(const QString &v) { SetStr(5, v); }
    // The description for tax purposes.
    QString TaxDescription() const { return GetStr(6); }
    void SetTaxDescription(const QString &v) { SetStr(6, v); }
    // Costs: the document (invoice or receipt number) and the seller.
    QString Document() const { return GetStr(7); }
    void SetDocument(const QString &v) { SetStr(7, v); }
    QString Seller() const { return GetStr(8); }
    void SetSeller(const QString &v) { SetStr(8, v); }
    // Routes and trips: the distance in km.
    qint32 Distance() const { return GetInt(1); }
    void SetDistance(qint32 v) { SetInt(1, v); }
    // The cost of a trip (its mileage allowance), the amount of a cost.
    Money Amount() const { return GetCurr(1); }
    void SetAmount(Money v) { SetCurr(1, v); }
    // Routes and trips: the rate per km.
    Money Rate() const { return GetCurr(3); }
    void SetRate(Money v) { SetCurr(3, v); }
    bool Private() const { return GetBool(1); }
    void SetPrivate(bool v) { SetBool(1, v); }
    // Booked: the entry may be neither changed, removed nor cancelled.
    bool Booked() const { return GetBool(2); }
    void SetBooked(bool v) { SetBool(2, v); }
    // Made automatically: the entry may not be cancelled.
    bool Automatic() const { return GetBool(3); }
    void SetAutomatic(bool v) { SetBool(3, v); }
    bool Cancelled() const { return GetBool(7); }
    void SetCancelled(bool v) { SetBool(7, v); }
    // The date of a trip or a cost.
    TDateTime EntryDate() const { return GetDate(1); }
    void SetEntryDate(TDateTime v) { SetDate(1, v); }
};

// A fixed route. s[1] name, s[2] comment, s[3] departure, s[4] destination,
// s[5] purpose, s[6] description for tax purposes, i[1] distance in km,
// b[1] private, b[2] booked, b[3] made automatically, b[7] cancelled,
// c[1] cost of the trip, c[3] rate per km.
class TStalaTrasa : public TGenKilometrowka {
public:
    VQX_DECLARE_CLASS()
    QString OpisHtmlDoListy() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
};

// A trip: the route's fields and d[1] the date of the trip.
class TWpisPrzebiegu : public TStalaTrasa {
public:
    VQX_DECLARE_CLASS()
    QString OpisHtmlDoListy() const override;
    // Fills an empty tax description with the name first (the entry is then
    // changed).
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
};

// A cost of a car. s[1] name, s[2] comment, s[6] description for tax
// purposes, s[7] document, s[8] seller, b[1] private, b[2] booked, b[3] made
// automatically, b[7] cancelled, c[1] amount, d[1] date.
class TKosztSamochodu : public TGenKilometrowka {
public:
    VQX_DECLARE_CLASS()
    QString OpisHtmlDoListy() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
};

// A car. ms[0] name, ms[1] registration number, ms[2] make and model, ms[3]
// body number, ms[4] engine number; md[1] first registration, md[3]
// inspection until, md[4] insurance until, md[5] last service, md[6] date of
// the odometer reading, md[9] next service; mc[1] insurance sum, mc[5]
// mileage rate per km; mi[1] capacity, mi[2] seats, mi[3] load in kg, mi[4]
// odometer, mi[5] service every months, mi[6] service every km, mi[8]
// employee lump sum; mb[1] used, mb[2] lorry, mb[5] fixed asset.
//
// Stored after the mega item: the owner, ten reserved lists, 2001 reserved
// bytes, the 108 month records (30240 bytes), then for each year and month
// the costs, the trips and two reserved lists. Every list is made on first
// use; one never made is stored as an empty list body, so a car without
// entries holds little more than its record.
class TSamochod : public tVqxMegaItem {
public:
    VQX_DECLARE_CLASS()
    static constexpr int ReservedListCount = 10;
    static constexpr int ListsPerMonth = 4;
    TSamochod();
    ~TSamochod() override;

    TDane Dane; // the owner
    TReservedBytes<2001> Rezerwa;

    QString Name() const { return GetMStr(0); }
    void SetName(const QString &v) { SetMStr(0, v); }
    QString RegistrationNumber() const { return GetMStr(1); }
    void SetRegistrationNumber(const QString &v) { SetMStr(1, v); }
    QString MakeAndModel() const { return GetMStr(2); }
    void SetMakeAndModel(const QString &v) { SetMStr(2, v); }
    // The body (VIN) number.
    QString BodyNumber() const { return GetMStr(3); }
    void SetBodyNumber(const QString &v) { SetMStr(3, v); }
    QString EngineNumber() const { return GetMStr(4); }
    void SetEngineNumber(const QString &v) { SetMStr(4, v); }
    TDateTime FirstRegistration() const { return GetMDate(1); }
    void SetFirstRegistration(TDateTime v) { SetMDate(1, v); }
    // The technical inspection is valid until.
    TDateTime InspectionUntil() const { return GetMDate(3); }
    void SetInspectionUntil(TDateTime v) { SetMDate(3, v); }
    TDateTime InsuranceUntil() const { return GetMDate(4); }
    void SetInsuranceUntil(TDateTime v) { SetMDate(4, v); }
    TDateTime LastService() const { return GetMDate(5); }
    void SetLastService(TDateTime v) { SetMDate(5, v); }
    // The date of the odometer reading.
    TDateTime OdometerDate() const { return GetMDate(6); }
    void SetOdometerDate(TDateTime v) { SetMDate(6, v); }
    TDateTime NextService() const { return GetMDate(9); }
    void SetNextService(TDateTime v) { SetMDate(9, v); }
    Money InsuranceSum() const { return GetMCurr(1); }
    void SetInsuranceSum(Money v) { SetMCurr(1, v); }
    // The mileage rate per km, in złoty.
    Money MileageRate() const { return GetMCurr(5); }
    void SetMileageRate(Money v) { SetMCurr(5, v); }
    // The engine capacity in ccm.
    qint32 Capacity() const { return GetMInt(1); }
    void SetCapacity(qint32 v) { SetMInt(1, v); }
    qint32 Seats() const { return GetMInt(2); }
    void SetSeats(qint32 v) { SetMInt(2, v); }
    // The load capacity in kg.
    qint32 Load() const { return GetMInt(3); }
    void SetLoad(qint32 v) { SetMInt(3, v); }
    // The odometer reading in km.
    qint32 Odometer() const { return GetMInt(4); }
    void SetOdometer(qint32 v) { SetMInt(4, v); }
    qint32 ServiceEveryMonths() const { return GetMInt(5); }
    void SetServiceEveryMonths(qint32 v) { SetMInt(5, v); }
    qint32 ServiceEveryKm() const { return GetMInt(6); }
    void SetServiceEveryKm(qint32 v) { SetMInt(6, v); }
    // The employee lump sum (stored and shown only).
    qint32 EmployeeLumpSum() const { return GetMInt(8); }
    void SetEmployeeLumpSum(qint32 v) { SetMInt(8, v); }
    bool Used() const { return GetMBool(1); }
    void SetUsed(bool v) { SetMBool(1, v); }
    bool Lorry() const { return GetMBool(2); }
    void SetLorry(bool v) { SetMBool(2, v); }
    bool FixedAsset() const { return GetMBool(5); }
    void SetFixedAsset(bool v) { SetMBool(5, v); }

    // The month record of slot 0..107 (year 2002 January first).
    CarMonthRecord &Record(int slot) { return m_records[size_t(slot)]; }
    const CarMonthRecord &Record(int slot) const { return m_records[size_t(slot)]; }
    // List kind 0 costs, 1 trips, 2 and 3 reserved of slot 0..107: made on
    // first use, or nullptr when not made (ListIfMade).
    tVqxList &MonthList(int slot, int kind);
    tVqxList *MonthListIfMade(int slot, int kind) const;
    // Reserved list 0..9, as the month lists.
    tVqxList &ReservedList(int index);

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString ExportRow(QChar separator) const override;
    QString ExportHeader(QChar separator) const override;
    QString OpisHtmlDoListy() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The mega item's copy and, from another car, the owner; lists and
    // month records are not copied.
    void CopyDataFrom(const tVqxObject *other) override;
    bool IsSame(const TvqxGenericItem *other) const override;

private:
    std::array<CarMonthRecord, kCarMonthCount> m_records;
    std::array<std::unique_ptr<tVqxList>, ReservedListCount> m_reservedLists;
    std::array<std::unique_ptr<tVqxList>, kCarMonthCount * ListsPerMonth> m_monthLists;
};

// A month of a car's log: its record and its two lists.
class TCarMonth {
public:
    TCarMonth(TSamochod &car, int slot) : Record(car.Record(slot)), m_car(car), m_slot(slot) {}
    CarMonthRecord &Record;
    // The month's costs and trips, made on first use.
    tVqxList &Costs() const { return m_car.MonthList(m_slot, 0); }
    tVqxList &Trips() const { return m_car.MonthList(m_slot, 1); }
    // The same without making them: nullptr when there are none.
    tVqxList *CostsIfMade() const { return m_car.MonthListIfMade(m_slot, 0); }
    tVqxList *TripsIfMade() const { return m_car.MonthListIfMade(m_slot, 1); }

private:
    TSamochod &m_car;
    int m_slot;
};

// The month (1..12) of a year of the car's log. A year outside 2002..2010
// raises "Ewidencja przebiegu pojazdów obejmuje lata 2002-2010. Rok %d jest
// poza nią."; a month outside 1..12 raises as well.
TCarMonth CarMonth(TSamochod &car, int year, int month);
// The month of a date; the same refusal for dates of other years.
TCarMonth CarMonthOfDate(TSamochod &car, TDateTime date);
// Files a trip or a cost entry into the costs or trips list of the month of
// its date (the car takes it over); refused as CarMonthOfDate, the entry
// then freed. The entry as filed.
TGenKilometrowka *AddCarEntry(TSamochod &car, std::unique_ptr<TGenKilometrowka> entry);

// The year settlement: for each month the costs, the allowance and the
// kilometres, their running totals from the start of the year, and the
// amount to book (the lesser of the running costs and allowance less what
// earlier months booked, never below 0). Every entry counts, cancelled and
// private ones too. A closed month keeps its record, but its recomputed
// amount counts among the booked ones. Marks the car changed.
void RecalculateCarYear(TSamochod &car, int year);
// The same for CurrentCar; nothing without one.
void RecalculateCarYear(int year);

// The car the dialogs and modules work on (nullptr at start).
TSamochod *&CurrentCar();
// The route the route picker gave last (nullptr before).
TStalaTrasa *&LastFixedRoute();

// The cars list (kind 35) and the fixed-route list (kind 38); nullptr before
// the data layer started.
tVqxList *CarsList();
tVqxList *FixedRoutesList();

// The first car whose registration number equals text ignoring case, or nullptr.
TSamochod *FindCarByRegistration(const QString &text);
// What the route picker offers: from the last route of the list backwards,
// at most 201 routes, each its list description and "<hr>".
TStringsWithObjects FixedRouteChoices();
// The route picker; Cancel raises "Nie wybrałeś trasy!". The chosen route
// becomes LastFixedRoute.
TStalaTrasa *PickFixedRoute();

// The stream classes 10277, 10278, 10279 and 13276; then the two lists are
// made and the book's cars source is registered when the data layer starts.
void RegisterCarClasses();
void StartCarLists();
void FreeCarLists();
