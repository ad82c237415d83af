/*
 * Turns the clicked dial one step and then compares all three dials with the code angles. No
 * solved flag is kept, so the objects' rotations are the whole state, and the constructor gives
 * them their random start.
 */
#include "CTVPanelPuzzle.h"

#include "ClassicRandom.h"
#include "KivFile.h"
#include "PuzzleCodes.h"
#include "PuzzleKind.h"
#include "SceneObject.h"

#include <cstring>
#include <string>

CTVPanelPuzzle::CTVPanelPuzzle(Tesk::KivFile* scene, PuzzleHost& host)
    : CEventListener(kPuzzleTvPanel, scene), mFrame("CTVPanelPuzzle", scene, host)
{
    for (std::size_t i = 0; i < mDials.size(); ++i)
        mDials[i] = mFrame.Require(("DIAL_" + std::to_string(i + 1)).c_str());
    mClosed = mFrame.Require("CLOSED");
    if (mFrame.IsInert())
        return;
    for (Tesk::SceneObject* dial : mDials)
    {
        // Starts on a multiple of 30 from 0 to 330, so that steps of 30 can reach the code angles.
        dial->mRotation = static_cast<float>(Tesk::ClassicRand() % 12 * 30);
        dial->InvalidateQuad();
    }
}

void CTVPanelPuzzle::Update(float)
{
    mFrame.BeginUpdate();
}

void CTVPanelPuzzle::MouseMove(int x, int y)
{
    mFrame.TrackPointer(x, y);
}

void CTVPanelPuzzle::MouseDown(int x, int y, int)
{
    if (mFrame.IsInert() || mClosed->mHidden != 0)
        return;
    // Only a hint: the click still turns the dial while the flag is clear.
    if (!mFrame.AskDirector(PuzzleCondition::IfSet, "TVSIGNS"))
        mFrame.ShowPuzzleTip("TVSIGNS_COMBINATION");
    int index = mFrame.HitTest(x, y);
    if (index < 0 || std::strncmp(mScene->GetObjectName(static_cast<unsigned>(index)), "DIAL", 4) != 0)
        return;
    mFrame.PlaySound("TVCLICK");
    Tesk::SceneObject& dial = *mScene->mObjects[static_cast<std::size_t>(index)];
    dial.mRotation += 30;
    // 330 goes to 360 and stays there; the next click makes 390, which becomes 30.
    while (dial.mRotation > 360)
        dial.mRotation -= 360;
    dial.InvalidateQuad();
    // A dial may stand at 360, which shows the same sign as 0.
    for (std::size_t i = 0; i < mDials.size(); ++i)
        if (static_cast<int>(mDials[i]->mRotation) % 360 != PuzzleCodes::kTvPanelAngles[i] % 360)
            return;
    mFrame.FireScreenHandler("SOLVED");
}
