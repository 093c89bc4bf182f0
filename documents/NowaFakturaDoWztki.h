#pragma once
// One VAT invoice for one or several WZ notes of the same buyer: the ticked
// notes' lines are copied into a new invoice, the user may compact them and
// fills the party, dates, payment and number; finishing adds the invoice to
// the invoices list and marks every ticked note covered (its s[4] holds the
// invoice's number).
//
// The notes already moved the stock, so the invoice carries no "taken off
// stock" flag (b[3]): deleting or correcting it must put nothing back. It
// takes the first free number of the VAT-invoice scheme, and that number
// becomes the scheme's last one. Once the invoice is in the list the notes
// are marked in the same step and the wizard closes with OK, whatever a later
// step (mail, payment) reports: a second finish would invoice them twice.
#include "core/Money.h"
#include "ui/VqxForm.h"

#include <memory>

class TCustomFaktura;
class TFaktura;
class TNotebook;
class TvqxClickableLabel;
class TvqxDalejWsteczButton;
class TvqxHTMListbox;
class TvqxHtmlCheckListBox;
class TvqxPanel;
class TvqxTabSetFlat;
class QLabel;

class TeNowaFakturaDoWztki : public TVqxForm {
    Q_OBJECT
public:
    // wz: the note the wizard was started for (may be null); collective:
    // offer the open notes of the last 60 days as well.
    TeNowaFakturaDoWztki(TCustomFaktura *wz, bool collective, QWidget *parent = nullptr);
    ~TeNowaFakturaDoWztki() override;

    void lbWZtkiClick();
    void lbWZtkiClickCheck();
    void bDodajWztkeClick();
    // Leaving step 0: the checks, then the invoice rebuilt from the ticked notes.
    void bDalej1Dalej(int tabIndex, bool &allow);
    void bKompaktujClick();
    void bDalej1AfterFastEnd();

    // The invoice under construction (owned by the wizard until added), and
    // whether it was added.
    TFaktura *Invoice() const { return m_invoice; }
    bool Added() const { return m_added; }

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TvqxDalejWsteczButton *bCofnij, *bDalej1;
    TvqxHtmlCheckListBox *lbWZtki;
    QLabel *lbSzczegoly, *lbIloscWZtek, *lbIloscPozycji, *lbSuma, *lbNIP, *lbFaPozycje, *lbFaNetto, *lbFaBrutto;
    TvqxClickableLabel *bDodajWztke, *bUwaga, *bKompaktuj;
    TvqxHTMListbox *lbPozycje;
    TvqxPanel *pLewy, *pDaty, *pPlatnosc, *pNumer;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillLines();
    QList<TCustomFaktura *> TickedNotes() const;

    TCustomFaktura *m_wz;
    bool m_collective;
    bool m_shown = false;
    bool m_added = false;
    TFaktura *m_invoice;
    std::unique_ptr<TFaktura> m_owned;
    int m_count = 0;
    int m_lines = 0;
    Money m_netSum;
    QString m_nip;
};

// The wizard for the note (nullptr: choose among the open ones) in single
// or collective mode; the new invoice (already in the invoices list) or
// nullptr when none was made.
TFaktura *NowaFakturaDoWztki(TCustomFaktura *wz, bool collective);

// The service slot NowaFakturaDoWztki.
void RegisterNowaFakturaDoWztki();
