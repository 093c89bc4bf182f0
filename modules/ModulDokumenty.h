#pragma once
// The documents module (250): the correction notes and the complaint
// reports of a period side by side, each row from the item's standard
// data (date, party with its e-mail link, address and telephones, amount
// summed in the footer, the item's list text); new notes and reports,
// editing, printing and deleting an item from the list it belongs to, the
// printed listing. Two check boxes choose which of the lists fill the grid.
// Both lists load as kind lists do and are saved on closing when changed.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class QCheckBox;
class TVqxCommonObject;

class TeModulDokumenty : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulDokumenty(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;

    void bDodajClick();
    void vqxClickableLabel1Click();
    void bZmienClick();
    void Drukujwpis1Click();
    void Usurat1Click();
    void bDrukujWykazClick();
    void sgClick();

    QCheckBox *cbNoty, *cbZgloszenia;
    TvqxPanel *pPrzyciski;
    QMenu *pmDokumenty;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    QString SelectionError() const override;
    int StretchColumn() const override { return -1; }
    void hideEvent(QHideEvent *event) override;

private:
    // The selected note or report (made current in its list); else the
    // selection error.
    TVqxCommonObject *SelectedItem();
    // The list the item belongs to: notes or reports; nullptr for others.
    static tVqxList *ListOf(const tVqxObject *object);

    // Whose current item the grid keeps: the complaints' after a new report,
    // else the notes'. The list itself is looked up each time, never kept.
    bool m_complaintsCurrent = false;
};

void RegisterDocumentsModule();
