#pragma once
// The owner's own monthly ZUS contributions: one TSkladkiZUS per month in the
// list of kind 53, "Składki ZUS.dat" (data folder). The book deducts
// contributions in the month they were paid (by the payment date), the
// lump-sum register likewise; the register module pays them by a ZUS
// transfer.
//
// A record keeps everything in the generic fields, read and written through
// its accessors: the seven contributions (Amount) with their rates (Rate, in
// hundredths of a percent: 1952 = 19,52 %), the health and social bases, the
// reduced social base (kept as a number of złoty in a date field), remarks,
// payment date, the month (its first day), due date, made automatically for
// a month, paid.
//
// Both the book and the lump-sum register deduct a month's contributions in
// the month they were paid, by the payment date, whatever month they are for
// (contributions count when paid); SkladkiZUSPaidInMonth finds them for both.
#include "core/Dates.h"
#include "core/Money.h"
#include "data/GenericItems.h"

#include <QList>

#include <array>
#include <vector>

class TMiesiacKsiazka;
class TMiesiacRyczalt;
class tVqxList;

// The contributions of a record: the money field and the rate's integer.
enum TSkladkaZUS {
    szEmerytalna = 1,   // pension
    szRentowa = 2,      // disability
    szChorobowa = 3,    // sickness
    szFunduszPracy = 4, // Labour Fund and guaranteed-benefits fund
    szZdrowotna = 5,    // health
    szZdrowotnaOdl = 6, // the part of health deductible from tax
    szWypadkowa = 7,    // accident
};

class TSkladkiZUS : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()

    Money Amount(TSkladkaZUS which) const { return GetCurr(which); }
    void SetAmount(TSkladkaZUS which, Money amount) { SetCurr(which, amount); }
    // The rate in hundredths of a percent.
    int Rate(TSkladkaZUS which) const { return GetInt(which); }
    void SetRate(TSkladkaZUS which, int hundredths) { SetInt(which, hundredths); }

    Money HealthBase() const { return GetCurr(8); }
    void SetHealthBase(Money base) { SetCurr(8, base); }
    Money SocialBase() const { return GetCurr(9); }
    void SetSocialBase(Money base) { SetCurr(9, base); }
    // The reduced social base (0: none), read and written through the one
    // conversion to the nearest 0,0001 zł, so 1.234,56 stays 1.234,56.
    Money ReducedBase() const;
    void SetReducedBase(Money base);

    QString Remarks() const { return GetStr(1); }
    void SetRemarks(const QString &text) { SetStr(1, text); }
    TDateTime PaymentDate() const { return GetDate(1); }
    void SetPaymentDate(TDateTime date) { SetDate(1, date); }
    // The first day of the month the contributions are for.
    TDateTime MonthStart() const { return GetDate(2); }
    void SetMonthStart(TDateTime month) { SetDate(2, month); }
    TDateTime PaymentDue() const { return GetDate(3); }
    void SetPaymentDue(TDateTime date) { SetDate(3, date); }
    bool Automatic() const { return GetBool(1); }
    void SetAutomatic(bool automatic) { SetBool(1, automatic); }
    bool Paid() const { return GetBool(3); }
    void SetPaid(bool paid) { SetBool(3, paid); }

    // Pension + disability + sickness + accident: the amount for account 51.
    Money SocialTotal() const;
    // Health: account 52.
    Money HealthTotal() const;
    // Labour Fund: account 53.
    Money LabourFundTotal() const;

    // "Składki ZUS za <month yyyy>".
    QString GetKrotkaNazwa() const override;
    // The contributions dialog on the record; true when confirmed.
    bool Edytuj() override;
};

// The bases a record's contributions are computed from.
struct TPodstawyZUS {
    Money Spoleczna;          // social: accident and Labour Fund always
    Money Obnizona;           // reduced: pension, disability, sickness when used
    Money Zdrowotna;          // health and its deductible part
    bool UzyjObnizonej = false;
};
// The base of one contribution.
Money PodstawaSkladki(TSkladkaZUS which, const TPodstawyZUS &bases);
// A contribution: the rate (a money value in percent, 19,52) of the base,
// rounded once to the grosz by the rounding of money.
Money KwotaSkladki(Money ratePercent, Money base);
// A rate kept in hundredths of a percent as a money value in percent.
Money StawkaProcent(int hundredths);

// The standard rates in force for the contributions of a month, in percent
// and indexed by TSkladkaZUS (index 0 unused): pension 19,52, disability 13
// until June 2007, 10 from July 2007 and 6 from January 2008, sickness 2,45,
// accident 1,80, Labour Fund 2,45, health 9, deductible health 7,75.
std::array<Money, 8> StandardoweStawkiZUS(TDateTime month);

// The rates file "stawki.vqx": the seven rates of section "Procent" (hundredths
// of a percent, the standard defaults for missing keys) and the month's bases
// from its section "yyyy-mm" (grosze, 0 when missing).
struct TStawkiZUS {
    int Stawka[8] = {};     // indexed by TSkladkaZUS
    Money Podstawa;         // "podstawa"
    Money PodstawaObnizona; // "podstawaObnizone"
    Money PodstawaZdrowotna; // "podstawaZdrowotne"
};
TStawkiZUS ReadStawkiZUS(const QString &fileName, TDateTime month);
// "stawki.vqx" in the program folder.
QString StawkiZUSFileName();

// The due date of a month's contributions: the 10th of the following month,
// or the next working day when that is a Saturday, Sunday or holiday.
TDateTime SkladkiZUSDueDate(TDateTime month);

void RegisterSkladkiZUSClasses();
// The list of kind 53, made at start (a data-layer step) and freed at the end.
void StartSkladkiZUSList();
void FreeSkladkiZUSList();
// The list of kind 53; raises "…niedostępna" before the data layer made it.
tVqxList &SkladkiZUSList();

// The first record (in list order) whose month is the date's month. When
// there is none one is made (due date by SkladkiZUSDueDate, marked
// automatic, not paid) and appended, the user is told so and, when he
// confirms the message, the dialog opens on it. Never nullptr. `made`, when
// given, tells whether the record was made now, and `confirmed` whether its
// dialog was then confirmed (false for a found record).
TSkladkiZUS *FindOrCreateSkladkiZUS(TDateTime date, bool *made = nullptr, bool *confirmed = nullptr);
// The first record of the date's month, or nullptr; makes nothing.
TSkladkiZUS *FindSkladkiZUS(TDateTime date);
// Empties the target, then adds every record whose month lies from dateFrom
// to dateTo (a bound of 0 is open), in list order.
void FilterSkladkiZUS(QList<TSkladkiZUS *> &target, TDateTime dateTo, TDateTime dateFrom);

// Whether the record is marked paid and has its payment date.
bool SkladkiZUSPaid(const TSkladkiZUS &record);
// The records with their month set that were paid (SkladkiZUSPaid) in the
// date's month by their payment date, in list order: the contributions a
// month of the book or of the lump-sum register deducts.
std::vector<const TSkladkiZUS *> SkladkiZUSPaidInMonth(TDateTime date);
// "mmmm yyyy" of the date, as the contributions' messages name a month.
QString SkladkiZUSMonthName(TDateTime date);
// The message of an import that deducted the records paid in the month:
// "%Odliczyłem składki ZUS zapłacone w miesiącu …:" and one line per record,
// or that none were paid in it.
QString SkladkiZUSDeductedText(TDateTime month, const std::vector<const TSkladkiZUS *> &paid);
// The message of an import into a month in which nothing was paid and that
// deducts nothing: where the record offered (usually the previous month's)
// is deducted instead. The record must be paid.
QString SkladkiZUSPaidElsewhereText(TDateTime month, const TSkladkiZUS &offered);

// Where a month of the book or of the lump-sum register keeps the ZUS
// record's contributions (the same mega money fields in both).
struct TZusMonthField {
    using SlotClasses = TvqxSlotClasses<TMiesiacKsiazka, TMiesiacRyczalt>;
    using Slot = TvqxSlot<TZusMonthField>;
    static constexpr Slot zmZdrowotna = 42, // health
        zmZdrowotnaOdl = 43,                // its deductible part
        zmChorobowa = 44,                   // sickness
        zmEmerytalna = 45,                  // pension
        zmRentowa = 46,                     // disability
        zmFunduszPracy = 47,                // Labour Fund
        zmWypadkowa = 49,                   // accident
        zmKonto51 = 71,                     // account 51: sickness + accident + pension + disability
        zmKonto52 = 72,                     // account 52: health
        zmKonto53 = 73;                     // account 53: Labour Fund
};

// The record's contributions taken into a month of the book or of the
// lump-sum register, each in its field above.
void SetZusMonthAmounts(TMiesiacKsiazka &month, const TSkladkiZUS &record);
void SetZusMonthAmounts(TMiesiacRyczalt &month, const TSkladkiZUS &record);
// The same with the sums of the records' contributions (all zero for none).
void SetZusMonthAmounts(TMiesiacKsiazka &month, const std::vector<const TSkladkiZUS *> &records);
void SetZusMonthAmounts(TMiesiacRyczalt &month, const std::vector<const TSkladkiZUS *> &records);
// Whether the month's contributions equal the sums of the records'.
bool ZusMonthAmountsEqual(const TMiesiacRyczalt &month, const std::vector<const TSkladkiZUS *> &records);

// A new record edited in the dialog, appended on OK.
bool NewSkladkiZUS();
// The dialog on the record (nullptr: on a new one, appended on OK); true
// when confirmed.
bool EditSkladkiZUS(TSkladkiZUS *record);

// Start-up: the class, the list step, module 245 and the dialog.
void RegisterSkladkiZUSParts();
