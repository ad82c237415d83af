/*
 * Draws frames of a small game and checks single pixels, the text lines that the fonts record and
 * the positions kept in ScreenSelect and the items. Run advances the game by a number of updates
 * and Frame draws it, and the two depend on each other: a frame lays out targets and boxes, and
 * updates move items, zooms and fades. Tests therefore alternate them in a set order. Sample
 * points are chosen just inside and just outside an expected edge, so they pin down sizes without
 * comparing whole pictures.
 */
#include "FrameFixture.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Tesk;
using FrameTest::FrameGame;
using FrameTest::Near;
using FrameTest::PixelAt;

namespace
{

// Every given item at rest in its slot.
void Settle(FrameGame& game)
{
    // The frame has to come first, so that the targets copied below are those of the present
    // strip. Copying them earlier would leave the items where they were.
    game.Frame();
    for (const auto& item : game.player.mItems)
    {
        item->mFlyX = item->mTargetX;
        item->mFlyY = item->mTargetY;
        item->mSwingTime = 0;
        item->mFirstPickup = false;
    }
}

int Channel(std::uint32_t pixel, int shift)
{
    // The shift is done before the mask, so a shift of 0 gives the lowest byte, which is blue in
    // the 0xAARRGGBB colours used here.
    return static_cast<int>(pixel >> shift & 0xFF);
}

bool Brighter(std::uint32_t pixel, std::uint32_t than)
{
    // Compares blue alone and asks for a margin of more than 50, so small rounding differences do
    // not count as light.
    return Channel(pixel, 0) > Channel(than, 0) + 50;
}

// Returns the first line whose text matches exactly, or null if there is none. The pointer leads
// into the font's own list, so it must not be used after mLines has been cleared or added to.
const DrawTest::BlockFont::Line* FindLine(const DrawTest::BlockFont& font, const std::string& text)
{
    for (const auto& line : font.mLines)
        if (line.text == text)
            return &line;
    return nullptr;
}

} // namespace

TEST(ScreenDrawTest, TheLocationFillsTheScreenUnderTheBlackOverlay)
{
    FrameGame game;
    ASSERT_EQ(game.compileError, "");
    auto frame = game.Frame();
    FrameTest::Keep(*frame, "room");
    EXPECT_TRUE(Near(PixelAt(*frame, 640, 100), FrameTest::kRoomColour));
    EXPECT_TRUE(Near(PixelAt(*frame, 300, 300), 0xFF402010)) << "the door";

    game.Screens().mBlackAlpha = 128;
    frame = game.Frame();
    // Black at 128 of 255 halves each channel of the room's colour.
    EXPECT_TRUE(Near(PixelAt(*frame, 640, 100), 0xFF102030));
    game.Screens().mBlackAlpha = 255;
    frame = game.Frame();
    EXPECT_TRUE(Near(PixelAt(*frame, 640, 100), 0xFF000000));
}

TEST(ScreenDrawTest, ThePanelHangsBelowTheScreenUntilItSlidesIn)
{
    FrameGame game;
    game.Screens().mPanelSlide = 0;
    auto frame = game.Frame();
    EXPECT_TRUE(Near(PixelAt(*frame, 100, 700), FrameTest::kRoomColour));
    EXPECT_TRUE(Near(PixelAt(*frame, 100, 760), FrameTest::kPanelColour));
    // Going from slide 0 to 1 lifts the panel by 85 pixels, from 820 to 735. Its top edge lies
    // between rows 700 and 760 before and between 660 and 680 after, which the samples at x = 100
    // show.
    EXPECT_FLOAT_EQ(game.Screens().mPanelObject->mY, 820);

    game.Screens().mPanelSlide = 1;
    frame = game.Frame();
    FrameTest::Keep(*frame, "panel");
    EXPECT_FLOAT_EQ(game.Screens().mPanelObject->mY, 735);
    EXPECT_TRUE(Near(PixelAt(*frame, 100, 680), FrameTest::kPanelColour));
    EXPECT_TRUE(Near(PixelAt(*frame, 100, 660), FrameTest::kRoomColour));
    EXPECT_TRUE(Near(PixelAt(*frame, 40, 700), FrameTest::kRoomColour))
        << "the panel is clipped 64 from the edges";
}

TEST(ScreenDrawTest, TheStripHasTwelveSlotsOnTheWideScreenAndNineOnTheNarrowOne)
{
    const struct
    {
        int width, height;
        bool wide;
        int slots, firstTarget;
    } cases[] = {{1280, 800, true, 12, 200}, {1024, 768, false, 9, 192}};
    for (const auto& c : cases)
    {
        FrameTest::GameOptions options;
        options.width = c.width;
        options.height = c.height;
        options.wide = c.wide;
        options.items = 2;
        FrameGame game(options);
        game.Screens().mPanelSlide = 1;
        // Settling puts the two items into their slots at once; otherwise they could still be in
        // flight when the strip is sampled.
        Settle(game);
        auto frame = game.Frame();
        FrameTest::Keep(*frame, "strip" + std::to_string(c.width));
        // The given items start at index 1 of the player's list, so entries 1 and 2 take the first
        // two slots, 80 pixels apart.
        EXPECT_FLOAT_EQ(game.player.mItems[1]->mTargetX, static_cast<float>(c.firstTarget));
        EXPECT_FLOAT_EQ(game.player.mItems[2]->mTargetX, static_cast<float>(c.firstTarget + 80));
        EXPECT_FLOAT_EQ(game.player.mItems[1]->mTargetY, static_cast<float>(c.height - 36));
        const int slotY = c.height - 65 + 20;
        // On the wide screen the last slot is at 200 + 11 * 80 = 1080, on the narrow one at 192 +
        // 8 * 80 = 832. One step further, at 1160 or 912, the bare panel must show.
        const int lastSlot = c.firstTarget + (c.slots - 1) * 80;
        EXPECT_FALSE(Near(PixelAt(*frame, lastSlot, slotY), FrameTest::kPanelColour)) << c.width;
        EXPECT_TRUE(Near(PixelAt(*frame, lastSlot + 80, slotY), FrameTest::kPanelColour)) << c.width;
        EXPECT_TRUE(Near(PixelAt(*frame, c.firstTarget, slotY), FrameTest::kKeyColour)) << "the first item";
    }
}

TEST(ScreenDrawTest, AnItemGivenInTheBottomRowsLandsInItsSlotAtOnceAtScale140)
{
    FrameTest::GameOptions options;
    FrameGame game(options);
    game.player.mFlyFromX = 640;
    // The start point lies in the rows of the panel. The next test starts at 300, above it, and
    // gets a flight instead.
    game.player.mFlyFromY = 760;
    ASSERT_TRUE(game.player.GiveItem("OBJ1"));
    ScriptRecord& item = *game.player.mItems.back();
    item.mSwingTime = 0;
    game.Frame();
    // A single update is enough to land the item.
    game.Run(1);
    EXPECT_EQ(item.mFlyX, item.mTargetX);
    EXPECT_EQ(item.mFlyY, item.mTargetY);
    EXPECT_EQ(item.mScale, 140.0f);
    EXPECT_FALSE(item.mFirstPickup);
    // The panel's hover of the same update already counts down.
    EXPECT_NEAR(game.Screens().mHoLeaveTimer, 2.0f, 0.011f) << "the panel stays out a while";
}

TEST(ScreenDrawTest, AnItemGivenAboveThePanelFliesForOneSecond)
{
    FrameGame game;
    game.player.mFlyFromX = 640;
    game.player.mFlyFromY = 300;
    ASSERT_TRUE(game.player.GiveItem("OBJ1"));
    ScriptRecord& item = *game.player.mItems.back();
    item.mSwingTime = 0;
    game.Frame();
    // Fifty updates are half of the one-second flight: the item is still under way and
    // FindFlyingItem returns it. The fifty after the next frame bring it to its target.
    game.Run(50);
    EXPECT_NE(item.mFlyY, item.mTargetY);
    EXPECT_TRUE(item.mFlightPath.mReady);
    EXPECT_EQ(game.Screens().FindFlyingItem(false), &item);
    game.Frame();
    game.Run(50);
    EXPECT_EQ(item.mFlyY, item.mTargetY);
    EXPECT_EQ(game.Screens().FindFlyingItem(false), nullptr);
}

TEST(ScreenDrawTest, ABigTwinIsDrawnAtTheSmallPicturesWidthAndAMissingTwinKeepsTheScale)
{
    for (bool twins : {true, false})
    {
        FrameTest::GameOptions options;
        options.items = 1;
        options.bigTwins = twins;
        FrameGame game(options);
        Settle(game);
        ScriptRecord& item = *game.player.mItems[1];
        item.mScale = 200;
        game.Frame();
        KivFile& items = *game.Screens().mItemsScene;
        SceneObject* drawn = twins ? items.FindObject("BIG_KEY0") : items.FindObject("KEY0");
        ASSERT_NE(drawn, nullptr);
        // The twin is twice as wide as the small picture, so 100 % of it covers the same width as
        // 200 % of KEY0. Without a twin, KEY0 itself is drawn at the item's scale.
        EXPECT_FLOAT_EQ(drawn->mScale, twins ? 100.0f : 200.0f);
    }
}

TEST(ScreenDrawTest, TheHiddenObjectListShowsTwelveEntriesInThreeColumnsOfFour)
{
    FrameTest::GameOptions options;
    options.hoObjects = 14;
    FrameGame game(options);
    game.Show("HOSCENE");
    game.Screens().mPanelSlide = 1;
    ScreenRecord& screen = game.Screen("HOSCENE");
    screen.mScene->mObjects[4]->mAlpha = 127.5f;
    // Lines of earlier frames would also be found by FindLine, so the list is emptied just before
    // the frame under test.
    game.fonts.small.mLines.clear();
    auto frame = game.Frame();
    FrameTest::Keep(*frame, "holist");
    // Whole-number division gives 980 / 3 = 326, so the columns are centred at 314, 640 and 966.
    const int columnWidth = (1280 - 300) / 3;
    for (int entry = 1; entry <= 12; ++entry)
    {
        const auto* line = FindLine(game.fonts.small, "Obj " + std::to_string(entry));
        ASSERT_NE(line, nullptr) << entry;
        // The font's letters are 6 pixels wide, so half the text's width added to its left edge
        // gives its centre. Entry 5 has (5 - 1) / 4 = 1 and stands in the middle column at 640;
        // entry 12 is in column 2.
        EXPECT_EQ(line->x + 6 * static_cast<int>(line->text.size()) / 2,
                  640 - columnWidth + (entry - 1) / 4 * columnWidth)
            << entry;
        // The rows are 18 pixels apart and start again in each column: entry 5 is back at 735, and
        // entry 12 is at 735 + 3 * 18 = 789.
        EXPECT_EQ(line->y, 735 + (entry - 1) % 4 * 18) << entry;
    }
    EXPECT_EQ(FindLine(game.fonts.small, "Obj 13"), nullptr);
    // The half-found fifth entry is struck out over half its width.
    const int x = 640 - 15;
    EXPECT_FALSE(Near(PixelAt(*frame, x + 5, 735 - 4), FrameTest::kPanelColour));
    EXPECT_TRUE(Near(PixelAt(*frame, x + 5, 735 - 4 + 18), FrameTest::kPanelColour))
        << "the next entry is whole";
}

TEST(ScreenDrawTest, TheLightSpotIsCentredOnThePointerAndTheBeamComesFromTheCorner)
{
    FrameGame game;
    KivFile& scene = *game.Screen("ROOM").mScene;
    scene.mFlashlightOn = 1;
    game.Screens().mMouseX = 640;
    game.Screens().mMouseY = 400;
    auto frame = game.Frame();
    FrameTest::Keep(*frame, "flashlight");
    const std::uint32_t room = FrameTest::kRoomColour;
    // The spot reaches 250 pixels from the pointer: 390 and 890 across and 150 upward are lit,
    // while ten pixels beyond, at 380 and 140, the room is unchanged.
    EXPECT_TRUE(Brighter(PixelAt(*frame, 390, 400), room));
    EXPECT_TRUE(Brighter(PixelAt(*frame, 890, 400), room));
    EXPECT_TRUE(Near(PixelAt(*frame, 380, 400), room));
    EXPECT_TRUE(Brighter(PixelAt(*frame, 640, 150), room));
    EXPECT_TRUE(Near(PixelAt(*frame, 640, 140), room));
    // This point is 360 pixels to the right of the pointer, outside the spot, so its light can
    // come from the beam alone.
    EXPECT_TRUE(Brighter(PixelAt(*frame, 1000, 660), room)) << "the beam below the spot";

    // With the pointer in the corner the beam has no length, but (1100, 600) is 180 and 200 pixels
    // away and still within the spot.
    game.Screens().mMouseX = 1280;
    game.Screens().mMouseY = 800;
    frame = game.Frame();
    EXPECT_TRUE(Near(PixelAt(*frame, 1000, 660), room)) << "no beam from the corner to itself";
    EXPECT_TRUE(Brighter(PixelAt(*frame, 1100, 600), room)) << "the spot still is drawn";
}

TEST(ScreenDrawTest, OnlyACloseUpSmallerThanTheScreenIsFramedAndItsParentShowsBehind)
{
    FrameGame game;
    game.Show("CLOSEUP");
    // The zoom has to run out first, because the frame is not drawn separately while the snapshot
    // is growing.
    game.Run(30);
    auto frame = game.Frame();
    FrameTest::Keep(*frame, "closeup");
    EXPECT_TRUE(Near(PixelAt(*frame, 500, 250), FrameTest::kCloseUpColour));
    EXPECT_TRUE(Near(PixelAt(*frame, 100, 100), FrameTest::kRoomColour)) << "the parent behind";
    EXPECT_TRUE(Near(PixelAt(*frame, 640, 110), FrameTest::kFrameColour));
    EXPECT_EQ(game.Screens().mClose, game.Screens().mFrameBig->FindObject("CLOSE"));

    frame.reset();
    FrameGame full;
    // A parent turns the hidden object screen into a close-up, but its picture fills the screen,
    // which is the case that must go without a frame.
    full.Screen("HOSCENE").mParent = "ROOM";
    full.Show("HOSCENE");
    full.Run(30);
    auto fullFrame = full.Frame();
    EXPECT_TRUE(Near(PixelAt(*fullFrame, 640, 110), FrameTest::kRoomColour))
        << "a full-screen close-up has no frame";
}

TEST(ScreenDrawTest, TheZoomSnapshotGrowsFromWhereTheCloseUpWasOpened)
{
    FrameGame game;
    game.Screens().mMouseX = 200;
    game.Screens().mMouseY = 200;
    game.Show("CLOSEUP");
    auto frame = game.Frame();
    ASSERT_NE(game.Screens().mZoomImage, nullptr);
    // The snapshot holds the 600 pixel picture with 15 pixels of frame on either side.
    EXPECT_EQ(game.Screens().mZoomImage->GetWidth(), 630);
    // At 0.2 the picture is 126 x 86 around the pointer, and not yet visible.
    EXPECT_TRUE(Near(PixelAt(*frame, 200, 200), FrameTest::kRoomColour));
    EXPECT_TRUE(Near(PixelAt(*frame, 170, 200), FrameTest::kRoomColour));
    game.Run(10);
    frame = game.Frame();
    FrameTest::Keep(*frame, "zoom");
    // t = 0.375: the centre moved to (200 + 0.375 * 440, 200 + 0.375 * 120) = (365, 245).
    EXPECT_TRUE(Near(PixelAt(*frame, 365 - 100, 245), FrameTest::kCloseUpColour));
    // At t = 0.375 the scale is 0.2 + 0.375 * 0.8 = 0.5, so the 430 high snapshot reaches 107.5
    // pixels above its centre. A point 110 above is outside, and one 105 above falls on the frame,
    // which is 7.5 pixels wide at this scale.
    EXPECT_TRUE(Near(PixelAt(*frame, 365 - 100, 245 - 110), FrameTest::kRoomColour));
    EXPECT_TRUE(Near(PixelAt(*frame, 365 - 100, 245 - 105), FrameTest::kFrameColour))
        << "the frame went into the snapshot";
    EXPECT_TRUE(Near(PixelAt(*frame, 640, 110), FrameTest::kRoomColour))
        << "no frame while the snapshot zooms";
}

TEST(ScreenDrawTest, WithTheDiaryOpenNothingOfTheLocationOrPanelIsDrawn)
{
    FrameGame game;
    game.Screens().mDiaryOpen = 1;
    game.Screens().mBlackAlpha = 255;
    auto frame = game.Frame();
    for (auto [x, y] : {std::pair{640, 100}, {100, 760}, {640, 400}})
        EXPECT_EQ(PixelAt(*frame, x, y), 0u);
}

TEST(ScreenDrawTest, WithoutAnActiveScreenOrPanelPictureTheFrameStillDraws)
{
    FrameGame game;
    game.Screens().mActiveScreen = -1;
    game.Screens().mPanelObject = nullptr;
    auto frame = game.Frame();
    EXPECT_FALSE(Near(PixelAt(*frame, 640, 100), FrameTest::kRoomColour));
    game.Screens().mMouseX = 640;
    game.Screens().mMouseY = 760;
    // The pointer rests where the panel would be, long enough for a hover to start its timer if
    // there were a panel picture.
    game.Run(50);
    EXPECT_EQ(game.Screens().mHoLeaveTimer, 0.0f) << "no panel picture, no hover";
}

TEST(ScreenDrawTest, TheBoxIsLaidOutForTheFontsHeight)
{
    FrameGame game;
    ScreenSelect& screens = game.Screens();
    screens.ShowDialog("Hello there", 0, 1, true, false, false);
    // The box fades in over the updates, and its layout is made by the frame that follows, so the
    // click rectangle is not valid before that.
    game.Run(20);
    EXPECT_EQ(screens.mBoxAlpha, 1.0f);
    auto frame = game.Frame();
    FrameTest::Keep(*frame, "box");
    // One line of 10 pixels, 100 for the box and 100 for its OK button.
    EXPECT_EQ(screens.mBoxHeight, 210);
    // The outline is 420 x 230, the box's height grown by 20, centred at (640, 320). The click
    // rectangle lies 6 pixels inside it on each side, which gives 408 x 218 starting at (436,
    // 211).
    EXPECT_EQ(screens.mBoxClickRect.mX, 640 - 210 + 6);
    EXPECT_EQ(screens.mBoxClickRect.mY, 320 - 115 + 6);
    EXPECT_EQ(screens.mBoxClickRect.mWidth, 408);
    EXPECT_EQ(screens.mBoxClickRect.mHeight, 218);
    const auto* text = FindLine(game.fonts.medium, "Hello there");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->colour.mAlpha, 200);
    // The OK button sits on the line 80 above the text box's foot, less 40.
    EXPECT_FLOAT_EQ(screens.mOk->mY, static_cast<float>(320 - 50 + 198 - 80 - 40));
    EXPECT_TRUE(Near(PixelAt(*frame, 640, 348), 0xFF303030)) << "the OK button";
}

TEST(ScreenDrawTest, ATallTextIsSqueezedIntoAFourHundredPixelBox)
{
    FrameGame game;
    ScreenSelect& screens = game.Screens();
    std::string text;
    // 50 lines of 12 words.
    for (int i = 0; i < 600; ++i)
        text += "word ";
    screens.ShowDialog(text, 0, 1, true, false, false);
    game.Run(20);
    // Drops the lines recorded so far, so that the rows counted below belong to one frame.
    game.fonts.medium.mLines.clear();
    game.Frame();
    // The text needs 50 * 10 = 500 pixels, more than the box has room for, so the box stops at 600
    // and the lines are squeezed into 450.
    EXPECT_EQ(screens.mBoxHeight, 600);
    // Every line drawn, at the font's 10 pixels squeezed by 450 / 500.
    std::vector<int> rows;
    for (const auto& line : game.fonts.medium.mLines)
        if (line.text.rfind("word", 0) == 0)
            rows.push_back(line.y);
    // The count is checked before the distances, so lines dropped from the end cannot pass
    // unnoticed.
    ASSERT_EQ(rows.size(), 50u);
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i] - rows[i - 1], 9) << i;
}

TEST(ScreenDrawTest, ATalkBoxOnAFullScreenEndsTheFirstFrameItShows)
{
    FrameGame game;
    ScreenSelect& screens = game.Screens();
    screens.ShowDialog("Hi", 0, 1, true, true, false);
    game.Run(1);
    // The box must already be partly visible, since it is the drawing of a visible talk box that
    // ends it on a full screen.
    ASSERT_GT(screens.mBoxAlpha, 0.0f);
    game.Frame();
    EXPECT_FALSE(screens.mBoxUp);
}

TEST(ScreenDrawTest, ATalkBoxOnACloseUpLiesInABandAlongTheFootOfItsPicture)
{
    FrameGame game;
    ScreenSelect& screens = game.Screens();
    game.Show("CLOSEUP");
    // The close-up's zoom is finished before the box is opened, and the box's own fade gets the
    // twenty updates after it.
    game.Run(30);
    screens.ShowDialog("Hi", 0, 1, true, true, false);
    game.Run(20);
    ASSERT_EQ(screens.mBoxAlpha, 1.0f);
    game.fonts.medium.mLines.clear();
    auto frame = game.Frame();
    FrameTest::Keep(*frame, "talk-band");
    ASSERT_TRUE(screens.mBoxUp) << "a talk box on a close-up stays";
    const KivFile& scene = *screens.GetActiveScreen()->mScene;
    const int left = scene.mOriginX;
    const int top = scene.mOriginY;
    // The band is as high as the box grown by its 20 pixels, on the picture's foot, as wide as it.
    const int height = screens.mBoxHeight + 20;
    // The close-up's picture is 600 x 400, so its foot lies 400 below the origin, and the band is
    // measured upward from there.
    const int bandTop = top + 400 - height;
    EXPECT_EQ(screens.mBoxClickRect.mX, left);
    EXPECT_EQ(screens.mBoxClickRect.mY, bandTop);
    EXPECT_EQ(screens.mBoxClickRect.mWidth, 600);
    EXPECT_EQ(screens.mBoxClickRect.mHeight, height);
    // Darkened by black at 100 of 255 inside the band only.
    const std::uint32_t darkened =
        0xFF000000u | (0x60 * 155 / 255) << 16 | (0x50 * 155 / 255) << 8 | (0x20 * 155 / 255);
    // Two opposite corners of the band are sampled a few pixels inside its edges, and then a point
    // 3 rows above it, where the picture must keep its own colour.
    EXPECT_TRUE(Near(PixelAt(*frame, left + 5, bandTop + 2), darkened));
    EXPECT_TRUE(Near(PixelAt(*frame, left + 595, top + 397), darkened));
    EXPECT_TRUE(Near(PixelAt(*frame, left + 5, bandTop - 3), FrameTest::kCloseUpColour));
    const auto* text = FindLine(game.fonts.medium, "Hi");
    ASSERT_NE(text, nullptr);
    EXPECT_GE(text->y, bandTop);
    EXPECT_LT(text->y, bandTop + height);
}
