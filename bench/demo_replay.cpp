// Replays a recorded ten-minute run headless with the fast-forward rules of the main loop (updates
// without timing, one draw per second of real time) and reports the speed against real time.
#include "ProgramCounters.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ButtonWidget.h"
#include "HeadlessWindowSystem.h"
#include "TeskAppBase.h"
#include "WidgetManager.h"

namespace
{

constexpr int RUN_UPDATES = 60000; // ten minutes at 10 ms an update
constexpr double RUN_SECONDS = RUN_UPDATES * 10 / 1000.0;

// An application with a screen of buttons in a headless window.
struct Session
{
    explicit Session(Platform::HeadlessWindowSystem& windows)
    {
        window = windows.CreateAppWindow("MainWindow", 0, 0, 800, 600, true, &Tesk::TeskAppBase::WindowProc);
        windows.SetUserData(window, &app);
        app.mHWnd = window;
        app.mMouseIn = true;
        app.mWidgetManager->SetViewRects(Tesk::Rect(0, 0, 800, 600), Tesk::Rect(0, 0, 800, 600));
        for (int i = 0; i < 24; ++i)
        {
            buttons.push_back(std::make_unique<Tesk::ButtonWidget>(i, &app));
            buttons.back()->Resize(i % 6 * 130, i / 6 * 140, 120, 130);
            app.mWidgetManager->AddWidget(buttons.back().get());
        }
    }
    ~Session()
    {
        app.mWidgetManager->RemoveAllWidgets(false, false);
        app.mRecordingDemo = false;
    }

    void Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        Tesk::TeskAppBase::WindowProc(window, message, wParam, lParam);
        app.ProcessQueuedMessages(false);
    }

    Tesk::TeskAppBase app;
    std::vector<std::unique_ptr<Tesk::ButtonWidget>> buttons;
    HWND window = nullptr;
};

// A player's session: the mouse wanders, clicks the buttons now and then, and keys are typed.
std::vector<uint8_t> RecordRun(Platform::HeadlessWindowSystem& windows)
{
    Session recorder(windows);
    recorder.app.mRecordingDemo = true;
    for (int update = 1; update <= RUN_UPDATES; ++update)
    {
        recorder.app.UpdateApp();
        if (update % 3 == 0)
        {
            int x = (update / 3 * 7) % 780;
            int y = (update / 3 * 11) % 590;
            recorder.Send(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
            if (update % 150 == 0)
            {
                recorder.Send(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
                recorder.Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            }
        }
        if (update % 400 == 0)
        {
            recorder.Send(WM_KEYDOWN, 'A' + update / 400 % 26, 0);
            recorder.Send(WM_CHAR, 'a' + update / 400 % 26, 0);
            recorder.Send(WM_KEYUP, 'A' + update / 400 % 26, 0);
        }
    }
    recorder.Send(WM_CLOSE, 0, 0);
    return std::vector<uint8_t>(recorder.app.mDemoBuffer.mData.begin(),
                                recorder.app.mDemoBuffer.mData.begin() +
                                    recorder.app.mDemoBuffer.GetByteCount());
}

void BM_ReplayTenMinuteRun(benchmark::State& state)
{
    Platform::HeadlessWindowSystem windows;
    Platform::SetWindowSystem(&windows);
    std::vector<uint8_t> stream = RecordRun(windows);
    for (auto _ : state)
    {
        Session player(windows);
        player.app.mPlayingDemo = true;
        player.app.mDemoBuffer.SetData(stream);
        player.app.mDemoLength = RUN_UPDATES;
        player.app.mDemoSkipTo = RUN_UPDATES;
        while (!player.app.mShutdown)
            player.app.ProcessStep(nullptr);
        if (player.app.mUpdateCount != RUN_UPDATES)
            state.SkipWithError("the replay did not reach the end of the run");
    }
    Platform::SetWindowSystem(nullptr);
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
    // Seconds of recorded play replayed per second of real time.
    state.counters["x_real_time"] =
        benchmark::Counter(RUN_SECONDS, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_ReplayTenMinuteRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    RunCounted(argc, argv, {"stream_bytes", "x_real_time"});
    benchmark::Shutdown();
    return 0;
}
