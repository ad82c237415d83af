#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"
#include "TurnAndSnap.h"

#include <vector>

// Concentric rings turned by dragging until all show one angle; then they turn back upright
// together and the puzzle reports "SOLVED".
class CRingPuzzle : public Tesk::CEventListener
{
public:
    CRingPuzzle(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    bool CanSkip() override { return true; }
    std::string GetInstructions() override;

private:
    PuzzleFrame mFrame;
    TurnAndSnap mTurning{"slide"};
    std::vector<Tesk::SceneObject*> mRings;
    bool mSolved = false;
    // All rings show one angle: they turn home and take no input.
    bool mAligned = false;
};
