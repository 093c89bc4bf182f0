#pragma once
// Module 249 "Przychody": the bills of the contracts (kind 27) grouped by the
// person who earned them, over a period, with the person's data and the data
// of two declarations: the yearly information for one person ("pit_11-8B")
// and the payer's monthly declaration of withheld advances ("pit_4"), both
// written through the declaration-data writer and rendered as pages.
//
// The listing and the declarations' lines are plain routines, so that the
// module, the tests and the benchmarks share them.
#include "core/Dates.h"
#include "core/Money.h"
#include "data/RowWriter.h"
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

#include <array>

class QCheckBox;
class QPlainTextEdit;
class TDaneDeklaracji;
class TRachunekUmowy;
class TUmowa;
class TvqxComboBox;
class tVqxItem;

// The sums the declarations read: the three common ones and gross, costs,
// income and advance (amounts 0, 11, 12, 14) of the bills of contracts with
// author's rights and of the others. Only paid bills count.
struct TPrzychodySumy {
    Money Skladki;      // contractor's contributions (amount 7)
    Money Zdrowotna;    // health insurance (amount 9)
    Money ZdrowotnaOdl; // deductible health insurance (amount 10)
    std::array<Money, 4> Autorskie{};
    std::array<Money, 4> Inne{};
};

// What the listing shows.
struct TPrzychodyFiltr {
    TDateTime Od = 0, Do = 0;     // by the payment date; 0: open
    const TUmowa *Osoba = nullptr; // a contract of the person; nullptr: all persons
    bool WgNazwiska = false;      // a person is the contractor's name, not the person key
    bool NieZaplaconeTez = false; // unpaid bills listed too (never summed)
};

// The person of a contract: ContractPersonKey, or the contractor's name.
QString ContractPerson(const TUmowa &contract, bool byName);
// One entry per person of the list's contracts (the key as text, the first
// contract of that person as object), in list order.
void CollectContractPersons(tVqxList &list, bool byName, TStringsWithObjects &persons);
// The counted bills as rows (each bill its own object); with all persons a
// row of the contract whose contractor begins a new name before his bills.
// An unpaid bill, listed with NieZaplaconeTez, is placed in the period by its
// bill date (it has no payment date) and is never summed.
void ListContractIncome(tVqxList &list, const TPrzychodyFiltr &filtr, TStringsWithObjects &rows,
                        TPrzychodySumy &sumy);

// The person's data for the memo: name, NIP, address, birth date, tax office.
QString ContractPersonData(const TUmowa *contract);

// The declarations' data: PIT-11/8B of the person of the contract for the
// period, PIT-4 for the month of the period's start; the payer is the user.
TDaneDeklaracji Pit11Data(const TPrzychodySumy &sumy, const tVqxItem &user, const TUmowa &person, TDateTime od,
                          TDateTime doDnia);
TDaneDeklaracji Pit4Data(const TPrzychodySumy &sumy, const tVqxItem &user, TDateTime od);
// A PIT-4 is for one whole month: else "Do PIT-4 musisz wybrać jeden pełny
// miesiąc!".
void CheckPit4Period(TDateTime od, TDateTime doDnia);
// The templates "pit_11-8B.vqx" and "pit_4.vqx", written into the program
// folder where missing.
void InstallContractDeclarationTemplates();

class TeModulUmowyPrzychody : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulUmowyPrzychody(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;

    // cbKto anew ("- wszyscy" last), then the listing.
    void RebuildPersons();
    void bPokazClick() { RefreshList(); }
    void cbRClick();
    void sgDblClick();
    void vqxClickablabel5Click();
    void bDrukujKartePrzychodowClick();
    void bEdytujDaneSkarboweClick();
    void Edytujdanewumowie1Click();
    void bWygenerujPIT11_8BClick();
    void bPIT4Click();

    const TPrzychodySumy &Sumy() const { return m_sumy; }

    TvqxComboBox *cbKto;
    QCheckBox *cbWgNazwisku, *cbNieZaplaconeTez, *cbRzus, *cbRpit, *cbRwyplata;
    QPlainTextEdit *mDane;
    TvqxPanel *pPrzyciski;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    void showEvent(QShowEvent *event) override;

private:
    // The contract behind the chosen person, nullptr for "- wszyscy".
    TUmowa *ChosenContract() const;
    // The chosen person's contract, else the message of the editing actions.
    TUmowa &ChosenContractOrError() const;
    void ShowPersonData();
    // The bill of the current row, else "Zaznacz na liście jakiś element!".
    TRachunekUmowy &SelectedBill() const;
    // cbKto filled with the persons and "- wszyscy", the first chosen.
    void FillPersons();

    TPrzychodySumy m_sumy;
    bool m_personsBuilt = false;
};

// Registers module 249.
void RegisterContractIncomeModule();
