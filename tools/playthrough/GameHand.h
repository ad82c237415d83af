#pragma once
// The solvers' hand in the running game: the open close-up's live puzzle and scene, the pointer
// through the window system's input queue, and time as frames of the game's loop.

#include "PuzzleHand.h"

#include <string>

namespace Tesk
{
class Player;
}

namespace PlayThrough
{

class SteppedGame;
class Turns;

// The "_DONE" flags set so far: a close-up's report of its puzzle, solved or skipped, sets one.
// Other flags come and go as a close-up is played.
int CountDoneFlags(Tesk::Player* game);

// Thrown out of a solver that has used up its frames: the puzzle is left to the skip.
struct SolverOutOfTime
{
};

class GameHand : public PuzzleHand
{
public:
    // screen: the close-up being solved; frames: what the solver may use.
    GameHand(SteppedGame& game, Turns& turns, std::string screen, int frames);

    Tesk::CEventListener* Puzzle() override;
    Tesk::KivFile* Scene() override;
    // The close-up's SOLVED report sets a new "_DONE" flag and leaves for the gallery.
    bool Solved() override;

    void Move(int x, int y) override;
    // Presses reach only the open close-up: once it has closed, one would act on the screen
    // behind it.
    void Down(int x, int y) override;
    void Up(int x, int y) override;
    void RightClick(int x, int y) override;
    void Frames(int count) override;

private:
    int CountDoneFlags();

    SteppedGame& mGame;
    Turns& mTurns;
    std::string mScreen;
    int mDoneBefore;
    int mLastFrame;
};

} // namespace PlayThrough
