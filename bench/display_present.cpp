// Presents 1280 x 800 frames through the display interface into the headless window backend
// (windowed copy, full-screen flip, and a 16-bit desktop that converts on the way out), beside a
// plain memcpy of one frame. Frames per second and the cost per frame as a ratio to the copy.
// The window backend on screen is not part of this program: it needs a display.
#include "DDInterface.h"
#include "DisplaySettings.h"
#include "HeadlessWindowSystem.h"
#include "TeskAppBase.h"

#include "PeerReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kRepetitions = 7;

void BM_FrameMemcpy(benchmark::State& state)
{
    std::vector<std::uint32_t> src(static_cast<std::size_t>(kWidth) * kHeight, 0x00336699);
    std::vector<std::uint32_t> dest(src.size());
    for (auto _ : state)
    {
        std::memcpy(dest.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// windowed, desktop bits
void BM_Present(benchmark::State& state)
{
    Platform::ResetDisplaySettings();
    Platform::GetDisplaySettings().desktopBits = static_cast<int>(state.range(1));
    Platform::HeadlessWindowSystem windows(nullptr, kWidth, kHeight);
    Platform::SetWindowSystem(&windows);
    {
        Tesk::TeskAppBase app;
        app.mWidth = kWidth;
        app.mHeight = kHeight;
        app.mKeepFlipChain = true;
        HWND window = windows.CreateAppWindow("bench", 0, 0, kWidth, kHeight, true, nullptr);
        auto* display = new Tesk::DDInterface(&app);
        app.mDDInterface = display;
        if (display->Init(window, state.range(0) != 0) != Tesk::RESULT_OK)
            state.SkipWithError("display set-up failed");
        for (auto _ : state)
            if (!display->Redraw(nullptr))
                state.SkipWithError("present failed");
        state.SetItemsProcessed(state.iterations());
    }
    Platform::SetWindowSystem(nullptr);
    Platform::ResetDisplaySettings();
}

BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_Present)
    ->ArgNames({"windowed", "bits"})
    ->Args({1, 32})
    ->Args({0, 32})
    ->Args({1, 16})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // On a busy machine the wall clock mostly measures waiting; the processor time is shown too.
    const PeerReporter::Figures copy = reporter.Find("BM_FrameMemcpy");
    const char* names[] = {"BM_Present/windowed:1/bits:32", "BM_Present/windowed:0/bits:32",
                           "BM_Present/windowed:1/bits:16"};
    for (const char* name : names)
    {
        const PeerReporter::Figures present = reporter.Find(name);
        if (present.realTime > 0 && copy.realTime > 0 && present.cpuTime > 0 && copy.cpuTime > 0)
            std::printf("%s: %.0f frames/s, %.0f us per frame (%.0f us processor), %.2f x the frame memcpy "
                        "(%.2f x in processor time)\n",
                        name, 1e6 / present.realTime, present.realTime, present.cpuTime,
                        present.realTime / copy.realTime, present.cpuTime / copy.cpuTime);
    }
    benchmark::Shutdown();
    return 0;
}
