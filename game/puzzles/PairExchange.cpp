/*
 * Swaps one property between two scene objects and remembers the first pick of a pair. PickTwo
 * deals in indexes and ExchangeProperty in objects, so the caller links the two.
 */
#include "PairExchange.h"

#include "SceneObject.h"

#include <utility>

void ExchangeProperty(Tesk::SceneObject& a, Tesk::SceneObject& b, ExchangedProperty property)
{
    switch (property)
    {
    case ExchangedProperty::Y:
        std::swap(a.mY, b.mY);
        break;
    case ExchangedProperty::X:
        std::swap(a.mX, b.mX);
        break;
    case ExchangedProperty::Colour:
        std::swap(a.mRed, b.mRed);
        std::swap(a.mGreen, b.mGreen);
        std::swap(a.mBlue, b.mBlue);
        break;
    }
    a.InvalidateQuad();
    b.InvalidateQuad();
}

bool PickTwo::Click(int objectIndex, int& first)
{
    if (mSelected < 0)
    {
        // first is left unset on this path; it may be read only after a true result.
        mSelected = objectIndex;
        return false;
    }
    first = mSelected;
    mSelected = -1;
    return true;
}
