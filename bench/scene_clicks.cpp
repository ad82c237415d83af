// Clicks on a location of 100 objects with an item held whose 40 x 40 picture is shown at 250 %:
// each click hit-tests the picture's area on a 5-pixel grid (1600 points) and walks what it
// finds for a use. The objects' pictures are one sheet in memory, half opaque. Peer: the same
// number of bare KivFile::HitTest calls over the same scene, in the same run. Goal: under 1 ms
// per click, a tenth of a 10 ms update step.
#include "KivFile.h"
#include "KivFileWriter.h"
#include "MemoryImage.h"
#include "PeerReporter.h"
#include "Player.h"
#include "SceneSheet.h"
#include "ScreenSelect.h"
#include "StageScenes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace Tesk;

namespace
{

constexpr int kObjects = 100;
constexpr int kFrame = 40;
// In percent: the 40-pixel picture is shown 100 pixels wide.
constexpr float kItemScale = 250;
constexpr int kClicks = 100;
// The grid of one click: (2 x 40 x 2.5 / 5)^2 points.
constexpr int kGridPoints = 40 * 40;
constexpr double kGoalMs = 1;
constexpr double kUpdateMs = 10;

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // Makes the missing folders first, since opening a stream does not. The temporary stream is
    // flushed and closed at the end of its statement, so the file is complete on return.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every object shares the one 40 x 40 frame. They stand in rows of ten, 115 pixels apart across
// and 65 down: object 37 is at x = 60 + 7 * 115 = 865, y = 60 + 3 * 65 = 255.
void WriteScene(const std::filesystem::path& root, const std::string& name, int objects)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, kFrame, kFrame});
    for (int i = 0; i < objects; ++i)
    {
        // A scene of one object is the item scene, and its name must equal the KEY item declared
        // in main.xml. One name is added per object, so index i serves as the nameId below.
        writer.AddName(objects == 1 ? std::string("KEY") : "OBJECT_" + std::to_string(i), {0});
        writer.AddObject({.x = static_cast<std::int16_t>(60 + (i % 10) * 115),
                          .y = static_cast<std::int16_t>(60 + (i / 10) * 65),
                          .nameId = static_cast<std::uint16_t>(i)});
    }
    WriteFile(root / "Data" / name / (name + ".scr"), writer.ScrBytes());
    WriteFile(root / "Data" / name / (name + ".dat"), writer.DatBytes());
    WriteSceneSheet(root / "Data" / name / (name + ".png"), kFrame);
}

void MakeGame()
{
    // The static makes this run once, however often main and ClickGame call it. It leaves the
    // current folder at the new game root, from which the game's relative paths start and which
    // main later deletes.
    static const bool made = [] {
        // The process id keeps runs at the same time in separate folders.
        std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("tesk_bench_clicks_" + std::to_string(getpid()));
        WriteScene(root, "room", kObjects);
        WriteScene(root, "Items", 1);
        WriteStageScenes(root, Tesk::SceneStage::Game);
        WriteText(root / "Data" / "Scripts" / "all.xml", "<scripts><script name=\"room\"/></scripts>");
        WriteText(root / "Data" / "Scripts" / "room.xml", "<items/>");
        WriteText(root / "Data" / "Scripts" / "main.xml", "<items><item name=\"KEY\"/></items>");
        std::filesystem::current_path(root);
        return true;
    }();
    (void)made;
}

// A sheet whose one frame is opaque on its left half.
std::unique_ptr<Image> HalfOpaqueSheet()
{
    auto sheet = std::make_unique<MemoryImage>();
    sheet->Create(kFrame, kFrame);
    std::uint32_t* bits = sheet->GetBits();
    // Fills columns 0 to 19 of the 40 in each row; the other half is not written.
    for (int y = 0; y < kFrame; ++y)
        std::fill(bits + y * kFrame, bits + y * kFrame + kFrame / 2, 0xFF808080u);
    sheet->NotifyBitsChanged();
    return sheet;
}

// Starts a game and sets it to the one state both benchmarks measure. The pointers are borrowed
// from objects reached through player, so they are good only as long as it lives.
struct ClickGame
{
    ClickGame()
    {
        MakeGame();
        // Has to come first: the screens, the scene and the KEY record are looked up afterwards.
        player.StartGame();
        player.fShowHelp = 0;
        screens = player.mScreenSelect.get();
        scene = screens->mScreens[0].mScene;
        // Swaps in the sheet made in memory and clears the pending count, so hit tests see these
        // pixels without waiting for a file.
        scene->mSheet = HalfOpaqueSheet();
        scene->mImagesPending = 0;
        key = player.FindRecord("KEY", nullptr);
        key->mUsed = 0;
        // The held item is drawn and tested through the first object of the item scene, enlarged
        // here to 250 %.
        key->mCursorObject = screens->mItemsScene->mObjects[0].get();
        key->mCursorObject->mScale = kItemScale;
    }

    // Click points over the objects, spread over the scene.
    int X(int click) const { return 40 + (click * 97) % 1150; }
    // Stays within 40 to 659, as X stays within 40 to 1189. Click 20 lands at x = 40 + 1940 % 1150
    // = 830 and y = 40 + 1060 % 620 = 480.
    int Y(int click) const { return 40 + (click * 53) % 620; }

    Player player{nullptr, nullptr, nullptr};
    ScreenSelect* screens = nullptr;
    KivFile* scene = nullptr;
    ScriptRecord* key = nullptr;
};

void BM_HeldItemClick(benchmark::State& state)
{
    ClickGame game;
    for (auto _ : state)
    {
        for (int i = 0; i < kClicks; ++i)
        {
            int x = game.X(i);
            int y = game.Y(i);
            // Set again before each click, since a click may change what is held and the next one
            // would then skip the work being measured. The item's picture is moved to the click
            // point as well.
            game.screens->mHeldItem = game.key;
            game.key->mCursorObject->mX = static_cast<float>(x);
            game.key->mCursorObject->mY = static_cast<float>(y);
            game.screens->MouseDown(x, y, 1);
        }
        benchmark::DoNotOptimize(game.screens->mHeldItem);
    }
    state.SetItemsProcessed(state.iterations() * kClicks);
}
BENCHMARK(BM_HeldItemClick)->Unit(benchmark::kMillisecond);

void BM_BareHitTests(benchmark::State& state)
{
    ClickGame game;
    // Half the enlarged picture: 40 * 250 / 100 = 100. Offsets from -100 to 95 in steps of 5 give
    // 40 a side, so 1600 calls per click and 160,000 per iteration.
    const int half = static_cast<int>(kFrame * kItemScale / 100);
    for (auto _ : state)
    {
        int found = 0;
        for (int i = 0; i < kClicks; ++i)
            for (int dx = -half; dx < half; dx += 5)
                for (int dy = -half; dy < half; dy += 5)
                    found += game.scene->HitTest(game.X(i) + dx, game.Y(i) + dy, 0) >= 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kClicks);
}
BENCHMARK(BM_BareHitTests)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Called here as well as in ClickGame, so that the current folder is the game root at the end
    // even if no benchmark was selected.
    MakeGame();
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // One iteration makes 100 clicks, so 5 ms of it is 0.05 ms a click, which prints as 0.5 % of
    // the update step.
    const double click = reporter.Find("BM_HeldItemClick").cpuTime / kClicks;
    const double bare = reporter.Find("BM_BareHitTests").cpuTime / kClicks;
    if (click > 0 && bare > 0)
        std::printf(
            "held-item click %.4f ms (goal %.1f ms, ratio to goal %.3f; %.1f %% of a %.0f ms update); "
            "%d bare hit tests %.4f ms (click / bare %.3f)\n",
            click, kGoalMs, click / kGoalMs, 100 * click / kUpdateMs, kUpdateMs, kGridPoints, bare,
            click / bare);
    benchmark::Shutdown();
    // The current folder is taken as the root to delete, so nothing may change it before this. The
    // process steps out to the parent before removing it.
    std::filesystem::path root = std::filesystem::current_path();
    std::filesystem::current_path(root.parent_path());
    std::filesystem::remove_all(root);
    return 0;
}
