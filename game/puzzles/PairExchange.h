#pragma once

namespace Tesk
{
class SceneObject;
}

// What two pieces exchange when the player clicks one after the other.
enum class ExchangedProperty
{
    Y,
    X,
    Colour,
};

void ExchangeProperty(Tesk::SceneObject& a, Tesk::SceneObject& b, ExchangedProperty property);

// The first click picks a piece, the next one exchanges it with the picked one; a piece clicked
// twice is exchanged with itself, which changes nothing but ends the pick.
class PickTwo
{
public:
    // The scene index of the picked piece; -1 when none is.
    int Selected() const { return mSelected; }
    // True when the click completes a pair; first is then the piece picked before.
    bool Click(int objectIndex, int& first);

private:
    int mSelected = -1;
};
