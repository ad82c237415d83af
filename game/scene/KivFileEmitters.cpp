/*
 * Builds a scene's particle emitters and ends its bursts. The two emitters of the scene itself are
 * made anew on each call, whereas steam, smoke and leaf emitters are shared: the first object that
 * needs one creates it with its own settings, and later objects reuse it. Rain, splash and area
 * smoke belong to single objects and are placed and timed by the object's height.
 */
#include "KivFileEmitters.h"

#include "KivFile.h"
#include "SceneObjectKind.h"
#include "SceneText.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Tesk
{

namespace
{

using SceneText::StartsWithNoCase;

std::unique_ptr<ParticleEmitter> MakeEmitter(float x, float y, float vx, float vy, float speed, float life,
                                             float interval, bool pulse, float extra, bool fadeOut,
                                             float alpha)
{
    auto emitter = std::make_unique<ParticleEmitter>();
    emitter->Init(x, y, vx, vy, speed, life, interval, pulse, extra, fadeOut, alpha, 0, 0);
    return emitter;
}

// The shared emitter is made by the first object that asks for it only.
void MakeShared(std::unique_ptr<ParticleEmitter>& slot, float x, float y, float vx, float vy, float speed,
                float life)
{
    if (slot == nullptr)
        slot = MakeEmitter(x, y, vx, vy, speed, life, 0.1f, false, 150, true, 255);
}

void MakeLeafEmitter(KivFile& scene, float life)
{
    if (scene.mLeafEmitter == nullptr)
        scene.mLeafEmitter = MakeEmitter(0, 0, 0, 0, 0, life, 0, false, 30, true, 255);
}

// Square roots of heights below 0 (a negative scale in the file) are taken as 0: no rain.
float RootOf(int height)
{
    return std::sqrt(static_cast<float>(std::max(height, 0)));
}

// Rain starts at the object's top edge and its life is three times the root of the height, 60 for
// a height of 400.
void MakeRain(SceneObject& object, int h)
{
    object.mEmitter = MakeEmitter(object.mX, object.mY - static_cast<float>(h) * 0.5f, 0, 200, 300,
                                  3 * RootOf(h), 0.01f, false, 150, true, 255);
    object.mEmitter->mAlpha = 100;
    object.mEmitter->mSpread = 0.2f;
    // Advances the rain by 1 unit of time in ten steps, so that it is already falling when first
    // drawn.
    for (int i = 0; i < 10; ++i)
        object.mEmitter->Update(0.1f);

    object.mSplashEmitter = MakeEmitter(object.mX, object.mY + static_cast<float>(h / 2), 0, -100, 200, 50,
                                        0.01f, false, 150, true, 128);
    ParticleEmitter& splash = *object.mSplashEmitter;
    splash.mAlpha = 32;
    splash.mRed = 100;
    splash.mGreen = 100;
    splash.mBlue = 130;
    splash.mJitterX = 40;
    splash.mJitterY = 5;
}

} // namespace

void CreateSceneEmitters(KivFile& scene)
{
    scene.mEmitter = MakeEmitter(0, 0, 0, 0, 0, 50, 0, true, 0, false, 150);
    scene.mOverlayEmitter = MakeEmitter(0, 0, 0, 0, 0, 50, 0, true, 0, false, 150);
}

void CreateObjectEmitters(KivFile& scene, SceneObject& object, std::string_view name)
{
    const float x = object.mX;
    const float y = object.mY;
    if (StartsWithNoCase(name, "EFFECT_STEAM"))
        MakeShared(scene.mSteamEmitter, x, y, -150, 0, 0, 100);
    // Uses the steam slot too, so whichever of these two names comes first sets the motion for
    // both.
    if (StartsWithNoCase(name, "SPARKLE"))
        MakeShared(scene.mSteamEmitter, x, y, 0, 0, 200, 50);
    // The slot is tested here as well so that only the creating object sets the layer; a later one
    // would otherwise move the shared smoke to its own layer.
    if (StartsWithNoCase(name, "EFFECT_SMOKE") && scene.mSmokeEmitter == nullptr)
    {
        MakeShared(scene.mSmokeEmitter, x, y, 0, -100, 0, 100);
        scene.mSmokeEmitter->mLayer = object.mLayer;
    }
    // Heights are looked up by index, so the object must already be in the scene's list under
    // mIndex.
    const auto index = static_cast<unsigned>(object.mIndex);
    if (StartsWithNoCase(name, "EFFECT_RAINFALL"))
        MakeRain(object, scene.GetObjectHeight(index));
    if (StartsWithNoCase(name, "EFFECT_AREASMOKE"))
    {
        int h = scene.GetObjectHeight(index);
        object.mEmitter = MakeEmitter(x, y + static_cast<float>(h) * 0.5f, 0, -100, 0, 8 * RootOf(h), 0.01f,
                                      false, 150, true, 255);
        object.mEmitter->mAlpha = 100;
    }
    // The kind tells whether the leaf rules applied (a "PALM" needs the passive bit).
    if (object.mKind == KIND_RLEAF)
        MakeLeafEmitter(scene, 400);
    // Whichever leaf kind comes first fixes the shared emitter's life, 400 or 1000.
    if (object.mKind == KIND_LEAF)
        MakeLeafEmitter(scene, 1000);
}

void KivFile::StopParticleBursts()
{
    if (mOverlayEmitter == nullptr)
        return;
    for (auto& object : mObjects)
        object->mParticleBurst = 0;
    // Clearing the particles leaves the emitter itself in place for later use.
    mOverlayEmitter->mParticles.clear();
}

} // namespace Tesk
