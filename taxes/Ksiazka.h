#pragma once
// The income and expense book: one book per data folder (TKsiazka), its
// calendar months (TMiesiacKsiazka) and their numbered entries
// (TWpisKsiazki), kept in the list of kind 51, "Książki Przychodów i
// Rozchodów.dat". Every part of the program reaches the book only through
// GetKsiazka.
//
// Stored layout (field by field, in this order):
//   TKsiazka (23161)         the big item's blocks, 199 reserved bytes, seven
//                            list bodies: the months, then six lists nothing
//                            fills (kept as read).
//   TMiesiacKsiazka (23162)  the mega item's blocks, 199 reserved bytes, four
//                            list bodies: three lists nothing fills, then the
//                            entries in book order.
//   TWpisKsiazki (23174)     the generic item's blocks, the counterparty's
//                            party record, 51 reserved bytes.
// Reserved bytes are written back as read (zeros in new records).
//
// A month: generic boolean 0 the flat 19 % rate (false: the scale), mega
// boolean 1 closed, mega date 1 the first day of the month (its identity),
// mega date 3 the day the advance was paid, mega money 1..250 the values
// V1..V250 (named in TBookMonthValue; the ZUS record's in TZusMonthField).
//
// An entry (the accessors of TWpisKsiazki): Description (column 6), DocumentNumber
// (column 3), Remarks ("marża" for a margin invoice), OrdinalNumber (column 1), EntryDate,
// EventDate (column 2), Amount(column) (TKolumnaKsiazki), Cancelled,
// FromVatInvoice, Automatic (made by an import); Dane the counterparty
// (columns 4 and 5); of an imported entry also Source (i[3], what it was
// imported from), SourceKey (i[1], the key of its document or record) and
// ImportedPrint (i[4], the check value of the entry as the import made it).
// Entries typed by hand, and entries imported before entries kept their
// source, hold 0 in the three.
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/ReservedBytes.h"
#include "data/VqxList.h"
#include "taxes/MiesiacRejestru.h"
#include "taxes/SkladkiZUS.h"

#include <array>
#include <memory>

class TKsiazka;
class TMiesiacKsiazka;

// The money fields of an entry and the book columns they fill.
enum TKolumnaKsiazki {
    kkSprzedazTowarow = 1,      // column 7: sales of goods and services
    kkPozostalePrzychody = 2,   // column 8: other revenue
    kkZakupTowarow = 3,         // column 10: goods and materials at purchase prices
    kkKosztyUboczne = 4,        // column 11: incidental purchase costs
    kkReprezentacjaReklama = 5, // column 12: representation and advertising within the limit
    kkWynagrodzenia = 6,        // column 13: wages in cash and in kind
    kkPozostaleWydatki = 7,     // column 14: other expenses
    kkInne = 8,                 // the "other" amount: kept, totalled in V30, neither revenue nor cost
};

// Where a month of the book keeps its values: V<n> is mega money n. The
// contributions taken from the ZUS record (V42..V49, V71..V73) are named in
// TZusMonthField.
struct TBookMonthValue {
    using SlotClasses = TvqxSlotClasses<TMiesiacKsiazka>;
    using Slot = TvqxSlot<TBookMonthValue>;
    static constexpr Slot Revenue = 2,   // revenue of the month (column 9 of the live entries)
        Costs = 4,                       // costs of the month (columns 10 + 11 + 15)
        Income = 5,                      // income of the month
        IncomeDeductions = 6,            // deductions from income (typed, never computed)
        ZusDeductions = 7,               // contributions deducted from income: V44 + V45 + V46 + V49
        NetIncome = 8,                   // net income of the month
        Loss = 9,                        // loss of the month
        TotalColumn7 = 21,               // column totals from the start of the year to the month's end
        TotalColumn8 = 22, TotalColumn9 = 23, TotalColumn10 = 24, TotalColumn11 = 25, TotalColumn12 = 26,
        TotalColumn13 = 27, TotalColumn14 = 28, TotalColumn15 = 29,
        TotalOther = 30,                 // the "other" amount from the start of the year
        StockAtMonthStart = 81,          // stock-taking value at the start of the month
        StockAtMonthEnd = 82,            // at its end
        StockAtYearStart = 83,           // at the start of the year
        TaxDeductions = 102,             // deductions from the tax (typed, never computed)
        YearLoss = 179,                  // from the start of the year: loss,
        YearIncome = 180,                //   income,
        YearRevenue = 181,               //   revenue,
        YearCosts = 182,                 //   costs,
        YearIncomeDeductions = 183,      //   deductions from income,
        YearZusDeductions = 184,         //   contributions deducted from income,
        YearTaxBase = 185,               //   net income, the tax base,
        YearTax = 186,                   //   the tax on it (19 % or the scale),
        YearTaxDeductions = 187,         //   deductions from the tax,
        YearHealthDeduction = 188,       //   deductible health contribution,
        YearTaxDue = 192,                //   tax due
        AdvancesPaid = 195,              // advances of the earlier months of the year
        AdvanceDue = 196,                // advance due for the month
        ToPay = 197,                     // amount to pay for the month: the rounded advance, twice in
                                         // November (December's paid with it), 0 in December
        YearTaxBaseRounded = 198,        // V185 in whole złoty
        YearTaxDueRounded = 199;         // V192 in whole złoty
    // V21..V30 in the order of the book's columns 7 to 15 and the "other" amount.
    static constexpr std::array<Slot, 10> ColumnTotals{TotalColumn7,  TotalColumn8,  TotalColumn9,  TotalColumn10,
                                                       TotalColumn11, TotalColumn12, TotalColumn13, TotalColumn14,
                                                       TotalColumn15, TotalOther};
};

// The marks of a month kept beside its values: mega boolean n.
struct TBookMonthFlag {
    using SlotClasses = TvqxSlotClasses<TMiesiacKsiazka>;
    using Slot = TvqxSlot<TBookMonthFlag>;
    // A closing stocktaking (V82) was entered, 0,00 included. Files written
    // before the mark hold it false; there a non-zero V82 tells it.
    static constexpr Slot ClosingStocktakingEntered = 82;
};

// What an automatic entry was imported from. An entry of a document (a sale,
// a purchase) names it by the document's key (TCustomFaktura::RegisterKey),
// one of ZUS contributions names its record by the month the contributions
// are for (year · 100 + month); the others name nothing.
enum TZrodloWpisu {
    zwNieznane = 0,      // typed by hand, or imported before entries kept their source
    zwSprzedaz = 1,      // a sales document
    zwZakup = 2,         // a purchase document
    zwSkladkiZUS = 3,    // a ZUS record's Labour Fund contribution
    zwWynagrodzenie = 4, // a paid bill of a contract
    zwKilometrowka = 5,  // a car's mileage costs
};

class TWpisKsiazki : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    TDane Dane;                // the counterparty
    TReservedBytes<51> Rezerwa; // written back as read

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // The generic fields and the counterparty (not the reserved bytes).
    void CopyDataFrom(const tVqxObject *other) override;
    // "<number>. <document number>: <description>".
    QString GetKrotkaNazwa() const override;

    QString Description() const { return GetStr(1); }
    void SetDescription(const QString &text) { SetStr(1, text); }
    QString DocumentNumber() const { return GetStr(2); }
    void SetDocumentNumber(const QString &text) { SetStr(2, text); }
    QString Remarks() const { return GetStr(3); }
    void SetRemarks(const QString &text) { SetStr(3, text); }
    // The ordinal number (column 1), given by the month's renumbering.
    int OrdinalNumber() const { return GetInt(2); }
    void SetOrdinalNumber(int number) { SetInt(2, number); }
    TDateTime EntryDate() const { return GetDate(1); }
    void SetEntryDate(TDateTime date) { SetDate(1, date); }
    TDateTime EventDate() const { return GetDate(5); }
    void SetEventDate(TDateTime date) { SetDate(5, date); }
    Money Amount(TKolumnaKsiazki column) const { return GetCurr(column); }
    void SetAmount(TKolumnaKsiazki column, Money amount) { SetCurr(column, amount); }
    bool Cancelled() const { return GetBool(0); }
    void SetCancelled(bool cancelled) { SetBool(0, cancelled); }
    bool FromVatInvoice() const { return GetBool(1); }
    void SetFromVatInvoice(bool vat) { SetBool(1, vat); }
    bool Automatic() const { return GetBool(2); }
    void SetAutomatic(bool automatic) { SetBool(2, automatic); }
    TZrodloWpisu Source() const { return TZrodloWpisu(GetInt(3)); }
    void SetSource(TZrodloWpisu source) { SetInt(3, source); }
    // The key of the entry's document or record within its source; 0: none.
    qint32 SourceKey() const { return GetInt(1); }
    void SetSourceKey(qint32 key) { SetInt(1, key); }
    // ImportPrint of the entry as its import made it: a later import tells
    // by it whether the source changed since, whatever was edited in the
    // entry by hand meanwhile.
    quint32 ImportedPrint() const { return quint32(GetInt(4)); }
    void SetImportedPrint(quint32 print) { SetInt(4, qint32(print)); }
    // The check value (CRC-32C) of what an import fills in: description,
    // number, remarks, both dates, the VAT-invoice flag, the eight amounts
    // and the counterparty.
    quint32 ImportPrint() const;

    // Column 9: columns 7 + 8.
    Money RevenueTotal() const;
    // Column 15: columns 12 + 13 + 14 (purchases, columns 10 and 11, are
    // costs of the month but not expenses of column 15).
    Money ExpenseTotal() const;
    // The month's costs of the entry: columns 10 + 11 + 15.
    Money CostTotal() const;

    // Where the entry's values live (to ask the memory for them ahead of a
    // long pass); never read through it.
    const void *ValuesAddress() const { return &Values(); }
};

class TMiesiacKsiazka : public TMiesiacRejestru {
public:
    VQX_DECLARE_CLASS()
    VQX_MEGA_SLOTS(TMiesiacKsiazka, TMiesiacRejestru)
    TMiesiacKsiazka();
    ~TMiesiacKsiazka() override;

    TReservedBytes<199> Rezerwa; // written back as read
    TVqxSubList Lista1{this}, Lista2{this}, Lista3{this}; // never filled, kept as read
    // The previous month as the column-total pass last set it (shown in the
    // module's footer); in memory only, never stored.
    TMiesiacKsiazka *PreviousMonthRef = nullptr;

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // The month's long name and year: "czerwiec 2007".
    QString GetKrotkaNazwa() const override;

    // The month's values by name (TBookMonthValue, TZusMonthField).
    Money V(TBookMonthValue::Slot value) const { return GetMCurr(value); }
    void SetV(TBookMonthValue::Slot value, Money amount) { SetMCurr(value, amount); }
    Money V(TZusMonthField::Slot value) const { return GetMCurr(value); }
    void SetV(TZusMonthField::Slot value, Money amount) { SetMCurr(value, amount); }
    bool LinearTax() const { return GetBool(0); }
    void SetLinearTax(bool flat) { SetBool(0, flat); }
    TDateTime PaymentDate() const { return GetMDate(3); }
    void SetPaymentDate(TDateTime date) { SetMDate(3, date); }

    // The book that holds the month; nullptr while it is in none.
    TKsiazka *Ksiazka() const;
    TWpisKsiazki *Entry(qsizetype index) const;
    // Appends an entry at the end of the month (the list marks the change);
    // its number comes with the next renumbering. Returns it (nullptr when
    // the list refused it).
    TWpisKsiazki *AddEntry(std::unique_ptr<TWpisKsiazki> entry);

    // nullptr for January; otherwise the book's month of the previous
    // calendar month, created when missing.
    TMiesiacKsiazka *GetPreviousMonth();
    // The first number of the month: 1 in January or without continuous
    // numbering (option CiaglaNumeracjaKPiR), else the previous month's
    // LastNumber + 1.
    int FirstNumber();
    // The number of the last entry: of a closed month as it was numbered;
    // of an open one as its renumbering numbers it (FirstNumber − 1 + the
    // entries), so that an empty month leaves no gap and an entry added
    // since the last numbering already counts.
    int LastNumber();
    // Nothing on a closed month; otherwise numbers the entries from
    // FirstNumber in list order (a changed number marks the month changed).
    void RenumberEntries();

    // Whether a closing stocktaking was taken: entered (0,00 included; a
    // month that took none has none, whatever V82 holds), or in a month of
    // a file written before the mark, a non-zero V82.
    bool HasClosingStocktaking() const;
    // The closing stocktaking as entered: V82 and the mark that it was.
    void SetClosingStocktaking(Money value);
    // Whether the month's figures count its own change of stock: December
    // always (the year's closing stocktaking, 0 when nothing is left),
    // another month once it took a closing stocktaking.
    bool CountsStockChange() const;
    // The month whose closing stocktaking is this month's opening one. For
    // January the December of the year before once closed or holding a
    // closing stocktaking (a year opens with the stock the year before
    // closed with); nullptr while January's opening stocktaking is the
    // user's own. For a later month the last month before it in its year
    // that took a closing stocktaking, closed or not; nullptr when none did,
    // and the month opens with the year's opening stock. Makes no month.
    TMiesiacKsiazka *OpeningStockSource();
    // The stock the month's figures stand on at its end: its closing
    // stocktaking in a month that counts one, else the stock it opened with.
    Money ClosingStockCounted() const;
    // The costs from the start of the year as a return states them: adjusted
    // by the change of stock since the start of the year (V182 less
    // ClosingStockCounted − V83), so that the revenue less them is the
    // year's income, or its loss as a negative amount.
    Money YearCostsWithStock() const;

    // The settlement page of the month in the print markup.
    QString SettlementMarkup() const;
    // The settlement page "Rozliczenie PIT" to the print preview; the current
    // user is required first.
    void ShowSettlement();
};

class TKsiazka : public tVqxBigItem, public TMonthRegister<TMiesiacKsiazka> {
public:
    VQX_DECLARE_CLASS()
    TKsiazka();
    ~TKsiazka() override;

    TReservedBytes<199> Rezerwa; // written back as read
    TVqxSubList Lista1{this}, Lista2{this}, Lista3{this}, Lista4{this}, Lista5{this}, Lista6{this};

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;

    // The month of the date's month and year. Missing: with mustExist the
    // error "Nie ma miesiąca dla tej daty! " + the long date; else with
    // create a new month dated the first day is added, with the tax method
    // of the nearest month of its year before it (else after it; the scale
    // when the year has none); else nullptr.
    TMiesiacKsiazka *GetMonth(TDateTime date, bool mustExist, bool create);
    // The month's income, tax, advance and amount to pay with its column
    // totals, after every earlier month of its year in order (missing months
    // made, open ones computed, closed ones kept as closed): the figures
    // depend on the entries only, never on which months were computed
    // before. Nothing for nullptr or a closed month. A scale month of a year
    // the scale lacks gets every figure but its tax, tax due and advance,
    // which stay 0. A month opens with the stock of OpeningStockSource (a
    // later month without one with the year's opening stock); the month's
    // income counts its change of stock in December and in a month with a
    // closing stocktaking only, the year's income the change from the
    // year's opening stock to ClosingStockCounted.
    void ComputeMonth(TMiesiacKsiazka *month);
    // The column totals V21..V30 of every month of the month's year from
    // January up to it, creating missing months; sets each month's
    // previous-month reference. Nothing for nullptr.
    void RecalcColumnTotals(TMiesiacKsiazka *month);

private:
    // A month of the book is made only by GetMonth, which gives it the tax
    // method of its year.
    using TMonthRegister<TMiesiacKsiazka>::AddMonth;
    using TMonthRegister<TMiesiacKsiazka>::FindOrAddMonth;
};

// The book: the first item of the kind-51 list, created when the list is
// empty. Stops with the "not available" error before the data layer started.
TKsiazka &GetKsiazka();
// The kind-51 list; nullptr before the data layer started.
tVqxList *KsiazkaList();

// Registers the three classes (23161, 23162, 23174).
void RegisterKsiazkaClasses();
// The kind-51 list, made at the data layer's start and freed at its end.
void StartKsiazkaList();
void FreeKsiazkaList();
