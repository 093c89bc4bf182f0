#pragma once
// The VAT register: one register per data folder (TRejestrVAT), its calendar
// months (TMiesiacVAT) and their entries (TWpisVAT: sales, fiscal-register
// turnover, purchases), kept in the list of kind 56, "Rejestry VAT.dat".
// Every part of the program reaches the register only through GetRejestrVAT.
//
// Stored layout (field by field, in this order):
//   TRejestrVAT (23382)   the big item's blocks, 199 reserved bytes, the
//                         months list body, a second list body nothing fills.
//   TMiesiacVAT (23383)   the mega item's blocks, a layout flag byte (1 is
//                         written), two 64-byte reserved blocks, net per
//                         category (10 amounts), VAT per category (10
//                         amounts), 198 reserved bytes, a list body nothing
//                         fills, the entries list body. A month read with
//                         flag 0 (an older layout) has neither the two 64-byte
//                         blocks nor the category arrays: they read as zeros.
//   TWpisVAT (23180) and its subclasses TVATodSprzedazy (23181),
//   TVATodKasyFiskalnej (23185), TVATodZakupow (23183)
//                         the generic item's blocks, the contractor's party
//                         record, 19 reserved bytes.
// Reserved bytes are written back as read (zeros in new records).
//
// A month: md[1] the first day (its identity), mb[1] closed, mb[2] settled
// in a quarterly declaration, mb[10] the declaration option, ms[1] a text
// added to the short name, mc[1]..mc[52] the settlement amounts (named in
// TVatMonthAmount).
//
// An entry (the accessors of TWpisVAT): Title (the document kind name for
// imports), Number, Remarks, DocDate, Net, Rate (percent; -1 exempt, -2 not
// subject, -3 margin), Vat, Gross, Automatic (made by an import),
// StruckOut (struck out: kept, left out of every sum), FixedAsset
// (fixed-asset purchase), Export, IntraCommunity; of an imported entry also
// DocumentKey (i[1], its document's own key) and ImportedPrint (i[2], the
// check value of the entry as the import made it). Entries imported before
// documents had keys, and entries typed by hand, hold 0 in both.
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/ReservedBytes.h"
#include "data/VqxList.h"
#include "taxes/MiesiacRejestru.h"

#include <array>
#include <memory>
#include <vector>

class TCustomFaktura;
class TPodsumowanieStawek;
class TMiesiacVAT;
class TRejestrVAT;

// The sales categories: the index of a month's per-category arrays.
enum TKategoriaVAT {
    kvZwolniony = 0,         // exempt, not subject, margin
    kvEksport = 1,           // export
    kvTaxFree = 2,           // never produced
    kvStawka0 = 3,           // 0 %
    kvStawka3 = 4,           // 3 %
    kvStawka7 = 5,           // 7 %
    kvStawka12 = 6,          // never produced
    kvWewnatrzwspolnotowa = 7, // intra-Community supply
    kvInne = 8,              // any other rate
    kvStawka22 = 9,          // 22 %
};
inline constexpr int KategorieVATCount = 10;
// "zwolniony", "eksport", "tax free", "0%", "3%", "7%", "12%", "nie podlega -
// wymiana wewnątrzwspólnotowa", "inne", "22%"; empty outside 0..9.
QString KategoriaVATName(int category);

// Where a month of the VAT register keeps its settlement amounts: mc[n] is
// mega money n. Computed ones are overwritten by every settlement, typed ones
// are entered in the module, the rest no operation writes (they stay 0).
struct TVatMonthAmount {
    using SlotClasses = TvqxSlotClasses<TMiesiacVAT>;
    using Slot = TvqxSlot<TVatMonthAmount>;
    static constexpr Slot SalesNet = 1,  // "Razem sprzedaż", net
        SalesVat = 2,                    // "VAT ze sprzedaży"
        PurchasesNet = 3,                // "Razem zakupy", net
        PurchasesVat = 4,                //   and VAT
        CarriedIn = 5,                   // input VAT carried from the previous month ("z przeniesienia")
        CarriedOut = 6,                  // excess carried to the next month ("Do przeniesienia")
        Refund = 7,                      // refund to the bank account ("Do zwrotu"), typed
        ToPay = 8,                       // "Do zapłaty"
        Balance = 9,                     // "Bilans miesiąca"
        Refund180Days = 10,              // of the refund: within 180 days, typed
        StocktakingOutputVat = 12,       // output VAT on stocktaking ("spis z natury")
        BillsInputVat = 13,              // input VAT "z rachunków"
        InputVatTotal = 16,              // "Razem podatek naliczony"
        OutputVatExcess = 17,            // "Nadwyżka podatku należnego"
        CashRegisterDeduction = 18,      // "Do odliczenia z kas rejestrujących", always 0
        CollectionWaived = 19,           // "Zaniechanie poboru", always 0
        InputVatExcess = 20,             // "Nadwyżka podatku naliczonego"
        CashRegisterRefund = 21,         // "Do zwrotu z kas rejestrujących", always 0
        InputVatExcessTotal = 22,        // total excess of input VAT
        DeclarationNetBase = 23,         // total net base of the declaration
        SupplyAbroadNet = 24,            // supply outside the country, net
        Refund60Days = 25,               // of the refund: within 60 days, typed
        EuAcquisitionNet = 31,           // intra-Community acquisition ("Nabycie wspólnotowe"), typed
        EuAcquisitionVat = 32,
        ServicesImportNet = 33,          // import of services ("Import usług"), typed
        ServicesImportVat = 34,
        EuSupplyNet = 35,                // intra-Community supply typed by hand ("Wspólnotowa dostawa towarów")
        EuSupplyVat = 36,
        NewTransportVat = 37,            // VAT on new means of transport, deducted from output VAT, typed
        OutputVatTotal = 38,             // "Razem podatek należny"
        StocktakingInputVat = 39,        // input VAT on stocktaking
        FixedAssetsNet = 41,             // purchases of fixed assets, net
        FixedAssetsVat = 42,             //   and VAT
        OtherPurchasesNet = 43,          // other purchases, net
        OtherPurchasesVat = 44,          //   and VAT
        FixedAssetsCorrection = 49,      // input VAT corrections: fixed assets, typed
        OtherPurchasesCorrection = 50,   //   other purchases, typed
        FuelVatNotDeducted = 51,         // input VAT not deducted on fuel (shown only), typed
        VehiclesVatNotDeducted = 52;     //   on vehicles (shown only), typed
};

class TWpisVAT : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    TDane Dane;                  // the contractor: buyer of a sale, supplier of a purchase
    TReservedBytes<19> Rezerwa;  // written back as read

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // The generic fields and the contractor (not the reserved bytes).
    void CopyDataFrom(const tVqxObject *other) override;

    QString Title() const { return GetStr(0); }
    void SetTitle(const QString &text) { SetStr(0, text); }
    QString Number() const { return GetStr(1); }
    void SetNumber(const QString &text) { SetStr(1, text); }
    QString Remarks() const { return GetStr(2); }
    void SetRemarks(const QString &text) { SetStr(2, text); }
    TDateTime DocDate() const { return GetDate(0); }
    void SetDocDate(TDateTime date) { SetDate(0, date); }
    Money Net() const { return GetCurr(1); }
    void SetNet(Money amount) { SetCurr(1, amount); }
    Money Rate() const { return GetCurr(2); }
    void SetRate(Money rate) { SetCurr(2, rate); }
    Money Vat() const { return GetCurr(3); }
    void SetVat(Money amount) { SetCurr(3, amount); }
    Money Gross() const { return GetCurr(4); }
    void SetGross(Money amount) { SetCurr(4, amount); }
    bool Automatic() const { return GetBool(0); }
    void SetAutomatic(bool automatic) { SetBool(0, automatic); }
    bool StruckOut() const { return GetBool(1); }
    void SetStruckOut(bool struck) { SetBool(1, struck); }
    bool FixedAsset() const { return GetBool(5); }
    void SetFixedAsset(bool fixedAsset) { SetBool(5, fixedAsset); }
    bool Export() const { return GetBool(8); }
    void SetExport(bool exportSale) { SetBool(8, exportSale); }
    bool IntraCommunity() const { return GetBool(10); }
    void SetIntraCommunity(bool intraCommunity) { SetBool(10, intraCommunity); }
    // The key of the document the entry was imported from
    // (TCustomFaktura::RegisterKey): the entry belongs to that document
    // whatever its number, parties, figures and dates become. 0: none.
    qint32 DocumentKey() const { return GetInt(1); }
    void SetDocumentKey(qint32 key) { SetInt(1, key); }
    // ImportPrint of the entry as its import made it: a later import tells
    // by it whether the document changed since, whatever was edited in the
    // entry by hand meanwhile.
    quint32 ImportedPrint() const { return quint32(GetInt(2)); }
    void SetImportedPrint(quint32 print) { SetInt(2, qint32(print)); }
    // The check value (CRC-32C) of what an import fills in: title, number,
    // date, the amounts and the rate, the export and intra-Community flags
    // and the contractor.
    quint32 ImportPrint() const;

    bool IsSprzedaz() const; // a sale (fiscal turnover included)
    bool IsZakup() const;    // a purchase

    // The sales category (TKategoriaVAT): export first, then intra-Community,
    // then the rate truncated to whole percent.
    int GetCategory() const;
    // Contractor, flags, title, number, booking date and the złoty amounts
    // of the summary row less its before-correction amounts; remarks cleared.
    void FillFromVatRow(const TCustomFaktura &document, const TPodsumowanieStawek &row);
};

// A sales VAT entry.
class TVATodSprzedazy : public TWpisVAT {
public:
    VQX_DECLARE_CLASS()
};

// The month's fiscal-register turnover at one rate; a sale everywhere.
class TVATodKasyFiskalnej : public TVATodSprzedazy {
public:
    VQX_DECLARE_CLASS()
};

// A purchase VAT entry.
class TVATodZakupow : public TWpisVAT {
public:
    VQX_DECLARE_CLASS()
};

class TMiesiacVAT : public TMiesiacRejestru {
public:
    VQX_DECLARE_CLASS()
    VQX_MEGA_SLOTS(TMiesiacVAT, TMiesiacRejestru)
    TMiesiacVAT();
    ~TMiesiacVAT() override;

    TReservedBytes<64> Rezerwa1, Rezerwa2; // written back as read
    TReservedBytes<198> Rezerwa3;          // written back as read
    // Net and VAT per sales category (TKategoriaVAT), set by the settlement.
    std::array<Money, KategorieVATCount> NettoKategorii{}, VatKategorii{};
    TVqxSubList Lista2{this}; // never filled, kept as read

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // "<month yyyy> <ms[1]>", e.g. "czerwiec 2007 ".
    QString GetKrotkaNazwa() const override;

    // The month's amounts mc[1]..mc[52] by name.
    Money Mc(TVatMonthAmount::Slot amount) const { return GetMCurr(amount); }
    void SetMc(TVatMonthAmount::Slot amount, Money value) { SetMCurr(amount, value); }
    // A VAT-7K of the month's quarter was written: the quarter was settled as
    // one period, and the next quarter's declaration carries in what it
    // carried on. Months without the mark were settled month by month.
    bool DeclaredQuarterly() const { return GetMBool(2); }
    void SetDeclaredQuarterly(bool quarterly) { SetMBool(2, quarterly); }
    bool DeclarationOption() const { return GetMBool(10); }
    void SetDeclarationOption(bool option) { SetMBool(10, option); }

    // The register that holds the month; nullptr while it is in none.
    TRejestrVAT *Rejestr() const;
    TWpisVAT *Entry(qsizetype index) const;
    // Appends / inserts an entry (the list marks the change). Returns it.
    TWpisVAT *AddEntry(std::unique_ptr<TWpisVAT> entry);
    TWpisVAT *InsertEntry(qsizetype index, std::unique_ptr<TWpisVAT> entry);

    // Whether the month holds an imported entry (Automatic) of the same class,
    // not struck out, at the same rate, that stands for the same document:
    // the same DocumentKey when both have one, else (an entry imported
    // before documents had keys) the same number, title (both ignoring case)
    // and contractor (DaneEqual). The imports find entries by the same rule.
    bool ContainsSame(const TWpisVAT &entry) const;
};

class TRejestrVAT : public tVqxBigItem, public TMonthRegister<TMiesiacVAT> {
public:
    VQX_DECLARE_CLASS()
    TRejestrVAT();
    ~TRejestrVAT() override;

    TReservedBytes<199> Rezerwa;  // written back as read
    TVqxSubList Lista2{this};     // never filled, kept as read

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;

    // FindMonth for the first day of the date's quarter and the two months
    // after it.
    void GetQuarterMonths(bool raiseIfMissing, TDateTime date, TMiesiacVAT *&first, TMiesiacVAT *&second,
                          TMiesiacVAT *&third) const;
};

// The register: the first item of the kind-56 list, created when the list
// is empty. Stops with the "not available" error before the data layer started.
TRejestrVAT &GetRejestrVAT();
// The kind-56 list; nullptr before the data layer started.
tVqxList *RejestrVatList();

// The entries chosen by the view options into target (cleared first; a work
// list, never the owner), in month order. Returns the count.
int SelectMonthEntries(const TMiesiacVAT *month, tVqxList *target, bool salesOnly, bool fixedAssetsOnly,
                       bool otherPurchasesOnly, bool purchasesOnly);

// Registers the six classes (23180, 23181, 23183, 23185, 23382, 23383).
void RegisterRejestrVatClasses();
// The kind-56 list, made at the data layer's start and freed at its end.
void StartRejestrVatList();
void FreeRejestrVatList();
// The classes and the list's start-up step.
void RegisterRejestrVatParts();
