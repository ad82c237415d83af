// A small painter for the director's pictures: shapes filled with a colour per pixel (gradients
// and shading come from the colour function), edges smoothed by 4 x 4 samples a pixel.
#pragma once

#include "ImageLib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace DirectorArt
{

struct Rgba
{
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 255;
};

inline Rgba Lerp(const Rgba& from, const Rgba& to, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// Lighter (k > 1) or darker (k < 1), alpha kept.
inline Rgba Shade(const Rgba& c, double k)
{
    return {std::clamp(c.r * k, 0.0, 255.0), std::clamp(c.g * k, 0.0, 255.0), std::clamp(c.b * k, 0.0, 255.0),
            c.a};
}

struct Pt
{
    double x;
    double y;
};

using Paint = std::function<Rgba(double, double)>;

class Canvas
{
public:
    Canvas(int width, int height) : mWidth(width), mHeight(height), mPixels(std::size_t(width) * height, 0u)
    {
    }

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const std::vector<std::uint32_t>& Pixels() const { return mPixels; }

    // Blends one colour over a pixel with the given coverage (0..1).
    void Blend(int x, int y, const Rgba& c, double coverage)
    {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return;
        std::uint32_t& p = mPixels[std::size_t(y) * mWidth + x];
        double sa = std::clamp(c.a / 255.0 * coverage, 0.0, 1.0);
        double da = (p >> 24) / 255.0;
        double oa = sa + da * (1 - sa);
        if (oa <= 0)
            return;
        auto mix = [&](double s, int shift) {
            double d = (p >> shift) & 0xFF;
            return static_cast<std::uint32_t>(std::clamp((s * sa + d * da * (1 - sa)) / oa, 0.0, 255.0) +
                                              0.5);
        };
        p = (static_cast<std::uint32_t>(oa * 255 + 0.5) << 24) | (mix(c.r, 16) << 16) | (mix(c.g, 8) << 8) |
            mix(c.b, 0);
    }

    // Fills every pixel of the box [x0, x1) x [y0, y1) that lies inside the shape. The shape test
    // runs 16 times a pixel, so it is taken as its own type and inlined.
    template <class InsideTest>
    void Fill(double x0, double y0, double x1, double y1, const InsideTest& inside, const Paint& paint)
    {
        int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
        int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        int ix1 = std::min(mWidth, static_cast<int>(std::ceil(x1)));
        int iy1 = std::min(mHeight, static_cast<int>(std::ceil(y1)));
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x)
            {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
                if (hits > 0)
                    Blend(x, y, paint(x + 0.5, y + 0.5), hits / 16.0);
            }
    }

    // The box's test is one test across and one down: a pixel's samples inside are those of its
    // column times those of its row, as Fill would count them one by one.
    void Rect(double x, double y, double w, double h, const Paint& paint)
    {
        int ix0 = std::max(0, static_cast<int>(std::floor(x)));
        int iy0 = std::max(0, static_cast<int>(std::floor(y)));
        int ix1 = std::min(mWidth, static_cast<int>(std::ceil(x + w)));
        int iy1 = std::min(mHeight, static_cast<int>(std::ceil(y + h)));
        auto samplesInside = [](int pixel, double from, double to) {
            int hits = 0;
            for (int s = 0; s < 4; ++s)
            {
                double p = pixel + (s + 0.5) / 4;
                hits += p >= from && p < to ? 1 : 0;
            }
            return hits;
        };
        std::vector<int> columns;
        for (int px = ix0; px < ix1; ++px)
            columns.push_back(samplesInside(px, x, x + w));
        for (int py = iy0; py < iy1; ++py)
        {
            const int rows = samplesInside(py, y, y + h);
            if (rows == 0)
                continue;
            for (int px = ix0; px < ix1; ++px)
                if (const int hits = rows * columns[std::size_t(px - ix0)]; hits > 0)
                    Blend(px, py, paint(px + 0.5, py + 0.5), hits / 16.0);
        }
    }

    void RoundRect(double x, double y, double w, double h, double radius, const Paint& paint)
    {
        Fill(
            x, y, x + w, y + h,
            [&](double px, double py) {
                double dx = std::max({x + radius - px, 0.0, px - (x + w - radius)});
                double dy = std::max({y + radius - py, 0.0, py - (y + h - radius)});
                return px >= x && px < x + w && py >= y && py < y + h && dx * dx + dy * dy <= radius * radius;
            },
            paint);
    }

    void Ellipse(double cx, double cy, double rx, double ry, const Paint& paint)
    {
        Fill(
            cx - rx, cy - ry, cx + rx, cy + ry,
            [&](double px, double py) {
                double dx = (px - cx) / rx;
                double dy = (py - cy) / ry;
                return dx * dx + dy * dy <= 1;
            },
            paint);
    }

    // The band between two ellipses around one centre.
    void Ring(double cx, double cy, double rx, double ry, double width, const Paint& paint)
    {
        Fill(
            cx - rx, cy - ry, cx + rx, cy + ry,
            [&](double px, double py) {
                double dx = (px - cx) / rx;
                double dy = (py - cy) / ry;
                double ix = (px - cx) / std::max(1.0, rx - width);
                double iy = (py - cy) / std::max(1.0, ry - width);
                return dx * dx + dy * dy <= 1 && ix * ix + iy * iy > 1;
            },
            paint);
    }

    void Polygon(const std::vector<Pt>& points, const Paint& paint)
    {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Pt& p : points)
        {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        Fill(
            x0, y0, x1, y1,
            [&](double px, double py) {
                bool in = false;
                for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
                    if ((points[i].y > py) != (points[j].y > py) &&
                        px < (points[j].x - points[i].x) * (py - points[i].y) / (points[j].y - points[i].y) +
                                 points[i].x)
                        in = !in;
                return in;
            },
            paint);
    }

    // A straight stroke of the given width with round ends.
    void Line(Pt a, Pt b, double width, const Paint& paint)
    {
        double r = width / 2;
        Fill(
            std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
            [&](double px, double py) {
                double dx = b.x - a.x;
                double dy = b.y - a.y;
                double len = dx * dx + dy * dy;
                double t = len > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len, 0.0, 1.0) : 0;
                double ex = a.x + t * dx - px;
                double ey = a.y + t * dy - py;
                return ex * ex + ey * ey <= r * r;
            },
            paint);
    }

private:
    int mWidth;
    int mHeight;
    std::vector<std::uint32_t> mPixels;
};

inline Paint Solid(const Rgba& c)
{
    return [c](double, double) { return c; };
}

// From top to bottom of the span [y0, y1].
inline Paint Vertical(const Rgba& top, const Rgba& bottom, double y0, double y1)
{
    return [=](double, double y) { return Lerp(top, bottom, (y - y0) / (y1 - y0)); };
}

inline Paint Horizontal(const Rgba& left, const Rgba& right, double x0, double x1)
{
    return [=](double x, double) { return Lerp(left, right, (x - x0) / (x1 - x0)); };
}

// A ball lit from the upper left: light at the highlight, the base colour, dark at the rim.
inline Paint Sphere(const Rgba& base, double cx, double cy, double r)
{
    return [=](double x, double y) {
        double d = std::hypot(x - (cx - r * 0.35), y - (cy - r * 0.35)) / (r * 1.6);
        return d < 0.35 ? Lerp(Shade(base, 1.6), base, d / 0.35)
                        : Lerp(base, Shade(base, 0.45), (d - 0.35) / 0.65);
    };
}

// Glow around a point, fading to nothing at radius r.
inline Paint Glow(const Rgba& c, double cx, double cy, double r)
{
    return [=](double x, double y) {
        double t = std::clamp(1 - std::hypot(x - cx, y - cy) / r, 0.0, 1.0);
        return Rgba{c.r, c.g, c.b, c.a * t * t};
    };
}

// Wood grain: stripes along x that wander, over a base colour.
inline Paint Wood(const Rgba& base, double seed)
{
    return [=](double x, double y) {
        double grain = std::sin(y * 0.21 + std::sin(x * 0.013 + seed) * 3 + seed) * 0.5 + 0.5;
        double fine = std::sin(y * 1.3 + x * 0.02 + seed * 2) * 0.5 + 0.5;
        return Shade(base, 0.82 + grain * 0.2 + fine * 0.06);
    };
}

// Deterministic noise in 0..1 for a pixel.
inline double Noise(int x, int y, unsigned seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Copies the part of a picture whose top-left corner is (x0, y0) onto the canvas; past the
// picture's edges its edge pixels repeat.
inline void CutFrom(Canvas& c, const Canvas& from, double x0, double y0)
{
    const int left = static_cast<int>(x0);
    const int top = static_cast<int>(y0);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
        {
            const int fx = std::clamp(left + x, 0, from.Width() - 1);
            const int fy = std::clamp(top + y, 0, from.Height() - 1);
            const std::uint32_t p = from.Pixels()[std::size_t(fy) * from.Width() + fx];
            c.Blend(x, y,
                    {double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF), double(p >> 24)},
                    1.0);
        }
}

// Lays a painted piece on the canvas with its centre at (x, y), where a scene draws the object.
inline void Place(Canvas& c, const Canvas& piece, double x, double y)
{
    const int left = static_cast<int>(x - piece.Width() / 2.0);
    const int top = static_cast<int>(y - piece.Height() / 2.0);
    for (int py = 0; py < piece.Height(); ++py)
        for (int px = 0; px < piece.Width(); ++px)
        {
            const std::uint32_t p = piece.Pixels()[std::size_t(py) * piece.Width() + px];
            c.Blend(left + px, top + py,
                    {double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF), double(p >> 24)},
                    1.0);
        }
}

// The picture turned about its centre by the angle (degrees, a positive angle lifts its right
// side), on a canvas of the given size with the same centre; pixels sampled bilinearly.
inline Canvas Turned(const Canvas& from, double degrees, int width, int height)
{
    Canvas out(width, height);
    const double a = degrees * M_PI / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double fx0 = from.Width() / 2.0;
    const double fy0 = from.Height() / 2.0;
    auto channel = [&](int x, int y, int shift) {
        if (x < 0 || y < 0 || x >= from.Width() || y >= from.Height())
            return 0.0;
        const std::uint32_t p = from.Pixels()[std::size_t(y) * from.Width() + x];
        const double alpha = (p >> 24) / 255.0;
        return shift == 24 ? alpha : ((p >> shift) & 0xFF) * alpha;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const double ex = x + 0.5 - width / 2.0;
            const double ey = y + 0.5 - height / 2.0;
            const double sx = ex * c - ey * s + fx0 - 0.5;
            const double sy = ex * s + ey * c + fy0 - 0.5;
            const int ix = static_cast<int>(std::floor(sx));
            const int iy = static_cast<int>(std::floor(sy));
            const double tx = sx - ix;
            const double ty = sy - iy;
            double mixed[4] = {};
            const int shifts[4] = {16, 8, 0, 24};
            for (int k = 0; k < 4; ++k)
                mixed[k] =
                    (channel(ix, iy, shifts[k]) * (1 - tx) + channel(ix + 1, iy, shifts[k]) * tx) * (1 - ty) +
                    (channel(ix, iy + 1, shifts[k]) * (1 - tx) + channel(ix + 1, iy + 1, shifts[k]) * tx) *
                        ty;
            if (mixed[3] <= 0)
                continue;
            out.Blend(x, y, {mixed[0] / mixed[3], mixed[1] / mixed[3], mixed[2] / mixed[3], 255}, mixed[3]);
        }
    return out;
}

// Writes the canvas as a PNG file, making its folder; false when it cannot be written.
inline bool SavePng(const Canvas& canvas, const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The writer takes the pixels it is given.
    auto* bits = new std::uint32_t[canvas.Pixels().size()];
    std::copy(canvas.Pixels().begin(), canvas.Pixels().end(), bits);
    Tesk::ImageLib::Image out(canvas.Width(), canvas.Height(), bits);
    return Tesk::ImageLib::WritePNG(path, &out);
}

} // namespace DirectorArt
