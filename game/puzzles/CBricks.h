#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"
#include "SlidingBlocks.h"

// The wall of sliding bricks: blocks slide until "BLOCK_1" leaves through the gap on the right,
// which solves it.
class CBricks : public Tesk::CEventListener
{
public:
    static constexpr SlideLimits kLimits{73, 493, 633, 39, 459};

    CBricks(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    bool CanSkip() override { return !mSolved; }
    bool Skip() override;
    std::string GetInstructions() override;

private:
    PuzzleFrame mFrame;
    bool mSolved = false;
    BlockSlider mBlocks;
};
