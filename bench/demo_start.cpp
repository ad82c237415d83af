// Start of the demo game (DemoGameRun.h): construction, Init, the loading thread, the title screen
// and the hand-over to the Board, up to the first frame presented with the main menu in it; then
// shutdown and destruction. The designed pauses (the loader's pause per group, the final splash's
// fade) cost the frames they draw on the stepped clock, not their length in real time. Figures:
// the first frame with the menu, and the frame where its fade-in has ended. Goal: the first under
// 0.5 s.
#include <benchmark/benchmark.h>

#include "../tests/support/DemoGameRun.h"
#include "BestSeconds.h"

#include <cstdio>

namespace
{

constexpr double kGoalSeconds = 0.5;

bool RunToMenu(bool untilFadedIn)
{
    DemoGameRun game;
    int presentsBefore = -1;
    return game.StartAndRunUntil([&] {
        Tesk::MainMenu* menu = game.Menu();
        if (menu == nullptr)
            return false;
        if (presentsBefore < 0)
            presentsBefore = game.mWindows.PresentCount();
        return game.mWindows.PresentCount() > presentsBefore && (!untilFadedIn || menu->mFadeIn <= 0);
    });
}

void BM_StartToMainMenu(benchmark::State& state)
{
    for (auto _ : state)
        if (!RunToMenu(state.range(0) != 0))
            state.SkipWithError("the main menu never showed");
}
BENCHMARK(BM_StartToMainMenu)
    ->ArgName("faded_in")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    DemoProgram program;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    bool reached = true;
    const double first = BestSeconds([&] { reached = RunToMenu(false) && reached; });
    const double fadedIn = BestSeconds([&] { reached = RunToMenu(true) && reached; });
    if (!reached)
        std::printf("the main menu did not show in every run\n");
    std::printf(
        "start to the first frame with the main menu: best of five %.1f ms; goal %.0f ms; %.2f of the "
        "goal\nstart to the main menu faded in: best of five %.1f ms\n",
        first * 1000, kGoalSeconds * 1000, first / kGoalSeconds, fadedIn * 1000);
    benchmark::Shutdown();
    return 0;
}
