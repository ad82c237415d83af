#pragma once
// What every solver is made of: points of the close-up's objects, clicks and drags of the
// hand's pointer, waits for the puzzle to settle (each bounded), and the searches they share.

#include "PuzzleHand.h"

#include <functional>

namespace Tesk
{
class SceneObject;
}

namespace PlayThrough
{

struct Point
{
    int x = 0;
    int y = 0;
};

// The live puzzle as its class; null when the close-up holds another.
template <typename Puzzle> Puzzle* Live(PuzzleHand& hand)
{
    return dynamic_cast<Puzzle*>(hand.Puzzle());
}

// Of count switches, each flipping the bits flips(i) gives, the set (bit i: switch i) with the
// fewest that flips exactly wanted; -1 when none does. For boards of up to 16 switches.
int FewestToggles(int count, unsigned wanted, const std::function<unsigned(int)>& flips);

// The named object of the close-up's scene; null when it is missing.
Tesk::SceneObject* FindObject(PuzzleHand& hand, const char* name);
// The screen point where the object stands (its place plus the scene's origin).
Point ScreenPoint(PuzzleHand& hand, const Tesk::SceneObject& object);
// A scene point on the screen.
Point FromScene(PuzzleHand& hand, float x, float y);

// Move, press, a frame, release, a frame.
void Click(PuzzleHand& hand, Point at);
// A click on the named object where it stands now; false when it is missing.
bool ClickObject(PuzzleHand& hand, const char* name);
// A click on the middle of the drawn half of the named object's picture, turned as the scene
// turns it: for a leg whose picture is clear on its joint's side, so that the scene turns it about
// the joint; false when it is missing.
bool ClickDrawnHalf(PuzzleHand& hand, const char* name);
// Press at from, steps moves a frame apart to to, release there.
void Drag(PuzzleHand& hand, Point from, Point to, int steps = 10);
// Frames until done() holds or the puzzle is solved, at most maxFrames; true when done() held.
bool WaitUntil(PuzzleHand& hand, const std::function<bool()>& done, int maxFrames);

} // namespace PlayThrough
