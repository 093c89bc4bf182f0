#pragma once
// Module 216 "Komis": the consignment register with its filters (contract
// number, consignor, goods, only current items) and commands: new, edit,
// delete, move, the register printed, the contract, the sale on a margin
// invoice and the return to the consignor. Every change asks the matching
// right of the register (kind 26) first.
#include "core/Dates.h"
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

#include <QHash>

class QCheckBox;
class QLineEdit;
class TKomis;

class TeModulKomis : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulKomis(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The item of the current row, else the selection error.
    TKomis *SelectedKomis();

    void bNowyClick();
    void bEdytujClick();
    void bUsunClick();
    void bWgoreClick();
    void bWdolClick();
    void bDrukujRejestrClick();
    void bDrukujUmoweClick();
    void bSprzedajClick();
    void bZwrotClick();
    // F: the invoice of that number shown; K: the row's consignor's dossier.
    void sgAnchorClick(int row, const QString &address);

    QLineEdit *eNumer, *eKlient, *eTowar;
    QCheckBox *cbTylkoNieSprzedane;
    TvqxPanel *pPrzyciski;
    TvqxClickableLabel *bNowy, *bEdytuj, *bUsun, *bWgore, *bWdol, *bDrukujRejestr, *bDrukujUmowe, *bSprzedaj,
        *bZwrot;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 7; }

private:
    void Move(bool up);
    // The short date, from the refresh's cache.
    QString DateOrEmpty(TDateTime date);
    int m_sold = 0;
    QHash<TDateTime, QString> m_dates;
};
