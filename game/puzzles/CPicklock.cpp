/*
 * Drives the lock through one held pin at a time: MouseDown takes the current pin, MouseMove picks
 * its level and MouseUp compares the height with the target. The mouse methods set only state and
 * play sounds; Update moves the pins and the pick, and reports once mSetHeights equals mTargets.
 * mCurrent changes only on release, so the held pin is the current one throughout.
 */
#include "CPicklock.h"

#include "KivFile.h"
#include "PuzzleKind.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// Levels count 30-pixel steps and grow downward; their whole part is the height compared with the
// targets.
constexpr float kRestLevel = 4.5f;
constexpr float kPickRestX = -43;
constexpr float kPickRestY = 305;

} // namespace

CPicklock::CPicklock(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CPicklock", scene, host)
{
    for (int i = 1; i <= 5; ++i)
    {
        mPins.push_back(mFrame.Require(("BAR" + std::to_string(i)).c_str()));
        mSetHeights.push_back(-1);
    }
    mPick = mFrame.Require("picklock");
    if (mFrame.IsInert())
        return;
    mPick->mX = kPickRestX;
    mPick->mY = kPickRestY;
    mPick->InvalidateQuad();
}

Tesk::SceneObject* CPicklock::CurrentPin() const
{
    return mCurrent < mPins.size() ? mPins[mCurrent] : nullptr;
}

void CPicklock::MouseDown(int x, int y, int)
{
    if (mSolved || mFrame.IsInert())
        return;
    int hit = mFrame.HitTest(x, y);
    if (hit < 0 || CurrentPin() == nullptr ||
        mScene->mObjects[static_cast<std::size_t>(hit)].get() != CurrentPin())
        return;
    mFrame.PlaySound("metalbar_click");
    mHeld = CurrentPin();
    mHeld->mHomeY = kRestLevel;
    mFallSpeed = 0;
    mPressX = x;
    mPressY = y;
}

void CPicklock::MouseMove(int, int y)
{
    if (mHeld == nullptr)
        return;
    // Integer division gives whole steps: 100 pixels up gives -3 and level 1.5, which counts as
    // height 1 on release.
    float level = std::clamp(static_cast<float>((y - mPressY) / 30) + kRestLevel, 0.5f, kRestLevel);
    if (level != mHeld->mHomeY && mSlideCooldown < 0)
    {
        mFrame.PlaySound("metalbar_slide");
        mSlideCooldown = 1.0f;
    }
    mHeld->mHomeY = level;
    mFallSpeed = 0;
}

void CPicklock::MouseUp(int, int, int)
{
    if (mHeld == nullptr)
        return;
    // A pin let go at rest gets -1, which equals no target, so even a click without a lift resets
    // the lock.
    int height = mHeld->mHomeY == kRestLevel ? -1 : static_cast<int>(std::floor(mHeld->mHomeY));
    mSetHeights[mCurrent] = height;
    if (height == mTargets[mCurrent])
    {
        mFrame.PlaySound("metalbar_click");
        ++mCurrent;
    }
    else
    {
        mFrame.PlaySound("metalbar_fall");
        mCurrent = 0;
        std::fill(mSetHeights.begin(), mSetHeights.end(), -1);
    }
    mHeld = nullptr;
    // The speed also grows while unset pins rest on the floor; clearing it here makes dropped pins
    // start slowly.
    mFallSpeed = 0;
}

void CPicklock::Update(float elapsed)
{
    mFrame.BeginUpdate();
    if (mSolved || mFrame.IsInert())
        return;
    mSlideCooldown -= elapsed * 0.01f;
    bool allSet = mSetHeights == mTargets;
    for (std::size_t i = 0; i < mPins.size(); ++i)
    {
        Tesk::SceneObject& pin = *mPins[i];
        // Pins at their target height are skipped, which keeps them up.
        if (&pin == mHeld || mSetHeights[i] == mTargets[i])
            continue;
        // Every falling pin speeds the fall of all.
        mFallSpeed += elapsed * 0.1f;
        pin.mY += mFallSpeed;
        float half = static_cast<float>(mScene->GetFrameHeight(pin.mFrame) / 2);
        if (pin.mY + half > static_cast<float>(mFloor))
            pin.mY = static_cast<float>(mFloor) - half;
        pin.InvalidateQuad();
    }
    if (allSet)
    {
        // From the next update on, the early return above keeps the report from being repeated.
        mSolved = true;
        mFrame.FireScreenHandler("SOLVED");
    }
    if (mHeld != nullptr)
    {
        float half = static_cast<float>(mScene->GetFrameHeight(mHeld->mFrame) / 2);
        // The bottom edge goes to level * 30 + 225: 4.5 gives 360, the same as mFloor, so a pin
        // just taken stays down, and 1.5 gives 270.
        Ease(*mHeld, elapsed, mHeld->mX, mHeld->mHomeY * 30 + 225 - half);
    }
    float pickX = kPickRestX;
    float pickY = kPickRestY;
    if (mHeld != nullptr)
    {
        const Tesk::SceneObject& pin = *CurrentPin();
        pickX = pin.mX - static_cast<float>(mScene->GetFrameWidth(mPick->mFrame) / 2);
        pickY = pin.mY + static_cast<float>(mScene->GetFrameHeight(pin.mFrame) / 2) +
                static_cast<float>(mScene->GetFrameHeight(mPick->mFrame) / 2) - 95;
    }
    Ease(*mPick, elapsed, pickX, pickY);
}

// A tenth of the way per hundredth of a second; a long frame arrives, never overshoots.
void CPicklock::Ease(Tesk::SceneObject& object, float elapsed, float x, float y) const
{
    float step = std::min(elapsed * 0.1f, 1.0f);
    object.mX += (x - object.mX) * step;
    object.mY += (y - object.mY) * step;
    object.InvalidateQuad();
}

void CPicklock::Draw(Tesk::Graphics*)
{
    if (mFrame.IsInert())
        return;
    for (Tesk::SceneObject* pin : mPins)
    {
        int shade = pin == CurrentPin() ? 255 : 128;
        pin->mRed = pin->mGreen = pin->mBlue = shade;
    }
}

bool CPicklock::Skip()
{
    mSolved = true;
    return false;
}

std::string CPicklock::GetInstructions()
{
    return CanSkip() ? mFrame.GetString("PICKLOCK_INSTRUCTIONS") : std::string();
}
