#pragma once
// The tax calculator: a year's social contributions, income, income tax and
// net income of one of seven formulas (five employee cases and the
// contributions of the self-employed with a lump sum or the scale). The tax
// of the scale is the tax scale's own; a year the scale does not know shows
// its message in place of the tax.
#include "ui/VqxForm.h"

class QComboBox;
class QLabel;
class TvqxNumberEdit;

// The employee's shares of the contribution rates, in percent.
inline const char16_t *const DefaultEmerytalnyProc = u"9,76";
inline const char16_t *const DefaultRentowyProc = u"6,50";
inline const char16_t *const DefaultChorobowyProc = u"2,45";
inline const char16_t *const DefaultZdrowotnyProc = u"7,75";

class TeKalkulatorPodatkowy : public TVqxForm {
    Q_OBJECT
public:
    explicit TeKalkulatorPodatkowy(QWidget *parent = nullptr);

    TvqxNumberEdit *eWynagrodzenie;
    TvqxNumberEdit *eBrutto;
    TvqxNumberEdit *eKosztyUzyskania;
    TvqxNumberEdit *eZUSemerytalnyProc;
    TvqxNumberEdit *eZUSrentowyProc;
    TvqxNumberEdit *eZUSchorobowyProc;
    TvqxNumberEdit *eZUSzdrowotnyProc;
    TvqxNumberEdit *eZUSemerytalny;
    TvqxNumberEdit *eZUSrentowy;
    TvqxNumberEdit *eZUSchorobowy;
    TvqxNumberEdit *eZUSzdrowotny;
    QComboBox *cbFormula;
    QComboBox *cbRodzajRyczaltu;
    QLabel *lbRodzajRyczaltu;
    QLabel *lbRok;
    QLabel *lbDochod;
    QLabel *lbPodatek;
    QLabel *lbNetto;
    QLabel *lbZUS;

    void cbFormulaChange();
    // The change handler of every input; changed is the edited control (none
    // when called directly).
    void deChange(QObject *changed = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetEditable(TvqxNumberEdit *edit, bool editable);
    bool m_filling = false;
    // The gross shown was worked out from the monthly pay (not typed).
    bool m_grossFromPay = false;
};

// Creates, shows modally and frees the calculator; true when closed with OK.
bool ShowTaxCalculator();
