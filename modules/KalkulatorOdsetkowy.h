#pragma once
// The interest calculator: late-payment interest on what is still owed (the
// amount less what was already paid; none once that reaches the amount)
// between a due date and the day interest runs to, by the tax-arrears table,
// the statutory table or a rate of one's own (the option "StawkaOdsetek":
// the rate the box holds as the calculator closes, as the box shows it and
// in hundredths of a per cent, is kept and saved; a rate that cannot be kept
// is told with the rate that stays).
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
    // Keeps the rate the box holds, or tells why it cannot be kept.
    void KeepRate();
    bool m_filling = false;
    // The user edited the rate since the calculator opened.
    bool m_rateEdited = false;
};

// Creates, shows modally and frees the calculator; true when closed with OK.
bool ShowInterestCalculator();
