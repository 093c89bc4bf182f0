#pragma once
// Contracts with natural persons ("Umowy.dat", data kind 27) and the bills
// paid under them. A contract (TUmowa) is a mega item followed by the
// principal, the contractor, the contractor's tax data (only with flag 0) and
// the body of its bills list (only with flag 49, which is set from the bill
// count just before writing). A bill (TRachunekUmowy) is a generic item
// followed by its own block of 328 bytes: the twenty amounts of its
// settlement (signed 64-bit, little-endian, units of 0.0001 zł) and 168 bytes
// that nothing reads, kept as read (zeros in bills made here).
//
// The fields of a contract and of a bill are the accessors of TUmowa and
// TRachunekUmowy; a contract uses no other indexed fields (old records carry
// some more, which reading moves to their present place).
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/ReservedBytes.h"
#include "data/TaxData.h"
#include "data/VqxList.h"

#include <array>

class TUmowa;
class TVqxStringList;

// The twenty amounts of a bill, by index.
enum TKwotaRachunku {
    krBrutto = 0,              // gross pay
    krEmerytalnaZleceniobiorca, // pension, contractor's part
    krEmerytalnaZleceniodawca,  // pension, principal's part
    krRentowaZleceniobiorca,    // disability, contractor's part
    krRentowaZleceniodawca,     // disability, principal's part
    krChorobowa,                // sickness (contractor)
    krWypadkowa,                // accident (principal)
    krSkladkiZleceniobiorcy,    // contractor's contributions, total
    krSkladkiZleceniodawcy,     // principal's contributions, total
    krZdrowotna,                // health insurance
    krZdrowotnaOdliczana,       // deductible part of health insurance
    krKoszty,                   // tax-deductible costs
    krDochod,                   // taxable income (whole złoty)
    krPodatek,                  // tax before the health deduction
    krZaliczka,                 // income-tax advance (whole złoty)
    krNetto,                    // net amount to pay out
    krDlaUrzedu,                // amount due to the tax office
    krDlaZUS,                   // amount due to ZUS (both sides and health)
    krFunduszPracy,             // Labour Fund (principal)
    krFGSP,                     // Guaranteed Employee Benefits Fund (principal)
    krKwotCount
};

using TKwotyRachunku = std::array<Money, krKwotCount>;

// A bill of a contract (stream class 14167, stored only inside its contract).
class TRachunekUmowy : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    static constexpr int TailSize = 168;
    static constexpr int BlockSize = krKwotCount * 8 + TailSize; // 328

    TRachunekUmowy();
    // A new bill of owner (not added to its list): number = contract number
    // + "/" + (bills + 1), gross = FixedPay in FixedPayMode, then MonthlyPay
    // in MonthlyPayMode, bill date = TermTo when set. owner is the bill's
    // contract until the bill is in a list.
    explicit TRachunekUmowy(TUmowa *owner);
    ~TRachunekUmowy() override;

    Money Amount(int index) const { return index >= 0 && index < krKwotCount ? Kwoty[size_t(index)] : Money(); }
    // Marks the bill changed on a real change.
    void SetAmount(int index, Money value);
    TKwotyRachunku Kwoty{};
    TReservedBytes<TailSize> Reszta; // kept as read

    QString BillNote() const { return GetStr(1); }
    void SetBillNote(const QString &v) { SetStr(1, v); }
    QString ReceiptNote() const { return GetStr(2); }
    void SetReceiptNote(const QString &v) { SetStr(2, v); }
    // The bill number.
    QString Number() const { return GetStr(3); }
    void SetNumber(const QString &v) { SetStr(3, v); }
    // The date of issue, the payment due date and the payment date.
    TDateTime BillDate() const { return GetDate(1); }
    void SetBillDate(TDateTime v) { SetDate(1, v); }
    TDateTime DueDate() const { return GetDate(2); }
    void SetDueDate(TDateTime v) { SetDate(2, v); }
    TDateTime PaymentDate() const { return GetDate(3); }
    void SetPaymentDate(TDateTime v) { SetDate(3, v); }
    bool ByTransfer() const { return GetBool(5); }
    void SetByTransfer(bool v) { SetBool(5, v); }
    bool Paid() const { return GetBool(6); }
    void SetPaid(bool v) { SetBool(6, v); }

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // "Rachunek z dnia " + bill date + " - " + the contract's list text.
    QString GetKrotkaNazwa() const override;
    QString OpisHtmlDoListy() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The settlement editor on the contract and the bill.
    bool Edytuj() override;
    void Drukuj() override;
    void PrintReceipt();
    void PrintBillSettlement();
    // A transfer / a cash payout of the net amount to the contractor, titled
    // with the bill's short name as plain text; true when made.
    bool NewTransferForBill();
    bool NewCashPayoutForBill();
    // The contract of the bill, or nullptr.
    TUmowa *Contract() const;
    // The contract; raises "Rachunek nie jest powiązany z umową!\r\n" + the
    // short name without one.
    TUmowa &OwnerContract() const;
    TVqxCommonObject *GetParent() const override;
    // Generic fields and, from a bill, the whole 328-byte block.
    void CopyDataFrom(const tVqxObject *other) override;
    bool IsSame(const TvqxGenericItem *other) const override;

private:
    TUmowa *m_owner = nullptr;
};

// A bill's dates (issue, due, payment), each as its getter and setter, for
// what moves them all at once.
struct TBillDate {
    TDateTime (TRachunekUmowy::*Get)() const;
    void (TRachunekUmowy::*Set)(TDateTime);
};
inline constexpr TBillDate kBillDates[] = {{&TRachunekUmowy::BillDate, &TRachunekUmowy::SetBillDate},
                                           {&TRachunekUmowy::DueDate, &TRachunekUmowy::SetDueDate},
                                           {&TRachunekUmowy::PaymentDate, &TRachunekUmowy::SetPaymentDate}};

// A contract (stream class 4166).
class TUmowa : public tVqxMegaItem {
public:
    VQX_DECLARE_CLASS()
    VQX_MEGA_SLOTS(TUmowa, tVqxMegaItem)
    TUmowa();
    ~TUmowa() override;

    TDane Zleceniodawca;        // the principal (the issuing firm)
    TDane Zleceniobiorca;       // the contractor
    TSkarboweDane DaneSkarbowe; // the contractor's tax data (stored with HasTaxData)

    // The mega slots the dialogs and printouts keep in tables of their
    // controls and keys; the accessors below name the same slots one by one.
    using Slot = TvqxSlot<TUmowa>;
    // money: the rates
    static constexpr Slot PensionRateSlot = 51, DisabilityRateSlot = 54, SicknessRateSlot = 57, AccidentRateSlot = 59,
                          HealthRateSlot = 63, CostsRateSlot = 65, AdvanceRateSlot = 68, DeductibleHealthRateSlot = 75,
                          LabourFundRateSlot = 77, GuaranteedFundRateSlot = 79;
    // booleans: the contributions due, costs as a lump sum, the clauses
    static constexpr Slot PensionDisabilityDueSlot = 55, SicknessDueSlot = 56, AccidentDueSlot = 57, HealthDueSlot = 58,
                          LabourFundDueSlot = 74, GuaranteedFundDueSlot = 75, LumpSumCostsSlot = 77;
    static constexpr Slot ClauseTermSlot = 51, ClauseWrittenFormSlot = 52, ClauseInstructionsSlot = 53,
                          ClauseCivilCodeSlot = 54, ClauseDamageSlot = 71, ClauseFaultSlot = 72, AuthorsRightsSlot = 82;
    // booleans of an employment contract: pay kept secret and its clauses
    static constexpr Slot PaySecretSlot = 91, ClauseWorkRulesSlot = 92, ClauseNoCompetitionSlot = 93,
                          ClauseSecrecySlot = 94, ClauseComputerSlot = 95, ClauseInternetSlot = 96,
                          ClauseGoodNameSlot = 97, ClauseNoticeSlot = 98;
    // texts of an employment contract
    static constexpr Slot JobTitleSlot = 71, WorkPlaceSlot = 72, WorkingTimeSlot = 73, WorkStartSlot = 74;
    // dates
    static constexpr Slot DrawnUpDateSlot = 50, TermFromSlot = 52, TermToSlot = 53, WorkDoneDateSlot = 54,
                          FirstPaymentDateSlot = 59;

    // The pay described in words (none of the pay modes) and the rate's description.
    QString PayDescription() const { return GetMStr(1); }
    void SetPayDescription(const QString &v) { SetMStr(1, v); }
    QString RateDescription() const { return GetMStr(2); }
    void SetRateDescription(const QString &v) { SetMStr(2, v); }
    // The number, unique within the list.
    QString Number() const { return GetMStr(50); }
    void SetNumber(const QString &v) { SetMStr(50, v); }
    // Where the contract is drawn up.
    QString Place() const { return GetMStr(51); }
    void SetPlace(const QString &v) { SetMStr(51, v); }
    QString Heading() const { return GetMStr(52); }
    void SetHeading(const QString &v) { SetMStr(52, v); }
    QString Subject() const { return GetMStr(57); }
    void SetSubject(const QString &v) { SetMStr(57, v); }
    QString AdditionalProvisions() const { return GetMStr(58); }
    void SetAdditionalProvisions(const QString &v) { SetMStr(58, v); }
    // Employment contracts only.
    QString JobTitle() const { return GetMStr(71); }
    void SetJobTitle(const QString &v) { SetMStr(71, v); }
    QString WorkPlace() const { return GetMStr(72); }
    void SetWorkPlace(const QString &v) { SetMStr(72, v); }
    QString WorkingTime() const { return GetMStr(73); }
    void SetWorkingTime(const QString &v) { SetMStr(73, v); }
    QString WorkStart() const { return GetMStr(74); }
    void SetWorkStart(const QString &v) { SetMStr(74, v); }
    TDateTime DrawnUpDate() const { return GetMDate(50); }
    void SetDrawnUpDate(TDateTime v) { SetMDate(50, v); }
    TDateTime TermFrom() const { return GetMDate(52); }
    void SetTermFrom(TDateTime v) { SetMDate(52, v); }
    TDateTime TermTo() const { return GetMDate(53); }
    void SetTermTo(TDateTime v) { SetMDate(53, v); }
    // The day the work was done (accepted).
    TDateTime WorkDoneDate() const { return GetMDate(54); }
    void SetWorkDoneDate(TDateTime v) { SetMDate(54, v); }
    // The first payment of a monthly pay.
    TDateTime FirstPaymentDate() const { return GetMDate(59); }
    void SetFirstPaymentDate(TDateTime v) { SetMDate(59, v); }
    // The pay: a fixed amount for the whole contract, a rate, an amount per month.
    Money FixedPay() const { return GetMCurr(1); }
    void SetFixedPay(Money v) { SetMCurr(1, v); }
    Money PayRate() const { return GetMCurr(2); }
    void SetPayRate(Money v) { SetMCurr(2, v); }
    Money MonthlyPay() const { return GetMCurr(3); }
    void SetMonthlyPay(Money v) { SetMCurr(3, v); }
    // Rates in per cent: pension and disability (whole, split between the sides),
    // sickness, accident, health, tax-deductible costs, income-tax advance, the
    // deductible part of health, Labour Fund, Guaranteed Employee Benefits Fund.
    Money PensionRate() const { return GetMCurr(51); }
    void SetPensionRate(Money v) { SetMCurr(51, v); }
    Money DisabilityRate() const { return GetMCurr(54); }
    void SetDisabilityRate(Money v) { SetMCurr(54, v); }
    Money SicknessRate() const { return GetMCurr(57); }
    void SetSicknessRate(Money v) { SetMCurr(57, v); }
    Money AccidentRate() const { return GetMCurr(59); }
    void SetAccidentRate(Money v) { SetMCurr(59, v); }
    Money HealthRate() const { return GetMCurr(63); }
    void SetHealthRate(Money v) { SetMCurr(63, v); }
    Money CostsRate() const { return GetMCurr(65); }
    void SetCostsRate(Money v) { SetMCurr(65, v); }
    Money AdvanceRate() const { return GetMCurr(68); }
    void SetAdvanceRate(Money v) { SetMCurr(68, v); }
    Money DeductibleHealthRate() const { return GetMCurr(75); }
    void SetDeductibleHealthRate(Money v) { SetMCurr(75, v); }
    Money LabourFundRate() const { return GetMCurr(77); }
    void SetLabourFundRate(Money v) { SetMCurr(77, v); }
    Money GuaranteedFundRate() const { return GetMCurr(79); }
    void SetGuaranteedFundRate(Money v) { SetMCurr(79, v); }
    // The record carries the contractor's tax data (the present form).
    bool HasTaxData() const { return GetMBool(0); }
    void SetHasTaxData(bool v) { SetMBool(0, v); }
    // The pay mode: fixed (FixedPay), monthly (MonthlyPay), by rate (PayRate and
    // RateDescription); none of them: described in words (PayDescription).
    bool FixedPayMode() const { return GetMBool(1); }
    void SetFixedPayMode(bool v) { SetMBool(1, v); }
    bool MonthlyPayMode() const { return GetMBool(2); }
    void SetMonthlyPayMode(bool v) { SetMBool(2, v); }
    bool RateMode() const { return GetMBool(3); }
    void SetRateMode(bool v) { SetMBool(3, v); }
    // Bills follow the record (set from the bill count when it is stored).
    bool HasBills() const { return GetMBool(49); }
    void SetHasBills(bool v) { SetMBool(49, v); }
    // A contract for specific work; an employment contract; neither: mandate.
    bool IsSpecificWork() const { return GetMBool(50); }
    void SetSpecificWork(bool v) { SetMBool(50, v); }
    bool IsEmployment() const { return GetMBool(59); }
    void SetEmployment(bool v) { SetMBool(59, v); }
    // The clauses of the template keys KLAUZULA-TERMIN, -FORMAPISEMNA, -EMAIL, -KC,
    // -SZKODA and -WINA.
    bool ClauseTerm() const { return GetMBool(51); }
    void SetClauseTerm(bool v) { SetMBool(51, v); }
    bool ClauseWrittenForm() const { return GetMBool(52); }
    void SetClauseWrittenForm(bool v) { SetMBool(52, v); }
    bool ClauseInstructions() const { return GetMBool(53); }
    void SetClauseInstructions(bool v) { SetMBool(53, v); }
    bool ClauseCivilCode() const { return GetMBool(54); }
    void SetClauseCivilCode(bool v) { SetMBool(54, v); }
    bool ClauseDamage() const { return GetMBool(71); }
    void SetClauseDamage(bool v) { SetMBool(71, v); }
    bool ClauseFault() const { return GetMBool(72); }
    void SetClauseFault(bool v) { SetMBool(72, v); }
    // The contributions due.
    bool PensionDisabilityDue() const { return GetMBool(55); }
    void SetPensionDisabilityDue(bool v) { SetMBool(55, v); }
    bool SicknessDue() const { return GetMBool(56); }
    void SetSicknessDue(bool v) { SetMBool(56, v); }
    bool AccidentDue() const { return GetMBool(57); }
    void SetAccidentDue(bool v) { SetMBool(57, v); }
    bool HealthDue() const { return GetMBool(58); }
    void SetHealthDue(bool v) { SetMBool(58, v); }
    bool LabourFundDue() const { return GetMBool(74); }
    void SetLabourFundDue(bool v) { SetMBool(74, v); }
    bool GuaranteedFundDue() const { return GetMBool(75); }
    void SetGuaranteedFundDue(bool v) { SetMBool(75, v); }
    // Paid by bank transfer (otherwise in cash).
    bool ByTransfer() const { return GetMBool(63); }
    void SetByTransfer(bool v) { SetMBool(63, v); }
    // The work is done (WorkDoneDate).
    bool WorkDone() const { return GetMBool(64); }
    void SetWorkDone(bool v) { SetMBool(64, v); }
    // Paid: old records only (reading moves it).
    bool OldPaid() const { return GetMBool(65); }
    void SetOldPaid(bool v) { SetMBool(65, v); }
    // Costs entered as a lump sum, not computed from CostsRate.
    bool LumpSumCosts() const { return GetMBool(77); }
    void SetLumpSumCosts(bool v) { SetMBool(77, v); }
    // Author's rights are transferred (specific work).
    bool AuthorsRights() const { return GetMBool(82); }
    void SetAuthorsRights(bool v) { SetMBool(82, v); }
    // Copies to print, days from the bill date to the payment, monthly payments (1..24).
    qint32 Copies() const { return GetMInt(51); }
    void SetCopies(qint32 v) { SetMInt(51, v); }
    qint32 DaysToPay() const { return GetMInt(54); }
    void SetDaysToPay(qint32 v) { SetMInt(54, v); }
    qint32 MonthlyPayments() const { return GetMInt(56); }
    void SetMonthlyPayments(qint32 v) { SetMInt(56, v); }
    // The tax office's account of an old record.
    QString OldOfficeAccount() const { return GetMStr(56); }
    void SetOldOfficeAccount(const QString &v) { SetMStr(56, v); }
    // The other fields of old records, which reading moves to their present
    // place: the tax office's name and address, the contractor's parents'
    // names, birthplace and birth date, and the one settlement of the old form
    // (its note, bill, due, payment and former payment dates, gross and net).
    QString OldOfficeName() const { return GetMStr(54); }
    void SetOldOfficeName(const QString &v) { SetMStr(54, v); }
    QString OldOfficeAddress() const { return GetMStr(55); }
    void SetOldOfficeAddress(const QString &v) { SetMStr(55, v); }
    QString OldParentsName() const { return GetMStr(66); }
    void SetOldParentsName(const QString &v) { SetMStr(66, v); }
    QString OldBirthPlace() const { return GetMStr(53); }
    void SetOldBirthPlace(const QString &v) { SetMStr(53, v); }
    TDateTime OldBirthDate() const { return GetMDate(51); }
    void SetOldBirthDate(TDateTime v) { SetMDate(51, v); }
    QString OldBillNote() const { return GetMStr(59); }
    void SetOldBillNote(const QString &v) { SetMStr(59, v); }
    TDateTime OldDueDate() const { return GetMDate(55); }
    void SetOldDueDate(TDateTime v) { SetMDate(55, v); }
    TDateTime OldPaymentDate() const { return GetMDate(56); }
    void SetOldPaymentDate(TDateTime v) { SetMDate(56, v); }
    TDateTime OldBillDate() const { return GetMDate(57); }
    void SetOldBillDate(TDateTime v) { SetMDate(57, v); }
    TDateTime OldFormerPaymentDate() const { return GetMDate(58); }
    void SetOldFormerPaymentDate(TDateTime v) { SetMDate(58, v); }
    Money OldGross() const { return GetMCurr(50); }
    Money OldNet() const { return GetMCurr(71); }
    // Employment clause 1..8: pay confidential, work regulations,
    // non-competition, professional secrecy, use of the computer, use of the
    // Internet, good name of the employer, notice.
    bool EmploymentClause(int n) const { return n >= 1 && n <= 8 && GetMBool(90 + n); }
    void SetEmploymentClause(int n, bool v)
    {
        if (n >= 1 && n <= 8)
            SetMBool(90 + n, v);
    }
    // "o pracę", "o dzieło", else "zlecenie" ("zlecenia" with genitive).
    QString ContractKindText(bool genitive = false) const;

    // The bills, made on first use.
    tVqxList &Rachunki();
    // Without making the list: nullptr when there are none.
    tVqxList *RachunkiIfMade() const { return m_bills.IfMade(); }
    int BillCount() const;
    TRachunekUmowy *Bill(int index) const;
    // Adds a bill (the contract takes it over).
    TRachunekUmowy *AddBill(std::unique_ptr<TRachunekUmowy> bill);

    // The PIT account printed for the contract: the tax data's KontoUrzedu3,
    // else OldOfficeAccount, else the "-222-3" account of the office found
    // for the contractor's NIP (empty when none).
    QString PitAccount() const;

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString ExportRow(QChar separator) const override;
    QString ExportHeader(QChar separator) const override;
    void GetStdDane(TvqxStdDane &dane) const override;
    QString GetKrotkaNazwa() const override;
    // "Umowa %s nr %s z %s - %s, %s", data escaped.
    QString OpisHtmlDoListy() const override;
    // The contract editor (a slot of staff/).
    bool Edytuj() override;
    void Drukuj() override;
    void PrintContractSettlement();
    // Indexed fields and both parties; not the tax data nor the bills.
    void CopyDataFrom(const tVqxObject *other) override;
    bool IsSame(const TvqxGenericItem *other) const override;
    void GetExtraInfo(TvqxExtraInfo &info) const override;
    // Makes the bills from the contract's terms; the number made (0 when
    // nothing was made). Cancel in the settlement editor changes nothing.
    int MakeAutomaticBills();

private:
    void MigrateOldRecord();
    TVqxSubList m_bills{this};
};

// The contracts list (kind 27); nullptr before the data layer started.
tVqxList *ContractsList();
// The contract the dialogs work on (nullptr at start).
TUmowa *&CurrentContract();
// The dictionary lists: 0 "Umowy-Dodatkowe informacje.dat", 1
// "Umowy-Miejsca wystawienia.dat", 2 "Umowy-Opisy wynagrodzenia.dat", 3
// "Umowy-Opisy stawek.dat"; nullptr before the data layer started.
TVqxStringList *ContractTextList(int index);

// The next free contract number of the options' pattern (NumerUM, the year
// of today): "UM/1/2007" in an empty list.
QString NextContractNumber();
// The first contract whose number equals text ignoring case, or nullptr.
TUmowa *FindContractByNumber(const QString &number);
// The contract chooser; Cancel raises "Nie wybrałeś umowy!". The chosen
// contract becomes the current one.
TUmowa *ChooseContract(const QString &title);
// First name, last name, birth date and PESEL of the contractor.
QString ContractPersonKey(const TUmowa &contract);
// The twenty amounts summed over the bills (zeros for none).
TKwotyRachunku SumContractBills(const TUmowa &contract);
void AddBillToTotals(const TRachunekUmowy &bill, TKwotyRachunku &totals);

// The filter of the contracts module.
struct TContractFilter {
    bool Odzielo = false, Zlecenia = false;     // cbOdzielo, cbZleceina
    bool Wykonane = false, NieWykonane = false; // cbWykonane, cbNieWykonane
    bool Przelewem = false, Gotowka = false;    // cbPrzelewem, cbGotowka
    bool Wstecz = false;                        // cbWstecz
    QString Tekst;
    // The module's four text filters, each contained in its own field
    // (eWykonawca, eZleceniodawca, ePrzedmiot, eNumer; ignoring case).
    QString Wykonawca, Zleceniodawca, Przedmiot, Numer;
    TDateTime Od = 0, Do = 0;
};
bool ContractMatchesFilter(const TUmowa &contract, const TContractFilter &filter);
// Fills out with the list text of every passing contract of list.
void FilterContracts(tVqxList &list, TStringsWithObjects &out, const TContractFilter &filter);

// The stream classes 4166 and 14167; the lists are made, and the book's
// contracts source registered, when the data layer starts.
void RegisterContractClasses();
void StartContractLists();
void FreeContractLists();
