/*
 * Finds objects of a close-up's scene, turns their places into screen pixels, and clicks, drags or
 * waits there through a PuzzleHand. Positions go through FromScene before they reach the pointer,
 * which works in screen pixels. The game advances only inside Frames, so each press and release is
 * followed by a frame for it to act on.
 */
#include "PuzzleSolverMoves.h"

#include "KivFile.h"
#include "SceneObject.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace PlayThrough
{

Tesk::SceneObject* FindObject(PuzzleHand& hand, const char* name)
{
    Tesk::KivFile* scene = hand.Scene();
    return scene != nullptr ? scene->FindObject(name) : nullptr;
}

Point FromScene(PuzzleHand& hand, float x, float y)
{
    Tesk::KivFile* scene = hand.Scene();
    int originX = scene != nullptr ? scene->mOriginX : 0;
    int originY = scene != nullptr ? scene->mOriginY : 0;
    return {static_cast<int>(std::lround(x)) + originX, static_cast<int>(std::lround(y)) + originY};
}

Point ScreenPoint(PuzzleHand& hand, const Tesk::SceneObject& object)
{
    return FromScene(hand, object.mX, object.mY);
}

// Tries every subset as a bit mask, so the work doubles with each toggle and count must stay below
// 32. Flips of 011, 110 and 101 with 101 wanted match first at mask 3 (two toggles), then at mask
// 4 (one), which is returned. The result is -1 when no subset matches.
int FewestToggles(int count, unsigned wanted, const std::function<unsigned(int)>& flips)
{
    int best = -1;
    for (unsigned set = 0; set < 1u << count; ++set)
    {
        unsigned flipped = 0;
        for (int i = 0; i < count; ++i)
            if ((set >> i & 1u) != 0)
                flipped ^= flips(i);
        if (flipped == wanted &&
            (best < 0 || std::popcount(set) < std::popcount(static_cast<unsigned>(best))))
            best = static_cast<int>(set);
    }
    return best;
}

void Click(PuzzleHand& hand, Point at)
{
    hand.Move(at.x, at.y);
    hand.Down(at.x, at.y);
    hand.Frames(1);
    hand.Up(at.x, at.y);
    hand.Frames(1);
}

bool ClickObject(PuzzleHand& hand, const char* name)
{
    Tesk::SceneObject* object = FindObject(hand, name);
    if (object == nullptr)
        return false;
    Click(hand, ScreenPoint(hand, *object));
    return true;
}

bool ClickDrawnHalf(PuzzleHand& hand, const char* name)
{
    Tesk::SceneObject* object = FindObject(hand, name);
    Tesk::KivFile* scene = hand.Scene();
    if (object == nullptr || scene == nullptr)
        return false;
    const double radians = object->mRotation * std::numbers::pi / 180.0;
    // A quarter of the width is the middle of each half: 20 pixels either side of the centre for a
    // frame 80 wide.
    const float reach = scene->GetFrameWidth(object->mFrame) / 4.0f;
    Point at = ScreenPoint(hand, *object);
    for (float side : {-reach, reach})
    {
        const float x = object->mX + side * static_cast<float>(std::cos(radians));
        // Screen y grows downwards, hence the minus.
        const float y = object->mY - side * static_cast<float>(std::sin(radians));
        if (object->SamplePixel(static_cast<int>(x), static_cast<int>(y), scene->mSheet.get(), scene, false) >
            128)
        {
            at = FromScene(hand, x, y);
            break;
        }
    }
    // With neither half opaque enough, this clicks the object's own position.
    Click(hand, at);
    return true;
}

void Drag(PuzzleHand& hand, Point from, Point to, int steps)
{
    hand.Move(from.x, from.y);
    hand.Down(from.x, from.y);
    hand.Frames(1);
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing makes the last step land exactly on the target: 10 to 20 in
        // 4 steps gives 12, 15, 17, 20.
        hand.Move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
        hand.Frames(1);
    }
    hand.Up(to.x, to.y);
    hand.Frames(1);
}

bool WaitUntil(PuzzleHand& hand, const std::function<bool()>& done, int maxFrames)
{
    for (int frame = 0; frame < maxFrames; ++frame)
    {
        // Tested before Solved, so a condition met by the solving move still counts.
        if (done())
            return true;
        if (hand.Solved())
            return false;
        hand.Frames(1);
    }
    return done();
}

} // namespace PlayThrough
