#pragma once
// The VAT entry dialog: edits or shows one entry of the VAT register (its
// date, number, title, remarks, net, VAT and rate, the contractor, and for a
// sale the export and intra-Community marks, for a purchase whether it is a
// fixed asset). The VAT follows the net only while the net is being typed
// and the automatic box is ticked; the gross label follows every change.
#include "taxes/NowyWpisRejestru.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TMiesiacVAT;
class TWpisVAT;

class TeNowyWpisVAT : public TeNowyWpisRejestru {
    Q_OBJECT
public:
    explicit TeNowyWpisVAT(TWpisVAT *entry, QWidget *parent = nullptr);

    // The controls from the entry, then the gross label.
    void FormShow() override;
    // A change of the net, VAT or rate edit (changed: the edit).
    void eChange(QObject *changed);
    void UpdateBrutto();
    // Export or intra-Community ticked: the rate becomes 0.
    void cbEksportClick();
    // Writes the controls back to the entry and closes with OK; nothing is
    // validated. Without an entry: the internal error "3044".
    void bOKClick();

    TWpisVAT *Entry() const { return m_entry; }

    TvqxPanel *pSprzedaz, *pZakupy;
    TvqxDateEdit *eData;
    QLineEdit *eNumer, *eTytulem, *eUwagi;
    TvqxCurrencyEdit *eNetto, *eVAT, *eStawka;
    QLabel *lbBrutto;
    QCheckBox *cbVATautomatycznie, *cbEksport, *cbWspolnotowe;
    QRadioButton *rbSrodkiTrwale, *rbTowaryPozostale;
    TvqxColorButton *bOK;

private:
    TWpisVAT *m_entry;
};

// Edits the entry of the month in the dialog; a closed month is refused with
// "Nie wolno edytować wpisów zamkniętego miesiąca!". True when closed with OK.
bool EditVatEntry(TMiesiacVAT *month, TWpisVAT *entry);
// The entry in the dialog without editing.
void ShowVatEntry(TWpisVAT *entry);
// A new sale or purchase entry edited in the dialog and appended to the
// month on OK; false for no month or on Cancel.
bool NewSalesVatEntry(TMiesiacVAT *month);
bool NewPurchaseVatEntry(TMiesiacVAT *month);
