#pragma once

#include "PuzzleDriver.h"
#include "PuzzleHand.h"

// The solvers' hand over the puzzle driver: the driver's active screen, one update and one drawn
// frame per 10 ms.
class DriverHand : public PlayThrough::PuzzleHand
{
public:
    explicit DriverHand(PuzzleDriver& driver) : mDriver(driver) {}

    Tesk::CEventListener* Puzzle() override { return mDriver.Puzzle(mDriver.ActiveScreen()); }
    Tesk::KivFile* Scene() override { return mDriver.Scene(mDriver.ActiveScreen()); }
    bool Solved() override;
    void Move(int x, int y) override { mDriver.MouseMove(x, y); }
    void Down(int x, int y) override { mDriver.MouseDown(x, y); }
    void Up(int x, int y) override { mDriver.MouseUp(x, y); }
    void RightClick(int x, int y) override;
    void Frames(int count) override;

private:
    PuzzleDriver& mDriver;
};
