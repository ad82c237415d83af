/*
 * Advances the running game by one step: clocks and fades first, then item flights, scenes and
 * their handlers, and last the pointer picture and the puzzle. An open diary takes the whole step
 * after the tutorial offer, and a dark fade of the player ends it before the scenes run. Handlers
 * may switch screens, so the active record is fetched again after each stage that can run them.
 * Most timers count in dt, a hundredth of elapsed.
 */
#include "Diary.h"
#include "DirectorServices.h"
#include "EffectSystem.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "ParticleEmitter.h"
#include "Player.h"
#include "SceneObject.h"
#include "SceneText.h"
#include "ScreenSelect.h"
#include "TeskAppBase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tesk
{

namespace
{

// Measured on mClock, which stands still while the settings dialog is open.
constexpr float kAutosaveClock = 600;
constexpr float kDriftRadius = 200;

// Judged by the first object alone: the scene counts as running while that object's tween does.
bool TweenRuns(const KivFile* scene)
{
    if (scene == nullptr || scene->mObjects.empty())
        return false;
    const ObjectTween* tween = scene->mObjects.front()->mTween.get();
    return tween != nullptr && tween->mRunning;
}

} // namespace

void ScreenSelect::Update(float elapsed)
{
    const float dt = elapsed * 0.01f;
    const bool dialogOpen = mServices != nullptr && mServices->IsSettingsDialogOpen();
    UpdateTutorialOffer(dt);
    if (mServices != nullptr)
        mServices->CloseAnsweredExtrasWindow();
    if (mDiaryOpen)
    {
        if (mServices != nullptr)
            mServices->SetCursorByName("cursor");
        mDiary->Update(elapsed);
        return;
    }

    mRainClock += dt;
    // The rain swells and fades over 1000 units of elapsed rather than switching at once.
    mRainAmount = mRain ? std::min(1.0f, mRainAmount + 0.001f * elapsed)
                        : std::max(0.0f, mRainAmount - 0.001f * elapsed);
    ScreenRecord* active = GetActiveScreen();
    if (mEffects != nullptr)
        mEffects->Update(elapsed, active != nullptr && active->mOutdoor);
    UpdateAchievementNotices(elapsed);
    if (active != nullptr && active->mScene != nullptr)
    {
        UpdateParallax(*active->mScene, elapsed);
        active->mScene->mLightX = mMouseX;
        active->mScene->mLightY = mMouseY;
    }
    mMissHeat = std::max(0.0f, mMissHeat - dt);
    mStoryTimer = std::max(0.0f, mStoryTimer - dt);
    mFindClock += dt;
    UpdatePointerDrift(dt);
    UpdateSkipCharge(active, dt);
    UpdateClueAndSuspect(dt);

    if (TweenRuns(mPencil))
        mPencil->Update(elapsed);
    UpdatePanelAnimations(elapsed);
    mPanel->Update(elapsed);
    UpdatePanelFade(elapsed);
    UpdateBoxFade(elapsed);
    if (active != nullptr)
        UpdateZoom(*active, elapsed);
    UpdateBlackOverlay(dt);

    mLabelTime -= 0.02f * elapsed;
    mTipTime -= dt;
    if (mHeldDelay > 0)
        mHeldDelay = std::max(0.0f, mHeldDelay - dt);
    // RequestItemLabel clears this while an item is carried; labels come back when the pointer is
    // empty.
    if (mHeldItem == nullptr)
        mShowItemLabel = 1;
    UpdateTipScene(elapsed);
    if (mItemsScene != nullptr)
        mItemsScene->Update(elapsed);
    mEmitter->Update(dt);
    UpdateFlights(elapsed);
    if (mPlayer->mFadeDark != 0)
        return;

    // mClock, which the scenes take as their time, stops under the settings dialog, while
    // mFlyClock goes on.
    if (!dialogOpen)
        mClock += dt;
    mFlyClock += dt;
    if (!dialogOpen)
        UpdateScenes(active, elapsed);
    // The handlers above may have changed the screen.
    active = GetActiveScreen();
    if (active != nullptr)
    {
        const bool overHud = IsOverHud(mMouseX, mMouseY);
        UpdatePanelHover(dt);
        if (active->mIsHoScene)
            UpdateHoCompletion(*active);
        if (ScreenRecord* shown = GetActiveScreen())
            UpdatePointerPicture(*shown, overHud);
    }
    active = GetActiveScreen();
    if (active != nullptr && active->mPuzzle != nullptr)
        active->mPuzzle->Update(elapsed);
    // ShowTip raises mTipShown, so several tips within one step share one sound, and mSfxFlag
    // silences it. Both are cleared here for the next step.
    if (mTipShown && !mSfxFlag)
        PlaySound("TIP");
    mTipShown = 0;
    mSfxFlag = 0;
}

// Counts fShowHelp down and asks once when it runs out. A value of 0 or less means that no offer
// is pending, and the count waits while the settings dialog or the diary is open.
void ScreenSelect::UpdateTutorialOffer(float dt)
{
    const bool dialogOpen = mServices != nullptr && mServices->IsSettingsDialogOpen();
    if (mPlayer->fShowHelp <= 0 || dialogOpen || mDiaryOpen)
        return;
    mPlayer->fShowHelp -= dt;
    if (mPlayer->fShowHelp > 0)
        return;
    // Set to exactly 0 before asking, so the offer does not return whatever the answer is.
    mPlayer->fShowHelp = 0;
    if (mServices == nullptr ||
        !mServices->AskYesNo(mServices->GetString("HELP_TEXT"), mServices->GetString("HELP")))
        return;
    ScreenRecord* active = GetActiveScreen();
    ScriptRecord* init = active != nullptr ? mPlayer->FindRecord("INIT", active) : nullptr;
    int handler = init != nullptr ? init->FindHandler("SHOW_TUTORIAL") : -1;
    if (handler >= 0)
        mPlayer->RunActions(&init->mHandlers[static_cast<std::size_t>(handler)].mSteps, init, false);
}

void ScreenSelect::UpdateParallax(KivFile& scene, float elapsed)
{
    const int width = ScreenWidth();
    // At a width of 1280, or in a scene that does not scroll, the layers stay at offset 0.
    if (width == 1280 || !scene.mScrolls)
    {
        std::fill(std::begin(scene.mLayerOffsets), std::end(scene.mLayerOffsets), 0.0f);
        scene.mParallaxOn = 0;
        scene.mParallaxMoving = 0;
        return;
    }
    const float g = static_cast<float>(width / 2) - mScrollX;
    TeskAppBase* app = mServices != nullptr ? mServices->GetApp() : nullptr;
    const bool depth = app != nullptr && app->Is3D();
    const float first = g * 0.25f - 128;
    // With 3D the layers shift by different shares of the scroll, which gives depth; without it
    // they move as one. For g = 512 the first target is 128 - 128 = 0 and the second 102.4 - 128 =
    // -25.6.
    const float targets[4] = {first, depth ? g / 5 - 128 : first, depth ? g / 6 - 128 : first,
                              depth ? g / 7 - 128 : first};
    bool moving = false;
    float moved[4];
    for (int k = 0; k < 4; ++k)
    {
        const float o = scene.mLayerOffsets[k];
        // Covers 2.5% of the remaining distance per unit of elapsed: from 0 towards -100, an
        // elapsed of 2 moves the layer to -5. This slows near the target, hence the snap within
        // half a pixel.
        moved[k] = o + (targets[k] - o) * elapsed * 0.025f;
        if (std::fabs(targets[k] - moved[k]) >= 0.5f)
            moving = true;
    }
    // Every layer snaps only when all of them have arrived.
    for (int k = 0; k < 4; ++k)
        scene.mLayerOffsets[k] = moving ? moved[k] : targets[k];
    scene.mParallaxOn = 1;
    scene.mParallaxMoving = moving ? 1 : 0;
}

// After a miss the pointer circles the missed point until mMissPenalty runs out. The radius is 0
// at whole values of the penalty and widest halfway between, so the drift ends back at the point.
void ScreenSelect::UpdatePointerDrift(float dt)
{
    if (mMissPenalty <= 0)
    {
        mDrawDriftPointer = false;
        return;
    }
    mMissPenalty -= dt;
    const double t = mMissPenalty;
    const double r = std::sin(std::numbers::pi * t) * kDriftRadius;
    // At t = 0.5 the radius is 200, and the offset is 119 to the right and 160 up.
    mDriftX = mMissX + static_cast<int>(std::sin(5 * t) * r);
    mDriftY = mMissY + static_cast<int>(std::cos(5 * t) * r);
    // The window service keeps the point inside the client area.
    mDrawDriftPointer = mServices != nullptr && !mServices->PlacePointer(mDriftX, mDriftY);
}

// Charges the skip of the active puzzle from 0.2 to 1, pausing during fades, under the settings
// dialog and while the puzzle refuses skipping.
void ScreenSelect::UpdateSkipCharge(ScreenRecord* active, float dt)
{
    if (active == nullptr || active->mPuzzle == nullptr || mPlayer->mFadeAlpha != 0 ||
        (mServices != nullptr && mServices->IsSettingsDialogOpen()) || !active->mPuzzle->CanSkip())
        return;
    const bool hard = mServices != nullptr && mServices->IsHardMode();
    float& charge = active->mPuzzle->mSkipCharge;
    charge += dt / (hard ? 90.0f : 60.0f);
    // Past 0.9 the charge jumps to full, so the way up from 0.2 takes about 42 units of dt, or 63
    // in hard mode.
    if (charge > 0.9f)
        charge = 1;
    if (charge < 0.2f)
        charge = 0.2f;
}

// Zooms a screen that has a parent in to 1 or out to 0.2. Without a transition the end value is
// reached in one step. The zoom picture is owned here and deleted at either end; the pointer must
// then be null, since ZoomRuns takes it as a sign of a running zoom.
void ScreenSelect::UpdateZoom(ScreenRecord& active, float elapsed)
{
    if (active.mParent.empty())
    {
        mZoomLeaving = 0;
        return;
    }
    if (!mZoomingOut)
    {
        mZoom = active.mTransition ? mZoom + 0.03f * elapsed : 1.0f;
        if (mZoom >= 1)
        {
            mZoom = 1;
            delete mZoomImage;
            mZoomImage = nullptr;
        }
        return;
    }
    mZoom = active.mTransition ? mZoom - 0.03f * elapsed : 0.0f;
    if (mZoom > 0.2f)
        return;
    mZoom = 0.2f;
    delete mZoomImage;
    mZoomImage = nullptr;
    // Only a zoom out that was started to leave the screen goes on to the parent.
    if (!mZoomLeaving)
        return;
    // A parent that does not exist ends the zoom where it is.
    const int parent = FindScreen(active.mParent.c_str());
    if (parent >= 0)
        GoToScreen(parent);
    mZoomLeaving = 0;
}

bool ScreenSelect::ZoomRuns()
{
    if (mZoomImage != nullptr || mZoomLeaving)
        return true;
    // A framed close-up just entered has not drawn its zoom picture yet.
    const ScreenRecord* active = GetActiveScreen();
    return active != nullptr && active->mTransition && IsFramedCloseUp(*active) &&
           ((mZoom < 1 && !mZoomingOut) || (mZoom > 0.2f && mZoomingOut));
}

// A full fade either way takes one unit of dt. LoadState starts at 255, so a loaded game comes up
// out of black unless mFadeStep is set.
void ScreenSelect::UpdateBlackOverlay(float dt)
{
    if (mFadeStep)
        mBlackAlpha = std::min(255.0f, mBlackAlpha + dt * 255);
    else if (mBlackAlpha > 0)
        mBlackAlpha = std::max(0.0f, mBlackAlpha - dt * 255);
}

void ScreenSelect::UpdateTipScene(float elapsed)
{
    if (mTipScene == nullptr)
        return;
    mTipScene->Update(elapsed);
    const float before = mHelpClock;
    mHelpClock += elapsed * 0.01f;
    // After 5 units the notice may sound each time the clock passes a half: from 5.4 to 5.6 the
    // doubled values go from 10 to 11, from 5.6 to 5.8 they stay at 11. It needs an object of the
    // tip scene that is not hidden.
    if (mHelpClock <= 5 || static_cast<int>(2 * before) == static_cast<int>(2 * mHelpClock))
        return;
    for (const auto& object : mTipScene->mObjects)
        if (!object->mHidden)
        {
            PlaySound("TIP_NOTICE");
            return;
        }
}

void ScreenSelect::UpdateScenes(ScreenRecord* active, float elapsed)
{
    // Every scene gets the time, not just the active one, so a screen entered later is already on
    // the common clock.
    for (ScreenRecord& screen : mScreens)
        if (screen.mScene != nullptr)
            screen.mScene->mTime = mClock;
    if (active == nullptr || active->mScene == nullptr)
        return;
    active->mScene->Update(elapsed);
    // The update may have run a handler that changed the screen; the parent must be that of the
    // screen now active.
    active = GetActiveScreen();
    if (active == nullptr)
        return;
    if (ScreenRecord* parent = ParentOf(*active); parent != nullptr && parent->mScene != nullptr)
        parent->mScene->Update(elapsed);
}

ScreenRecord* ScreenSelect::ParentOf(const ScreenRecord& record)
{
    if (record.mParent.empty())
        return nullptr;
    const int index = FindScreen(record.mParent.c_str());
    // Points into mScreens, so it holds only as long as that vector is not resized.
    return index >= 0 ? &mScreens[static_cast<std::size_t>(index)] : nullptr;
}

// An entry stays open while any of it is visible. A part that has faded out still counts as open
// until the object two links along its part targets is hidden.
bool ScreenSelect::IsHoEntryOpen(const SceneObject& object) const
{
    if (object.mAlpha > 0)
        return true;
    const SceneObject* part = object.mPartTarget;
    const SceneObject* target = part != nullptr ? part->mPartTarget : nullptr;
    return object.mIsPart && target != nullptr && !target->mHidden;
}

// Finishes a hidden object screen once no list entry is open. It works in two passes, so nothing
// is queued or hidden before the whole list has been checked. A list without valid entries counts
// as finished.
void ScreenSelect::UpdateHoCompletion(ScreenRecord& active)
{
    KivFile* scene = active.mScene;
    if (scene == nullptr || active.mAllFound)
        return;
    std::vector<SceneObject*> entries;
    for (int index : active.mHoSceneItems)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= scene->mObjects.size())
            continue;
        SceneObject* object = scene->mObjects[static_cast<std::size_t>(index)].get();
        if (IsHoEntryOpen(*object))
            return;
        entries.push_back(object);
    }
    // The queue is rebuilt from this list alone; FinishDialog later gives out the names when the
    // found box closes.
    mPlayer->mSpawnLater.clear();
    for (SceneObject* object : entries)
    {
        const char* name = scene->GetName(object->mNameId);
        if (!SceneText::EqualsNoCase(name, active.mHoItem))
            continue;
        ScriptRecord* item = mPlayer->FindRecord(name, nullptr);
        if (item == nullptr)
            continue;
        if (item->mObject != nullptr)
            item->mObject->Hide(true);
        mPlayer->mSpawnLater.push_back(item->mName);
    }
    // mAllFound is still 0 here, so a state saved at this point holds the list as unfinished.
    if (mClock > kAutosaveClock && mServices != nullptr)
        mServices->SaveProfile();
    RunInitHandler(&active, "ALLFOUND", false);
    // Stops this method from running the handler again on the next step.
    active.mAllFound = 1;
}

// Chooses the cursor from what lies under the pointer. A linked part in a hidden object scene
// comes first, then the item records of the screen. Over the HUD, with an item carried or with a
// box still visible, no scene picture is chosen.
void ScreenSelect::UpdatePointerPicture(ScreenRecord& active, bool overHud)
{
    const bool dialogOpen = mServices != nullptr && mServices->IsSettingsDialogOpen();
    KivFile* scene = active.mScene;
    bool chosen = false;
    if (scene != nullptr && !dialogOpen && mBoxAlpha <= 0 && !mItemsFlying && mClock > 1 && !overHud &&
        mHeldItem == nullptr)
    {
        mShowGear = 0;
        const int hit = scene->HitTest(mMouseX, mMouseY, 6);
        SceneObject* hitObject = hit >= 0 ? scene->mObjects[static_cast<std::size_t>(hit)].get() : nullptr;
        SceneObject* picture = nullptr;
        if (scene->mIsHoScene && mCarriedPart == nullptr && hitObject != nullptr && hitObject->mIsPartLinked)
        {
            if (hitObject->mPartTarget != nullptr && mServices != nullptr)
                picture = mServices->FindCursorObject("hand");
            else if (hitObject->mPartObject != nullptr)
                mShowGear = 1;
        }
        if (picture == nullptr)
        {
            bool priority = false;
            int overPanel = -1;
            // Walked from the back: the last matching record wins unless an earlier one has mTop.
            // With a plain record behind an mTop one on the same object, the plain picture is
            // taken first and then replaced.
            for (auto record = active.mItems.rbegin(); record != active.mItems.rend(); ++record)
            {
                ScriptRecord& item = **record;
                if (item.mCursorPicture == nullptr)
                    continue;
                const bool onObject =
                    item.mObject != nullptr && item.mObject == hitObject && !item.mObject->IsPassive();
                // Tested at most once per step, and only if a record with mNavBack and a picture
                // turns up.
                if (item.mNavBack && overPanel < 0)
                    overPanel = IsOverPanel(mMouseX, mMouseY) ? 1 : 0;
                if (!onObject && !(item.mNavBack && overPanel == 1))
                    continue;
                // Over the panel a way back replaces a plain picture, but not one chosen by mTop.
                if (item.mNavBack && !priority)
                {
                    if (overPanel == 1)
                        picture = item.mCursorPicture;
                }
                else if (picture == nullptr || item.mTop)
                {
                    picture = item.mCursorPicture;
                    priority = item.mTop;
                }
            }
        }
        if (picture != nullptr && mHeldDelay <= 0 && mServices != nullptr)
            mServices->SetCursorPicture(picture);
        chosen = picture != nullptr;
        for (const auto& record : active.mItems)
        {
            SceneObject* object = record->mObject;
            // Restarts the sparkle only after the last one has run out.
            if (object != nullptr && object->mStars && object->mSparklePhase <= 0 && !object->IsPassive())
                object->mSparklePhase = 0.1f;
        }
    }
    if (mServices == nullptr)
        return;
    if (mHeldDelay <= 0)
    {
        const bool overlayShown = mClueFlight > 0 || mSuspectFlip > 0;
        // The plain cursor returns when neither the scene nor the strip has something under the
        // pointer, and whenever an overlay or window lies on top. mHoveredItem comes from the last
        // strip draw.
        if ((!chosen && mHoveredItem == -1) || overlayShown || dialogOpen || mServices->IsExtrasWindowOpen())
            mServices->SetCursorByName("cursor");
    }
    // A carried item is itself drawn at the pointer by DrawHeldItem, so the cursor picture is
    // removed, also during the delay before it appears.
    if (mHeldItem != nullptr || mHeldDelay > 0)
        mServices->SetCursorPicture(nullptr);
}

} // namespace Tesk
