// The benchmark program's main: every benchmark source is a suite (see
// BenchSuite.h); the filter picks suites, and each picked suite runs in a
// child process of its own, because suites set what belongs to the whole
// process (environment, current folders, options, registrations) as the
// separate programs they were did.
//
//   morwek_bench [--benchmark_filter=REGEX] [other arguments]
//       runs the suites the filter picks (default: all), each with the other
//       arguments: a suite of Google Benchmark benchmarks when the filter
//       picks one of them, as Google Benchmark names and filters them
//       ("Grid/BM_SortByAmount/1000"); a plain suite (a program printing its
//       own figures) when the filter matches its name and "/" ("Startup/");
//   morwek_bench --list_suites [--benchmark_filter=REGEX]
//       prints the names of the suites the filter picks;
//   morwek_bench --suite=NAME [arguments]
//       runs suite NAME alone in this process, with the arguments as they
//       stand (a suite that measures fresh processes of itself starts the
//       program again this way).
//
// A suite of benchmarks gets every argument, and the filter applies within
// it. A plain suite gets the arguments without Google Benchmark's
// "--benchmark_..." ones.
#include "BenchSuite.h"
#include "platform/MemoryPolicy.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace morwek_bench {

namespace {

struct TSuite {
    TSuiteMain Main = nullptr;
    std::vector<benchmark::internal::Benchmark *> Benchmarks;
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

// Waits for a child; true when it ended with code 0, else says how it ended.
bool WaitFor(pid_t child, const std::string &what)
{
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != child)
        std::perror("morwek_bench: waitpid");
    else if (WIFSIGNALED(status))
        std::fprintf(stderr, "morwek_bench: %s ended by signal %d\n", what.c_str(), WTERMSIG(status));
    else if (WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "morwek_bench: %s ended with code %d\n", what.c_str(), WEXITSTATUS(status));
    else
        return true;
    return false;
}

// The suites of the benchmarks the filter picks, as Google Benchmark itself
// picks them (its names carry the arguments, which are not known here): a
// child process holding every suite's benchmarks lists them.
bool SuitesOfListedBenchmarks(const std::string &filter, std::set<std::string> &suites)
{
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("morwek_bench: pipe");
        return false;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("morwek_bench: fork");
        return false;
    }
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        // Filters that pick none are told apart by the caller.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        for (auto &[name, suite] : Suites())
            for (benchmark::internal::Benchmark *b : suite.Benchmarks)
                benchmark::internal::RegisterBenchmarkInternal(b);
        std::string program = "morwek_bench", filterFlag = "--benchmark_filter=" + filter,
                    listFlag = "--benchmark_list_tests=true";
        char *argv[] = {program.data(), filterFlag.data(), listFlag.data(), nullptr};
        int argc = 3;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        std::fflush(stdout);
        _exit(0);
    }
    close(fds[1]);
    std::string listed;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            listed.append(buffer, size_t(n));
        else if (errno != EINTR)
            break;
    }
    close(fds[0]);
    if (!WaitFor(child, "listing the benchmarks"))
        return false;
    for (size_t start = 0, end; start < listed.size(); start = end + 1) {
        end = listed.find('\n', start);
        if (end == std::string::npos)
            end = listed.size();
        const size_t slash = listed.find('/', start);
        if (slash < end)
            suites.insert(listed.substr(start, slash - start));
    }
    return true;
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

benchmark::internal::Benchmark *AddBenchmark(const char *suite, benchmark::internal::Benchmark *benchmark)
{
    Suites()[suite].Benchmarks.push_back(benchmark);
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
    // The heap as the program sets it, so that the figures are the program's.
    KeepFreedMemoryForReuse();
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
        if (argument == "--benchmark_list_tests" || StartsWith(argument, "--benchmark_list_tests="))
            listTests = argument != "--benchmark_list_tests=false" && argument != "--benchmark_list_tests=0";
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
    std::set<std::string> listed;
    if (!SuitesOfListedBenchmarks(filter, listed))
        return 1;
    std::vector<std::string> picked;
    for (const auto &[name, suite] : Suites())
        if (suite.Benchmarks.empty() ? std::regex_search(name + "/", re) != negative : listed.count(name) > 0)
            picked.push_back(name);
    if (picked.empty()) {
        std::fprintf(stderr, "morwek_bench: no suite matches the filter \"%s\" (--list_suites lists them)\n",
                     filter.c_str());
        return 1;
    }
    if (listSuites) {
        for (const std::string &name : picked)
            std::printf("%s\n", name.c_str());
        return 0;
    }

    std::vector<std::string> failed;
    for (const std::string &name : picked) {
        // A plain suite has nothing to list; asked to list, it would run.
        if (listTests && Suites()[name].Benchmarks.empty())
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
        if (!WaitFor(child, "suite " + name))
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
