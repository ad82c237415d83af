// Saving and loading a generated game of 30 screens (60 objects and 20 script items each, every
// fourth object with a tween, 60 global items, half of them held, 200 flags and a diary of 40
// pages): the save into a profile store, writing the profile file, reading it back and the load
// into a fresh player, beside the bare start of a new game, which the load contains. Goals: save
// and write under 20 ms; read and load within 1.3 times the bare start. The writer's case counts
// the profile's entries (NaN in the others).
#include "Diary.h"
#include "KivFile.h"
#include "KivFileWriter.h"
#include "PeerReporter.h"
#include "Player.h"
#include "ProfileStore.h"
#include "SceneObject.h"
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

// Generates a game's data files in a temporary directory, makes that the current directory, and
// times the steps of saving and loading separately. MakeGame has to come before a Player starts a
// game; StartGame, Play and SaveState then give the store that the write, read and load cases work
// from. The cases prepare their own state, so none relies on another having run. At the end main
// adds save to write and read to load, sets the sums against the goals, and deletes the directory.
constexpr int kScreens = 30;
constexpr int kObjects = 60;
constexpr int kItemsPerScreen = 20;
constexpr int kGlobalItems = 60;
constexpr double kSaveGoalMs = 20;
constexpr double kLoadGoalRatio = 1.3;

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // The parent directories are made first because an output stream creates a file but not the
    // path to it. An existing file is replaced.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::filesystem::path Root()
{
    // The process id keeps benchmarks running at the same time out of each other's files. The path
    // doesn't depend on the current directory, so it stays the same after MakeGame changes that.
    return std::filesystem::temp_directory_path() / ("tesk_bench_game_save_" + std::to_string(getpid()));
}

void MakeGame()
{
    // The initialiser of a local static runs once, so each benchmark can call MakeGame and only
    // the first call writes the files.
    static const bool made = [] {
        const std::filesystem::path root = Root();
        KivFileWriter writer;
        writer.AddFrameRect({0, 0, 16, 16});
        for (int i = 0; i < kObjects; ++i)
        {
            // Names are added in step with the objects, which lets the loop index serve as nameId.
            writer.AddName("OBJECT_" + std::to_string(i), {0});
            SceneObjectRecord object{
                .x = static_cast<std::int16_t>(i * 10), .y = 100, .nameId = static_cast<std::uint16_t>(i)};
            // True for 0, 4, 8 and so on up to 56: 15 of the 60 objects.
            if (i % 4 == 0)
                object.tween = SceneTweenRecord{.endMs = 3000, .targetX = 40};
            writer.AddObject(object);
        }
        // The bytes are produced once and written for each of the 30 screens, which thus differ in
        // name and scripts but not in scene.
        const std::vector<std::uint8_t> scr = writer.ScrBytes();
        const std::vector<std::uint8_t> dat = writer.DatBytes();
        std::string all = "<scripts>";
        for (int s = 0; s < kScreens; ++s)
        {
            const std::string name = "screen" + std::to_string(s);
            WriteFile(root / "Data" / name / (name + ".scr"), std::string(scr.begin(), scr.end()));
            WriteFile(root / "Data" / name / (name + ".dat"), std::string(dat.begin(), dat.end()));
            WriteSceneSheet(root / "Data" / name / (name + ".png"), 16);
            std::string items = "<items><item name=\"INIT\"><action name=\"ENTER\" script=\"SET=IN" +
                                std::to_string(s) + "\"/></item>";
            // Starts at 1 because INIT is already the first of the 20 items. The other 19 name
            // OBJECT_1 to OBJECT_19, so most of the scene's objects have no script. For screen 3
            // and object 7 the click script is HIDE SET=TOOK_3_7.
            for (int i = 1; i < kItemsPerScreen; ++i)
                items += "<item name=\"OBJECT_" + std::to_string(i) + "\" script=\"IFSET=NEVER HIDE\">" +
                         "<action name=\"CLICK\" script=\"HIDE SET=TOOK_" + std::to_string(s) + "_" +
                         std::to_string(i) + "\"/></item>";
            WriteFile(root / "Data" / "Scripts" / (name + ".xml"), items + "</items>");
            all += "<script name=\"" + name + "\"/>";
        }
        std::string main = "<items>";
        for (int i = 0; i < kGlobalItems; ++i)
            main += "<item name=\"ITEM_" + std::to_string(i) +
                    "\"><action name=\"APPLY\" script=\"SET=USED_" + std::to_string(i) + "\"/></item>";
        WriteFile(root / "Data" / "Scripts" / "main.xml", main + "</items>");
        WriteStageScenes(root, Tesk::SceneStage::Game);
        WriteFile(root / "Data" / "Scripts" / "all.xml", all + "<script name=\"main\"/></scripts>");
        // Done last, when the files are in place. It holds for the whole process, and the clean-up
        // in main relies on it.
        std::filesystem::current_path(root);
        return true;
    }();
    (void)made;
}

// A game some way through: every saved kind of value differs from its start.
void Play(Player& player)
{
    // The player must have been through StartGame: the screens, their scenes and the diary are
    // used here without a null check.
    ScreenSelect& screens = *player.mScreenSelect;
    for (int i = 0; i < 200; ++i)
        player.SF.Add("FLAG_" + std::to_string(i));
    // Every second item, so 30 of the 60 are held.
    for (int i = 0; i < kGlobalItems; i += 2)
        player.GiveItem(("ITEM_" + std::to_string(i)).c_str());
    for (ScreenRecord& screen : screens.mScreens)
        for (std::size_t k = 0; k < screen.mScene->mObjects.size(); k += 3)
        {
            SceneObject& object = *screen.mScene->mObjects[k];
            object.mHidden = 1;
            object.mAlpha = 0;
            // Only every fourth generated object has a tween. With the step of 3 the two meet at
            // 0, 12, 24, 36 and 48, so five tweens in a generated scene are moved on.
            if (object.mTween != nullptr)
                object.mTween->mTime = 1.5f;
        }
    for (int i = 0; i < 40; ++i)
        screens.mDiary->AddPage("[img=page][text=PAGE_" + std::to_string(i) + "]");
    screens.GoToScreen(kScreens / 2);
}

ProfileStore SavedStore()
{
    Player player(nullptr, nullptr, nullptr);
    player.StartGame();
    Play(player);
    ProfileStore store;
    player.SaveState(&store);
    // The player ends with this function, so the callers work from the store alone.
    return store;
}

std::string ProfilePath()
{
    return (Root() / "0.profile").string();
}

void BM_Save(benchmark::State& state)
{
    MakeGame();
    Player player(nullptr, nullptr, nullptr);
    player.StartGame();
    Play(player);
    for (auto _ : state)
    {
        // A new store each time, so that each save fills an empty one instead of overwriting the
        // entries of the last.
        ProfileStore store;
        player.SaveState(&store);
        benchmark::DoNotOptimize(store.GetEntries().size());
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state)
{
    MakeGame();
    const ProfileStore store = SavedStore();
    const std::string path = ProfilePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Save(path.c_str()));
    // A plain counter without a rate flag, so it reports the number of entries and not entries per
    // second.
    state.counters["entries"] = static_cast<double>(store.GetEntries().size());
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

void BM_Read(benchmark::State& state)
{
    MakeGame();
    const std::string path = ProfilePath();
    // Writes the profile itself, outside the timed loop, so this case also works when BM_Write is
    // filtered out or runs later.
    SavedStore().Save(path.c_str());
    for (auto _ : state)
    {
        ProfileStore store;
        benchmark::DoNotOptimize(store.Load(path.c_str()));
    }
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state)
{
    MakeGame();
    ProfileStore store = SavedStore();
    for (auto _ : state)
    {
        // Making and destroying the player is timed here and in BM_BareStartGame alike, so it
        // weighs on both sides of the ratio. The store is built once and loaded again in each
        // iteration.
        Player player(nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(player.LoadState(&store));
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_BareStartGame(benchmark::State& state)
{
    MakeGame();
    for (auto _ : state)
    {
        Player player(nullptr, nullptr, nullptr);
        player.StartGame();
        benchmark::DoNotOptimize(player.mScreenSelect.get());
    }
}
BENCHMARK(BM_BareStartGame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    MakeGame();
    PeerReporter reporter({"entries"});
    RunInterleaved(argc, argv, reporter);
    // Saving is a wait the player sees, the disk's included: wall-clock times. The load is compared
    // with its peer in processor time, which other work on the machine disturbs less.
    const double save = reporter.Find("BM_Save").realTime;
    const double write = reporter.Find("BM_Write").realTime;
    const double read = reporter.Find("BM_Read").cpuTime;
    const double load = reporter.Find("BM_Load").cpuTime;
    const double start = reporter.Find("BM_BareStartGame").cpuTime;
    // Start is the divisor of the load ratio. With read 3 ms, load 9 ms and start 10 ms the ratio
    // is 1.2, within the goal of 1.3; save 4 ms and write 6 ms give 0.5 of their goal.
    if (start > 0)
        std::printf(
            "save %.3f ms + write %.3f ms = %.3f ms wall (goal %.0f ms, ratio to goal %.3f)\n"
            "read %.3f ms + load %.3f ms = %.3f ms cpu; bare StartGame %.3f ms; ratio %.3f (goal %.1f)\n",
            save, write, save + write, kSaveGoalMs, (save + write) / kSaveGoalMs, read, load, read + load,
            start, (read + load) / start, kLoadGoalRatio);
    benchmark::Shutdown();
    // This is the directory MakeGame entered, and it is removed with everything in it, so nothing
    // in between may change the current directory. The process steps out to the parent first in
    // order not to delete the directory it stands in.
    const std::filesystem::path root = std::filesystem::current_path();
    std::filesystem::current_path(root.parent_path());
    std::filesystem::remove_all(root);
    return 0;
}
