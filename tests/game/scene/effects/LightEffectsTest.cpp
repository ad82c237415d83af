/*
 * Checks how a scene draws its lights, its darkness and the rain over its clouds. Most tests call
 * DrawObjectEffect, which sets an object's alpha and scale or paints in the object's place, and
 * then PostDrawObject, which undoes that change or paints over the result. Between the two calls
 * comes the object's own draw, which is left out while the effect keeps the object hidden. The
 * tests read the object's fields between these steps and look at canvas pixels next to the edges
 * where painting has to stop.
 */
#include "EffectFixtures.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Tesk;
using EffectTest::Canvas;
using EffectTest::MakeApp;
using EffectTest::MakeImage;
using EffectTest::MakeScene;

namespace
{

// Opaque, so a glow drawn with any real alpha would change the canvas from its empty value 0.
constexpr std::uint32_t kGreen = 0xFF00FF00;

// Holds one glowing object at the middle of a 32 x 32 canvas. The sprite is 8 x 8 and centred on
// its position, so it covers pixels 12 to 19 both ways and (16, 16) lies well inside it.
struct GlowStage
{
    // Declared before the scene, which is built with a pointer to it: members are initialised in
    // this order and destroyed in reverse, so the app outlives the scene.
    std::unique_ptr<TeskAppBase> app;
    std::unique_ptr<KivFile> scene;
    Canvas canvas{32, 32};

    // display3D describes the app's display, which is separate from the mIs3D flag of the drawing
    // context.
    explicit GlowStage(bool display3D)
        : app(MakeApp(display3D, 32, 32)),
          scene(MakeScene({{"EFFECT_GLOW", {0, 0, 8, 8}, 16, 16}}, app.get()))
    {
        scene->mSheet = MakeImage(8, 8, kGreen);
        // Differs from both 0 and 255, so a test can tell this light from an invisible and from a
        // fully opaque glow.
        scene->mGodRaysLight = 120;
        Obj().mKind = KIND_FLARE;
        // Not 100, so that reading 100 later proves the effect has reset the scale.
        Obj().mScale = 150;
    }
    SceneObject& Obj() { return *scene->mObjects[0]; }

    // The scene's drawing sequence for one object.
    void DrawOnce()
    {
        // Has to come first, because it sets the alpha that the draw below uses and decides
        // whether the object is hidden.
        scene->DrawObjectEffect(canvas.g.get(), &Obj(), 1, 0);
        if (!Obj().mHidden)
            Obj().Draw(canvas.g.get(), scene->mSheet.get(), scene.get());
        // Runs for hidden objects too, since this call is also what makes them visible again.
        scene->PostDrawObject(canvas.g.get(), &Obj(), 1, nullptr);
    }
};

TEST(Glow, WithoutA3DDisplayDrawsWithAlphaZeroThenIsOpaqueAgain)
{
    GlowStage stage(false);
    // Even a drawing context that draws in 3D does not light the glow: the display decides.
    stage.canvas.g->mIs3D = true;
    stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
    EXPECT_EQ(stage.Obj().mAlpha, 0);
    EXPECT_EQ(stage.Obj().mScale, 100);
    stage.scene->PostDrawObject(stage.canvas.g.get(), &stage.Obj(), 1, nullptr);
    EXPECT_EQ(stage.Obj().mAlpha, 255);

    stage.DrawOnce();
    EXPECT_EQ(stage.canvas.At(16, 16), 0u);
    EXPECT_EQ(stage.Obj().mAlpha, 255);
}

TEST(Glow, A3DDisplayTakesTheGodRaysLight)
{
    GlowStage stage(true);
    stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
    EXPECT_EQ(stage.Obj().mAlpha, 120);
    EXPECT_EQ(stage.Obj().mScale, 100);
}

TEST(Glow, FullRainOnAScrollingSceneMakesItInvisibleEvenIn3D)
{
    GlowStage stage(true);
    // Both settings are needed: the rain dims the glow only when the scene scrolls. Full rain
    // leaves a share of 1 - 1 = 0 of the light.
    stage.scene->mScrolls = 1;
    stage.scene->mRain = 1;
    stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
    EXPECT_EQ(stage.Obj().mAlpha, 0);
    stage.scene->PostDrawObject(stage.canvas.g.get(), &stage.Obj(), 1, nullptr);
    // The alpha goes back to 255, not to the light level of 120.
    EXPECT_EQ(stage.Obj().mAlpha, 255);

    stage.DrawOnce();
    EXPECT_EQ(stage.canvas.At(16, 16), 0u);
}

TEST(Glow, PartialRainScalesTheLightDownTruncated)
{
    GlowStage stage(true);
    stage.scene->mScrolls = 1;
    stage.scene->mRain = 0.3f;
    stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
    // (int)(0.7 x 120) = 84.
    EXPECT_EQ(stage.Obj().mAlpha, 84);

    // Rain on a scene that does not scroll leaves the light alone.
    stage.scene->mScrolls = 0;
    stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
    // No PostDrawObject ran in between, so the alpha was still 84. Getting 120 shows that each
    // call works from the light level and not from the alpha left behind.
    EXPECT_EQ(stage.Obj().mAlpha, 120);
}

TEST(Lamp, AlphaEqualsTheLightLevelAfterEachDraw)
{
    auto scene = MakeScene({{"EFFECT_LAMP", {0, 0, 8, 8}, 16, 16}}, nullptr);
    SceneObject& lamp = *scene->mObjects[0];
    // Stops the test here if the name was not turned into the lamp kind, as the checks below hold
    // for that kind only.
    ASSERT_EQ(lamp.mKind, KIND_LAMP);
    Canvas canvas(32, 32);
    // A negative value marks that no light level has been recorded yet.
    float first = -1;
    bool changed = false;
    for (int frame = 0; frame < 40; ++frame)
    {
        scene->Update(10);
        // Set anew in each frame, because the effect puts it back to 100.
        lamp.mScale = 120;
        scene->DrawObjectEffect(canvas.g.get(), &lamp, 1, 0);
        EXPECT_EQ(lamp.mAlpha, lamp.mSparklePhase);
        EXPECT_EQ(lamp.mScale, 100);
        if (first < 0)
            first = lamp.mSparklePhase;
        // Stays true once any frame differs from the first. Without this check a light level that
        // never moved would pass the test.
        changed = changed || lamp.mSparklePhase != first;
        scene->PostDrawObject(canvas.g.get(), &lamp, 1, nullptr);
        // Unlike the glow, the lamp is not returned to 255 after its draw but keeps its light
        // level as alpha.
        EXPECT_EQ(lamp.mAlpha, lamp.mSparklePhase);
    }
    EXPECT_TRUE(changed);
}

// A hanging light takes its light level as alpha when drawn; starting dark, it would never be
// drawn again.
TEST(HangingLight, ShowsOnceTheSceneRuns)
{
    auto scene = MakeScene({{"EFFECT_HANG_LIGHT", {0, 0, 8, 8}, 16, 16}}, nullptr);
    scene->mSheet = MakeImage(8, 8, 0xFFFF0000);
    SceneObject& light = *scene->mObjects[0];
    ASSERT_EQ(light.mKind, KIND_HANG_LIGHT);
    Canvas canvas(32, 32);
    for (int frame = 0; frame < 20; ++frame)
    {
        scene->Update(1);
        scene->Draw(canvas.g.get(), 0);
    }
    EXPECT_GT(light.mAlpha, 0);
    // Bits 16 to 23 hold red, the only colour in the sheet, so any value above 0 comes from the
    // light.
    EXPECT_GT((canvas.At(16, 16) >> 16) & 0xFF, 0u);
}

// Darkness fills the logical screen (64 x 48 here), not the whole canvas.
struct DarkStage
{
    std::unique_ptr<TeskAppBase> app = MakeApp(false, 64, 48);
    std::unique_ptr<KivFile> scene = MakeScene({{"EFFECT_DARK", {0, 0, 8, 8}, 16, 16}}, app.get());
    // White and larger than the logical screen, so both the darkening and any paint beyond the
    // screen's edge can be seen.
    Canvas canvas{80, 60, 0xFFFFFFFF};

    SceneObject& Obj() { return *scene->mObjects[0]; }
};

TEST(Darkness, FillsTheScreenWithTheDarknessLevel)
{
    DarkStage stage;
    stage.Obj().mKind = KIND_DARK;
    stage.scene->mDarkness = 230;
    stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
    EXPECT_TRUE(stage.Obj().mHidden);
    EXPECT_EQ(stage.canvas.g->GetColor(), Color(0, 0, 0, 230));
    // The first two points are opposite corners of the 64 x 48 screen, the third lies inside it.
    for (auto [x, y] : {std::pair{0, 0}, {63, 47}, {30, 20}})
    {
        std::uint32_t pixel = stage.canvas.At(x, y);
        // White under black at 230/255 keeps about 25/255 of its brightness.
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 25, 2) << x << "," << y;
        EXPECT_NEAR(static_cast<int>(pixel >> 8 & 0xFF), 25, 2) << x << "," << y;
    }
    // The first column to the right of the screen, and below it the first row under the screen,
    // must stay white.
    EXPECT_EQ(stage.canvas.At(64, 10), 0xFFFFFFFFu);
    EXPECT_EQ(stage.canvas.At(10, 48), 0xFFFFFFFFu);
    stage.scene->PostDrawObject(stage.canvas.g.get(), &stage.Obj(), 1, nullptr);
    EXPECT_FALSE(stage.Obj().mHidden);
}

TEST(Darkness, DrawsNothingWhileAnyLightIsOn)
{
    // Pass 0 turns on the flashlight alone and pass 1 the UV lamp alone. The stage is built anew
    // each time, so either light has to be enough by itself.
    for (int light = 0; light < 2; ++light)
    {
        DarkStage stage;
        stage.Obj().mKind = KIND_DARK;
        (light == 0 ? stage.scene->mFlashlightOn : stage.scene->mUvLampOn) = 1;
        stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
        // The object is hidden even though no darkness is painted, so its plain sprite does not
        // appear either.
        EXPECT_TRUE(stage.Obj().mHidden);
        EXPECT_EQ(stage.canvas.At(30, 20), 0xFFFFFFFFu);
        EXPECT_EQ(stage.canvas.At(0, 0), 0xFFFFFFFFu);
    }
}

TEST(CloudVeil, RainGreysTheSkyStripAfterItsDraw)
{
    auto app = MakeApp(false, 64, 48);
    auto scene = MakeScene({{"EFFECT_CLOUD", {0, 0, 8, 10}, 4, 20}}, app.get());
    SceneObject& cloud = *scene->mObjects[0];
    cloud.mKind = KIND_CLOUD;
    Canvas canvas(80, 60, 0xFFFFFFFF);

    // Without rain the call must leave the white canvas as it is.
    scene->PostDrawObject(canvas.g.get(), &cloud, 1, nullptr);
    EXPECT_EQ(canvas.At(10, 20), 0xFFFFFFFFu);

    scene->mRain = 0.5f;
    scene->PostDrawObject(canvas.g.get(), &cloud, 1, nullptr);
    EXPECT_EQ(canvas.g->GetColor(), Color(128, 128, 128, 75));
    // Rows home y - fh/2 = 15 to 24, across the logical screen width.
    EXPECT_NE(canvas.At(0, 15), 0xFFFFFFFFu);
    EXPECT_NE(canvas.At(63, 24), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.At(10, 14), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.At(10, 25), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.At(64, 20), 0xFFFFFFFFu);
    // Grey at 75/255 over white: 255 - 75 x 127 / 255, about 218.
    EXPECT_NEAR(static_cast<int>(canvas.At(10, 20) & 0xFF), 218, 2);
}

} // namespace
