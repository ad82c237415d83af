#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"
#include "TurnAndSnap.h"

#include <vector>

// A picture cut into concentric rings, each turned by dragging; once all stand at one angle the
// picture turns upright and the puzzle reports "SOLVED".
class CDiskJigsaw : public Tesk::CEventListener
{
public:
    CDiskJigsaw(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    bool CanSkip() override { return !mSolved; }
    // Turns every ring home; the caller and, once they are home, the puzzle report "SOLVED".
    bool Skip() override;
    std::string GetInstructions() override;

private:
    PuzzleFrame mFrame;
    TurnAndSnap mTurning{"tile_click"};
    std::vector<Tesk::SceneObject*> mRings;
    bool mSolved = false;
    // All rings stand at one angle: the picture turns home and presses are ignored.
    bool mAligned = false;
    bool mSkipRequested = false;
};
