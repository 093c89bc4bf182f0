// The benchmark program's main: every benchmark source is a suite (see
// BenchSuite.h); the filter picks suites, and each picked suite runs in a
// child process of its own, because suites set what belongs to the whole
// process (environment, current folders, options, registrations) as the
// separate programs they were did.
//
//   morwek_bench [--benchmark_filter=REGEX] [other arguments]
//       runs the suites whose name followed by "/" or any of whose benchmarks
//       the filter matches (default: all), each with the other arguments;
//   morwek_bench --list_suites [--benchmark_filter=REGEX]
//       prints the names of the suites the filter picks;
//   morwek_bench --suite=NAME [arguments]
//       runs suite NAME alone in this process, with the arguments as they
//       stand (a suite that measures fresh processes of itself starts the
//       program again this way).
//
// A suite of Google Benchmark benchmarks gets every argument; the filter
// applies within it. A plain suite (a program printing its own figures) gets
// the arguments without Google Benchmark's "--benchmark_..." ones.
#include "BenchSuite.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace morwek_bench {

namespace {

struct TSuite {
    TSuiteMain Main = nullptr;
    std::vector<benchmark::internal::Benchmark *> Benchmarks;
    std::vector<std::string> Names;
};

// Filled while statics are initialised, hence made on first use.
std::map<std::string, TSuite> &Suites()
{
    static std::map<std::string, TSuite> suites;
    return suites;
}

std::string g_running;

bool StartsWith(const std::string &text, const char *prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Runs one suite in this process: its benchmarks are handed to Google
// Benchmark now, so that nothing of another suite can run here.
int RunSuite(const std::string &name, const char *program, const std::vector<std::string> &arguments)
{
    TSuite &suite = Suites()[name];
    if (!suite.Main) {
        std::fprintf(stderr, "morwek_bench: suite %s has no main\n", name.c_str());
        return 1;
    }
    g_running = name;
    for (benchmark::internal::Benchmark *b : suite.Benchmarks)
        benchmark::internal::RegisterBenchmarkInternal(b);
    const bool plain = suite.Benchmarks.empty();
    // The suite's main may keep argv (the application object does): static.
    static std::vector<std::string> storage;
    static std::vector<char *> argv;
    storage.assign(1, program);
    for (const std::string &argument : arguments)
        if (!plain || !StartsWith(argument, "--benchmark_"))
            storage.push_back(argument);
    argv.clear();
    for (std::string &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    return suite.Main(int(storage.size()), argv.data());
}

} // namespace

bool AddSuiteMain(const char *suite, TSuiteMain main)
{
    TSuite &s = Suites()[suite];
    if (s.Main) {
        std::fprintf(stderr, "morwek_bench: suite %s has two mains\n", suite);
        std::abort();
    }
    s.Main = main;
    return true;
}

benchmark::internal::Benchmark *AddBenchmark(const char *suite, const char *name,
                                             benchmark::internal::Benchmark *benchmark)
{
    TSuite &s = Suites()[suite];
    s.Benchmarks.push_back(benchmark);
    s.Names.push_back(name);
    return benchmark;
}

const char *RunningSuite()
{
    return g_running.c_str();
}

int DefaultSuiteMain(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace morwek_bench

int main(int argc, char **argv)
{
    using namespace morwek_bench;
    std::vector<std::string> arguments;
    std::string only, filter;
    bool listSuites = false, listTests = false;
    // Google Benchmark reads its flags' defaults from the environment too.
    if (const char *fromEnvironment = std::getenv("BENCHMARK_FILTER"))
        filter = fromEnvironment;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (StartsWith(argument, "--suite=")) {
            only = argument.substr(8);
            continue;
        }
        if (argument == "--list_suites") {
            listSuites = true;
            continue;
        }
        if (StartsWith(argument, "--benchmark_filter="))
            filter = argument.substr(19);
        if (argument == "--benchmark_list_tests" ||
            (StartsWith(argument, "--benchmark_list_tests=") && argument != "--benchmark_list_tests=false" &&
             argument != "--benchmark_list_tests=0"))
            listTests = true;
        else if (StartsWith(argument, "--benchmark_list_tests="))
            listTests = false;
        arguments.push_back(argument);
    }

    if (!only.empty()) {
        if (!Suites().count(only)) {
            std::fprintf(stderr, "morwek_bench: there is no suite %s (--list_suites lists them)\n", only.c_str());
            return 1;
        }
        return RunSuite(only, argv[0], arguments);
    }

    // The filter as Google Benchmark reads it: "all" or nothing is every
    // benchmark, a leading "-" keeps those it does not match; a POSIX extended
    // expression searched for in the name.
    if (filter.empty() || filter == "all")
        filter = ".";
    const bool negative = filter[0] == '-';
    std::regex re;
    try {
        re = std::regex(negative ? filter.substr(1) : filter, std::regex::extended);
    } catch (const std::regex_error &e) {
        std::fprintf(stderr, "morwek_bench: the filter \"%s\" is not a valid expression: %s\n", filter.c_str(),
                     e.what());
        return 1;
    }
    auto picks = [&](const std::string &name) { return std::regex_search(name, re) != negative; };
    std::vector<std::string> picked;
    for (const auto &[name, suite] : Suites()) {
        // Under a negative filter, a suite of benchmarks is picked when the
        // filter leaves some of them, whatever its name.
        bool any = (!negative || suite.Names.empty()) && picks(name + "/");
        for (const std::string &benchmark : suite.Names)
            any = any || picks(benchmark);
        if (any)
            picked.push_back(name);
    }
    if (picked.empty()) {
        std::fprintf(stderr, "morwek_bench: no suite matches the filter \"%s\" (--list_suites lists them)\n",
                     filter.c_str());
        return 1;
    }
    if (listSuites) {
        for (const std::string &name : picked)
            std::printf("%s%s\n", name.c_str(), Suites()[name].Names.empty() ? "  (own figures)" : "");
        return 0;
    }

    std::vector<std::string> failed;
    for (const std::string &name : picked) {
        // A plain suite has nothing to list; asked to list, it would run.
        if (listTests && Suites()[name].Names.empty())
            continue;
        if (picked.size() > 1)
            std::fprintf(stderr, "=== %s\n", name.c_str());
        // Nothing buffered may be written twice, by the child as well.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("morwek_bench: fork");
            return 1;
        }
        if (child == 0) {
            // exit, not _exit: the suite's statics (temporary folders among
            // them) are destroyed and its output flushed, as at its end before.
            std::exit(RunSuite(name, argv[0], arguments));
        }
        int status = 0;
        pid_t waited;
        while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        if (waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            continue;
        if (waited != child)
            std::perror("morwek_bench: waitpid");
        else if (WIFSIGNALED(status))
            std::fprintf(stderr, "morwek_bench: suite %s ended by signal %d\n", name.c_str(), WTERMSIG(status));
        else
            std::fprintf(stderr, "morwek_bench: suite %s ended with code %d\n", name.c_str(), WEXITSTATUS(status));
        failed.push_back(name);
    }
    if (!failed.empty()) {
        std::string names;
        for (const std::string &name : failed)
            names += (names.empty() ? "" : ", ") + name;
        std::fprintf(stderr, "morwek_bench: %zu of %zu suites failed: %s\n", failed.size(), picked.size(),
                     names.c_str());
        return 1;
    }
    return 0;
}
