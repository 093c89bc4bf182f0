#pragma once
// The final invoice for advance invoices: the wizard gathers open advance
// invoices of one buyer, builds the final invoice from copies of their
// lines with one deduction line per VAT rate of each advance, lets the user
// raise the lines to the full value of the sale, and on finishing adds the
// invoice and marks the advances settled (extended flag 6, s[4] the final
// invoice's number) in the same step. Cancelling leaves everything as it was.
//
// Extended flags of the invoices list: 5 an advance invoice; 6 on an advance
// its final invoice was issued, on another invoice it is a final invoice.
#include "core/Money.h"
#include "ui/VqxForm.h"

#include <memory>

class TCustomFaktura;
class TFaktura;
class TMonthCalendar;
class TNotebook;
class TvqxHtmlCheckListBox;
class TVqxWizardTree;
class TvqxClickableLabel;
class TvqxDalejWsteczButton;
class TvqxHTMListbox;
class TvqxTabSetFlat;

class TeNowaFakturaDoZaliczek : public TVqxForm {
    Q_OBJECT
public:
    // start: the advance the wizard is for (may be nullptr); all: list every
    // open advance invoice.
    TeNowaFakturaDoZaliczek(TCustomFaktura *start, bool all, QWidget *parent = nullptr);
    ~TeNowaFakturaDoZaliczek() override;

    void FormShow();
    void lbZaliczkiClick();
    void lbZaliczkiClickCheck();
    void bDodajFaktureClick();
    // Leaving a step: 0 checks the ticked advances and builds the invoice,
    // 1 needs something left to pay.
    void bDalej1Dalej(int page, bool &allow);
    void BuildFinalInvoice();
    void RefillLines();
    void bKompaktujClick();
    void bEdytujPozycjeClick();
    void vqxClickableLabel3Click();
    void bDalej1AfterFastEnd();

    // The final invoice under construction (the wizard's until it is added).
    TFaktura *Faktura() const { return m_faktura.get(); }
    // The invoice added by finishing; nullptr before.
    TFaktura *Made() const { return m_made; }

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TVqxWizardTree *wt;
    TvqxDalejWsteczButton *bCofnij, *bDalej1;
    TvqxHtmlCheckListBox *lbZaliczki;
    TvqxClickableLabel *lbSzczegoly, *bDodajFakture, *lbIloscZaliczek, *lbIloscPozycji, *lbSuma, *lbNIP, *bUwaga;
    TvqxHTMListbox *lbPozycje, *lbPoprzednieZaliczki;
    TvqxClickableLabel *lbFaPozycje, *lbFaNetto, *lbFaBrutto, *bKompaktuj, *bEdytujPozycje, *vqxClickableLabel3;
    TMonthCalendar *eDataWystawienia;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<TFaktura> m_faktura;
    TFaktura *m_made = nullptr;
    TCustomFaktura *m_start;
    bool m_all;
    bool m_shown = false;
    // What the ticked advances share.
    int m_count = 0, m_lines = 0;
    Money m_netSum;
    int m_currency = -2;
    // The advances' own exchange rate (c[6]) and whether two of them differ.
    Money m_rate;
    bool m_ratesDiffer = false;
    QString m_nip;
    bool m_net = false, m_gross = false;
};

// The final invoice for the advance (nullptr: any open advance); the new
// invoice (already in the invoices list) or nullptr when none was made.
TFaktura *NowaFakturaDoZaliczek(TCustomFaktura *advance, bool all);

// The service slot of the final invoice.
void RegisterNowaFakturaDoZaliczek();
