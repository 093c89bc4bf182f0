// The uninstaller's five lists over 20 identities of 200 files each, with the
// whole family ticked and summed, in a temporary program folder; one core.
//   morwek_bench --suite=NetUsuwator [--benchmark_filter=...]
#include "GuiBenchMain.h"

#include "core/Settings.h"
#include "net/Usuwator.h"
#include "platform/ProgramFolder.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"

#include <QDir>

namespace {

// Points the program's global paths at a temporary folder for as long as the object lives. The
// destructor's body runs before the members are destroyed, so the globals are reset while the
// folder still exists.
struct TBenchWorld {
    TTempProgramFolder Tmp;
    ScopedFixedClock Clock{2007, 6, 14};
    TBenchWorld()
    {
        OverrideExecutablePath(Tmp.Program() + QStringLiteral("morwek"));
        Tmp.WriteFile(QStringLiteral("program/morwek"), "ELF");
        IdentitiesRootFolder = Tmp.Program() + QStringLiteral("dane/");
        const QByteArray data(4096, 'd');
        for (int i = 0; i < 20; ++i) {
            const QString identity = QStringLiteral("program/dane/Firma%1/").arg(i);
            Tmp.WriteFile(identity + QStringLiteral(u"tożsamość.dat"), "Utworzono\r\n");
            // Counting from 1 makes 199 files, which with the identity's own file gives the 200.
            // Their data is 199 * 4096 = 815,104 bytes an identity.
            for (int f = 1; f < 200; ++f)
                Tmp.WriteFile(identity + QStringLiteral("Plik%1.dat").arg(f), data);
            // The archives lie beside the identity folders, not inside them, so a right scan still
            // lists 20 identities and not 40 entries.
            Tmp.WriteFile(QStringLiteral("program/dane/vqxKopia_Firma%1_20070601_120000.cab").arg(i), "MSCF");
        }
    }
    ~TBenchWorld()
    {
        IdentitiesRootFolder.clear();
        OverrideExecutablePath(QString());
    }
};

void BM_UninstallerLists(benchmark::State &state)
{
    TBenchWorld world;
    for (auto _ : state) {
        // A new object each time, so that every iteration scans from the start; the files on disk
        // are made once, outside the timing.
        TUsuwator u;
        u.Scan();
        if (u.List(ulTozsamosci).size() != 20)
            state.SkipWithError("identities not found");
        benchmark::DoNotOptimize(u.List(ulTozsamosci).at(0).Size);
    }
}
BENCHMARK(BM_UninstallerLists)->Unit(benchmark::kMillisecond);

void BM_UninstallerListsWholeFamilySummary(benchmark::State &state)
{
    TBenchWorld world;
    for (auto _ : state) {
        TUsuwator u;
        u.Scan();
        // The profile is applied to what Scan has listed, and the summary is taken last, so these
        // three calls must keep their order.
        u.ApplyProfile(upCalyPakiet);
        benchmark::DoNotOptimize(u.SummaryText());
    }
}
BENCHMARK(BM_UninstallerListsWholeFamilySummary)->Unit(benchmark::kMillisecond);

} // namespace

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
