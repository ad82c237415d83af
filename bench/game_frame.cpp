// One frame of play (update and draw) of the fixture game's hidden-object screen at 1280 x 800:
// the panel slid in, a list of 12 entries, 10 inventory items and a text box, 1,000 frames per
// run. The peer is the bare scene draw of the same screen (passes 0 and 1), so the ratio shows
// what the game screen adds to its location. Goals: under 4 ms a frame on one core, the
// director's share (frame less the bare scene) under 1 ms.
#include "FrameFixture.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "PeerReporter.h"
#include "Player.h"
#include "ScreenSelect.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace Tesk;

namespace
{

constexpr int kFrames = 1000;
constexpr double kFrameGoalMs = 4;
constexpr double kShareGoalMs = 1;

struct Setup
{
    Setup()
    {
        FrameTest::GameOptions options;
        options.items = 10;
        game = std::make_unique<FrameTest::FrameGame>(options);
        game->Show("HOSCENE");
        ScreenSelect& screens = game->Screens();
        screens.mPanelSlide = 1;
        screens.mMouseX = 640;
        screens.mMouseY = 300;
        for (const auto& item : game->player.mItems)
        {
            item->mSwingTime = 0;
            item->mFirstPickup = false;
        }
        screens.ShowDialog("A box over the hidden-object screen, with a line or two of text to wrap in it.",
                           0, 1, true, false, false);
        picture.Create(1280, 800);
        graphics = std::make_unique<Graphics>(&picture);
    }

    std::unique_ptr<FrameTest::FrameGame> game;
    MemoryImage picture;
    std::unique_ptr<Graphics> graphics;
};

void BM_GameFrame(benchmark::State& state)
{
    Setup setup;
    ScreenSelect& screens = setup.game->Screens();
    for (auto _ : state)
        for (int i = 0; i < kFrames; ++i)
        {
            screens.Update(1.667f);
            // The box stays up: the player never answers it.
            screens.mBoxUp = 1;
            screens.Draw(setup.graphics.get());
        }
    benchmark::DoNotOptimize(setup.picture.GetBits()[0]);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond);

void BM_BareSceneDraw(benchmark::State& state)
{
    Setup setup;
    KivFile& scene = *setup.game->Screen("HOSCENE").mScene;
    scene.Draw(nullptr, 0);
    for (auto _ : state)
        for (int i = 0; i < kFrames; ++i)
        {
            scene.Draw(setup.graphics.get(), 0);
            scene.Draw(setup.graphics.get(), 1);
        }
    benchmark::DoNotOptimize(setup.picture.GetBits()[0]);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_BareSceneDraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame = reporter.Find("BM_GameFrame").cpuTime / kFrames;
    const double bare = reporter.Find("BM_BareSceneDraw").cpuTime / kFrames;
    if (frame > 0 && bare > 0)
        std::printf(
            "game frame %.3f ms (goal %.1f ms, ratio %.3f); bare scene draw %.3f ms; frame / bare %.2f; "
            "director's share %.3f ms (goal %.1f ms, ratio %.3f)\n",
            frame, kFrameGoalMs, frame / kFrameGoalMs, bare, frame / bare, frame - bare, kShareGoalMs,
            (frame - bare) / kShareGoalMs);
    benchmark::Shutdown();
    return 0;
}
