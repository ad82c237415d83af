// The device's line walk places each pixel where the division at every step puts it: lines whose
// stepped coordinate runs clear of pixel edges, lines that land on edges exactly or within a hair
// (the near misses the division must decide), clipped lines, lines from far outside, lines too
// large to step, and lines of no length or with ends that are not numbers.
#include "DeviceLineWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

using Tesk::DeviceLinePixel;
using Tesk::DeviceLineWalk;
using Tesk::Rect;
using Tesk::TriVertex;

namespace
{

using Pixel = std::tuple<int, int, double>;

// Every step divided: the pixels as the device placed them before it stepped.
std::vector<Pixel> Divided(const TriVertex& a, const TriVertex& b, const Rect& clip)
{
    std::vector<Pixel> pixels;
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const bool alongX = std::fabs(dx) >= std::fabs(dy);
    const double start = alongX ? a.x : a.y;
    const double length = alongX ? dx : dy;
    if (length == 0.0 || !std::isfinite(length) || !std::isfinite(start))
        return pixels;
    const double step = length > 0 ? 1.0 : -1.0;
    const double first = length > 0 ? std::ceil(start) : std::floor(start);
    const double span = std::fabs(length);
    const double clipLow = alongX ? clip.mX : clip.mY;
    const double clipHigh = clipLow + (alongX ? clip.mWidth : clip.mHeight);
    for (double major = first; std::fabs(major - start) < span; major += step)
    {
        if (major < clipLow || major >= clipHigh)
        {
            if ((step > 0 && major >= clipHigh) || (step < 0 && major < clipLow))
                break;
            continue;
        }
        const double t = (major - start) / length;
        const double minor = std::floor((alongX ? a.y + t * dy : a.x + t * dx) + 0.5);
        const int x = static_cast<int>(alongX ? major : minor);
        const int y = static_cast<int>(alongX ? minor : major);
        if (x < clip.mX || y < clip.mY || x >= clip.mX + clip.mWidth || y >= clip.mY + clip.mHeight)
            continue;
        pixels.emplace_back(x, y, t);
    }
    return pixels;
}

std::vector<Pixel> Walked(const TriVertex& a, const TriVertex& b, const Rect& clip, bool withT)
{
    std::vector<Pixel> pixels;
    DeviceLineWalk walk(a, b, clip, withT);
    DeviceLinePixel batch[5];
    for (int n = walk.Next(batch, 5); n > 0; n = walk.Next(batch, 5))
        for (int i = 0; i < n; ++i)
            pixels.emplace_back(batch[i].x, batch[i].y, withT ? batch[i].t : 0.0);
    return pixels;
}

void ExpectSame(const TriVertex& a, const TriVertex& b, const Rect& clip)
{
    SCOPED_TRACE(testing::Message() << "(" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")");
    const std::vector<Pixel> divided = Divided(a, b, clip);
    EXPECT_EQ(Walked(a, b, clip, true), divided);
    std::vector<Pixel> placed = divided;
    for (Pixel& p : placed)
        std::get<2>(p) = 0.0;
    EXPECT_EQ(Walked(a, b, clip, false), placed);
}

TriVertex At(float x, float y)
{
    return TriVertex{x, y, 0, 0, 0xFFFFFFFF};
}

const Rect kClip(0, 0, 1280, 800);

} // namespace

TEST(DeviceLineWalk, PlacesThePixelsTheDivisionPlaces)
{
    const float lines[][4] = {
        // Rain streaks: 20 across, 70 down, from whole pixels.
        {100, 50, 120, 120},
        {-30, -40, -10, 30},
        {1270, 760, 1290, 830},
        // Edges met exactly at every other step, or on every step.
        {0, 0, 10, 5},
        {3, 7, 13, 2},
        {0.5f, 0.5f, 40.5f, 20.5f},
        {10, 10, 10.5f, 30},
        {5, 5, 35, 35},
        {35, 35, 5, 5},
        // Steps of thirds and sevenths, whose sums stop a hair from an edge.
        {0, 0, 30, 10},
        {0, 0.5f, 21, 3.5f},
        {1, 1.5f, 71, 11.5f},
        {0.1f, 0.3f, 700.7f, 233.9f},
        {78, 57.5f, 373, -1.5f},
        {146, 132, 414, -26},
        {161, 56, 419, -97},
        {114, 27.5f, 192, -11.5f},
        // Every direction, fractional ends.
        {600.25f, 400.75f, 10.5f, 390.125f},
        {600.25f, 400.75f, 590.5f, 10.125f},
        {12.9f, 700.1f, 13.2f, 3.3f},
        // Beyond the clip at either end, and wholly outside.
        {-5000, 100, 5000, 300},
        {640, -9000, 700, 9000},
        {-100, -100, -10, -50},
        // Too large to step, from far outside.
        {-3e6f, 10, 3e6f, 700},
        {100, 2e6f, 300, -2e6f},
        // A point, and ends that are not numbers.
        {5, 5, 5, 5},
        {5.2f, 5, 5.2f, 5},
        {INFINITY, 5, 5, 5},
        {5, 5, 5, NAN},
        {NAN, NAN, 1, 1},
    };
    for (const auto& l : lines)
    {
        ExpectSame(At(l[0], l[1]), At(l[2], l[3]), kClip);
        ExpectSame(At(l[0], l[1]), At(l[2], l[3]), Rect(7, 3, 50, 40));
    }
}

TEST(DeviceLineWalk, PlacesThePixelsTheDivisionPlacesForScatteredLines)
{
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int i = 0; i < 3000; ++i)
    {
        // Whole, half, quarter and free coordinates, as draws by rectangles, centres and
        // transforms give them.
        auto coordinate = [&](int range) {
            const float whole = static_cast<float>(static_cast<int>(next() % (2 * range)) - range / 2);
            switch (next() % 4)
            {
            case 0:
                return whole;
            case 1:
                return whole + 0.5f;
            case 2:
                return whole + 0.25f * static_cast<float>(next() % 4);
            default:
                return whole + static_cast<float>(next() % 1000) / 1000.0f;
            }
        };
        const int range = i % 3 == 0 ? 60 : 1500;
        ExpectSame(At(coordinate(range), coordinate(range)), At(coordinate(range), coordinate(range)), kClip);
        if (HasFailure())
            return;
    }
}
