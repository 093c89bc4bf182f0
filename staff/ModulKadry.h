#pragma once
// Module 213 "Kadry": the employees at the left, and beside them the panel of
// the selected employee's employment contracts. Every change asks the
// matching right of the employees' list (kind 30) first.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class QCheckBox;
class TPracownik;
class TUmowa;

class TeModulKadry : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulKadry(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The employee of the current row, else the selection error.
    TPracownik *SelectedPracownik();
    // The contract of the contracts' grid's current row, else
    // "Zaznacz na liście jakiś element!".
    TUmowa *SelectedUmowa();
    void FillUmowy(TPracownik *employee);

    void sgClick();
    void vqxClickableLabel6Click();
    void bEdycjaClick();
    void bUsunClick();
    void bDrukujClick();
    void bDrukujWykazClick();
    void bDodajRozliczenieClick();
    void bZmienRozliczenieClick();
    void bUsunRozliczenieClick();

    QCheckBox *cbPokazPanel, *cbPokazSzczegoly;
    TvqxPanel *pPrzyciski, *pPRawy, *pUmowyPrzyciski;
    TVqxGrid *sgUmowy;
    TvqxClickableLabel *vqxClickableLabel6, *bEdycja, *bUsun, *bDrukuj, *bDrukujWykaz, *bDodajRozliczenie,
        *bZmienRozliczenie, *bUsunRozliczenie;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 1; }
    // The contracts' panel follows the selection after every refill.
    void AfterFill() override { sgClick(); }
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetRowHeights();
};
