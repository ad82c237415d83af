// One frame of the gears with all nine gears turning, and of the scattered pieces, as the game
// screen runs it (scene update, puzzle update, both scene passes with the puzzle's Draw) into a
// 1280 x 800 memory image, against the same scene without its puzzle in the same run (the objects
// the close-up's script hides hidden there too, the scattered pieces placed and turned alike). Printed: ms
// per Update+Draw and the ratio to the bare scene. Goal: within 1.1x and under 2 ms.
#include "CEventListener.h"
#include "KivFile.h"
#include "ProfileStore.h"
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

struct Bench : PuzzleFramePairs::Pair
{
    // Hidden on both screens, as the close-up's script and the puzzle leave it.
    const char* hidden;
};

// The loose gears on the chain of rods from the red gear to the green one.
void PutGearsOnTheChain(Tesk::CEventListener& gears)
{
    const char* chain[] = {"GEAR_BIG_1",   "GEAR_BIG_2",   "GEAR_BIG_3",  "GEAR_SMALL_1",
                           "GEAR_SMALL_2", "GEAR_SMALL_3", "GEAR_SMALL_4"};
    Tesk::ProfileStore store;
    for (int i = 0; i < 7; ++i)
    {
        store.SetString(store.MakeKey("gear_name_", i), chain[i]);
        store.SetInt(store.MakeKey("gear_rod_id_", i), i);
    }
    gears.LoadState(&store);
}

// The bare scene's pieces where the scatter put them, turned and shadowed alike, so that both
// draw the same picture and the ratio is the puzzle's own cost.
void ShowAsThePuzzleLeftIt(const Tesk::KivFile& puzzle, Tesk::KivFile& bare)
{
    for (std::size_t i = 0; i < puzzle.mObjects.size() && i < bare.mObjects.size(); ++i)
    {
        const Tesk::SceneObject& from = *puzzle.mObjects[i];
        Tesk::SceneObject& to = *bare.mObjects[i];
        to.mX = from.mX;
        to.mY = from.mY;
        to.mRotation = from.mRotation;
        to.mShadowOffset = from.mShadowOffset;
        to.mFlags = from.mFlags;
        to.InvalidateQuad();
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string root =
        (std::filesystem::temp_directory_path() / ("tesk_bench_turning_" + std::to_string(getpid())))
            .string();
    std::vector<Bench> benches{{{"gears"}, "PANEL"}, {{"beetle"}, "FINAL"}};
    {
        PuzzleDriver driver(root);
        for (Bench& bench : benches)
        {
            std::string text;
            for (const auto& [puzzle, description] : PuzzleDriver::Fixtures(TESK_PUZZLE_FIXTURES_DIR))
                if (puzzle == bench.puzzle)
                    text = description;
            std::string error;
            bench.puzzleScreen = driver.AddScreen(text, error);
            if (bench.puzzleScreen < 0)
            {
                std::fprintf(stderr, "%s: %s\n", bench.puzzle.c_str(), error.c_str());
                return 1;
            }
            driver.RunPuzzleStep(bench.puzzleScreen, bench.puzzle.c_str());
            bench.bareScreen = driver.LoadScreen(driver.Scene(bench.puzzleScreen)->mName);
            for (int screen : {bench.puzzleScreen, bench.bareScreen})
                driver.Scene(screen)->FindObject(bench.hidden)->Hide(false);
        }
        PutGearsOnTheChain(*driver.Puzzle(benches[0].puzzleScreen));
        ShowAsThePuzzleLeftIt(*driver.Scene(benches[1].puzzleScreen), *driver.Scene(benches[1].bareScreen));
        PuzzleFramePairs::Run(driver, std::vector<PuzzleFramePairs::Pair>(benches.begin(), benches.end()),
                              argc, argv, kGoalMs, kGoalRatio);
    }
    std::filesystem::remove_all(root);
    return 0;
}
