// 1,000, 10,000 and 100,000 contractors (party items with realistic fields): saved and loaded
// through the data file, and the same records in SQLite (one table, written
// in one transaction with the default synchronous mode), side by side.
//
// Every load runs in a fresh process: "cold" is its first load (the file is
// in the page cache, the process's heap is new), "warm" the best of three
// loads after it in the same process. Both sides build the same party items
// in a 32-bit list (the data file's parties all made, none left waiting for
// first use). The child also reports how far the first load raised the
// peak resident memory and how many heap bytes each party holds, against the
// file's bytes.
//
//   morwek_bench --suite=Parties [count] [runs]   (no count, or 0: each of the three)
#include "bench/BenchParties.h"
#include "bench/BenchSqlite.h"
#include "core/UiHooks.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using bench::BindText;
using bench::ColumnText;
using bench::Seconds;

constexpr int kTextColumns = bench::kPartyTextCount;
// After the texts: DataUrodzenia, Domyslny, StalyRabat, StalaMarza,
// StalyTerminPlatnosci, the group and the salesperson (generic texts 9, 8).
constexpr int kAllColumns = kTextColumns + 7;

QByteArray CreateTableSql()
{
    QByteArray sql = "CREATE TABLE kontrahenci (id INTEGER PRIMARY KEY";
    for (int i = 0; i < kAllColumns; ++i)
        sql += ", c" + QByteArray::number(i);
    return sql + ")";
}

QByteArray InsertSql()
{
    QByteArray sql = "INSERT INTO kontrahenci VALUES (NULL";
    for (int i = 0; i < kAllColumns; ++i)
        sql += ",?";
    return sql + ")";
}

QByteArray SelectSql()
{
    QByteArray sql = "SELECT c0";
    for (int i = 1; i < kAllColumns; ++i)
        sql += ",c" + QByteArray::number(i);
    return sql + " FROM kontrahenci ORDER BY id";
}

bool SaveToSqlite(const QString &path, const tVqxList &list)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db, CreateTableSql().constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, InsertSql().constData(), -1, &st, nullptr) == SQLITE_OK;
    for (qsizetype i = 0; ok && i < list.RawCount(); ++i) {
        const auto *item = static_cast<const tVqxItem *>(list.RawItem(i));
        int c = bench::BindParty(st, 1, item->Dane);
        sqlite3_bind_int(st, c++, item->Domyslny);
        sqlite3_bind_int(st, c++, item->StalyRabat);
        sqlite3_bind_int(st, c++, item->StalaMarza);
        sqlite3_bind_int(st, c++, item->StalyTerminPlatnosci);
        BindText(st, c++, item->Group());
        BindText(st, c++, item->Salesperson());
        ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_reset(st) == SQLITE_OK;
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

std::unique_ptr<TVqxList32> LoadFromSqlite(const QString &path)
{
    auto list = std::make_unique<TVqxList32>();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return list;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, SelectSql().constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto *item = new tVqxItem;
            item->SuppressChanged = 1;
            int c = bench::ColumnParty(st, 0, item->Dane);
            item->Domyslny = quint8(sqlite3_column_int(st, c++));
            item->StalyRabat = sqlite3_column_int(st, c++);
            item->StalaMarza = sqlite3_column_int(st, c++);
            item->StalyTerminPlatnosci = sqlite3_column_int(st, c++);
            item->SetGroup(ColumnText(st, c++));
            item->SetSalesperson(ColumnText(st, c++));
            item->SuppressChanged = 0;
            list->AddRaw(item);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return list;
}

// Reading may leave parties waiting as their stored bytes until the list
// hands them out: every party is made here, so both sides hold the same
// objects when measured.
std::unique_ptr<TVqxList32> LoadFromDataFile(const QString &path)
{
    auto list = std::make_unique<TVqxList32>();
    list->LoadFromFile(path, false);
    for (qsizetype i = 0; i < list->RawCount(); ++i)
        list->RawItem(i);
    return list;
}

void RegisterClasses()
{
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
}

// The child: one kind of load, measured as the header says.
int RunLoad(const QString &kind, const QString &path)
{
    RegisterClasses();
    auto load = [&] { return kind == QLatin1String("file") ? LoadFromDataFile(path) : LoadFromSqlite(path); };
    bench::ResetPeak();
    const qint64 rssBefore = bench::StatusBytes("VmRSS:");
    const qint64 heapBefore = bench::HeapBytes();
    auto start = Clock::now();
    auto list = load();
    const double cold = Seconds(start);
    const qint64 peak = bench::StatusBytes("VmHWM:") - rssBefore;
    const qint64 held = bench::HeapBytes() - heapBefore;
    const qsizetype count = list->RawCount();
    list.reset();
    double warm = 1e9;
    for (int i = 0; i < 3; ++i) {
        start = Clock::now();
        list = load();
        warm = std::min(warm, Seconds(start));
        list.reset();
    }
    std::printf("count=%lld\ncold=%.4f\nwarm=%.4f\npeak=%lld\nheld=%lld\n", static_cast<long long>(count), cold,
                warm, static_cast<long long>(peak), static_cast<long long>(held));
    return 0;
}

struct TRuns {
    std::vector<double> Cold, Warm, Peak, Held;
    double Count = 0;
};

// Saves count contractors both ways and loads them in fresh processes.
int RunCount(int count, int runs)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Kontrahenci.dat");
    const QString db = dir.path() + QStringLiteral("/kontrahenci.sqlite");
    std::printf("Parties: %d contractors, %d fresh processes per load\n", count, runs);
    double saveFile = 0, saveSqlite = 0;
    {
        TVqxList32 list;
        bench::AddContractors(list, count);
        auto start = Clock::now();
        if (!list.SaveToFile(file, false)) {
            std::printf("saving the data file failed\n");
            return 1;
        }
        saveFile = Seconds(start);
        start = Clock::now();
        if (!SaveToSqlite(db, list)) {
            std::printf("saving to SQLite failed\n");
            return 1;
        }
        saveSqlite = Seconds(start);
    }
    const double fileBytes = double(QFileInfo(file).size());
    const double dbBytes = double(QFileInfo(db).size());

    TRuns fileRuns, sqliteRuns;
    for (int r = 0; r < runs; ++r)
        for (auto [kind, path, into] : {std::tuple{"file", file, &fileRuns}, std::tuple{"sqlite", db, &sqliteRuns}}) {
            const QByteArray out = bench::RunChild({QStringLiteral("--load"), QLatin1String(kind), path});
            into->Count = bench::Figure(out, "count");
            into->Cold.push_back(bench::Figure(out, "cold"));
            into->Warm.push_back(bench::Figure(out, "warm"));
            into->Peak.push_back(bench::Figure(out, "peak"));
            into->Held.push_back(bench::Figure(out, "held"));
        }

    const double coldF = bench::Median(fileRuns.Cold), coldS = bench::Median(sqliteRuns.Cold);
    const double warmF = bench::Median(fileRuns.Warm), warmS = bench::Median(sqliteRuns.Warm);
    const double peakF = bench::Median(fileRuns.Peak), peakS = bench::Median(sqliteRuns.Peak);
    const double heldF = bench::Median(fileRuns.Held), heldS = bench::Median(sqliteRuns.Held);
    const double perFile = fileBytes / count;
    std::printf("%-28s %14s %14s\n", "", "data file", "SQLite");
    std::printf("%-28s %14.1f %14.1f\n", "on disk (MB)", fileBytes / 1e6, dbBytes / 1e6);
    std::printf("%-28s %14.0f %14.0f\n", "parties read", fileRuns.Count, sqliteRuns.Count);
    std::printf("%-28s %14.3f %14.3f\n", "save (s)", saveFile, saveSqlite);
    std::printf("%-28s %14.3f %14.3f\n", "load cold, median (s)", coldF, coldS);
    std::printf("%-28s %14.3f %14.3f\n", "load warm, median (s)", warmF, warmS);
    std::printf("%-28s %14.1f %14.1f\n", "peak rise on load (MB)", peakF / 1e6, peakS / 1e6);
    std::printf("%-28s %14.0f %14.0f\n", "heap bytes per party", heldF / count, heldS / count);
    std::printf("\nfile bytes per party: %.0f\n", perFile);
    auto verdict = [](bool ok) { return ok ? "ok" : "MISSED"; };
    std::printf("cold load / SQLite:      %.2f (goal <= 1.0)  %s\n", coldF / coldS, verdict(coldF <= coldS));
    std::printf("warm load / SQLite:      %.2f (goal <= 1.0)  %s\n", warmF / warmS, verdict(warmF <= warmS));
    std::printf("peak on load / file:     %.2f (goal <= 2.5)  %s\n", peakF / fileBytes,
                verdict(peakF <= 2.5 * fileBytes));
    std::printf("party in memory / file:  %.2f (goal <= 2.0)  %s\n", heldF / count / perFile,
                verdict(heldF / count <= 2 * perFile));
    std::printf("\n");
    return 0;
}

} // namespace

MORWEK_BENCH_MAIN(argc, argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--load"))
        return RunLoad(args.value(2), args.value(3));

    // One count when given, else (none, or 0) 1,000, 10,000 and 100,000.
    const int given = args.value(1).toInt();
    const QList<int> counts = given > 0 ? QList<int>{given} : QList<int>{1000, 10000, 100000};
    const int runs = args.size() > 2 ? args.value(2).toInt() : 3;
    THeadlessUiHooks hooks;
    InstallUiHooks(&hooks);
    RegisterClasses();
    for (int count : counts)
        if (const int failed = RunCount(count, runs))
            return failed;
    return 0;
}
