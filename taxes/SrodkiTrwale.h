#pragma once
// The firm's durable property: equipment (TWyposazenie, the list of kind 49,
// "Wyposażenie.dat") and fixed assets (TSrodekTrwaly, kind 50, "Środki
// trwałe.dat"). A fixed asset carries a depreciation schedule of up to 245
// monthly rows (THarmonogramAmortyzacji); the rows marked booked give the
// booked depreciation and the net book value.
//
// The fields of an item are the big-item fields its accessors name.
//
// Stored form of an item, in this order: the big item's blocks; a flag byte
// (1 is written; 0 read means no schedule follows and the schedule is zero);
// the schedule's 11,104 bytes (layout below, little-endian, written field by
// field); 198 reserved bytes; the supplier's party record.
//
// Schedule layout: 0 double start date (the rows begin the month after);
// 8 money initial value; 16 int32 months; 20 byte valid; 21..23 zero;
// 24 + 44 × i row i (i = 0..245): 0 double month, 8 eight unused bytes,
// 16 money depreciation, 24 money remaining, 32 money accumulated, 40 byte
// booked, 41..43 zero; 10848 byte degressive; 10849 byte one-off;
// 10850..10851 zero; 10852 money annual rate (percent); 10860 money
// coefficient; 10868 money depreciated before the register; 10876 228
// reserved bytes. Unused and reserved bytes are written back as read.
#include "core/Dane.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "data/GenericItems.h"
#include "data/OnDemand.h"
#include "data/ReservedBytes.h"

#include <array>

class tVqxList;
class tVqxStream;

inline constexpr int kHarmonogramRows = 246;     // stored rows
inline constexpr int kHarmonogramMaxMonths = 245; // rows that can be used
inline constexpr int kHarmonogramSize = 11104;    // stored bytes

struct TRataAmortyzacji {
    TDateTime Miesiac = 0;  // the month's first day
    qint64 Nieuzywane = 0;  // eight stored bytes nothing reads
    Money Rata;             // depreciation of the month
    Money Pozostalo;        // value remaining after the month
    Money Umorzenie;        // depreciation accumulated up to the month
    bool Zaksiegowana = false; // booked ("TAK")
    friend bool operator==(const TRataAmortyzacji &, const TRataAmortyzacji &) = default;
};

class THarmonogramAmortyzacji {
public:
    TDateTime EwidencjaOd = 0;   // entered into the register
    Money WartoscPoczatkowa;     // initial value
    qint32 IleMiesiecy = 0;      // months in use
    bool Wazny = false;          // valid
    std::array<TRataAmortyzacji, kHarmonogramRows> Raty{};
    bool Degresywna = false;
    bool Jednorazowa = false;
    Money Stawka;                // annual rate in percent
    Money Wspolczynnik;          // coefficient of the degressive method
    Money WczesniejUmorzono;     // depreciated before the register
    std::array<quint8, 228> Rezerwa{}; // written back as read

    friend bool operator==(const THarmonogramAmortyzacji &, const THarmonogramAmortyzacji &) = default;

    // The stored bytes (kHarmonogramSize) and back.
    void Encode(quint8 *bytes) const;
    void Decode(const quint8 *bytes);

    // The sum of the booked rows 0..months-1 with an amount above 0; 0 while
    // the schedule is not valid.
    Money BookedDepreciation() const;
};

// What a computation found besides the rows.
struct TWynikHarmonogramu {
    bool Obciety = false; // the rate asked for more than 245 months: cut
};

// Computes the schedule from its inputs (start date, initial value, amount
// before, rate, coefficient, method flags). Not valid (rate 0 or below,
// coefficient below 1, depreciated before above the initial value): only the
// valid flag is cleared. Otherwise the rows 0..months-1 get their month,
// amount, remaining and accumulated value (booked marks kept), every later
// row is cleared, and the valid flag set. Linear and degressive amounts are
// rounded once to the grosz; the degressive method switches to the linear
// one from the January after the year whose linear amounts reached the
// degressive ones.
TWynikHarmonogramu ComputeAmortizationSchedule(THarmonogramAmortyzacji &schedule);

class TWyposazenie : public tVqxBigItem {
public:
    VQX_DECLARE_CLASS()
    TDane Dostawca;                          // the supplier
    TOnDemand<THarmonogramAmortyzacji> Harmonogram; // zero for equipment
    TReservedBytes<198> Rezerwa;             // written back as read

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // The big item's fields, the supplier and the schedule.
    void CopyDataFrom(const tVqxObject *other) override;

    QString InventoryNumber() const { return GetBStr(1); }
    void SetInventoryNumber(const QString &v) { SetBStr(1, v); }
    QString Name() const { return GetBStr(2); }
    void SetName(const QString &v) { SetBStr(2, v); }
    QString SerialNumber() const { return GetBStr(3); }
    void SetSerialNumber(const QString &v) { SetBStr(3, v); }
    QString PurchaseInvoiceNumber() const { return GetBStr(4); }
    void SetPurchaseInvoiceNumber(const QString &v) { SetBStr(4, v); }
    QString KrstNumber() const { return GetBStr(5); }
    void SetKrstNumber(const QString &v) { SetBStr(5, v); }
    QString Remarks() const { return GetBStr(6); }
    void SetRemarks(const QString &v) { SetBStr(6, v); }
    QString LiquidationReason() const { return GetBStr(7); }
    void SetLiquidationReason(const QString &v) { SetBStr(7, v); }
    QString SaleInvoiceNumber() const { return GetBStr(8); }
    void SetSaleInvoiceNumber(const QString &v) { SetBStr(8, v); }
    TDateTime PurchaseDate() const { return GetBDate(1); }
    void SetPurchaseDate(TDateTime v) { SetBDate(1, v); }
    TDateTime IntoUseDate() const { return GetBDate(2); }
    void SetIntoUseDate(TDateTime v) { SetBDate(2, v); }
    TDateTime PurchaseInvoiceDate() const { return GetBDate(4); }
    void SetPurchaseInvoiceDate(TDateTime v) { SetBDate(4, v); }
    TDateTime PaymentDue() const { return GetBDate(5); }
    void SetPaymentDue(TDateTime v) { SetBDate(5, v); }
    TDateTime PaymentDate() const { return GetBDate(6); }
    void SetPaymentDate(TDateTime v) { SetBDate(6, v); }
    TDateTime UseUntil() const { return GetBDate(7); }
    void SetUseUntil(TDateTime v) { SetBDate(7, v); }
    TDateTime SaleDate() const { return GetBDate(11); }
    void SetSaleDate(TDateTime v) { SetBDate(11, v); }
    TDateTime LiquidationDate() const { return GetBDate(12); }
    void SetLiquidationDate(TDateTime v) { SetBDate(12, v); }
    // The net value: the initial value.
    Money NetValue() const { return GetBCurr(1); }
    void SetNetValue(Money v) { SetBCurr(1, v); }
    Money VatAmount() const { return GetBCurr(2); }
    void SetVatAmount(Money v) { SetBCurr(2, v); }
    Money GrossValue() const { return GetBCurr(3); }
    void SetGrossValue(Money v) { SetBCurr(3, v); }
    Money VatRate() const { return GetBCurr(4); }
    void SetVatRate(Money v) { SetBCurr(4, v); }
    // Taken into use.
    bool TakenIntoUse() const { return GetBBool(1); }
    void SetTakenIntoUse(bool v) { SetBBool(1, v); }
    bool Paid() const { return GetBBool(2); }
    void SetPaid(bool v) { SetBBool(2, v); }
    bool VatDeducted() const { return GetBBool(3); }
    void SetVatDeducted(bool v) { SetBBool(3, v); }
    bool Sold() const { return GetBBool(4); }
    void SetSold(bool v) { SetBBool(4, v); }
    bool Liquidated() const { return GetBBool(5); }
    void SetLiquidated(bool v) { SetBBool(5, v); }
    // Fixed assets only.
    bool Intangible() const { return GetBBool(6); }
    void SetIntangible(bool v) { SetBBool(6, v); }

    Money GetBookedDepreciation() const;
    // Name and serial number, the dates of use, payment, sale and
    // liquidation, then the gross purchase price on a second line.
    QString OpisHtmlDoListy() const override;
    QString GetKrotkaNazwa() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The item's dialog; true on OK.
    bool Edytuj() override;
};

class TSrodekTrwaly : public TWyposazenie {
public:
    VQX_DECLARE_CLASS()
    // Net value less booked depreciation.
    Money GetNetBookValue() const;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
};

void RegisterSrodkiTrwaleClasses();
// The lists of kinds 49 and 50, made at the data layer's start and freed at its end.
void StartSrodkiTrwaleLists();
void FreeSrodkiTrwaleLists();
// The lists; each raises the "not available" error before the data layer made it.
tVqxList &WyposazenieList();
tVqxList &SrodkiTrwaleList();
