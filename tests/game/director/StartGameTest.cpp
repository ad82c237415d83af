#include "DirectorFixtures.h"
#include "KivFile.h"
#include "SceneRoster.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"
#include "StoredPicture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace Tesk;
using DirectorTest::FakeServices;
using DirectorTest::GameFolder;

TEST(StartGame, ScreensInListOrderThenMainLast)
{
    GameFolder folder;
    folder.AddScene("hall", {"LAMP", "DOOR"});
    folder.AddScene("Cellar", {"BOX"});
    folder.AddScreenList({"hall", "main", "Cellar"});
    // Own steps run right after each file: a screen's before any global item exists.
    folder.AddScript("Cellar",
                     R"(<items><item name="BOX" script="IFSET=HALL_READ;SET=CELLAR_AFTER_HALL"/></items>)");
    folder.AddScript("main", R"(<items>
        <item name="COIN" script="SET=MAIN_READ"/>
        <item name="INIT" script="IFSET=CELLAR_AFTER_HALL;SET=MAIN_AFTER_SCREENS"/>
      </items>)");
    folder.AddScript("hall", R"(<items>
        <item name="LAMP" script="HIDE;IFHAVE=COIN;SET=HALL_SAW_COIN"/>
        <item name="NAV_BACK" script="SET=HALL_READ"/><item name="nav_back"/>
      </items>)");

    FakeServices services;
    Player player(nullptr, nullptr, &services);
    player.mItems.push_back(std::make_unique<ScriptRecord>());
    player.StartGame();

    EXPECT_EQ(services.mFades, 1);
    ASSERT_NE(player.mScreenSelect, nullptr);
    ScreenSelect& screens = *player.mScreenSelect;
    ASSERT_EQ(screens.mScreens.size(), 2u);
    EXPECT_EQ(screens.mScreens[0].mName, "HALL");
    EXPECT_EQ(screens.mScreens[1].mName, "CELLAR");
    EXPECT_EQ(screens.mScreens[0].mScene->mScrolls, 1);
    ASSERT_NE(screens.mItemsScene, nullptr);
    EXPECT_EQ(screens.mItemsScene->mName, "Items");

    ASSERT_EQ(screens.mScreens[0].mItems.size(), 3u);
    const ScriptRecord& lamp = *screens.mScreens[0].mItems[0];
    EXPECT_EQ(lamp.mScreenIndex, 0);
    EXPECT_EQ(lamp.mObject, screens.mScreens[0].mScene->FindObject("LAMP"));
    EXPECT_TRUE(screens.mScreens[0].mItems[1]->mNavBack);
    EXPECT_FALSE(screens.mScreens[0].mItems[2]->mNavBack);
    EXPECT_EQ(screens.mScreens[1].mItems[0]->mScreenIndex, 1);

    // Instant: hidden at once, no fade.
    ASSERT_NE(lamp.mObject, nullptr);
    EXPECT_TRUE(lamp.mObject->mHidden);
    EXPECT_EQ(lamp.mObject->mFlags & 0x20, 0);

    ASSERT_EQ(player.mItems.size(), 2u);
    EXPECT_EQ(player.mItems[0]->mName, "COIN");
    EXPECT_EQ(player.mItems[0]->mScreenIndex, -1);
    EXPECT_EQ(player.mItems[0]->mObject, nullptr);
    EXPECT_EQ(player.mItems[0]->mDisplayName, "Coin");

    EXPECT_FALSE(player.SF.IsSet("HALL_SAW_COIN"));
    std::vector<std::string> expected = {"HALL_READ", "CELLAR_AFTER_HALL", "MAIN_READ", "MAIN_AFTER_SCREENS"};
    EXPECT_EQ(player.SF.Names(), expected);
}

// The missing list ends the program (below); until it has ended, the empty game's steps are safe.
TEST(StartGame, WithoutScreenListTheEmptyGameRunsSafelyUntilTheEnd)
{
    for (const char* all : {"", "<scripts", "<other><script name=\"hall\"/></other>"})
    {
        GameFolder folder;
        folder.AddScene("hall", {"LAMP"});
        if (*all != '\0')
            folder.AddScript("all", all);
        folder.AddScript("main", R"(<items><item name="COIN"/></items>)");
        FakeServices services;
        Player player(nullptr, nullptr, &services);
        player.StartGame();
        ASSERT_NE(player.mScreenSelect, nullptr);
        EXPECT_TRUE(player.mScreenSelect->mScreens.empty()) << all;
        EXPECT_TRUE(player.mItems.empty()) << all;

        std::vector<ScriptStep> steps;
        Player::ParseCommand("SET=A;DELAY=0;SET=B;HIDE=LAMP;PLAY=HALL;LOCK=X;ACTION=GO;HINT=KEY", steps);
        EXPECT_TRUE(player.RunActions(&steps, nullptr, false));
        player.UpdateDelayedSteps(1);
        EXPECT_TRUE(player.SF.IsSet("A"));
        EXPECT_TRUE(player.SF.IsSet("B"));
        EXPECT_TRUE(player.mDelayed.empty());
    }
}

TEST(StartGame, StartingAgainDiscardsTheOldGame)
{
    GameFolder folder;
    folder.AddScene("hall", {"LAMP"});
    folder.AddScreenList({"hall"});
    folder.AddScript("hall", R"(<items><item name="LAMP"/></items>)");
    folder.AddScript("main", R"(<items><item name="COIN"/></items>)");
    FakeServices services;
    Player player(nullptr, nullptr, &services);
    player.StartGame();
    player.mDelayed.emplace_back();
    player.fHint = 0.3f;
    player.StartGame();
    EXPECT_EQ(services.mFades, 2);
    EXPECT_TRUE(player.mDelayed.empty());
    EXPECT_FLOAT_EQ(player.fHint, 1.0f);
    EXPECT_EQ(player.mScreenSelect->mScreens.size(), 1u);
    EXPECT_EQ(player.mItems.size(), 1u);
}

TEST(LoadScript, RecordsHandlersAndTargets)
{
    GameFolder folder;
    folder.AddScene("hall", {"LAMP", "DOOR", "#z2SAFE"});
    folder.AddScreenList({"hall"});
    folder.AddScript("hall", R"(<items>
        <item name="door">
          <action name="CLICK" script="SHOW=LAMP;SET=F"/>
          <action name="apply" target="safe" script="HIDE=NOTHING"/>
          <action name="SOLVED"/>
          <action/>
        </item>
        <item script="SET=NAMELESS"/>
      </items>)");
    folder.AddScript("main", R"(<items>
        <item name="KEY" script="SHOW=LAMP"><action name="APPLY" target="DOOR" script="HIDE=DOOR"/></item>
      </items>)");
    FakeServices services;
    Player player(nullptr, nullptr, &services);
    player.StartGame();
    ScreenRecord& hall = player.mScreenSelect->mScreens.at(0);
    KivFile& scene = *hall.mScene;
    ASSERT_EQ(hall.mItems.size(), 2u);

    const ScriptRecord& door = *hall.mItems[0];
    EXPECT_EQ(door.mObject, scene.FindObject("DOOR"));
    ASSERT_EQ(door.mHandlers.size(), 4u);
    EXPECT_EQ(door.mHandlers[0].mKind, CLICK);
    EXPECT_EQ(door.mHandlers[0].mSteps[0].mTarget, scene.FindObject("LAMP"));
    EXPECT_EQ(door.mHandlers[0].mSteps[1].mTarget, nullptr);
    EXPECT_EQ(door.mHandlers[1].mKind, APPLY);
    EXPECT_EQ(door.mHandlers[1].mName, "apply");
    EXPECT_EQ(door.mHandlers[1].mTargetObject, scene.FindObject("SAFE"));
    EXPECT_EQ(door.mHandlers[1].mSteps[0].mTarget, nullptr);
    EXPECT_EQ(door.mHandlers[2].mKind, 0);
    EXPECT_TRUE(door.mHandlers[2].mSteps.empty());
    // Missing attributes read as empty.
    EXPECT_EQ(door.mHandlers[3].mName, "");
    EXPECT_EQ(door.mHandlers[3].mTarget, "");
    EXPECT_EQ(hall.mItems[1]->mName, "");
    EXPECT_TRUE(player.SF.IsSet("NAMELESS"));

    // A global item's handler target has no screen to bind to, nor do its steps.
    ASSERT_EQ(player.mItems.size(), 1u);
    const ScriptRecord& key = *player.mItems[0];
    EXPECT_EQ(key.mHandlers[0].mTarget, "DOOR");
    EXPECT_EQ(key.mHandlers[0].mTargetObject, nullptr);
    EXPECT_EQ(key.mHandlers[0].mSteps[0].mTarget, nullptr);
    EXPECT_EQ(key.mSteps[0].mTarget, nullptr);
}

TEST(LoadScript, FilesThatLoadNothing)
{
    GameFolder folder;
    folder.AddScene("hall", {"LAMP"});
    folder.AddScreenList({"hall"});
    folder.AddScript("hall", R"(<items><item name="LAMP"/></items>)");
    FakeServices services;
    Player player(nullptr, nullptr, &services);
    player.StartGame();

    folder.AddScript("broken", R"(<items><item name="A"></items>)");
    folder.AddScript("wrongroot", R"(<things><item name="A"/></things>)");
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<items>";
    folder.AddScript("deep", deep);
    for (const char* name : {"absent", "broken", "wrongroot", "deep"})
    {
        EXPECT_FALSE(player.LoadScript(name, 0)) << name;
        EXPECT_FALSE(player.LoadScript(name, -1)) << name;
    }
    EXPECT_FALSE(player.LoadScript(nullptr, 0));
    // Indexes that are no screen are never used.
    EXPECT_FALSE(player.LoadScript("hall", 1));
    EXPECT_FALSE(player.LoadScript("hall", -2));
    EXPECT_EQ(player.mScreenSelect->mScreens[0].mItems.size(), 1u);
    EXPECT_TRUE(player.mItems.empty());

    // A file that is read again appends its items.
    EXPECT_TRUE(player.LoadScript("hall", 0));
    EXPECT_EQ(player.mScreenSelect->mScreens[0].mItems.size(), 2u);
}

TEST(LoadScript, CommentsAndDeclarationsDoNotCountAsNesting)
{
    GameFolder folder;
    std::string xml = "<?xml version=\"1.0\"?><items>";
    for (int i = 0; i < 400; ++i)
        xml += "<!-- <a> --><item name=\"I" + std::to_string(i) + "\" script=\"SET=F&lt;a\"/>";
    folder.AddScript("main", xml + "</items>");
    Player player(nullptr, nullptr, nullptr);
    EXPECT_TRUE(player.LoadScript("main", -1));
    EXPECT_EQ(player.mItems.size(), 400u);
}

// A flag is saved as it is, a STORY page as "[img=N][text=N]" and a CLUE page as "#CLUE_N": the
// longest arguments whose texts the save holds stay, one character more is refused: the step keeps
// its place and does nothing.
TEST(LoadScript, AStepWhoseSavedTextTheSaveCannotHoldIsRefusedWithItsLine)
{
    struct Case
    {
        const char* keyword;
        std::size_t longest;
        const char* what;
    };
    for (const Case& c :
         {Case{"SET", 255, "SET flag"}, Case{"STORY", 121, "STORY page"}, Case{"CLUE", 249, "CLUE page"}})
    {
        GameFolder folder;
        const std::string step = std::string(c.keyword) + "=";
        const std::string longest(c.longest, 'F');
        const std::string tooLong(c.longest + 1, 'G');
        folder.AddScript("main", "<items>\n<item name=\"A\" script=\"" + step + tooLong + ";" + step +
                                     longest + "\">\n\n<action name=\"CLICK\" script=\"" + step + tooLong +
                                     " " + step + "B\"/>\n</item>\n</items>");
        FakeServices services;
        Player player(nullptr, nullptr, &services);
        ASSERT_TRUE(player.LoadScript("main", -1)) << c.keyword;
        ASSERT_EQ(player.mItems.size(), 1u) << c.keyword;
        const ScriptRecord& item = *player.mItems[0];
        ASSERT_EQ(item.mSteps.size(), 2u) << c.keyword;
        EXPECT_EQ(item.mSteps[0].mKind, 0) << c.keyword;
        EXPECT_EQ(item.mSteps[0].mArgument, "") << c.keyword;
        EXPECT_EQ(item.mSteps[1].mArgument, longest) << c.keyword;
        ASSERT_EQ(item.mHandlers[0].mSteps.size(), 2u) << c.keyword;
        EXPECT_EQ(item.mHandlers[0].mSteps[0].mKind, 0) << c.keyword;
        EXPECT_EQ(item.mHandlers[0].mSteps[1].mArgument, "B") << c.keyword;
        const std::string refused = std::string(": ") + c.what + " longer than 255 characters refused";
        EXPECT_EQ(services.mLog,
                  (std::vector<std::string>{"main.xml line 2" + refused, "main.xml line 4" + refused}));
    }
}

// The global items' file that the list does not name may be missing: the game goes on without it.
// One that is there but cannot be taken leaves the game without global items, and the log says
// which file and why, as for a step refused for its length.
TEST(LoadScript, AnUnlistedGlobalFileRefusedIsToldWithItsNameAndTheReason)
{
    auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i)
            xml += i == 0 ? "<items>" : "<item>";
        for (int i = depth - 1; i >= 0; --i)
            xml += i == 0 ? "</items>" : "</item>";
        return xml;
    };
    std::string huge = R"(<items><item name="LAMP" script="SET=F"/>)";
    huge += std::string((16u << 20) + 1 - huge.size() - 8, ' ') + "</items>";
    struct Case
    {
        const char* what;
        const char* xml;  // null: no file at all
        std::string said; // empty: taken, or gone without, without a word
    };
    const std::string deepest = nested(256);
    const std::string deeper = nested(257);
    const Case cases[] = {
        {"nested as deep as the bound", deepest.c_str(), ""},
        {"nested one deeper", deeper.c_str(), "main.xml refused: nested deeper than 256 elements"},
        {"over 16 MiB", huge.c_str(), "main.xml refused: longer than 16777216 bytes"},
        {"not well-formed", "<items>\n<item name=\"COIN\">\n</items>",
         "main.xml refused: not well-formed (Error reading end tag., line 3)"},
        {"without its items element", "<other/>", "main.xml refused: it holds no items element"},
        {"not there", nullptr, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        folder.AddScene("hall", {"LAMP"});
        folder.AddScreenList({"hall"});
        folder.AddScript("hall", R"(<items><item name="LAMP"/></items>)");
        if (c.xml != nullptr)
            folder.AddScript("main", c.xml);
        FakeServices services;
        Player player(nullptr, nullptr, &services);
        player.StartGame();
        ASSERT_EQ(player.mScreenSelect->mScreens.size(), 1u);
        EXPECT_EQ(player.mScreenSelect->mScreens[0].mItems.size(), 1u) << "the screen's file is taken";
        EXPECT_TRUE(services.mFatalErrors.empty());
        if (c.said.empty())
        {
            EXPECT_TRUE(services.mLog.empty());
        }
        else
        {
            EXPECT_EQ(services.mLog, std::vector<std::string>{c.said});
        }
    }
}

// A file the list names is part of the game: a screen's script, or the global items' when the list
// names them, that is not there or cannot be taken would leave screens whose ways out do nothing.
// The error box names the file and why, and the game ends; no file after it is read.
TEST(StartGame, AFileTheListNamesMissingOrRefusedIsAFatalErrorNamingItAndTheReason)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> listed;
        const char* file;
        const char* xml; // null: the file is not there
        std::string said;
        bool cellarRead; // the screen listed after them all; "main" is read last
    };
    const std::string damaged = "The game's script file Data/Scripts/";
    const Case cases[] = {
        {"a screen's script not there",
         {"hall", "main"},
         "hall",
         nullptr,
         damaged + "hall.xml is missing.",
         false},
        {"a screen's script not well-formed",
         {"hall"},
         "hall",
         "<items>\n<item name=\"LAMP\">\n</items>",
         damaged + "hall.xml is damaged: not well-formed (Error reading end tag., line 3)",
         false},
        {"a screen's script without its items element",
         {"hall"},
         "hall",
         "<other/>",
         damaged + "hall.xml is damaged: it holds no items element",
         false},
        {"the global items listed and not there",
         {"hall", "main"},
         "main",
         nullptr,
         damaged + "main.xml is missing.",
         true},
        {"the global items listed first and refused",
         {"main", "hall"},
         "main",
         "<items><item></items>",
         damaged + "main.xml is damaged: not well-formed (Error reading end tag., line 1)",
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        folder.AddScene("hall", {"LAMP"});
        folder.AddScene("cellar", {"BOX"});
        std::vector<std::string> listed = c.listed;
        listed.push_back("cellar");
        folder.AddScreenList(listed);
        const std::map<std::string, std::string> files = {
            {"hall", R"(<items><item name="LAMP"/></items>)"},
            {"cellar", R"(<items><item name="BOX" script="SET=CELLAR_READ"/></items>)"},
            {"main", R"(<items><item name="COIN"/></items>)"}};
        for (const auto& [name, xml] : files)
        {
            if (name != c.file)
                folder.AddScript(name, xml);
            else if (c.xml != nullptr)
                folder.AddScript(name, c.xml);
        }
        FakeServices services;
        Player player(nullptr, nullptr, &services);
        player.StartGame();
        EXPECT_EQ(services.mFatalErrors, std::vector<std::string>{c.said});
        EXPECT_TRUE(services.mShutdown);
        EXPECT_EQ(player.SF.IsSet("CELLAR_READ"), c.cellarRead) << "nothing after the file is read";
    }
}

// A screen the list names is one the saves count by its place: one that could be neither used nor
// left (its tables, all its objects or the sheet its objects are cut from missing or damaged) is
// a fatal error naming the file, never skipped. The pictures it can do without are not asked for.
TEST(StartGame, AListedScreenWithoutItsSceneFilesOrSheetIsAFatalErrorNamingTheFile)
{
    struct Case
    {
        const char* what;
        const char* file; // in Data/hall/
        // What is put in its place: nothing (null), the file's first keep bytes, or these bytes.
        const char* bytes;
        std::size_t keep;
        std::string said; // empty: the game is made
    };
    const std::string scene = "Failed to load scene: Data/hall/hall";
    const std::string image = "Failed to load image: Data/hall/hall";
    const Case cases[] = {
        {"its tables not there", "hall.scr", nullptr, 0, scene + ".scr"},
        {"its objects not there", "hall.dat", nullptr, 0, scene + ".dat"},
        {"its objects cut", "hall.dat", nullptr, 40, scene + ".dat"},
        {"its sheet not there", "hall.png", nullptr, 0, image},
        {"its sheet cut", "hall.png", nullptr, 60, image},
        {"its sheet not a picture", "hall.png", "not a picture at all", 0, image},
        {"its background cut", "hall_bg.png", nullptr, 60, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        folder.AddScene("hall", {"LAMP", "DOOR", "KEY"});
        folder.AddScene("cellar", {"BOX"});
        folder.AddScreenList({"hall", "cellar", "main"});
        folder.AddScript("hall", R"(<items><item name="LAMP"/></items>)");
        folder.AddScript("cellar", R"(<items><item name="BOX" script="SET=CELLAR_READ"/></items>)");
        folder.AddScript("main", R"(<items><item name="COIN"/></items>)");
        ASSERT_TRUE(TeskTest::WriteFilledPng(folder.Path() + "/Data/hall/hall_bg.png", 8, 8, 0xFF202020));
        const std::string file = folder.Path() + "/Data/hall/" + c.file;
        const std::string kept = TeskTest::ReadFileBytes(file).substr(0, c.keep);
        std::filesystem::remove(file);
        if (c.keep != 0)
            std::ofstream(file, std::ios::binary) << kept;
        else if (c.bytes != nullptr)
            std::ofstream(file, std::ios::binary) << c.bytes;
        FakeServices services;
        Player player(nullptr, nullptr, &services);
        player.StartGame();
        if (c.said.empty())
        {
            EXPECT_TRUE(services.mFatalErrors.empty());
            EXPECT_EQ(player.mScreenSelect->mScreens.size(), 2u);
            continue;
        }
        EXPECT_EQ(services.mFatalErrors, std::vector<std::string>{c.said});
        EXPECT_TRUE(services.mShutdown);
        EXPECT_TRUE(player.mScreenSelect->mScreens.empty()) << "no screen takes the place of another";
        EXPECT_FALSE(player.SF.IsSet("CELLAR_READ")) << "nothing after the screen is read";
    }
}

// The game screen's own scenes (the panel, the diary, the boxes, the frames, the items) are looked
// at before anything of the game is made: each that could be neither used nor left ends the game
// naming its file.
TEST(StartGame, AGameScreensOwnSceneThatCannotBeUsedIsAFatalErrorNamingItBeforeTheGameIsMade)
{
    for (const Tesk::RosterScene& scene : Tesk::kRosterScenes)
    {
        if (scene.stage != Tesk::SceneStage::Game)
            continue;
        const std::string name = scene.name;
        for (const char* extension : {".scr", ".dat"})
        {
            SCOPED_TRACE(name + extension);
            GameFolder folder;
            folder.AddScene("hall", {"LAMP"});
            folder.AddScreenList({"hall"});
            folder.AddScript("hall", R"(<items><item name="LAMP" script="SET=HALL_READ"/></items>)");
            std::filesystem::remove(folder.Path() + "/Data/" + name + "/" + name + extension);
            FakeServices services;
            Player player(nullptr, nullptr, &services);
            player.StartGame();
            EXPECT_EQ(services.mFatalErrors, std::vector<std::string>{"Failed to load scene: Data/" + name +
                                                                      "/" + name + extension});
            EXPECT_EQ(player.mScreenSelect, nullptr);
            EXPECT_FALSE(player.SF.IsSet("HALL_READ"));
        }
    }
    // The sheet of a scene whose objects are cut from it.
    GameFolder folder;
    folder.AddScene(Tesk::kPanelScene, {"PANEL", "SLOT"});
    std::filesystem::remove(folder.Path() + "/Data/gui_panel/gui_panel.png");
    folder.AddScreenList({});
    FakeServices services;
    Player player(nullptr, nullptr, &services);
    player.StartGame();
    EXPECT_EQ(services.mFatalErrors,
              std::vector<std::string>{"Failed to load image: Data/gui_panel/gui_panel"});
}

// The layout of a cut-scene the scripts play is looked at when the game starts; a cut-scene without
// a layout is a video, and one the scripts do not play is not looked at.
TEST(StartGame, ACutScenesLayoutThatCannotBeUsedIsAFatalErrorNamingIt)
{
    struct Case
    {
        const char* what;
        const char* steps;
        std::string said; // empty: the game is made
    };
    const Case cases[] = {
        {"played at a click", R"(<item name="LAMP"><action name="CLICK" script="INTRO=dawn"/></item>)",
         "Failed to load scene: Data/dawn/dawn.dat"},
        {"played over the screen", R"(<item name="LAMP" script="OVERLAY=dawn"/>)",
         "Failed to load scene: Data/dawn/dawn.dat"},
        {"a video", R"(<item name="LAMP" script="INTRO=rain"/>)", ""},
        {"a name that is no plain file name, which reads no layout",
         R"(<item name="LAMP" script="INTRO=dawn/../dawn"/>)", ""},
        {"not played", R"(<item name="LAMP"/>)", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        folder.AddScene("hall", {"LAMP"});
        folder.AddScene("dawn", {"SUN", "HILL"});
        const std::string objects = folder.Path() + "/Data/dawn/dawn.dat";
        const std::string cut = TeskTest::ReadFileBytes(objects).substr(0, 20);
        std::ofstream(objects, std::ios::binary | std::ios::trunc) << cut;
        folder.AddScreenList({"hall"});
        folder.AddScript("hall", std::string("<items>") + c.steps + "</items>");
        FakeServices services;
        Player player(nullptr, nullptr, &services);
        player.StartGame();
        if (c.said.empty())
            EXPECT_TRUE(services.mFatalErrors.empty());
        else
            EXPECT_EQ(services.mFatalErrors, std::vector<std::string>{c.said});
    }
}

// Without its list of screens there is no game to play: a list that is not there, refused or
// without its scripts element is told in the error box naming the file, and the game ends.
TEST(StartGame, AScreenListMissingOrRefusedIsAFatalErrorNamingTheFileAndTheReason)
{
    struct Case
    {
        const char* what;
        const char* xml; // null: no list at all
        std::string said;
    };
    const Case cases[] = {
        {"not well-formed", "<scripts>\n<script name=\"hall\">\n</scripts>",
         "The game's script file Data/Scripts/all.xml is damaged: not well-formed (Error reading end tag., "
         "line 3)"},
        {"without its scripts element", "<other><script name=\"hall\"/></other>",
         "The game's script file Data/Scripts/all.xml is damaged: it holds no scripts element"},
        {"not there", nullptr, "The game's script file Data/Scripts/all.xml is missing."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        folder.AddScene("hall", {"LAMP"});
        folder.AddScript("main", R"(<items><item name="COIN"/></items>)");
        if (c.xml != nullptr)
            folder.AddScript("all", c.xml);
        FakeServices services;
        Player player(nullptr, nullptr, &services);
        player.StartGame();
        EXPECT_TRUE(player.mScreenSelect->mScreens.empty());
        EXPECT_TRUE(player.mItems.empty()) << "nothing of the game is made";
        EXPECT_EQ(services.mFatalErrors, std::vector<std::string>{c.said});
        EXPECT_TRUE(services.mShutdown);
    }
}

// The guard, ELSE or DELAY before a refused step takes that step, as it would the step had it
// loaded, and the step after it runs in any case.
TEST(LoadScript, TheStepsAroundARefusedStepRunAsTheyWouldAroundAnyOther)
{
    const std::string story = "STORY=" + std::string(122, 'S');
    const std::string flag = "SET=" + std::string(256, 'F');
    const std::string clue = "CLUE=" + std::string(250, 'C');
    const std::string cases[] = {
        "IFSET=NEVER;" + story + ";SET=AFTER",
        "IFSET=NEVER;" + flag + ";SET=AFTER",
        "IFSET=NEVER;SET=NOT;ELSE;" + clue + ";SET=AFTER",
        "DELAY=5;" + flag + ";SET=AFTER",
        "IFCLEAR=NEVER;" + story + ";SET=AFTER",
    };
    for (const std::string& steps : cases)
    {
        GameFolder folder;
        folder.AddScript("main", "<items><item name=\"A\"><action name=\"CLICK\" script=\"" + steps +
                                     "\"/></item></items>");
        FakeServices services;
        Player player(nullptr, nullptr, &services);
        ASSERT_TRUE(player.LoadScript("main", -1)) << steps;
        ASSERT_EQ(player.mItems.size(), 1u) << steps;
        ScriptRecord& item = *player.mItems[0];
        ASSERT_EQ(item.mHandlers.size(), 1u) << steps;
        EXPECT_TRUE(player.RunActions(&item.mHandlers[0].mSteps, &item, false)) << steps;
        EXPECT_TRUE(player.SF.IsSet("AFTER")) << steps;
        EXPECT_FALSE(player.SF.IsSet("NOT")) << steps;
        EXPECT_EQ(player.SF.Names().size(), 1u) << steps;
    }
}
