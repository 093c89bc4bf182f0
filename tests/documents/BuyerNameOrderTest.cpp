#include "documents/BuyerNameOrder.h"

#include "core/TextCase.h"
#include "core/Dane.h"

#include "support/EventWait.h"
#include "support/FreshCopy.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

std::vector<TSharedDane> BuyersNamed(const QStringList &names)
{
    std::vector<TSharedDane> buyers;
    for (const QString &name : names) {
        TDane buyer;
        buyer.Firma = buyer.Nazwa = name;
        buyers.emplace_back(std::move(buyer));
    }
    return buyers;
}

// The buyers ranked, and their ranks checked against the Polish order of
// their names: one rank a name, in that order.
::testing::AssertionResult RankedInPolishOrder(const std::vector<TSharedDane> &buyers)
{
    // The keys of the names placed before dropped first.
    if (!WaitInEventLoop([] { return !TBuyerNameOrder::Instance().KeysToDrop(); }))
        return ::testing::AssertionFailure() << "the keys of the last placing were never dropped";
    std::vector<const TSharedDane *> parties;
    for (const TSharedDane &buyer : buyers)
        parties.push_back(&buyer);
    std::vector<int> rank;
    int ranks = 0;
    if (!TBuyerNameOrder::Instance().Rank(parties, rank, ranks))
        return ::testing::AssertionFailure() << "not ranked";
    std::vector<size_t> rows(buyers.size());
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), [&](size_t a, size_t b) { return rank[a] < rank[b]; });
    for (size_t i = 1; i < rows.size(); ++i) {
        const QString &before = buyers[rows[i - 1]]->Firma, &after = buyers[rows[i]]->Firma;
        const int order = ComparePolish(before, after);
        const bool sameRank = rank[rows[i - 1]] == rank[rows[i]];
        if (sameRank ? order != 0 : order >= 0)
            return ::testing::AssertionFailure() << before.toStdString() << " (rank " << rank[rows[i - 1]] << ") and "
                                                 << after.toStdString() << " (rank " << rank[rows[i]] << ")";
    }
    if (!rows.empty() && rank[rows.back()] >= ranks)
        return ::testing::AssertionFailure() << "a rank past the count " << ranks;
    return ::testing::AssertionSuccess();
}

QStringList Names(const QStringList &stems, int count, int step)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << stems[i % stems.size()] + u' ' + QString::number(i * step % 101);
    return names;
}

} // namespace

// Placed names keep no collation keys: names added later take their places
// among them by their texts, a few at a time (each found by halving) or
// many at once (the placed ones collated again). By every road the ranks
// are the Polish order of the names, equal names sharing one (names of
// diacritics, cases and digits, many repeated).
TEST(BuyerNameOrder, NamesAddedFewOrManyTakeThePlacesOfTheirPolishOrder)
{
    const QStringList stems{u"Łąka"_qs, u"laka"_qs, u"Śruba"_qs, u"sruba"_qs, u"Zakład"_qs, u"ab"_qs, u"Ąb"_qs};
    QStringList names = Names(stems, 300, 37);
    const std::vector<TSharedDane> first = BuyersNamed(names);
    EXPECT_TRUE(RankedInPolishOrder(first)) << "the first placing";

    names << u"Aaa"_qs << u"Żuk nowy"_qs << u"Mą"_qs << u"łąka 5"_qs;
    EXPECT_TRUE(RankedInPolishOrder(BuyersNamed(names))) << "a few names added";

    QStringList many = Names({u"Źródło"_qs, u"Ćma"_qs, u"źródło"_qs, u"Łąki"_qs}, 400, 13);
    many << names.mid(0, 50);
    EXPECT_TRUE(RankedInPolishOrder(BuyersNamed(many))) << "many names added";

    // The first buyers again: their bodies noted their places before the
    // others were added and renumbered.
    EXPECT_TRUE(RankedInPolishOrder(first)) << "the first buyers again";
}

// Names collated ahead on their own thread (an order that holds none yet, as
// in a program started afresh) give
// each buyer its place in the Polish order: letters of their own after their
// base letters ("Ł" after "L", "Ż" after "Ź" after "Z"), lower case before
// upper, punctuation before letters, digits as characters, one rank a name
// (the same name twice shares one); the buyers' places are noted, so a sort
// looks them up.
TEST(BuyerNameOrder, NamesCollatedAheadTakeTheirPolishOrder)
{
    if (RanInAFreshCopy(TBuyerNameOrder::Instance().Ranks() == 0 && !TBuyerNameOrder::Instance().AheadPending()))
        return;
    // In their order.
    const QStringList ordered{u"„Żuraw” Sp. z o.o."_qs,
                              u"adam"_qs,
                              u"Adam"_qs,
                              u"Azot"_qs,
                              u"Ącki"_qs,
                              u"Cyran"_qs,
                              u"Czarny"_qs,
                              u"Ćma"_qs,
                              u"Lublin"_qs,
                              u"Lwów"_qs,
                              u"Łódź"_qs,
                              u"Mazur"_qs,
                              u"Ozon"_qs,
                              u"Ósma"_qs,
                              u"Szymański"_qs,
                              u"Śląsk"_qs,
                              u"Zakład 10"_qs,
                              u"Zakład 9"_qs,
                              u"Zzz"_qs,
                              u"Źródło"_qs,
                              u"Żaba"_qs};
    for (qsizetype i = 1; i < ordered.size(); ++i)
        ASSERT_LT(ComparePolish(ordered[i - 1], ordered[i]), 0) << ordered[i].toStdString();
    // Given out of order, two of them twice (as two bodies of one name).
    QStringList given;
    for (int i = 0; i < ordered.size(); ++i)
        given << ordered[(i * 8) % ordered.size()];
    given << u"Łódź"_qs << u"adam"_qs;
    const std::vector<TSharedDane> buyers = BuyersNamed(given);

    TBuyerNameOrder &order = TBuyerNameOrder::Instance();
    order.CollateAhead(buyers);
    ASSERT_TRUE(order.AheadPending()) << "nothing collated ahead";
    WaitInEventLoop([&] { return !order.AheadPending(); }); // taken in from the event loop
    ASSERT_FALSE(order.AheadPending());
    for (qsizetype i = 0; i < given.size(); ++i)
        EXPECT_EQ(order.RankOf(buyers[size_t(i)]), ordered.indexOf(given[i])) << given[i].toStdString();

    // A sort finds them placed and ranks them as the Polish collation does.
    EXPECT_TRUE(RankedInPolishOrder(buyers));
}

// A list read again while the names of the one read before are still being
// collated (the first seconds after a start, longer on a busy machine): the
// old collation is stopped, never waited for, and the new list's names are
// the ones placed.
TEST(BuyerNameOrder, ANewCollationStopsTheOldOneWithoutWaitingForIt)
{
    if (RanInAFreshCopy(TBuyerNameOrder::Instance().Ranks() == 0 && !TBuyerNameOrder::Instance().AheadPending()))
        return;
    TBuyerNameOrder &order = TBuyerNameOrder::Instance();
    const std::vector<TSharedDane> before = BuyersNamed(Names({u"Żaba"_qs, u"Łąka"_qs, u"Ćma"_qs}, 200, 7));
    const QStringList newNames{u"Zakład"_qs, u"Adam"_qs, u"Łódź"_qs, u"Lwów"_qs};
    const std::vector<TSharedDane> now = BuyersNamed(newNames);

    // The old collation held unfinished, as a slow thread would be.
    TBuyerNameOrder::HoldAheadForTests(true);
    struct TLetGo {
        ~TLetGo() { TBuyerNameOrder::HoldAheadForTests(false); }
    } letGo;
    order.CollateAhead(before);
    ASSERT_TRUE(order.AheadPending());
    const int waitsWhole = TBuyerNameOrder::AheadWaitsWhole();
    order.CollateAhead(now);
    EXPECT_EQ(TBuyerNameOrder::AheadWaitsWhole(), waitsWhole) << "the new read waited for the old collation";

    TBuyerNameOrder::HoldAheadForTests(false);
    ASSERT_TRUE(WaitInEventLoop([&] { return !order.AheadPending(); }));
    const QStringList ordered{u"Adam"_qs, u"Lwów"_qs, u"Łódź"_qs, u"Zakład"_qs};
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(order.RankOf(now[i]), ordered.indexOf(newNames[qsizetype(i)])) << newNames[qsizetype(i)].toStdString();
    EXPECT_EQ(order.RankOf(before.front()), -1) << "the stopped collation's names were placed";
}

// The names of a list read anew (new bodies, names placed before) looked up
// a step at a time before the first sort, their places kept for the placing
// at the end; a sort that places other names between two steps numbers the
// places anew, and the places found before it are not taken: every buyer
// ends ranked in the Polish order.
TEST(BuyerNameOrder, PlacesFoundAheadGoWhenASortNumbersThePlacesAnew)
{
    // More names than a step looks up or makes its look-up of at once.
    QStringList names;
    for (int i = 0; i < 3000; ++i)
        names << QStringList{u"Łąka"_qs, u"laka"_qs, u"Śruba"_qs, u"Zakład"_qs, u"Ąb"_qs}[i % 5] + u' ' + QString::number(i * 7919 % 3001);
    ASSERT_TRUE(RankedInPolishOrder(BuyersNamed(names))) << "the first placing";

    // Read anew twice: the steps' places taken as they are, then after a
    // sort between two steps.
    for (const bool sortBetween : {false, true}) {
        const std::vector<TSharedDane> readAnew = BuyersNamed(names);
        TBuyerNamePrep prep(readAnew);
        ASSERT_FALSE(prep.Step(0)) << "the first step looked up every name";
        // Names that come before most of the others: every later place moves.
        if (sortBetween) {
            EXPECT_TRUE(RankedInPolishOrder(BuyersNamed({u"Aaa"_qs, u"Ąa"_qs, u"ab"_qs, u"Bąk"_qs, u"Łabędź"_qs})));
        }
        while (!prep.Step(0)) {
        }
        for (size_t i = 0; i < readAnew.size(); ++i)
            ASSERT_GE(TBuyerNameOrder::Instance().RankOf(readAnew[i]), 0)
                << "not noted: " << names[qsizetype(i)].toStdString() << (sortBetween ? ", a sort between" : "");
        EXPECT_TRUE(RankedInPolishOrder(readAnew)) << "the buyers the steps placed" << (sortBetween ? ", a sort between" : "");
    }
}
