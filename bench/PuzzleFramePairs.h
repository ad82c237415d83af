#pragma once
// A puzzle's frames (update and draw through the tests' harness) against the same scene drawn bare:
// one pair of benchmarks a fixture, run together, then a table of the two times and their ratio.

#include "PeerReporter.h"
#include "PuzzleDriver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace PuzzleFramePairs
{

struct Pair
{
    std::string puzzle;
    int puzzleScreen = -1;
    int bareScreen = -1;
};

inline void RunFrames(benchmark::State& state, PuzzleDriver& driver, int screen)
{
    driver.EnterScreen(screen);
    for (auto _ : state)
    {
        driver.Update(1.0f);
        driver.Draw();
        benchmark::DoNotOptimize(driver.PixelAt(0, 0));
    }
    state.SetItemsProcessed(state.iterations());
}

inline void Run(PuzzleDriver& driver, const std::vector<Pair>& pairs, int& argc, char** argv, double goalMs,
                double goalRatio)
{
    for (const Pair& pair : pairs)
    {
        benchmark::RegisterBenchmark(("BM_PuzzleFrame/" + pair.puzzle).c_str(), RunFrames, std::ref(driver),
                                     pair.puzzleScreen);
        benchmark::RegisterBenchmark(("BM_BareSceneFrame/" + pair.puzzle).c_str(), RunFrames,
                                     std::ref(driver), pair.bareScreen);
    }
    benchmark::Initialize(&argc, argv);
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-14s %12s %12s %8s %s\n", "fixture", "ms/frame", "bare ms", "ratio", "goal");
    for (const Pair& pair : pairs)
    {
        double ms = reporter.Find("BM_PuzzleFrame/" + pair.puzzle).cpuTime / 1e6;
        double bare = reporter.Find("BM_BareSceneFrame/" + pair.puzzle).cpuTime / 1e6;
        double ratio = bare > 0 ? ms / bare : 0;
        std::printf("%-14s %12.3f %12.3f %8.3f %s\n", pair.puzzle.c_str(), ms, bare, ratio,
                    ms < goalMs && ratio <= goalRatio ? "met" : "missed");
    }
}

} // namespace PuzzleFramePairs
