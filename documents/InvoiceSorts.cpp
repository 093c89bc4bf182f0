// The sorts of the invoices module's listing: the keys a sorted column is
// ranked by, made a slice at a time and kept with the list, the buyers'
// order of names, and what the first sorts of a listing need, prepared
// while the user looks at the list, so that no sort reads every document in
// one event.
#include "documents/InvoiceSorts.h"

#include "core/GridTextCompare.h"
#include "documents/BuyerNameOrder.h"
#include "documents/DocumentListParts.h"
#include "documents/Faktura.h"
#include "documents/InvoiceRows.h"
#include "ui/StepWork.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPair>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <thread>
#include <unordered_map>
#include <utility>

namespace {

// The sort keys of a column's cells (the number, the issue dates, the net
// amount, the VAT and the gross amount: cells worked out of the document's
// stored values alone), kept by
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

qsizetype TInvoiceSorts::KeepSortKeys(int col, size_t from, qint64 budgetNs)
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
                kept->Dates.push_back(MakeGridSortKey(m_rows.IssueDatesCell(dates.first, dates.second)));
            }
            kept->DatesAt[i] = *at;
        } else if (col >= 6 && col <= 8) {
            const TInvoiceRows::TRowTotals *t = m_rows.TotalsOf(int(i));
            if (!t || t->Failed)
                return fail();
            kept->Units[i] = RoundMoney(col == 6 ? t->Net : col == 7 ? t->Vat : t->Gross).Units();
        } else {
            if (!m_rows.SortText(object, int(i), col, text))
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

bool TInvoiceSorts::SortRanks(int col, std::vector<int> &rankByItem, int &ranks)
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
                m_rows.SortText(m_items.at(qsizetype(item)).Object, int(item), col, text);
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
    DropPrep();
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

TInvoiceSorts::TInvoiceSorts(const TStringsWithObjects &items, TInvoiceRows &rows) : m_items(items), m_rows(rows) {}

TInvoiceSorts::~TInvoiceSorts() = default;

void TInvoiceSorts::DropPrep()
{
    m_buyerPrep.reset();
    m_buyersGathered = {};
}

void TInvoiceSorts::ForgetPrep()
{
    m_buyerPrep.reset();
    m_buyersGathered = {};
    m_prepColumn = kBuyerColumn;
    m_prepNext = 0;
}

bool TInvoiceSorts::GatherBuyers(qint64 budgetNs)
{
    TBuyersGathered &g = m_buyersGathered;
    // A listing of another length than the one begun is another listing
    // (one made anew forgets the buyers taken: ForgetPrep): begun again.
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

int TInvoiceSorts::PrepareSlice()
{
    // A slice short enough that typing and clicks are not held up.
    constexpr qint64 kSliceNs = 15'000'000;
    if (m_prepColumn == kBuyerColumn) {
        // The names collated on their own thread serve: not collated twice.
        if (!TBuyerNameOrder::Instance().TakeAhead(false)) {
            constexpr int kLookAgainMs = 50;
            return kLookAgainMs;
        }
        if (!m_buyerPrep) {
            if (!GatherBuyers(kSliceNs))
                return m_buyersGathered.Count >= 0 ? 0 : -1;
            TBuyersGathered gathered = std::exchange(m_buyersGathered, {});
            if (gathered.Unranked)
                m_buyerPrep = std::make_unique<TBuyerNamePrep>(std::move(gathered.Parties));
            // The collation's first slice comes after the events that came meanwhile.
            if (m_buyerPrep)
                return 0;
        }
        if (m_buyerPrep && !m_buyerPrep->Step(kSliceNs))
            return 0;
        m_buyerPrep.reset();
        m_prepColumn = 1;
        m_prepNext = 0;
    } else {
        const qsizetype next = KeepSortKeys(m_prepColumn, m_prepNext, kSliceNs);
        if (next < 0)
            return -1; // a sort by this column tells the user
        m_prepNext = size_t(next);
        if (m_prepNext < size_t(m_items.size()))
            return 0;
        // The number, then the gross amount, the dates, the net amount, the VAT.
        static constexpr int kAfter[] = {0, 8, 0, 0, 0, 6, 7, 0, 5};
        m_prepColumn = kAfter[m_prepColumn];
        m_prepNext = 0;
    }
    return m_prepColumn != 0 ? 0 : -1;
}

bool TInvoiceSorts::WaitForBuyersCollatedAhead()
{
    TBuyerNameOrder &order = TBuyerNameOrder::Instance();
    if (order.TakeAhead(false))
        return true;
    return RunInSteps([&order](qint64 budgetNs, TStepProgress &progress) {
        progress = {0, 0, QStringLiteral(u"Porządkowanie nabywców…")};
        QElapsedTimer timer;
        timer.start();
        constexpr auto kLookEvery = std::chrono::milliseconds(1);
        while (!order.TakeAhead(false)) {
            if (timer.nsecsElapsed() >= budgetNs)
                return false;
            std::this_thread::sleep_for(kLookEvery);
        }
        return true;
    });
}
