#pragma once
// Domestic business trips ("Delegacje.dat", data kind 29). A trip (TDelegacja,
// stream class 10250) is a big item followed by the delegating firm and the
// delegated person (two party records), the person's tax data and 201
// reserved bytes kept as read.
//
// Trip fields are the accessors of TDelegacja over the big-block slots the
// TripField constants name; date 18 keeps the approved amount in złoty as a
// plain floating number (Zatwierdzono).
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/ReservedBytes.h"
#include "data/Services.h"
#include "data/TaxData.h"
#include "data/VqxList.h"

#include <array>

class TVqxStringList;

class TDelegacja;

// The trip's big-block fields, named.
struct TripField {
    using SlotClasses = TvqxSlotClasses<TDelegacja>;
    using Slot = TvqxSlot<TripField>;
    // strings
    static constexpr Slot Numer = 1, MiejsceWystawienia = 2, MiejsceDelegowania = 3, Cel = 4, SrodekTransportu = 5,
                          Uwagi = 6, Stanowisko = 7;
    // dates
    static constexpr Slot DataWystawienia = 1, TerminOd = 2, TerminDo = 3, DataWyplatyZaliczki = 4, TerminRozliczenia = 5,
                          DataRozliczenia = 6, DataWyplaty = 7, Zatwierdzono = 18;
    // money
    static constexpr Slot StawkaDiety = 0, ZaliczkaWnioskowana = 1, ZaliczkaUdzielona = 2, Przejazdy = 3, Diety = 4,
                          Noclegi = 5, DojazdyRyczalt = 6, NoclegiRyczalt = 7, InneWydatki = 8, Razem = 9, DoWyplaty = 10,
                          DoZwrotu = 11;
    // flags
    static constexpr Slot Rozliczona = 1;
    static constexpr Slot RyczaltDojazdy = 21, RyczaltNoclegi = 22, DietyPrzyznane = 23;

    // The fields of leg 0..2: departure and arrival place and means (strings
    // 11 + 3n, 12 + 3n, 13 + 3n), departure and arrival (dates 11 + 2n,
    // 12 + 2n), cost (money 15 + n), used (flag 11 + n), kilometres
    // (integer 2 + n). Another leg raises an error.
    static constexpr Slot LegFrom(int leg) { return 11 + 3 * CheckedLeg(leg); }
    static constexpr Slot LegTo(int leg) { return 12 + 3 * CheckedLeg(leg); }
    static constexpr Slot LegMeans(int leg) { return 13 + 3 * CheckedLeg(leg); }
    static constexpr Slot LegDeparture(int leg) { return 11 + 2 * CheckedLeg(leg); }
    static constexpr Slot LegArrival(int leg) { return 12 + 2 * CheckedLeg(leg); }
    static constexpr Slot LegCost(int leg) { return 15 + CheckedLeg(leg); }
    static constexpr Slot LegUsed(int leg) { return 11 + CheckedLeg(leg); }
    static constexpr Slot LegKm(int leg) { return 2 + CheckedLeg(leg); }

private:
    static constexpr int CheckedLeg(int leg)
    {
        if (leg < 0 || leg > 2)
            RaiseNoSuchLeg(leg);
        return leg;
    }
    [[noreturn]] static void RaiseNoSuchLeg(int leg);
};

// ---- The settlement, from a plain record ------------------------------------------------------

// The private-car rates per kilometre: 0,7846 zł above 900 ccm, else 0,4894 zł.
inline constexpr qint64 kKmRateAbove900Units = 7846;
inline constexpr qint64 kKmRateUpTo900Units = 4894;
// The per-diem rate a trip gets when it has none: 21,00 zł.
inline constexpr qint64 kDefaultPerDiemUnits = 210000;

struct TTripLeg {
    bool Used = false;         // the leg is part of the trip
    TDateTime Departure = 0;   // date plus time of day; 0 = not given
    TDateTime Arrival = 0;
    QString Means;             // means of transport of the leg
    Money Cost;                // the leg's cost field as typed or stored
    qint32 Km = 0;             // kilometres by private car
    bool PrivateCar = false;   // priced by kilometres (not stored with the trip)
    bool Above900 = false;     // engine above 900 ccm (not stored)
};

struct TTripSettlementInput {
    std::array<TTripLeg, 3> Legs;
    // With SpanTyped the span is Start..End as typed; otherwise it comes from
    // the used legs (earliest departure, latest arrival).
    bool SpanTyped = false;
    TDateTime Start = 0, End = 0;
    Money Stawka;           // per-diem rate
    bool Diety = false;     // per diems granted
    bool RyczaltNoclegi = false;
    bool RyczaltDojazdy = false;
    Money Noclegi;          // lodging by bills
    Money InneWydatki;      // other expenses
    Money Zaliczka;         // advance granted
    Money Zatwierdzono;     // amount approved for payment
};

struct TTripSettlement {
    TDateTime Start = 0, End = 0; // the span; 0 when not known
    int Days = 0, Hours = 0;      // its length (0 when the span is not known or reversed)
    int HalfPerDiems = 0;         // the number of per diems in halves (2,5 -> 5)
    int Nights = 0;
    // Each leg's cost field after pricing by kilometres (a leg priced by
    // private car gets RoundMoney(km × rate), others keep their cost), and
    // its means ("samochód prywatny" for a private-car leg without one).
    std::array<Money, 3> LegCosts{};
    std::array<QString, 3> LegMeans;
    // What each leg counts in the travel: its cost when used, else 0.
    std::array<Money, 3> LegCounted{};
    Money Diety, NoclegiRyczalt, DojazdyRyczalt;
    Money Przejazdy; // the used legs' costs + the commuting lump sum
    Money Razem;     // travel + per diems + lodging (bills and lump sum) + other
    Money DoWyplaty, DoZwrotu;

    // The number of per diems as an amount field shows it (2,5).
    Money PerDiemCount() const { return Money::FromUnits(qint64(HalfPerDiems) * 5000); }
};

// The one computation of a trip's settlement: the span counted in whole
// minutes, the per diems and nights, the mileage, the lump sums and the
// totals, each amount rounded once to the grosz. Raises only for amounts
// beyond the money range.
TTripSettlement ComputeTripSettlement(const TTripSettlementInput &input);
// RoundMoney(km × 0,7846) above 900 ccm, else RoundMoney(km × 0,4894).
Money MileageCost(qint32 km, bool above900);
// The travel of a trip: the costs of the used legs (a leg taken out of the
// trip keeps its cost but is not paid) + the commuting lump sum.
Money TravelOfUsedLegs(const std::array<Money, 3> &costs, const std::array<bool, 3> &used, Money commuting);

// ---- The trip -------------------------------------------------------------------------------

class TDelegacja : public tVqxBigItem {
public:
    VQX_DECLARE_CLASS()
    VQX_BIG_SLOTS(TDelegacja, tVqxBigItem)
    static constexpr int ReservedSize = 201;

    // A new trip: per-diem rate 21,00 zł.
    TDelegacja();
    ~TDelegacja() override;

    TDane Delegujacy;           // the delegating firm
    TDane Delegowany;           // the delegated person
    TSkarboweDane DaneSkarbowe; // the person's tax data
    TReservedBytes<ReservedSize> Rezerwa; // kept as read

    QString Number() const { return GetBStr(TripField::Numer); }
    bool Settled() const { return GetBBool(TripField::Rozliczona); }
    void SetNumber(const QString &v) { SetBStr(TripField::Numer, v); }
    void SetSettled(bool v) { SetBBool(TripField::Rozliczona, v); }
    QString IssuePlace() const { return GetBStr(TripField::MiejsceWystawienia); }
    void SetIssuePlace(const QString &v) { SetBStr(TripField::MiejsceWystawienia, v); }
    QString Destination() const { return GetBStr(TripField::MiejsceDelegowania); }
    void SetDestination(const QString &v) { SetBStr(TripField::MiejsceDelegowania, v); }
    QString Purpose() const { return GetBStr(TripField::Cel); }
    void SetPurpose(const QString &v) { SetBStr(TripField::Cel, v); }
    QString MeansOfTransport() const { return GetBStr(TripField::SrodekTransportu); }
    void SetMeansOfTransport(const QString &v) { SetBStr(TripField::SrodekTransportu, v); }
    QString Remarks() const { return GetBStr(TripField::Uwagi); }
    void SetRemarks(const QString &v) { SetBStr(TripField::Uwagi, v); }
    QString JobTitle() const { return GetBStr(TripField::Stanowisko); }
    void SetJobTitle(const QString &v) { SetBStr(TripField::Stanowisko, v); }
    TDateTime IssueDate() const { return GetBDate(TripField::DataWystawienia); }
    void SetIssueDate(TDateTime v) { SetBDate(TripField::DataWystawienia, v); }
    TDateTime TermFrom() const { return GetBDate(TripField::TerminOd); }
    void SetTermFrom(TDateTime v) { SetBDate(TripField::TerminOd, v); }
    TDateTime TermTo() const { return GetBDate(TripField::TerminDo); }
    void SetTermTo(TDateTime v) { SetBDate(TripField::TerminDo, v); }
    TDateTime AdvancePaymentDate() const { return GetBDate(TripField::DataWyplatyZaliczki); }
    void SetAdvancePaymentDate(TDateTime v) { SetBDate(TripField::DataWyplatyZaliczki, v); }
    TDateTime SettlementDeadline() const { return GetBDate(TripField::TerminRozliczenia); }
    void SetSettlementDeadline(TDateTime v) { SetBDate(TripField::TerminRozliczenia, v); }
    TDateTime SettlementDate() const { return GetBDate(TripField::DataRozliczenia); }
    void SetSettlementDate(TDateTime v) { SetBDate(TripField::DataRozliczenia, v); }
    TDateTime PayoutDate() const { return GetBDate(TripField::DataWyplaty); }
    void SetPayoutDate(TDateTime v) { SetBDate(TripField::DataWyplaty, v); }
    Money AllowanceRate() const { return GetBCurr(TripField::StawkaDiety); }
    void SetAllowanceRate(Money v) { SetBCurr(TripField::StawkaDiety, v); }
    Money AdvanceRequested() const { return GetBCurr(TripField::ZaliczkaWnioskowana); }
    void SetAdvanceRequested(Money v) { SetBCurr(TripField::ZaliczkaWnioskowana, v); }
    Money AdvanceGranted() const { return GetBCurr(TripField::ZaliczkaUdzielona); }
    void SetAdvanceGranted(Money v) { SetBCurr(TripField::ZaliczkaUdzielona, v); }
    Money Fares() const { return GetBCurr(TripField::Przejazdy); }
    void SetFares(Money v) { SetBCurr(TripField::Przejazdy, v); }
    Money Allowances() const { return GetBCurr(TripField::Diety); }
    void SetAllowances(Money v) { SetBCurr(TripField::Diety, v); }
    Money Lodging() const { return GetBCurr(TripField::Noclegi); }
    void SetLodging(Money v) { SetBCurr(TripField::Noclegi, v); }
    Money CommutingLumpSum() const { return GetBCurr(TripField::DojazdyRyczalt); }
    void SetCommutingLumpSum(Money v) { SetBCurr(TripField::DojazdyRyczalt, v); }
    Money LodgingLumpSum() const { return GetBCurr(TripField::NoclegiRyczalt); }
    void SetLodgingLumpSum(Money v) { SetBCurr(TripField::NoclegiRyczalt, v); }
    Money OtherExpenses() const { return GetBCurr(TripField::InneWydatki); }
    void SetOtherExpenses(Money v) { SetBCurr(TripField::InneWydatki, v); }
    Money Total() const { return GetBCurr(TripField::Razem); }
    void SetTotal(Money v) { SetBCurr(TripField::Razem, v); }
    Money ToPay() const { return GetBCurr(TripField::DoWyplaty); }
    void SetToPay(Money v) { SetBCurr(TripField::DoWyplaty, v); }
    Money ToRefund() const { return GetBCurr(TripField::DoZwrotu); }
    void SetToRefund(Money v) { SetBCurr(TripField::DoZwrotu, v); }
    bool CommutingAsLumpSum() const { return GetBBool(TripField::RyczaltDojazdy); }
    void SetCommutingAsLumpSum(bool v) { SetBBool(TripField::RyczaltDojazdy, v); }
    bool LodgingAsLumpSum() const { return GetBBool(TripField::RyczaltNoclegi); }
    void SetLodgingAsLumpSum(bool v) { SetBBool(TripField::RyczaltNoclegi, v); }
    bool AllowancesGranted() const { return GetBBool(TripField::DietyPrzyznane); }
    void SetAllowancesGranted(bool v) { SetBBool(TripField::DietyPrzyznane, v); }
    // Leg 0..2: departure and arrival place, means, departure and arrival
    // (date and time of day), cost, part of the trip, kilometres by private car.
    QString LegFrom(int leg) const { return GetBStr(TripField::LegFrom(leg)); }
    void SetLegFrom(int leg, const QString &v) { SetBStr(TripField::LegFrom(leg), v); }
    QString LegTo(int leg) const { return GetBStr(TripField::LegTo(leg)); }
    void SetLegTo(int leg, const QString &v) { SetBStr(TripField::LegTo(leg), v); }
    QString LegMeans(int leg) const { return GetBStr(TripField::LegMeans(leg)); }
    void SetLegMeans(int leg, const QString &v) { SetBStr(TripField::LegMeans(leg), v); }
    TDateTime LegDeparture(int leg) const { return GetBDate(TripField::LegDeparture(leg)); }
    void SetLegDeparture(int leg, TDateTime v) { SetBDate(TripField::LegDeparture(leg), v); }
    TDateTime LegArrival(int leg) const { return GetBDate(TripField::LegArrival(leg)); }
    void SetLegArrival(int leg, TDateTime v) { SetBDate(TripField::LegArrival(leg), v); }
    Money LegCost(int leg) const { return GetBCurr(TripField::LegCost(leg)); }
    void SetLegCost(int leg, Money v) { SetBCurr(TripField::LegCost(leg), v); }
    bool LegUsed(int leg) const { return GetBBool(TripField::LegUsed(leg)); }
    void SetLegUsed(int leg, bool v) { SetBBool(TripField::LegUsed(leg), v); }
    qint32 LegKm(int leg) const { return GetBInt(TripField::LegKm(leg)); }
    void SetLegKm(int leg, qint32 v) { SetBInt(TripField::LegKm(leg), v); }
    // Date 18 read and written through the floating złoty conversion.
    Money Approved() const;
    void SetApproved(Money amount);

    // The trip's fields as the settlement reads them (no private-car boxes:
    // they are not stored), and the results stored back (money 3, 4, 6, 7, 9,
    // 10, 11, the legs' costs and means; the trip marked changed on a real
    // change).
    TTripSettlementInput SettlementInput() const;
    void StoreSettlement(const TTripSettlement &settlement);

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString ExportRow(QChar separator) const override;
    QString ExportHeader(QChar separator) const override;
    void GetStdDane(TvqxStdDane &dane) const override;
    QString GetKrotkaNazwa() const override;
    // "Delegacja nr %s z dn. %s dla %s %s", data escaped.
    QString OpisHtmlDoListy() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The trip editor (TripSlots().EditTrip).
    bool Edytuj() override;
    void Drukuj() override;
    void CopyDataFrom(const tVqxObject *other) override;
    bool IsSame(const TvqxGenericItem *other) const override;

    // The trip order; the settlement (true when it went to the printer).
    void PrintTripOrder();
    bool PrintTripSettlement();
    // The settlement's table: the header row, a row per used leg (an empty
    // "|||" when leg 1 is not used), then the sum rows.
    QStringList TripSettlementRows() const;
    // The money documents of the trip; each raises its message when its
    // amount is 0 and gives true when a document was made.
    bool NewAdvanceTransfer();
    bool NewCostReturnTransfer();
    bool NewAdvanceReturnReceipt();
    bool NewAdvancePayout();
    bool NewCostReturnPayout();
    // Whole days of date 3 − date 2, plus 1.
    int TripDays() const;
    // "Delegacja nr %s z dn. %s" (data escaped); the one-line form.
    QString TripShortText() const;
    QString TripShortTextOneLine() const;
};

// ---- Slots ----------------------------------------------------------------------------------

// The trip editor, installed by the trip dialogs; raises "Ta część programu
// jest niedostępna: …" until then.
struct TTripSlots {
    // The editor on a trip; true on OK (the trip then holds the edits).
    TService<bool(TDelegacja &trip)> EditTrip{u"edycja delegacji"};
};
TTripSlots &TripSlots();

// ---- Lists and operations -------------------------------------------------------------------

// The trips list (kind 29); nullptr before the data layer started.
tVqxList *TripsList();
// The trips list ("Lista delegacji jest niedostępna!" when it is not there).
tVqxList &TripsListOrError();
// The trip the dialogs work on (nullptr at start).
TDelegacja *&CurrentTrip();
// The dictionary lists: 0 "Delegacje-Stanowiska.dat", 1
// "Delegacje-Miejsca.dat", 2 "Delegacje-Cele.dat", 3
// "Delegacje-SrodkiTransportu.dat"; nullptr before the data layer started.
enum TTripTextList { ttlStanowiska = 0, ttlMiejsca, ttlCele, ttlSrodkiTransportu, ttlCount };
TVqxStringList *TripTextList(int index);

// The next free trip number of the options' pattern (NumerDEL, the year of
// today): "D/1/2007" in an empty list.
QString NextTripNumber();
// The trip chooser; Cancel raises "Nie wybrałeś Delegacji!". The chosen trip
// becomes the current one.
TDelegacja *ChooseTrip(const QString &title);

// The new-trip dialog through the new-document registry (entry 2); true when
// a trip was made.
bool NewTrip();
// The editor on the trip; true on OK.
bool EditTrip(TDelegacja &trip);
// "Delegacja jest oznaczona jako rozliczona!" for a settled trip; else asks,
// and on Yes marks the trip settled with today's settlement date and opens
// the editor (the mark stays whatever the editor gives); true on Yes.
bool SettleTrip(TDelegacja &trip);
// Asks for a trip, makes a copy under the next free number, unsettled, and
// opens the editor on it; on OK the copy joins the trips list and is
// returned, on Cancel nothing is added (nullptr).
TDelegacja *CopyTrip();

// The filter of the trips module.
struct TTripFilter {
    QString Numer;
    bool Wstecz = false;           // newest first
    TDateTime Od = 0, Do = 0;      // issue dates; 0 = open
    bool TylkoNieRozliczone = false;
    QString Miejscowosc;           // in the destination
    QString Pracownik;             // in the person's party row
    // Each passing trip with its list text; without, with an empty text (a
    // grid that writes its rows itself needs none).
    bool ListTexts = true;
};
bool TripMatchesFilter(const TDelegacja &trip, const TTripFilter &filter);
void FilterTrips(tVqxList &list, TStringsWithObjects &out, const TTripFilter &filter);

// The stream class 10250; the lists are made when the data layer starts.
void RegisterTripClasses();
void StartTripLists();
void FreeTripLists();
