#include "ParlourCloseUps.h"

#include "Scenery.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace DirectorArt
{

namespace
{

constexpr double kPi = 3.14159265358979;
const Rgba kIron{70, 72, 80};
const Rgba kTerracotta{176, 92, 58};
const Rgba kGilt{214, 176, 92};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The number after the last character that is not a digit ("GEAR_BIG_3" is 3), -1 when none.
int TrailingNumber(const std::string& name)
{
    std::size_t at = name.size();
    while (at > 0 && std::isdigit(static_cast<unsigned char>(name[at - 1])))
        --at;
    return at == name.size() ? -1 : std::stoi(name.substr(at));
}

// Engraved numerals: each digit a few strokes in a unit box (x right, y down).
std::vector<std::vector<Pt>> NumeralStrokes(int digit)
{
    auto arc = [](double cx, double cy, double rx, double ry, double from, double to) {
        std::vector<Pt> points;
        for (int k = 0; k <= 12; ++k)
        {
            const double a = (from + (to - from) * k / 12.0) * kPi / 180;
            points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        return points;
    };
    switch (digit)
    {
    case 0:
        return {arc(0.5, 0.5, 0.32, 0.45, 0, 360)};
    case 1:
        return {{{0.32, 0.25}, {0.55, 0.05}, {0.55, 0.95}}, {{0.32, 0.95}, {0.78, 0.95}}};
    case 2: {
        std::vector<Pt> top = arc(0.5, 0.3, 0.3, 0.25, 200, 390);
        top.push_back({0.2, 0.95});
        top.push_back({0.82, 0.95});
        return {top};
    }
    case 3:
        return {arc(0.48, 0.28, 0.28, 0.23, 200, 450), arc(0.48, 0.72, 0.32, 0.23, 270, 520)};
    case 4:
        return {{{0.68, 0.95}, {0.68, 0.05}, {0.16, 0.68}, {0.86, 0.68}}};
    case 5: {
        std::vector<Pt> bowl = arc(0.47, 0.66, 0.33, 0.29, 200, 500);
        bowl.insert(bowl.begin(), {{0.8, 0.05}, {0.28, 0.05}, {0.22, 0.45}});
        return {bowl};
    }
    case 6: {
        std::vector<Pt> stroke = {{0.72, 0.08}, {0.34, 0.4}};
        const std::vector<Pt> loop = arc(0.5, 0.68, 0.3, 0.27, 180, 540);
        stroke.insert(stroke.end(), loop.begin(), loop.end());
        return {stroke};
    }
    case 7:
        return {{{0.18, 0.05}, {0.82, 0.05}, {0.4, 0.95}}};
    case 8:
        return {arc(0.5, 0.27, 0.25, 0.22, 0, 360), arc(0.5, 0.72, 0.31, 0.24, 0, 360)};
    default: {
        std::vector<Pt> stroke = arc(0.5, 0.32, 0.3, 0.27, 0, 360);
        stroke.push_back({0.66, 0.62});
        stroke.push_back({0.3, 0.95});
        return {stroke};
    }
    }
}

void Numeral(Canvas& c, double x, double y, double w, double h, int digit, double stroke, const Rgba& ink)
{
    for (const std::vector<Pt>& line : NumeralStrokes(digit))
        for (std::size_t k = 1; k < line.size(); ++k)
            c.Line({x + line[k - 1].x * w, y + line[k - 1].y * h}, {x + line[k].x * w, y + line[k].y * h},
                   stroke, Solid(ink));
}

// A brass screw head with its slot.
void Screw(Canvas& c, double x, double y, double r)
{
    c.Ellipse(x, y, r, r, Sphere(kBrass, x, y, r));
    c.Line({x - r * 0.7, y + r * 0.3}, {x + r * 0.7, y - r * 0.3}, r * 0.35, Solid(Shade(kBrass, 0.35)));
}

// An oak floor from `top` to the canvas's bottom, boards running away from the viewer.
void Floorboards(Canvas& c, double top)
{
    c.Rect(0, top, c.Width(), c.Height() - top, [=](double x, double y) {
        const double board = std::fmod(x + 4000, 160);
        const Rgba wood = Shade(kOak, 0.7 + 0.25 * (y - top) / (c.Height() - top));
        return board < 3 ? Shade(wood, 0.45) : Shade(wood, 0.9 + Noise(int(x / 160), int(y) / 7, 17) * 0.2);
    });
    c.Rect(0, top - 6, c.Width(), 8, Vertical(Shade(kDarkOak, 1.3), kDarkOak, top - 6, top + 2));
}

// Panelled oak below a wall, from `top` to `bottom`.
void Wainscot(Canvas& c, double top, double bottom)
{
    c.Rect(0, top, c.Width(), bottom - top, Wood(kDarkOak, 1.7));
    c.Rect(0, top, c.Width(), 10, Vertical(Shade(kOak, 1.4), kOak, top, top + 10));
    for (double x = 30; x + 160 < c.Width(); x += 200)
    {
        c.Rect(x, top + 26, 160, bottom - top - 46, Solid(Shade(kDarkOak, 0.7)));
        c.Rect(x + 4, top + 30, 152, bottom - top - 54, Wood(kOak, x));
    }
}

// A wall sconce: a brass arm and a lit candle, with its pool of light.
void Sconce(Canvas& c, double x, double y)
{
    c.RoundRect(x - 10, y + 20, 20, 44, 6, Vertical(Shade(kBrass, 1.2), Shade(kBrass, 0.5), y + 20, y + 64));
    c.Ellipse(x, y + 20, 22, 6, Sphere(kBrass, x, y + 18, 22));
    c.Rect(x - 6, y - 16, 12, 36, Vertical(kIvory, Shade(kIvory, 0.8), y - 16, y + 20));
    c.Ellipse(x, y - 26, 6, 12, Glow({255, 220, 140, 255}, x, y - 22, 12));
    WarmLight(c, x, y - 20, 300, 80);
}

// ---- the keypad: a locked door and the brass keypad beside it ----

void KeypadWall(Canvas& c)
{
    Wallpaper(c, 0, 700);
    Wainscot(c, 520, 700);
    Floorboards(c, 700);
    // The door's frame; the door itself lies in it, the open doorway a piece of its own.
    c.Rect(124, 76, 352, 630, Vertical(Shade(kOak, 1.2), kDarkOak, 76, 706));
    c.Rect(150, 100, 300, 600, Wood(kOak, 2.6));
    for (double x : {150.0, 225.0, 300.0, 375.0})
        c.Rect(x, 100, 3, 600, Solid(Shade(kDarkOak, 0.8)));
    for (double y : {170.0, 620.0})
    {
        c.Rect(150, y, 300, 22, Vertical(kIron, Shade(kIron, 0.5), y, y + 22));
        for (double x = 170; x < 450; x += 50)
            c.Ellipse(x, y + 11, 5, 5, Sphere(kIron, x - 1, y + 10, 5));
    }
    c.Ellipse(420, 420, 16, 16, Sphere(kBrass, 416, 416, 16));
    c.RoundRect(412, 440, 16, 40, 6, Vertical(Shade(kBrass, 0.8), Shade(kBrass, 0.4), 440, 480));
    // Beyond the keypad: a sconce and a small painting of the garden gate.
    Sconce(c, 1010, 180);
    c.RoundRect(900, 290, 220, 160, 6, Vertical(Shade(kGilt, 1.2), Shade(kGilt, 0.5), 290, 450));
    c.Rect(914, 304, 192, 132, Vertical(kNight, {60, 70, 90}, 304, 436));
    c.Rect(950, 370, 120, 66, Solid({34, 46, 36}));
    for (double x = 960; x < 1070; x += 14)
        c.Line({x, 436}, {x, 350}, 4, Solid({24, 22, 26}));
    c.Ellipse(1060, 330, 12, 12, Sphere(kMoon, 1060, 330, 12));
    WarmLight(c, 700, 300, 420, 50);
    Vignette(c, 0.55);
}

// The doorway once the code is right: candlelight in the room beyond, the door swung inward.
void OpenDoorway(Canvas& c)
{
    const double w = c.Width(), h = c.Height();
    c.Rect(0, 0, w, h, Vertical({54, 34, 30}, {20, 12, 12}, 0, h));
    c.Rect(0, h * 0.72, w, h * 0.28, Vertical(Shade(kOak, 0.6), Shade(kDarkOak, 0.5), h * 0.72, h));
    c.Ellipse(w * 0.62, h * 0.42, w * 0.7, h * 0.5, Glow({255, 200, 120, 150}, w * 0.62, h * 0.42, w * 0.7));
    c.Polygon({{w * 0.55, h}, {w * 0.72, h * 0.72}, {w * 0.9, h * 0.72}, {w, h}}, Solid({255, 210, 140, 60}));
    // The door's leaf, turned away into the room.
    c.Polygon({{0, 0}, {w * 0.22, h * 0.06}, {w * 0.22, h * 0.94}, {0, h}},
              Horizontal(Shade(kOak, 0.9), Shade(kDarkOak, 0.6), 0, w * 0.22));
}

// The plate the keys sit in: a well under each key shows the key pressed down in it.
void KeypadPlate(Canvas& c)
{
    const double w = c.Width(), h = c.Height();
    c.RoundRect(0, 0, w, h, 18, Vertical(Shade(kBrass, 1.25), Shade(kBrass, 0.45), 0, h));
    c.RoundRect(8, 8, w - 16, h - 16, 12, Sphere(kBrass, w * 0.35, h * 0.3, h));
    for (Pt corner : {Pt{20, 20}, Pt{w - 20, 20}, Pt{20, h - 20}, Pt{w - 20, h - 20}})
        Screw(c, corner.x, corner.y, 6);
    // Key centres, from the plate's corner: a 3 x 3 block with 0 under its middle.
    std::vector<Pt> wells;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            wells.push_back({60.0 + 60 * column, 60.0 + 60 * row});
    wells.push_back({120, 240});
    for (const Pt& well : wells)
    {
        c.RoundRect(well.x - 26, well.y - 26, 52, 52, 8,
                    Vertical({30, 22, 14}, Shade(kBrass, 0.6), well.y - 26, well.y + 26));
        c.RoundRect(well.x - 19, well.y - 18, 38, 38, 6,
                    Vertical({150, 140, 118}, {110, 100, 84}, well.y - 18, well.y + 20));
    }
    // The lamp that lights when the door gives way, and the maker's strip.
    c.Ellipse(w / 2, 24, 7, 7, Sphere({120, 40, 36}, w / 2 - 2, 22, 7));
    c.RoundRect(40, h - 40, w - 80, 16, 4, Solid(Shade(kBrass, 0.6)));
    c.Rect(56, h - 33, w - 112, 2, Solid(Shade(kBrass, 0.35)));
}

void KeyCap(Canvas& c, int digit)
{
    const double s = c.Width();
    c.RoundRect(0, 0, s, s, 8, Vertical(Shade(kIvory, 1.05), Shade(kIvory, 0.6), 0, s));
    c.RoundRect(3, 3, s - 6, s - 8, 6, Sphere(kIvory, s * 0.4, s * 0.35, s * 0.8));
    Numeral(c, s * 0.3, s * 0.2, s * 0.4, s * 0.56, digit, 3.2, kInk);
}

// ---- the picture wall: three framed paintings over a safe ----

void PictureWall(Canvas& c)
{
    Wallpaper(c, 0, 600);
    Wainscot(c, 600, 720);
    Floorboards(c, 720);
    // The picture rail and each painting's brass lamp above it.
    c.Rect(0, 186, c.Width(), 10, Vertical(Shade(kOak, 1.4), kDarkOak, 186, 196));
    for (double x : {340.0, 640.0, 940.0})
    {
        c.Rect(x - 4, 196, 8, 48, Solid(Shade(kBrass, 0.6)));
        c.RoundRect(x - 50, 236, 100, 18, 8, Vertical(Shade(kBrass, 1.3), Shade(kBrass, 0.5), 236, 254));
        c.Polygon({{x - 60, 254}, {x + 60, 254}, {x + 140, 560}, {x - 140, 560}},
                  Vertical({255, 210, 140, 70}, {255, 210, 140, 0}, 254, 560));
    }
    // A console table under the middle painting, a vase on it.
    c.Rect(500, 610, 280, 20, Wood(kOak, 3.1));
    for (double x : {520.0, 750.0})
        c.Rect(x, 630, 12, 90, Vertical(kOak, kDarkOak, 630, 720));
    c.Ellipse(600, 586, 18, 26, Sphere({70, 90, 130}, 594, 578, 26));
    Vignette(c, 0.5);
}

void GiltFrame(Canvas& c, double border)
{
    const double s = c.Width();
    c.Rect(0, 0, s, s, Vertical(Shade(kGilt, 1.3), Shade(kGilt, 0.5), 0, s));
    c.Rect(border * 0.35, border * 0.35, s - border * 0.7, s - border * 0.7,
           Vertical(Shade(kGilt, 0.6), Shade(kGilt, 1.2), 0, s));
    c.Rect(border - 3, border - 3, s - 2 * border + 6, s - 2 * border + 6, Solid({40, 30, 20}));
}

// The lady of the house, her face lit from the left.
void Portrait(Canvas& c, double b)
{
    const double s = c.Width();
    c.Rect(b, b, s - 2 * b, s - 2 * b, Vertical({40, 46, 40}, {20, 22, 18}, b, s - b));
    c.Polygon({{s * 0.18, s - b}, {s * 0.3, s * 0.62}, {s * 0.7, s * 0.62}, {s * 0.82, s - b}},
              Sphere({110, 50, 80}, s * 0.4, s * 0.7, s * 0.4));
    c.Ellipse(s / 2, s * 0.4, s * 0.17, s * 0.2, Sphere({90, 56, 36}, s / 2, s * 0.36, s * 0.2));
    c.Ellipse(s / 2, s * 0.44, s * 0.11, s * 0.14, Sphere({236, 200, 170}, s * 0.47, s * 0.42, s * 0.15));
    for (double side : {-1.0, 1.0})
        c.Ellipse(s / 2 + side * s * 0.045, s * 0.42, s * 0.014, s * 0.01, Solid({50, 36, 40}));
    c.Line({s * 0.48, s * 0.5}, {s * 0.52, s * 0.5}, s * 0.012, Solid({160, 70, 70}));
    c.Rect(s * 0.46, s * 0.56, s * 0.08, s * 0.07, Solid({220, 184, 156}));
    c.Ellipse(s / 2, s * 0.67, s * 0.05, s * 0.03, Sphere(kIvory, s / 2, s * 0.67, s * 0.05));
}

// The manor by moonlight.
void Manor(Canvas& c, double b)
{
    const double s = c.Width();
    c.Rect(b, b, s - 2 * b, s - 2 * b, Vertical(kNight, {70, 56, 96}, b, s - b));
    c.Ellipse(s * 0.72, s * 0.27, s * 0.07, s * 0.07, Sphere(kMoon, s * 0.72, s * 0.27, s * 0.07));
    c.Rect(b, s * 0.74, s - 2 * b, s * 0.26 - b, Vertical({30, 50, 34}, {14, 24, 16}, s * 0.74, s - b));
    c.Rect(s * 0.24, s * 0.46, s * 0.52, s * 0.3, Vertical({76, 66, 86}, {46, 40, 52}, s * 0.46, s * 0.76));
    c.Polygon({{s * 0.2, s * 0.47}, {s / 2, s * 0.3}, {s * 0.8, s * 0.47}}, Solid({40, 30, 50}));
    for (int col = 0; col < 4; ++col)
        c.Rect(s * (0.3 + 0.12 * col), s * 0.52, s * 0.05, s * 0.07,
               Solid(col == 2 ? Rgba{30, 30, 50} : kAmber));
    c.RoundRect(s * 0.46, s * 0.64, s * 0.08, s * 0.12, 3, Wood(kDarkOak, 1));
}

// A yew on a hill at sunset.
void Hillside(Canvas& c, double b)
{
    const double s = c.Width();
    c.Rect(b, b, s - 2 * b, s - 2 * b, Vertical({230, 150, 90}, {120, 70, 100}, b, s * 0.7));
    c.Ellipse(s * 0.32, s * 0.6, s * 0.12, s * 0.12, Sphere({255, 210, 120}, s * 0.32, s * 0.6, s * 0.12));
    c.Fill(
        b, s * 0.5, s - b, s - b,
        [=](double x, double y) { return y > s * 0.66 - s * 0.1 * std::sin(x / s * 2.6); },
        Vertical({60, 80, 50}, {26, 36, 24}, s * 0.5, s - b));
    c.Rect(s * 0.66, s * 0.38, s * 0.04, s * 0.2, Solid({40, 28, 20}));
    c.Ellipse(s * 0.68, s * 0.34, s * 0.11, s * 0.13, Sphere({36, 70, 40}, s * 0.65, s * 0.3, s * 0.13));
}

void Painting(Canvas& c, int which)
{
    const double border = 18;
    GiltFrame(c, border);
    if (which == 1)
        Portrait(c, border);
    else if (which == 2)
        Manor(c, border);
    else
        Hillside(c, border);
    // The varnish's sheen and the frame's corner ornaments.
    const double s = c.Width();
    c.Polygon({{border, border}, {s * 0.45, border}, {border, s * 0.45}}, Solid({255, 255, 255, 18}));
    for (Pt corner : {Pt{9, 9}, Pt{s - 9, 9}, Pt{9, s - 9}, Pt{s - 9, s - 9}})
        c.Ellipse(corner.x, corner.y, 6, 6, Sphere(kGilt, corner.x - 2, corner.y - 2, 6));
}

void WallSafe(Canvas& c)
{
    const double s = c.Width();
    c.Rect(0, 0, s, s, Solid({20, 16, 14}));
    c.RoundRect(6, 6, s - 12, s - 12, 6, Vertical({120, 124, 132}, {60, 62, 68}, 6, s - 6));
    c.Ellipse(s * 0.45, s / 2, s * 0.2, s * 0.2, Sphere({180, 182, 188}, s * 0.42, s * 0.46, s * 0.2));
    c.Ring(s * 0.45, s / 2, s * 0.2, s * 0.2, 3, Solid({40, 40, 44}));
    c.Line({s * 0.45, s * 0.34}, {s * 0.45, s * 0.4}, 3, Solid({30, 30, 34}));
    c.RoundRect(s * 0.78, s * 0.36, 10, s * 0.28, 4,
                Horizontal(kBrass, Shade(kBrass, 0.5), s * 0.78, s * 0.78 + 10));
}

// ---- the colour spiders: eight glass beads on a web in the attic, a spider for each ----

// Each node's colour; node 0, the empty middle, is moonlight.
Rgba NodeColour(int node)
{
    const Rgba colours[] = {{236, 232, 206}, {220, 56, 60},  {236, 150, 50}, {232, 214, 70},
                            {70, 200, 90},   {70, 200, 210}, {70, 100, 230}, {180, 80, 220}};
    return colours[std::clamp(node, 0, 7)];
}

void Attic(Canvas& c)
{
    c.Rect(0, 0, c.Width(), c.Height(), [](double x, double y) {
        const Rgba plaster{52, 50, 66};
        return Shade(plaster, 0.7 + Noise(int(x) / 5, int(y) / 5, 71) * 0.2 + 0.2 * (1 - y / 800));
    });
    // A round window behind the web lets the moon in.
    c.Ellipse(640, 380, 300, 300, Solid({20, 22, 40}));
    c.Ellipse(640, 380, 286, 286, Vertical(kNight, {46, 50, 86}, 94, 666));
    c.Ellipse(760, 250, 40, 40, Sphere(kMoon, 760, 250, 40));
    c.Ellipse(760, 250, 160, 160, Glow({236, 232, 206, 70}, 760, 250, 160));
    c.Ring(640, 380, 300, 300, 16, Vertical(Shade(kOak, 1.2), kDarkOak, 80, 680));
    // Rafters slanting down to the eaves.
    for (double side : {-1.0, 1.0})
    {
        const double edge = side < 0 ? 0 : 1280;
        c.Polygon({{edge, 0}, {edge + side * 420, 0}, {edge + side * 60, 800}, {edge, 800}},
                  Wood(kDarkOak, 8));
        c.Line({edge + side * 420, 0}, {edge + side * 60, 800}, 8, Solid(Shade(kDarkOak, 0.5)));
    }
    c.Rect(0, 730, 1280, 70, Wood(kOak, 12));
    // Old cobwebs in the rafters' corners.
    for (int strand = 0; strand < 6; ++strand)
    {
        const double a = strand * 15 * kPi / 180;
        c.Line({1280, 0}, {1280 - 180 * std::cos(a), 180 * std::sin(a)}, 1.2, Solid({220, 220, 230, 60}));
        c.Line({0, 0}, {180 * std::cos(a), 180 * std::sin(a)}, 1.2, Solid({220, 220, 230, 60}));
    }
    Vignette(c, 0.6);
}

// The silk over the threads' mask, dew catching the moonlight along it.
void Silk(Canvas& c, const std::vector<std::string>& mask)
{
    auto on = [&](int x, int y) {
        return y >= 0 && y < static_cast<int>(mask.size()) && x >= 0 &&
               x < static_cast<int>(mask[y].size()) && mask[y][x] == '#';
    };
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
        {
            int around = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    around += on(x + dx, y + dy) ? 1 : 0;
            if (around == 0)
                continue;
            const double core = around / 9.0;
            const double sheen = 0.75 + 0.25 * std::sin((x + y) * 0.08);
            c.Blend(x, y, Shade({214, 220, 236, 60 + 170 * core}, sheen), 1.0);
            if (around == 9 && Noise(x, y, 77) > 0.985)
                c.Ellipse(x + 0.5, y + 0.5, 2.2, 2.2, Sphere({250, 252, 255, 230}, x, y, 2.2));
        }
}

void NodeGlow(Canvas& c, int node)
{
    const double s = c.Width();
    const Rgba tone = NodeColour(node);
    c.Ellipse(s / 2, s / 2, s / 2, s / 2, Glow({tone.r, tone.g, tone.b, 255}, s / 2, s / 2, s / 2));
}

// A bead of coloured glass where the threads meet, hollow enough to seat a spider.
void NodeBead(Canvas& c, int node)
{
    const double s = c.Width();
    const Rgba tone = NodeColour(node);
    c.Ellipse(s / 2, s / 2, s * 0.46, s * 0.46, Sphere(Shade(tone, 0.8), s * 0.44, s * 0.44, s * 0.46));
    c.Ellipse(s / 2, s / 2, s * 0.34, s * 0.34,
              Vertical({14, 14, 24, 230}, Shade(tone, 0.35), s * 0.16, s * 0.84));
    c.Ring(s / 2, s / 2, s * 0.46, s * 0.46, 3, Solid(Shade(tone, 1.3)));
    c.Ellipse(s * 0.36, s * 0.3, s * 0.08, s * 0.05, Solid({255, 255, 255, 170}));
}

// A spider facing down the picture, its back marked in its colour.
void ColourSpider(Canvas& c, int node)
{
    const double w = c.Width(), h = c.Height();
    const Rgba tone = NodeColour(node);
    const Rgba leg = Shade(tone, 0.35);
    for (int pair = 0; pair < 4; ++pair)
    {
        const double y = h * (0.46 + 0.08 * pair);
        const double reach = h * (-0.2 + 0.14 * pair);
        for (double side : {-1.0, 1.0})
        {
            const Pt knee{w / 2 + side * w * 0.34, y - h * 0.1};
            c.Line({w / 2, y}, knee, 2.6, Solid(leg));
            c.Line(knee, {w / 2 + side * w * 0.46, y + reach}, 2.2, Solid(leg));
        }
    }
    c.Ellipse(w / 2, h * 0.3, w * 0.26, h * 0.24, Sphere(tone, w * 0.45, h * 0.25, w * 0.3));
    c.Ellipse(w / 2, h * 0.3, w * 0.08, h * 0.1, Solid(Shade(tone, 1.5)));
    c.Ellipse(w / 2, h * 0.62, w * 0.17, h * 0.12, Sphere(Shade(tone, 0.6), w * 0.46, h * 0.6, w * 0.18));
    for (double side : {-1.0, 1.0})
        c.Ellipse(w / 2 + side * w * 0.07, h * 0.72, 2.2, 2.2, Solid({255, 250, 230}));
}

// ---- the gears: a clockwork's brass plate in its oak case ----

void ClockworkCase(Canvas& c)
{
    c.Rect(0, 0, c.Width(), c.Height(), Wood(kDarkOak, 5.5));
    c.RoundRect(100, 150, 1080, 520, 24, Vertical(Shade(kOak, 1.2), kDarkOak, 150, 670));
    c.RoundRect(120, 170, 1040, 480, 16, [](double x, double y) {
        const double brushed = std::sin(y * 0.9 + std::sin(x * 0.01) * 4) * 0.04;
        return Shade(Rgba{170, 140, 90},
                     0.6 + brushed + Noise(int(x) / 3, int(y), 81) * 0.06 + 0.2 * (1 - y / 800));
    });
    // Engraved rules framing the two rows of rods, and the maker's flourishes.
    for (double y : {230.0, 370.0, 490.0, 630.0})
        c.Rect(150, y, 980, 2, Solid(Shade(kBrass, 0.4)));
    for (Pt corner : {Pt{146, 196}, Pt{1134, 196}, Pt{146, 624}, Pt{1134, 624}})
        Screw(c, corner.x, corner.y, 9);
    // The escapement and its pendulum on the plate's right.
    c.Ellipse(1060, 300, 50, 50, Solid(Shade(kBrass, 0.45)));
    c.Ring(1060, 300, 46, 46, 6, Sphere(kBrass, 1050, 290, 46));
    c.Line({1060, 300}, {1080, 560}, 6, Solid(Shade(kBrass, 0.5)));
    c.Ellipse(1080, 575, 26, 26, Sphere(kBrass, 1074, 569, 26));
    WarmLight(c, 640, 200, 700, 60);
    Vignette(c, 0.55);
}

// A toothed wheel filling the canvas, with spokes and a hub; outside its teeth it is clear.
void Gear(Canvas& c, const Rgba& metal, int teeth)
{
    const double s = c.Width(), r = s / 2;
    const double root = r - std::max(4.0, r * 0.14);
    auto toothed = [=](double x, double y) {
        const double d = std::hypot(x - r, y - r);
        const double a = std::atan2(y - r, x - r);
        const double wave = std::cos(a * teeth);
        return d <= root || (d <= r - 0.5 && wave > -0.1);
    };
    c.Fill(0, 0, s, s, toothed, Sphere(metal, r * 0.9, r * 0.9, r));
    c.Ring(r, r, root - 2, root - 2, 3, Solid(Shade(metal, 0.55)));
    // Dark windows between the spokes: they stay solid so that a press on them still takes the gear.
    const double inner = root * 0.72;
    c.Fill(
        0, 0, s, s,
        [=](double x, double y) {
            const double d = std::hypot(x - r, y - r);
            const double a = std::atan2(y - r, x - r) + kPi;
            const double spoke = std::fmod(a, kPi / 2.5);
            return d > root * 0.32 && d < inner && spoke > 0.22 && spoke < kPi / 2.5 - 0.22;
        },
        Solid(Shade(metal, 0.3)));
    c.Ellipse(r, r, root * 0.3, root * 0.3, Sphere(Shade(metal, 1.1), r * 0.95, r * 0.95, root * 0.3));
    c.Ellipse(r, r, root * 0.1, root * 0.1, Solid({24, 20, 16}));
}

// The message the green gear lets go: a folded note under a wax seal.
void SealedNote(Canvas& c)
{
    const double s = c.Width();
    c.Polygon({{2, 6}, {s - 2, 2}, {s - 4, s - 6}, {4, s - 2}}, Vertical(kIvory, Shade(kIvory, 0.75), 2, s));
    c.Line({4, s / 2}, {s - 4, s / 2 - 2}, 1.5, Solid({160, 140, 110}));
    c.Ellipse(s / 2, s / 2, s * 0.18, s * 0.18, Sphere({170, 30, 40}, s * 0.46, s * 0.46, s * 0.18));
}

// ---- the flowers: twenty pots on the conservatory's shelves ----

// The petal kinds: a colour each, and the number of its lobes.
Rgba PetalColour(int kind)
{
    const Rgba colours[] = {{214, 44, 54},  {240, 140, 40}, {246, 214, 60},  {96, 190, 70},   {70, 196, 206},
                            {70, 100, 220}, {150, 70, 200}, {236, 110, 170}, {246, 244, 236}, {130, 70, 40}};
    return colours[std::clamp(kind, 0, 9)];
}

void Blossom(Canvas& c, int kind)
{
    const double s = c.Width(), r = s / 2;
    const Rgba tone = PetalColour(kind);
    const int lobes = 4 + kind % 3;
    for (int lobe = 0; lobe < lobes; ++lobe)
    {
        const double a = 2 * kPi * lobe / lobes - kPi / 2;
        const double x = r + std::cos(a) * r * 0.48, y = r + std::sin(a) * r * 0.48;
        c.Ellipse(x, y, r * 0.5, r * 0.5, Sphere(tone, x - 1, y - 1, r * 0.5));
    }
    c.Ellipse(r, r, r * 0.3, r * 0.3,
              Sphere(kind == 2 ? Rgba{150, 80, 30} : Rgba{250, 200, 60}, r - 1, r - 1, r * 0.3));
}

// A terracotta pot, a leafy stem rising from it to the flower's middle at the picture's top right.
void Pot(Canvas& c)
{
    const double w = c.Width(), h = c.Height();
    c.Line({w * 0.5, h * 0.4}, {w - 2, 2}, 3, Solid({60, 110, 50}));
    c.Ellipse(w * 0.7, h * 0.3, w * 0.12, h * 0.1, Sphere({70, 140, 60}, w * 0.68, h * 0.28, w * 0.12));
    c.Polygon({{w * 0.12, h * 0.42}, {w * 0.88, h * 0.42}, {w * 0.76, h}, {w * 0.24, h}},
              Horizontal(Shade(kTerracotta, 1.2), Shade(kTerracotta, 0.6), w * 0.12, w * 0.88));
    c.RoundRect(w * 0.06, h * 0.34, w * 0.88, h * 0.2, 3,
                Vertical(Shade(kTerracotta, 1.3), Shade(kTerracotta, 0.8), h * 0.34, h * 0.54));
    c.Ellipse(w / 2, h * 0.38, w * 0.36, h * 0.05, Solid({60, 40, 26}));
}

} // namespace

// ---- the tiles: the lady of the house at her window, a picture cut into twelve ----

// The picture the tiles make when each stands home: 300 x 400, the tiles' grid.
Canvas LadyAtTheWindow()
{
    Canvas c(300, 400);
    Wallpaper(c, 0, 400);
    // The window behind her shoulder: the moon over the garden's hedges.
    c.RoundRect(24, 30, 120, 170, 8, Wood(kDarkOak, 7));
    c.Rect(34, 40, 100, 150, Vertical(kNight, {60, 60, 100}, 40, 190));
    c.Ellipse(70, 80, 16, 16, Sphere(kMoon, 66, 76, 16));
    c.Fill(
        34, 140, 134, 190, [](double x, double y) { return y > 160 - 10 * std::sin(x * 0.09); },
        Solid({20, 40, 30}));
    c.Rect(81, 40, 6, 150, Solid(kDarkOak));
    c.Rect(34, 112, 100, 6, Solid(kDarkOak));
    // A curtain at the right, a candle's glow on the left.
    c.Polygon({{230, 0}, {300, 0}, {300, 400}, {250, 400}, {270, 200}},
              Horizontal({120, 30, 50}, {60, 14, 30}, 230, 300));
    WarmLight(c, 40, 300, 140, 70);
    // The lady: her gown, hair, face and pearls.
    c.Polygon({{40, 400}, {96, 262}, {204, 262}, {260, 400}}, Sphere({110, 50, 80}, 130, 300, 170));
    c.Ellipse(150, 170, 58, 74, Sphere({90, 56, 36}, 144, 150, 74));
    c.Rect(134, 230, 32, 40, Solid({220, 184, 156}));
    c.Ellipse(150, 184, 38, 50, Sphere({236, 200, 170}, 140, 176, 56));
    for (double side : {-1.0, 1.0})
        c.Ellipse(150 + side * 14, 178, 5, 3, Solid({50, 36, 40}));
    c.Line({143, 208}, {157, 208}, 4, Solid({160, 70, 70}));
    for (int pearl = 0; pearl < 9; ++pearl)
    {
        const double a = 0.5 + pearl * 0.26;
        c.Ellipse(150 + 34 * std::cos(a), 240 + 22 * std::sin(a), 4, 4,
                  Sphere(kIvory, 149 + 34 * std::cos(a), 239 + 22 * std::sin(a), 4));
    }
    return c;
}

// A tile: its part of the picture (the tiles stand home in a grid of 100 from the scene's
// (491, 201)) under a bevel of light above and left, shadow below and right.
void PictureTile(Canvas& c, const Canvas& picture, double x, double y)
{
    CutFrom(c, picture, x - c.Width() / 2 - 491, y - c.Height() / 2 - 201);
    const double w = c.Width(), h = c.Height();
    c.Rect(0, 0, w, 3, Solid({255, 240, 210, 110}));
    c.Rect(0, 0, 3, h, Solid({255, 240, 210, 80}));
    c.Rect(0, h - 3, w, 3, Solid({0, 0, 0, 120}));
    c.Rect(w - 3, 0, 3, h, Solid({0, 0, 0, 100}));
}

bool KeypadPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    if (name == "STATIC_WALL")
        KeypadWall(c);
    else if (name == "DOOR_OPEN")
        OpenDoorway(c);
    else if (name == "STATIC_PAD")
        KeypadPlate(c);
    else if (StartsWith(name, "button_") && name.size() == 8)
        KeyCap(c, name[7] - '0');
    else if (StartsWith(name, "b_"))
    {
        // The press areas are never shown, but a press finds them by their pixels, which must be
        // more than faint: every pixel is kept, a glow brighter at the rim.
        const double s = c.Width();
        c.Rect(0, 0, s, s, [s](double x, double y) {
            const double rim = std::max(std::fabs(x - s / 2), std::fabs(y - s / 2)) / (s / 2);
            return Rgba{255, 240, 200, 64 + 60 * rim * rim};
        });
    }
    else
        return false;
    return true;
}

bool PictureWallPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    if (name == "STATIC_WALL")
        PictureWall(c);
    else if (name == "STATIC_SAFE")
        WallSafe(c);
    else if (StartsWith(name, "PIC_"))
        Painting(c, TrailingNumber(name));
    else
        return false;
    return true;
}

bool ColourSpidersPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const int node = TrailingNumber(name);
    if (name == "STATIC_WALL")
        Attic(c);
    else if (name == "STATIC_WEB")
        Silk(c, object.mask);
    else if (node >= 0 && name.size() == 2 && name[0] == 'F')
        NodeGlow(c, node);
    else if (node >= 0 && name.size() == 2 && name[0] == 'B')
        NodeBead(c, node);
    else if (node >= 0 && name.size() == 2 && name[0] == 'S')
        ColourSpider(c, node);
    else
        return false;
    return true;
}

bool GearsPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double s = c.Width();
    if (name == "STATIC_BOARD")
        ClockworkCase(c);
    else if (StartsWith(name, "ROD_"))
    {
        c.Ellipse(s / 2, s / 2, s / 2, s / 2, Sphere({190, 192, 200}, s * 0.45, s * 0.45, s / 2));
        c.Ellipse(s / 2, s / 2, s * 0.18, s * 0.18, Solid({30, 30, 34}));
    }
    else if (name == "GEAR_RED")
        Gear(c, {170, 70, 50}, 14);
    else if (name == "GEAR_GREEN")
        Gear(c, {80, 150, 110}, 14);
    else if (StartsWith(name, "GEAR_BIG_"))
        Gear(c, kBrass, 14);
    else if (StartsWith(name, "GEAR_SMALL_"))
        Gear(c, {214, 196, 150}, 9);
    else if (name == "MESSAGE_PART")
        SealedNote(c);
    else if (name == "STATIC")
    {
        // The maker's plate across the case's top.
        c.RoundRect(0, 0, c.Width(), c.Height(), 10,
                    Vertical(Shade(kBrass, 1.3), Shade(kBrass, 0.45), 0, c.Height()));
        c.RoundRect(6, 6, c.Width() - 12, c.Height() - 12, 6, Wood(kDarkOak, 2));
        for (double x = 40; x < c.Width() - 30; x += 40)
            c.Ellipse(x, c.Height() / 2.0, 4, 4, Sphere(kBrass, x - 1, c.Height() / 2.0 - 1, 4));
    }
    else if (name == "PANEL")
        c.Rect(0, 0, c.Width(), c.Height(),
               [](double, double y) { return Shade(kInk, 0.4 + 0.3 * y / 800); });
    else
        return false;
    return true;
}

bool FlowersPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    if (StartsWith(name, "FLOWER_"))
        Blossom(c, TrailingNumber(name) - 1);
    else if (name == "POT")
        Pot(c);
    else
        return false;
    return true;
}

void FlowerShelves(Canvas& c)
{
    Wallpaper(c, 0, 800);
    // The conservatory's tall window on the right, rain running down it.
    c.RoundRect(940, 70, 300, 560, 12, Wood(kDarkOak, 3));
    c.Rect(958, 88, 264, 524, Vertical(kNight, {50, 60, 90}, 88, 612));
    c.Ellipse(1150, 170, 30, 30, Sphere(kMoon, 1150, 170, 30));
    for (int drop = 0; drop < 60; ++drop)
    {
        const double x = 962 + Noise(drop, 1, 91) * 256, y = 92 + Noise(drop, 2, 91) * 480;
        c.Line({x, y}, {x - 2, y + 18 + 20 * Noise(drop, 3, 91)}, 1.4, Solid({200, 210, 240, 90}));
    }
    c.Rect(1084, 88, 12, 524, Solid(kDarkOak));
    c.Rect(958, 340, 264, 12, Solid(kDarkOak));
    // The shelves, one under each row of pots, on brackets.
    for (int row = 0; row < 4; ++row)
    {
        const double top = 149 + 140 * row + 35;
        c.Rect(130, top + 14, 780, 10, Solid({0, 0, 0, 70}));
        c.Rect(130, top, 780, 14, Vertical(Shade(kOak, 1.3), kDarkOak, top, top + 14));
        for (double x : {180.0, 860.0})
            c.Polygon({{x - 6, top + 14}, {x + 6, top + 14}, {x + 6, top + 50}}, Solid(Shade(kBrass, 0.6)));
    }
    // A watering can on the sill under the window.
    c.Rect(930, 640, 320, 16, Wood(kOak, 4));
    c.RoundRect(1030, 560, 110, 80, 14, Sphere({120, 130, 120}, 1060, 580, 90));
    c.Line({1030, 600}, {980, 560}, 8, Solid({110, 120, 110}));
    c.Ring(1150, 590, 24, 30, 6, Solid({100, 110, 100}));
    WarmLight(c, 520, 100, 620, 60);
    Vignette(c, 0.5);
}

bool TilesPiece(const FixtureObject& object, Canvas& c)
{
    static const Canvas picture = LadyAtTheWindow();
    const std::string& name = object.name;
    if (name == "STATIC_FRAME")
    {
        // A gilt frame round the well the tiles slide in.
        const double w = c.Width(), h = c.Height();
        c.Rect(0, 0, w, h, Vertical(Shade(kGilt, 1.3), Shade(kGilt, 0.5), 0, h));
        c.Rect(6, 6, w - 12, h - 12, Vertical(Shade(kGilt, 0.6), Shade(kGilt, 1.2), 0, h));
        c.Rect(13, 13, w - 26, h - 26, Vertical({26, 18, 24}, {12, 8, 12}, 13, h - 13));
        for (Pt corner : {Pt{7, 7}, Pt{w - 7, 7}, Pt{7, h - 7}, Pt{w - 7, h - 7}})
            c.Ellipse(corner.x, corner.y, 5, 5, Sphere(kGilt, corner.x - 2, corner.y - 2, 5));
    }
    else if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])))
        PictureTile(c, picture, object.x, object.y);
    else
        return false;
    return true;
}

} // namespace DirectorArt
