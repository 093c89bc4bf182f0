#pragma once
// The customer orders module (244): the orders of the customer orders list
// for a period, optionally only the pending ones and those of one client,
// with their advances; entering, copying, editing, fulfilling, printing and
// confirming orders, and recording advances, their payment, transfers and
// advance invoices.
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "app/ModulListy.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class TCustomFaktura;
class TRata;
class TvqxClickableLabel;

class TeModulZamowienia : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulZamowienia(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The order of the current row, else "Nie zaznaczono żadnego zamówienia!".
    TCustomFaktura *SelectedOrder();
    // The advance of the current row of sgZaliczki, else the grid's error.
    TRata *SelectedZaliczka();

    void sgClick();
    void bDodajZaliczkeClick();
    void bZmienZaliczkeClick();
    void bUsunZaliczkeClick();
    void bDrukujZaliczkiClick();
    void bZaplaconoClick();
    void bKPClick();
    void bPrzelewDoZaliczkiClick();
    void bFakturaDoZaliczkiClick();
    void Wprowadzamwienie1Click();
    void Nowezamwieniezesklepuinternetowego1Click();
    void ZrealizujOczekujacaFakture1Click();
    void bZmienZamowieniaClick();
    void MenuItem14Click();
    void bUsunZamowienieClick();
    void MenuItem16Click();
    void bSkopiujClick();
    void Patnoci1Click();
    // Leaves the module as the start tab does (LeaveModule): the start page
    // shown, the orders' file unlocked, the module's tab opening it anew.
    void Wyjcie1Click();

    QLineEdit *eKlient;
    QCheckBox *cbTylkoOczekujace, *cbTresc;
    TvqxPanel *pPrzyciski, *pZaliczki;
    TVqxGrid *sgZaliczki;
    QMenu *pmZamowienia;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 4; }

private:
    void DeleteOrder(bool checkAdvances);
    void EditOrder(bool checkPending);
    void Changed(TCustomFaktura &order);
    TListingDates m_dates;
    int m_fulfilled = 0, m_advances = 0;
};

void RegisterOrdersModule();
