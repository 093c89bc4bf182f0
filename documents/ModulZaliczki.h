#pragma once
// The advance invoices module (247): the advance invoices and the final
// invoices of a period, with the new advance invoice, the final invoice for
// an advance (the final-invoice wizard), printouts, mail, edit, delete and
// the copy into the CRM journal. A settled advance is struck through and
// links the number of its final invoice.
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "app/ModulListy.h"

class QCheckBox;
class QMenu;
class TCustomFaktura;
class TvqxClickableLabel;

class TeModulZaliczki : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulZaliczki(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    TCustomFaktura *SelectedFaktura();

    void sgClick();
    void sgAnchorClick(const QString &link);
    void pmFakturyPopup();
    void Nowafakturazaliczkowa1Click();
    void Wystawfakturkocowdotejzaliczki1Click();
    void Edycjafaktury1Click();
    void bUsunFaktureClick();
    void cbNazwaNabywcyClick();
    // Runs the command of that menu item name, as its item does (errors
    // reach the caller).
    void Command(const QString &itemName);

    QCheckBox *cbZaliczkowe, *cbZamykajaceZaliczki, *cbNIPnabywcy, *cbPanelSzczegoly;
    TvqxClickableLabel *bFakturaZaliczkowa, *bFakturaKoncowa, *bEdytuj, *bUsunFakture, *bDrukuj, *bDrukujWykaz;
    TvqxPanel *pSzczegoly, *pPrzyciski;
    TFakturaDetails Szczegoly;
    QMenu *pmFaktury;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 2; }

private:
    TListingDates m_dates;
};

void RegisterAdvanceInvoicesModule();
