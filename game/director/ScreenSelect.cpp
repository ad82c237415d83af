#include "ScreenSelect.h"

#include "DirectorServices.h"
#include "Image.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "ParticleEmitter.h"
#include "SceneObject.h"
#include "SceneText.h"
#include "TeskAppBase.h"

namespace Tesk
{

namespace
{

// Without an application the logical screen is 1024 wide.
constexpr int kDefaultScreenWidth = 1024;

TeskAppBase* AppOf(DirectorServices* services)
{
    return services != nullptr ? services->GetApp() : nullptr;
}

} // namespace

ScreenSelect::ScreenSelect(GameApp* app, Player* player, DirectorServices* services)
    : CEventListener(kKindCode, nullptr), mApp(app), mPlayer(player), mServices(services)
{
    TeskAppBase* base = AppOf(services);
    mClueReturnX = (base != nullptr ? base->mWidth : kDefaultScreenWidth) / 2;
}

ScreenSelect::~ScreenSelect()
{
    delete mFrameSmall;
    delete mFrameBig;
    delete mPencil;
    delete mCluePicture;
    delete mSuspectFront;
    delete mSuspectBack;
    delete mSmallTipImage;
    delete mFlareImage;
    delete mGearImage;
    delete mFlashlightRay;
    delete mFlashlightSpot;
    delete mFlashlightSpotInv;
    delete mItemsScene;
    delete mEmitter;
    for (ScreenRecord& screen : mScreens)
    {
        delete screen.mScene;
        delete screen.mPuzzle;
    }
    mScreens.clear();
    delete mTipScene;
    delete mPanel;
    delete mZoomImage;
}

ScreenRecord* ScreenSelect::AddScreen(const char* name, const char* parent)
{
    if (name == nullptr)
        return nullptr;
    auto* scene = new KivFile(AppOf(mServices), name, false);
    if (!scene->mLoaded)
    {
        delete scene;
        return nullptr;
    }
    // A game screen scrolls sideways until a script step says otherwise.
    scene->mScrolls = 1;
    std::string upper = name;
    for (char& c : upper)
        c = SceneText::UpperAscii(c);
    mScreens.emplace_back(upper.c_str(), parent);
    mScreens.back().mScene = scene;
    return &mScreens.back();
}

int ScreenSelect::FindScreen(const char* name) const
{
    if (name == nullptr)
        return -1;
    for (std::size_t i = 0; i < mScreens.size(); ++i)
        if (mScreens[i].mName == name)
            return static_cast<int>(i);
    return -1;
}

int ScreenSelect::FindScreenByScene(const KivFile* scene) const
{
    for (std::size_t i = 0; i < mScreens.size(); ++i)
        if (mScreens[i].mScene == scene)
            return static_cast<int>(i);
    return -1;
}

ScreenRecord* ScreenSelect::GetActiveScreen()
{
    if (mActiveScreen < 0 || static_cast<std::size_t>(mActiveScreen) >= mScreens.size())
        return nullptr;
    return &mScreens[static_cast<std::size_t>(mActiveScreen)];
}

void ScreenSelect::StopBursts(bool items, bool screen)
{
    ScreenRecord* active = GetActiveScreen();
    if (screen && active != nullptr && active->mScene != nullptr)
        for (auto& object : active->mScene->mObjects)
            object->mParticleBurst = 0;
    if (items && mItemsScene != nullptr)
        for (auto& object : mItemsScene->mObjects)
            object->mParticleBurst = 0;
}

void ScreenSelect::ReleaseHeldItem()
{
    if (mHeldItem == nullptr)
        return;
    SceneObject* carried = mHeldItem->mCursorObject;
    if (carried != nullptr && carried->mScene != mItemsScene)
    {
        if (carried->mShadow != nullptr)
            carried->mShadow->mHidden = 0;
        carried->mX = carried->mHomeX;
        carried->mY = carried->mHomeY;
        carried->mRotation = 0;
    }
    mHeldItem = nullptr;
}

} // namespace Tesk
