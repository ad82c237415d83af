#pragma once

#include "CEventListener.h"
#include "PressedButtons.h"
#include "PuzzleFrame.h"

// A door keypad whose keys stay down once pressed; the door opens when the four keys of the code
// are down, in any order, and a wrong key lets every key up. The player must have read the code
// (the flag "STORY_PLATE") first.
class CKeypadlock : public Tesk::CEventListener
{
public:
    CKeypadlock(Tesk::KivFile* scene, PuzzleHost& host);

    // Only hands out the reports made before the screen held the puzzle.
    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

    bool IsSolved() const { return mSolved; }

private:
    PuzzleFrame mFrame;
    // The "button_" pictures, raised together by a wrong key.
    PressedButtons mKeys{PressedButtons::Style::Hide};
    bool mSolved = false;

    bool CodeUnknown();
};
