/*
 * Checks which object of a scene a point hits, and what single pixels a frame yields. HitScene
 * turns a list of Specs into scene bytes through KivFileWriter, loads them and gives the scene a
 * painted sheet. HitTest answers with an index in list order, or -1. Unless a Spec says otherwise,
 * a 16 x 16 frame is centred on (50, 50) and covers 42 to 57 both ways, which explains the points
 * chosen.
 */
#include "HitTest.h"
#include "KivFile.h"
#include "KivFileWriter.h"
#include "SceneFixtures.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

#include <map>

using namespace Tesk;

namespace
{

enum Frame
{
    SOLID,
    HALF,
    SOFT,
    BAR,
    CLEAR,
    FAR
};

constexpr std::uint32_t kRed = 0xFFFF0000;

struct Spec
{
    std::string name;
    Frame frame = SOLID;
    std::uint8_t flags = 0;
    std::int16_t scale = 100;
    std::int16_t rotation = 0;
    std::int16_t x = 50;
    std::int16_t y = 50;
};

// A 64 x 32 sheet of 16 x 16 frames: SOLID opaque, HALF opaque on its right half, SOFT at alpha
// 200, BAR opaque in its top four rows, CLEAR transparent, FAR opaque from column 11 on.
std::unique_ptr<KivFile> HitScene(const std::vector<Spec>& specs)
{
    KivFileWriter writer;
    const FrameRect rects[] = {{0, 0, 16, 16},  {16, 0, 32, 16}, {32, 0, 48, 16},
                               {48, 0, 64, 16}, {0, 16, 16, 32}, {40, 16, 56, 32}};
    for (const FrameRect& rect : rects)
        writer.AddFrameRect(rect);
    std::map<std::string, int> names;
    for (const Spec& spec : specs)
    {
        // The frame belongs to the name, which is written once: a second Spec with the same name
        // shares its id and keeps the first one's frame.
        if (!names.contains(spec.name))
            names[spec.name] = writer.AddName(spec.name, {spec.frame});
        SceneObjectRecord record{.x = spec.x,
                                 .y = spec.y,
                                 .scale = spec.scale,
                                 .rotation = spec.rotation,
                                 .nameId = static_cast<std::uint16_t>(names[spec.name])};
        record.flags = spec.flags;
        writer.AddObject(record);
    }
    auto scene = SceneTest::LoadScene(writer);
    auto sheet = SceneTest::MakeSheet(64, 32);
    // Fill takes left, top, width and height. HALF begins at sheet column 16, so its right half
    // begins at 24; FAR begins at 40, so its column 11 is 51.
    SceneTest::Fill(*sheet, 0, 0, 16, 16, kRed);
    SceneTest::Fill(*sheet, 24, 0, 8, 16, 0xFF00FF00);
    SceneTest::Fill(*sheet, 32, 0, 16, 16, 0xC80000FF);
    SceneTest::Fill(*sheet, 48, 0, 16, 4, kRed);
    SceneTest::Fill(*sheet, 51, 16, 5, 16, kRed);
    scene->mSheet = std::move(sheet);
    return scene;
}

} // namespace

TEST(HitTest, LaterObjectWinsWhereOpaque)
{
    auto scene = HitScene({{"BACK", SOLID}, {"FRONT", HALF}});
    // FRONT is opaque at x 50 to 57. At 45 its pixel is transparent, so the search goes on to
    // BACK; 58 and 41 lie just outside both frames.
    EXPECT_EQ(scene->HitTest(55, 50, 0), 1);
    EXPECT_EQ(scene->HitTest(45, 50, 0), 0);
    EXPECT_EQ(scene->HitTest(42, 42, 0), 0);
    EXPECT_EQ(scene->HitTest(58, 50, 0), -1);
    EXPECT_EQ(scene->HitTest(41, 50, 0), -1);
}

TEST(HitTest, PassiveObjectsBlockOnlyWhenFullyOpaque)
{
    // A STATIC_ name or flag 0x02 makes an object passive. Opaque, it ends the search with -1
    // though BOX lies behind it; at alpha 200 the search goes on to BOX.
    EXPECT_EQ(HitScene({{"BOX"}, {"STATIC_WALL", SOLID}})->HitTest(50, 50, 0), -1);
    EXPECT_EQ(HitScene({{"BOX"}, {"STATIC_GLASS", SOFT}})->HitTest(50, 50, 0), 0);
    EXPECT_EQ(HitScene({{"BOX"}, {"WALL", SOLID, 0x02}})->HitTest(50, 50, 0), -1);
    // A passive effect object is never hit and never blocks.
    EXPECT_EQ(HitScene({{"BOX"}, {"EFFECT_GLOW", SOLID}})->HitTest(50, 50, 0), 0);
    EXPECT_EQ(HitScene({{"EFFECT_GLOW", SOLID}})->HitTest(50, 50, 0), -1);
    // Alpha 200 on a plain object is a hit.
    EXPECT_EQ(HitScene({{"GLASS", SOFT}})->HitTest(50, 50, 0), 0);
}

TEST(HitTest, RotatedObjectIsHitWhereItsRotatedPictureIsOpaque)
{
    // The bar covers y 42 to 45 upright. A rotation of 90 takes it to the left edge, x 42 to 45.
    auto rotated = HitScene({{"BAR_R", BAR, 0, 100, 90}});
    EXPECT_EQ(rotated->HitTest(44, 50, 0), 0);
    EXPECT_EQ(rotated->HitTest(50, 44, 0), -1);
    auto upright = HitScene({{"BAR_U", BAR}});
    EXPECT_EQ(upright->HitTest(44, 50, 0), -1);
    EXPECT_EQ(upright->HitTest(50, 44, 0), 0);
}

TEST(HitTest, ScaledObjectIsHitOverItsScaledSize)
{
    // Scale is a percentage applied about the centre: 200 makes the frame span 34 to 65, 50 makes
    // it span 46 to 53.
    EXPECT_EQ(HitScene({{"BIG", SOLID, 0, 200}})->HitTest(62, 50, 0), 0);
    EXPECT_EQ(HitScene({{"BIG", SOLID, 0, 200}})->HitTest(67, 50, 0), -1);
    EXPECT_EQ(HitScene({{"SMALL", SOLID, 0, 50}})->HitTest(54, 50, 0), -1);
    EXPECT_EQ(HitScene({{"SMALL", SOLID, 0, 50}})->HitTest(52, 50, 0), 0);
    // A zero scale has no area.
    EXPECT_EQ(HitScene({{"NONE", SOLID, 0, 0}})->HitTest(50, 50, 0), -1);
}

TEST(HitTest, MaskStandsInForTheShape)
{
    // CHEST has no opaque pixel, so the hit comes from the mask's picture, yet the index is the
    // chest's. Loading hides the mask.
    auto scene = HitScene({{"CHEST", CLEAR}, {"MASK_CHEST", SOLID}});
    EXPECT_TRUE(scene->mObjects[1]->mHidden);
    EXPECT_EQ(scene->HitTest(50, 50, 0), 0);
    // A passive mask is not used.
    auto passive = HitScene({{"CHEST", CLEAR}, {"MASK_CHEST", SOLID, 0x02}});
    EXPECT_EQ(passive->HitTest(50, 50, 0), -1);
}

TEST(HitTest, RadiusSearchesAroundThePoint)
{
    auto scene = HitScene({{"EDGE", FAR}});
    EXPECT_EQ(scene->HitTest(50, 50, 0), -1);
    EXPECT_EQ(scene->HitTest(50, 50, 10), 0);
    // The opaque part is x 53 to 57, only nine away, so the radius is not a full reach in pixels
    // to each side.
    EXPECT_EQ(scene->HitTest(44, 50, 10), -1);
}

TEST(HitTest, LayerOffsetAndOrigin)
{
    auto scene = HitScene({{"#2BOX"}});
    scene->mLayerOffsets[2] = 100;
    scene->mOriginX = 10;
    scene->mOriginY = 20;
    // Origin and layer offset both come off x, 160 - 100 - 10 = 50, but only the origin comes off
    // y, 70 - 20 = 50.
    EXPECT_EQ(scene->HitTest(160, 70, 0), 0);
    EXPECT_EQ(scene->HitTest(60, 70, 0), -1);
    // The point minus a fractional offset is truncated as a whole: 152 - 110.75 = 41.25 lies
    // left of the frame's first column 42.
    scene->mLayerOffsets[2] = 100.75f;
    // Cutting the offset to 100 first would give 152 - 110 = 42, a hit.
    EXPECT_EQ(scene->HitTest(152, 70, 0), -1);
    EXPECT_EQ(scene->HitTest(153, 70, 0), 0);
}

TEST(HitTest, SkippedObjects)
{
    // TOP covers BOX, so 0 means TOP was passed over. Each state is undone before the next, so one
    // reason is tested at a time.
    auto scene = HitScene({{"BOX"}, {"TOP"}});
    scene->mObjects[1]->mHidden = 1;
    EXPECT_EQ(scene->HitTest(50, 50, 0), 0);
    scene->mObjects[1]->mHidden = 0;
    scene->mObjects[1]->mFlags |= FLAG_FADING_OUT;
    EXPECT_EQ(scene->HitTest(50, 50, 0), 0);
    scene->mObjects[1]->mFlags = 0;
    scene->mObjects[1]->CreateTween(nullptr);
    scene->mObjects[1]->mTween->mStart = 1;
    scene->mObjects[1]->mTween->mEnd = 2;
    EXPECT_EQ(scene->HitTest(50, 50, 0), 0);
    scene->mObjects[1]->mTween->mTime = 1.5f;
    EXPECT_EQ(scene->HitTest(50, 50, 0), 1);

    auto shadowed = HitScene({{"BOX"}, {"BOX_Shadow"}});
    EXPECT_EQ(shadowed->HitTest(50, 50, 0), 0);

    auto dark = HitScene({{"BOX"}, {"EFFECT_DARK"}});
    EXPECT_EQ(dark->HitTest(50, 50, 0), 1);
    dark->mFlashlightOn = 1;
    EXPECT_EQ(dark->HitTest(50, 50, 0), 0);
}

TEST(HitTest, PartObjectFillsTransparentPixels)
{
    auto scene = HitScene({{"SLOT", CLEAR}, {"PIECE", SOLID, 0, 100, 0, 200, 200}});
    EXPECT_EQ(scene->HitTest(50, 50, 0), -1);
    scene->mObjects[0]->mPartObject = scene->mObjects[1].get();
    // The piece must be hidden, or as the later object on the same spot it would be hit itself and
    // give 1.
    scene->mObjects[1]->mHidden = 1;
    scene->mObjects[1]->mX = 50;
    scene->mObjects[1]->mY = 50;
    EXPECT_EQ(scene->HitTest(50, 50, 0), 0);
}

TEST(HitTest, OwnPictureWhenTheSceneHasNoSheet)
{
    auto scene = HitScene({{"COIN"}});
    scene->mSheet.reset();
    EXPECT_EQ(scene->HitTest(50, 50, 0), -1);
    auto picture = SceneTest::MakeSheet(4, 4);
    SceneTest::Fill(*picture, 0, 0, 4, 4, kRed);
    scene->mObjects[0]->mImage = std::move(picture);
    EXPECT_EQ(scene->HitTest(50, 50, 0), 0);
    EXPECT_EQ(scene->HitTest(53, 50, 0), -1);
    EXPECT_EQ(scene->GetObjectWidth(0), 4);
}

TEST(PixelSampling, StaysInsideThePictureInBothDirections)
{
    KivFileWriter writer;
    writer.AddFrameRect({8, 0, 24, 4});
    writer.AddFrameRect({-8, 0, 8, 4});
    writer.AddName("OVER_RIGHT", {0});
    writer.AddName("OVER_LEFT", {1});
    writer.AddObject({.x = 8, .y = 2, .nameId = 0});
    writer.AddObject({.x = 8, .y = 2, .nameId = 1});
    auto scene = SceneTest::LoadScene(writer);
    auto sheet = SceneTest::MakeSheet(16, 4);
    // Pixels that a read running off one row would find in the next.
    SceneTest::Fill(*sheet, 0, 0, 16, 4, 0);
    // In one run of pixels, row 1 column 20 is 16 + 20 = 36, which is row 2 column 4, and row 1
    // column -6 is 10, which is row 0 column 10. Both are painted, so a read without a column
    // check would return red.
    SceneTest::Fill(*sheet, 4, 2, 1, 1, kRed);
    SceneTest::Fill(*sheet, 10, 0, 1, 1, kRed);
    Image* picture = sheet.get();
    scene->mSheet = std::move(sheet);

    SceneObject& right = *scene->mObjects[0];
    // Frame column 12 is sheet column 20, outside the 16-pixel sheet.
    EXPECT_EQ(right.SamplePixel(12, 1, picture, scene.get(), false), 0);
    // The last argument picks the result: false gives the alpha, true the whole colour.
    EXPECT_EQ(right.SamplePixel(2, 0, picture, scene.get(), false), 255);
    SceneObject& left = *scene->mObjects[1];
    // Frame column 2 is sheet column -6.
    EXPECT_EQ(left.SamplePixel(2, 1, picture, scene.get(), false), 0);
    EXPECT_EQ(left.SamplePixel(12, 2, picture, scene.get(), true), static_cast<int>(kRed));

    EXPECT_EQ(SampleFramePixel(0, 12, 1, picture, scene.get(), false), 0);
    EXPECT_EQ(SampleFramePixel(0, 2, 0, picture, scene.get(), true), static_cast<int>(kRed));
    EXPECT_EQ(SampleFramePixel(1, 2, 1, picture, scene.get(), false), 0);
    EXPECT_EQ(SampleFramePixel(1, 12, 2, picture, scene.get(), false), 255);
    EXPECT_EQ(SampleFramePixel(1, 16, 2, picture, scene.get(), false), 0);
    EXPECT_EQ(SampleFramePixel(0, -1, 0, picture, scene.get(), false), 0);
    EXPECT_EQ(SampleFramePixel(0, 0, 4, picture, scene.get(), false), 0);
    EXPECT_EQ(SampleFramePixel(2, 0, 0, picture, scene.get(), false), 0);
    EXPECT_EQ(SampleFramePixel(0, 2, 1, nullptr, scene.get(), false), 0);
    EXPECT_EQ(right.SamplePixel(2, 1, nullptr, scene.get(), false), 0);
}

TEST(PixelSampling, FramePixelColourAndAlpha)
{
    auto scene = HitScene({{"BOX"}});
    Image* sheet = scene->mSheet.get();
    EXPECT_EQ(SampleFramePixel(HALF, 8, 3, sheet, scene.get(), true), static_cast<int>(0xFF00FF00));
    EXPECT_EQ(SampleFramePixel(HALF, 7, 3, sheet, scene.get(), true), 0);
    EXPECT_EQ(SampleFramePixel(SOFT, 0, 0, sheet, scene.get(), false), 200);
    // This would be sheet column 48, where BAR is opaque, so the frame's own width must stop the
    // read.
    EXPECT_EQ(SampleFramePixel(SOFT, 16, 0, sheet, scene.get(), false), 0);
}

TEST(VectorAngle, Directions)
{
    // The third argument is the answer for a vector without direction. The others start at 180 and
    // are not folded into 0 to 360: (-3, -3) gives 495.
    EXPECT_FLOAT_EQ(VectorAngle(0, 0, 7), 7);
    EXPECT_FLOAT_EQ(VectorAngle(0, -1, 0), 180);
    EXPECT_FLOAT_EQ(VectorAngle(1, 0, 0), 270);
    EXPECT_FLOAT_EQ(VectorAngle(0, 1, 0), 360);
    EXPECT_FLOAT_EQ(VectorAngle(-1, 0, 0), 450);
    EXPECT_FLOAT_EQ(VectorAngle(1, -1, 0), 225);
    EXPECT_FLOAT_EQ(VectorAngle(-3, -3, 0), 495);
}

TEST(HitTest, AgreesWithPixelSamplingEverywhereAroundTransformedObjects)
{
    const std::int16_t scales[] = {100, 37, 250, -80};
    const std::int16_t rotations[] = {0, 33, 90, 200, -45};
    for (std::int16_t scale : scales)
    {
        for (std::int16_t rotation : rotations)
        {
            auto scene = HitScene({{"BLOCK", SOLID, 0, scale, rotation}});
            SceneObject& object = *scene->mObjects[0];
            ScenePixels pixels = ScenePixels::Of(scene->mSheet.get());
            for (int y = 0; y < 100; ++y)
            {
                for (int x = 0; x < 100; ++x)
                {
                    // The block's pixels are fully opaque, so this compares where both ways of
                    // testing put the edges. At scale 250 the half diagonal is about 28, so the
                    // block stays inside the points tried.
                    bool sampled = object.SamplePixel(x, y, pixels, scene.get(), false) > 32;
                    ASSERT_EQ(scene->HitTest(x, y, 0) == 0, sampled)
                        << "scale " << scale << " rotation " << rotation << " at " << x << ", " << y;
                }
            }
        }
    }
}
