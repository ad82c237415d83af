/*
 * Checks how KivFile::Update animates objects by their kind, along with blinking objects and
 * insects. Each test builds a small scene, forces a kind or a timer to a chosen point of its
 * cycle, updates once or a few times and reads the object's fields. Update counts in ticks of 10
 * ms, while the phases and timers count in seconds, so Update(10) moves a timer by 0.1. Where a
 * new value is drawn at random, the tests check its range and not the value.
 */
#include "AnimFixtures.h"
#include "ClassicRandom.h"
#include "SceneObjectKind.h"
#include "SceneSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Tesk;
using AnimTest::RecordingSounds;

TEST(SceneKindUpdateTest, MorphAlphaCycle)
{
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& object = *scene->mObjects[0];
    object.mKind = KIND_MORPH;
    struct Step
    {
        // The phase advances by 0.9 a second. From 5.0 the second step adds 0.5, and phase 5.5
        // lies halfway down from 256 to 1, hence 128.5.
        float phaseBefore;
        float dt;
        float alpha;
    } steps[] = {
        {0.1f, 100.0f / 0.9f * 0.9f, 256}, // reaches phase 1
        {5.0f, 100.0f / 0.9f * 0.5f, 128.5f},
        {7.0f, 10, 1},
    };
    for (const Step& step : steps)
    {
        object.mSparklePhase = step.phaseBefore;
        scene->Update(step.dt);
        EXPECT_NEAR(object.mAlpha, step.alpha, 0.05f) << step.phaseBefore;
    }
    // One more 0.09 takes the phase past 10, which restarts the cycle. That update leaves alpha
    // alone, so the arbitrary 42 survives.
    object.mSparklePhase = 9.99f;
    object.mAlpha = 42;
    scene->Update(10);
    EXPECT_EQ(object.mSparklePhase, 0);
    EXPECT_EQ(object.mAlpha, 42);
}

TEST(SceneKindUpdateTest, TalkBlinksItsMouth)
{
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& object = *scene->mObjects[0];
    object.mKind = KIND_TALK;
    // The sine takes 8 times the phase: 0.1 s gives 0.8, and 0.5 s in all gives 4. A positive sine
    // hides the mouth.
    scene->Update(10); // sin(0.8) > 0
    EXPECT_TRUE(object.mInvisible);
    scene->Update(40); // sin(4) < 0
    EXPECT_FALSE(object.mInvisible);
    object.mHidden = 1;
    scene->Update(10);
    // A hidden object does not advance its phase, so it stays at 0.1 + 0.4 = 0.5.
    EXPECT_FLOAT_EQ(object.mSparklePhase, 0.5f);
}

TEST(SceneKindUpdateTest, StarTogglesAndRestarts)
{
    SeedClassicRand(4);
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& object = *scene->mObjects[0];
    object.mKind = KIND_STAR;
    object.mSparklePhase = 0.6f;
    scene->Update(10);
    // The phase counts down from 0.6 to 0.5, and below 1 it serves as the share of full alpha.
    EXPECT_NEAR(object.mAlpha, 0.5f * 255, 0.01f);
    scene->Update(50);
    EXPECT_TRUE(object.mInvisible);
    // The remaining 0.5 s runs out, so visibility toggles and a new wait of 2 to 4 seconds is
    // drawn.
    EXPECT_GE(object.mSparklePhase, 2);
    EXPECT_LT(object.mSparklePhase, 4);
}

TEST(SceneKindUpdateTest, StuccoShakesTheFixturesWithItsSound)
{
    // The recorder is never passed to the scene, so it has to exist before the update that plays a
    // sound.
    RecordingSounds sounds;
    KivFileWriter writer;
    int frame = writer.AddFrameRect({0, 0, 10, 10});
    for (const char* name : {"stucco", "fixture"})
    {
        SceneObjectRecord record;
        record.nameId = static_cast<std::uint16_t>(writer.AddName(name, {frame}));
        writer.AddObject(record);
    }
    auto scene = AnimTest::LoadScene(writer);
    SceneObject& stucco = *scene->mObjects[0];
    SceneObject& fixture = *scene->mObjects[1];
    stucco.mKind = KIND_STUCCO;
    fixture.mKind = KIND_FIXTURE;
    fixture.mIndex = 0;
    // The 0.05 s left runs out within the 0.1 s update, which triggers the shake and draws a new
    // wait of at least 10 seconds.
    stucco.mSparklePhase = 0.05f;
    scene->Update(10);
    EXPECT_EQ(sounds.mPlayed, std::vector<std::string>{"STUCCO"});
    EXPECT_EQ(stucco.mEffectParam, 0);
    EXPECT_GE(stucco.mSparklePhase, 10);
    // The fixture swings down at 0.1 a second (sin 0 = 0), starting in the same update.
    EXPECT_NEAR(fixture.mSparklePhase, 0.99f, 1e-5);
    // Ten seconds are more than the swing needs, so the phase must stop at 0 and not go below it.
    scene->Update(1000);
    EXPECT_EQ(fixture.mSparklePhase, 0);
}

TEST(SceneKindUpdateTest, BlinkTimersStaggerByOrder)
{
    KivFileWriter writer;
    int frame = writer.AddFrameRect({0, 0, 10, 10});
    for (const char* name : {"a", "b"})
    {
        SceneObjectRecord record;
        record.nameId = static_cast<std::uint16_t>(writer.AddName(name, {frame}));
        writer.AddObject(record);
    }
    auto scene = AnimTest::LoadScene(writer);
    for (auto& object : scene->mObjects)
        object->mBlink = 1;
    scene->Update(1);
    // Start times are handed out 4 seconds apart: 6, then 10. The object that expires next gets
    // 14, so the sequence runs on across updates and does not start again at 6.
    EXPECT_EQ(scene->mObjects[0]->mSparklePhase, 6);
    EXPECT_EQ(scene->mObjects[1]->mSparklePhase, 10);
    scene->mObjects[0]->mSparklePhase = 0.05f;
    scene->Update(10);
    EXPECT_EQ(scene->mObjects[0]->mSparklePhase, 14);
}

TEST(SceneKindUpdateTest, MovingLeafGustMovesItsHome)
{
    SeedClassicRand(9);
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& leaf = *scene->mObjects[0];
    leaf.mKind = KIND_MOVING_LEAF;
    leaf.mSavedX = 100;
    leaf.mSavedY = 50;
    leaf.mSparklePhase = 0.05f;
    scene->Update(10);
    EXPECT_EQ(leaf.mSparklePhase, 0);
    // The expired wait starts a gust, and mEffectParam holds its length of 0.2 to 0.5 s. The home
    // position moves only in the next update, by at most 10 from the saved x.
    EXPECT_GE(leaf.mEffectParam, 0.2f);
    EXPECT_LT(leaf.mEffectParam, 0.5f);
    scene->Update(10);
    EXPECT_TRUE(leaf.mFlags & FLAG_MOVING_HOME);
    EXPECT_LE(std::fabs(leaf.mHomeX - 100), 10);
    // One second outlasts the longest gust. The short update after it is the one that clears the
    // gust and draws a wait of at least 3 seconds.
    scene->Update(100);
    scene->Update(1);
    EXPECT_GE(leaf.mSparklePhase, 3);
    EXPECT_EQ(leaf.mEffectParam, 0);
}

TEST(SceneKindUpdateTest, HangingLightSparksAboveTwoThirty)
{
    SeedClassicRand(12);
    RecordingSounds sounds;
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& light = *scene->mObjects[0];
    light.mKind = KIND_HANG_LIGHT;
    int sparks = 0;
    for (int i = 0; i < 400; ++i)
    {
        // Clearing the timer forces a new light level in every update, which gives 400 draws to
        // compare with the sounds.
        light.mEffectTimer = 0;
        scene->Update(1);
        EXPECT_GE(light.mEffectParam, 100);
        EXPECT_LT(light.mEffectParam, 255);
        sparks += light.mEffectParam > 230 ? 1 : 0;
    }
    EXPECT_EQ(static_cast<int>(sounds.mPlayed.size()), sparks);
    EXPECT_GT(sparks, 0);
}

TEST(SceneKindUpdateTest, InsectsApproachTheirTargetsAndPickNewOnes)
{
    SeedClassicRand(6);
    auto scene = AnimTest::OneObjectScene(1);
    Insect fly;
    fly.mTargetX = 100;
    fly.mTimeLimit = 0.5f;
    fly.mRange = 20;
    fly.mFixedHeading = 1;
    fly.mAngle = 33;
    fly.mOwner = scene->mObjects[0].get();
    scene->mInsects.push_back(fly);
    scene->Update(10);
    const Insect& moved = scene->mInsects[0];
    // The fly covers the share dt of the remaining distance: 0.1 x 100 = 10. The time limit plays
    // no part in the speed.
    EXPECT_FLOAT_EQ(moved.mX, 10);
    EXPECT_FLOAT_EQ(moved.mTime, 0.1f);
    scene->Update(50);
    // The time reaches 0.6 and passes the limit of 0.5, so a new target is drawn within 20 of the
    // owner at (100, 50), with a new limit. The fixed heading keeps the angle at 33.
    EXPECT_EQ(moved.mTime, 0);
    EXPECT_GE(moved.mTargetX, 80);
    EXPECT_LT(moved.mTargetX, 120);
    EXPECT_GE(moved.mTargetY, 30);
    EXPECT_LT(moved.mTargetY, 70);
    EXPECT_GE(moved.mTimeLimit, 0.5f);
    EXPECT_LT(moved.mTimeLimit, 1);
    EXPECT_EQ(moved.mAngle, 33);

    scene->mInsects[0].mRange = 0;
    // A time of 5 is above any limit drawn before, so the next update must pick a target. With
    // range 0 that is the owner's own position.
    scene->mInsects[0].mTime = 5;
    scene->Update(1);
    EXPECT_EQ(scene->mInsects[0].mTargetX, 100);
}
