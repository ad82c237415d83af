/*
 * Drives KivFile::Update by hand and checks flights to the inventory, star bursts, the ghost's
 * pulse and the fireplace light. A tick is a hundredth of a second, so Update(10) advances a phase
 * by 0.1. FlyingObject and StarScene prepare an object just before the moment of interest, and the
 * tests set its progress or timers directly instead of running long updates. Where chance is
 * involved, the shared ClassicRand generator is seeded, the expected draws are made, and the same
 * seed is set again before the update, so the number and order of draws matter.
 */
#include "AnimFixtures.h"
#include "ClassicRandom.h"
#include "KivFileWriter.h"
#include "MemoryImage.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

using namespace Tesk;

namespace
{

// The object of OneObjectScene (frame 10 x 20 at (100, 50)) over an opaque sheet, on its way to
// the inventory along a quadratic path (100, 50), (400, 300), (900, 700).
struct FlyingObject
{
    // The scene must stay declared before the reference to its object, as members are initialized
    // in declaration order.
    std::unique_ptr<KivFile> scene = AnimTest::OneObjectScene(1);
    SceneObject& object = *scene->mObjects[0];
    MemoryImage* sheet = nullptr;

    explicit FlyingObject(bool hiddenObjectScene)
    {
        auto picture = std::make_unique<MemoryImage>();
        picture->Create(10, 20);
        std::uint32_t* bits = picture->GetBits();
        for (int i = 0; i < 10 * 20; ++i)
            bits[i] = 0xFF808080;
        // The pointer is taken before the move. The scene owns the sheet from then on, so it is
        // valid only while the scene keeps that sheet.
        sheet = picture.get();
        scene->mSheet = std::move(picture);
        scene->mIsHoScene = hiddenObjectScene;
        // A non-zero origin shifts particles but not the object, so a particle placed without it
        // shows up as wrong.
        scene->mOriginX = 7;
        scene->mOriginY = 9;
        const float points[6] = {100, 50, 400, 300, 900, 700};
        object.mFlightPath = std::make_unique<BSplineCurve>();
        object.mFlightPath->Init(2, 3, points);
        // The flight runs as part of a fade-out: the object has a path and is being hidden.
        object.Hide(true);
    }
};

// An object of the given frame size at (100, 200) whose star countdown crosses 0 in the next
// update of one tick.
std::unique_ptr<KivFile> StarScene(std::int16_t width, std::int16_t height)
{
    KivFileWriter writer;
    // The rectangle is centred on x = 0 and keeps its exact width even when that is odd: 5 gives
    // -2 to 3.
    writer.AddFrameRect(
        {static_cast<std::int16_t>(-width / 2), 0, static_cast<std::int16_t>(width - width / 2), height});
    writer.AddName("obj", {0});
    writer.AddObject({.x = 100, .y = 200, .nameId = 0});
    auto scene = AnimTest::LoadScene(writer);
    SceneObject& object = *scene->mObjects[0];
    object.mStars = 1;
    // One tick takes off 0.01, so the countdown goes from 0.005 to -0.005.
    object.mSparklePhase = 0.005f;
    return scene;
}

} // namespace

TEST(FlightUpdate, SwellsAtFirstWithTheRateOfTheSceneKind)
{
    for (bool hiddenObjectScene : {true, false})
    {
        FlyingObject f(hiddenObjectScene);
        f.scene->Update(1);
        float p = hiddenObjectScene ? 0.002f : 0.0015f;
        EXPECT_FLOAT_EQ(f.object.mFlightProgress, p);
        // The growth uses the progress after this tick. At 0.002 the sine of 0.2 is about 0.199,
        // so the scale becomes about 101.19; at 0.0015 it becomes about 100.95.
        EXPECT_FLOAT_EQ(f.object.mScale, 100 + 0.01f * (20 + 500 * std::sin(100 * p)));
        EXPECT_EQ(f.object.mAlpha, 255) << "no fade while the path runs";
        EXPECT_TRUE(f.object.mFlags & FLAG_FADING_OUT);

        // From a tenth of the way the progress grows faster, by 0.005 or 0.004 a tick. The scale
        // then stays as it is, and the object has not left its place yet.
        f.object.mFlightProgress = 0.1f;
        f.object.mScale = 100;
        f.scene->Update(1);
        EXPECT_FLOAT_EQ(f.object.mFlightProgress, hiddenObjectScene ? 0.105f : 0.104f);
        EXPECT_EQ(f.object.mScale, 100);
        EXPECT_EQ(f.object.mX, 100);
    }
}

TEST(FlightUpdate, HiddenObjectSceneFollowsTheCurveAfterThirtyPercent)
{
    FlyingObject f(true);
    struct Step
    {
        float progress;
        float x;
        float y;
    };
    // u = (p - 0.3) / 0.7 on a clamped quadratic: the first point, then 1/4, 1/2, 1/4 of the
    // three points half-way.
    for (Step step : {Step{0.3f, 100, 50}, Step{0.65f, 450, 337.5f}})
    {
        // The position comes from the progress before this tick's step. At 0.65, u is 0.5, so x =
        // 25 + 200 + 225 = 450 and y = 12.5 + 150 + 175 = 337.5.
        f.object.mFlightProgress = step.progress;
        f.scene->Update(1);
        EXPECT_NEAR(f.object.mX, step.x, 1e-3) << step.progress;
        EXPECT_NEAR(f.object.mY, step.y, 1e-3) << step.progress;
        EXPECT_FLOAT_EQ(f.object.mFlightProgress, step.progress + 0.005f);
        EXPECT_EQ(f.object.mAlpha, 255);
    }
}

TEST(FlightUpdate, SparksFlyOffTheObjectOnlyAtTheStart)
{
    FlyingObject f(true);
    f.scene->Update(1);
    ASSERT_EQ(f.scene->mEmitter->mParticles.size(), 1u);
    const Particle& spark = f.scene->mEmitter->mParticles[0];
    EXPECT_EQ(spark.mRed, 255);
    EXPECT_EQ(spark.mGreen, 100);
    EXPECT_EQ(spark.mBlue, 100);
    EXPECT_EQ(spark.mAlpha, 255);
    EXPECT_EQ(spark.mLayer, 0);
    EXPECT_NEAR(std::hypot(spark.mVX, spark.mVY), 25, 1e-3);
    // Away from the object's centre, from a pixel of the object.
    float dx = spark.mX - (100 + 7);
    float dy = spark.mY - (50 + 9);
    // A zero cross product means the velocity lies on the line through the centre, and the
    // positive dot product below picks the outward direction.
    EXPECT_NEAR(dx * spark.mVY - dy * spark.mVX, 0, 1e-2);
    EXPECT_GT(dx * spark.mVX + dy * spark.mVY, 0);
    // The bounds are half the 10 x 20 frame.
    EXPECT_LE(std::fabs(dx), 5);
    EXPECT_LE(std::fabs(dy), 10);

    f.object.mFlightProgress = 0.1f;
    f.scene->Update(1);
    // The count stays at 1 because the first spark is still alive and no second one joins it.
    EXPECT_EQ(f.scene->mEmitter->mParticles.size(), 1u) << "no sparks past a tenth of the way";
}

TEST(FlightUpdate, NoSparksWhereTheObjectIsTransparent)
{
    FlyingObject f(true);
    std::uint32_t* bits = f.sheet->GetBits();
    // An alpha of 0x40 is not fully clear but still too faint to give off a spark.
    for (int i = 0; i < 10 * 20; ++i)
        bits[i] = 0x40FFFFFF;
    f.sheet->NotifyBitsChanged();
    f.scene->Update(1);
    EXPECT_TRUE(f.scene->mEmitter->mParticles.empty());
}

TEST(StarBurstUpdate, RisesFromTheObjectsOpaquePixelsOnceWhenTheCountdownEnds)
{
    // w = 200, h = 130 - 30 = 100: 1 + floor(sqrt(200^2 + 100^2) / 100) = 3 tries.
    auto scene = StarScene(200, 130);
    SceneObject& object = *scene->mObjects[0];
    object.mLayer = 2;
    scene->mOriginX = 5;
    scene->mOriginY = 6;
    auto sheet = std::make_unique<MemoryImage>();
    sheet->Create(200, 130);
    std::uint32_t* bits = sheet->GetBits();
    for (int i = 0; i < 200 * 130; ++i)
        bits[i] = 0xFFFFFFFF;
    scene->mSheet = std::move(sheet);
    // The rectangle from StarScene starts at x = -100, outside the sheet, so it is replaced by one
    // that covers the picture.
    scene->mFrameRects[0] = {0, 0, 200, 130};

    SeedClassicRand(7);
    std::vector<std::pair<float, float>> expected;
    for (int i = 0; i < 3; ++i)
    {
        // Each try draws x first and then y, and uses up both draws even if the point is rejected.
        // Here a y draw of 85 or more falls below the frame and gives no star.
        int rx = ClassicRand() % 200;
        int ry = ClassicRand() % 100;
        // The test point lies ry - 20 below the centre; the frame reaches 65 below it.
        if (ry - 20 < 65)
            expected.emplace_back(100 - 100 + 5 + rx, 200 - 50 + 6 + ry + 30);
    }
    // Guards against a seed whose tries all miss, which would leave nothing to compare.
    ASSERT_FALSE(expected.empty());
    SeedClassicRand(7);
    scene->Update(1);
    // This refers to the live list, so the size check after the second update sees the new state.
    const std::vector<Particle>& particles = scene->mEmitter->mParticles;
    ASSERT_EQ(particles.size(), expected.size());
    for (const Particle& particle : particles)
    {
        bool found = false;
        // Exact comparison works because the start positions are whole numbers and a new star is
        // not moved in the update that creates it.
        for (auto [x, y] : expected)
            found = found || (particle.mX == x && particle.mY == y);
        EXPECT_TRUE(found) << particle.mX << ", " << particle.mY;
        EXPECT_EQ(particle.mVX, 0);
        EXPECT_EQ(particle.mVY, -50);
        EXPECT_EQ(particle.mRed, 255);
        EXPECT_EQ(particle.mGreen, 255);
        EXPECT_EQ(particle.mBlue, 255);
        EXPECT_EQ(particle.mLayer, 2);
    }
    scene->Update(1);
    EXPECT_EQ(particles.size(), expected.size()) << "only in the update that crosses 0";
}

TEST(StarBurstUpdate, HugeFrameAtAHugeScaleCountsItsTriesWithoutOverflow)
{
    // w = 60000 x 300 = 18,000,000 and h = 600 - 30: far past 32-bit squares.
    auto scene = StarScene(30000, 2);
    // A width of 60000 does not fit StarScene's 16-bit parameter, so the rectangle is widened
    // after loading.
    scene->mFrameRects[0] = {-30000, 0, 30000, 2};
    SceneObject& object = *scene->mObjects[0];
    object.mScale = 30000;
    ASSERT_EQ(scene->GetObjectWidth(0), 18000000);
    double diagonal = std::sqrt(18000000.0 * 18000000.0 + 570.0 * 570.0);
    // The diagonal is just above 18,000,000, which gives 180,001 tries.
    int tries = 1 + static_cast<int>(std::floor(diagonal / 100));

    SeedClassicRand(3);
    for (int i = 0; i < 2 * tries; ++i)
        ClassicRand();
    // The value that follows all expected draws serves as a marker: the update must leave the
    // generator at exactly this point, even though no try can succeed without a picture.
    int next = ClassicRand();
    SeedClassicRand(3);
    scene->Update(1);
    EXPECT_EQ(ClassicRand(), next) << "two draws per try";
    EXPECT_TRUE(scene->mEmitter->mParticles.empty()) << "no picture, no star";
}

TEST(GhostTalkUpdate, AlphaPulsesWhileShownAndNotFadingOut)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 10, 10});
    writer.AddName("EFFECT_GHOST_TALK", {0});
    writer.AddObject({.nameId = 0});
    auto scene = AnimTest::LoadScene(writer);
    SceneObject& ghost = *scene->mObjects[0];
    ASSERT_EQ(ghost.mKind, KIND_GHOST_TALK);

    scene->Update(10);
    // Alpha swings between 150 and 250. A phase of 0.1 gives |sin(0.4)| * 100 + 150, about 188.9.
    EXPECT_FLOAT_EQ(ghost.mAlpha, std::fabs(std::sin(4 * 0.1f)) * 100 + 150);
    scene->Update(30);
    EXPECT_FLOAT_EQ(ghost.mAlpha, std::fabs(std::sin(4 * 0.4f)) * 100 + 150);

    // The phase keeps running during a fade-out, but the pulse must no longer set alpha, or the
    // ghost would never disappear.
    ghost.Hide(true);
    float before = ghost.mAlpha;
    scene->Update(1);
    EXPECT_FLOAT_EQ(ghost.mSparklePhase, 0.41f);
    EXPECT_LT(ghost.mAlpha, before) << "the fade-out wins";

    ghost.Hide(false);
    scene->Update(10);
    EXPECT_FLOAT_EQ(ghost.mSparklePhase, 0.41f) << "a hidden ghost keeps its phase";
    EXPECT_EQ(ghost.mAlpha, 0);
}

TEST(FireplaceUpdate, LightApproachesItsTargetAndTheTargetIsRedrawnEveryTenthOfASecond)
{
    auto scene = AnimTest::OneObjectScene(1);
    scene->mHasFireplace = 1;
    scene->mFireplaceLight = 100;
    scene->mFireplaceTarget = 200;
    scene->mFireplaceTimer = 1;
    scene->mFireplaceMin = 50;
    scene->Update(1);
    // Each tick covers a tenth of the remaining gap: 100 + 100 * 0.1 = 110, then two ticks at once
    // add 90 * 0.2 = 18.
    EXPECT_FLOAT_EQ(scene->mFireplaceLight, 110);
    scene->Update(2);
    EXPECT_FLOAT_EQ(scene->mFireplaceLight, 128);
    EXPECT_FLOAT_EQ(scene->mFireplaceTarget, 200);
    EXPECT_FLOAT_EQ(scene->mFireplaceTimer, 0.97f);

    SeedClassicRand(11);
    // The new target is the minimum plus a draw below 205, here 50 to 254.
    int expected = 50 + ClassicRand() % 205;
    SeedClassicRand(11);
    scene->mFireplaceTimer = 0.005f;
    scene->Update(1);
    EXPECT_FLOAT_EQ(scene->mFireplaceTarget, static_cast<float>(expected));
    // The timer restarts at exactly 0.1, without carrying over the 0.005 by which it went below
    // zero.
    EXPECT_FLOAT_EQ(scene->mFireplaceTimer, 0.1f);
}
