#pragma once

#include "CEventListener.h"
#include "PressedButtons.h"
#include "PuzzleFrame.h"

#include <array>

// A bomb's code pad beside its countdown clock: eight digits enter from the right like a pocket
// calculator, and a full row is judged at once. After the code the clock races down with beeps.
// The class draws everything it shows itself; the scene's objects are its pictures and anchors.
class CBomb : public Tesk::CEventListener
{
public:
    CBomb(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

    // 0..9, or -1 for an empty place; the newest digit is the last.
    const std::array<int, 8>& Entered() const { return mEntered; }
    float Clock() const { return mClock; }
    bool IsSolved() const { return mSolved; }

private:
    static constexpr float kFullClock = 3600.0f;

    PuzzleFrame mFrame;
    PressedButtons mKeys{PressedButtons::Style::Reveal};
    Tesk::SceneObject* mCode;
    std::array<Tesk::SceneObject*, 10> mSmallDigits{};
    Tesk::SceneObject* mUnderscore;
    Tesk::SceneObject* mTimer;
    std::array<Tesk::SceneObject*, 10> mClockDigits{};
    Tesk::SceneObject* mDivider;
    Tesk::SceneObject* mWellDone;
    Tesk::SceneObject* mLaugh;
    Tesk::SceneObject* mNewspaper;
    bool mSolved = false;
    std::array<int, 8> mEntered{};
    float mClock = kFullClock;
    float mSinceSolved = 0;

    void Judge();
    void DrawClock(Tesk::Graphics* g);
};
