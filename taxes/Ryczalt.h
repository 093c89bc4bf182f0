#pragma once
// The lump-sum register: one register per data folder (TRyczalt), its
// calendar months (TMiesiacRyczalt) and their revenue entries (TWpisRyczalt),
// kept in the list of kind 43, "Ryczałt.dat". Every part of the program
// reaches the register only through GetRyczalt.
//
// Stored layout (field by field, in this order):
//   TRyczalt (23111)         the mega item's blocks, 199 reserved bytes, four
//                            list bodies: the months, then three lists
//                            nothing fills (kept as read).
//   TMiesiacRyczalt (23112)  the mega item's blocks, 199 reserved bytes,
//                            three list bodies: the entries, then two lists
//                            nothing fills (kept as read).
//   TWpisRyczalt (23114)     the generic item's blocks, the contractor's
//                            party record.
// Reserved bytes are written back as read (zeros in new records).
//
// The six lump-sum categories k = 1..6 (a document line carries its category
// in i[1]; 0 is none): 1 "Sprzedaż" 3 %, 2 "Produkcja" 5,5 %, 3 "Usługi"
// 8,5 %, 4 "Ryczałt 17%" 17 %, 5 "Ryczałt 20%" 20 %, 6 "Ryczałt 10%" 10 %.
//
// A month: md[1] the first day (its identity), mb[1] closed, ms[1] a text
// put before the month's name. Its amounts (mc[n], named in
// TLumpSumMonthAmount and, those of the ZUS record, in TZusMonthField):
//   10+k revenue of category k (whole złoty)     2 total revenue
//   80+k share of category k (four decimals)     41 ZUS deduction (45+46+44+49)
//   90+k deduction allocated to k (four dec.)    4 revenue after the deduction
//   60+k base of k (whole złoty, can be < 0)     101 tax (sum of the six)
//   50+k tax of k (to the grosz)                 103 tax due (never below 0)
//   from the ZUS record: 42 health, 43 its deductible part, 44 sickness,
//   45 pension, 46 disability, 47 Labour Fund, 49 accident, 71 account 51
//   (sickness + accident + pension + disability), 72 account 52 (health),
//   73 account 53 (Labour Fund); typed, never computed: 102 other deductions
//   from the tax (shown only), 109 other deductions from revenue.
//
// An entry (the accessors of TWpisRyczalt): Content (the document's line names
// for imports), Number, Remarks, EntryDate (imports: the issue date),
// SaleDate, Gross (the document's gross value), Revenue(k) (revenue of
// category k), StruckOut (struck out: kept, left out of every sum),
// Automatic (made by the import); Dane the contractor.
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/ReservedBytes.h"
#include "data/VqxList.h"
#include "taxes/MiesiacRejestru.h"
#include "taxes/SkladkiZUS.h"

#include <array>
#include <memory>
#include <vector>

class TCustomFaktura;
class TMiesiacRyczalt;
class TRyczalt;
class TSkladkiZUS;

// The categories 1..6.
inline constexpr int KategorieRyczaltuCount = 6;
// "Sprzedaż", "Produkcja", "Usługi", "Ryczałt 17%", "Ryczałt 20%",
// "Ryczałt 10%"; empty outside 1..6.
QString KategoriaRyczaltuName(int k);
// The rate of the category as a fraction (3 % is 0,0300); 0 outside 1..6.
Money StawkaRyczaltu(int k);
// The rate's text: "3%", "5,5%", "8,5%", "17%", "20%", "10%".
QString StawkaRyczaltuText(int k);

// A category of the register, 1..6. Made from a constant, the compiler
// refuses any other number (TLumpSumCategory(7) does not compile); from a
// number known only at run time through At, which raises an error for any
// other.
class TLumpSumCategory {
public:
    consteval TLumpSumCategory(int k) : m_k(k)
    {
        if (k < 1 || k > KategorieRyczaltuCount)
            throw "a lump-sum category is 1..6";
    }
    static TLumpSumCategory At(int k);
    constexpr int Number() const { return m_k; }

private:
    struct Checked {};
    constexpr TLumpSumCategory(Checked, int k) : m_k(k) {}
    int m_k;
};
// The six categories in order.
inline constexpr std::array<TLumpSumCategory, KategorieRyczaltuCount> KategorieRyczaltu{1, 2, 3, 4, 5, 6};

// Where a month of the lump-sum register keeps its amounts: mc[n] is mega
// money n (the contributions of the ZUS record are named in TZusMonthField).
struct TLumpSumMonthAmount {
    using SlotClasses = TvqxSlotClasses<TMiesiacRyczalt>;
    using Slot = TvqxSlot<TLumpSumMonthAmount>;
    static constexpr Slot Revenue = 2, // total revenue
        NetRevenue = 4,                // revenue after the ZUS deduction ("Przychód netto")
        ZusDeduction = 41,             // "Odliczenie ZUS"
        Tax = 101,                     // the six categories' tax ("Podatek")
        TaxDeductions = 102,           // other deductions from the tax, typed, shown only
        TaxDue = 103,                  // "Podatek do zapłaty"
        RevenueDeductions = 109;       // other deductions from revenue, typed
    // The amounts of category k: revenue (whole złoty), share (four
    // decimals), deduction allocated to it (four decimals), base (whole
    // złoty, can be below 0) and tax (to the grosz).
    static constexpr Slot CategoryRevenue(TLumpSumCategory k) { return 10 + k.Number(); }
    static constexpr Slot CategoryShare(TLumpSumCategory k) { return 80 + k.Number(); }
    static constexpr Slot CategoryDeduction(TLumpSumCategory k) { return 90 + k.Number(); }
    static constexpr Slot CategoryBase(TLumpSumCategory k) { return 60 + k.Number(); }
    static constexpr Slot CategoryTax(TLumpSumCategory k) { return 50 + k.Number(); }
};

class TWpisRyczalt : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    TDane Dane; // the contractor

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // The generic fields and the contractor.
    void CopyDataFrom(const tVqxObject *other) override;
    // The generic fields and the contractors (DaneEqual) equal.
    bool IsSame(const TvqxGenericItem *other) const override;
    // The generic row, then the contractor's columns.
    QString ExportRow(QChar separator) const override;
    QString ExportHeader(QChar separator) const override;
    // Number + " " + Content.
    QString OpisHtmlDoListy() const override;

    QString Content() const { return GetStr(1); }
    void SetContent(const QString &text) { SetStr(1, text); }
    QString Number() const { return GetStr(2); }
    void SetNumber(const QString &text) { SetStr(2, text); }
    QString Remarks() const { return GetStr(3); }
    void SetRemarks(const QString &text) { SetStr(3, text); }
    TDateTime EntryDate() const { return GetDate(1); }
    void SetEntryDate(TDateTime date) { SetDate(1, date); }
    TDateTime SaleDate() const { return GetDate(3); }
    void SetSaleDate(TDateTime date) { SetDate(3, date); }
    Money Gross() const { return GetCurr(1); }
    void SetGross(Money amount) { SetCurr(1, amount); }
    // Revenue of category k (1..6).
    Money Revenue(int k) const { return GetCurr(1 + k); }
    void SetRevenue(int k, Money amount) { SetCurr(1 + k, amount); }
    bool StruckOut() const { return GetBool(0); }
    void SetStruckOut(bool struck) { SetBool(0, struck); }
    bool Automatic() const { return GetBool(1); }
    void SetAutomatic(bool automatic) { SetBool(1, automatic); }

    // The revenue of the six categories together.
    Money RevenueTotal() const;

    // Fills the entry from a sales document: the contractor, made by the
    // import, the line names, the number, the issue and sale dates, the
    // gross total, and each line's part of the invoice's złoty net
    // (TCustomFaktura::SaleLineValuesPln: of a final invoice the whole sale,
    // its advances' deductions left out, with that sale's gross) in its
    // category. A line without a category first takes the option
    // "DomyslnyRyczalt" (unless 0), which changes the line and so marks the
    // document's list modified. True when any revenue was found.
    bool FillFromInvoice(TCustomFaktura &document);
};

class TMiesiacRyczalt : public TMiesiacRejestru {
public:
    VQX_DECLARE_CLASS()
    VQX_MEGA_SLOTS(TMiesiacRyczalt, TMiesiacRejestru)
    TMiesiacRyczalt();
    ~TMiesiacRyczalt() override;

    TReservedBytes<199> Rezerwa;         // written back as read
    TVqxSubList Lista2{this}, Lista3{this}; // never filled, kept as read

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // "<b>ms[1] mmmm yyyy</b>, zamknięty" or ", OTWARTY" (texts escaped).
    QString OpisHtmlDoListy() const override;
    // The same description as plain text, for questions and titles:
    // "czerwiec 2007, OTWARTY".
    QString GetKrotkaNazwa() const override;

    // The month's amounts by name (TLumpSumMonthAmount, TZusMonthField).
    Money Mc(TLumpSumMonthAmount::Slot amount) const { return GetMCurr(amount); }
    void SetMc(TLumpSumMonthAmount::Slot amount, Money value) { SetMCurr(amount, value); }
    Money Mc(TZusMonthField::Slot amount) const { return GetMCurr(amount); }
    void SetMc(TZusMonthField::Slot amount, Money value) { SetMCurr(amount, value); }

    // The register that holds the month; nullptr while it is in none.
    TRyczalt *Rejestr() const;
    TWpisRyczalt *Entry(qsizetype index) const;
    // Appends an entry (the list marks the change). Returns it.
    TWpisRyczalt *AddEntry(std::unique_ptr<TWpisRyczalt> entry);

    // The tax from the month's revenue and deductions: shares, allocated
    // deductions, bases, the six taxes, mc[101], and the tax due mc[103]
    // (less the deductible health part, rounded to 10 grosze for months
    // before 2006, else to whole złoty; 0 when negative).
    void ComputeTax();
    // The tax due before its rounding: mc[101] − mc[43].
    Money UnroundedTaxDue() const;
    // Adds the other month's revenue and ZUS amounts (for the year's
    // record), then ComputeTax. Nothing for nullptr or a closed month.
    void AddMonth(const TMiesiacRyczalt *other);
    // Whether an entry made by the import has the document's number (exact
    // text). Hand-made entries never count.
    bool ContainsDocument(const TCustomFaktura &document) const;
    // The record's contributions taken in: mc[42] .. mc[49] and the three
    // account sums mc[71] .. mc[73].
    void TakeZusContributions(const TSkladkiZUS &contributions);
    // The records' contributions added up and taken in the same way (all
    // zero for none).
    void TakeZusContributions(const std::vector<const TSkladkiZUS *> &records);
    // Whether any of the ZUS amounts is set.
    bool HoldsZusContributions() const;

    // The settlement page of the month in the print markup (data escaped).
    QString SettlementMarkup() const;
    // The page printed as "Rozliczenie RYCZAŁT" (the current user first).
    void PrintSettlement() const;
};

class TRyczalt : public tVqxMegaItem, public TMonthRegister<TMiesiacRyczalt> {
public:
    VQX_DECLARE_CLASS()
    TRyczalt();
    ~TRyczalt() override;

    TReservedBytes<199> Rezerwa;  // written back as read
    TVqxSubList Lista2{this}, Lista3{this}, Lista4{this}; // never filled, kept as read

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;

    // The month's revenue per category from its live entries (whole złoty),
    // the ZUS deduction, the revenue after it, then ComputeTax. Nothing for
    // nullptr or a closed month.
    void RecalcMonth(TMiesiacRyczalt *month);

    // The ZUS deduction of the month: the contributions paid in it by their
    // payment date, whatever month they are for (SkladkiZUSPaidInMonth; an
    // unpaid record is deducted nowhere), added up into its ZUS amounts,
    // then RecalcMonth. Every other open month that holds contributions
    // other than those paid in it (a payment date corrected, or taken in
    // the month after their month whatever day they were paid) is restated
    // the same way, so that nothing is deducted twice; the closed months of
    // the month's year and the year before that do so are left as they are.
    // Returns the records deducted in the month; the months restated and the
    // closed months left go to the lists given. Nothing for a closed month.
    struct TZusRestated {
        QList<TMiesiacRyczalt *> Restated, ClosedLeft;
    };
    std::vector<const TSkladkiZUS *> DeductZusPaidInMonth(TMiesiacRyczalt &month, TZusRestated *others = nullptr);

    // The year's data files of PIT-28 and PIT-28A for a date of December of
    // the year ("PIT-28 drukuje się tylko do rozliczenia rocznego, czyli za
    // grudzień!" otherwise): an empty file name asks for one (the program
    // folder's "dane_pit_28.vqx" / "dane_pit_28A.vqx" proposed; cancelling
    // ends the writer silently); every month of the year must exist ("Nie ma miesiąca
    // dla tej daty! " + long date); the user's tax data must be complete.
    // True when the file was written.
    bool WritePIT28Data(const QString &fileName, TDateTime date);
    bool WritePIT28AData(const QString &fileName, TDateTime date);
    // Renders the data file (empty: the user chooses one; nothing when he
    // does not) as the form "pit_28" / "pit_28A" and offers the page.
    void ShowPIT28(const QString &fileName);
    void ShowPIT28A(const QString &fileName);
    // The module's commands: the data written to the program folder's file
    // and rendered only when written. True when rendered.
    bool WriteAndShowPIT28(TDateTime date);
    bool WriteAndShowPIT28A(TDateTime date);
};

// The register: the first item of the kind-43 list, created when the list
// is empty. Stops with the "not available" error before the data layer started.
TRyczalt &GetRyczalt();
// The kind-43 list; nullptr before the data layer started.
tVqxList *RyczaltList();

// The import of the month's sales documents (the invoices list, kind 7):
// documents issued in the month, pro-formas skipped, those whose number an
// imported entry of the month already has skipped; one entry per document
// with revenue. A document without revenue asks whether to edit it. Shows
// "Ilość nowych wpisów: " + the count; returns the count (0 for nullptr). A
// closed month stops with "Miesiąc jest już zamknięty!".
int ImportRyczaltInvoices(TMiesiacRyczalt *month);

// The templates "pit_28.vqx" and "pit_28A.vqx" written into the program
// folder where missing (an existing file is never replaced).
void InstallRyczaltDeclarationTemplates();

// Registers the three classes (23111, 23112, 23114).
void RegisterRyczaltClasses();
// The kind-43 list, made at the data layer's start and freed at its end.
void StartRyczaltList();
void FreeRyczaltList();
// The classes, the list's start-up step and the templates' installation.
void RegisterRyczaltParts();
