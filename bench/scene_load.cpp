// Loading a scene of 500 objects and 2,000 frames from its bytes (no pictures), and hit-testing
// 100,000 points on it. Goals: a load under 5 ms, a hit test under 2 microseconds on average;
// each figure is also printed as a ratio to its goal (below 1 meets it). The load's and the hit
// test's own figures are NaN in the other case. Times are the process's CPU time, so that a busy
// machine does not inflate them.
#include "KivFile.h"
#include "KivFileWriter.h"
#include "MemoryImage.h"

#include "ProgramCounters.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <vector>

using namespace Tesk;

namespace
{

// Builds one synthetic scene in memory and feeds its bytes to two benchmarks. BenchmarkScene makes
// the bytes on its first call and keeps them; LoadScene parses them into a KivFile, repeatedly in
// the load case and once as set-up in the hit-test case. The hit-test case then adds a sheet from
// MakeSheet, whose grid must match the frame rectangles in the bytes, so both are computed from
// the same layout constants. Fixed random seeds keep objects and points the same from run to run.
constexpr int kObjects = 500;
constexpr int kFramesPerName = 4;
constexpr int kFrames = kObjects * kFramesPerName;
// Cells are 8 pixels wider than frames, which leaves a transparent gap between neighbours on the
// sheet.
constexpr int kCell = 40;
constexpr int kFrameSize = 32;
constexpr int kColumns = 40;
constexpr int kHitPoints = 100000;
constexpr double kLoadGoalMs = 5.0;
constexpr double kHitGoalUs = 2.0;

// Both byte arrays come from one writer, so the ids in the object records agree with the tables.
struct SceneBytes
{
    std::vector<std::uint8_t> scr;
    std::vector<std::uint8_t> dat;
};

// Objects spread over a 1024 x 768 screen with a mix of plain, rotated, scaled, passive,
// effect, masked and shadowed objects, a fifth of them tweened.
const SceneBytes& BenchmarkScene()
{
    // A function-local static runs the lambda once, and the returned reference stays valid for
    // both benchmarks.
    static const SceneBytes bytes = [] {
        KivFileWriter writer;
        for (int i = 0; i < kFrames; ++i)
        {
            // Frame 41 falls in column 1 of row 1 and covers (40, 40) to (72, 72). The last frame
            // ends at (1592, 1992), well within std::int16_t; a much larger grid would not be.
            auto x = static_cast<std::int16_t>((i % kColumns) * kCell);
            auto y = static_cast<std::int16_t>((i / kColumns) * kCell);
            writer.AddFrameRect(
                {x, y, static_cast<std::int16_t>(x + kFrameSize), static_cast<std::int16_t>(y + kFrameSize)});
        }
        std::mt19937 random(1234);
        for (int i = 0; i < kObjects; ++i)
        {
            std::string name = "OBJECT_" + std::to_string(i);
            // The last digit of i picks the kind. Mask and shadow names borrow the number of the
            // plain object that starts their ten: 13 becomes MASK_OBJECT_10 and 14 becomes
            // OBJECT_10_Shadow, both going with OBJECT_10.
            if (i % 10 == 1)
                name = "STATIC_WALL_" + std::to_string(i);
            else if (i % 10 == 2)
                name = "EFFECT_GLOW_" + std::to_string(i);
            else if (i % 10 == 3)
                name = "MASK_OBJECT_" + std::to_string(i - 3);
            else if (i % 10 == 4)
                name = "OBJECT_" + std::to_string(i - 4) + "_Shadow";
            else if (i % 10 == 5)
                name = "#z2" + name;
            // Object i owns frames 4i to 4i + 3, so object 499 ends at frame 1999, the last
            // rectangle added above.
            std::vector<int> frames;
            for (int k = 0; k < kFramesPerName; ++k)
                frames.push_back(i * kFramesPerName + k);
            int nameId = writer.AddName(name, frames);
            // Braced initialisers run in order, and scale and rotation draw a random number only
            // in one branch, so changing a condition or a field's place shifts the values of later
            // objects. Object 1 gets a scale from 60 to 159 and no rotation; object 12 gets scale
            // 100 and a rotation from 0 to 359.
            SceneObjectRecord record{.x = static_cast<std::int16_t>(random() % 1024),
                                     .y = static_cast<std::int16_t>(random() % 768),
                                     .frame = static_cast<std::int16_t>(random() % kFramesPerName),
                                     .scale =
                                         static_cast<std::int16_t>(i % 3 == 0 ? 100 : 60 + random() % 100),
                                     .rotation = static_cast<std::int16_t>(i % 4 == 0 ? random() % 360 : 0),
                                     .nameId = static_cast<std::uint16_t>(nameId)};
            if (i % 5 == 0)
                record.tween = SceneTweenRecord{.endMs = 2000, .easing = "exp", .targetX = 10, .targetY = 10};
            writer.AddObject(record);
        }
        return SceneBytes{writer.ScrBytes(), writer.DatBytes()};
    }();
    return bytes;
}

void LoadScene(KivFile& scene)
{
    const SceneBytes& bytes = BenchmarkScene();
    scene.LoadTablesFromBytes(bytes.scr.data(), bytes.scr.size());
    scene.LoadObjectsFromBytes(bytes.dat.data(), bytes.dat.size());
}

// Each frame an opaque disc on a transparent square.
std::unique_ptr<MemoryImage> MakeSheet()
{
    auto sheet = std::make_unique<MemoryImage>();
    int width = kColumns * kCell;
    int height = (kFrames / kColumns) * kCell;
    sheet->Create(width, height);
    std::uint32_t* bits = sheet->GetBits();
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Offsets are taken from the frame's centre at (16, 16) of its cell. With a radius
            // below 14 the disc covers 3 to 29 on each axis, so it stays inside the 32-pixel frame
            // and leaves its corners transparent.
            int dx = x % kCell - kFrameSize / 2;
            int dy = y % kCell - kFrameSize / 2;
            bits[y * width + x] = dx * dx + dy * dy < 14 * 14 ? 0xFF808080u : 0;
        }
    }
    // The pixels were written through the raw pointer, so the image has to be told.
    sheet->NotifyBitsChanged();
    return sheet;
}

void BM_SceneLoad(benchmark::State& state)
{
    KivFile scene(nullptr, "bench", false);
    std::clock_t total = 0;
    for (auto _ : state)
    {
        std::clock_t start = std::clock();
        LoadScene(scene);
        total += std::clock() - start;
        benchmark::DoNotOptimize(scene.mObjects.data());
    }
    // With 1,000,000 clock ticks a second, 40,000 ticks over 10 loads give 4 ms, a goal ratio of
    // 0.8.
    double ms =
        1000.0 * static_cast<double>(total) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(scene.mObjects.size());
    state.counters["frames"] = scene.mFrameRectCount;
    state.counters["load_ms"] = ms;
    state.counters["load_goal_ratio"] = ms / kLoadGoalMs;
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

void BM_SceneHitTest(benchmark::State& state)
{
    KivFile scene(nullptr, "bench", false);
    LoadScene(scene);
    scene.mSheet = MakeSheet();
    std::mt19937 random(99);
    std::vector<std::pair<int, int>> points(kHitPoints);
    // x runs from -40 to 1059 and y from -40 to 799, so some points lie outside the screen the
    // objects are placed on. The casts come before the subtraction because the generator's values
    // are unsigned.
    for (auto& point : points)
        point = {static_cast<int>(random() % 1100) - 40, static_cast<int>(random() % 840) - 40};
    long hits = 0;
    std::clock_t total = 0;
    for (auto _ : state)
    {
        std::clock_t start = std::clock();
        for (const auto& [x, y] : points)
            hits += scene.HitTest(x, y, 0) >= 0;
        total += std::clock() - start;
        benchmark::DoNotOptimize(hits);
    }
    double tests = static_cast<double>(state.iterations()) * kHitPoints;
    // One pass that takes 0.1 s of CPU time for its 100,000 points gives 1 microsecond a test, a
    // ratio of 0.5.
    double us = 1e6 * static_cast<double>(total) / CLOCKS_PER_SEC / tests;
    state.counters["hit_share"] = static_cast<double>(hits) / tests;
    state.counters["hit_us"] = us;
    state.counters["hit_goal_ratio"] = us / kHitGoalUs;
    state.counters["objects"] = static_cast<double>(scene.mObjects.size());
    state.counters["frames"] = scene.mFrameRectCount;
}
BENCHMARK(BM_SceneHitTest)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RunCounted(argc, argv,
               {"objects", "frames", "load_ms", "load_goal_ratio", "hit_share", "hit_us", "hit_goal_ratio"});
    benchmark::Shutdown();
    return 0;
}
