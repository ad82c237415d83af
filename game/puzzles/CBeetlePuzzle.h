#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

// The scene's pieces scattered and turned over the picture: the player carries each home between
// two clicks, turning it with the right button; once all are home the finished picture "FINAL"
// fades in and the puzzle reports "SOLVED". The pieces' state is kept in saved games.
class CBeetlePuzzle : public Tesk::CEventListener
{
public:
    CBeetlePuzzle(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    bool SaveState(Tesk::ProfileStore* store) override;
    bool LoadState(Tesk::ProfileStore* store) override;
    bool CanSkip() override { return !mSolved && !mFrame.IsInert(); }
    // Only marks the puzzle solved; the caller reports.
    bool Skip() override;
    std::string GetInstructions() override;

    void Scatter();

private:
    PuzzleFrame mFrame;
    Tesk::SceneObject* mFinal;
    int mHeld = -1;
    int mLastX = -1;
    int mLastY = -1;
    bool mSolved = false;
    // "FINAL" fully shown has been reported; a load may show it again.
    bool mReported = false;

    void PutDown();
};
