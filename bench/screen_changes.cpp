// Changing screens in a generated game of 30 screens (40 objects each) whose pictures are in
// memory, 10,000 changes per run, each screen's INIT item tracing LEAVE and ENTER in flags.
// Screens of 1280 x 800 pictures: 30 of them are over the picture budget, so the budget evicts
// as the player moves on; the drawing that would load an evicted screen's pictures again is
// stood in for by giving the entered screen a picture of the same size (no pixels). Goal: under
// 0.5 ms per change, against a 16.7 ms frame.
#include "ClassicRandom.h"
#include "KivFile.h"
#include "KivFileWriter.h"
#include "MemoryImage.h"
#include "PeerReporter.h"
#include "Player.h"
#include "SceneSheet.h"
#include "ScreenSelect.h"
#include "StageScenes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace Tesk;

namespace
{

// Writes a small game to a temporary folder, starts a Player on it and times random jumps between
// its screens. MakeGame builds the folder once and makes it the working folder, so it has to run
// before StartGame. The benchmark gives a picture to each entered screen that has none and counts
// how often that happens. main turns the time of a whole run into a time per change, then deletes
// the folder.
constexpr int kScreens = 30;
constexpr int kObjects = 40;
constexpr int kChanges = 10000;
constexpr double kFrameMs = 16.7;
constexpr double kGoalMs = 0.5;

// Creates missing parent folders first, since a stream cannot. Binary mode keeps the scene bytes
// unaltered, and the temporary stream closes the file at the end of the statement.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ScreenName(int screen)
{
    return "screen" + std::to_string(screen);
}

// Later calls return at once, which matters because the library may call a benchmark function
// several times while it settles on an iteration count.
void MakeGame()
{
    static const bool made = [] {
        // The process id keeps two runs at the same time out of each other's folder.
        std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("tesk_bench_screens_" + std::to_string(getpid()));
        KivFileWriter writer;
        writer.AddFrameRect({0, 0, 16, 16});
        for (int i = 0; i < kObjects; ++i)
        {
            // The object below uses i as its name id, which is right only while AddName numbers
            // names from 0 in call order.
            writer.AddName("OBJECT_" + std::to_string(i), {0});
            writer.AddObject(
                {.x = static_cast<std::int16_t>(i * 10), .y = 100, .nameId = static_cast<std::uint16_t>(i)});
        }
        std::vector<std::uint8_t> scr = writer.ScrBytes();
        std::vector<std::uint8_t> dat = writer.DatBytes();
        std::string all = "<scripts>";
        for (int s = 0; s < kScreens; ++s)
        {
            std::string name = ScreenName(s);
            WriteFile(root / "Data" / name / (name + ".scr"), std::string(scr.begin(), scr.end()));
            WriteFile(root / "Data" / name / (name + ".dat"), std::string(dat.begin(), dat.end()));
            WriteSceneSheet(root / "Data" / name / (name + ".png"), 16);
            // For screen 3, LEAVE clears IN3 and sets LEFT, while ENTER sets IN3 and clears LEFT.
            WriteFile(root / "Data" / "Scripts" / (name + ".xml"),
                      "<items><item name=\"INIT\"><action name=\"LEAVE\" script=\"CLEAR=IN" +
                          std::to_string(s) + " SET=LEFT\"/><action name=\"ENTER\" script=\"SET=IN" +
                          std::to_string(s) + " CLEAR=LEFT\"/></item></items>");
            all += "<script name=\"" + name + "\"/>";
        }
        WriteStageScenes(root, Tesk::SceneStage::Game);
        WriteFile(root / "Data" / "Scripts" / "all.xml", all + "</scripts>");
        WriteFile(root / "Data" / "Scripts" / "main.xml", "<items/>");
        std::filesystem::current_path(root);
        return true;
    }();
    (void)made;
}

std::unique_ptr<Image> Picture()
{
    // Only the size fields are set, without Create. At 4 bytes a pixel such a picture would take
    // 4,096,000 bytes, or about 123 MB for all 30 screens.
    auto picture = std::make_unique<MemoryImage>();
    picture->mWidth = 1280;
    picture->mHeight = 800;
    return picture;
}

void BM_ScreenChanges(benchmark::State& state)
{
    MakeGame();
    Player player(nullptr, nullptr, nullptr);
    player.StartGame();
    ScreenSelect& screens = *player.mScreenSelect;
    // Reseeding makes each call of this function visit the same sequence of screens.
    SeedClassicRand(1);
    long evicted = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kChanges; ++i)
        {
            ScreenRecord& entered = screens.mScreens[static_cast<std::size_t>(ClassicRand() % kScreens)];
            // A screen that never had a picture counts here as well as an evicted one. The picture
            // is set before the change so that the screen is entered with it in place.
            if (entered.mScene->mBackground == nullptr)
            {
                entered.mScene->mBackground = Picture();
                ++evicted;
            }
            // The index is recovered from the element's address, which relies on mScreens being
            // contiguous. The draw can also pick the screen that is already active.
            screens.GoToScreen(static_cast<int>(&entered - screens.mScreens.data()));
        }
        benchmark::DoNotOptimize(screens.mActiveScreen);
    }
    state.counters["pictures_reloaded"] = static_cast<double>(evicted);
    state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_ScreenChanges)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MakeGame();
    PeerReporter reporter({"pictures_reloaded"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // One iteration is kChanges changes, so a run of 200 ms means 0.02 ms a change, a goal ratio
    // of 0.04 and 835 changes in a frame. A time of zero skips the report and its divisions.
    const double run = reporter.Find("BM_ScreenChanges").cpuTime;
    if (run > 0)
    {
        const double perChange = run / kChanges;
        std::printf(
            "screen change %.4f ms (goal %.2f ms, ratio to goal %.3f); a 16.7 ms frame holds %.0f changes "
            "(change / frame %.5f)\n",
            perChange, kGoalMs, perChange / kGoalMs, kFrameMs / perChange, perChange / kFrameMs);
    }
    benchmark::Shutdown();
    // The working folder is still the game's own, so its path is read back from there. The process
    // steps out to the parent before deleting, since some systems refuse to remove a folder in
    // use.
    std::filesystem::path root = std::filesystem::current_path();
    std::filesystem::current_path(root.parent_path());
    std::filesystem::remove_all(root);
    return 0;
}
