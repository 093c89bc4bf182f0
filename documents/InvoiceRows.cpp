// The invoices module's rows: each row's cells written from its document as
// the grid shows it, the document's totals worked out once and kept by its
// place in the listing, the footer's złoty sums, the cells many rows share
// (dates, amounts, an empty ID) made once per listing, the texts a column
// sorts by, and the length of each cell's longest line, counted from the
// document without writing its row, so that neither a sort nor the last fit
// of a listing in steps reads every document in one event.
#include "documents/InvoiceRows.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/GridTextCompare.h"
#include "core/Money.h"
#include "core/Options.h"
#include "platform/MemoryPolicy.h"
#include "core/TextMarkup.h"
#include "data/PartyTexts.h"
#include "documents/BuyerNameOrder.h"
#include "documents/DocumentListParts.h"
#include "documents/Faktura.h"
#include "app/GridService.h"
#include "ui/ReleaseLater.h"
#include "ui/VqxGrid.h"

#include <QStringBuilder>

#include <algorithm>
#include <utility>

TInvoiceRows::TInvoiceRows(const TStringsWithObjects &items, const TSteppedListing &staged)
    : m_items(items), m_staged(staged)
{
}

TInvoiceRows::~TInvoiceRows() { ReleaseInTurns(m_keptCells); }

void TInvoiceRows::BeginCollection(double today)
{
    m_today = today;
    ForgetSharedCells();
    ++m_listings;
}

void TInvoiceRows::BeginShownListing(bool linesShown)
{
    ForgetSharedCells();
    ++m_listings;
    // The totals kept are of an earlier listing (TotalsOf tells them apart):
    // only the room is made, not 100,000 of them written again in one event.
    m_rowTotals.resize(size_t(m_items.size()));
    // What was kept stays by its place: a listing made again of the same
    // documents finds each where it was.
    m_keptCells.resize(size_t(m_items.size()));
    m_linesShown = linesShown;
}

void TInvoiceRows::FitToItems()
{
    m_rowTotals.resize(size_t(m_items.size()));
    m_keptCells.resize(size_t(m_items.size()));
}

bool TInvoiceRows::HasRoomFor(size_t items) const
{
    return m_rowTotals.capacity() >= items && m_keptCells.capacity() >= items;
}

void TInvoiceRows::MakeRoom(size_t expected, size_t items)
{
    // Room not written to costs no memory the system gives.
    const auto reserve = [expected, items](auto &room) {
        if (room.capacity() >= items)
            return;
        room.reserve(expected);
        MapPagesAhead(room.data() + room.size(), qint64((room.capacity() - room.size()) * sizeof(room[0])));
    };
    reserve(m_rowTotals);
    reserve(m_keptCells);
}

namespace {

QString MoneyCell(Money amount) { return kCellRight % MoneyHtmlCell(amount); }

} // namespace

QString TInvoiceRows::DateText(double date)
{
    auto it = m_dateTexts.constFind(date);
    if (it == m_dateTexts.constEnd())
        it = m_dateTexts.insert(date, FormatDateShort(date));
    return it.value();
}

TInvoiceRows::TSharedCell &TInvoiceRows::RightDateShared(double date)
{
    if (date == 0) {
        if (m_unsetDateCell.Text.isNull())
            m_unsetDateCell.Text = kCellRight;
        return m_unsetDateCell;
    }
    auto it = m_rightDateCells.find(date);
    if (it == m_rightDateCells.end())
        it = m_rightDateCells.insert(date, {kCellRight % DateText(date)});
    return it.value();
}

// The due date, red once past (today given: the listing reads the clock once).
static QString DueDateCell(const QString &text, TDateTime date, TDateTime today)
{
    if (date > 0 && DateOnly(date) < today)
        return u"<font color=\"#A61A32\">" % text % u"</font>";
    return text;
}

TInvoiceRows::TSharedCell &TInvoiceRows::DueDateShared(double due)
{
    auto it = m_dueDateCells.find(due);
    if (it == m_dueDateCells.end())
        it = m_dueDateCells.insert(due, {DueDateCell(DateText(due), due, m_today)});
    return it.value();
}

TInvoiceRows::TSharedCell &TInvoiceRows::IssueDatesShared(double issued, double sold)
{
    const QPair<double, double> key(issued, sold);
    auto it = m_issueDateCells.find(key);
    if (it == m_issueDateCells.end())
        it = m_issueDateCells.insert(key, {kCellRight % u"<b>" % DateText(issued) % u"</b><br>" % DateText(sold)});
    return it.value();
}

TInvoiceRows::TSharedCell *TInvoiceRows::TAmountCells::Find(qint64 key)
{
    auto it = Current.find(key);
    if (it != Current.end())
        return &it.value();
    auto older = Previous.find(key);
    return older != Previous.end() ? &older.value() : nullptr;
}

TInvoiceRows::TSharedCell &TInvoiceRows::TAmountCells::Insert(qint64 key, TSharedCell cell)
{
    if (Current.size() >= kGeneration) {
        Previous = std::exchange(Current, {});
        Current.reserve(kGeneration); // never grown within a generation
    }
    return *Current.insert(key, std::move(cell));
}

void TInvoiceRows::TAmountCells::Clear()
{
    Current.clear();
    Previous.clear();
}

TInvoiceRows::TSharedCell &TInvoiceRows::MoneyShared(Money amount)
{
    if (TSharedCell *known = m_moneyCells.Find(amount.Units()))
        return *known;
    return m_moneyCells.Insert(amount.Units(), {MoneyCell(amount)});
}

TInvoiceRows::TSharedCell &TInvoiceRows::RemainingShared(Money amount)
{
    if (TSharedCell *known = m_remainingCells.Find(amount.Units()))
        return *known;
    return m_remainingCells.Insert(amount.Units(), {kCellRight % u"<b>" % MoneyHtmlCell(amount)});
}

static QString IdCell(const QString &id, const QString &email)
{
    return u"<b>" % EscapeMarkup(id) % u"</b><br>" % MailtoLink(email, false);
}

QString TInvoiceRows::IdCellOf(const QString &id, const QString &email)
{
    // Most contractors have neither: that cell is one text for all of them.
    if (!id.isEmpty() || !email.isEmpty())
        return IdCell(id, email);
    if (m_emptyIdCell.Text.isNull())
        m_emptyIdCell.Text = IdCell(QString(), QString());
    return m_emptyIdCell.Text;
}

void TInvoiceRows::ForgetSharedCells()
{
    m_dateTexts.clear();
    m_unsetDateCell = {};
    m_rightDateCells.clear();
    m_dueDateCells.clear();
    m_issueDateCells.clear();
    m_moneyCells.Clear();
    m_remainingCells.Clear();
    m_emptyIdCell = {};
    std::fill_n(&m_moneyLengths[0][0][0], sizeof m_moneyLengths / sizeof(int), 0);
    m_mailLinkLength = -1;
}

void TInvoiceRows::WriteLeadingCells(const TCustomFaktura &d, TRowWriter &row)
{
    // The ID and dates cells are the listing's shared ones; the buyer's is
    // put together with QStringBuilder's %: its name and address in one
    // allocation, a NIP appended after them in a second.
    row.SetCell(1, NumberKindCell(d));
    row.SetCell(2, d.Paid() ? QStringLiteral("OK") : QString());
    const TDane &k = d.DaneKontrahenta;
    row.SetCell(3, IdCellOf(k.ID, k.Email));
    QString party = u"<b>" % EscapeMarkup(DaneDisplayName(k)) % u"</b><br>" % EscapeMarkup(DaneAddressLine(k));
    if (!k.NIP.isEmpty()) {
        const QString nip = EscapeMarkup(k.NIP);
        party += u"<br>NIP: <a href=\"N:" % nip % u"\">" % nip % u"</a>";
    }
    row.SetCell(4, party);
    row.SetCell(5, IssueDatesCell(d.IssueDate(), d.SaleDate()));
}

void TInvoiceRows::WriteAmountCells(const TCustomFaktura &d, const TRowTotals &t, bool lines, TRowWriter &row)
{
    if (d.LacksExchangeRate()) {
        // No rate: the amounts are the currency's, and so they are named.
        const int currency = d.CurrencyIndex();
        row.SetCell(6, kCellRight % MoneyToTextIn(currency, t.Net));
        row.SetCell(7, kCellRight % MoneyToTextIn(currency, t.Vat));
        row.SetCell(8, kCellRight % MoneyToTextIn(currency, t.Gross));
    } else {
        row.SetCell(6, MoneyCellOf(t.Net));
        row.SetCell(7, MoneyCellOf(t.Vat));
        row.SetCell(8, MoneyCellOf(t.Gross));
    }
    row.SetCell(9, t.Remaining == Money() ? QString() : RemainingCellOf(t.Remaining));
    row.SetCell(10, t.Remaining > Money() ? DueDateCellOf(d.DueDate()) : QString());
    row.SetCell(11, RightDateCell(d.OrderDate()));
    row.SetCell(12, RightDateCell(d.DispatchDate()));
    // The lines column is shown only when asked for: not made otherwise.
    row.SetCell(13, lines ? d.GetLinesHtml() : QString());
}

void TInvoiceRows::AddToSums(const TCustomFaktura &d, const TRowTotals &t, TGridSums &sums)
{
    // The footer sums złoty: a currency document without a rate has none.
    if (d.LacksExchangeRate())
        return;
    sums[6] += t.Net;
    sums[8] += t.Gross;
    sums[9] += t.Remaining;
}

void TInvoiceRows::FormatRow(tVqxObject *object, bool lines, TRowWriter &row, TGridSums &sums)
{
    TCustomFaktura *d = AsFaktura(object);
    if (!d)
        return;
    WriteLeadingCells(*d, row);
    TRowTotals t;
    d->GetTotals(t.Net, t.Vat, t.Gross);
    // Without a rate the złoty paid cannot be set against the currency's gross.
    t.Remaining = d->LacksExchangeRate() ? Money() : RoundMoney(t.Gross) - d->GetPaidAmount();
    t.Failed = false;
    WriteAmountCells(*d, t, lines, row);
    AddToSums(*d, t, sums);
}

const TInvoiceRows::TRowTotals *TInvoiceRows::TotalsOf(int item) const
{
    if (item < 0 || size_t(item) >= m_rowTotals.size())
        return nullptr;
    static const TRowTotals notWorkedOut;
    const TRowTotals &kept = m_rowTotals[size_t(item)];
    return kept.Listing == m_listings ? &kept : &notWorkedOut;
}

void TInvoiceRows::SumRow(tVqxObject *object, int item, TGridSums &sums)
{
    TCustomFaktura *d = AsFaktura(object);
    if (!d || item < 0 || size_t(item) >= m_rowTotals.size())
        return;
    // The documents are summed in the listing's order: the next ones are
    // fetched meanwhile, each a stage nearer (a listing of 100,000 waits on
    // memory more than it computes).
    const auto ahead = [this, item](int distance) -> const TCustomFaktura * {
        const qsizetype at = qsizetype(item) + distance;
        return at < m_items.size() ? AsFaktura(m_items.at(at).Object) : nullptr;
    };
    // Three documents between stages: measured faster at 100,000 than two
    // or four.
    if (item + 15 < m_items.size())
        __builtin_prefetch(m_items.at(item + 15).Object); // its class is read at the first stage
    for (const auto &[distance, stage] : {std::pair{12, 0}, std::pair{9, 1}, std::pair{6, 2}, std::pair{3, 3}})
        if (const TCustomFaktura *next = ahead(distance))
            next->PrefetchTotals(stage);
    // A document that raises stays out of the sums, as its row's amounts.
    AddToSums(*d, WorkOutTotals(*d, item), sums);
    // What column sizing counts of the document, while it is at hand: read
    // later, after the whole listing, each document is fetched again.
    try {
        CellsOf(object, item);
    } catch (...) {
        // Counted again when sizing asks (and raises there as it does here).
    }
}

const TInvoiceRows::TRowTotals &TInvoiceRows::WorkOutTotals(const TCustomFaktura &d, int item)
{
    TRowTotals &kept = m_rowTotals[size_t(item)];
    TRowTotals t;
    Money paid;
    d.ListedTotals(t.Net, t.Vat, t.Gross, paid);
    t.Remaining = d.LacksExchangeRate() ? Money() : RoundMoney(t.Gross) - paid;
    t.Failed = false;
    t.Listing = m_listings;
    kept = t;
    return kept;
}

void TInvoiceRows::WriteRow(tVqxObject *object, int item, TRowWriter &row)
{
    TCustomFaktura *d = AsFaktura(object);
    if (!d)
        return;
    WriteLeadingCells(*d, row);
    const TRowTotals *t = TotalsOf(item);
    // A row of a listing made in steps shown before a step summed it.
    if (t && t->Failed && m_staged.Active() && item >= m_staged.Summed()) {
        try {
            t = &WorkOutTotals(*d, item);
        } catch (...) {
        }
    }
    // A document whose totals could not be worked out keeps the cells it
    // got before them, as when every row was written at once.
    if (!t || t->Failed)
        return;
    WriteAmountCells(*d, *t, m_linesShown, row);
}

bool TInvoiceRows::SortText(tVqxObject *object, int item, int col, QString &text)
{
    TCustomFaktura *d = AsFaktura(object);
    if (!d)
        return false;
    // The first line of the cell is what sorting reads.
    switch (col) {
    case 1:
        text = EscapeMarkupOrShare(d->Number());
        return true;
    case 2:
        text = d->Paid() ? QStringLiteral("OK") : QString();
        return true;
    case 4:
        text = BuyerSortText(d->DaneKontrahenta);
        return true;
    case 5:
        text = IssueDatesCell(d->IssueDate(), d->SaleDate());
        return true;
    case 11:
        text = RightDateCell(d->OrderDate());
        return true;
    case 12:
        text = RightDateCell(d->DispatchDate());
        return true;
    default:
        break;
    }
    const TRowTotals *t = TotalsOf(item);
    if (!t || t->Failed)
        return false;
    // An amount's cell is its text in markup: the text alone is sorted, made
    // for this sort and not kept (nearly every amount is another).
    switch (col) {
    case 6:
        text = MoneyToText(t->Net);
        return true;
    case 7:
        text = MoneyToText(t->Vat);
        return true;
    case 8:
        text = MoneyToText(t->Gross);
        return true;
    case 9:
        text = t->Remaining == Money() ? QString() : MoneyToText(t->Remaining);
        return true;
    case 10:
        text = t->Remaining > Money() ? DueDateCellOf(d->DueDate()) : QString();
        return true;
    default:
        return false;
    }
}

namespace {

// The length of a cell, -2 for an empty one (TGridRowSource).
int CellLineLength(const QString &cell) { return cell.isEmpty() ? -2 : GridLongestLineLength(cell); }

// GridPlainLongestLineLength of texts written one after another, counted
// without joining them.
class TPlainLines {
public:
    TPlainLines &operator<<(QStringView text)
    {
        for (const QChar ch : text) {
            if (ch == u'\n' || ch == u'\r') {
                m_longest = std::max(m_longest, m_line);
                m_line = 0;
            } else {
                ++m_line;
            }
        }
        return *this;
    }
    int Longest() const { return std::max(m_longest, m_line); }

private:
    int m_longest = 0;
    int m_line = 0;
};

// The fields of a party that its name and address lines show.
struct TNameAndAddress {
    const QString &Firma, &Nazwisko, &Imie, &Kod, &Miasto, &Adres;
};

// The longest lines of DaneDisplayName and DaneAddressLine (data/PartyTexts.h),
// counted from the fields a document's shared party keeps.
int DisplayNameLength(const TNameAndAddress &k)
{
    TPlainLines lines;
    if (!k.Firma.isEmpty())
        lines << k.Firma;
    else
        lines << k.Nazwisko << u" " << k.Imie;
    return lines.Longest();
}

int AddressLineLength(const TNameAndAddress &k)
{
    // The postcode and town joined by a space, then the street after ", ";
    // an empty part leaves out its separator.
    TPlainLines lines;
    const bool place = !k.Kod.isEmpty() || !k.Miasto.isEmpty();
    lines << k.Kod;
    if (!k.Kod.isEmpty() && !k.Miasto.isEmpty())
        lines << u" ";
    lines << k.Miasto;
    if (place && !k.Adres.isEmpty())
        lines << u", ";
    lines << k.Adres;
    return lines.Longest();
}

} // namespace

int TInvoiceRows::SharedLineLength(TSharedCell &cell)
{
    if (cell.Length == -3) // counted once per listing
        cell.Length = CellLineLength(cell.Text);
    return cell.Length;
}

int TInvoiceRows::MoneyLineLength(Money amount, bool remaining)
{
    // A listed amount is nearly always in whole grosze already (its own
    // rounding), and its digits are counted by comparisons, not divisions:
    // sizing asks this of five columns of every document.
    const qint64 units = amount.Units() % kStepGrosz == 0 ? amount.Units() : RoundMoney(amount).Units();
    const bool negative = units < 0;
    const quint64 zloty = (negative ? 0 - quint64(units) : quint64(units)) / quint64(Money::FromInteger(1).Units());
    int digits = 1;
    for (quint64 bound = 10; digits < 19 && zloty >= bound; bound *= 10)
        ++digits;
    int &length = m_moneyLengths[remaining][negative][digits - 1];
    if (length == 0)
        length = CellLineLength(remaining ? QString(kCellRight % u"<b>" % MoneyHtmlCell(amount))
                                           : QString(kCellRight % MoneyHtmlCell(amount)));
    return length;
}

int TInvoiceRows::IdLineLength(const TCustomFaktura &d)
{
    // The party's fields as the document keeps them, only those the cell
    // shows: no record is made.
    const TSharedDane &buyer = d.DaneKontrahenta;
    const QString &idText = buyer.Text(&TDane::ID), &email = buyer.Text(&TDane::Email);
    if (idText.isEmpty() && email.isEmpty()) {
        IdCellOf(idText, email);
        return SharedLineLength(m_emptyIdCell);
    }
    // The ID in bold over the mail link: the link's line is the same for
    // every valid address (the address is in its tag), so it is counted
    // once per listing and the cell is not made.
    int link = 0;
    if (IsValidEmail(email)) {
        if (m_mailLinkLength < 0)
            m_mailLinkLength = GridLongestLineLength(MailtoLink(email, false));
        link = m_mailLinkLength;
    }
    return std::max(GridPlainLongestLineLength(idText), link);
}

int TInvoiceRows::PartyLineLength(const TCustomFaktura &d)
{
    const TSharedDane &buyer = d.DaneKontrahenta;
    const QString &nip = buyer.Text(&TDane::NIP);
    if (nip.contains(u'>'))
        return -1; // it would end the link's tag early: that cell is read
    const TNameAndAddress k{buyer.Text(&TDane::Firma), buyer.Text(&TDane::Nazwisko), buyer.Text(&TDane::Imie),
                            buyer.Text(&TDane::Kod),   buyer.Text(&TDane::Miasto),   buyer.Text(&TDane::Adres)};
    int party = std::max(DisplayNameLength(k), AddressLineLength(k));
    if (!nip.isEmpty())
        party = std::max(party, int(QStringView(u"NIP: ").size()) + GridPlainLongestLineLength(nip));
    return party;
}

TInvoiceRows::TKeptCells *TInvoiceRows::CellsOf(tVqxObject *object, int item)
{
    return CellsOf(object, item, DataChangeStamp(), Opcje().FakturyMP);
}

TInvoiceRows::TKeptCells *TInvoiceRows::CellsOf(tVqxObject *object, int item, quint64 stamp, bool mp)
{
    TKeptCells &cells =
        item >= 0 && size_t(item) < m_keptCells.size() ? m_keptCells[size_t(item)] : m_lastCells;
    const bool same = cells.Document == object && cells.Mp == mp;
    if (same && cells.Stamp != 0 && cells.Stamp == stamp)
        return &cells; // nothing changed at all: the document is not read
    const TCustomFaktura *d = AsFaktura(object);
    if (!d)
        return nullptr;
    // Something changed since: kept still if it was not this document (nor
    // anything below it) and its buyer is the one counted.
    if (same && UnchangedSince(*d, cells.Stamp) && (!cells.PartyKept || cells.Buyer.Is(d->DaneKontrahenta))) {
        cells.Stamp = stamp;
        return &cells;
    }
    // Worked out in place (the buyer held is kept where it still holds,
    // never copied): until the last line the cells name no document, so a
    // read that raises leaves nothing kept.
    const bool partyKept = !d->DaneKontrahenta.IsEdited();
    const bool buyerHolds = partyKept && same && cells.PartyKept && cells.Buyer.Is(d->DaneKontrahenta);
    cells.Document = nullptr;
    cells.Stamp = stamp;
    cells.Mp = mp;
    cells.Number = std::max(GridPlainLongestLineLength(d->Number()), GridPlainLongestLineLength(d->GetKindName()));
    cells.Paid = d->Paid();
    cells.PartyKept = partyKept;
    // Where the document changed but its buyer is the body they were
    // counted from (held here, so never changed in place), the buyer's two
    // still hold.
    if (!buyerHolds) {
        cells.Id = TKeptCells::kNotCounted;
        cells.Party = 0;
        if (partyKept) {
            cells.Buyer.Hold(d->DaneKontrahenta);
            cells.Party = PartyLineLength(*d); // the ID's when its column asks
        } else {
            cells.Buyer.Release();
        }
    }
    cells.Issued = d->IssueDate();
    cells.Sold = d->SaleDate();
    cells.Due = d->DueDate();
    cells.Document = object;
    return &cells;
}

int TInvoiceRows::LineLength(tVqxObject *object, int item, int col)
{
    return LineLength(object, item, col, DataChangeStamp(), Opcje().FakturyMP);
}

int TInvoiceRows::LineLength(tVqxObject *object, int item, int col, quint64 stamp, bool mp)
{
    if (col == 13)
        return LinesColumnLength(object);
    return LineLengthOf(object, item, col, CellsOf(object, item, stamp, mp));
}

int TInvoiceRows::LinesColumnLength(tVqxObject *object) const
{
    // The lines are measured as they are written (-1), and only when shown.
    return AsFaktura(object) ? (m_linesShown ? -1 : -2) : -1;
}

bool TInvoiceRows::ColumnLineLengths(int col, std::vector<int> &lengthByItem, const TVqxGrid &grid,
                                     bool readUnderWay)
{
    const size_t count = size_t(m_items.size());
    // A stamp read before the column can only be older than one read
    // later: cells kept under it are checked again, never trusted longer.
    const quint64 stamp = DataChangeStamp();
    const bool mp = Opcje().FakturyMP;
    TColumnLengths &kept = m_columnLengths;
    const auto counted = [&](int c) {
        return c >= 0 && c < 14 && kept.Counted[c] && kept.Stamp == stamp && kept.Listing == m_listings &&
               kept.Mp == mp && kept.ByItem[c].size() == count;
    };
    // While the listing is made in steps, the rows summed (their cells kept
    // as they were summed) size the columns; the last step sizes them anew,
    // from what its steps counted when nothing changed since.
    // Its columns measured for the last fit (MeasureColumnsForFit): every
    // row is listed and summed.
    const bool whole = !m_staged.Active() || (m_staged.Next() == 0 && size_t(m_staged.Summed()) == count);
    const size_t sized = whole ? count : std::min(count, size_t(m_staged.Summed()));
    // While the file is read the data changes as documents are made, not
    // the documents listed (a command on one waits for the read's end): the
    // lengths counted by the steps hold.
    if (TColumnLengths &steps = m_stepLengths; whole && col > 0 && col < 14 && steps.Counted[col] &&
        steps.Listing == m_listings && (steps.Stamp == stamp || readUnderWay) && steps.Mp == mp &&
        steps.ByItem[col].size() == count) {
        lengthByItem.swap(steps.ByItem[col]);
        steps.ByItem[col].assign(lengthByItem.begin(), lengthByItem.end()); // asked again by the next fit
        return true;
    }
    if (!counted(col) && col > 0 && col < 14) {
        // This column and the shown ones after it, in one pass.
        for (int c = 0; c < 14; ++c) {
            kept.Counted[c] = false;
            kept.ByItem[c].clear();
        }
        std::vector<int> cols;
        for (int c = col; c < 14; ++c)
            if (c == col || !grid.IsHiddenColumn(c))
                cols.push_back(c);
        try {
            for (const int c : cols)
                kept.ByItem[c].assign(count, -2);
            for (size_t i = 0; i < sized; ++i) {
                tVqxObject *object = m_items.at(qsizetype(i)).Object;
                TKeptCells *cells = CellsOf(object, int(i), stamp, mp);
                for (const int c : cols)
                    kept.ByItem[c][i] = c == 13 ? LinesColumnLength(object) : LineLengthOf(object, int(i), c, cells);
            }
            for (const int c : cols)
                kept.Counted[c] = true;
            kept.Stamp = stamp;
            kept.Listing = m_listings;
            kept.Mp = mp;
        } catch (...) {
            // Counted column by column: the column asked raises as it would.
            for (const int c : cols)
                kept.ByItem[c].clear();
        }
    }
    if (counted(col)) {
        lengthByItem.swap(kept.ByItem[col]);
        kept.ByItem[col].clear();
        kept.Counted[col] = false;
        return true;
    }
    lengthByItem.assign(count, -2);
    for (size_t i = 0; i < sized; ++i)
        lengthByItem[i] = LineLength(m_items.at(qsizetype(i)).Object, int(i), col, stamp, mp);
    return true;
}

int TInvoiceRows::LineLengthOf(tVqxObject *object, int item, int col, TKeptCells *cells)
{
    if (!cells)
        return -1;
    switch (col) {
    case 1:
        return cells->Number;
    case 2:
        return cells->Paid ? 2 : -2;
    case 3:
    case 4: {
        if (cells->PartyKept && col == 4)
            return cells->Party; // the document is not read
        if (cells->PartyKept && cells->Id != TKeptCells::kNotCounted)
            return cells->Id;
        const TCustomFaktura *d = AsFaktura(object);
        if (!d)
            return -1;
        if (!cells->PartyKept)
            return col == 3 ? IdLineLength(*d) : PartyLineLength(*d);
        cells->Id = IdLineLength(*d);
        return cells->Id;
    }
    case 5:
        return SharedLineLength(IssueDatesShared(cells->Issued, cells->Sold));
    case 11:
    case 12: {
        // Columns mostly hidden: their dates are read from the document
        // when shown, not kept for every row.
        const TCustomFaktura *d = AsFaktura(object);
        if (!d)
            return -1;
        return SharedLineLength(RightDateShared(col == 11 ? d->OrderDate() : d->DispatchDate()));
    }
    default:
        break;
    }
    const TRowTotals *t = TotalsOf(item);
    if (!t || t->Failed)
        return -1;
    // Amounts named in a currency without a rate are measured as written.
    if (col >= 6 && col <= 8 && AsFaktura(object) && AsFaktura(object)->LacksExchangeRate())
        return -1;
    switch (col) {
    case 6:
        return MoneyLineLength(t->Net, false);
    case 7:
        return MoneyLineLength(t->Vat, false);
    case 8:
        return MoneyLineLength(t->Gross, false);
    case 9:
        return t->Remaining == Money() ? -2 : MoneyLineLength(t->Remaining, true);
    case 10:
        return t->Remaining > Money() ? SharedLineLength(DueDateShared(cells->Due)) : -2;
    default:
        return -1;
    }
}


void TInvoiceRows::SumListed(qsizetype item, TGridSums &sums, const TVqxGrid &grid)
{
    tVqxObject *object = m_items.at(item).Object;
    const TRowTotals *t = TotalsOf(int(item));
    const TCustomFaktura *d = AsFaktura(object);
    if (!d || !t)
        return;
    try {
        if (t->Failed)
            SumRow(object, int(item), sums);
        else {
            // Worked out when its row was written, before this step came to it.
            AddToSums(*d, *t, sums);
            CellsOf(object, int(item));
        }
    } catch (...) {
        // A document that raises stays out of the sums, as its row's amounts.
    }
    CountStepLengths(object, item, grid);
}

void TInvoiceRows::CountStepLengths(tVqxObject *object, qsizetype item, const TVqxGrid &grid)
{
    TColumnLengths &kept = m_stepLengths;
    if (kept.Listing != m_listings || item == 0) {
        kept = TColumnLengths();
        kept.Listing = m_listings;
        kept.Stamp = DataChangeStamp();
        kept.Mp = Opcje().FakturyMP;
        for (int c = 1; c < 14; ++c)
            kept.Counted[c] = !grid.IsHiddenColumn(c);
    }
    if (kept.Listing == 0 || size_t(item) != kept.ByItem[1].size())
        return;
    try {
        TKeptCells *cells = CellsOf(object, int(item), kept.Stamp, kept.Mp);
        for (int c = 1; c < 14; ++c)
            if (kept.Counted[c])
                kept.ByItem[c].push_back(c == 13 ? LinesColumnLength(object)
                                                 : LineLengthOf(object, int(item), c, cells));
        kept.ByItem[1].resize(size_t(item) + 1, -1); // the count, when the number's column is hidden
    } catch (...) {
        kept.Listing = 0; // counted when sizing asks
    }
}
