#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

#include <array>

// An old computer terminal: a badge asks for a four-digit login typed on its keys ("R" clears,
// "E" submits). The right login flashes the granted sign and solves the puzzle; the screen then
// fills, a hundred digits a second, with a field of random digits in which eight fixed digits
// stand at fixed places. The terminal works while "OFF" is hidden.
class CComputer : public Tesk::CEventListener
{
public:
    static constexpr int kColumns = 30;
    static constexpr int kRows = 14;
    static constexpr int kScreenDigits = kColumns * kRows;

    CComputer(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

    int EnteredCount() const { return mEnteredCount; }
    bool IsSolved() const { return mSolved; }
    const std::array<int, kScreenDigits>& ScreenDigits() const { return mScreen; }

private:
    static constexpr std::size_t kReset = 10;
    static constexpr std::size_t kEnter = 11;

    PuzzleFrame mFrame;
    std::array<Tesk::SceneObject*, 10> mDigitPictures{};
    std::array<Tesk::SceneObject*, 3> mAnimation{};
    // "0" to "9", then "R" and "E".
    std::array<Tesk::SceneObject*, 12> mKeys{};
    Tesk::SceneObject* mCursor;
    Tesk::SceneObject* mTargetPattern;
    Tesk::SceneObject* mGranted;
    Tesk::SceneObject* mDenied;
    Tesk::SceneObject* mBadge;
    Tesk::SceneObject* mNoPanel;
    Tesk::SceneObject* mOff;
    std::array<int, 4> mEntered{};
    int mEnteredCount = 0;
    float mDeniedTimer = 0;
    float mGrantedTimer = 0;
    float mClock = 0;
    std::array<int, kScreenDigits> mScreen{};
    float mRevealed = 0;
    bool mSolved = false;

    bool IsOff() const;
    void Deny();
    void DrawBadge(Tesk::Graphics* g);
    void DrawScreen(Tesk::Graphics* g);
};
