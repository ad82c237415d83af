/*
 * Update advances one clock, and Draw derives the fire's opacity and the flames' size and opacity
 * from it, so the growth follows elapsed time and not the number of frames drawn.
 */
#include "CMechanismFX.h"

#include "ClassicRandom.h"
#include "KivFile.h"
#include "PuzzleKind.h"

#include <algorithm>

CMechanismFX::CMechanismFX(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CMechanismFX", scene, host),
      mFire(mFrame.Require("SKELETON_HAND_FIRE")), mFlames(mFrame.Find("SKELETON_HAND_FIRE_FX"))
{
}

void CMechanismFX::Update(float elapsed)
{
    mFrame.BeginUpdate();
    mTime += elapsed * 0.005f;
}

void CMechanismFX::Draw(Tesk::Graphics* g)
{
    if (mFrame.IsInert())
        return;
    mFire->mHidden = 0;
    mFire->mAlpha = std::min(mTime * 64.0f, 255.0f);
    mFire->mAdditive = 1;
    // Not above zero for the first two seconds, so the flames wait; full at four seconds, while
    // the fire takes about eight.
    float strength = std::min(mTime - 1.0f, 1.0f);
    if (strength > 0 && mFlames != nullptr)
    {
        mFlames->mAdditive = 1;
        mFlames->mHidden = 0;
        float sizeJitter = Tesk::ClassicRandUnit();
        float alphaJitter = Tesk::ClassicRandUnit();
        // At full strength the scale flickers between 123.5 and 130.
        mFlames->mScale = 130.0f * (0.05f * sizeJitter + 0.95f * strength);
        mFlames->mAlpha = 0.5f * 255.0f * (0.2f * alphaJitter + 0.8f * strength);
        mFlames->InvalidateQuad();
        mFlames->Draw(g, nullptr, nullptr);
    }
    mFire->Draw(g, nullptr, nullptr);
}
