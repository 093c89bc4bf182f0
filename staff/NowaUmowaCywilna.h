#pragma once
// The civil-law wizard: one of the seven civil-law contracts (sale, lending,
// donation of a thing or of money, tenancy, lease, loan) printed from its
// template; nothing is stored. The kind chosen on the first page shows the
// panels of the values that contract needs. The wizard closes with OK only
// when the contract went to the printer.
#include "ui/VqxForm.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class TNotebook;
class TePanelKontrahent;
class TVqxWizardTree;
class TvqxColorButton;
class TvqxDalejWsteczButton;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxNumberEdit;
class TvqxPanel;
class TvqxTabSetFlat;

class TeNowaUmowaCywilna : public TVqxForm {
    Q_OBJECT
public:
    // The kinds of cbRodzajUmowy.
    enum { Sprzedaz, Uzyczenie, DarowiznaRzeczy, DarowiznaPieniedzy, Najem, Dzierzawa, Pozyczka, KindCount };

    explicit TeNowaUmowaCywilna(QWidget *parent = nullptr);

    int Kind() const;
    void nbPageChanged();
    void eIleEgzChange();
    // Prints the contract of the kind; true when it went to the printer.
    bool vqxColorButton1Click();

    TvqxPanel *pLewy;
    TePanelKontrahent *panel = nullptr;
    QComboBox *cbRodzajUmowy;
    TvqxDateEdit *eDataUmowy;
    TvqxLuCombo *eMiejsceSporzadzenia;
    QWidget *pKwota, *pPlatnosc, *pCel, *pWartosc, *pCzynsz, *pOpis, *pOkres, *pOdsetki, *pWypowiedzenie;
    QPlainTextEdit *mOpis, *mCel;
    TvqxNumberEdit *eWartosc, *eKwota, *eCzynsz, *eOdsetki, *eKarneOdsetki;
    QRadioButton *rbGotowka, *rbPrzelew;
    TvqxDateEdit *eTerminPlatnosci, *eOkresOd, *eOkresDo;
    QSpinBox *eCzynszPlatny, *eWypowiedzenie, *eIleEgz;
    QLabel *lbIleEgz;
    TvqxColorButton *vqxColorButton1;
    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TVqxWizardTree *wt;
    TvqxDalejWsteczButton *bDalej, *bWstecz;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

// The wizard shown modally on the kind (0..6); true when a contract was printed.
bool NewCivilContract(int kind);
