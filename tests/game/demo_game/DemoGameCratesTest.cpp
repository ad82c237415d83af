// The crates' close-up as the player sees it: the board stands where its puzzle puts it, left of
// the middle, and the court's brass panels (the board's and its legend's) together stand centred.
#include "DemoGame.h"

#include "MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using DemoGameTest::DemoGame;

// The brass of the court's panels: warm and light, unlike the lawn, the stones and the shadows.
bool Brass(std::uint32_t pixel)
{
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return r > 100 && r > g && r - b > 45;
}

} // namespace

TEST(DemoGameCrates, TheCourtsPanelsStandCentredOnTheScreen)
{
    DemoGame game;
    game.PassTheIntro();
    game.Enter("GALLERY");
    game.Enter("PUZZLE_SOKOBAN");
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_SOKOBAN");
    for (int frame = 0; frame < 40; ++frame)
        game.player->Update(1.0f);
    Tesk::MemoryImage shown = game.DrawFrame();
    const int width = game.app->mWidth;
    // Across the middle of the board, from either side to the first brass.
    const std::uint32_t* row = shown.GetBits() + static_cast<std::size_t>(300) * width;
    int left = 0;
    while (left < width && !Brass(row[left]))
        ++left;
    int right = width - 1;
    while (right > left && !Brass(row[right]))
        --right;
    ASSERT_LT(left, right);
    EXPECT_NEAR((left + right) / 2.0, width / 2.0, 8.0) << "brass from " << left << " to " << right;
}
