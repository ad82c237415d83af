#include "BlitKernels.h"
#include "ChannelClamp.h"
#include "Color.h"
#include "DrawMode.h"
#include "MemoryImage.h"

#include <cstring>
#include <vector>

namespace Tesk
{

namespace
{

// Rows of a source rectangle as ARGB words; a palettised source is expanded row by row
// through its colour table so that it keeps its palette.
class SourceRows
{
public:
    explicit SourceRows(MemoryImage* src, int width)
    {
        if (src->mColorTable != nullptr && src->mColorIndices != nullptr)
        {
            mTable = src->mColorTable;
            mIndices = src->mColorIndices;
            mScratch.resize(static_cast<std::size_t>(width > 0 ? width : 0));
        }
        else
        {
            mBits = src->GetBits();
        }
        mStride = src->mWidth;
    }

    bool Valid() const { return mBits != nullptr || mTable != nullptr; }

    // The source's own pixel at (x, y), for reading its rows in place, Stride() pixels apart; null
    // for a palettised source.
    const std::uint32_t* InPlace(int x, int y) const
    {
        return mBits == nullptr ? nullptr : mBits + static_cast<std::size_t>(y) * mStride + x;
    }
    int Stride() const { return mStride; }

    const std::uint32_t* Row(int x, int y, int width)
    {
        const std::size_t offset = static_cast<std::size_t>(y) * static_cast<std::size_t>(mStride) + x;
        if (mBits != nullptr)
            return mBits + offset;
        const std::uint8_t* indices = mIndices + offset;
        for (int i = 0; i < width; ++i)
            mScratch[static_cast<std::size_t>(i)] = mTable[indices[i]];
        return mScratch.data();
    }

private:
    const std::uint32_t* mBits = nullptr;
    const std::uint32_t* mTable = nullptr;
    const std::uint8_t* mIndices = nullptr;
    std::vector<std::uint32_t> mScratch;
    int mStride = 0;
};

} // namespace

void MemoryImage::Blit(Image* src, int x, int y, const Rect* srcRect, const Color* color, int drawMode)
{
    src->mDrawn = true;
    switch (drawMode)
    {
    case DRAWMODE_NORMAL:
        BlitNormal(src, x, y, srcRect, color);
        break;
    case DRAWMODE_ADDITIVE:
        BlitAdditive(src, x, y, srcRect, color);
        break;
    case DRAWMODE_MULTIPLY:
        BlitMultiply(src, x, y, srcRect, color);
        break;
    default:
        // An unknown mode draws nothing but still counts as a change of the destination.
        GetBits();
        NotifyBitsChanged();
        break;
    }
}

void MemoryImage::BlitNormal(Image* src, int x, int y, const Rect* srcRect, const Color* color)
{
    MemoryImage* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
        return;
    std::uint32_t* dest = GetBits();
    const int width = srcRect->mWidth;
    const int height = srcRect->mHeight;
    const bool untinted = *color == Color::White;

    if (dest != nullptr && width > 0 && height > 0)
    {
        if (untinted && !mHasAlpha && !mHasTrans)
        {
            // Opaque destination: copy opaque runs, skip transparent runs, blend the rest.
            const std::uint8_t* runs = source->GetRLAlpha();
            SourceRows rows(source, width);
            if (runs != nullptr && rows.Valid())
            {
                for (int row = 0; row < height; ++row)
                {
                    const std::uint32_t* s = rows.Row(srcRect->mX, srcRect->mY + row, width);
                    const std::uint8_t* r =
                        runs + static_cast<std::size_t>(srcRect->mY + row) * source->mWidth + srcRect->mX;
                    std::uint32_t* d = dest + static_cast<std::size_t>(y + row) * mWidth + x;
                    int i = 0;
                    while (i < width)
                    {
                        int run = r[i];
                        if (run > width - i)
                            run = width - i;
                        const std::uint32_t alpha = s[i] >> 24;
                        // Only a picture drawn onto itself can overlap its runs; the plain copy
                        // elsewhere is also the one the sanitizers check at full speed.
                        if (alpha == 255 && source == this)
                            std::memmove(d + i, s + i, static_cast<std::size_t>(run) * sizeof(std::uint32_t));
                        else if (alpha == 255)
                            std::memcpy(d + i, s + i, static_cast<std::size_t>(run) * sizeof(std::uint32_t));
                        else if (alpha != 0)
                            BlitKernels::BlendOverOpaque(s + i, d + i, run);
                        i += run;
                    }
                }
            }
        }
        else
        {
            SourceRows rows(source, width);
            // The source's alpha runs spare an untinted blend the tests of its opaque and
            // transparent stretches, on the paths that read them.
            const std::uint8_t* runs =
                untinted && BlitKernels::BlendOverReadsRuns() ? source->GetRLAlpha() : nullptr;
            const std::uint32_t* inPlace = rows.InPlace(srcRect->mX, srcRect->mY);
            if (runs == nullptr && untinted && inPlace != nullptr)
            {
                BlitKernels::BlendOverRows(inPlace, rows.Stride(),
                                           dest + static_cast<std::size_t>(y) * mWidth + x, mWidth, width,
                                           height);
            }
            else if (rows.Valid())
            {
                const int cr = ClampChannel(color->mRed);
                const int cg = ClampChannel(color->mGreen);
                const int cb = ClampChannel(color->mBlue);
                const int ca = ClampChannel(color->mAlpha);
                const bool grey = color->mRed == color->mGreen && color->mGreen == color->mBlue;
                for (int row = 0; row < height; ++row)
                {
                    const std::uint32_t* s = rows.Row(srcRect->mX, srcRect->mY + row, width);
                    std::uint32_t* d = dest + static_cast<std::size_t>(y + row) * mWidth + x;
                    if (row + 1 < height)
                        BlitKernels::PrefetchRow(d + mWidth, width);
                    if (runs != nullptr)
                        BlitKernels::BlendOverRuns(
                            s, d,
                            runs + static_cast<std::size_t>(srcRect->mY + row) * source->mWidth + srcRect->mX,
                            width);
                    else if (untinted)
                        BlitKernels::BlendOver(s, d, width);
                    else if (grey)
                        BlitKernels::BlendOverGrey(s, d, width, cr, ca);
                    else
                        BlitKernels::BlendOverTint(s, d, width, cr, cg, cb, ca);
                }
            }
        }
    }
    NotifyBitsChanged();
}

namespace
{

using TintKernel = void (*)(const std::uint32_t*, std::uint32_t*, int, int, int, int);
using PlainKernel = void (*)(const std::uint32_t*, std::uint32_t*, int);

// The additive and multiply blits differ only in their kernels; both take the source alpha
// into account only when the source has HasAlpha.
void BlitWithKernels(MemoryImage* dest, std::uint32_t* bits, MemoryImage* source, int x, int y,
                     const Rect* srcRect, const Color* color, PlainKernel plainAlpha, PlainKernel plain,
                     TintKernel tintAlpha, TintKernel tint)
{
    const int width = srcRect->mWidth;
    const int height = srcRect->mHeight;
    if (bits == nullptr || width <= 0 || height <= 0)
        return;
    SourceRows rows(source, width);
    if (!rows.Valid())
        return;
    const bool untinted = *color == Color::White;
    const bool useAlpha = source->mHasAlpha;
    const int ca = ClampChannel(color->mAlpha);
    const int kr = ClampChannel(color->mRed) * ca / 255;
    const int kg = ClampChannel(color->mGreen) * ca / 255;
    const int kb = ClampChannel(color->mBlue) * ca / 255;
    for (int row = 0; row < height; ++row)
    {
        const std::uint32_t* s = rows.Row(srcRect->mX, srcRect->mY + row, width);
        std::uint32_t* d = bits + static_cast<std::size_t>(y + row) * dest->mWidth + x;
        if (row + 1 < height)
            BlitKernels::PrefetchRow(d + dest->mWidth, width);
        if (untinted)
            (useAlpha ? plainAlpha : plain)(s, d, width);
        else
            (useAlpha ? tintAlpha : tint)(s, d, width, kr, kg, kb);
    }
}

} // namespace

void MemoryImage::BlitAdditive(Image* src, int x, int y, const Rect* srcRect, const Color* color)
{
    MemoryImage* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
        return;
    // The saturating add equals the application's additive table (T[i] = min(i, 255)).
    std::uint32_t* bits = GetBits();
    if (*color == Color::White && source->mHasAlpha && source != this && source->mBits != nullptr &&
        bits != nullptr)
    {
        // The amounts depend on the source alone; kept with it, each row is a plain saturating add.
        const std::uint32_t* amounts = source->GetAdditiveAmounts();
        for (int row = 0; row < srcRect->mHeight; ++row)
        {
            std::uint32_t* d = bits + static_cast<std::size_t>(y + row) * mWidth + x;
            if (row + 1 < srcRect->mHeight)
                BlitKernels::PrefetchRow(d + mWidth, srcRect->mWidth);
            BlitKernels::AddAmounts(amounts + static_cast<std::size_t>(srcRect->mY + row) * source->mWidth +
                                        srcRect->mX,
                                    d, srcRect->mWidth);
        }
        NotifyBitsChanged();
        return;
    }
    BlitWithKernels(this, bits, source, x, y, srcRect, color, BlitKernels::AddAlpha, BlitKernels::Add,
                    BlitKernels::AddTintAlpha, BlitKernels::AddTint);
    NotifyBitsChanged();
}

void MemoryImage::BlitMultiply(Image* src, int x, int y, const Rect* srcRect, const Color* color)
{
    MemoryImage* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
        return;
    // A tint multiplies too: its source amount (as in additive mode) times the destination,
    // so a tinted darken never brightens.
    BlitWithKernels(this, GetBits(), source, x, y, srcRect, color, BlitKernels::MultiplyAlpha,
                    BlitKernels::Multiply, BlitKernels::MultiplyTintAlpha, BlitKernels::MultiplyTint);
    NotifyBitsChanged();
}

} // namespace Tesk
