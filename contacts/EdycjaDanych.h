#pragma once
// The party editor: the data of any party (a contractor, a user, an office,
// a payee) on a bare record, or on a party item together with its trade
// terms. Nothing entered is refused: invalid identifiers are only marked
// (a yellow field and a warning mark).
#include "core/Dane.h"
#include "data/TaxData.h"
#include "ui/VqxForm.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxNumberEdit;
class TvqxPanel;
class TVqxImage;
class tVqxItem;

// A street and house number taken from an address line.
struct TAdresRec {
    QString Ulica;
    int NumerDomu = 0;
};
// The last word as the house number when it holds digits (its digits, 0
// when none make a number), the rest the street; a leading "ul.", "al.",
// "pl." or "ul " is dropped ("ul. Długa 12a" gives "Długa", 12).
TAdresRec SplitAddress(const QString &address);

// Marks an edit (or an editable combo box): yellow when its entry is invalid
// or still missing, white otherwise; its property "Invalid" tells which.
void MarkNeedsAttention(QWidget *edit, bool invalid);

class TeEdycjaDanych : public TVqxForm {
    Q_OBJECT
public:
    // item: the party item whose trade terms are edited too (nullptr: a
    // bare record).
    TeEdycjaDanych(const TDane &dane, tVqxItem *item, QWidget *parent = nullptr);

    // The working copy (after OK: the edited party).
    const TDane &Dane() const { return m_dane; }
    // The controls filled from a party (the item controls stay).
    void LoadDane(const TDane &dane);

    void eKontoChange();
    void eInneKontoChange();
    void SprawdzCzyDobryNumer();
    void eFirmaChange();
    void eKodChange();
    void eMiastoButtonClick(bool shipping);
    void eKodButtonClick(bool shipping);
    void ePeselExit();
    void Label1Click();
    void eSamochodChange();
    void Ustawliterypoludzku1Click();
    void bDaneSkarboweClick();
    void bWstawClick();
    void bZastosujClick();
    // The photo file's picture in iFoto, fitted below the file name; hidden
    // for no file or one that cannot be read.
    void ePlikFotoChange();

    QTabWidget *ts;
    QLineEdit *eID, *eZwrot, *eImie, *eNazwisko, *eFirma, *eDzial, *eAdres, *eKod, *eMiasto, *eKraj, *eAdresW, *eKodW,
        *eMiastoW, *eKonto, *eSWIFT, *eIBAN, *eNIP, *eEUNIP, *eRegon, *ePesel, *ePaszport, *eSamochod, *eDowod,
        *eDowodWydanyPrzez, *eDowodWydanyKiedy, *eEmail, *eWWW, *eGG, *eTelefon, *eFaks, *eKomorka, *eDodatkoweDane,
        *eImieOjcaMatki, *eMiejsceUr, *eInneKonto, *ePlikFoto;
    TvqxDateEdit *eDataUr;
    QLabel *lbNazwa, *lbNazwaUrzedu, *lbNumerRej, *lbInneKonto;
    TvqxClickableLabel *lbBank, *iZleKonto, *iZlyNIP, *iZlyRegon, *iZlyPesel, *Label1, *bWstaw;
    QWidget *pGrupa;
    QCheckBox *cbDomyslny, *cbJestInneKonto;
    TvqxNumberEdit *ceStalyRabat, *ceStalaMarza, *ceStalyTerminPlatnosci;
    QRadioButton *rbPlatnoscPrzelew, *rbPlatnoscGotowka, *rbPlatnoscAuto, *rBCena1, *rbCena2, *rbCena3;
    QComboBox *cbGrupa, *ePracownik;
    QPlainTextEdit *eUwagi;
    TvqxColorButton *bDaneSkarbowe, *bZastosuj, *bAnuluj;
    TvqxPanel *pFoto;
    QLabel *lbFotka;
    TVqxImage *iFoto;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadItem();
    void StoreItem();
    void StoreDane();
    // The party as the fields show it now, over the given one.
    void StoreDaneInto(TDane &d) const;

    TDane m_dane;
    tVqxItem *m_item;
    // Tax data confirmed in their dialog: the party's with the editor's OK
    // (none: the party's own stay).
    std::optional<TSkarboweDane> m_skarbowe;
    bool m_shown = false;
};

// The editor on a bare record: true on OK, the record then edited.
bool EditDane(TDane &dane);
// The editor on a party item (party and trade terms): true on OK.
bool EditDaneItemForm(tVqxItem *item);
