#pragma once

#include "CEventListener.h"
#include "PressedButtons.h"
#include "PuzzleFrame.h"

#include <array>

// A safe of six digit dials, each turned by an up and a down button. Every turn reports "SOLVED"
// or "UNSOLVED", so that the scene's handlers open or close the door; the player must have the
// diary clue "pass" before a button works.
class CSafePuzzle : public Tesk::CEventListener
{
public:
    CSafePuzzle(Tesk::KivFile* scene, PuzzleHost& host);

    // Only hands out the reports made before the screen held the puzzle.
    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

    const std::array<int, 6>& Dials() const { return mDials; }

private:
    PuzzleFrame mFrame;
    PressedButtons mButtons{PressedButtons::Style::Reveal};
    std::array<int, 6> mDials{};
};
