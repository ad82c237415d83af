// The demo game's palette and the pieces of scenery its pictures share.
#pragma once

#include "Canvas.h"

#include <cmath>

namespace DirectorArt
{

// One palette throughout: moonlit plum and indigo walls, dark oak, brass, candle amber.
inline const Rgba kPlumTop{46, 28, 58};
inline const Rgba kPlumBottom{86, 52, 84};
inline const Rgba kOak{104, 66, 38};
inline const Rgba kDarkOak{58, 36, 22};
inline const Rgba kBrass{206, 164, 84};
inline const Rgba kAmber{255, 196, 104};
inline const Rgba kNight{18, 24, 52};
inline const Rgba kMoon{236, 232, 206};
inline const Rgba kIvory{238, 226, 196};
inline const Rgba kInk{30, 24, 40};

// A plum wall with a damask of faint diamonds.
inline void Wallpaper(Canvas& c, double top, double bottom)
{
    c.Rect(0, top, c.Width(), bottom - top, [&](double x, double y) {
        Rgba base = Lerp(kPlumTop, kPlumBottom, (y - top) / (bottom - top));
        // A damask of faint diamonds.
        double u = std::fmod(x + 1000, 64) - 32;
        double v = std::fmod(y + 1000, 80) - 40;
        bool motif = std::abs(u) / 32 + std::abs(v) / 40 < 0.45 && std::abs(u) / 32 + std::abs(v) / 40 > 0.3;
        return motif ? Shade(base, 1.18) : base;
    });
}

inline void Vignette(Canvas& c, double strength)
{
    double cx = c.Width() / 2.0;
    double cy = c.Height() / 2.0;
    double r = std::hypot(cx, cy);
    c.Rect(0, 0, c.Width(), c.Height(), [&](double x, double y) {
        double t = std::hypot(x - cx, y - cy) / r;
        return Rgba{0, 0, 0, 255 * strength * std::clamp((t - 0.55) / 0.45, 0.0, 1.0)};
    });
}

// A pool of warm light from a candle or lamp.
inline void WarmLight(Canvas& c, double x, double y, double r, double alpha)
{
    c.Ellipse(x, y, r, r, Glow({255, 200, 120, alpha}, x, y, r));
}

// A wall of dressed stone blocks in the lamp's light.
inline void StoneWall(Canvas& c, const Rgba& stone, unsigned seed)
{
    c.Rect(0, 0, c.Width(), c.Height(), [&](double x, double y) {
        const int row = static_cast<int>(y / 60);
        const double bx = std::fmod(x + (row % 2) * 55, 110);
        const double by = std::fmod(y, 60);
        const bool mortar = bx < 4 || by < 4;
        const double n = Noise(int(x) / 3, int(y) / 3, seed) * 0.25 + Noise(int(x / 110), row, seed) * 0.2;
        return mortar ? Shade(stone, 0.45) : Shade(stone, 0.75 + n);
    });
}

} // namespace DirectorArt
