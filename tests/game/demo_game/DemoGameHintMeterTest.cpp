// The demo's hint meter (the orb with its wings and base over the hint button) stands whole on the
// screen: nothing of it reaches the right edge, with the wings at rest or raised while it charges.
#include "DemoGame.h"

#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;

// The pixels of the frame the game draws now.
std::vector<std::uint32_t> FramePixels(DemoGame& game)
{
    Tesk::MemoryImage image = game.DrawFrame();
    const std::uint32_t* bits = image.GetBits();
    return std::vector<std::uint32_t>(bits,
                                      bits + static_cast<std::size_t>(image.GetWidth()) * image.GetHeight());
}

// The rightmost column the meter's pieces colour: the frame with them against the frame without.
int RightmostMeterColumn(DemoGame& game)
{
    Tesk::ScreenSelect& screens = game.Screens();
    std::vector<Tesk::SceneObject*> pieces = {screens.mWingLeft, screens.mWingRight, screens.mSnakes,
                                              screens.mBlood};
    for (Tesk::SceneObject* frame : screens.mHintFrames)
        pieces.push_back(frame);
    const std::vector<std::uint32_t> with = FramePixels(game);
    std::vector<float> alphas;
    for (Tesk::SceneObject* piece : pieces)
    {
        EXPECT_NE(piece, nullptr);
        if (piece == nullptr)
            return -1;
        alphas.push_back(piece->mAlpha);
        piece->mAlpha = 0;
        piece->InvalidateQuad();
    }
    const std::vector<std::uint32_t> without = FramePixels(game);
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        pieces[i]->mAlpha = alphas[i];
        pieces[i]->InvalidateQuad();
    }
    const int width = game.app->mWidth;
    int rightmost = -1;
    for (std::size_t i = 0; i < with.size(); ++i)
        if (with[i] != without[i])
            rightmost = std::max(rightmost, static_cast<int>(i % static_cast<std::size_t>(width)));
    return rightmost;
}

TEST(DemoGameHintMeter, TheMeterStaysClearOfTheRightEdgeAtRestAndWithItsWingsRaised)
{
    DemoGame game;
    game.PassTheIntro();
    game.Enter("LIBRARY");
    const int width = game.app->mWidth;

    game.player->fHint = 1;
    for (int i = 0; i < 200; ++i)
        game.player->Update(1.0f);
    ASSERT_EQ(game.Screens().mWingRight->mRotation, 0.0f);
    const int atRest = RightmostMeterColumn(game);
    ASSERT_GT(atRest, width / 2) << "the meter is not drawn";
    EXPECT_LT(atRest, width - 2) << "the meter at rest is cut by the right edge";
    Tesk::MemoryImage shot = game.DrawFrame();
    DemoGameTest::WriteShot(shot, std::string(TESK_TEST_OUTPUT_DIR) + "/hint-meter-charged.png");

    // An empty charge raises the wings as far as they go.
    game.player->fHint = 0;
    for (int i = 0; i < 200; ++i)
        game.player->Update(1.0f);
    ASSERT_EQ(game.Screens().mWingRight->mRotation, -30.0f);
    ASSERT_EQ(game.Screens().mWingLeft->mRotation, 30.0f);
    const int raised = RightmostMeterColumn(game);
    ASSERT_GT(raised, width / 2) << "the meter is not drawn";
    EXPECT_LT(raised, width - 2) << "the meter with its wings raised is cut by the right edge";
    Tesk::MemoryImage raisedShot = game.DrawFrame();
    DemoGameTest::WriteShot(raisedShot, std::string(TESK_TEST_OUTPUT_DIR) + "/hint-meter-empty.png");
}

} // namespace
