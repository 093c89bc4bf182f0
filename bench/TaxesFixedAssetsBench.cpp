// Fixed assets at full size. Prints, one figure a line:
//   - "Środki trwałe.dat" of 5,000 assets, each with a computed schedule of
//     60 to 245 rows (some booked) and a supplier: the file's size, save and
//     load throughput through real files (medians of several runs), and how
//     far one load raises the peak resident memory (in a child process of
//     its own), against the file size;
//   - the refresh of module 234 over those assets (booked depreciation and
//     net book value computed for every row), median of several;
//   - ComputeAmortizationSchedule of 245 rows (linear at 2,5 %, cut) and of
//     a degressive schedule, per call.
#include "BenchDocumentLists.h"
#include "BenchFileLoad.h"
#include "BenchParties.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "data/DataLayerStartup.h"
#include "taxes/ModulSrodkiTrwale.h"
#include "taxes/SrodkiTrwale.h"
#include "taxes/TaxesParts.h"
#include "ui/VqxGrid.h"

#include <QApplication>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

using bench::LoadSeconds;
using bench::Median;
using bench::PeakRiseOfLoad;
using bench::Seconds;
using Clock = std::chrono::steady_clock;

constexpr int kAssets = 5000;

// Builds the same kAssets assets on each call: every value comes from the index or from a
// generator with a fixed seed, so the file figures and the module figures are measured on the same
// data.
void FillAssets(tVqxList &list)
{
    std::mt19937 rng(2007);
    const char *rates[] = {"20", "10", "14", "2,5", "4,5", "30"};
    for (int i = 0; i < kAssets; ++i) {
        auto *asset = new TSrodekTrwaly;
        asset->SetInventoryNumber(QStringLiteral("INW/%1").arg(i + 1));
        asset->SetName(QStringLiteral(u"Środek trwały nr %1").arg(i + 1));
        asset->SetSerialNumber(QStringLiteral("SN-%1").arg(rng() % 1000000));
        asset->SetPurchaseInvoiceNumber(QStringLiteral("FZ/%1/2006").arg(i + 1));
        asset->SetKrstNumber(QStringLiteral("KŚT %1").arg(i % 900));
        // The day stops at 28, so each pair of month and day is a real date. Asset 29 gets month 1
        // + 5 and day 1 + 1, the 2nd of June.
        asset->SetPurchaseDate(EncodeDate(2006, 1 + i % 12, 1 + i % 28));
        asset->SetIntoUseDate(EncodeDate(2006, 1 + i % 12, 1 + i % 28));
        asset->SetTakenIntoUse(true);
        asset->SetSold(i % 20 == 0);
        const Money net = Money::FromUnits(qint64(1000000 + rng() % 500000000));
        asset->SetNetValue(net);
        asset->SetVatRate(Money::FromInteger(22));
        asset->SetVatAmount(VatFromNetRounded(net, Money::FromInteger(22)));
        asset->SetGrossValue(net + asset->VatAmount());
        // The contractor is made just for its Dane and is freed at the end of the pass. The index
        // repeats after 300 assets.
        std::unique_ptr<tVqxItem> party(bench::NewContractor(rng, i % 300));
        asset->Dostawca = party->Dane;
        THarmonogramAmortyzacji &h = *asset->Harmonogram;
        h.WartoscPoczatkowa = net;
        h.Stawka = StrToMoney(QString::fromLatin1(rates[i % 6]));
        // Every third asset is degressive with coefficient 2. As the rates repeat after six, those
        // assets meet just "20" and "2,5" (i % 6 of 0 and 3), while the linear ones take "10",
        // "14", "4,5" and "30".
        h.Wspolczynnik = Money::FromInteger(i % 3 == 0 ? 2 : 1);
        h.Degresywna = i % 3 == 0;
        h.EwidencjaOd = asset->IntoUseDate();
        // The value, rate, coefficient, method and start date must be set before this call, and
        // the rows can be marked as booked only after it has computed them.
        ComputeAmortizationSchedule(h);
        // Books the first 12 to 35 rows; asset 30 gets 12 + 6 = 18. The loop relies on each
        // schedule having at least 35 rows.
        for (int r = 0; r < 12 + i % 24; ++r)
            h.Raty[r].Zaksiegowana = true;
        list.AddRaw(asset);
    }
}

// Saves the same list five times over one file, then loads that file five times. The medians keep
// a single slow run from moving the figure.
double FileFigures(const QString &folder)
{
    const QString file = folder + QStringLiteral(u"/Środki trwałe.dat");
    auto list = std::make_unique<tVqxList>();
    FillAssets(*list);
    std::vector<double> saves, loads;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        list->SaveToFile(file, false);
        saves.push_back(Seconds(start));
    }
    // The source assets go before any load is timed, so the loads do not run beside a second full
    // set in memory.
    list.reset();
    FreeRetiredObjects();
    // Megabytes are decimal here, 1,000,000 bytes each, and so are those of the memory rise below,
    // which keeps the ratio of the two true.
    const double mb = double(QFile(file).size()) / 1e6;
    for (int i = 0; i < 5; ++i)
        loads.push_back(LoadSeconds(file));
    std::printf("assets file: %d fixed assets with schedules and suppliers, %.1f MB\n", kAssets, mb);
    std::printf("save: %.1f MB/s (median %.3f s)\n", mb / Median(saves), Median(saves));
    std::printf("load: %.1f MB/s (median %.3f s)\n", mb / Median(loads), Median(loads));
    // A process's peak never falls again, so the saves and loads above would hide the rise if it
    // were measured here; hence the child process. A rise of 50 MB over a 20 MB file prints as
    // 2.50 x.
    const qint64 rise = PeakRiseOfLoad(file);
    std::printf("peak memory rise of one load: %.1f MB = %.2f x the file\n", double(rise) / 1e6,
                double(rise) / 1e6 / mb);
    return mb;
}

// Registration comes before StartDataLayer, which runs the registered start steps, and the shared
// list is filled before the module is made and shown. The end undoes this: items, data layer, then
// the steps themselves.
void ModuleFigures()
{
    RegisterTaxesParts();
    StartDataLayer();
    FillAssets(SrodkiTrwaleList());
    TeModulSrodkiTrwale module;
    module.resize(1200, 800);
    module.show();
    std::vector<double> refreshes;
    for (int i = 0; i < 7; ++i) {
        const auto start = Clock::now();
        module.RefreshList();
        refreshes.push_back(Seconds(start));
    }
    // Two of the grid's rows are not assets, so they are taken off the count.
    std::printf("module 234 refresh over %d assets: %.1f ms (median), %d rows\n", kAssets,
                Median(refreshes) * 1000, module.sgSrodkiTrwale->RowCount() - 2);
    SrodkiTrwaleList().FreeItems();
    FinishDataLayer();
    ClearDataLayerSteps();
}

void ScheduleFigures()
{
    // Rates are text with a decimal comma, as StrToMoney reads them. Linear at 2,5 % a year would
    // need 100 / 2.5 = 40 years, or 480 months, which is why that case reaches the cut at 245
    // rows.
    const struct {
        const char *name, *rate, *coefficient;
        bool degressive;
    } cases[] = {{"linear 2,5 % (245 rows, cut)", "2,5", "1", false},
                 {"degressive 10 % x 2", "10", "2", true}};
    for (const auto &c : cases) {
        THarmonogramAmortyzacji h;
        h.WartoscPoczatkowa = Money::FromInteger(123456);
        h.Stawka = StrToMoney(QString::fromLatin1(c.rate));
        h.Wspolczynnik = StrToMoney(QString::fromLatin1(c.coefficient));
        h.Degresywna = c.degressive;
        h.EwidencjaOd = EncodeDate(2006, 12, 5);
        constexpr int kCalls = 20000;
        std::vector<double> runs;
        for (int run = 0; run < 5; ++run) {
            const auto start = Clock::now();
            // One call is too short to time alone, so a run times 20,000 and divides: 0.1 s would
            // be 5 us per call. The calls share one schedule object, so each after the first
            // recomputes over earlier rows.
            for (int i = 0; i < kCalls; ++i)
                ComputeAmortizationSchedule(h);
            runs.push_back(Seconds(start) / kCalls);
        }
        std::printf("ComputeAmortizationSchedule, %s: %.2f us per call (%d months)\n", c.name, Median(runs) * 1e6,
                    int(h.IleMiesiecy));
    }
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    // Qt picks its platform when the QApplication is constructed, so this has to come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBenchDocumentLists lists;
    RegisterSrodkiTrwaleClasses();
    ScheduleFigures();
    FileFigures(lists.home.path());
    ModuleFigures();
    return 0;
}
