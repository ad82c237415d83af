// A continued game leaves its screen as the game it continues would: each screen's way back
// (NAV=PREV) leads where it led before the save, through every level of close-ups, and a save
// taken while a close-up is being left goes on where the player was going.
#include "DirectorFixtures.h"
#include "ProfileStore.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Tesk;

namespace
{

// Plays on until a close-up being left is gone.
void Settle(Player& player)
{
    for (int frame = 0; frame < 200 && player.mScreenSelect->mZoomLeaving; ++frame)
        player.Update(1.0f);
}

std::string Shown(Player& player)
{
    return player.mScreenSelect->GetActiveScreen()->mName;
}

// Presses the shown screen's way back; false when it has none.
bool PressBack(Player& player)
{
    ScriptRecord* back = player.FindRecord("BACK", player.mScreenSelect->GetActiveScreen());
    if (back == nullptr)
        return false;
    player.RunActions(&back->mHandlers[0].mSteps, back, false);
    return true;
}

// The screens shown, from the one shown now, while each is left by its way back; a screen
// without one, or whose way back leads nowhere, ends the trail.
std::vector<std::string> TrailBack(Player& player)
{
    std::vector<std::string> trail{Shown(player)};
    for (int step = 0; step < 6; ++step)
    {
        const int before = player.mScreenSelect->mActiveScreen;
        if (!PressBack(player))
            break;
        Settle(player);
        if (player.mScreenSelect->mActiveScreen == before)
            break;
        trail.push_back(Shown(player));
    }
    return trail;
}

// Screens HALL and CELLAR (locations), CHEST and BOX (close-ups of HALL) and LID (a close-up of
// CHEST). Every screen but CELLAR has a BACK record whose press goes back (NAV=PREV); a global
// item runs the steps.
struct WayBackGame : DirectorTest::PlayedGame
{
    WayBackGame()
    {
        for (const char* scene : {"hall", "cellar", "chest", "lid", "box"})
            folder.AddScene(scene, {"BACK"});
        folder.AddScreenList({"hall", "cellar", "chest", "lid", "box"});
        const std::string back = R"(<item name="BACK"><action name="CLICK" script="NAV=PREV"/></item>)";
        folder.AddScript("hall", "<items>" + back + "</items>");
        folder.AddScript("cellar", R"(<items><item name="INIT"/></items>)");
        folder.AddScript("chest", R"(<items><item name="INIT" script="PARENT=hall"/>)" + back + "</items>");
        folder.AddScript("lid", R"(<items><item name="INIT" script="PARENT=chest"/>)" + back + "</items>");
        folder.AddScript("box", R"(<items><item name="INIT" script="PARENT=hall"/>)" + back + "</items>");
        folder.AddScript("main", R"(<items><item name="GLOBAL"/></items>)");
        player.StartGame();
    }

    void Go(const std::vector<std::string>& screens)
    {
        for (const std::string& screen : screens)
        {
            RunSteps("NAV=" + screen, player.mItems[0].get(), false);
            Settle(player);
        }
    }

    ProfileStore Save()
    {
        ProfileStore store;
        EXPECT_TRUE(player.SaveState(&store));
        return store;
    }

    // A player over the same folder that continues the saved game.
    std::unique_ptr<Player> Continue(ProfileStore& store)
    {
        auto continued = std::make_unique<Player>(nullptr, nullptr, &services);
        EXPECT_TRUE(continued->LoadState(&store));
        return continued;
    }
};

struct WayBackCase
{
    const char* what;
    // The screens gone to from the hall before the save.
    std::vector<std::string> route;
    // The save is taken after the last screen's way back was pressed, while it is being left.
    bool leaving;
    std::vector<std::string> trail;
};

} // namespace

TEST(ContinuedWayBack, EveryScreenLeadsBackWhereTheGameItContinuesLeads)
{
    const WayBackCase cases[] = {
        {"a location", {"CELLAR", "HALL"}, false, {"HALL", "CELLAR"}},
        {"a close-up", {"CELLAR", "HALL", "CHEST"}, false, {"CHEST", "HALL", "CELLAR"}},
        {"a close-up of a close-up",
         {"CELLAR", "HALL", "CHEST", "LID"},
         false,
         {"LID", "CHEST", "HALL", "CELLAR"}},
        {"a close-up entered from another location", {"CELLAR", "CHEST"}, false, {"CHEST", "CELLAR"}},
        {"a close-up being left", {"CELLAR", "HALL", "CHEST"}, true, {"HALL", "CELLAR"}},
        {"a close-up of a close-up being left",
         {"CELLAR", "HALL", "CHEST", "LID"},
         true,
         {"CHEST", "HALL", "CELLAR"}},
    };
    for (const WayBackCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        WayBackGame game;
        game.Go(c.route);
        if (c.leaving)
        {
            ASSERT_TRUE(PressBack(game.player));
            ASSERT_EQ(game.Screens().mZoomLeaving, 1);
        }
        ProfileStore store = game.Save();
        std::unique_ptr<Player> continued = game.Continue(store);
        EXPECT_EQ(TrailBack(*continued), c.trail);

        // The game saved goes the same way.
        Settle(game.player);
        EXPECT_EQ(TrailBack(game.player), c.trail);
    }
}

TEST(ContinuedWayBack, ASaveThatDoesNotSayWhereACloseUpWasEnteredFromLeadsToItsParents)
{
    WayBackGame game;
    game.Go({"CELLAR", "HALL", "CHEST", "LID"});
    ProfileStore store = game.Save();
    for (const char* key : {"CameFrom_0", "CameFrom_2", "CameFrom_3"})
    {
        ASSERT_EQ(store.GetEntries().count(key), 1u) << key;
        store.Remove(key);
    }
    std::unique_ptr<Player> continued = game.Continue(store);
    // The hall does not know it was entered from the cellar: its way back leads nowhere.
    EXPECT_EQ(TrailBack(*continued), (std::vector<std::string>{"LID", "CHEST", "HALL"}));
}

TEST(ContinuedWayBack, ACloseUpSavedAsEnteredFromAScreenNoLongerBuiltLeadsToItsParent)
{
    WayBackGame game;
    game.Go({"CELLAR", "HALL", "CHEST", "LID"});
    ProfileStore store = game.Save();
    store.SetString("CameFrom_3", "ATTIC");
    std::unique_ptr<Player> continued = game.Continue(store);
    EXPECT_EQ(TrailBack(*continued), (std::vector<std::string>{"LID", "CHEST", "HALL", "CELLAR"}));
}

struct EditedWayBackCase
{
    const char* what;
    std::vector<std::string> route;
    // Screen and the screen it is saved as entered from, written over what the game saved.
    std::vector<std::pair<std::string, std::string>> cameFrom;
    std::vector<std::string> trail;
};

// Saves are files players edit and carry between versions: a close-up keeps the way back it was
// saved with only where following it takes the player out to a location; any other leads to its
// parent.
TEST(ContinuedWayBack, ACloseUpSavedWithAWayBackThatLeadsNowhereLeadsToItsParent)
{
    const EditedWayBackCase cases[] = {
        {"entered from itself",
         {"CELLAR", "HALL", "CHEST"},
         {{"CHEST", "CHEST"}},
         {"CHEST", "HALL", "CELLAR"}},
        {"two close-ups entered from each other",
         {"CELLAR", "HALL", "CHEST"},
         {{"CHEST", "BOX"}, {"BOX", "CHEST"}},
         {"CHEST", "HALL", "CELLAR"}},
        {"three close-ups entered in a ring",
         {"CELLAR", "HALL", "CHEST", "LID"},
         {{"LID", "BOX"}, {"BOX", "CHEST"}, {"CHEST", "LID"}},
         {"LID", "CHEST", "HALL", "CELLAR"}},
        // Going back to a close-up other than its parent makes that one lead back here.
        {"entered from another close-up of the same place",
         {"CELLAR", "HALL", "CHEST"},
         {{"CHEST", "BOX"}, {"BOX", "HALL"}},
         {"CHEST", "HALL", "CELLAR"}},
        {"entered from its own close-up",
         {"CELLAR", "HALL", "CHEST"},
         {{"CHEST", "LID"}, {"LID", "HALL"}},
         {"CHEST", "HALL", "CELLAR"}},
        {"a parent entered from a screen not built",
         {"CELLAR", "HALL", "CHEST", "LID"},
         {{"CHEST", "ATTIC"}},
         {"LID", "CHEST", "HALL", "CELLAR"}},
        {"levels of close-ups entered from another location",
         {"HALL", "CELLAR", "CHEST", "LID"},
         {},
         {"LID", "CHEST", "CELLAR"}},
    };
    for (const EditedWayBackCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        WayBackGame game;
        game.Go(c.route);
        ProfileStore store = game.Save();
        for (const auto& [screen, from] : c.cameFrom)
        {
            const int index = game.Screens().FindScreen(screen.c_str());
            ASSERT_GE(index, 0) << screen;
            store.SetString(store.MakeKey("CameFrom", index), from.c_str());
        }
        std::unique_ptr<Player> continued = game.Continue(store);
        EXPECT_EQ(TrailBack(*continued), c.trail);
    }
}

TEST(ContinuedWayBack, AGameOfNoScreensSavesAndLoads)
{
    DirectorTest::PlayedGame game;
    game.folder.AddScreenList({"main"});
    game.folder.AddScript("main", R"(<items><item name="GLOBAL"/></items>)");
    game.player.StartGame();
    ASSERT_TRUE(game.Screens().mScreens.empty());
    ProfileStore store;
    ASSERT_TRUE(game.player.SaveState(&store));
    Player continued(nullptr, nullptr, &game.services);
    ASSERT_TRUE(continued.LoadState(&store));
    EXPECT_TRUE(continued.mScreenSelect->mScreens.empty());
    EXPECT_EQ(continued.mScreenSelect->ReturnScreen(), -1);
}
