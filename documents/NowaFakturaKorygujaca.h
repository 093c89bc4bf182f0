#pragma once
// The correcting-invoice wizard: the invoice to correct, its lines with the
// values after the correction typed next to the copied ones, then the issue
// date, the payment, the reason and the number. Finishing prints the
// correction, adds it to the invoices list, stores the number counter and,
// when the invoice had taken the goods off stock, moves the stock by the
// correction's change of each line.
//
// A second correction of an invoice starts from the invoice as the
// corrections already issued for it left it: their changes of each line
// make the values "before", and the first page names them.
//
// Once the correction is in the list the remaining steps all run, each
// failure reported on its own, and the wizard closes with OK: finishing
// again would add a second correction and move the stock twice.
#include "app/WizardForms.h"
#include "documents/DocumentsParts.h"

#include <QStringList>

#include <vector>

class QRadioButton;
class QTableWidget;
class TCustomFaktura;
class TFaktura;
class TTowaryItem;
class TMonthCalendar;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDalejWsteczButton;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxPanel;
class TvqxRxCalcEdit;
class TvqxTabSetFlat;
class TNotebook;
enum class TVatRateUse : unsigned;

class TeNowaFakturaKorygujaca : public TeDocumentWizard {
    Q_OBJECT
public:
    // Grid columns; only the quantity, price, rate and discount are edited.
    enum { colNazwa, colPKWiU, colIlosc, colJm, colCena, colVAT, colRabat, colCount };

    explicit TeNowaFakturaKorygujaca(TCustomFaktura *source, QWidget *parent = nullptr);
    ~TeNowaFakturaKorygujaca() override;

    void FormShow() override;
    // Leaving a page (its index): page 0 builds the correction anew from the
    // source, page 1 recalculates.
    void vqxDalejWsteczButton2Dalej(int page);
    // The values of the grid rows and the document discount into the
    // correction, then its totals into the sum boxes.
    void Recalculate();
    void bDodajClick();
    // Finishes: prints, adds, stores the number, moves the stock.
    void bDrukujKorekte();

    TCustomFaktura *Source() const { return m_source; }
    // The correction under construction (owned by the invoices list once added).
    TFaktura *Korekta() const { return m_korekta; }

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TvqxDalejWsteczButton *vqxDalejWsteczButton1, *vqxDalejWsteczButton2;
    TvqxClickableLabel *lbFaktura, *lbSprzedawcaOpis, *lbNabywcaOpis, *lbKorekty;
    QTableWidget *sg;
    TvqxColorButton *bDodaj;
    TvqxRxCalcEdit *ceRabatProcent;
    TvqxCurrencyEdit *ceSumaNetto, *ceSumaVAT, *ceSumaBrutto;
    TMonthCalendar *deDataWystawienia;
    TvqxLuCombo *cbTytulKorekty;
    QWidget *pTerminPlatnosci;
    TvqxDateEdit *eTerminPlatnosci;
    TvqxLuCombo *eFormaPlatnosci, *eFormaDostawy;
    QRadioButton *rbZaplacono, *rbFakturaDrukujTErminPlatnosci;
    TvqxPanel *pNumerFa;

private:
    // Stops naming the row, the column and the text when a row's cell holds
    // what the typed-number or rate rule refuses, or a discount above 100 %;
    // so does a number box of the wizard.
    void RefuseUnreadableRows() const;
    // The rates the rows take: a margin invoice's line also "marża". The
    // sums and the check read the rate cells by it alike.
    TVatRateUse LineRates() const;
    // Stops naming the row when its quantity after is below nothing, or its
    // price is taken there (an advance's deduction aside), and when the
    // correction would take the invoice with its corrections below nothing.
    void RefuseBelowNothing() const;
    // The invoice's modes, currency and rate onto the correction.
    void TakeSourceModes();
    void BuildKorekta();
    void AppendRow(TTowaryItem &line);
    void DropKorekta();

    TCustomFaktura *m_source;
    TFaktura *m_korekta = nullptr;
    bool m_added = false;
    // The invoice's stock was booked (by it or by an earlier correction).
    bool m_stockBooked = false;
    bool m_filling = false;
};

// Whether the correction corrects the invoice: one made from it (the
// invoice's key, CorrectedKey), whatever its number and dates became since;
// one stored without the key, when its number, its issue date and its kind
// of invoice are the invoice's.
bool CorrectsDocument(const TCustomFaktura &correction, const TCustomFaktura &invoice);
// The corrections already issued for the invoice (CorrectsDocument), from
// the archive and the invoices list, in the order of their issue. Reading
// the archive may raise.
std::vector<TCustomFaktura *> EarlierCorrections(const TCustomFaktura &invoice);
// The invoice's lines as the corrections left them, into correction's lines
// (each line's values before and after alike, the invoice's lines first,
// then those the corrections added) and its document discount; each
// correction's change of a line is added to the line, its rate taken when
// it changed it. The numbers of the corrections taken.
QStringList StartFromCorrected(const TCustomFaktura &invoice, const std::vector<TCustomFaktura *> &corrections,
                               TFaktura &correction);

// The wizard for the document (nullptr: the user picks a VAT invoice first),
// after checking the right to add to the invoices list; true on OK.
bool ShowNowaFakturaKorygujaca(TCustomFaktura *source);
inline bool NewCorrection(TCustomFaktura *source) { return ShowNowaFakturaKorygujaca(source); }

// The document's correction command (DocumentsServices().NowaKorekta).
void RegisterNowaFakturaKorygujaca();
