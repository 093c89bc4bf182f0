#pragma once
// The dialog of an item of equipment or a fixed asset: its numbers and name,
// the dates of purchase, use, payment, sale and liquidation, the purchase
// amounts (the VAT follows the rate while the rate is typed; the net value
// is the gross less a deducted VAT), the supplier, and for a fixed asset the
// depreciation schedule with the booked depreciation and net book value.
//
// The supplier and the schedule are edited on the dialog's own copies and
// reach the item only with the other fields on OK, so Cancel leaves the item
// as it was. A new item is made only on OK of a new-item dialog.
#include "core/Dane.h"
#include "taxes/SrodkiTrwale.h"
#include "ui/VqxForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxPanel;

class TeNoweWyposazenie : public TVqxForm {
    Q_OBJECT
public:
    // item: the item edited; nullptr for a new one (a fixed asset with newAsset).
    explicit TeNoweWyposazenie(TWyposazenie *item, bool newAsset = false, QWidget *parent = nullptr);

    void FormShow();
    // changed: the edit whose text changed (nullptr: a box was clicked).
    void eWartoscChange(QObject *changed);
    void bZmienDostawceClick();
    void bAmortyzacjaClick();
    void bOKClick();

    bool IsFixedAsset() const;
    // The item made by OK of a new-item dialog, else nullptr.
    TWyposazenie *CreatedItem() const { return m_created; }

    QLineEdit *eNumerInwentarzowy, *eNazwa, *eNumerSeryjny, *eNumerFakturyZakupu, *eNumerKRST, *eUwagi,
        *ePrzyczynaLikwidacji, *eNumerFakturySprzedazy;
    TvqxDateEdit *eDataNabycia, *eDataPrzyjecia, *eDataFakturyZakupu, *eTerminPlatnosci, *eDataZaplaty,
        *eUzytkowanieDo, *eDataSprzedazy, *eDataLikwidacji;
    TvqxCurrencyEdit *eWartoscNetto, *eKwotaVAT, *eWartoscBrutto, *eStawkaVAT, *eUmorzenie;
    QCheckBox *cbPrzyjety, *cbZaplacono, *cbVATodliczony, *cbSprzedano, *cbZlikwidowano, *cbWartoscNiematerialna;
    TvqxClickableLabel *lbDostawca;
    QLabel *lbWartoscKsiegowa;
    TvqxPanel *pAmortyzacja;
    TvqxColorButton *bZmienDostawce, *bAmortyzacja, *bOK, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowDepreciation();

    TWyposazenie *m_item;
    bool m_newAsset;
    TDane m_dostawca;                    // the supplier being edited
    THarmonogramAmortyzacji m_schedule;  // the schedule being edited
    TWyposazenie *m_created = nullptr;
    bool m_shown = false;
};

// The dialog on the item; its changes are written on OK. True on OK.
bool EditEquipmentItem(TWyposazenie *item);
// A new item of equipment, appended to the kind-49 list on OK.
bool NewEquipmentItem();
// A new fixed asset (caption "Środek trwały"), appended to the kind-50 list on OK.
bool NewFixedAsset();
