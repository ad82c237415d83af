/*
 * Draws lines one pixel wide into the image's 32-bit pixels, either stepped or smoothed. DrawLine
 * and DrawLineAA first hand level and upright lines to FillStraightLine, which turns them into
 * rectangle fills; a slanted line goes on to the painter for its mode. The stepped painters share
 * WalkLine, which chooses the pixels, and pass it a lambda that mixes in the colour, while
 * DrawLineSmooth does its own stepping and spreads a step over two neighbouring pixels. GetBits
 * has to come before the painting and NotifyBitsChanged after it.
 */
#include "ChannelClamp.h"
#include "ColorOver.h"
#include "DrawMode.h"
#include "MemoryImage.h"

#include <algorithm>
#include <cmath>

namespace Tesk
{

namespace
{

// Horizontal and vertical lines of both line slots are rectangle fills; false for others.
bool FillStraightLine(MemoryImage* image, double x1, double y1, double x2, double y2, const Color* color,
                      int drawMode)
{
    // Both ends are truncated and included, whichever comes first: x from 7.9 to 3.2 gives left 3,
    // right 7 and a width of 5. The height comes out as 1 because y2 - y1 is 0.
    if (y1 == y2)
    {
        const int left = static_cast<int>(std::min(x1, x2));
        const int right = static_cast<int>(std::max(x1, x2));
        const Rect rect(left, static_cast<int>(y1), right - left + 1, static_cast<int>(y2 - y1 + 1));
        image->FillRect(&rect, color, drawMode);
        return true;
    }
    if (x1 == x2)
    {
        const int top = static_cast<int>(std::min(y1, y2));
        const int bottom = static_cast<int>(std::max(y1, y2));
        const Rect rect(static_cast<int>(x1), top, static_cast<int>(x2 - x1 + 1), bottom - top + 1);
        image->FillRect(&rect, color, drawMode);
        return true;
    }
    return false;
}

// Bresenham walk shared by the blended and the additive line; plot(x, y) draws one pixel.
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, bool shiftByFraction, Plot plot)
{
    const double minX = std::min(x1, x2);
    const double maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2);
    const double maxY = std::max(y1, y2);
    const bool xMajor = std::fabs(x2 - x1) > std::fabs(y2 - y1);
    // The ends are swapped so that the major coordinate grows, since the loop below only counts
    // upwards; the minor one may still go either way, which sign records.
    if ((xMajor && x2 - x1 < 0) || (!xMajor && y2 - y1 < 0))
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double startMajor = xMajor ? x1 : y1;
    const double endMajor = xMajor ? x2 : y2;
    const double startMinor = xMajor ? y1 : x1;
    const double minorDelta = xMajor ? y2 - y1 : x2 - x1;
    const double bigM = std::fabs(endMajor - startMajor);
    const double smallM = std::fabs(minorDelta);
    const int sign = minorDelta > 0 ? 1 : -1;
    const double minMinor = xMajor ? minY : minX;
    const double maxMinor = xMajor ? maxY : maxX;
    const double minMajor = xMajor ? minX : minY;
    const double maxMajor = xMajor ? maxX : maxY;

    // The error decides when to step sideways. From (0, 0) to (4, 2) twoM is 4, twoDiff is -4 and
    // error starts at 0, so the walk plots (0, 0), (1, 0), (2, 1), (3, 1) and (4, 2).
    const int twoM = static_cast<int>(2 * smallM);
    const int twoDiff = static_cast<int>(2 * (smallM - bigM));
    int error;
    if (shiftByFraction)
    {
        const double fraction = startMajor - static_cast<int>(startMajor);
        error = static_cast<int>(fraction * twoM + static_cast<int>(2 * smallM - bigM));
    }
    else
    {
        error = static_cast<int>(2 * smallM - bigM);
    }

    int major = static_cast<int>(startMajor);
    int minor = static_cast<int>(startMinor);
    if (xMajor)
        plot(major, minor);
    else
        plot(minor, major);
    for (int k = major + 1; k <= endMajor; ++k)
    {
        if (error < 1)
        {
            error += twoM;
        }
        else
        {
            minor += sign;
            error += twoDiff;
            if (minor < minMinor || minor > maxMinor || k < minMajor || k > maxMajor)
                return;
        }
        if (xMajor)
            plot(k, minor);
        else
            plot(minor, k);
    }
}

} // namespace

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color* color, int drawMode)
{
    if (FillStraightLine(this, x1, y1, x2, y2, color, drawMode))
        return;
    // The change notice below drops the derived buffers, which may hold the only copy of the
    // pixels: they are made bits first, whatever the mode draws.
    GetBits();
    if (drawMode == DRAWMODE_NORMAL)
        DrawLineNormal(x1, y1, x2, y2, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        DrawLineAdditive(x1, y1, x2, y2, color);
    NotifyBitsChanged();
}

// Only the normal mode smooths a slanted line; in another mode the pixels stay as they are, yet
// the bits are still fetched and the notice is sent.
void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color* color, int drawMode)
{
    if (FillStraightLine(this, x1, y1, x2, y2, color, drawMode))
        return;
    GetBits();
    if (drawMode == DRAWMODE_NORMAL)
        DrawLineSmooth(x1, y1, x2, y2, color);
    NotifyBitsChanged();
}

void MemoryImage::DrawLineNormal(double x1, double y1, double x2, double y2, const Color* color)
{
    std::uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    const std::uint32_t ca = ColorOver::Clamp(color->mAlpha);
    const std::uint32_t c[3] = {ColorOver::Clamp(color->mRed), ColorOver::Clamp(color->mGreen),
                                ColorOver::Clamp(color->mBlue)};
    // The colour is scaled by its alpha once, ahead of the walk, so that a pixel only has to
    // weight what is behind it. The rounding shifts by 8 rather than dividing by 255, so a channel
    // of 255 at full alpha ends as (65025 + 127) >> 8 = 254.
    std::uint32_t q[3];
    for (int i = 0; i < 3; ++i)
        q[i] = ca == 255 ? (c[i] * 255 + 127) >> 8 : ((((c[i] * ca + 128) >> 8) * 255) + 127) >> 8;
    const int width = mWidth;
    const int height = mHeight;
    WalkLine(x1, y1, x2, y2, true, [&](int px, int py) {
        // The caller clips the line; a pixel outside the image is still never written.
        if (px < 0 || py < 0 || px >= width || py >= height)
            return;
        std::uint32_t& pixel = bits[static_cast<std::size_t>(py) * width + px];
        if (ca == 255)
        {
            pixel = 0xFF000000u | (q[0] << 16) | (q[1] << 8) | q[2];
            return;
        }
        std::uint32_t out = 0xFF000000u;
        for (int i = 0; i < 3; ++i)
        {
            const int shift = 16 - 8 * i;
            const std::uint32_t d = (pixel >> shift) & 0xFF;
            out |= SaturateChannel(q[i] + ((d * (256 - ca) + 127) >> 8)) << shift;
        }
        pixel = out;
    });
}

void MemoryImage::DrawLineAdditive(double x1, double y1, double x2, double y2, const Color* color)
{
    std::uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    const std::uint32_t ca = ColorOver::Clamp(color->mAlpha);
    // Weighted by alpha up front: red 200 at alpha 128 adds 200 * 128 / 255 = 100 to each pixel.
    const std::uint32_t k[3] = {ColorOver::Clamp(color->mRed) * ca / 255,
                                ColorOver::Clamp(color->mGreen) * ca / 255,
                                ColorOver::Clamp(color->mBlue) * ca / 255};
    const int width = mWidth;
    const int height = mHeight;
    WalkLine(x1, y1, x2, y2, false, [&](int px, int py) {
        if (px < 0 || py < 0 || px >= width || py >= height)
            return;
        std::uint32_t& pixel = bits[static_cast<std::size_t>(py) * width + px];
        std::uint32_t out = 0xFF000000u;
        for (int i = 0; i < 3; ++i)
        {
            const int shift = 16 - 8 * i;
            // The sum can reach 510, so it has to be brought back to 8 bits before the shift, or
            // the carry would spill into the next channel.
            out |= SaturateChannel(((pixel >> shift) & 0xFF) + k[i]) << shift;
        }
        pixel = out;
    });
}

void MemoryImage::DrawLineSmooth(double x1, double y1, double x2, double y2, const Color* color)
{
    std::uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    const std::uint32_t ca = ColorOver::Clamp(color->mAlpha);
    ColorOver over(*color);
    const int width = mWidth;
    const int height = mHeight;
    // Gives one pixel its share of the colour, weight being 0 to 255. Adding 1 to the alpha lets a
    // shift stand in for a division: alpha 127 and weight 255 give (128 * 255) >> 8 = 127.
    auto cover = [&](int px, int py, int weight) {
        if (px < 0 || py < 0 || px >= width || py >= height)
            return;
        const std::uint32_t w = static_cast<std::uint32_t>(weight) & 0xFF;
        over.Apply(bits[static_cast<std::size_t>(py) * width + px], ca == 255 ? w : ((ca + 1) * w) >> 8);
    };

    int xi1 = static_cast<int>(x1);
    int yi1 = static_cast<int>(y1);
    int xi2 = static_cast<int>(x2);
    int yi2 = static_cast<int>(y2);
    // Sorting by y lets both loops move down the image; dir then carries the horizontal direction.
    if (yi1 > yi2)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(xi1, xi2);
        std::swap(yi1, yi2);
    }
    int dxInt = xi2 - xi1;
    int dir = 1;
    double dxDouble = x2 - x1;
    if (dxInt < 0)
    {
        dxInt = -dxInt;
        dir = -1;
        dxDouble = -dxDouble;
    }
    const int dyInt = yi2 - yi1;
    // error is a 16-bit fraction of the position across the main direction, and its top 8 bits are
    // the share of the second pixel of a pair.
    int error = static_cast<int>(std::fabs(y1 - yi1) * std::fabs(x1 - xi1) * 65536);
    int fraction = (error >> 8) & 255;
    cover(xi1, yi1, 255 - fraction);

    int x = xi1;
    int y = yi1;
    if (dxInt >= dyInt)
    {
        const double run = std::fabs(dxDouble);
        const int step = run > 0 ? static_cast<int>((y2 - y1) / run * 65536) : 0;
        for (int i = 1; i < dxInt; ++i)
        {
            // From (0, 0) to (4, 2) step is 32768: x = 1 splits 127 to 128 between rows 0 and 1,
            // then x = 2 carries into row 1 with weights 255 and 0. The mask with 255 has already
            // dropped the carry, so fraction may be taken before error is cut back.
            error += step;
            fraction = (error >> 8) & 255;
            if (error >= 0x10000)
            {
                ++y;
                error &= 0xFFFF;
            }
            x += dir;
            cover(x, y, 255 - fraction);
            if (y < height - 1)
                cover(x, y + 1, fraction);
        }
    }
    else
    {
        const double rise = y2 - y1;
        // dxDouble can still be negative here when both x values truncate to the same column, such
        // as 3.9 and 3.2, hence the fabs.
        const int step = rise > 0 ? static_cast<int>(std::fabs(dxDouble) / rise * 65536) : 0;
        for (int i = 1; i < dyInt; ++i)
        {
            error += step;
            fraction = (error >> 8) & 255;
            if (error >= 0x10000)
            {
                x += dir;
                error &= 0xFFFF;
            }
            ++y;
            cover(x, y, 255 - fraction);
            if (x + dir >= 0 && x + dir < width)
                cover(x + dir, y, fraction);
        }
    }
    cover(xi2, yi2, 255 - fraction);
}

} // namespace Tesk
