#pragma once
// The goods dossier: for one goods item and a period, every document line
// carrying the item's code (exact case), incoming and outgoing quantities
// with running balances of quantity and value.
//
// Incoming lines are those of purchase invoices, PZ, P and PW notes and RR
// invoices; an MM line is listed but moves neither column (the goods only
// changed warehouse); a stocktaking records a count, not a movement, and is
// not listed. Every other line is outgoing.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class TTowaryItem;
class TvqxClickableLabel;

// Appends to into, in this order, the lines of the warehouse notes, the
// purchase register, the invoices, the invoice archive and the RR invoices
// whose code equals code exactly, of documents issued within from..to (a
// bound of 0 is open). Each entry holds the line (the document is its owner).
void CollectDossierLines(const QString &code, double from, double to, TStringsWithObjects &into);

// How a line counts in the dossier: 1 incoming, -1 outgoing, 0 neither.
int DossierDirection(const TTowaryItem &line);

class TeERP_DossierTowaru : public TeModulListy {
    Q_OBJECT
public:
    explicit TeERP_DossierTowaru(QWidget *parent = nullptr);

    void SetTowar(TTowaryItem *towar);
    TTowaryItem *Towar() const { return m_towar; }

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;

    void lbTowarClick();
    void bZmienClick();
    void bDrukujClick();
    void bInfoClick();
    void bDrukujWykazClick();
    void sgAnchorClick(int row, const QString &link);

    TvqxClickableLabel *lbTowar, *lbTowar_Dane, *lbInfo, *bDrukujWykaz, *bInfo, *bZmien, *bDrukuj;

protected:
    tVqxList *List() const override { return nullptr; }
    // Its rows are all it holds of the documents' lists (the goods item is
    // found again by its code): a list read again is listed anew, the
    // picked line found again by its document's identity (its key: two
    // suppliers' documents of one number and date are two documents), then
    // by its place among the document's lines; a line whose document is
    // gone is picked no more.
    bool FindsRowsAgain() const override { return true; }
    QString RowKey(const tVqxObject &object) const override;
    int RowMatch(const QString &key, const tVqxObject &object) const override;
    int BestRowMatch(const QString &key) const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;

private:
    // Each list of the dossier that was read, read again when another copy
    // changed its file (its lines then given up and listed anew).
    void ReadListsAsStored();
    TTowaryItem *SelectedLine();

    // The item as its goods list holds it now (found again by code when the
    // list gave it up; null when none has the code any more).
    TTowaryItem *HeldTowar();

    TTowaryItem *m_towar = nullptr;
    QString m_code;
    Money m_in, m_out, m_value;
};

// The dossier modally on the goods item.
void ShowDossierTowaru(TTowaryItem *towar);
// Registers the goods dossier's services (of the goods and of the start
// page's digest).
void RegisterDossierTowaru();
