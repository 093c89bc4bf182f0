#pragma once
// The subscription's dialog: the contractor (party panel at the left), the
// contract (name, location, number, dates, own account, payment), the service
// lines (goods panel), the billing settings with a preview of the next
// invoice, the next invoice's dates as they will be used, the last invoice,
// remarks and the text printed after the lines of each invoice.
//
// The preview (eDzienFakturowaniaChange) is computed again whenever any input
// of the billing period changes: the day, the months, the start and end dates
// and the mode buttons.
#include "ui/VqxForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TAbonament;
class TePanelKontrahent;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxPanel;

class TeNowyAbonament : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowyAbonament(TAbonament *subscription, QWidget *parent = nullptr);

    void ceChange();
    void eInneKontoChange();
    void pKontrahentClick();
    void eDzienFakturowaniaChange();
    void Label8Click();
    // One of the remembered texts after the lines into mDopisek.
    void bPoprzedniDopisekClick();
    void nOKClick();

    TvqxPanel *pKontrahent, *pTowary;
    QTabWidget *nb;
    TePanelKontrahent *panel = nullptr;
    QCheckBox *cbAktywna, *cbCenyBrutto, *cbKwotyBruttoDlaKazdejPozycji;
    QLineEdit *eNumerUmowy, *eInneKonto;
    TvqxLuCombo *eNazwa, *eLokalizacja, *eFormaPlatnosci;
    TvqxDateEdit *eDataUmowy, *eDataRozpoczecia, *eDataZakonczenia;
    QPlainTextEdit *mUwagi, *mDopisek;
    QSpinBox *eTerminPlatnosci, *eDzienFakturowania, *eIleMcy;
    QRadioButton *rbPelnyPoprzedniMiesiac, *rbPoprzedniOkres, *rbPelnyBiezacyMiesiac, *rbNastepnyOkres,
        *rbPelnyNastepnyMiesiac;
    QLabel *lbKiedyFaktura, *bUwagaRachunki;
    TvqxClickableLabel *Label8, *bPoprzedniDopisek;
    QLineEdit *eOstatniaFaktura;
    TvqxCurrencyEdit *eOstatniaKwota;
    TvqxDateEdit *eDataOstatniejFaktury, *eOstatniaFakturaZa, *eNastepnaKiedy, *eNastepnaOkresOd, *eNastepnaOkresDo,
        *eNastepnaZa;
    TvqxColorButton *bOK, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The billing period of the dialog's settings; false when there is none
    // (or the settings give no computation).
    bool ComputePeriod(double &next, double &from, double &to) const;

    TAbonament *m_subscription;
    bool m_shown = false;
};

// Shows the dialog modally on the subscription; true on OK.
bool ShowSubscriptionEditor(TAbonament *subscription);
