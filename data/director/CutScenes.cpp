#include "CutScenes.h"

#include "Scenery.h"

#include <cmath>

namespace DirectorArt
{

namespace
{

constexpr int kWidth = 640;
constexpr int kHeight = 400;

// A gradient sky with soft bands of cloud and, high up, a few stars.
Canvas Sky(const Rgba& top, const Rgba& horizon, const Rgba& cloud, double stars)
{
    Canvas c(kWidth, kHeight);
    c.Rect(0, 0, kWidth, kHeight, [&](double x, double y) {
        Rgba sky = Lerp(top, horizon, y / 300);
        if (y < 160 && Noise(int(x), int(y), 3) > 1 - stars)
            sky = Lerp(sky, kMoon, 0.7 * (1 - y / 160));
        return sky;
    });
    for (int band = 0; band < 6; ++band)
    {
        const double cx = 60 + 110.0 * band + 40 * std::sin(band * 2.3);
        const double cy = 60 + 30.0 * (band % 3);
        const double rx = 90 + 20.0 * (band % 2), ry = 10 + 3.0 * (band % 3);
        c.Ellipse(cx, cy, rx, ry, [=](double x, double y) {
            const double d = std::min(1.0, std::hypot((x - cx) / rx, (y - cy) / ry));
            return Rgba{cloud.r, cloud.g, cloud.b, cloud.a * (1 - d * d)};
        });
    }
    return c;
}

// A rolling line of hills: its top at x.
double Hill(double x, double base, double swell, double phase)
{
    return base - swell * (0.6 * std::sin(x * 0.009 + phase) + 0.4 * std::sin(x * 0.023 + phase * 2.1));
}

// The manor on its hill at dusk: the long hall with its steep roof and chimneys, the tower with
// its spire, lit windows with their glazing bars, the door lamp and the trees beside it.
Canvas IntroLand()
{
    Canvas c(kWidth, kHeight);
    c.Fill(
        0, 200, kWidth, kHeight, [](double x, double y) { return y > Hill(x, 290, 14, 0.7); },
        Vertical({92, 66, 98}, {60, 46, 76}, 250, 330));
    c.Fill(
        0, 240, kWidth, kHeight, [](double x, double y) { return y > Hill(x, 318, 10, 2.2); },
        Vertical({60, 50, 70}, {40, 34, 50}, 290, 360));
    const Rgba wall{26, 22, 34};
    const Rgba roof{18, 16, 26};
    c.Rect(70, 214, 200, 130, Vertical(Shade(wall, 1.3), wall, 214, 344));
    c.Polygon({{58, 216}, {170, 150}, {282, 216}}, Vertical(Shade(roof, 1.4), roof, 150, 216));
    for (double x : {110.0, 230.0})
        c.Rect(x, 150, 14, 44, Solid(roof));
    c.Rect(200, 130, 50, 214, Vertical(Shade(wall, 1.2), wall, 130, 344));
    c.Polygon({{194, 132}, {225, 70}, {256, 132}}, Vertical(Shade(roof, 1.5), roof, 70, 132));
    c.Line({225, 72}, {225, 56}, 2, Solid(roof));
    const Rgba lamp{250, 206, 124};
    const struct
    {
        double x, y, w, h;
    } windows[] = {{88, 236, 16, 24},  {124, 236, 16, 24}, {160, 236, 16, 24}, {88, 284, 16, 24},
                   {124, 284, 16, 24}, {214, 160, 14, 22}, {214, 210, 14, 22}, {214, 262, 14, 22}};
    for (const auto& w : windows)
    {
        const double cx = w.x + w.w / 2, cy = w.y + w.h / 2;
        c.Ellipse(cx, cy, w.w * 1.8, w.h * 1.3, Glow({250, 190, 100, 70}, cx, cy, w.w * 1.8));
        c.Rect(w.x, w.y, w.w, w.h, Vertical(lamp, Shade(lamp, 0.75), w.y, w.y + w.h));
        c.Rect(cx - 1, w.y, 2, w.h, Solid(wall));
        c.Rect(w.x, cy - 1, w.w, 2, Solid(wall));
    }
    c.RoundRect(150, 300, 26, 44, 12, Solid({90, 60, 40}));
    c.Ellipse(163, 296, 16, 16, Glow({255, 210, 130, 180}, 163, 296, 16));
    // Poplars beside the house and a tree in front on the right.
    for (double x : {40.0, 300.0})
        c.Ellipse(x, 270, 14, 60, Sphere({30, 40, 36}, x - 4, 250, 40));
    c.Ellipse(520, 300, 70, 60, Sphere({26, 34, 32}, 500, 280, 80));
    c.Rect(512, 330, 14, 60, Solid({24, 20, 18}));
    // The near ground and a path up to the door.
    c.Fill(
        0, 320, kWidth, kHeight, [](double x, double y) { return y > Hill(x, 362, 8, 4.1); },
        Vertical({34, 40, 34}, {18, 22, 20}, 340, 400));
    c.Polygon({{150, 344}, {176, 344}, {260, 400}, {180, 400}}, Solid({70, 60, 56}));
    return c;
}

// The garden gate at dawn in the rain: hedges either side, stone posts with their caps, the
// wrought-iron gate, and in front of it the gardener sheltering Lady Ardith under his cloak.
Canvas EndingGarden()
{
    Canvas c(kWidth, kHeight);
    c.Rect(0, 300, kWidth, 100, Vertical({40, 60, 44}, {20, 30, 24}, 300, 400));
    c.Polygon({{250, 300}, {390, 300}, {470, 400}, {170, 400}}, Solid({96, 86, 80}));
    for (double left : {0.0, 432.0})
        c.RoundRect(left, 232, 208, 90, 24, [left](double x, double y) {
            return Shade(Rgba{40, 84, 50}, 0.7 + Noise(int(x) / 3, int(y) / 3, 17) * 0.4 - (y - 232) / 300);
        });
    const Rgba stone{122, 114, 122};
    for (double x : {200.0, 420.0})
    {
        c.Rect(x, 120, 24, 190, Horizontal(Shade(stone, 1.2), Shade(stone, 0.6), x, x + 24));
        c.Rect(x - 6, 112, 36, 12, Solid(Shade(stone, 1.1)));
        c.Ellipse(x + 12, 104, 12, 10, Sphere(stone, x + 8, 100, 12));
    }
    const Rgba iron{30, 30, 38};
    c.Rect(224, 146, 196, 8, Solid(iron));
    c.Rect(224, 290, 196, 6, Solid(iron));
    for (double x = 236; x < 420; x += 16)
    {
        c.Rect(x, 140, 4, 156, Solid(iron));
        c.Polygon({{x - 3, 142}, {x + 2, 130}, {x + 7, 142}}, Solid(iron));
    }
    c.Ring(322, 150, 40, 26, 4, Solid(iron));
    // The gardener in his broad hat and cloak, the lady under it beside him.
    const Rgba cloak{58, 62, 86};
    c.Polygon({{280, 230}, {356, 222}, {384, 360}, {270, 364}}, Vertical(Shade(cloak, 1.3), cloak, 222, 364));
    c.Ellipse(300, 208, 14, 16, Sphere({222, 186, 150}, 296, 204, 16));
    c.Ellipse(300, 196, 30, 7, Solid({60, 46, 34}));
    c.RoundRect(288, 178, 24, 20, 6, Solid({60, 46, 34}));
    c.Polygon({{318, 250}, {352, 250}, {366, 362}, {310, 362}},
              Vertical({160, 70, 90}, {110, 46, 64}, 250, 362));
    c.Ellipse(336, 236, 12, 14, Sphere({238, 206, 178}, 332, 232, 14));
    c.Ellipse(338, 224, 15, 10, Solid({90, 54, 40}));
    c.Polygon({{282, 232}, {372, 222}, {360, 250}, {292, 256}}, Solid(Shade(cloak, 1.1)));
    // Rain across the whole picture.
    for (int drop = 0; drop < 140; ++drop)
    {
        const double x = kWidth * Noise(drop, 1, 71), y = kHeight * Noise(drop, 2, 71);
        c.Line({x, y}, {x - 4, y + 16}, 1.2, Solid({200, 210, 230, 90}));
    }
    return c;
}

} // namespace

bool PaintCutScenes(const std::string& folder)
{
    bool ok =
        SavePng(Sky({20, 24, 70}, {230, 120, 70}, {250, 160, 120, 90}, 0.003), folder + "/intro_sky.png");
    ok = SavePng(IntroLand(), folder + "/intro_land.png") && ok;
    ok =
        SavePng(Sky({40, 30, 70}, {230, 150, 110}, {250, 190, 170, 70}, 0.002), folder + "/ending_sky.png") &&
        ok;
    return SavePng(EndingGarden(), folder + "/ending_garden.png") && ok;
}

} // namespace DirectorArt
