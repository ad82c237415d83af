/*
 * Moves the player from one screen to another in three stages. GoToScreen checks the index and the
 * nesting depth, ChangeScreen winds up the old screen and runs its LEAVE handler, and EnterScreen
 * prepares the new one and runs ENTER. Both handlers run while the change is half done, so the
 * order of the steps matters. Going from a close-up back to its parent takes two calls: the first
 * only starts the zoom-out, a later one makes the switch.
 */
#include "ClassicRandom.h"
#include "DirectorServices.h"
#include "EffectSystem.h"
#include "Intro.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "PictureBudget.h"
#include "Player.h"
#include "ScreenSelect.h"
#include "ScriptKeyword.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"

#include <algorithm>
#include <climits>

namespace Tesk
{

void ScreenSelect::RunInitHandler(ScreenRecord* screen, const char* handler, bool instant)
{
    if (screen == nullptr)
        return;
    ScriptRecord* init = mPlayer->FindRecord("INIT", screen);
    if (init == nullptr)
        return;
    // A negative index means the record has no handler of that name, which is normal: nothing
    // runs.
    int index = init->FindHandler(handler);
    if (index >= 0)
        mPlayer->RunActions(&init->mHandlers[static_cast<std::size_t>(index)].mSteps, init, instant);
}

void ScreenSelect::PlaySound(const char* name)
{
    if (mServices != nullptr)
        mServices->PlaySound(name, 1, 1, false, false);
}

void ScreenSelect::CountLoadedPixels(ScreenRecord& screen)
{
    // The sum is made in 64 bits and capped before the cast, so a huge scene cannot wrap to a
    // negative count. A screen without a scene keeps its old count.
    if (screen.mScene != nullptr)
        screen.mLoadedPixels =
            static_cast<std::int32_t>(std::min<std::int64_t>(CountScenePixels(*screen.mScene), INT_MAX));
}

void ScreenSelect::GoToScreen(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mScreens.size())
        return;
    // LEAVE and ENTER handlers may change the screen again; a script whose handlers keep doing
    // so stops here instead of exhausting the stack.
    if (mChangeDepth >= kMaxChangeDepth)
    {
        if (mServices != nullptr)
            mServices->LogLine("Screen change not made: LEAVE and ENTER handlers nested too deep");
        return;
    }
    // Raised only around the call, so it measures how deep changes are nested, not how many were
    // made.
    ++mChangeDepth;
    ChangeScreen(index);
    --mChangeDepth;
}

void ScreenSelect::ChangeScreen(int index)
{
    // Null when no screen is active yet. Both this and the target point into mScreens, so the list
    // must not be rebuilt while the handlers below run.
    ScreenRecord* current = GetActiveScreen();
    ScreenRecord& target = mScreens[static_cast<std::size_t>(index)];
    bool change = index != mActiveScreen;
    bool currentIsCloseUp = current != nullptr && !current->mParent.empty();
    // A close-up left for a screen other than its parent gets no zoom-out, so its zoom picture is
    // freed here and a zoom-out already begun is called off.
    if (change && currentIsCloseUp && target.mName != current->mParent)
    {
        delete mZoomImage;
        mZoomImage = nullptr;
        mZoomLeaving = 0;
    }
    if (current != nullptr)
        CountLoadedPixels(*current);
    mPlayer->ExecuteStep(LOCK, "", nullptr, nullptr, nullptr, false);
    if (mPlayer->mIntro != nullptr && mPlayer->mIntro->mPassive)
    {
        mPlayer->mIntro->Stop();
        FinishDialog();
        mPlayer->mIntro->mNextVideo.clear();
    }
    CloseHelp(true);
    if (mTalkPending)
        FinishDialog();
    mTipTime = 0;
    mFindCount = 0;
    mFindClock = 0;
    mMissHeat = 0;
    // mActiveScreen still names the old screen here, so the LEAVE handler acts on the screen being
    // left.
    RunInitHandler(current, "LEAVE", true);
    if (mCarriedPart != nullptr)
    {
        mCarriedPart->Show(false);
        mCarriedPart = nullptr;
    }
    if (change)
    {
        // The fade and the timer reset belong to changes between two full screens; a step into or
        // out of a close-up zooms instead.
        if (!currentIsCloseUp && target.mParent.empty())
        {
            if (target.mTransition && mServices != nullptr)
                mServices->StartFade();
            if (current != nullptr && current->mIsHoScene)
            {
                mHoLeaveTimer = -1;
                mPanelSlide = 0;
            }
        }
        else if (currentIsCloseUp && target.mName == current->mParent && !mZoomLeaving)
        {
            // First call of a return to the parent: the close-up stays active while it zooms out.
            // The next call finds mZoomLeaving set, skips this branch and completes the change.
            mZoomingOut = 1;
            mZoomLeaving = 1;
            return;
        }
    }
    mPlayer->mFadeDark = 0;
    // A return from a close-up must not overwrite where the parent was entered from. Going 3 to 5,
    // into close-up 8 and back to 5 leaves 5 with mCameFrom 3, not 8.
    if (change && !(currentIsCloseUp && target.mName == current->mParent))
        target.mCameFrom = mActiveScreen;
    mPreviousScreen = mActiveScreen;
    if (current != nullptr && current->mPuzzle != nullptr)
        current->mPuzzle->MouseUp(mMouseX, mMouseY, 0);
    // EnterScreen reads its screen from mActiveScreen and the one before from mPreviousScreen, so
    // both must be set before it is called.
    mActiveScreen = index;
    mLabelTime = 0;
    target.mAge = 0;
    // Ages are settled before EnterScreen calls KeepPictureBudget. A target that already has
    // counted pixels goes from 0 to 1 here, while another loaded screen at 4 goes to 5.
    for (ScreenRecord& screen : mScreens)
        if (screen.mLoadedPixels != 0)
            ++screen.mAge;
    EnterScreen();
}

void ScreenSelect::EnterScreen()
{
    ScreenRecord& screen = *GetActiveScreen();
    ScreenRecord* previous =
        mPreviousScreen >= 0 && static_cast<std::size_t>(mPreviousScreen) < mScreens.size()
            ? &mScreens[static_cast<std::size_t>(mPreviousScreen)]
            : nullptr;
    if (screen.mScene != nullptr)
        screen.mScene->StopParticleBursts();
    if (!screen.mParent.empty())
    {
        mZoom = 0.2f;
        mZoomingOut = 0;
        mZoomFromX = mMouseX;
        mZoomFromY = mMouseY;
        PlaySound("ZOOM_IN");
    }
    else
    {
        mHoLeaveTimer = 0;
        if (previous != nullptr)
        {
            if (!previous->mParent.empty())
                PlaySound("ZOOM_OUT");
            // Coming to a full screen from any other puts out the lamps in every scene, not just
            // the one left, unless the always-on flag prevents it. Entering a close-up leaves them
            // as they are.
            if (mPlayer->ExecuteStep(IFCLEAR, "FLASHLIGHT_ALWAYSON", nullptr, nullptr, nullptr, false))
            {
                for (ScreenRecord& other : mScreens)
                    if (other.mScene != nullptr)
                    {
                        other.mScene->mFlashlightOn = 0;
                        other.mScene->mUvLampOn = 0;
                    }
                mPlayer->ExecuteStep(CLEAR, "FLASHLIGHT", nullptr, nullptr, nullptr, false);
            }
        }
    }
    if (screen.mScene != nullptr)
        PlaceLayers(screen);
    if (mEffects != nullptr)
        mEffects->ClearDrips();
    StopBursts(true, true);
    if (screen.mPuzzle != nullptr)
        screen.mPuzzle->OnEnter();
    if (mPlayer->FindRecord("INIT", &screen) != nullptr)
    {
        RunInitHandler(&screen, "ENTER", true);
        if (screen.mIsHoScene && mServices != nullptr)
        {
            // The remainder picks the file number: 00 to 03 outdoors, 00 to 06 indoors.
            std::string ambience = screen.mOutdoor
                                       ? FormatString("Ambient/HO/Outdoor/%02d", ClassicRand() % 4)
                                       : FormatString("Ambient/HO/Indoor/%02d", ClassicRand() % 7);
            mServices->PlaySound(ambience.c_str(), 0.175f, 0.35f, false, false);
        }
    }
    if (mServices != nullptr)
        mServices->SetSceneFlags(!screen.mOutdoor, screen.mIsHoScene != 0, screen.mWater != 0);
    KeepPictureBudget(mScreens);
    if (screen.mParent.empty() && screen.mIsHoScene)
        PlaySound("HO");
}

void ScreenSelect::PlaceLayers(ScreenRecord& screen)
{
    KivFile& scene = *screen.mScene;
    if (ScreenWidth() == 1280)
    {
        std::fill(std::begin(scene.mLayerOffsets), std::end(scene.mLayerOffsets), 0.0f);
        return;
    }
    const ScreenRecord* previous =
        mPreviousScreen >= 0 && static_cast<std::size_t>(mPreviousScreen) < mScreens.size()
            ? &mScreens[static_cast<std::size_t>(mPreviousScreen)]
            : nullptr;
    // Coming back from a close-up keeps the offsets the scene already had.
    if (!scene.mScrolls || (previous != nullptr && !previous->mParent.empty()))
        return;
    // With a width of 1024 and no scroll g is 512: layer 0 gets 0, and in 3D layers 1 to 3 get
    // about -25.6, -42.7 and -54.9. Without 3D all four share the first offset and move as one.
    float g = static_cast<float>(ScreenWidth()) / 2 - mScrollX;
    TeskAppBase* base = mServices != nullptr ? mServices->GetApp() : nullptr;
    bool depth = base != nullptr && base->Is3D();
    scene.mLayerOffsets[0] = g * 0.25f - 128;
    scene.mLayerOffsets[1] = depth ? g / 5 - 128 : scene.mLayerOffsets[0];
    scene.mLayerOffsets[2] = depth ? g / 6 - 128 : scene.mLayerOffsets[0];
    scene.mLayerOffsets[3] = depth ? g / 7 - 128 : scene.mLayerOffsets[0];
}

} // namespace Tesk
