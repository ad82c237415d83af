/*
 * Draws whole frames through the scene's Draw and checks that each effect takes the place of the
 * plain sprite. Kinds come from the object names, and the tests stop early if a name gives another
 * kind. Drawing several frames in a row shows that hiding an object or changing its alpha lasts
 * for one draw only.
 */
#include "EffectFixtures.h"
#include "ResourceIds.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Tesk;
using EffectTest::Canvas;
using EffectTest::ColumnColour;
using EffectTest::MakeApp;
using EffectTest::MakeImage;
using EffectTest::MakeScene;
using EffectTest::RowColour;
using EffectTest::SameColour;

namespace
{

// Through the scene's own drawing: the effect replaces the plain sprite for one draw only.
TEST(SceneDrawEffects, AWaterBandReplacesItsSpriteAndIsShownAgainAfterwards)
{
    auto app = MakeApp(true, 40, 220);
    auto scene = MakeScene({{"EFFECT_WATER", {0, 0, 10, 100}, 20, 60}}, app.get());
    scene->mSheet = EffectTest::RowCodedSheet(10, 100);
    scene->mImagesPending = 0;
    SceneObject& band = *scene->mObjects[0];
    ASSERT_EQ(band.mKind, KIND_WATER);
    scene->mWaveSpeed = 0.5f;
    scene->mTime = std::numbers::pi_v<float> / 4;
    scene->mWaveFrequency = 0;
    scene->mWaveAmplitude = 5.05f;
    for (int frame = 0; frame < 2; ++frame)
    {
        Canvas canvas(40, 220);
        scene->Draw(canvas.g.get(), 0);
        // The plain sprite would show row 55 here.
        EXPECT_TRUE(SameColour(canvas.At(20, 65), RowColour(58)));
        EXPECT_TRUE(SameColour(canvas.At(20, 109), RowColour(95)));
        EXPECT_FALSE(band.mHidden);
    }
}

TEST(SceneDrawEffects, AGlowWithoutA3DDisplayStaysInvisibleFrameAfterFrame)
{
    auto app = MakeApp(false, 32, 32);
    auto scene = MakeScene({{"EFFECT_GLOW", {0, 0, 8, 8}, 16, 16}}, app.get());
    scene->mSheet = MakeImage(8, 8, 0xFF00FF00);
    scene->mImagesPending = 0;
    SceneObject& glow = *scene->mObjects[0];
    ASSERT_EQ(glow.mKind, KIND_FLARE);
    // The alpha is back at 255 after each frame, so each new frame has to make the glow invisible
    // again.
    for (int frame = 0; frame < 3; ++frame)
    {
        Canvas canvas(32, 32);
        scene->Draw(canvas.g.get(), 0);
        EXPECT_EQ(canvas.At(16, 16), 0u);
        EXPECT_EQ(glow.mAlpha, 255);
    }
}

TEST(SceneDrawEffects, AFlameDrawsTheStripInsteadOfItsSprite)
{
    // One colour throughout, so the result does not depend on which part of the strip is drawn.
    auto strip = MakeImage(33 * 60, 120, 0xFFE08020);
    IMAGE_FLAME = strip.get();
    auto scene = MakeScene({{"EFFECT_FLAME", {0, 0, 60, 120}, 100, 80}}, nullptr);
    scene->mSheet = MakeImage(60, 120, 0xFF0000FF);
    scene->mImagesPending = 0;
    SceneObject& flame = *scene->mObjects[0];
    ASSERT_EQ(flame.mKind, KIND_FIRE);
    Canvas canvas(200, 200);
    scene->Draw(canvas.g.get(), 0);
    // The global does not own the image. It is cleared before the strip is destroyed, so no later
    // test finds a dangling pointer.
    IMAGE_FLAME = nullptr;
    EXPECT_TRUE(SameColour(canvas.At(100, 100), 0xFFE08020));
    // The sprite's own place starts 12 rows higher; nothing of the sheet is drawn there.
    EXPECT_EQ(canvas.At(100, 25), 0u);
    EXPECT_FALSE(flame.mHidden);
}

TEST(SceneDrawEffects, AFogStripCoversTwoWidthsFromTheLeftEdge)
{
    auto scene = MakeScene({{"EFFECT_FOG", {0, 0, 40, 10}, 300, 5}}, nullptr);
    scene->mSheet = EffectTest::ColumnCodedSheet(40, 10);
    scene->mImagesPending = 0;
    ASSERT_EQ(scene->mObjects[0]->mKind, KIND_FOG);
    scene->mTime = 1;
    Canvas canvas(100, 20);
    scene->Draw(canvas.g.get(), 0);
    for (int x = 0; x < 65; ++x)
        EXPECT_TRUE(SameColour(canvas.At(x, 5), ColumnColour((x + 15) % 40))) << x;
    EXPECT_EQ(canvas.At(65, 5), 0u);
}

} // namespace
