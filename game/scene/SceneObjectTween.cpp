/*
 * Turns a tween's clock into what gets drawn: whether the object shows, its pose, its alpha and
 * its frames. TweenProgress yields the kind of p that the pose, alpha and frame functions take,
 * and the alpha from TweenAlpha has the form of TweenFrameDraws' a. The clock is read here and not
 * advanced.
 */
#include "SceneObjectTween.h"

#include "KivFile.h"

namespace Tesk
{

bool IsTweenShown(const ObjectTween& tween, float sceneDuration)
{
    float t = tween.mTime;
    if (t < tween.mStart || t > tween.mEnd)
        return false;
    return t != tween.mEnd || tween.mEnd == sceneDuration || tween.mDrawAtEnd;
}

float TweenProgress(const ObjectTween& tween)
{
    float length = tween.mEnd - tween.mStart;
    if (length <= 0)
        return 1;
    return (tween.mTime - tween.mStart) / length;
}

void PoseTweenedObject(SceneObject& object, float p, bool is3D)
{
    ObjectTween& tween = *object.mTween;
    object.mX = object.mSavedX + (tween.mTargetX - object.mSavedX) * p;
    object.mY = object.mSavedY + (tween.mTargetY - object.mSavedY) * p;
    object.mScale = object.mSavedScale + (tween.mTargetScale - object.mSavedScale) * p;
    float r0 = object.mSavedRotation;
    float d = tween.mTargetRotation - r0;
    if (tween.mEasing == "exp")
    {
        if (!tween.mEasingCurve.mReady)
        {
            // Built once and kept in the tween, so later changes to the saved or target rotation
            // don't reach a ready curve. From 0 to 100 degrees the control values are 0, 5, 95 and
            // 100, which makes a slow start and end.
            const float points[8] = {
                0, r0, 0.2f, r0 + 0.05f * d, 0.8f, r0 + 0.95f * d, 1, tween.mTargetRotation};
            tween.mEasingCurve.Init(3, 4, points);
        }
        float point[2];
        tween.mEasingCurve.Evaluate(p, point);
        object.mRotation = point[1];
    }
    else
    {
        object.mRotation = r0 + d * p;
    }
    object.InvalidateQuad();
    if (is3D && object.mRotation == 0)
        object.mRotation = 0.001f;
}

int TweenAlpha(const ObjectTween& tween, float p, float objectAlpha)
{
    float length = tween.mEnd - tween.mStart;
    if (length <= 0)
        return static_cast<int>(objectAlpha);
    float f = tween.mFade / length;
    // f is the fade's share of the progress: length 4 and fade 1 give 0.25, so p = 0.125 yields
    // half the alpha. With f = 0 and p in 0..1 neither division is reached.
    if (f > p)
        return static_cast<int>(objectAlpha * p / f);
    if (p > 1 - f)
        return static_cast<int>(objectAlpha * (1 - p) / f);
    return static_cast<int>(objectAlpha);
}

int TweenFrameDraws(const SceneObject& object, const KivFile& scene, float p, int a, TweenFrameDraw* out)
{
    const ObjectTween& tween = *object.mTween;
    int n = scene.GetSequenceLength(object.mNameId);
    if (n <= 0)
    {
        if (a < 1 || a > 255)
            return 0;
        out[0] = {object.mFrame, a};
        return 1;
    }
    if (a > 255)
        return 0;
    float q = object.mFramePos + (tween.mTargetFrame - object.mFramePos) * p;
    int i = static_cast<int>(q);
    float r = q - i;
    int count = 0;
    // At q = 2.25 and a = 200, frame 2 gets alpha 150 and frame 3 gets 50. A share that truncates
    // to 0 is not drawn.
    int first = tween.mCrossFade ? static_cast<int>((1 - r) * a) : a;
    if (first > 0)
        out[count++] = {scene.GetSequenceFrame(object.mNameId, i), first};
    if (tween.mCrossFade)
    {
        int second = static_cast<int>(a * r);
        if (second > 0)
            out[count++] = {scene.GetSequenceFrame(object.mNameId, static_cast<int>(q + 1)), second};
    }
    return count;
}

} // namespace Tesk
