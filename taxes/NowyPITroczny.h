#pragma once
// The annual PIT wizard of the tax year 2006: the taxpayer (and the spouse of
// a joint return) with the address and the tax office, the incomes per
// source, the spouse's incomes, the reliefs and the tax. Every change of an
// amount computes the return again (eChange, see taxes/PITroczny); the last
// page's "Zakończ" writes and renders PIT-37 and, with reliefs, PIT-O.
//
// Amount edits are named after their fields: the taxpayer's rows
// "ePraca1_Przychod" … ("_Przychod", "_Koszty", "_Zaliczka", "_Spoleczne",
// "_Zdrowotne"; contracts "eUmowy1_" … "eUmowy5_", author's rights "ePrawa1_"
// … "ePrawa5_" with the first three, other "eInne_", pensions
// "Emerytury_Przychod" and "Emerytury_Zaliczka"); the totals
// "StosunekPracy_", "Umowy_", "PrawaAut_", "Inne_", "Razem_" (+ "Dochod",
// "Strata"), "Emerytury_Dochod", "Skladki_Spoleczne", "Skladki_Zdrowotne";
// the spouse's typed values with "_Malz_" in the same names; the reliefs
// "Odliczenie_Rehabilitacyjne", "Odliczenie_Internet" and their "_Malz_"
// forms with the totals "Razem_PITO" and "Razem_Malz_PITO". AmountEdit finds
// any of them.
#include "app/WizardForms.h"
#include "taxes/PITroczny.h"

#include <QHash>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class TvqxClickableLabel;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxPanel;

class TeNowyPITroczny : public TeDocumentWizard {
    Q_OBJECT
public:
    explicit TeNowyPITroczny(QWidget *parent = nullptr);

    // First tab and page; the party buttons shown when their lists have
    // entries; the spouse's panels, the NIP and account marks.
    void FormShow() override;
    // Computes the return from the edits and shows the figures and warnings.
    void eChange();
    void eNIPChange();
    void eUrzadKontoPITChange();
    void eKodChange();
    void eKodButtonClick();
    void cbMalzonekClick();
    void bWybierzUSClick();
    void bWstawUzytkownikaClick();
    void bWstawKontrahentaClick();
    void bDalejAfterFastEnd();

    // The amount edit of that name; null when there is none.
    TvqxCurrencyEdit *AmountEdit(const QString &name) const;
    // What the edits hold.
    TPITrocznyDane Dane() const;
    TPITrocznyIdentity Identity() const;

    TWizardFrame Frame;
    // taxpayer
    QLineEdit *eNIP, *eNazwisko, *eImie, *eWoj, *ePowiat, *eGmina, *eUlica, *eNrDomu, *eNrLokalu, *eKod,
        *eMiejscowosc, *ePoczta;
    TvqxDateEdit *eDataUr;
    QToolButton *eKodButton;
    TvqxClickableLabel *lbUrzad, *bWstawUzytkownika, *bWstawKontrahenta;
    // tax office
    QLineEdit *eNazwaUrzedu, *eAdresUrzedu, *eKodUrzedu, *eMiastoUrzedu, *eUrzadKontoPIT;
    TvqxClickableLabel *lbBank, *bWybierzUS;
    // spouse
    QCheckBox *cbMalzonek, *cbMalzonekZmarl;
    TvqxPanel *pMalzonek, *pMalzonek1, *pMalzonek2;
    QLineEdit *eNIPmalzonka, *eNazwiskoMalzonka, *eImieMalzonka;
    TvqxDateEdit *eDataUrMalzonka;
    TvqxClickableLabel *lbUrzadMalzonka;
    QLabel *lbBezMalzonka;
    // results
    TvqxCurrencyEdit *eDochod, *ePodstawaPodatku, *ePodatekWgUstawy, *Podatek_PoOdliczeniach, *Podatek_Nalezny,
        *Odliczenie_1proc, *Podatek_Nalezny_Po1proc, *Suma_Zaliczek, *Wynik_DoZaplaty, *Wynik_Nadplata;
    QCheckBox *cbOdliczenie1proc;
    QLabel *lbDoZaplaty, *lbNadplata;
    // warnings
    TvqxClickableLabel *iZlyNIP, *iZlyNIPmalzonka, *iZleKonto, *iPraca_Koszty_ZaDuzo, *iSpoleczne_ZaDuzo,
        *iSpoleczne_Malz_ZaDuzo, *iPITO_ZaDuzo, *iInternet_ZaDuzo, *iRehabilitacyjne_ZaDuzo, *iZdrowotne_ZaDuzo;
    // the makers' pages
    TvqxClickableLabel *Image1, *Image2, *Image3;

private:
    TvqxCurrencyEdit *NewAmount(QWidget *parent, const QString &name, bool typed);
    // The sources, pensions, totals and contributions of a person ("_Malz": the spouse).
    void AddSourcesGrid(QGridLayout *grid, const QString &malz);
    Money Value(const QString &name) const;
    void Show(const QString &name, Money value);
    void ShowSource(const QString &prefix, const TPITZrodlo &source);
    void ShowPerson(const QString &malz, const TPITOsoba &person);
    void FillFromParty(tVqxItem *party);

    QHash<QString, TvqxCurrencyEdit *> m_amounts;
    bool m_computing = false;
};

void RegisterNowyPITroczny();
