#pragma once
// The contractors module (module 217): the contractor chooser's form without
// the choosing, with sorting, moving, the data check, tax data, the client
// dossier and a details panel that the user may switch off. The shell embeds
// it as a tab; RunContractorsModule shows it modally.
//
// The order of the contractors list is the stored order: sorting and moving
// change the data file's order once the list is saved.
//
// Its rows (and the filtered list behind them) are all it holds of the
// contractors: the list read again (another copy's change, a step taken
// back), it lists them anew where it stands, its filters as they are, the
// picked contractor and the one at the top of the view found again by key
// (ContractorRowKey).
#include "app/HeldListObjects.h"
#include "app/WyborKontrahenta.h"

class QCheckBox;

class TeModulKontrahenci : public TContractorsFormBase, public THoldsListObjects {
    Q_OBJECT
public:
    explicit TeModulKontrahenci(QWidget *parent = nullptr);

    // The rows listed anew from the list as it is now, the pick and the
    // view found again by key; true (the form holds nothing given up then).
    bool FindHeldObjectsAgain() override;

    // Asks the sort key (0..19, the keys of ComparePartyItems) and sorts the
    // whole contractors list by it. The new order is built apart and put in
    // place at once: a failure keeps the old order (and is shown).
    void bSortujClick();
    // Sorts the contractors list by the key without asking.
    void SortBy(int key);
    void bPrzenieswGoreClick();
    void bPrzenieswDolClick();
    void bSprawdzFirmeClick();
    void bEdytujDaneSkarboweClick();
    void bDossierClick();
    void cbPanelClick();

    QCheckBox *cbPanel;
    TvqxColorButton *bEdytujDaneSkarbowe, *bSprawdzFirme, *bDossier, *bPrzenieswGore, *bPrzenieswDol;
    TvqxClickableLabel *lbSortuj;

protected:
    void FormatRow(tVqxObject *object, TRowWriter &row) const override;
    QStringList ColumnTitles() const override;
    bool DetailsWanted() const override;
    void keyPressEvent(QKeyEvent *event) override;
    // Its rows are written when shown, its columns fitted to them in slices:
    // 20,000 contractors are shown at once.
    bool ListsInSlices() const override { return true; }
    void ListedContractorsChanged() override { FindHeldObjectsAgain(); }
    // Opened again on the list read again meanwhile (another copy's change),
    // the contractor picked when it was closed is picked again, found by its
    // key, or none when the list no longer holds it (TLeftPick).
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void MoveSelected(bool up);
    // Notes the keys of the picked row and of the top row while the rows
    // are the list's (a list read again takes the contractors from the
    // rows at once: they are noted as the pick and the view move).
    void NoteHeldRowKeys();
    QString m_pickedKey, m_topKey;
};

// What tells a contractor from the others as the file keeps it: the
// identifier, the display name, the NIP and the address.
QString ContractorRowKey(const tVqxItem &contractor);

// The captions of the sort keys, in the order of ComparePartyItems' keys.
QStringList ContractorSortKeyCaptions();

// Relocks the contractors list (waiting while its file is busy), shows the
// module modally, then saves the list when needed and unlocks it; true when
// the form closed with OK.
bool RunContractorsModule();

// Registers module 217.
void RegisterContractorsModule();
