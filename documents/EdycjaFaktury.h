#pragma once
// The editors of a stored document and of one of its lines. They work on
// the stored objects: OK writes the controls into the document or line and
// marks it changed. Line commands of the document editor act on the lines
// list at once, the stock kept in step: with the stock booked, the goods of
// every line go back before the change and are booked again after it (added
// for the documents that add stock, taken off for the others).
#include "ui/VqxForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TCustomFaktura;
class TTowaryItem;
class TVqxGrid;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxDateEdit;
class TvqxPanel;
class TvqxUserData;
class QRadioButton;

class TeEdycjaFaktury : public TVqxForm {
    Q_OBJECT
public:
    explicit TeEdycjaFaktury(TCustomFaktura *document, QWidget *parent = nullptr);

    virtual void StockAgain();
    virtual void StockBack();
    void ShowLines();
    void cbFakturaWalutowaClick();
    void cbWalutaChange();
    void bEdytujClick();
    void bDodajClick();
    void bUsunClick();
    void MoveLine(bool up);
    void bOKClick();
    void cbInnyPlatnikClick();
    void bWstawPlatnikaClick();
    // The line of the current row, else "Zaznacz wiersz faktury!".
    TTowaryItem *SelectedLine() const;
    // The controls that change the amounts (currency and rate, gross prices,
    // VAT per line, discount) written into the document.
    void WriteAmountFields(TCustomFaktura &target) const;

    QLabel *lbInfoRodzaj, *lbKursZaIle, *lbPodsumowanie;
    QLineEdit *ceNumerFaktury, *eTabela, *eDoFaktury;
    TvqxDateEdit *defDataWystawienia, *defDataSprzedazy, *deTerminPlatnosci, *deDataZaplaty;
    QCheckBox *cbFakturaTYlkoMiesiac, *cbZaplacono, *cbRozliczony, *cbWgCenBrutto, *cbDrukujKwotyVAT,
        *cbFakturaWalutowa, *cbStanyMagazynowe;
    QComboBox *eFormaPlatnosci, *eFormaDostawy, *cbWaluta;
    TvqxCurrencyEdit *eKurs, *eRabat;
    QPlainTextEdit *eDodatkowyTekstPrzed, *eDodatkowyTekstPo, *eDodatkowyTekstNaDole;
    TvqxPanel *pWaluta;
    TvqxUserData *gridWystawca, *gridNabywca, *gridPlatnik;
    // Another payer than the buyer, kept in the document as one exchange row.
    QCheckBox *cbInnyPlatnik, *cbFaZaliczkowa, *cbZamykajacaZaliczki;
    TvqxColorButton *bWstawPlatnika;
    QComboBox *eHandlowiec;
    // Other booking dates for the book and the VAT register.
    TvqxPanel *pKsiegowanie, *pZakupowa;
    TvqxDateEdit *eInnaDataKsiegowaniaDoKPiR, *eInnaDataKsiegowaniaDoVAT;
    // How a purchase is booked.
    QRadioButton *rbKsiegujBrutto, *rbKsiegujNettoVAT, *rbKsiegujNetto, *rbKsiegujVAT, *rbNieKsieguj;
    TVqxGrid *sg;
    TvqxColorButton *bDodaj, *bEdytuj, *bUsun, *bWgore, *bWdol, *bOK, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TCustomFaktura *m_document;
    bool m_stockBooked = false;
};

class TeEdycjaPozycjiFaktury : public TVqxForm {
    Q_OBJECT
public:
    TeEdycjaPozycjiFaktury(TTowaryItem *line, TCustomFaktura *document, QWidget *parent = nullptr);

    void LoadFrom(const TTowaryItem &item);
    void eTowarNazwaExit();
    void eChange();
    // The controls filled from a goods record of warehouse 1.
    void bsklonujClick();
    void bOKClick();

    QRadioButton *rbTowar, *rbUsluga;
    QLineEdit *eTowarNazwa, *eTowarEan, *eTowarOpis, *ePKWiU, *eTowarJm;
    TvqxCurrencyEdit *eStawkaVAT, *eCena, *ceIlosc, *eRabat, *eCenaZakupu;
    TvqxClickableLabel *bsklonuj;
    TvqxColorButton *bOK, *bAnuluj;

private:
    // The controls written into the line.
    void WriteTo(TTowaryItem &line) const;
    // The error (the dialog stays open) when the line as typed lies outside
    // the bounds of a line value or takes a value or a total of its document
    // beyond the range of money; nothing is written.
    void RefuseOutOfRange() const;

    TTowaryItem *m_line;
    TCustomFaktura *m_document;
};

bool EdytujFakture(TCustomFaktura *document);
bool EdytujPozycje(TCustomFaktura *document, TTowaryItem *line);
// A new line of the document, added to its lines on OK; nullptr otherwise.
TTowaryItem *NowaPozycja(TCustomFaktura *document);
inline bool EditFaktura(TCustomFaktura *document) { return EdytujFakture(document); }
inline bool EditPozycjaDialog(TCustomFaktura *document, TTowaryItem *line) { return EdytujPozycje(document, line); }
inline TTowaryItem *NewPozycjaDialog(TCustomFaktura *document) { return NowaPozycja(document); }
