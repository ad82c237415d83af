/*
 * Hands out rows of a source window, as pointers into the source's own words or, when it is
 * palettised, into a two-row scratch buffer filled on demand.
 */
#include "StretchWindowRows.h"

namespace Tesk
{

StretchWindowRows::StretchWindowRows(const TransformedBlitSource& px, int sx0, int sy0, int nw)
    : mPx(px), mX(sx0), mY(sy0), mNw(nw)
{
    if (px.bits == nullptr)
        mScratch.resize(static_cast<std::size_t>(nw) * 2);
}

const std::uint32_t* StretchWindowRows::Row(int y)
{
    if (mPx.bits != nullptr)
        return mPx.bits + static_cast<std::size_t>(mY + y) * mPx.width + mX;
    int slot = mHeld[0] == y ? 0 : (mHeld[1] == y ? 1 : -1);
    if (slot < 0)
    {
        // Overwrites the slot not returned last, so the caller's previous row survives.
        slot = 1 - mNewest;
        mPx.ReadRow(mX, mY + y, mNw, mScratch.data() + static_cast<std::size_t>(slot) * mNw);
        mHeld[slot] = y;
    }
    mNewest = slot;
    return mScratch.data() + static_cast<std::size_t>(slot) * mNw;
}

} // namespace Tesk
