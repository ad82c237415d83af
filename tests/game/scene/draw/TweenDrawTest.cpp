/*
 * Sets a tween's clock by hand, draws the scene and checks where, when and in which colour the
 * object appears. TweenScene builds one object per tween record over a red and a green frame, and
 * Move supplies a plain record to start from. Records hold milliseconds while mTime holds seconds,
 * so a tween from 0 to 2000 is halfway at mTime 1. Most checks go through the scene's Draw;
 * DrawTweenedObject and PoseTweenedObject are also called directly for progress, refusals and the
 * exact end pose.
 */
#include "DrawFixtures.h"
#include "KivFile.h"
#include "SceneObjectTween.h"

#include <gtest/gtest.h>

using namespace Tesk;
using DrawTest::Canvas;
using DrawTest::ColourNear;

namespace
{

constexpr std::uint32_t kTweenRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;

// Name "blink" with frames red (10 x 20) and green (10 x 20); objects start at (100, 50) on
// frame 0 and move right by 200 pixels over their tween.
std::unique_ptr<KivFile> TweenScene(const std::vector<SceneTweenRecord>& tweens)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 10, 20});
    writer.AddFrameRect({10, 0, 20, 20});
    writer.AddName("blink", {0, 1});
    // One object per record in the same order, so mObjects[i] belongs to tweens[i].
    for (const SceneTweenRecord& tween : tweens)
        writer.AddObject({.x = 100, .y = 50, .nameId = 0, .tween = tween});
    auto scene = DrawTest::LoadScene(writer);
    auto sheet = DrawTest::MakeImage(32, 32);
    DrawTest::Fill(*sheet, 0, 0, 10, 20, kTweenRed);
    DrawTest::Fill(*sheet, 10, 0, 10, 20, kGreen);
    scene->mSheet = std::move(sheet);
    return scene;
}

// All objects start at x 100, so the default target 300 gives the move of 200 pixels; y stays at
// 50.
SceneTweenRecord Move(std::int32_t startMs, std::int32_t endMs, std::int16_t targetX = 300)
{
    return {.startMs = startMs, .endMs = endMs, .targetX = targetX, .targetY = 50};
}

TEST(TweenDraw, HalfwayTheObjectIsHalfwayAlongItsTween)
{
    auto scene = TweenScene({Move(0, 2000)});
    SceneObject& object = *scene->mObjects[0];
    object.mTween->mTime = 1;
    Canvas canvas;
    // An impossible progress, so the check below fails if the call never writes it.
    float p = -1;
    EXPECT_TRUE(scene->DrawTweenedObject(&canvas.g, &object, &p));
    EXPECT_FLOAT_EQ(p, 0.5f);
    // 100 + 0.5 x (300 - 100) = 200, which puts the frame's left edge at 195.
    EXPECT_FLOAT_EQ(object.mX, 200);
    EXPECT_EQ(canvas.LitBounds(), Rect(195, 40, 10, 20));

    Canvas whole;
    scene->Draw(&whole.g, 0);
    EXPECT_EQ(whole.LitBounds(), Rect(195, 40, 10, 20)) << "drawn once, at its tweened place";
}

TEST(TweenDraw, ShownOnlyBetweenStartAndEndUnlessItEndsWithTheScene)
{
    auto scene = TweenScene({Move(500, 1000), Move(0, 2000, 500)});
    // The scene lasts as long as its latest tween end. The second object ends exactly then, the
    // first a second earlier.
    ASSERT_FLOAT_EQ(scene->mDuration, 2);
    SceneObject& early = *scene->mObjects[0];
    SceneObject& last = *scene->mObjects[1];
    struct Case
    {
        float earlyTime, lastTime;
        bool drawAtEnd;
        int expectedLit;
    };
    // Each visible object lights 10 x 20 = 200 pixels. The different targets keep the two apart:
    // in the last row both are halfway, at x 200 and x 300, and add up to 400.
    const Case cases[] = {
        {0.25f, 2.5f, false, 0},  // before the first start; after the scene's end
        {1.0f, 2.0f, false, 200}, // the first at its own end is gone; the last stays
        {1.0f, 2.0f, true, 400},  // the first keeps its end state
        {0.75f, 1.0f, false, 400},
    };
    for (const Case& c : cases)
    {
        early.mTween->mTime = c.earlyTime;
        early.mTween->mDrawAtEnd = c.drawAtEnd;
        last.mTween->mTime = c.lastTime;
        Canvas canvas;
        scene->Draw(&canvas.g, 0);
        EXPECT_EQ(canvas.CountLit(0, 0, 600, 100), c.expectedLit) << c.earlyTime << " " << c.lastTime;
    }
}

TEST(TweenDraw, FadesInOverTheFadeTimeAndKeepsTheObjectsAlpha)
{
    SceneTweenRecord tween = Move(0, 2000);
    tween.fadeMs = 500;
    auto scene = TweenScene({tween});
    SceneObject& object = *scene->mObjects[0];
    // 0.25 s of the 0.5 s fade is half, hence alpha 127. The object has moved to 100 + 0.125 x 200
    // = 125.
    object.mTween->mTime = 0.25f;
    Canvas canvas;
    scene->Draw(&canvas.g, 0);
    // p = 0.125, fade fraction 0.25: alpha 127, tinted 127 x 255 / 256.
    EXPECT_TRUE(ColourNear(canvas.At(125, 45), 0xFF7E0000));
    // The faded alpha applies to the drawing only. Left in the object, it would make the next
    // frame fade from a lower value.
    EXPECT_FLOAT_EQ(object.mAlpha, 255);

    // Past the 0.5 s fade, so the colour is full again.
    object.mTween->mTime = 1;
    Canvas full;
    scene->Draw(&full.g, 0);
    EXPECT_TRUE(ColourNear(full.At(195, 45), kTweenRed));
}

TEST(TweenDraw, FramesStepOrCrossFadeAlongTheTween)
{
    SceneTweenRecord tween = Move(0, 2000);
    // Halfway from frame 0 to 2 is position 1, the green frame.
    tween.targetFrame = 2;
    auto scene = TweenScene({tween});
    SceneObject& object = *scene->mObjects[0];
    object.mTween->mTime = 1;
    Canvas stepped;
    scene->Draw(&stepped.g, 0);
    // Frame position 1 of 2 halfway.
    EXPECT_TRUE(ColourNear(stepped.At(195, 40), kGreen));

    // Halfway is now position 0.5, between red and green, so both frames are drawn at half alpha.
    object.mTween->mTargetFrame = 1;
    object.mTween->mCrossFade = 1;
    Canvas faded;
    scene->Draw(&faded.g, 0);
    // Red at alpha 127, then green at alpha 127 over it.
    EXPECT_TRUE(ColourNear(faded.At(195, 40), 0xFF407E00, 3));
}

TEST(TweenDraw, EasedRotationEndsExactlyOnItsTarget)
{
    auto scene = TweenScene({Move(0, 2000)});
    SceneObject& object = *scene->mObjects[0];
    // Values where saved + (target - saved) is not the target in float.
    object.mSavedRotation = 0.1f;
    object.mTween->mTargetRotation = 0.013f;
    object.mTween->mEasing = "exp";
    PoseTweenedObject(object, 1, false);
    // An exact comparison on purpose: at progress 1 the target itself must be stored, not a sum
    // that only comes close.
    EXPECT_EQ(object.mRotation, 0.013f);
}

TEST(TweenDraw, HiddenOrUntweenedObjectsAreLeftToTheCaller)
{
    auto scene = TweenScene({Move(0, 2000)});
    SceneObject& object = *scene->mObjects[0];
    object.mHidden = 1;
    Canvas canvas;
    EXPECT_FALSE(scene->DrawTweenedObject(&canvas.g, &object, nullptr));
    // Cleared before the next flag is set, so that each call is refused for a single reason.
    object.mHidden = 0;
    object.mInvisible = 1;
    EXPECT_FALSE(scene->DrawTweenedObject(&canvas.g, &object, nullptr));
    object.mInvisible = 0;
    object.mTween.reset();
    EXPECT_FALSE(scene->DrawTweenedObject(&canvas.g, &object, nullptr));
    // None of the three refused calls may have drawn anything.
    EXPECT_EQ(canvas.LitBounds(), Rect());
}

} // namespace
