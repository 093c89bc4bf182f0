#include "documents/BuyerNameOrder.h"

#include "core/GridTextCompare.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "data/PartyTexts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QHashFunctions>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>

namespace {

// How far ahead of the party a walk over many parties reads it asks for
// each stage of what it reads (TSharedDane::PrefetchName): its place in its
// document, its body, the block of its texts, the name's characters. A
// party read from a file anew is far from the one before it in memory, and
// 100,000 of them wait on memory more than they compute.
constexpr size_t kAheadParty = 32, kAheadBody = 16, kAheadTexts = 8, kAheadName = 4;
// The same for looking a text's place up: the slot, the place's entry, its
// text's characters.
constexpr size_t kAheadSlot = 8, kAheadPlace = 4, kAheadText = 2;

std::atomic<bool> g_holdAhead{false};
std::atomic<int> g_aheadWaitsWhole{0};

} // namespace

void TBuyerNameOrder::HoldAheadForTests(bool hold) { g_holdAhead.store(hold, std::memory_order_release); }

int TBuyerNameOrder::AheadWaitsWhole() { return g_aheadWaitsWhole.load(std::memory_order_acquire); }

QString BuyerSortText(const TSharedDane &party) { return EscapeMarkupOrShare(DaneDisplayName(party)); }

TBuyerNameOrder &TBuyerNameOrder::Instance()
{
    static TBuyerNameOrder order;
    return order;
}

// The parties are the job's own: only the thread that made the job copies,
// changes or lets them go (their bodies' counts of holders and the blocks
// of their texts are that thread's), the worker only reads their texts.
struct TBuyerNameOrder::TAheadJob {
    std::vector<TSharedDane> Parties;
    std::atomic<bool> Stop{false};
    std::atomic<bool> Done{false};
    // The results, read once Done: whether every name is a plain name, the
    // names in order (each text once, keyed), their ranks, each party's place.
    bool Usable = false;
    std::vector<TName> Names;
    std::vector<int> Rank;
    std::vector<int> Place;
};

TBuyerNameOrder::~TBuyerNameOrder()
{
    if (m_ahead) {
        m_ahead->Stop = true;
        m_aheadThread.join();
    }
    for (TStopped &stopped : m_stopped)
        stopped.Thread.join();
}

void TBuyerNameOrder::CollateAhead(std::vector<TSharedDane> parties)
{
    // A collation still at work is of a list read before this one: it is
    // stopped and let go from the event loop once its thread has ended, never
    // waited for here (the window would stand still for the rest of its
    // names, seconds on a busy machine).
    if (m_ahead && !m_ahead->Done.load(std::memory_order_acquire)) {
        m_ahead->Stop.store(true, std::memory_order_release);
        m_stopped.push_back({std::move(m_ahead), std::move(m_aheadThread)});
        LookForAheadLater();
    } else {
        TakeAhead(true); // done: its names are only taken in
    }
    if (!m_sorted.empty() || parties.empty())
        return;
    // A record given out to be changed may change while the thread reads it.
    std::erase_if(parties, [](const TSharedDane &party) { return party.IsEdited(); });
    auto job = std::make_unique<TAheadJob>();
    job->Parties = std::move(parties);
    TAheadJob *work = job.get();
    m_ahead = std::move(job);
    m_aheadThread = std::thread([work] {
        CollateAheadWork(*work);
        while (g_holdAhead.load(std::memory_order_acquire) && !work->Stop.load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        work->Done.store(true, std::memory_order_release);
    });
    // Taken in from the event loop soon after the thread is done (the
    // thread itself touches nothing of the program's).
    LookForAheadLater();
}

void TBuyerNameOrder::LookForAheadLater()
{
    constexpr int kLookEveryMs = 20;
    if (m_looking)
        return;
    if (QCoreApplication *app = QCoreApplication::instance()) {
        m_looking = true;
        QTimer::singleShot(kLookEveryMs, app, [] {
            TBuyerNameOrder &order = Instance();
            order.m_looking = false;
            const bool taken = order.TakeAhead(false);
            if (!order.LetStoppedGo() || !taken)
                order.LookForAheadLater();
        });
    }
}

bool TBuyerNameOrder::LetStoppedGo()
{
    std::erase_if(m_stopped, [](TStopped &stopped) {
        if (!stopped.Job->Done.load(std::memory_order_acquire))
            return false;
        stopped.Thread.join(); // ended or ending: the job is done
        return true;
    });
    return m_stopped.empty();
}

bool TBuyerNameOrder::TakeAhead(bool wait)
{
    if (!m_ahead)
        return true;
    if (!m_ahead->Done.load(std::memory_order_acquire)) {
        if (!wait)
            return false;
        g_aheadWaitsWhole.fetch_add(1, std::memory_order_acq_rel);
        g_holdAhead.store(false, std::memory_order_release);
    }
    m_aheadThread.join();
    const std::unique_ptr<TAheadJob> job = std::move(m_ahead);
    // Names placed meanwhile (none can be: a placing takes these in first)
    // would have to be merged: the sort does it as it comes.
    if (!job->Usable || !m_sorted.empty())
        return true;
    m_sorted = std::move(job->Names);
    m_rank = std::move(job->Rank);
    Renumbered();
    const size_t count = job->Parties.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAheadBody < count)
            job->Parties[i + kAheadBody].PrefetchName(0);
        job->Parties[i].KeepNumber(m_mark, job->Place[i]);
    }
    return true;
}

bool TBuyerNameOrder::Collate(const QString &text, int of, std::vector<TName> &names)
{
    const TGridSortKey key = MakeGridSortKeyInPlace(text);
    if (key.Failed || key.IsDate || key.HasSlash || key.IsInteger || key.IsMoney)
        return false;
    names.push_back({text, PolishSortKey(key.Text), of, key.Text.isEmpty()});
    return true;
}

int TBuyerNameOrder::Compare(const TName &a, const TName &b)
{
    if (a.Empty || b.Empty)
        return a.Empty == b.Empty ? 0 : (a.Empty ? -1 : 1);
    if (a.Keyed && b.Keyed)
        return a.Key.compare(b.Key);
    // A placed name keeps no key: the texts are collated as they are
    // compared (the collation orders them as their keys do).
    const TGridSortKey textA = MakeGridSortKeyInPlace(a.Text);
    const TGridSortKey textB = MakeGridSortKeyInPlace(b.Text);
    return ComparePolish(textA.Text, textB.Text);
}

void TBuyerNameOrder::DropKeys()
{
    static const QCollatorSortKey none = PolishSortKey(u"");
    for (TName &name : m_sorted) {
        name.Key = none;
        name.Keyed = false;
    }
}

void TBuyerNameOrder::KeyAgain(std::vector<TName> &names)
{
    for (TName &name : names)
        if (!name.Keyed && !name.Empty) {
            name.Key = PolishSortKey(MakeGridSortKeyInPlace(name.Text).Text);
            name.Keyed = true;
        }
}


bool TBuyerNameOrder::Rank(const std::vector<const TSharedDane *> &parties, std::vector<int> &rank, int &ranks,
                           TAhead *ahead)
{
    const size_t count = parties.size();
    // Names being collated ahead are waited for: they are most of the way.
    TakeAhead(true);
    // Each row's place: noted with its buyer's body, else found by its text,
    // else its name is collated and placed.
    std::vector<int> place(count, -1);
    std::vector<int> unknown;
    bool takenAhead = false;
    std::vector<QString> texts;
    std::vector<size_t> hashes; // of texts
    const auto made = [ahead](size_t i) {
        return ahead && i < ahead->Texts.size() && !ahead->Texts[i].isNull() ? &ahead->Texts[i] : nullptr;
    };
    // The places found ahead, while the places are numbered as then.
    const std::vector<int> *placedAhead =
        ahead && ahead->PlacesMark == m_mark && ahead->Places.size() == count ? &ahead->Places : nullptr;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAheadParty < count)
            __builtin_prefetch(parties[i + kAheadParty]);
        if (i + kAheadBody < count)
            parties[i + kAheadBody]->PrefetchName(0);
        // The name is read only of a buyer whose place is not noted.
        for (const auto &[distance, stage] : {std::pair{kAheadTexts, 1}, std::pair{kAheadName, 2}})
            if (i + distance < count && parties[i + distance]->KeptNumber(m_mark) < 0 &&
                !(placedAhead && (*placedAhead)[i + distance] >= 0))
                parties[i + distance]->PrefetchName(stage);
        place[i] = parties[i]->KeptNumber(m_mark);
        if (place[i] < 0 && placedAhead && (*placedAhead)[i] >= 0) {
            place[i] = (*placedAhead)[i];
            takenAhead = true;
        }
        if (place[i] >= 0)
            continue;
        if (texts.empty()) {
            texts.resize(count);
            hashes.resize(count);
        }
        const QString *text = made(i);
        texts[i] = text ? *text : BuyerSortText(*parties[i]);
        hashes[i] = qHash(texts[i]);
        unknown.push_back(int(i));
    }
    if (!unknown.empty()) {
        // The first sort of a process finds none placed and looks nothing up.
        if (!m_sorted.empty()) {
            KnowPlaces();
            // Each look-up's slot, and the text it holds, fetched ahead.
            const size_t mask = m_placeSlots.size() - 1;
            const size_t n = unknown.size();
            for (size_t u = 0; u < n; ++u) {
                if (u + kAheadSlot < n)
                    __builtin_prefetch(&m_placeSlots[hashes[size_t(unknown[u + kAheadSlot])] & mask]);
                if (u + kAheadPlace < n) {
                    const int held = m_placeSlots[hashes[size_t(unknown[u + kAheadPlace])] & mask];
                    if (held >= 0) {
                        __builtin_prefetch(&m_placeHash[size_t(held)]);
                        __builtin_prefetch(&m_sorted[size_t(held)]);
                    }
                }
                if (u + kAheadText < n) {
                    const int held = m_placeSlots[hashes[size_t(unknown[u + kAheadText])] & mask];
                    if (held >= 0)
                        __builtin_prefetch(m_sorted[size_t(held)].Text.constData());
                }
                const size_t i = size_t(unknown[u]);
                place[i] = PlaceOf(texts[i], hashes[i]);
            }
        }
        // The names collated ahead serve the rows they were made for.
        std::vector<int> collatedAhead(ahead ? count : 0, -1);
        if (ahead)
            for (size_t n = 0; n < ahead->Names.size(); ++n)
                if (size_t(ahead->Names[n].Of) < count)
                    collatedAhead[size_t(ahead->Names[n].Of)] = int(n);
        std::vector<TName> names;
        names.reserve(unknown.size()); // grown, it would stand twice in memory for a while
        // Each text is collated once (many invoices share a buyer): a row
        // whose text an earlier row has takes that row's place (sameAs).
        size_t slots = 16;
        while (slots < 2 * unknown.size())
            slots *= 2;
        std::vector<int> firstWith(slots, -1); // by hash: the first row of each text
        std::vector<int> sameAs;
        for (const int i : unknown) {
            if (place[size_t(i)] >= 0)
                continue;
            const size_t hash = hashes[size_t(i)];
            size_t at = hash & (slots - 1);
            int same = -1;
            for (; firstWith[at] >= 0; at = (at + 1) & (slots - 1)) {
                const int first = firstWith[at];
                if (hashes[size_t(first)] == hash && texts[size_t(first)] == texts[size_t(i)]) {
                    same = first;
                    break;
                }
            }
            if (same >= 0) {
                if (sameAs.empty())
                    sameAs.assign(count, -1);
                sameAs[size_t(i)] = same;
                texts[size_t(i)] = QString();
                continue;
            }
            firstWith[at] = i;
            if (ahead && collatedAhead[size_t(i)] >= 0) {
                TName &name = ahead->Names[size_t(collatedAhead[size_t(i)])];
                if (name.Text == texts[size_t(i)]) {
                    names.push_back(name);
                    continue;
                }
            }
            if (!Collate(texts[size_t(i)], i, names))
                return false;
        }
        // The names hold the texts they need: the rows' are let go before
        // the names are placed.
        std::vector<QString>().swap(texts);
        std::vector<size_t>().swap(hashes);
        std::vector<int>().swap(firstWith);
        if (!names.empty()) {
            std::vector<char> shown(m_sorted.size(), 0);
            for (const int p : place)
                if (p >= 0)
                    shown[size_t(p)] = 1;
            std::vector<int> newPlace, oldAt;
            Place(std::move(names), count, shown, newPlace, oldAt);
            // A row of a text met before takes the place of that row (set
            // already: it comes first).
            for (size_t i = 0; i < count; ++i)
                place[i] = place[i] >= 0                          ? oldAt[size_t(place[i])]
                           : !sameAs.empty() && sameAs[i] >= 0 ? place[size_t(sameAs[i])]
                                                               : newPlace[i];
        }
    }
    // Each place noted with the body, unless every body noted its own.
    if (!unknown.empty() || takenAhead) {
        for (size_t i = 0; i < count; ++i) {
            if (i + kAheadParty < count)
                __builtin_prefetch(parties[i + kAheadParty]);
            if (i + kAheadBody < count)
                parties[i + kAheadBody]->PrefetchName(0);
            parties[i]->KeepNumber(m_mark, place[i]);
        }
    }
    rank.resize(count);
    for (size_t i = 0; i < count; ++i)
        rank[i] = m_rank[size_t(place[i])];
    ranks = Ranks();
    return true;
}

void TBuyerNameOrder::SortNames(std::vector<TName> &names)
{
    std::sort(names.begin(), names.end(), [](const TName &a, const TName &b) {
        const int c = Compare(a, b);
        return c != 0 ? c < 0 : a.Text < b.Text;
    });
}

void TBuyerNameOrder::CollateAheadWork(TAheadJob &job)
{
    const std::vector<TSharedDane> &parties = job.Parties;
    const size_t count = parties.size();
    // Each text collated once: a party whose text an earlier one has takes
    // that one's place (sameAs).
    size_t slots = 16;
    while (slots < 2 * count)
        slots *= 2;
    std::vector<int> firstWith(slots, -1); // by hash: the first party of each text
    std::vector<size_t> hashOf(count);
    std::vector<int> sameAs(count, -1);
    job.Names.reserve(count);
    std::vector<int> nameOf(count, -1); // of the first party of each text: its name while collated
    for (size_t i = 0; i < count; ++i) {
        if (job.Stop.load(std::memory_order_relaxed))
            return;
        if (i + kAheadBody < count)
            parties[i + kAheadBody].PrefetchName(0);
        for (const auto &[distance, stage] : {std::pair{kAheadTexts, 1}, std::pair{kAheadName, 2}})
            if (i + distance < count)
                parties[i + distance].PrefetchName(stage);
        QString text = BuyerSortText(parties[i]);
        const size_t hash = qHash(text);
        hashOf[i] = hash;
        size_t at = hash & (slots - 1);
        int same = -1;
        for (; firstWith[at] >= 0; at = (at + 1) & (slots - 1)) {
            const int first = firstWith[at];
            if (hashOf[size_t(first)] == hash && job.Names[size_t(nameOf[size_t(first)])].Text == text) {
                same = first;
                break;
            }
        }
        if (same >= 0) {
            sameAs[i] = same;
            continue;
        }
        firstWith[at] = int(i);
        nameOf[i] = int(job.Names.size());
        if (!Collate(text, int(i), job.Names))
            return; // not a plain name: the sort ranks the names as they come
    }
    std::vector<int>().swap(firstWith);
    std::vector<size_t>().swap(hashOf);
    std::vector<int>().swap(nameOf);
    std::vector<TName> &names = job.Names;
    names.shrink_to_fit(); // room was made for a name a party, before equal names were met
    SortNames(names);
    job.Rank.assign(names.size(), 0);
    job.Place.assign(count, -1);
    for (size_t n = 0; n < names.size(); ++n) {
        if (n > 0)
            job.Rank[n] = job.Rank[n - 1] + (Compare(names[n - 1], names[n]) == 0 ? 0 : 1);
        job.Place[size_t(names[n].Of)] = int(n);
    }
    // A party of a text met before takes the place of the first one (set
    // already: it comes first).
    for (size_t i = 0; i < count; ++i)
        if (sameAs[i] >= 0)
            job.Place[i] = job.Place[size_t(sameAs[i])];
    job.Usable = true;
}

void TBuyerNameOrder::Place(std::vector<TName> &&names, size_t count, const std::vector<char> &shown,
                            std::vector<int> &placeOf, std::vector<int> &oldAt)
{
    // In order, each text once (the same text twice is side by side once
    // sorted: equal keys are ordered by the text).
    SortNames(names);
    // Each text once, kept in place (the names are the added ones now).
    std::vector<int> addedOf(count, -1); // each row's text among the added
    size_t kept = 0;
    for (size_t n = 0; n < names.size(); ++n) {
        const int of = names[n].Of;
        if (kept == 0 || names[kept - 1].Text != names[n].Text) {
            if (kept != n)
                names[kept] = std::move(names[n]);
            ++kept;
        }
        addedOf[size_t(of)] = int(kept) - 1;
    }
    names.erase(names.begin() + qsizetype(kept), names.end());
    std::vector<TName> &added = names;
    placeOf.assign(count, -1);
    oldAt.assign(m_sorted.size(), -1);
    if (m_sorted.empty()) {
        // Nothing placed before: the added names are the order.
        m_sorted = std::move(added);
        m_sorted.shrink_to_fit(); // room was made for a name a row, before equal names were met
        Renumber({});
        for (size_t i = 0; i < count; ++i)
            placeOf[i] = addedOf[i];
        return;
    }
    // Merged with the names placed before, which keep no keys: each added
    // name's place among them is found by halving (a few collations a
    // name), unless so many are added that collating the placed names
    // again costs less.
    std::vector<TName> old = std::move(m_sorted);
    const size_t n = old.size();
    if (added.size() * size_t(std::bit_width(n)) > n)
        KeyAgain(old);
    std::vector<size_t> before(added.size()); // how many old names go before each added one
    for (size_t a = 0, from = 0; a < added.size(); ++a) {
        // The first old name after it (an equal one goes before it).
        size_t first = from, left = n - from;
        while (left > 0) {
            const size_t half = left / 2;
            if (!Less(added[a], old[first + half])) {
                first += half + 1;
                left -= half + 1;
            } else {
                left = half;
            }
        }
        before[a] = from = first;
    }
    const size_t shownCount = size_t(std::count(shown.begin(), shown.end(), 1));
    const bool prune = n - shownCount > shownCount + added.size();
    std::vector<int> addedAt(added.size(), -1);
    std::vector<int> oldRank; // by new place: the rank it had, -1 for an added name
    m_sorted.clear();
    m_sorted.reserve((prune ? shownCount : n) + added.size());
    oldRank.reserve(m_sorted.capacity());
    size_t a = 0;
    for (size_t o = 0; o <= n; ++o) {
        for (; a < added.size() && before[a] <= o; ++a) {
            addedAt[a] = int(m_sorted.size());
            m_sorted.push_back(std::move(added[a]));
            oldRank.push_back(-1);
        }
        if (o == n || (prune && !shown[o]))
            continue;
        oldAt[o] = int(m_sorted.size());
        m_sorted.push_back(std::move(old[o]));
        oldRank.push_back(m_rank[o]);
    }
    Renumber(oldRank);
    for (size_t i = 0; i < count; ++i)
        if (addedOf[i] >= 0)
            placeOf[i] = addedAt[size_t(addedOf[i])];
}

void TBuyerNameOrder::Renumber(const std::vector<int> &oldRank)
{
    m_rank.assign(m_sorted.size(), 0);
    // Two names placed before are equal as their ranks were; a name added
    // is compared with its neighbours.
    for (size_t i = 1; i < m_sorted.size(); ++i) {
        const bool bothOld = !oldRank.empty() && oldRank[i - 1] >= 0 && oldRank[i] >= 0;
        const bool equal =
            bothOld ? oldRank[i - 1] == oldRank[i] : Compare(m_sorted[i - 1], m_sorted[i]) == 0;
        m_rank[i] = m_rank[i - 1] + (equal ? 0 : 1);
    }
    Renumbered();
}

void TBuyerNameOrder::Renumbered()
{
    static quint64 marks = 0;
    m_mark = ++marks; // the places noted with the bodies are void
    // The keys served the placing: the order is kept by the ranks, and the
    // next names added are placed among these by their texts. They go a
    // moment after the sort that placed them has shown its list: freeing
    // 100,000 of them takes some 20 ms, no part of the user's wait for it.
    constexpr int kDropAfterMs = 250;
    if (!QCoreApplication::instance()) {
        DropKeys();
    } else if (!m_dropPending) {
        m_dropPending = true;
        QTimer::singleShot(kDropAfterMs, [this] {
            m_dropPending = false;
            DropKeys();
        });
    }
    m_placeSlots.clear();
    m_placeHash.clear();
}

void TBuyerNameOrder::KnowPlaces() { KnowPlacesFor(-1); }

bool TBuyerNameOrder::KnowPlacesFor(qint64 budgetNs)
{
    // Begun anew after each new numbering (Renumbered empties the slots).
    if (m_placeSlots.empty()) {
        size_t slots = 16;
        while (slots < 2 * m_sorted.size())
            slots *= 2;
        m_placeSlots.assign(slots, -1);
        m_placeHash.resize(m_sorted.size());
        m_placesMade = 0;
    }
    const size_t slots = m_placeSlots.size();
    QElapsedTimer timer;
    timer.start();
    constexpr size_t kBetweenLooks = 1024; // names between looks at the clock
    while (m_placesMade < m_sorted.size()) {
        const size_t upTo = std::min(m_sorted.size(), m_placesMade + kBetweenLooks);
        for (; m_placesMade < upTo; ++m_placesMade) {
            const size_t i = m_placesMade;
            const size_t hash = qHash(m_sorted[i].Text);
            m_placeHash[i] = hash;
            size_t at = hash & (slots - 1);
            while (m_placeSlots[at] >= 0)
                at = (at + 1) & (slots - 1);
            m_placeSlots[at] = int(i);
        }
        if (budgetNs >= 0 && m_placesMade < m_sorted.size() && timer.nsecsElapsed() >= budgetNs)
            return false;
    }
    return true;
}

int TBuyerNameOrder::PlaceOfText(const QString &text)
{
    if (m_sorted.empty())
        return -1;
    KnowPlaces();
    return PlaceOf(text, qHash(text));
}

int TBuyerNameOrder::PlaceOf(const QString &text, size_t hash) const
{
    const size_t mask = m_placeSlots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const int place = m_placeSlots[at];
        if (place < 0 || (m_placeHash[size_t(place)] == hash && m_sorted[size_t(place)].Text == text))
            return place;
    }
}

TBuyerNamePrep::TBuyerNamePrep(std::vector<TSharedDane> parties) : m_parties(std::move(parties))
{
    m_ahead.Texts.resize(m_parties.size());
    m_ahead.Places.assign(m_parties.size(), -1);
    m_ahead.PlacesMark = TBuyerNameOrder::Instance().Mark();
}

bool TBuyerNamePrep::Step(qint64 budgetNs)
{
    QElapsedTimer timer;
    timer.start();
    TBuyerNameOrder &order = TBuyerNameOrder::Instance();
    constexpr size_t kBetweenLooks = 256; // names collated between looks at the clock
    // A sort placed names between two steps: the places found before are void.
    if (m_ahead.PlacesMark != order.Mark()) {
        std::fill(m_ahead.Places.begin(), m_ahead.Places.end(), -1);
        m_ahead.PlacesMark = order.Mark();
    }
    if (!order.KnowPlacesFor(budgetNs))
        return false;
    while (m_next < m_parties.size()) {
        const size_t upTo = std::min(m_parties.size(), m_next + kBetweenLooks);
        for (; m_next < upTo; ++m_next) {
            const TSharedDane &party = m_parties[m_next];
            if (order.RankOf(party) >= 0)
                continue;
            QString &text = m_ahead.Texts[m_next];
            text = BuyerSortText(party);
            // A name placed before (the file read anew) is looked up, not
            // collated again, and its place kept for the placing at the end
            // (looked up there, 100,000 rows held the window for tens of
            // ms); nor is a name collated for an earlier row (a sort takes
            // that row's name for every row of the same text).
            if (const int place = order.PlaceOfText(text); place >= 0) {
                m_ahead.Places[m_next] = place;
                continue;
            }
            if (m_collated.contains(text))
                continue;
            m_collated.insert(text);
            if (!TBuyerNameOrder::Collate(text, int(m_next), m_ahead.Names))
                return true; // a sort ranks these names as they come
        }
        if (timer.nsecsElapsed() >= budgetNs)
            return false;
    }
    // Placed in one step: the order is whole between any two events.
    std::vector<const TSharedDane *> parties;
    parties.reserve(m_parties.size());
    for (const TSharedDane &party : m_parties)
        parties.push_back(&party);
    std::vector<int> rank;
    int ranks = 0;
    order.Rank(parties, rank, ranks, &m_ahead);
    return true;
}
