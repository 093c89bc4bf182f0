#pragma once
// The editor of one post-book item: the addressee in the party panel, the
// kind of consignment, priority and return receipt, the amount to collect,
// the weight, the fee (computed from the tariff on request, and on OK when
// it is 0 and a weight is given), the postal and transaction numbers and a
// description. The fee for the cash on delivery is folded into the fee.
#include "ui/VqxForm.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TPozycjaZbiorowki;
class TePanelKontrahent;
class TvqxColorButton;
class TvqxPanel;
class TvqxRxCalcEdit;

class TeNowaPozycjaZbiorowki : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowaPozycjaZbiorowki(QWidget *parent = nullptr);

    // Shows the item's data (the form's show step).
    void SetItem(TPozycjaZbiorowki *item);
    void bWyliczOplateClick();
    void bOKClick();

    TvqxPanel *pLewy;
    TePanelKontrahent *panel = nullptr;
    QRadioButton *rbPolecony, *rbPaczka, *rbPobranie;
    QCheckBox *cbPriorytet, *cbZPO;
    TvqxRxCalcEdit *ePobranie, *eWaga, *eOplata;
    QLineEdit *eNumerR, *eNrTransakcji, *eOpis;
    TvqxColorButton *bWyliczOplate, *bOK, *bAnuluj;

private:
    TPozycjaZbiorowki *m_item = nullptr;
};

// The editor on the item; true on OK (the item then holds the data).
bool EditPozycjaZbiorowki(TPozycjaZbiorowki *item);
