#pragma once
// The consignment item's dialog: the consignor in the party panel at the
// left; for an item not yet in the register the numbering panel of the
// consignment scheme, for a registered one the contract number's edit; the
// goods, the prices with the commission beside each, the dates and marks.
#include "ui/VqxForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TKomis;
class TePanelKontrahent;
class TePanelNumer;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxPanel;

class TeNowyKomis : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowyKomis(TKomis *item, QWidget *parent = nullptr);

    // The commission at the price, the reduced price and the sale price.
    void eCenaChange();
    void eCenaObnizonaChange();
    void eCenaSprzedazyChange();
    // Reads every field first (an unreadable amount or date stops with
    // nothing stored), then stores them; a new item's number is checked
    // before and committed after.
    void nOKClick();

    TvqxPanel *pLewy, *pNumer;
    TePanelKontrahent *panel = nullptr;
    TePanelNumer *numer = nullptr;
    QLabel *lbNumerUmowy, *lbMarza, *lbMarzaObnizona, *lbMarzaSprzedazy;
    QLineEdit *eNumerUmowy, *eNazwa, *ePKWiU, *eNumerFaktury;
    QPlainTextEdit *mUwagi;
    TvqxCurrencyEdit *eWartosc, *eCena, *eDlaKomitenta, *eCenaObnizona, *eDlaKomitentaObnizona, *eCenaSprzedazy,
        *eDlaKomitentaZeSprzedazy;
    QComboBox *eVAT;
    TvqxDateEdit *eDataPrzyjecia, *eTerminUmowy, *eDataObnizeniaCeny, *eDataSprzedazy, *eDataZwrotu;
    QCheckBox *cbSprzedany, *cbObnizycCene, *cbVATmarza, *cbZwrocono, *cbObnizonoCene;
    TvqxColorButton *nOK, *bAnuluj;

private:
    TKomis *m_item;
    bool m_new;
};

// The dialog on the item; true on OK.
bool EditKomis(TKomis *item);
