#pragma once

namespace Tesk
{

// The pixels (mX, mY) to (mX + mWidth - 1, mY); the field order y, x, width is fixed.
struct Span
{
    int mY;
    int mX;
    int mWidth;
};

} // namespace Tesk
