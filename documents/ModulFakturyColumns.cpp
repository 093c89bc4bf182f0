// The invoices module's columns as the listing orders and fits them: the
// keys a sorted column is ranked by, made a slice at a time and kept with
// the list, and the length of each cell's longest line, counted from the
// document without writing its row, so that neither a sort nor the last
// fit of a listing in steps reads every document in one event.
#include "documents/ModulFaktury.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/GridTextCompare.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "data/ListJournal.h"
#include "data/PartyTexts.h"
#include "data/SharedParty.h"
#include "documents/BuyerNameOrder.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "app/GridService.h"
#include "ui/VqxGrid.h"

#include <QElapsedTimer>
#include <QStringBuilder>
#include <QTimer>
#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>
#include <utility>

bool TeModulFaktury::SortText(tVqxObject *object, int item, int col, QString &text)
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

// The sort keys of a column's cells (the number, the issue dates, the gross
// amount: cells worked out of the document's stored values alone), kept by
// the listing's item for the process: a click after the listing was made
// again, or in a module opened again, ranks the kept keys and reads only the
// documents' stamps. Each key stays while its document has not changed
// since the keys were last found good: they are checked (or made) in rounds
// over the whole listing from its first item, at once or in slices, and a
// whole round makes them good as of the oldest DataChangeStamp of its
// passes (Stamp: one stamp for the column, not one a document).
//
// Kept small, as they are kept for 100,000 documents in five columns: an
// amount's key as its amount in grosz alone (MoneyGridSortKey: every such
// key is an amount, and amounts rank by that value), the dates' key as the
// place of its pair of dates among the distinct pairs' keys, a number's key
// as its five fields when it is a plain document number (DocPlain, no date:
// such keys rank by those fields, empty ones first), else whole.
struct TKeptSortKeys {
    std::vector<const tVqxObject *> Documents;
    quint64 Stamp = 0;
    quint64 RoundStamp = 0; // of the round under way (RoundOpen)
    bool RoundOpen = false;
    std::vector<std::array<int, 5>> Fields; // a plain number's
    std::vector<char> Whole;                // the number's key is in Keys (else: empty, or Fields)
    std::vector<char> Empty;
    std::unordered_map<size_t, TGridSortKey> Keys;
    std::vector<qint64> Units; // an amount's
    std::vector<int> DatesAt;       // the dates': their place in Dates
    std::vector<TGridSortKey> Dates;
    QHash<QPair<double, double>, int> DatesPlace;
};

// Ranks by value (order: each value with its item, in any order; rank: by
// item): equal values share one; the items left out of order (empty keys)
// hold 0, and the ranks of the others start at 1 when there are any.
template <class Value>
void RankByValues(std::vector<std::pair<Value, int>> &order, size_t count, std::vector<int> &rank)
{
    std::sort(order.begin(), order.end());
    rank.assign(count, 0);
    int next = order.size() < count ? 0 : -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || order[i - 1].first != order[i].first)
            ++next;
        rank[size_t(order[i].second)] = next;
    }
}

// The ranks of the first count values (0, 1, ...), equal values sharing one:
// the ranks RankGridSortKeys gives their amounts' keys.
void RankValues(const std::vector<qint64> &values, size_t count, std::vector<int> &rank)
{
    std::vector<std::pair<qint64, int>> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = {values[i], int(i)};
    RankByValues(order, count, rank);
}

// The ranks RankGridSortKeys gives the keys of the first count numbers:
// plain numbers alone (and empty ones) rank by their fields; with any other
// among them, every key is made whole again from its number and ranked.
void RankNumbers(const TKeptSortKeys &kept, size_t count, std::vector<int> &rank,
                 const std::function<QString(size_t item)> &number)
{
    const auto whole = kept.Whole.begin();
    if (std::find(whole, whole + qsizetype(count), 1) == whole + qsizetype(count)) {
        std::vector<std::pair<std::array<int, 5>, int>> order;
        order.reserve(count);
        for (size_t i = 0; i < count; ++i)
            if (!kept.Empty[i])
                order.emplace_back(kept.Fields[i], int(i));
        RankByValues(order, count, rank);
        return;
    }
    std::vector<TGridSortKey> keys(count);
    for (size_t i = 0; i < count; ++i)
        keys[i] = kept.Whole[i] ? kept.Keys.at(i) : MakeGridSortKey(number(i));
    rank = RankGridSortKeys(keys);
}

TKeptSortKeys *KeptSortKeysOf(int col)
{
    static TKeptSortKeys number, dates, net, vat, gross;
    switch (col) {
    case 1:
        return &number;
    case 5:
        return &dates;
    case 6:
        return &net;
    case 7:
        return &vat;
    case 8:
        return &gross;
    default:
        return nullptr;
    }
}

} // namespace

qsizetype TeModulFaktury::KeepSortKeys(int col, size_t from, qint64 budgetNs)
{
    TKeptSortKeys *kept = KeptSortKeysOf(col);
    if (!kept)
        return -1;
    QElapsedTimer timer;
    timer.start();
    const size_t count = size_t(m_items.size());
    kept->Documents.resize(count, nullptr);
    if (col == 5)
        kept->DatesAt.resize(count, -1);
    else if (col >= 6 && col <= 8)
        kept->Units.resize(count, 0);
    else {
        kept->Fields.resize(count);
        kept->Whole.resize(count, 0);
        kept->Empty.resize(count, 0);
    }
    const quint64 stamp = DataChangeStamp();
    if (from == 0) {
        kept->RoundOpen = true;
        kept->RoundStamp = stamp;
    } else {
        kept->RoundStamp = std::min(kept->RoundStamp, stamp);
    }
    // A document that cannot give its key ends the round unfinished.
    const auto fail = [kept] {
        kept->RoundOpen = false;
        return qsizetype(-1);
    };
    QString text;
    constexpr size_t kBetweenLooks = 512; // keys made between looks at the clock
    for (size_t i = from; i < count; ++i) {
        if (budgetNs >= 0 && (i - from) % kBetweenLooks == kBetweenLooks - 1 && timer.nsecsElapsed() >= budgetNs)
            return qsizetype(i);
        tVqxObject *object = m_items.at(qsizetype(i)).Object;
        const TCustomFaktura *d = AsFaktura(object);
        if (!d)
            return fail();
        if (kept->Documents[i] == object && UnchangedSince(*d, kept->Stamp))
            continue;
        kept->Documents[i] = nullptr; // until its key is made
        if (col == 5) {
            // The dates' cells are shared by the rows of one pair of dates:
            // the key of each is made once.
            const QPair<double, double> dates(d->IssueDate(), d->SaleDate());
            auto at = kept->DatesPlace.find(dates);
            if (at == kept->DatesPlace.end()) {
                at = kept->DatesPlace.insert(dates, int(kept->Dates.size()));
                kept->Dates.push_back(MakeGridSortKey(IssueDatesCell(dates.first, dates.second)));
            }
            kept->DatesAt[i] = *at;
        } else if (col >= 6 && col <= 8) {
            const TRowTotals *t = TotalsOf(int(i));
            if (!t || t->Failed)
                return fail();
            kept->Units[i] = RoundMoney(col == 6 ? t->Net : col == 7 ? t->Vat : t->Gross).Units();
        } else {
            if (!SortText(object, int(i), col, text))
                return fail();
            TGridSortKey key = MakeGridSortKey(text);
            const bool empty = !key.Failed && key.Text.isEmpty();
            const bool plain = !key.Failed && !empty && key.HasSlash && key.DocPlain && !key.IsDate;
            kept->Empty[i] = empty;
            kept->Whole[i] = !empty && !plain;
            if (plain)
                kept->Fields[i] = key.DocFields;
            if (kept->Whole[i])
                kept->Keys[i] = std::move(key);
            else
                kept->Keys.erase(i);
        }
        kept->Documents[i] = object;
    }
    if (kept->RoundOpen)
        kept->Stamp = kept->RoundStamp;
    kept->RoundOpen = false;
    return qsizetype(count);
}

bool TeModulFaktury::SortRanks(int col, std::vector<int> &rankByItem, int &ranks)
{
    if (TKeptSortKeys *kept = KeptSortKeysOf(col)) {
        if (KeepSortKeys(col, 0, -1) < 0)
            return false;
        const size_t count = size_t(m_items.size());
        if (col == 5) {
            const std::vector<int> rankOfDates = RankGridSortKeys(kept->Dates);
            rankByItem.resize(count);
            for (size_t i = 0; i < count; ++i)
                rankByItem[i] = rankOfDates[size_t(kept->DatesAt[i])];
        } else if (col >= 6 && col <= 8) {
            RankValues(kept->Units, count, rankByItem);
        } else {
            QString text;
            RankNumbers(*kept, count, rankByItem, [&](size_t item) {
                text.clear();
                SortText(m_items.at(qsizetype(item)).Object, int(item), col, text);
                return text;
            });
        }
        rankByItem.resize(count);
        ranks = rankByItem.empty() ? 0 : *std::max_element(rankByItem.begin(), rankByItem.end()) + 1;
        return true;
    }
    if (col != 4)
        return false;
    // What was being prepared is not waited for: the sort places them now.
    m_buyerPrep.reset();
    m_buyersGathered = {};
    const size_t count = size_t(m_items.size());
    std::vector<const TSharedDane *> parties(count);
    for (size_t i = 0; i < count; ++i) {
        if (i + 16 < count)
            __builtin_prefetch(m_items.at(qsizetype(i) + 16).Object); // its class is read here
        const TCustomFaktura *d = AsFaktura(m_items.at(qsizetype(i)).Object);
        if (!d)
            return false;
        parties[i] = &d->DaneKontrahenta;
    }
    return TBuyerNameOrder::Instance().Rank(parties, rankByItem, ranks);
}

void TeModulFaktury::ForgetSortsPrep()
{
    m_buyerPrep.reset();
    m_buyersGathered = {};
    m_prepColumn = 4;
    m_prepNext = 0;
}

bool TeModulFaktury::GatherBuyers(qint64 budgetNs)
{
    TBuyersGathered &g = m_buyersGathered;
    // A listing of another length than the one begun is another listing
    // (one made anew forgets the buyers taken: ForgetSortsPrep): begun again.
    if (g.Count != m_items.size()) {
        g = {};
        g.Count = m_items.size();
        g.Parties.reserve(size_t(g.Count));
    }
    QElapsedTimer timer;
    timer.start();
    const TBuyerNameOrder &order = TBuyerNameOrder::Instance();
    constexpr size_t kBetweenLooks = 512; // buyers taken between looks at the clock
    const size_t count = size_t(g.Count);
    const size_t from = g.Parties.size();
    const size_t limit = s_gatherStepLimit > 0 ? size_t(s_gatherStepLimit) : count;
    for (size_t i = from; i < count; ++i) {
        if (i - from >= limit ||
            (budgetNs >= 0 && (i - from) % kBetweenLooks == kBetweenLooks - 1 && timer.nsecsElapsed() >= budgetNs))
            return false;
        if (i + 16 < count)
            __builtin_prefetch(m_items.at(qsizetype(i) + 16).Object); // its class is read here
        const TCustomFaktura *d = AsFaktura(m_items.at(qsizetype(i)).Object);
        if (!d) {
            // Not a listing of invoices: nothing to prepare (a sort tells).
            g = {};
            return false;
        }
        g.Parties.push_back(d->DaneKontrahenta);
        g.Unranked = g.Unranked || order.RankOf(d->DaneKontrahenta) < 0;
    }
    return true;
}

void TeModulFaktury::PrepareSorts()
{
    // A batch command changes the list: its listing made again after it
    // prepares them anew.
    if (m_batchRunning)
        return;
    if (!IsShown() || !ListingAlive()) {
        m_buyerPrep.reset();
        m_buyersGathered = {};
        return;
    }
    // A slice short enough that typing and clicks are not held up.
    constexpr qint64 kSliceNs = 15'000'000;
    if (m_prepColumn == 4) {
        // The names collated on their own thread serve: not collated twice.
        if (!TBuyerNameOrder::Instance().TakeAhead(false)) {
            constexpr int kLookAgainMs = 50;
            m_prepTimer->start(kLookAgainMs);
            return;
        }
        if (!m_buyerPrep) {
            if (!GatherBuyers(kSliceNs)) {
                if (m_buyersGathered.Count >= 0)
                    m_prepTimer->start(0);
                return;
            }
            TBuyersGathered gathered = std::exchange(m_buyersGathered, {});
            if (gathered.Unranked)
                m_buyerPrep = std::make_unique<TBuyerNamePrep>(std::move(gathered.Parties));
            // The collation's first slice comes after the events that came meanwhile.
            if (m_buyerPrep) {
                m_prepTimer->start(0);
                return;
            }
        }
        if (m_buyerPrep && !m_buyerPrep->Step(kSliceNs)) {
            m_prepTimer->start(0);
            return;
        }
        m_buyerPrep.reset();
        m_prepColumn = 1;
        m_prepNext = 0;
    } else {
        const qsizetype next = KeepSortKeys(m_prepColumn, m_prepNext, kSliceNs);
        if (next < 0)
            return; // a sort by this column tells the user
        m_prepNext = size_t(next);
        if (m_prepNext < size_t(m_items.size())) {
            m_prepTimer->start(0);
            return;
        }
        // The number, then the gross amount, the dates, the net amount, the VAT.
        static constexpr int kAfter[] = {0, 8, 0, 0, 0, 6, 7, 0, 5};
        m_prepColumn = kAfter[m_prepColumn];
        m_prepNext = 0;
    }
    if (m_prepColumn != 0)
        m_prepTimer->start(0);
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

int TeModulFaktury::SharedLineLength(TSharedCell &cell)
{
    if (cell.Length == -3) // counted once per listing
        cell.Length = CellLineLength(cell.Text);
    return cell.Length;
}

int TeModulFaktury::MoneyLineLength(Money amount, bool remaining)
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

int TeModulFaktury::IdLineLength(const TCustomFaktura &d)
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

int TeModulFaktury::PartyLineLength(const TCustomFaktura &d)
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

TeModulFaktury::TKeptCells *TeModulFaktury::CellsOf(tVqxObject *object, int item)
{
    return CellsOf(object, item, DataChangeStamp(), Opcje().FakturyMP);
}

TeModulFaktury::TKeptCells *TeModulFaktury::CellsOf(tVqxObject *object, int item, quint64 stamp, bool mp)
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

int TeModulFaktury::LineLength(tVqxObject *object, int item, int col)
{
    return LineLength(object, item, col, DataChangeStamp(), Opcje().FakturyMP);
}

int TeModulFaktury::LineLength(tVqxObject *object, int item, int col, quint64 stamp, bool mp)
{
    if (col == 13)
        return LinesColumnLength(object);
    return LineLengthOf(object, item, col, CellsOf(object, item, stamp, mp));
}

int TeModulFaktury::LinesColumnLength(tVqxObject *object) const
{
    // The lines are measured as they are written (-1), and only when shown.
    return AsFaktura(object) ? (m_linesShown ? -1 : -2) : -1;
}

bool TeModulFaktury::ColumnLineLengths(int col, std::vector<int> &lengthByItem)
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
        steps.Listing == m_listings && (steps.Stamp == stamp || m_read.Shown()) && steps.Mp == mp &&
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
            if (c == col || !sg->IsHiddenColumn(c))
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

int TeModulFaktury::LineLengthOf(tVqxObject *object, int item, int col, TKeptCells *cells)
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

