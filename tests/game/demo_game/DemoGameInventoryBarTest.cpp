// The inventory bar as the player sees it on the 1280 x 800 screen: the items resting in the bar
// are drawn inside their slots and clear of the arrows beside them, and with the bar slid away
// nothing of them shows. What an item draws is found by drawing the screen with the items held
// and again with them used up.
#include "DemoGame.h"

#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "ScriptRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;

struct Box
{
    int left;
    int top;
    int right;
    int bottom;

    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct Pixel
{
    int x;
    int y;
};

// The box of the panel object's picture centred at (x, y).
Box PictureBox(const Tesk::KivFile& panel, const Tesk::SceneObject& object, float x, float y)
{
    const int w = panel.GetFrameWidth(object.mFrame);
    const int h = panel.GetFrameHeight(object.mFrame);
    const int left = static_cast<int>(x) - w / 2;
    const int top = static_cast<int>(y) - h / 2;
    return {left, top, left + w, top + h};
}

// The pixels the held items change on the screen.
std::vector<Pixel> ItemPixels(DemoGame& game)
{
    Tesk::MemoryImage with = game.DrawFrame();
    std::vector<int> used;
    for (const auto& item : game.player->mItems)
    {
        used.push_back(item->mUsed);
        item->mUsed = item->mMaxUses;
    }
    Tesk::MemoryImage without = game.DrawFrame();
    for (std::size_t i = 0; i < used.size(); ++i)
        game.player->mItems[i]->mUsed = used[i];
    std::vector<Pixel> pixels;
    for (int y = 0; y < with.GetHeight(); ++y)
        for (int x = 0; x < with.GetWidth(); ++x)
        {
            const std::size_t at = static_cast<std::size_t>(y) * with.GetWidth() + x;
            if (with.GetBits()[at] != without.GetBits()[at])
                pixels.push_back({x, y});
        }
    return pixels;
}

class DemoGameInventoryBar : public testing::Test
{
protected:
    void SetUp() override
    {
        // The game's 1280 x 800 screen is its wide-screen setting.
        mGame.app->mWideScreen = true;
        mGame.PassTheIntro();
        mGame.Enter("HALL");
        for (const char* item : {"KEY", "LENS"})
            ASSERT_TRUE(mGame.player->GiveItem(item)) << item;
        for (int frame = 0; frame < 400; ++frame)
        {
            mGame.DrawFrame();
            mGame.player->Update(1.0f);
        }
        for (const auto& item : mGame.player->mItems)
            ASSERT_TRUE(item->mFlyX == item->mTargetX && item->mFlyY == item->mTargetY)
                << item->mName << " has not come to rest";
    }

    DemoGame mGame;
};

TEST_F(DemoGameInventoryBar, RestingItemsLieInsideTheirSlotsAndClearOfTheArrows)
{
    Tesk::ScreenSelect& screens = mGame.Screens();
    screens.mPanelSlide = 1;
    mGame.DrawFrame();
    ASSERT_TRUE(screens.mSlot != nullptr && screens.mLeftArrow != nullptr && screens.mRightArrow != nullptr &&
                screens.mPanelObject != nullptr);
    const Tesk::KivFile& panel = *screens.mPanel;
    // The slots as the strip draws them: 80 pixels apart round the panel's middle, 20 pixels under
    // its line.
    const int W = mGame.app->mWidth;
    const int slots = (W - 300) / screens.mSlotWidth;
    std::vector<Box> slotBoxes;
    for (int i = 0; i < slots; ++i)
        slotBoxes.push_back(
            PictureBox(panel, *screens.mSlot,
                       screens.mPanelObject->mX - static_cast<float>(slots * 80 / 2 - i * 80 - 40),
                       screens.mPanelObject->mY + 20));
    const Box arrows[] = {
        PictureBox(panel, *screens.mLeftArrow, screens.mLeftArrow->mX, screens.mLeftArrow->mY),
        PictureBox(panel, *screens.mRightArrow, screens.mRightArrow->mX, screens.mRightArrow->mY)};

    const std::vector<Pixel> pixels = ItemPixels(mGame);
    ASSERT_FALSE(pixels.empty()) << "the items are not drawn";
    int outside = 0;
    int overArrows = 0;
    for (const Pixel& p : pixels)
    {
        bool inSlot = false;
        for (const Box& slot : slotBoxes)
            inSlot = inSlot || slot.Holds(p.x, p.y);
        outside += inSlot ? 0 : 1;
        overArrows += arrows[0].Holds(p.x, p.y) || arrows[1].Holds(p.x, p.y) ? 1 : 0;
    }
    EXPECT_EQ(outside, 0) << "pixels of the items lie outside their slots";
    EXPECT_EQ(overArrows, 0) << "pixels of the items lie over the arrows";
}

TEST_F(DemoGameInventoryBar, NothingOfTheItemsShowsWithTheBarSlidAway)
{
    mGame.Screens().mPanelSlide = 0;
    mGame.DrawFrame();
    EXPECT_EQ(ItemPixels(mGame).size(), 0u);
}

} // namespace
