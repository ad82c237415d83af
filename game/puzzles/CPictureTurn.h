#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"
#include "TurnAndSnap.h"

#include <vector>

// Pictures turned by dragging until each stands upright; then "PIC_2" slides up 50 pixels and the
// puzzle reports "SOLVED".
class CPictureTurn : public Tesk::CEventListener
{
public:
    CPictureTurn(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

private:
    PuzzleFrame mFrame;
    Tesk::SceneObject* mLifted;
    TurnAndSnap mTurning{"slide"};
    std::vector<Tesk::SceneObject*> mPictures;
    bool mSolved = false;
    // How far "PIC_2" has risen, 0 to 50.
    float mLift = 0;
};
