#include "DialLockCloseUps.h"

#include "FixtureDress.h"
#include "Scenery.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace DirectorArt
{

namespace
{

const Rgba kLeather{112, 62, 36};
const Rgba kSteelDark{46, 52, 50};
const Rgba kSteelBright{196, 202, 208};
const Rgba kSocket{22, 16, 12};

// An engraved figure: the strokes of digit 0 to 9 in a unit box, drawn as lines and arcs.
void Digit(Canvas& c, double x, double y, double w, double h, int digit, double stroke, const Rgba& ink)
{
    const Paint paint = Solid(ink);
    auto at = [&](double u, double v) { return Pt{x + u * w, y + v * h}; };
    auto line = [&](double u0, double v0, double u1, double v1) {
        c.Line(at(u0, v0), at(u1, v1), stroke, paint);
    };
    // An arc of the ellipse with centre (u, v) and radii (ru, rv) from angle a0 to a1, in degrees.
    auto arc = [&](double u, double v, double ru, double rv, double a0, double a1) {
        const int steps = 10;
        for (int k = 0; k < steps; ++k)
        {
            const double t0 = (a0 + (a1 - a0) * k / steps) * std::numbers::pi / 180;
            const double t1 = (a0 + (a1 - a0) * (k + 1) / steps) * std::numbers::pi / 180;
            line(u + ru * std::cos(t0), v + rv * std::sin(t0), u + ru * std::cos(t1), v + rv * std::sin(t1));
        }
    };
    switch (digit)
    {
    case 0:
        arc(0.5, 0.5, 0.36, 0.42, 0, 360);
        break;
    case 1:
        line(0.55, 0.08, 0.55, 0.92);
        line(0.55, 0.08, 0.3, 0.28);
        break;
    case 2:
        arc(0.5, 0.3, 0.3, 0.22, 180, 400);
        line(0.74, 0.44, 0.2, 0.92);
        line(0.2, 0.92, 0.82, 0.92);
        break;
    case 3:
        arc(0.48, 0.3, 0.3, 0.21, 200, 450);
        arc(0.48, 0.71, 0.33, 0.21, 270, 520);
        break;
    case 4:
        line(0.66, 0.08, 0.66, 0.92);
        line(0.66, 0.08, 0.16, 0.66);
        line(0.16, 0.66, 0.86, 0.66);
        break;
    case 5:
        line(0.78, 0.08, 0.28, 0.08);
        line(0.28, 0.08, 0.24, 0.46);
        arc(0.48, 0.66, 0.32, 0.26, 225, 500);
        break;
    case 6:
        arc(0.5, 0.68, 0.32, 0.24, 0, 360);
        arc(0.74, 0.68, 0.56, 0.6, 180, 262);
        break;
    case 7:
        line(0.18, 0.08, 0.82, 0.08);
        line(0.82, 0.08, 0.38, 0.92);
        break;
    case 8:
        arc(0.5, 0.28, 0.26, 0.2, 0, 360);
        arc(0.5, 0.7, 0.32, 0.22, 0, 360);
        break;
    default:
        arc(0.5, 0.32, 0.32, 0.24, 0, 360);
        arc(0.26, 0.32, 0.56, 0.6, 0, 82);
        break;
    }
}

// A screw head with its slot, lit from the upper left.
void Screw(Canvas& c, double x, double y, double r)
{
    c.Ellipse(x, y, r, r, Sphere(kBrass, x - r * 0.3, y - r * 0.3, r * 1.2));
    c.Line({x - r * 0.7, y + r * 0.3}, {x + r * 0.7, y - r * 0.3}, std::max(1.0, r * 0.3), Solid(kSocket));
}

// ---- the suitcase: a leather case on the floor, its lock on the left clasp ----

constexpr double kCaseLeft = 170, kCaseTop = 250, kCaseRight = 1110, kCaseBottom = 700;
constexpr double kSeamY = 314;

void Clasp(Canvas& c, double cx, double cy)
{
    c.RoundRect(cx - 62, cy - 30, 124, 60, 10,
                Vertical(Shade(kBrass, 1.2), Shade(kBrass, 0.45), cy - 30, cy + 30));
    c.RoundRect(cx - 50, cy - 20, 100, 40, 8,
                Vertical(Shade(kBrass, 0.95), Shade(kBrass, 0.7), cy - 20, cy + 20));
    c.RoundRect(cx - 16, cy - 8, 32, 16, 6, Sphere(kBrass, cx - 6, cy - 5, 20));
    for (double dx : {-52.0, 52.0})
        Screw(c, cx + dx, cy, 4);
}

void SuitcaseRoom(Canvas& c)
{
    Wallpaper(c, 0, 600);
    c.Rect(0, 600, 1280, 200, Wood(kOak, 5.1));
    c.Rect(0, 596, 1280, 6, Solid(kBrass));
    WarmLight(c, 640, 280, 700, 60);
    // The case's shadow on the floor, its handle, then the case: its lid above the seam, its body
    // below.
    c.Ellipse(640, 706, 520, 34, Solid({0, 0, 0, 110}));
    const Paint leather = [](double x, double y) {
        const double grain = Noise(int(x) / 2, int(y) / 2, 71) * 0.12;
        return Shade(kLeather, 0.78 + grain + 0.25 * std::clamp(1 - (y - kCaseTop) / 500, 0.0, 1.0));
    };
    c.Ring(640, 250, 110, 64, 20, Vertical(Shade(kLeather, 1.4), Shade(kLeather, 0.5), 186, 250));
    c.RoundRect(kCaseLeft, kCaseTop, kCaseRight - kCaseLeft, kCaseBottom - kCaseTop, 36, leather);
    c.Rect(kCaseLeft + 4, kSeamY - 3, kCaseRight - kCaseLeft - 8, 6,
           Vertical({30, 16, 10}, Shade(kLeather, 1.3), kSeamY - 3, kSeamY + 3));
    // Stitching around the lid and the body.
    for (double x = kCaseLeft + 30; x < kCaseRight - 30; x += 18)
        for (double y : {kCaseTop + 16, kSeamY - 16, kSeamY + 16, kCaseBottom - 16})
            c.Line({x, y}, {x + 9, y}, 2, Solid(Shade(kIvory, 0.8)));
    // Brass caps on the corners, the handle's fittings, the plain clasp on the seam.
    for (double x : {kCaseLeft, kCaseRight})
        for (double y : {kCaseTop, kCaseBottom})
        {
            // Each cap follows the case's rounded corner and ends in a slanted edge.
            const double sx = x < 640 ? 1 : -1, sy = y < 400 ? 1 : -1;
            const double cx = x + sx * 36, cy = y + sy * 36;
            c.Fill(
                std::min(x, x + sx * 70), std::min(y, y + sy * 70), std::max(x, x + sx * 70),
                std::max(y, y + sy * 70),
                [=](double px, double py) {
                    const double u = (px - x) * sx, v = (py - y) * sy;
                    const bool rounded = u >= 36 || v >= 36 || std::hypot(px - cx, py - cy) <= 36;
                    return u >= 0 && v >= 0 && u + v <= 70 && rounded;
                },
                Sphere(kBrass, x + sx * 16, y + sy * 16, 60));
            Screw(c, x + sx * 20, y + sy * 20, 4);
        }
    for (double x : {530.0, 750.0})
        c.RoundRect(x - 20, 236, 40, 24, 6, Sphere(kBrass, x - 8, 240, 26));
    Clasp(c, 964, kSeamY);
    // A luggage label on a cord from the handle's right end.
    c.Line({750, 250}, {846, 198}, 3, Solid(Shade(kIvory, 0.7)));
    c.Polygon({{846, 180}, {960, 196}, {952, 252}, {838, 236}}, Solid(kIvory));
    c.Ellipse(852, 210, 5, 5, Solid(Shade(kIvory, 0.6)));
    for (int row = 0; row < 3; ++row)
        c.Line({868, 206.0 + 13 * row}, {938, 216.0 + 13 * row}, 2.5, Solid(Shade(kInk, 1.6)));
    Vignette(c, 0.5);
}

// The lock's brass plate with three windows, one for each dial, and the release button.
void SuitcaseLock(Canvas& c)
{
    const double w = c.Width(), h = c.Height();
    c.RoundRect(0, 0, w, h, 12, Vertical(Shade(kBrass, 1.25), Shade(kBrass, 0.45), 0, h));
    c.RoundRect(6, 6, w - 12, h - 12, 9, Vertical(Shade(kBrass, 0.95), Shade(kBrass, 0.7), 6, h - 6));
    for (double x : {49.0, 75.0, 101.0})
    {
        c.RoundRect(x - 10, 20, 20, 40, 4, Solid(kSocket));
        c.Rect(x - 10, 20, 20, 4, Solid({0, 0, 0, 120}));
    }
    c.RoundRect(122, 28, 20, 24, 5, Sphere(kBrass, 128, 34, 18));
    for (double x : {12.0, w - 12})
        for (double y : {12.0, h - 12})
            Screw(c, x, y, 3.5);
}

// One figure of a dial: an ivory wheel, round across, the figure engraved on it.
void DialFace(Canvas& c, int digit)
{
    const double w = c.Width(), h = c.Height();
    c.Rect(0, 0, w, h, [h](double, double y) {
        const double bend = std::sin(y / h * std::numbers::pi);
        return Shade(kIvory, 0.45 + 0.6 * bend);
    });
    Digit(c, 1.5, 3, w - 3, h - 6, digit, 1.7, kInk);
}

void DialBlur(Canvas& c)
{
    const double w = c.Width(), h = c.Height();
    // Streaks of the figures rushing past, fading towards the window's edges.
    c.Rect(0, 0, w, h, [h](double x, double y) {
        const double streak = 0.5 + 0.5 * std::sin(x * 2.1 + y * 0.05);
        const double fade = std::sin(y / h * std::numbers::pi);
        return Rgba{kIvory.r * 0.8, kIvory.g * 0.8, kIvory.b * 0.8, 255 * fade * (0.45 + 0.4 * streak)};
    });
}

// The front pocket, buckled shut or open on the letter inside it.
void Pocket(Canvas& c, bool open)
{
    const double w = c.Width(), h = c.Height();
    c.RoundRect(0, 0, w, h, 20, [](double x, double y) {
        return Shade(kLeather, 0.85 + Noise(int(x) / 2, int(y) / 2, 73) * 0.12);
    });
    for (double x = 20; x < w - 20; x += 16)
        for (double y : {10.0, h - 10})
            c.Line({x, y}, {x + 8, y}, 2, Solid(Shade(kIvory, 0.8)));
    if (open)
    {
        c.RoundRect(18, 18, w - 36, h - 36, 12, Vertical(Shade(kPlumTop, 0.7), kPlumBottom, 18, h - 18));
        c.Polygon({{70, 60}, {300, 40}, {320, 160}, {90, 176}}, Solid(kIvory));
        c.Polygon({{70, 60}, {300, 40}, {196, 108}}, Solid(Shade(kIvory, 0.85)));
        c.Ellipse(196, 120, 14, 14, Sphere({170, 40, 50}, 192, 116, 14));
        return;
    }
    // The flap over the pocket, its strap and buckle.
    c.Polygon({{0, 20}, {w, 20}, {w, 96}, {w / 2, 128}, {0, 96}},
              Vertical(Shade(kLeather, 1.2), Shade(kLeather, 0.7), 20, 128));
    c.Line({20, 96}, {w / 2, 126}, 2, Solid({40, 22, 12}));
    c.Line({w / 2, 126}, {w - 20, 96}, 2, Solid({40, 22, 12}));
    c.Rect(w / 2 - 16, 108, 32, h - 108, Vertical(Shade(kLeather, 0.8), Shade(kLeather, 0.55), 108, h));
    c.Ring(w / 2, 146, 26, 18, 6, Sphere(kBrass, w / 2 - 8, 140, 30));
    c.Line({w / 2, 132}, {w / 2, 160}, 4, Solid(Shade(kBrass, 0.8)));
}

bool SuitcasePiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    if (name == "STATIC_CASE")
        SuitcaseRoom(c);
    else if (name == "STATIC_LOCK")
        SuitcaseLock(c);
    else if (name == "DIAL_BLUR")
        DialBlur(c);
    else if (name.rfind("DIAL_", 0) == 0)
        DialFace(c, name[5] - '0');
    else if (name == "CLOSED" || name == "OPEN")
        Pocket(c, name == "OPEN");
    else
        return false;
    return true;
}

// ---- the TV panel: a cabinet set, its screen behind a shutter, three sign dials under it ----

constexpr double kDialsY = 420;
constexpr double kDialX[] = {440, 640, 840};

void TvCabinet(Canvas& c)
{
    Wallpaper(c, 0, 640);
    c.Rect(0, 640, 1280, 160, Wood(kOak, 8.3));
    c.Rect(0, 636, 1280, 6, Solid(kBrass));
    WarmLight(c, 640, 300, 640, 55);
    c.Ellipse(640, 690, 460, 26, Solid({0, 0, 0, 110}));
    // The cabinet on its feet, a brass rim around its face.
    for (double x : {330.0, 950.0})
        c.RoundRect(x - 20, 640, 40, 50, 8, Vertical(kDarkOak, {30, 18, 12}, 640, 690));
    c.RoundRect(270, 50, 740, 600, 28, Wood(kOak, 2.7));
    c.RoundRect(290, 70, 700, 560, 20, Vertical(Shade(kBrass, 1.1), Shade(kBrass, 0.45), 70, 630));
    c.RoundRect(298, 78, 684, 544, 16, Wood(kDarkOak, 4.9));
    // The screen the shutter covers: dark glass with a faint glow.
    c.RoundRect(380, 80, 520, 140, 26, Solid({14, 18, 20}));
    c.RoundRect(390, 90, 500, 120, 22, [](double x, double y) {
        const double d = std::hypot((x - 640) / 250, (y - 150) / 60);
        return Lerp(Rgba{70, 96, 90}, Rgba{16, 24, 26}, d);
    });
    // The dials' brass plate: a ring of twelve marks around each dial, one for every turn.
    c.RoundRect(350, 330, 580, 180, 18, Vertical(Shade(kBrass, 1.15), Shade(kBrass, 0.5), 330, 510));
    c.RoundRect(358, 338, 564, 164, 14, Vertical(Shade(kPlumBottom, 0.8), Shade(kPlumTop, 0.8), 338, 502));
    for (double x : kDialX)
    {
        c.Ellipse(x, kDialsY, 40, 40, Solid({0, 0, 0, 120}));
        for (int mark = 0; mark < 12; ++mark)
        {
            const double a = mark * std::numbers::pi / 6;
            const double r0 = mark == 0 ? 41 : 44, r1 = 54;
            c.Line({x + r0 * std::sin(a), kDialsY - r0 * std::cos(a)},
                   {x + r1 * std::sin(a), kDialsY - r1 * std::cos(a)}, mark == 0 ? 4 : 2.5,
                   Solid(mark == 0 ? kAmber : Shade(kBrass, 1.2)));
        }
    }
    // The speaker's cloth behind a brass grille, and the two little knobs beside it.
    c.RoundRect(440, 530, 400, 84, 14, Solid({60, 40, 36}));
    for (double x = 456; x < 830; x += 16)
        c.Line({x, 534}, {x, 610}, 4, Vertical(Shade(kBrass, 1.1), Shade(kBrass, 0.5), 534, 610));
    for (double x : {382.0, 898.0})
        c.Ellipse(x, 572, 24, 24, Sphere(kDarkOak, x - 6, 566, 28));
    Vignette(c, 0.5);
}

// The shutter over the screen: oak slats with a brass pull.
void Shutter(Canvas& c)
{
    const double w = c.Width(), h = c.Height();
    c.RoundRect(0, 0, w, h, 22, Solid(kDarkOak));
    for (double y = 4; y < h - 4; y += 14)
        c.Rect(6, y, w - 12, 12, Vertical(Shade(kOak, 1.35), Shade(kOak, 0.7), y, y + 12));
    c.RoundRect(w / 2 - 40, h - 30, 80, 16, 8, Sphere(kBrass, w / 2 - 14, h - 26, 40));
}

// A knob whose sign turns with it; the notch on its rim points at the mark it stands on.
void SignDial(Canvas& c, int dial)
{
    const double s = c.Width(), r = s / 2;
    c.Ellipse(r, r, r - 1, r - 1, Sphere(kBrass, r, r, r));
    c.Ellipse(r, r, r - 7, r - 7, Sphere({36, 30, 40}, r - 4, r - 4, r));
    c.Polygon({{r - 4, 0}, {r + 4, 0}, {r, 10}}, Solid(kAmber));
    const Rgba sign = kIvory;
    if (dial == 1)
    {
        // The moon: a crescent.
        c.Fill(
            0, 0, s, s,
            [r](double x, double y) {
                return std::hypot(x - r, y - r) < 14 && std::hypot(x - r - 7, y - r + 4) > 12;
            },
            Solid(sign));
    }
    else if (dial == 2)
    {
        // The sun: a disc with rays.
        c.Ellipse(r, r, 8, 8, Solid(sign));
        for (int ray = 0; ray < 8; ++ray)
        {
            const double a = ray * std::numbers::pi / 4;
            c.Line({r + 11 * std::cos(a), r + 11 * std::sin(a)}, {r + 17 * std::cos(a), r + 17 * std::sin(a)},
                   2.5, Solid(sign));
        }
    }
    else
    {
        // A star of five points.
        std::vector<Pt> star;
        for (int k = 0; k < 10; ++k)
        {
            const double a = k * std::numbers::pi / 5 - std::numbers::pi / 2;
            const double rr = k % 2 == 0 ? 17 : 7;
            star.push_back({r + rr * std::cos(a), r + rr * std::sin(a)});
        }
        c.Polygon(star, Solid(sign));
    }
}

bool TvPanelPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    if (name == "STATIC_TV")
        TvCabinet(c);
    else if (name == "CLOSED")
        Shutter(c);
    else if (name.rfind("DIAL_", 0) == 0)
        SignDial(c, name[5] - '0');
    else
        return false;
    return true;
}

// ---- the letter safe: a steel safe in the wall, its letter wheels behind a brass panel ----

// Where the puzzle draws the letters of its wheels (the sixth is never drawn), in the safe's scene.
constexpr double kWheelX[] = {392, 424, 462, 498, 538, 582};
constexpr double kPanelX = 487 - 140, kPanelY = 230 - 80;

void SafeWall(Canvas& c)
{
    c.Rect(0, 0, 1280, 800, [](double x, double y) {
        const int row = static_cast<int>(y / 50);
        const double bx = std::fmod(x + (row % 2) * 60, 120);
        const bool mortar = bx < 3 || std::fmod(y, 50) < 3;
        const Rgba brick{120, 70, 56};
        return mortar ? Rgba{60, 50, 46} : Shade(brick, 0.7 + Noise(int(x) / 3, int(y) / 3, 81) * 0.3);
    });
    WarmLight(c, 640, 240, 700, 60);
    // The safe set into the wall: its frame, its door, the hinges on the left.
    c.RoundRect(236, 40, 808, 680, 24, Solid({0, 0, 0, 130}));
    c.RoundRect(250, 50, 780, 660, 22, Vertical(Shade(kSteelDark, 1.4), Shade(kSteelDark, 0.6), 50, 710));
    c.RoundRect(284, 84, 712, 592, 16, Vertical(Shade(kSteelDark, 1.15), Shade(kSteelDark, 0.8), 84, 676));
    c.Rect(296, 96, 688, 3, Solid(Shade(kBrass, 0.9)));
    for (double y : {170.0, 590.0})
        c.RoundRect(262, y - 40, 30, 80, 8,
                    Vertical(Shade(kSteelBright, 0.9), Shade(kSteelBright, 0.4), y - 40, y + 40));
    // The panel's sockets: where a pressed button goes in, the panel shows under it.
    c.RoundRect(kPanelX - 12, kPanelY - 12, 304, 184, 14,
                Vertical(Shade(kBrass, 1.1), Shade(kBrass, 0.45), kPanelY - 12, kPanelY + 172));
    // The handle: a wheel of five spokes around a brass boss.
    const double hx = 830, hy = 250;
    c.Ring(hx, hy, 92, 92, 12, Sphere(kSteelBright, hx - 30, hy - 30, 110));
    for (int spoke = 0; spoke < 5; ++spoke)
    {
        const double a = spoke * 2 * std::numbers::pi / 5 - std::numbers::pi / 2;
        const Pt end{hx + 86 * std::cos(a), hy + 86 * std::sin(a)};
        c.Line({hx, hy}, end, 12, Solid(Shade(kSteelBright, 0.8)));
        c.Ellipse(end.x, end.y, 11, 11, Sphere(kBrass, end.x - 3, end.y - 3, 12));
    }
    c.Ellipse(hx, hy, 34, 34, Sphere(kBrass, hx - 10, hy - 10, 40));
    // The maker's plate and the keyhole under it, in the middle of the door.
    c.RoundRect(470, 420, 340, 90, 12, Vertical(Shade(kBrass, 1.2), Shade(kBrass, 0.5), 420, 510));
    c.RoundRect(482, 432, 316, 66, 8, Solid(Shade(kPlumTop, 0.9)));
    c.Line({520, 465}, {760, 465}, 3, Solid(Shade(kBrass, 1.1)));
    for (double x : {500.0, 780.0})
        Screw(c, x, 465, 5);
    c.Ellipse(640, 570, 40, 40, Sphere(kBrass, 628, 558, 46));
    c.Ellipse(640, 562, 9, 9, Solid(kSocket));
    c.Polygon({{634, 566}, {646, 566}, {650, 592}, {630, 592}}, Solid(kSocket));
    Vignette(c, 0.55);
}

// The brass panel behind the buttons: a window onto each letter wheel, a socket for each button.
void LetterPanel(Canvas& c)
{
    const double w = c.Width(), h = c.Height();
    c.RoundRect(0, 0, w, h, 12, Vertical(Shade(kBrass, 1.2), Shade(kBrass, 0.6), 0, h));
    c.RoundRect(8, 8, w - 16, h - 16, 8, Vertical(Shade(kBrass, 0.9), Shade(kBrass, 0.7), 8, h - 8));
    for (int i = 0; i < 6; ++i)
    {
        const double x = kWheelX[i] - kPanelX;
        const double y = 204 + 5 * i - kPanelY;
        c.RoundRect(x - 15, y - 20, 30, 40, 5, Solid(kSocket));
        c.Rect(x - 12, y - 17, 24, 34, [y](double, double py) {
            return Shade(kIvory,
                         0.5 + 0.55 * std::sin(std::clamp((py - y + 17) / 34, 0.0, 1.0) * std::numbers::pi));
        });
        for (double by : {170.0 - kPanelY, 290.0 - kPanelY})
            c.RoundRect(x - 13, by - 10, 26, 20, 5, Solid(kSocket));
    }
    for (double x : {14.0, w - 14})
        for (double y : {14.0, h - 14})
            Screw(c, x, y, 4);
}

// A button that turns its wheel on (up) or back (down): brass with an arrow.
void WheelButton(Canvas& c, bool forward)
{
    const double w = c.Width(), h = c.Height();
    c.RoundRect(0, 0, w, h, 5, Vertical(Shade(kBrass, 1.35), Shade(kBrass, 0.55), 0, h));
    const double tip = forward ? 4 : h - 4, base = forward ? h - 5 : 5;
    c.Polygon({{w / 2, tip}, {w / 2 + 6, base}, {w / 2 - 6, base}}, Solid(kInk));
}

bool LetterSafePiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    if (name == "STATIC_WALL")
        SafeWall(c);
    else if (name == "DOOR_CLOSED")
        LetterPanel(c);
    else if (name.rfind("BUTTON_", 0) == 0)
        WheelButton(c, name.back() == '1');
    else
        return false;
    return true;
}

// ---- the bar lock: six steel bars in the slots of an iron cabinet, its door swung open ----

constexpr double kBarTop = 190, kBarBottom = 610;

void BarCabinet(Canvas& c)
{
    c.Rect(0, 0, 1280, 800, Wood(kDarkOak, 6.6));
    c.Rect(0, 680, 1280, 120, Vertical({40, 30, 24}, {20, 14, 12}, 680, 800));
    WarmLight(c, 640, 260, 640, 60);
    // The cabinet's iron face, and the door swung open on its right.
    c.RoundRect(300, 100, 680, 580, 22, Vertical(Shade(kSteelDark, 1.5), Shade(kSteelDark, 0.6), 100, 680));
    c.RoundRect(320, 120, 640, 540, 16, Vertical(Shade(kSteelDark, 1.0), Shade(kSteelDark, 0.7), 120, 660));
    c.Polygon({{980, 110}, {1160, 60}, {1160, 740}, {980, 670}},
              Horizontal(Shade(kSteelDark, 0.9), Shade(kSteelDark, 1.5), 980, 1160));
    c.Polygon({{1000, 130}, {1140, 92}, {1140, 700}, {1000, 650}},
              Horizontal(Shade(kSteelDark, 0.7), Shade(kSteelDark, 1.2), 1000, 1140));
    for (double y : {200.0, 580.0})
        c.RoundRect(968, y - 30, 24, 60, 6,
                    Vertical(Shade(kSteelBright, 0.9), Shade(kSteelBright, 0.4), y - 30, y + 30));
    // A slot for each bar, and a brass notch where each bar belongs: the steps rise to the left.
    for (int bar = 0; bar < 6; ++bar)
    {
        const double x = 390 + 100.0 * bar;
        c.RoundRect(x - 38, kBarTop - 14, 76, kBarBottom - kBarTop + 28, 12, Solid({12, 14, 16}));
        c.Rect(x - 38, kBarTop - 14, 76, 6, Solid({0, 0, 0, 140}));
        const double home = 300 + 40.0 * bar;
        for (double side : {-1.0, 1.0})
            c.Polygon({{x + side * 40, home - 8}, {x + side * 48, home}, {x + side * 40, home + 8}},
                      Solid(kAmber));
    }
    for (double x : {330.0, 950.0})
        for (double y : {130.0, 650.0})
            Screw(c, x, y, 6);
    Vignette(c, 0.55);
}

// A polished bar with brass ends and its number in pips, so its place in the steps can be read.
void Bar(Canvas& c, int number)
{
    const double w = c.Width(), h = c.Height();
    c.RoundRect(4, 0, w - 8, h, 10,
                Horizontal(Shade(kSteelBright, 0.55), Shade(kSteelBright, 1.2), 4, w * 0.6));
    c.RoundRect(4, 0, w - 8, h, 10, Horizontal({255, 255, 255, 0}, {0, 0, 0, 90}, w * 0.6, w - 4));
    for (double y : {0.0, h - 22})
        c.RoundRect(0, y, w, 22, 6, Vertical(Shade(kBrass, 1.3), Shade(kBrass, 0.55), y, y + 22));
    for (int pip = 0; pip < number; ++pip)
        c.Ellipse(w / 2, 40 + 26.0 * pip, 7, 7, Sphere(kInk, w / 2 - 2, 38 + 26.0 * pip, 8));
}

void BarDoor(Canvas& c)
{
    const double w = c.Width(), h = c.Height();
    c.RoundRect(0, 0, w, h, 16, Vertical(Shade(kSteelDark, 1.4), Shade(kSteelDark, 0.7), 0, h));
    c.RoundRect(16, 16, w - 32, h - 32, 10,
                Vertical(Shade(kSteelDark, 1.1), Shade(kSteelDark, 0.8), 16, h - 16));
    c.RoundRect(24, h / 2 - 40, 24, 80, 8, Sphere(kBrass, 30, h / 2 - 30, 50));
}

bool BarLockPiece(const FixtureObject& object, Canvas& c)
{
    const std::string& name = object.name;
    if (name == "DOOR_CLOSED")
        BarDoor(c);
    else if (name.size() == 1 && name[0] >= '1' && name[0] <= '6')
        Bar(c, name[0] - '0');
    else
        return false;
    return true;
}

} // namespace

bool DressDialLockCloseUps(const std::string& fixtures, const std::string& folder)
{
    bool ok = DressFixture(fixtures, folder, "suitcase", nullptr, SuitcasePiece);
    ok = DressFixture(fixtures, folder, "tvpanel", nullptr, TvPanelPiece) && ok;
    ok = DressFixture(fixtures, folder, "safe1", nullptr, LetterSafePiece) && ok;
    ok = DressFixture(fixtures, folder, "elock", BarCabinet, BarLockPiece) && ok;
    return ok;
}

} // namespace DirectorArt
