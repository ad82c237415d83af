// The demo's diary shows that more pages follow as soon as the pointer is over the right-hand
// page, not only once it finds the small corner.
#include "DemoGame.h"

#include "Diary.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

namespace
{

using DemoGameTest::DemoGame;

constexpr int kFadingIn = 0x80;

TEST(DemoGameDiaryCorner, ThePointerOverTheRightPageShowsTheCornerWhenAPageFollows)
{
    DemoGame game;
    game.PassTheIntro();
    Tesk::Diary& diary = *game.Screens().mDiary;
    Tesk::SceneObject* corner = diary.FindObject("PAGE_RIGHT");
    ASSERT_NE(corner, nullptr);
    diary.AddPage("a second page");
    diary.mPage = 0;
    // The middle of the right-hand page, away from its corner, and the text column's top.
    for (const auto& [x, y] : {std::pair{860, 400}, std::pair{700, 120}})
    {
        diary.MouseMove(x, y);
        EXPECT_NE(static_cast<int>(corner->mFlags), kFadingIn)
            << "no page follows, yet the corner shows at " << x << "," << y;
    }
    diary.AddPage("a third page");
    diary.mPage = 0;
    for (const auto& [x, y] : {std::pair{860, 400}, std::pair{700, 120}})
    {
        diary.MouseMove(300, 400);
        diary.mPageCornerUsed = false;
        diary.MouseMove(x, y);
        EXPECT_EQ(static_cast<int>(corner->mFlags), kFadingIn)
            << "the pointer at " << x << "," << y << " shows no corner";
    }
    // Over the left-hand page the forward corner stays hidden.
    diary.MouseMove(450, 400);
    EXPECT_NE(static_cast<int>(corner->mFlags), kFadingIn);
    // A press on the right-hand page turns to the next spread.
    diary.MouseDown(860, 400, 1);
    EXPECT_EQ(diary.mPage, 2);
}

} // namespace
