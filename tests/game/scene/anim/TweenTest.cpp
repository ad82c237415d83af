/*
 * Checks the calculations behind tweens without running scene updates: the B-spline curve, whether
 * a tween is shown, its progress and alpha, the pose it gives an object and the frames to draw.
 * Progress p runs from 0 to 1, and the tests pass it in directly to reach chosen points. The pose
 * is worked out from the object's saved transform and the tween's targets, so calling it again
 * with another p does not build on the earlier result.
 */
#include "AnimFixtures.h"
#include "BSplineCurve.h"
#include "SceneObjectTween.h"

#include <gtest/gtest.h>

using namespace Tesk;

namespace
{

// Leaves mTime at its default, so a test that depends on the current time has to set it.
ObjectTween MakeTween(float start, float end, float fade)
{
    ObjectTween tween;
    tween.mStart = start;
    tween.mEnd = end;
    tween.mFade = fade;
    return tween;
}

} // namespace

TEST(BSplineCurveTest, EvaluateAtOneGivesLastPointExactly)
{
    const float points[8] = {0, 0, 0.2f, 3.3f, 0.8f, 7.7f, 1, 12.345f};
    BSplineCurve curve;
    curve.Init(3, 4, points);
    ASSERT_TRUE(curve.mReady);
    float out[2];
    curve.Evaluate(1, out);
    // These comparisons are exact on purpose. The usual basis spans are half open and leave 1
    // outside the last one, so the end needs its own handling to give the last point.
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 12.345f);
    curve.Evaluate(0, out);
    EXPECT_FLOAT_EQ(out[1], 0);
}

TEST(BSplineCurveTest, QuadraticPathMidpoint)
{
    const float points[6] = {0, 0, 10, 20, 20, 0};
    BSplineCurve curve;
    curve.Init(2, 3, points);
    float out[2];
    curve.Evaluate(0.5f, out);
    // At 0.5 the three points weigh 0.25, 0.5 and 0.25: x is 5 + 5 = 10 and y is 0.5 x 20 = 10.
    EXPECT_FLOAT_EQ(out[0], 10);
    EXPECT_FLOAT_EQ(out[1], 10);
}

TEST(BSplineCurveTest, KnotsOfCubicAndQuadratic)
{
    std::int32_t knots[8] = {};
    BSplineKnots(knots, 3, 4);
    // The number of knots is last + order + 1, here 8. The first and last values repeat order
    // times, which makes the curve begin and end on its outer points.
    EXPECT_EQ(std::vector<int>(knots, knots + 8), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}));
    BSplineKnots(knots, 3, 2);
    // Only 3 + 2 + 1 = 6 knots belong to this shape; the last two entries are left from the call
    // before.
    EXPECT_EQ(std::vector<int>(knots, knots + 6), (std::vector<int>{0, 0, 1, 2, 3, 3}));
}

TEST(BSplineCurveTest, ShapesTheKnotTableCannotHoldAreNotReady)
{
    const float points[10] = {};
    struct Case
    {
        int last;
        int order;
    } cases[] = {{0, 1}, {4, 4}, {3, 5}, {2, 0}, {-1, 2}};
    for (const Case& c : cases)
    {
        BSplineCurve curve;
        curve.Init(c.last, c.order, points);
        EXPECT_FALSE(curve.mReady) << c.last << " " << c.order;
        float out[2] = {5, 5};
        curve.Evaluate(0.5f, out);
        // A curve that is not ready still writes its output: 0 replaces the 5 put there, so a
        // caller does not read an old value.
        EXPECT_EQ(out[0], 0);
    }
}

TEST(TweenTest, ShownOnlyBetweenStartAndEnd)
{
    struct Case
    {
        float time;
        float duration;
        bool drawAtEnd;
        bool shown;
    } cases[] = {
        {0.5f, 10, false, false}, {1, 10, false, true}, {2, 10, false, true}, {3, 10, false, false},
        {3.5f, 3, false, false},  {3, 3, false, true},  {3, 10, true, true},
    };
    for (const Case& c : cases)
    {
        ObjectTween tween = MakeTween(1, 3, 0);
        tween.mTime = c.time;
        tween.mDrawAtEnd = c.drawAtEnd;
        EXPECT_EQ(IsTweenShown(tween, c.duration), c.shown) << c.time << " " << c.duration;
    }
}

TEST(TweenTest, FadeReachesFullAlphaAtAQuarterAndFadesFromThreeQuarters)
{
    ObjectTween tween = MakeTween(0, 2, 0.5f);
    struct Case
    {
        float p;
        int alpha;
    } cases[] = {{0, 0}, {0.125f, 100}, {0.25f, 200}, {0.5f, 200}, {0.75f, 200}, {0.875f, 100}, {1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TweenAlpha(tween, c.p, 200), c.alpha) << c.p;
}

TEST(TweenTest, ZeroLengthTweenHasArrivedWithoutFade)
{
    ObjectTween tween = MakeTween(2, 2, 0.5f);
    tween.mTime = 2;
    tween.mDrawAtEnd = 1;
    EXPECT_TRUE(IsTweenShown(tween, 10));
    // Start and end are equal, so dividing by the length would fail; progress is taken as 1. Alpha
    // stays at 180, although p = 1 would give 0 in a tween with length.
    EXPECT_EQ(TweenProgress(tween), 1.0f);
    EXPECT_EQ(TweenAlpha(tween, 1, 180), 180);
}

TEST(TweenTest, PoseMovesFromSavedTransformToTargets)
{
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& object = *scene->mObjects[0];
    object.mSavedX = 100;
    object.mSavedY = 50;
    object.mSavedScale = 100;
    object.mSavedRotation = 0;
    ObjectTween* tween = object.CreateTween(nullptr);
    tween->mTargetX = 200;
    tween->mTargetY = 150;
    tween->mTargetScale = 50;
    tween->mTargetRotation = 90;
    object.mQuadValid = 1;
    PoseTweenedObject(object, 0.5f, false);
    EXPECT_FLOAT_EQ(object.mX, 150);
    EXPECT_FLOAT_EQ(object.mY, 100);
    EXPECT_FLOAT_EQ(object.mScale, 75);
    EXPECT_FLOAT_EQ(object.mRotation, 45);
    // Moving the object makes its stored corners out of date, so the pose has to clear this flag.
    EXPECT_FALSE(object.mQuadValid);
}

TEST(TweenTest, ExpEasingIsHalfWayAtHalfProgress)
{
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& object = *scene->mObjects[0];
    object.mSavedRotation = 0;
    ObjectTween* tween = object.CreateTween(nullptr);
    tween->mTargetRotation = 100;
    tween->mEasing = "exp";
    PoseTweenedObject(object, 0.5f, false);
    EXPECT_NEAR(object.mRotation, 50, 1e-4);
    // Only the easing name was set, so the pose call prepares the curve itself. At 0.1 the result
    // stays under the 10 that an even pace would give.
    EXPECT_TRUE(tween->mEasingCurve.mReady);
    PoseTweenedObject(object, 0.1f, false);
    EXPECT_LT(object.mRotation, 10);
}

TEST(TweenTest, ZeroRotationInThreeDimensionsBecomesTiny)
{
    auto scene = AnimTest::OneObjectScene(1);
    SceneObject& object = *scene->mObjects[0];
    object.CreateTween(nullptr);
    object.mSavedRotation = 0;
    object.mTween->mTargetRotation = 0;
    PoseTweenedObject(object, 0.5f, true);
    EXPECT_FLOAT_EQ(object.mRotation, 0.001f);
    PoseTweenedObject(object, 0.5f, false);
    // The tiny angle replaces 0 only when the last argument is true; in the flat case 0 stays
    // exactly 0.
    EXPECT_EQ(object.mRotation, 0);
}

TEST(TweenTest, CrossFadedFramesShareTheAlpha)
{
    auto scene = AnimTest::OneObjectScene(4);
    SceneObject& object = *scene->mObjects[0];
    object.mFramePos = 0;
    ObjectTween* tween = object.CreateTween(nullptr);
    tween->mTargetFrame = 6;
    tween->mCrossFade = 1;
    // Room for two entries is needed, because a cross fade can return a pair of frames.
    TweenFrameDraw draws[2];
    // q = 6 x 0.625 = 3.75: frame 3 at a quarter, frame 4 mod 4 = 0 at three quarters.
    ASSERT_EQ(TweenFrameDraws(object, *scene, 0.625f, 200, draws), 2);
    EXPECT_EQ(draws[0].frame, 3);
    EXPECT_EQ(draws[0].alpha, 50);
    EXPECT_EQ(draws[1].frame, 0);
    EXPECT_EQ(draws[1].alpha, 150);
    tween->mCrossFade = 0;
    ASSERT_EQ(TweenFrameDraws(object, *scene, 0.625f, 200, draws), 1);
    // Without the cross fade 3.75 is cut to frame 3, which gets the whole alpha.
    EXPECT_EQ(draws[0].frame, 3);
    EXPECT_EQ(draws[0].alpha, 200);
    // An alpha outside 1 to 255 draws nothing, which covers both 0 and 256.
    EXPECT_EQ(TweenFrameDraws(object, *scene, 0.625f, 0, draws), 0);
    EXPECT_EQ(TweenFrameDraws(object, *scene, 0.625f, 256, draws), 0);
}
