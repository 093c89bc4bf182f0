#pragma once
// The supplier orders module (210): the orders placed with suppliers of a
// period (newest first), followed by the general orders of the period; new
// supplier and general orders, editing each in its own dialog, deleting,
// printing, the transfer for a supplier order, the printed, mailed and saved
// listing.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class QCheckBox;
class QMenu;
class TvqxClickableLabel;

class TeModulDostawcyZamowienia : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulDostawcyZamowienia(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;

    void bNoweClick();
    void bZamowienieOgolneClick();
    void bZmienClick();
    void bUsunZamowienieClick();
    void bDrukujZamowienieClick();
    void Przelewdofaktury1Click();
    void bDrukujWykazClick();
    void Wylijmailem1Click();
    void bZapiszdoHTMClick();

    // The grid under its name of the design.
    TVqxGrid *sgZamowienia;
    QCheckBox *cbTylkoNieRozliczone;
    TvqxClickableLabel *bNowe, *bZmien, *bUsun, *bDrukujZamowienie, *bDrukujWykaz, *bMailem, *bZapiszdoTXT,
        *bZapiszdoHTM, *bZamowienieOgolne;
    TvqxPanel *pPrzyciski;
    QMenu *pmZamowienia;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    int StretchColumn() const override { return 8; }

private:
    // The rows marked "OK" of the listing (settled supplier orders and done
    // general orders), for the footer.
    int m_done = 0;
    QString Subtitle(const QString &prefix) const;
};

void RegisterSupplierOrdersModule();
