// The flowers puzzle's busiest frame: a stage of twenty grown flowers, 80 sprites (a pot and
// three petals each, the petals turned by a hair so that they go through their transformed quad), drawn
// into a 1280 x 800 picture on the 3D path; Update+Draw of the puzzle against drawing the same 80
// sprites alone (no puzzle state, no caption) in the same run. Goal: under 2 ms and within 1.2x.
#include "CEventListener.h"
#include "CFlowersPuzzle.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "PeerReporter.h"
#include "PuzzleDriver.h"
#include "SceneObject.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr double kGoalMs = 2.0;
constexpr double kGoalRatio = 1.2;

struct Sprite
{
    Tesk::SceneObject* object;
    float x;
    float y;
    // Petals are turned by a hair; the pots are not.
    float rotation;
};

void RunPuzzle(benchmark::State& state, Tesk::CEventListener* puzzle, Tesk::Graphics* g)
{
    for (auto _ : state)
    {
        puzzle->Update(1.0f);
        puzzle->Draw(g);
    }
    state.SetItemsProcessed(state.iterations());
}

void RunSprites(benchmark::State& state, const std::vector<Sprite>* sprites, Tesk::Graphics* g)
{
    for (auto _ : state)
        for (const Sprite& sprite : *sprites)
        {
            sprite.object->mX = sprite.x;
            sprite.object->mY = sprite.y;
            sprite.object->mRotation = sprite.rotation;
            sprite.object->InvalidateQuad();
            sprite.object->Draw(g, nullptr, nullptr);
        }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    std::string root =
        (std::filesystem::temp_directory_path() / ("tesk_bench_swaps_" + std::to_string(getpid()))).string();
    {
        PuzzleDriver driver(root);
        std::string text;
        for (const auto& [puzzle, description] : PuzzleDriver::Fixtures(TESK_PUZZLE_FIXTURES_DIR))
            if (puzzle == "flowers")
                text = description;
        std::string error;
        int screen = driver.AddScreen(text, error);
        if (screen < 0)
        {
            std::fprintf(stderr, "flowers: %s\n", error.c_str());
            return 1;
        }
        driver.RunPuzzleStep(screen, "flowers");
        Tesk::CEventListener* puzzle = driver.Puzzle(screen);
        // Past the grow-in of the first stage.
        puzzle->Update(150.0f);
        Tesk::Graphics g(&driver.Picture());
        g.mIs3D = true;

        // The same objects the flowers are drawn with, each at a place of its own flower.
        Tesk::KivFile& scene = *driver.Scene(screen);
        std::vector<Sprite> sprites;
        for (int i = 0; i < CFlowersPuzzle::kFlowers; ++i)
        {
            float x = static_cast<float>(CFlowersPuzzle::FlowerX(i));
            float y = static_cast<float>(CFlowersPuzzle::FlowerY(i));
            sprites.push_back({scene.FindObject("POT"), x - 20, y + 20, 0.0f});
            for (int petal = 0; petal < 3; ++petal)
                sprites.push_back(
                    {scene.FindObject(("FLOWER_" + std::to_string((i + petal) % 8 + 1)).c_str()),
                     x + 25.0f * static_cast<float>(petal - 1), y - 20.0f * static_cast<float>(petal % 2),
                     0.01f});
        }

        benchmark::RegisterBenchmark("BM_FlowersStage", RunPuzzle, puzzle, &g);
        benchmark::RegisterBenchmark("BM_FlowerSpritesAlone", RunSprites, &sprites, &g);
        benchmark::Initialize(&argc, argv);
        PeerReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        double ms = reporter.Find("BM_FlowersStage").cpuTime / 1e6;
        double alone = reporter.Find("BM_FlowerSpritesAlone").cpuTime / 1e6;
        double ratio = alone > 0 ? ms / alone : 0;
        std::printf("\nflowers stage %.3f ms, sprites alone %.3f ms, ratio %.3f: %s\n", ms, alone, ratio,
                    ms < kGoalMs && ratio <= kGoalRatio ? "met" : "missed");
    }
    std::filesystem::remove_all(root);
    return 0;
}
