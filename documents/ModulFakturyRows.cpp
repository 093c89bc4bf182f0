// The invoices module's rows as the grid reads them: the listing's rows
// (TInvoiceRows: cells, totals, sums, line lengths) and its sorts
// (TInvoiceSorts: the ranks of a sorted column, prepared a slice at a time
// while the user looks at the list) handed to the grid as the row source.
#include "documents/ModulFaktury.h"

#include "documents/InvoiceRows.h"
#include "documents/InvoiceSorts.h"
#include "app/GridService.h"
#include "ui/VqxGrid.h"

#include <QCheckBox>
#include <QTimer>

void TeModulFaktury::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    m_rows->FormatRow(object, cbListaTowarow->isChecked(), row, sums);
}

bool TeModulFaktury::LazyRows(TGridLazyRows &rows)
{
    // A new listing: its totals and shared texts are made anew.
    m_rows->BeginShownListing(cbListaTowarow->isChecked());
    // A listing made in steps sums its rows in its steps (StageListing).
    if (!m_staged.Active())
        rows.Sum = [this](tVqxObject *object, int item, TGridSums &sums) { m_rows->SumRow(object, item, sums); };
    RowSources(rows);
    rows.Source.Alive = [this] { return ShownListingAlive(); };
    return true;
}

void TeModulFaktury::RowSources(TGridLazyRows &rows)
{
    rows.Source.Write = [this](tVqxObject *object, int item, TRowWriter &row) { m_rows->WriteRow(object, item, row); };
    rows.Source.SortText = [this](tVqxObject *object, int item, int col, QString &text) {
        return m_rows->SortText(object, item, col, text);
    };
    rows.Source.LineLength = [this](tVqxObject *object, int item, int col) {
        return m_rows->LineLength(object, item, col);
    };
    rows.Source.LineLengths = [this](int col, std::vector<int> &lengthByItem) {
        return m_rows->ColumnLineLengths(col, lengthByItem, *sg, m_read.Shown());
    };
    rows.Source.SortRanks = [this](int col, std::vector<int> &rankByItem, int &ranks) {
        return m_sorts->SortRanks(col, rankByItem, ranks);
    };
}

void TeModulFaktury::PrepareSorts()
{
    // A batch command changes the list: its listing made again after it
    // prepares them anew.
    if (m_batchRunning)
        return;
    if (!IsShown() || !ListingAlive()) {
        m_sorts->DropPrep();
        return;
    }
    if (const int pauseMs = m_sorts->PrepareSlice(); pauseMs >= 0)
        m_prepTimer->start(pauseMs);
}

void TeModulFaktury::LimitBuyersGatheredInSlice(qsizetype buyers)
{
    TInvoiceSorts::LimitBuyersGatheredInSlice(buyers);
}

qsizetype TeModulFaktury::BuyersGatheredForSorts() const { return m_sorts->BuyersGathered(); }
