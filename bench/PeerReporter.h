#pragma once

#include "ProgramCounters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The output --benchmark_format asks for, plus each run's figures kept so that a program can print
// its ratios against the peer once every benchmark has run.
class PeerReporter : public CountedReporter
{
public:
    explicit PeerReporter(ProgramCounters counters = {}) : CountedReporter(std::move(counters)) {}

    struct Figures
    {
        // Time per iteration in the run's unit: of the single run, or the median of repetitions.
        double cpuTime = 0;
        double realTime = 0;
        // Items per second: the best single run, and the mean and median of repetitions (those
        // of the single run when there are none).
        double bestRate = 0;
        double meanRate = 0;
        double medianRate = 0;
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        CountedReporter::ReportRuns(runs);
        // Aggregates come after the single runs, so their figures override.
        for (const Run& run : runs)
        {
            Figures& figures = mFigures[run.run_name.str()];
            const auto counter = run.counters.find("items_per_second");
            const double rate = counter != run.counters.end() ? counter->second.value : 0;
            if (run.run_type == Run::RT_Iteration)
            {
                figures.cpuTime = run.GetAdjustedCPUTime();
                figures.realTime = run.GetAdjustedRealTime();
                figures.bestRate = std::max(figures.bestRate, rate);
                figures.meanRate = figures.medianRate = rate;
            }
            else if (run.aggregate_name == "mean")
            {
                figures.meanRate = rate;
            }
            else if (run.aggregate_name == "median")
            {
                figures.cpuTime = run.GetAdjustedCPUTime();
                figures.realTime = run.GetAdjustedRealTime();
                figures.medianRate = rate;
            }
        }
    }

    // The figures of the benchmark named name, whatever options follow its name and arguments;
    // all 0 when it did not run.
    Figures Find(const std::string& name) const
    {
        for (const auto& [runName, figures] : mFigures)
            if (runName == name || (runName.rfind(name, 0) == 0 && runName[name.size()] == '/'))
                return figures;
        return {};
    }

private:
    std::map<std::string, Figures> mFigures;
};

// Runs the registered benchmarks with repetitions of pairs interleaved, so that a change of load
// hits both sides alike.
inline void RunInterleaved(int argc, char** argv, PeerReporter& reporter)
{
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    benchmark::Initialize(&argc, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
}
