#include "GalleryCloseUps.h"

#include "BombCloseUp.h"
#include "CSpider.h"
#include "DialLockCloseUps.h"
#include "FixtureDress.h"
#include "ParlourCloseUps.h"
#include "Scenery.h"
#include "SwapValveCloseUps.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace DirectorArt
{

namespace
{

const Rgba kSteel{150, 156, 166};
const Rgba kPhosphor{120, 255, 150};
const Rgba kSlate{52, 56, 66};
const Rgba kLeaf{56, 120, 52};
const Rgba kBone{226, 216, 190};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The strokes of a seven-segment glyph: top, upper right, lower right, bottom, lower left, upper
// left, middle (bit 0 to 6).
unsigned SegmentsOf(char glyph)
{
    switch (glyph)
    {
    case '0':
    case 'O':
        return 0x3F;
    case '1':
        return 0x06;
    case '2':
        return 0x5B;
    case '3':
        return 0x4F;
    case '4':
        return 0x66;
    case '5':
        return 0x6D;
    case '6':
        return 0x7D;
    case '7':
        return 0x07;
    case '8':
        return 0x7F;
    case '9':
        return 0x6F;
    case 'E':
        return 0x79;
    case 'r':
        return 0x50;
    default:
        return 0;
    }
}

void Glyph(Canvas& c, double x, double y, double w, double h, char glyph, double stroke, const Rgba& colour)
{
    const Pt corners[] = {{x, y}, {x + w, y}, {x + w, y + h / 2}, {x + w, y + h}, {x, y + h}, {x, y + h / 2}};
    const std::pair<int, int> strokes[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {5, 2}};
    const unsigned segments = SegmentsOf(glyph);
    for (int s = 0; s < 7; ++s)
        if ((segments >> s) & 1u)
            c.Line(corners[strokes[s].first], corners[strokes[s].second], stroke, Solid(colour));
}

// A plum button in a brass rim, plain, lit or pressed; the puzzle writes its label on it.
void OkButton(Canvas& c, int look)
{
    const double w = c.Width(), h = c.Height();
    const double k = look == 1 ? 1.35 : look == 2 ? 0.7 : 1.0;
    c.RoundRect(0, 0, w, h, h / 2, Vertical(Shade(kBrass, 1.2), Shade(kBrass, 0.5), 0, h));
    c.RoundRect(3, 3, w - 6, h - 6, h / 2 - 3,
                Vertical(Shade(kPlumBottom, 1.3 * k), Shade(kPlumTop, k), 3, h - 3));
}

// A small walker in a hooded cloak filling the canvas; frame 0 to 3 swings the legs, direction
// 0 shows the face, 1 a side, 2 the back.
void Walker(Canvas& c, int direction, int frame)
{
    const double w = c.Width(), h = c.Height();
    const double swing = (frame % 2 == 0 ? 1 : -1) * w * 0.18 * (frame < 2 ? 1 : 0.5);
    const Rgba boot{40, 28, 22};
    c.Line({w * 0.4, h * 0.72}, {w * 0.4 + swing, h - 2}, w * 0.22, Solid(boot));
    c.Line({w * 0.6, h * 0.72}, {w * 0.6 - swing, h - 2}, w * 0.22, Solid(boot));
    const Rgba cloak{120, 52, 70};
    c.Polygon({{w * 0.3, h * 0.25}, {w * 0.7, h * 0.25}, {w * 0.95, h * 0.8}, {w * 0.05, h * 0.8}},
              Horizontal(Shade(cloak, 1.3), Shade(cloak, 0.6), 0, w));
    c.Ellipse(w / 2, h * 0.17, w * 0.34, h * 0.15, Sphere(cloak, w / 2, h * 0.17, w * 0.34));
    if (direction != 2)
        c.Ellipse(w / 2 + (direction == 1 ? w * 0.12 : 0), h * 0.19, w * 0.2, h * 0.09,
                  Sphere({236, 196, 160}, w / 2, h * 0.19, w * 0.2));
}

// The buttons a board close-up keeps by its band: the way back and the RESET button in its three
// looks; false for any other object.
bool BandButton(const std::string& name, Canvas& c)
{
    if (name == "BACK")
        BackArrow(c);
    else if (StartsWith(name, "OK"))
        OkButton(c, name == "OK_HIGHLIGHT" ? 1 : name == "OK_PRESSED" ? 2 : 0);
    else
        return false;
    return true;
}

// A brass arrow button pointing up, down, left or right; pressed is lit.
void ArrowButton(Canvas& c, char direction, bool pressed)
{
    const double s = c.Width();
    c.Ellipse(s / 2, s / 2, s / 2, s / 2, Sphere(Shade(kBrass, pressed ? 1.2 : 0.8), s / 2, s / 2, s / 2));
    c.Ellipse(s / 2, s / 2, s * 0.38, s * 0.38, Solid(Shade(kDarkOak, pressed ? 1.6 : 1.0)));
    std::vector<Pt> arrow = {{0, -0.26}, {0.22, 0.12}, {-0.22, 0.12}};
    for (Pt& p : arrow)
    {
        Pt turned = p;
        if (direction == 'D')
            turned = {p.x, -p.y};
        else if (direction == 'L')
            turned = {p.y, p.x};
        else if (direction == 'R')
            turned = {-p.y, p.x};
        p = {s / 2 + turned.x * s, s / 2 + turned.y * s};
    }
    c.Polygon(arrow, Solid(pressed ? kAmber : kIvory));
}

// The arrow showing a step the figure can take, pointing along the board's diagonal the step
// follows (left is up the column, up is up the row): a pale ring round a bold white arrow with a
// dark edge, so that the puzzle's pulsing tint shows it as a bright glowing arrow.
void WalkArrow(Canvas& c, char direction)
{
    const double s = c.Width();
    c.Ellipse(s / 2, s / 2, s / 2, s / 2, Solid({255, 255, 255, 70}));
    c.Ring(s / 2, s / 2, s / 2, s / 2, 2, Solid({255, 255, 255, 200}));
    const double dx = direction == 'L' || direction == 'D' ? -53 : 53;
    const double dy = direction == 'L' || direction == 'U' ? -37.5 : 37.5;
    const double a = std::atan2(dx, -dy);
    std::vector<Pt> arrow = {{0, -0.42},    {0.3, -0.02},   {0.12, -0.02}, {0.12, 0.36},
                             {-0.12, 0.36}, {-0.12, -0.02}, {-0.3, -0.02}};
    for (Pt& p : arrow)
        p = {s / 2 + (p.x * std::cos(a) - p.y * std::sin(a)) * s,
             s / 2 + (p.x * std::sin(a) + p.y * std::cos(a)) * s};
    c.Polygon(arrow, Solid({30, 20, 30}));
    for (Pt& p : arrow)
        p = {s / 2 + (p.x - s / 2) * 0.78, s / 2 + (p.y - s / 2) * 0.78};
    c.Polygon(arrow, Solid({255, 255, 255}));
}

// Flames rising from the bottom of the canvas, brighter with `heat`.
void Flames(Canvas& c, double heat, double seed)
{
    const double w = c.Width(), h = c.Height();
    for (int tongue = 0; tongue < 5; ++tongue)
    {
        const double x = w * (0.18 + 0.16 * tongue) + std::sin(seed + tongue) * w * 0.04;
        const double top = h * (0.12 + 0.25 * std::fabs(std::sin(seed * 1.7 + tongue * 2.1)));
        const double half = w * 0.14;
        c.Polygon(
            {{x - half, h}, {x - half * 0.7, h * 0.6}, {x, top}, {x + half * 0.7, h * 0.6}, {x + half, h}},
            [=](double, double y) {
                const double t = (y - top) / (h - top);
                return Lerp(Rgba{255, 90, 20, 40}, Rgba{255, 230 * heat, 120, 230}, t);
            });
    }
    c.Ellipse(w / 2, h * 0.85, w * 0.45, h * 0.2,
              Glow({255, 240, 180, 200 * heat}, w / 2, h * 0.85, w * 0.45));
}

// ---- the chain: a key dragged through a channel carved in a slate plate ----

void ChainPlate(Canvas& plate, const Fixture& fixture)
{
    std::vector<const FixtureObject*> channel;
    for (const FixtureObject& object : fixture.objects)
        if (StartsWith(object.name, "STATIC_CHANNEL"))
            channel.push_back(&object);
    auto inside = [&](double x, double y) {
        for (const FixtureObject* part : channel)
            if (std::fabs(x - part->x) * 2 < part->w && std::fabs(y - part->y) * 2 < part->h)
                return true;
        return false;
    };
    // The slate fills the plate, the channel cut into its left, the lock set into its right.
    plate.Rect(0, 0, 760, 500, Wood(kDarkOak, 3.3));
    plate.RoundRect(6, 6, 748, 488, 14, Vertical(Shade(kBrass, 1.1), Shade(kBrass, 0.5), 6, 494));
    plate.Rect(12, 12, 736, 476, [](double x, double y) {
        return Shade(kSlate, 0.85 + Noise(int(x) / 2, int(y) / 2, 21) * 0.25);
    });
    // The channel cut into the slate: lit on its lower right edge, shadowed on its upper left.
    plate.Fill(12, 12, 748, 488, inside, [&](double x, double y) {
        if (!inside(x - 4, y - 4))
            return Rgba{14, 14, 18};
        if (!inside(x + 3, y + 3))
            return Shade(kSlate, 1.5);
        return Shade(Rgba{30, 30, 36}, 0.9 + Noise(int(x), int(y), 5) * 0.2);
    });
    // The lock the key is brought to, at the channel's end.
    plate.RoundRect(632, 100, 100, 140, 16, Sphere(kBrass, 660, 130, 120));
    plate.Ellipse(682, 152, 14, 14, Solid({24, 18, 14}));
    plate.Polygon({{674, 158}, {690, 158}, {696, 200}, {668, 200}}, Solid({24, 18, 14}));
    plate.Rect(604, 160, 28, 12, Vertical(Shade(kBrass, 0.9), Shade(kBrass, 0.4), 160, 172));
    for (Pt stud : {Pt{24, 24}, Pt{736, 24}, Pt{24, 476}, Pt{736, 476}})
        plate.Ellipse(stud.x, stud.y, 6, 6, Sphere(kBrass, stud.x - 2, stud.y - 2, 6));
    WarmLight(plate, 380, 60, 420, 45);
    Vignette(plate, 0.4);
}

bool ChainPiece(const Canvas& plate, const FixtureObject& object, Canvas& c)
{
    if (object.name == "STATIC_WALL")
        CutFrom(c, plate, 0, 0);
    else if (StartsWith(object.name, "STATIC_CHANNEL"))
        CutFrom(c, plate, object.x - object.w / 2.0, object.y - object.h / 2.0);
    else if (object.name == "KEY_BOTTOM")
    {
        const double h = c.Height();
        c.Ring(6, h / 2, 6, 6, 2.5, Sphere(kBrass, 5, h / 2 - 2, 6));
        c.Rect(11, h / 2 - 2, 17, 4, Vertical(Shade(kBrass, 1.4), Shade(kBrass, 0.6), h / 2 - 2, h / 2 + 2));
        c.Rect(20, h / 2, 4, h / 2, Solid(Shade(kBrass, 0.8)));
        c.Rect(25, h / 2, 4, h / 2 - 2, Solid(Shade(kBrass, 0.8)));
    }
    else if (object.name == "KEY_TOP")
        c.RoundRect(6, 2, 8, 4, 2, Solid(Shade(kBrass, 1.5)));
    else
        return false;
    return true;
}

// ---- the computer: a terminal with its login screen and its keypad, a framed close-up ----

// The puzzle prints its field of digits at fixed places in the top-left of its scene, so the
// terminal is a plate the size of the close-up frame: the screen where the field falls, the keys
// (moved from the fixture's row under the screen) in a pad beside it.
const char* const kTerminalKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "R", "E"};

Pt TerminalKeyPlace(int key)
{
    return {670.0 + 52 * (key % 2), 92.0 + 58 * (key / 2)};
}

// A key of the pad, up or pressed; its label in the screen's own figures.
void TerminalKey(Canvas& c, double x, double y, double w, double h, char label, bool pressed)
{
    const Rgba top = pressed ? Rgba{255, 214, 140} : kIvory;
    c.RoundRect(x, y, w, h, 6, Vertical(top, Shade(top, 0.7), y, y + h));
    c.RoundRect(x + 4, y + (pressed ? 5 : 3), w - 8, h - 10, 5,
                Vertical(Shade(top, 1.04), Shade(top, 0.88), y + 3, y + h - 7));
    Glyph(c, x + w * 0.34, y + h * (pressed ? 0.26 : 0.22), w * 0.3, h * 0.42, label == 'R' ? 'r' : label, 3,
          kInk);
}

void TerminalPlate(Canvas& c, const Fixture&)
{
    c.Rect(0, 0, 760, 500, Wood(kDarkOak, 2.6));
    WarmLight(c, 700, 40, 420, 70);
    // The casing around the screen, its lamps' rim under it.
    c.RoundRect(10, 10, 620, 482, 24, Vertical({96, 88, 76}, {50, 44, 38}, 10, 492));
    c.RoundRect(24, 24, 592, 452, 18, Solid({22, 20, 18}));
    c.Rect(520, 476, 80, 12, Solid({30, 28, 26}));
    for (double x = 40; x < 200; x += 12)
        c.Rect(x, 478, 6, 10, Solid({36, 32, 30}));
    // The keypad's brass-rimmed board beside the casing, every key up.
    c.RoundRect(638, 52, 112, 374, 14, Vertical(Shade(kBrass, 1.2), Shade(kBrass, 0.5), 52, 426));
    c.RoundRect(644, 58, 100, 362, 10, Vertical({70, 64, 58}, {40, 36, 32}, 58, 420));
    for (int key = 0; key < 12; ++key)
    {
        const Pt at = TerminalKeyPlace(key);
        TerminalKey(c, at.x - 22, at.y - 22, 44, 44, kTerminalKeys[key][0], false);
    }
    c.RoundRect(664, 440, 60, 40, 8, Vertical(Shade(kBrass, 0.9), Shade(kBrass, 0.4), 440, 480));
    Vignette(c, 0.4);
}

// The screen's glass: rows of phosphor lines, darker at the rounded corners.
void Glass(Canvas& c, const Rgba& tint)
{
    const double w = c.Width(), h = c.Height();
    c.Rect(0, 0, w, h, [=](double x, double y) {
        const double edge = std::clamp(std::min({x, y, w - x, h - y}) / 40, 0.0, 1.0);
        const double line = static_cast<int>(y) % 3 == 0 ? 0.8 : 1.0;
        return Shade(tint, (0.55 + 0.45 * edge) * line);
    });
}

bool ComputerPiece(const Canvas& plate, const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "STATIC_DESK")
        CutFrom(c, plate, 0, 0);
    else if (name == "STATIC_SCREEN")
        Glass(c, {16, 44, 28});
    else if (name == "NO_PANEL")
    {
        Glass(c, {10, 30, 18});
        c.Ring(w / 2, h / 2 - 20, 50, 50, 4, Solid(Shade(kPhosphor, 0.5)));
        c.Rect(w / 2 - 100, h / 2 + 60, 200, 4, Solid(Shade(kPhosphor, 0.5)));
    }
    else if (name == "OFF")
    {
        c.Rect(0, 0, w, h, Solid({8, 10, 10}));
        c.Polygon({{w * 0.1, 0}, {w * 0.35, 0}, {w * 0.1, h * 0.5}, {0, h * 0.5}},
                  Solid({255, 255, 255, 14}));
    }
    else if (name.size() == 2 && name[0] == 'D' && std::isdigit(static_cast<unsigned char>(name[1])))
        Glyph(c, 2, 2, w - 4, h - 4, name[1], 2.2, kPhosphor);
    else if (name.size() == 2 && name[0] == 'N')
        c.Ellipse(w / 2, h / 2, w / 2, h / 2,
                  Sphere(name[1] == '1' ? Rgba{90, 230, 110} : Rgba{240, 190, 80}, w / 2, h / 2, w / 2));
    else if (name.size() == 1)
        TerminalKey(c, 0, 0, w, h, name[0], true);
    else if (name == "BADGE")
    {
        c.RoundRect(0, 0, w, h, 8, Vertical(kIvory, {200, 188, 160}, 0, h));
        c.Rect(0, 10, w, 12, Solid(Shade(kPlumBottom, 1.2)));
        c.RoundRect(10, 30, 34, 42, 4, Solid({120, 130, 150}));
        c.Ellipse(27, 44, 8, 8, Solid({70, 60, 60}));
        c.Ellipse(27, 68, 13, 10, Solid({70, 60, 60}));
        for (int line = 0; line < 3; ++line)
            c.Rect(54, 36 + 12.0 * line, 56 - 12.0 * line, 4, Solid(kInk));
        c.Ellipse(w / 2, 5, 8, 4, Sphere(kBrass, w / 2, 5, 8));
    }
    else if (name == "AG" || name == "AD")
    {
        const Rgba tone = name == "AG" ? Rgba{60, 200, 90} : Rgba{220, 70, 60};
        c.RoundRect(0, 0, w, h, 6, Solid(Shade(tone, 0.35)));
        c.RoundRect(2, 2, w - 4, h - 4, 5, Solid({0, 0, 0, 0}));
        c.Ring(w / 2, h / 2, w / 2, h / 2, 2, Solid(tone));
        if (name == "AG")
        {
            c.Line({w / 2 - 12, h / 2}, {w / 2 - 3, h / 2 + 8}, 4, Solid(tone));
            c.Line({w / 2 - 3, h / 2 + 8}, {w / 2 + 14, h / 2 - 9}, 4, Solid(tone));
        }
        else
        {
            c.Line({w / 2 - 9, h / 2 - 9}, {w / 2 + 9, h / 2 + 9}, 4, Solid(tone));
            c.Line({w / 2 + 9, h / 2 - 9}, {w / 2 - 9, h / 2 + 9}, 4, Solid(tone));
        }
    }
    else if (name == "CURSOR")
        c.Rect(0, 0, w, h, Solid(kPhosphor));
    else if (name == "TARGET_PATTERN")
    {
        c.Rect(0, 0, w, h, Solid({10, 40, 20}));
        c.Ring(w / 2, h / 2, w / 2 - 2, h / 2 - 2, 2, Solid(kPhosphor));
        c.Line({w / 2, 3}, {w / 2, h - 3}, 2, Solid(kPhosphor));
        c.Line({3, h / 2}, {w - 3, h / 2}, 2, Solid(kPhosphor));
    }
    else
        return false;
    return true;
}

// ---- the maze: hedges in a moonlit garden ----

void MazeGarden(Canvas& c)
{
    c.Rect(0, 0, 1280, 800, [](double x, double y) {
        return Shade(Rgba{30, 52, 34}, 0.8 + Noise(int(x) / 4, int(y) / 4, 31) * 0.35);
    });
    c.Ellipse(640, 360, 760, 520, Glow({170, 190, 255, 40}, 640, 360, 760));
    Vignette(c, 0.6);
}

void Bush(Canvas& c, double seed)
{
    const double w = c.Width(), h = c.Height();
    c.Ellipse(w / 2, h * 0.92, w * 0.45, h * 0.1, Solid({0, 0, 0, 90}));
    for (int k = 0; k < 6; ++k)
    {
        const double x = w * (0.28 + 0.44 * Noise(k, 1, unsigned(seed)));
        const double y = h * (0.3 + 0.45 * Noise(k, 2, unsigned(seed)));
        const double r = w * (0.22 + 0.1 * Noise(k, 3, unsigned(seed)));
        c.Ellipse(x, y, r, r * 1.05, Sphere(kLeaf, x, y, r));
    }
    c.Ellipse(w / 2, h * 0.55, w * 0.42, h * 0.4, [=](double x, double y) {
        return Noise(int(x), int(y), 7) > 0.7 ? Rgba{120, 180, 90, 120} : Rgba{0, 0, 0, 0};
    });
}

// Draws a picture onto the canvas with its top-left corner at (left, top).
void Stamp(Canvas& c, const Canvas& picture, double left, double top)
{
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
        {
            const std::uint32_t p = picture.Pixels()[std::size_t(y) * picture.Width() + x];
            if ((p >> 24) != 0)
                c.Blend(
                    int(left) + x, int(top) + y,
                    {double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF), double(p >> 24)},
                    1.0);
        }
}

// The maze seen whole: gravel paths between the hedges of its map ('#' a hedge), each hedge
// where the puzzle redraws it beside the figure, so the two meet without a seam. The ground
// object stands at `ground`'s place in the scene.
void MazeGround(Canvas& c, const FixtureObject& ground, const FixtureObject& map)
{
    const double left = ground.x - c.Width() / 2.0, top = ground.y - c.Height() / 2.0;
    c.Rect(0, 0, c.Width(), c.Height(), [](double x, double y) {
        return Shade(Rgba{36, 62, 36}, 0.7 + Noise(int(x) / 3, int(y) / 3, 41) * 0.3);
    });
    Canvas bush(40, 50);
    Bush(bush, 6);
    const int rows = static_cast<int>(map.mask.size());
    const int columns = rows > 0 ? static_cast<int>(map.mask[0].size()) : 0;
    auto anchor = [](int column, int row) {
        return Pt{double(45 * column / 2 - 45 * row / 2 + 504), double(35 * column / 2 + 35 * row / 2 + 60)};
    };
    auto wall = [&](int column, int row) { return map.mask[std::size_t(row)][std::size_t(column)] == '#'; };
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            if (!wall(column, row))
            {
                const Pt a = anchor(column, row);
                const double x = a.x - left, y = a.y - 14 - top;
                c.Polygon({{x, y - 20}, {x + 26, y}, {x, y + 20}, {x - 26, y}}, [](double px, double py) {
                    return Shade(Rgba{150, 136, 110}, 0.6 + Noise(int(px) / 2, int(py) / 2, 42) * 0.3);
                });
            }
    // Hedges in the puzzle's drawing order, nearer ones over farther ones.
    for (int sum = 0; sum <= rows + columns; ++sum)
        for (int row = 0; row < rows; ++row)
        {
            const int column = sum - row;
            if (column >= 0 && column < columns && wall(column, row))
            {
                const Pt a = anchor(column, row);
                Stamp(c, bush, a.x - 10 - 20 - left, a.y - 50 - top);
            }
        }
    c.Rect(0, 0, c.Width(), c.Height(), [&](double x, double y) {
        const double edge = std::min({x, y, c.Width() - x, c.Height() - y});
        return Rgba{10, 24, 12, 200 * std::clamp(1 - edge / 24, 0.0, 1.0)};
    });
}

bool MazePiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    if (name == "FRONT" || StartsWith(name, "BUSH"))
        Bush(c, name.size());
    else if (name == "SMOKE")
        // A puff of mist, thick in its middle, that the puzzle spreads over the maze.
        c.Ellipse(32, 32, 32, 32, [](double x, double y) {
            const double t = std::clamp(1 - std::hypot(x - 32, y - 32) / 32, 0.0, 1.0);
            return Rgba{220, 224, 236, 200 * t * t * (3 - 2 * t)};
        });
    else if (StartsWith(name, "WALK"))
        Walker(c, name[4] - '0', name[6] - '0');
    else
        return BandButton(name, c);
    return true;
}

// ---- the picklock: a lock's cylinder cut open, its pins and the pick ----

bool PicklockPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "STATIC_LOCK")
    {
        c.RoundRect(0, 0, w, h, 30, Vertical(Shade(kBrass, 1.2), Shade(kBrass, 0.5), 0, h));
        c.RoundRect(14, 14, w - 28, h - 28, 22, Solid(Shade(kBrass, 0.75)));
        // The plug the key turns, and the keyway along its bottom where the pick goes in.
        c.RoundRect(60, 160, w - 120, 120, 16, Vertical(Shade(kBrass, 1.3), Shade(kBrass, 0.8), 160, 280));
        c.Rect(0, 232, w - 60, 44, Vertical({20, 16, 12}, {44, 34, 24}, 232, 276));
        c.Rect(60, 158, w - 120, 3, Solid({60, 44, 24}));
        // The pins' chambers.
        for (int k = 0; k < 5; ++k)
            c.Rect(172 + 80.0 * k, 30, 36, 200,
                   Horizontal({30, 24, 18}, {60, 46, 30}, 172 + 80.0 * k, 208 + 80.0 * k));
        c.Ellipse(w - 40, h / 2, 18, 18, Sphere(kBrass, w - 44, h / 2 - 4, 18));
    }
    else if (StartsWith(name, "BAR"))
    {
        for (double y = 4; y < 36; y += 8)
            c.Line({6, y}, {w - 6, y + 4}, 2.5, Solid(kSteel));
        c.RoundRect(3, 38, w - 6, 40, 4, Horizontal(Shade(kSteel, 1.4), Shade(kSteel, 0.6), 3, w - 3));
        c.Polygon({{3, 80}, {w - 3, 80}, {w - 3, h - 12}, {w / 2, h}, {3, h - 12}},
                  Horizontal(Shade(kBrass, 1.4), Shade(kBrass, 0.6), 3, w - 3));
    }
    else if (name == "picklock")
    {
        c.RoundRect(0, 2, 120, h - 4, 5, Wood(kDarkOak, 5));
        c.Rect(120, h / 2 - 2, w - 136, 4,
               Vertical(Shade(kSteel, 1.5), Shade(kSteel, 0.6), h / 2 - 2, h / 2 + 2));
        c.Line({w - 16, h / 2}, {w - 4, 2}, 4, Solid(Shade(kSteel, 1.3)));
    }
    else
        return false;
    return true;
}

void Cabinet(Canvas& c)
{
    c.Rect(0, 0, c.Width(), c.Height(), Wood(kDarkOak, 6.2));
    c.RoundRect(60, 40, c.Width() - 120, c.Height() - 160, 20, Vertical({40, 26, 20}, {22, 14, 12}, 40, 680));
    c.Rect(60, 36, c.Width() - 120, 4, Solid(Shade(kBrass, 0.8)));
    Vignette(c, 0.6);
}

// The locksmith's bench: the cabinet, and a leather tool roll on its left, rolled up at its far end,
// whose empty pocket the pick lies in while no pin is held.
void LocksmithBench(Canvas& c)
{
    Cabinet(c);
    const Rgba leather{104, 60, 36};
    const double left = 34, right = 178, top = 262, bottom = 352;
    c.Rect(left + 4, bottom - 2, right - left, 8, Solid({0, 0, 0, 90}));
    c.Rect(left, top, right - left, bottom - top,
           Vertical(Shade(leather, 1.2), Shade(leather, 0.6), top, bottom));
    c.Rect(right - 8, top, 8, bottom - top, Solid(Shade(leather, 0.4)));
    for (double y : {top + 6, bottom - 6})
        for (double x = left + 30; x < right - 12; x += 12)
            c.Line({x, y}, {x + 6, y}, 1.5, Solid(Shade(kIvory, 0.7)));
    // The pockets' seams, and the other tools in theirs: a file and two hooks.
    for (double y : {290.0, 322.0})
        c.Rect(left, y, right - left - 8, 3, Solid(Shade(leather, 0.45)));
    c.Rect(left + 10, 274, 120, 10,
           Horizontal(Shade(kSteel, 0.6), Shade(kSteel, 1.3), left + 10, left + 130));
    c.Rect(left + 10, 330, 110, 6, Horizontal(Shade(kSteel, 0.6), Shade(kSteel, 1.3), left + 10, left + 120));
    c.Line({left + 120, 333}, {left + 132, 326}, 4, Solid(Shade(kSteel, 1.2)));
    c.Rect(left, 296, right - left - 8, 20, Solid({0, 0, 0, 80}));
    // The rolled-up end: a leather cylinder across the roll, lit from above, and its tie.
    c.RoundRect(left - 22, top - 8, 40, bottom - top + 16, 18,
                Horizontal(Shade(leather, 0.55), Shade(leather, 1.25), left - 22, left + 18));
    for (double x : {left - 12.0, left - 2.0, left + 8.0})
        c.Line({x, top - 4}, {x, bottom + 4}, 1.2, Solid(Shade(leather, 0.5)));
    c.Line({left - 4, bottom + 4}, {left + 14, bottom + 30}, 3, Solid(Shade(leather, 0.5)));
    c.Line({left + 14, bottom + 30}, {left + 40, bottom + 34}, 3, Solid(Shade(leather, 0.5)));
}

// A spider's leg lying along the half of the canvas away from the body, from the canvas's middle
// where it meets the body, so that the scene turns it about its hip: thick there, jointed and
// tapering to a hooked foot, with fine hairs.
void JointedLeg(Canvas& c, const Rgba& tone, bool bodyAtRight)
{
    const double length = c.Width() / 2.0, h = c.Height();
    auto at = [&](double t) { return bodyAtRight ? length - t * length : length + t * length; };
    const double joints[] = {0.0, 0.3, 0.62, 0.94};
    for (int part = 0; part < 3; ++part)
    {
        const double from = at(joints[part] + 0.02), to = at(joints[part + 1]);
        const double thick = h * (0.8 - 0.2 * part);
        const Paint shell = [&, thick](double, double y) {
            return Shade(tone, 1.35 - 0.75 * std::clamp((y - (h / 2 - thick / 2)) / thick, 0.0, 1.0));
        };
        c.Line({from, h / 2}, {to, h / 2}, thick, shell);
        c.Line({from, h / 2 - thick * 0.2}, {to, h / 2 - thick * 0.2}, thick * 0.18,
               Solid({255, 240, 220, 50}));
        for (double t = joints[part] + 0.05; t < joints[part + 1]; t += 0.045)
            c.Line({at(t), h / 2 - thick / 2}, {at(t + 0.03), h / 2 - thick / 2 - h * 0.15}, 1,
                   Solid(Shade(tone, 0.5)));
    }
    for (int joint = 1; joint < 3; ++joint)
        c.Ellipse(at(joints[joint]), h / 2, h * 0.36, h * 0.36,
                  Sphere(Shade(tone, 0.9), at(joints[joint]) - 1, h / 2 - 2, h * 0.4));
    c.Line({at(0.94), h / 2}, {at(0.99), h * 0.8}, h * 0.18, Solid(Shade(tone, 0.6)));
}

// One part of an insect's leg lying along the half of the canvas away from the body, its joint
// end at the canvas's middle, so that the scene turns it about that joint: the upper part thick,
// with a round joint at each end; the lower part tapering to a hooked foot.
void LegPart(Canvas& c, const Rgba& tone, bool bodyAtRight, bool lower)
{
    const double length = c.Width() / 2.0, h = c.Height();
    auto at = [&](double t) { return bodyAtRight ? length - t * length : length + t * length; };
    const double inner = h * (lower ? 0.42 : 0.5), outer = h * (lower ? 0.22 : 0.36);
    const double end = lower ? 0.8 : 0.9;
    c.Polygon(
        {{at(0), h / 2 - inner}, {at(end), h / 2 - outer}, {at(end), h / 2 + outer}, {at(0), h / 2 + inner}},
        [&](double, double y) {
            return Shade(tone, 1.35 - 0.75 * std::clamp((y - (h / 2 - inner)) / (2 * inner), 0.0, 1.0));
        });
    c.Line({at(0.04), h / 2 - inner * 0.45}, {at(end - 0.04), h / 2 - outer * 0.45}, h * 0.1,
           Solid({255, 240, 220, 60}));
    for (double t = 0.12; t < end - 0.05; t += 0.1)
        c.Line({at(t), h / 2 - inner + (inner - outer) * t}, {at(t + 0.04), -1}, 1, Solid(Shade(tone, 0.5)));
    if (lower)
    {
        // The foot's segments and its hook.
        for (double t : {0.8, 0.88})
            c.Ellipse(at(t + 0.04), h / 2, length * 0.045, h * 0.22, Solid(Shade(tone, 0.8)));
        c.Line({at(0.95), h / 2}, {at(1.0), h * 0.92}, h * 0.14, Solid(Shade(tone, 0.55)));
    }
    else
        c.Ellipse(at(0.92), h / 2, h * 0.42, h * 0.42,
                  Sphere(Shade(tone, 0.9), at(0.92) - 1, h / 2 - 2, h * 0.46));
    c.Ellipse(at(0.0), h / 2, h * 0.45, h * 0.45, Sphere(Shade(tone, 0.9), at(0.0) - 1, h / 2 - 2, h * 0.5));
}

// The stubs the legs grow from, under a body's shell: from its middle out to the canvas's sides at
// each of the rows given.
void LegStubs(Canvas& c, const Rgba& tone, std::initializer_list<double> rows, double thick)
{
    const double w = c.Width();
    for (double y : rows)
        c.Line({0, y}, {w, y}, thick,
               Vertical(Shade(tone, 1.2), Shade(tone, 0.5), y - thick / 2, y + thick / 2));
}

// The dusty attic corner the spider sits in: rafters, moonlight from a small round window,
// and its web spread behind it.
void AtticWeb(Canvas& c)
{
    c.Rect(0, 0, 1280, 800, Vertical({30, 26, 34}, {14, 12, 16}, 0, 800));
    for (double x = -100; x < 1400; x += 260)
        c.Polygon({{x, 0}, {x + 60, 0}, {x + 260, 800}, {x + 200, 800}}, Wood(Shade(kDarkOak, 0.7), x));
    c.Rect(0, 0, 1280, 70, Wood(Shade(kDarkOak, 0.8), 4.4));
    c.Ellipse(1080, 170, 90, 90, Sphere({60, 50, 40}, 1070, 160, 96));
    c.Ellipse(1080, 170, 74, 74, Vertical({60, 80, 130}, {30, 40, 70}, 96, 244));
    c.Line({1006, 170}, {1154, 170}, 6, Solid({50, 40, 32}));
    c.Line({1080, 96}, {1080, 244}, 6, Solid({50, 40, 32}));
    c.Ellipse(900, 300, 600, 600, Glow({170, 190, 255, 60}, 900, 300, 600));
    // The web: spokes from the spider out past the edges, a sagging spiral strung across them.
    const Pt hub{640, 400};
    const int spokes = 16;
    for (int k = 0; k < spokes; ++k)
    {
        const double a = k * 2 * M_PI / spokes + 0.1;
        c.Line(hub, {hub.x + std::cos(a) * 720, hub.y + std::sin(a) * 560}, 1.4, Solid({220, 226, 240, 90}));
    }
    for (double r = 40; r < 700; r *= 1.16)
        for (int k = 0; k < spokes; ++k)
        {
            const double a0 = k * 2 * M_PI / spokes + 0.1, a1 = (k + 1) * 2 * M_PI / spokes + 0.1;
            const double sag = 0.94;
            c.Line(
                {hub.x + std::cos(a0) * r, hub.y + std::sin(a0) * r * 0.78},
                {hub.x + std::cos((a0 + a1) / 2) * r * sag, hub.y + std::sin((a0 + a1) / 2) * r * 0.78 * sag},
                1.1, Solid({220, 226, 240, 70}));
            c.Line(
                {hub.x + std::cos((a0 + a1) / 2) * r * sag, hub.y + std::sin((a0 + a1) / 2) * r * 0.78 * sag},
                {hub.x + std::cos(a1) * r, hub.y + std::sin(a1) * r * 0.78}, 1.1, Solid({220, 226, 240, 70}));
        }
    Vignette(c, 0.6);
}

// The garden bed the insect's leaf lies on: dark earth, moss and pebbles in moonlight.
void GardenBed(Canvas& c)
{
    c.Rect(0, 0, 1280, 800, [](double x, double y) {
        const double moss = Noise(int(x) / 6, int(y) / 6, 83);
        const Rgba earth = Lerp({46, 34, 26}, {34, 52, 30}, moss);
        return Shade(earth, 0.75 + Noise(int(x) / 2, int(y) / 2, 84) * 0.3);
    });
    for (int pebble = 0; pebble < 40; ++pebble)
    {
        const double x = Noise(pebble, 1, 85) * 1280, y = Noise(pebble, 2, 85) * 800;
        const double r = 6 + Noise(pebble, 3, 85) * 16;
        c.Ellipse(x + 3, y + 4, r, r * 0.7, Solid({0, 0, 0, 80}));
        c.Ellipse(
            x, y, r, r * 0.7,
            Sphere(Shade({110, 104, 96}, 0.4 + Noise(pebble, 4, 85) * 0.3), x - r * 0.3, y - r * 0.3, r));
    }
    c.Ellipse(640, 380, 700, 700, Glow({170, 190, 255, 60}, 640, 380, 700));
    Vignette(c, 0.6);
}

// The insect's legs in the pose that frees it, as the close-up's joints stand: per leg from the
// top, the upper part's body joint and both parts' angles (degrees, turned as the close-up turns
// them).
struct PoseLeg
{
    double jointX, jointY;
    double upper, lower;
};

constexpr PoseLeg kFreedPose[] = {
    {585, 290, -30, -30}, {695, 290, 0, 30},  {585, 400, 0, 0},
    {695, 400, 30, 0},    {585, 510, 0, -30}, {695, 510, 30, 30},
};

// A naturalist's card beside the leaf: the freed insect drawn at half size with its legs in the
// pose, so the player can read which way each joint must bend.
// The blank card left of a close-up's middle, its paper from (84, 234) to (336, 566), on which a
// creature is drawn at half size with its middle at (210, 400).
void PoseCardPaper(Canvas& c)
{
    c.RoundRect(76, 226, 280, 360, 8, Solid({0, 0, 0, 90}));
    c.RoundRect(70, 220, 280, 360, 8, Vertical({240, 230, 204}, {222, 208, 176}, 220, 580));
    c.RoundRect(80, 230, 260, 340, 6, Solid({150, 120, 80, 40}));
    c.RoundRect(84, 234, 252, 332, 5, Vertical({240, 230, 204}, {222, 208, 176}, 234, 566));
}

void FreedPoseCard(Canvas& c)
{
    const Rgba ink{44, 32, 24};
    PoseCardPaper(c);
    const auto onCard = [](double x, double y) { return Pt{210 + (x - 640) * 0.5, 400 + (y - 400) * 0.5}; };
    for (std::size_t leg = 0; leg < std::size(kFreedPose); ++leg)
    {
        const PoseLeg& pose = kFreedPose[leg];
        const double side = leg % 2 == 0 ? -1 : 1;
        const double upper = pose.upper * M_PI / 180, whole = (pose.upper + pose.lower) * M_PI / 180;
        const Pt joint = onCard(pose.jointX, pose.jointY);
        const Pt knee{joint.x + side * 40 * std::cos(upper), joint.y - side * 40 * std::sin(upper)};
        const Pt foot{knee.x + side * 35 * std::cos(whole), knee.y - side * 35 * std::sin(whole)};
        c.Line(joint, knee, 5, Solid(ink));
        c.Line(knee, foot, 4, Solid(ink));
        c.Ellipse(knee.x, knee.y, 3.5, 3.5, Solid(ink));
    }
    c.Ellipse(210, 400 - 170 * 0.5 + 14, 22, 16, Solid(ink));
    c.Ellipse(210, 400 + 20, 28, 74, Solid(ink));
    c.Line({210, 400 - 40}, {210, 400 + 90}, 1.5, Solid({222, 208, 176}));
}

// A card beside the spider: the spider at half size with each leg along the angle that solves the
// puzzle, read from the puzzle's own table. The hips stand where the fixture puts them: at the
// body's sides (x 570 and 710) on the rows 290, 365, 440 and 515.
void SpiderPoseCard(Canvas& c)
{
    const Rgba ink{44, 32, 24};
    PoseCardPaper(c);
    const auto onCard = [](double x, double y) { return Pt{210 + (x - 640) * 0.5, 400 + (y - 400) * 0.5}; };
    // Each leg's picture is 280 wide, the leg half of it.
    const double length = 140 * 0.5;
    for (int leg = 0; leg < CSpider::kLegs; ++leg)
    {
        const bool left = leg < 4;
        const double side = left ? -1 : 1;
        const double angle = CSpider::Rule(leg).solution * M_PI / 180;
        const Pt hip = onCard(left ? 570 : 710, 290 + 75 * (leg % 4));
        const Pt knee{hip.x + side * length * 0.55 * std::cos(angle),
                      hip.y - side * length * 0.55 * std::sin(angle)};
        const Pt foot{hip.x + side * length * std::cos(angle), hip.y - side * length * std::sin(angle)};
        c.Line(hip, knee, 5, Solid(ink));
        c.Line(knee, foot, 3.5, Solid(ink));
        c.Ellipse(knee.x, knee.y, 3.5, 3.5, Solid(ink));
    }
    c.Ellipse(210, 400 - 35, 30, 38, Solid(ink));
    c.Ellipse(210, 400 + 35, 34, 44, Solid(ink));
}

// The spider's attic corner, with the card of the pose that solves it.
void AtticWebWithPose(Canvas& c)
{
    AtticWeb(c);
    SpiderPoseCard(c);
}

// The insect's garden bed, with the card of the pose that frees it.
void GardenBedWithPose(Canvas& c)
{
    GardenBed(c);
    FreedPoseCard(c);
}

// ---- the mechanism: a skeleton's hand on a lever in a vault, fire rising over it ----

bool MechanismPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "STATIC_WALL")
    {
        StoneWall(c, {96, 88, 80}, 3);
        c.Rect(0, 660, w, 140, Vertical({50, 44, 40}, {26, 22, 20}, 660, 800));
        for (double x : {300.0, 980.0})
        {
            c.Rect(x - 8, 300, 16, 60, Solid({50, 40, 34}));
            c.Ellipse(x, 290, 20, 26, Glow({255, 180, 80, 230}, x, 296, 26));
            WarmLight(c, x, 290, 260, 70);
        }
        c.RoundRect(560, 420, 160, 280, 12, Vertical({60, 56, 52}, {30, 28, 26}, 420, 700));
        Vignette(c, 0.6);
    }
    else if (name == "STATIC_LEVER")
    {
        c.Rect(w / 2 - 8, 10, 16, h - 40,
               Horizontal(Shade(kSteel, 1.2), Shade(kSteel, 0.4), w / 2 - 8, w / 2 + 8));
        c.Ellipse(w / 2, 14, w / 2 - 2, 14, Sphere({60, 50, 44}, w / 2, 14, w / 2));
        c.RoundRect(0, h - 36, w, 36, 6, Vertical(Shade(kSteel, 0.9), Shade(kSteel, 0.3), h - 36, h));
    }
    else if (name == "SKELETON_HAND")
    {
        c.RoundRect(w * 0.3, h * 0.55, w * 0.4, h * 0.45, 8, Vertical(kBone, Shade(kBone, 0.6), h * 0.55, h));
        c.RoundRect(w * 0.12, h * 0.36, w * 0.76, h * 0.26, 12, Sphere(kBone, w * 0.4, h * 0.45, w * 0.5));
        for (int finger = 0; finger < 4; ++finger)
        {
            const double x = w * (0.2 + 0.2 * finger);
            c.Line({x, h * 0.4}, {x, h * 0.16}, 8, Sphere(kBone, x, h * 0.3, 14));
            c.Line({x, h * 0.16}, {x + 2, h * 0.04}, 6, Solid(Shade(kBone, 0.85)));
        }
        c.Line({w * 0.12, h * 0.5}, {0, h * 0.34}, 8, Solid(Shade(kBone, 0.9)));
    }
    else if (name == "SKELETON_HAND_FIRE")
        Flames(c, 0.6, 1.3);
    else if (name == "SKELETON_HAND_FIRE_FX")
        Flames(c, 1.0, 2.9);
    else
        return false;
    return true;
}

// ---- the rings: three square brass plates on one axle, each marked with an arrow ----

void Plate(Canvas& c, const Rgba& metal, double inner)
{
    const double s = c.Width();
    c.RoundRect(0, 0, s, s, s * 0.06, Vertical(Shade(metal, 1.3), Shade(metal, 0.55), 0, s));
    c.RoundRect(s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.04, Sphere(metal, s * 0.35, s * 0.35, s * 0.8));
    if (inner > 0)
        c.Ring(s / 2, s / 2, inner + 10, inner + 10, 6, Solid(Shade(metal, 0.5)));
    // The arrow all three must show pointing the same way.
    c.Polygon(
        {{s / 2, s * 0.07}, {s / 2 + s * 0.06, s * 0.07 + s * 0.09}, {s / 2 - s * 0.06, s * 0.07 + s * 0.09}},
        Solid(Shade(kInk, 1.3)));
    for (double corner : {0.1, 0.9})
        for (double other : {0.1, 0.9})
            c.Ellipse(s * corner, s * other, s * 0.025, s * 0.025,
                      Sphere(kBrass, s * corner, s * other, s * 0.03));
}

bool RingPiece(const FixtureObject& object, Canvas& c)
{
    if (object.name == "STATIC_WALL")
    {
        c.Rect(0, 0, c.Width(), c.Height(), Vertical(kPlumTop, kPlumBottom, 0, 800));
        Wallpaper(c, 0, 800);
        c.Ellipse(640, 370, 260, 260, Solid({0, 0, 0, 80}));
        WarmLight(c, 640, 200, 600, 60);
        Vignette(c, 0.6);
    }
    else if (object.name == "RING_OUTER")
        Plate(c, {150, 96, 52}, 120);
    else if (object.name == "RING_MIDDLE")
        Plate(c, {190, 140, 70}, 50);
    else if (object.name == "RING_INNER")
    {
        Plate(c, kBrass, 0);
        c.Ellipse(50, 50, 16, 16, Sphere({160, 40, 60}, 46, 46, 16));
    }
    else
        return false;
    return true;
}

// ---- the disk jigsaw: the manor by moonlight, cut into three square rings ----

Canvas ManorPicture(int size)
{
    Canvas c(size, size);
    const double s = size;
    c.Rect(0, 0, s, s, Vertical(kNight, {80, 60, 100}, 0, s));
    c.Ellipse(s * 0.75, s * 0.22, s * 0.09, s * 0.09, Sphere(kMoon, s * 0.75, s * 0.22, s * 0.09));
    c.Ellipse(s * 0.75, s * 0.22, s * 0.25, s * 0.25,
              Glow({236, 232, 206, 80}, s * 0.75, s * 0.22, s * 0.25));
    c.Fill(
        0, s * 0.6, s, s, [=](double x, double y) { return y > s * 0.72 - 30 * std::sin(x / s * 3); },
        Vertical({30, 50, 34}, {14, 24, 16}, s * 0.6, s));
    const Rgba stone{70, 60, 80};
    c.Rect(s * 0.2, s * 0.4, s * 0.6, s * 0.34, Vertical(stone, Shade(stone, 0.6), s * 0.4, s * 0.74));
    c.Polygon({{s * 0.16, s * 0.41}, {s * 0.5, s * 0.22}, {s * 0.84, s * 0.41}}, Solid({40, 30, 50}));
    c.Rect(s * 0.3, s * 0.24, s * 0.06, s * 0.12, Solid({40, 30, 50}));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col)
        {
            const double x = s * (0.25 + 0.11 * col), y = s * (0.46 + 0.13 * row);
            const bool lit = (row + col) % 3 != 1;
            c.Rect(x, y, s * 0.05, s * 0.07, Solid(lit ? kAmber : Rgba{30, 30, 50}));
        }
    c.RoundRect(s * 0.46, s * 0.62, s * 0.08, s * 0.12, s * 0.03, Wood(kDarkOak, 1));
    return c;
}

// ---- the telescope: the sky in the eyepiece, its arrows beside it, a framed close-up ----

// The puzzle keeps its view in the top-left 640 x 480 of its scene: the close-up is a plate the
// size of the close-up frame, the view's brass mount on it, the arrows (moved from the fixture's
// places under the view) in a cross on the strip to the right.
struct ArrowPlace
{
    const char* released;
    const char* pressed;
    Pt at;
};

const ArrowPlace kTelescopeArrows[] = {
    {"UU", "UP", {700, 176}}, {"DU", "DP", {700, 304}}, {"LU", "LP", {670, 240}}, {"RU", "RP", {730, 240}}};

void TelescopePlate(Canvas& c, const Fixture&)
{
    c.Rect(0, 0, 760, 500, Wood(kDarkOak, 4.4));
    // The view's mount: a brass lip along its right and lower edges, where the frame does not lie.
    c.Rect(640, 0, 10, 490, Horizontal(Shade(kBrass, 1.3), Shade(kBrass, 0.45), 640, 650));
    c.Rect(0, 480, 650, 10, Vertical(Shade(kBrass, 1.3), Shade(kBrass, 0.45), 480, 490));
    // The arrows' round plate, a star chart above it and the brass tube below.
    c.Ellipse(700, 240, 56, 96, Sphere(Shade(kDarkOak, 1.5), 690, 220, 110));
    c.Ellipse(700, 240, 50, 90, Solid({0, 0, 0, 70}));
    c.Ellipse(704, 70, 42, 42, Sphere(kBrass, 694, 60, 46));
    c.Ellipse(704, 70, 35, 35, Solid(kNight));
    for (int star = 0; star < 14; ++star)
        c.Ellipse(704 + 28 * (Noise(star, 1, 5) - 0.5) * 2, 70 + 28 * (Noise(star, 2, 5) - 0.5) * 2, 1.5, 1.5,
                  Solid(kMoon));
    c.Polygon({{664, 430}, {738, 392}, {746, 408}, {672, 446}},
              Horizontal(Shade(kBrass, 1.3), Shade(kBrass, 0.55), 664, 746));
    c.Ellipse(742, 400, 8, 12, Sphere(kBrass, 740, 396, 12));
    c.Line({700, 430}, {684, 478}, 5, Solid(Shade(kDarkOak, 1.7)));
    c.Line({700, 430}, {716, 478}, 5, Solid(Shade(kDarkOak, 1.7)));
    WarmLight(c, 700, 240, 200, 40);
}

bool TelescopePiece(const Canvas& plate, const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "STATIC_EYEPIECE")
    {
        c.Ring(w / 2, h / 2, w / 2, h / 2, 3, Solid({200, 230, 255, 200}));
        c.Line({w / 2, 0}, {w / 2, h * 0.35}, 2, Solid({200, 230, 255, 200}));
        c.Line({w / 2, h * 0.65}, {w / 2, h}, 2, Solid({200, 230, 255, 200}));
        c.Line({0, h / 2}, {w * 0.35, h / 2}, 2, Solid({200, 230, 255, 200}));
        c.Line({w * 0.65, h / 2}, {w, h / 2}, 2, Solid({200, 230, 255, 200}));
    }
    else if (name.size() == 2 && std::string("UDLR").find(name[0]) != std::string::npos)
        ArrowButton(c, name[0], name[1] == 'P');
    else if (name == "WALL")
        PaintTelescopeView(c);
    else if (StartsWith(name, "STATIC_MOUNT_"))
        CutFrom(c, plate, object.x - c.Width() / 2, object.y - c.Height() / 2);
    else
        return false;
    return true;
}

// ---- the switch board: tiles with a sign on their light face, mirrored on their dark one ----

// The sign of tile n (1 to 12): a few strokes that look different mirrored.
std::vector<std::pair<Pt, Pt>> Sign(int tile)
{
    const std::vector<std::vector<std::pair<Pt, Pt>>> signs = {
        {{{0.3, 0.2}, {0.3, 0.8}}, {{0.3, 0.2}, {0.7, 0.2}}, {{0.3, 0.5}, {0.6, 0.5}}},
        {{{0.3, 0.2}, {0.3, 0.8}}, {{0.3, 0.8}, {0.7, 0.8}}},
        {{{0.3, 0.8}, {0.3, 0.2}},
         {{0.3, 0.2}, {0.7, 0.35}},
         {{0.7, 0.35}, {0.3, 0.5}},
         {{0.3, 0.5}, {0.7, 0.8}}},
        {{{0.7, 0.2}, {0.7, 0.7}}, {{0.7, 0.7}, {0.5, 0.8}}, {{0.5, 0.8}, {0.3, 0.7}}},
        {{{0.3, 0.2}, {0.3, 0.8}}, {{0.3, 0.5}, {0.7, 0.2}}, {{0.3, 0.5}, {0.7, 0.8}}},
        {{{0.6, 0.2}, {0.3, 0.6}}, {{0.3, 0.6}, {0.75, 0.6}}, {{0.6, 0.2}, {0.6, 0.8}}},
        {{{0.3, 0.2}, {0.7, 0.2}}, {{0.7, 0.2}, {0.4, 0.8}}},
        {{{0.3, 0.8}, {0.3, 0.2}}, {{0.3, 0.2}, {0.7, 0.3}}, {{0.7, 0.3}, {0.3, 0.5}}},
        {{{0.7, 0.2}, {0.3, 0.2}},
         {{0.3, 0.2}, {0.3, 0.8}},
         {{0.3, 0.8}, {0.7, 0.8}},
         {{0.7, 0.8}, {0.7, 0.5}},
         {{0.7, 0.5}, {0.5, 0.5}}},
        {{{0.3, 0.3}, {0.5, 0.2}}, {{0.5, 0.2}, {0.5, 0.8}}, {{0.3, 0.8}, {0.7, 0.8}}},
        {{{0.3, 0.8}, {0.3, 0.2}}, {{0.3, 0.2}, {0.7, 0.8}}, {{0.7, 0.8}, {0.7, 0.5}}},
        {{{0.7, 0.2}, {0.3, 0.2}},
         {{0.3, 0.2}, {0.3, 0.5}},
         {{0.3, 0.5}, {0.7, 0.5}},
         {{0.7, 0.5}, {0.7, 0.8}},
         {{0.7, 0.8}, {0.3, 0.8}}},
    };
    return signs[static_cast<std::size_t>(tile - 1) % signs.size()];
}

void SwitchTile(Canvas& c, int tile, int face)
{
    const double s = c.Width();
    const bool light = face == 1;
    const Rgba top = light ? kIvory : Rgba{70, 54, 60};
    c.RoundRect(0, 0, s, s, 10, Vertical(Shade(kBrass, 1.2), Shade(kBrass, 0.5), 0, s));
    c.RoundRect(5, 5, s - 10, s - 10, 8, Vertical(top, Shade(top, 0.75), 5, s - 5));
    const Rgba ink = light ? kInk : Rgba{220, 190, 120};
    for (const auto& [a, b] : Sign(tile))
    {
        // The dark faces show the sign mirrored.
        const double ax = light ? a.x : 1 - a.x, bx = light ? b.x : 1 - b.x;
        c.Line({ax * s, a.y * s}, {bx * s, b.y * s}, s * 0.08, Solid(ink));
    }
}

bool SwitchPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    if (name == "STATIC_WALL")
    {
        Wallpaper(c, 0, 800);
        c.Rect(0, 680, 1280, 120, Vertical(kOak, kDarkOak, 680, 800));
        c.Rect(0, 676, 1280, 6, Solid(kBrass));
        WarmLight(c, 605, 240, 520, 60);
        Vignette(c, 0.5);
    }
    else if (name == "STATIC_FRAME")
    {
        c.RoundRect(0, 0, c.Width(), c.Height(), 18, Wood(kDarkOak, 8));
        c.RoundRect(10, 10, c.Width() - 20, c.Height() - 20, 12,
                    Vertical(Shade(kBrass, 0.9), Shade(kBrass, 0.4), 10, c.Height() - 10));
        c.RoundRect(16, 16, c.Width() - 32, c.Height() - 32, 10, Solid({26, 18, 22}));
    }
    else if (const std::size_t bar = name.find('_');
             bar != std::string::npos && std::isdigit(static_cast<unsigned char>(name[0])))
        SwitchTile(c, std::stoi(name.substr(0, bar)), name[bar + 1] - '0');
    else
        return false;
    return true;
}

// ---- the crates: a flagstone court with statues, a chest and the marked places ----

void Crate(Canvas& c, const Rgba& band)
{
    const double s = c.Width();
    c.Rect(0, 0, s, s, Wood(kOak, s));
    c.Rect(0, 0, s, 5, Solid(kDarkOak));
    c.Rect(0, s - 5, s, 5, Solid(kDarkOak));
    c.Rect(0, 0, 5, s, Solid(kDarkOak));
    c.Rect(s - 5, 0, 5, s, Solid(kDarkOak));
    c.Line({5, 5}, {s - 5, s - 5}, 5, Solid(Shade(kOak, 0.7)));
    c.Rect(0, s * 0.42, s, s * 0.16, Vertical(Shade(band, 1.2), Shade(band, 0.7), s * 0.42, s * 0.58));
}

void Diamond(Canvas& c, const Paint& paint, double inset)
{
    const double w = c.Width(), h = c.Height();
    c.Polygon({{w / 2, inset}, {w - inset, h / 2}, {w / 2, h - inset}, {inset, h / 2}}, paint);
}

// A dressed stone block standing on its cell, drawn as the board's cells are: its top a diamond,
// its two lit sides below.
void StoneBlock(Canvas& c)
{
    const double w = c.Width(), h = c.Height();
    const Rgba stone{132, 124, 114};
    auto grain = [](const Rgba& tone) {
        return [tone](double x, double y) {
            return Shade(tone, 0.85 + Noise(int(x) / 2, int(y) / 2, 57) * 0.3);
        };
    };
    const double top = h * 0.08, mid = h * 0.32, low = h * 0.56, rise = h * 0.34;
    c.Ellipse(w / 2, low + rise, w * 0.46, h * 0.1, Solid({0, 0, 0, 90}));
    c.Polygon({{2, mid}, {w / 2, low}, {w / 2, low + rise}, {2, mid + rise}}, grain(Shade(stone, 0.8)));
    c.Polygon({{w / 2, low}, {w - 2, mid}, {w - 2, mid + rise}, {w / 2, low + rise}},
              grain(Shade(stone, 0.6)));
    c.Polygon({{w / 2, top}, {w - 2, mid}, {w / 2, low}, {2, mid}}, grain(Shade(stone, 1.15)));
    c.Line({w / 2, low}, {w / 2, low + rise}, 1.2, Solid({40, 36, 32, 160}));
    c.Line({2, mid}, {w / 2, low}, 1, Solid({255, 250, 230, 70}));
    c.Line({w / 2, low}, {w - 2, mid}, 1, Solid({255, 250, 230, 50}));
}

bool SokobanPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    const Rgba colours[] = {{200, 70, 60}, {70, 160, 80}, {70, 100, 200}, {210, 170, 60}};
    auto colourOf = [&](std::size_t at) { return colours[(name[at] - '1') & 3]; };
    if (name == "STATIC_FLOOR")
    {
        // Flagstones, one under each of the board's 6 x 6 cells where the puzzle puts its places.
        c.Rect(0, 0, w, h, [](double x, double y) {
            return Shade(Rgba{90, 86, 80}, 0.5 + Noise(int(x) / 3, int(y) / 3, 51) * 0.2);
        });
        const double left = object.x - w / 2, top = object.y - h / 2;
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
            {
                const double x = 106 * column / 2 - 106 * row / 2 + 514 - left;
                const double y = 75 * column / 2 + 75 * row / 2 + 120 - 44 - top;
                const double tone = 0.8 + Noise(column, row, 52) * 0.25;
                c.Polygon({{x, y - 35}, {x + 50, y}, {x, y + 35}, {x - 50, y}}, [=](double px, double py) {
                    return Shade(Rgba{134, 126, 114},
                                 tone * (0.85 + Noise(int(px) / 2, int(py) / 2, 53) * 0.2 -
                                         0.15 * (py - y + 35) / 70));
                });
            }
    }
    else if (StartsWith(name, "PLACE_"))
    {
        const Rgba tone = colourOf(6);
        Diamond(c, Solid({tone.r, tone.g, tone.b, 150}), 0);
        Diamond(c, Solid({20, 16, 14, 120}), 6);
    }
    else if (StartsWith(name, "BOX_") && name.find("FRAME") != std::string::npos)
        // The crate's shadow on its cell, soft at its edges.
        Diamond(
            c,
            [w, h](double x, double y) {
                const double d = std::fabs(x - w / 2) / (w / 2) + std::fabs(y - h / 2) / (h / 2);
                return Rgba{0, 0, 0, 130 * std::clamp(1.2 - d, 0.0, 1.0)};
            },
            0);
    else if (StartsWith(name, "BOX_"))
        Crate(c, colourOf(4));
    else if (StartsWith(name, "STATUE"))
    {
        c.RoundRect(0, h - 16, w, 16, 3, Solid({120, 116, 110}));
        c.RoundRect(w * 0.2, h * 0.3, w * 0.6, h * 0.55, 6, Sphere({190, 186, 176}, w * 0.4, h * 0.4, w));
        c.Ellipse(w / 2, h * 0.2, w * 0.22, w * 0.22, Sphere({200, 196, 186}, w / 2, h * 0.2, w * 0.22));
    }
    else if (name == "CHEST")
    {
        c.RoundRect(0, h * 0.25, w, h * 0.75, 4, Wood(kDarkOak, 2));
        c.RoundRect(0, 0, w, h * 0.4, 10, Wood(kOak, 3));
        c.Rect(w / 2 - 5, h * 0.3, 10, 12, Solid(kBrass));
    }
    else if (name == "BLOCK")
        StoneBlock(c);
    else if (StartsWith(name, "ARROW_"))
        WalkArrow(c, name[6]);
    else if (StartsWith(name, "WALK"))
        Walker(c, name[4] - '0', name[6] - '0');
    else if (StartsWith(name, "FRONT"))
        // The shade the court's hedges cast over the screen's lower corners, under the panel.
        c.Ellipse(w / 2, h, w / 2, h, [=](double x, double y) {
            const double d = std::hypot((x - w / 2) / (w / 2), (y - h) / h);
            return Rgba{0, 0, 0, 70 * std::clamp(1 - d, 0.0, 1.0)};
        });
    else
        return BandButton(name, c);
    return true;
}

// The court's legend beside the board: each crate's stripe beside the place of its colour.
void CrateLegend(Canvas& c, double left, double top, double w, double h)
{
    const Rgba colours[] = {{200, 70, 60}, {70, 160, 80}, {70, 100, 200}, {210, 170, 60}};
    c.RoundRect(left - 12, top - 12, w + 24, h + 24, 20, Solid({0, 0, 0, 90}));
    c.RoundRect(left, top, w, h, 16, Vertical(Shade(kBrass, 0.9), Shade(kBrass, 0.4), top, top + h));
    c.RoundRect(left + 10, top + 10, w - 20, h - 20, 10, [](double x, double y) {
        return Shade(Rgba{90, 86, 80}, 0.5 + Noise(int(x) / 3, int(y) / 3, 51) * 0.2);
    });
    Canvas crate(56, 56);
    for (int k = 0; k < 4; ++k)
    {
        const double y = top + h * (k + 0.5) / 4;
        Crate(crate, colours[k]);
        Stamp(c, crate, left + 30, y - 28);
        c.Polygon({{left + 100, y - 5},
                   {left + 124, y - 5},
                   {left + 124, y - 12},
                   {left + 138, y},
                   {left + 124, y + 12},
                   {left + 124, y + 5},
                   {left + 100, y + 5}},
                  Solid(Shade(kIvory, 0.8)));
        const Rgba& tone = colours[k];
        const double cx = left + w - 52;
        c.Polygon({{cx, y - 22}, {cx + 32, y}, {cx, y + 22}, {cx - 32, y}},
                  Solid({tone.r, tone.g, tone.b, 170}));
        c.Polygon({{cx, y - 15}, {cx + 22, y}, {cx, y + 15}, {cx - 22, y}}, Solid({20, 16, 14, 110}));
    }
}

void Court(Canvas& c)
{
    c.Rect(0, 0, 1280, 800, [](double x, double y) {
        return Shade(Rgba{40, 56, 40}, 0.7 + Noise(int(x) / 4, int(y) / 4, 61) * 0.4);
    });
    // The board stands where the puzzle puts it, left of the middle; the legend balances it.
    c.RoundRect(164, 60, 700, 480, 20, Solid({0, 0, 0, 90}));
    c.RoundRect(176, 72, 676, 456, 16, Vertical(Shade(kBrass, 0.9), Shade(kBrass, 0.4), 72, 528));
    CrateLegend(c, 884, 72, 220, 456);
    WarmLight(c, 640, 200, 700, 50);
    Vignette(c, 0.6);
}

// ---- the piano: a black upright against the plum wall ----

bool PianoPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "STATIC_ROOM")
    {
        Wallpaper(c, 0, 640);
        c.Rect(0, 640, 1280, 160, Wood(kOak, 7));
        c.Rect(0, 636, 1280, 6, Solid(kBrass));
        // Candles on the piano's top and a painting above it.
        c.RoundRect(500, 70, 280, 170, 6, Vertical(Shade(kBrass, 1.2), Shade(kBrass, 0.5), 70, 240));
        c.Rect(514, 84, 252, 142, Vertical({40, 60, 90}, {90, 70, 60}, 84, 226));
        c.Polygon({{514, 226}, {600, 150}, {680, 200}, {766, 140}, {766, 226}}, Solid({40, 50, 40}));
        for (double x : {380.0, 900.0})
        {
            c.Rect(x - 6, 250, 12, 50, Solid(kIvory));
            c.Ellipse(x, 240, 6, 12, Glow({255, 220, 140, 255}, x, 244, 12));
            WarmLight(c, x, 240, 260, 70);
        }
        Vignette(c, 0.5);
    }
    else if (name == "STATIC_PIANO")
    {
        c.RoundRect(0, 0, w, h, 14, Vertical({40, 30, 28}, {12, 10, 10}, 0, h));
        c.Rect(20, 16, w - 40, 60, Solid({24, 18, 16}));
        c.Rect(20, 16, w - 40, 3, Solid(Shade(kBrass, 0.8)));
        c.Rect(0, h - 20, w, 20, Solid({20, 16, 14}));
        // The black keys across the gaps between the white keys, whose pictures carry their halves.
        for (int key : {0, 1, 3, 4, 5})
        {
            const double x = 110 + 80.0 * key;
            c.RoundRect(x - 20, 90, 40, 116, 4, Vertical({40, 34, 34}, {10, 8, 8}, 90, 206));
        }
    }
    else if (StartsWith(name, "STATIC_KEY_") ||
             (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0]))))
    {
        const bool lit = name.size() == 1;
        const int key = name.back() - '1';
        const Rgba ivory = lit ? Rgba{255, 214, 120} : Rgba{246, 240, 226};
        c.RoundRect(2, 0, w - 4, h, 6, Vertical(ivory, Shade(ivory, 0.78), 0, h));
        c.Rect(2, 0, w - 4, 4, Solid({0, 0, 0, 90}));
        // The black keys between white keys 1-2, 2-3, 4-5, 5-6 and 6-7 overlap their edges.
        const bool left = key == 1 || key == 2 || key == 4 || key == 5 || key == 6;
        const bool right = key == 0 || key == 1 || key == 3 || key == 4 || key == 5;
        if (left)
            c.RoundRect(-20, 0, 40, h * 0.58, 4, Vertical({40, 34, 34}, {10, 8, 8}, 0, h * 0.58));
        if (right)
            c.RoundRect(w - 20, 0, 40, h * 0.58, 4, Vertical({40, 34, 34}, {10, 8, 8}, 0, h * 0.58));
    }
    else
        return false;
    return true;
}

// ---- the bug: a beetle on a leaf, each leg in two parts; and the spider on its web ----

bool BugPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "LEAF")
    {
        // A broad leaf, its tip up, the midrib under the insect and the veins curving out.
        const Paint blade = [&](double x, double y) {
            const double side = std::fabs(x - w / 2) / (w / 2);
            return Shade(kLeaf, 1.25 - 0.45 * side - 0.25 * y / h + Noise(int(x) / 3, int(y) / 3, 86) * 0.08);
        };
        c.Fill(
            0, 0, w, h,
            [&](double x, double y) {
                const double t = y / h;
                const double half = w / 2 * std::pow(std::sin(t * M_PI), 0.55) * (1 - 0.2 * t);
                const double serration = 3 * std::fabs(std::sin(y * 0.25));
                return std::fabs(x - w / 2) <= half - serration;
            },
            blade);
        c.Line({w / 2, h * 0.02}, {w / 2, h * 0.98}, 6, Vertical(Shade(kLeaf, 1.7), Shade(kLeaf, 1.2), 0, h));
        for (int vein = 1; vein < 7; ++vein)
        {
            const double y = h * (0.1 + 0.12 * vein);
            for (double side : {-1.0, 1.0})
            {
                Pt from{w / 2, y};
                for (int bit = 1; bit <= 6; ++bit)
                {
                    const double t = bit / 6.0;
                    const Pt to{w / 2 + side * w * 0.4 * t * std::sin(y / h * M_PI), y - h * 0.14 * t * t};
                    c.Line(from, to, 3.2 - t * 1.6, Solid({170, 230, 140, 110}));
                    from = to;
                }
            }
        }
    }
    else if (name == "BUG")
    {
        // A beetle, head up: its legs grow from under the shell at the fixture's rows (290, 400
        // and 510 of a body from 230 to 570), out to its sides where their upper parts meet it.
        const Rgba shell{120, 60, 36};
        LegStubs(c, {60, 36, 24}, {60, 170, 280}, 14);
        c.Ellipse(w / 2, h * 0.075, w * 0.22, h * 0.065, Sphere({40, 30, 24}, w / 2, h * 0.07, w * 0.22));
        c.Line({w * 0.42, h * 0.04}, {w * 0.2, 0}, 3, Solid({40, 30, 24}));
        c.Line({w * 0.58, h * 0.04}, {w * 0.8, 0}, 3, Solid({40, 30, 24}));
        c.Ellipse(w / 2, h * 0.2, w * 0.44, h * 0.1, Sphere({60, 40, 30}, w / 2, h * 0.18, w * 0.44));
        c.Ellipse(w / 2, h * 0.63, w * 0.47, h * 0.35, Sphere(shell, w * 0.4, h * 0.53, w * 0.6));
        c.Line({w / 2, h * 0.3}, {w / 2, h * 0.97}, 3, Solid(Shade(shell, 0.4)));
        c.Ellipse(w * 0.34, h * 0.52, w * 0.08, h * 0.16, Solid({255, 230, 200, 60}));
        for (double y : {0.48, 0.65, 0.82})
            for (double x : {0.3, 0.7})
                c.Ellipse(w * x, h * y, w * 0.08, w * 0.08, Solid({20, 14, 10}));
    }
    else if (StartsWith(name, "Leg_"))
        // Odd legs on the left, their body end to the right; Leg_1 is the lower part.
        LegPart(c, name[4] == '1' ? Rgba{60, 36, 24} : Rgba{90, 50, 30}, (name.back() - '0') % 2 == 1,
                name[4] == '1');
    else
        return false;
    return true;
}

bool SpiderPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "BODY")
    {
        // Hairy, with a row of pale chevrons down the abdomen and eight small eyes.
        const Paint hair = [](const Rgba& tone) {
            return [tone](double x, double y) { return Shade(tone, 0.7 + Noise(int(x), int(y), 87) * 0.5); };
        }({70, 44, 32});
        // The legs grow from under the body at the fixture's rows (290 to 515 of a body from 250
        // to 550), out to its sides where the legs meet it.
        LegStubs(c, {64, 44, 34}, {40, 115, 190, 265}, 16);
        c.Ellipse(w / 2, h * 0.3, w * 0.45, h * 0.26, hair);
        c.Ellipse(w / 2, h * 0.3, w * 0.43, h * 0.24, Sphere({60, 44, 36}, w * 0.45, h * 0.25, w * 0.5));
        c.Ellipse(w / 2, h * 0.7, w * 0.49, h * 0.29, hair);
        c.Ellipse(w / 2, h * 0.7, w * 0.46, h * 0.27, Sphere({76, 44, 30}, w * 0.4, h * 0.62, w * 0.6));
        for (int chevron = 0; chevron < 4; ++chevron)
        {
            const double y = h * (0.5 + 0.085 * chevron), s = w * (0.2 - 0.035 * chevron);
            c.Polygon({{w / 2 - s, y},
                       {w / 2, y + h * 0.04},
                       {w / 2 + s, y},
                       {w / 2 + s, y + h * 0.025},
                       {w / 2, y + h * 0.065},
                       {w / 2 - s, y + h * 0.025}},
                      Solid({214, 170, 90, 220}));
        }
        c.Ellipse(w * 0.36, h * 0.6, w * 0.08, h * 0.08, Solid({255, 230, 200, 50}));
        for (double x : {0.4, 0.47, 0.53, 0.6})
            c.Ellipse(w * x, h * 0.13, 3.5, 3.5, Sphere({220, 60, 50}, w * x - 1, h * 0.13 - 1, 4));
        for (double x : {0.43, 0.57})
            c.Ellipse(w * x, h * 0.17, 2.5, 2.5, Solid({20, 12, 10}));
    }
    else if (StartsWith(name, "LEG_"))
        // Legs 1 to 4 on the left, their body end to the right.
        JointedLeg(c, {64, 44, 34}, name.back() <= '4');
    else
        return false;
    return true;
}

// ---- the UV lamp: a cellar wall with a shelf, and the mark only the lamp shows ----

bool UvLampPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "STATIC_WALL")
    {
        StoneWall(c, {80, 76, 86}, 9);
        c.Rect(0, 700, 1280, 100, Vertical({40, 36, 40}, {20, 18, 20}, 700, 800));
        // Bottles and a jar on the shelf, a barrel in the corner.
        const Rgba glass[] = {{40, 90, 60}, {120, 50, 40}, {60, 60, 110}, {110, 90, 40}};
        for (int k = 0; k < 4; ++k)
        {
            const double x = 170 + 80.0 * k;
            c.RoundRect(x - 18, 420, 36, 88, 10, Sphere(glass[k], x - 6, 450, 50));
            c.Rect(x - 6, 396, 12, 30, Solid(Shade(glass[k], 0.8)));
        }
        c.RoundRect(960, 460, 220, 280, 40, Wood(kOak, 9));
        for (double y : {500.0, 600.0, 700.0})
            c.Rect(960, y, 220, 10, Solid(Shade(kSteel, 0.6)));
        c.Ellipse(640, 120, 500, 300, Glow({120, 110, 180, 50}, 640, 120, 500));
        Vignette(c, 0.65);
    }
    else if (name == "STATIC_SHELF")
        c.Rect(0, 0, w, h, Wood(kOak, 11));
    else if (name == "EFFECT_UV_MARK")
    {
        // A hand print and an arrow pointing down to the loose stone.
        const Rgba glow{190, 120, 255};
        c.Ellipse(w * 0.3, h * 0.62, w * 0.14, h * 0.2, Solid(glow));
        for (int finger = 0; finger < 4; ++finger)
            c.Line({w * (0.2 + 0.065 * finger), h * 0.45}, {w * (0.16 + 0.07 * finger), h * 0.12}, 6,
                   Solid(glow));
        c.Line({w * 0.14, h * 0.62}, {w * 0.06, h * 0.44}, 6, Solid(glow));
        c.Line({w * 0.7, h * 0.1}, {w * 0.7, h * 0.75}, 7, Solid(glow));
        c.Polygon({{w * 0.58, h * 0.66}, {w * 0.82, h * 0.66}, {w * 0.7, h * 0.92}}, Solid(glow));
    }
    else
        return false;
    return true;
}

// ---- the sliding blocks: the barn door's oak bolts and the wall's loose stones ----

// A block with a lit top-left edge and a shadowed bottom-right one.
void Bevel(Canvas& c, double edge)
{
    const double w = c.Width(), h = c.Height();
    c.Rect(0, 0, w, edge, Solid({255, 240, 210, 90}));
    c.Rect(0, 0, edge, h, Solid({255, 240, 210, 60}));
    c.Rect(0, h - edge, w, edge, Solid({0, 0, 0, 110}));
    c.Rect(w - edge, 0, edge, h, Solid({0, 0, 0, 90}));
}

bool BoltBoardPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "STATIC_BOARD")
    {
        // Planks behind the bolts, iron straps across them.
        c.Rect(0, 0, w, h, Wood(Shade(kDarkOak, 0.8), 5.7));
        for (double x = 0; x < w; x += 58)
            c.Rect(x, 0, 3, h, Solid({0, 0, 0, 90}));
        for (double y : {h * 0.22, h * 0.78})
            c.Rect(0, y - 8, w, 16, Vertical({86, 86, 94}, {44, 44, 50}, y - 8, y + 8));
        Vignette(c, 0.5);
    }
    else if (StartsWith(name, "BLOCK_"))
    {
        // The red-lacquered bolt that opens the door; the others plain oak, banded in iron.
        const bool key = name == "BLOCK_1";
        c.RoundRect(0, 0, w, h, 6, Wood(key ? Rgba{150, 48, 36} : kOak, key ? 2.2 : 3.4 + w * 0.01));
        Bevel(c, 4);
        const bool wide = w > h;
        for (double t : {0.2, 0.8})
        {
            const double x = wide ? w * t : 0, y = wide ? 0 : h * t;
            c.Rect(x - (wide ? 5 : 0), y - (wide ? 0 : 5), wide ? 10 : w, wide ? h : 10,
                   Solid(Shade(kSteel, 0.55)));
            c.Ellipse(wide ? x : w / 2, wide ? h / 2 : y, 4, 4,
                      Sphere(kSteel, wide ? x - 1 : w / 2 - 1, (wide ? h / 2 : y) - 1, 4));
        }
        if (key)
            c.Ellipse(w / 2, h / 2, 12, 12, Sphere(kBrass, w / 2 - 3, h / 2 - 3, 12));
    }
    else
        return BandButton(name, c);
    return true;
}

bool LooseStonesPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "STATIC_BOARD")
    {
        StoneWall(c, {64, 58, 56}, 17);
        c.Rect(0, 0, w, h, Solid({0, 0, 0, 110}));
    }
    else if (name == "STATIC_GAP")
        c.Rect(0, 0, w, h, Horizontal({14, 12, 12}, {34, 28, 26}, 0, w));
    else if (StartsWith(name, "BLOCK_"))
    {
        // Dressed stone; the one to slide out is the ochre one with the carved sign.
        const bool key = name == "BLOCK_1";
        const Rgba stone = key ? Rgba{176, 96, 58} : Rgba{168, 156, 136};
        c.RoundRect(0, 0, w, h, 5, [&](double x, double y) {
            return Shade(stone, 0.78 + Noise(int(x) / 3, int(y) / 3, 23) * 0.3);
        });
        Bevel(c, 5);
        if (key)
            c.Ring(w / 2, h / 2, 16, 16, 4, Solid(Shade(stone, 0.5)));
    }
    else
        return false;
    return true;
}

// ---- the nested locks: the red-lacquered bullet in its socket, brass and iron nests ----

// Fills the object's pixel map in the metal, its edges lit on the upper left and shaded on the
// lower right as a bevelled plate's.
void MaskedMetal(Canvas& c, const FixtureObject& object, const Rgba& metal)
{
    auto set = [&object](int x, int y) {
        return y >= 0 && y < static_cast<int>(object.mask.size()) && x >= 0 &&
               x < static_cast<int>(object.mask[y].size()) && object.mask[y][x] == '#';
    };
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
        {
            if (!set(x, y))
                continue;
            Rgba colour =
                Shade(metal, 0.75 + 0.35 * (1 - double(y) / c.Height()) + Noise(x / 2, y / 2, 7) * 0.1);
            if (!set(x - 3, y) || !set(x, y - 3))
                colour = Shade(metal, 1.35);
            else if (!set(x + 3, y) || !set(x, y + 3))
                colour = Shade(metal, 0.5);
            c.Blend(x, y, colour, 1.0);
        }
}

bool NestedLockPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "STATIC_PLATE")
    {
        // The brass plate the wells are sunk in, as the close-up's picture shows it.
        c.RoundRect(0, 0, w, h, 14, Sphere(kBrass, w * 0.3, h * 0.25, w * 1.3));
        c.RoundRect(8, 8, w - 16, h - 16, 10, Vertical(Shade(kBrass, 0.95), Shade(kBrass, 0.75), 8, h - 8));
    }
    else if (name == "BULLET")
        c.Ellipse(w / 2, h / 2, w / 2, h / 2, Sphere({200, 40, 30}, w / 2, h / 2, w / 2));
    else if (name == "BULLET_HOLE")
    {
        c.Ellipse(w / 2, h / 2, w / 2, h / 2, Solid(Shade(kBrass, 0.5)));
        c.Ellipse(w / 2, h / 2, w / 2 - 3, h / 2 - 3, Vertical({10, 8, 6}, {44, 32, 22}, 3, h - 3));
    }
    else if (StartsWith(name, "SMALL_") && !object.mask.empty())
        MaskedMetal(c, object, kBrass);
    else if (StartsWith(name, "BIG_") && !object.mask.empty())
        MaskedMetal(c, object, {150, 152, 162});
    else
        return BandButton(name, c);
    return true;
}

// ---- the safe: a riveted steel door with six digit windows and their brass keys ----

bool SafeDoorPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    if (name == "STATIC_DOOR")
    {
        c.RoundRect(0, 0, w, h, 10, Vertical({120, 126, 136}, {62, 66, 74}, 0, h));
        c.RoundRect(8, 8, w - 16, h - 16, 8, Vertical({92, 98, 108}, {74, 78, 88}, 8, h - 8));
        for (double x : {16.0, w - 16})
            for (double y : {16.0, h / 2, h - 16})
                c.Ellipse(x, y, 4, 4, Sphere(kSteel, x - 1, y - 1, 4));
    }
    else if (StartsWith(name, "STATIC_WINDOW_"))
    {
        c.RoundRect(0, 0, w, h, 4, Solid({30, 30, 34}));
        c.RoundRect(3, 3, w - 6, h - 6, 3, Vertical({196, 190, 176}, kIvory, 3, h - 3));
        c.Rect(3, 3, w - 6, 5, Solid({0, 0, 0, 80}));
    }
    else if (name.size() > 3 &&
             (name.find("_up") != std::string::npos || name.find("_down") != std::string::npos))
    {
        const bool up = name.find("_up") != std::string::npos;
        c.RoundRect(0, 0, w, h, 5, Vertical(Shade(kBrass, 1.3), Shade(kBrass, 0.6), 0, h));
        c.Polygon(up ? std::vector<Pt>{{w / 2, 4}, {w - 8, h - 5}, {8, h - 5}}
                     : std::vector<Pt>{{8, 5}, {w - 8, 5}, {w / 2, h - 4}},
                  Solid(kInk));
    }
    else
        return false;
    return true;
}

struct Dressing
{
    const char* fixture;
    // The picture behind everything, or null when an object of the scene covers the screen.
    std::unique_ptr<Canvas> background;
    PiecePainter paint;
};

std::unique_ptr<Canvas> Backdrop(void (*paint)(Canvas&))
{
    auto canvas = std::make_unique<Canvas>(1280, 800);
    paint(*canvas);
    return canvas;
}

bool Dress(const std::string& fixtures, const std::string& folder, Dressing dressing)
{
    Fixture fixture;
    if (!ReadFixture(fixtures + "/" + dressing.fixture + ".txt", fixture))
        return false;
    return WriteDressedFixture(fixture, folder, dressing.fixture, dressing.background.get(), dressing.paint);
}

// Paints only the first frame of each object, the pieces named for what they are.
PiecePainter Pieces(bool (*paint)(const FixtureObject&, Canvas&))
{
    return [paint](const FixtureObject& object, int, Canvas& c) { return paint(object, c); };
}

// A framed close-up: the pieces over a plate the size of the close-up frame, which centres it on
// the screen; a piece may be cut from the plate.
bool DressOnPlate(const Fixture& fixture, const std::string& folder, const char* name,
                  void (*paintPlate)(Canvas&, const Fixture&),
                  bool (*paint)(const Canvas& plate, const FixtureObject&, Canvas&))
{
    Canvas plate(760, 500);
    paintPlate(plate, fixture);
    return WriteDressedFixture(
        fixture, folder, name, &plate,
        [&plate, paint](const FixtureObject& object, int, Canvas& c) { return paint(plate, object, c); });
}

// The close-ups seen without a frame around them show their way back in a corner; the board
// close-ups keep arrows of their own there, and the beetle's table takes every plain object of
// its scene for a piece.
const char* const kUnframed[] = {"BookSwap",   "bomb",        "bricks",      "bug",      "colorspiders",
                                 "colorswap",  "diskjigsaw",  "elock",       "flowers",  "gears",
                                 "keypadlock", "MechanismFX", "PictureTurn", "picklock", "piano",
                                 "ring",       "safe",        "safe1",       "spider",   "suitcase",
                                 "switch",     "tiles",       "tvpanel",     "uv_lamp",  "valves"};

// Each unframed close-up starts as a copy of its fixture as it stands, which a dressing written
// after it replaces: every copy the way back is added to is then one of this run.
bool CopyUnframed(const std::string& fixtures, const std::string& folder)
{
    bool ok = true;
    for (const char* name : kUnframed)
    {
        Fixture fixture;
        ok = ReadFixture(fixtures + "/" + name + ".txt", fixture) &&
             WriteDressedFixture(fixture, folder, name, nullptr,
                                 [](const FixtureObject&, int, Canvas&) { return false; }) &&
             ok;
    }
    return ok;
}

bool AddWaysBack(const std::string& folder)
{
    Canvas arrow(48, 32);
    BackArrow(arrow);
    bool ok = true;
    for (const char* name : kUnframed)
        ok = AddWayBack(folder, name, arrow) && ok;
    return ok;
}

} // namespace

// The way back out of a close-up: a brass plate with an ivory arrow pointing left.
void BackArrow(Canvas& c)
{
    const double w = c.Width(), h = c.Height();
    c.RoundRect(0, 0, w, h, h / 3, Vertical(Shade(kBrass, 1.25), Shade(kBrass, 0.5), 0, h));
    c.RoundRect(3, 3, w - 6, h - 6, h / 3 - 3, Vertical(Shade(kPlumBottom, 1.2), kPlumTop, 3, h - 3));
    c.Polygon({{w * 0.18, h / 2}, {w * 0.46, h * 0.2}, {w * 0.46, h * 0.8}}, Solid(kIvory));
    c.Rect(w * 0.44, h * 0.38, w * 0.38, h * 0.24, Solid(kIvory));
}

// The night sky over the hills, with the comet the player looks for: 2000 x 1200 pixels. The
// puzzle solves when the picture's centre stands at (958, 367) in the 640 x 480 view, where the
// view's middle (320, 240) shows the picture's pixel (362, 473): the comet's head is there, out of
// the first view (picture pixels 680 to 1320 across).
void PaintTelescopeView(Canvas& c)
{
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
        {
            Rgba sky = Lerp(kNight, {48, 56, 104}, y / 1200.0);
            const double n = Noise(x, y, 11);
            if (n > 0.9985)
                sky = Lerp(sky, {236, 236, 255}, 0.5 + 0.5 * Noise(x, y, 13));
            c.Blend(x, y, sky, 1.0);
        }
    c.Fill(
        0, 900, 2000, 1200, [](double x, double y) { return y > 1020 - 60 * std::sin(x * 0.003 + 1.1); },
        Vertical({22, 26, 44}, {12, 14, 24}, 960, 1200));
    // The comet: a bright head and a tail streaming away from it.
    const double cx = 362, cy = 473;
    c.Polygon({{cx - 6, cy - 5}, {cx + 260, cy - 120}, {cx + 270, cy - 96}, {cx + 6, cy + 5}},
              [&](double x, double) {
                  return Rgba{200, 220, 255, 150 * std::clamp(1 - (x - cx) / 270, 0.0, 1.0)};
              });
    c.Ellipse(cx, cy, 60, 60, Glow({180, 210, 255, 160}, cx, cy, 60));
    c.Ellipse(cx, cy, 9, 9, Sphere({240, 246, 255}, cx, cy, 9));
}

bool DressGalleryCloseUps(const std::string& fixtures, const std::string& folder)
{
    bool ok = CopyUnframed(fixtures, folder);
    // The chain's path, the computer's field of digits and the telescope's view are the puzzles'
    // own, in the top-left part of their scenes: those close-ups are framed ones, on plates.
    Fixture chain;
    ok = ReadFixture(fixtures + "/chain.txt", chain) &&
         DressOnPlate(chain, folder, "chain", ChainPlate, ChainPiece) && ok;
    Fixture computer;
    ok = ReadFixture(fixtures + "/computer.txt", computer) && ok;
    for (int key = 0; key < 12; ++key)
    {
        const Pt at = TerminalKeyPlace(key);
        ok = MoveObject(computer, kTerminalKeys[key], at.x, at.y) && ok;
    }
    // The badge and its entry in the middle of the screen, the lamps on the casing's rim, the
    // pattern the screen flashes once over the pad's foot.
    const std::tuple<const char*, double, double> places[] = {{"BADGE", 285, 220},
                                                              {"AG", 317, 310},
                                                              {"AD", 317, 310},
                                                              {"N1", 560, 482},
                                                              {"N2", 572, 482},
                                                              {"N3", 584, 482},
                                                              {"TARGET_PATTERN", 694, 460}};
    for (const auto& [name, x, y] : places)
        ok = MoveObject(computer, name, x, y) && ok;
    ok = DressOnPlate(computer, folder, "computer", TerminalPlate, ComputerPiece) && ok;
    Fixture telescope;
    ok = ReadFixture(fixtures + "/telescope.txt", telescope) && ok;
    for (const ArrowPlace& arrow : kTelescopeArrows)
        ok = MoveObject(telescope, arrow.released, arrow.at.x, arrow.at.y) &&
             MoveObject(telescope, arrow.pressed, arrow.at.x, arrow.at.y) && ok;
    ok = DressOnPlate(telescope, folder, "telescope", TelescopePlate, TelescopePiece) && ok;
    {
        const Canvas picture = ManorPicture(420);
        Fixture fixture;
        ok = ReadFixture(fixtures + "/diskjigsaw.txt", fixture) && ok;
        const FixtureObject* outer = fixture.Find("RING_1");
        ok = outer != nullptr && ok;
        ok = outer != nullptr &&
             WriteDressedFixture(fixture, folder, "diskjigsaw", nullptr,
                                 [&](const FixtureObject& object, int, Canvas& c) {
                                     if (object.name == "STATIC_WALL")
                                         return RingPiece(object, c);
                                     if (!StartsWith(object.name, "RING_"))
                                         return false;
                                     // Each ring is the picture's middle part of its size.
                                     CutFrom(c, picture, (outer->w - object.w) / 2.0,
                                             (outer->h - object.h) / 2.0);
                                     c.Rect(0, 0, c.Width(), 3, Solid(Shade(kBrass, 0.7)));
                                     c.Rect(0, c.Height() - 3, c.Width(), 3, Solid(Shade(kBrass, 0.5)));
                                     c.Rect(0, 0, 3, c.Height(), Solid(Shade(kBrass, 0.7)));
                                     c.Rect(c.Width() - 3, 0, 3, c.Height(), Solid(Shade(kBrass, 0.5)));
                                     return true;
                                 }) &&
             ok;
    }
    {
        Fixture maze;
        ok = ReadFixture(fixtures + "/maze.txt", maze) && ok;
        const FixtureObject* ground = maze.Find("STATIC_GROUND");
        const FixtureObject* map = maze.Find("MAP");
        const std::unique_ptr<Canvas> garden = Backdrop(MazeGarden);
        ok = ground != nullptr && map != nullptr &&
             WriteDressedFixture(maze, folder, "maze", garden.get(),
                                 [&](const FixtureObject& object, int, Canvas& c) {
                                     if (object.name != "STATIC_GROUND")
                                         return MazePiece(object, c);
                                     MazeGround(c, *ground, *map);
                                     return true;
                                 }) &&
             ok;
    }
    Dressing dressings[] = {
        {"picklock", Backdrop(LocksmithBench), Pieces(PicklockPiece)},
        {"MechanismFX", nullptr, Pieces(MechanismPiece)},
        {"ring", nullptr, Pieces(RingPiece)},
        {"switch", nullptr, Pieces(SwitchPiece)},
        {"sokoban", Backdrop(Court), Pieces(SokobanPiece)},
        {"piano", nullptr, Pieces(PianoPiece)},
        {"bug", Backdrop(GardenBedWithPose), Pieces(BugPiece)},
        {"spider", Backdrop(AtticWebWithPose), Pieces(SpiderPiece)},
        {"uv_lamp", nullptr, Pieces(UvLampPiece)},
        {"keypadlock", nullptr, Pieces(KeypadPiece)},
        {"PictureTurn", nullptr, Pieces(PictureWallPiece)},
        {"colorspiders", nullptr, Pieces(ColourSpidersPiece)},
        {"gears", nullptr, Pieces(GearsPiece)},
        {"flowers", Backdrop(FlowerShelves), Pieces(FlowersPiece)},
        {"tiles", nullptr, Pieces(TilesPiece)},
        {"barndoor", nullptr, Pieces(BoltBoardPiece)},
        {"bricks", nullptr, Pieces(LooseStonesPiece)},
        {"safe", nullptr, Pieces(SafeDoorPiece)},
        {"lock1", nullptr, Pieces(NestedLockPiece)},
        {"lock2", nullptr, Pieces(NestedLockPiece)},
    };
    for (Dressing& dressing : dressings)
        ok = Dress(fixtures, folder, std::move(dressing)) && ok;
    ok = DressDialLockCloseUps(fixtures, folder) && ok;
    ok = DressBombCloseUp(fixtures, folder) && ok;
    ok = DressSwapValveCloseUps(fixtures, folder) && ok;
    return AddWaysBack(folder) && ok;
}

} // namespace DirectorArt
