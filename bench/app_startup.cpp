// Start-up of an application without resources on the headless backend and the real clock:
// construction, Init (settings, command line, window, display, sound, music), Start's threads and
// main loop up to the first presented frame, then shutdown and destruction. The goal is a first
// frame within 100 ms; the figure is printed against it.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BestSeconds.h"
#include "Color.h"
#include "Graphics.h"
#include "HeadlessWindowSystem.h"
#include "TeskAppBase.h"
#include "Widget.h"
#include "WidgetManager.h"

namespace
{

constexpr double kGoalSeconds = 0.100;

// The first screen: one widget over the whole window, as a title screen would be.
class ScreenWidget : public Tesk::Widget
{
public:
    void Draw(Tesk::Graphics* g) override
    {
        g->SetColor(Tesk::Color(40, 60, 90));
        g->FillRect(0, 0, mWidth, mHeight);
    }
};

// Stops its main loop at the first frame it presents.
class FirstFrameApp : public Tesk::TeskAppBase
{
public:
    FirstFrameApp()
    {
        mWidth = 1280;
        mHeight = 800;
        mCommandLineParsed = true;
    }
    ~FirstFrameApp() override { mWidgetManager->RemoveAllWidgets(false, false); }
    void PostInit() override
    {
        mScreen.Resize(0, 0, mWidth, mHeight);
        mWidgetManager->AddWidget(&mScreen);
    }
    bool DrawFrame() override
    {
        bool presented = TeskAppBase::DrawFrame();
        if (presented)
            Shutdown();
        return presented;
    }

    ScreenWidget mScreen;
};

void RunToFirstFrame()
{
    auto* app = new FirstFrameApp();
    app->Init();
    app->Start();
    benchmark::DoNotOptimize(app->mDrawCount.load());
    delete app;
}

void BM_StartToFirstFrame(benchmark::State& state)
{
    for (auto _ : state)
        RunToFirstFrame();
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Platform::HeadlessWindowSystem windows;
    Platform::SetWindowSystem(&windows);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    double best = BestSeconds(RunToFirstFrame);
    std::printf("start-up to the first frame: best of five %.1f ms; goal %.0f ms; %.2f of the goal\n",
                best * 1000, kGoalSeconds * 1000, best / kGoalSeconds);
    Platform::SetWindowSystem(nullptr);
    benchmark::Shutdown();
    return 0;
}
