#pragma once
// The ZUS module (245): the owner's monthly contribution records of the
// period, last month's record always made first, new and edited months,
// deleting and reordering them, the printed listing and the ZUS transfer of
// the chosen month.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class TSkladkiZUS;
class TvqxPanel;

class TeModulSkladkiZUS : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulSkladkiZUS(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    TSkladkiZUS *SelectedRecord();

    void bNowyMiesiacClick();
    void bEdytujMiesiacClick();
    void bUsunClick();
    void bWgoreClick();
    void bWdolClick();
    void bDrukujClick();
    void vqxClickableLabel1Click();
    void vqxClickableLabel2Click();

    TvqxPanel *pPrzyciski;

protected:
    tVqxList *List() const override;
    // Last month's record first (made when missing), then the records of the period.
    void CollectItems(TStringsWithObjects &strings) override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 12; }
};

// Registers module 245.
void RegisterZusContributionsModule();
