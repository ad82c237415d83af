#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"
#include "ResetButton.h"
#include "SlidingBlocks.h"

// The barn door's bolt board: blocks slide until "BLOCK_1" reaches the exit on the right. A
// RESET button puts every block home. The board counts as solved once the "SOLVED" handler makes
// "BLOCK_1" passive, and until then reports at every move that pushes it against the exit.
class CBarnDoor : public Tesk::CEventListener
{
public:
    static constexpr SlideLimits kLimits{152, 497, 497, 67, 399};

    CBarnDoor(Tesk::KivFile* scene, PuzzleHost& host);

    void DrawOverlay(Tesk::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void Update(float elapsed) override;
    bool CanSkip() override { return Live(); }
    std::string GetInstructions() override;
    int GetInstructionsOffset() override { return -20; }

private:
    PuzzleFrame mFrame;
    BlockSlider mBlocks;
    ResetButton mButton;

    // Not inert, and "BLOCK_1" not yet passive.
    bool Live() const;
    void Reset();
};
