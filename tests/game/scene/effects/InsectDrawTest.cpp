/*
 * Checks the insect records that stand in for fly and butterfly sprites. The first
 * DrawObjectEffect call for an object adds its records to the scene's one shared list, Update
 * moves them, and later draws paint the object's sprite at the place of each record it owns.
 * Because the list is shared, a record's place in it depends on which objects were drawn earlier,
 * and the wing beat of a butterfly depends on that place. Drawing leaves the object hidden, so
 * several tests clear mHidden before they draw again.
 */
#include "ClassicRandom.h"
#include "EffectFixtures.h"
#include "HitTest.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace Tesk;
using EffectTest::Canvas;
using EffectTest::MakeImage;
using EffectTest::MakeScene;

namespace
{

// Red, green and blue all differ, so a mix-up of channels would show in the 3D test, which
// compares red and blue separately.
constexpr std::uint32_t kBody = 0xFF102030;
constexpr std::uint32_t kWingsUp = 0xFF00FF00;
constexpr std::uint32_t kWingsDown = 0xFF0000FF;

// Records of all objects share one list, so the owner pointer is what tells them apart.
int OwnedBy(const KivFile& scene, const SceneObject& object)
{
    int count = 0;
    for (const Insect& insect : scene.mInsects)
        count += insect.mOwner == &object;
    return count;
}

TEST(Insects, SixteenFliesPerObjectMadeOnceFromTheClassicDraws)
{
    auto scene =
        MakeScene({{"EFFECT_FLY", {0, 0, 2, 2}, 300, 200}, {"EFFECT_FLY2", {0, 0, 2, 2}, 50, 60}}, nullptr);
    SceneObject& fly = *scene->mObjects[0];
    SceneObject& other = *scene->mObjects[1];
    fly.mKind = KIND_FLY;
    other.mKind = KIND_FLY;
    Canvas canvas(16, 16);

    // The same seed is set again before the check below, which replays the draws in the same
    // order. One draw more, one fewer or two swapped in the effect would shift every value after
    // it.
    SeedClassicRand(99);
    scene->DrawObjectEffect(canvas.g.get(), &fly, 1, 0);
    ASSERT_EQ(scene->mInsects.size(), 16u);
    EXPECT_TRUE(fly.mHidden);

    // Range fh x 15 = 30; each record draws x, y, target x, target y, time limit, angle.
    SeedClassicRand(99);
    for (const Insect& insect : scene->mInsects)
    {
        // The remainder by twice the range gives 0 to 59, so the offset from the centre runs from
        // -30 to 29.
        float x = static_cast<float>(ClassicRand() % 60 - 30 + 300);
        float y = static_cast<float>(ClassicRand() % 60 - 30 + 200);
        float tx = static_cast<float>(ClassicRand() % 60 - 30 + 300);
        float ty = static_cast<float>(ClassicRand() % 60 - 30 + 200);
        // The draw is 0 to 254, which puts the limit between 0 and just under 0.5.
        float limit = static_cast<float>(ClassicRand() % 255) * 0.5f / 255;
        float angle = static_cast<float>(ClassicRand() % 360);
        EXPECT_EQ(insect.mX, x);
        EXPECT_EQ(insect.mY, y);
        EXPECT_EQ(insect.mTargetX, tx);
        EXPECT_EQ(insect.mTargetY, ty);
        EXPECT_FLOAT_EQ(insect.mTimeLimit, limit);
        EXPECT_EQ(insect.mAngle, angle);
        // The target angle is not drawn at random but follows from the line between the start and
        // the target.
        EXPECT_FLOAT_EQ(insect.mTargetAngle, VectorAngle(tx - x, ty - y, 0));
        EXPECT_EQ(insect.mRange, 30);
        EXPECT_TRUE(insect.mFixedHeading);
        EXPECT_EQ(insect.mTime, 0);
        EXPECT_EQ(insect.mOwner, &fly);
    }

    // Later draws add none; another fly object gets its own sixteen.
    fly.mHidden = 0;
    scene->DrawObjectEffect(canvas.g.get(), &fly, 1, 0);
    // Moving the records must not make the next draw take them for missing and add new ones.
    scene->Update(10);
    scene->DrawObjectEffect(canvas.g.get(), &fly, 1, 0);
    EXPECT_EQ(scene->mInsects.size(), 16u);
    scene->DrawObjectEffect(canvas.g.get(), &other, 1, 0);
    EXPECT_EQ(OwnedBy(*scene, fly), 16);
    EXPECT_EQ(OwnedBy(*scene, other), 16);
}

TEST(Insects, AButterflyIsOneRecordWithinOneAndAHalfHeights)
{
    auto scene = MakeScene({{"BUTTERFLY_1_1", {0, 0, 4, 7}, 100, 100}}, nullptr);
    SceneObject& butterfly = *scene->mObjects[0];
    butterfly.mKind = KIND_BUTTERFLY;
    Canvas canvas(16, 16);
    scene->DrawObjectEffect(canvas.g.get(), &butterfly, 1, 0);
    ASSERT_EQ(scene->mInsects.size(), 1u);
    const Insect& insect = scene->mInsects[0];
    // 7 x 3 / 2 = 10 in integers.
    EXPECT_EQ(insect.mRange, 10);
    EXPECT_FALSE(insect.mFixedHeading);
    // With range 10 around 100 the remainder by 20 gives 90 to 109, hence the half-open bounds.
    EXPECT_GE(insect.mX, 90);
    EXPECT_LT(insect.mX, 110);
    EXPECT_GE(insect.mTargetY, 90);
    EXPECT_LT(insect.mTargetY, 110);
}

TEST(Insects, TheSpriteIsDrawnAtEveryRecordAndTheObjectPutBack)
{
    auto scene = MakeScene({{"EFFECT_FLY", {0, 0, 2, 2}, 20, 30}}, nullptr);
    scene->mSheet = MakeImage(2, 2, kBody);
    SceneObject& fly = *scene->mObjects[0];
    fly.mKind = KIND_FLY;
    // The fractions and the rotation are there to show what the object is put back to: whole
    // coordinates, cut off rather than rounded (20.8 becomes 20), and rotation 0 rather than the
    // earlier 12.
    fly.mX = 20.8f;
    fly.mY = 30.6f;
    fly.mRotation = 12;
    Canvas canvas(64, 64);
    scene->DrawObjectEffect(canvas.g.get(), &fly, 1, 0);
    ASSERT_EQ(scene->mInsects.size(), 16u);

    // Place the flies by hand, then draw again.
    std::set<std::pair<int, int>> spots;
    for (int k = 0; k < 16; ++k)
    {
        int x = 4 + (k % 4) * 14;
        int y = 4 + (k / 4) * 14;
        scene->mInsects[k].mX = static_cast<float>(x);
        scene->mInsects[k].mY = static_cast<float>(y);
        // The 2 x 2 sprite is centred on its record, so it starts one pixel left of it and one
        // above.
        spots.insert({x - 1, y - 1});
    }
    Canvas second(64, 64);
    fly.mHidden = 0;
    scene->DrawObjectEffect(second.g.get(), &fly, 1, 0);
    int covered = 0;
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            bool inSpot = false;
            for (auto [sx, sy] : spots)
                inSpot = inSpot || (x >= sx && x < sx + 2 && y >= sy && y < sy + 2);
            if (inSpot)
                EXPECT_TRUE(EffectTest::SameColour(second.At(x, y), kBody)) << x << "," << y;
            else
                EXPECT_EQ(second.At(x, y), 0u) << x << "," << y;
            covered += inSpot;
        }
    }
    // Sixteen sprites of four pixels: the sum proves that the spots neither overlap nor leave the
    // canvas, so no fly could be missing unnoticed.
    EXPECT_EQ(covered, 64);
    EXPECT_TRUE(fly.mHidden);
    EXPECT_EQ(fly.mX, 20);
    EXPECT_EQ(fly.mY, 30);
    EXPECT_EQ(fly.mRotation, 0);
}

// The sprite's quad is shared by all sixteen flies of the object. If it were kept from one fly to
// the next, they would pile up in one place and the other sample points would stay empty.
TEST(Insects, TurnedAndScaledFliesIn3DAreEachDrawnAtTheirOwnPlace)
{
    auto app = EffectTest::MakeApp(true, 64, 64);
    auto scene = MakeScene({{"EFFECT_FLY", {0, 0, 4, 4}, 20, 30}}, app.get());
    scene->mSheet = MakeImage(4, 4, kBody);
    SceneObject& fly = *scene->mObjects[0];
    fly.mKind = KIND_FLY;
    Canvas first(64, 64);
    first.g->mIs3D = true;
    scene->DrawObjectEffect(first.g.get(), &fly, 1, 0);
    for (int k = 0; k < 16; ++k)
    {
        scene->mInsects[k].mX = static_cast<float>(6 + (k % 4) * 16);
        scene->mInsects[k].mY = static_cast<float>(6 + (k / 4) * 16);
    }
    // Drawn through the sprite's quad, which must follow each fly.
    fly.mRotation = 10;
    fly.mScale = 150;
    Canvas canvas(64, 64);
    canvas.g->mIs3D = true;
    scene->DrawObjectEffect(canvas.g.get(), &fly, 1, 0);
    // Filtered through the quad: the fly's colour, give or take a few steps.
    for (int k = 0; k < 16; ++k)
    {
        std::uint32_t pixel = canvas.At(6 + (k % 4) * 16, 6 + (k / 4) * 16);
        EXPECT_EQ(pixel >> 24, 0xFFu) << k;
        EXPECT_NEAR(static_cast<int>(pixel >> 16 & 0xFF), 0x10, 4) << k;
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0x30, 4) << k;
    }
    // Midway between the flies at (6, 6) and (22, 22). A 4 x 4 sprite at 150 percent is 6 x 6, so
    // even turned it reaches less than 5 pixels from its centre.
    EXPECT_EQ(canvas.At(14, 14), 0u);
}

// A fly object first (sixteen records, k = 0..15), then a butterfly whose record is k = 16.
struct WingStage
{
    // The sheet holds both wing pictures side by side, green for the first butterfly object and
    // blue for the second, so the colour on the canvas tells which frame was drawn.
    std::unique_ptr<KivFile> scene;
    Canvas canvas{32, 32};

    explicit WingStage(const std::string& prefix)
        : scene(MakeScene({{"EFFECT_FLY", {0, 0, 2, 2}, 5, 5},
                           {prefix + "BUTTERFLY_3_1", {0, 0, 4, 4}, 16, 16},
                           {prefix + "BUTTERFLY_3_2", {4, 0, 8, 4}, 16, 16}},
                          nullptr))
    {
        scene->mSheet = MakeImage(8, 4, kWingsUp);
        EffectTest::FillImage(*static_cast<MemoryImage*>(scene->mSheet.get()), 4, 0, 4, 4, kWingsDown);
        scene->mObjects[0]->mKind = KIND_FLY;
        Butterfly().mKind = KIND_BUTTERFLY;
        // Drawing the fly here, before any DrawAt, is what gives its records the places 0 to 15.
        // The butterfly's own record is made by the first DrawAt and so lands at 16.
        scene->DrawObjectEffect(canvas.g.get(), scene->mObjects[0].get(), 1, 0);
    }
    SceneObject& Butterfly() { return *scene->mObjects[1]; }

    void DrawAt(float t)
    {
        scene->mTime = t;
        Butterfly().mHidden = 0;
        scene->DrawObjectEffect(canvas.g.get(), &Butterfly(), 1, 0);
    }
};

TEST(Insects, ButterflyWingsBeatByTheRecordsPlaceInTheWholeList)
{
    WingStage stage("");
    // (int)((t + 16) x 21): 336 is even, wings of _1; 337 is odd, wings of _2.
    stage.DrawAt(0);
    ASSERT_EQ(stage.scene->mInsects.size(), 17u);
    EXPECT_EQ(stage.Butterfly().mFrame, 1);
    // (0.05 + 16) x 21 = 337.05, cut to the odd 337; at 0.1 it is 338.1, even again.
    stage.DrawAt(0.05f);
    EXPECT_EQ(stage.Butterfly().mFrame, 2);
    stage.DrawAt(0.1f);
    EXPECT_EQ(stage.Butterfly().mFrame, 1);

    // The chosen frame is the one drawn, at the record's place, turned by 180 - its angle.
    Insect& insect = stage.scene->mInsects[16];
    // A 4 x 4 sprite centred on (10, 12) covers 8 to 11 across and 10 to 13 down, which the corner
    // samples below test from inside and outside.
    insect.mX = 10;
    insect.mY = 12;
    Canvas canvas(32, 32);
    stage.scene->mTime = 0.05f;
    stage.Butterfly().mHidden = 0;
    stage.scene->DrawObjectEffect(canvas.g.get(), &stage.Butterfly(), 1, 0);
    EXPECT_TRUE(EffectTest::SameColour(canvas.At(8, 10), kWingsDown));
    EXPECT_TRUE(EffectTest::SameColour(canvas.At(11, 13), kWingsDown));
    EXPECT_EQ(canvas.At(7, 10), 0u);
    EXPECT_EQ(canvas.At(12, 10), 0u);
    EXPECT_EQ(stage.Butterfly().mRotation, 0);
}

// The prefix stands in front of both names, so the search for the other wing must keep it; a
// search for the bare name would find nothing and leave the frame unchanged.
TEST(Insects, LayeredButterflyNamesFindTheirWings)
{
    WingStage stage("#2");
    stage.DrawAt(0.05f);
    EXPECT_EQ(stage.Butterfly().mFrame, 2);
    stage.DrawAt(0);
    EXPECT_EQ(stage.Butterfly().mFrame, 1);
}

TEST(Insects, AButterflyWithoutWingObjectsKeepsItsFrame)
{
    auto scene = MakeScene({{"BUTTERFLY_5_1", {0, 0, 4, 4}, 16, 16}}, nullptr);
    SceneObject& butterfly = *scene->mObjects[0];
    butterfly.mKind = KIND_BUTTERFLY;
    Canvas canvas(32, 32);
    // Record 0 at t = 0.2: (int)(0.2 x 5) = 1 is odd, so BUTTERFLY_5_2 is looked for and missing.
    scene->mTime = 0.2f;
    scene->DrawObjectEffect(canvas.g.get(), &butterfly, 1, 0);
    EXPECT_EQ(butterfly.mFrame, 0);
}

// With mFrame at -1 there is no frame height to take a range from, so the range is 0. The random
// offsets, a remainder by twice the range, cannot be formed then, and start and target both fall
// on the object itself.
TEST(Insects, AnObjectWithoutAFrameKeepsItsInsectsOnItself)
{
    auto scene = MakeScene({{"EFFECT_FLY", {0, 0, 2, 2}, 40, 50}}, nullptr);
    SceneObject& fly = *scene->mObjects[0];
    fly.mKind = KIND_FLY;
    fly.mFrame = -1;
    Canvas canvas(16, 16);
    scene->DrawObjectEffect(canvas.g.get(), &fly, 1, 0);
    ASSERT_EQ(scene->mInsects.size(), 16u);
    for (const Insect& insect : scene->mInsects)
    {
        EXPECT_EQ(insect.mRange, 0);
        EXPECT_EQ(insect.mX, 40);
        EXPECT_EQ(insect.mY, 50);
        EXPECT_EQ(insect.mTargetX, 40);
        EXPECT_EQ(insect.mTargetY, 50);
    }
    scene->Update(10);
    // Start and target are the same point, so an update has nowhere to move the record.
    EXPECT_EQ(scene->mInsects[0].mX, 40);
}

} // namespace
