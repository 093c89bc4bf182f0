// The car workshop at size. Prints, one figure a line (medians of a few runs):
//   - the repair history of one car over 50,000 orders (target: under 30 ms);
//   - copying the cars of 50,000 orders with 10,000 registrations into an
//     empty car base (target: under 0.5 s).
#include "BenchDocumentLists.h"
#include "BenchParties.h"
#include "core/Dates.h"
#include "data/VqxList.h"
#include "documents/TowaryItem.h"
#include "modules/Warsztat.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QDateTime>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Sorts a copy. The run counts used here, 7 and 3, are odd, so the element taken is the true
// middle one.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Cars 0 to 9999 become WA 10000 to WA 19999. The equal length means no registration is the
// beginning of another.
QString Registration(int car) { return QStringLiteral("WA %1").arg(10000 + car); }

// Everything that describes the car is derived from its number, so all orders of one car agree on
// make, model and both numbers. Only the labour price, 50 to 249, is random.
TZlecenieWarsztatowe *NewOrder(std::mt19937 &rng, int number, int car, const TDane &client)
{
    auto *order = new TZlecenieWarsztatowe;
    order->SetNumber(QStringLiteral("%1/2007").arg(number));
    order->SetRegistration(Registration(car));
    order->SetMake(QStringLiteral("Marka %1").arg(car % 40));
    order->SetModel(QStringLiteral("Model %1").arg(car % 7));
    order->SetEngineNumber(QStringLiteral("SIL%1").arg(car));
    order->SetBodyNumber(QStringLiteral("VIN%1").arg(car));
    // The day runs from 1 to 28, so it is valid in every month, February included. Order 50000
    // falls on 21 September: 50000 % 12 is 8 and 50000 % 28 is 20.
    order->SetOrderDate(EncodeDate(2007, 1 + number % 12, 1 + number % 28));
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetOpcjeToDefaults();
    // Declared before the workshop is started and destroyed at the end of the function, after
    // FreeWorkshop has run.
    TBenchDocumentLists lists;
    StartWorkshop();
    SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(9, 0)));
    std::mt19937 rng(44);

    // A pool of 1,000 clients shared by the orders, which saves making a contractor for each of
    // the 50,000.
    std::vector<TDane> clients;
    for (int i = 0; i < 1000; ++i) {
        std::unique_ptr<tVqxItem> party(bench::NewContractor(rng, i));
        clients.push_back(party->Dane);
    }
    tVqxList &orders = *WorkshopOrdersList();
    orders.Count();
    for (int i = 0; i < 50000; ++i) {
        // The client follows from the car, so a car keeps one client in all its orders; client 234
        // has cars 234, 1234, 2234 and so on. A car gets five orders on average, and about 67 of
        // the 10,000 numbers can be expected to come up in none.
        const int car = int(rng() % 10000);
        orders.AddRaw(NewOrder(rng, i + 1, car, clients[size_t(car % 1000)]));
    }

    tVqxList &cars = *WorkshopCarsList();
    cars.Count();
    auto *car = new TSamochodWarsztatowy;
    // The registration, body and engine numbers must match what NewOrder writes for car 1234, or
    // the history would find nothing.
    car->SetRegistrationNumber(Registration(1234));
    car->SetBodyNumber(QStringLiteral("VIN1234"));
    car->SetEngineNumber(QStringLiteral("SIL1234"));
    cars.AddRaw(car);
    std::vector<double> histories;
    qsizetype found = 0;
    for (int run = 0; run < 7; ++run) {
        const auto start = Clock::now();
        const QList<TZlecenieWarsztatowe *> history = RepairHistory(*car);
        // The HTML description of each order found is part of the timed work, not just the search.
        QStringList lines;
        for (const TZlecenieWarsztatowe *order : history)
            lines << order->OpisHtmlDoListy();
        histories.push_back(Seconds(start));
        found = lines.size();
    }
    std::printf("repair history of one car over 50,000 orders (%lld found): %.1f ms (median of 7; target < 30 ms)\n",
                static_cast<long long>(found), Median(histories) * 1000);

    std::vector<double> copies;
    int added = 0;
    for (int run = 0; run < 3; ++run) {
        // Empties the base before each run, outside the timing, so that each copy starts from
        // nothing. The car used for the history goes too, so its pointer must not be used from
        // here on.
        cars.FreeItems();
        const auto start = Clock::now();
        added = CopyWorkshopCarsFromOrders(false);
        copies.push_back(Seconds(start));
    }
    std::printf("copy cars of 50,000 orders into an empty base (%d added): %.0f ms (median of 3; target < 500 ms)\n",
                added, Median(copies) * 1000);
    cars.FreeItems();
    orders.FreeItems();
    FreeWorkshop();
    return 0;
}
