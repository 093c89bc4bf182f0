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
// Contract fields (mega block): ms[1] pay in words, ms[2] rate description,
// ms[50] number, ms[51] place, ms[52] heading, ms[57] subject, ms[58]
// additional provisions, ms[71..74] job title, place of work, working time,
// start of work (employment); md[50] drawn up, md[52]/md[53] term from/to,
// md[54] work done, md[59] first payment; mc[1] fixed pay, mc[2] rate, mc[3]
// pay per month; rates (%): mc[51] pension, mc[54] disability, mc[57]
// sickness, mc[59] accident, mc[63] health, mc[65] costs, mc[68] advance,
// mc[75] deductible health, mc[77] Labour Fund, mc[79] Guaranteed Fund;
// flags: mb[0] tax data stored, mb[1] fixed pay, mb[2] monthly pay, mb[3]
// by rate, mb[49] bills follow, mb[50] specific work, mb[51..54] clauses,
// mb[55] pension and disability due, mb[56] sickness, mb[57] accident,
// mb[58] health, mb[59] employment, mb[63] by transfer, mb[64] work done,
// mb[65] paid (old records), mb[71]/mb[72] clauses, mb[74] Labour Fund due,
// mb[75] Guaranteed Fund due, mb[77] lump-sum costs, mb[82] author's rights,
// mb[91..98] employment clauses; mi[51] copies, mi[54] days to pay, mi[56]
// monthly payments.
//
// Bill fields: s[1] note on the bill, s[2] note on the receipt, s[3] number,
// d[1] bill date, d[2] due date, d[3] payment date, b[5] by transfer, b[6]
// paid.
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
    // + "/" + (bills + 1), gross = mc[1] with mb[1], then mc[3] with mb[2],
    // bill date = md[53] when set. owner is the bill's contract until the
    // bill is in a list.
    explicit TRachunekUmowy(TUmowa *owner);
    ~TRachunekUmowy() override;

    Money Kwota(int index) const { return index >= 0 && index < krKwotCount ? Kwoty[size_t(index)] : Money(); }
    // Marks the bill changed on a real change.
    void SetKwota(int index, Money value);
    TKwotyRachunku Kwoty{};
    TReservedBytes<TailSize> Reszta; // kept as read

    QString Numer() const { return GetStr(3); }
    bool Zaplacony() const { return GetBool(6); }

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

// A contract (stream class 4166).
class TUmowa : public tVqxMegaItem {
public:
    VQX_DECLARE_CLASS()
    TUmowa();
    ~TUmowa() override;

    TDane Zleceniodawca;        // the principal (the issuing firm)
    TDane Zleceniobiorca;       // the contractor
    TSkarboweDane DaneSkarbowe; // the contractor's tax data (stored with mb[0])

    QString Numer() const { return GetMStr(50); }
    bool IsDzielo() const { return GetMBool(50); }
    bool IsOPrace() const { return GetMBool(59); }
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
    // else ms[56], else the "-222-3" account of the office found for the
    // contractor's NIP (empty when none).
    QString KontoPIT() const;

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
