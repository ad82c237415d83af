// One frame of the demo game's busiest location, the GARDEN (rain, fog, fountain water, fireflies,
// the torch's fire), through the real game screen: the game started from the main menu of the
// demo game (DemoGameRun.h), the opening skipped, then ScreenSelect Update and Draw on the
// application's own screen, in 2D and in 3D (the software device, flushed every frame). The peer,
// measured in the same run, is pixman copying the garden's background to a screen and blending one
// screen-sized layer over it: the least a frame of a location with weather must do. Goal: under
// 4 ms a frame in each mode, in processor time (the machine may be shared).
#include <benchmark/benchmark.h>

#include "../tests/support/DemoGameRun.h"
#include "D3DInterface.h"
#include "DDImage.h"
#include "DDInterface.h"
#include "Graphics.h"
#include "Intro.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "PeerReporter.h"
#include "Player.h"
#include "ScreenFade.h"
#include "ScreenSelect.h"

#include <pixman.h>

#include <cstdio>
#include <vector>

namespace
{

constexpr int kFrames = 200;
constexpr double kGoalMs = 4;
// The machine is shared: the figures are medians of interleaved repetitions.
constexpr int kRepetitions = 5;

// The game at the garden, on the application's screen in the chosen mode.
struct Garden
{
    explicit Garden(bool in3D)
    {
        if (!game.StartAndRunUntil([&] { return game.Menu() != nullptr && game.Menu()->mFadeIn <= 0; }))
        {
            std::fprintf(stderr, "the main menu never showed\n");
            return;
        }
        game.Set3DMode(in3D, true);
        Tesk::MainMenu& menu = *game.Menu();
        menu.SetPlayerName("Bench");
        menu.mProfile.bDifficultySelected = true;
        menu.mPlayer.reset(Tesk::CreateMenuPlayer(&game, &menu));
        player = dynamic_cast<Tesk::Player*>(menu.mPlayer.get());
        player->StartGame();
        // The player has declined the tutorial: no question stops the frames.
        player->fShowHelp = 0;
        if (player->mIntro != nullptr)
            player->mIntro->Stop();
        for (int frame = 0; frame < 1000 && player->mIntro != nullptr; ++frame)
            player->Update(1.0f);
        Tesk::ScreenSelect& screens = *player->mScreenSelect;
        screens.GoToScreen(screens.FindScreen("GARDEN"));
        screens.mMouseX = 640;
        screens.mMouseY = 300;
        graphics = std::make_unique<Tesk::Graphics>(game.mDDInterface->GetScreenImage());
        graphics->mIs3D = game.Is3D();
        // The main loop runs until the board's fade into the location has ended; then the black
        // after the opening clears and the rain sets in fully (ten seconds of updates); the
        // garden's pictures load on the first frames drawn.
        for (int step = 0; step < 100000 && game.mBoard->mFade->mProgress < 800; ++step)
            game.ProcessStep(nullptr);
        for (int update = 0; update < 1100; ++update)
            screens.Update(1.0f);
        for (int frame = 0; frame < 20; ++frame)
            Frame();
    }

    void Frame()
    {
        Tesk::ScreenSelect& screens = *player->mScreenSelect;
        screens.Update(1.0f);
        screens.Draw(graphics.get());
        if (graphics->mIs3D)
            game.mDDInterface->mD3DInterface->Flush();
    }

    bool Ready() const
    {
        return player != nullptr && player->mIntro == nullptr && graphics != nullptr &&
               player->mScreenSelect->mBlackAlpha == 0 && player->mScreenSelect->mRainAmount >= 1 &&
               game.mBoard->mFade->mProgress >= 800 && player->mFadeAlpha == 0;
    }

    Tesk::KivFile& Scene() const
    {
        Tesk::ScreenSelect& screens = *player->mScreenSelect;
        return *screens.mScreens.at(static_cast<std::size_t>(screens.mActiveScreen)).mScene;
    }

    DemoGameRun game;
    Tesk::Player* player = nullptr;
    std::unique_ptr<Tesk::Graphics> graphics;
};

void BM_GardenFrame(benchmark::State& state)
{
    Garden garden(state.range(0) != 0);
    if (!garden.Ready() || garden.Scene().mName != "garden")
    {
        state.SkipWithError("the garden did not show");
        return;
    }
    if (garden.graphics->mIs3D != (state.range(0) != 0))
    {
        state.SkipWithError("the display would not take the mode");
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < kFrames; ++i)
            garden.Frame();
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_GardenFrame)
    ->ArgName("in3D")
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);

void BM_PixmanBackgroundAndLayer(benchmark::State& state)
{
    Garden garden(false);
    auto* background =
        garden.Ready() ? dynamic_cast<Tesk::MemoryImage*>(garden.Scene().mBackground.get()) : nullptr;
    if (background == nullptr)
    {
        state.SkipWithError("the garden has no background picture");
        return;
    }
    const int width = background->GetWidth();
    const int height = background->GetHeight();
    std::vector<std::uint32_t> screenBits(static_cast<std::size_t>(width) * height);
    // A layer of rain-grey at a quarter strength, premultiplied as pixman takes it.
    std::vector<std::uint32_t> layerBits(screenBits.size(), 0x40202830u);
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, background->GetBits(), width * 4);
    pixman_image_t* screen =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, screenBits.data(), width * 4);
    pixman_image_t* layer =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, layerBits.data(), width * 4);
    for (auto _ : state)
        for (int i = 0; i < kFrames; ++i)
        {
            pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, screen, 0, 0, 0, 0, 0, 0, width, height);
            pixman_image_composite32(PIXMAN_OP_OVER, layer, nullptr, screen, 0, 0, 0, 0, 0, 0, width, height);
        }
    benchmark::DoNotOptimize(screenBits[0]);
    pixman_image_unref(layer);
    pixman_image_unref(screen);
    pixman_image_unref(source);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PixmanBackgroundAndLayer)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    DemoProgram program;
    PeerReporter reporter;
    RunInterleaved(argc, argv, reporter);
    const double in2D = reporter.Find("BM_GardenFrame/in3D:0").cpuTime / kFrames;
    const double in3D = reporter.Find("BM_GardenFrame/in3D:1").cpuTime / kFrames;
    const double peer = reporter.Find("BM_PixmanBackgroundAndLayer").cpuTime / kFrames;
    if (peer > 0)
        std::printf("medians of %d repetitions:\n"
                    "garden frame, 2D: %.3f ms (goal %.0f ms, %.2f of it; %.2fx the peer)\n"
                    "garden frame, 3D: %.3f ms (goal %.0f ms, %.2f of it; %.2fx the peer)\n"
                    "peer, pixman background copy and one screen-sized blend: %.3f ms\n",
                    kRepetitions, in2D, kGoalMs, in2D / kGoalMs, in2D / peer, in3D, kGoalMs, in3D / kGoalMs,
                    in3D / peer, peer);
    benchmark::Shutdown();
    return 0;
}
