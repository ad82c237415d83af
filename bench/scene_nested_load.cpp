// Loading a scene whose nested "KIV" scenes fan out: four levels of 40 nested objects each, which
// without a total would make 40 + 40^2 + 40^3 nested scenes. Goal: under 50 ms per load; the
// figure is also printed as a ratio to its goal (below 1 meets it).
#include "KivFile.h"
#include "KivFileWriter.h"
#include "SceneLog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace Tesk;

namespace
{

constexpr int kLevels = 4;
constexpr int kFanOut = 40;
constexpr double kLoadGoalMs = 50.0;

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Scenes fan0 to fan<kLevels> under root/Data: each but the last holds kFanOut objects nesting
// the next one.
void WriteFanOut(const std::filesystem::path& root)
{
    for (int level = 0; level <= kLevels; ++level)
    {
        KivFileWriter writer;
        writer.AddFrameRect({0, 0, 8, 8});
        writer.AddName(level < kLevels ? "KIV_fan" + std::to_string(level + 1) : "plain", {0});
        for (int i = 0; i < (level < kLevels ? kFanOut : 1); ++i)
            writer.AddObject({.x = static_cast<std::int16_t>(i * 10), .nameId = 0});
        std::string scene = "fan" + std::to_string(level);
        std::filesystem::path folder = root / "Data" / scene;
        std::filesystem::create_directories(folder);
        WriteBytes(folder / (scene + ".scr"), writer.ScrBytes());
        WriteBytes(folder / (scene + ".dat"), writer.DatBytes());
    }
}

// Counts the log lines instead of printing one per load.
class CountingLog : public SceneLogSink
{
public:
    int mLines = 0;
    void Line(const std::string&) override { ++mLines; }
};

int CountNested(const KivFile& scene)
{
    int count = 0;
    for (const auto& object : scene.mObjects)
        if (object->mSubScene != nullptr)
            count += 1 + CountNested(*object->mSubScene);
    return count;
}

void BM_NestedFanOutLoad(benchmark::State& state)
{
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tesk_fanout_" + std::to_string(getpid()));
    WriteFanOut(root);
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
        nested = CountNested(scene);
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

BENCHMARK_MAIN();
