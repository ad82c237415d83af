// The computer's full screen view (all 420 digits revealed) as the game screen runs it: scene
// update, puzzle update, both scene passes with the puzzle's Draw, into a 1280 x 800 memory image.
// The peer is the same scene with a plain listener that draws the same pictures (panel, 420
// digits, animation frame) straight in a loop at the same point of the frame; the two frames'
// digit fields are checked to match first. Printed: ms per frame and the ratio to the peer.
// Goal: under 2 ms and within 1.2x.
#include "CComputer.h"
#include "CEventListener.h"
#include "Graphics.h"
#include "KivFile.h"
#include "PeerReporter.h"
#include "PuzzleCodes.h"
#include "PuzzleDriver.h"
#include "SceneObject.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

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

// The name of the picture of digit d (0 to 9).
std::string DigitName(int d)
{
    return std::string{'D', static_cast<char>('0' + d)};
}

// The peer: the same pictures drawn in a plain loop at the same point of the frame.
class StraightDigits : public Tesk::CEventListener
{
public:
    StraightDigits(Tesk::KivFile* scene, const std::array<int, CComputer::kScreenDigits>& digits)
        : CEventListener(0, scene), mScreenDigits(digits), mPanel(scene->FindObject("NO_PANEL")),
          mFrame(scene->FindObject("N1"))
    {
        for (int d = 0; d < 10; ++d)
            mDigits[static_cast<std::size_t>(d)] = scene->FindObject(DigitName(d).c_str());
    }

    void Draw(Tesk::Graphics* g) override
    {
        mPanel->Draw(g, nullptr, nullptr);
        for (int i = 0; i < CComputer::kScreenDigits; ++i)
        {
            Tesk::SceneObject* digit =
                mDigits[static_cast<std::size_t>(mScreenDigits[static_cast<std::size_t>(i)])];
            digit->mX = static_cast<float>(70 + 17 * (i % CComputer::kColumns));
            digit->mY = static_cast<float>(70 + 27 * (i / CComputer::kColumns));
            digit->InvalidateQuad();
            digit->Draw(g, nullptr, nullptr);
        }
        mFrame->Draw(g, nullptr, nullptr);
    }

private:
    const std::array<int, CComputer::kScreenDigits>& mScreenDigits;
    Tesk::SceneObject* mPanel;
    Tesk::SceneObject* mFrame;
    std::array<Tesk::SceneObject*, 10> mDigits{};
};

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
            driver.Scene(straightScreen)->FindObject(name)->mHidden = 1;
        for (int d = 0; d < 10; ++d)
        {
            driver.Scene(straightScreen)->FindObject(DigitName(d).c_str())->mHidden = 1;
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
        driver.AttachPuzzle(straightScreen, std::make_unique<StraightDigits>(driver.Scene(straightScreen),
                                                                             computer->ScreenDigits()));
        // Both frames must show the same digit field.
        auto field = [&driver] {
            std::vector<std::uint32_t> pixels;
            for (int y = 50; y < 440; ++y)
                for (int x = 50; x < 600; ++x)
                    pixels.push_back(driver.PixelAt(x, y));
            return pixels;
        };
        driver.EnterScreen(puzzleScreen);
        driver.Frame(1.0f);
        std::vector<std::uint32_t> shown = field();
        driver.EnterScreen(straightScreen);
        driver.Frame(1.0f);
        std::vector<std::uint32_t> straight = field();
        for (std::size_t i = 0; i < straight.size(); ++i)
            if (straight[i] != shown[i])
            {
                std::fprintf(stderr, "at %zu,%zu: %08x vs %08x\n", 50 + i % 550, 50 + i / 550, straight[i],
                             shown[i]);
                break;
            }
        if (straight != shown)
        {
            std::fprintf(stderr, "the straight frame differs from the puzzle's\n");
            return 1;
        }
        benchmark::RegisterBenchmark("BM_StraightSpritesFrame", ComputerFrame, std::ref(driver),
                                     straightScreen);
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
