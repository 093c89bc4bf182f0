#pragma once
// The new VAT invoice dialog: the party, goods-lines, payment, dates and
// number panels, the price basis, the extra texts before and after the
// lines. OK (and "Drukuj", which prints first) makes the invoice, adds it to
// the invoices list, stores the number counter, sends the optional issue
// confirmation, takes the goods off stock and records the payment.
//
// Once the invoice is in the list the remaining steps all run, each failure
// reported on its own, and the dialog closes with OK: a second OK would
// otherwise make a second invoice and take the goods off stock twice.
//
// The same form, varied by a row of TNowaFakturaWariant, makes the other
// sales documents (pro-forma, internal, EU, margin and advance invoices,
// delivery notes, bills and receipts): what the panels show, the document's
// class, list, numbering and flags, and which steps follow the add.
#include "ui/VqxForm.h"

#include <QPointer>

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class TCustomFaktura;
class TTowaryItem;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxLuCombo;
class TvqxPanel;
class tVqxItem;
class tVqxList;
class TStepTakeBack;
struct TDane;
struct TNumerFaktury;
struct TOpcje;

// The documents the new-document form makes.
enum class TNowaFakturaRodzaj {
    FakturaVAT,
    ProForma,
    Wewnetrzna,
    UE,
    VATmarza,
    DowodDostawy,
    Rachunek,
    Paragon,
    Zaliczkowa,
};

// One row of the form's member table.
struct TNowaFakturaWariant {
    enum TMail { mailNone, mailIssue, mailShipping };

    TNowaFakturaRodzaj Rodzaj;
    const char *FormClass;      // the form's objectName
    const char16_t *Caption;
    TCustomFaktura *(*Create)(); // a new document of the member's class
    tVqxList *(*List)();         // the list it goes to (and its number is unique in)
    TNumerFaktury TOpcje::*Numer;
    int PartyLayout;
    // The price variants of cbRodzaj with their goods codes (no combo with
    // one variant; then Kody[0] is the goods code).
    int KodyCount;
    const char16_t *Pozycje[3];
    int Kody[3];
    int PriceMode, GoodsFilter;
    quint16 Columns;
    bool Discount;
    bool Currency, PriceLevel, SaleDate, OrderDate;
    bool B0, B4, B1;
    bool HasDrukuj;        // false: always printed
    bool RequireContractor;
    bool LinesBeforeDates;
    // The earlier-texts pickers: the shared remembered texts, else the
    // dialog's own short list (PickEarlierText).
    bool SharedTextBefore, SharedTextAfter;
    TMail Mail;
    // StockFirst: the stock taken off before the confirmation mail; the mail
    // now always waits for the commit, which the stock is part of.
    bool Stock, StockFirst;
    bool PaymentFollowUps;
};

// The member rows; the VAT invoice's is the first.
const TNowaFakturaWariant &NowaFakturaWariant(TNowaFakturaRodzaj rodzaj);

class TeNowaFakturaVAT : public TVqxForm {
    Q_OBJECT
public:
    explicit TeNowaFakturaVAT(QWidget *parent = nullptr);
    ~TeNowaFakturaVAT() override;

    const TNowaFakturaWariant &Wariant() const { return *m_wariant; }
    void cbUnijnaClick();

    void rbCzyFakturaClick();
    void cbDodatkoweTekstyClick();
    void bPoprzedniTekstPrzedClick();
    void bPoprzedniTekstPoClick();
    // The OK sequence; print: the document is printed before it is added.
    void bDrukujClick(bool print);

    // The invoice made by the last OK (owned by the invoices list).
    TCustomFaktura *Document() const { return m_document; }
    // What the caller records of the document it asked for (a register
    // entry marked as sold on it), run once the document joined its list,
    // so that it goes to disk in the document's own commit, or is taken
    // back with it.
    void SetOnIssued(std::function<void(TCustomFaktura &)> onIssued) { m_onIssued = std::move(onIssued); }

    TvqxPanel *pLewy, *pTowary, *pPlatnosc, *pDaty, *pNumer, *pDodatkoweTeksty, *pDolny;
    TvqxLuCombo *cbRodzaj;
    QCheckBox *cbKwotyVATdlaKazdejPozycji, *cbDodatkoweTeksty;
    QPlainTextEdit *mDodatkowyTekstPrzed, *mDodatkowyTekstPo;
    TvqxClickableLabel *bPoprzedniTekstPrzed, *bPoprzedniTekstPo;
    TvqxColorButton *bOK, *bDrukuj, *bAnuluj;
    // The internal invoice's intra-Community switch (hidden elsewhere).
    QCheckBox *cbUnijna;

protected:
    TeNowaFakturaVAT(const TNowaFakturaWariant &wariant, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The parties of the document by the member.
    void FillParties(TCustomFaktura &d, const tVqxItem &user) const;
    void FillLines(TCustomFaktura &d) const;
    // Whether the member's document must name its buyer.
    bool BuyerRequired() const;
    // The steps after the document joined its list, ending with its commit
    // (the document, the stock it moved and the counter that numbered it);
    // a commit not made takes the step back (takeBack) and the dialog ends
    // without a document.
    void RunAfterAdd(TCustomFaktura &d, tVqxList *list, TStepTakeBack &takeBack, bool print);

    const TNowaFakturaWariant *m_wariant;
    TCustomFaktura *m_document = nullptr;
    std::function<void(TCustomFaktura &)> m_onIssued;
    bool m_tabOrderSet = false;
};

// The bottom strip of a new-document dialog ("pDolny"): Anuluj, OK and
// Drukuj at the right; OK runs onOk(false) and Drukuj onOk(true), and OK
// leaves the modal result to onOk.
TvqxPanel *AddNewDocumentButtons(TVqxForm *form, TvqxColorButton *&bOK, TvqxColorButton *&bDrukuj,
                                 TvqxColorButton *&bAnuluj, const std::function<void(bool print)> &onOk);

// A document that must name its buyer (a VAT invoice, unlike a receipt or a
// bill) is refused when the buyer has no name, with a message naming what is
// missing (the name, and the address and the NIP when they are empty too).
void RequireBuyerData(const TDane &buyer, const QString &documentName);
// A document that is neither a correction nor a return with a negative total
// asks once, "Nie" being the default; "Nie" stops the save silently and the
// dialog stays open with its data.
void ConfirmNegativeTotal(const TCustomFaktura &document);

// The texts before and after the lines of a new-document dialog: two memos
// side by side in the panel (fixed at 90 pixels high), each under its link
// to the earlier texts.
void AddExtraTextMemos(QWidget *panel, const char *beforeName, QPlainTextEdit *&before,
                       TvqxClickableLabel *&beforePick, const char *afterName, QPlainTextEdit *&after,
                       TvqxClickableLabel *&afterPick);

// The earlier texts before (true) or after the lines, the dialogs' own
// short list: the newest invoices' texts, at most 11 distinct, sorted. The
// chosen text in text; false (text unchanged) when none was chosen.
bool PickEarlierText(bool before, QString &text);
// The list PickEarlierText offers (as cell lines).
QStringList EarlierTexts(bool before);

// The dialog while it runs; null otherwise.
TeNowaFakturaVAT *NowaFakturaVATInstance();

// The entry routines: each runs the dialog modally after checking the right
// to add to the invoices list; true when it closed with OK.
bool NowaFakturaVATDialog();
bool NowaFakturaVAT(tVqxList *lines, tVqxList *lines2, const TDane *buyer, const QString &textBefore);
bool NowaFakturaVATForTowar(const TTowaryItem *towar, const TDane *buyer);
bool NowaFakturaVATFromSource(TCustomFaktura *source);
inline bool NowaFakturaVATZPozycja(const TTowaryItem *towar, const TDane *buyer)
{
    return NowaFakturaVATForTowar(towar, buyer);
}
inline bool NowaFakturaVATFrom(TCustomFaktura *source) { return NowaFakturaVATFromSource(source); }

// Entry 5 of the new-document registry.
void RegisterNowaFaktura();
