#include "PuzzleSolverMoves.h"

#include "KivFile.h"
#include "SceneObject.h"

#include <cmath>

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

void Drag(PuzzleHand& hand, Point from, Point to, int steps)
{
    hand.Move(from.x, from.y);
    hand.Down(from.x, from.y);
    hand.Frames(1);
    for (int i = 1; i <= steps; ++i)
    {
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
        if (done())
            return true;
        if (hand.Solved())
            return false;
        hand.Frames(1);
    }
    return done();
}

} // namespace PlayThrough
