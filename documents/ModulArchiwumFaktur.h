#pragma once
// The invoice archive (module 202): the archived sales documents of a
// period, filtered by number, buyer and goods; printing and duplicates,
// payments, moving a document back to the invoices list and deleting it.
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "app/ModulListy.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class TCustomFaktura;

class TeModulArchiwumFaktur : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulArchiwumFaktur(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    TCustomFaktura *SelectedFaktura();

    void sgClick();
    void bDrukujFaktureClick();
    void bDrukujDuplikatClick();
    void bDrukujWykazClick();
    void Rozliczzapat1Click();
    void Przeniefakturzpowrotemdowykazufaktur1Click();
    void Usutfaktur1Click();

    QLineEdit *eNumer, *eNabywca, *eTowar;
    QCheckBox *cbPanelSzczegoly;
    TvqxPanel *pSzczegoly, *pPrzyciski;
    TFakturaDetails Szczegoly;
    QMenu *PopupMenu1;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    int StretchColumn() const override { return 2; }

private:
    TListingDates m_dates;
};

void RegisterInvoiceArchiveModule();
