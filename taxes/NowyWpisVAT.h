#pragma once
// The VAT entry dialog: edits or shows one entry of the VAT register (its
// date, number, title, remarks, net, VAT and rate, the contractor, and for a
// sale the export and intra-Community marks, for a purchase whether it is a
// fixed asset). The VAT follows the net only while the net is being typed
// and the automatic box is ticked; the gross label follows every change.
#include "ui/VqxForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TMiesiacVAT;
class TWpisVAT;
class TePanelKontrahent;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxPanel;

class TeNowyWpisVAT : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowyWpisVAT(TWpisVAT *entry, QWidget *parent = nullptr);

    // The party panel and the middle panel disabled, OK hidden.
    void SetReadOnly();
    // The controls from the entry, then the gross label.
    void FormShow();
    // A change of the net, VAT or rate edit (changed: the edit).
    void eChange(QObject *changed);
    void UpdateBrutto();
    // Export or intra-Community ticked: the rate becomes 0.
    void cbEksportClick();
    // Writes the controls back to the entry and closes with OK; nothing is
    // validated. Without an entry: the internal error "3044".
    void bOKClick();

    TWpisVAT *Entry() const { return m_entry; }

    TvqxPanel *pLewy, *pSprzedaz, *pZakupy;
    QWidget *pSrodek;
    TePanelKontrahent *panel = nullptr;
    TvqxDateEdit *eData;
    QLineEdit *eNumer, *eTytulem, *eUwagi;
    TvqxCurrencyEdit *eNetto, *eVAT, *eStawka;
    QLabel *lbBrutto;
    QCheckBox *cbVATautomatycznie, *cbEksport, *cbWspolnotowe;
    QRadioButton *rbSrodkiTrwale, *rbTowaryPozostale;
    TvqxColorButton *bOK, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TWpisVAT *m_entry;
    bool m_shown = false;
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
