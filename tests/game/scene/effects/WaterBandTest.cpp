#include "EffectFixtures.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Tesk;
using EffectTest::Canvas;
using EffectTest::ColumnColour;
using EffectTest::MakeApp;
using EffectTest::MakeScene;
using EffectTest::RowColour;

namespace
{

// Phase pi/2 and no change along the band: the displacement of line r is
// (int)(5.05 x (0.1 + 0.9 r / fh)), from 0 at the top to 5 at r = 99 of a band 100 high.
void SetSteadyWave(KivFile& scene)
{
    scene.mWaveSpeed = 0.5f;
    scene.mTime = std::numbers::pi_v<float> / 4;
    scene.mWaveFrequency = 0;
    scene.mWaveAmplitude = 5.05f;
}

// A band 10 wide and 100 high at (20, 60): its top line is screen row 10.
struct BandStage
{
    std::unique_ptr<TeskAppBase> app;
    std::unique_ptr<KivFile> scene;
    Canvas canvas{40, 220};

    BandStage(bool display3D, int kind)
        : app(MakeApp(display3D, 40, 220)), scene(MakeScene({{"band", {0, 0, 10, 100}, 20, 60}}, app.get()))
    {
        scene->mSheet = EffectTest::RowCodedSheet(10, 100);
        Obj().mKind = kind;
        SetSteadyWave(*scene);
    }
    SceneObject& Obj() { return *scene->mObjects[0]; }
};

TEST(WaterBand, EachScreenLineShowsADisplacedSourceLineMirroredAtTheBottom)
{
    BandStage stage(true, KIND_WATER);
    Rect clip = stage.canvas.g->mClipRect;
    stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);

    EXPECT_EQ(stage.canvas.At(20, 9), 0u);
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(20, 10), RowColour(0)));
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(20, 60), RowColour(52)));
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(20, 65), RowColour(58)));
    // d + r = 101 and 104 lie beyond the band: mirrored to 98 and 95.
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(20, 107), RowColour(98)));
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(20, 109), RowColour(95)));
    EXPECT_EQ(stage.canvas.At(20, 110), 0u);
    // Only the band's columns.
    EXPECT_EQ(stage.canvas.At(14, 60), 0u);
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(15, 60), RowColour(52)));
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(24, 60), RowColour(52)));
    EXPECT_EQ(stage.canvas.At(25, 60), 0u);

    EXPECT_TRUE(stage.Obj().mHidden);
    EXPECT_EQ(stage.Obj().mX, 20);
    EXPECT_EQ(stage.Obj().mY, 60);
    EXPECT_EQ(stage.canvas.g->mClipRect, clip);
}

TEST(WaterBand, Without3DLinesAreThreeRowsHigh)
{
    BandStage stage(false, KIND_WATER);
    stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
    // Row 65 belongs to the line at r = 54 (d = 2, source 56), one row down: source 57; with
    // single rows it would show 58.
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(20, 65), RowColour(57)));
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(20, 109), RowColour(95)));
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(20, 10), RowColour(0)));
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(20, 12), RowColour(2)));
}

// A band 10 rows high displacing sideways, one radian per line, amplitude 10, phase 0:
// d(r) = (int)(10 sin(r) (0.1 + 0.09 r)) for r = 0..9.
constexpr int kSideShift[10] = {0, 1, 2, 0, -3, -5, -1, 4, 8, 3};

TEST(WaterBand, TenRowsAreTenLinesIn3DAndFourWithout)
{
    for (bool display3D : {true, false})
    {
        SCOPED_TRACE(display3D ? "3D" : "2D");
        auto app = MakeApp(display3D, 64, 40);
        auto scene = MakeScene({{"band", {0, 0, 10, 10}, 30, 15}}, app.get());
        scene->mSheet = EffectTest::ColumnCodedSheet(10, 10);
        SceneObject& band = *scene->mObjects[0];
        band.mKind = KIND_WATER;
        scene->mWaveShiftX = 1;
        scene->mWaveShiftY = 0;
        scene->mWaveFrequency = 1;
        scene->mWaveAmplitude = 10;
        Canvas canvas(64, 40);
        scene->DrawObjectEffect(canvas.g.get(), &band, 1, 0);
        // Rows 10 to 19; without 3D the lines start at r = 0, 3, 6 and 9, three rows each.
        for (int row = 0; row < 10; ++row)
        {
            int d = kSideShift[display3D ? row : row / 3 * 3];
            EXPECT_EQ(canvas.At(24 + d, 10 + row), 0u) << row;
            EXPECT_TRUE(EffectTest::SameColour(canvas.At(25 + d, 10 + row), ColumnColour(0))) << row;
            EXPECT_TRUE(EffectTest::SameColour(canvas.At(34 + d, 10 + row), ColumnColour(9))) << row;
            EXPECT_EQ(canvas.At(35 + d, 10 + row), 0u) << row;
        }
        EXPECT_EQ(canvas.At(30, 9), 0u);
        EXPECT_EQ(canvas.At(30, 20), 0u);
    }
}

TEST(WaterBand, LinesDrawnThroughTheQuadFollowTheirSourceLines)
{
    BandStage stage(true, KIND_WATER);
    // A turned, scaled sprite on a 3D display is drawn through its quad.
    stage.Obj().mRotation = 0.001f;
    stage.Obj().mScale = 100.001f;
    Canvas plain(40, 220);
    plain.g->mIs3D = true;
    stage.Obj().Draw(plain.g.get(), stage.scene->mSheet.get(), stage.scene.get());
    stage.canvas.g->mIs3D = true;
    stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
    // Screen line 10 + r shows what the whole quad shows at source line m.
    for (auto [r, m] : {std::pair{50, 52}, {55, 58}, {97, 98}, {99, 95}})
        EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(20, 10 + r), plain.At(20, 10 + m))) << r;
}

TEST(WaterBand, TheStoredYIsTruncatedAfterTheDraw)
{
    BandStage stage(true, KIND_VWATER);
    stage.Obj().mY = 60.75f;
    stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
    EXPECT_EQ(stage.Obj().mY, 60);
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(20, 65), RowColour(58)));
}

TEST(WaterBand, AfterASmallRippleEveryBandDisplacesSideways)
{
    auto app = MakeApp(true, 40, 220);
    auto scene =
        MakeScene({{"ripple", {0, 0, 10, 100}, 20, 60}, {"band", {0, 0, 10, 100}, 20, 60}}, app.get());
    scene->mSheet = EffectTest::ColumnCodedSheet(10, 100);
    SetSteadyWave(*scene);
    SceneObject& ripple = *scene->mObjects[0];
    SceneObject& band = *scene->mObjects[1];
    ripple.mKind = KIND_SMALL_RIPPLE;
    band.mKind = KIND_WATER;

    Canvas first(40, 220);
    scene->DrawObjectEffect(first.g.get(), &ripple, 1, 0);
    EXPECT_EQ(scene->mWaveShiftX, 1);
    EXPECT_EQ(scene->mWaveShiftY, 0);
    // The ripple's own displacement is (int)(sin(pi/20) x 2.525) = 0 on every line.
    EXPECT_TRUE(EffectTest::SameColour(first.At(15, 10), ColumnColour(0)));
    EXPECT_TRUE(EffectTest::SameColour(first.At(15, 109), ColumnColour(0)));

    Canvas second(40, 220);
    scene->DrawObjectEffect(second.g.get(), &band, 1, 0);
    // Line 0 stays, line 99 moves right by 5; rows are not displaced.
    EXPECT_TRUE(EffectTest::SameColour(second.At(15, 10), ColumnColour(0)));
    EXPECT_EQ(second.At(19, 109), 0u);
    EXPECT_TRUE(EffectTest::SameColour(second.At(20, 109), ColumnColour(0)));
    EXPECT_TRUE(EffectTest::SameColour(second.At(29, 109), ColumnColour(9)));
    EXPECT_TRUE(EffectTest::SameColour(second.At(17, 60), ColumnColour(0)));
    EXPECT_EQ(band.mX, 20);
}

TEST(WaterBand, FogWaterDriftsRightInTwoCopies)
{
    auto app = MakeApp(true, 100, 40);
    auto scene = MakeScene({{"fog", {0, 0, 40, 6}, 70, 10}}, app.get());
    scene->mSheet = EffectTest::ColumnCodedSheet(40, 6);
    SceneObject& fog = *scene->mObjects[0];
    fog.mKind = KIND_FOG_WATER;
    scene->mWaveAmplitude = 0;
    scene->mTime = 0.5f;
    Canvas canvas(100, 40);
    scene->DrawObjectEffect(canvas.g.get(), &fog, 1, 0);
    // 5 pixels on: copies from x = -35 and x = 5.
    for (int y = 7; y < 13; ++y)
    {
        EXPECT_TRUE(EffectTest::SameColour(canvas.At(0, y), ColumnColour(35))) << y;
        EXPECT_TRUE(EffectTest::SameColour(canvas.At(4, y), ColumnColour(39))) << y;
        EXPECT_TRUE(EffectTest::SameColour(canvas.At(5, y), ColumnColour(0))) << y;
        EXPECT_TRUE(EffectTest::SameColour(canvas.At(44, y), ColumnColour(39))) << y;
        EXPECT_EQ(canvas.At(45, y), 0u) << y;
    }
    EXPECT_EQ(canvas.At(10, 6), 0u);
    EXPECT_EQ(canvas.At(10, 13), 0u);
    EXPECT_EQ(fog.mX, 70);
}

TEST(WaterBand, FarLinesOfADepthLayeredBandScrollWithTheFarLayer)
{
    auto app = MakeApp(true, 100, 400);
    auto scene = MakeScene({{"#zdeep", {0, 0, 10, 400}, 30, 200}}, app.get());
    scene->mSheet = EffectTest::ColumnCodedSheet(10, 400);
    SceneObject& band = *scene->mObjects[0];
    band.mKind = KIND_WATER;
    band.mZLayer = 1;
    band.mLayer = 1;
    scene->mScrolls = 1;
    scene->mLayerOffsets[0] = 40;
    scene->mLayerOffsets[1] = 7;
    scene->mLayerOffsets[3] = 10;
    scene->mWaveAmplitude = 0;
    Canvas canvas(100, 400);
    scene->DrawObjectEffect(canvas.g.get(), &band, 1, 0);
    // Line y scrolls by 10 + 30 |y - 384| / 384 instead of by its layer's 7.
    for (auto [y, left] : {std::pair{384, 35}, {192, 50}, {0, 65}})
    {
        EXPECT_EQ(canvas.At(left - 1, y), 0u) << y;
        EXPECT_TRUE(EffectTest::SameColour(canvas.At(left, y), ColumnColour(0))) << y;
        EXPECT_TRUE(EffectTest::SameColour(canvas.At(left + 9, y), ColumnColour(9))) << y;
    }
    EXPECT_EQ(band.mX, 30);
}

TEST(WaterBand, ABandWithoutAFrameDrawsNothing)
{
    for (int kind : {KIND_WATER, KIND_FOG_WATER, KIND_SMALL_RIPPLE})
    {
        BandStage stage(true, kind);
        stage.Obj().mFrame = -1;
        stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
        EXPECT_TRUE(stage.Obj().mHidden);
        EXPECT_EQ(stage.Obj().mX, 20);
        EXPECT_EQ(stage.canvas.At(20, 60), 0u);
    }
}

} // namespace
