#pragma once
// The income and expense book module (module 219): one month of the book at a
// time, its entries in the grid with the month's, the previous month's and
// the year's column totals in the footer, the month's settlement figures,
// entries typed, edited, struck out, deleted, moved, sorted and renumbered,
// the imports (one by one and combined), the stock values, the payment day,
// the tax method, closing (computed first) and reopening, the printouts, the
// PIT-5, PIT-5L, PIT-B, PIT-36 and PIT-36L data, and the tax and ZUS
// transfers.
//
// With "przeliczaj automatycznie" ticked every refresh computes an open
// month; a scale month of a year the income-tax scale lacks is then left as
// it is and the scale's message stands in lbPodatekWgSkali (the recompute
// command and the tax transfer raise it).
#include "data/GenericItems.h"
#include "taxes/ModulRejestrMiesieczny.h"

#include <functional>

class QCheckBox;
class QGridLayout;
class QMenu;
class TMiesiacKsiazka;
struct TBookMonthValue;
class TWpisKsiazki;
class TvqxDateEdit;

class TeModulKsiega : public TeModulRejestrMiesieczny {
    Q_OBJECT
public:
    explicit TeModulKsiega(QWidget *parent = nullptr);
    ~TeModulKsiega() override;

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;

    TMiesiacKsiazka &MiesiacKsiazki();
    TWpisKsiazki *SelectedBookEntry();

    void sgDblClick();
    void bNowyWpisClick();
    void bEdycjaClick();
    void bPokazClick();
    void Posortujwgdat1Click();
    void Posortujwgdatyzdarzenia1Click();
    void Przenumerujmiesic1Click();
    void Przeliczmiesic1Click();
    void bZassijSprzedazClick();
    void bZassijZakupyClick();
    void bZassijZUSClick();
    void Zassijwynagrodzeniazumw1Click();
    void Zassijkilometrwk1Click();
    void bWstawiZassijClick();
    void vqxPanel19Click();
    void Wprowadinwentaryzacjnapocztekmiesica1Click();
    void Wprowadinwentaryzacjpocztkow1Click();
    // The advance's payment day typed or chosen in eDataZaplaty.
    void eDataZaplatyAcceptDate(TDateTime date);
    void PIT5standardowywgstawek1Click();
    void PIT5Lliniowy191Click();
    void bDrukujRozliczenieClick();
    void bPrzelewdlaUSClick();
    void bPrzelewZUSClick();
    void bDrukujPIT5Click();
    void bDrukujPIT5LClick();
    void bPITBClick();
    void bPIT36Click();
    void bPIT36LClick();
    void ZapiszdanePIT5dopliku1Click();
    void WygenerujPIT5zdanychzpliku1Click();
    void ZapiszdanePIT5Ldopliku1Click();
    void WygenerujPIT5Lzdanychzpliku1Click();
    void lbNumeracjaDblClick();
    void lbBrakPelnychDanychClick();

    QCheckBox *cbOpisy, *cbPrzychody, *cbKoszty, *cbPrzeliczajAutomatycznie;
    TvqxPanel *pWidok;
    TvqxDateEdit *eDataZaplaty;
    QMenu *pmPopup;

protected:
    void CollectEntries(tVqxMegaItem &month, TStringsWithObjects &strings) override;
    QString EntryTitle(const TvqxGenericItem &entry) const override;
    void StrikeOut(TvqxGenericItem &entry) override;
    QString ListingTitle() const override;
    QString ExportSubtitle() const override;
    const TMonthRegisterTexts &Texts() const override;
    void BeforeClosing(tVqxMegaItem &month) override;
    void ShowMonth(tVqxMegaItem &month) override;
    int StretchColumn() const override { return 5; }
    bool WrapRows() const override { return true; }
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowFooter(TMiesiacKsiazka &month);
    void ShowCommands(const TMiesiacKsiazka &month);
    // One of the month's stock values in the input box; stored on OK.
    void EditStock(const QString &caption, TvqxSlot<TBookMonthValue> field);
    // An import into the month (closed: refused), then the refresh.
    void RunImport(const std::function<void(TMiesiacKsiazka *)> &import);
    // The advance forms are not printed for December.
    void RefuseDecember();
    // A tax form's command, then the refresh, however it ended: a form asks
    // for the user's missing tax data first, and the warning under the
    // figures follows what that dialog stored.
    void RunTaxForm(const std::function<void()> &form);
    void SetShown(const char *name, bool shown);
    // The scale's message (empty: none) in the tax's place.
    void ShowScaleMessage(const QString &message);

    TGridSums m_sums{};
    QGridLayout *m_figures = nullptr;
};

// Registers the module's form (219) and the templates of its tax forms.
void RegisterBookModule();
