/*
 * Hands dragging and settling to mTurning; Update settles the rings only while none is held, and
 * SettleTogether returning true ends the puzzle with one report.
 */
#include "CRingPuzzle.h"

#include "KivFile.h"
#include "PuzzleKind.h"

CRingPuzzle::CRingPuzzle(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleRing, scene), mFrame("CRingPuzzle", scene, host),
      mRings(TurnAndSnap::TakePieces(scene, "RING"))
{
}

void CRingPuzzle::Update(float elapsed)
{
    mFrame.BeginUpdate();
    mTurning.Tick(elapsed);
    if (mSolved || mTurning.Held() != nullptr)
        return;
    if (mTurning.SettleTogether(mRings, elapsed, false, mFrame, mAligned))
    {
        mSolved = true;
        mFrame.FireScreenHandler("SOLVED");
    }
}

void CRingPuzzle::MouseMove(int x, int y)
{
    if (!mSolved)
        mTurning.Drag(*mScene, x, y);
}

void CRingPuzzle::MouseDown(int x, int y, int)
{
    // A ring grabbed while they turn home would stop the turn, as Update does no settling while
    // one is held.
    if (mSolved || mAligned)
        return;
    mTurning.GrabAt(mFrame, mRings, x, y);
}

void CRingPuzzle::MouseUp(int, int, int)
{
    if (!mSolved)
        mTurning.Release();
}

std::string CRingPuzzle::GetInstructions()
{
    return mFrame.GetString("RING_PUZZLE_INSTRUCTIONS");
}
