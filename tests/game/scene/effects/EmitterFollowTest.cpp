/*
 * Checks that the particle emitters of rain and area smoke move with the scene object that owns
 * them. The fixture builds a scene, Update carries the object's state over to its emitters, and
 * the results are compared with values worked out by hand. An object's position is its centre, so
 * its edges lie half a frame height above and below it once the scene's origin is added.
 */
#include "EffectFixtures.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace Tesk;
using EffectTest::MakeApp;
using EffectTest::MakeScene;

// Rain falls from the top edge of its object and splashes at its bottom edge, wherever the object
// and the scene's origin are; only a 3D display rains.
TEST(EmitterFollow, RainAndSplashFollowTheirObject)
{
    auto app = MakeApp(true, 1280, 800);
    auto scene = MakeScene({{"EFFECT_RAINFALL", {0, 0, 40, 60}, 300, 200}}, app.get());
    SceneObject& rain = *scene->mObjects[0];
    ASSERT_EQ(rain.mKind, KIND_RAINFALL);
    scene->mOriginX = 10;
    scene->mOriginY = 20;
    scene->mTime = 1;
    scene->Update(1);
    EXPECT_FLOAT_EQ(rain.mEmitter->mAlpha, 100);
    EXPECT_FLOAT_EQ(rain.mEmitter->mX, 310);
    // Centre 200 plus origin 20 minus half the 60 pixel height gives 190; the splash adds that
    // half instead and gets 250.
    EXPECT_FLOAT_EQ(rain.mEmitter->mY, 190);
    EXPECT_FLOAT_EQ(rain.mEmitter->mJitterX, 40 * std::fabs(std::sin(1.0f)));
    EXPECT_FLOAT_EQ(rain.mSplashEmitter->mAlpha, 15);
    EXPECT_FLOAT_EQ(rain.mSplashEmitter->mX, 310);
    EXPECT_FLOAT_EQ(rain.mSplashEmitter->mY, 250);

    rain.mX = 500;
    rain.mY = 101;
    rain.mAlpha = 51;
    scene->Update(1);
    // 51 / 255 x 100 = 20.
    EXPECT_FLOAT_EQ(rain.mEmitter->mAlpha, 20);
    EXPECT_FLOAT_EQ(rain.mEmitter->mX, 510);
    EXPECT_FLOAT_EQ(rain.mEmitter->mY, 91);
    EXPECT_FLOAT_EQ(rain.mSplashEmitter->mAlpha, 20 * 0.15f);
    EXPECT_FLOAT_EQ(rain.mSplashEmitter->mY, 151);
}

TEST(EmitterFollow, RainStaysPutWithoutA3DDisplay)
{
    auto app = MakeApp(false, 1280, 800);
    auto scene = MakeScene({{"EFFECT_RAINFALL", {0, 0, 40, 60}, 300, 200}}, app.get());
    SceneObject& rain = *scene->mObjects[0];
    float x = rain.mEmitter->mX;
    float splashY = rain.mSplashEmitter->mY;
    rain.mX = 500;
    scene->Update(1);
    EXPECT_EQ(rain.mEmitter->mX, x);
    EXPECT_EQ(rain.mSplashEmitter->mY, splashY);
}

TEST(EmitterFollow, AreaSmokeRisesFromTheBottomEdgeWithAnAlphaByItsWidth)
{
    struct Case
    {
        std::int16_t width;
        float alpha;
        float jitter;
        float halfAlpha;
    };
    // alpha = width x alpha / 255 x 0.25, at most 100; jitter a third of the width.
    for (Case c : {Case{40, 10, 13, 5}, Case{600, 100, 200, 75}})
    {
        // No app is passed, so the smoke, unlike the rain, follows without a 3D display.
        auto scene = MakeScene({{"EFFECT_AREASMOKE", {0, 0, c.width, 60}, 300, 200}}, nullptr);
        SceneObject& smoke = *scene->mObjects[0];
        ASSERT_EQ(smoke.mKind, KIND_AREASMOKE);
        scene->mOriginX = 10;
        scene->mOriginY = 20;
        scene->Update(1);
        EXPECT_FLOAT_EQ(smoke.mEmitter->mAlpha, c.alpha) << c.width;
        EXPECT_FLOAT_EQ(smoke.mEmitter->mX, 310);
        EXPECT_FLOAT_EQ(smoke.mEmitter->mY, 250);
        EXPECT_FLOAT_EQ(smoke.mEmitter->mJitterX, c.jitter);

        smoke.mY = 400;
        smoke.mAlpha = 127.5f;
        scene->Update(1);
        EXPECT_FLOAT_EQ(smoke.mEmitter->mY, 450);
        // The cap comes after the object's alpha: 600 x 0.5 x 0.25 = 75, not half of the capped
        // 100.
        EXPECT_FLOAT_EQ(smoke.mEmitter->mAlpha, c.halfAlpha) << c.width;
    }
}
