#pragma once
// The quick VAT invoice and quick bill wizards: the seller, the buyer, the
// lines, the dates and the payment typed on the wizard's pages, only the
// number panel embedded. Finishing prints the document, adds it to the
// invoices list and stores the number counter; no payment, stock change or
// e-mail follows.
//
// The lines live in one work document the wizard owns for its whole run: the
// lines list shows them, the totals are that document's, and at the end the
// lines move to the new document. Once the document is in the list the
// counter is stored whatever happens and the wizard closes with OK.
#include "app/WizardForms.h"

#include "documents/GoodsSaleRate.h"
#include "documents/MojCennik.h"

#include <QString>

#include <array>
#include <memory>
#include <utility>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TFaktura;
class tVqxItem;
struct TDane;
class TMonthCalendar;
class TNotebook;
class TTowaryItem;
class TVqxWizardTree;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDalejWsteczButton;
class TvqxDateEdit;
class TvqxHTMListbox;
class TvqxNumberEdit;
class TvqxPanel;
class TvqxTabSetFlat;

class TeMojaNowaFaktura : public TeDocumentWizard {
    Q_OBJECT
public:
    explicit TeMojaNowaFaktura(QWidget *parent = nullptr) : TeMojaNowaFaktura(false, parent) {}
    ~TeMojaNowaFaktura() override;

    bool IsBill() const { return m_bill; }

    void FormShow() override;
    // Field marks; sender: the edit that changed (nullptr: none).
    void eChange(QObject *sender);
    // The step checks, by the index of the page being left.
    void bDalej1Dalej(int page);
    // Makes the document.
    void bDalej1AfterFastEnd();
    void eDataWystawieniaClick();
    void eTowarChange();
    void vqxClickableLabel6Click();
    void vqxClickableLabel7Click();
    void lbTowaryClick();
    void bDodaj1Click();
    void bCennikClick();
    void iZlyKontoClick();
    void iZlyNIPClick();
    void lbWiecejOpcjiClick();
    void iFaqPLClick();

    // The work document holding the lines (for tests: its totals).
    TFaktura &Lines() const { return *m_work; }
    // The document made by the last finish (owned by the invoices list).
    TFaktura *Document() const { return m_document; }

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TVqxWizardTree *wt;
    TvqxDalejWsteczButton *bDalej1, *bCofnij;
    TvqxPanel *pNumer;
    QWidget *pDlakogo;
    QLineEdit *eJaNazwa, *eJaAdres, *eJaKod, *eJaMiasto, *eJaKonto, *eJaNIP, *eJaRegon;
    TvqxClickableLabel *lbJaBank, *lbJaKonto, *iZlyJaKonto, *iZlyJaNIP, *iZlyJaRegon;
    QRadioButton *rbNowyOdbiorca, *rbKopiujNabywce, *rbKopiujKontrahenta;
    QLineEdit *eSzukajNIP, *eNazwa, *eAdres, *eKod, *eMiasto, *eNIP;
    TvqxClickableLabel *iZlyNIP;
    TQuickGoodsEdits goods;
    TvqxNumberEdit *eIlosc;
    TvqxCurrencyEdit *eRazem;
    TvqxClickableLabel *lbNetto, *lbVAT, *lbBrutto, *lbIlePozycji, *iStanyMagazynowe;
    TvqxHTMListbox *lbTowary;
    TvqxClickableLabel *vqxClickableLabel6, *vqxClickableLabel7, *bDodaj1, *bCennik;
    QCheckBox *cbCenyBrutto, *cbKwotyVATdlaKazdejPozycji, *cbTylkoMiesiac, *cbZaplacono;
    TMonthCalendar *eDataWystawienia;
    TvqxDateEdit *eDataSprzedazy, *eTerminPlatnosci;
    QRadioButton *rbPrzelew, *rbGotowka;
    QLineEdit *eDodatkowaAdnotacja;
    TvqxClickableLabel *iWiecejOpcji, *iFaqPL;

protected:
    TeMojaNowaFaktura(bool bill, QWidget *parent);

private:
    // The work document's flags as the document will have them.
    void SetDocumentFlags(TFaktura &document) const;
    void CopyBuyer(const TDane &dane);
    void CopyEarlierBuyer();
    void CopyContractor();
    // The contractor's fixed terms, when it has them: by transfer or in
    // cash, due so many days after the issue, not paid.
    void CopyPaymentTerms(const tVqxItem &contractor);
    // The seller edits with the fields of the user's party record they show.
    std::array<std::pair<QLineEdit *, QString TDane::*>, 7> SellerFields() const;
    // The seller typed is the user's own firm: what the current user's
    // record lacks is kept there (a user is added when there is none), so
    // that the next quick invoice or bill offers it; what the record holds
    // is never changed. Nothing is kept in a users list guarded by rights.
    void KeepSeller() const;

    bool m_bill;
    // Days from the issue to the due date (the copied contractor's term).
    int m_dniPlatnosci = 0;
    std::unique_ptr<TFaktura> m_work;
    // A goods record kept at "marża" (an earlier version) is sold here at
    // the basic rate, told once.
    TGoodsSaleRate m_goodsRate;
    TFaktura *m_document = nullptr;
};

class TeMojNowyRachunek : public TeMojaNowaFaktura {
    Q_OBJECT
public:
    explicit TeMojNowyRachunek(QWidget *parent = nullptr) : TeMojaNowaFaktura(true, parent) {}
};

// Each runs its wizard modally after checking the right to add to the
// invoices list.
void MojaNowaFaktura();
void MojNowyRachunek();

// New-document entries 14 and 15 and the toolbar's quick invoice.
void RegisterMojaNowaFaktura();
