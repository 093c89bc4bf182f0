#pragma once
// Production: finished products made by the firm from components. A product
// has a code (the key of its goods record in warehouse 1), a selling price
// and a bill of components (goods or services, each with a quantity per
// product and a price). The production module keeps the products, edits
// their bills, shows their cost and markup, produces a quantity into
// warehouse 1 and sells a product on a new VAT invoice.
//
// Every stock change goes through the goods records' stock-change operation
// (ZmienStan), so producing and selling leave their lines in the stock log:
// + the produced quantity on the product, - component quantity x produced on
// each component, with the PW receipt (when one is made) as the document.
#include "core/Money.h"
#include "data/GenericItems.h"
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TCustomFaktura;
class TTowarUsluga;
class TTowaryItem;
class TVqxImage;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxLuCombo;
class TvqxNumberEdit;
class TvqxPanel;

// A product's stored fields, each read and written by name through its
// accessor (s text, i integer, x extended flag, c amount, b boolean, d date):
//   s[0]  Name               name
//   s[1]  Unit               unit
//   s[2]  Description        description
//   s[3]  PhotoFile          photo file
//   s[4]  Pkwiu              PKWiU
//   s[5]  Code               code (EAN), the key of its goods record
//   c[0]  Price              selling price
//   c[1]  VatRate            VAT rate code
//   b[0]  IsService          service
// The first of four owned sub-lists holds the components (TTowarUsluga: s[0] name, s[1]
// PKWiU, s[2] unit, s[3] code, c[0] price, c[1] quantity per product, c[2]
// VAT rate, b[0] service); the other three stay empty.
class TProdukt : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    TProdukt();
    ~TProdukt() override;

    // ---- stored fields, by name (the table above) ----
    QString Name() const { return GetStr(0); }
    void SetName(const QString &value) { SetStr(0, value); }
    QString Unit() const { return GetStr(1); }
    void SetUnit(const QString &value) { SetStr(1, value); }
    QString Description() const { return GetStr(2); }
    void SetDescription(const QString &value) { SetStr(2, value); }
    QString PhotoFile() const { return GetStr(3); }
    void SetPhotoFile(const QString &value) { SetStr(3, value); }
    QString Pkwiu() const { return GetStr(4); }
    void SetPkwiu(const QString &value) { SetStr(4, value); }
    QString Code() const { return GetStr(5); }
    void SetCode(const QString &value) { SetStr(5, value); }
    Money Price() const { return GetCurr(0); }
    void SetPrice(Money value) { SetCurr(0, value); }
    Money VatRate() const { return GetCurr(1); }
    void SetVatRate(Money value) { SetCurr(1, value); }
    bool IsService() const { return GetBool(0); }
    void SetIsService(bool value) { SetBool(0, value); }

    tVqxList &Skladniki() const { return *m_lists[0]; }

    // The generic record, then the four sub-lists' bodies in order.
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    void CopyDataFrom(const tVqxObject *other) override;
    QString GetKrotkaNazwa() const override;
    QString OpisHtmlDoListy() const override;
    // The product card; true on OK.
    bool Edytuj() override;
    // A product has no printout of its own: raises a clear message.
    void Drukuj() override;

    // The sum of the components' values (quantity x price to the grosz).
    Money GetComponentsCost() const;
    // For every component that is no service and has a code: its goods record
    // in warehouse 1 (made from the component with stock 0 when missing)
    // loses component quantity x quantity (to 0.0001) through ZmienStan, with
    // source as the document of the log line (nullptr: the product).
    void TakeComponentsOffStock(Money quantity, const TvqxGenericItem *source = nullptr);

private:
    std::array<std::unique_ptr<tVqxList>, 4> m_lists;
};

// The products list, data kind 31 "Produkcja.dat"; nullptr before the start.
tVqxList *ProductsList();
// Registers TProdukt (20776) and makes the products list (not read yet);
// FreeProducts frees it (the end of the run, between tests).
void StartProducts();
void FreeProducts();

// The product card (TeNowyProdukt), modal; true on OK.
bool EditProdukt(TProdukt *product);

class TeNowyProdukt : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowyProdukt(TProdukt *product, QWidget *parent = nullptr);
    void ePlikFotoChange();
    void bOKClick();

    TvqxLuCombo *eNazwa, *eJm, *ePKWiU, *eEAN, *eStawkaVAT;
    QCheckBox *cbUsluga;
    TvqxNumberEdit *eCena;
    QPlainTextEdit *mOpis;
    QLineEdit *ePlikFoto;
    TVqxImage *iFoto;
    TvqxColorButton *bOK, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TProdukt *m_product;
    bool m_shown = false;
};

// Module 226 "Produkcja".
class TeModulProdukcja : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulProdukcja(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    TProdukt *SelectedProdukt();
    // The component selected in the bill (error when none).
    TTowarUsluga *SelectedSkladnik();

    void sgClick();
    void bNowyProduktClick();
    void bEdycjaClick();
    void bUsunClick();
    void bDrukujClick();
    void bDrukujWykazClick();
    void bDodajSkladClick();
    void vqxClickableLabel2Click();
    void bZmienSkladClick();
    void bUsunSkladClick();
    void MoveSklad(bool up);
    void bWyprodukujNaMagazynClick();
    void bSprzedajNaFaktureClick();

    QCheckBox *cbPokazPanel;
    TvqxPanel *pPrzyciski, *pPanel;
    QLabel *lbProdukt;
    TVqxGrid *sgReceptura;
    TVqxImage *iFoto;
    TvqxClickableLabel *bNowyProdukt, *bEdycja, *bUsun, *bDrukuj, *bDrukujWykaz, *bWyprodukujNaMagazyn,
        *bSprzedajNaFakture, *bDodajSklad, *vqxClickableLabel2, *bZmienSklad, *bUsunSklad, *bWgore, *bWdol;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    int StretchColumn() const override { return 2; }

private:
    void Refresh();
    void FillReceptura(TProdukt *product);
};

// The markup cell of a product's row: (price - cost) / cost x 100 rounded
// half up, with "%"; empty unless both are above zero.
QString ProductMarkupText(Money price, Money cost);

// Produces the quantity of the product into warehouse 1 (see the .cpp);
// addNew: a new goods record, else the one found by the product's code;
// withPw: a PW receipt is made first. The goods record.
TTowaryItem *ProduceIntoWarehouse(TProdukt &product, Money quantity, bool addNew, bool withPw);

// The class, the list and module 226.
void RegisterProdukcja();
