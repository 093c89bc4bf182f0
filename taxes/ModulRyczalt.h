#pragma once
// The lump-sum module (module 231): one month of the lump-sum register at a
// time, its revenue entries in the grid with the six categories, the month's
// figures (recomputed on every refresh while the month is open), the import
// of sales documents and of the ZUS contributions paid in the month,
// entries typed, edited, struck out, deleted and reordered, closing and
// reopening, the tax and ZUS transfers, the printouts and, in December, the
// PIT-28 and PIT-28A data.
#include "taxes/ModulRejestrMiesieczny.h"

class QCheckBox;
class QMenu;
class TMiesiacRyczalt;
class TWpisRyczalt;

class TeModulRyczalt : public TeModulRejestrMiesieczny {
    Q_OBJECT
public:
    explicit TeModulRyczalt(QWidget *parent = nullptr);
    ~TeModulRyczalt() override;

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;

    TMiesiacRyczalt &MiesiacRyczalt();
    TWpisRyczalt *SelectedRyczaltEntry();

    void bNowyWpisClick();
    void bEdycjaClick();
    void Posortujwgdat1Click();
    void Posortujwgdatyzdarzenia1Click();
    void bZassijClick();
    void bZassijZUSClick();
    void Przeliczmiesic1Click();
    // The tax transfer of the closed month.
    void vqxClickableLabel1Click();
    void bPrzelewZUSClick();
    void bDrukujRozliczenieClick();
    void bDrukujPIT28Click();
    void bDrukujPIT28AClick();

    QCheckBox *cbDane, *cbOpis, *cbUkryjNietypowe;
    TvqxClickableLabel *bDrukujPIT28, *bDrukujPIT28A;
    TvqxPanel *pOpcje;
    QMenu *pmPopup;

protected:
    void CollectEntries(tVqxMegaItem &month, TStringsWithObjects &strings) override;
    QString EntryTitle(const TvqxGenericItem &entry) const override;
    void StrikeOut(TvqxGenericItem &entry) override;
    QString ListingTitle() const override;
    QString ExportSubtitle() const override;
    const TMonthRegisterTexts &Texts() const override;
    void ShowMonth(tVqxMegaItem &month) override;
    int StretchColumn() const override { return -1; }
    bool WrapRows() const override { return true; }
};

// Registers the module's form (231).
void RegisterFlatRateModule();
