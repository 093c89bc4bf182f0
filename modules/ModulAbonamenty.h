#pragma once
// Module 201 "Abonament": the subscriptions, filtered (all, ending, to
// invoice, active, inactive, future; buyer and service texts), one row per
// subscription with its contract, contractor, dates, totals, billing
// settings, last and next invoice; the details panel of the selected one;
// new, from a template, edit, delete, move; invoicing one, every due one or
// every future one once; the same subscription for a group of contractors;
// the contract, a series of payment forms, the listing; sorting and the
// export of the subscribers.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TAbonament;
class TvqxHTMListbox;

class TeModulAbonamenty : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulAbonamenty(QWidget *parent = nullptr);
    ~TeModulAbonamenty() override;

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The subscription of the current row, else "Wybierz jakiś wpis!".
    TAbonament *SelectedAbonament();

    void bNowyClick();
    void bEdycjaClick();
    void sgDblClick();
    void bNowyWgWzorcaClick();
    void bUsunClick();
    void bWgoreClick();
    void bWdolClick();
    void bWystawFaktureClick();
    void bFakturujWszystkoClick();
    void Fakturujwszystkonaprzyszo1raz1Click();
    void Wprowadidentycznyabonamentdlawybranychkontrahentw1Click();
    void Drukujseriprzelewwnacayabonament1Click();
    void bDrukujUmoweClick();
    void bDrukujClick();
    void bZapiszTXTClick();
    void bZapiszHTMClick();
    void Posortujabonamentywg1Click();
    void Posortuj1Click();
    void Posortujwgnazwiskaklienta1Click();
    void Posortujwgadresuklienta1Click();
    void PosortujwgIDklienta1Click();
    void Eksportuj1Click();
    void doplikutekstowego1Click();
    void sgClick();
    void lbOstatniaFakturaClick();
    void sgAnchorClick(const QString &number);
    void lbClick();
    void cbFakturaClick();

    QRadioButton *rbWszystkie, *rbKonczace, *rbDoFakturowania, *rbAktywne, *rbNieAktywne, *rbPrzyszle;
    QLineEdit *eNabywca, *eUsluga;
    QCheckBox *cbDrukuj, *cbFaktura, *cbPanelSzczegoly;
    TvqxPanel *pPrzyciski, *pSzczegoly;
    TvqxClickableLabel *bNowy, *bNowyWgWzorca, *bEdycja, *bUsun, *bWgore, *bWdol, *bWystawFakture,
        *bFakturujWszystko, *bDrukujUmowe, *bDrukuj, *bWiecej, *lb;
    TvqxClickableLabel *lbNumer, *lbDataUmowy, *lbRozpoczecie, *lbZakonczenie, *lbOstatniaFaktura,
        *lbNastepnaFaktura, *lbFormaPlatnosci, *lbTerminPlatnosci, *lbFirma, *lbAdres, *lbAdres2, *lbNIP,
        *lbTelefon, *lbKomorka, *lbFaks, *lbEmail;
    TvqxHTMListbox *lbTowary;
    QMenu *pmAbonamenty;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 2; }

private:
    void ShowDetails(const TAbonament &a);
    void Sort(int by);
    void Move(bool up);
    // The invoice of that number in the invoices list (it must exist).
    static class TCustomFaktura &InvoiceNumbered(const QString &number);

    std::unique_ptr<tVqxList> m_selection;
};

// Module 201 and the subscription editor's service.
void RegisterSubscriptionsModule();
