// Loading a scene whose nested "KIV" scenes fan out: four levels of 40 nested objects each, which
// without a total would make 40 + 40^2 + 40^3 nested scenes. Goal: under 50 ms per load; the
// figure is also printed as a ratio to its goal (below 1 meets it).
#include "KivFile.h"
#include "SceneFanOut.h"
#include "SceneLog.h"

#include "ProgramCounters.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace Tesk;

namespace
{

constexpr int kLevels = 4;
constexpr int kFanOut = 40;
constexpr double kLoadGoalMs = 50.0;

// Counts the log lines instead of printing one per load.
class CountingLog : public SceneLogSink
{
public:
    int mLines = 0;
    void Line(const std::string&) override { ++mLines; }
};

void BM_NestedFanOutLoad(benchmark::State& state)
{
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tesk_fanout_" + std::to_string(getpid()));
    SceneTest::WriteFanOutScenes(root.string(), kLevels, kFanOut);
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(root);
    CountingLog log;
    SetSceneLogSink(&log);
    double total = 0;
    int nested = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        KivFile scene(nullptr, "fan0", false);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        nested = SceneTest::CountNestedScenes(scene);
        benchmark::DoNotOptimize(scene.mObjects.data());
    }
    SetSceneLogSink(nullptr);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(root);
    double ms = total / static_cast<double>(state.iterations());
    state.counters["nested_scenes"] = nested;
    state.counters["log_lines_per_load"] = log.mLines / static_cast<double>(state.iterations());
    state.counters["load_ms"] = ms;
    state.counters["load_goal_ratio"] = ms / kLoadGoalMs;
}
BENCHMARK(BM_NestedFanOutLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RunCounted(argc, argv, {"nested_scenes", "log_lines_per_load", "load_ms", "load_goal_ratio"});
    benchmark::Shutdown();
    return 0;
}
