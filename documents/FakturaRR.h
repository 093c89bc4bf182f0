#pragma once
// VAT-RR invoices: the firm buys produce from a flat-rate farmer and writes
// the invoice on the farmer's behalf. The dialog makes one in the RR list:
// the farmer stands in the first party block (the seller), the firm in the
// second (the buyer), every line at the flat-rate refund of 5 %, and the
// goods are added to stock. The module (230) lists them with the farmer's
// statement, pays them by transfer, prints and exports them.
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "app/ModulListy.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class TCustomFaktura;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxLuCombo;

// The text an RR invoice gets after its lines when it has none of its own.
QString RrFarmerStatement();

class TeNowaFakturaRR : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowaFakturaRR(QWidget *parent = nullptr);

    // The OK sequence; print: the document is printed before it is added.
    void bOKClick(bool print);
    void bPoprzedniTekstPrzedClick();
    void bPoprzedniTekstPoClick();

    // The invoice made by the last OK (owned by the RR list).
    TCustomFaktura *Document() const { return m_document; }

    TvqxPanel *pLewy, *pNumer, *pDaty, *pTowary, *pPlatnosc, *pDolny;
    TvqxLuCombo *cbRodzaj;
    QPlainTextEdit *mTekstPrzed, *mTekstPo;
    TvqxClickableLabel *bPoprzedniTekstPrzed, *bPoprzedniTekstPo;
    TvqxColorButton *bOK, *bDrukuj, *bAnuluj;

private:
    TCustomFaktura *m_document = nullptr;
};

// The dialog run modally (the right to add to the RR list asked first);
// true when an invoice was made.
bool NowaFakturaRR();

class TeModulFakturyRR : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulFakturyRR(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    TCustomFaktura *SelectedFaktura();

    void bNowaFakturaRRClick();
    void bNowyPrzelewClick();
    void bPrzelewZaFaktureClick();
    void bDrukujFaktureClick();
    void duplikatfaktury1Click();
    void EdytujfakturRR1Click();
    void Rozliczzapatzafaktur1Click();
    void bUsunFaktureClick();
    void Pokainformacj1Click();
    void wykazfaktur1Click();
    void Zapiszfakturydoplikutekstowego1Click();
    void sgFakturyClick();
    // The links of the module's texts (compared in upper case).
    void LabelAnchorClick(const QString &link);

    QLineEdit *eNumer, *eSprzedawca, *eNabywca, *eTowar;
    QCheckBox *cbTylkoNieZaplacone;
    TvqxPanel *pPrzyciski;
    TvqxClickableLabel *bNowa, *cbPowitanie;
    QMenu *pmFaktury;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    int StretchColumn() const override { return 3; }

private:
    TListingDates m_dates;
};

// Entry 12 of the new-document registry and module 230.
void RegisterRrInvoices();
