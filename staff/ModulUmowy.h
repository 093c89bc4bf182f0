#pragma once
// Module 238 "Umowy": the contracts of the period and filters and, under
// them, the bills of the selected contract, with every action on contracts
// (new ones through the new-document entries, copies, editing, marking done,
// automatic bills, deleting, printouts) and on bills (new, settlement, paid
// mark, deleting, transfer, cash payout, printouts).
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class TRachunekUmowy;
class TUmowa;
struct TContractFilter;

class TeModulUmowy : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulUmowy(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The filter as the controls hold it now.
    TContractFilter Filter();
    // The contract of the current row, else "Zaznacz na liście jakiś element!".
    TUmowa *SelectedContract();
    // The bill of the bills grid's current row, else the same error.
    TRachunekUmowy *SelectedBill();
    // The bills grid filled with the contract's bills.
    void FillBills(TUmowa *contract);

    void cbWykonawcaClick();
    void cbRClick();
    void sgUmowyClick();
    void NewContract(int entry);
    void bNowaNaToSamoClick();
    void Klonmiesicpniej1Click();
    void bEdycjaUmowyClick();
    void bUsunUmoweClick();
    void bOznaczWykonanaClick();
    void bDrukujUmoweClick();
    void bDrukujRozliczenieCalejUmowyClick();
    void Wstawrachunkiautomatycznie1Click();
    void bNowyRachunekClick();
    void bEdycjaRachunkuClick();
    void bWykreslClick();
    void bOznaczZaplaconoClick();
    void bDrukujRachunekClick();
    void bDrukujPokwitowanieClick();
    void bDrukujRozliczenieClick();
    void bPrzelewClick();
    void bKWClick();
    void bDrukujWykazClick();
    void bDrukujWykazRachunkowClick();
    void vqxClickableLabel14Click();
    void Kopertynowe1Click();
    void stronadresowdofaktury1Click();

    QLineEdit *eNumer, *ePrzedmiot, *eWykonawca, *eZleceniodawca;
    QCheckBox *cbOdzielo, *cbZleceina, *cbWykonane, *cbNieWykonane, *cbPrzelewem, *cbGotowka, *cbWstecz;
    QCheckBox *cbPesel, *cbNIP, *cbDaty, *cbKwoty, *cbRzus, *cbRpit, *cbRwyplata;
    TvqxPanel *pPrzyciski, *pRachunki;
    TVqxGrid *sgRachunki;
    QMenu *pmUmowy;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    int StretchColumn() const override { return 2; }

private:
    TUmowa *m_billsOf = nullptr;
};

// The titles of a bills grid (the columns of a bill's SetSgRow).
QStringList BillGridTitles();
// The footer's paid column counts the paid bills of the rows (not money).
void WritePaidBillsCount(TVqxGrid *grid, const TStringsWithObjects &rows);
// The grid filled from the bills (each its SetSgRow), with its titles and
// the paid count.
void FillBillsGrid(TVqxGrid *grid, TStringsWithObjects &bills, const tVqxObject *select);
// Shows or hides the bill column groups of a bills grid (ZUS first..last,
// tax, payout).
void ShowBillColumns(TVqxGrid *grid, bool zus, int zusFirst, int zusLast, bool pit, int pitFirst, bool payout);

// Registers module 238 and the contract editor.
void RegisterContractsModule();
