/*
 * Hands mouse events to the block slider and turns its first report of an exit into "SOLVED";
 * mSolved then stops further grabs and moves.
 */
#include "CBricks.h"

#include "PuzzleKind.h"

CBricks::CBricks(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleDoorBoard, scene), mFrame("CBricks", scene, host), mBlocks(mFrame, kLimits)
{
    if (!mFrame.IsInert())
        mBlocks.Reset();
}

void CBricks::Update(float)
{
    mFrame.BeginUpdate();
}

void CBricks::MouseDown(int x, int y, int)
{
    if (!mFrame.IsInert() && !mSolved)
        mBlocks.Grab(x, y);
}

void CBricks::MouseMove(int x, int y)
{
    // Solved at the first move that stops "BLOCK_1" at the exit; pushing on reports nothing more.
    if (mFrame.IsInert() || mSolved || !mBlocks.Follow(x, y))
        return;
    mSolved = true;
    mFrame.FireScreenHandler("SOLVED");
}

void CBricks::MouseUp(int x, int y, int)
{
    // Not tied to mSolved: the solving move happens with the block still held, and its release
    // must reach the slider.
    if (!mFrame.IsInert())
        mBlocks.Release(x, y);
}

bool CBricks::Skip()
{
    // Fires no "SOLVED" itself, unlike the solving move.
    mSolved = true;
    return false;
}

std::string CBricks::GetInstructions()
{
    return mSolved ? std::string() : mFrame.GetString("BRICKS_INSTRUCTIONS");
}
