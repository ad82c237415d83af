/*
 * Draws a scene from back to front in two passes over one object list: pass 0 paints the
 * background and the objects without a flight path, pass 1 those with one. For each object an
 * effect hook runs first and may move, fade or hide it, then comes its sprite, then a post-draw
 * hook that undoes temporary changes. Tweened objects take a separate route through the same three
 * steps, for up to two frames each.
 */
#include "DrawMode.h"
#include "Graphics.h"
#include "KivFile.h"
#include "ResourceIds.h"
#include "SceneObjectKind.h"
#include "SceneObjectTween.h"
#include "TeskAppBase.h"

#include <cmath>
#include <numbers>

namespace Tesk
{

namespace
{

bool BelongsToPass(const SceneObject& object, int pass)
{
    if (pass == 0)
        return object.mFlightPath == nullptr;
    return pass == 1 && object.mFlightPath != nullptr;
}

bool ShowsSparkle(const SceneObject& object)
{
    return object.mBlink && !object.mHidden && object.mAlpha > 0 && object.mSparklePhase < 0.5f &&
           (object.mFlags & (FLAG_FADING_OUT | FLAG_PASSIVE)) == 0;
}

} // namespace

void KivFile::Draw(Graphics* g, int pass)
{
    // Loading comes before the null check so that a parent can prepare a nested scene's pictures
    // without drawing it.
    LoadImages();
    if (g == nullptr)
        return;

    g->SetTintImages(false);
    DrawObjectEffect(g, nullptr, 1, pass);
    if (pass == 0 && mBackground != nullptr && mDrawBackground)
    {
        g->SetTintImages(true);
        g->SetColor(Color(255, 255, 255, mAlpha));
        g->DrawImage(mBackground.get(), static_cast<int>(mOriginX + mLayerOffsets[0]), mOriginY);
        g->SetTintImages(false);
    }
    PostDrawObject(g, nullptr, 1, nullptr);
    if (mBackground != nullptr)
        g->SetClipRect(mOriginX, mOriginY, mBackground->GetWidth(), mBackground->GetHeight());

    for (std::size_t i = 0; i < mObjects.size(); ++i)
    {
        SceneObject* object = mObjects[i].get();
        // True from the tween call means the object is dealt with, even when its tween is not
        // shown now and nothing was drawn.
        if (!BelongsToPass(*object, pass) || DrawTweenedObject(g, object, nullptr))
            continue;
        if (object->mSubScene != nullptr)
            object->mSubScene->Draw(nullptr, 0);
        if (object->mHidden || object->mAlpha <= 0)
            continue;
        DrawObjectEffect(g, object, 1, pass);
        // Tested again because the effect may have hidden the object after drawing it by its own
        // means.
        if (!object->mHidden && !object->mInvisible)
            object->Draw(g, mSheet.get(), this);
        PostDrawObject(g, object, 1, nullptr);
    }

    if (!mHideSparkles && IMAGE_FIREWORKS != nullptr)
    {
        for (const auto& object : mObjects)
        {
            if (!ShowsSparkle(*object))
                continue;
            // Half a sine wave: a phase of 0.125 gives 45 pixels, 0.25 the full 64, and the size
            // shrinks again towards 0.5.
            int e = static_cast<int>(64 * std::sin(2 * std::numbers::pi * object->mSparklePhase));
            // A phase below 0 gives no size.
            if (e <= 0)
                continue;
            int x = static_cast<int>(object->mX - e / 2 + mOriginX + GetLayerOffset(object->mLayer));
            int y = static_cast<int>(object->mY - e / 2 + mOriginY);
            g->DrawImageStretched(IMAGE_FIREWORKS, x, y, e, e);
        }
    }

    if (pass == 0 && mEmitter != nullptr)
    {
        g->SetDrawMode(DRAWMODE_ADDITIVE);
        mEmitter->Draw(g, nullptr, IMAGE_FIREWORKS, this, nullptr);
        g->SetDrawMode(DRAWMODE_NORMAL);
    }
    // Without an application the whole destination stands for the screen.
    if (mApp != nullptr)
        g->SetClipRect(0, 0, mApp->mWidth, mApp->mHeight);
    else
        g->ClearClipRect();
    if (pass == 1 && mOverlayEmitter != nullptr)
    {
        g->SetDrawMode(DRAWMODE_ADDITIVE);
        mOverlayEmitter->Draw(g, nullptr, IMAGE_FIREWORKS, this, nullptr);
        g->SetDrawMode(DRAWMODE_NORMAL);
    }
}

bool KivFile::DrawTweenedObject(Graphics* g, SceneObject* obj, float* outProgress)
{
    if (obj->mTween == nullptr || obj->mHidden || obj->mInvisible)
        return false;
    const ObjectTween& tween = *obj->mTween;
    if (!IsTweenShown(tween, mDuration))
        return true;

    float p = TweenProgress(tween);
    PoseTweenedObject(*obj, p, mApp != nullptr && mApp->Is3D());
    // The frame draws below overwrite the alpha, so the object's own value is kept and put back at
    // the end; otherwise the next draw would start from a faded one.
    float savedAlpha = obj->mAlpha;
    int a = TweenAlpha(tween, p, savedAlpha);
    TweenFrameDraw draws[2];
    int count = TweenFrameDraws(*obj, *this, p, a, draws);
    for (int i = 0; i < count; ++i)
    {
        obj->mFrame = draws[i].frame;
        obj->mAlpha = static_cast<float>(draws[i].alpha);
        obj->InvalidateQuad();
        // Pass 0 is given whichever pass is running, so effects limited to pass 0 also work for
        // tweened objects in flight.
        DrawObjectEffect(g, obj, 1, 0);
        if (!obj->mHidden)
            obj->Draw(g, mSheet.get(), this);
        PostDrawObject(g, obj, 1, nullptr);
    }
    if (outProgress != nullptr)
        *outProgress = p;
    obj->mAlpha = savedAlpha;
    return true;
}

} // namespace Tesk
