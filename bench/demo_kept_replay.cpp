// The kept demo (data/demo/playthrough.dmo) replayed headless at full speed as `tesk_game --play`
// replays it: the same replay code, on the demo tree built beside the program, drawing the frames
// the replay draws and checking every checkpoint. The peer is real time: the figure is the game
// time of the demo over the wall time of its replay (and over the process's processor time, the
// loading thread's included). Goal: at least 50 times real time.
#include <benchmark/benchmark.h>

#include "DemoReplay.h"
#include "PeerReporter.h"
#include "PlayThrough.h"
#include "ScratchFolder.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

constexpr double kGoal = 50;
// Updates of 10 ms: the demo's game time in seconds is its update count over this.
constexpr double kUpdatesPerSecond = 100;

const std::string kDemo = std::string(TESK_KEPT_DEMO_DIR) + "/playthrough.dmo";
const std::string kCheckpoints = std::string(TESK_KEPT_DEMO_DIR) + "/playthrough.checkpoints";

std::string ProgramFolder()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "program").string();
}

void BM_ReplayKeptDemo(benchmark::State& state)
{
    int updates = 0;
    for (auto _ : state)
    {
        PlayThrough::ScratchFolder home;
        PlayThrough::IsolateUserFolders(home.Path());
        const PlayThrough::ReplayResult result =
            PlayThrough::ReplayDemo(ProgramFolder(), kDemo, kCheckpoints);
        if (!result.passed)
        {
            state.SkipWithError(("the replay failed: " + result.message).c_str());
            return;
        }
        updates = result.updates;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * updates);
    state.counters["game_seconds"] = updates / kUpdatesPerSecond;
}
BENCHMARK(BM_ReplayKeptDemo)
    ->Unit(benchmark::kSecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PeerReporter reporter({"game_seconds"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const PeerReporter::Figures figures = reporter.Find("BM_ReplayKeptDemo");
    if (figures.bestRate > 0)
    {
        const double gameSeconds = figures.medianRate * figures.realTime / kUpdatesPerSecond;
        std::printf("the kept demo replayed headless: %.1f s of game time in %.2f s (median of wall time), "
                    "%.2f s of processor time\n",
                    gameSeconds, figures.realTime, figures.cpuTime);
        std::printf("speed against real time: %.1fx by the wall clock (best run %.1fx), %.1fx by processor "
                    "time; goal %.0fx\n",
                    figures.medianRate / kUpdatesPerSecond, figures.bestRate / kUpdatesPerSecond,
                    gameSeconds / figures.cpuTime, kGoal);
    }
    benchmark::Shutdown();
    return 0;
}
