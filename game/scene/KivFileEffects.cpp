/*
 * Applies the per-kind effects that surround an object's sprite. DrawObjectEffect picks one by the
 * object's kind and either adjusts position, rotation, scale and alpha for the sprite draw that
 * follows, or draws something itself and hides the object so that no sprite follows.
 * PostDrawObject then shows such objects again. Motion is mostly computed from the scene clock,
 * often with the object's index as a phase offset, rather than added up from draw to draw.
 */
#include "KivFile.h"

#include "Graphics.h"
#include "KivFileInsects.h"
#include "KivFileSystemEffects.h"
#include "KivFileWater.h"
#include "MathConstants.h"
#include "ResourceIds.h"
#include "SceneEffectHelpers.h"
#include "SceneObjectKind.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tesk
{

namespace
{

constexpr int kFlameFrames = 33;
constexpr int kFlameFrameWidth = 60;
constexpr int kFlameFrameHeight = 120;

// What every kind reads of the object and the scene for one draw.
struct EffectDraw
{
    KivFile& scene;
    Graphics* g;
    SceneObject& obj;
    float t;
    float i;
    int fw;
    int fh;
    bool in3D;
};

// Setting mHidden stops the caller's sprite draw. A kind that uses this must be listed in
// IsSuppressingKind, or Draw would skip the object from its next call on.
void Suppress(SceneObject& obj)
{
    obj.mHidden = 1;
}

void Glow(const EffectDraw& e)
{
    float alpha = DisplayIs3D(e.scene) ? e.scene.mGodRaysLight : 0.0f;
    const KivFile* own = e.obj.mScene != nullptr ? e.obj.mScene : &e.scene;
    // Rain dims the glow in proportion: light 90 at rain 0.5 gives 45. The scroll flag comes from
    // the object's own scene, the rain and light from the scene being drawn.
    if (own->mScrolls)
        alpha = static_cast<float>(static_cast<int>((1 - e.scene.mRain) * alpha));
    e.obj.mAlpha = alpha;
    e.obj.mScale = 100;
}

void Lily(const EffectDraw& e)
{
    if (!e.in3D)
    {
        e.obj.mRotation = 0;
        e.obj.mScale = 100;
        return;
    }
    // The offset starts from mHomeY, not mY, so the bobbing stays within 3 pixels of home. The
    // scale runs from 101 to 103.
    e.obj.mY = std::sin(e.t) * 3 + e.obj.mHomeY;
    e.obj.mRotation = 2 * std::sin(0.5f * e.t);
    e.obj.mScale = std::cos(3 * e.t) + 102;
    e.obj.InvalidateQuad();
}

void Dust(const EffectDraw& e)
{
    if (!e.in3D)
    {
        e.obj.mRotation = 0;
        e.obj.mScale = 100;
        e.obj.mAlpha = 0;
        return;
    }
    float k = 0.5f * std::sin(e.i);
    // Pushes the factor away from 0, giving speeds between 0.5 and 1 in either direction so that
    // no piece stands still. Index 0 gives k = 0 and r = -0.5, a turn of -2.5 degrees per unit of
    // time.
    float r = k > 0 ? k + 0.5f : k - 0.5f;
    e.obj.mRotation = r * e.t * 5;
    e.obj.mScale = std::cos((e.i + e.t) * 0.1f) * 15 + 116;
    e.obj.mAlpha = 255;
    e.obj.InvalidateQuad();
}

// The strip is drawn twice side by side; the first copy here, the second by the normal sprite.
void ScrollingStrip(const EffectDraw& e, bool toRight)
{
    int fw = e.fw;
    // With a width of 800 and an offset of 300, moving right, the copies are centred at -100 and
    // 700 and meet at x = 300; moving left they are centred at 900 and 100 and meet at 500. Either
    // way 0 to 800 stays covered.
    int o = WrappedOffset(e.scene.mCloudSpeed * e.t, fw);
    e.obj.mScale = 100;
    e.obj.mRotation = 0;
    e.obj.SetCropMargins(0);
    e.obj.mX = static_cast<float>(toRight ? o - fw + fw / 2 : fw - o + fw / 2);
    e.obj.InvalidateQuad();
    e.obj.Draw(e.g, e.scene.mSheet.get(), &e.scene);
    e.obj.mX = static_cast<float>(toRight ? o + fw / 2 : fw / 2 - o);
    e.obj.InvalidateQuad();
}

void FallingStrip(const EffectDraw& e)
{
    int fh = e.fh;
    int o = WrappedOffset(100 * e.t, fh);
    e.obj.SetCropMargins(0);
    e.obj.mScale = 100;
    e.obj.mRotation = 0;
    e.obj.mY = static_cast<float>(fh / 2 - fh + o);
    e.obj.InvalidateQuad();
    e.obj.Draw(e.g, e.scene.mSheet.get(), &e.scene);
    e.obj.mY = static_cast<float>(fh / 2 + o);
    e.obj.InvalidateQuad();
}

// Frames run from the strip's last to its first; a negative clock still picks a frame inside
// the strip.
int FlameFrame(float position)
{
    if (!std::isfinite(position))
        return 0;
    // fmod keeps the sign of its first operand: 34.7 gives frame 1, while -1 stays negative and
    // wraps to 32.
    int f = static_cast<int>(std::fmod(position, static_cast<float>(kFlameFrames)));
    return f < 0 ? f + kFlameFrames : f;
}

void Flame(const EffectDraw& e)
{
    if (IMAGE_FLAME == nullptr)
    {
        Suppress(e.obj);
        return;
    }
    KivFile& scene = e.scene;
    int f = FlameFrame(scene.mFlameRate * e.t + e.i);
    Graphics& g = *e.g;
    g.SetColor(Color(255, 255, 255, static_cast<int>(scene.mAlpha * e.obj.mAlpha / 255)));
    g.SetTintImages(true);
    int w = static_cast<int>(e.fw * e.obj.mScale / 100);
    int h = static_cast<int>(e.fh * e.obj.mScale / 100);
    int x = static_cast<int>(e.obj.mX - w / 2 + scene.mOriginX + scene.GetLayerOffset(e.obj.mLayer));
    int y = static_cast<int>(e.obj.mY - h / 2 + scene.mOriginY + h / 10);
    // Columns are read backwards: frame 0 takes the cell at x = 1920, frame 32 the one at x = 0.
    g.DrawImageStretched(
        IMAGE_FLAME, Rect(x, y, w, h),
        Rect((kFlameFrames - 1 - f) * kFlameFrameWidth, 0, kFlameFrameWidth, kFlameFrameHeight));
    g.SetTintImages(false);
    Suppress(e.obj);
}

// The object is the particles' sprite; its own place is not drawn.
void EmitterWithSprite(const EffectDraw& e, ParticleEmitter* emitter)
{
    if (emitter != nullptr)
        emitter->Draw(e.g, &e.obj, e.scene.mSheet.get(), &e.scene, nullptr);
    Suppress(e.obj);
}

// Leaf particles carry their object's index as owner tag.
void Leaves(const EffectDraw& e)
{
    Image* picture = e.scene.mLeafImage != nullptr ? e.scene.mLeafImage.get() : IMAGE_LEAF;
    if (e.scene.mLeafEmitter == nullptr || picture == nullptr)
        return;
    // Only the index number travels in the pointer; it is not an address and must not be
    // dereferenced.
    auto* ownerTag = reinterpret_cast<SceneObject*>(static_cast<std::intptr_t>(e.obj.mIndex));
    e.scene.mLeafEmitter->Draw(e.g, nullptr, picture, &e.scene, ownerTag);
}

void Leaf(const EffectDraw& e)
{
    if (!e.in3D)
    {
        e.obj.mRotation = 0;
        return;
    }
    float w = std::max(std::sin(0.05f * e.t), 0.0f);
    float a = 2 * w + 2;
    e.obj.mX = std::sin(e.obj.mEffectParam) * a + e.obj.mHomeX;
    e.obj.mY = std::cos(e.obj.mEffectParam) * a + e.obj.mHomeY;
    e.obj.mScale = std::cos(e.obj.mEffectParam) + 110;
    e.obj.mRotation = 0.01f;
    e.obj.InvalidateQuad();
    Leaves(e);
}

void RollingLeaf(const EffectDraw& e)
{
    Suppress(e.obj);
    if (e.in3D)
        Leaves(e);
    else
        e.obj.mRotation = 0;
}

void Tree(const EffectDraw& e)
{
    if (!e.in3D)
    {
        e.obj.mRotation = 0;
        e.obj.mScale = 100;
        return;
    }
    e.obj.SetCropMargins(2);
    // The x position shifts the phase, so trees 100 pixels apart sway one radian out of step. It
    // can serve as a fixed phase because this effect leaves mX alone.
    e.obj.mRotation = 2 * std::sin(e.obj.mX * 0.01f + 0.4f * e.t);
    e.obj.mScale = 2 * std::cos(0.4f * e.t + e.obj.mX * 0.01f) / 5 + 105;
    e.obj.InvalidateQuad();
}

void Gull(const EffectDraw& e)
{
    // Runs before the 3D test, so the object also circles without 3D; only its tilt and scaling
    // are given up. The ellipse's half axes are the frame's width and height.
    e.obj.mX = std::sin((e.i + e.t) * 0.3f) * e.fw + e.obj.mHomeX;
    e.obj.mY = std::cos((e.i + e.t) * 0.3f) * e.fh + e.obj.mHomeY;
    if (!e.in3D)
    {
        e.obj.mRotation = 0;
        e.obj.mScale = 100;
        return;
    }
    e.obj.mRotation = std::sin((0.5f * e.i + e.t) * 0.2f) * 5;
    e.obj.mScale = std::cos(e.i + e.t) + 110;
    e.obj.InvalidateQuad();
}

void Wave(const EffectDraw& e)
{
    // fabs keeps the object at or below home: a height of 80 moves it down by 0 to 20 pixels and
    // back.
    e.obj.mY = std::fabs(std::sin(0.5f * e.t + e.i) * e.fh * 0.25f) + e.obj.mHomeY;
}

void Lamp(const EffectDraw& e)
{
    e.obj.mAlpha = e.obj.mSparklePhase;
    e.obj.mScale = 100;
}

// Swings about the middle of the object's top edge.
void Pendulum(const EffectDraw& e)
{
    SceneObject& obj = e.obj;
    float phase = obj.mSparklePhase;
    // The phase is also the amplitude, so this swing can reach 5 degrees near phase 1 and is at
    // rest at 0. The hanging kinds below replace it with a steady swing of 3 degrees,
    // KIND_HANG_RANDOM at a rate between half and all of its top speed, depending on the index.
    float rotation = std::sin(phase * 8 * kPi) * phase * 5;
    if (obj.mKind == KIND_HANG_RANDOM)
        rotation = 3 * std::sin(0.5f * kPi * e.t * (0.5f * std::fabs(std::sin(e.i)) + 0.5f));
    else if (obj.mKind == KIND_HANG || obj.mKind == KIND_HANG_LIGHT)
        rotation = 3 * std::sin(0.25f * kPi * e.t);
    obj.mRotation = rotation;
    float theta = rotation * kPi / 180;
    int hh = e.fh / 2;
    obj.mScale = 100.01f;
    // The sprite's centre is moved along an arc so that the middle of the top edge stays in place.
    // A height of 200 at 3 degrees shifts it about 5.2 right and 0.1 up; at 0 degrees it is
    // exactly home.
    obj.mX = obj.mHomeX + std::sin(theta) * hh;
    obj.mY = obj.mHomeY + std::cos(theta) * hh - hh;
    if (obj.mKind == KIND_HANG_LIGHT)
        obj.mAlpha = phase;
    obj.InvalidateQuad();
}

void Darkness(const EffectDraw& e)
{
    Suppress(e.obj);
    KivFile& scene = e.scene;
    if (scene.mFlashlightOn || scene.mUvLampOn)
        return;
    e.g->SetColor(Color(0, 0, 0, scene.mDarkness));
    e.g->FillRect(0, 0, SceneScreenWidth(scene), SceneScreenHeight(scene));
}

// The kinds the post-draw shows again; the effect hides all of them but dust and the waterfall.
bool IsSuppressingKind(int kind)
{
    switch (kind)
    {
    case KIND_FLY:
    case KIND_WATER:
    case KIND_DUST:
    case KIND_BUTTERFLY:
    case KIND_FOG_WATER:
    case KIND_FIRE:
    case KIND_STUCCO:
    case KIND_SMOKE:
    case KIND_STEAM:
    case KIND_RLEAF:
    case KIND_VWATER:
    case KIND_WATERFALL:
    case KIND_DROP:
    case KIND_AREADUST:
    case KIND_RAINFALL:
    case KIND_SMALL_RIPPLE:
    case KIND_AREASMOKE:
    case KIND_AURORA:
    case KIND_SNOWDUST:
    case KIND_DARK:
        return true;
    default:
        return false;
    }
}

} // namespace

void KivFile::PostDrawObject(Graphics* g, SceneObject* obj, int, SceneObject*)
{
    if (obj == nullptr)
        return;
    if (obj->mKind == KIND_CLOUD && mRain > 0 && g != nullptr)
    {
        int fh = GetFrameHeight(obj->mFrame);
        g->SetColor(Color(128, 128, 128, static_cast<int>(mRain * 150)));
        g->FillRect(0, static_cast<int>(obj->mHomeY - fh / 2), SceneScreenWidth(*this), fh);
    }
    // The glow may have set the alpha to 0, and Draw skips such objects before their effect runs,
    // so the glow could not come back.
    if (obj->mKind == KIND_FLARE)
        obj->mAlpha = 255;
    // Draw brings only objects here that were visible before their effect, so clearing the flag
    // undoes just the effect's own hiding.
    if (IsSuppressingKind(obj->mKind))
        obj->mHidden = 0;
    if (g != nullptr)
        DrawRainGlints(*this, g, *obj);
}

void KivFile::DrawObjectEffect(Graphics* g, SceneObject* obj, int, int pass)
{
    // Most kinds draw or read the context's 3D switch: without a context nothing is done.
    if (g == nullptr || obj == nullptr || obj->mKind == KIND_PLAIN)
        return;
    const EffectDraw e{*this,
                       g,
                       *obj,
                       mTime,
                       static_cast<float>(obj->mIndex),
                       GetFrameWidth(obj->mFrame),
                       GetFrameHeight(obj->mFrame),
                       g->mIs3D};
    switch (obj->mKind)
    {
    case KIND_FLY:
    case KIND_BUTTERFLY:
        DrawInsects(*this, g, *obj);
        break;
    case KIND_FLARE:
        Glow(e);
        break;
    case KIND_WATER:
    case KIND_FOG_WATER:
    case KIND_VWATER:
    case KIND_SMALL_RIPPLE:
        if (pass == 0)
            DrawWaterBand(*this, g, *obj);
        break;
    case KIND_LILY:
        Lily(e);
        break;
    case KIND_DUST:
        Dust(e);
        break;
    case KIND_FIREPLACE:
        obj->mAlpha = mFireplaceLight;
        break;
    case KIND_FOG:
        ScrollingStrip(e, false);
        break;
    case KIND_CLOUD:
        ScrollingStrip(e, true);
        break;
    case KIND_FIRE:
        Flame(e);
        break;
    case KIND_SMOKE:
        EmitterWithSprite(e, mSmokeEmitter.get());
        break;
    case KIND_STEAM:
        // The emitter is shared, so it takes this object's alpha right before drawing for it.
        if (mSteamEmitter != nullptr)
            mSteamEmitter->mAlpha = obj->mAlpha;
        EmitterWithSprite(e, mSteamEmitter.get());
        break;
    case KIND_LEAF:
        Leaf(e);
        break;
    case KIND_RLEAF:
        RollingLeaf(e);
        break;
    case KIND_TREE:
        Tree(e);
        break;
    case KIND_GULL:
        Gull(e);
        break;
    case KIND_WAVE:
        Wave(e);
        break;
    case KIND_LAMP:
        Lamp(e);
        break;
    case KIND_WATERFALL:
        FallingStrip(e);
        break;
    case KIND_FIXTURE:
    case KIND_HANG:
    case KIND_HANG_RANDOM:
    case KIND_HANG_LIGHT:
        Pendulum(e);
        break;
    case KIND_STUCCO:
        DrawStucco(*this, g, *obj);
        Suppress(*obj);
        break;
    case KIND_DROP:
        DrawDripSource(*this, g, *obj);
        Suppress(*obj);
        break;
    case KIND_AREADUST:
        DrawAreaDust(*this, g, *obj);
        Suppress(*obj);
        break;
    case KIND_RAINFALL:
        DrawRainfall(*this, g, *obj);
        Suppress(*obj);
        break;
    case KIND_AREASMOKE:
        DrawAreaSmoke(*this, g, *obj);
        Suppress(*obj);
        break;
    case KIND_AURORA:
        DrawAurora(*this, g, *obj);
        Suppress(*obj);
        break;
    case KIND_SNOWDUST:
        SpawnObjectSnowDust(*this, *obj);
        Suppress(*obj);
        break;
    case KIND_DARK:
        Darkness(e);
        break;
    default:
        break;
    }
}

} // namespace Tesk
