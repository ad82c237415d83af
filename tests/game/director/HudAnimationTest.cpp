/*
 * These tests step the panel's animations with Update and compare positions, frames and phases
 * with worked values. Update moves the state on by a number of units, and Draw places the objects
 * and writes their texts, so tests of text or position need a frame drawn after the update.
 * FrameFonts records the lines the small font draws, and the fake services record the sounds. They
 * cover the hint meter and its wings, the diary entry and the task note.
 */
#include "CEventListener.h"
#include "FrameFixture.h"
#include "GameFixture.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "Player.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace Tesk;
using DirectorTest::GameFixture;

namespace
{

long Played(const GameFixture& game, const char* sound)
{
    return std::count(game.services.mSounds.begin(), game.services.mSounds.end(), sound);
}

// The image matches the size that the expected positions are based on. Its pixels are thrown away;
// what counts is where drawing put the panel objects and which lines the fonts recorded.
void DrawFrame(GameFixture& game)
{
    MemoryImage image(nullptr);
    image.Create(1280, 800);
    Graphics g(&image);
    game.Screens().Draw(&g);
}

// Updates of one unit while the flag stays set (at most 1000): how many it took.
int UpdatesWhile(ScreenSelect& screens, const std::uint8_t& flag)
{
    // The flag is a reference to a member of screens, so the loop sees it change during Update; a
    // copy would keep its first value. The cap of 1000 turns an animation that does not end into a
    // wrong count instead of a hang.
    int updates = 0;
    for (; flag != 0 && updates < 1000; ++updates)
        screens.Update(1);
    return updates;
}

// The texts among these that the small font drew.
std::vector<std::string> DrawnOf(const DrawTest::BlockFont& font, const std::vector<std::string>& texts)
{
    // Other panel texts are left out, while order and repeats are kept, so a text drawn twice
    // fails the comparison.
    std::vector<std::string> drawn;
    for (const auto& line : font.mLines)
        if (std::find(texts.begin(), texts.end(), line.text) != texts.end())
            drawn.push_back(line.text);
    return drawn;
}

// A puzzle the hint button skips.
class HudSkippablePuzzle : public CEventListener
{
public:
    // Answering true to CanSkip is enough to switch the meter and the label. The button is not
    // pressed in these tests, so Skip needs no override.
    HudSkippablePuzzle() : CEventListener(1001, nullptr) {}
    bool CanSkip() override { return true; }
};

} // namespace

TEST(HudAnimation, TheHintMeterFollowsTheChargeAndItsWingsOpenBelowNineTenths)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    SceneObject* blood = game.PanelObject("BLOOD");
    SceneObject* left = game.PanelObject("WING_LEFT");
    SceneObject* right = game.PanelObject("WING_RIGHT");
    game.player.fHint = 0.3f;
    screens.Update(1);
    // The meter shows what is missing from the charge: 1 - 0.3 = 0.7. In one unit the frame moves
    // by 0.1 and the wings turn by 0.2 in opposite directions.
    EXPECT_FLOAT_EQ(blood->mSparklePhase, 0.7f);
    EXPECT_FLOAT_EQ(screens.mHintFrame, 0.1f);
    EXPECT_FLOAT_EQ(left->mRotation, 0.2f);
    EXPECT_FLOAT_EQ(right->mRotation, -0.2f);
    // Both movements stop at their ends well within 200 units: the frame at 2 after 20 units, the
    // wings at 30 after 150.
    game.Screens().Update(200);
    EXPECT_EQ(screens.mHintFrame, 2);
    EXPECT_EQ(left->mRotation, 30);
    EXPECT_EQ(right->mRotation, -30);

    game.player.fHint = 0.95f;
    // At 0.95 the wings close at the same rates: five units take the frame from 2 to 1.5 and the
    // wings from 30 to 29.
    screens.Update(5);
    EXPECT_NEAR(blood->mSparklePhase, 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(screens.mHintFrame, 1.5f);
    EXPECT_FLOAT_EQ(left->mRotation, 29);
    EXPECT_FLOAT_EQ(right->mRotation, -29);
    screens.Update(200);
    EXPECT_EQ(screens.mHintFrame, 0);
    EXPECT_EQ(left->mRotation, 0);
    EXPECT_EQ(right->mRotation, 0);

    // A charge this low no longer shows: the meter drains on by itself, half a percent a unit.
    game.player.fHint = 0.02f;
    // A charge of 0.02 would put the meter at 0.98 if it followed directly. Instead it moves from
    // 0.5 by 10 x 0.005 to 0.55, and after 200 more units it is held at 1.
    blood->mSparklePhase = 0.5f;
    screens.Update(10);
    EXPECT_FLOAT_EQ(blood->mSparklePhase, 0.55f);
    screens.Update(200);
    EXPECT_EQ(blood->mSparklePhase, 1);
}

TEST(HudAnimation, OnASkippablePuzzleTheMeterShowsItsSkipChargeAndTheButtonReadsSkip)
{
    FrameTest::FrameFonts fonts;
    GameFixture game;
    game.services.mStrings["HINT"] = "Hint";
    game.services.mStrings["SKIP"] = "Skip";
    ScreenSelect& screens = game.Screens();
    SceneObject* blood = game.PanelObject("BLOOD");
    game.player.fHint = 1;
    DrawFrame(game);
    EXPECT_EQ(DrawnOf(fonts.small, {"Hint", "Skip"}), std::vector<std::string>{"Hint"});

    auto* puzzle = new HudSkippablePuzzle;
    screens.GetActiveScreen()->mPuzzle = puzzle;
    // The hint charge is still 1, so a phase of 0.7 can come only from the puzzle's charge of 0.3.
    puzzle->mSkipCharge = 0.3f;
    screens.Update(1);
    // The update recharges the puzzle too, by a sixtieth of the whole charge a second.
    EXPECT_NEAR(blood->mSparklePhase, 0.7f, 1e-3f);
    EXPECT_FLOAT_EQ(screens.mHintFrame, 0.1f);
    // Here a charge of 0.95 shows as a phase of 0, where the hint meter in the test above showed
    // 0.05. The frame has one step of 0.1 to go back and reaches 0.
    puzzle->mSkipCharge = 0.95f;
    screens.Update(1);
    EXPECT_EQ(blood->mSparklePhase, 0);
    EXPECT_FLOAT_EQ(screens.mHintFrame, 0);
    // The font keeps adding lines from frame to frame, so the Hint of the first frame must go
    // before the label is read again.
    fonts.small.mLines.clear();
    DrawFrame(game);
    EXPECT_EQ(DrawnOf(fonts.small, {"Hint", "Skip"}), std::vector<std::string>{"Skip"});
}

TEST(HudAnimation, TheDiaryEntryLiftsTheBookAtSixteenFramesASecondWritesAndLowersItAgain)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    SceneObject* book = game.PanelObject("DIARY_1");
    // Two flags mark the halves of the movement: mDiaryEnabled drops to 0 when the book is up, and
    // mDiaryLocked stays set until it is down again.
    screens.mDiaryLocked = 1;
    screens.mDiaryEnabled = 1;
    screens.mDiaryBadge = 0;
    game.services.mSounds.clear();
    // 15 frames at 0.16 a unit.
    EXPECT_EQ(UpdatesWhile(screens, screens.mDiaryEnabled), 94);
    EXPECT_EQ(screens.mDiaryBadge, 15);
    EXPECT_TRUE(screens.mOverDiaryButton);
    EXPECT_TRUE(screens.mDiaryLocked);
    EXPECT_EQ(Played(game, "DIARY_ENTRY"), 1);
    EXPECT_EQ(Played(game, "DIARY_CLOSE"), 0);
    EXPECT_GT(book->mSparklePhase, 0) << "the icon lifts while the entry runs";

    // The first update on the way down plays the closing sound and already takes one step of 0.16.
    screens.Update(1);
    EXPECT_FLOAT_EQ(screens.mDiaryBadge, 15 - 0.16f);
    EXPECT_EQ(Played(game, "DIARY_CLOSE"), 1);
    // The way down takes 94 updates as well, and one has been made above. At the bottom the lock
    // goes, the diary is enabled again, and neither sound has been repeated.
    EXPECT_EQ(UpdatesWhile(screens, screens.mDiaryLocked), 93);
    EXPECT_EQ(screens.mDiaryBadge, 0);
    EXPECT_TRUE(screens.mDiaryEnabled);
    EXPECT_FALSE(screens.mOverDiaryButton);
    EXPECT_EQ(book->mSparklePhase, 0);
    EXPECT_EQ(Played(game, "DIARY_ENTRY"), 1);
    EXPECT_EQ(Played(game, "DIARY_CLOSE"), 1);
}

TEST(HudAnimation, TheTaskPagesSlideOutAndShowOneSetTaskAtATimeWithArrowsTowardsTheOthers)
{
    FrameTest::FrameFonts fonts;
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    const std::vector<std::string> texts = {"Task two", "Task five", "Task nine", "Task three"};
    for (auto [flag, text] : {std::pair{"TASK2", "Task two"}, {"TASK5", "Task five"}, {"TASK9", "Task nine"}})
    {
        game.player.SF.Add(flag);
        game.services.mStrings[flag] = text;
    }
    // TASK3 has a text but its flag is not set, so it must not appear on any page.
    game.services.mStrings["TASK3"] = "Task three";
    SceneObject* tasks = game.PanelObject("TASKS");
    SceneObject* left = game.PanelObject("LATASK");
    SceneObject* right = game.PanelObject("RATASK");

    screens.mTasksOpen = 1;
    // The note opens by 0.03 a unit: 20 units give 0.6, and the next 20 would give 1.2 but stop at
    // 1.
    screens.Update(20);
    EXPECT_FLOAT_EQ(tasks->mSparklePhase, 0.6f);
    screens.Update(20);
    EXPECT_EQ(tasks->mSparklePhase, 1);
    // A page number counts the tasks that are set, not the task names, so page 1 shows TASK5.
    const std::vector<std::string> expected[] = {{"Task two"}, {"Task five"}, {"Task nine"}};
    for (int page = 0; page < 3; ++page)
    {
        screens.mTaskPage = page;
        // Drawing places an arrow only where there is a page to turn to. The value -1000 therefore
        // survives on an arrow that was not drawn.
        left->mX = right->mX = -1000;
        fonts.small.mLines.clear();
        DrawFrame(game);
        EXPECT_EQ(DrawnOf(fonts.small, texts), expected[page]) << page;
        // The note stands 150 left of and 95 above its place beyond the corner.
        EXPECT_EQ(tasks->mX, 1280 + 40 - 150);
        EXPECT_EQ(tasks->mY, 800 - 25 - 95);
        // The note is at 1280 + 40 - 150 = 1170, and the arrows stand 70 to either side, at 1100
        // and 1240. The first page has no left arrow and the last no right one.
        EXPECT_EQ(left->mX, page > 0 ? 1170 - 70 : -1000) << page;
        EXPECT_EQ(right->mX, page < 2 ? 1170 + 70 : -1000) << page;
    }

    screens.mTasksOpen = 0;
    screens.Update(40);
    EXPECT_EQ(tasks->mSparklePhase, 0);
    fonts.small.mLines.clear();
    DrawFrame(game);
    EXPECT_TRUE(DrawnOf(fonts.small, texts).empty()) << "a closed note shows no task";
    // A closed note returns to 1320, beyond the right edge of the 1280 wide screen.
    EXPECT_EQ(tasks->mX, 1280 + 40);
}

TEST(HudAnimation, InExpertModeTheTaskNoteIsNotDrawn)
{
    FrameTest::FrameFonts fonts;
    GameFixture game;
    game.services.mStrings["TASKS"] = "Tasks";
    game.player.SF.Add("TASK1");
    game.services.mStrings["TASK1"] = "Task one";
    game.Screens().mTasksOpen = 1;
    game.Screens().Update(40);
    SceneObject* tasks = game.PanelObject("TASKS");
    DrawFrame(game);
    // The normal mode is drawn first to show that the note is open and has text; without this, the
    // empty result below would prove little.
    EXPECT_EQ(DrawnOf(fonts.small, {"Tasks", "Task one"}), (std::vector<std::string>{"Tasks", "Task one"}));

    game.services.mHardMode = true;
    // The note is still open and its flag still set, so the mode alone keeps it from being drawn.
    // An unchanged -1000 shows that it was not even placed.
    tasks->mX = -1000;
    fonts.small.mLines.clear();
    DrawFrame(game);
    EXPECT_TRUE(DrawnOf(fonts.small, {"Tasks", "Task one"}).empty());
    EXPECT_EQ(tasks->mX, -1000);
}
