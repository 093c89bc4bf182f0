#pragma once
// The warehouse module (module 220): the WZ, PZ and MM notes and the
// stocktakings of the WZ/PZ list for a period, filtered by kind, by whether
// an invoice covers them, by parties, goods and number. From it new notes,
// invoices for WZ notes, a purchase invoice for a PZ note and stocktakings
// are made; a document's stock is taken off, put back or undone with its
// delete; the stored list is sorted by number or date.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

#include <QHash>

#include <functional>

class QCheckBox;
class QLineEdit;
class QMenu;
class TCustomFaktura;
class TvqxClickableLabel;

class TeModulMagazyn : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulMagazyn(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    TCustomFaktura *SelectedFaktura();

    void bNoweWZClick();
    void bNowePZClick();
    void bMMClick();
    void Dowddostawy1Click();
    void bFakturadoWZtkiClick();
    void ZbiorczafakturadokilkuWZtek1Click();
    void bSprzedazNaFaktureiWzClick();
    void ZrbfakturzakupowztejPZtki1Click();
    void bRozpocznijRemanentClick();
    void bRozliczRemanentClick();
    void bEdycjaDokumentuClick();
    void bUsunDokumentClick();
    void bDrukujDokumentClick();
    void bPrzelewClick();
    void zdejmij1Click();
    void przywr1Click();
    void bDrukujWykazClick();
    void bTowaryClick();
    void Posortujwgnumerw1Click();
    void Posortujwgdat1Click();
    void sgClick();
    void sgAnchorClick(int row, const QString &link);

    QCheckBox *cbWZ, *cbPZ, *cbRemanent, *cbPokryteFaktura, *cbNiePokryteFaktura, *cbWstecz, *cbTresc;
    QLineEdit *eNumer, *eTowar, *eNabywca, *eSprzedawca;
    TvqxPanel *pPrzyciski;
    TvqxClickableLabel *bNoweWZ, *bNowePZ, *bMM, *bFakturadoWZtki, *bSprzedazNaFaktureiWz, *bRozpocznijRemanent,
        *bRozliczRemanent, *bEdycjaDokumentu, *bUsunDokument, *bDrukujDokument, *bPrzelew, *bDrukujWykaz;
    QMenu *pm;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    int StretchColumn() const override { return 3; }

private:
    // Relocks the list, orders it by the key (stable; keys compared ignoring
    // case), saves it and refreshes.
    void SortStoredList(const std::function<QString(const TCustomFaktura &)> &key);
    QString DateText(double date);

    QHash<double, QString> m_dateTexts;
};

void RegisterWarehouseModule();
