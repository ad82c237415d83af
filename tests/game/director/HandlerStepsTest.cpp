/*
 * These tests run script steps against a player loaded from a made-up game folder and then read
 * what the steps left behind. The fixtures write scenes and scripts first, StartGame loads them,
 * and Run turns text into steps and hands them to RunActions together with the record they belong
 * to. Results are read from the flags in player.SF, the queue of delayed steps, the log and the
 * handlers left on the records. The last tests work on the screen list itself: adding, finding and
 * copying screens, stopping bursts and releasing the held item.
 */
#include "Diary.h"
#include "DirectorFixtures.h"
#include "KivFile.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"

#include <gtest/gtest.h>

using namespace Tesk;
using DirectorTest::FakeServices;
using DirectorTest::GameFolder;
using DirectorTest::OneScreenGame;

namespace
{

// A game of two screens and global items, each item with handlers that set a flag naming it.
struct HandlerGame
{
    // The folder must be complete before StartGame, because that call loads the screens and items
    // the tests look up afterwards. Screen order follows AddScreenList, so hall is 0 and cellar is
    // 1.
    HandlerGame()
    {
        folder.AddScene("hall", {"LAMP", "DOOR"});
        folder.AddScene("cellar", {"BOX"});
        folder.AddScreenList({"hall", "cellar"});
        folder.AddScript("hall", R"(<items>
            <item name="LAMP"><action name="OPEN" script="SET=LAMP_OPEN"/></item>
            <item name="DOOR"><action name="SHUT" script="SET=DOOR_SHUT"/><action name="GLOBAL" script="SET=DOOR_GLOBAL"/></item>
          </items>)");
        folder.AddScript("cellar", R"(<items>
            <item name="BOX"><action name="SHUT" script="SET=BOX_SHUT"/><action name="open" script="SET=BOX_open"/></item>
          </items>)");
        folder.AddScript("main", R"(<items>
            <item name="COIN"/>
            <item name="INIT"><action name="OPEN" script="SET=INIT_OPEN"/><action name="GLOBAL" script="SET=INIT_GLOBAL"/></item>
            <item name="KEY"><action name="OPEN" script="SET=KEY_OPEN"/></item>
          </items>)");
        player.StartGame();
    }

    // A negative screen selects the global items, in script order: 0 is COIN, 1 is INIT, 2 is KEY.
    // at() throws on a wrong index, so a mistyped case fails instead of reading past the list.
    ScriptRecord* Item(int screen, int index)
    {
        return screen < 0 ? player.mItems.at(index).get()
                          : player.mScreenSelect->mScreens.at(screen).mItems.at(index).get();
    }

    // The parsed steps live in this call only, so whatever is left to run later cannot rely on
    // this list. The record is the one whose own handlers an ACTION step searches first.
    bool Run(const std::string& text, ScriptRecord* record)
    {
        std::vector<ScriptStep> steps;
        Player::ParseCommand(text.c_str(), steps);
        return player.RunActions(&steps, record, false);
    }

    // Members are built in this order and destroyed in reverse. The player holds the address of
    // services, so services has to come before it and outlive it.
    FakeServices services;
    GameFolder folder;
    Player player{nullptr, nullptr, &services};
};

// Names come in the order they were set, so comparing the whole list also checks the order in
// which handlers ran.
std::vector<std::string> Flags(const Player& player)
{
    return player.SF.Names();
}

} // namespace

// ACTION looks in three places and stops at the first that has the handler: the record itself,
// then the global items, where one match ends the search, then the items of all screens, where
// every match runs. Names are compared whole and by case, and finding nothing still counts as
// success.
TEST(ActionStep, RecordThenFirstGlobalThenEveryScreenItem)
{
    struct Case
    {
        const char* steps;
        int screen;
        int index;
        std::vector<std::string> flags;
    };
    // OPEN on DOOR shows the second place: DOOR has no OPEN, so INIT answers, while KEY and LAMP
    // stay silent. SHUT on LAMP shows the third: no global item has it, so DOOR and then BOX run.
    // SHUT on BOX stops at BOX, and the step after it still runs.
    const Case cases[] = {
        {"ACTION=OPEN", 0, 0, {"LAMP_OPEN"}},
        {"ACTION=OPEN", 0, 1, {"INIT_OPEN"}},
        {"ACTION=GLOBAL", 0, 1, {"DOOR_GLOBAL"}},
        {"ACTION=SHUT", 0, 0, {"DOOR_SHUT", "BOX_SHUT"}},
        {"ACTION=SHUT", -1, 0, {"DOOR_SHUT", "BOX_SHUT"}},
        {"ACTION=open", 0, 0, {"BOX_open"}},
        {"ACTION=OPENED", 0, 0, {}},
        {"ACTION=SHUT;SET=AFTER", 1, 0, {"BOX_SHUT", "AFTER"}},
    };
    for (const Case& c : cases)
    {
        // Flags pile up in a player, so each case needs a game of its own.
        HandlerGame game;
        EXPECT_TRUE(game.Run(c.steps, game.Item(c.screen, c.index))) << c.steps;
        EXPECT_EQ(Flags(game.player), c.flags) << c.steps;
    }
    // Without a record the search begins at the global items, and INIT stands before KEY.
    HandlerGame game;
    EXPECT_TRUE(game.player.ExecuteStep(ACTION, "OPEN", nullptr, nullptr, nullptr, false));
    EXPECT_EQ(Flags(game.player), std::vector<std::string>{"INIT_OPEN"});
}

TEST(ActionStep, NestingStopsAtDepth32WithALogLine)
{
    OneScreenGame game({"LAMP"});
    // Every run queues one step, so the queue counts the runs.
    ScriptRecord* lamp = game.AddItem("LAMP", "", {{"AGAIN", "DELAY=9;SET=X;ACTION=AGAIN;SET=AFTER"}});
    // DELAY holds back just the step after it, so each run queues SET=X and goes straight on to
    // call itself. The call past the limit is refused with one log line, and the callers carry on
    // with their lists, which is why AFTER is set.
    game.Run("ACTION=AGAIN", lamp);
    EXPECT_EQ(game.player.mDelayed.size(), static_cast<std::size_t>(Player::kMaxActionDepth));
    EXPECT_TRUE(game.player.SF.IsSet("AFTER"));
    ASSERT_EQ(game.services.mLog.size(), 1u);
    EXPECT_NE(game.services.mLog[0].find("AGAIN"), std::string::npos);

    // Two handlers calling each other stop the same way, and the count starts afresh.
    ScriptRecord* ping = game.AddItem(
        "PING", "", {{"PING", "DELAY=9;SET=P;ACTION=PONG"}, {"PONG", "DELAY=9;SET=Q;ACTION=PING"}});
    // The log is not cleared, so its size of 2 below means one new line. Had the depth not gone
    // back to zero after the first chain, fewer runs would be queued here.
    game.player.mDelayed.clear();
    game.Run("ACTION=PING", ping);
    EXPECT_EQ(game.player.mDelayed.size(), static_cast<std::size_t>(Player::kMaxActionDepth));
    EXPECT_EQ(game.services.mLog.size(), 2u);
}

// DELETEACTION searches the record and then the global items, removing one handler at most. Unlike
// ACTION it does not go on to the items of the screens.
TEST(DeleteActionStep, RecordThenFirstGlobalOnly)
{
    struct Case
    {
        const char* name;
        int screen;
        int index;
        // Handlers left on DOOR, INIT, KEY and BOX.
        std::vector<std::size_t> left;
    };
    // OPEN on DOOR finds nothing there and takes INIT's, leaving KEY's alone: {2, 1, 1, 2}. SHUT
    // on LAMP is in neither place, so DOOR and BOX keep theirs. The lower-case shut matches
    // nothing.
    const Case cases[] = {
        {"SHUT", 0, 1, {1, 2, 1, 2}},  {"GLOBAL", 0, 1, {1, 2, 1, 2}}, {"OPEN", 0, 1, {2, 1, 1, 2}},
        {"OPEN", -1, 2, {2, 2, 0, 2}}, {"SHUT", 0, 0, {2, 2, 1, 2}},   {"shut", 0, 1, {2, 2, 1, 2}},
    };
    for (const Case& c : cases)
    {
        HandlerGame game;
        game.Run(std::string("DELETEACTION=") + c.name, game.Item(c.screen, c.index));
        std::vector<std::size_t> left = {
            game.Item(0, 1)->mHandlers.size(), game.Item(-1, 1)->mHandlers.size(),
            game.Item(-1, 2)->mHandlers.size(), game.Item(1, 0)->mHandlers.size()};
        EXPECT_EQ(left, c.left) << c.name << " " << c.screen << " " << c.index;
    }
    // With no record nothing is deleted, although INIT has an OPEN that the ACTION step would have
    // found. The step still reports success.
    HandlerGame game;
    EXPECT_TRUE(game.player.ExecuteStep(DELETEACTION, "OPEN", nullptr, nullptr, nullptr, false));
    EXPECT_EQ(game.Item(-1, 1)->mHandlers.size(), 2u);
}

// A handler's step list is being walked while it runs, so erasing the handler at once would
// destroy the list under the loop. The deletion therefore waits until no run is left on the stack.
TEST(DeleteActionStep, ARunningHandlerGoesWhenTheOutermostRunReturns)
{
    OneScreenGame game({"LAMP"});
    ScriptRecord* lamp = game.AddItem("LAMP", "",
                                      {{"ONCE", "DELETEACTION=ONCE;SET=A;SHOW;SET=B;DELAY=9;SET=Q"},
                                       {"TWICE", "ACTION=ONCE;ACTION=ONCE;SET=C"}});
    // ONCE asks for its own deletion in both calls, and each call queues one SET=Q, hence two
    // delayed steps. By the time Run returns, TWICE is the single handler left.
    game.Run("ACTION=TWICE", lamp);
    // The handler was still there for the second call; both runs finished their lists.
    EXPECT_EQ(game.player.mDelayed.size(), 2u);
    EXPECT_TRUE(game.player.SF.IsSet("C"));
    ASSERT_EQ(lamp->mHandlers.size(), 1u);
    EXPECT_EQ(lamp->mHandlers[0].mName, "TWICE");

    // Run from the handler's own list directly.
    ScriptRecord* self = game.AddItem("SELF", "", {{"GONE", "DELETEACTION=GONE;SET=D;SET=E"}});
    // Run would parse a separate list; here RunActions gets the list inside the handler itself.
    // SET=E comes after the deletion, so it shows that the list survived to its end.
    EXPECT_TRUE(game.player.RunActions(&self->mHandlers[0].mSteps, self, false));
    EXPECT_TRUE(game.player.SF.IsSet("E"));
    EXPECT_TRUE(self->mHandlers.empty());

    // Outside any run a deletion happens at once.
    ScriptRecord* now = game.AddItem("NOW", "", {{"X", "SET=X"}});
    // ExecuteStep is called without RunActions around it, so there is no list to protect and
    // nothing to wait for.
    game.player.ExecuteStep(DELETEACTION, "X", nullptr, nullptr, now, false);
    EXPECT_TRUE(now->mHandlers.empty());
}

TEST(FlagSteps, SetClearAndTests)
{
    OneScreenGame game({"LAMP"});
    Player& player = game.player;
    // Setting A twice keeps one entry, and clearing a flag that is not set changes nothing. Flag
    // names keep their case, so b and B are different flags in the tests below.
    game.Run("SET=A;SET=b;SET=A;CLEAR=Z", nullptr);
    EXPECT_EQ(player.SF.Names(), (std::vector<std::string>{"A", "b"}));
    EXPECT_TRUE(player.ExecuteStep(IFSET, "b", nullptr, nullptr, nullptr, false));
    EXPECT_FALSE(player.ExecuteStep(IFSET, "B", nullptr, nullptr, nullptr, false));
    EXPECT_TRUE(player.ExecuteStep(IFCLEAR, "B", nullptr, nullptr, nullptr, false));
    EXPECT_FALSE(player.ExecuteStep(IFCLEAR, "A", nullptr, nullptr, nullptr, false));
    EXPECT_FALSE(player.ExecuteStep(IFSURVEY, "A", nullptr, nullptr, nullptr, false));
    // A loaded game may hold a flag twice; CLEAR removes the first.
    player.SF.Add("A");
    // SF.Add does not look for an existing entry, so the list is now A, b, A. One CLEAR leaves b,
    // A and the flag still counts as set; it takes a second CLEAR to unset it.
    game.Run("CLEAR=A", nullptr);
    EXPECT_EQ(player.SF.Names(), (std::vector<std::string>{"b", "A"}));
    EXPECT_TRUE(player.SF.IsSet("A"));
    game.Run("CLEAR=A", nullptr);
    EXPECT_FALSE(player.SF.IsSet("A"));
}

// Setting a flag made of PERSON, in either case, and one digit presents that suspect, but only
// when the flag was not set before.
TEST(FlagSteps, PersonFlagsPresentASuspectOnce)
{
    OneScreenGame game({"LAMP"});
    ScreenSelect& screens = *game.player.mScreenSelect;
    ScriptRecord held;
    screens.mHeldItem = &held;
    ASSERT_NE(screens.mDiary, nullptr);
    std::vector<std::string>& pages = screens.mDiary->mPages;
    // PERSON12 has a digit too many, and PERSO12 has the right length but the wrong letters. Both
    // are stored as plain flags and open no page.
    game.Run("SET=PERSON12;SET=PERSO12", nullptr);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(screens.mSuspectFlip, 0);

    // A waiting suspect click and a held item are put in place so that the test can see the
    // presentation drop both.
    screens.mSuspectClickPending = 1;
    game.Run("SET=person3", nullptr);
    EXPECT_EQ(screens.mSuspectFlip, 3);
    EXPECT_EQ(screens.mSuspectName, "person3");
    EXPECT_EQ(screens.mSuspectClickPending, 0);
    EXPECT_EQ(screens.mHeldItem, nullptr);
    EXPECT_TRUE(game.player.SF.IsSet("person3"));
    EXPECT_EQ(pages, (std::vector<std::string>{"#SUSPECT_LEFT_3", "#SUSPECT_RIGHT_3"}));

    // The flip is reset by hand, so a second presentation would show as 3 again. The flag is
    // already set, so the flip stays 0 and the diary gains no pages.
    screens.mSuspectFlip = 0;
    game.Run("SET=person3", nullptr);
    EXPECT_EQ(screens.mSuspectFlip, 0);
    EXPECT_EQ(pages.size(), 2u);
    EXPECT_EQ(game.player.SF.Names().size(), 3u);
}

TEST(ScreenList, AddAndFindScreens)
{
    GameFolder folder;
    folder.AddScene("hall", {"LAMP"});
    folder.AddScene("Cellar", {"BOX"});
    FakeServices services;
    Player player(nullptr, nullptr, &services);
    ScreenSelect screens(nullptr, &player, &services);
    EXPECT_EQ(screens.mID, 4);
    EXPECT_EQ(player.mID, 6);
    std::string fault;
    ScreenRecord* hall = screens.AddScreen("hall", "", &fault);
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(hall->mName, "HALL");
    EXPECT_EQ(hall->mOutdoor, 1);
    EXPECT_EQ(hall->mTransition, 1);
    // A screen whose scene cannot be loaded gives null and a fault text with the path tried. It
    // adds no entry, so the list holds two screens at the end and ATTIC is not found.
    EXPECT_EQ(screens.AddScreen("attic", "", &fault), nullptr);
    EXPECT_EQ(fault, "Failed to load scene: Data/attic/attic.scr");
    ScreenRecord* cellar = screens.AddScreen("Cellar", "HALL", &fault);
    ASSERT_NE(cellar, nullptr);
    EXPECT_EQ(cellar->mParent, "HALL");
    ASSERT_EQ(screens.mScreens.size(), 2u);
    // AddScreen stores names in upper case, while FindScreen compares exactly and does not
    // convert. Callers therefore have to pass CELLAR; cellar, a longer name or null gives -1.
    EXPECT_EQ(screens.FindScreen("CELLAR"), 1);
    EXPECT_EQ(screens.FindScreen("cellar"), -1);
    EXPECT_EQ(screens.FindScreen("CELLARS"), -1);
    EXPECT_EQ(screens.FindScreen("ATTIC"), -1);
    EXPECT_EQ(screens.FindScreen(nullptr), -1);
    EXPECT_EQ(screens.FindScreenByScene(screens.mScreens[1].mScene), 1);
    EXPECT_EQ(screens.FindScreenByScene(nullptr), -1);
}

// The items are held by unique_ptr, so a copied screen must make new ones. Renaming the original's
// item shows that the copy shares nothing with it.
TEST(ScreenList, CopiedScreenRecordsOwnTheirItems)
{
    ScreenRecord screen("HALL", "");
    screen.mItems.push_back(std::make_unique<ScriptRecord>());
    screen.mItems[0]->mName = "LAMP";
    ScreenRecord copy = screen;
    screen.mItems[0]->mName = "DOOR";
    ASSERT_EQ(copy.mItems.size(), 1u);
    EXPECT_EQ(copy.mItems[0]->mName, "LAMP");
    EXPECT_NE(copy.mItems[0].get(), screen.mItems[0].get());
}

TEST(ScreenList, StopBurstsAndReleaseHeldItem)
{
    OneScreenGame game({"LAMP", "LAMP_Shadow", "DOOR"});
    ScreenSelect& screens = *game.player.mScreenSelect;
    KivFile& items = *screens.mItemsScene;
    SceneObject& lamp = *game.Object("LAMP");
    lamp.mParticleBurst = 1;
    // The lamp's burst answers to the second argument and not to the first. With mActiveScreen at
    // 3 even both arguments leave it on, since the call works on the active screen.
    screens.StopBursts(true, false);
    EXPECT_TRUE(lamp.mParticleBurst);
    screens.StopBursts(false, true);
    EXPECT_FALSE(lamp.mParticleBurst);
    screens.mActiveScreen = 3;
    lamp.mParticleBurst = 1;
    screens.StopBursts(true, true);
    EXPECT_TRUE(lamp.mParticleBurst);
    screens.mActiveScreen = 0;

    // A scene object carried as the pointer picture goes home, upright, its shadow shown.
    ScriptRecord held;
    held.mCursorObject = &lamp;
    lamp.mShadow = game.Object("LAMP_Shadow");
    lamp.mShadow->mHidden = 1;
    lamp.mHomeX = 5;
    lamp.mHomeY = 6;
    lamp.mX = 50;
    lamp.mY = 60;
    lamp.mRotation = 30;
    screens.mHeldItem = &held;
    screens.ReleaseHeldItem();
    EXPECT_EQ(screens.mHeldItem, nullptr);
    EXPECT_EQ(lamp.mX, 5);
    EXPECT_EQ(lamp.mY, 6);
    EXPECT_EQ(lamp.mRotation, 0);
    EXPECT_FALSE(lamp.mShadow->mHidden);
    EXPECT_EQ(&items, screens.mItemsScene);
    // With nothing held the call does nothing, so callers need not check first.
    screens.ReleaseHeldItem();
    EXPECT_EQ(screens.mHeldItem, nullptr);
}
