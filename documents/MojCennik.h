#pragma once
// The simple price list: a small editor of the goods of warehouse 1 (name,
// PKWiU, unit, price, VAT rate), also used by the quick invoice and bill
// wizards, which store the goods typed on their lines page the same way.
#include "core/Money.h"
#include "app/HeldListObjects.h"
#include "app/WizardForms.h"

class QLineEdit;
class TTowaryItem;
class TvqxColorButton;
class TvqxComboBox;
class TvqxCurrencyEdit;
class TvqxHTMListbox;
class TvqxPanel;

// The goods fields of the price list and of the wizards' lines page.
struct TQuickGoodsEdits {
    TvqxComboBox *eTowar = nullptr; // goods names; entries carry the records
    TvqxComboBox *cbJM = nullptr;
    TvqxCurrencyEdit *eCena = nullptr;
    TvqxComboBox *cbVAT = nullptr;  // nullptr: rate "nie podl." (bills)
    QLineEdit *ePKWiU = nullptr;    // nullptr: no PKWiU (bills)

    // Builds the edits as rows of a form layout on the parent.
    void Create(QWidget *parent, class QFormLayout *rows, bool withVat);
    // The record of the entry chosen in eTowar (its text as typed), else nullptr.
    TTowaryItem *Chosen() const;
    // The goods of warehouse 1 read again since record was listed (a step
    // taken back, another program's change) gave it up: the list's record of
    // the same code and name (nullptr when none); the record itself while it
    // is the list's.
    static TTowaryItem *AsTheListHoldsIt(TTowaryItem *record);
    // eTowar := the short names of the goods of warehouse 1 (text kept).
    void FillGoods();
    // Stores the typed goods in warehouse 1: the chosen record after
    // "Czy zmodyfikować dane tego towaru?", else a new one after "Czy dodać
    // nowy towar do bazy?"; shows "Dane towaru zostały ustawione." and
    // chooses the record in eTowar. nullptr when the user said no.
    TTowaryItem *Store();
};

class TeMojCennik : public TeDocumentWizard, public THoldsListObjects {
    Q_OBJECT
public:
    explicit TeMojCennik(QWidget *parent = nullptr);

    // The goods read again: the boxes filled anew, the goods chosen and
    // selected found again by code and name.
    bool FindHeldObjectsAgain() override;

    void FormShow() override { Refill(); }
    void Refill();
    void lbTowaryClick();
    void eTowarChange();
    void bDodajClick();
    void bUsunClick();
    void bDrukujClick();

    TvqxHTMListbox *lbTowary;
    TQuickGoodsEdits edits;
    TvqxComboBox *&eTowar = edits.eTowar;
    TvqxComboBox *&cbJM = edits.cbJM;
    TvqxCurrencyEdit *&eCena = edits.eCena;
    TvqxComboBox *&cbVAT = edits.cbVAT;
    QLineEdit *&ePKWiU = edits.ePKWiU;
    TvqxColorButton *bDodaj, *bEdytuj, *bUsun, *bDrukuj, *bZamknij;
    TvqxPanel *pTop;
};

void MojCennik();
