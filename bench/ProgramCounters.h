#pragma once
// The figures a benchmark program reports beside its times, named once for the program. CSV
// output takes its columns from the first runs it is shown and ends the program at a figure it has
// no column for; so every run is shown with each of the program's figures, NaN where its case does
// not measure it, whatever order the cases run in, and a figure the program does not name ends it
// at once, naming the figure.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

class ProgramCounters
{
public:
    ProgramCounters(std::initializer_list<const char*> names = {}) : mNames(names.begin(), names.end()) {}

    std::vector<benchmark::BenchmarkReporter::Run> Complete(
        std::vector<benchmark::BenchmarkReporter::Run> runs) const
    {
        for (benchmark::BenchmarkReporter::Run& run : runs)
        {
            for (const auto& [name, counter] : run.counters)
            {
                // The library's own rates have columns of their own.
                if (mNames.count(name) == 0 && name != "items_per_second" && name != "bytes_per_second")
                {
                    std::fprintf(stderr, "%s reports the figure \"%s\", which its program does not name\n",
                                 run.benchmark_name().c_str(), name.c_str());
                    std::exit(1);
                }
            }
            for (const std::string& name : mNames)
                run.counters.try_emplace(name, std::numeric_limits<double>::quiet_NaN());
        }
        return runs;
    }

private:
    std::set<std::string> mNames;
};

// The output --benchmark_format asks for (the console table unless told otherwise), each run with
// all the program's figures.
class CountedReporter : public benchmark::BenchmarkReporter
{
public:
    explicit CountedReporter(ProgramCounters counters) : mCounters(std::move(counters)) {}

    bool ReportContext(const Context& context) override { return Display().ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override { Display().ReportRuns(mCounters.Complete(runs)); }
    void Finalize() override { Display().Finalize(); }

private:
    // The library's own, made from the flags once they are read, and kept by the library.
    static benchmark::BenchmarkReporter& Display() { return *benchmark::CreateDefaultDisplayReporter(); }

    ProgramCounters mCounters;
};

// Runs the registered benchmarks as BENCHMARK_MAIN does, each run shown with all of `counters`; an
// argument it does not know ends the program.
inline void RunCounted(int argc, char** argv, ProgramCounters counters)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        std::exit(1);
    CountedReporter reporter(std::move(counters));
    benchmark::RunSpecifiedBenchmarks(&reporter);
}
