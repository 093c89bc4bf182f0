#pragma once
// The goods-lines panel of the new-document dialogs: a grid of lines typed
// or picked from the goods base, with a running footer of net, VAT and gross
// totals in złoty (the totals in the grid's currency in their hints), an
// optional margin and discount box, and the goods combo.
//
// The lines in the grid are copies; a document's lines are made from the
// rows on OK and linked to the goods records the rows came from. The goods
// base is never changed by the panel.
#include "core/Money.h"
#include "documents/GoodsSaleRate.h"
#include "ui/VqxForm.h"

#include <QColor>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QTableWidget;
class tVqxList;
class TTowarUsluga;
class TCustomFaktura;
class TTowaryItem;
class TvqxClickableLabel;
class TvqxCurrencyEdit;
class TvqxNumberEdit;
class TvqxPanel;

class TePanelTowary : public TVqxForm {
    Q_OBJECT
public:
    // Grid columns.
    enum { colLp, colNazwa, colKod, colPKWiU, colIlosc, colJm, colCena, colVAT, colRabat, colCenaZakupu, colOpis,
           colCount };

    explicit TePanelTowary(QWidget *parent = nullptr);
    ~TePanelTowary() override;

    // ---- settings ----
    void SetKind(int kind);
    int Kind() const { return m_kind; }
    void SetPriceMode(int mode);
    int PriceMode() const { return m_priceMode; }
    void SetGrossPrices(bool gross);
    void SetPriceLevel(int level);
    int PriceLevel() const { return m_priceLevel; }
    void SetGoodsFilter(int filter);
    void SetColumns(quint16 columns);
    void SetShowMarginDiscount(bool show);
    void SetVatPerLine(bool on);
    void SetCurrency(int index);
    void SetExchangeRate(Money rate);
    void SetGoodsList(tVqxList *goods);

    // ---- rows ----
    QString Cell(int row, int col) const;
    void SetCell(int row, int col, const QString &text);
    int RowCount() const;
    bool IsRowComplete(int row) const;
    bool IsRowEmpty(int row) const;
    // The row's line (a copy of a goods record or of a document line).
    TTowaryItem *RowLine(int row) const;
    // Adds a row below the current one for a copy of the item (with its own
    // quantity when withQuantity, else 1).
    void AddItem(const TTowaryItem *item, bool withQuantity);
    void AddMikroItem(const TTowarUsluga &row);
    void SetRow(int row, TTowaryItem *line, bool withQuantity);
    // Raises when a row is neither empty nor complete, or the document has
    // no value.
    void Validate();
    // Before a document that takes its goods off stock is issued: the goods
    // whose quantity on the document exceeds their stock are named in a
    // question; No stops the issue silently. Nothing is asked with stock
    // handling off, for services, or for kinds that take nothing off.
    void ConfirmStock();
    // Validate, then the document's lines made of the complete rows.
    void FillList(tVqxList &lines, TCustomFaktura *owner);
    void FillDocument(TCustomFaktura &document);
    void LoadList(tVqxList &lines);
    void LoadDocument(TCustomFaktura &document);
    void Recalculate();
    // The colour of a cell by the checks (invalid: none).
    QColor CellColor(int row, int col) const;

    // Footer totals in złoty after the last recalculation, and in the grid's currency.
    Money NetSum() const { return m_sumNetto; }
    Money GrossSum() const { return m_sumBrutto; }

    QTableWidget *sg;
    QComboBox *cbTowary, *cbJakSortowac;
    TvqxClickableLabel *bDodaj, *bWiecej, *lbNetto, *lbVAT, *lbBrutto, *lbTowarInfo;
    TvqxPanel *pMarzaRabat, *pSuma, *pPanelTowar;
    TvqxCurrencyEdit *eMarzaProc;
    TvqxNumberEdit *eRabatProc;

    void bDodajClick();
    void bWiecejClick();
    void MoveRow(bool up);
    void Usutpozycj1Click();
    // Fills the goods chooser again (see EnsureGoodsCombo).
    void RefreshGoodsCombo();
    // Until the user first reaches for the goods chooser (a click, a key, the
    // focus, the wheel) it holds the current goods alone, which is all it
    // shows closed: a warehouse of tens of thousands of goods is listed and
    // sorted only then. Fills the whole list when it is not yet there.
    void EnsureGoodsCombo();
    // The information box about the goods record chosen in the combo.
    void cbTowaryChange();
    // The lines of a chosen invoice added below the current row.
    void bSklonujTowaryClick();
    // The least width at which the goods chooser's line shows the chooser
    // and every link beside it whole (a dialog holding the panel keeps it).
    // Where the links would leave the chooser less than a goods name needs,
    // they stand on a line of their own under it.
    int LeastWidth() const;
    QMenu *pm;
    QAction *miPokazKolumneKOD, *miPokazKolumnePKWiU, *miPokazKolumneRABAT, *miPokazKolumneOPIS,
        *miPokazPanelOpisTowaru;
    TvqxClickableLabel *bSklonujTowary;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Each sum's label as wide as its text (see kFooterLabelWidth).
    void FitFooterLabels();

    void ApplyColumns();
    QAction *AddMenuItem(const char *name, const QString &caption, std::function<void()> click);
    bool CanFocus(const QWidget *widget) const;
    // The price and purchase price of a row, the margin applied when asked.
    void RowPrices(int row, bool marginOnlyWithBox, Money &price, Money &purchase) const;
    Money RowRate(int row) const;
    // The rates a line takes: "marża" on a margin invoice's line only.
    TVatRateUse RateUse() const;
    // A typed rate the line does not take (an empty cell takes the basic rate).
    bool IsBadRate(const QString &text) const;
    void PaintCells();
    tVqxList *GoodsList() const;
    void InsertRowBelowCurrent();

    int m_kind = 0;
    bool m_grossPrices = false;
    int m_priceMode = 0;
    int m_priceLevel = 0;
    int m_goodsFilter = 0;
    quint16 m_columns = 0x05FF;
    bool m_showMarginDiscount = false;
    bool m_vatPerLine = false;
    int m_currency = 0;
    // The document's rate for the currency's quotation units (0: none yet):
    // the footer converts at it, as the document will.
    Money m_rate;
    tVqxList *m_goodsList = nullptr;
    bool m_goodsComboFull = false; // the chooser holds every goods record (EnsureGoodsCombo)
    Money m_sumNetto, m_sumBrutto;
    // The message of the last recalculation when an amount of a row or of
    // the sums left the range of money (the footer says so; Validate raises
    // it); empty otherwise.
    QString m_rangeError;
    std::map<const void *, std::unique_ptr<TTowaryItem>> m_lines;
    bool m_recalculating = false;
    // Goods kept at a rate the document does not take ("marża" from an
    // earlier version) are added at the basic rate, told once.
    TGoodsSaleRate m_goodsRate;
};

// The goods panel made in the host (kind, price mode, goods filter, column
// set, margin-and-discount box shown); nothing when the host lies on no form.
TePanelTowary *PanelTowaryCreate(QWidget *host, int kind, int priceMode, int goodsFilter, quint16 columns,
                                 bool showMarginDiscount);
void PanelTowaryAddItem(const TTowaryItem *item, bool withQuantity);
inline void PanelTowaryAddGoods(const TTowaryItem *item) { PanelTowaryAddItem(item, false); }
void PanelTowaryAddMikroItem(const TTowarUsluga &row);
void PanelTowaryValidate();
void PanelTowaryConfirmStock();
void PanelTowaryFillDocument(TCustomFaktura &document);
void PanelTowaryToList(tVqxList &lines, TCustomFaktura *owner);
void PanelTowaryLoadDocument(TCustomFaktura &document);
void PanelTowaryLoadList(tVqxList &lines);
void PanelTowarySetKind(int kind);
void PanelTowarySetPriceLevel(int level);
void PanelTowarySetVatPerLine(bool on);
void PanelTowarySetCurrency(int index);
// The rate the document will be issued at (for the currency's quotation
// units); changing the currency proposes the current table's rate.
void PanelTowarySetExchangeRate(Money rate);
void PanelTowarySetGoodsList(tVqxList *goods);
class tVqxItem;
void PanelTowarySetParty(const tVqxItem *contractor);
void PanelTowarySetOptions(int priceMode, int priceLevel, bool grossPrices, bool vatPerLine, bool showMarginDiscount);
