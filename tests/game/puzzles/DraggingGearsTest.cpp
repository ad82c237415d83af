#include "CEventListener.h"
#include "ClassicRandom.h"
#include "KivFile.h"
#include "ProfileStore.h"
#include "PuzzleFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace
{

constexpr const char* kLoose[] = {"GEAR_BIG_1",   "GEAR_BIG_2",   "GEAR_BIG_3",  "GEAR_SMALL_1",
                                  "GEAR_SMALL_2", "GEAR_SMALL_3", "GEAR_SMALL_4"};

std::vector<std::string> RodNames()
{
    std::vector<std::string> names;
    for (int n = 1; n <= 17; ++n)
        if (n != 13)
            names.push_back("ROD_" + std::to_string(n));
    return names;
}

// The gears close-up as a new screen of the driver: compiled for the first, loaded again after.
int GearsScreen(PuzzleDriver& driver)
{
    int screen = driver.LoadScreen("puzzle_gears");
    if (screen < 0)
    {
        std::string error;
        screen = driver.AddScreen(PuzzleFixture("gears"), error);
        EXPECT_GE(screen, 0) << error;
    }
    return screen;
}

class GearsBoard
{
public:
    // The board on a new screen of the driver, the scene adjusted before the puzzle starts.
    explicit GearsBoard(PuzzleDriver& driver, const std::function<void(Tesk::KivFile&)>& adjust = {})
        : mDriver(driver), mScreen(GearsScreen(driver))
    {
        if (adjust)
            adjust(*mDriver.Scene(mScreen));
        mDriver.EnterScreen(mScreen);
        mDriver.RunPuzzleStep(mScreen, "gears");
        // The close-up's script uncovers the board.
        mDriver.Hide("PANEL");
        mDriver.Frame();
    }

    PuzzleDriver& Driver() { return mDriver; }
    Tesk::SceneObject& Object(const std::string& name)
    {
        return *mDriver.Scene(mScreen)->FindObject(name.c_str());
    }

    // The loose gear standing on the rod (within a pixel), or null.
    Tesk::SceneObject* GearOn(const std::string& rod)
    {
        Tesk::SceneObject& r = Object(rod);
        for (const char* name : kLoose)
        {
            Tesk::SceneObject& gear = Object(name);
            if (std::fabs(gear.mX - r.mX) <= 1 && std::fabs(gear.mY - r.mY) <= 1)
                return &gear;
        }
        return nullptr;
    }

    // Two clicks: on the gear's centre, and with the gear carried, on the point.
    void Carry(Tesk::SceneObject& gear, int x, int y)
    {
        mDriver.Click(static_cast<int>(gear.mX), static_cast<int>(gear.mY));
        mDriver.MouseMove(x, y);
        mDriver.Click(x, y);
    }

    // Puts the named gear on the rod, first carrying any gear there to a free rod of the row.
    void PutOn(const std::string& gearName, const std::string& rod)
    {
        Tesk::SceneObject& gear = Object(gearName);
        Tesk::SceneObject* there = GearOn(rod);
        if (there == &gear)
            return;
        if (there != nullptr)
            for (int n : {8, 9, 10, 11, 12, 14, 15, 16, 17})
            {
                std::string spare = "ROD_" + std::to_string(n);
                if (spare != rod && GearOn(spare) == nullptr)
                {
                    Carry(*there, static_cast<int>(Object(spare).mX), static_cast<int>(Object(spare).mY));
                    break;
                }
            }
        Carry(gear, static_cast<int>(Object(rod).mX), static_cast<int>(Object(rod).mY));
    }

    // The turn of a gear between two drawn frames, in degrees; 0 for a standing gear.
    float TurnOf(const std::string& gearName)
    {
        mDriver.Frame();
        float before = Object(gearName).mRotation;
        mDriver.Frame(10);
        return Object(gearName).mRotation - before;
    }

    void Solve()
    {
        const char* order[][2] = {{"GEAR_BIG_1", "ROD_1"},   {"GEAR_BIG_2", "ROD_2"},
                                  {"GEAR_BIG_3", "ROD_3"},   {"GEAR_SMALL_1", "ROD_4"},
                                  {"GEAR_SMALL_2", "ROD_5"}, {"GEAR_SMALL_3", "ROD_6"},
                                  {"GEAR_SMALL_4", "ROD_7"}};
        for (const auto& step : order)
            PutOn(step[0], step[1]);
    }

private:
    PuzzleDriver& mDriver;
    int mScreen;
};

} // namespace

TEST(Gears, MeshingDistancesFollowTheRadii)
{
    struct Case
    {
        const char* first;
        const char* second;
        int distance;
        bool meshes;
    };
    // ROD_1 and ROD_2 are moved onto the red gear's row. The red gear (big) drives the gear on ROD_1; a small
    // second gear on ROD_2 is driven through a small first one 60 pixels from the red gear.
    const Case cases[] = {
        {"GEAR_SMALL_1", nullptr, 53, false},        {"GEAR_SMALL_1", nullptr, 54, true},
        {"GEAR_SMALL_1", nullptr, 67, true},         {"GEAR_SMALL_1", nullptr, 68, false},
        {"GEAR_BIG_1", nullptr, 71, false},          {"GEAR_BIG_1", nullptr, 72, true},
        {"GEAR_BIG_1", nullptr, 85, true},           {"GEAR_BIG_1", nullptr, 86, false},
        {"GEAR_SMALL_1", "GEAR_SMALL_2", 35, false}, {"GEAR_SMALL_1", "GEAR_SMALL_2", 36, true},
        {"GEAR_SMALL_1", "GEAR_SMALL_2", 49, true},  {"GEAR_SMALL_1", "GEAR_SMALL_2", 50, false},
    };
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + (c.second ? " and second" : "") + " at " +
                     std::to_string(c.distance));
        bool chained = c.second != nullptr;
        int x1 = 300 + (chained ? 60 : c.distance);
        int x2 = chained ? x1 + c.distance : 1100;
        GearsBoard board(driver, [x1, x2](Tesk::KivFile& scene) {
            scene.FindObject("ROD_1")->mX = static_cast<float>(x1);
            scene.FindObject("ROD_2")->mX = static_cast<float>(x2);
        });
        board.PutOn(c.first, "ROD_1");
        const char* watched = c.first;
        if (chained)
        {
            board.PutOn(c.second, "ROD_2");
            watched = c.second;
        }
        float turn = board.TurnOf(watched);
        if (c.meshes)
        {
            // One gear from the red one turns back; two turn with it. A small gear turns faster.
            float speed = (chained ? 1.0f : -1.0f) * 30 * 44 / 26 * 1.14f * 0.1f;
            if (std::string(watched).find("BIG") != std::string::npos)
                speed = -30 * 0.1f;
            EXPECT_NEAR(turn, speed, 0.01f);
        }
        else
        {
            EXPECT_EQ(turn, 0.0f);
        }
    }
}

TEST(Gears, ACarriedGearStopsWhatItDrove)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    GearsBoard board(driver);
    board.PutOn("GEAR_BIG_1", "ROD_1");
    board.PutOn("GEAR_BIG_2", "ROD_2");
    EXPECT_NEAR(board.TurnOf("GEAR_BIG_2"), 3.0f, 0.01f);
    Tesk::SceneObject& first = board.Object("GEAR_BIG_1");
    board.Driver().Click(static_cast<int>(first.mX), static_cast<int>(first.mY));
    board.Driver().MouseMove(100, 700);
    EXPECT_EQ(board.TurnOf("GEAR_BIG_2"), 0.0f);
    EXPECT_EQ(board.TurnOf("GEAR_BIG_1"), 0.0f);
    // Put down away from every rod, it goes back to its rod and drives again.
    board.Driver().Click(100, 700);
    EXPECT_EQ(first.mX, board.Object("ROD_1").mX);
    EXPECT_NEAR(board.TurnOf("GEAR_BIG_2"), 3.0f, 0.01f);
    EXPECT_GE(board.Driver().Host().CallsStartingWith("sound GEAR").size(), 4u);
}

TEST(Gears, TheChainToTheGreenGearReleasesTheMessagePart)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    GearsBoard board(driver);
    board.Driver().Host().SetString("GEARS_PUZZLE_INSTRUCTIONS", "Gears");
    Tesk::CEventListener& puzzle = *board.Driver().Puzzle(0);
    EXPECT_TRUE(puzzle.CanSkip());
    EXPECT_EQ(puzzle.GetInstructions(), "Gears");
    board.Solve();
    EXPECT_NE(board.TurnOf("GEAR_GREEN"), 0.0f);
    Tesk::SceneObject& message = board.Object("MESSAGE_PART");
    EXPECT_TRUE(message.IsPassive());
    for (int i = 0; i < 12; ++i)
        board.Driver().Frame(10);
    EXPECT_FALSE(message.IsPassive());
    EXPECT_EQ(message.mInvisible, 0);
    EXPECT_NE(message.mRotation, 0.0f);
    EXPECT_FALSE(puzzle.CanSkip());
    EXPECT_EQ(puzzle.GetInstructions(), "");
    // The puzzle leaves the report to the message part's own click.
    EXPECT_TRUE(board.Driver().Host().Reports().empty());
    // Past three seconds of turning the gears take no clicks.
    for (int i = 0; i < 30; ++i)
        board.Driver().Frame(10);
    Tesk::SceneObject& small = board.Object("GEAR_SMALL_4");
    float x = small.mX;
    board.Driver().Click(static_cast<int>(small.mX), static_cast<int>(small.mY));
    board.Driver().MouseMove(100, 700);
    EXPECT_EQ(small.mX, x);
}

TEST(Gears, APanelAboveZeroTakesNoClicksAndAFullOneHidesTheBoard)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    GearsBoard board(driver);
    Tesk::SceneObject& panel = board.Object("PANEL");
    Tesk::SceneObject& gear = board.Object("GEAR_BIG_1");
    panel.mHidden = 0;
    panel.mAlpha = 1;
    float x = gear.mX;
    board.Carry(gear, 100, 700);
    EXPECT_EQ(gear.mX, x);
    EXPECT_TRUE(board.Driver().Puzzle(0)->CanSkip());
    panel.mAlpha = 255;
    EXPECT_FALSE(board.Driver().Puzzle(0)->CanSkip());
    board.Driver().Frame();
    // Only the scene's own drawing is left, the panel on top.
    EXPECT_EQ(board.Driver().PixelAt(300, 300), 0xFF000000u);
}

TEST(Gears, SavedAndLoadedInAFreshPuzzleTheGearsSitOnePixelOff)
{
    TeskTest::TempDir files;
    std::string path = files.File("profile.dat");
    std::vector<std::pair<std::string, std::string>> placed;
    {
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        GearsBoard board(driver);
        board.PutOn("GEAR_BIG_1", "ROD_1");
        board.PutOn("GEAR_SMALL_2", "ROD_14");
        for (const std::string& rod : RodNames())
            if (Tesk::SceneObject* gear = board.GearOn(rod))
                placed.emplace_back(board.Driver().Scene(0)->GetObjectName(gear), rod);
        ASSERT_EQ(placed.size(), 7u);
        ASSERT_TRUE(board.Driver().SaveState(path));
    }
    Tesk::ProfileStore store;
    ASSERT_TRUE(store.Load(path.c_str()));
    int rodKeys = 0;
    int nameKeys = 0;
    for (const auto& [key, value] : store.GetEntries())
    {
        rodKeys += key.rfind("gear_rod_id__", 0) == 0 ? 1 : 0;
        nameKeys += key.rfind("gear_name__", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(nameKeys, 9);
    // GEAR_BIG_1 stands on rod 0, which writes no key; red and green are on no rod (-1).
    EXPECT_EQ(rodKeys, 8);
    EXPECT_EQ(std::string(store.GetString("gear_name__8")), "GEAR_SMALL_2");
    EXPECT_EQ(store.GetInt("gear_rod_id__8"), 12);

    // Another start, then the saved game.
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    Tesk::SeedClassicRand(977);
    GearsBoard loaded(driver);
    ASSERT_TRUE(loaded.Driver().LoadState(path));
    for (const auto& [gearName, rod] : placed)
    {
        Tesk::SceneObject& gear = loaded.Object(gearName);
        EXPECT_EQ(gear.mX, loaded.Object(rod).mX + 1) << gearName;
        EXPECT_EQ(gear.mY, loaded.Object(rod).mY + 1) << gearName;
    }
    EXPECT_NEAR(loaded.TurnOf("GEAR_BIG_1"), -3.0f, 0.01f);
    // Put down again, a gear sits on the centre.
    loaded.PutOn("GEAR_BIG_1", "ROD_8");
    loaded.PutOn("GEAR_BIG_1", "ROD_1");
    EXPECT_EQ(loaded.Object("GEAR_BIG_1").mX, loaded.Object("ROD_1").mX);
}

TEST(Gears, DoctoredKeysLoadWithOneGearPerRod)
{
    TeskTest::TempDir files;
    std::string path = files.File("profile.dat");
    Tesk::ProfileStore store;
    auto put = [&store](int i, const char* name, int rod) {
        store.SetString(store.MakeKey("gear_name_", i), name);
        store.SetInt(store.MakeKey("gear_rod_id_", i), rod);
    };
    put(0, "NO_SUCH_GEAR", 3);
    put(1, "GEAR_BIG_1", 99);
    put(2, "GEAR_BIG_2", -1);
    put(3, "gear_small_1", 5);
    put(4, "GEAR_SMALL_2", 5);
    put(5, "GEAR_RED", 6);
    put(6, "GEAR_SMALL_3", -7);
    put(7, "GEAR_BIG_3", 15);
    ASSERT_TRUE(store.Save(path.c_str()));

    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    GearsBoard board(driver);
    Tesk::SceneObject& red = board.Object("GEAR_RED");
    float redX = red.mX;
    ASSERT_TRUE(board.Driver().LoadState(path));
    EXPECT_EQ(red.mX, redX);
    // Every loose gear on a rod, no rod with two.
    auto expectOnePerRod = [&board] {
        std::set<std::string> seated;
        for (const std::string& rod : RodNames())
        {
            int on = 0;
            for (const char* name : kLoose)
            {
                Tesk::SceneObject& gear = board.Object(name);
                if (std::fabs(gear.mX - board.Object(rod).mX) <= 1 &&
                    std::fabs(gear.mY - board.Object(rod).mY) <= 1)
                {
                    ++on;
                    seated.insert(name);
                }
            }
            EXPECT_LE(on, 1) << rod;
        }
        EXPECT_EQ(seated.size(), 7u);
    };
    expectOnePerRod();
    EXPECT_EQ(board.GearOn("ROD_6"), &board.Object("GEAR_SMALL_1"));
    EXPECT_EQ(board.GearOn("ROD_17"), &board.Object("GEAR_BIG_3"));
    // The gears left without a rod took the first free ones: rod 0 onwards.
    EXPECT_EQ(board.GearOn("ROD_1"), &board.Object("GEAR_BIG_1"));
    // A saved game without any gear keys still leaves every gear on a rod of its own.
    TeskTest::TempDir empty;
    Tesk::ProfileStore none;
    ASSERT_TRUE(none.Save(empty.File("none.dat").c_str()));
    ASSERT_TRUE(board.Driver().LoadState(empty.File("none.dat")));
    expectOnePerRod();
    EXPECT_EQ(board.GearOn("ROD_1"), &board.Object("GEAR_BIG_1"));
}
