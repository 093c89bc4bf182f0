#pragma once
// The margin register (module 221): the VAT margin invoices of the invoices
// list issued in the period, newest first, with the purchase cost, the
// margin gross and net, the VAT on the margin and the totals; a settled
// advance margin invoice is struck through and still summed.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class QCheckBox;
class QMenu;
class TCustomFaktura;
class TvqxClickableLabel;

class TeModulRejestrMarzy : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulRejestrMarzy(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    TCustomFaktura *SelectedFaktura();

    void bFakturaVARmarzaClick();
    void Edycjafaktury1Click();
    void bUsunFaktureClick();
    void Zapacono1Click();
    // The margin invoices listed, into the CRM journal.
    void ZapiszfiltrowanefakturydoCRM1Click();
    void sgClick();

    QCheckBox *cbPanelSzczegoly;
    TvqxPanel *pPrzyciski, *pSzczegoly;
    TvqxClickableLabel *bFakturaVARmarza, *bEdytuj, *bUsunFakture, *bDrukuj, *bDrukujWykaz, *lbSzczegoly;
    QMenu *pmFaktury;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 3; }
};

void RegisterMarginRegisterModule();
