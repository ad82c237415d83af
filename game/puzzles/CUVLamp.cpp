#include "CUVLamp.h"

#include "KivFile.h"
#include "PuzzleKind.h"

namespace
{

// The mark on the dark room's wall, in scene pixels, and the reach of the lamp around it.
constexpr int kMarkX = 858;
constexpr int kMarkY = 607;
constexpr int kMaxSquaredDistance = 9999;

} // namespace

CUVLamp::CUVLamp(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CUVLamp", scene, host),
      mDark(mFrame.Require("EFFECT_DARK"))
{
}

void CUVLamp::Update(float)
{
    mFrame.BeginUpdate();
    if (mSolved || mFrame.IsInert() || mScene->mUvLampOn == 0 || mDark->mHidden != 0)
        return;
    int dx = kMarkX - mScene->mLightX;
    int dy = kMarkY - mScene->mLightY;
    if (static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy <= kMaxSquaredDistance)
    {
        mSolved = true;
        mFrame.FireScreenHandler("SOLVED");
    }
}
