#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

// The view through a telescope: holding one of four arrows moves the picture "WALL" behind the
// eyepiece; bringing a fixed spot of it near the middle of the view reports "SOLVED". The scene
// draws it: its data cuts the picture to the view.
class CTelescope : public Tesk::CEventListener
{
public:
    CTelescope(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

    // Where the picture's own position must come near for the spot to stand in the view.
    static float SpotX();
    static float SpotY();

private:
    PuzzleFrame mFrame;
    Tesk::SceneObject* mWall;
    // -1 while no arrow is held, else 0 up, 1 down, 2 right, 3 left.
    int mDirection = -1;
    bool mSolved = false;
};
