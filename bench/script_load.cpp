// Building a generated game of 30 screens (60 objects each; 40 items of 4 handlers each) and 80
// global items from its script files, without pictures, against TinyXML parsing the same files.
// Goals: StartGame under 50 ms; its script part (StartGame less the scene loading it does)
// within 2x of the bare parse. Figures are CPU time, the median when runs are repeated; the
// counts of screens and global items are StartGame's (NaN in the other cases).
#include "KivFile.h"
#include "KivFileWriter.h"
#include "PeerReporter.h"
#include "Player.h"
#include "SceneSheet.h"
#include "ScreenSelect.h"
#include "StageScenes.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Tesk;

namespace
{

// Generates a game's scripts and scenes as files, then times three jobs on them: the full
// StartGame, the scene loading alone, and a bare XML parse. GameFiles writes everything once,
// moves the working folder there and returns the script paths, so each case calls it before its
// loop. Script time is not measured directly: main subtracts the scenes case from the StartGame
// case and divides the rest by the parse. That holds only while BM_ScenesOnly loads the same
// scenes as StartGame.
constexpr int kScreens = 30;
constexpr int kObjects = 60;
constexpr int kItems = 40;
constexpr int kGlobalItems = 80;
constexpr double kGoalMs = 50;

std::string ObjectName(int i)
{
    return "OBJECT_" + std::to_string(i);
}

// The parent folders are made first because opening a stream does not create them. The file is
// closed when the temporary stream dies at the end of the statement.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Produces one item for each of the first 40 objects, with a script of its own and four actions.
// The screen number goes into the flag names and the choice of partner objects, so the files
// differ between screens.
std::string ScreenScript(int screen)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<items>\n";
    for (int i = 0; i < kItems; ++i)
    {
        std::string own = ObjectName(i);
        // The remainder keeps the partner among the scene's 60 objects: item 3 of screen 2 gets
        // (21 + 2) % 60, OBJECT_23. As 7 and 60 share no factor, the 40 items of a screen have 40
        // different partners. A partner can be the item itself, as for item 0 of screen 0.
        std::string other = ObjectName((i * 7 + screen) % kObjects);
        xml += "  <item name=\"" + own + "\" script=\"IFSET=S" + std::to_string(screen) +
               ";SHOW;HIDE=" + other + "\">\n";
        xml += "    <action name=\"CLICK\" script=\"IFSET=F" + std::to_string(i) + ";SHOW=" + other +
               ";HIDE=" + own + ";SET=G" + std::to_string(i) + ";PLAY=" + other + "\"/>\n";
        xml += "    <action name=\"APPLY\" target=\"" + other + "\" script=\"IFHAVE=KEY_" +
               std::to_string(i) + ";REMOVE=KEY_" + std::to_string(i) + ";HIDE=" + other +
               ";ELSE;TIP=NO\"/>\n";
        xml += "    <action name=\"ENTER\" script=\"IFCLEAR=SEEN;SET=SEEN;DELAY=2;SHOW=" + other + "\"/>\n";
        xml += "    <action name=\"SOLVED\" script=\"ACTION=OPEN;DELETEACTION=SOLVED;STOP=" + own + "\"/>\n";
        xml += "  </item>\n";
    }
    return xml + "</items>\n";
}

// Defines KEY_0 to KEY_79, which covers the KEY_0 to KEY_39 that the APPLY actions of the screens
// name. Lowering kGlobalItems below kItems would leave some of those keys without an item.
std::string MainScript()
{
    std::string xml = "<?xml version=\"1.0\"?>\n<items>\n";
    for (int i = 0; i < kGlobalItems; ++i)
        xml += "  <item name=\"KEY_" + std::to_string(i) + "\"><action name=\"SPAWN\" script=\"SET=HAVE_" +
               std::to_string(i) + "\"/></item>\n";
    return xml + "</items>\n";
}

// GameFiles and BM_ScenesOnly both take their names from here, so the folders written and the
// scenes loaded cannot drift apart.
std::vector<std::string> ScreenNames()
{
    std::vector<std::string> names;
    for (int s = 0; s < kScreens; ++s)
        names.push_back("screen" + std::to_string(s));
    return names;
}

// The game's folder, made once before any timing; the working folder moves there.
const std::vector<std::string>& GameFiles()
{
    static const std::vector<std::string> files = [] {
        std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("tesk_bench_script_" + std::to_string(getpid()));
        KivFileWriter writer;
        writer.AddFrameRect({0, 0, 16, 16});
        for (int i = 0; i < kObjects; ++i)
        {
            // Ids are not taken from AddName's result; the record uses i, so names have to be
            // added in object order, starting at 0.
            writer.AddName(ObjectName(i), {0});
            writer.AddObject(
                {.x = static_cast<std::int16_t>(i * 10), .y = 100, .nameId = static_cast<std::uint16_t>(i)});
        }
        std::vector<std::uint8_t> scr = writer.ScrBytes();
        std::vector<std::uint8_t> dat = writer.DatBytes();
        // The list follows the game's own script files: all.xml, the 30 screens and main.xml, 32
        // in total. The paths are relative, so they resolve only once the working folder has moved
        // to root.
        std::vector<std::string> list = {"Data/Scripts/all.xml"};
        std::string all = "<?xml version=\"1.0\"?>\n<scripts>\n";
        for (int s = 0; s < kScreens; ++s)
        {
            std::string name = ScreenNames()[static_cast<std::size_t>(s)];
            WriteFile(root / "Data" / name / (name + ".scr"), std::string(scr.begin(), scr.end()));
            WriteFile(root / "Data" / name / (name + ".dat"), std::string(dat.begin(), dat.end()));
            WriteSceneSheet(root / "Data" / name / (name + ".png"), 16);
            WriteFile(root / "Data" / "Scripts" / (name + ".xml"), ScreenScript(s));
            all += "  <script name=\"" + name + "\"/>\n";
            list.push_back("Data/Scripts/" + name + ".xml");
        }
        WriteStageScenes(root, Tesk::SceneStage::Game);
        WriteFile(root / "Data" / "Scripts" / "all.xml", all + "  <script name=\"main\"/>\n</scripts>\n");
        WriteFile(root / "Data" / "Scripts" / "main.xml", MainScript());
        list.push_back("Data/Scripts/main.xml");
        // Done last, after every file is written under root.
        std::filesystem::current_path(root);
        return list;
    }();
    return files;
}

void BM_StartGame(benchmark::State& state)
{
    GameFiles();
    // The player is built once outside the loop, so its construction is not timed and every
    // iteration starts the game again on the same object.
    Player player(nullptr, nullptr, nullptr);
    for (auto _ : state)
    {
        player.StartGame();
        benchmark::DoNotOptimize(player.mItems.data());
    }
    // Read after the loop, so these are the counts left by the last start.
    state.counters["screens"] = static_cast<double>(player.mScreenSelect->mScreens.size());
    state.counters["global_items"] = static_cast<double>(player.mItems.size());
}
BENCHMARK(BM_StartGame)->Unit(benchmark::kMillisecond);

// The scenes StartGame reads, each with the look at its sheet: one per screen and the items scene.
void BM_ScenesOnly(benchmark::State& state)
{
    GameFiles();
    for (auto _ : state)
    {
        // A new ScreenSelect each time keeps screens from piling up over iterations. Its
        // destruction falls inside the timed loop too.
        ScreenSelect screens(nullptr, nullptr, nullptr);
        std::string fault;
        for (const std::string& name : ScreenNames())
            screens.AddScreen(name.c_str(), "", &fault);
        // The constructor does the loading, so declaring the object is the work being timed.
        KivFile items(nullptr, "Items", false);
        benchmark::DoNotOptimize(screens.mScreens.data());
    }
}
BENCHMARK(BM_ScenesOnly)->Unit(benchmark::kMillisecond);

void BM_TinyXmlParse(benchmark::State& state)
{
    const std::vector<std::string>& files = GameFiles();
    for (auto _ : state)
        for (const std::string& file : files)
        {
            // Each file gets its own document, so the figure includes building and freeing the
            // tree as well as reading the file.
            TiXmlDocument document;
            document.LoadFile(file.c_str());
            benchmark::DoNotOptimize(document.RootElement());
        }
}
BENCHMARK(BM_TinyXmlParse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    GameFiles();
    PeerReporter reporter({"screens", "global_items"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double game = reporter.Find("BM_StartGame").cpuTime;
    const double scenes = reporter.Find("BM_ScenesOnly").cpuTime;
    const double parse = reporter.Find("BM_TinyXmlParse").cpuTime;
    // With StartGame at 30 ms, scenes at 18 ms and the parse at 8 ms, the script part is 12 ms,
    // its ratio 1.5 and the goal ratio 0.6. Both checked times must be above zero, which also
    // keeps the last division valid.
    if (game > 0 && parse > 0)
        std::printf("StartGame %.2f ms (goal ratio %.2f)  scenes %.2f ms  script part %.2f ms  TinyXML parse "
                    "%.2f ms  "
                    "ratio (script part / parse) %.2f\n",
                    game, game / kGoalMs, scenes, game - scenes, parse, (game - scenes) / parse);
    benchmark::Shutdown();
    // GameFiles left the working folder at the game's root, so this finds what to delete. Moving
    // to the parent first avoids removing the folder the process stands in.
    std::filesystem::path root = std::filesystem::current_path();
    std::filesystem::current_path(root.parent_path());
    std::filesystem::remove_all(root);
    return 0;
}
