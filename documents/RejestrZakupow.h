#pragma once
// The purchase register (module 243): the purchase invoices received from
// suppliers, newest first, filtered by period, supplier, goods and number,
// with what is still to pay and by when. New, edit, delete (taking back off
// the stock an invoice added), payments, the transfer for a supplier, the
// stored list sorted by a date, printouts and exports.
#include "core/Dates.h"
#include "core/Money.h"
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

#include <QList>

class QCheckBox;
class QLineEdit;
class QMenu;
class TCustomFaktura;
class TFakturaZakupowa;
class TvqxClickableLabel;

// One supplier to pay: the first invoice (its supplier is the transfer's
// recipient), the sum still to pay of the supplier's invoices and the title
// "Faktura " + their numbers joined by ", ".
struct TDostawcaDoZaplaty {
    TFakturaZakupowa *Invoice = nullptr;
    Money Amount;
    QString Title;
};

// The suppliers to pay from the purchases list, in the order the newest
// invoice of each comes: every purchase invoice not marked paid or with an
// amount still to pay, due by today + 7 days or without a due date. A
// supplier is its name, NIP, address and account (letter case ignored).
QList<TDostawcaDoZaplaty> DostawcyDoZaplaty(tVqxList *purchases);
// One of a document's dates (&TCustomFaktura::IssueDate).
using TDocumentDate = TDateTime (TCustomFaktura::*)() const;
// Reorders the list by that date of each document as whole days, earliest
// first (a document without that date first, equal days keeping their order).
void SortDocumentsByDate(tVqxList &list, TDocumentDate date);

class TeModulRejestrZakupow : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulRejestrZakupow(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The purchase invoice of the current row (made current), else
    // "Nie zaznaczono żadnej faktury!".
    TFakturaZakupowa *SelectedFaktura();

    void bNowaClick();
    void bZmienClick();
    void bUsunClick();
    void bZaplacDostawcyClick();
    void Przelewdofaktury1Click();
    void Rozliczzapatzafaktur1Click();
    void bDrukujWykazClick();
    void bWgoreClick();
    void bWdolClick();
    // The three sorts of the stored list: issue, due and payment date.
    void Ustawposortowankolejnonastae1Click();
    void Posortujfakturywgdaty1Click();
    void Posort1Click();
    void sgAnchorClick(int row, const QString &link);

    QLineEdit *eDostawca, *eTowar, *eNumer;
    QCheckBox *cbTylkoNieZaplacone, *cbTresc;
    TvqxPanel *pPrzyciski;
    TvqxClickableLabel *bNowa, *bZmien, *bUsun, *bZaplacDostawcy, *bPrzelewDlaDostawcy, *bDrukujWykaz, *bWgore,
        *bWdol;
    QMenu *pmZakupy;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 2; }

private:
    void SortStoredList(TDocumentDate date);
    void MoveSelected(bool up);
};

void RegisterPurchaseRegisterModule();
