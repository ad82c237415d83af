/*
 * Passes mouse input to a TurnAndSnap, which turns the rings, and lets Update settle them whenever
 * none is held. The puzzle is solved when SettleTogether returns true.
 */
#include "CDiskJigsaw.h"

#include "KivFile.h"
#include "PuzzleKind.h"

CDiskJigsaw::CDiskJigsaw(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleGeneric, scene), mFrame("CDiskJigsaw", scene, host),
      mRings(TurnAndSnap::TakePieces(scene, "RING"))
{
}

void CDiskJigsaw::Update(float elapsed)
{
    mFrame.BeginUpdate();
    mTurning.Tick(elapsed);
    // Settling waits for the release so that it does not pull against the player's drag.
    if (mSolved || mTurning.Held() != nullptr)
        return;
    if (mTurning.SettleTogether(mRings, elapsed, mSkipRequested, mFrame, mAligned))
    {
        mSolved = true;
        mFrame.FireScreenHandler("SOLVED");
    }
}

void CDiskJigsaw::MouseMove(int x, int y)
{
    if (!mSolved)
        mTurning.Drag(*mScene, x, y);
}

void CDiskJigsaw::MouseDown(int x, int y, int)
{
    if (!mSolved && !mAligned)
        mTurning.GrabAt(mFrame, mRings, x, y);
}

void CDiskJigsaw::MouseUp(int, int, int)
{
    mTurning.Release();
}

bool CDiskJigsaw::Skip()
{
    // Only a request: Update does the turning and fires the handler later.
    if (!mSolved)
        mSkipRequested = true;
    return false;
}

std::string CDiskJigsaw::GetInstructions()
{
    return CanSkip() ? mFrame.GetString("DISKJIGSAW") : std::string();
}
