/*
 * Dresses dialog fixtures in brass and plum, choosing each picture from the object's name alone.
 * PaintDialogPiece first asks LookOf for the plain, lit or pressed state hidden in the name, then
 * walks a chain of name tests, and the first match draws the piece with the helpers above it. The
 * helpers take their measures from the canvas or from a given centre and radius, and nothing is
 * remembered between pieces. DressDialog reads one fixture and hands it to the writer with
 * whatever painter its caller supplies, so it is not tied to PaintDialogPiece.
 */
#include "DialogDress.h"

#include "Scenery.h"

#include <string>
#include <vector>

namespace DirectorArt
{

namespace
{

bool Has(const std::string& name, const char* part)
{
    return name.find(part) != std::string::npos;
}

bool StartsWith(const std::string& name, const char* prefix)
{
    // Searching backwards from position 0 can only match at the very start, so the rest of the
    // name is never scanned.
    return name.rfind(prefix, 0) == 0;
}

// 0 plain, 1 lit (the pointer over it), 2 pressed.
int LookOf(const std::string& name)
{
    // The lit words are tested first, so a name holding both a lit and a pressed word counts as
    // lit.
    if (Has(name, "MouseOn") || Has(name, "HIGHLIGHT") || Has(name, "Highlight"))
        return 1;
    // The match is case-sensitive, and this matters: "_Unpressed" has a small p, so it does not
    // contain "Pressed" and falls through to plain.
    if (Has(name, "Pressed") || Has(name, "PUSHED"))
        return 2;
    return 0;
}

// A plate in the main menu's buttons' look: a brass rim round a plum face with a sheen on top.
void Plate(Canvas& c, int look, double alpha)
{
    const double w = c.Width(), h = c.Height();
    // The corners stop at half the height, so a plate 16 high gets a radius of 8 and fully round
    // ends instead of 12.
    const double radius = std::min(12.0, h / 2);
    const Rgba rim = look == 1 ? Rgba{222, 188, 112, alpha} : Rgba{150, 124, 84, alpha};
    // Plain and lit faces are brighter at the top than at the bottom; the pressed face reverses
    // this, which makes it look sunk.
    const Rgba upper = look == 1   ? Rgba{112, 92, 150, alpha}
                       : look == 2 ? Rgba{34, 28, 50, alpha}
                                   : Rgba{72, 58, 100, alpha};
    const Rgba lower = look == 1   ? Rgba{70, 56, 104, alpha}
                       : look == 2 ? Rgba{46, 38, 66, alpha}
                                   : Rgba{42, 34, 62, alpha};
    c.RoundRect(0, 0, w, h, radius, Solid(rim));
    c.RoundRect(2, 2, w - 4, h - 4, radius - 2, Vertical(upper, lower, 2, h - 2));
    // A pressed plate gets no sheen. Otherwise the sheen covers 40% of the height up to 22 pixels:
    // 16 on a plate 40 high, 22 from a height of 55 on.
    if (look != 2)
        c.RoundRect(6, 4, w - 12, std::min(22.0, h * 0.4), radius - 4,
                    Vertical({255, 255, 255, 34}, {255, 255, 255, 0}, 4, 4 + std::min(22.0, h * 0.4)));
}

// A panel: plum face, brass rim, a fine inner line.
void Panel(Canvas& c, double alpha)
{
    const double w = c.Width(), h = c.Height();
    // The rim stays opaque whatever the alpha, so a translucent face shows the brass beneath it.
    // The insets reach 16 pixels on every side, so the canvas must be more than 32 pixels each
    // way.
    c.RoundRect(0, 0, w, h, 18, Vertical(Shade(kBrass, 1.1), Shade(kBrass, 0.55), 0, h));
    c.RoundRect(5, 5, w - 10, h - 10, 14, Vertical({52, 40, 74, alpha}, {30, 24, 46, alpha}, 5, h - 5));
    // This faint brass sheet is covered again two pixels further in, and the strip left showing is
    // the fine inner line.
    c.RoundRect(14, 14, w - 28, h - 28, 10, Solid({222, 188, 112, 40}));
    c.RoundRect(16, 16, w - 32, h - 32, 9, Vertical({52, 40, 74, alpha}, {30, 24, 46, alpha}, 16, h - 16));
}

// A triangle pointing up, down, left or right in the middle of the canvas.
void Pointer(Canvas& c, char direction, const Rgba& colour)
{
    const double w = c.Width(), h = c.Height();
    // The tip lies s from the middle and the base 0.7 s beyond it. On a 40 by 40 canvas s is 11.2,
    // so an upward tip sits at y 8.8 and its base at about 27.8.
    const double s = std::min(w, h) * 0.28;
    std::vector<Pt> points;
    if (direction == 'U')
        points = {{w / 2, h / 2 - s}, {w / 2 + s, h / 2 + s * 0.7}, {w / 2 - s, h / 2 + s * 0.7}};
    else if (direction == 'D')
        points = {{w / 2, h / 2 + s}, {w / 2 + s, h / 2 - s * 0.7}, {w / 2 - s, h / 2 - s * 0.7}};
    else if (direction == 'L')
        points = {{w / 2 - s, h / 2}, {w / 2 + s * 0.7, h / 2 - s}, {w / 2 + s * 0.7, h / 2 + s}};
    else
        points = {{w / 2 + s, h / 2}, {w / 2 - s * 0.7, h / 2 - s}, {w / 2 - s * 0.7, h / 2 + s}};
    c.Polygon(points, Solid(colour));
}

// The round close button: a brass ring round a plum disc with an ivory cross.
void CloseButton(Canvas& c, int look)
{
    // Only the width is read, so the canvas has to be square for the disc to fit and sit centred.
    const double s = c.Width();
    c.Ellipse(s / 2, s / 2, s / 2, s / 2,
              Sphere(Shade(kBrass, look == 2 ? 0.8 : 1.0), s * 0.45, s * 0.45, s / 2));
    c.Ellipse(s / 2, s / 2, s / 2 - 4, s / 2 - 4,
              Vertical(look == 2 ? Rgba{34, 28, 50} : Rgba{96, 60, 96}, {42, 30, 60}, 4, s - 4));
    const double d = s * 0.2;
    c.Line({s / 2 - d, s / 2 - d}, {s / 2 + d, s / 2 + d}, 3.5, Solid(kIvory));
    c.Line({s / 2 + d, s / 2 - d}, {s / 2 - d, s / 2 + d}, 3.5, Solid(kIvory));
}

// The emblem on the left of an extras entry or an achievement: a brass medallion with a sign of
// its own. The label is drawn centred 30 pixels right of the plate's middle, in the part the
// emblem leaves free.
void Emblem(Canvas& c, double x, double y, double r, int sign)
{
    c.Ellipse(x, y, r, r, Sphere(kBrass, x - r * 0.3, y - r * 0.3, r));
    c.Ellipse(x, y, r * 0.78, r * 0.78, Solid({42, 34, 62}));
    const Rgba ink = kAmber;
    // The remainder keeps every digit in range: 7 draws the same sign as 1, while 0, 5 and 6 all
    // reach the star.
    switch (sign % 6)
    {
    case 1: // a question mark for the hints
        c.Ring(x, y - r * 0.2, r * 0.32, r * 0.3, 3, Solid(ink));
        // Painting the ring's lower left quarter in the disc's colour opens it into a hook; the
        // stem then starts at the ring's lowest point, 0.1 r below the centre.
        c.Rect(x - r * 0.4, y - r * 0.2, r * 0.4, r * 0.35, Solid({42, 34, 62}));
        c.Line({x, y + r * 0.1}, {x, y + r * 0.22}, 3, Solid(ink));
        c.Ellipse(x, y + r * 0.45, 2.5, 2.5, Solid(ink));
        break;
    case 2: // an open book for the guide
        c.Polygon(
            {{x - r * 0.5, y - r * 0.3}, {x, y - r * 0.2}, {x, y + r * 0.4}, {x - r * 0.5, y + r * 0.3}},
            Solid(ink));
        c.Polygon(
            {{x + r * 0.5, y - r * 0.3}, {x, y - r * 0.2}, {x, y + r * 0.4}, {x + r * 0.5, y + r * 0.3}},
            Solid(Shade(ink, 0.8)));
        break;
    case 3: // a framed picture for the wallpapers
        c.Rect(x - r * 0.45, y - r * 0.35, r * 0.9, r * 0.7, Solid(ink));
        c.Polygon({{x - r * 0.38, y + r * 0.28}, {x - r * 0.05, y - r * 0.1}, {x + r * 0.38, y + r * 0.28}},
                  Solid({42, 34, 62}));
        break;
    case 4: // a film strip for the video
        c.Rect(x - r * 0.3, y - r * 0.45, r * 0.6, r * 0.9, Solid(ink));
        for (int hole = 0; hole < 3; ++hole)
        {
            c.Rect(x - r * 0.26, y - r * 0.35 + hole * r * 0.3, r * 0.1, r * 0.12, Solid({42, 34, 62}));
            c.Rect(x + r * 0.16, y - r * 0.35 + hole * r * 0.3, r * 0.1, r * 0.12, Solid({42, 34, 62}));
        }
        break;
    default: // a star for the achievements
    {
        std::vector<Pt> star;
        for (int k = 0; k < 10; ++k)
        {
            // Ten points 36 degrees apart, starting straight up because y grows downwards. Even
            // ones lie on the outer radius and odd ones on the inner, so r 28 gives tips at 14 and
            // notches at about 6.2.
            const double a = -M_PI / 2 + k * M_PI / 5;
            const double rr = k % 2 == 0 ? r * 0.5 : r * 0.22;
            star.push_back({x + rr * std::cos(a), y + rr * std::sin(a)});
        }
        c.Polygon(star, Solid(ink));
        break;
    }
    }
}

} // namespace

// Order matters in this chain: the arrows come before the general button test, so
// "Arrow_UP_Pressed" gets its triangle and not just a bare plate. The unnamed number plays no part
// in the picture.
bool PaintDialogPiece(const FixtureObject& object, int, Canvas& c)
{
    const std::string& name = object.name;
    const double w = c.Width(), h = c.Height();
    const int look = LookOf(name);
    if (StartsWith(name, "STATIC_RIM"))
        // A brass edge just outside the rounded panel or button it lies behind.
        c.RoundRect(0, 0, w, h, std::min(h / 2, 20.0),
                    Vertical(Shade(kBrass, 0.9), Shade(kBrass, 0.45), 0, h));
    else if (Has(name, "_BG") || name == "FRAME")
        Panel(c, 244);
    else if (name == "STATIC_CLOSE" || name == "CLOSE_PUSHED")
        CloseButton(c, look);
    else if (StartsWith(name, "Arrow_UP") || StartsWith(name, "Arrow_DOWN") || name == "LARROW" ||
             name == "RARROW" || name == "WP_L" || name == "WP_R")
    {
        const char direction = StartsWith(name, "Arrow_UP")         ? 'U'
                               : StartsWith(name, "Arrow_DOWN")     ? 'D'
                               : name == "LARROW" || name == "WP_L" ? 'L'
                                                                    : 'R';
        Plate(c, look, 255);
        Pointer(c, direction, look == 1 ? kIvory : kBrass);
    }
    else if (StartsWith(name, "BOX_"))
    {
        c.RoundRect(0, 0, w, h, 5, Solid(kBrass));
        c.RoundRect(3, 3, w - 6, h - 6, 3, Vertical({246, 240, 222}, {206, 196, 170}, 3, h - 3));
    }
    else if (StartsWith(name, "CHECK_"))
    {
        // Both strokes share the point at 0.42 w, 0.85 h, so the tick has no gap at its corner.
        c.Line({w * 0.12, h * 0.55}, {w * 0.42, h * 0.85}, w * 0.22, Solid({60, 40, 90}));
        c.Line({w * 0.42, h * 0.85}, {w * 0.9, h * 0.12}, w * 0.22, Solid({60, 40, 90}));
    }
    else if (StartsWith(name, "CHECKER_"))
        c.RoundRect(0, 0, w, h, w / 2, Horizontal(Shade(kBrass, 1.4), Shade(kBrass, 0.6), 0, w));
    else if (StartsWith(name, "STATIC_TRACK"))
        c.RoundRect(0, 0, w, h, h / 2, Vertical({16, 12, 30}, Shade(kBrass, 0.8), 0, h));
    else if (name == "STATIC_LIST" || name == "STATIC_FIELD" || name == "SLOT" || name == "WP_SLOT")
    {
        c.RoundRect(0, 0, w, h, 6, Solid(Shade(kBrass, 0.6)));
        c.RoundRect(2, 2, w - 4, h - 4, 5, Vertical({16, 12, 30}, {26, 20, 44}, 2, h - 2));
    }
    else if (name.size() == 2 && (name[0] == 'E' || name[0] == 'A') &&
             std::isdigit(static_cast<unsigned char>(name[1])))
    {
        Plate(c, 0, name[0] == 'A' ? 230 : 255);
        // Every achievement takes the star, whatever its digit; an extras entry takes the sign of
        // its own digit, so E3 shows the framed picture.
        const int sign = name[0] == 'A' ? 5 : name[1] - '0';
        // The radius is 38% of the height up to 28: a plate 60 high gets 22.8, centred 34 from the
        // left edge.
        Emblem(c, h * 0.5 + 4, h / 2, std::min(h * 0.38, 28.0), sign);
    }
    else if (name == "LOCKED")
    {
        c.RoundRect(0, 0, w, h, 12, Solid({10, 8, 16, 170}));
        // The same centre as the emblem's, so on a plate of equal height the padlock lands on the
        // medallion.
        const double x = h * 0.5 + 4, y = h / 2;
        c.Ring(x, y - 10, 11, 12, 4, Solid(kBrass));
        c.RoundRect(x - 16, y - 4, 32, 26, 4, Sphere(kBrass, x - 6, y, 26));
    }
    else if (name == "BULLET")
        c.Polygon({{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}}, Solid(kBrass));
    else if (name == "HINT_BG")
    {
        c.RoundRect(0, 0, w, h, 14, Solid(Shade(kBrass, 0.7)));
        c.RoundRect(4, 4, w - 8, h - 8, 12, [w, h](double x, double y) {
            return Shade(Lerp({232, 216, 178}, kIvory, Noise(int(x) / 3, int(y) / 3, 5) * 0.5),
                         0.75 + 0.25 * std::clamp(std::min({x, y, w - x, h - y}) / 60, 0.0, 1.0));
        });
    }
    else if (name == "FROZEN" || (StartsWith(name, "WP") && name.size() == 4 && name[3] == 'S'))
    {
        c.RoundRect(0, 0, w, h, 8, Vertical(Shade(kBrass, 1.3), Shade(kBrass, 0.5), 0, h));
        c.RoundRect(6, 6, w - 12, h - 12, 4, Solid({10, 10, 16}));
    }
    else if (Has(name, "_Unpressed") || Has(name, "_Pressed") || Has(name, "_MouseOn") ||
             StartsWith(name, "OK") || StartsWith(name, "Ok_") || name == "WP_SET")
        Plate(c, look, 255);
    else
        return false;
    return true;
}

// The name serves both for the text file read and for the copy written. If reading fails, the
// writer is not called and the result is false.
bool DressDialog(const std::string& fixtures, const std::string& folder, const std::string& name,
                 const PiecePainter& paint)
{
    Fixture fixture;
    return ReadFixture(fixtures + "/" + name + ".txt", fixture) &&
           WriteDressedFixture(fixture, folder, name, nullptr, paint);
}

} // namespace DirectorArt
