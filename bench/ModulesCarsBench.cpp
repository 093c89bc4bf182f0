// The forms of the mileage log at size: the trips list of a month holding
// 2,000 trips opened and shown; an entry duplicated to every working day of
// a year; the year settled and the mileage log filled for a car with 12,000
// trips in the year (1,000 a month).
#include "GuiBenchMain.h"

#include "core/Dates.h"
#include "core/Money.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "modules/ModulSamochody.h"
#include "modules/Samochod.h"
#include "platform/Clock.h"
#include "ui/VqxBelkaFiltrujaca.h"

#include <QDateTime>
#include <memory>

namespace {

// Each benchmark calls this first, because a name filter may run just one of them and the library
// may enter a function several times. The static flag lets the registrations happen once per
// process.
void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    RegisterCarClasses();
    // Today() is thus the date of the trip that gets duplicated below, and the end of the
    // duplicated range is counted from it.
    SetFixedClock(QDateTime(QDate(2007, 1, 2), QTime(9, 0)));
}

// The amount is the rate's units times the distance, so 37 km gives 7846 * 37 = 290302 units. The
// product is computed as an int, which holds up to 273,704 km; the trips made here stay under 100
// km.
TWpisPrzebiegu *NewTrip(TDateTime date, int km)
{
    auto *trip = new TWpisPrzebiegu;
    trip->SetName(QStringLiteral("Wyjazd do klienta"));
    trip->SetDeparture(QStringLiteral("Warszawa"));
    trip->SetDestination(QStringLiteral(u"Łódź"));
    trip->SetPurpose(QStringLiteral("Spotkanie handlowe"));
    trip->SetTaxDescription(QStringLiteral("Wyjazd do klienta"));
    trip->SetEntryDate(date);
    trip->SetDistance(km);
    trip->SetRate(Money::FromUnits(7846));
    trip->SetAmount(Money::FromUnits(7846 * km));
    return trip;
}

// A car with trips a month in every month of 2007.
std::unique_ptr<TSamochod> MakeCar(int tripsAMonth, int months)
{
    auto car = std::make_unique<TSamochod>();
    car->SetName(QStringLiteral(u"Samochód służbowy"));
    car->SetRegistrationNumber(QStringLiteral("WA 12345"));
    for (int m = 1; m <= months; ++m) {
        const TCarMonth month = CarMonth(*car, 2007, m);
        // Days cycle through 1 to 28, which exist in February too, and distances through 10 to 99
        // km. Trip 30 falls on day 3 with 40 km.
        for (int i = 0; i < tripsAMonth; ++i)
            month.Trips().AddRaw(NewTrip(EncodeDate(2007, m, 1 + i % 28), 10 + i % 90));
        auto *cost = new TKosztSamochodu;
        cost->SetName(QStringLiteral("Paliwo"));
        cost->SetEntryDate(EncodeDate(2007, m, 3));
        cost->SetAmount(Money::FromInteger(900));
        month.Costs().AddRaw(cost);
    }
    return car;
}

// The form is built, shown and destroyed inside the loop, so the time covers its whole life. The
// 2,000 trips lie in January 2007, the month of the fixed clock.
void BM_TripsListOf2000Opens(benchmark::State &state)
{
    Setup();
    std::unique_ptr<TSamochod> car = MakeCar(2000, 1);
    // CurrentCar() holds a plain pointer while the unique_ptr owns the car. It is set before the
    // form is built and cleared before the car is freed, so it is not left dangling for the next
    // benchmark.
    CurrentCar() = car.get();
    for (auto _ : state) {
        TeModulPrzejazdySamochodu form;
        form.resize(900, 640);
        form.show();
        benchmark::DoNotOptimize(form.sg);
    }
    CurrentCar() = nullptr;
}
BENCHMARK(BM_TripsListOf2000Opens)->Unit(benchmark::kMillisecond);

// Every iteration gets a new car with a single trip, since copies left from the last round would
// change the work. Building and freeing the car happen with the timer paused.
void BM_DuplicateToEveryWorkingDayOfAYear(benchmark::State &state)
{
    Setup();
    int copies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto car = std::make_unique<TSamochod>();
        CurrentCar() = car.get();
        TWpisPrzebiegu *trip = NewTrip(EncodeDate(2007, 1, 2), 37);
        CarMonth(*car, 2007, 1).Trips().AddRaw(trip);
        state.ResumeTiming();
        // With the clock at 2 January 2007, Today() + 360 is 28 December 2007.
        copies = DuplicateEntryTo(*trip, Today() + 360, true, false, false);
        state.PauseTiming();
        // Cleared before the reset below, while the car it points to still exists.
        CurrentCar() = nullptr;
        car.reset();
        state.ResumeTiming();
    }
    state.counters["copies"] = copies;
}
BENCHMARK(BM_DuplicateToEveryWorkingDayOfAYear)->Unit(benchmark::kMillisecond);

// One form stays open for all iterations, so its construction is not timed. Each iteration repeats
// the settling on the same 12,000 trips.
void BM_SettleAndFillTheLogOf12000Trips(benchmark::State &state)
{
    Setup();
    std::unique_ptr<TSamochod> car = MakeCar(1000, 12);
    CurrentCar() = car.get();
    TeModulKilometrowka log;
    log.resize(900, 640);
    log.show();
    for (auto _ : state)
        log.bPrzeliczWpisyClick();
    CurrentCar() = nullptr;
}
BENCHMARK(BM_SettleAndFillTheLogOf12000Trips)->Unit(benchmark::kMillisecond);

} // namespace

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
