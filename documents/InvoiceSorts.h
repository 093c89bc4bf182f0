#pragma once
// Internal to its folder.
// The sorts of the invoices module's listing: the ranks of a sorted
// column's cells, from keys kept with the list for the process (the number,
// the dates and the three amounts) or from the buyers' order of names, and
// what the first sorts of a listing need, prepared a slice at a time while
// the user looks at the list: the buyers placed in the order of their names
// (TBuyerNamePrep), then the kept keys of the number, the gross amount, the
// dates, the net amount and the VAT.
#include "data/SharedParty.h"
#include "data/VqxList.h"

#include <QtGlobal>

#include <memory>
#include <vector>

class TBuyerNamePrep;
class TInvoiceRows;

class TInvoiceSorts {
public:
    // The sorts of the listing of items (the module's) whose rows are rows.
    TInvoiceSorts(const TStringsWithObjects &items, TInvoiceRows &rows);
    ~TInvoiceSorts();
    TInvoiceSorts(const TInvoiceSorts &) = delete;
    TInvoiceSorts &operator=(const TInvoiceSorts &) = delete;

    // The column of the buyer (sorted by the order of the buyers' names).
    static constexpr int kBuyerColumn = 4;

    // The ranks of a column's cells by the listing's item, when they are
    // known without ranking the texts (TGridRowSource::SortRanks).
    bool SortRanks(int col, std::vector<int> &rankByItem, int &ranks);
    // Makes the kept sort keys of the number, date or an amount's column
    // (TKeptSortKeys) for the listing's items from from on, until budgetNs
    // has passed (negative: every one); the item after the last one seen,
    // or -1 when a document cannot give its key.
    qsizetype KeepSortKeys(int col, size_t from, qint64 budgetNs);

    // What was prepared for the last listing's sorts is dropped: a new one
    // prepares from its first buyer.
    void ForgetPrep();
    // What is being prepared is dropped, nothing prepared further (the
    // listing is not shown, or is not the list's any more).
    void DropPrep();
    // A slice of what the first sorts of the listing need; the pause in
    // milliseconds before the next slice (0: after the events that came
    // meanwhile), or -1 when nothing is left to prepare (or a document
    // cannot give its key: a sort by that column tells the user).
    int PrepareSlice();

    // How many of the listing's buyers were taken for its sorts so far (-1:
    // none is being taken).
    qsizetype BuyersGathered() const
    {
        return m_buyersGathered.Count < 0 ? -1 : qsizetype(m_buyersGathered.Parties.size());
    }
    // At most that many buyers taken in each slice (0: as many as the
    // slice's time allows); a test makes them small.
    static void LimitBuyersGatheredInSlice(qsizetype buyers) { s_gatherStepLimit = buyers; }

    // Waits, a slice at a time while the window answers, for the buyers'
    // names still being collated on their own thread (TBuyerNameOrder::
    // CollateAhead), so that a sort by buyer finds them placed; false when
    // the user stopped the wait (Esc).
    static bool WaitForBuyersCollatedAhead();

private:
    // The buyers of the listing taken a slice at a time for TBuyerNamePrep
    // (100,000 of them take tens of milliseconds): true when all are taken.
    // A listing made anew meanwhile starts them again (ForgetPrep).
    bool GatherBuyers(qint64 budgetNs);

    const TStringsWithObjects &m_items;
    TInvoiceRows &m_rows;
    std::unique_ptr<TBuyerNamePrep> m_buyerPrep;
    struct TBuyersGathered {
        std::vector<TSharedDane> Parties; // held: their names stay as taken
        qsizetype Count = -1; // the listing's items when the first was taken; -1: none taken
        bool Unranked = false; // one of them is not placed in the order yet
    } m_buyersGathered;
    static inline qsizetype s_gatherStepLimit = 0;
    int m_prepColumn = 0; // the column being prepared; 0: none
    size_t m_prepNext = 0;
};
