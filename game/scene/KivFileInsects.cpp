#include "KivFileInsects.h"

#include "ClassicRandom.h"
#include "HitTest.h"
#include "KivFile.h"
#include "SceneObjectKind.h"

#include <algorithm>
#include <string>

namespace Tesk
{

namespace
{

constexpr int kFlyCount = 16;

// A draw from the square of half size range around 0; an object without a frame has range 0,
// which leaves nothing to draw from: the insect sits on its owner.
float RandomOffset(int range)
{
    int span = 2 * range;
    return static_cast<float>(span > 0 ? ClassicRand() % span - range : 0);
}

void CreateInsects(KivFile& scene, SceneObject& object)
{
    bool fly = object.mKind == KIND_FLY;
    int fh = scene.GetFrameHeight(object.mFrame);
    int count = fly ? kFlyCount : 1;
    int range = fly ? fh * 15 : fh * 3 / 2;
    for (int n = 0; n < count; ++n)
    {
        Insect insect;
        insect.mX = RandomOffset(range) + object.mX;
        insect.mY = RandomOffset(range) + object.mY;
        insect.mTargetX = RandomOffset(range) + object.mX;
        insect.mTargetY = RandomOffset(range) + object.mY;
        insect.mTimeLimit = static_cast<float>(ClassicRand() % 255) * 0.5f / 255;
        insect.mAngle = static_cast<float>(ClassicRand() % 360);
        insect.mRange = range;
        insect.mFixedHeading = fly;
        insect.mTime = 0;
        insect.mTargetAngle = VectorAngle(insect.mTargetX - insect.mX, insect.mTargetY - insect.mY, 0);
        insect.mOwner = &object;
        scene.mInsects.push_back(insect);
    }
}

// BUTTERFLY_n_1 shows the first frame of BUTTERFLY_n_1 or BUTTERFLY_n_2 by the parity of
// (t + k) x (k + 5). The name is looked up without its layer prefix, since object lookups
// compare unprefixed names.
void SetWingFrame(KivFile& scene, SceneObject& object, std::string& wingName, std::size_t k)
{
    if (wingName.empty())
        return;
    auto beat = static_cast<int>((scene.mTime + static_cast<float>(k)) * static_cast<float>(k + 5));
    wingName.back() = beat % 2 == 0 ? '1' : '2';
    const SceneObject* wing = scene.FindObject(wingName.c_str());
    if (wing == nullptr)
        return;
    std::int16_t frame = scene.GetSequenceFrame(wing->mNameId, 0);
    if (frame >= 0)
        object.mFrame = frame;
}

} // namespace

void DrawInsects(KivFile& scene, Graphics* g, SceneObject& object)
{
    if (std::none_of(scene.mInsects.begin(), scene.mInsects.end(),
                     [&object](const Insect& insect) { return insect.mOwner == &object; }))
        CreateInsects(scene, object);
    int keptX = static_cast<int>(object.mX);
    int keptY = static_cast<int>(object.mY);
    std::string wingName = scene.GetObjectName(&object);
    for (std::size_t k = 0; k < scene.mInsects.size(); ++k)
    {
        const Insect& insect = scene.mInsects[k];
        if (insect.mOwner != &object)
            continue;
        object.mX = insect.mX;
        object.mY = insect.mY;
        if (!insect.mFixedHeading)
        {
            object.mRotation = 180 - insect.mAngle;
            SetWingFrame(scene, object, wingName, k);
        }
        // The quad of a 3D draw follows the moved object.
        object.InvalidateQuad();
        object.Draw(g, scene.mSheet.get(), &scene);
    }
    object.mHidden = 1;
    object.mX = static_cast<float>(keptX);
    object.mY = static_cast<float>(keptY);
    object.mRotation = 0;
    object.InvalidateQuad();
}

} // namespace Tesk
