// The close-ups of legs the player bends: in the pictures the demo paints, every leg meets the body
// it grows from (and a lower part the end of its upper part) with no gap, both drawn up to the
// place they meet; and the spider, whose puzzle gives no instructions, tells how to play on entering.
#include "DemoGame.h"

#include "CEventListener.h"
#include "HitTest.h"
#include "KivFile.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;

// A part that meets another at its side towards the other: the other's edge there, the part's own
// edge, and both pictures drawn at that edge on the part's middle row.
struct Meeting
{
    const char* scene;
    const char* part;
    const char* other;
    // The other object lies to the part's right.
    bool otherAtRight;
};

const std::vector<Meeting> kMeetings = {
    {"puzzle_bug", "Leg_2_1", "BUG", true},     {"puzzle_bug", "Leg_2_2", "BUG", false},
    {"puzzle_bug", "Leg_2_3", "BUG", true},     {"puzzle_bug", "Leg_2_4", "BUG", false},
    {"puzzle_bug", "Leg_2_5", "BUG", true},     {"puzzle_bug", "Leg_2_6", "BUG", false},
    {"puzzle_bug", "Leg_1_1", "Leg_2_1", true}, {"puzzle_bug", "Leg_1_2", "Leg_2_2", false},
    {"puzzle_bug", "Leg_1_3", "Leg_2_3", true}, {"puzzle_bug", "Leg_1_4", "Leg_2_4", false},
    {"puzzle_bug", "Leg_1_5", "Leg_2_5", true}, {"puzzle_bug", "Leg_1_6", "Leg_2_6", false},
    {"puzzle_spider", "LEG_1", "BODY", true},   {"puzzle_spider", "LEG_2", "BODY", true},
    {"puzzle_spider", "LEG_3", "BODY", true},   {"puzzle_spider", "LEG_4", "BODY", true},
    {"puzzle_spider", "LEG_5", "BODY", false},  {"puzzle_spider", "LEG_6", "BODY", false},
    {"puzzle_spider", "LEG_7", "BODY", false},  {"puzzle_spider", "LEG_8", "BODY", false},
};

// The alpha of the object's own picture at scene point (x, y), as it stands unturned.
int AlphaAt(const Tesk::KivFile& scene, const Tesk::SceneObject& object, int x, int y)
{
    const int w = scene.GetFrameWidth(object.mFrame);
    const int h = scene.GetFrameHeight(object.mFrame);
    return Tesk::SampleFramePixel(object.mFrame, x - static_cast<int>(object.mX) + w / 2,
                                  y - static_cast<int>(object.mY) + h / 2, scene.mSheet.get(), &scene, false);
}

} // namespace

TEST(DemoGameLegs, EveryLegMeetsWhatItGrowsFromWithNoGap)
{
    DemoGame game;
    for (const Meeting& meeting : kMeetings)
    {
        SCOPED_TRACE(std::string(meeting.scene) + " " + meeting.part);
        Tesk::KivFile scene(game.app.get(), meeting.scene, true);
        ASSERT_TRUE(scene.mLoaded);
        ASSERT_NE(scene.mSheet, nullptr);
        const Tesk::SceneObject* part = scene.FindObject(meeting.part);
        const Tesk::SceneObject* other = scene.FindObject(meeting.other);
        ASSERT_TRUE(part != nullptr && other != nullptr);
        const float partHalf = scene.GetFrameWidth(part->mFrame) / 2.0f;
        const float otherHalf = scene.GetFrameWidth(other->mFrame) / 2.0f;
        const float partEdge = meeting.otherAtRight ? part->mX + partHalf : part->mX - partHalf;
        const float otherEdge = meeting.otherAtRight ? other->mX - otherHalf : other->mX + otherHalf;
        EXPECT_NEAR(partEdge, otherEdge, 1.0f);
        // The last column of each on its side of the meeting, on the part's middle row.
        const int y = static_cast<int>(part->mY);
        const int partColumn = static_cast<int>(partEdge) - (meeting.otherAtRight ? 1 : 0);
        const int otherColumn = static_cast<int>(otherEdge) - (meeting.otherAtRight ? 0 : 1);
        EXPECT_GT(AlphaAt(scene, *part, partColumn, y), 128);
        EXPECT_GT(AlphaAt(scene, *other, otherColumn, y), 128);
    }
}

TEST(DemoGameLegs, TheSpiderTellsHowToPlayOnEnteringAsItsPuzzleGivesNoInstructions)
{
    DemoGame game;
    game.PassTheIntro();
    game.Enter("GALLERY");
    game.Enter("PUZZLE_SPIDER");
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_SPIDER");
    Tesk::ScreenSelect& screens = game.Screens();
    ASSERT_NE(game.Screen("PUZZLE_SPIDER").mPuzzle, nullptr);
    EXPECT_EQ(game.Screen("PUZZLE_SPIDER").mPuzzle->GetInstructions(), "");
    EXPECT_NE(screens.mTipShown, 0);
    EXPECT_EQ(screens.mTipText, game.app->GetString("SPIDER_ENTER_TIP"));
    EXPECT_NE(screens.mTipText.find("leg"), std::string::npos);
}
