#pragma once
// The new purchase invoice dialog: the supplier, the lines at purchase
// prices (net or gross), the payment, the dates, the supplier's own number
// (no numbering scheme), the book column of every line, the VAT booking
// mode and the other booking dates; optionally the goods added to stock.
//
// A number already in the purchases list is accepted only after the user
// confirms it. Once the invoice is in the list the remaining steps run to
// the end, each failure reported, and the dialog closes with OK.
#include "ui/VqxForm.h"

class QAction;
class QCheckBox;
class QMenu;
class QScrollArea;
class TCustomFaktura;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxLuEdit;
class TvqxPanel;

class TeNowaFakturaZakupowa : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowaFakturaZakupowa(QWidget *parent = nullptr);

    void cbBruttoClick();
    void bMagazynClick();
    void Nowytowar1Click();
    // The OK sequence; print: printed before it is added.
    void bOKClick(bool print);
    // The invoice made by the last OK (owned by the purchases list).
    TCustomFaktura *Document() const { return m_document; }

    // The columns above the buttons, scrolled where the screen is too small.
    QScrollArea *sbTresc;
    TvqxPanel *pKontrahent, *pTowary, *pPlatnosc, *pDaty, *pDane;
    TvqxLuEdit *eNumer;
    QCheckBox *cbBrutto, *cbDodajDoMagazynu;
    TvqxLuCombo *cbRodzajKsiazka, *cbRodzajVAT;
    TvqxDateEdit *eInnaDataKsiegowaniaDoKPiR, *eInnaDataKsiegowaniaDoVAT;
    TvqxColorButton *bOK, *bDrukuj, *vqxColorButton1, *bAnuluj;
    QMenu *pm;
    QAction *Wstawtowarylubusugizbazydanych1, *Nowytowar1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TCustomFaktura *m_document = nullptr;
};

// The dialog, empty or for a PZ note (its supplier, lines and dates); true
// when an invoice was made.
bool NowaFakturaZakupowa(TCustomFaktura *source);
bool NowaFakturaZakupowaDialog();

// Entry 13 of the new-document registry and the service slot.
void RegisterNowaFakturaZakupowa();
