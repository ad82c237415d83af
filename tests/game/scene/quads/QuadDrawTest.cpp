#include "Graphics.h"
#include "QuadFixtures.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Tesk;
using QuadTest::FilledImage;
using QuadTest::PixelAt;
using QuadTest::RecordingImage;
using QuadTest::SceneWithFrames;

namespace
{

constexpr std::uint32_t kBlack = 0xFF000000;

enum DrawFrame
{
    FRAME_SMALL = 0,  // 40 x 20
    FRAME_STRIP = 1,  // 640 x 64
    FRAME_SQUARE = 2, // 512 x 512
    FRAME_WIDE = 3,   // 100 x 30
};

int AlphaOf(const TriVertex& v)
{
    return static_cast<int>(v.color >> 24);
}

class QuadDraw : public ::testing::Test
{
protected:
    std::unique_ptr<KivFile> mScene =
        SceneWithFrames({{0, 0, 40, 20}, {0, 0, 640, 64}, {0, 0, 512, 512}, {0, 0, 100, 30}});
    std::unique_ptr<MemoryImage> mSheet = FilledImage(1024, 1024, 0xFFFFFFFF);
    RecordingImage mDest;
    std::unique_ptr<Graphics> mGraphics;
    SceneObject mObject{mScene.get()};

    void SetUp() override
    {
        mDest.Create(800, 800);
        std::fill(mDest.GetBits(), mDest.GetBits() + 800 * 800, kBlack);
        mDest.NotifyBitsChanged();
        mGraphics = std::make_unique<Graphics>(&mDest);
        mGraphics->mIs3D = true;
        mScene->mParallaxMoving = 0;
        mObject.mFrame = FRAME_SMALL;
        mObject.mX = 100;
        mObject.mY = 50;
    }

    void Draw() { mObject.DrawQuadPath(mGraphics.get(), mSheet.get(), mScene.get()); }

    // A lit object showing frame at (x, y) with the flashlight on at (lightX, lightY).
    void Light(DrawFrame frame, float x, float y, int lightX, int lightY)
    {
        mObject.mKind = KIND_FLASHLIGHT;
        mObject.mFrame = frame;
        mObject.mX = x;
        mObject.mY = y;
        mScene->mFlashlightOn = 1;
        mScene->mLightX = lightX;
        mScene->mLightY = lightY;
    }
};

TEST_F(QuadDraw, PlainObjectDrawsItsQuadAsTwoTrianglesInOneCall)
{
    Draw();
    ASSERT_EQ(mDest.mCalls.size(), 1u);
    const std::vector<TriVertex>& v = mDest.mCalls[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(v[i].x, mObject.mQuad[i].x);
        EXPECT_EQ(v[i].y, mObject.mQuad[i].y);
        EXPECT_EQ(v[i].color, mObject.mQuad[i].color);
    }
    EXPECT_TRUE(mObject.mQuadValid);
    EXPECT_EQ(PixelAt(mDest, 100, 50), 0xFFFEFEFEu);
    EXPECT_EQ(PixelAt(mDest, 130, 50), kBlack);
}

TEST_F(QuadDraw, OutOfDateQuadIsRebuiltAndAValidOneKept)
{
    Draw();
    mObject.mX = 300;
    Draw();
    EXPECT_EQ(mDest.mCalls[1].vertices[0].x, 80) << "a valid quad is drawn as it is";
    mObject.InvalidateQuad();
    Draw();
    EXPECT_EQ(mDest.mCalls[2].vertices[0].x, 280);
}

struct FilterCase
{
    int parallaxMoving;
    float rotation;
    int kind;
    bool linear;
};

class QuadFilter : public QuadDraw, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(QuadFilter, LinearWhileLayersMoveOrWhenTurnedOrCloth)
{
    const FilterCase& c = GetParam();
    mScene->mParallaxMoving = static_cast<std::uint8_t>(c.parallaxMoving);
    mObject.mRotation = c.rotation;
    mObject.mKind = c.kind;
    mGraphics->SetLinearFilter(false);
    Draw();
    ASSERT_EQ(mDest.mCalls.size(), 1u);
    EXPECT_EQ(mDest.mCalls[0].linearFilter, c.linear);
    EXPECT_FALSE(mGraphics->GetLinearFilter()) << "the filter is put back";
}

INSTANTIATE_TEST_SUITE_P(Cases, QuadFilter,
                         ::testing::Values(FilterCase{0, 0, KIND_PLAIN, false},
                                           FilterCase{1, 0, KIND_PLAIN, true},
                                           FilterCase{0, 15, KIND_PLAIN, true},
                                           FilterCase{0, 0, KIND_CLOTH, true},
                                           FilterCase{0, 0, KIND_GRASS, false}));

TEST_F(QuadDraw, SwayingQuadFollowsTheSceneClockOnEveryDraw)
{
    mObject.mKind = KIND_GRASS;
    mScene->mTime = 0;
    Draw();
    mScene->mTime = 1;
    Draw();
    ASSERT_EQ(mDest.mCalls.size(), 2u);
    EXPECT_NEAR(mDest.mCalls[0].vertices[0].x, 80 + 10 * std::sin(0.0f), 1e-3);
    EXPECT_NEAR(mDest.mCalls[1].vertices[0].x, 80 + 10 * std::sin(1.0f), 1e-3);
}

TEST_F(QuadDraw, LitObjectsAreNotDrawnWhileTheirOwnLampIsOff)
{
    mObject.mKind = KIND_FLASHLIGHT;
    mScene->mUvLampOn = 1;
    Draw();
    mObject.mKind = KIND_UV;
    mScene->mUvLampOn = 0;
    mScene->mFlashlightOn = 1;
    Draw();
    EXPECT_TRUE(mDest.mCalls.empty());
    EXPECT_EQ(PixelAt(mDest, 100, 50), kBlack);
}

TEST_F(QuadDraw, SmallLitObjectDrawsItsQuadRebuiltForTheLampsNewPlace)
{
    Light(FRAME_SMALL, 100, 50, 80, 40);
    Draw();
    mScene->mLightX = 120; // no invalidation: the lamp moves on its own
    Draw();
    ASSERT_EQ(mDest.mCalls.size(), 2u);
    ASSERT_EQ(mDest.mCalls[1].vertices.size(), 6u);
    EXPECT_EQ(AlphaOf(mDest.mCalls[0].vertices[0]), 254); // top-left under the lamp
    EXPECT_EQ(AlphaOf(mDest.mCalls[1].vertices[1]), 254); // then top-right
    EXPECT_EQ(AlphaOf(mDest.mCalls[1].vertices[0]), static_cast<int>(254 * (1 - 40.0f / 300)));
}

TEST_F(QuadDraw, TransparentBlackQuadIsNotDrawnOpaque)
{
    // Vertex colour 0 means "no vertex colour" to the triangle blit.
    mObject.mRed = mObject.mGreen = mObject.mBlue = 0;
    mObject.mAlpha = 1; // 1 x 255 / 256 truncates to 0
    mDest.mCalls.clear();
    std::fill(mDest.GetBits(), mDest.GetBits() + 800 * 800, 0xFF808080);
    Draw();
    EXPECT_TRUE(mDest.mCalls.empty());
    EXPECT_EQ(PixelAt(mDest, 100, 50), 0xFF808080);
}

TEST_F(QuadDraw, LitGridCellsAreSixtyFourPixelsAndDarkCellsAreLeftOut)
{
    // 640 x 64 with its left edge at x 0, the lamp at (0, 32): points up to x 256 are within
    // 300 pixels, so cells 0 to 4 of 10 are drawn.
    Light(FRAME_STRIP, 320, 32, 0, 32);
    Draw();
    ASSERT_EQ(mDest.mCalls.size(), 1u);
    const std::vector<TriVertex>& v = mDest.mCalls[0].vertices;
    ASSERT_EQ(v.size(), 5u * 2 * 3);
    float maxX = 0;
    for (const TriVertex& p : v)
        maxX = std::max(maxX, p.x);
    EXPECT_FLOAT_EQ(maxX, 320);
    // The first cell: top-left, top-right, bottom-right; top-left, bottom-right, bottom-left.
    EXPECT_FLOAT_EQ(v[1].x, 64);
    EXPECT_FLOAT_EQ(v[1].y, 0);
    EXPECT_FLOAT_EQ(v[1].u, 64.0f / 1024);
    EXPECT_FLOAT_EQ(v[5].y, 64);
    EXPECT_FLOAT_EQ(v[5].v, 64.0f / 1024);
    // Alpha at (64, 0): distance sqrt(64^2 + 32^2) = 71.55.
    EXPECT_EQ(AlphaOf(v[1]), 193);
    EXPECT_EQ(v[1].color & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(AlphaOf(v[0]), static_cast<int>(254 * (1 - 32.0f / 300)));
    // The last drawn cell reaches past the lamp's range at x 320.
    EXPECT_EQ(AlphaOf(v[4 * 6 + 1]), 0);
}

TEST_F(QuadDraw, LitGridIsDrawnWithOneTriangleCallFromTheSharedScratch)
{
    Light(FRAME_SQUARE, 400, 400, 144, 144);
    Draw();
    Light(FRAME_STRIP, 320, 32, 0, 32);
    Draw();
    ASSERT_EQ(mDest.mCalls.size(), 2u);
    EXPECT_EQ(mDest.mCalls[0].array, mDest.mCalls[1].array) << "no per-frame buffer";
    // 8 x 8 cells of 64; the lamp on the top-left corner lights those within 300 pixels.
    EXPECT_GT(mDest.mCalls[0].vertices.size(), 6u);
    EXPECT_LT(mDest.mCalls[0].vertices.size(), 8u * 8 * 6);
}

TEST_F(QuadDraw, LitGridIsBrightNearTheLampAndDarkFarFromIt)
{
    Light(FRAME_SQUARE, 400, 400, 200, 200);
    Draw();
    std::uint32_t near = PixelAt(mDest, 202, 202);
    std::uint32_t middle = PixelAt(mDest, 300, 300); // about 141 pixels away
    std::uint32_t far = PixelAt(mDest, 600, 600);
    EXPECT_GE(near & 0xFF, 220u);
    EXPECT_GT(middle & 0xFF, 100u);
    EXPECT_LT(middle & 0xFF, near & 0xFF);
    EXPECT_EQ(far, kBlack);
    EXPECT_EQ(PixelAt(mDest, 140, 140), kBlack) << "outside the object";
}

TEST_F(QuadDraw, LitGridOfAThinObjectStillHasOneRow)
{
    // 100 x 30: truncate(30 / 64) would give no row at all.
    Light(FRAME_WIDE, 100, 50, 100, 50);
    Draw();
    ASSERT_EQ(mDest.mCalls.size(), 1u);
    EXPECT_EQ(mDest.mCalls[0].vertices.size(), 6u);
    // Corners about 52 pixels from the lamp: alpha 209.
    EXPECT_EQ(AlphaOf(mDest.mCalls[0].vertices[0]), 209);
    EXPECT_GT(PixelAt(mDest, 100, 50) & 0xFF, 200u);
}

TEST_F(QuadDraw, LitGridOfAShrunkObjectStillCoversIt)
{
    Light(FRAME_SQUARE, 400, 400, 400, 400);
    mObject.mScale = 10; // 51 x 51 on screen: one cell
    Draw();
    ASSERT_EQ(mDest.mCalls.size(), 1u);
    EXPECT_EQ(mDest.mCalls[0].vertices.size(), 6u);
}

struct HugeCase
{
    int lightCorner; // 0 top-left, 2 bottom-right of the quad
};

class QuadHugeGrid : public QuadDraw, public ::testing::WithParamInterface<HugeCase>
{
};

// 512 x 512 at scale 800 is 4096 x 4096: 64 x 64 cells of 64 would need 8192 triangles.
TEST_P(QuadHugeGrid, CellsGrowUntilTheGridFitsAndStillReachTheFramesCorners)
{
    mObject.mKind = KIND_FLASHLIGHT;
    mObject.mFrame = FRAME_SQUARE;
    mObject.mScale = 800;
    mObject.mX = 400;
    mObject.mY = 400;
    mScene->mFlashlightOn = 1;
    mObject.BuildQuad(mSheet.get(), mScene.get());
    const TriVertex corner = mObject.mQuad[GetParam().lightCorner];
    mScene->mLightX = static_cast<int>(corner.x);
    mScene->mLightY = static_cast<int>(corner.y);
    Draw();

    ASSERT_EQ(mDest.mCalls.size(), 1u);
    const std::vector<TriVertex>& v = mDest.mCalls[0].vertices;
    ASSERT_LE(v.size(), 1000u * 3);
    // Cells doubled to 256 (16 x 16): the corner cell and its two neighbours are lit.
    EXPECT_EQ(v.size(), 3u * 2 * 3);
    bool reachesCorner = false;
    for (const TriVertex& p : v)
    {
        reachesCorner = reachesCorner || (p.x == corner.x && p.y == corner.y);
        float dx = std::fabs(p.x - corner.x), dy = std::fabs(p.y - corner.y);
        EXPECT_TRUE(dx == 0 || dx == 256 || dx == 512) << dx;
        EXPECT_TRUE(dy == 0 || dy == 256 || dy == 512) << dy;
    }
    EXPECT_TRUE(reachesCorner);
}

INSTANTIATE_TEST_SUITE_P(Corners, QuadHugeGrid, ::testing::Values(HugeCase{0}, HugeCase{2}));

TEST_F(QuadDraw, EnormousLitObjectsNeverOverflowTheScratch)
{
    Light(FRAME_SQUARE, 400, 400, 400, 400);
    for (float scale : {3000.0f, 32767.0f, 1e30f, -5000.0f})
    {
        SCOPED_TRACE(scale);
        mDest.mCalls.clear();
        mObject.mScale = scale;
        Draw();
        for (const auto& call : mDest.mCalls)
            EXPECT_LE(call.vertices.size(), 1000u * 3);
    }
    // A size without bounds has no grid at all.
    mObject.mScale = std::numeric_limits<float>::infinity();
    mDest.mCalls.clear();
    Draw();
    EXPECT_TRUE(mDest.mCalls.empty());
}

} // namespace

namespace
{

TEST_F(QuadDraw, FullyTransparentTrianglesOfALitGridAreLeftOut)
{
    // 640 x 64 from (0, 0), the lamp at (-200, 264): of the first cell only its bottom-left point
    // (0, 64) is within 300 pixels, so its top-left, top-right, bottom-right triangle is dark.
    Light(FRAME_STRIP, 320, 32, -200, 264);
    Draw();
    ASSERT_EQ(mDest.mCalls.size(), 1u);
    const std::vector<TriVertex>& v = mDest.mCalls[0].vertices;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[2].x, 0);
    EXPECT_FLOAT_EQ(v[2].y, 64);
    EXPECT_GT(AlphaOf(v[2]), 0);

    // Far from the lamp a whole quad is transparent and not drawn.
    mDest.mCalls.clear();
    mObject.mFrame = FRAME_SMALL;
    mScene->mLightX = 700;
    Draw();
    EXPECT_TRUE(mDest.mCalls.empty());
}

} // namespace
