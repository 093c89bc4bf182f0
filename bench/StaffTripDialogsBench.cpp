// The trip dialogs made and shown offscreen with 20,000 contractors: the
// new-trip dialog (the party panel shows the current contractor) and the
// trip editor on a settled trip (both pages filled, the settlement worked
// out once).
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "staff/Delegacja.h"
#include "staff/EdycjaDelegacji.h"
#include "staff/NowaDelegacja.h"
#include "staff/StaffParts.h"
#include "ui/CurrencyEdit.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

using F = TripField;

// Everything is derived from n, so a number gives the same party on each run. The house number
// stays within 1 to 200 and the code ends in n % 1000 padded to three digits: n = 12345 gives
// house 146 and "90-345".
TDane Party(int n)
{
    TDane d;
    d.ID = QStringLiteral("K%1").arg(n);
    d.Nazwa = QStringLiteral(u"Pracownik Delegowany nr %1").arg(n);
    d.Imie = QStringLiteral("Jan");
    d.Nazwisko = QStringLiteral("Kowalski %1").arg(n);
    d.Miasto = QStringLiteral(u"Łódź");
    d.Adres = QStringLiteral(u"ul. Długa %1").arg(n % 200 + 1);
    d.Kod = QStringLiteral("90-%1").arg(n % 1000, 3, 10, QLatin1Char('0'));
    return d;
}

// A program folder with an identity, the staff parts, a firm and the
// contractors; everything freed at the end.
class TBenchData {
public:
    explicit TBenchData(int contractors)
    {
        // The identity and the registrations have to be in place before StartDataLayer. The folder
        // lies in the temporary directory, which keeps the run apart from the data of a real
        // identity.
        CurrentIdentityName = QStringLiteral("Bench");
        CurrentIdentityFolder = m_home.path() + QStringLiteral("/");
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterPartyItemClass();
        RegisterStaffParts();
        StartDataLayer();
        auto *firm = new tVqxItem;
        firm->Dane = Party(0);
        UsersList()->Add(firm);
        UsersList()->SetCurrent(firm);
        for (int i = 1; i <= contractors; ++i) {
            auto *item = new tVqxItem;
            item->Dane = Party(i);
            ContractorsList()->AddRaw(item);
        }
        ContractorsList()->SetCurrent(ContractorsList()->GetItem(contractors / 2));
    }
    ~TBenchData()
    {
        // This body runs before m_home is destroyed, so the data layer finishes while its folder
        // still exists. Both benchmarks build a TBenchData in one process, so the steps are
        // cleared before the next one registers.
        FinishDataLayer();
        ClearDataLayerSteps();
        FreeRetiredObjects();
    }

private:
    QTemporaryDir m_home;
};

void BM_NowaDelegacjaShown(benchmark::State &state)
{
    TBenchData data(20000);
    for (auto _ : state) {
        auto form = std::make_unique<TeNowaDelegacja>();
        form->FinishConstruction();
        form->show();
        // Events queued by show() are handled here, inside the measured iteration. Destroying the
        // form at the end of the loop body is measured too.
        QApplication::processEvents();
        benchmark::DoNotOptimize(form->isVisible());
    }
}

void BM_EdycjaDelegacjiShown(benchmark::State &state)
{
    TBenchData data(20000);
    TDelegacja trip;
    trip.Delegujacy = Party(0);
    trip.Delegowany = Party(7);
    trip.SetBStr(F::Numer, QStringLiteral("D/1/2007"));
    trip.SetBDate(F::DataWystawienia, EncodeDate(2007, 6, 14));
    trip.SetBDate(F::TerminOd, EncodeDate(2007, 6, 15));
    trip.SetBDate(F::TerminDo, EncodeDate(2007, 6, 16));
    trip.SetBCurr(F::ZaliczkaUdzielona, Money::FromInteger(500));
    trip.SetBBool(F::Rozliczona, true);
    for (int leg = 0; leg < 2; ++leg) {
        trip.SetBBool(F::LegUsed(leg), true);
        // The fraction is the time of day: 0.35 is 8:24 and 0.5 is noon. Leg 0 falls on 15 June
        // and leg 1 on 16 June, within the trip's dates.
        trip.SetBDate(F::LegDeparture(leg), EncodeDate(2007, 6, 15 + leg) + 0.35);
        trip.SetBDate(F::LegArrival(leg), EncodeDate(2007, 6, 15 + leg) + 0.5);
        trip.SetBCurr(F::LegCost(leg), Money::FromInteger(172));
    }
    for (auto _ : state) {
        auto form = std::make_unique<TeEdycjaDelegacji>(&trip);
        form->FinishConstruction();
        form->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form->eRazem->Value());
    }
}

} // namespace

// A fixed count keeps the library from calling the function again with growing counts, which would
// build the 20,000 contractors each time.
BENCHMARK(BM_NowaDelegacjaShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EdycjaDelegacjiShown)->Unit(benchmark::kMillisecond)->Iterations(5);

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
