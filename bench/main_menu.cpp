// The main menu's frame at 1280 x 800 on the demo game's data: the scene, rain with clouds, the
// lightning flash, the welcome line and the new-game dialog on top, drawn by MainMenu::Draw on the
// application's own screen, as the game draws it, in 2D and in 3D (the software device, flushed
// every frame). Printed: ms_per_frame and goal_ratio (goal under 4 ms; below 1 meets it). The peer is pixman
// compositing the same scene and dialog objects (their rectangles and colours, OVER at their alpha) and the
// additive flash onto an image of the same size: pixman_ms, and peer_ratio = our scene and dialog part over
// pixman's. Times are the process's CPU time. Needs the demo data beside the program (build target
// demo_data).
#include "Board.h"
#include "D3DInterface.h"
#include "DDImage.h"
#include "DDInterface.h"
#include "Folders.h"
#include "GameApp.h"
#include "Graphics.h"
#include "HeadlessWindowSystem.h"
#include "MainMenu.h"
#include "NewGame.h"
#include "PlatformSystem.h"
#include "TitleScreen.h"

#include "ProgramCounters.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr double kGoalMs = 4.0;

double CpuMs(std::clock_t ticks)
{
    return 1000.0 * static_cast<double>(ticks) / CLOCKS_PER_SEC;
}

// pixman: every shown object of the scene and of the dialog as a rectangle of its frame's size
// in its colour at its alpha, OVER; the flash ADD; onto an opaque screen.
double PixmanMs(const std::vector<const Tesk::KivFile*>& scenes)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xFF000000u);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
    struct Box
    {
        int x, y, w, h;
        pixman_image_t* fill;
        pixman_op_t op;
    };
    std::vector<Box> boxes;
    for (const Tesk::KivFile* scene : scenes)
        for (const auto& object : scene->mObjects)
        {
            if (object->mHidden != 0 && scene->GetObjectName(object.get()) != std::string("EFFECT_LIGHTNING"))
                continue;
            const int w = scene->GetFrameWidth(object->mFrame);
            const int h = scene->GetFrameHeight(object->mFrame);
            const auto alpha =
                static_cast<std::uint16_t>(std::clamp(object->mAlpha, 0.0f, 255.0f) * 257 * 0.8);
            const pixman_color_t colour = {static_cast<std::uint16_t>(alpha / 2),
                                           static_cast<std::uint16_t>(alpha / 3),
                                           static_cast<std::uint16_t>(alpha / 2), alpha};
            const bool flash = scene->GetObjectName(object.get()) == std::string("EFFECT_LIGHTNING");
            boxes.push_back({static_cast<int>(object->mX) + scene->mOriginX - w / 2,
                             static_cast<int>(object->mY) + scene->mOriginY - h / 2, w, h,
                             pixman_image_create_solid_fill(&colour),
                             flash ? PIXMAN_OP_ADD : PIXMAN_OP_OVER});
        }
    constexpr int kRuns = 30;
    const std::clock_t start = std::clock();
    for (int run = 0; run < kRuns; ++run)
        for (const Box& box : boxes)
            pixman_image_composite32(box.op, box.fill, nullptr, dst, 0, 0, 0, 0, box.x, box.y, box.w, box.h);
    const std::clock_t spent = std::clock() - start;
    benchmark::DoNotOptimize(pixels.data());
    for (const Box& box : boxes)
        pixman_image_unref(box.fill);
    pixman_image_unref(dst);
    return CpuMs(spent) / kRuns;
}

void DrawMenuFrame(benchmark::State& state)
{
    const bool in3D = state.range(0) != 0;
    const std::string home = Platform::GetCurrentFolder() + "/bench-menu-home";
    Platform::RemoveTree(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows(&clock, kWidth, kHeight);
    Platform::SetWindowSystem(&windows);
    Tesk::SetMainMenuFactory(&Tesk::MainMenu::Create);
    {
        Tesk::GameApp app(Platform::GetProgramFolder() + "../program");
        app.mLoadingPauseMs = 0;
        app.mNoMusic = true;
        app.Init();
        app.mTitleScreen->Close();
        auto& menu = *static_cast<Tesk::MainMenu*>(app.mBoard->mMainMenu.get());
        if (menu.mObjects.empty() || menu.mNewGame == nullptr)
        {
            state.SkipWithError("no demo data beside the program (build demo_data)");
            return;
        }
        // Faded in, the dialog shown, rain and clouds running.
        for (int i = 0; i < 150; ++i)
            menu.Update(1);
        menu.mThunderTimer = 1000;
        app.Set3DMode(in3D, true);
        if (app.Is3D() != in3D || app.mDDInterface == nullptr)
        {
            state.SkipWithError("the display would not take the mode");
            return;
        }
        Tesk::Graphics g(app.mDDInterface->GetScreenImage());
        g.mIs3D = in3D;
        const auto flush = [&] {
            if (in3D)
                app.mDDInterface->mD3DInterface->Flush();
        };

        // The first frames build the sheets' alpha tables once; the start's benchmark counts
        // those, this one the frames a player then watches.
        for (int i = 0; i < 5; ++i)
        {
            menu.Update(1);
            menu.Draw(&g);
            flush();
        }

        std::clock_t total = 0;
        for (auto _ : state)
        {
            menu.Update(1);
            menu.mLightning = 0.5f;
            const std::clock_t start = std::clock();
            menu.Draw(&g);
            flush();
            total += std::clock() - start;
        }
        const double ms = CpuMs(total) / static_cast<double>(state.iterations());

        // Our scene and dialog part alone, for the peer.
        std::clock_t sceneTicks = 0;
        constexpr int kRuns = 30;
        for (int run = 0; run < kRuns; ++run)
        {
            menu.mLightning = 0.5f;
            const std::clock_t start = std::clock();
            menu.KivFile::Draw(&g, 0);
            menu.mNewGame->Draw(&g);
            flush();
            sceneTicks += std::clock() - start;
        }
        const double sceneMs = CpuMs(sceneTicks) / kRuns;
        const double peer = PixmanMs({&menu, menu.mNewGame.get()});
        state.counters["ms_per_frame"] = ms;
        state.counters["goal_ratio"] = ms / kGoalMs;
        state.counters["scene_ms"] = sceneMs;
        state.counters["pixman_ms"] = peer;
        state.counters["peer_ratio"] = sceneMs / peer;
    }
    Tesk::SetMainMenuFactory(nullptr);
    Platform::SetWindowSystem(nullptr);
    Platform::RemoveTree(home);
}

BENCHMARK(DrawMenuFrame)->Name("MainMenuFrame")->ArgName("3d")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RunCounted(argc, argv, {"ms_per_frame", "goal_ratio", "scene_ms", "pixman_ms", "peer_ratio"});
    benchmark::Shutdown();
    return 0;
}
