/*
 * Passes the pointer to either the RESET button or the sliding blocks, and fires "SOLVED" when a
 * drag reports success. The input, drawing and instructions all stop once the board is no longer
 * live.
 */
#include "CBarnDoor.h"

#include "PuzzleKind.h"
#include "SceneObject.h"

CBarnDoor::CBarnDoor(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleDoorBoard, scene), mFrame("CBarnDoor", scene, host), mBlocks(mFrame, kLimits),
      mButton(mFrame)
{
    Reset();
}

bool CBarnDoor::Live() const
{
    // The inert test comes first, so the key block is not asked for on an inert frame.
    return !mFrame.IsInert() && !mBlocks.Key()->IsPassive();
}

void CBarnDoor::Reset()
{
    if (mFrame.IsInert())
        return;
    mBlocks.Reset();
    // The puzzle draws the button itself.
    mButton.Hide();
}

void CBarnDoor::Update(float)
{
    mFrame.BeginUpdate();
}

void CBarnDoor::MouseDown(int x, int y, int)
{
    // The button has first claim on a press; a press it takes must not also grab a block.
    if (!Live() || mButton.Press())
        return;
    mBlocks.Grab(x, y);
}

void CBarnDoor::MouseMove(int x, int y)
{
    if (!Live())
        return;
    // The button is not tracked during a drag, so a block pulled across it leaves it alone.
    if (!mBlocks.Dragging())
        mButton.Track(x, y);
    else if (mBlocks.Follow(x, y))
        mFrame.FireScreenHandler("SOLVED");
}

void CBarnDoor::MouseUp(int x, int y, int)
{
    if (!Live())
        return;
    // The blocks get their release even after a reset, so no drag outlives the mouse button.
    if (mButton.Release(true))
        Reset();
    mBlocks.Release(x, y);
}

void CBarnDoor::DrawOverlay(Tesk::Graphics* g)
{
    if (Live())
        mButton.Draw(g, true, true);
}

std::string CBarnDoor::GetInstructions()
{
    return Live() ? mFrame.GetString("BARN_PUZZLE_INSTRUCTIONS") : std::string();
}
