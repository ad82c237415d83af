/*
 * Builds and tears down the game screen's scenes, pictures and location list, and holds small
 * steps that act on them during play. The constructor loads the shared scenes and pictures through
 * the application taken from the services; without one, pictures are null and the screen counts as
 * 1024 by 768. AddScreen appends locations, whose index in mScreens is what FindScreen returns and
 * mActiveScreen selects. Releasing a held item and launching its flight both read the picture it
 * carries as its pointer.
 */
#include "ScreenSelect.h"

#include "BSplineCurve.h"
#include "ClassicRandom.h"
#include "DDImage.h"
#include "Diary.h"
#include "DirectorServices.h"
#include "EffectSystem.h"
#include "Image.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "ParticleEmitter.h"
#include "SceneFileFault.h"
#include "SceneObject.h"
#include "SceneRoster.h"
#include "SceneText.h"
#include "TeskAppBase.h"

#include <cmath>

namespace Tesk
{

namespace
{

// Without an application the logical screen is the narrow one.
constexpr int kDefaultScreenWidth = 1024;
constexpr int kDefaultScreenHeight = 768;

// Null services and services without an application look the same to callers, which then fall back
// to null pictures or default sizes.
TeskAppBase* AppOf(DirectorServices* services)
{
    return services != nullptr ? services->GetApp() : nullptr;
}

Image* LoadPicture(TeskAppBase* app, const char* path)
{
    return app != nullptr ? app->LoadImageFile(path, true) : nullptr;
}

} // namespace

ScreenSelect::ScreenSelect(GameApp* app, Player* player, DirectorServices* services)
    : CEventListener(kKindCode, nullptr), mApp(app), mPlayer(player), mServices(services)
{
    TeskAppBase* base = AppOf(services);
    if (base != nullptr)
        mEffects = new EffectSystem(*base);
    mTipScene = new KivFile(base, kTipScene, false);
    for (auto& object : mTipScene->mObjects)
    {
        object->Hide(false);
        object->mFadeSpeed = 6;
    }
    mPanel = new KivFile(base, kPanelScene, false);
    mFrameSmall = new KivFile(base, kFrameSmallScene, false);
    for (const char* name : {"CLOSE", "CLOSE_PUSHED"})
        if (SceneObject* object = mFrameSmall->FindObject(name))
            object->mHidden = 1;
    mFrameBig = new KivFile(base, kFrameBigScene, false);
    mPencil = new KivFile(base, kPencilScene, false);
    // The diary receives this object while it is still being built: the panel objects and pictures
    // are not set yet.
    mDiary = new Diary(base, this);
    FindPanelObjects();
    // The panel draws its pieces itself.
    for (auto& object : mPanel->mObjects)
    {
        object->mHidden = 1;
        object->mFadeSpeed = 4;
    }
    LoadPictures();
}

void ScreenSelect::LoadPictures()
{
    TeskAppBase* base = AppOf(mServices);
    mSmallTipImage = LoadPicture(base, "Data/Images/smalltip");
    mFlareImage = LoadPicture(base, "Data/Images/flare");
    mGearImage = LoadPicture(base, "Data/Images/gear");
    mEmitter = (new ParticleEmitter())->Init(0, 0, 0, 0, 500, 20, 0, false, 0, true, 255, 0, 0);
    mEmitter->mRed = 128;
    mEmitter->mGreen = 128;
    mEmitter->mBlue = 255;
    mEmitter->mAlpha = 128;
    mSlotWidth = 80;
    // Half the logical width, so 512 on the default 1024 screen.
    mClueReturnX = ScreenWidth() / 2;
    mClueReturnY = 384;
    mFlashlightRay = LoadPicture(base, "Data/Images/flashlight_ray");
    mFlashlightSpot = LoadPicture(base, "Data/Images/flashlight_spot");
    mFlashlightSpotInv = LoadPicture(base, "Data/Images/flashlight_spot_inv");
}

ScreenSelect::~ScreenSelect()
{
    delete mEffects;
    delete mFrameSmall;
    delete mFrameBig;
    delete mPencil;
    delete mDiary;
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
    // Records do not delete their scene or puzzle, so this loop must run before the list is
    // cleared or both would leak.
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

int ScreenSelect::ScreenWidth() const
{
    TeskAppBase* base = AppOf(mServices);
    return base != nullptr ? base->mWidth : kDefaultScreenWidth;
}

int ScreenSelect::ScreenHeight() const
{
    TeskAppBase* base = AppOf(mServices);
    return base != nullptr ? base->mHeight : kDefaultScreenHeight;
}

ScreenRecord* ScreenSelect::AddScreen(const char* name, const char* parent, std::string* fault)
{
    NoteSceneChecked(name);
    auto* scene = new KivFile(AppOf(mServices), name, false);
    *fault = SceneFileFault(*scene);
    if (!fault->empty())
    {
        delete scene;
        return nullptr;
    }
    // A game screen scrolls sideways until a script step says otherwise.
    scene->mScrolls = 1;
    // FindScreen compares exactly, so a screen added as "Hall" is found only as "HALL".
    std::string upper = name;
    for (char& c : upper)
        c = SceneText::UpperAscii(c);
    // Appending may move the records, so a ScreenRecord pointer taken earlier can dangle after
    // this call; indices stay valid.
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
    // With no screens, the initial mActiveScreen of 0 fails the size check, so callers get null
    // rather than a bad reference.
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
    // Only a picture from outside the items scene is a moved scene object: it gets its shadow back
    // and returns to its home position, unrotated. A picture from the items scene is left as it
    // is.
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

void ScreenSelect::ReleaseSceneImages()
{
    for (ScreenRecord& screen : mScreens)
    {
        if (screen.mScene != nullptr)
        {
            // The pending flag goes with the reset, so that the scene loads its pictures again.
            screen.mScene->mBackground.reset();
            screen.mScene->mImagesPending = 1;
        }
        screen.mLoadedPixels = 0;
    }
}

bool ScreenSelect::IsHelpShown() const
{
    if (mBoxUp)
        return true;
    for (const auto& object : mTipScene->mObjects)
        if (!object->mHidden)
            return true;
    return false;
}

void ScreenSelect::LaunchItemFlight(ScriptRecord* item)
{
    if (item == nullptr)
        return;
    // The held item's flight starts where its pointer picture is now, not from the position stored
    // earlier.
    if (item == mHeldItem && item->mCursorObject != nullptr)
    {
        item->mFlyX = item->mCursorObject->mX;
        item->mFlyY = item->mCursorObject->mY;
    }
    float dx = item->mTargetX - item->mFlyX;
    float dy = item->mTargetY - item->mFlyY;
    int length = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    // The middle point is shifted sideways by half the distance, left or right at random. From
    // (100, 100) to (400, 500) the length is 500, so the middle lands at (0, 300) or (500, 300).
    // Only x is shifted, so a level flight keeps all three points on one line.
    int side = ClassicRand() % 2 == 0 ? -length / 2 : length / 2;
    const float points[6] = {
        item->mFlyX,          item->mFlyY,    item->mFlyX + dx / 2 + static_cast<float>(side),
        item->mFlyY + dy / 2, item->mTargetX, item->mTargetY};
    item->mFlightPath.Init(2, 3, points);
    // Progress restarts with the new path, so an item launched again flies all of it.
    item->mFlightProgress = 0;
}

} // namespace Tesk
