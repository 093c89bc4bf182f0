// The mileage log at full size: 20 cars with 40 trips and 8 costs in every
// month of 2002 to 2010. Prints, one figure a line:
//   - the file's size, and load and save throughput through real files
//     (medians of several runs);
//   - the year settlement of a car with 500 trips and 50 costs a month;
//   - the heap a car without entries takes after a load, against its
//     stored record.
#include "BenchFileLoad.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "modules/Samochod.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {

using bench::HeapBytes;
using bench::LoadSeconds;
using bench::Median;
using bench::Seconds;
using bench::ThreadSeconds;
using Clock = std::chrono::steady_clock;

// Builds one car in memory and hands it to the caller; only the months from firstYear to lastYear
// get entries. When lastYear is before firstYear the year loop never runs, leaving a car with its
// header fields alone, which is how the last measurement gets its cars without entries.
std::unique_ptr<TSamochod> MakeCar(int number, int firstYear, int lastYear, int trips, int costs)
{
    auto car = std::make_unique<TSamochod>();
    car->SetName(QStringLiteral(u"Samochód służbowy %1").arg(number));
    car->SetRegistrationNumber(QStringLiteral("WX %1").arg(10000 + number));
    car->SetMakeAndModel(QStringLiteral("Fiat Punto"));
    car->SetMileageRate(Money::FromUnits(8358));
    car->Dane.Nazwa = car->Dane.Firma = QStringLiteral(u"Przedsiębiorstwo Handlowo-Usługowe %1").arg(number);
    car->Dane.ID = QStringLiteral("PHU%1").arg(number);
    car->Dane.Miasto = QStringLiteral("Warszawa");
    for (int y = firstYear; y <= lastYear; ++y)
        for (int m = 1; m <= 12; ++m) {
            const TCarMonth month = CarMonth(*car, y, m);
            for (int i = 0; i < trips; ++i) {
                auto *trip = new TWpisPrzebiegu;
                trip->SetName(QStringLiteral("Wyjazd do klienta"));
                trip->SetDeparture(QStringLiteral("Warszawa"));
                trip->SetDestination(QStringLiteral(u"Łódź"));
                trip->SetPurpose(QStringLiteral("Spotkanie handlowe"));
                // The day wraps after 28, so it exists in February too: of 40 trips the one with i
                // = 28 falls on day 1 again and the last, i = 39, on day 12.
                trip->SetEntryDate(EncodeDate(y, m, 1 + i % 28));
                trip->SetDistance(10 + i);
                trip->SetRate(Money::FromUnits(8358));
                // The amount is worked out here as rate units times distance, so it must follow
                // the two lines above: for i = 5 the distance is 15 and the amount 8358 * 15 =
                // 125370 units.
                trip->SetAmount(Money::FromUnits(8358 * (10 + i)));
                month.Trips().AddRaw(trip);
            }
            for (int i = 0; i < costs; ++i) {
                auto *cost = new TKosztSamochodu;
                cost->SetName(QStringLiteral("Paliwo"));
                // Index, month and year together keep the number unique within a car: the first
                // cost of March 2005 is FV/1/3/2005.
                cost->SetDocument(QStringLiteral("FV/%1/%2/%3").arg(i + 1).arg(m).arg(y));
                cost->SetSeller(QStringLiteral("Stacja paliw"));
                cost->SetEntryDate(EncodeDate(y, m, 1 + i * 3));
                cost->SetAmount(Money::FromUnits(2000000 + i * 10000));
                month.Costs().AddRaw(cost);
            }
        }
    return car;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    QCoreApplication app(argc, argv);
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    RegisterCarClasses();
    QTemporaryDir dir;
    // Both file measurements use this path, one after the other; the later one saves its own list
    // here before it asks for the size.
    const QString file = dir.path() + QStringLiteral("/Samochody 2.dat");

    {
        tVqxList list;
        // Nine years are 108 months, so the 20 cars hold 86,400 trips and 17,280 costs, 103,680
        // entries in all.
        for (int c = 0; c < 20; ++c)
            list.AddRaw(MakeCar(c, kCarFirstYear, kCarLastYear, 40, 8).release());
        std::vector<double> saves, loads;
        for (int i = 0; i < 5; ++i) {
            const auto start = Clock::now();
            list.SaveToFile(file, false);
            saves.push_back(Seconds(start));
        }
        // Read after the last save; the same size, in millions of bytes, serves both throughputs.
        const double mb = double(QFile(file).size()) / 1e6;
        for (int i = 0; i < 5; ++i)
            loads.push_back(LoadSeconds(file));
        std::printf("cars file: 20 cars, 2002-2010, 40 trips and 8 costs a month, %.1f MB\n", mb);
        // Throughput is size over median time: 50 MB with a median of 0.25 s prints 200 MB/s. One
        // slow run out of five does not shift the median far.
        std::printf("save: %.1f MB/s (median %.3f s)\n", mb / Median(saves), Median(saves));
        std::printf("load: %.1f MB/s (median %.3f s)\n", mb / Median(loads), Median(loads));
    }

    {
        // One year only: 12 months of 550 entries, 6,600 for a recalculation to go through.
        std::unique_ptr<TSamochod> car = MakeCar(1, 2007, 2007, 500, 50);
        std::vector<double> wall, cpu;
        for (int i = 0; i < 50; ++i) {
            // The wall clock is started before the CPU clock and read after it, so the wall figure
            // encloses the CPU figure.
            const auto start = Clock::now();
            const double startCpu = ThreadSeconds();
            RecalculateCarYear(*car, 2007);
            cpu.push_back(ThreadSeconds() - startCpu);
            wall.push_back(Seconds(start));
        }
        std::printf("RecalculateCarYear, 500 trips and 50 costs a month: %.3f ms wall, %.3f ms CPU (medians)\n",
                    Median(wall) * 1000, Median(cpu) * 1000);
    }

    {
        // 1000 cars without entries: the stored record of one, and the heap
        // one takes once read.
        constexpr int kCars = 1000;
        tVqxList list;
        for (int c = 0; c < kCars; ++c)
            list.AddRaw(MakeCar(c, kCarFirstYear, kCarFirstYear - 1, 0, 0).release());
        list.SaveToFile(file, false);
        // Anything the file holds beside the cars is spread over them too, a thousandth of it for
        // one car.
        const double record = double(QFile(file).size()) / kCars;
        list.FreeItems();
        // Read after the built cars are dropped and before the second list exists, so the growth
        // covers that list as well as its cars. A growth of 3,000,000 bytes would be 3,000 a car,
        // 3.00 x a record of 1,000 bytes.
        const qint64 before = HeapBytes();
        tVqxList loaded;
        loaded.LoadFromFile(file, false);
        const double heap = double(HeapBytes() - before) / kCars;
        std::printf("car without entries: record %.0f bytes, in memory %.0f bytes = %.2f x the record\n", record,
                    heap, heap / record);
    }
    return 0;
}
