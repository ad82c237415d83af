/*
 * Hands out the aurora video's pictures and cross-fade: UpdateAurora creates the video and draws
 * it, and without a video the methods give null or a blend of 0.
 */
#include "EffectSystem.h"

namespace Tesk
{

Image* EffectSystem::UpdateAurora()
{
    if (mAurora == nullptr && !mAuroraAsked)
    {
        mAuroraAsked = true;
        mAurora = CreateSceneVideo("aurora_borealis");
    }
    if (mAurora == nullptr)
        return nullptr;
    mAurora->Draw(nullptr);
    return mAurora->GetFramePicture(0);
}

Image* EffectSystem::GetAuroraFrame()
{
    return mAurora != nullptr ? mAurora->GetFramePicture(1) : nullptr;
}

float EffectSystem::GetAuroraBlend()
{
    return mAurora != nullptr ? mAurora->GetCrossFade() : 0.0f;
}

} // namespace Tesk
