#pragma once
// The order of the buyers' names as the invoices grid sorts their cells,
// kept for the process: a sort by buyer after the listing was made again, or
// in a module opened again, looks each name's place up instead of collating
// 100,000 names anew. A name not placed yet is collated and merged in;
// places of names no listing shows any more are dropped once they outnumber
// those shown. Only names the grid compares by their Polish collation alone
// are placed (no date, whole number, amount or document number among them,
// which the grid compares by their values): the order of a part of the
// names is then the order of all of them, whatever else was placed.
//
// Each buyer's place is noted with its party's body (TSharedDane::KeepNumber)
// under the placing it belongs to, so a later sort reads no name at all.
#include "data/SharedParty.h"

#include <QCollatorSortKey>
#include <QSet>
#include <QString>

#include <memory>
#include <thread>
#include <vector>

// The sort text of a buyer's cell (its first line, as the grid sorts it).
QString BuyerSortText(const TSharedDane &party);

class TBuyerNameOrder {
public:
    // The one order of the process.
    static TBuyerNameOrder &Instance();
    ~TBuyerNameOrder();

    // The names of many buyers (the invoices of a file just read) collated
    // and put in order on a thread of their own while the program goes on,
    // when the order holds no names yet: the first sort by buyer then finds
    // them placed and looks each buyer's place up. Nothing starts when names
    // are placed already (a file read anew: its names are mostly known) or
    // the parties are none. The parties are held until the names are taken
    // in; a record given out to be changed is left to the sort.
    // A collation still at work for names given before is stopped, never
    // waited for: its thread is joined from the event loop once it has ended.
    void CollateAhead(std::vector<TSharedDane> parties);
    // Whether names collated ahead wait to be taken in (the thread may still
    // be at work).
    bool AheadPending() const { return m_ahead != nullptr; }
    // Takes the names collated ahead in, when the thread is done (or waits
    // for it with wait); a sort does this first. True when none wait any
    // more.
    bool TakeAhead(bool wait);
    // A test holds the names being collated ahead unfinished (the thread
    // done but for its end) until it lets them go with false; a wait for
    // them whole (TakeAhead(true)) lets them go itself and is counted
    // (AheadWaitsWhole: waits that found the thread still at work).
    static void HoldAheadForTests(bool hold);
    static int AheadWaitsWhole();

    // A name collated, not placed yet.
    struct TName {
        QString Text; // the sort text as given
        QCollatorSortKey Key;
        int Of = -1;  // while being placed: the row whose name it is
        bool Empty;   // no text once markup is dropped: before every other
        bool Keyed = true; // false once placed: Key is then no key of the text
    };
    // What was worked out ahead for the rows (TBuyerNamePrep): each row's
    // sort text (empty: not made), the names collated (Of: their rows), and
    // each row's place among the names placed when its text was found there
    // (-1: not found), good while the places are numbered as then (Mark).
    struct TAhead {
        std::vector<QString> Texts;
        std::vector<TName> Names;
        std::vector<int> Places;
        quint64 PlacesMark = 0;
    };

    // The rank of each row's buyer (parties, one a row) into rank, equal
    // names sharing one, and the number of ranks; false when a name is not
    // a plain name (nothing is placed then). Each buyer's place is noted with
    // its party's body, so the next sort reads no name of a buyer noted.
    bool Rank(const std::vector<const TSharedDane *> &parties, std::vector<int> &rank, int &ranks,
              TAhead *ahead = nullptr);
    int Ranks() const { return m_rank.empty() ? 0 : m_rank.back() + 1; }
    // The rank of a party's name when its body was noted since the names
    // were last placed; -1 when not (or the record was given out to be
    // changed: its name may have changed since).
    int RankOf(const TSharedDane &party) const
    {
        const int place = party.KeptNumber(m_mark);
        return place >= 0 ? m_rank[size_t(place)] : -1;
    }

    // The place of a sort text in the order (-1: not placed), good while
    // the places are numbered as now.
    int PlaceOfText(const QString &text);
    // The look-up of the placed names by their texts (PlaceOfText) made a
    // part at a time for about budgetNs: true once it is whole (made for
    // 100,000 names at once, it held the window for tens of ms on a busy
    // machine).
    bool KnowPlacesFor(qint64 budgetNs);
    // Changes whenever the places are numbered anew.
    quint64 Mark() const { return m_mark; }
    // Whether the keys of the last placing are still to be dropped (from the
    // event loop, a moment after it).
    bool KeysToDrop() const { return m_dropPending; }

    // The name of a sort text collated into names; false when it is not a
    // plain name.
    static bool Collate(const QString &text, int of, std::vector<TName> &names);

private:
    struct TAheadJob;
    // The thread's work: each party's sort text, its name collated once a
    // text, the names in order and ranked, each party's place among them.
    static void CollateAheadWork(TAheadJob &job);
    void LookForAheadLater();
    // Joins the threads of stopped collations that have ended and lets their
    // jobs go; true when none is left.
    bool LetStoppedGo();
    static void SortNames(std::vector<TName> &names);
    static int Compare(const TName &a, const TName &b);
    static bool Less(const TName &a, const TName &b) { return Compare(a, b) < 0; }
    // Places the names (each text once) among those placed before: the new
    // place of each row's name by its Of (count rows), and of each old place
    // (oldAt); places of texts no row shows (shown) are dropped once they
    // outnumber those shown. The places are numbered anew.
    void Place(std::vector<TName> &&names, size_t count, const std::vector<char> &shown, std::vector<int> &placeOf,
               std::vector<int> &oldAt);
    // Ranks the names in their order: oldRank (by place, empty for none)
    // gives the rank each had before, -1 for a name added. Then the keys are
    // dropped (DropKeys, from the event loop): 100,000 of them would hold
    // some 8 MB for the whole run.
    void Renumber(const std::vector<int> &oldRank);
    // What follows a new numbering of the places (m_rank made): the places
    // noted before are void, the keys dropped a moment later.
    void Renumbered();
    void DropKeys();
    static void KeyAgain(std::vector<TName> &names);
    void KnowPlaces();

    std::vector<TName> m_sorted; // in the grid's order
    std::vector<int> m_rank;     // by place in m_sorted
    // A text's place in m_sorted, once known (KnowPlaces): open addressing
    // over the texts' hashes (each slot a place, or -1), so that a sort's
    // look-ups are fetched ahead of their turn. -1 when it has none.
    int PlaceOf(const QString &text, size_t hash) const;
    std::vector<int> m_placeSlots;
    std::vector<size_t> m_placeHash; // by place
    size_t m_placesMade = 0; // of m_sorted put in m_placeSlots so far
    bool m_dropPending = false; // DropKeys is to come
    quint64 m_mark = 0; // under which the bodies' places are noted
    std::unique_ptr<TAheadJob> m_ahead; // names being collated ahead
    std::thread m_aheadThread;
    // Collations stopped for a newer one, until their threads end.
    struct TStopped {
        std::unique_ptr<TAheadJob> Job;
        std::thread Thread;
    };
    std::vector<TStopped> m_stopped;
    bool m_looking = false; // LookForAheadLater's look is to come
};

// The buyers of a listing whose names are not placed yet, collated a slice
// at a time while the program waits for the user, and then placed in the
// order: the first sort by buyer after the listing finds each buyer ranked.
// The parties are held, so their names stay as they were when taken.
class TBuyerNamePrep {
public:
    explicit TBuyerNamePrep(std::vector<TSharedDane> parties);
    // Works until budgetNs has passed; true when the work is done (the
    // names placed and each party's place noted, or a name found that is
    // not a plain name, which a sort ranks as it comes).
    bool Step(qint64 budgetNs);

private:
    std::vector<TSharedDane> m_parties;
    TBuyerNameOrder::TAhead m_ahead;
    QSet<QString> m_collated; // the texts of m_ahead.Names
    size_t m_next = 0;
};
