#pragma once
// The dates panel: issue, sale, order and delivery dates, the delivery
// form, the document's currency with its rate, and the sales price level.
#include "core/Money.h"
#include "ui/VqxForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TCustomFaktura;
class TvqxDateEdit;
class TvqxRateEdit;
class TvqxPanel;
class tVqxItem;

class TePanelDaty : public TVqxForm {
    Q_OBJECT
public:
    explicit TePanelDaty(QWidget *parent = nullptr);

    void ShowCurrency(bool show);
    void ShowPriceLevel(bool show);
    void ShowSaleDate(bool show);
    void ShowOrderDate(bool show);
    // The currency index of the selected entry (-1 none).
    int SelectedCurrency() const;
    void SelectCurrency(int index);
    void cbWalutaChange();
    // The goods panel's price level by the box: 1, 2, 3 as they are, else 0.
    int PriceLevel() const;
    bool CanFocus(const QWidget *widget) const;

    TvqxPanel *pDataWystawienia, *pDataSprzedazy, *pDataZamowienia, *pDostawa, *pPoziomCen, *pWaluta;
    TvqxDateEdit *eDataWystawienia, *eDataSprzedazy, *eDataZamowienia, *eDataDostawy;
    QCheckBox *cbFakturaTYlkoMiesiac;
    QComboBox *eFormaDostawy, *cbPoziomCen, *cbWaluta;
    QLabel *lbWaluta, *lbKurs;
    // The document's rate (złoty for the currency's quotation units): the
    // current table's rate proposed, any other typed; shown for a currency
    // other than the złoty.
    TvqxRateEdit *eKurs;
    // The rate of the edit for a currency other than the złoty; a rate of 0
    // or less stops the operation with the edit focused and a message.
    Money CheckedRate() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // lbWaluta: the currency with the rate of the edit.
    void ShowRate();
    bool m_shown = false;
};

// The dates panel shows the currency (index 0..36) with the current table's
// rate proposed, as when the user chooses it.
void PanelDatySelectCurrency(int index);

TePanelDaty *PanelDatyCreate(QWidget *host, bool currency, bool priceLevel, bool saleDate, bool orderDate);
void PanelDatyApply(TCustomFaktura &document);
void PanelDatyLoad(const TCustomFaktura &document);
inline void PanelDatyFillDocument(TCustomFaktura &document) { PanelDatyApply(document); }
inline void PanelDatyLoadDocument(const TCustomFaktura &document) { PanelDatyLoad(document); }
void PanelDatySetPriceLevelFromParty(const tVqxItem *contractor);
// Where the dates panel shows its price-level box, the goods panel takes its
// choice.
void PanelDatyPassPriceLevel();
