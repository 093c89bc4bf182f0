// Reading and saving the options' few hundred keys from one shared settings file.
#include "core/IniFile.h"
#include "core/Settings.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kKeys = 270;

QString makeFile(const QTemporaryDir &dir)
{
    const QString file = dir.path() + QStringLiteral("/vqx.ini");
    TIniWriteBatch batch;
    for (int i = 0; i < kKeys; ++i)
        WriteIniString(file, QStringLiteral("Opcje"), QStringLiteral(u"Opcja numer %1").arg(i), QStringLiteral("True"));
    return file;
}

void ReadAllOptions(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = makeFile(dir);
    for (auto _ : state)
        for (int i = 0; i < kKeys; ++i)
            benchmark::DoNotOptimize(
                ReadIniBool(file, QStringLiteral("opcje"), QStringLiteral(u"OPCJA NUMER %1").arg(i), false));
}
BENCHMARK(ReadAllOptions);

void SaveAllOptionsInOneBatch(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = makeFile(dir);
    bool value = false;
    for (auto _ : state) {
        value = !value;
        TIniWriteBatch batch;
        for (int i = 0; i < kKeys; ++i)
            WriteIniString(file, QStringLiteral("Opcje"), QStringLiteral(u"Opcja numer %1").arg(i), BoolText(value));
    }
}
BENCHMARK(SaveAllOptionsInOneBatch);

} // namespace

BENCHMARK_MAIN();
