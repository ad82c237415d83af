/*
 * Draws a stretched picture on a 2D screen while reusing the result of the previous stretch. Draw
 * tries DrawKept first and falls back to the normal stretch when that returns false. DrawKept
 * clips the destination, asks Holds whether the kept picture still matches, remakes it if not, and
 * then blits it with the current tint and draw mode.
 */
#include "KeptStretch.h"

#include "Color.h"
#include "DDImage.h"
#include "DDInterface.h"
#include "Graphics.h"
#include "MemoryImage.h"

#include <algorithm>

namespace Tesk
{

namespace
{

std::size_t SourcePixels(const MemoryImage& source)
{
    const std::int64_t count = MemoryImage::PixelCount(source.GetWidth(), source.GetHeight());
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

} // namespace

void KeptStretch::Draw(Graphics& g, Image* source, const Rect& dest)
{
    auto* pixels = dynamic_cast<MemoryImage*>(source);
    if (pixels == nullptr || !DrawKept(g, *pixels, dest))
        g.DrawImageStretched(source, dest.mX, dest.mY, dest.mWidth, dest.mHeight);
}

bool KeptStretch::DrawKept(Graphics& g, MemoryImage& source, const Rect& dest)
{
    auto* screen = dynamic_cast<DDImage*>(g.mDestImage);
    if (screen == nullptr || g.GetFastStretch() || source.mBits == nullptr || SourcePixels(source) == 0)
        return false;
    // The flags are refreshed here because mHasAlpha and mHasTrans are read further down.
    screen->UpdateAlphaFlags();
    if (DDImage::Check3D(screen))
        return false;
    // The clip rectangle is compared with this one, so the translation has to be added first.
    const Rect destRect(static_cast<int>(static_cast<float>(dest.mX) + g.mTransX),
                        static_cast<int>(static_cast<float>(dest.mY) + g.mTransY), dest.mWidth, dest.mHeight);
    const Rect sourceRect(0, 0, source.GetWidth(), source.GetHeight());
    DoubleRect part;
    Rect shown;
    source.mDrawn = true;
    // Nothing is left after clipping, so the draw counts as done; returning false would start a
    // needless normal stretch.
    if (!MemoryImage::GetStretchedBlitRects(&sourceRect, &g.mClipRect, &destRect, &part, &shown))
        return true;
    // Only a 2D screen without transparency makes its smooth stretches in a picture of their own.
    if (screen->mHasAlpha || screen->mHasTrans || screen->mDDInterface == nullptr ||
        screen->mDDInterface->mIs3D || screen->GetSurface() == nullptr)
        return false;
    const Rect whole(0, 0, shown.mWidth, shown.mHeight);
    if (!Holds(source, part, shown))
    {
        // A picture belongs to the owner it was made with, so a screen with another owner needs a
        // new one.
        if (mPicture == nullptr || mPicture->mOwner != screen->mOwner)
            mPicture = std::make_unique<MemoryImage>(screen->mOwner);
        mPicture->Create(shown.mWidth, shown.mHeight);
        // Stretched in plain white, so a change of tint or draw mode does not call for a new
        // stretch; both are applied in the blit below.
        mPicture->BlitStretchedFiltered(&source, &whole, &part, &Color::White, 0);
        mSourceBits.assign(source.mBits, source.mBits + SourcePixels(source));
        mSourceWidth = sourceRect.mWidth;
        mSourcePart = part;
    }
    const Color tint = g.GetTintImages() ? g.GetColor() : Color::White;
    screen->Blit(mPicture.get(), shown.mX, shown.mY, &whole, &tint, g.GetDrawMode());
    screen->DeleteMemoryCopies();
    return true;
}

bool KeptStretch::Holds(const MemoryImage& source, const DoubleRect& part, const Rect& shown) const
{
    // The cheap checks come before the pixel comparison. The source's height needs no check of its
    // own: at equal width another height changes the pixel count, and std::equal with both ends
    // given then returns false.
    return mPicture != nullptr && mPicture->mBits != nullptr && mPicture->GetWidth() == shown.mWidth &&
           mPicture->GetHeight() == shown.mHeight && mSourcePart == part &&
           mSourceWidth == source.GetWidth() &&
           std::equal(mSourceBits.begin(), mSourceBits.end(), source.mBits,
                      source.mBits + SourcePixels(source));
}

} // namespace Tesk
