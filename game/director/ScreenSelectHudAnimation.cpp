/*
 * Steps the panel's animations by the elapsed time: glow phases, the hint gauge and its wings, the
 * diary book, and the panel's fade and slide. UpdatePanelAnimations drives two diary updates that
 * share the counter mDiaryBadge, one for a requested opening and one for an entry with the pencil.
 * UpdatePanelHover keeps mHoLeaveTimer, which UpdatePanelFade reads to decide whether the panel
 * slides in.
 */
#include "DirectorServices.h"
#include "KivFile.h"
#include "Player.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "ScreenSelectDrawing.h"

#include <algorithm>

namespace Tesk
{

namespace
{

float Approach(float value, float step, float low, float high)
{
    return std::clamp(value + step, low, high);
}

ObjectTween* PencilTween(KivFile* pencil)
{
    if (pencil == nullptr || pencil->mObjects.empty())
        return nullptr;
    return pencil->mObjects.front()->mTween.get();
}

} // namespace

// A skippable puzzle on the active screen puts its own skip charge in place of the player's hint
// charge.
float ScreenSelect::HintLevel()
{
    ScreenRecord* active = GetActiveScreen();
    if (active != nullptr && active->mPuzzle != nullptr && active->mPuzzle->CanSkip())
        return active->mPuzzle->mSkipCharge;
    return mPlayer->fHint;
}

void ScreenSelect::UpdatePanelAnimations(float elapsed)
{
    const float dt = elapsed * 0.01f;
    if (mTasks != nullptr)
        mTasks->mSparklePhase =
            Approach(mTasks->mSparklePhase, (mTasksOpen ? 0.03f : -0.03f) * elapsed, 0, 1);

    const float level = HintLevel();
    if (mBlood != nullptr)
    {
        // The phase shows how empty the gauge is: level 0.4 gives 0.6. At 0.025 or below it creeps
        // from its last value up to 1 instead of jumping.
        const float empty = level > 0.025f ? 1 - level : mBlood->mSparklePhase + 0.005f * elapsed;
        mBlood->mSparklePhase = std::clamp(empty, 0.0f, 1.0f);
    }
    const float turn = 0.2f * elapsed;
    // Below 0.9 the wings turn towards -30 and 30, which takes 150 units of elapsed from rest;
    // from 0.9 on they turn back to 0.
    if (level < 0.9f)
    {
        mHintFrame = std::min(2.0f, mHintFrame + 0.1f * elapsed);
        if (mWingRight != nullptr)
            mWingRight->mRotation = std::max(-30.0f, mWingRight->mRotation - turn);
        if (mWingLeft != nullptr)
            mWingLeft->mRotation = std::min(30.0f, mWingLeft->mRotation + turn);
    }
    else
    {
        mHintFrame = std::max(0.0f, mHintFrame - 0.1f * elapsed);
        if (mWingRight != nullptr)
            mWingRight->mRotation = std::min(0.0f, mWingRight->mRotation + turn);
        if (mWingLeft != nullptr)
            mWingLeft->mRotation = std::max(0.0f, mWingLeft->mRotation - turn);
    }
    mGearAngle += 0.1f * elapsed;
    UpdateHintBook(dt);
    UpdateDiaryEntry(dt);
    // Comes after the diary updates, because they hold mOverDiaryButton on while the book moves
    // and so keep the button glowing.
    if (mDiaryFrames[0] != nullptr)
        mDiaryFrames[0]->mSparklePhase =
            Approach(mDiaryFrames[0]->mSparklePhase, (mOverDiaryButton ? 0.05f : -0.05f) * elapsed, 0, 1);
}

void ScreenSelect::UpdateHintBook(float dt)
{
    if (!mDiaryRequested)
        return;
    mOverDiaryButton = 1;
    mDiaryBadge += dt * 16;
    if (mDiaryBadge <= 15)
        return;
    // Pinned at 15 while a zoom runs, so the next step with a positive dt passes 15 again and
    // retries.
    mDiaryBadge = 15;
    // The update stops at an open book, so a zoom under it would never end and its picture would
    // hold every press.
    if (ZoomRuns())
        return;
    mDiaryPressed = 1;
    UseHint();
    mDiaryBadge = 0;
    mDiaryPressed = 0;
    mOverDiaryButton = 0;
    mDiaryRequested = 0;
    if (mDiaryFrames[0] != nullptr)
        mDiaryFrames[0]->mSparklePhase = 0;
}

// Runs while mDiaryLocked is set. The counter climbs to 15, the pencil's tween plays, then the
// counter falls to 0 and the lock is released. mDiaryEnabled gives the direction and is set again
// at the end for the next entry.
void ScreenSelect::UpdateDiaryEntry(float dt)
{
    if (!mDiaryLocked)
        return;
    mOverDiaryButton = 1;
    ObjectTween* pencil = PencilTween(mPencil);
    if (pencil != nullptr && pencil->mRunning)
        return;
    const float before = mDiaryBadge;
    if (mDiaryEnabled)
        mDiaryBadge += dt * 16;
    else
    {
        mDiaryBadge -= dt * 16;
        // The exact comparison holds because the opening branch below assigns 15 itself, so the
        // sound marks the first closing step.
        if (before == 15)
            PlaySound("DIARY_CLOSE");
    }
    if (before < 15 && mDiaryBadge >= 15)
    {
        mDiaryBadge = 15;
        if (pencil != nullptr)
        {
            pencil->mTime = 0;
            pencil->mRunning = 1;
            pencil->mHoldEnd = 1;
        }
        mDiaryEnabled = 0;
        PlaySound("DIARY_ENTRY");
    }
    else if (before > 0 && mDiaryBadge <= 0)
    {
        mDiaryBadge = 0;
        mOverDiaryButton = 0;
        mDiaryLocked = 0;
        mDiaryEnabled = 1;
        if (mDiaryFrames[0] != nullptr)
            mDiaryFrames[0]->mSparklePhase = 0;
        if (pencil != nullptr)
            pencil->mTime = 1;
    }
}

void ScreenSelect::UpdatePanelFade(float elapsed)
{
    // The sum is cut to a whole number: from 0 with elapsed 1 the alpha goes 5, 10, 15.
    if (mGuiVisible)
        mPanel->mAlpha =
            std::min(255, static_cast<int>(elapsed * 255 * 0.02f + static_cast<float>(mPanel->mAlpha)));
    ScreenRecord* active = GetActiveScreen();
    bool wanted = mHoLeaveTimer >= 0.3f || FindFlyingItem(false) != nullptr;
    if (!wanted && active != nullptr)
        wanted = active->mIsHoScene || (!active->mParent.empty() && HasUsableItem()) ||
                 (active->mPuzzle != nullptr && !active->mPuzzle->GetInstructions().empty());
    // A fading board overrides the reasons above and sends the panel out.
    if (wanted && mServices != nullptr && mServices->IsBoardFading())
        wanted = false;
    if (wanted)
    {
        // The slide is clamped to exactly 0 and 1, so these comparisons catch the moment it leaves
        // an end stop.
        if (mPanelSlide == 0)
            PlaySound("PANEL");
        mPanelSlide = std::min(1.0f, mPanelSlide + 0.05f * elapsed);
    }
    else
    {
        if (mPanelSlide == 1)
            PlaySound("PANEL");
        mPanelSlide = std::max(0.0f, mPanelSlide - 0.05f * elapsed);
    }
}

void ScreenSelect::UpdatePanelHover(float dt)
{
    SceneObject* panel = mPanelObject;
    const bool over =
        panel != nullptr &&
        panel->SamplePixel(mMouseX, mMouseY, ScreenDrawing::PictureOf(*panel), mPanel, false) > 0;
    if (over)
    {
        // After 0.3 of hovering the timer jumps to 1, so once the pointer leaves, the panel stays
        // wanted until the timer has dropped below 0.3.
        mHoLeaveTimer += dt;
        if (mHoLeaveTimer >= 0.3f)
            mHoLeaveTimer = 1;
    }
    // A timer set below 0 by a change of screen holds the panel back until the pointer rests on it.
    else if (mHoLeaveTimer > 0)
        mHoLeaveTimer = std::max(0.0f, mHoLeaveTimer - dt);
}

} // namespace Tesk
