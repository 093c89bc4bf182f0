#pragma once
// The new supplier order dialog: the supplier, the number of the supplier
// order scheme, the dates (issue, order, delivery), the payment, the lines at
// purchase prices and the remarks. OK (and "Drukuj", which prints first)
// adds the order to the supplier orders list and stores the number counter;
// once the order is in the list the dialog closes with OK, so one OK makes
// one order.
#include "ui/VqxForm.h"

class QCheckBox;
class TCustomFaktura;
class TvqxColorButton;
class TvqxLuCombo;
class TvqxPanel;

class TeNoweZamowienieDlaDostawcy : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNoweZamowienieDlaDostawcy(QWidget *parent = nullptr);

    // The OK sequence; print: the order is printed before it is added.
    void bZakoncz(bool print);
    // The order made by the last OK (owned by the supplier orders list).
    TCustomFaktura *Document() const { return m_document; }

    TvqxPanel *pLewy, *pNumer, *pDaty, *pPlatnosc, *pTowary;
    TvqxLuCombo *eUwagi;
    // Kept for the stored layout; no gross supplier orders are made, so it
    // stays hidden.
    QCheckBox *cbBrutto;
    TvqxColorButton *bOK, *bDrukuj, *bAnuluj;

private:
    TCustomFaktura *m_document = nullptr;
};

// Runs the dialog after the right to add to the supplier orders list; true
// when an order was made.
bool NoweZamowienieDlaDostawcy();

// Entry 53 of the new-document registry.
void RegisterNoweZamowienieDlaDostawcy();
