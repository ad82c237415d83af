// One frame of each puzzle fixture of data/puzzles as the game screen runs it (scene update,
// puzzle update, both scene passes with the puzzle's Draw and DrawOverlay) into a 1280 x 800
// memory image, against the same scene without its puzzle in the same run. Printed per fixture:
// ms per Update+Draw and the ratio to the bare scene. Goal: within 1.1x and under 2 ms.
#include "KivFile.h"
#include "PuzzleDriver.h"
#include "PuzzleFramePairs.h"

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

} // namespace

int main(int argc, char** argv)
{
    std::string root =
        (std::filesystem::temp_directory_path() / ("tesk_bench_puzzles_" + std::to_string(getpid())))
            .string();
    std::vector<PuzzleFramePairs::Pair> benches;
    {
        PuzzleDriver driver(root);
        for (const auto& [puzzle, text] : PuzzleDriver::Fixtures(TESK_PUZZLE_FIXTURES_DIR))
        {
            std::string error;
            PuzzleFramePairs::Pair bench{puzzle};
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
        PuzzleFramePairs::Run(driver, benches, argc, argv, kGoalMs, kGoalRatio);
    }
    std::filesystem::remove_all(root);
    return 0;
}
