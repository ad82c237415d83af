/*
 * Checks the parts of KivFile::Update that do not depend on an object's kind: quake, fades,
 * tweens, part placement, video, particle bursts, the way home, frame animation, location flights
 * and light flicker. The tests set fields on a small scene, call Update and read the result. Time
 * is passed in ticks of 10 ms, while tween times and timers are in seconds. Several tests also fix
 * the order of work within one update, such as a fade that starts in the same update that ends a
 * tween.
 */
#include "AnimFixtures.h"
#include "ClassicRandom.h"
#include "SceneObjectKind.h"
#include "SceneSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace Tesk;
using AnimTest::RecordingSounds;

namespace
{

// Adds up the dt values it receives in a float owned by the test, because the object takes
// ownership of the video itself. The float has to stay alive for as long as the scene is updated.
class CountingVideo : public SceneVideo
{
public:
    float* mTotal;
    explicit CountingVideo(float* total) : mTotal(total) {}
    void Update(float dt) override { *mTotal += dt; }
};

// Two objects "part" (0) and "target" (1), both one frame.
std::unique_ptr<KivFile> PartScene()
{
    KivFileWriter writer;
    int frame = writer.AddFrameRect({0, 0, 10, 10});
    // The order of the names fixes the object indices that the tests use, so "part" has to stay
    // first.
    for (const char* name : {"part", "target"})
    {
        SceneObjectRecord record;
        record.nameId = static_cast<std::uint16_t>(writer.AddName(name, {frame}));
        writer.AddObject(record);
    }
    return AnimTest::LoadScene(writer);
}

// Gives the object a tween that is already under way at its start time. Other settings keep their
// defaults, which include playing the put sound. The reference is good only while the object keeps
// this tween.
ObjectTween& RunningTween(SceneObject& object, float start, float end)
{
    ObjectTween& tween = *object.CreateTween(nullptr);
    tween.mStart = start;
    tween.mEnd = end;
    tween.mTime = start;
    tween.mRunning = 1;
    return tween;
}

// Updates in ticks of 10 ms (dt 1) until done() or limit updates; the number of updates.
template <typename Done> int UpdateUntil(KivFile& scene, Done done, int limit)
{
    for (int i = 1; i <= limit; ++i)
    {
        scene.Update(1);
        if (done())
            return i;
    }
    // A condition that is never met gives -1, which no expected count equals, so a stuck fade
    // fails the test and does not loop forever.
    return -1;
}

} // namespace

TEST(SceneUpdateTest, QuakeEndsWithTheOriginAtRest)
{
    auto scene = AnimTest::OneObjectScene(1);
    scene->mBaseOriginX = 40;
    scene->mBaseOriginY = 30;
    scene->mOriginX = 40;
    scene->mOriginY = 30;
    scene->mQuake = 2;
    scene->Update(10);
    // The quake fades by 1 a second. The shift of the origin is at most 10 times what is left, so
    // 1.9 allows 19.
    EXPECT_FLOAT_EQ(scene->mQuake, 1.9f);
    EXPECT_LE(std::abs(scene->mOriginX - 40), 19);
    scene->mQuake = 0.3f;
    // One second is more than the 0.3 left. The quake stops at 0 and the origin returns exactly to
    // its base, with no last shift left in it.
    scene->Update(100);
    EXPECT_EQ(scene->mQuake, 0);
    EXPECT_EQ(scene->mOriginX, 40);
    EXPECT_EQ(scene->mOriginY, 30);
}

TEST(SceneUpdateTest, FadeOutAndFadeInTimings)
{
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& object = *scene->mObjects[0];
    // A hide with a fade does not set mHidden at once. The flag comes only when alpha reaches 0,
    // here in tick 38, since 37 x 6.8 = 251.6 is still below 255.
    object.Hide(true);
    // 2 x 0.01 x 255 x 400 / 300 = 6.8 a tick: 38 ticks, about 0.38 s.
    int out = UpdateUntil(
        *scene, [&] { return object.mHidden != 0; }, 100);
    EXPECT_EQ(out, 38);
    EXPECT_EQ(object.mAlpha, 0);
    EXPECT_FALSE(object.mFlags & FLAG_FADING_OUT);

    object.Show(true);
    // Show works the other way round: the object counts as visible from the start, and only its
    // alpha has to climb.
    EXPECT_FALSE(object.mHidden);
    // 8.5 a tick: 30 ticks, 0.3 s.
    int in = UpdateUntil(
        *scene, [&] { return (object.mFlags & FLAG_FADING_IN) == 0; }, 100);
    EXPECT_EQ(in, 30);
    EXPECT_EQ(object.mAlpha, 255);
}

TEST(SceneUpdateTest, FadeInOfAnOpaqueObjectKeepsItsFlag)
{
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& object = *scene->mObjects[0];
    object.mFlags |= FLAG_FADING_IN;
    scene->Update(1);
    // At full alpha there is nothing to raise, so the step that would end the fade and clear the
    // flag is not taken. The flag alone therefore does not prove that a fade is in progress.
    EXPECT_TRUE(object.mFlags & FLAG_FADING_IN);
}

TEST(SceneUpdateTest, ForwardTweenEndings)
{
    struct Case
    {
        bool holdEnd;
        bool loop;
        bool running;
        float time;
    } cases[] = {
        {false, false, false, 1},
        {false, true, true, 1},
        {true, true, true, 1},
        {true, false, false, 2},
    };
    for (const Case& c : cases)
    {
        auto scene = AnimTest::OneObjectScene(1);
        ObjectTween& tween = RunningTween(*scene->mObjects[0], 1, 2);
        tween.mHoldEnd = c.holdEnd;
        tween.mLoop = c.loop;
        tween.mPutSound = 0;
        scene->Update(60);
        EXPECT_TRUE(tween.mRunning);
        EXPECT_FLOAT_EQ(tween.mTime, 1.6f);
        // The second update would bring the time to 2.2, past the end at 2. A loop starts again at
        // 1 and drops the extra 0.2, even with mHoldEnd set. Without a loop, mHoldEnd decides
        // between staying at 2 and rewinding to 1.
        scene->Update(60);
        EXPECT_EQ(tween.mRunning != 0, c.running) << c.holdEnd << c.loop;
        EXPECT_FLOAT_EQ(tween.mTime, c.time) << c.holdEnd << c.loop;
    }
}

TEST(SceneUpdateTest, BackwardTweenEndings)
{
    for (bool holdEnd : {false, true})
    {
        auto scene = AnimTest::OneObjectScene(1);
        ObjectTween& tween = RunningTween(*scene->mObjects[0], 1, 2);
        tween.mTime = 2;
        tween.mReverse = 1;
        tween.mHoldEnd = holdEnd;
        // Running back 1.5 s from 2 passes the start at 1. A held tween stops there, while another
        // rewinds to where the backward run began, at 2.
        scene->Update(150);
        EXPECT_FALSE(tween.mRunning);
        EXPECT_FLOAT_EQ(tween.mTime, holdEnd ? 1 : 2);
    }
}

TEST(SceneUpdateTest, HeldTweenHidesItsObjectWithAFade)
{
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& object = *scene->mObjects[0];
    ObjectTween& tween = RunningTween(object, 0, 0.5f);
    tween.mHideAtEnd = 1;
    // The time is now 0.45, just short of the end at 0.5, so no fade may have begun.
    scene->Update(45);
    EXPECT_FALSE(object.mFlags & FLAG_FADING_OUT);
    // The fade starts in the update that ends the tween.
    scene->Update(10);
    EXPECT_TRUE(object.mFlags & FLAG_FADING_OUT);
    // Ten ticks at 6.8 each take off 68. The fade therefore gets the full time of this update,
    // which requires tweens to be handled before fades.
    EXPECT_FLOAT_EQ(object.mAlpha, 255 - 68);
}

TEST(SceneUpdateTest, PartAnimationPlacesThePartWithItsSound)
{
    struct Case
    {
        bool ownSoundMissing;
        std::vector<std::string> played;
    } cases[] = {
        {false, {"put/part"}},
        {true, {"put/part", "put/default"}},
    };
    for (const Case& c : cases)
    {
        RecordingSounds sounds;
        // A missing sound is still recorded as an attempt, so the second case lists both the
        // part's own sound and the default played in its place.
        if (c.ownSoundMissing)
            sounds.mMissing.insert("put/part");
        auto scene = PartScene();
        SceneObject& part = *scene->mObjects[0];
        SceneObject& target = *scene->mObjects[1];
        // The part starts hidden without a fade, so that its appearance at the end can only come
        // from the finished tween.
        part.Hide(false);
        ObjectTween& tween = RunningTween(part, 0, 1);
        tween.mPartObject = &part;
        tween.mPartTarget = &target;
        scene->Update(50);
        EXPECT_TRUE(sounds.mPlayed.empty());
        // The tween reaches its end at 1. The part then appears at full alpha, the target it
        // replaces is hidden, and only now is the sound played.
        scene->Update(50);
        EXPECT_FALSE(part.mHidden);
        EXPECT_EQ(part.mAlpha, 255);
        EXPECT_TRUE(target.mHidden);
        EXPECT_EQ(sounds.mPlayed, c.played);
    }
}

TEST(SceneUpdateTest, PartAnimationWithoutPutSoundIsSilent)
{
    RecordingSounds sounds;
    auto scene = PartScene();
    ObjectTween& tween = RunningTween(*scene->mObjects[0], 0, 1);
    tween.mPartObject = scene->mObjects[0].get();
    tween.mPartTarget = scene->mObjects[1].get();
    tween.mPutSound = 0;
    scene->Update(100);
    EXPECT_TRUE(sounds.mPlayed.empty());
    // The target is hidden all the same, so mPutSound controls the sound and not the placement.
    EXPECT_TRUE(scene->mObjects[1]->mHidden);
}

TEST(SceneUpdateTest, VideoUpdatesInTicks)
{
    auto scene = AnimTest::OneObjectScene(1);
    float total = 0;
    scene->mObjects[0]->mVideo = std::make_unique<CountingVideo>(&total);
    scene->Update(1.5f);
    scene->Update(2);
    // The video gets the ticks unchanged: 1.5 + 2 = 3.5. Converted to seconds it would be 0.035.
    EXPECT_FLOAT_EQ(total, 3.5f);
}

TEST(SceneUpdateTest, BurstTravelsFromTheCornerAndClearsAfterTenSeconds)
{
    SeedClassicRand(1);
    auto scene = AnimTest::OneObjectScene(1);
    scene->mOverlayEmitter = std::make_unique<ParticleEmitter>();
    // The emitter has interval 0 and does not spawn by itself, so the particles counted below come
    // from the burst.
    scene->mOverlayEmitter->Init(0, 0, 0, 0, 0, 50, 0, true, 0, false, 150, 0, 0);
    SceneObject& object = *scene->mObjects[0];
    object.mParticleBurst = 1;
    scene->Update(5); // t = 0.05: every particle at g = t on the corner-to-object line
    ASSERT_EQ(scene->mOverlayEmitter->mParticles.size(), 5u);
    // The path runs from (955, 675), near the bottom right corner, to the object at (100, 50). At
    // 0.05 of the way x is 955 - 42.75 = 912.25 and y is 675 - 31.25 = 643.75.
    float expectX = 0.05f * (100 - (1024 - 69)) + (1024 - 69);
    float expectY = 0.05f * (50 - (768 - 93)) + (768 - 93);
    for (const Particle& p : scene->mOverlayEmitter->mParticles)
    {
        EXPECT_NEAR(p.mX, expectX, 1e-3);
        EXPECT_NEAR(p.mY, expectY, 1e-3);
        EXPECT_NEAR(std::hypot(p.mVX, p.mVY), 10, 1e-3);
        EXPECT_EQ(p.mLayer, -1);
        EXPECT_EQ(p.mGreen, 100);
    }
    // These updates bring the burst to 0.05 + 9.9 = 9.95 s, just under the limit of 10. One more
    // takes it to 10.05 and ends it.
    for (int i = 0; i < 99; ++i)
        scene->Update(10);
    EXPECT_TRUE(object.mParticleBurst);
    scene->Update(10);
    EXPECT_FALSE(object.mParticleBurst);
    // New particles go in front, so index 0 is one of the latest. By then they have speed 25 and
    // the object's own layer, not speed 10 and layer -1 as at the start.
    const Particle& last = scene->mOverlayEmitter->mParticles[0];
    EXPECT_NEAR(std::hypot(last.mVX, last.mVY), 25, 1e-3);
    EXPECT_EQ(last.mLayer, object.mLayer);
}

TEST(SceneUpdateTest, ReturningHome)
{
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& object = *scene->mObjects[0];
    object.mX = 0;
    object.mY = 0;
    object.mHomeX = 100;
    object.mHomeY = 0;
    object.mFlags |= FLAG_MOVING_HOME;
    scene->Update(10);
    // The plain return covers 4 x dt of the remaining distance: 0.4 x 100 = 40. Its steps shrink
    // as it nears home, and the flag stays set even after it arrives.
    EXPECT_FLOAT_EQ(object.mX, 40);
    for (int i = 0; i < 200; ++i)
        scene->Update(10);
    EXPECT_EQ(object.mX, 100);
    EXPECT_TRUE(object.mFlags & FLAG_MOVING_HOME);

    object.mSteadyReturn = 1;
    object.mX = 0;
    scene->Update(10);
    // The steady return makes 38.4 in 0.1 s. At that pace the next 20 ticks would cover 76.8, more
    // than the 61.6 left, so it must stop at home. Unlike the plain return, it then clears the
    // flag.
    EXPECT_FLOAT_EQ(object.mX, 38.4f);
    scene->Update(20);
    scene->Update(10);
    EXPECT_EQ(object.mX, 100);
    EXPECT_FALSE(object.mFlags & FLAG_MOVING_HOME);
}

TEST(SceneUpdateTest, FrameAnimationTenFramesASecond)
{
    auto scene = AnimTest::OneObjectScene(4);
    SceneObject& object = *scene->mObjects[0];
    object.mFlags |= FLAG_ANIMATE;
    scene->Update(25);
    EXPECT_FLOAT_EQ(object.mFramePos, 2.5f);
    EXPECT_EQ(object.mFrame, 2);
    // The position would be 4.5, past the 4 frames of the sequence, so the frame wraps to 0.
    scene->Update(20);
    EXPECT_EQ(object.mFrame, 0);
}

TEST(SceneUpdateTest, AnimatedObjectWithoutFramesKeepsItsFrame)
{
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& object = *scene->mObjects[0];
    object.mNameId = 40; // not in the name table: an empty sequence
    object.mFrame = 0;
    object.mFlags |= FLAG_ANIMATE;
    scene->Update(30);
    // An empty sequence gives no frame count to wrap by, so the animation step has to leave the
    // frame alone.
    EXPECT_EQ(object.mFrame, 0);
}

TEST(SceneUpdateTest, LocationFlightJumpsToTheEndThenShrinksWhileFading)
{
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& object = *scene->mObjects[0];
    object.mFlightPath = std::make_unique<BSplineCurve>();
    object.mFlightProgress = 0.3f;
    object.Hide(true);
    scene->Update(10);
    EXPECT_EQ(object.mFlightProgress, 1);
    // The fade asked for by Hide waits while the flight is unfinished, so alpha is still full in
    // the update that jumps to the end. Shrinking and fading begin together in the next one.
    EXPECT_EQ(object.mAlpha, 255);
    scene->Update(10);
    EXPECT_FLOAT_EQ(object.mScale, 85);
    EXPECT_LT(object.mAlpha, 255);
}

TEST(SceneUpdateTest, SceneFlickerLevels)
{
    SeedClassicRand(2);
    auto scene = AnimTest::OneObjectScene(1);
    scene->mHasGodRays = 1;
    scene->mGodRaysLight = 100;
    scene->mGodRaysTarget = 105;
    // Time left on the timer keeps the target at 105, so the test sees only the approach, which
    // must stop at the target.
    scene->mGodRaysTimer = 5;
    scene->Update(10);
    EXPECT_FLOAT_EQ(scene->mGodRaysLight, 105);
    scene->mHasFireplace = 1;
    // A minimum of 255 pins the new target, so the check does not depend on the random draw.
    scene->mFireplaceMin = 255;
    scene->mFireplaceTimer = 0;
    scene->Update(1);
    EXPECT_EQ(scene->mFireplaceTarget, 255);
}
