#pragma once
// What a puzzle solver of the play-through sees and does: the live puzzle of the open close-up,
// the pointer in screen pixels and the passing of time. The game's play-through and the puzzle
// tests' driver each give one, so one solver serves both.

namespace Tesk
{
class CEventListener;
class KivFile;
} // namespace Tesk

namespace PlayThrough
{

class PuzzleHand
{
public:
    virtual ~PuzzleHand() = default;

    // The puzzle of the open close-up; null once the close-up has closed.
    virtual Tesk::CEventListener* Puzzle() = 0;
    // The close-up's scene, for the places of its objects.
    virtual Tesk::KivFile* Scene() = 0;
    // True once the puzzle has reported itself solved.
    virtual bool Solved() = 0;

    // The pointer, in screen pixels.
    virtual void Move(int x, int y) = 0;
    virtual void Down(int x, int y) = 0;
    virtual void Up(int x, int y) = 0;
    // The right button pressed and released where the pointer is (x, y), as the game takes it:
    // a press of click count -1 and its release.
    virtual void RightClick(int x, int y) = 0;
    // Lets the game run this many frames of 10 ms.
    virtual void Frames(int count) = 0;
};

} // namespace PlayThrough
