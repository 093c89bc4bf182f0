#pragma once
// The fiscal-register module (251): the daily reports of the period with
// their totals and the amounts per VAT rate, new reports, editing, deleting
// and the printed listing.
#include "core/Dates.h"
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"
#include "documents/DocumentsParts.h"

class TRaportFiskalny;
class TvqxPanel;

class TeModulKasaFiskalna : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulKasaFiskalna(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    TRaportFiskalny *SelectedReport();

    void bNowyClick();
    void bEdytujClick();
    void bUsunClick();
    void bDrukujWykazClick();

    TvqxPanel *pPrzyciski;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 2; }
    bool WrapRows() const override { return true; }
};

// The reports of the list whose date lies in the period (whole days; a
// bound of 0 is open), in list order, into strings (cleared first).
void CollectRaportyFiskalne(tVqxList *list, TDateTime from, TDateTime to, TStringsWithObjects &strings);

// Registers the report dialog (DocumentsServices().EditRaportFiskalny) and the module.
void RegisterKasaFiskalnaParts();
