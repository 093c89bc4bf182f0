#pragma once
// The interest calculator: late-payment interest on an amount between a due
// date and the day interest runs to, by the tax-arrears table, the statutory
// table or a rate of one's own (the option "StawkaOdsetek", written back when
// the user edits it, as the box shows it and in hundredths of a per cent,
// and saved when the calculator closes).
#include "ui/VqxForm.h"

class QLabel;
class TvqxClickableLabel;
class TvqxDateEdit;
class TvqxHTMSimplelistbox;
class TvqxNumberEdit;
class TvqxTabSet;

class TeKalkulatorOdsetkowy : public TVqxForm {
    Q_OBJECT
public:
    explicit TeKalkulatorOdsetkowy(QWidget *parent = nullptr);

    TvqxTabSet *ts;
    TvqxHTMSimplelistbox *lb;
    TvqxNumberEdit *ceKwotaGlowna;
    TvqxNumberEdit *ceJuzZaplacono;
    TvqxDateEdit *deTErminPlatnosci;
    TvqxDateEdit *deDataWystawienia;
    TvqxNumberEdit *ceStopaOdsetek;
    QLabel *lbStopa;
    QLabel *lbKiedy;
    QLabel *lbKiedy2;
    QLabel *lbIleDni;
    QLabel *lbOdsetki;
    QLabel *lbRazem;
    QLabel *lbRazemSlownie;
    TvqxClickableLabel *bPrzelicz;

    void tsClick();
    void bPrzeliczClick();
    void DateChange();
    void cbDodaj1DzienClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void StopaChange();
    bool m_filling = false;
    bool m_rateChanged = false;
    // Why the rate typed last is not the kept option (empty: it is).
    QString m_rateNotKept;
};

// Creates, shows modally and frees the calculator; true when closed with OK.
bool ShowInterestCalculator();
