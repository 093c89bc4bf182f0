#pragma once
#include "documents/EdycjaFaktury.h"
// Customer orders: entering an order (by hand, or from a web shop's e-mail
// pasted from the clipboard), its advances, and fulfilling it by an invoice
// or a bill.
//
// An order is a TFaktura of the customer orders list: b[0] set, b[8]
// pending (set when entered or copied, cleared when fulfilled), s[0] its
// number, d[0] entry date, d[5] order date, d[1] date of sale, s[4] the
// number of the invoice that fulfilled it (empty while pending). Its
// payments list holds its advances (rows whose class is exactly TRata) and
// the payments recorded in its payments dialog (TWplata); only the former
// are advances, the latter are payments whatever their flags say. Extended
// flag 3 is set while the payments list holds entries.
#include "core/Dane.h"
#include "core/Money.h"
#include "documents/NowaFaktura.h"
#include "app/WizardForms.h"

#include <QString>

#include <memory>

class QCheckBox;
class TListHeld;
class QLabel;
class QPlainTextEdit;
class TCustomFaktura;
class TFaktura;
class TRata;
class TNotebook;
class TVqxWizardTree;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDalejWsteczButton;
class TvqxDateEdit;
class TvqxPanel;
class TvqxTabSetFlat;
class TvqxUserData;
class QLineEdit;
class tVqxObject;
class TVqxPersistent;

// ---- Advances ----------------------------------------------------------------

// Whether the row is an advance (its class exactly TRata, not a payment).
bool IsZaliczka(const TVqxPersistent *row);
// The advances of the order, cancelled ones included.
int ZaliczkiCount(const TCustomFaktura &order);
// The amounts of the advances that are not cancelled, paid or not.
Money ZaliczkiSum(const TCustomFaktura &order);
// Keeps extended flag 3 in step with the payments list (after any change of it).
void UpdateZaliczkiFlag(TCustomFaktura &order);
// "Zaliczka %s(%s) do zamówienia %s z dnia %s".
QString ZaliczkaTitle(const TCustomFaktura &order, const TRata &advance);
// The advance marked paid today, after asking; a paid one refuses with
// "Zaliczka została już uiszczona!". True when marked.
bool ZaliczkaZaplacono(TCustomFaktura &order, TRata &advance);
// The line of the advance invoice for the advance: priced at its amount,
// gross, at the order's one VAT rate (else the error). The order's buyer is
// the invoice's; the advance invoice dialog opens with both. True when made.
bool FakturaDoZaliczki(TCustomFaktura &order, const TRata &advance);

// ---- Orders --------------------------------------------------------------------

// A copy of the order appended to the customer orders list: pending, s[4]
// empty, today as its entry date, no advances, and the first number of the
// order scheme free in the list (the counter not moved). The copy.
TFaktura *CopyZamowienie(const TCustomFaktura &order);
// The first number of the scheme not used in the list (counter untouched).
QString FirstFreeOrderNumber();

// Fulfils a pending order (TeRealizacjaZamowienia); false without an order,
// true when the dialog closed with OK.
bool RealizujZamowienie(TCustomFaktura *order);

// ---- The pasted order ----------------------------------------------------------

// Reads "name: value" lines into the party data (see the .cpp for the keys);
// the lines no key took, empty ones left out, in rest.
void ParsePastedOrder(const QString &text, TDane &dane, QStringList &rest);
// The first failing check of the buyer's data, or empty when all pass.
QString EvaluateOrderBuyer(const TDane &dane);

// ---- The dialogs ---------------------------------------------------------------

// The new order: the invoice dialog's panels over the customer orders list.
// The list is held while the dialog lives (TListHeld): saved and unlocked
// when it goes, whichever way it ends.
class TeNoweZamowienie : public TeNowaFakturaVAT {
    Q_OBJECT
public:
    explicit TeNoweZamowienie(QWidget *parent = nullptr);
    ~TeNoweZamowienie() override;
    void bOKClick(bool print);
    void cbRodzajChange();
    TFaktura *Order() const { return m_order; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    TFaktura *m_order = nullptr;
    std::unique_ptr<TListHeld> m_ordersHeld;
};

class TeNoweZamowieniezInternetu : public TeDocumentWizard {
    Q_OBJECT
public:
    explicit TeNoweZamowieniezInternetu(QWidget *parent = nullptr);
    ~TeNoweZamowieniezInternetu() override;

    void FormShow() override;
    void lbWstawClick();
    void bDalejDalej(int page);
    void bDalejAfterDalej(int page);
    void gridKlientClick();
    void bDalejAfterFastEnd();

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TVqxWizardTree *wt;
    TvqxDalejWsteczButton *bDalej, *bWstecz;
    QPlainTextEdit *mZam, *mTowary;
    TvqxClickableLabel *lbWstaw, *lbOcenaDanych;
    TvqxUserData *gridKlient;
    TvqxPanel *pTowary, *pPlatnosc, *pDaty, *pNumer;
    QCheckBox *cbDodajDoKontrahentow;

private:
    bool m_goods = false, m_rest = false;
    // The customer orders list, held while the wizard lives.
    std::unique_ptr<TListHeld> m_ordersHeld;
};

class TeRealizacjaZamowienia : public TeDocumentWizard {
    Q_OBJECT
public:
    explicit TeRealizacjaZamowienia(TCustomFaktura *order, QWidget *parent = nullptr);
    void FormShow() override;
    void FillLabels();
    void bWystawFaktureClick();
    TCustomFaktura *Invoice() const { return m_invoice; }

    TvqxPanel *pNumer;
    TvqxDateEdit *deDataWystawienia, *deDataSprzedazy;
    TvqxClickableLabel *lbPodsumowanie, *lbWykazTowarow, *lbNabywca, *lbSprzedawca, *lbPlatnosc;
    TvqxClickableLabel *bEdytujFakture, *bEdytujNabywce, *bEdytujSprzedawce;
    QLineEdit *eTrescFaktury;
    QCheckBox *cbFakturaJednopozycyjna, *cbStanyMagazynowe, *cbRozliczZaplate, *cbPrzelew;
    TvqxColorButton *bWystawFakture, *bAnuluj;

private:
    // The order, found again by its key before each command when its list
    // gave it up (the editor opened here took its change back, another copy
    // changed the file).
    THeldFaktura m_order;
    TCustomFaktura *m_invoice = nullptr;
};

// Entries 51 and 54 of the new-document registry.
void RegisterZamowienia();
