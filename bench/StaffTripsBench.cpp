// Business trips at size. Prints, one figure a line:
//   - "Delegacje.dat" of 20,000 trips: its size, load and save throughput
//     through real files (medians), and how far one load raises the peak
//     resident memory against the file;
//   - one settlement computed from a plain record;
//   - module 209 refilled over those 20,000 trips;
//   - a trip order and a settlement laid out, recorded and written as PDF.
// Targets on one core (taskset -c 0 morwek_bench --benchmark_filter=^StaffTrips/): load and save
// at least 150 MB/s, the settlement under 5 µs, the refill under 150 ms,
// each printout under 20 ms.
#include "BenchFileLoad.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "platform/Clock.h"
#include "app/PrintEngine.h"
#include "printing/PrintingStartup.h"
#include "staff/Delegacja.h"
#include "staff/ModulDelegacje.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {

using bench::LoadSeconds;
using bench::Median;
using bench::PeakRiseOfLoad;
using bench::Seconds;
using bench::ThreadSeconds;
using Clock = std::chrono::steady_clock;
using F = TripField;

// Builds one trip from its number; the caller takes over the pointer. Two of every three trips are
// settled: 0 is an unsettled trip to Gdańsk, 1 a settled one to Kraków. Of the numbers 0 to
// 19,999, 13,333 are settled and 6,667 are plain orders, so the file holds records of both sizes.
TDelegacja *NewTrip(int number)
{
    auto *t = new TDelegacja;
    t->SetBStr(F::Numer, QStringLiteral("D/%1/2007").arg(number));
    t->SetBStr(F::MiejsceWystawienia, QStringLiteral(u"Łódź"));
    t->SetBStr(F::MiejsceDelegowania, number % 2 ? QStringLiteral(u"Kraków") : QStringLiteral(u"Gdańsk"));
    t->SetBStr(F::Cel, QStringLiteral("Szkolenie nr %1").arg(number % 40));
    t->SetBStr(F::SrodekTransportu, QStringLiteral(u"samochód prywatny"));
    t->SetBStr(F::Stanowisko, QStringLiteral("specjalista"));
    // The issue dates run through 2007 and start again after 365 trips. Number 364 is issued on 31
    // December, so its trip dates already lie in January 2008.
    const TDateTime issued = EncodeDate(2007, 1, 1) + number % 365;
    t->SetBDate(F::DataWystawienia, issued);
    t->SetBDate(F::TerminOd, issued + 1);
    t->SetBDate(F::TerminDo, issued + 2);
    t->SetBCurr(F::ZaliczkaWnioskowana, Money::FromInteger(500));
    t->SetBCurr(F::ZaliczkaUdzielona, Money::FromInteger(500));
    t->Delegujacy.Nazwa = t->Delegujacy.Firma = QStringLiteral("Moja Firma");
    t->Delegujacy.Imie = QStringLiteral("Jan");
    t->Delegujacy.Nazwisko = QStringLiteral("Nowak");
    t->Delegowany.Imie = QStringLiteral("Adam");
    t->Delegowany.Nazwisko = QStringLiteral("Kowalski %1").arg(number % 300);
    t->Delegowany.Nazwa = QStringLiteral("Adam Kowalski %1").arg(number % 300);
    t->Delegowany.Miasto = QStringLiteral(u"Łódź");
    t->DaneSkarbowe.Osoba = 1;
    t->DaneSkarbowe.Nazwisko = t->Delegowany.Nazwisko;
    if (number % 3) {
        t->SetBBool(F::Rozliczona, true);
        t->SetBDate(F::DataRozliczenia, issued + 4);
        for (int leg = 0; leg < 2; ++leg) {
            t->SetBBool(F::LegUsed(leg), true);
            t->SetBStr(F::LegFrom(leg), leg ? QStringLiteral(u"Kraków") : QStringLiteral(u"Łódź"));
            t->SetBStr(F::LegTo(leg), leg ? QStringLiteral(u"Łódź") : QStringLiteral(u"Kraków"));
            // Each leg lasts from 8:00 to 12:00. Leg 0 is on the first day of the trip and leg 1,
            // the way back, on the second, matching the term set above.
            t->SetBDate(F::LegDeparture(leg), issued + 1 + leg + 8.0 / 24);
            t->SetBDate(F::LegArrival(leg), issued + 1 + leg + 12.0 / 24);
            t->SetBInt(F::LegKm(leg), 220);
        }
        t->SetBBool(F::DietyPrzyznane, true);
        t->SetBBool(F::RyczaltNoclegi, true);
        t->SetApproved(Money::FromUnits(4187200));
        // The input is taken from the trip, so the legs, the allowances and the approved sum have
        // to be set before this line. The car flags are changed on the input alone;
        // StoreSettlement then puts the computed result back into the trip.
        TTripSettlementInput in = t->SettlementInput();
        in.Legs[0].PrivateCar = in.Legs[1].PrivateCar = true;
        in.Legs[0].Above900 = in.Legs[1].Above900 = true;
        t->StoreSettlement(ComputeTripSettlement(in));
    }
    return t;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so the variable must be set
    // before that. A value already given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetOpcjeToDefaults();
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    RegisterTripClasses();
    // The program's clock stands still, so what depends on the current date is the same on each
    // run. The timings are not affected, as they use steady_clock and the thread's CPU time.
    SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(9, 0)));
    QTemporaryDir dir;
    // QTemporaryDir creates its own root only, so the program folder below it is made by mkpath.
    qputenv("MORWEK_HOME", (dir.path() + QStringLiteral("/program/")).toUtf8());
    QDir().mkpath(dir.path() + QStringLiteral("/program"));
    const QString file = dir.path() + QStringLiteral("/Delegacje.dat");

    {
        tVqxList list;
        for (int t = 0; t < 20000; ++t)
            list.AddRaw(NewTrip(t));
        std::vector<double> saves, loads, saveCpu, loadCpu;
        // Wall time includes waiting for the disk, while ThreadSeconds counts the work of this
        // thread. Both are kept, so a slow disk can be told from a slow writer.
        for (int i = 0; i < 5; ++i) {
            const auto start = Clock::now();
            const double cpu = ThreadSeconds();
            list.SaveToFile(file, false);
            saveCpu.push_back(ThreadSeconds() - cpu);
            saves.push_back(Seconds(start));
        }
        // The built trips are let go before the loads, so that they are not held beside the loaded
        // ones. The file stays as the last save left it.
        list.FreeItems();
        const qint64 bytes = QFile(file).size();
        // Megabytes are decimal here: a file of 30,000,000 bytes with a median of 0.2 s is printed
        // as 150 MB/s.
        const double mb = double(bytes) / 1e6;
        for (int i = 0; i < 5; ++i) {
            const double cpu = ThreadSeconds();
            loads.push_back(LoadSeconds(file));
            loadCpu.push_back(ThreadSeconds() - cpu);
        }
        const qint64 peak = PeakRiseOfLoad(file);
        std::printf("Delegacje.dat: 20,000 trips, %.1f MB\n", mb);
        std::printf("save: %.1f MB/s (median %.3f s wall), %.1f MB/s of CPU time\n", mb / Median(saves),
                    Median(saves), mb / Median(saveCpu));
        std::printf("load: %.1f MB/s (median %.3f s wall), %.1f MB/s of CPU time\n", mb / Median(loads),
                    Median(loads), mb / Median(loadCpu));
        std::printf("peak memory rise of one load: %.1f MB = %.2f x the file\n", double(peak) / 1e6,
                    double(peak) / double(bytes));
    }

    {
        std::unique_ptr<TDelegacja> trip(NewTrip(1));
        TTripSettlementInput in = trip->SettlementInput();
        in.Legs[0].PrivateCar = in.Legs[1].PrivateCar = true;
        in.RyczaltDojazdy = true;
        std::vector<double> times;
        Money sink;
        // One call is too short to time alone, so a round of 200,000 is timed and divided: 0.4 s
        // for a round comes to 2 µs a call.
        constexpr int kRuns = 200000;
        for (int round = 0; round < 7; ++round) {
            const auto start = Clock::now();
            for (int i = 0; i < kRuns; ++i) {
                // The approved sum differs on each pass and the results add up in sink, which is
                // printed below, so the calls cannot be optimized away as repeated or unused work.
                in.Zatwierdzono = Money::FromUnits(4000000 + i);
                sink += ComputeTripSettlement(in).DoZwrotu;
            }
            times.push_back(Seconds(start) / kRuns);
        }
        std::printf("one settlement computed: %.3f us (median; %s)\n", Median(times) * 1e6,
                    qPrintable(MoneyToText(sink)));
    }

    // The module works on the kind list of an identity.
    CurrentIdentityName = QStringLiteral("Firma");
    // The identity and its folder are set before StartTripLists, and the lists are started before
    // the module that shows them is made.
    CurrentIdentityFolder = dir.path() + QStringLiteral("/Firma/");
    QDir().mkpath(CurrentIdentityFolder);
    StartTripLists();
    tVqxList &list = *TripsList();
    list.Count();
    for (int t = 0; t < 20000; ++t)
        list.AddRaw(NewTrip(t));
    {
        // The module is built and shown once, outside the timed part, so the ten figures cover
        // RefreshList alone. The enclosing block destroys it before the lists are freed.
        TeModulDelegacje module;
        module.resize(1000, 700);
        module.show();
        std::vector<double> refresh, refreshCpu;
        for (int i = 0; i < 10; ++i) {
            const auto start = Clock::now();
            const double cpu = ThreadSeconds();
            module.RefreshList();
            refreshCpu.push_back(ThreadSeconds() - cpu);
            refresh.push_back(Seconds(start));
        }
        std::printf("module 209 refill, 20,000 trips: %.1f ms (median wall), %.1f ms of CPU time\n",
                    Median(refresh) * 1000, Median(refreshCpu) * 1000);
        // This writer throws every cell away, so the loop measures the making of the row texts
        // without the grid. The sums start from zero in each round. The cast holds because this
        // list is filled with NewTrip results.
        struct TNull : TRowWriter { void SetCell(int, const QString &) override {} } nullRow;
        std::vector<double> rows;
        for (int i = 0; i < 10; ++i) {
            TGridSums sums{};
            auto start = Clock::now();
            for (qsizetype t = 0; t < list.RawCount(); ++t)
                static_cast<TDelegacja *>(list.RawItem(t))->SetSgRow(nullRow, sums);
            rows.push_back(Seconds(start));
        }
        std::printf("of which the 20,000 rows formatted (SetSgRow): %.1f ms (median)\n", Median(rows) * 1000);
    }

    {
        TOpcje &o = Opcje();
        // The five print fonts share one family, so the layout does not depend on the font names
        // in the default options.
        for (TPrintFont *font : {&o.TitleFont, &o.OpisFont, &o.TextFont, &o.BTableFont, &o.BTableHeaderFont})
            font->Name = QStringLiteral("DejaVu Sans");
        OpcjeProgramu().opAutoZapisywaniePoWydruku = false;
        RegisterPrintingParts();
        // Trip 1 is a settled one (1 % 3 is not 0), so the settlement printout has legs and
        // amounts to lay out. The list keeps the object; the pointer is borrowed.
        auto *trip = static_cast<TDelegacja *>(list.RawItem(1));
        std::vector<double> order, settlement;
        for (int i = 0; i < 15; ++i) {
            {
                // The switches hold for this block only. They are made before the clock starts and
                // undone after the time is stored, so neither is part of the figure.
                TPrintSwitches switches(true, true);
                const auto start = Clock::now();
                trip->PrintTripOrder();
                order.push_back(Seconds(start));
            }
            {
                TPrintSwitches switches(true, true);
                const auto start = Clock::now();
                trip->PrintTripSettlement();
                settlement.push_back(Seconds(start));
            }
        }
        std::printf("trip order laid out, recorded and written as PDF: %.2f ms (median)\n", Median(order) * 1000);
        std::printf("settlement laid out, recorded and written as PDF: %.2f ms (median)\n",
                    Median(settlement) * 1000);
    }
    // Both list and trip refer to what is freed here, so nothing may use them after this call.
    FreeTripLists();
    return 0;
}
