#pragma once
// The correspondence journal module (218): the items of the correspondence
// list filtered by period, direction, state, number, correspondent, content
// and the dictionary fields; new incoming and outgoing items, editing,
// deleting, the cover sheet, the letter, the cash-on-delivery transfer, the
// printed listing and envelopes.
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "app/ModulListy.h"

class QCheckBox;
class QLineEdit;
class TKorespondencja;
class TvqxLuCombo;
class QMenu;

class TeModulKorespondencja : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulKorespondencja(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    TKorespondencja *SelectedItem();

    void bNowyListClick();
    void bNowaKorWychodzacaClick();
    void bEdytujClick();
    void bUsunClick();
    void bUsunUmoweClick();
    void bDrukujArkuszPrzewodniClick();
    void bStronaAdresowaClick();
    void vqxClickableLabel6Click();
    void bDrukujWykazClick();
    void sgClick();

    QLineEdit *eNumer, *eKto, *eTresc;
    TvqxLuCombo *eDotyczy, *eGrupa, *eKategoria, *eOdpowiedzialny;
    QCheckBox *cbPrzychodzace, *cbWychodzace, *cbWewnetrzne, *cbPilne, *cbUrzedowe, *cbZalatwione, *cbDoZalatwienia,
        *cbInne;
    TvqxPanel *pPrzyciski;
    QMenu *pmKorespondencja;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    QString SelectionError() const override;
    int StretchColumn() const override { return -1; }
    bool WrapRows() const override { return false; }

private:
    TListingDates m_dates;
};

void RegisterCorrespondenceModule();
