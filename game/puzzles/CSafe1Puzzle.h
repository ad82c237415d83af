#pragma once

#include "CEventListener.h"
#include "PressedButtons.h"
#include "PuzzleFrame.h"

#include <array>
#include <string>

// A safe of six letter wheels, each turned forward and backward by its own buttons; the first
// five must spell the word. Every turn reports "SOLVED" or "UNSOLVED".
class CSafe1Puzzle : public Tesk::CEventListener
{
public:
    CSafe1Puzzle(Tesk::KivFile* scene, PuzzleHost& host);

    // Only hands out the reports made before the screen held the puzzle.
    void Update(float elapsed) override;
    void Draw(Tesk::Graphics* g) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

    // Character codes 'A' to 'Z'.
    const std::array<int, 6>& Wheels() const { return mWheels; }

private:
    PuzzleFrame mFrame;
    PressedButtons mButtons{PressedButtons::Style::Hide};
    Tesk::SceneObject* mDoor;
    std::array<int, 6> mWheels{};
    std::string mWord;
};
