#include "FrameFixture.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tesk;
using FrameTest::FrameGame;

namespace
{

FrameTest::GameOptions ThreeKeys()
{
    FrameTest::GameOptions options;
    options.items = 3;
    return options;
}

// The found box for these names, faded in and drawn once. The keys are taken out of the
// inventory first, so that the strip does not draw their pictures in their slots.
void ShowFound(FrameGame& game, const std::vector<std::string>& names)
{
    for (const auto& item : game.player.mItems)
        item->mUsed = -1;
    game.player.mSpawnLater = names;
    game.Screens().ShowDialog("Found!", 0, 1, true, false, true);
    game.Run(20);
    game.Frame();
}

} // namespace

TEST(TextBoxDraw, TheFoundItemsStandInARowCentredUnderTheTextAtMostOneHundredFiftyApart)
{
    for (std::size_t n = 1; n <= 3; ++n)
    {
        FrameGame game(ThreeKeys());
        std::vector<std::string> names;
        for (std::size_t i = 0; i < n; ++i)
            names.push_back("KEY" + std::to_string(i));
        ShowFound(game, names);
        ScreenSelect& screens = game.Screens();
        ASSERT_TRUE(screens.mSpawnFrame);
        // The found box's text runs 40 pixels inside each side of the box.
        const int textWidth = screens.mBoxWidth - 80;
        const int textLeft = 640 - screens.mBoxWidth / 2 + 40;
        const int step = std::min((textWidth - 100) / static_cast<int>(n), 150);
        KivFile& items = *screens.mItemsScene;
        const SceneObject* first = items.FindObject("BIG_KEY0");
        const SceneObject* last = items.FindObject(("BIG_" + names.back()).c_str());
        EXPECT_NEAR((first->mX + last->mX) / 2, textLeft + textWidth / 2, 1) << n;
        for (std::size_t i = 1; i < n; ++i)
        {
            const SceneObject* picture = items.FindObject(("BIG_" + names[i]).c_str());
            EXPECT_EQ(picture->mX - items.FindObject(("BIG_" + names[i - 1]).c_str())->mX, step) << n;
            EXPECT_EQ(picture->mY, first->mY);
        }
        // One line of text (10 pixels): a third of it below 350.
        EXPECT_EQ(first->mY, 350 + 10 / 3);
        EXPECT_EQ(first->mScale, 100);
        // The given items fly from the last picture.
        EXPECT_EQ(game.player.mFlyFromX, static_cast<int>(last->mX));
        EXPECT_EQ(game.player.mFlyFromY, static_cast<int>(last->mY));
    }
}
