// Press subscriptions at size. Prints, one figure a line:
//   - "Prenumerata.dat" of 1,000 periodicals with 100 subscribers each: its
//     size, load and save throughput through real files (medians), and how
//     far one load raises the peak resident memory against the file;
//   - module 225 refreshed over those 1,000 periodicals;
//   - the subscribers' grid of a periodical with 5,000 subscribers.
#include "BenchFileLoad.h"
#include "core/Dates.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "modules/ModulPrenumerata.h"
#include "modules/Prenumerata.h"
#include "platform/Clock.h"
#include "app/GridService.h"
#include "ui/VqxGrid.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

using bench::LoadSeconds;
using bench::Median;
using bench::PeakRiseOfLoad;
using bench::Seconds;
using bench::ThreadSeconds;
using Clock = std::chrono::steady_clock;

// Builds one subscriber with random issue numbers. The last issue sent is 0 to 19 and the paid
// range ends at 20 to 39, so the end always lies after the last one sent.
TPrenumerator *NewSubscriber(std::mt19937 &rng, int number)
{
    auto *s = new TPrenumerator;
    std::unique_ptr<tVqxItem> party(bench::NewContractor(rng, number));
    s->Dane = party->Dane;
    s->SetLastIssueSent(int(rng() % 20));
    s->SetUpToIssue(20 + int(rng() % 20));
    s->SetLastSentDate(EncodeDate(2007, 1 + int(rng() % 12), 1 + int(rng() % 28)));
    // About one subscriber in ten comes out inactive, by chance and not by number.
    s->SetIsActive(rng() % 10 != 0);
    return s;
}

// Builds a periodical with the asked number of subscribers. The header fields depend on number
// alone; rng is used up by the subscribers, so changing their count shifts the random data of each
// periodical made afterwards.
TPrenumerata *NewPeriodical(std::mt19937 &rng, int number, int subscribers)
{
    auto *p = new TPrenumerata;
    p->SetName(QStringLiteral(u"Gazeta Branżowa nr %1").arg(number));
    p->SetIssn(QStringLiteral("0317-8471"));
    p->SetDescription(QStringLiteral(u"Miesięcznik dla przedsiębiorców"));
    p->SetFrequency(QStringLiteral(u"miesięcznik"));
    p->SetLastIssue(10 + number % 50);
    p->SetLastIssueDate(EncodeDate(2007, 6, 1));
    p->SetNextIssueDate(EncodeDate(2007, 7, 1));
    p->SetIsActive(true);
    // Each periodical takes contractor numbers from its own thousand: subscriber 2 of number 7 is
    // 7002. With more than 1,000 subscribers the ranges overlap, as for periodical 0 with 5,000,
    // which runs up to 4999.
    for (int i = 0; i < subscribers; ++i)
        p->Prenumeratorzy().AddRaw(NewSubscriber(rng, number * 1000 + i));
    return p;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    // Set before QApplication is constructed, because the platform is chosen there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ResetOpcjeToDefaults();
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    RegisterSmallRowClasses();
    RegisterPrenumerataClasses();
    SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(9, 0)));
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Prenumerata.dat");
    std::mt19937 rng(47);

    {
        // A local list, apart from the identity's list used further down, carries the file
        // measurements and goes away with this block.
        tVqxList list;
        for (int p = 0; p < 1000; ++p)
            list.AddRaw(NewPeriodical(rng, p, 100));
        std::vector<double> saves, loads, saveCpu, loadCpu;
        // The five saves write the same path, and the file left by the last one is what the loads
        // read.
        for (int i = 0; i < 5; ++i) {
            const auto start = Clock::now();
            const double cpu = ThreadSeconds();
            list.SaveToFile(file, false);
            saveCpu.push_back(ThreadSeconds() - cpu);
            saves.push_back(Seconds(start));
        }
        // Frees the 100,000 subscribers built here before loading, so that they do not sit in
        // memory beside the loaded copy.
        list.FreeItems();
        const qint64 bytes = QFile(file).size();
        // Megabytes are decimal here, 1,000,000 bytes each, in the sizes and in the throughput.
        const double mb = double(bytes) / 1e6;
        for (int i = 0; i < 5; ++i) {
            // The CPU reading spans the whole LoadSeconds call, whereas the wall time is the value
            // that call returns.
            const double cpu = ThreadSeconds();
            loads.push_back(LoadSeconds(file));
            loadCpu.push_back(ThreadSeconds() - cpu);
        }
        const qint64 peak = PeakRiseOfLoad(file);
        std::printf("Prenumerata.dat: 1,000 periodicals x 100 subscribers, %.1f MB\n", mb);
        // Throughput is the file size divided by the median time: 50 MB saved in 0.25 s would
        // print as 200 MB/s.
        std::printf("save: %.1f MB/s (median %.3f s wall), %.1f MB/s of CPU time\n", mb / Median(saves),
                    Median(saves), mb / Median(saveCpu));
        std::printf("load: %.1f MB/s (median %.3f s wall), %.1f MB/s of CPU time\n", mb / Median(loads),
                    Median(loads), mb / Median(loadCpu));
        std::printf("peak memory rise of one load: %.1f MB = %.2f x the file\n", double(peak) / 1e6,
                    double(peak) / double(bytes));
    }

    // The module works on the kind list of an identity.
    CurrentIdentityName = QStringLiteral("Firma");
    // Inside the same temporary folder, so the list's files vanish with it at the end.
    CurrentIdentityFolder = dir.path() + QStringLiteral("/Firma/");
    QDir().mkpath(CurrentIdentityFolder);
    StartPrenumerata();
    tVqxList &list = *PrenumerataList();
    list.Count();
    // Periodical 0 gets 5,000 subscribers and the other 999 get 10 each, 14,990 together. rng
    // carries on from the file part, so the subscribers are new draws.
    for (int p = 0; p < 1000; ++p)
        list.AddRaw(NewPeriodical(rng, p, p == 0 ? 5000 : 10));
    {
        TeModulPrenumerata module;
        module.resize(1000, 700);
        module.show();
        std::vector<double> refresh, grid, fit;
        // a periodical of 10 subscribers selected
        list.SetCurrent(static_cast<tVqxObject *>(list.RawItem(1)));
        // Item 1 is current during these refreshes, so the 5,000 subscribers of item 0 are not the
        // selected ones; they are measured on their own below.
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            module.RefreshList();
            refresh.push_back(Seconds(start));
        }
        // Repeats the column fitting alone on the filled grid, to show how much of a refresh it
        // may account for.
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            FitGridColumns(module.sg, 2, true, false);
            fit.push_back(Seconds(start));
        }
        // The cast and the index rely on this list holding the periodicals added above in their
        // order, with the large one first.
        auto *big = static_cast<TPrenumerata *>(list.RawItem(0));
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            // The periodical is passed in directly, so the large one is drawn without changing the
            // list's current item.
            module.FillPrenumeratorzy(big);
            grid.push_back(Seconds(start));
        }
        std::printf("module 225 refresh, 1,000 periodicals: %.2f ms (median), of which fitting the columns %.2f ms\n",
                    Median(refresh) * 1000, Median(fit) * 1000);
        // One grid row is left out of the count here, against two in the refresh figures of the
        // other modules.
        std::printf("subscribers' grid of 5,000: %.2f ms (median), %d rows\n", Median(grid) * 1000,
                    module.sgPrenumeratorzy->RowCount() - 1);
    }
    // The module is already gone at this point, so no grid still shows the items being removed.
    list.ClearQuiet();
    FreePrenumerata();
    return 0;
}
