// The computer's full screen view (all 420 digits revealed) as the game screen runs it: scene
// update, puzzle update, both scene passes with the puzzle's Draw, into a 1280 x 800 memory image.
// The peer is the same scene without the puzzle plus the same pictures (panel, 420 digits,
// animation frame) drawn straight in a loop. Printed: ms per frame and the ratio to the peer.
// Goal: under 2 ms and within 1.2x.
#include "CComputer.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "PeerReporter.h"
#include "PuzzleCodes.h"
#include "PuzzleDriver.h"
#include "SceneObject.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace
{

constexpr double kGoalMs = 2.0;
constexpr double kGoalRatio = 1.2;

// Clicks at the centre of a named object of the active screen.
void ClickObject(PuzzleDriver& driver, int screen, const char* name)
{
    Tesk::KivFile* scene = driver.Scene(screen);
    Tesk::SceneObject* object = scene->FindObject(name);
    int x = static_cast<int>(object->mX) + scene->mOriginX;
    int y = static_cast<int>(object->mY) + scene->mOriginY;
    driver.MouseDown(x, y);
    driver.MouseUp(x, y);
}

void ComputerFrame(benchmark::State& state, PuzzleDriver& driver, int screen)
{
    driver.EnterScreen(screen);
    for (auto _ : state)
    {
        driver.Update(1.0f);
        driver.Draw();
        benchmark::DoNotOptimize(driver.PixelAt(70, 70));
    }
    state.SetItemsProcessed(state.iterations());
}

void StraightFrame(benchmark::State& state, PuzzleDriver& driver, int screen, const CComputer& computer)
{
    driver.EnterScreen(screen);
    Tesk::KivFile* scene = driver.Scene(screen);
    Tesk::Graphics g(&driver.Picture());
    Tesk::SceneObject* panel = scene->FindObject("NO_PANEL");
    Tesk::SceneObject* frame = scene->FindObject("N1");
    Tesk::SceneObject* digits[10];
    for (int d = 0; d < 10; ++d)
        digits[d] = scene->FindObject(("D" + std::to_string(d)).c_str());
    const auto& screenDigits = computer.ScreenDigits();
    for (auto _ : state)
    {
        driver.Update(1.0f);
        driver.Draw();
        panel->Draw(&g, nullptr, nullptr);
        for (int i = 0; i < CComputer::kScreenDigits; ++i)
        {
            Tesk::SceneObject* digit = digits[screenDigits[static_cast<std::size_t>(i)]];
            digit->mX = static_cast<float>(70 + 17 * (i % CComputer::kColumns));
            digit->mY = static_cast<float>(70 + 27 * (i / CComputer::kColumns));
            digit->InvalidateQuad();
            digit->Draw(&g, nullptr, nullptr);
        }
        frame->Draw(&g, nullptr, nullptr);
        benchmark::DoNotOptimize(driver.PixelAt(70, 70));
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    std::string root =
        (std::filesystem::temp_directory_path() / ("tesk_bench_codes_" + std::to_string(getpid()))).string();
    {
        PuzzleDriver driver(root);
        std::string error;
        int puzzleScreen = -1;
        for (const auto& [name, text] : PuzzleDriver::Fixtures(TESK_PUZZLE_FIXTURES_DIR))
            if (name == "computer")
                puzzleScreen = driver.AddScreen(text, error);
        if (puzzleScreen < 0)
        {
            std::fprintf(stderr, "computer fixture: %s\n", error.c_str());
            return 1;
        }
        int straightScreen = driver.LoadScreen(driver.Scene(puzzleScreen)->mName);
        driver.RunPuzzleStep(puzzleScreen, "computer");
        auto* computer = dynamic_cast<CComputer*>(driver.Puzzle(puzzleScreen));
        // The straight screen shows what the puzzle leaves shown, and draws the rest itself.
        driver.EnterScreen(straightScreen);
        for (const char* name :
             {"OFF", "NO_PANEL", "N1", "N2", "N3", "AG", "AD", "CURSOR", "BADGE", "TARGET_PATTERN"})
            driver.Hide(name);
        for (int d = 0; d < 10; ++d)
        {
            driver.Hide(("D" + std::to_string(d)).c_str());
            driver.Scene(straightScreen)->FindObject(std::to_string(d).c_str())->mInvisible = 1;
        }
        driver.Scene(straightScreen)->FindObject("R")->mInvisible = 1;
        driver.Scene(straightScreen)->FindObject("E")->mInvisible = 1;
        driver.EnterScreen(puzzleScreen);
        driver.Hide("OFF");
        for (int digit : PuzzleCodes::kComputerLogin)
            ClickObject(driver, puzzleScreen, std::to_string(digit).c_str());
        ClickObject(driver, puzzleScreen, "E");
        // Two seconds of the granted sign, then the whole field revealed.
        driver.Update(200.0f);
        driver.Update(1.0f);
        driver.Update(420.0f);
        if (computer == nullptr || !computer->IsSolved())
        {
            std::fprintf(stderr, "the computer did not log in\n");
            return 1;
        }
        benchmark::RegisterBenchmark("BM_ComputerScreenFrame", ComputerFrame, std::ref(driver), puzzleScreen);
        benchmark::RegisterBenchmark("BM_StraightSpritesFrame", StraightFrame, std::ref(driver),
                                     straightScreen, std::cref(*computer));
        benchmark::Initialize(&argc, argv);
        PeerReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        double ms = reporter.Find("BM_ComputerScreenFrame").cpuTime / 1e6;
        double peer = reporter.Find("BM_StraightSpritesFrame").cpuTime / 1e6;
        double ratio = peer > 0 ? ms / peer : 0;
        std::printf(
            "\ncomputer screen: %.3f ms/frame, straight sprites %.3f ms, ratio %.3f (goal < %.1f ms, <= "
            "%.1fx): %s\n",
            ms, peer, ratio, kGoalMs, kGoalRatio, ms < kGoalMs && ratio <= kGoalRatio ? "met" : "missed");
    }
    std::filesystem::remove_all(root);
    return 0;
}
