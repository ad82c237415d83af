// The maze close-up (20 x 19 cells, fog on every cell, one rotated blended smoke puff per fogged
// cell, drawn through the 3D path) at 1280 x 800: the maze's Update, Draw and DrawOverlay per
// frame, against drawing the same quads alone in the same run: the scene's background pass and
// the same puffs at the same places, turns and opacities, without the maze's bookkeeping.
// Printed: mean and 99th percentile ms of thread CPU time per frame of each, and their ratios.
// Goal: under 4 ms, and within 1.2x of the peer, for both figures.
#include "CMaze.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "PeerReporter.h"
#include "PuzzleDriver.h"
#include "SceneObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr double kGoalMs = 4.0;
constexpr double kGoalRatio = 1.2;
constexpr int kTimedFrames = 600;

struct Puff
{
    float x;
    float y;
    float angle;
    float alpha;
};

struct Boards
{
    PuzzleDriver* driver;
    CMaze* maze;
    Tesk::Graphics* g;
    Tesk::SceneObject* smoke;
    std::vector<Puff> puffs;

    void MazeFrame() const
    {
        maze->Update(1.0f);
        maze->Draw(g);
        maze->DrawOverlay(g);
    }

    void QuadsFrame() const
    {
        Tesk::KivFile* scene = driver->Scene(0);
        scene->Draw(g, 0);
        for (const Puff& puff : puffs)
        {
            smoke->mX = puff.x;
            smoke->mY = puff.y;
            smoke->mRotation = puff.angle;
            smoke->mScale = 100.01f;
            smoke->mAlpha = puff.alpha;
            smoke->InvalidateQuad();
            smoke->Draw(g, scene->mSheet.get(), scene);
        }
    }
};

void BM_MazeFrame(benchmark::State& state, const Boards* boards)
{
    for (auto _ : state)
    {
        boards->MazeFrame();
        benchmark::DoNotOptimize(boards->driver->PixelAt(0, 0));
    }
}

void BM_SameQuadsAlone(benchmark::State& state, const Boards* boards)
{
    for (auto _ : state)
    {
        boards->QuadsFrame();
        benchmark::DoNotOptimize(boards->driver->PixelAt(0, 0));
    }
}

struct Spread
{
    double mean;
    double p99;
};

// Frames of the two kinds alternate, so that load from other work falls on both alike.
void TimeFrames(const Boards& boards, Spread& maze, Spread& quads)
{
    std::vector<double> mazeMs;
    std::vector<double> quadsMs;
    // Thread CPU time: the machine may be shared, and waiting for a core is not drawing.
    auto timed = [](auto&& frame) {
        timespec start{};
        timespec end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        frame();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        return static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 +
               static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
    };
    for (int i = 0; i < kTimedFrames; ++i)
    {
        mazeMs.push_back(timed([&] { boards.MazeFrame(); }));
        quadsMs.push_back(timed([&] { boards.QuadsFrame(); }));
    }
    auto spread = [](std::vector<double>& ms) {
        std::sort(ms.begin(), ms.end());
        double sum = 0;
        for (double v : ms)
            sum += v;
        return Spread{sum / static_cast<double>(ms.size()), ms[ms.size() * 99 / 100]};
    };
    maze = spread(mazeMs);
    quads = spread(quadsMs);
}

} // namespace

int main(int argc, char** argv)
{
    std::string root =
        (std::filesystem::temp_directory_path() / ("tesk_bench_boards_" + std::to_string(getpid()))).string();
    {
        PuzzleDriver driver(root);
        std::string text;
        for (const auto& [name, description] : PuzzleDriver::Fixtures(TESK_PUZZLE_FIXTURES_DIR))
            if (name == "maze")
                text = description;
        std::string error;
        if (driver.AddScreen(text, error) != 0)
        {
            std::fprintf(stderr, "maze: %s\n", error.c_str());
            return 1;
        }
        driver.RunPuzzleStep(0, "maze");
        driver.Host().Set3D(true);
        driver.Frame();
        Tesk::Graphics g(&driver.Picture());
        g.mIs3D = true;
        Boards boards{
            &driver, dynamic_cast<CMaze*>(driver.Puzzle(0)), &g, driver.Scene(0)->FindObject("SMOKE"), {}};
        if (boards.maze == nullptr || boards.smoke == nullptr)
            return 1;
        float lift = static_cast<float>(driver.Scene(0)->GetFrameHeight(boards.smoke->mFrame) / 2 + 50);
        for (const MazeCell& cell : boards.maze->Cells())
            if (cell.fog > 0)
                boards.puffs.push_back({static_cast<float>(cell.screenX),
                                        static_cast<float>(cell.screenY) - lift, cell.smokeAngle,
                                        cell.fog * 100});

        benchmark::RegisterBenchmark("BM_MazeFrame", BM_MazeFrame, &boards)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_SameQuadsAlone", BM_SameQuadsAlone, &boards)
            ->Unit(benchmark::kMillisecond);
        benchmark::Initialize(&argc, argv);
        PeerReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);

        Spread maze{};
        Spread quads{};
        TimeFrames(boards, maze, quads);
        double meanRatio = maze.mean / quads.mean;
        double p99Ratio = maze.p99 / quads.p99;
        std::printf("\n%zu puffs\n%-18s %10s %10s\n", boards.puffs.size(), "", "mean ms", "p99 ms");
        std::printf("%-18s %10.3f %10.3f\n", "maze frame", maze.mean, maze.p99);
        std::printf("%-18s %10.3f %10.3f\n", "same quads alone", quads.mean, quads.p99);
        std::printf("%-18s %10.3f %10.3f\n", "ratio", meanRatio, p99Ratio);
        bool met =
            maze.mean < kGoalMs && maze.p99 < kGoalMs && meanRatio <= kGoalRatio && p99Ratio <= kGoalRatio;
        std::printf("goal (under %.0f ms, within %.1fx): %s\n", kGoalMs, kGoalRatio, met ? "met" : "missed");
    }
    std::filesystem::remove_all(root);
    return 0;
}
