#pragma once
// The goods base (module 236 "Towary"): the goods records of one of the five
// warehouses in a filtered grid with one chosen price column, a details panel
// with the photo, and the commands over the base: add, edit, copy, delete,
// sort, compact, change prices, import goods from issued invoices or from a
// supplier's price list, the warehouse notes, stocktaking, selling one item
// and the price list saved as text or HTML.
//
// The commands' work on the list lives in the free routines below, so that
// they serve the form, the tests and the benchmarks alike.
#include "core/Money.h"
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"
#include "documents/TowaryItem.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QMenu;
class QRadioButton;
class TVqxImage;
class TvqxClickableLabel;
class TvqxLuCombo;

// The filter of the goods base.
struct TGoodsFilter {
    bool Services = false;   // cbUslugi
    bool Goods = false;      // cbTowary
    bool OnlyInStock = false; // cbTylkoTowaryDostepne
    QString Name, Code, Group, Producer;
};
// Appends to into the records of the warehouse list passing the filter, in
// list order: services need Services and goods need Goods when either is
// set; with OnlyInStock goods need a quantity above 0; each non-empty text
// must match ignoring case (the name, code and producer contain it, the
// group begins with it).
void FilterTowary(tVqxList *list, const TGoodsFilter &filter, TStringsWithObjects &into);

// The price change of one price field (basic, price 2, price 3, EUR).
struct TGoodsPriceChange {
    TvqxSlot<TTowaryItem> Field = TTowaryItem::PriceSlot;
    Money RoundTo;          // the ending the prices are rounded up to
    Money Margin;           // in percent, negative for a reduction
    bool Round = true;
    bool FromPurchase = true; // purchase price (register price when 0) + margin
    bool OnlyInStock = false; // only goods with a quantity above 0
};
// The name of a price field for the price change ("cena podstawowa" ...);
// empty for a field the price change does not serve.
QString PriceChangeFieldName(TvqxSlot<TTowaryItem> field);
// Stops with the message of a missing euro rate when the change would need
// one (the EUR price from the purchase price) and the current table has none.
void CheckPriceChangeRates(const TGoodsPriceChange &change);
// Sets the new prices; the number of records changed.
int ApplyPriceChange(tVqxList *list, const TGoodsPriceChange &change);

// Joins records of equal name, PKWiU, unit and code (case-sensitive), price
// and VAT rate into the one nearest the end of the list, which takes the
// summed quantity; the others are taken out (retired). The number taken out.
qsizetype CompactTowary(tVqxList *list);

// Orders the list by name (0), code (1) or group then name (2), ignoring
// case in the Polish order; equal keys keep their order. Marks the list.
void SortTowary(tVqxList *list, int key);

class TeModulTowary : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulTowary(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    tVqxList *CurrentWarehouseList() const;
    TTowaryItem *SelectedTowar();
    // The price field shown by the radio buttons.
    TvqxSlot<TTowaryItem> ChosenPriceField() const;
    // The chosen price of a record, with the VAT when cbPlusVAT is checked.
    Money ChosenPrice(const TTowaryItem &t) const;

    void cbClick();
    void sgClick();
    void sgAnchorClick(int row, const QString &link);
    void lbTowarAnchorClick(const QString &link);
    void Informacjaotowarze1Click();
    void bNowyTowarClick();
    void bZmienTowarClick();
    void bUsunTowarClick();
    void Skopiujtentowar1Click();
    void Sortuj(int key);
    void zjuwystawionychfaktur1Click();
    void bPrzecenaClick();
    void Kompaktujbaztowarw1Click();
    void bImportCennikaClick();
    void bPZClick();
    void bWZClick();
    void bMMClick();
    void Rozpocznijspisznatury1Click();
    void lbSprzedajTenTowarClick();
    void bDrukujWykazClick();
    void Zapiszcennikdoplikutekstowego1Click();
    void ZapiszcennikjakostronWWW1Click();

    QComboBox *cbMagazyn;
    TvqxLuCombo *eNazwa, *eKod, *cbGrupa, *cbProducent;
    QCheckBox *cbUslugi, *cbTowary, *cbTylkoTowaryDostepne, *cbPokazGrupe, *cbPokazKod, *cbPokazPKWiU, *cbPokazJm,
        *cbPokazVAT, *cbPokazIlosc, *cbPokazWartosc, *cbPlusVAT, *cbPokazPanel;
    QRadioButton *rbCena, *rbCena2, *rbCena3, *rbCenaEUR, *rbCenaZakupu, *rbCenaEwidencyjna;
    TvqxPanel *pPrzyciski, *pPanel;
    TvqxClickableLabel *lbTowar;
    TVqxImage *iFoto;
    TvqxClickableLabel *bNowyTowar, *bZmienTowar, *bUsunTowar, *bPrzecena, *bImportCennika, *bPZ, *bWZ, *bMM,
        *lbSprzedajTenTowar, *bDrukujWykaz;
    QMenu *pmTowary;

protected:
    tVqxList *List() const override { return CurrentWarehouseList(); }
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 2; }
    // Its rows are all it holds of the goods: a list read again is listed
    // anew in place, the pick found again by the goods' code and name.
    bool FindsRowsAgain() const override { return true; }
    QString RowKey(const tVqxObject &object) const override;
    // Opened again on a base read again meanwhile, the goods picked are
    // picked again by key, or none when gone.
    QString LeftPickKey() const override { return PickedRowKey(); }
    // Its rows are written when shown and its columns fitted to them in
    // slices: a base of 20,000 goods is shown at once.
    bool LazyRows(TGridLazyRows &rows) override;
    bool FitsInSlices() const override { return true; }
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The dictionaries of the boxes (names, codes, groups, producers …),
    // when empty, filled from warehouse 1 after the first showing: its texts
    // gathered a slice at a time while the window answers, ordered on a pool
    // thread (20,000 names take tens of milliseconds), then added to the
    // lists.
    void FillDictionaries();
    void GatherDictionaryTexts();
    void TakeDictionaryTexts();
    struct TDictionaryFill;
    std::shared_ptr<TDictionaryFill> m_dictionaryFill;
    void FitPhoto();
    // Run after a command that may have changed the base.
    void AfterCommand(bool changed);
    // The row's cells 1..n, and the row's amounts added to the sums.
    void WriteCells(const TTowaryItem &t, TRowWriter &row) const;
    void AddToSums(const TTowaryItem &t, TGridSums &sums);

    // Of the listing under way: the price field and the VAT switch.
    TvqxSlot<TTowaryItem> m_field = TTowaryItem::PriceSlot;
    bool m_plusVat = false;
    Money m_quantities;
};

// The goods base modally (warehouse 1 relocked, saved and unlocked after);
// true when it closed with OK.
bool ShowModulTowary();
// Registers module 236 and the goods base's services.
void RegisterGoodsModule();
