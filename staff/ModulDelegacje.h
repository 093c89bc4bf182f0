#pragma once
// Module 209 "Delegacje": the business trips of a period, filtered by
// number, person and destination, only unsettled ones when asked, newest
// first when asked, with column boxes that show or hide groups of columns.
// Commands make, copy, edit, settle, delete and print trips and start the
// money documents of the selected one. Every change asks the matching right
// of the trips' list (kind 29) first.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class QCheckBox;
class QLineEdit;
class TDelegacja;

class TeModulDelegacje : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulDelegacje(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The trip of the current row (made current), else "Nie zaznaczono
    // żadnej Delegacji!".
    TDelegacja *SelectedTrip();

    void cbClick();
    void sgClick();
    void sgDblClick();
    void bNowaClick();
    void bNowaNaToSamoClick();
    void bEdycjaClick();
    void bRozliczClick();
    void bUsunClick();
    void bDrukujClick();
    void bdrukujrozliczenieClick();
    void bDrukujWykazClick();
    void bPrzelewZaliczkiClick();
    void bPrzelewzwrotukosztowClick();
    void bkwnazaliczkeclick();
    void bKWnazwrotkosztowClick();
    void bKPnazwrotzaliczkiClick();

    QLineEdit *eNumer, *ePracownik, *eMiejscowosc;
    QCheckBox *cbTylkoNieRozliczone, *cbWstecz;
    QCheckBox *cbdaty, *cbPracownik, *cbMiejscowosc, *cbCel, *cbZaliczka, *cbDiety, *cbNoclegi, *cbPrzejazdy,
        *cbRozliczenie, *cbDatyRozliczenia;
    TvqxPanel *pPrzyciski;
    TvqxClickableLabel *bNowa, *bNowaNaToSamo, *bEdycja, *bUsun, *bRozlicz, *bDrukuj, *bdrukujrozliczenie,
        *bDrukujWykaz, *bPrzelewZaliczki;
    QMenu *pmDelegacje;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 18; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The settled trips and the days of the listed ones, for the footer.
    int m_settled = 0;
    qint64 m_days = 0;
};

void RegisterBusinessTripsModule();
