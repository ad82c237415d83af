/*
 * Checks fog, clouds and waterfalls, which repeat one sprite endlessly by drawing it twice, one
 * frame size apart. DrawObjectEffect draws the first copy itself and leaves the object moved to
 * the place of the second, which the object's normal draw then paints. The sheets give each column
 * or row its own colour, so a pixel tells which part of the strip landed there.
 */
#include "EffectFixtures.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

using namespace Tesk;
using EffectTest::Canvas;
using EffectTest::ColumnColour;
using EffectTest::MakeScene;
using EffectTest::RowColour;

namespace
{

// A strip of 40 x 10 whose columns are told apart, drawn on a 100 x 20 canvas.
struct StripStage
{
    std::unique_ptr<KivFile> scene = MakeScene({{"strip", {0, 0, 40, 10}, 0, 5}}, nullptr);
    Canvas canvas{100, 20};

    explicit StripStage(int kind)
    {
        scene->mSheet = EffectTest::ColumnCodedSheet(40, 10);
        Obj().mKind = kind;
        // Scale, rotation and crop start away from their neutral values, so the tests can see that
        // the effect resets them.
        Obj().mScale = 130;
        Obj().mRotation = 9;
        Obj().SetCropMargins(3);
    }
    SceneObject& Obj() { return *scene->mObjects[0]; }

    // The effect's copy, then the sprite where the effect left it.
    void DrawBoth()
    {
        // The order matters: this call also moves the object, and the draw below uses the new
        // position.
        scene->DrawObjectEffect(canvas.g.get(), &Obj(), 1, 0);
        Obj().Draw(canvas.g.get(), scene->mSheet.get(), scene.get());
    }
};

TEST(ScrollingStrip, FogAtTimeZeroIsDrawnAtOneAndAHalfWidthsThenAtHalfAWidth)
{
    StripStage stage(KIND_FOG);
    stage.Obj().mQuadValid = 1;
    stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
    // Half of the 40 pixel width, so the sprite will cover columns 0 to 39 and meet the first copy
    // at column 40.
    EXPECT_EQ(stage.Obj().mX, 20);
    EXPECT_EQ(stage.Obj().mScale, 100);
    EXPECT_EQ(stage.Obj().mRotation, 0);
    EXPECT_EQ(stage.Obj().mCropLeft, 0);
    EXPECT_EQ(stage.Obj().mCropBottom, 0);
    EXPECT_EQ(stage.Obj().mQuadValid, 0);
    EXPECT_FALSE(stage.Obj().mHidden);
    // The first copy, centred at x = 60.
    EXPECT_EQ(stage.canvas.At(39, 5), 0u);
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(40, 5), ColumnColour(0)));
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(79, 5), ColumnColour(39)));
    EXPECT_EQ(stage.canvas.At(80, 5), 0u);

    stage.Obj().Draw(stage.canvas.g.get(), stage.scene->mSheet.get(), stage.scene.get());
    // The two copies join without a gap or an overlap: column 39 shows strip column 39 and column
    // 40 starts again at 0.
    for (int x = 0; x < 80; ++x)
        EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(x, 5), ColumnColour(x % 40))) << x;
}

TEST(ScrollingStrip, FogMovesLeftAtTheCloudSpeed)
{
    StripStage stage(KIND_FOG);
    stage.scene->mTime = 1;
    stage.DrawBoth();
    // 15 pixels on: column x shows strip column x + 15.
    for (int x = 0; x < 65; ++x)
        EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(x, 5), ColumnColour((x + 15) % 40))) << x;
    EXPECT_EQ(stage.canvas.At(65, 5), 0u);
}

TEST(ScrollingStrip, CloudsMoveRightAtTheCloudSpeed)
{
    StripStage stage(KIND_CLOUD);
    stage.scene->mTime = 1;
    stage.DrawBoth();
    // Half a width plus the 15 pixels moved: 20 + 15. This copy covers columns 15 to 54 and the
    // other starts 40 further left, at -25, so column 0 shows strip column 25.
    EXPECT_EQ(stage.Obj().mX, 35);
    for (int x = 0; x < 55; ++x)
        EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(x, 5), ColumnColour((x + 25) % 40))) << x;
    EXPECT_EQ(stage.canvas.At(55, 5), 0u);
}

TEST(ScrollingStrip, TheOffsetWrapsEveryFrameWidth)
{
    StripStage stage(KIND_CLOUD);
    stage.scene->mCloudSpeed = 10;
    stage.scene->mTime = 4.5f;
    stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
    // 45 mod 40 = 5: the sprite's copy sits at 5 + 20.
    EXPECT_EQ(stage.Obj().mX, 25);
}

TEST(ScrollingStrip, AStripWithoutAFrameStaysAtTheOrigin)
{
    for (int kind : {KIND_FOG, KIND_CLOUD, KIND_WATERFALL})
    {
        StripStage stage(kind);
        // With no frame there is no width or height to wrap by, and the offset has to come out as
        // 0 whatever the time is.
        stage.Obj().mFrame = -1;
        stage.scene->mTime = 3.7f;
        stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
        // A waterfall scrolls along y, the other two kinds along x.
        if (kind == KIND_WATERFALL)
            EXPECT_EQ(stage.Obj().mY, 0) << kind;
        else
            EXPECT_EQ(stage.Obj().mX, 0) << kind;
        EXPECT_EQ(stage.canvas.At(0, 5), 0u);
    }
}

TEST(FallingStrip, WaterFallsAHundredPixelsASecondAndRepeatsEveryFrameHeight)
{
    auto scene = MakeScene({{"fall", {0, 0, 10, 20}, 5, 50}}, nullptr);
    scene->mSheet = EffectTest::RowCodedSheet(10, 20);
    SceneObject& fall = *scene->mObjects[0];
    fall.mKind = KIND_WATERFALL;
    fall.mScale = 80;
    fall.mRotation = 4;
    fall.SetCropMargins(2);
    scene->mTime = 0.13f;
    Canvas canvas(20, 40);

    scene->DrawObjectEffect(canvas.g.get(), &fall, 1, 0);
    EXPECT_FALSE(fall.mHidden);
    // In 0.13 seconds the water falls 13 pixels, and half the frame height of 20 is added: 13 +
    // 10. The first copy sits one height above, at 23 - 20 = 3.
    EXPECT_EQ(fall.mY, 23);
    EXPECT_EQ(fall.mScale, 100);
    EXPECT_EQ(fall.mRotation, 0);
    EXPECT_EQ(fall.mCropTop, 0);
    // The first copy, centred at y = 3: rows 0 to 12 show strip rows 7 to 19.
    EXPECT_TRUE(EffectTest::SameColour(canvas.At(5, 0), RowColour(7)));
    EXPECT_TRUE(EffectTest::SameColour(canvas.At(5, 12), RowColour(19)));
    EXPECT_EQ(canvas.At(5, 13), 0u);

    fall.Draw(canvas.g.get(), scene->mSheet.get(), scene.get());
    // The sprite adds rows 13 to 32 below the first copy, so the pattern runs on without a break
    // and ends at row 33.
    for (int y = 0; y < 33; ++y)
        EXPECT_TRUE(EffectTest::SameColour(canvas.At(5, y), RowColour((y + 7) % 20))) << y;
    EXPECT_EQ(canvas.At(5, 33), 0u);
}

} // namespace
