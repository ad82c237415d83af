#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

#include <array>

// A board of 3 x 4 mirror-sign tiles with two faces each. A click flips the tile and its four
// neighbours with a turn about the vertical axis; the board is solved when every tile shows its
// first face, and the tiles then fall away and fade. The player must know the mirror signs (the
// flag "MIRRORSIGNS") first.
class CSwitch : public Tesk::CEventListener
{
public:
    static constexpr int kRows = 3;
    static constexpr int kColumns = 4;
    static constexpr int kTiles = kRows * kColumns;

    CSwitch(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    bool CanSkip() override;
    bool Skip() override;
    std::string GetInstructions() override;

    // 1.0 shows the first face, 0.0 the second.
    float Face(int tile) const { return mFace[static_cast<std::size_t>(tile)]; }
    float Target(int tile) const { return mTarget[static_cast<std::size_t>(tile)]; }
    bool IsSolved() const { return mSolved; }

private:
    PuzzleFrame mFrame;
    bool mSolved = false;
    std::array<float, kTiles> mFace{};
    std::array<float, kTiles> mTarget{};
    std::array<unsigned char, kTiles> mTurnsRight{};
    std::array<Tesk::SceneObject*, kTiles> mFirst{};
    std::array<Tesk::SceneObject*, kTiles> mSecond{};
    std::array<Tesk::SceneObject*, kTiles> mThird{};
    float mFade = 0;

    bool SignsUnknown();
    void Toggle(int tile);
};
