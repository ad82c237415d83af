#include "EffectFixtures.h"
#include "ResourceIds.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

using namespace Tesk;
using EffectTest::Canvas;
using EffectTest::MakeImage;
using EffectTest::MakeScene;

namespace
{

// Frame n of the strip (60 x 120, side by side) is filled with this colour.
std::uint32_t FrameColour(int n)
{
    return 0xFF000000u | static_cast<std::uint32_t>(n * 7 + 3) << 16 | 0x4000;
}

// A flame strip of 33 frames installed as the resource picture for the fixture's lifetime.
class FlameStrip : public testing::Test
{
protected:
    std::unique_ptr<MemoryImage> mStrip = MakeImage(33 * 60, 120, 0);

    void SetUp() override
    {
        for (int n = 0; n < 33; ++n)
            EffectTest::FillImage(*mStrip, n * 60, 0, 60, 120, FrameColour(n));
        IMAGE_FLAME = mStrip.get();
    }
    void TearDown() override { IMAGE_FLAME = nullptr; }

    // A flame object of index `index` (60 x 120 frame) at (100, 80) in a 200 x 200 canvas.
    static std::unique_ptr<KivFile> FlameScene(int index)
    {
        std::vector<EffectTest::ObjectSpec> objects;
        for (int k = 0; k < index; ++k)
            objects.push_back({"other" + std::to_string(k), {0, 0, 4, 4}, 0, 0});
        objects.push_back({"EFFECT_FIRE", {0, 0, 60, 120}, 100, 80});
        auto scene = MakeScene(objects, nullptr);
        scene->mObjects[index]->mKind = KIND_FIRE;
        return scene;
    }
};

TEST_F(FlameStrip, EachObjectShowsTheStripFromLastToFirstOffsetByItsIndex)
{
    struct Case
    {
        float t;
        int index;
        int sourceFrame;
    };
    // f = (int)(15 t + i) mod 33 selects source frame 32 - f.
    for (Case c : {Case{0, 0, 32}, Case{0.1f, 0, 31}, Case{1, 2, 15}, Case{2.5f, 0, 28}, Case{0, 40, 25},
                   Case{2.2f, 0, 32}})
    {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " index " << c.index);
        auto scene = FlameScene(c.index);
        scene->mTime = c.t;
        Canvas canvas(200, 200);
        SceneObject& flame = *scene->mObjects[c.index];
        scene->DrawObjectEffect(canvas.g.get(), &flame, 1, 0);
        EXPECT_TRUE(flame.mHidden);
        // Top-left at (100 - 30, 80 - 60 + 12): the flame sits a tenth of its height low.
        EXPECT_TRUE(EffectTest::SameColour(canvas.At(70, 32), FrameColour(c.sourceFrame)));
        EXPECT_TRUE(EffectTest::SameColour(canvas.At(129, 151), FrameColour(c.sourceFrame)));
        EXPECT_EQ(canvas.At(69, 32), 0u);
        EXPECT_EQ(canvas.At(70, 31), 0u);
        EXPECT_EQ(canvas.At(130, 100), 0u);
        EXPECT_EQ(canvas.At(100, 152), 0u);
        EXPECT_FALSE(canvas.g->GetTintImages());
    }
}

TEST_F(FlameStrip, AnEarlierClockStillPicksAFrameOfTheStrip)
{
    auto scene = FlameScene(0);
    // 15 x -0.2 = -3: three frames before frame 0 wraps to f = 30, source frame 2.
    scene->mTime = -0.2f;
    Canvas canvas(200, 200);
    scene->DrawObjectEffect(canvas.g.get(), scene->mObjects[0].get(), 1, 0);
    EXPECT_TRUE(EffectTest::SameColour(canvas.At(100, 100), FrameColour(2)));
}

TEST_F(FlameStrip, ScaleLayerOffsetOriginAndAlphaShapeTheDraw)
{
    auto scene = FlameScene(0);
    SceneObject& flame = *scene->mObjects[0];
    flame.mScale = 50;
    flame.mLayer = 2;
    scene->mLayerOffsets[2] = 5;
    scene->mOriginX = 3;
    scene->mOriginY = -4;
    Canvas canvas(200, 200);
    scene->DrawObjectEffect(canvas.g.get(), &flame, 1, 0);
    // 30 x 60 at (100 - 15 + 3 + 5, 80 - 30 - 4 + 6).
    EXPECT_TRUE(EffectTest::SameColour(canvas.At(107, 80), FrameColour(32)));
    EXPECT_NE(canvas.At(93, 52), 0u);
    EXPECT_NE(canvas.At(122, 111), 0u);
    EXPECT_EQ(canvas.At(92, 52), 0u);
    EXPECT_EQ(canvas.At(123, 80), 0u);
    EXPECT_EQ(canvas.At(100, 51), 0u);
    EXPECT_EQ(canvas.At(100, 112), 0u);

    // Half the scene's alpha times half the object's: a quarter-strength flame.
    Canvas faint(200, 200);
    scene->mAlpha = 128;
    flame.mAlpha = 127.5f;
    scene->DrawObjectEffect(faint.g.get(), &flame, 1, 0);
    EXPECT_EQ(faint.g->GetColor(), Color(255, 255, 255, 64));
    std::uint32_t pixel = faint.At(100, 80);
    EXPECT_GT(pixel, 0u);
    EXPECT_NE(pixel, FrameColour(32));
}

TEST_F(FlameStrip, AFlameWithoutAFrameOrWithoutTheStripDrawsNothing)
{
    auto scene = FlameScene(0);
    SceneObject& flame = *scene->mObjects[0];
    flame.mFrame = -1;
    Canvas canvas(200, 200);
    scene->DrawObjectEffect(canvas.g.get(), &flame, 1, 0);
    EXPECT_TRUE(flame.mHidden);
    EXPECT_EQ(canvas.At(100, 80), 0u);

    flame.mFrame = 0;
    flame.mHidden = 0;
    IMAGE_FLAME = nullptr;
    scene->DrawObjectEffect(canvas.g.get(), &flame, 1, 0);
    EXPECT_TRUE(flame.mHidden);
    EXPECT_EQ(canvas.At(100, 80), 0u);
}

} // namespace
