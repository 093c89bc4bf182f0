#pragma once
// The new VAT invoice dialog: the party, goods-lines, payment, dates and
// number panels, the price basis, the extra texts before and after the
// lines. OK (and "Drukuj", which prints first) makes the invoice, adds it to
// the invoices list, stores the number counter, sends the optional issue
// confirmation, takes the goods off stock and records the payment.
//
// Once the invoice is in the list the remaining steps all run, each failure
// reported on its own, and the dialog closes with OK: a second OK would
// otherwise make a second invoice and take the goods off stock twice.
#include "ui/VqxForm.h"

#include <QPointer>

class QCheckBox;
class QPlainTextEdit;
class TCustomFaktura;
class TTowaryItem;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxLuCombo;
class TvqxPanel;
class tVqxList;
struct TDane;

class TeNowaFakturaVAT : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowaFakturaVAT(QWidget *parent = nullptr);
    ~TeNowaFakturaVAT() override;

    void rbCzyFakturaClick();
    void cbDodatkoweTekstyClick();
    void bPoprzedniTekstPrzedClick();
    void bPoprzedniTekstPoClick();
    // The OK sequence; print: the document is printed before it is added.
    void bDrukujClick(bool print);

    // The invoice made by the last OK (owned by the invoices list).
    TCustomFaktura *Document() const { return m_document; }

    TvqxPanel *pLewy, *pTowary, *pPlatnosc, *pDaty, *pNumer, *pDodatkoweTeksty, *pDolny;
    TvqxLuCombo *cbRodzaj;
    QCheckBox *cbKwotyVATdlaKazdejPozycji, *cbDodatkoweTeksty;
    QPlainTextEdit *mDodatkowyTekstPrzed, *mDodatkowyTekstPo;
    TvqxClickableLabel *bPoprzedniTekstPrzed, *bPoprzedniTekstPo;
    TvqxColorButton *bOK, *bDrukuj, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TCustomFaktura *m_document = nullptr;
};

// The dialog while it runs; null otherwise.
TeNowaFakturaVAT *NowaFakturaVATInstance();

// The entry routines: each runs the dialog modally after checking the right
// to add to the invoices list; true when it closed with OK.
bool NowaFakturaVATDialog();
bool NowaFakturaVAT(tVqxList *lines, tVqxList *lines2, const TDane *buyer, const QString &textBefore);
bool NowaFakturaVATForTowar(const TTowaryItem *towar, const TDane *buyer);
bool NowaFakturaVATFromSource(TCustomFaktura *source);
inline bool NowaFakturaVATZPozycja(const TTowaryItem *towar, const TDane *buyer)
{
    return NowaFakturaVATForTowar(towar, buyer);
}
inline bool NowaFakturaVATFrom(TCustomFaktura *source) { return NowaFakturaVATFromSource(source); }

// Entry 5 of the new-document registry.
void RegisterNowaFaktura();
