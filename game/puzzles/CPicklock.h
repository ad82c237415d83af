#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

#include <vector>

// Five pins of a lock lifted one after the other with a pick, each released at its own height; a
// wrong height drops them all and the first is current again.
class CPicklock : public Tesk::CEventListener
{
public:
    CPicklock(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    bool CanSkip() override { return !mSolved && !mFrame.IsInert(); }
    // Only marks the puzzle solved; the caller reports.
    bool Skip() override;
    std::string GetInstructions() override;

    // The pins set so far, from the first: they stay up while the next is lifted.
    std::size_t PinsSet() const { return mCurrent; }

private:
    PuzzleFrame mFrame;
    bool mSolved = false;
    int mPressX = 0;
    int mPressY = 0;
    int mFloor = 360;
    float mFallSpeed = 0;
    std::vector<int> mTargets{3, 1, 2, 0, 2};
    std::vector<int> mSetHeights;
    std::vector<Tesk::SceneObject*> mPins;
    Tesk::SceneObject* mPick;
    // The held pin's level, 0.5 to 4.5, lives in its home y, which pins do not otherwise use.
    Tesk::SceneObject* mHeld = nullptr;
    // Once the last pin is set it equals the number of pins: no pin is current.
    std::size_t mCurrent = 0;
    float mSlideCooldown = 0;

    Tesk::SceneObject* CurrentPin() const;
    void Ease(Tesk::SceneObject& object, float elapsed, float x, float y) const;
};
