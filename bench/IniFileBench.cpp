// The INI engine against QSettings (IniFormat, here only as a yardstick) on the
// same file: 5,000 keys of one section read all and written all; and the
// options' load at start (a few hundred keys of the shared settings file).
//
// Targets: reading and writing the 5,000 keys within 2x QSettings; the
// options' load under 0.5 ms. Run it pinned (taskset -c 2 morwek_bench --benchmark_filter=^IniFile/);
// a summary with the ratios is printed after the table.
//
// "Read all" is one call of the caller's own (a TIniReadScope: the file is
// checked on disk once); "each key a call" checks the disk at every key, as
// separate calls do. QSettings checks the disk only when it syncs. "Write all"
// is one batch, saved once, against setValue for every key and one sync().
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kKeys = 5000;
const QString kSection = QStringLiteral("Opcje");

QString keyName(int i) { return QStringLiteral("Klucz%1").arg(i); }

// The same file for both: ASCII names, so that QSettings reads them as they stand.
struct TKeysFile {
    QTemporaryDir Dir;
    QString File;
    QStringList Keys;
    TKeysFile()
    {
        File = Dir.path() + QStringLiteral("/klucze.ini");
        for (int i = 0; i < kKeys; ++i)
            Keys.append(keyName(i));
        TIniWriteBatch batch;
        for (int i = 0; i < kKeys; ++i)
            IniWriteValue(File, kSection, Keys[i], QStringLiteral("Wartosc %1").arg(i));
    }
    // The keys as QSettings names them: "section/key".
    QStringList SettingsPaths() const
    {
        QStringList paths;
        for (const QString &key : Keys)
            paths.append(kSection + QLatin1Char('/') + key);
        return paths;
    }
};

void IniReadAll(benchmark::State &state)
{
    TKeysFile f;
    QString value;
    for (auto _ : state) {
        TIniReadScope scope;
        for (const QString &key : f.Keys)
            benchmark::DoNotOptimize(IniReadValue(f.File, kSection, key, value));
    }
}
BENCHMARK(IniReadAll)->Unit(benchmark::kMillisecond);

void IniReadAllEachKeyACall(benchmark::State &state)
{
    TKeysFile f;
    QString value;
    for (auto _ : state)
        for (const QString &key : f.Keys)
            benchmark::DoNotOptimize(IniReadValue(f.File, kSection, key, value));
}
BENCHMARK(IniReadAllEachKeyACall)->Unit(benchmark::kMillisecond);

void QSettingsReadAll(benchmark::State &state)
{
    TKeysFile f;
    QSettings settings(f.File, QSettings::IniFormat);
    const QStringList paths = f.SettingsPaths();
    for (auto _ : state)
        for (const QString &path : paths)
            benchmark::DoNotOptimize(settings.value(path));
}
BENCHMARK(QSettingsReadAll)->Unit(benchmark::kMillisecond);

void IniWriteAll(benchmark::State &state)
{
    TKeysFile f;
    int round = 0;
    for (auto _ : state) {
        const QString value = QStringLiteral("Zmiana %1 ").arg(++round);
        TIniWriteBatch batch;
        for (const QString &key : f.Keys)
            IniWriteValue(f.File, kSection, key, value + key);
    }
}
BENCHMARK(IniWriteAll)->Unit(benchmark::kMillisecond);

void QSettingsWriteAll(benchmark::State &state)
{
    TKeysFile f;
    QSettings settings(f.File, QSettings::IniFormat);
    const QStringList paths = f.SettingsPaths();
    int round = 0;
    for (auto _ : state) {
        const QString value = QStringLiteral("Zmiana %1 ").arg(++round);
        for (int i = 0; i < kKeys; ++i)
            settings.setValue(paths[i], value + f.Keys[i]);
        settings.sync();
    }
}
BENCHMARK(QSettingsWriteAll)->Unit(benchmark::kMillisecond);

// The options of an identity, saved once (every key present), loaded again.
void LoadAllOptions(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    for (const char *name : {"program", "config", "data"})
        QDir().mkpath(root + QLatin1String(name));
    qputenv("MORWEK_HOME", QFile::encodeName(root + QStringLiteral("program")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("data")));
    ResetProgramFolder();
    InitSettingsStore();
    IdentitiesRootFolder = root + QStringLiteral("program/dane/");
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = IdentitiesRootFolder + QStringLiteral("Firma/");
    QDir().mkpath(CurrentIdentityFolder);
    SetDefaultOptions();
    SaveOptions();
    int keys = 0;
    for (const QString &section : IniReadSectionNames(SharedIniFileName()))
        keys += int(IniReadSectionKeys(SharedIniFileName(), section).size());
    for (auto _ : state)
        LoadOptions();
    state.counters["keys"] = keys;
    FinishSettingsStore();
}
BENCHMARK(LoadAllOptions)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration by its name ("IniFile/IniReadAll"), and
// prints the console table as usual.
class TSummary : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Ms;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred)
                Ms[run.benchmark_name()] = run.GetAdjustedRealTime() *
                                           benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                                           benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintPair(const TSummary &s, const char *what, const char *ours, const char *theirs,
               const char *goal = "(goal <= 2)")
{
    const auto a = s.Ms.find(ours);
    const auto b = s.Ms.find(theirs);
    if (a == s.Ms.end() || b == s.Ms.end())
        return;
    std::printf("%-34s INI engine %8.3f ms   QSettings %8.3f ms   ratio %.2f %s\n", what, a->second,
                b->second, a->second / b->second, goal);
}

} // namespace

// The program has its application object (which keeps the executable's path).
MORWEK_BENCH_MAIN(argc, argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    std::printf("\n");
    PrintPair(summary, "5,000 keys, read all", MORWEK_BENCH_NAME("IniReadAll"), MORWEK_BENCH_NAME("QSettingsReadAll"));
    // Each call checks the file on disk once (another program may have
    // changed it); QSettings reads its memory only. For comparison, no goal.
    PrintPair(summary, "5,000 keys, read all (each a call)", MORWEK_BENCH_NAME("IniReadAllEachKeyACall"),
              MORWEK_BENCH_NAME("QSettingsReadAll"), "(one disk check per call; no goal)");
    PrintPair(summary, "5,000 keys, write all", MORWEK_BENCH_NAME("IniWriteAll"), MORWEK_BENCH_NAME("QSettingsWriteAll"));
    const auto load = summary.Ms.find(MORWEK_BENCH_NAME("LoadAllOptions"));
    if (load != summary.Ms.end())
        std::printf("%-34s %.3f ms (goal < 0.5 ms)\n", "options' load", load->second);
    benchmark::Shutdown();
    return 0;
}
