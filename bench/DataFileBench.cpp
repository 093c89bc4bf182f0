// Reading and writing data files: 100,000 generic items with realistic party
// data in a 32-bit list, and the largest 16-bit list (32,767 items), as images
// in memory and through real files (LoadFromFile: read, password question,
// body; SaveToFile: image, temporary file flushed to the disk, backup copy,
// rename). Throughput is bytes of file per second (of wall time for the file
// benchmarks, which wait for the disk). The peak-memory benchmarks
// report, from a child process, how far one load from the file or one save
// raises the peak resident memory, against the file size (the file's own
// bytes, read into memory by a load, are part of that rise).
#include "BenchParties.h"
#include "core/Dates.h"
#include "platform/MemoryPolicy.h"
#include "core/Money.h"
#include "core/Scrambler.h"
#include "core/UiHooks.h"
#include "data/GenericSlotAccess.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using bench::Digits;
using bench::kCities;
using bench::kFirms;
using bench::kNames;
using bench::kStreets;
using bench::Pick;

// A party as a contractors list holds it: name, address, tax number, phone,
// account, a few amounts, dates and flags.
TvqxGenericItem *NewParty(std::mt19937 &rng)
{
    auto *item = new TvqxGenericItem;
    NumberedSlots(*item).SetStr(0, Pick(rng, kFirms) + QStringLiteral(u" „") + Pick(rng, kNames) + QStringLiteral(u"”"));
    NumberedSlots(*item).SetStr(1, QStringLiteral(u"ul. %1 %2/%3").arg(Pick(rng, kStreets)).arg(rng() % 200 + 1).arg(rng() % 40 + 1));
    NumberedSlots(*item).SetStr(2, Digits(rng, 2) + u'-' + Digits(rng, 3));
    NumberedSlots(*item).SetStr(3, Pick(rng, kCities));
    NumberedSlots(*item).SetStr(4, QStringLiteral("%1-%2-%3-%4").arg(Digits(rng, 3), Digits(rng, 3), Digits(rng, 2), Digits(rng, 2)));
    NumberedSlots(*item).SetStr(5, QStringLiteral("+48 %1 %2 %3").arg(Digits(rng, 2), Digits(rng, 3), Digits(rng, 4)));
    if (rng() % 2)
        NumberedSlots(*item).SetStr(6, Digits(rng, 26));
    NumberedSlots(*item).SetInt(0, int(rng() % 1000));
    NumberedSlots(*item).SetCurr(0, Money::FromUnits(qint64(rng() % 100000000)));
    NumberedSlots(*item).SetCurr(1, Money::FromUnits(qint64(rng() % 1000000)));
    NumberedSlots(*item).SetBool(0, rng() % 2);
    NumberedSlots(*item).SetDate(0, EncodeDate(2000 + int(rng() % 8), 1 + int(rng() % 12), 1 + int(rng() % 28)));
    return item;
}

template <class List> std::unique_ptr<List> MakeList(int count)
{
    std::mt19937 rng(2007);
    auto list = std::make_unique<List>();
    list->Password = QStringLiteral(u"hasło");
    list->Permissions = std::make_unique<tVqxList>(list.get());
    auto *p = new TVqxUprawnienie;
    p->Login = QStringLiteral("admin");
    p->Haslo = QStringLiteral("admin");
    p->SetLevel(4);
    list->Permissions->AddRaw(p);
    for (int i = 0; i < count; ++i)
        list->AddRaw(NewParty(rng));
    return list;
}

template <class List> const QByteArray &Image(int count)
{
    static const QByteArray image = [count] {
        auto list = MakeList<List>(count);
        tVqxStream s;
        list->SaveDataImage(s);
        return s.TakeBytes();
    }();
    return image;
}

template <class List> void BM_Load(benchmark::State &state, int count)
{
    const QByteArray &image = Image<List>(count);
    for (auto _ : state) {
        auto list = std::make_unique<List>();
        tVqxStream s(image);
        list->LoadDataImage(s);
        benchmark::DoNotOptimize(list->RawCount());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * image.size());
    state.counters["image_MB"] = double(image.size()) / 1e6;
}

template <class List> void BM_Save(benchmark::State &state, int count)
{
    auto list = MakeList<List>(count);
    qint64 bytes = 0;
    for (auto _ : state) {
        tVqxStream s;
        list->SaveDataImage(s);
        QByteArray out = s.TakeBytes();
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes);
    state.counters["image_MB"] = double(bytes) / 1e6;
}

qint64 StatusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Answers the file password, so that a load through the file runs whole.
class TPasswordHooks : public THeadlessUiHooks {
public:
    bool AskPassword(const QString &, const std::function<bool(const QString &)> &isCorrect) override
    {
        return isCorrect(QStringLiteral(u"hasło"));
    }
};

TPasswordHooks &Hooks()
{
    static TPasswordHooks hooks;
    InstallUiHooks(&hooks);
    return hooks;
}

// A folder for the files of one run.
const QString &Folder()
{
    static QTemporaryDir dir;
    static const QString path = dir.path() + QLatin1Char('/');
    return path;
}

template <class List> QString ImageFile(int count)
{
    static const QString path = [count] {
        const QString p = Folder() + QStringLiteral("Faktury-%1.dat").arg(count);
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(Image<List>(count));
        return p;
    }();
    return path;
}

template <class List> void BM_LoadFile(benchmark::State &state, int count)
{
    Hooks();
    const QString path = ImageFile<List>(count);
    for (auto _ : state) {
        auto list = std::make_unique<List>();
        list->LoadFromFile(path, false);
        benchmark::DoNotOptimize(list->RawCount());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * Image<List>(count).size());
    state.counters["file_MB"] = double(Image<List>(count).size()) / 1e6;
}

template <class List> void BM_SaveFile(benchmark::State &state, int count)
{
    Hooks();
    auto list = MakeList<List>(count);
    const QString path = Folder() + QStringLiteral("Zapis-%1.dat").arg(count);
    qint64 bytes = 0;
    for (auto _ : state) {
        if (!list->SaveToFile(path, true)) {
            state.SkipWithError("save failed");
            return;
        }
        bytes = list->FileSize;
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes);
    state.counters["file_MB"] = double(bytes) / 1e6;
}

// Runs work in a child process and returns the rise of its peak resident
// memory over what it held before, in bytes. prepare runs first and is not
// counted (the list a save writes is already in memory).
template <class Prepare, class Work> qint64 PeakRise(Prepare prepare, Work work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        auto prepared = prepare();
        GiveFreedMemoryBack(); // free memory the parent left resident must not hide the rise
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // peak := current
        clear.close();
        const qint64 before = StatusKb("VmRSS:");
        work(prepared);
        const qint64 rise = (StatusKb("VmHWM:") - before) * 1024;
        [[maybe_unused]] ssize_t n = write(fds[1], &rise, sizeof rise);
        _exit(0);
    }
    close(fds[1]);
    qint64 rise = -1;
    [[maybe_unused]] ssize_t n = read(fds[0], &rise, sizeof rise);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return rise;
}

void ReportPeak(benchmark::State &state, qint64 rise, qint64 fileSize)
{
    state.counters["file_MB"] = double(fileSize) / 1e6;
    state.counters["peak_MB"] = double(rise) / 1e6;
    state.counters["peak_per_file"] = double(rise) / double(fileSize);
}

// One load of the 100,000-item file from the disk.
void BM_PeakMemoryLoadFile(benchmark::State &state)
{
    Hooks();
    const QString path = ImageFile<TVqxList32>(100000);
    qint64 rise = 0;
    for (auto _ : state)
        rise = PeakRise([] { return 0; },
                        [&path](int) {
                            auto list = std::make_unique<TVqxList32>();
                            list->LoadFromFile(path, false);
                            benchmark::DoNotOptimize(list->RawCount());
                        });
    ReportPeak(state, rise, Image<TVqxList32>(100000).size());
}

// One save of the 100,000-item list to the disk.
void BM_PeakMemorySaveFile(benchmark::State &state)
{
    Hooks();
    const QString path = Folder() + QStringLiteral("Szczyt.dat");
    qint64 rise = 0;
    for (auto _ : state)
        rise = PeakRise([] { return MakeList<TVqxList32>(100000); },
                        [&path](std::unique_ptr<TVqxList32> &list) { list->SaveToFile(path, true); });
    ReportPeak(state, rise, Image<TVqxList32>(100000).size());
}

void BM_Load32_100k(benchmark::State &state) { BM_Load<TVqxList32>(state, 100000); }
void BM_Save32_100k(benchmark::State &state) { BM_Save<TVqxList32>(state, 100000); }
void BM_Load16_32767(benchmark::State &state) { BM_Load<tVqxGenericLIst>(state, 32767); }
void BM_Save16_32767(benchmark::State &state) { BM_Save<tVqxGenericLIst>(state, 32767); }
void BM_LoadFile32_100k(benchmark::State &state) { BM_LoadFile<TVqxList32>(state, 100000); }
void BM_SaveFile32_100k(benchmark::State &state) { BM_SaveFile<TVqxList32>(state, 100000); }
void BM_LoadFile16_32767(benchmark::State &state) { BM_LoadFile<tVqxGenericLIst>(state, 32767); }
void BM_SaveFile16_32767(benchmark::State &state) { BM_SaveFile<tVqxGenericLIst>(state, 32767); }

} // namespace

BENCHMARK(BM_Load32_100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save32_100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load16_32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save16_32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile32_100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveFile32_100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFile16_32767)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveFile16_32767)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeakMemoryLoadFile)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemorySaveFile)->Iterations(1)->Unit(benchmark::kMillisecond);

MORWEK_BENCH_DEFAULT_MAIN()
