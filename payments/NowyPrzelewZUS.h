#pragma once
// The ZUS transfer dialog: up to three contributions (accounts 51, 52 and
// 53) paid by the own firm, with its supplementary identifier, the payment
// type, the declaration's number, month and year and the decision number.
// Finishing makes a TPrzelewZUS and prints one form per contribution with
// an amount, or stores it planned. A printout that did not take place takes
// the transfer out again and the dialog stays open.
#include "core/Dates.h"
#include "core/Money.h"
#include "payments/NowyPrzelew.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class TeNowyPrzelewZUS : public TeDocumentWizard {
    Q_OBJECT
public:
    explicit TeNowyPrzelewZUS(QWidget *parent = nullptr);

    void FormShow() override;
    // The month's contributions of an outside caller; nothing when all three
    // are 0.
    void Prefill(TDateTime month, Money kwota51, Money kwota52, Money kwota53);
    void cbUserChange();
    void eDluznikTypIdUzupChange();
    void zusChange();
    void bDrukujClick();
    // The sum of the ticked amounts.
    Money Suma() const;
    TCustomPrzelew *Made() const { return m_made; }

    TvqxClickableLabel *lbUser, *lbNIP, *lbIDuzup;
    QComboBox *eDluznikTypIdUzup, *luTypWplaty;
    QCheckBox *cb51, *cb52, *cb53;
    TvqxCurrencyEdit *zus51kwota, *zus52kwota, *zus53kwota;
    TvqxClickableLabel *lbSumaZUS;
    QLineEdit *eNrDekl, *eNrDecyzji;
    QSpinBox *ceMM, *ceRR;
    TvqxDateEdit *deData;
    QCheckBox *cbDrukujDate, *cbPlanuj;
    QRadioButton *rbGotowkowy, *rbBezgotowkowy, *rbGraficznyZUS, *rbZUSdonadruku;
    TvqxColorButton *bDrukuj, *bUstawieniaWydruku, *bAnuluj;
    TvqxClickableLabel *lbStronaZUS, *lbPomoc;

private:
    TUserLabelBinding m_user;
    TCustomPrzelew *m_made = nullptr;
};

// The entry points; each asks the right to add to the transfers list and
// runs the dialog for the transfers' data kind; true when a transfer was
// made.
bool ShowNewPrzelewZUS();
bool ShowNewPrzelewZUSFor(TDateTime month, Money kwota51, Money kwota52, Money kwota53);

// New-document entry 34 and the ZUS dialog's service slot.
void RegisterNowyPrzelewZUS();
