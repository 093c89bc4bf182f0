#pragma once
// Internal to its folder.
// The rows of the invoices module's listing: each row's cells written from
// its document as the grid shows it, the document's totals worked out once
// and kept by its place in the listing, the footer's złoty sums, the cells
// many rows share (dates, amounts, an empty ID) made once per listing, the
// text a column sorts a row by, and the length of each cell's longest line,
// counted from the document without writing its row (the fit of 100,000
// rows reads no cell it need not make).
#include "app/SteppedListing.h"
#include "core/Money.h"
#include "data/RowWriter.h"
#include "data/SharedParty.h"
#include "data/VqxList.h"

#include <QHash>
#include <QPair>
#include <QString>

#include <optional>
#include <vector>

class TCustomFaktura;
class TVqxGrid;

class TInvoiceRows {
public:
    // A document's totals as the listing summed them, by its entry in the
    // listing; Failed while they are not worked out for this listing (a
    // document whose working out raised keeps that mark).
    struct TRowTotals {
        Money Net, Vat, Gross, Remaining;
        bool Failed = true;
        // The listing they were worked out for (Listing()): those of an
        // earlier listing are not worked out for this one.
        quint64 Listing = 0;
    };

    // The rows of the listing of items (the module's), made in steps by
    // staged when it is active.
    TInvoiceRows(const TStringsWithObjects &items, const TSteppedListing &staged);
    // The cells kept for 100,000 rows hold their buyers' records: freed a
    // part in each turn after the one that closes the module, on this thread.
    ~TInvoiceRows();
    TInvoiceRows(const TInvoiceRows &) = delete;
    TInvoiceRows &operator=(const TInvoiceRows &) = delete;

    // A new collection of the documents listed: today's date read once (each
    // row compares its due date), the shared texts made anew, the totals kept
    // taken for an earlier listing's.
    void BeginCollection(double today);
    // A new listing shown with its rows written when read (LazyRows): the
    // shared texts made anew, room made for a row of every item (the totals
    // kept are of an earlier listing, so none is written again in one event;
    // the cells kept stay by their place: a listing made again of the same
    // documents finds each where it was), the lines column written when
    // linesShown.
    void BeginShownListing(bool linesShown);
    // Room for a row of every item listed so far (a step appended some).
    void FitToItems();
    // Whether the totals and cells kept have room for that many items.
    bool HasRoomFor(size_t items) const;
    // The room the totals have (a listing that outgrows its room grows it
    // at least twice as much, as a vector grows by itself).
    size_t Room() const { return m_rowTotals.capacity(); }
    // Room for expected rows made at once, its pages mapped meanwhile on a
    // pool thread: the later steps write into them without a fault per page.
    void MakeRoom(size_t expected, size_t items);
    // Listings made (or documents collected) so far.
    quint64 Listing() const { return m_listings; }

    // Writes cells 1..13 of the document's row at once (not kept) and adds
    // its amounts to the sums (FormatRow of a module that writes every row).
    void FormatRow(tVqxObject *object, bool lines, TRowWriter &row, TGridSums &sums);
    // The row of the listing's item as the grid shows it.
    void WriteRow(tVqxObject *object, int item, TRowWriter &row);
    // The item's totals worked out and kept, added to the footer's sums; the
    // cells column sizing counts kept while the document is at hand.
    void SumRow(tVqxObject *object, int item, TGridSums &sums);
    // A step of a listing in steps sums its item (its totals worked out when
    // its row was not written yet), the shown columns' line lengths counted
    // with it (the grid tells which are shown).
    void SumListed(qsizetype item, TGridSums &sums, const TVqxGrid &grid);
    // The totals kept for the item in this listing (Failed: not worked out
    // for it); nullptr for an item out of the listing.
    const TRowTotals *TotalsOf(int item) const;

    // The first line of the cell a column is sorted by; false when the
    // document cannot give it.
    bool SortText(tVqxObject *object, int item, int col, QString &text);
    // The issue and sale dates' cell (shared by the rows of one pair).
    QString IssueDatesCell(double issued, double sold) { return IssueDatesShared(issued, sold).Text; }

    // The longest line of the item's cell in col (TGridRowSource::LineLength).
    int LineLength(tVqxObject *object, int item, int col);
    // The lengths of a whole column for column sizing
    // (TGridRowSource::LineLengths); the grid tells the columns shown,
    // readUnderWay that the file is still read (the lengths counted by the
    // steps hold then).
    bool ColumnLineLengths(int col, std::vector<int> &lengthByItem, const TVqxGrid &grid, bool readUnderWay);

private:
    // The buyer kept cells were counted from: copied, never assigned (a
    // party's assignment is a change it notes).
    class TKeptBuyer {
    public:
        TKeptBuyer() = default;
        TKeptBuyer(const TKeptBuyer &other) { *this = other; }
        TKeptBuyer(TKeptBuyer &&other) noexcept = default;
        TKeptBuyer &operator=(TKeptBuyer &&other) noexcept = default;
        TKeptBuyer &operator=(const TKeptBuyer &other)
        {
            if (this != &other) {
                m_party.reset();
                if (other.m_party)
                    m_party.emplace(*other.m_party);
            }
            return *this;
        }
        void Hold(const TSharedDane &party)
        {
            m_party.reset();
            m_party.emplace(party);
        }
        void Release() { m_party.reset(); }
        bool Is(const TSharedDane &party) const { return m_party && m_party->SharesBodyWith(party); }

    private:
        std::optional<TSharedDane> m_party;
    };
    // What column sizing counts of a document's own cells: the longest lines
    // of its number and kind, its buyer's ID and e-mail, and its buyer; its
    // paid mark and the dates of its issue, sale and due cells (the order and
    // dispatch dates, mostly hidden, are read when shown). Kept by the document's place
    // in the listing while the kind names' option stays, the document has
    // not changed (ChangedAt) and its buyer is the one they were counted
    // from: a listing made again reads no document when nothing changed at
    // all (DataChangeStamp), and only each document's stamps after a change
    // elsewhere. Stamp: the DataChangeStamp of before the work, or of the
    // last check that found them good. The buyer's two are kept only when
    // its record was not given out to be changed (TSharedDane::IsEdited);
    // else they are counted when asked. The buyer they were counted from is
    // held (Buyer): a party gets a new body whenever it is given a record,
    // and a body held twice is never changed in place (Edit detaches it),
    // so the same body is the same buyer, and another buyer's change (after
    // which a party does not tell its holder) leaves this row's kept. The
    // buyer's two outlive a change of the document while its buyer is still
    // the body held (a file read again marks every document changed).
    struct TKeptCells {
        const tVqxObject *Document = nullptr;
        quint64 Stamp = 0;
        TKeptBuyer Buyer;
        bool Mp = false;
        bool Paid = false;
        bool PartyKept = false;
        static constexpr int kNotCounted = -3;
        int Number = 0, Id = kNotCounted, Party = 0;
        double Issued = 0, Sold = 0, Due = 0;
    };
    // The cells that many rows share (dates, amounts, an empty ID), each
    // made once per listing and shared by the rows that show it, so a list
    // of 100,000 documents makes and keeps far fewer texts. Each keeps the
    // length of its longest line once column sizing asked for it.
    struct TSharedCell {
        QString Text;
        int Length = -3; // not counted yet
    };
    // The cells of amounts, mostly distinct (as many as the documents): one
    // hash of them all would grow by moving every cell at once each time it
    // doubles, tens of milliseconds in the event that reads a row (a
    // printout's, an export's). Kept in two generations of a bounded size
    // instead, the older dropped as a third begins.
    struct TAmountCells {
        static constexpr qsizetype kGeneration = 32768;
        QHash<qint64, TSharedCell> Current, Previous;
        TSharedCell *Find(qint64 key);
        TSharedCell &Insert(qint64 key, TSharedCell cell);
        void Clear();
    };
    // Column sizing asks the shown columns one after another, each for every
    // document: the first ask counts all of them in one pass over the
    // listing (each document's kept cells read once, not once a column).
    // The others are given while nothing has changed since at all (the
    // DataChangeStamp of the pass), in the same listing (Listing, counted
    // by m_listings) under the same numbering option; each is given once.
    struct TColumnLengths {
        quint64 Stamp = 0;
        quint64 Listing = 0;
        bool Mp = false;
        std::vector<int> ByItem[14];
        bool Counted[14] = {};
    };

    // The item's totals worked out and kept; raises as reading the document
    // does, the item's kept totals then left as they were.
    const TRowTotals &WorkOutTotals(const TCustomFaktura &d, int item);
    // Cells 1..5 (number to dates), then the amounts' cells 6..13.
    void WriteLeadingCells(const TCustomFaktura &d, TRowWriter &row);
    void WriteAmountCells(const TCustomFaktura &d, const TRowTotals &totals, bool lines, TRowWriter &row);
    // Adds a row to the footer's złoty sums (net, gross, remaining).
    static void AddToSums(const TCustomFaktura &d, const TRowTotals &totals, TGridSums &sums);
    // The same with the data's change stamp and the numbering option read
    // once for a whole column.
    int LineLength(tVqxObject *object, int item, int col, quint64 stamp, bool mp);
    // The line lengths of the shown columns counted a row at a time as the
    // steps of a listing in steps sum its rows (m_stepLengths).
    void CountStepLengths(tVqxObject *object, qsizetype item, const TVqxGrid &grid);
    // The lengths of the buyer's ID and e-mail cell and of its name and
    // address cell (-1: to be read).
    int IdLineLength(const TCustomFaktura &d);
    int PartyLineLength(const TCustomFaktura &d);
    // The cells of the listing's item (kept, or worked out now and kept);
    // nullptr for an object of no document. Raises as reading the document.
    // The ID's length is counted first when its column asks (it is mostly
    // hidden).
    TKeptCells *CellsOf(tVqxObject *object, int item);
    TKeptCells *CellsOf(tVqxObject *object, int item, quint64 stamp, bool mp);
    // The length of the column's cell from the item's cells (nullptr: none).
    int LineLengthOf(tVqxObject *object, int item, int col, TKeptCells *cells);
    // The length the lines column (13) gives for a row.
    int LinesColumnLength(tVqxObject *object) const;

    // The short text of a date; one listing formats each date once.
    QString DateText(double date);
    // The cell's longest line as column sizing counts it; -2 for an empty one.
    static int SharedLineLength(TSharedCell &cell);
    // The longest line of an amount's cell (remaining: the remaining amount's
    // bold one), counted without making the cell: its text is the amount
    // rounded to the grosz, so its length follows from the sign and the
    // number of digits in złoty. Each of those is counted once per listing,
    // from the cell of its first amount: a listing of 100,000 distinct
    // amounts makes a few dozen cells to size its columns, not 100,000.
    int MoneyLineLength(Money amount, bool remaining);
    TSharedCell &RightDateShared(double date);
    TSharedCell &DueDateShared(double due);
    TSharedCell &IssueDatesShared(double issued, double sold);
    TSharedCell &MoneyShared(Money amount);
    TSharedCell &RemainingShared(Money amount);
    // A right-aligned date cell; the bare alignment for an unset date.
    QString RightDateCell(double date) { return RightDateShared(date).Text; }
    QString DueDateCellOf(double due) { return DueDateShared(due).Text; }
    QString MoneyCellOf(Money amount) { return MoneyShared(amount).Text; }
    QString RemainingCellOf(Money amount) { return RemainingShared(amount).Text; }
    QString IdCellOf(const QString &id, const QString &email);
    void ForgetSharedCells();

    const TStringsWithObjects &m_items;
    const TSteppedListing &m_staged;
    // Today's date, read once per listing (each row compares its due date).
    double m_today = 0;
    QHash<double, QString> m_dateTexts;
    TSharedCell m_unsetDateCell;
    QHash<double, TSharedCell> m_rightDateCells;
    QHash<double, TSharedCell> m_dueDateCells;
    QHash<QPair<double, double>, TSharedCell> m_issueDateCells;
    TAmountCells m_moneyCells;
    TAmountCells m_remainingCells;
    TSharedCell m_emptyIdCell;
    std::vector<TRowTotals> m_rowTotals; // of the listing the grid shows
    bool m_linesShown = false;           // the listing shows the lines column
    std::vector<TKeptCells> m_keptCells; // by the listing's item
    TKeptCells m_lastCells;              // of an item out of m_keptCells
    TColumnLengths m_columnLengths;
    // The same counted a row at a time as the steps of a listing in steps
    // sum its rows (the shown columns, as of the listing's first sum): the
    // last step's column sizing takes them while nothing changed since
    // (Stamp) and the listing is the one they were counted for.
    TColumnLengths m_stepLengths;
    quint64 m_listings = 0; // listings made (or documents collected) so far
    // MoneyLineLength's lengths by [remaining][negative][digits - 1]; 0: not counted yet.
    int m_moneyLengths[2][2][19] = {};
    // The longest line of the mail link of a valid address; -1: not counted yet.
    int m_mailLinkLength = -1;
};
