#pragma once
// The workshop order dialog: the client in the party panel, the order number
// (new orders only), the vehicle, dates, flags and texts of the order, and
// its labour and parts lines typed into two grids with the money summary.
//
// Nothing of what was typed is dropped: a grid row with any cell filled needs
// a name and a readable quantity and price, else the save stops naming the
// row and the table. Rates are read as shown ("zw.", "nie podl.", "7%").
#include "core/Money.h"
#include "documents/GoodsSaleRate.h"
#include "ui/VqxForm.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TePanelKontrahent;
class TePanelNumer;
class TSamochodWarsztatowy;
class TVqxEditGrid;
class TZlecenieWarsztatowe;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxNumberEdit;
class TvqxPanel;
class tVqxList;

// The money summary of the grids.
struct TWorkshopSummary {
    Money Net, Vat, Gross;
};

class TeNoweZlecenieWarsztatowe : public TVqxForm {
    Q_OBJECT
public:
    // order nullptr: a new order with the number panel, made and added to the
    // orders list on save. Otherwise the order is edited in place, the number
    // panel hidden (whoever made it adds an order not yet in a list).
    explicit TeNoweZlecenieWarsztatowe(TZlecenieWarsztatowe *order, QWidget *parent = nullptr);
    ~TeNoweZlecenieWarsztatowe() override;

    // Picked goods as new first rows: services to labour, the rest to parts.
    void bWstawUslugiClick();
    void bMagazynClick();
    void bWybierzzBazyClick();
    void bNowySamochodClick();
    // The summary recomputed into lbPodsumowanie.
    void sgClick();
    TWorkshopSummary Summary() const;
    void bZapiszZlecenieClick();
    // Saves, then prints the receipt (a cancelled printout keeps the order).
    void bZapiszDrukujClick();

    // The order saved (the new one after its save).
    TZlecenieWarsztatowe *Order() const { return m_order; }

    TvqxPanel *pLewy, *pNumer;
    TePanelKontrahent *panelKontrahent = nullptr;
    TePanelNumer *panelNumer = nullptr;
    TvqxDateEdit *eData, *eTerminWykonania, *eTerminPlatnosci, *eDataZaplaty, *eDataFaktury;
    QCheckBox *cbZakonczone, *cbCzekaNaCzesci, *cbGwarancyjna, *cbPrzeglad, *cbPrzelewem, *cbZaplacono,
        *cbWystawionoFakture, *cbCenyBrutto, *cbMoznaWykonacNieZgloszone, *cbZgodaNaJazdeProbna;
    TvqxLuCombo *ePrzeglad, *eMechanik, *eNumerRej, *eNrSilnika, *eNrNadwozia, *eMarka, *eModel, *eAwaria;
    QLineEdit *eNumerFaktury;
    TvqxNumberEdit *eStanLicznika, *eKosztSzacunkowy, *eKosztMaksymalny;
    QPlainTextEdit *eUwagi, *eCzynnosci;
    TVqxEditGrid *sgUslugi, *sgTowary;
    QLabel *lbPodsumowanie;
    TvqxClickableLabel *bWstawUslugi, *bMagazyn, *bWybierzzBazy, *bNowySamochod;
    TvqxColorButton *bZapiszZlecenie, *bZapiszDrukuj, *bAnuluj;

private:
    void Store();
    void ShowCar(const TSamochodWarsztatowy &car);
    void LoadOrder(const TZlecenieWarsztatowe &order);

    TZlecenieWarsztatowe *m_order;
    bool m_wasFinished = false;
    std::unique_ptr<tVqxList> m_picked; // goods chosen for rows (referred to)
    // Goods kept at "marża" (an earlier version) come in at the basic rate, told once.
    TGoodsSaleRate m_goodsRate;
};

// The order dialog on an order (registered as the workshop order service);
// true on OK.
bool EditWorkshopOrderDialog(TZlecenieWarsztatowe *order);
// The dialog without an order: the new order joins the orders list on OK.
// Asks the orders list's right to add first.
bool NewWorkshopOrder();

// The dialog's service slot and its new-document entry.
void RegisterWorkshopOrderDialog();
