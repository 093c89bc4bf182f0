// Service orders at size. Prints, one figure a line (median of 5 runs):
//   - the bulk move of old finished orders: 50,000 orders of 2 lines, 40,000
//     of them finished and older than 90 days, moved into an archive of
//     10,000, the saves left out (target: under 200 ms).
#include "core/Dates.h"
#include "core/Options.h"
#include "data/ClassRegistry.h"
#include "data/VqxList.h"
#include "documents/TowaryItem.h"
#include "modules/ZlecenieSerwisowe.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock is not moved by changes of the system time, so a run cannot come out negative.
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Uses no random numbers: the same arguments give the same order, which lets the main function
// check exact counts after the move.
TZlecenieSerwisowe *NewOrder(int number, TDateTime date, bool finished)
{
    auto *o = new TZlecenieSerwisowe;
    o->SetNumber(QStringLiteral("%1/2007").arg(number));
    o->SetEquipmentName(QStringLiteral("Pralka"));
    o->SetOrderDate(date);
    o->SetFinished(finished);
    o->Klient.Nazwa = QStringLiteral("Klient %1").arg(number);
    for (int l = 0; l < 2; ++l) {
        auto *line = new TTowaryItem;
        line->SetName(QStringLiteral("Pozycja %1").arg(l));
        line->SetPrice(Money::FromInteger(10 + l));
        line->SetQuantity(Money::FromInteger(1));
        (l ? o->Czesci() : o->Uslugi()).AddRaw(line);
    }
    return o;
}

void Fill(tVqxList &main, tVqxList &archive)
{
    const TDateTime today = EncodeDate(2007, 6, 14);
    for (int i = 0; i < 50000; ++i) {
        // Old orders lie 101 to 399 days back and the others 0 to 75, so none is near the 90-day
        // limit. Every second recent order is finished as well (i = 5 is, i = 10 is not), which
        // checks that being finished is not enough to be moved.
        const bool old = i % 5 != 0; // 4 of 5
        main.AddRaw(NewOrder(i + 1, old ? today - 100 - i % 300 : today - i % 80, old || i % 2));
    }
    for (int i = 0; i < 10000; ++i)
        archive.AddRaw(NewOrder(100000 + i, today - 400, true));
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    QCoreApplication app(argc, argv);
    ResetOpcjeToDefaults();
    RegisterListClasses();
    std::vector<double> runs;
    qsizetype moved = 0;
    for (int run = 0; run < 5; ++run) {
        // The move changes both lists, so each run fills new ones, outside the timed part.
        tVqxList main, archive;
        Fill(main, archive);
        const auto start = Clock::now();
        moved = MoveOldServiceOrders(main, archive, EncodeDate(2007, 6, 14));
        runs.push_back(Seconds(start));
        // Of 50,000 orders 40,000 must go, leaving 10,000, and the archive grows from 10,000 to
        // 50,000. A mismatch is printed but does not stop the run.
        if (moved != 40000 || main.RawCount() != 10000 || archive.RawCount() != 50000)
            std::printf("wrong move: %lld moved\n", static_cast<long long>(moved));
    }
    std::sort(runs.begin(), runs.end());
    std::printf("bulk archive of 50,000 service orders moving %lld: %.1f ms (median of 5; target < 200 ms)\n",
                static_cast<long long>(moved), runs[runs.size() / 2] * 1000);
    return 0;
}
