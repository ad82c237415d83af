#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

#include <array>

// A TV set's panel of three sign dials turned in steps of 30 degrees; it reports "SOLVED" on
// every click that leaves all three on their signs. The dials' state is their objects' rotation.
class CTVPanelPuzzle : public Tesk::CEventListener
{
public:
    CTVPanelPuzzle(Tesk::KivFile* scene, PuzzleHost& host);

    // Only hands out the reports made before the screen held the puzzle.
    void Update(float elapsed) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;

private:
    PuzzleFrame mFrame;
    std::array<Tesk::SceneObject*, 3> mDials{};
    Tesk::SceneObject* mClosed;
};
