// The hidden marks the achievements page counts: the demo's locations hold as many as the profile
// counts them against, each shows where it lies when it fades in, and finding the last of them
// gains the achievement.
#include "DemoGame.h"

#include "KivFile.h"
#include "MemoryImage.h"
#include "ProfileInfo.h"
#include "SceneObject.h"
#include "SceneObjectKind.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;

constexpr int kCollector = 2;

struct Mark
{
    std::string screen;
    Tesk::SceneObject* object;
};

std::vector<Mark> EveryMark(DemoGame& game)
{
    std::vector<Mark> marks;
    for (const std::string& listed : DemoGame::ScreenList())
    {
        const std::string name = DemoGameTest::InCase(listed, true);
        Tesk::KivFile* scene = game.Screen(name.c_str()).mScene;
        if (scene == nullptr)
            continue;
        for (const auto& object : scene->mObjects)
            if (object->mKind == Tesk::KIND_MORPH)
                marks.push_back({name, object.get()});
    }
    return marks;
}

int ChannelDistance(std::uint32_t a, std::uint32_t b)
{
    int sum = 0;
    for (int shift : {0, 8, 16})
        sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return sum;
}

// How many pixels of the box around (x, y) the object changes between its shown and faded looks,
// by more than a glance misses.
int PixelsThatShow(DemoGame& game, Tesk::SceneObject& object, int x, int y, int half)
{
    object.mAlpha = 255;
    Tesk::MemoryImage shown = game.DrawFrame();
    object.mAlpha = 1;
    Tesk::MemoryImage faded = game.DrawFrame();
    const int width = game.app->mWidth;
    int count = 0;
    for (int py = y - half; py < y + half; ++py)
        for (int px = x - half; px < x + half; ++px)
        {
            const std::size_t at = static_cast<std::size_t>(py) * width + px;
            count += ChannelDistance(shown.GetBits()[at], faded.GetBits()[at]) > 60 ? 1 : 0;
        }
    return count;
}

} // namespace

TEST(DemoGameHiddenMarks, EveryMarkShowsWhereItLiesAndFindingAllGainsTheCollector)
{
    DemoGame game;
    game.PassTheIntro();
    std::vector<Mark> marks = EveryMark(game);
    ASSERT_EQ(static_cast<int>(marks.size()), Tesk::ProfileInfo().mMOTotal);
    Tesk::ScreenSelect& screens = game.Screens();
    for (std::size_t i = 0; i < marks.size(); ++i)
    {
        const Mark& mark = marks[i];
        SCOPED_TRACE(mark.screen + " mark " + std::to_string(i));
        if (game.ActiveScreen() != mark.screen)
            game.Enter(mark.screen.c_str());
        game.Settle(mark.screen);
        ASSERT_EQ(game.ActiveScreen(), mark.screen);
        Tesk::SceneObject& object = *mark.object;
        const Tesk::KivFile& scene = *game.Screen(mark.screen.c_str()).mScene;
        const int x = static_cast<int>(object.mX) + scene.mOriginX;
        const int y = static_cast<int>(object.mY) + scene.mOriginY;
        // Shown, its ring stands out from what lies there while it is faded out; nothing covers it.
        EXPECT_GT(PixelsThatShow(game, object, x, y, 15), 60);
        // Above the bottom band, where a press would lead back.
        EXPECT_LT(y, game.app->mHeight - 130);

        EXPECT_EQ(
            std::count(game.services->mAchievements.begin(), game.services->mAchievements.end(), kCollector),
            0);
        screens.MouseMove(x, y);
        screens.MouseDown(x, y, 1);
        screens.MouseUp(x, y, 1);
        EXPECT_EQ(game.services->mMarksFound, static_cast<int>(i) + 1);
        // It fades away and is not found twice.
        for (int frame = 0; frame < 200; ++frame)
            game.player->Update(1.0f);
        EXPECT_NE(object.mHidden, 0);
        screens.MouseDown(x, y, 1);
        screens.MouseUp(x, y, 1);
        EXPECT_EQ(game.services->mMarksFound, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(
        std::count(game.services->mAchievements.begin(), game.services->mAchievements.end(), kCollector), 1);
}
