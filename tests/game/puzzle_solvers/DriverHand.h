#pragma once

#include "PuzzleDriver.h"
#include "PuzzleHand.h"

#include <string>
#include <vector>

// The solvers' hand over the puzzle driver: the driver's active screen, one update and one drawn
// frame per 10 ms. A press on an object whose click the close-up's script answers by leaving
// (closers) closes the close-up, as the game does; the driver runs no scripts itself.
class DriverHand : public PlayThrough::PuzzleHand
{
public:
    DriverHand(PuzzleDriver& driver, std::vector<std::string> closers = {})
        : mDriver(driver), mClosers(std::move(closers))
    {
    }

    Tesk::CEventListener* Puzzle() override
    {
        return mClosed ? nullptr : mDriver.Puzzle(mDriver.ActiveScreen());
    }
    Tesk::KivFile* Scene() override { return mDriver.Scene(mDriver.ActiveScreen()); }
    bool Solved() override;
    void Move(int x, int y) override { mDriver.MouseMove(x, y); }
    void Down(int x, int y) override;
    void Up(int x, int y) override { mDriver.MouseUp(x, y); }
    void RightClick(int x, int y) override;
    void Frames(int count) override;

    bool Closed() const { return mClosed; }

private:
    PuzzleDriver& mDriver;
    std::vector<std::string> mClosers;
    bool mClosed = false;
};
