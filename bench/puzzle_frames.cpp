// One frame of each puzzle fixture of data/puzzles as the game screen runs it (scene update,
// puzzle update, both scene passes with the puzzle's Draw and DrawOverlay) into a 1280 x 800
// memory image, against the same scene without its puzzle in the same run. Printed per fixture:
// ms per Update+Draw and the ratio to the bare scene. Goal: within 1.1x and under 2 ms.
#include "KivFile.h"
#include "PeerReporter.h"
#include "PuzzleDriver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr double kGoalMs = 2.0;
constexpr double kGoalRatio = 1.1;

struct Bench
{
    std::string puzzle;
    int puzzleScreen = -1;
    int bareScreen = -1;
};

void RunFrames(benchmark::State& state, PuzzleDriver& driver, int screen)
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

} // namespace

int main(int argc, char** argv)
{
    std::string root =
        (std::filesystem::temp_directory_path() / ("tesk_bench_puzzles_" + std::to_string(getpid())))
            .string();
    std::vector<Bench> benches;
    {
        PuzzleDriver driver(root);
        for (const auto& [puzzle, text] : PuzzleDriver::Fixtures(TESK_PUZZLE_FIXTURES_DIR))
        {
            std::string error;
            Bench bench{puzzle};
            bench.puzzleScreen = driver.AddScreen(text, error);
            if (bench.puzzleScreen < 0)
            {
                std::fprintf(stderr, "%s: %s\n", puzzle.c_str(), error.c_str());
                return 1;
            }
            driver.RunPuzzleStep(bench.puzzleScreen, puzzle.c_str());
            bench.bareScreen = driver.LoadScreen(driver.Scene(bench.puzzleScreen)->mName);
            benches.push_back(bench);
        }
        for (const Bench& bench : benches)
        {
            benchmark::RegisterBenchmark(("BM_PuzzleFrame/" + bench.puzzle).c_str(), RunFrames,
                                         std::ref(driver), bench.puzzleScreen);
            benchmark::RegisterBenchmark(("BM_BareSceneFrame/" + bench.puzzle).c_str(), RunFrames,
                                         std::ref(driver), bench.bareScreen);
        }
        benchmark::Initialize(&argc, argv);
        PeerReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("\n%-14s %12s %12s %8s %s\n", "fixture", "ms/frame", "bare ms", "ratio", "goal");
        for (const Bench& bench : benches)
        {
            double ms = reporter.Find("BM_PuzzleFrame/" + bench.puzzle).cpuTime / 1e6;
            double bare = reporter.Find("BM_BareSceneFrame/" + bench.puzzle).cpuTime / 1e6;
            double ratio = bare > 0 ? ms / bare : 0;
            std::printf("%-14s %12.3f %12.3f %8.3f %s\n", bench.puzzle.c_str(), ms, bare, ratio,
                        ms < kGoalMs && ratio <= kGoalRatio ? "met" : "missed");
        }
    }
    std::filesystem::remove_all(root);
    return 0;
}
