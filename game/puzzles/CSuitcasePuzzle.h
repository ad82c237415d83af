#pragma once

#include "CEventListener.h"
#include "PuzzleFrame.h"

#include <array>

// A suitcase lock of three digit dials; a click turns one dial a digit up with a short blurred
// turn, and the lock reports "SOLVED" when a turn ends on the code. The player must have learned
// the code (the flag "SUITCASE_CODE") first.
class CSuitcasePuzzle : public Tesk::CEventListener
{
public:
    CSuitcasePuzzle(Tesk::KivFile* scene, PuzzleHost& host);

    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;

    const std::array<int, 3>& Shown() const { return mShown; }
    float Timer() const { return mTimer; }
    // The scene point of a dial's digit (dial 0 to 2), inside the band a click turns it by.
    static int DialX(int dial);
    static int DialY();

private:
    PuzzleFrame mFrame;
    std::array<Tesk::SceneObject*, 10> mDigits{};
    Tesk::SceneObject* mBlur;
    Tesk::SceneObject* mOpen;
    int mPointerX = 0;
    int mPointerY = 0;
    std::array<int, 3> mShown{};
    std::array<int, 3> mNext{};
    float mTimer = 0;
    int mTurning = 0;

    bool CodeLearned();
};
