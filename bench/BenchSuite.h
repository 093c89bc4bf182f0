#pragma once
// Every benchmark source is one suite of the benchmark program (morwek_bench).
// The build names the suite (MORWEK_BENCH_SUITE, the file name without
// "Bench") and puts this header before the source's own text, so that:
//  - each BENCHMARK(Name) is called "Suite/Name", and is handed to Google
//    Benchmark only in the process that runs its suite (a filter can then
//    never run another suite's benchmarks); BENCHMARK is the one registering
//    macro so handled: the others would register in every suite;
//  - the source gives its suite's main with MORWEK_BENCH_MAIN(argc, argv) { ... }
//    (or MORWEK_BENCH_DEFAULT_MAIN() for the plain Google Benchmark one).
// The program's main (BenchMain.cpp) runs each picked suite's main in a
// process of its own, as the separate programs they were.
#include <benchmark/benchmark.h>

namespace morwek_bench {

using TSuiteMain = int (*)(int argc, char **argv);

// Both are called while statics are initialised; the first returns a value to
// initialise a static with, the second the benchmark, for the chained settings.
bool AddSuiteMain(const char *suite, TSuiteMain main);
benchmark::internal::Benchmark *AddBenchmark(const char *suite, benchmark::internal::Benchmark *benchmark);

// The suite this process runs ("" in the program's own main).
const char *RunningSuite();

// Initialize, run the benchmarks the arguments pick, Shutdown.
int DefaultSuiteMain(int argc, char **argv);

} // namespace morwek_bench

// What a suite's source uses (the program's main has no suite).
#ifdef MORWEK_BENCH_SUITE

// The name a benchmark of this suite is reported under.
#define MORWEK_BENCH_NAME(name) MORWEK_BENCH_SUITE "/" name

#undef BENCHMARK
#define BENCHMARK(...)                                                                                         \
    BENCHMARK_PRIVATE_DECLARE(_benchmark_) = ::morwek_bench::AddBenchmark(                                     \
        MORWEK_BENCH_SUITE, new ::benchmark::internal::FunctionBenchmark(MORWEK_BENCH_NAME(#__VA_ARGS__), &__VA_ARGS__))

#define MORWEK_BENCH_MAIN(argc, argv)                                                                          \
    static int MorwekBenchSuiteMain(int argc, char **argv);                                                    \
    [[maybe_unused]] static const bool morwekBenchSuiteMainAdded =                                             \
        ::morwek_bench::AddSuiteMain(MORWEK_BENCH_SUITE, &MorwekBenchSuiteMain);                               \
    static int MorwekBenchSuiteMain(int argc, char **argv)

#define MORWEK_BENCH_DEFAULT_MAIN()                                                                            \
    MORWEK_BENCH_MAIN(argc, argv) { return ::morwek_bench::DefaultSuiteMain(argc, argv); }

#endif // MORWEK_BENCH_SUITE
