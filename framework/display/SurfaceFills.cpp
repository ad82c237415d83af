/*
 * Writes one colour into a locked 16- or 32-bit surface, as rectangles, whole-pixel lines or
 * anti-aliased lines, going by the surface's channel masks. The public functions work out the
 * colour's packed amounts once, then hand a small paint functor to a walker, ForEachPixel for
 * rectangles and WalkLine for lines, which calls it with the old pixel and stores what it returns.
 * SmoothLine walks by itself because its weight changes from pixel to pixel. Apart from
 * SmoothLine's neighbour pixels, no coordinate is checked against the surface. A depth other than
 * 16 or 32 draws nothing.
 */
#include "SurfaceFills.h"

#include "Color.h"
#include "Rect.h"

#include <cmath>
#include <cstdlib>

namespace Tesk
{

namespace
{

using U32 = std::uint32_t;

U32 Channel(const Color& c, int index)
{
    return static_cast<U32>(index == 0 ? c.mRed : (index == 1 ? c.mGreen : c.mBlue));
}

// The bounds and the paint's values are held apart from the pixels, which a 32-bit row might
// otherwise alias: the compiler may then take the row in vector steps.
template <typename Pixel, typename Paint> void FillRows(const SurfaceTarget& t, const Rect& r, Paint paint)
{
    const int left = r.mX;
    const int right = r.mX + r.mWidth;
    const int bottom = r.mY + r.mHeight;
    for (int y = r.mY; y < bottom; ++y)
    {
        Pixel* row = PixelRow<Pixel>(t, y);
        for (int x = left; x < right; ++x)
            row[x] = static_cast<Pixel>(paint(row[x]));
    }
}

template <typename Paint> void ForEachPixel(const SurfaceTarget& t, const Rect& r, Paint paint)
{
    if (t.depth == 16)
        FillRows<std::uint16_t>(t, r, paint);
    else if (t.depth == 32)
        FillRows<std::uint32_t>(t, r, paint);
}

// The per-channel amounts of an additive colour: channel x alpha / 255 at the channel's depth.
struct AdditiveColour
{
    AddTables add;
    U32 k[3];
    U32 m[3];
    int s[3];

    AdditiveColour(const SurfaceTarget& t, const Color& c)
        : add(t), k{}, m{t.mask[0], t.mask[1], t.mask[2]}, s{t.shift[0], t.shift[1], t.shift[2]}
    {
        // The alpha is multiplied in once here: red 200 at alpha 128 gives 200 * 128 / 255 = 100,
        // and for a 5-bit channel 100 >> 3 = 12.
        for (int i = 0; i < 3; ++i)
            k[i] = static_cast<U32>(c.mAlpha * static_cast<int>(Channel(c, i)) / 255) >> (8 - t.bits[i]);
    }
    U32 operator()(U32 d) const
    {
        // A sum can reach twice the channel's maximum, such as 31 + 31 = 62 for 5 bits; Add
        // saturates it and packs the pixel.
        return add.Add(k[0] + ((d & m[0]) >> s[0]), k[1] + ((d & m[1]) >> s[1]), k[2] + ((d & m[2]) >> s[2]));
    }
};

void PlotPixel(const SurfaceTarget& t, int x, int y, const auto& paint)
{
    if (t.depth == 16)
    {
        std::uint16_t& p = PixelRow<std::uint16_t>(t, y)[x];
        p = static_cast<std::uint16_t>(paint(p));
    }
    else if (t.depth == 32)
    {
        U32& p = PixelRow<U32>(t, y)[x];
        p = paint(p);
    }
}

// The line walk: one pixel per step along the longer axis, both whole ends included.
// `plainDecision` starts the decision without the start's fraction along the minor axis.
void WalkLine(const SurfaceTarget& t, double x1, double y1, double x2, double y2, bool plainDecision,
              const auto& paint)
{
    const bool xMajor = std::fabs(x2 - x1) > std::fabs(y2 - y1);
    double startMajor = xMajor ? x1 : y1, startMinor = xMajor ? y1 : x1;
    double endMajor = xMajor ? x2 : y2, endMinor = xMajor ? y2 : x2;
    // Walking towards the larger major coordinate leaves only the minor axis with a direction to
    // choose.
    if (endMajor < startMajor)
    {
        std::swap(startMajor, endMajor);
        std::swap(startMinor, endMinor);
    }
    const int minorStep = endMinor - startMinor >= 0 ? 1 : -1;
    const double a = std::fabs(endMajor - startMajor);
    const double b = std::fabs(endMinor - startMinor);
    // With whole ends this is the midpoint walk: (0,0) to (4,2) has a = 4 and b = 2, increments 4
    // and -4 and a first decision of 0, and plots (0,0), (1,0), (2,1), (3,1), (4,2).
    const int inc1 = static_cast<int>(2 * b);
    const int inc2 = static_cast<int>(2 * (b - a));
    const int firstMinor = static_cast<int>(startMinor);
    int decision = plainDecision
                       ? static_cast<int>(2 * b - a)
                       : static_cast<int>((startMinor - firstMinor) * inc1 + static_cast<int>(2 * b - a));
    const double lowMinor = std::fmin(startMinor, endMinor), highMinor = std::fmax(startMinor, endMinor);
    int major = static_cast<int>(startMajor);
    int minor = firstMinor;
    const auto plot = [&] {
        if (xMajor)
            PlotPixel(t, major, minor, paint);
        else
            PlotPixel(t, minor, major, paint);
    };
    plot();
    while (major + 1 <= endMajor)
    {
        ++major;
        if (decision < 1)
        {
            decision += inc1;
        }
        else
        {
            minor += minorStep;
            // A side step that leaves the span of the exact ends stops the line without plotting:
            // going from minor 2.7 down to 0.3, the step to 0 is already below 0.3.
            if (minor < lowMinor || minor > highMinor || major < startMajor || major > endMajor)
                return;
            decision += inc2;
        }
        plot();
    }
}

} // namespace

void NormalFill(const SurfaceTarget& t, const Rect& rect, const Color& c)
{
    const U32 a = static_cast<U32>(c.mAlpha);
    const U32* m = t.mask;
    if (a == 255)
    {
        U32 packed = 0;
        // In 16 bits the plus one keeps full channels full: 256 * 0xF800 >> 8 is 0xF800, while 255
        // would leave 0xF000 after the mask.
        for (int i = 0; i < 3; ++i)
            packed |= ((t.depth == 16 ? Channel(c, i) + 1 : Channel(c, i)) * m[i] >> 8) & m[i];
        ForEachPixel(t, rect, [packed](U32) { return packed; });
        return;
    }
    // The 16-bit form rounds its premultiplication with 128 and its blend with the mask itself;
    // the 32-bit form with 127 and not at all.
    const U32 round = t.depth == 16 ? 128 : 127;
    U32 packed = 0;
    for (int i = 0; i < 3; ++i)
        packed += ((((a * Channel(c, i) + round) >> 8) + 1) * m[i] >> 8) & m[i];
    // Counting to 256 lets a shift do the division; at alpha 0 the old channels come back whole
    // and packed is 0.
    const U32 inv = 256 - a;
    const U32 m0 = m[0], m1 = m[1], m2 = m[2];
    if (t.depth == 16)
        ForEachPixel(t, rect, [=](U32 d) {
            return packed + ((((d & m0) * inv + m0) >> 8) & m0) + ((((d & m1) * inv + m1) >> 8) & m1) +
                   ((((d & m2) * inv + m2) >> 8) & m2);
        });
    else
        ForEachPixel(t, rect, [=](U32 d) {
            return packed + (((d & m0) * inv >> 8) & m0) + (((d & m1) * inv >> 8) & m1) +
                   (((d & m2) * inv >> 8) & m2);
        });
}

void AdditiveFill(const SurfaceTarget& t, const Rect& rect, const Color& c)
{
    ForEachPixel(t, rect, AdditiveColour(t, c));
}

void NormalLine(const SurfaceTarget& t, double x1, double y1, double x2, double y2, const Color& c)
{
    if (!t.Drawable())
        return;
    const U32 a = static_cast<U32>(c.mAlpha);
    const U32* m = t.mask;
    if (a == 255)
    {
        U32 packed = 0;
        // Half the mask is added before the shift, unlike in NormalFill, so a line may differ by a
        // step from a fill of the same colour.
        for (int i = 0; i < 3; ++i)
            packed |= ((m[i] * Channel(c, i) + (m[i] >> 1)) >> 8) & m[i];
        WalkLine(t, x1, y1, x2, y2, false, [packed](U32) { return packed; });
        return;
    }
    U32 packed = 0;
    for (int i = 0; i < 3; ++i)
        packed += ((m[i] * ((a * Channel(c, i) + 128) >> 8) + (m[i] >> 1)) >> 8) & m[i];
    const U32 inv = 256 - a;
    WalkLine(t, x1, y1, x2, y2, false, [=](U32 d) {
        U32 out = packed;
        for (int i = 0; i < 3; ++i)
            out += (((d & m[i]) * inv + (m[i] >> 1)) >> 8) & m[i];
        return out;
    });
}

void AdditiveLine(const SurfaceTarget& t, double x1, double y1, double x2, double y2, const Color& c)
{
    if (!t.Drawable())
        return;
    // The 32-bit additive line starts its decision without the start's fraction.
    WalkLine(t, x1, y1, x2, y2, t.depth == 32, AdditiveColour(t, c));
}

void SmoothLine(const SurfaceTarget& t, double x1, double y1, double x2, double y2, const Color& c,
                int height)
{
    const U32 spread = t.depth == 16 ? SpreadMaskOf(t.GreenMask()) : 0;
    // The 16-bit blend needs a spread mask for the surface's green channel; without one nothing is
    // drawn.
    if (t.depth != 32 && spread == 0)
        return;
    int ax = static_cast<int>(x1), ay = static_cast<int>(y1), bx = static_cast<int>(x2),
        by = static_cast<int>(y2);
    // Sorted by y, so that y only grows and x alone may run either way. The exact ends swap along
    // with the cut ones because their fractions and differences are used below.
    if (by < ay)
    {
        std::swap(ax, bx);
        std::swap(ay, by);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int dx = bx - ax;
    const int dy = by - ay;
    double xDiff = x2 - x1;
    const double yDiff = y2 - y1;
    int xStep = 1;
    if (dx < 0)
    {
        dx = -dx;
        xDiff = -xDiff;
        xStep = -1;
    }
    U32 packed = 0;
    for (int i = 0; i < 3; ++i)
        packed |= (t.mask[i] * Channel(c, i) >> 8) & t.mask[i];
    const U32 alpha = static_cast<U32>(c.mAlpha);
    const U32 spreadColour = Spread(packed, spread);
    const auto blend = [&](int x, int y, U32 w) {
        if (alpha < 255)
            w = (w * (alpha + 1)) >> 8;
        PlotPixel(t, x, y, [&](U32 d) -> U32 {
            // Red and blue share one multiplication, since the 8-bit gap between them takes the
            // low bits of red's product; green goes separately.
            if (t.depth == 32)
                return ((((d & 0xFF00FFu) * (256 - w) + (packed & 0xFF00FFu) * w) >> 8) & 0xFF00FFu) |
                       ((((d & 0xFF00u) * (256 - w) + (packed & 0xFF00u) * w) >> 8) & 0xFF00u);
            // The weights are cut to 5 bits, so that the products fit the gaps of the spread
            // layout: w = 200 gives 25 for the colour and 7 for the old pixel.
            const U32 colourPart = (((w >> 3) * spreadColour) >> 5) & spread;
            const U32 destPart = ((Spread(d, spread) * ((256 - w) >> 3)) >> 5) & spread;
            return (Fold(colourPart) + Fold(destPart)) & 0xFFFFu;
        });
    };
    // The low 16 bits of acc say how far the line has moved towards the neighbour pixel: 0x4000
    // gives 191 to the near pixel and leaves 64 for the neighbour.
    const auto weight = [](U32 acc) { return 255 - ((acc >> 8) & 0xFF); };
    U32 acc = static_cast<U32>(std::lround(std::fabs(x1 - ax) * std::fabs(y1 - ay) * 65536.0));
    blend(ax, ay, weight(acc));
    if (dx != 0 || dy != 0)
    {
        int x = ax, y = ay;
        if (dx < dy)
        {
            // dy is at least 1 here, so yDiff is above zero. The loop makes one step less than dy
            // because both ends are blended outside it.
            const U32 step = static_cast<U32>(std::lround(std::fabs(xDiff) / yDiff * 65536.0));
            for (int i = 0; i < dy - 1; ++i)
            {
                acc += step;
                if (acc > 0xFFFF)
                {
                    acc &= 0xFFFF;
                    x += xStep;
                }
                ++y;
                const U32 w = weight(acc);
                blend(x, y, w);
                // The neighbour lies on the side the line moves to and takes the rest of the
                // weight; it is dropped where it would leave the row's pitch.
                if (x < t.pitchPixels - 1 && x + xStep >= 0)
                    blend(x + xStep, y, 255 - w);
            }
        }
        else
        {
            // dx is at least 1 here, so xDiff is not zero. From (0,0) to (4,2) the step is 32768:
            // column 1 gives 127 to row 0 and 128 to row 1, then column 2 carries into row 1 with
            // weight 255.
            const U32 step = static_cast<U32>(std::lround(yDiff / std::fabs(xDiff) * 65536.0));
            for (int i = 0; i < dx - 1; ++i)
            {
                acc += step;
                if (acc > 0xFFFF)
                {
                    acc &= 0xFFFF;
                    ++y;
                }
                x += xStep;
                const U32 w = weight(acc);
                blend(x, y, w);
                if (y < height - 1)
                    blend(x, y + 1, 255 - w);
            }
        }
    }
    blend(bx, by, weight(acc));
}

} // namespace Tesk
