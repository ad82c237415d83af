/*
 * Lets EffectSystem draw rain and clouds into a recording canvas, so that lines, stretched
 * pictures and triangle calls are compared as data and not as pixels. Most tests build a RainRig,
 * call DrawRain with a scroll, a rain strength, a time and a flag for the clouds, then read what
 * was recorded. The tests of movement use a bare EffectRig, call Update with a number of ticks
 * (100 to the second) and check the new positions.
 */
#include "EffectSystemFixtures.h"
#include "Graphics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tesk;
using EffectTest::EffectRig;
using EffectTest::Picture;
using EffectTest::RecordingImage;

namespace
{

// A canvas 100 pixels larger than the screen on every side, so that no streak is clipped away.
struct RainRig
{
    EffectRig rig;
    RecordingImage canvas;
    // Must stay below the canvas: members are built in this order, and this one takes the canvas's
    // address.
    Graphics g{&canvas};

    RainRig(bool is3D, int width = 1280, int height = 800)
        : rig(is3D, width, height), canvas(width + 200, height + 200)
    {
        // Screen x = -50 is recorded as 50. Tests that want plain screen positions translate back
        // by -100.
        g.Translate(100, 100);
        rig.effects->mSmokeImage = Picture(16, 16, 0xFFFFFFFF);
        rig.effects->mCloudImage = Picture(64, 32, 0xFFFFFFFF);
    }
};

TEST(EffectSystemRain, HalfRainDrawsAHundredStreaksIn3DAndFiftyIn2DAtAlphaTwenty)
{
    for (bool is3D : {true, false})
    {
        RainRig r(is3D);
        r.rig.effects->DrawRain(&r.g, 0, 0.5f, 0, false);
        // Half of the 200 streaks that full rain draws in 3D, or of the 100 in 2D.
        ASSERT_EQ(r.canvas.lines.size(), is3D ? 100u : 50u);
        for (const auto& line : r.canvas.lines)
        {
            EXPECT_EQ(line.color.mAlpha, 20);
            EXPECT_EQ(line.color.mBlue, line.color.mRed + 30);
            EXPECT_GE(line.color.mRed, 75);
            EXPECT_LE(line.color.mRed, 150);
            // The slant of 20 to 70 matches the 4 to 14 pixels a streak moves per tick, so it
            // points along its path.
            EXPECT_EQ(line.x2 - line.x1, 20);
            EXPECT_EQ(line.y2 - line.y1, 70);
        }
        EXPECT_TRUE(r.canvas.stretches.empty());
    }
}

TEST(EffectSystemRain, NothingWithoutTheSmokePictureOrWithoutRain)
{
    RainRig r(true);
    // Rain 0 with both pictures first, then full rain without the smoke picture. Neither call may
    // add anything, so one check after both is enough.
    r.rig.effects->DrawRain(&r.g, 0, 0, 0, true);
    r.rig.effects->mSmokeImage.reset();
    r.rig.effects->DrawRain(&r.g, 0, 1, 0, true);
    EXPECT_TRUE(r.canvas.lines.empty());
    EXPECT_TRUE(r.canvas.triangleCalls.empty());
}

TEST(EffectSystemRain, StreaksWrapIntoTheBandWhateverTheScroll)
{
    // Negative scrolls matter because a plain remainder keeps the sign, which would put streaks
    // left of the band.
    for (float scroll : {0.0f, 700.25f, -100000.5f, -3.0f})
    {
        RainRig r(true);
        r.rig.effects->DrawRain(&r.g, scroll, 1, 0, false);
        ASSERT_EQ(r.canvas.lines.size(), 200u);
        for (const auto& line : r.canvas.lines)
        {
            // Band -50 .. W + 50 on the screen, 100 further on the canvas.
            EXPECT_GE(line.x1, 50) << scroll;
            // The band is 1280 + 100 wide and 800 + 100 high, so the excluded ends are 50 + 1380
            // and 50 + 900.
            EXPECT_LT(line.x1, 1430) << scroll;
            EXPECT_GE(line.y1, 50) << scroll;
            EXPECT_LT(line.y1, 950) << scroll;
        }
    }
}

TEST(EffectSystemRain, AfterHoursOfRunningStreaksAndPuffsStillMoveEveryTick)
{
    EffectRig rig(true);
    EffectSystem& effects = *rig.effects;
    // Ten hours in steps of ten seconds.
    for (int step = 0; step < 3600; ++step)
        effects.Update(1000, true);
    // Copies, because the next Update changes the streaks and puffs in place.
    const std::vector<RainStreak> before = effects.mRainStreaks;
    const std::vector<CloudPuff> puffsBefore = effects.mCloudPuffs;
    effects.Update(1, true);
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        const RainStreak& streak = effects.mRainStreaks[i];
        // Update has to keep positions wrapped. Left to grow, 3.6 million ticks of 14 pixels reach
        // about 50 million, where neighbouring floats are 4 apart and a one-tick step is lost.
        EXPECT_GE(streak.mX, 0);
        EXPECT_LT(streak.mX, 1380);
        EXPECT_GE(streak.mY, 0);
        EXPECT_LT(streak.mY, 900);
        // Adding the height before fmod undoes a wrap: from 895 to 9 is -886, and -886 + 900 = 14.
        EXPECT_NEAR(std::fmod(streak.mY - before[i].mY + 900, 900.0f), streak.mSpeed * 14, 1e-3) << i;
        EXPECT_NEAR(std::fmod(streak.mX - before[i].mX + 1380, 1380.0f), streak.mSpeed * 4, 1e-3) << i;
    }
    for (std::size_t i = 0; i < puffsBefore.size(); ++i)
        EXPECT_NEAR(std::fmod(effects.mCloudPuffs[i].mX - puffsBefore[i].mX + 2280, 2280.0f), 0.5f, 1e-3)
            << i;
}

TEST(EffectSystemClouds, The2DBandIsDrawnTwiceSideBySide)
{
    RainRig r(false, 1024, 768);
    r.g.Translate(-100, -100);
    r.rig.effects->DrawRain(&r.g, 0, 1, 10, true);
    ASSERT_EQ(r.canvas.stretches.size(), 2u);
    // The band starts at 300, and the copy at 300 - 1024 = -724 fills the gap on its left.
    EXPECT_EQ(r.canvas.stretches[0].dest, Rect(300, 0, 1024, 400));
    EXPECT_EQ(r.canvas.stretches[1].dest, Rect(-724, 0, 1024, 400));
    EXPECT_EQ(r.canvas.stretches[0].color, Color(100, 100, 100, 200));
    EXPECT_EQ(r.canvas.stretches[0].picture, r.rig.effects->mCloudImage.get());
    EXPECT_TRUE(r.canvas.triangleCalls.empty());
}

TEST(EffectSystemClouds, ANegativeScrollLeavesNoGapInThe2DBand)
{
    RainRig r(false, 1024, 768);
    r.g.Translate(-100, -100);
    // o = -976: the copies start at 48 and -976, covering the whole width.
    r.rig.effects->DrawRain(&r.g, -2000, 1, 0, true);
    ASSERT_EQ(r.canvas.stretches.size(), 2u);
    // A negative offset needs its partner on the right, -976 + 1024 = 48. One on the left would
    // leave x = 48 to 1023 empty.
    EXPECT_EQ(r.canvas.stretches[0].dest.mX, 48);
    EXPECT_EQ(r.canvas.stretches[1].dest.mX, -976);
}

TEST(EffectSystemClouds, Without2DCloudPictureOnlyTheStreaksAreDrawn)
{
    RainRig r(false);
    r.rig.effects->mCloudImage.reset();
    r.rig.effects->DrawRain(&r.g, 0, 1, 0, true);
    EXPECT_EQ(r.canvas.lines.size(), 100u);
    EXPECT_TRUE(r.canvas.stretches.empty());
}

TEST(EffectSystemClouds, The3DPuffsAreFortyTrianglesInOneCall)
{
    RainRig r(true);
    EffectSystem& effects = *r.rig.effects;
    // Position, rotation in degrees, spin and side length; a side of 500 puts the corners 250 from
    // the centre.
    for (CloudPuff& puff : effects.mCloudPuffs)
        puff = CloudPuff{100, 50, 0, 0, 500};
    effects.mCloudPuffs[1] = CloudPuff{0, 100, 90, 0, 500};
    r.g.Translate(-100, -100);
    effects.DrawRain(&r.g, 0, 0.5f, 0, true);
    ASSERT_EQ(r.canvas.triangleCalls.size(), 1u);
    const auto& call = r.canvas.triangleCalls[0];
    EXPECT_EQ(call.picture, effects.mSmokeImage.get());
    // 20 puffs, two triangles each, three corners per triangle.
    ASSERT_EQ(call.vertices.size(), 120u);
    for (const TriVertex& v : call.vertices)
        EXPECT_EQ(v.color, 0x23C8C8C8u);
    // Puff 0 unturned at (100, 50): corners 1-2-3, then 1-3-4, with the square's texture.
    const float expected[6][4] = {{-150, -200, 0, 0}, {350, -200, 1, 0}, {350, 300, 1, 1},
                                  {-150, -200, 0, 0}, {350, 300, 1, 1},  {-150, 300, 0, 1}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(call.vertices[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(call.vertices[i].y, expected[i][1]) << i;
        EXPECT_EQ(call.vertices[i].u, expected[i][2]) << i;
        EXPECT_EQ(call.vertices[i].v, expected[i][3]) << i;
    }
    // Puff 1 turned by 90 degrees at (0, 100): its first corner (-250, -250) lands at (-250, 350).
    EXPECT_NEAR(call.vertices[6].x, -250, 1e-3);
    // Each puff takes six vertices, so index 6 starts puff 1. The corner's offset turns from
    // (-250, -250) to (-250, 250), counter-clockwise on the screen.
    EXPECT_NEAR(call.vertices[6].y, 350, 1e-3);
}

TEST(EffectSystemClouds, PuffsDriftFiftyPixelsPerSecondAndTurnAtTheirSpin)
{
    for (bool is3D : {true, false})
    {
        EffectRig rig(is3D);
        EffectSystem& effects = *rig.effects;
        for (CloudPuff& puff : effects.mCloudPuffs)
            puff = CloudPuff{100, 0, 90, 20, 500};
        // One second: x becomes 100 + 50 = 150, and the spin is subtracted, 90 - 20 = 70. In 2D
        // the puffs from index 10 on stay still.
        effects.Update(100, false);
        const std::size_t moving = is3D ? 20 : 10;
        for (std::size_t i = 0; i < effects.mCloudPuffs.size(); ++i)
        {
            const CloudPuff& puff = effects.mCloudPuffs[i];
            EXPECT_FLOAT_EQ(puff.mX, i < moving ? 150 : 100) << i;
            EXPECT_FLOAT_EQ(puff.mRotation, i < moving ? 70 : 90) << i;
        }
    }
}

} // namespace
