#pragma once
// The VAT register module (module 239): one month of the VAT register at a
// time, its entries in the grid (all, sales only or one kind of purchases),
// the month's settlement figures, the imports from sales, purchases and
// fiscal reports, entries typed, edited, struck out, deleted and reordered,
// the amounts typed by hand and the refund, closing (recomputed first) and
// reopening, the printouts, the VAT-7 and VAT-7K data and the tax payments.
#include "data/GenericItems.h"
#include "taxes/ModulRejestrMiesieczny.h"

class QCheckBox;
class QMenu;
class QRadioButton;
class TMiesiacVAT;
struct TVatMonthAmount;
class TWpisVAT;

class TeModulRejestrVAT : public TeModulRejestrMiesieczny {
    Q_OBJECT
public:
    explicit TeModulRejestrVAT(QWidget *parent = nullptr);
    ~TeModulRejestrVAT() override;

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;

    TMiesiacVAT &MiesiacVAT();
    TWpisVAT *SelectedVatEntry();

    void Przeliczmiesic1Click();
    void sgDblClick();
    void bEdycjaClick();
    void bPokazClick();
    void bNowyVATodSprzedazyClick();
    void bNowyVATodZakupowClick();
    void Posortujwgdaty1Click();
    void bZassijClick();
    void bDrukujRozliczenieClick();
    void bDeklaracjaVAT7Click();
    void bDeklaracjaVAT7KClick();
    void ZapiszdaneVAT7dopliku1Click();
    void WydrukujdeklaracjVAT7zpliku1Click();
    void bPrzelewdlaUSClick();
    void bPrzelewdlaUSkwartalnyClick();
    void Wprowadkwotydozwrotu1Click();
    void lbNabycieUEnettoDblClick();
    void lbImportUslugNettoDblClick();
    void lbDostawaUEnettoDblClick();
    void lbKorektaVATsrodkiTrwaleDblClick();
    void lbPodatekNaliczonyNieOdliczonyOdPaliwClick();
    void lbSrodkiTransportuClick();

    QRadioButton *rbWszystkie, *rbTylkoSprzedaz, *rbTylkoZakupy, *rbZakupyTowarow, *rbZakupySrodkowTrwalych;
    QCheckBox *cbUkryjDaneKontrahenta, *cbPrzeliczajAutomatycznie, *cbWgDatyKsiegowania;
    TvqxPanel *pWidok;
    QMenu *pmPopup;

protected:
    void CollectEntries(tVqxMegaItem &month, TStringsWithObjects &strings) override;
    QString EntryTitle(const TvqxGenericItem &entry) const override;
    void StrikeOut(TvqxGenericItem &entry) override;
    QString ListingTitle() const override;
    const TMonthRegisterTexts &Texts() const override;
    void BeforeClosing(tVqxMegaItem &month) override;
    void ShowMonth(tVqxMegaItem &month) override;
    int StretchColumn() const override;
    bool WrapRows() const override { return true; }

private:
    // The month's amounts in the input box; stored on OK (then recomputed
    // and refreshed). False on Cancel.
    struct TAmountField {
        QString Caption;
        TvqxSlot<TVatMonthAmount> Field;
    };
    bool EditAmounts(const QString &caption, const QList<TAmountField> &fields, const QString &closedMessage);
    void ViewChanged();
};

// Registers the module's form (239).
void RegisterVatRegisterModule();
