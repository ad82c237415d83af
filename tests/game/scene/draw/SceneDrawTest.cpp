/*
 * Checks where, in which pass and in which order a scene draws its objects, background, sparkles
 * and particles. A small fixture supplies a red and a green frame, and the tests read the result
 * back from a black canvas by bounds, counts and single pixels. Most expected values are written
 * as sums of origin, position, layer offset and half the frame size. Canvases keep what was drawn
 * on them, so a second draw that is to be measured alone gets a new one.
 */
#include "DrawFixtures.h"
#include "DrawMode.h"
#include "KivFile.h"
#include "ResourceIds.h"

#include <gtest/gtest.h>

using namespace Tesk;
using DrawTest::Canvas;
using DrawTest::ColourNear;

namespace
{

constexpr std::uint32_t kSceneRed = 0xFFFF0000;
constexpr std::uint32_t kOpaqueGreen = 0xFF00FF00;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

// Frame 0: a 10 x 20 red block; frame 1: a 6 x 6 green block. Names "red" and "green".
struct TwoFrameScene
{
    std::unique_ptr<KivFile> scene;
    std::unique_ptr<MemoryImage> sheet = DrawTest::MakeImage(64, 64);

    explicit TwoFrameScene(const std::vector<SceneObjectRecord>& objects)
    {
        KivFileWriter writer;
        writer.AddFrameRect({0, 0, 10, 20});
        writer.AddFrameRect({20, 0, 26, 6});
        writer.AddName("red", {0});
        writer.AddName("green", {1});
        for (const SceneObjectRecord& object : objects)
            writer.AddObject(object);
        scene = DrawTest::LoadScene(writer);
        DrawTest::Fill(*sheet, 0, 0, 10, 20, kSceneRed);
        DrawTest::Fill(*sheet, 20, 0, 6, 6, kOpaqueGreen);
        // The sheet moves into the scene, so the fixture's own pointer is null from here on.
        scene->mSheet = std::move(sheet);
    }
};

TEST(SceneDraw, ObjectIsCentredOnItsPositionPlusOriginAndLayerOffset)
{
    TwoFrameScene fixture({{.x = 100, .y = 50, .nameId = 0}});
    KivFile& scene = *fixture.scene;
    scene.mOriginX = 200;
    scene.mOriginY = 100;
    scene.mLayerOffsets[1] = 7;
    Canvas canvas;
    scene.Draw(&canvas.g, 0);
    EXPECT_EQ(canvas.LitBounds(), Rect(200 + 100 - 5 + 7, 100 + 50 - 10, 10, 20));
    // (302, 140) is the top left pixel of the block, so an error of one pixel to the right or down
    // would miss it.
    EXPECT_TRUE(ColourNear(canvas.At(302, 140), kSceneRed));

    // Halves of odd sizes are integer halves; positions are truncated.
    scene.mObjects[0]->mX = 100.75f;
    scene.mObjects[0]->mFrame = 1;
    Canvas second;
    scene.Draw(&second.g, 0);
    EXPECT_EQ(second.LitBounds(), Rect(200 + 100 - 3 + 7, 100 + 50 - 3, 6, 6));
}

TEST(SceneDraw, PassZeroDrawsGroundedObjectsAndPassOneOnlyFlyingOnes)
{
    TwoFrameScene fixture({{.x = 100, .y = 50, .nameId = 0}, {.x = 300, .y = 50, .nameId = 1}});
    KivFile& scene = *fixture.scene;
    // Having a flight path is all that makes an object flying.
    scene.mObjects[1]->mFlightPath = std::make_unique<BSplineCurve>();

    Canvas pass0;
    scene.Draw(&pass0.g, 0);
    EXPECT_EQ(pass0.LitBounds(), Rect(95, 40, 10, 20));

    Canvas pass1;
    scene.Draw(&pass1.g, 1);
    EXPECT_EQ(pass1.LitBounds(), Rect(297, 47, 6, 6));
}

TEST(SceneDraw, HiddenInvisibleAndTransparentObjectsAreNotDrawn)
{
    struct Case
    {
        const char* what;
        void (*change)(SceneObject&);
    };
    const Case cases[] = {
        {"hidden", [](SceneObject& o) { o.mHidden = 1; }},
        {"invisible", [](SceneObject& o) { o.mInvisible = 1; }},
        {"alpha 0", [](SceneObject& o) { o.mAlpha = 0; }},
        {"negative alpha", [](SceneObject& o) { o.mAlpha = -3; }},
        {"no frame", [](SceneObject& o) { o.mFrame = -1; }},
    };
    // Each change gets a new scene, so that it alone accounts for the empty screen.
    for (const Case& c : cases)
    {
        TwoFrameScene fixture({{.x = 100, .y = 50, .nameId = 0}});
        c.change(*fixture.scene->mObjects[0]);
        Canvas canvas;
        fixture.scene->Draw(&canvas.g, 0);
        EXPECT_EQ(canvas.LitBounds(), Rect()) << c.what;
    }
}

TEST(SceneDraw, ObjectsDrawInListOrder)
{
    TwoFrameScene fixture({{.x = 100, .y = 50, .nameId = 0}, {.x = 100, .y = 50, .nameId = 1}});
    Canvas canvas;
    fixture.scene->Draw(&canvas.g, 0);
    // The green block covers only the middle of the red one, rows 47 to 52, so (100, 50) shows
    // which was drawn last and (100, 42) that the red one was drawn at all.
    EXPECT_TRUE(ColourNear(canvas.At(100, 50), kOpaqueGreen));
    EXPECT_TRUE(ColourNear(canvas.At(100, 42), kSceneRed));

    // The front is the end of the drawing order: object 0 is now drawn last and covers the green
    // block.
    fixture.scene->BringObjectToFront(0);
    Canvas swapped;
    fixture.scene->Draw(&swapped.g, 0);
    EXPECT_TRUE(ColourNear(swapped.At(100, 50), kSceneRed));
}

TEST(SceneDraw, BackgroundTakesSceneAlphaAndClipsTheObjects)
{
    TwoFrameScene fixture({{.x = 10, .y = 10, .nameId = 0}, {.x = 60, .y = 10, .nameId = 0}});
    KivFile& scene = *fixture.scene;
    auto background = DrawTest::MakeImage(50, 30);
    DrawTest::Fill(*background, 0, 0, 50, 30, 0xFF0000FF);
    scene.mBackground = std::move(background);
    scene.mOriginX = 100;
    scene.mOriginY = 200;
    scene.mAlpha = 128;
    Canvas canvas;
    scene.Draw(&canvas.g, 0);
    // Half blue over black; the object at x 60 lies outside the background and is clipped.
    std::uint32_t blue = canvas.At(140, 225);
    EXPECT_EQ(blue >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>(blue & 0xFF), 128, 2);
    // The background spans x 100 to 149, and the second object would cover 155 to 164.
    EXPECT_EQ(canvas.CountLit(155, 200, 20, 30), 0);
    EXPECT_EQ(canvas.CountLit(0, 0, 100, 800), 0);
    // The object takes alpha 255 x 128 / 256 over the half blue.
    EXPECT_TRUE(ColourNear(canvas.At(110, 210), 0xFF7F0040));

    // Without the background switch only the clip remains.
    scene.mDrawBackground = 0;
    Canvas bare;
    scene.Draw(&bare.g, 0);
    EXPECT_EQ(bare.At(140, 225), kOpaqueBlack);
    EXPECT_EQ(bare.CountLit(155, 200, 20, 30), 0);
    // Pass 1 never draws the background.
    scene.mDrawBackground = 1;
    Canvas pass1;
    scene.Draw(&pass1.g, 1);
    EXPECT_EQ(pass1.LitBounds(), Rect());
}

TEST(SceneDraw, ClipEndsAsTheWholeScreen)
{
    TwoFrameScene fixture({});
    fixture.scene->mBackground = DrawTest::MakeImage(10, 10);
    Canvas canvas;
    fixture.scene->Draw(&canvas.g, 0);
    // The clip was 10 x 10 during the draw; if it stayed, whatever is drawn next into the same
    // Graphics would be cut off.
    EXPECT_EQ(canvas.g.mClipRect, Rect(0, 0, DrawTest::kScreenWidth, DrawTest::kScreenHeight));
}

TEST(SceneDraw, NullGraphicsOnlyLoadsPictures)
{
    TwoFrameScene fixture({{.x = 100, .y = 50, .nameId = 0}});
    // LoadScene cleared the flag, so it is set again to give the draw something to do.
    fixture.scene->mImagesPending = 1;
    fixture.scene->Draw(nullptr, 0);
    EXPECT_FALSE(fixture.scene->mImagesPending);
}

class Sparkle : public ::testing::Test
{
protected:
    std::unique_ptr<MemoryImage> mFireworks = DrawTest::MakeImage(8, 8);
    // Taken when the fixture is built, before SetUp replaces the global; TearDown restores it
    // while mFireworks is still alive.
    Image* mPrevious = IMAGE_FIREWORKS;

    void SetUp() override
    {
        DrawTest::Fill(*mFireworks, 0, 0, 8, 8, 0xFFFFFFFF);
        IMAGE_FIREWORKS = mFireworks.get();
    }
    void TearDown() override { IMAGE_FIREWORKS = mPrevious; }
};

TEST_F(Sparkle, BlinkingObjectGetsAStretchedSparkleSizedBySinOfItsPhase)
{
    TwoFrameScene fixture({{.x = 400, .y = 300, .nameId = 1}});
    KivFile& scene = *fixture.scene;
    SceneObject& object = *scene.mObjects[0];
    object.mBlink = 1;
    object.mSparklePhase = 0.25f;
    scene.mOriginX = 10;
    Canvas canvas;
    scene.Draw(&canvas.g, 0);
    // e = 64 at phase 0.25: a 64 x 64 white square centred on the object.
    EXPECT_EQ(canvas.LitBounds(), Rect(410 - 32, 300 - 32, 64, 64));
    EXPECT_TRUE(ColourNear(canvas.At(410, 300), 0xFFFFFFFFu));

    // The size follows 64 x sin(2 pi x phase): phase 1/12 is 30 degrees, whose sine is 0.5, hence
    // 32.
    object.mSparklePhase = 1.0f / 12;
    Canvas smaller;
    scene.Draw(&smaller.g, 0);
    EXPECT_EQ(smaller.LitBounds(), Rect(410 - 16, 300 - 16, 32, 32));
}

TEST_F(Sparkle, NoSparkleWhenHiddenFadingPassiveLatePhaseOrSwitchedOff)
{
    struct Case
    {
        const char* what;
        void (*change)(KivFile&, SceneObject&);
    };
    const Case cases[] = {
        {"phase 0.5", [](KivFile&, SceneObject& o) { o.mSparklePhase = 0.5f; }},
        {"fading out", [](KivFile&, SceneObject& o) { o.mFlags |= 0x20; }},
        {"passive", [](KivFile&, SceneObject& o) { o.mFlags |= 0x02; }},
        {"hidden", [](KivFile&, SceneObject& o) { o.mHidden = 1; }},
        {"alpha 0", [](KivFile&, SceneObject& o) { o.mAlpha = 0; }},
        {"no blink", [](KivFile&, SceneObject& o) { o.mBlink = 0; }},
        {"sparkles hidden", [](KivFile& s, SceneObject&) { s.mHideSparkles = 1; }},
    };
    for (const Case& c : cases)
    {
        TwoFrameScene fixture({{.x = 400, .y = 300, .nameId = 1}});
        SceneObject& object = *fixture.scene->mObjects[0];
        // This starting state would give the full 64 x 64 sparkle, so each case shows that its one
        // change is enough to stop it.
        object.mBlink = 1;
        object.mSparklePhase = 0.25f;
        c.change(*fixture.scene, object);
        Canvas canvas;
        fixture.scene->Draw(&canvas.g, 0);
        // 36 is the 6 x 6 block alone; a sparkle would light far more of the 80 x 80 area. Hidden
        // or fully transparent objects lose the block too.
        EXPECT_EQ(canvas.CountLit(360, 260, 80, 80), object.mAlpha > 0 && !object.mHidden ? 36 : 0) << c.what;
    }
}

TEST_F(Sparkle, SceneParticlesDrawAdditivelyInPassZeroInsideTheBackgroundAndOverlayOnesInPassOne)
{
    TwoFrameScene fixture({});
    KivFile& scene = *fixture.scene;
    // Transparent, so it leaves the grey visible and serves only as a clip of 100 x 100.
    scene.mBackground = DrawTest::MakeImage(100, 100);
    for (auto* emitter : {&scene.mEmitter, &scene.mOverlayEmitter})
    {
        *emitter = std::make_unique<ParticleEmitter>();
        (*emitter)->Init(0, 0, 0, 0, 0, 50, 0, false, 0, false, 150, 0, 0);
    }
    Particle particle;
    particle.mX = 50, particle.mY = 50;
    scene.mEmitter->AddParticle(particle);
    particle.mX = 300, particle.mY = 300;
    scene.mEmitter->AddParticle(particle);
    particle.mX = 400, particle.mY = 400;
    scene.mOverlayEmitter->AddParticle(particle);

    Canvas pass0;
    // Over black, adding and normal blending would look the same. Over grey 0x20 adding gives 32 +
    // 150 = 182, or 0xB6, while normal blending would give about 163.
    DrawTest::Fill(*pass0.image, 0, 0, 600, 600, 0xFF202020);
    scene.Draw(&pass0.g, 0);
    // White at alpha 150 added to dark grey; the particle outside the background is clipped.
    EXPECT_TRUE(ColourNear(pass0.At(50, 50), 0xFFB6B6B6, 3));
    EXPECT_TRUE(ColourNear(pass0.At(300, 300), 0xFF202020, 0));
    EXPECT_TRUE(ColourNear(pass0.At(400, 400), 0xFF202020, 0));
    // The additive mode must not leak into what is drawn after the scene.
    EXPECT_EQ(pass0.g.GetDrawMode(), DRAWMODE_NORMAL);

    Canvas pass1;
    scene.Draw(&pass1.g, 1);
    // The overlay particle lies outside the background and still appears whole, so the
    // background's clip does not apply to it. The other emitter's particles are absent in this
    // pass.
    EXPECT_EQ(pass1.LitBounds(), Rect(400 - 4, 400 - 4, 8, 8));
    EXPECT_TRUE(ColourNear(pass1.At(400, 400), 0xFF969696, 3));
}

} // namespace
