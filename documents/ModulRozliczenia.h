#pragma once
// The settlements module (229): the sales documents of the invoices list with
// their payments — gross amount, what was paid and when, what is still to pay
// and by which due date — filtered by period, payment state and form,
// contractor and salesperson; payments, receipts and transfers, printouts,
// confirmations and reminders of a document, and the copy into the CRM
// journal.
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "app/ModulListy.h"

class QCheckBox;
class QMenu;
class TCustomFaktura;
class TvqxClickableLabel;
class TvqxLuCombo;

class TeModulRozliczenia : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulRozliczenia(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    TCustomFaktura *SelectedFaktura();
    // The contractor text of the filter: none for "- wszyscy"; a chosen
    // contractor's NIP, or its name when it has none; else the typed text.
    QString ContractorText() const;

    void sgClick();
    void bUsunFaktureClick();
    void Edycjafaktury1Click();
    void Potwierdzapatmaile1Click();
    void ZapiszfiltrowanefakturydoCRM1Click();
    void lbFakturyAnchorClick(const QString &anchor);
    // Runs the command of that menu item name, as its item does (errors
    // reach the caller).
    void Command(const QString &itemName);

    QCheckBox *cbNieRozliczone, *cbRozliczone, *cbGotowkowe, *cbPrzelewem, *cbSumyuGoryTabeli, *cbPanelSzczegoly;
    TvqxLuCombo *cbKontrahent, *eHandlowiec;
    TvqxClickableLabel *Label2;
    TvqxPanel *pSzczegoly, *pPrzyciski;
    TFakturaDetails Szczegoly;
    QMenu *pmFaktury;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 2; }

private:
    int PaymentFlags() const;
    void FillContractors();

    TListingDates m_dates;
};

void RegisterSettlementsModule();
