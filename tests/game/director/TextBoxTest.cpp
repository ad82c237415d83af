/*
 * Drives the found-item, dialog and talk boxes, the tips and the item labels of a small game, and
 * reads the results from public fields and the fake services' records. A found box splits the
 * giving of an item in two: ADD puts its name in mSpawnLater and raises the box, then FinishDialog
 * gives what is queued and runs the screen's SPAWN handler. Checks for a held item therefore have
 * to come after FinishDialog.
 */
#include "DirectorFixtures.h"
#include "KivFile.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Tesk;
using DirectorTest::FakeServices;
using DirectorTest::GameFolder;

namespace
{

// One screen ROOM whose INIT item answers SPAWN and END_TALK; global items KEY, COIN, MAP.
struct BoxGame : DirectorTest::PlayedGame
{
    explicit BoxGame(const std::string& spawnSteps = "SET=SPAWNED")
    {
        folder.AddScene("room", {"DOOR"});
        // MAP is a global item in the main script but has no object here, so it serves as the item
        // without a picture.
        folder.AddScene("Items", {"KEY", "BIG_KEY", "COIN"});
        folder.AddScreenList({"room"});
        // The steps go unescaped into a double-quoted XML attribute, so they must not hold a
        // double quote, an ampersand or a less-than sign.
        folder.AddScript("room", "<items><item name=\"INIT\"><action name=\"SPAWN\" script=\"" + spawnSteps +
                                     "\"/><action name=\"END_TALK\" script=\"SET=TALKED\"/></item></items>");
        folder.AddScript("main", R"(<items><item name="KEY"/><item name="COIN"/><item name="MAP"/></items>)");
        services.mStrings = {{"ALLCLUESFOUND", "Found: %s (100%d%n)"}, {"HELLO", "Hello"}, {"BYE", "Bye"}};
        player.StartGame();
    }

    bool Run(const std::string& steps) { return RunSteps(steps, Init(), false); }
    // Found by position: room is the only screen and INIT the only item in its script. An item put
    // ahead of INIT would be returned instead.
    ScriptRecord* Init() { return player.mScreenSelect->mScreens[0].mItems[0].get(); }
    ScriptRecord* Global(const char* name) { return player.FindRecord(name, nullptr); }
    ScreenSelect& Screen() { return Screens(); }
};

} // namespace

TEST(TextBox, AddShowsTheFoundBoxAndClosingItGivesTheItem)
{
    BoxGame game;
    // The queue keeps the lower-case spelling, yet closing the box gives the KEY record its item,
    // so the names match regardless of case.
    game.Run("ADD=key");
    ScreenSelect& screen = game.Screen();
    EXPECT_EQ(game.player.mSpawnLater, std::vector<std::string>{"key"});
    EXPECT_EQ(screen.mBoxUp, 1);
    EXPECT_EQ(screen.mSpawnFrame, 1);
    EXPECT_FLOAT_EQ(screen.mBoxAlpha, 0.01f);
    // The text is no format: only its first "%s" names the item (the scene label "Key").
    EXPECT_EQ(screen.mBoxText, "Found: Key (100%d%n)");
    EXPECT_EQ(game.services.mSounds, std::vector<std::string>{"FOUND"});

    screen.FinishDialog();
    ScriptRecord* key = game.Global("KEY");
    EXPECT_EQ(key->mUsed, 0);
    EXPECT_EQ(key->mSwingTime, 1);
    EXPECT_TRUE(game.player.mSpawnLater.empty());
    EXPECT_TRUE(game.player.SF.IsSet("SPAWNED"));
    EXPECT_EQ(game.services.mSounds, (std::vector<std::string>{"FOUND", "ITEM_APPLY_OK"}));
    EXPECT_EQ(screen.mBoxUp, 0);
    EXPECT_EQ(screen.mSpawnFrame, 0);
}

TEST(TextBox, ItemsASpawnHandlerAddsWaitForTheirOwnBox)
{
    // ADDED makes the handler add COIN once: the first close finds it clear and queues COIN, the
    // second finds it set. Without it the queue would not be empty at the end.
    BoxGame game("IFCLEAR=ADDED ADD=COIN SET=ADDED");
    game.Run("ADD=KEY ADD=MAP");
    EXPECT_EQ(game.player.mSpawnLater, (std::vector<std::string>{"KEY", "MAP"}));
    game.Screen().FinishDialog();
    EXPECT_TRUE(game.player.IsItemHeld("KEY"));
    EXPECT_TRUE(game.player.IsItemHeld("MAP"));
    EXPECT_FALSE(game.player.IsItemHeld("COIN"));
    EXPECT_EQ(game.player.mSpawnLater, std::vector<std::string>{"COIN"});
    EXPECT_EQ(game.Screen().mBoxUp, 1);
    EXPECT_EQ(game.Screen().mSpawnFrame, 1);
    EXPECT_EQ(game.Screen().mBoxText, "Found: Coin (100%d%n)");

    game.Screen().FinishDialog();
    EXPECT_TRUE(game.player.IsItemHeld("COIN"));
    EXPECT_TRUE(game.player.mSpawnLater.empty());
}

TEST(TextBox, MissingPictureGivesTheItemAtPlainSize)
{
    BoxGame game;
    game.Run("ADD=MAP ADD=KEY");
    game.Screen().FinishDialog();
    EXPECT_FLOAT_EQ(game.Global("MAP")->mScale, 100);
    // KEY and BIG_KEY have frames of the same width.
    EXPECT_FLOAT_EQ(game.Global("KEY")->mScale, 100);
    // A missing label falls back to the item's display name.
    game.Run("ADD=MAP");
    EXPECT_EQ(game.Screen().mBoxText, "Found: Map (100%d%n)");
}

TEST(TextBox, ASecondBoxReplacesTheTextWithoutASecondSound)
{
    BoxGame game;
    game.Screen().mTipTime = 7;
    game.Run("DIALOG=HELLO");
    EXPECT_EQ(game.Screen().mTipTime, 1);
    // Set part-way so that the check for 0 shows the new box starting its fade again.
    game.Screen().mBoxAlpha = 0.5f;
    game.Run("TALK=BYE");
    EXPECT_EQ(game.Screen().mBoxText, "Bye");
    EXPECT_EQ(game.Screen().mBoxAlpha, 0);
    EXPECT_EQ(game.Screen().mBoxWidth, 800);
    EXPECT_EQ(game.Screen().mBoxHeight, 70);
    EXPECT_EQ(game.services.mSounds, std::vector<std::string>{"MESSAGE_BOX"});
    // An unforced box waits while one is up; the talk box ends with END_TALK.
    game.Run("DIALOG=HELLO");
    EXPECT_EQ(game.Screen().mBoxText, "Bye");
    // NOTHING puts up no new text: it takes the talk box down, which runs END_TALK.
    game.Run("TALK=NOTHING");
    EXPECT_EQ(game.Screen().mBoxUp, 0);
    EXPECT_TRUE(game.player.SF.IsSet("TALKED"));
    // A found box with nothing queued runs no SPAWN.
    game.Screen().ShowDialog("x", 0, -1, true, false, true);
    game.Screen().FinishDialog();
    EXPECT_FALSE(game.player.SF.IsSet("SPAWNED"));
}

TEST(TextBox, TipsLastWithTheirLength)
{
    BoxGame game;
    ScreenSelect& screen = game.Screen();
    screen.mLabelTime = 1;
    screen.ShowTip(std::string(10, 'a'));
    EXPECT_FLOAT_EQ(screen.mTipTime, 5);
    EXPECT_EQ(screen.mLabelTime, 0);
    // Ten characters last 5 and fifty last 10, so the time grows with the length but not in
    // proportion.
    screen.ShowTip(std::string(50, 'a'));
    EXPECT_FLOAT_EQ(screen.mTipTime, 10);
    EXPECT_EQ(screen.mTipShown, 1);
    screen.mOverMenuButton = 1;
    screen.ShowTip("over the menu");
    screen.ShowItemLabel("label", 1, 2);
    EXPECT_EQ(screen.mTipText, std::string(50, 'a'));
    EXPECT_EQ(screen.mLabelTime, 0);
    screen.mOverMenuButton = 0;
    screen.ShowItemLabel("label", 1, 2);
    EXPECT_EQ(screen.mLabelText, "label");
    EXPECT_EQ(screen.mLabelTime, 1);
}

TEST(TextBox, AddEverythingListsTheItemsWithPictures)
{
    BoxGame game;
    game.Run("ADD=EVERYTHING");
    // BIG_KEY has a picture but is no item, and MAP is an item without a picture, so neither is
    // queued.
    EXPECT_EQ(game.player.mSpawnLater, (std::vector<std::string>{"KEY", "COIN"}));
    std::ifstream file(game.folder.Path() + "/items.txt");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "Key\tKey\nCoin\tCoin\n");
}

TEST(TextBox, ItemsStartTheirFlightAtTheSizeOfTheirBoxPicture)
{
    BoxGame game;
    // KEY 4 wide with BIG_KEY 8 wide; COIN 4 wide with an empty BIG_COIN frame.
    KivFileWriter items;
    items.AddFrameRect({0, 0, 4, 4});
    items.AddFrameRect({0, 0, 8, 4});
    items.AddFrameRect({0, 0, 0, 4});
    const std::vector<std::pair<std::string, int>> objects = {
        {"KEY", 0}, {"BIG_KEY", 1}, {"COIN", 0}, {"BIG_COIN", 2}};
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        items.AddName(objects[i].first, {objects[i].second});
        items.AddObject({.x = 0, .y = 0, .nameId = static_cast<std::uint16_t>(i)});
    }
    game.folder.AddScene("Items", items);
    // The screen holds its scene by a raw pointer and still has the one loaded at the start. The
    // rewritten file counts only after this swap, which must come before the items are given.
    delete game.Screen().mItemsScene;
    game.Screen().mItemsScene = new KivFile(nullptr, "Items", false);
    game.Run("ADD=KEY ADD=COIN");
    game.Screen().FinishDialog();
    // 8 / 4 gives 200 percent. BIG_COIN is 0 wide, which would shrink COIN to nothing, so COIN
    // keeps 100.
    EXPECT_FLOAT_EQ(game.Global("KEY")->mScale, 200);
    EXPECT_FLOAT_EQ(game.Global("COIN")->mScale, 100);
}
