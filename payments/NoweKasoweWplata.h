#pragma once
// The wizards that record a new cash receipt (KP) and a new cash payment
// (KW) into the current report of the current desk: the party panel, the
// number panel, five title lines with their amounts, the total and the
// amount in words, the date; "Drukuj i zapisz" prints the cash document
// before recording it, "Zapisz" records it without printing. A form for an
// outside operation hides the number panel and the print button.
#include "core/Dane.h"
#include "core/Money.h"
#include "ui/VqxForm.h"

#include <array>

class QLabel;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxPanel;
class TWpisKasowy;

class TeNoweKasoweWplata : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNoweKasoweWplata(QWidget *parent = nullptr);

    // Prefills the wizard: the party fixed in the panel (an empty party: the
    // panel empty), title line 1, amount 1.
    void SetPrefill(const TDane &dane, const QString &title, Money amount);
    // An operation booked from an outside document: no number, no printout.
    void SetOutside();
    bool IsOutside() const { return m_outside; }
    // The entry recorded by the form; nullptr before.
    TWpisKasowy *Recorded() const { return m_recorded; }

    // The total and the amount in words from the five amounts.
    void KwotaChange();
    void bOKClick();
    void bZapiszClick();

    TvqxPanel *pLewy, *pNumer, *pDolny;
    std::array<TvqxLuCombo *, 5> eTytulem{};
    std::array<TvqxCurrencyEdit *, 5> eKwota{};
    TvqxCurrencyEdit *eRazem;
    QLabel *lbSlownie;
    TvqxDateEdit *deData;
    TvqxColorButton *bOK, *bZapisz, *bAnuluj;

protected:
    TeNoweKasoweWplata(bool payment, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    void Zapisz(bool print);
    Money Total() const;

    bool m_payment;
    bool m_outside = false;
    TWpisKasowy *m_recorded = nullptr;
};

class TeNoweKasoweWyplata : public TeNoweKasoweWplata {
    Q_OBJECT
public:
    explicit TeNoweKasoweWyplata(QWidget *parent = nullptr);
};
