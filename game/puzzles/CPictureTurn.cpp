/*
 * Dragging goes through mTurning, and Update does the rest in stages: it waits while a picture is
 * held, then snaps the pictures until all are upright, reports, and from then on raises the lifted
 * one. Once mSolved is set, moves and presses are ignored.
 */
#include "CPictureTurn.h"

#include "KivFile.h"
#include "PuzzleKind.h"

#include <algorithm>

CPictureTurn::CPictureTurn(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CPictureTurn", scene, host),
      mLifted(mFrame.Require("PIC_2"))
{
    if (!mFrame.IsInert())
        mPictures = TurnAndSnap::TakePieces(scene, "PIC");
}

void CPictureTurn::Update(float elapsed)
{
    mFrame.BeginUpdate();
    mTurning.Tick(elapsed);
    if (mFrame.IsInert())
        return;
    if (mSolved)
    {
        // Measured from the home position, so the rise ends exactly 50 pixels up, after half a
        // second.
        mLift = std::min(mLift + elapsed, 50.0f);
        mLifted->mY = mLifted->mHomeY - mLift;
        return;
    }
    if (mTurning.Held() != nullptr)
        return;
    // Only a rotation of exactly 0 counts, so a picture nearly upright goes on being snapped.
    bool upright = std::all_of(mPictures.begin(), mPictures.end(),
                               [](const Tesk::SceneObject* picture) { return picture->mRotation == 0; });
    if (!upright)
    {
        for (Tesk::SceneObject* picture : mPictures)
            mTurning.Snap(*picture, elapsed, false, mFrame);
        return;
    }
    mSolved = true;
    mFrame.FireScreenHandler("SOLVED");
}

void CPictureTurn::MouseMove(int x, int y)
{
    if (!mSolved)
        mTurning.Drag(*mScene, x, y);
}

void CPictureTurn::MouseDown(int x, int y, int)
{
    if (!mSolved && !mFrame.IsInert())
        mTurning.GrabAt(mFrame, mPictures, x, y);
}

void CPictureTurn::MouseUp(int, int, int)
{
    mTurning.Release();
}
