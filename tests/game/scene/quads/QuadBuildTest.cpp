/*
 * Checks the corner positions, colours and texture coordinates that BuildQuad works out for a
 * scene object. The fixture holds a scene with four frames, a 256 x 256 white sheet and an object
 * on the 40 x 20 frame. A test changes object or scene fields, builds, and then reads the six
 * vertices in mQuad. Since a finished quad is normally kept until it is invalidated, Build
 * discards the old one first; the tests about keeping quads or choosing a picture call BuildQuad
 * directly.
 */
#include "QuadFixtures.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

using namespace Tesk;
using QuadTest::FilledImage;
using QuadTest::SceneWithFrames;

namespace
{

// For positions only. Colours are compared exactly, because the truncation to whole bytes is part
// of what is checked.
constexpr float kTolerance = 1e-3f;

// Each value is an index into the rectangle list given to SceneWithFrames below, so the two must
// stay in the same order.
enum Frame
{
    FRAME_40x20 = 0,
    FRAME_40x96 = 1,
    FRAME_NEGATIVE = 2,
    FRAME_EMPTY_WIDTH = 3,
};

struct Corner
{
    float x;
    float y;
    std::uint32_t colour;
};

class QuadBuild : public ::testing::Test
{
protected:
    // Rectangles are left, top, right, bottom. The last two are irregular on purpose: one starts
    // at x -8, the other has equal left and right edges. The scene is declared before mObject
    // because the object is constructed with a pointer to it.
    std::unique_ptr<KivFile> mScene =
        SceneWithFrames({{16, 32, 56, 52}, {0, 0, 40, 96}, {-8, 4, 24, 20}, {10, 10, 10, 30}});
    std::unique_ptr<MemoryImage> mSheet = FilledImage(256, 256, 0xFFFFFFFF);
    SceneObject mObject{mScene.get()};

    void SetUp() override
    {
        // The object's position is the quad's centre, so with no offsets the corners span x 80 to
        // 120 and y 40 to 60. Most expected values below start from these numbers.
        mObject.mFrame = FRAME_40x20;
        mObject.mX = 100;
        mObject.mY = 50;
    }

    void Build()
    {
        // Without this, a second Build in the same test would return the earlier quad and hide the
        // changed fields.
        mObject.InvalidateQuad();
        mObject.BuildQuad(mSheet.get(), mScene.get());
    }

    // Top-left, top-right, bottom-right, bottom-left as the six vertices hold them.
    std::array<TriVertex, 4> Corners() const
    {
        const TriVertex* q = mObject.mQuad;
        return {q[0], q[1], q[2], q[5]};
    }

    void ExpectCorners(const std::array<Corner, 4>& expected) const
    {
        // Vertices 3 and 4 repeat corners 0 and 2 and are not looked at here; the plain quad test
        // compares them.
        std::array<TriVertex, 4> corners = Corners();
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR(corners[i].x, expected[i].x, kTolerance);
            EXPECT_NEAR(corners[i].y, expected[i].y, kTolerance);
            EXPECT_EQ(corners[i].color, expected[i].colour);
        }
    }
};

TEST_F(QuadBuild, PlainQuadSitsOnTheFrameAtItsLayerWithTwoTrianglesSharingTheDiagonal)
{
    mScene->mOriginX = 10;
    mScene->mOriginY = 20;
    mScene->mLayerOffsets[1] = 5;
    mObject.mLayer = 1;
    Build();

    // Centre (110, 70) plus layer 5; alpha 255 x 255 / 256 truncates to 254.
    ExpectCorners(
        {{{95, 60, 0xFEFFFFFF}, {135, 60, 0xFEFFFFFF}, {135, 80, 0xFEFFFFFF}, {95, 80, 0xFEFFFFFF}}});
    const TriVertex* q = mObject.mQuad;
    // Texture coordinates are the frame's edges divided by the sheet's size; origin and layer
    // offset move the quad but leave these alone.
    EXPECT_FLOAT_EQ(q[0].u, 16.0f / 256);
    EXPECT_FLOAT_EQ(q[0].v, 32.0f / 256);
    EXPECT_FLOAT_EQ(q[2].u, 56.0f / 256);
    EXPECT_FLOAT_EQ(q[2].v, 52.0f / 256);
    EXPECT_FLOAT_EQ(q[1].u, 56.0f / 256);
    EXPECT_FLOAT_EQ(q[1].v, 32.0f / 256);
    EXPECT_FLOAT_EQ(q[5].u, 16.0f / 256);
    EXPECT_FLOAT_EQ(q[5].v, 52.0f / 256);
    // Second triangle: top-left, bottom-right, bottom-left.
    EXPECT_EQ(q[3].x, q[0].x);
    EXPECT_EQ(q[3].y, q[0].y);
    EXPECT_EQ(q[4].x, q[2].x);
    EXPECT_EQ(q[4].y, q[2].y);
    EXPECT_TRUE(mObject.mQuadValid);
}

TEST_F(QuadBuild, RotationAndScaleTurnTheCornersAboutTheCentre)
{
    mScene->mLayerOffsets[1] = 5;
    mObject.mLayer = 1;
    mObject.mX = 110;
    mObject.mY = 70;
    // Scale is in percent, so 200 doubles the 40 x 20 frame. The centre is x 110 + 5 = 115, y 70;
    // the top-left offset (-40, -20) therefore lands at x -20 + 115 = 95, y 40 + 70 = 110.
    mObject.mScale = 200;
    mObject.mRotation = 90;
    Build();

    // Half sizes 40 x 20; at 90 degrees x = oy + centre, y = -ox + centre.
    ExpectCorners(
        {{{95, 110, 0xFEFFFFFF}, {95, 30, 0xFEFFFFFF}, {135, 30, 0xFEFFFFFF}, {135, 110, 0xFEFFFFFF}}});
}

TEST_F(QuadBuild, SmallRotationMatchesTheRotationFormula)
{
    mObject.mRotation = 30;
    Build();
    // A quarter turn cannot show errors in the cosine terms, so this angle uses both. The corner
    // ends near (112.32, 31.34): a positive angle turns the quad anticlockwise on screen, where y
    // grows downwards.
    const float c = std::cos(std::numbers::pi_v<float> / 6), s = std::sin(std::numbers::pi_v<float> / 6);
    // Top-right corner: offsets (20, -10).
    EXPECT_NEAR(mObject.mQuad[1].x, 20 * c + -10 * s + 100, kTolerance);
    EXPECT_NEAR(mObject.mQuad[1].y, -10 * c - 20 * s + 50, kTolerance);
}

TEST_F(QuadBuild, ColourAndAlphaTakeTheObjectAndSceneAlpha)
{
    mObject.mRed = 10;
    mObject.mGreen = 20;
    mObject.mBlue = 300; // clamped
    // The two alphas multiply: 128 x 128 / 256 = 64, which is the 0x40 in the expected colour.
    mObject.mAlpha = 128;
    mScene->mAlpha = 128;
    Build();
    for (const TriVertex& v : mObject.mQuad)
        EXPECT_EQ(v.color, 0x400A14FFu);
}

TEST_F(QuadBuild, ZLayerCornersShiftAndGreyByTheirDistanceFromTheMiddleRow)
{
    mObject.mFrame = FRAME_40x96;
    mObject.mZLayer = 1;
    mObject.mLayer = 2;
    mObject.mDepth = 3;
    mObject.mX = 200;
    mObject.mY = 144;
    mObject.mRed = 0; // replaced by the grey
    mScene->mLayerOffsets[0] = 40;
    mScene->mLayerOffsets[2] = 999; // the object's own layer plays no part
    mScene->mLayerOffsets[3] = 10;
    mScene->mZParam = 0.5f;
    mScene->mRain = 0.25f;
    Build();

    // Top row y 96: f 0.75, L = 10 + 30 x 0.75 x 0.5 = 21.25, grey 255 - trunc(7.5) = 248.
    // Bottom row y 192: f 0.5, L = 17.5, grey 255 - 15 = 240.
    ExpectCorners({{{201.25f, 96, 0xFEF8F8F8},
                    {241.25f, 96, 0xFEF8F8F8},
                    {237.5f, 192, 0xFEF0F0F0},
                    {197.5f, 192, 0xFEF0F0F0}}});
}

TEST_F(QuadBuild, ZLayerGreyStaysInRangeFarFromTheMiddleRow)
{
    mObject.mZLayer = 1;
    // The middle row is y 384, so the top edge at 1990 gives f = 1606 / 384, about 4.2.
    mObject.mY = 2000; // f above 1 would make the grey exceed 255
    mScene->mRain = 1;
    Build();
    for (const TriVertex& v : mObject.mQuad)
        EXPECT_EQ(v.color, 0xFEFFFFFFu);
}

// The split is at x 640. Left corners go deep when the left edge is beyond it, right corners when
// the right edge is at or before it, so a quad across the split has none.
struct VLayerCase
{
    const char* what;
    float x;
    // Offsets and greys of top-left and top-right (the bottom corners follow their side).
    float leftOffset;
    float rightOffset;
    std::uint32_t leftColour;
    std::uint32_t rightColour;
};

class QuadVLayer : public QuadBuild, public ::testing::WithParamInterface<VLayerCase>
{
};

// Layer 1 has offset 5, depth layer 3 offset 30; rain 0.5 greys depth corners to 195.
TEST_P(QuadVLayer, InnerCornersTakeTheDepthLayer)
{
    const VLayerCase& c = GetParam();
    mObject.mVLayer = 1;
    mObject.mLayer = 1;
    mObject.mDepth = 3;
    // The split is judged before the layer offset is added: at x 620 the right edge is 640 and
    // counts as left, although layer 1 would carry it to 645.
    mObject.mX = c.x;
    mScene->mLayerOffsets[1] = 5;
    mScene->mLayerOffsets[3] = 30;
    mScene->mRain = 0.5f;
    Build();
    ExpectCorners({{{c.x - 20 + c.leftOffset, 40, c.leftColour},
                    {c.x + 20 + c.rightOffset, 40, c.rightColour},
                    {c.x + 20 + c.rightOffset, 60, c.rightColour},
                    {c.x - 20 + c.leftOffset, 60, c.leftColour}}});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuadVLayer,
    ::testing::Values(VLayerCase{"right of the split: left corners deep", 700, 30, 5, 0xFEC3C3C3, 0xFEFFFFFF},
                      VLayerCase{"left of the split: right corners deep", 300, 5, 30, 0xFEFFFFFF, 0xFEC3C3C3},
                      VLayerCase{"across the split: no corner deep", 640, 5, 5, 0xFEFFFFFF, 0xFEFFFFFF},
                      VLayerCase{"right edge on 640 counts as left", 620, 5, 30, 0xFEFFFFFF, 0xFEC3C3C3},
                      VLayerCase{"left edge on 640 counts as left", 660, 5, 5, 0xFEFFFFFF, 0xFEFFFFFF}),
    [](const ::testing::TestParamInfo<VLayerCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(QuadBuild, FlashlightCornersFadeWithTheirDistanceToTheLamp)
{
    mObject.mKind = KIND_FLASHLIGHT;
    mObject.mX = 110;
    mObject.mY = 70;
    // Only alpha fades with distance. Red stays 200 (0xC8) in all four corners, whatever their
    // distance.
    mObject.mRed = 200;
    mScene->mFlashlightOn = 1;
    mScene->mLightX = 90;
    mScene->mLightY = 60;
    Build();
    // Distances 0, 40, sqrt(2000), 20: 254 x (1 - d / 300) truncated.
    ExpectCorners(
        {{{90, 60, 0xFEC8FFFF}, {130, 60, 0xDCC8FFFF}, {130, 80, 0xD8C8FFFF}, {90, 80, 0xEDC8FFFF}}});
}

TEST_F(QuadBuild, LitCornersBeyondTheReachOrWithTheLampOffAreTransparent)
{
    mObject.mKind = KIND_UV;
    mScene->mUvLampOn = 1;
    // The lamp is exactly 300 pixels from the top-right corner at (120, 40), where the fade
    // reaches zero. The other corners are farther away and must stop at zero instead of going
    // negative.
    mScene->mLightX = 100 + 20 + 300;
    mScene->mLightY = 40;
    Build();
    for (const TriVertex& v : mObject.mQuad)
        EXPECT_EQ(v.color, 0x00FFFFFFu);

    mScene->mUvLampOn = 0;
    // The lamp now sits on the object's centre, so only the switch can explain the zero alpha.
    mScene->mLightX = 100;
    mScene->mLightY = 50;
    Build();
    for (const TriVertex& v : mObject.mQuad)
        EXPECT_EQ(v.color, 0x00FFFFFFu);
}

// Grass moves its top edge sideways and cloth its bottom edge. A person's top corners move apart
// by one unit each and shift vertically together by half a unit.
struct SwayCase
{
    int kind;
    // Moves of top-left, top-right, bottom-right, bottom-left per unit of s.
    std::array<float, 4> dx;
    float topDy;
};

class QuadSway : public QuadBuild, public ::testing::WithParamInterface<SwayCase>
{
};

TEST_P(QuadSway, CornersMoveWithTheSineOfIndexPlusSceneTime)
{
    const SwayCase& c = GetParam();
    mObject.mKind = c.kind;
    mObject.mIndex = 2;
    mScene->mTime = 0.5f;
    Build();
    // The angle is index 2 plus time 0.5, in radians. For grass the top-left x becomes 80 + 10 x
    // 0.598 = 85.98.
    const float s = 0.5984721441f; // sin(2.5)
    std::array<TriVertex, 4> corners = Corners();
    const float baseX[4] = {80, 120, 120, 80};
    const float baseY[4] = {40, 40, 60, 60};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(corners[i].x, baseX[i] + c.dx[i] * s, kTolerance);
        EXPECT_NEAR(corners[i].y, baseY[i] + (i < 2 ? c.topDy * s : 0), kTolerance);
    }
    EXPECT_FALSE(mObject.mQuadValid) << "swaying quads are rebuilt on every draw";
}

INSTANTIATE_TEST_SUITE_P(Kinds, QuadSway,
                         ::testing::Values(SwayCase{KIND_GRASS, {10, 10, 0, 0}, 0},
                                           SwayCase{KIND_CLOTH, {0, 0, 10, 10}, 0},
                                           SwayCase{KIND_PERSON, {-1, 1, 0, 0}, 0.5f}));

TEST_F(QuadBuild, ValidQuadIsKeptUntilInvalidated)
{
    Build();
    // Writing the field does not invalidate anything, so the next call still leaves the left edge
    // at 80; only after InvalidateQuad does it become 300 - 20 = 280.
    mObject.mX = 300;
    mObject.BuildQuad(mSheet.get(), mScene.get());
    EXPECT_NEAR(mObject.mQuad[0].x, 80, kTolerance);
    mObject.InvalidateQuad();
    mObject.BuildQuad(mSheet.get(), mScene.get());
    EXPECT_NEAR(mObject.mQuad[0].x, 280, kTolerance);
}

TEST_F(QuadBuild, NullSceneMeansTheObjectsOwnAndNullSheetTheScenesSheet)
{
    mScene->mOriginX = 7;
    // Taken before the move, which leaves mSheet null; the scene then owns the picture and keeps
    // this pointer valid.
    auto* sheet = mSheet.get();
    mScene->mSheet = std::move(mSheet);
    mObject.BuildQuad(nullptr, nullptr);
    ASSERT_TRUE(mObject.mQuadValid);
    // 100 - 20 plus the origin's 7, which shows that the scene given to the object's constructor
    // was used.
    EXPECT_NEAR(mObject.mQuad[0].x, 87, kTolerance);
    EXPECT_FLOAT_EQ(mObject.mQuad[0].u, 16.0f / sheet->GetWidth());
}

TEST_F(QuadBuild, WithoutAnyPictureNothingIsBuilt)
{
    // Neither the scene nor the object has been given a picture here, so there is nothing to fall
    // back on.
    mObject.BuildQuad(nullptr, mScene.get());
    EXPECT_FALSE(mObject.mQuadValid);
}

struct SourceCase
{
    int frame;
    float u0, v0, u1, v1;
    float width; // scaled to the quad's width
};

class QuadSource : public QuadBuild, public ::testing::WithParamInterface<SourceCase>
{
};

TEST_P(QuadSource, FrameFixesGiveTheTextureRectangle)
{
    const SourceCase& c = GetParam();
    mObject.mFrame = static_cast<std::int16_t>(c.frame);
    Build();
    const TriVertex* q = mObject.mQuad;
    EXPECT_FLOAT_EQ(q[0].u, c.u0);
    EXPECT_FLOAT_EQ(q[0].v, c.v0);
    EXPECT_FLOAT_EQ(q[2].u, c.u1);
    EXPECT_FLOAT_EQ(q[2].v, c.v1);
    EXPECT_NEAR(q[1].x - q[0].x, c.width, kTolerance);
}

// A negative left edge moves to 0 and the width of 32 is kept, so the right edge becomes 32, not
// 24. An empty width becomes the sheet's 256, which takes the right edge to 10 + 256 = 266 and u
// past 1. Frame -1 shows the entire sheet.
INSTANTIATE_TEST_SUITE_P(
    Frames, QuadSource,
    ::testing::Values(SourceCase{FRAME_NEGATIVE, 0, 4.0f / 256, 32.0f / 256, 20.0f / 256, 32},
                      SourceCase{FRAME_EMPTY_WIDTH, 10.0f / 256, 10.0f / 256, 266.0f / 256, 30.0f / 256, 256},
                      SourceCase{-1, 0, 0, 1, 1, 256}));

TEST_F(QuadBuild, OwnPictureIsShownWhole)
{
    mObject.mImage = FilledImage(32, 16, 0xFFFFFFFF);
    // The object still has the 40 x 20 frame selected, but passing its own image makes the
    // picture's 32 x 16 size count instead.
    mObject.BuildQuad(mObject.mImage.get(), mScene.get());
    const TriVertex* q = mObject.mQuad;
    EXPECT_FLOAT_EQ(q[0].u, 0);
    EXPECT_FLOAT_EQ(q[2].u, 1);
    EXPECT_FLOAT_EQ(q[2].v, 1);
    EXPECT_NEAR(q[2].x - q[0].x, 32, kTolerance);
    EXPECT_NEAR(q[2].y - q[0].y, 16, kTolerance);
}

} // namespace
