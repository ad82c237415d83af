#include "EffectSystemAurora.h"
#include "EffectSystem.h"

namespace Tesk
{

CrossFadeFrames* EffectSystem::AuroraFrames() const
{
    return dynamic_cast<CrossFadeFrames*>(mAurora.get());
}

Image* EffectSystem::UpdateAurora()
{
    if (mAurora == nullptr && !mAuroraAsked)
    {
        mAuroraAsked = true;
        mAurora = CreateSceneVideo("aurora_borealis");
    }
    if (mAurora == nullptr)
        return nullptr;
    // Without a context the draw only takes the due frame into the pictures.
    mAurora->Draw(nullptr);
    CrossFadeFrames* frames = AuroraFrames();
    if (frames == nullptr)
        return nullptr;
    return frames->UsesSecondPicture() ? frames->GetSecondFramePicture() : frames->GetFramePicture();
}

Image* EffectSystem::GetAuroraFrame()
{
    CrossFadeFrames* frames = AuroraFrames();
    if (frames == nullptr)
        return nullptr;
    return frames->UsesSecondPicture() ? frames->GetFramePicture() : frames->GetSecondFramePicture();
}

float EffectSystem::GetAuroraBlend()
{
    CrossFadeFrames* frames = AuroraFrames();
    return frames != nullptr ? frames->GetBlend() : 0.0f;
}

} // namespace Tesk
