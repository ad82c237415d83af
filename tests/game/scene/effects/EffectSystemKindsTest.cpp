/*
 * Checks how a scene treats its effect objects when no effect system has been lent to it. Each
 * test builds a scene in memory, calls the scene's draw or post-draw step directly, and then looks
 * at the hidden flag, a canvas pixel or the state of the random generator.
 */
#include "ClassicRandom.h"
#include "EffectFixtures.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

using namespace Tesk;
using EffectTest::Canvas;
using EffectTest::MakeApp;
using EffectTest::MakeImage;
using EffectTest::MakeScene;

namespace
{

constexpr std::uint32_t kPlaster = 0xFFD0C0A0;

// Without an effect system the kinds drawn through it only replace their sprite.
TEST(EffectSystemKinds, StuccoAtAnyStageOnlyHidesItsSprite)
{
    // The stages cover the start, the middle, the exact end and a value past the end.
    for (float stage : {0.0f, 0.5f, 1.0f, 1.5f})
    {
        auto scene = MakeScene({{"EFFECT_STUCCO", {0, 0, 8, 8}, 16, 16}}, nullptr);
        scene->mSheet = MakeImage(8, 8, kPlaster);
        SceneObject& stucco = *scene->mObjects[0];
        ASSERT_EQ(stucco.mKind, KIND_STUCCO);
        stucco.mEffectParam = stage;
        Canvas canvas(32, 32);
        scene->DrawObjectEffect(canvas.g.get(), &stucco, 1, 0);
        EXPECT_TRUE(stucco.mHidden) << stage;
        // The canvas starts at 0 and the object stands at (16, 16), so a drawn plaster sprite
        // would show here.
        EXPECT_EQ(canvas.At(16, 16), 0u) << stage;
        scene->PostDrawObject(canvas.g.get(), &stucco, 1, nullptr);
        EXPECT_FALSE(stucco.mHidden) << stage;
    }
}

TEST(EffectSystemKinds, HeavyRainDrawsNoRandomNumbersForGlints)
{
    auto app = MakeApp(true, 64, 64);
    auto scene =
        MakeScene({{"#z1ROOF", {0, 0, 8, 8}, 16, 16}, {"EFFECT_WATER", {0, 0, 8, 8}, 40, 40}}, app.get());
    scene->mSheet = MakeImage(8, 8, kPlaster);
    scene->mRain = 1;
    // Full rain and this layer make the roof a glint candidate; what is absent is the effect
    // system.
    scene->mObjects[0]->mZLayer = 1;
    Canvas canvas(64, 64);
    // The first number after seed 5 is noted and the seed set again. If the post-draw calls took a
    // number, the final ClassicRand would return a later one.
    SeedClassicRand(5);
    int expected = ClassicRand();
    SeedClassicRand(5);
    for (const auto& object : scene->mObjects)
        scene->PostDrawObject(canvas.g.get(), object.get(), 1, nullptr);
    EXPECT_EQ(ClassicRand(), expected);
}

TEST(EffectSystemKinds, RainfallIsHiddenIn2DAnd3D)
{
    for (bool display3D : {false, true})
    {
        auto app = MakeApp(display3D, 64, 64);
        auto scene = MakeScene({{"EFFECT_RAINFALL", {0, 0, 8, 8}, 16, 16}}, app.get());
        scene->mSheet = MakeImage(8, 8, kPlaster);
        SceneObject& rain = *scene->mObjects[0];
        ASSERT_EQ(rain.mKind, KIND_RAINFALL);
        Canvas canvas(32, 32);
        // The drawing context has its own 3D flag, so it is set to match the display of the
        // application.
        canvas.g->mIs3D = display3D;
        scene->DrawObjectEffect(canvas.g.get(), &rain, 1, 0);
        EXPECT_TRUE(rain.mHidden);
        EXPECT_EQ(canvas.At(16, 16), 0u);
    }
}

} // namespace
