#include "SwapValveCloseUps.h"

#include "FixtureDress.h"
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

const Rgba kGilt{222, 184, 96};
const Rgba kIron{62, 60, 66};
const Rgba kCopper{184, 104, 62};

// The cells' places in the window and the gauges' and valves' columns, as the fixtures put them.
constexpr double kCellLeft = 340, kCellTop = 250, kCellStep = 120;
constexpr double kValveLeft = 220, kValveStep = 140;
constexpr double kLampY = 200, kGaugeY = 330, kWheelY = 520;

// ---- the book swap: five bound volumes on a library shelf, to be put back in order ----

// The leather of volume 1 to 5 and its height on the shelf (the frame's height is the tallest).
struct Volume
{
    Rgba leather;
    double height;
};
const Volume kVolumes[] = {{{150, 44, 36}, 0.86},
                           {{176, 122, 42}, 0.9},
                           {{52, 118, 62}, 0.94},
                           {{46, 76, 150}, 0.97},
                           {{112, 56, 128}, 1.0}};

// A Roman numeral in gilt strokes, centred on (x, y), one to five.
void Numeral(Canvas& c, double x, double y, int n, const Rgba& ink)
{
    const double h = 26, stroke = 3.2;
    const std::string letters = n == 4 ? "IV" : n == 5 ? "V" : std::string(static_cast<std::size_t>(n), 'I');
    const double step = 12;
    double left = x - (letters.size() - 1) * step / 2;
    for (char letter : letters)
    {
        if (letter == 'I')
            c.Line({left, y - h / 2}, {left, y + h / 2}, stroke, Solid(ink));
        else
        {
            c.Line({left - 7, y - h / 2}, {left, y + h / 2}, stroke, Solid(ink));
            c.Line({left + 7, y - h / 2}, {left, y + h / 2}, stroke, Solid(ink));
        }
        left += step;
    }
}

// A standing book seen on its spine: rounded leather lit from the left, raised bands and a
// title label in gilt, the volume's number below it.
void Spine(Canvas& c, int volume)
{
    const Volume& v = kVolumes[(volume - 1) % 5];
    const double w = c.Width(), h = c.Height();
    const double top = h * (1 - v.height);
    const Paint leather = [&](double x, double y) {
        const double round = std::sin(std::clamp(x / w, 0.0, 1.0) * M_PI);
        const double grain = Noise(int(x) / 2, int(y) / 2, 80 + volume) * 0.1;
        return Shade(v.leather, 0.55 + 0.55 * round * (1.1 - 0.4 * x / w) + grain);
    };
    c.RoundRect(2, top, w - 4, h - top, 6, leather);
    for (double band : {top + 18, top + 46, h - 34})
    {
        c.Rect(2, band, w - 4, 7, Vertical(Shade(v.leather, 1.5), Shade(v.leather, 0.5), band, band + 7));
        c.Rect(2, band - 2, w - 4, 1.5, Solid(Shade(kGilt, 0.9)));
        c.Rect(2, band + 8, w - 4, 1.5, Solid(Shade(kGilt, 0.9)));
    }
    // The title label, dark leather in a gilt rule, and the number.
    const double label = top + 66;
    c.RoundRect(10, label, w - 20, 44, 3, Solid(Shade(kGilt, 0.8)));
    c.RoundRect(12, label + 2, w - 24, 40, 2, Vertical({40, 26, 20}, {22, 14, 12}, label, label + 44));
    for (double y : {label + 12, label + 22, label + 32})
        c.Line({20, y}, {w - 20, y}, 2, Solid({222, 184, 96, 150}));
    Numeral(c, w / 2, h - 70, volume, kGilt);
    // A worn edge where the light catches it.
    c.Rect(4, top + 4, 3, h - top - 8, Solid({255, 240, 210, 50}));
}

void Bookcase(Canvas& c)
{
    Wallpaper(c, 0, 800);
    // The bookcase: oak sides and a cornice framing three shelves; the middle one is the puzzle's.
    c.Rect(230, 40, 820, 760, Wood(kDarkOak, 3.3));
    c.Rect(270, 90, 740, 710, Vertical({26, 18, 14}, {14, 10, 8}, 90, 800));
    c.Rect(210, 30, 860, 44, Vertical(Shade(kOak, 1.3), kDarkOak, 30, 74));
    c.Rect(210, 70, 860, 6, Solid(Shade(kBrass, 0.8)));
    for (double x : {230.0, 1010.0})
        c.Rect(x, 76, 40, 724, Horizontal(Shade(kOak, 1.2), Shade(kDarkOak, 0.8), x, x + 40));
    // The shelves above and below, full of other books in the shadow.
    for (double shelf : {250.0, 740.0})
    {
        c.Rect(270, shelf, 740, 22, Vertical(Shade(kOak, 1.2), Shade(kDarkOak, 0.7), shelf, shelf + 22));
        double x = 280;
        while (x < 990)
        {
            const double width = 22 + Noise(int(x), int(shelf), 3) * 26;
            const double tall = 110 + Noise(int(x), int(shelf), 4) * 50;
            const Rgba tone = Shade(Lerp({90, 40, 34}, {40, 60, 90}, Noise(int(x), int(shelf), 5)), 0.45);
            c.Rect(x, shelf - tall, width - 2, tall,
                   Horizontal(Shade(tone, 1.3), Shade(tone, 0.6), x, x + width));
            c.Rect(x, shelf - tall + 16, width - 2, 4, Solid(Shade(kGilt, 0.35)));
            x += width;
        }
    }
    // A reading lamp's light falling on the middle shelf.
    c.Ellipse(640, 330, 520, 520, Glow({255, 200, 130, 90}, 640, 330, 520));
    Vignette(c, 0.55);
}

bool BookSwapPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "STATIC_SHELF")
    {
        c.Rect(0, 0, w, h, Wood(kOak, 9.1));
        c.Rect(0, 0, w, 4, Solid({255, 230, 190, 70}));
        c.Rect(0, h - 6, w, 6, Solid({0, 0, 0, 90}));
    }
    else if (name.size() == 1 && name[0] >= '1' && name[0] <= '5')
        Spine(c, name[0] - '0');
    else
        return false;
    return true;
}

// ---- the colour swap: eighteen panes of a leaded window; the puzzle tints each pane ----

void ChapelWall(Canvas& c)
{
    c.Rect(0, 0, 1280, 800, [](double x, double y) {
        const int row = static_cast<int>(y / 48);
        const double bx = std::fmod(x + (row % 2) * 40, 80);
        const double by = std::fmod(y, 48);
        const Rgba stone{96, 88, 84};
        if (bx < 3 || by < 3)
            return Shade(stone, 0.4);
        return Shade(stone,
                     0.62 + Noise(int(x) / 3, int(y) / 3, 91) * 0.18 + Noise(int(x / 80), row, 92) * 0.14);
    });
    // Moonlight through the window falls on the sill and the wall beneath.
    c.Ellipse(640, 370, 620, 620, Glow({190, 200, 255, 70}, 640, 370, 620));
    // The window's pointed head above the panes: a stone arch round a rose of dark glass.
    c.Polygon({{230, 160}, {300, 70}, {470, 20}, {640, 4}, {810, 20}, {980, 70}, {1050, 160}},
              Vertical({150, 140, 130}, {110, 102, 96}, 4, 160));
    c.Polygon({{262, 160}, {326, 86}, {482, 42}, {640, 28}, {798, 42}, {954, 86}, {1018, 160}},
              Vertical({26, 30, 52}, {44, 50, 76}, 28, 160));
    c.Ring(640, 96, 58, 58, 8, Solid({150, 140, 130}));
    for (int petal = 0; petal < 6; ++petal)
    {
        const double a = petal * M_PI / 3;
        c.Line({640, 96}, {640 + std::cos(a) * 52, 96 + std::sin(a) * 52}, 5, Solid({150, 140, 130}));
    }
    c.Rect(200, 592, 880, 26, Vertical({170, 160, 150}, {90, 84, 80}, 592, 618));
    c.Rect(200, 618, 880, 10, Solid({0, 0, 0, 90}));
    Vignette(c, 0.55);
}

bool ColourSwapPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "STATIC_FRAME")
    {
        // A stone mullioned window: a moulded surround, deep reveals behind every pane.
        c.RoundRect(0, 0, w, h, 16, Vertical({150, 140, 130}, {96, 90, 86}, 0, h));
        c.RoundRect(14, 14, w - 28, h - 28, 10, Vertical({70, 64, 62}, {112, 104, 98}, 14, h - 14));
        c.RoundRect(26, 26, w - 52, h - 52, 8, Solid({30, 32, 44}));
        const double left = kCellLeft - (640 - w / 2), top = kCellTop - (370 - h / 2);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 6; ++column)
            {
                const double x = left + column * kCellStep, y = top + row * kCellStep;
                c.Rect(x - 56, y - 56, 112, 112, Vertical({20, 22, 30}, {50, 54, 70}, y - 56, y + 56));
            }
    }
    else if (name.size() <= 2 && std::isdigit(static_cast<unsigned char>(name[0])))
    {
        // Pale glass, streaked and seeded, in its lead came: the tint the puzzle gives shows true.
        c.Rect(0, 0, w, h, [&](double x, double y) {
            const double streak = std::sin((x + y * 0.35) * 0.09 + name.size()) * 0.06;
            const double seed = Noise(int(x) / 2, int(y) / 2, 95 + name.back()) > 0.995 ? 0.06 : 0;
            const double light = 1 - 0.22 * std::hypot(x - w * 0.4, y - h * 0.35) / w;
            return Shade({240, 240, 240}, std::clamp(light + streak + seed, 0.5, 1.07));
        });
        c.Rect(0, 0, w, h, [&](double x, double y) {
            const double edge = std::min({x, y, w - x, h - y});
            return Rgba{30, 30, 36, edge < 5 ? 255.0 : edge < 9 ? 255 * (9 - edge) / 4 : 0.0};
        });
        c.Line({w * 0.22, h * 0.2}, {w * 0.42, h * 0.12}, 5, Solid({255, 255, 255, 110}));
    }
    else if (name == "GLASS")
    {
        // The sheen of the whole window and the lead between the panes.
        c.Rect(0, 0, w, h, [&](double x, double y) {
            const double band = std::fmod(x - y * 0.6 + 2000, 260);
            return Rgba{255, 255, 255, band < 60 ? 30 * std::sin(band / 60 * M_PI) : 0.0};
        });
    }
    else
        return false;
    return true;
}

// ---- the valves: a pump room's pipe wall, a lamp, a gauge and a wheel on every pipe ----

void PumpRoom(Canvas& c)
{
    StoneWall(c, {74, 70, 66}, 101);
    // The headers along the top and the bottom, and a pipe down through every column.
    c.Rect(0, 0, 1280, 800, Solid({0, 0, 0, 60}));
    for (double y : {96.0, 640.0})
    {
        c.Rect(120, y - 20, 1040, 40, Vertical(Shade(kCopper, 1.3), Shade(kCopper, 0.45), y - 20, y + 20));
        for (double x = 150; x < 1160; x += 180)
            c.Rect(x, y - 24, 14, 48, Vertical(Shade(kCopper, 1.1), Shade(kCopper, 0.35), y - 24, y + 24));
    }
    for (int k = 0; k < 7; ++k)
    {
        const double x = kValveLeft + k * kValveStep;
        c.Rect(x - 14, 96, 28, 544, Horizontal(Shade(kCopper, 1.35), Shade(kCopper, 0.45), x - 14, x + 14));
        // The lamp's brass cage, the gauge's case, the valve's bonnet.
        c.Ellipse(x, kLampY, 24, 24, Sphere(kBrass, x - 6, kLampY - 6, 26));
        c.Ellipse(x, kLampY, 16, 16, Solid({40, 20, 18}));
        c.Ellipse(x, kGaugeY + 4, 60, 60, Solid({0, 0, 0, 90}));
        c.Ellipse(x, kGaugeY, 58, 58, Sphere(kBrass, x - 14, kGaugeY - 14, 64));
        c.Ellipse(x, kGaugeY, 49, 49, Vertical({246, 240, 222}, {206, 196, 170}, kGaugeY - 49, kGaugeY + 49));
        // The scale: ticks all round, the last quarter of the sweep in red.
        for (int tick = 0; tick < 24; ++tick)
        {
            const double a = tick * M_PI / 12;
            const bool red = tick >= 9 && tick <= 15;
            const double inner = tick % 3 == 0 ? 36 : 41;
            c.Line({x + std::sin(a) * inner, kGaugeY - std::cos(a) * inner},
                   {x + std::sin(a) * 46, kGaugeY - std::cos(a) * 46}, tick % 3 == 0 ? 3 : 1.6,
                   Solid(red ? Rgba{190, 30, 24} : kInk));
        }
        c.Ring(x, kGaugeY, 47, 47, 3, [x](double px, double py) {
            const double a = std::atan2(px - x, -(py - kGaugeY));
            return std::fabs(a) > M_PI * 0.7 ? Rgba{190, 30, 24} : Rgba{0, 0, 0, 0};
        });
        c.Rect(x - 20, kWheelY - 24, 40, 48,
               Vertical(Shade(kIron, 1.4), Shade(kIron, 0.6), kWheelY - 24, kWheelY + 24));
        c.Ellipse(x, kWheelY, 22, 22, Sphere(kIron, x - 6, kWheelY - 6, 24));
    }
    // Lamplight from above.
    c.Ellipse(640, 250, 700, 700, Glow({255, 210, 150, 60}, 640, 250, 700));
    Vignette(c, 0.6);
}

bool ValvesPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name.rfind("VALVE_", 0) == 0)
    {
        // A cast handwheel: rim, five spokes and a hub; a knob on the rim shows it turn.
        const double r = w / 2;
        const Rgba paint{168, 40, 34};
        c.Ring(r, r, r - 1, r - 1, 12, Sphere(paint, r * 0.7, r * 0.7, r * 1.2));
        for (int spoke = 0; spoke < 5; ++spoke)
        {
            const double a = spoke * 2 * M_PI / 5;
            c.Line({r, r}, {r + std::sin(a) * (r - 8), r - std::cos(a) * (r - 8)}, 7,
                   Solid(Shade(paint, 0.85)));
        }
        c.Ellipse(r, r, 13, 13, Sphere(Shade(paint, 1.1), r - 4, r - 4, 14));
        c.Ellipse(r, r, 4, 4, Solid(Shade(kIron, 0.6)));
        c.Ellipse(r, 9, 7, 7, Sphere(kBrass, r - 2, 7, 8));
    }
    else if (name.size() == 2 && name[0] == 'v')
        // The wheel's hit area: the class never draws it.
        c.Rect(0, 0, w, h, Vertical({200, 200, 200}, {255, 255, 255}, 0, h));
    else if (name.rfind("I_", 0) == 0)
    {
        c.Ellipse(w / 2, h / 2, w / 2, h / 2, Sphere({255, 70, 40}, w * 0.4, h * 0.4, w * 0.6));
        c.Ellipse(w * 0.38, h * 0.36, w * 0.14, h * 0.1, Solid({255, 230, 200, 200}));
    }
    else if (name.rfind("PG_", 0) == 0)
    {
        // A needle turning about its middle: the point above, a counterweight below.
        const bool second = name.size() > 4 && name.substr(name.size() - 2) == "_S";
        const Rgba ink = second ? Rgba{200, 36, 28} : Rgba{26, 22, 30};
        c.Polygon({{w / 2, 0}, {w / 2 + w * 0.45, h / 2}, {w / 2 - w * 0.45, h / 2}}, Solid(ink));
        c.Rect(w / 2 - w * 0.2, h / 2, w * 0.4, h * 0.2, Solid(ink));
        if (!second)
            c.Ellipse(w / 2, h / 2, w / 2, w / 2, Sphere(kBrass, w * 0.4, h / 2 - 1, w / 2));
    }
    else
        return false;
    return true;
}

} // namespace

bool DressSwapValveCloseUps(const std::string& fixtures, const std::string& folder)
{
    bool ok = DressFixture(fixtures, folder, "BookSwap", Bookcase, BookSwapPiece);
    ok = DressFixture(fixtures, folder, "colorswap", ChapelWall, ColourSwapPiece) && ok;
    return DressFixture(fixtures, folder, "valves", PumpRoom, ValvesPiece) && ok;
}

} // namespace DirectorArt
