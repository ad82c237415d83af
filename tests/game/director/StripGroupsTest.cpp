#include "FrameFixture.h"
#include "Player.h"
#include "ScreenSelect.h"
#include "ScriptRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tesk;
using FrameTest::FrameGame;

namespace
{

// Four keys given (KEY0..KEY3, items 1 to 4 of the list); the first three of group 2.
struct GroupGame : FrameGame
{
    GroupGame() : FrameGame(Options())
    {
        // The panel shown: the items rest in their slots, not sunk with it.
        Screens().mPanelSlide = 1;
        for (int i = 0; i < 3; ++i)
            Key(i).mGroup = 2;
        Settle();
    }

    static FrameTest::GameOptions Options()
    {
        FrameTest::GameOptions options;
        options.items = 4;
        return options;
    }

    ScriptRecord& Key(int i) { return *player.mItems.at(static_cast<std::size_t>(i + 1)); }

    // Every given item at rest in its slot (a frame lays the slots out first).
    void Settle()
    {
        Frame();
        for (const auto& item : player.mItems)
        {
            item->mFlyX = item->mTargetX;
            item->mFlyY = item->mTargetY;
            item->mSwingTime = 0;
            item->mFirstPickup = false;
        }
    }

    // The counters a frame draws: text and place of each.
    std::vector<DrawTest::BlockFont::Line> Counters()
    {
        fonts.small.mLines.clear();
        Frame();
        std::vector<DrawTest::BlockFont::Line> counters;
        for (const auto& line : fonts.small.mLines)
            if (line.text.find('/') != std::string::npos)
                counters.push_back(line);
        return counters;
    }
};

} // namespace

TEST(StripGroups, AGroupSharesItsFirstMembersSlotAndEachDrawnMemberShowsTheCount)
{
    GroupGame game;
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_EQ(game.Key(i).mTargetX, game.Key(0).mTargetX) << i;
        EXPECT_EQ(game.Key(i).mTargetY, game.Key(0).mTargetY) << i;
    }
    EXPECT_EQ(game.Key(3).mTargetX, game.Key(0).mTargetX + 80) << "the next item takes the next slot";

    const auto counters = game.Counters();
    ASSERT_EQ(counters.size(), 3u);
    for (const auto& counter : counters)
    {
        EXPECT_EQ(counter.text, "3/3");
        EXPECT_EQ(counter.x, static_cast<int>(game.Key(0).mTargetX) - 6 * 3 / 2);
        EXPECT_EQ(counter.y, static_cast<int>(game.Key(0).mTargetY + 32));
    }
}

TEST(StripGroups, TheCountIsOfMembersInHandAndAtRestOverAllMembers)
{
    GroupGame game;
    // Used up: out of the inventory but still of the group.
    game.Key(2).mUsed = game.Key(2).mMaxUses;
    auto counters = game.Counters();
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0].text, "2/3");

    // One member still on its way to the slot.
    game.Key(1).mFlyY -= 200;
    counters = game.Counters();
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0].text, "1/3");
    EXPECT_EQ(counters[1].text, "1/3");

    game.Key(0).mFlyY -= 200;
    EXPECT_TRUE(game.Counters().empty()) << "no member at rest, no counter";
}

TEST(StripGroups, WhenTheFirstMemberIsUsedUpTheNextOneHoldsTheSlot)
{
    GroupGame game;
    const float slot = game.Key(0).mTargetX;
    game.Key(0).mUsed = game.Key(0).mMaxUses;
    game.Settle();
    EXPECT_EQ(game.Key(1).mTargetX, slot);
    EXPECT_EQ(game.Key(2).mTargetX, slot);
    EXPECT_EQ(game.Key(3).mTargetX, slot + 80);
    const auto counters = game.Counters();
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0].text, "2/3");
}
