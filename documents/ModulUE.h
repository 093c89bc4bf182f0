#pragma once
// The intra-EU invoices module (237): the invoices module restricted to the
// EU documents of the invoices list, with a short and a full row layout. Its
// commands are the invoices module's, acting on this form's selection; only
// the selection, the layouts and the column choice are its own.
#include "documents/ModulFaktury.h"

class TeModulUE : public TeModulFaktury {
    Q_OBJECT
public:
    explicit TeModulUE(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    void sgClickUE();
    void NowaFakturaUEClick();
    void wykazfaktur1Click();

    QCheckBox *cbWszystkieSzczegoly, *cbNIPnabywcy, *cbNettoVAT, *cbDaneWysylki;
    TvqxClickableLabel *lbNIP_UE, *lbSWIFT;

protected:
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    bool WrapRows() const override;
    // Its rows are its own (FormatRow), written with the listing: a list of
    // the EU documents only.
    bool LazyRows(TGridLazyRows &rows) override
    {
        Q_UNUSED(rows);
        return false;
    }

private:
    TListingDates m_dates;
};

void RegisterEuInvoicesModule();
