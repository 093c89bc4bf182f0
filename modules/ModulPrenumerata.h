#pragma once
// Module 225 "Prenumerata": the periodicals at the left, and beside them the
// panel of the selected one with its description, product line, picture and
// subscribers. Every change asks the matching right of the periodicals'
// list (kind 32) first.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class QCheckBox;
class QLabel;
class TPrenumerata;
class TPrenumerator;
class TVqxImage;

class TeModulPrenumerata : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulPrenumerata(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The periodical of the current row, else the selection error.
    TPrenumerata *SelectedPrenumerata();
    // The subscriber of the current row of the subscribers' grid, else
    // "Zaznacz na liście jakiś element!".
    TPrenumerator *SelectedPrenumerator();
    // The subscribers' grid filled from the periodical's first sub-list.
    void FillPrenumeratorzy(TPrenumerata *periodical);

    void sgClick();
    void vqxClickableLabel6Click();
    void bEdycjaClick();
    void bUsunClick();
    void bDrukujClick();
    void bDrukujWykazClick();
    void vqxClickableLabel2Click();
    void bDodajPrenumeratoraClick();
    void bZmienPrenumeratorzyClick();
    void bUsunSkladClick();
    void bWgoreClick();
    void bWdolClick();
    void cbPokazPanelClick();

    QCheckBox *cbPokazPanel;
    TvqxPanel *pPrzyciski, *pPanel, *pSklad;
    QLabel *lbProdukt;
    TVqxGrid *sgPrenumeratorzy;
    TVqxImage *iFoto;
    TvqxClickableLabel *vqxClickableLabel6, *bEdycja, *bUsun, *bDrukuj, *bDrukujWykaz, *vqxClickableLabel2,
        *bDodajPrenumeratora, *bZmienPrenumeratorzy, *bUsunSklad, *bWgore, *bWdol;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 2; }

private:
    void MoveSubscriber(bool up);
};
