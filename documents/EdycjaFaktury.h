#pragma once
// The editors of a stored document and of one of its lines. They work on
// the stored objects: OK writes the controls into the document or line and
// marks it changed. Line commands of the document editor act on the lines
// list at once, the stock kept in step: with the stock booked, the goods of
// every line go back before the change and are booked again after it (added
// for the documents that add stock, taken off for the others).
#include "core/Dates.h"
#include "core/Money.h"
#include "documents/DocumentIdentity.h"
#include "documents/GoodsSaleRate.h"
#include "ui/VqxForm.h"

#include <QString>

#include <optional>
#include <typeinfo>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class TCustomFaktura;
class TTowaryItem;
class tVqxList;
class TVqxGrid;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxCurrencyEdit;
class TvqxRateEdit;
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
    // A double click on the lines: the line under it is edited (bEdytujClick);
    // where there is none, a new line is added (bDodajClick).
    void sgDblClick();
    void bUsunClick();
    void MoveLine(bool up);
    void bOKClick();
    void cbInnyPlatnikClick();
    void bWstawPlatnikaClick();
    // The seller's grid takes the current user's data, when confirmed.
    void vqxClickableLabel9Click();
    // The buyer's grid takes a contractor chosen anew.
    void lbPoprawSprzedawceClick();
    // The texts before and after the lines taken from the earlier ones.
    void vqxClickableLabel2Click();
    void Label2Click();
    // The order and delivery date edits usable only while their box is checked.
    void cbDataZamowieniaClick();
    void cbDataDostawyClick();
    // The line of the current row, else "Zaznacz wiersz faktury!".
    TTowaryItem *SelectedLine() const;
    // The controls that change the amounts (currency and rate, gross prices,
    // VAT per line, discount) written into the document.
    void WriteAmountFields(TCustomFaktura &target) const;
    // What the last OK recorded of a paid document's changed total, to be
    // told once the edit is stored (empty when it recorded nothing).
    const QString &PaidDifferenceNote() const { return m_paidDifferenceNote; }

    QLabel *lbInfoRodzaj, *lbKursZaIle, *lbPodsumowanie;
    QLineEdit *ceNumerFaktury, *eTabela, *eDoFaktury;
    TvqxDateEdit *defDataWystawienia, *defDataSprzedazy, *deTerminPlatnosci, *deDataZaplaty;
    // The order date (d[5]) and the delivery date (d[6]); 0 when unchecked.
    QCheckBox *cbDataZamowienia, *cbDataDostawy;
    TvqxDateEdit *deDataZamowienia, *deDataDostawy;
    QCheckBox *cbFakturaTYlkoMiesiac, *cbZaplacono, *cbRozliczony, *cbWgCenBrutto, *cbDrukujKwotyVAT,
        *cbFakturaWalutowa, *cbStanyMagazynowe;
    // Links: insert the current user, choose the buyer again, earlier texts.
    TvqxClickableLabel *vqxClickableLabel9, *lbPoprawSprzedawce, *vqxClickableLabel2, *Label2;
    QComboBox *eFormaPlatnosci, *eFormaDostawy, *cbWaluta;
    // The usual forms of payment; choosing one puts it into eFormaPlatnosci.
    QMenu *mFormaPlatnosci;
    // The paid amount that documents of the old format keep (empty for 0).
    QLabel *lb_Pozostaje;
    TvqxRateEdit *eKurs;
    TvqxCurrencyEdit *eRabat;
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // OK refused for a missing currency field: the Waluta tab shown, the
    // focus in the field, the message naming it.
    [[noreturn]] void RefuseMissingCurrencyField(QWidget *field, const QString &message);
    // A paid document whose total the edit changed: whether the difference
    // was settled as well, asked at OK. Settled: with the difference (below
    // 0 an overpayment given back) and its date; not settled: a remainder
    // still owed takes the paid marks off. Nothing asked for a total
    // unchanged or still paid to the grosz.
    enum class TPaidDifference { NotAsked, Settled, NotSettled };
    TPaidDifference AskPaidDifference(Money newGross, Money &difference, TDateTime &date);
    TCustomFaktura *m_document;
    bool m_stockBooked = false;
    // The gross total in złoty as the editor opened (none: not counted, a
    // currency without a rate or a sum beyond the range).
    std::optional<Money> m_grossAtOpen;
    QString m_paidDifferenceNote;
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

    // The quantities shown with the unit.
    void eTowarJmChange();

    QRadioButton *rbTowar, *rbUsluga;
    // Offering the texts typed before, as the goods editor does.
    QComboBox *eTowarNazwa, *eTowarEan, *eTowarOpis, *ePKWiU, *eTowarJm;
    // Group s[6], producer s[7], packaging s[8].
    QComboBox *cbGrupa, *cbProducent, *eOpakowanie;
    // The rates, by name or a typed percentage (no code ever shows).
    QComboBox *eStawkaVAT, *eStawkaVATprzedkorekta;
    TvqxCurrencyEdit *eCena, *ceIlosc, *eRabat, *eCenaZakupu;
    // Pieces i[5] and parts i[6].
    TvqxCurrencyEdit *eIleSztuk, *eIleCzesci;
    // Lump-sum category i[1] and book column i[2].
    QComboBox *cbRodzajRyczalt, *cbRodzajKsiazka;
    // The values before a correction: price c[5], quantity c[7], discount
    // d[2], VAT rate c[6].
    TvqxPanel *pKorekta, *pCenaZakupu;
    TvqxCurrencyEdit *eCenaPrzedKorekta, *eIloscPrzedKorekta, *eRabatPrzedKorekta;
    // The unit beside the two quantities.
    QLabel *lbIloscJm, *lbIloscPrzedKorektaJm;
    TvqxClickableLabel *bsklonuj;
    TvqxColorButton *bOK, *bAnuluj;

private:
    // The controls written into the line.
    void WriteTo(TTowaryItem &line) const;
    // The error (the dialog stays open) when the line as typed lies outside
    // the bounds of a line value or takes a value or a total of its document
    // beyond the range of money; nothing is written.
    void RefuseOutOfRange() const;
    // The rates the line takes: "marża" on a margin invoice's line only.
    TVatRateUse RateUse() const;

    TTowaryItem *m_line;
    TCustomFaktura *m_document;
    // A goods record copied in at a rate the document does not take.
    TGoodsSaleRate m_goodsRate;
};

// The document editor, one step committed whole as it ends (see the .cpp):
// true on OK with what it changed on disk; false otherwise, and when its
// commit was not made (then taken back, told once: the document's list read
// again, the document given is no longer in it).
bool EdytujFakture(TCustomFaktura *document);
// The same for a form that holds the document and opens the editor within
// its own step: left without OK, the editor's changes are put back by
// reading its lists again, and document becomes the list's document of the
// same identity (THeldFaktura; nullptr when there is none).
bool EditHeldFaktura(TCustomFaktura *&document);

// A stored document a form holds across its own step (an editor opened
// within it may take its changes back, another copy may change the file):
// its list and identity (DocumentIdentity.h: its key, else its number, date
// of issue and kind) noted while it is the list's own, and the document
// found again by that identity when its list gave it up.
class THeldFaktura {
public:
    explicit THeldFaktura(TCustomFaktura *document = nullptr)
    {
        Take(document);
        ChangesSetAsideSeen();
    }
    // Holds the document, its key as it is now.
    void Take(TCustomFaktura *document);
    // The document as its list holds it now: the one held, or, when the list
    // gave it up, the list's document of the same key (held from then on);
    // nullptr when the list holds none.
    TCustomFaktura *Get();
    // Get, or the error that the document is no longer on its list.
    TCustomFaktura &Require();
    // Whether a document was given to hold.
    bool Held() const { return m_identity.Valid(); }
    // Whether changes of this copy were set aside since the document was
    // first taken or ChangesSetAsideSeen (its file read again over them): the form's own change of it
    // may be among them.
    bool ChangesSetAsideSinceTaken() const;
    // The changes set aside so far are known to the user.
    void ChangesSetAsideSeen();

private:
    TCustomFaktura *m_document = nullptr;
    tVqxList *m_list = nullptr;
    TDocumentIdentity m_identity;
    quint64 m_setAside = 0;
};
bool EdytujPozycje(TCustomFaktura *document, TTowaryItem *line);
// A new line of the document, added to its lines on OK; nullptr otherwise.
TTowaryItem *NowaPozycja(TCustomFaktura *document);
inline bool EditFaktura(TCustomFaktura *document) { return EdytujFakture(document); }
inline bool EditPozycjaDialog(TCustomFaktura *document, TTowaryItem *line) { return EdytujPozycje(document, line); }
inline TTowaryItem *NewPozycjaDialog(TCustomFaktura *document) { return NowaPozycja(document); }
