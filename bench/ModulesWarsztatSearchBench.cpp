// The workshop module at size: the refresh of the orders module (search with
// a client text over the orders and the archive, then the grid filled) over
// 50,000 orders and 50,000 archived ones. Prints one figure a line (median of
// a few runs; target under 300 ms on one core).
#include "BenchDocumentLists.h"
#include "BenchParties.h"
#include "core/Dates.h"
#include "data/VqxList.h"
#include "documents/TowaryItem.h"
#include "modules/ModulWarsztat.h"
#include "modules/Warsztat.h"
#include "platform/Clock.h"
#include "ui/VqxGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so setting the system time during a run does not disturb the
// figure.
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Works on a copy and expects at least one value; five runs give index 2, the middle one.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Draws the car first and the labour price second. The same car number gives the same
// registration, make, model and mechanic, but the client comes from the caller, so one car may
// appear with several clients.
TZlecenieWarsztatowe *NewOrder(std::mt19937 &rng, int number, const TDane &client)
{
    const int car = int(rng() % 10000);
    auto *order = new TZlecenieWarsztatowe;
    order->SetNumber(QStringLiteral("%1/2007").arg(number));
    order->SetRegistration(QStringLiteral("WA %1").arg(10000 + car));
    order->SetMake(QStringLiteral("Marka %1").arg(car % 40));
    order->SetModel(QStringLiteral("Model %1").arg(car % 7));
    order->SetEngineNumber(QStringLiteral("SIL%1").arg(car));
    order->SetBodyNumber(QStringLiteral("VIN%1").arg(car));
    order->SetFault(QStringLiteral("Stuki w zawieszeniu"));
    order->SetMechanic(QStringLiteral("Mechanik %1").arg(car % 5));
    order->SetOrderDate(EncodeDate(2007, 1 + number % 12, 1 + number % 28));
    // Seven days are added to the date value, not to the day number, so the deadline may pass the
    // end of a month: 28 January gives 4 February.
    order->SetDeadline(EncodeDate(2007, 1 + number % 12, 1 + number % 28) + 7);
    // Every third order is finished, in the orders and in the archive alike, as the mark depends
    // on the number alone.
    order->SetBBool(warsztat::zZakonczone, number % 3 == 0);
    order->Dane = client;
    auto *line = new TTowaryItem;
    line->SetIsService(true);
    line->SetName(QStringLiteral("Robocizna"));
    line->SetPrice(Money::FromInteger(50 + int(rng() % 200)));
    line->SetVatRate(Money::FromInteger(22));
    line->SetQuantity(Money::FromInteger(1));
    order->Uslugi().AddRaw(line);
    return order;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    // Needed ahead of the QApplication constructor, where Qt chooses the platform; a platform set
    // by the user wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetOpcjeToDefaults();
    TBenchDocumentLists lists;
    StartWorkshop();
    SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(9, 0)));
    std::mt19937 rng(42);

    // Orders copy their client from this pool. With 100,000 orders over 1,000 clients, each client
    // has about 50 orders in either list.
    std::vector<TDane> clients;
    for (int i = 0; i < 1000; ++i) {
        std::unique_ptr<tVqxItem> party(bench::NewContractor(rng, i));
        clients.push_back(party->Dane);
    }
    tVqxList &orders = *WorkshopOrdersList();
    tVqxList &archive = *WorkshopArchiveList();
    orders.Count();
    archive.Count();
    for (int i = 0; i < 50000; ++i) {
        // The client is drawn while the arguments are evaluated, before NewOrder draws the car and
        // the price. The two lists are filled in turn from one generator, so changing the draws
        // for one also changes the other.
        orders.AddRaw(NewOrder(rng, i + 1, clients[size_t(rng() % clients.size())]));
        archive.AddRaw(NewOrder(rng, 50001 + i, clients[size_t(rng() % clients.size())]));
    }

    qsizetype rows = 0;
    std::vector<double> runs;
    {
        // The module goes out of scope before the orders and the archive are freed below.
        TeModulWarsztat m;
        m.resize(1200, 800);
        m.cbArchiwumTez->setChecked(true);
        m.show();
        // The text is the name of a client in the pool, so the search has orders to find: about
        // 100 over both lists, and more if other clients' names match it too.
        m.eKlient->setText(clients[17].Nazwa);
        for (int run = 0; run < 5; ++run) {
            const auto start = Clock::now();
            m.RefreshList();
            runs.push_back(Seconds(start));
            // Kept from the last run; two rows of the grid are left out of the count. Reading it
            // comes after the time is taken.
            rows = m.sg->RowCount() - 2;
        }
        m.hide();
    }
    std::printf("workshop module refresh, client text and archive on, 50,000 + 50,000 orders (%lld rows): %.0f ms "
                "(median of 5; target < 300 ms)\n",
                static_cast<long long>(rows), Median(runs) * 1000);
    // Emptied while the workshop still holds the lists; the references must not be used after
    // FreeWorkshop.
    orders.FreeItems();
    archive.FreeItems();
    FreeWorkshop();
    return 0;
}
