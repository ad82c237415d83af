#include "BoardBackdrops.h"

#include "Scenery.h"

#include <cstdio>
#include <utility>

namespace DirectorArt
{

namespace
{

// Darkens the picture away from where the eye should go: nothing within r of it, the full
// strength from 2.2 r on.
void Spotlight(Canvas& c, double x, double y, double r, double strength)
{
    c.Rect(0, 0, c.Width(), c.Height(), [=](double px, double py) {
        const double t = std::clamp((std::hypot(px - x, py - y) - r) / (1.2 * r), 0.0, 1.0);
        return Rgba{0, 0, 0, 255 * strength * t};
    });
}

// Upright planks of that width: the grain runs down them, a dark seam between two.
Paint Upright(const Rgba& base, double width, double seed)
{
    return [=](double x, double y) {
        const Rgba wood = Wood(base, seed + std::floor(x / width) * 1.7)(y, x);
        return std::fmod(x, width) < 3 ? Shade(wood, 0.45) : wood;
    };
}

void Rivet(Canvas& c, double x, double y, double r, const Rgba& metal)
{
    c.Ellipse(x, y, r, r, Sphere(metal, x - r * 0.3, y - r * 0.3, r));
}

// Rivets along the four lines of a frame, step apart, its corners left to the brackets.
void RivetFrame(Canvas& c, double left, double top, double right, double bottom, double step,
                const Rgba& metal)
{
    for (double x = left + step; x < right - step / 2; x += step)
        for (double y : {top, bottom})
            Rivet(c, x, y, 3.5, metal);
    for (double y = top + step; y < bottom - step / 2; y += step)
        for (double x : {left, right})
            Rivet(c, x, y, 3.5, metal);
}

// A lantern hanging from a nail, its flame lit: (x, y) is the nail.
void Lantern(Canvas& c, double x, double y)
{
    const Rgba iron{46, 44, 48};
    c.Ellipse(x, y, 4, 4, Solid(iron));
    c.Ring(x, y + 22, 14, 20, 3, Solid(iron));
    c.Polygon({{x - 18, y + 44}, {x + 18, y + 44}, {x + 12, y + 34}, {x - 12, y + 34}}, Solid(iron));
    c.RoundRect(x - 20, y + 44, 40, 62, 6,
                Vertical({255, 214, 130, 230}, {220, 140, 60, 230}, y + 44, y + 106));
    c.Ellipse(x, y + 76, 7, 14, Glow({255, 250, 220}, x, y + 76, 14));
    for (double dx : {-20.0, 18.0})
        c.Rect(x + dx, y + 44, 3, 62, Solid(iron));
    c.RoundRect(x - 24, y + 104, 48, 10, 4, Solid(iron));
    WarmLight(c, x, y + 76, 90, 120);
}

// ---- the barn door: the bolt box on the inside of the barn's door, a lantern beside it ----

void BarnDoor(Canvas& c)
{
    // The barn's wall of weathered boards and the straw on its floor.
    c.Rect(0, 0, 1280, 800, Upright(Shade(kOak, 0.62), 64, 2));
    c.Rect(0, 660, 1280, 140, [](double x, double y) {
        return Shade(Rgba{156, 122, 64}, 0.45 + Noise(int(x) / 2, int(y) / 2, 8) * 0.3 + (y - 660) / 700);
    });
    for (int k = 0; k < 160; ++k)
    {
        const double x = Noise(k, 1, 31) * 1280, y = 664 + Noise(k, 2, 31) * 130;
        const double a = (Noise(k, 3, 31) - 0.5) * 1.4;
        c.Line({x, y}, {x + 30 * std::cos(a), y + 30 * std::sin(a)}, 2, Solid({214, 180, 100, 140}));
    }

    // The door in its frame of beams, braced by two rails and a diagonal.
    c.Rect(10, 0, 630, 690, Solid({18, 12, 8}));
    c.Rect(40, 0, 570, 676, Upright(kOak, 57, 5));
    c.Line({80, 612}, {570, 40}, 40,
           [](double x, double y) { return Wood(Shade(kOak, 1.08), 3.1)(x + y, y - x); });
    for (double y : {26.0, 622.0})
    {
        c.Rect(40, y - 20, 570, 40, Wood(Shade(kOak, 1.1), y));
        c.Rect(40, y + 17, 570, 3, Solid({0, 0, 0, 110}));
    }
    for (double x : {12.0, 610.0})
        c.Rect(x, 0, 30, 690, Horizontal(Shade(kDarkOak, 1.3), Shade(kDarkOak, 0.6), x, x + 30));
    // Strap hinges on the rails, the ring that pulls the door.
    const Rgba iron{52, 50, 54};
    for (const auto& [y, length] : {std::pair{26.0, 96.0}, std::pair{622.0, 300.0}})
    {
        c.Polygon({{40, y - 12}, {40 + length, y - 5}, {40 + length, y + 5}, {40, y + 12}}, Solid(iron));
        for (double x = 56; x < 40 + length - 8; x += 40)
            Rivet(c, x, y, 4, {120, 118, 124});
    }
    c.Ellipse(560, 470, 18, 18, Sphere(iron, 555, 465, 18));
    c.Ring(560, 508, 22, 26, 6, Sphere({96, 94, 100}, 552, 500, 30));

    // The bolt box: an iron-bound case round the board, bolted to the planks.
    c.RoundRect(126, 44, 400, 384, 10, Solid({0, 0, 0, 130}));
    c.RoundRect(130, 46, 389, 375, 8, Vertical({92, 90, 96}, {42, 40, 44}, 46, 421));
    c.RoundRect(138, 54, 373, 359, 6, Solid({26, 22, 20}));
    for (const auto& [x, y] :
         {std::pair{134.0, 50.0}, std::pair{515.0, 50.0}, std::pair{134.0, 417.0}, std::pair{515.0, 417.0}})
        c.RoundRect(x - 14, y - 14, 28, 28, 5, Sphere({110, 108, 114}, x - 4, y - 4, 26));
    RivetFrame(c, 134, 50, 515, 417, 52, {150, 148, 154});

    // Beside the door: a post with the lantern, a window with the moon, hay and a pitchfork.
    c.Rect(700, 0, 48, 690, Upright(Shade(kDarkOak, 1.2), 48, 9));
    c.Rect(745, 0, 6, 690, Solid({0, 0, 0, 90}));
    c.RoundRect(930, 110, 200, 176, 6, Horizontal(Shade(kDarkOak, 1.2), Shade(kDarkOak, 0.7), 930, 1130));
    c.Rect(944, 124, 172, 148, Vertical(kNight, {48, 58, 96}, 124, 272));
    c.Ellipse(1060, 170, 22, 22, Glow(kMoon, 1060, 170, 22));
    c.Ellipse(1060, 170, 60, 60, Glow({200, 210, 255, 60}, 1060, 170, 60));
    for (double x : {987.0, 1030.0, 1073.0})
        c.Rect(x, 124, 6, 148, Solid(Shade(kDarkOak, 0.8)));
    // The pitchfork leans between the post and the window, its tines up.
    c.Line({858, 676}, {884, 236}, 9, Horizontal(Shade(kOak, 1.3), Shade(kOak, 0.8), 854, 890));
    c.Line({866, 240}, {902, 236}, 6, Solid({96, 94, 100}));
    for (double dx : {-16.0, -5.0, 6.0, 17.0})
        c.Line({884 + dx, 238}, {888 + dx * 1.15, 168}, 4, Solid({120, 118, 124}));
    const std::pair<double, double> bales[] = {{790, 570}, {1030, 580}, {900, 464}};
    for (const auto& [x, y] : bales)
    {
        c.RoundRect(x, y, 240, 112, 12, [](double px, double py) {
            return Shade(Rgba{196, 160, 82}, 0.6 + Noise(int(px) / 2, int(py / 3), 4) * 0.4);
        });
        for (double dx : {60.0, 180.0})
            c.Rect(x + dx, y, 5, 112, Solid({90, 60, 30}));
        c.Rect(x, y + 100, 240, 12, Solid({0, 0, 0, 70}));
    }
    Lantern(c, 724, 176);
    WarmLight(c, 724, 252, 620, 70);
    Spotlight(c, 360, 250, 340, 0.72);
}

// ---- the loose stones: an alcove in a cellar wall, a torch burning beside it ----

void CutStones(Canvas& c, double x, double y, double w, double h, double step, bool across)
{
    c.Rect(x, y, w, h, [](double px, double py) {
        return Shade(Rgba{150, 138, 118}, 0.7 + Noise(int(px) / 3, int(py) / 3, 41) * 0.3);
    });
    c.Rect(x, y, w, 3, Solid({255, 240, 210, 60}));
    c.Rect(x, y + h - 3, w, 3, Solid({0, 0, 0, 90}));
    for (double at = step; at < (across ? w : h) - 10; at += step)
        if (across)
            c.Rect(x + at, y, 3, h, Solid({40, 34, 30}));
        else
            c.Rect(x, y + at, w, 3, Solid({40, 34, 30}));
}

void Torch(Canvas& c, double x, double y)
{
    const Rgba iron{44, 42, 46};
    c.RoundRect(x - 12, y + 40, 24, 70, 4, Solid(iron));
    c.Line({x, y + 60}, {x + 4, y}, 14, Horizontal(Shade(kOak, 1.2), Shade(kDarkOak, 0.9), x - 7, x + 11));
    c.Ring(x + 2, y + 8, 16, 8, 4, Solid(iron));
    // The pitch-soaked head and the flame leaping from it.
    c.RoundRect(x - 9, y - 6, 24, 20, 6, Vertical({60, 40, 26}, {30, 20, 14}, y - 6, y + 14));
    c.Ellipse(x + 3, y - 14, 22, 20, Glow({255, 120, 30, 230}, x + 3, y - 14, 24));
    c.Polygon({{x - 17, y - 8},
               {x + 23, y - 8},
               {x + 16, y - 42},
               {x + 6, y - 84},
               {x - 2, y - 56},
               {x - 12, y - 40}},
              Vertical({255, 200, 80, 60}, {250, 150, 50, 235}, y - 84, y - 8));
    c.Ellipse(x + 3, y - 24, 11, 22, Glow({255, 250, 210}, x + 3, y - 20, 24));
    WarmLight(c, x + 3, y - 30, 160, 150);
}

void Barrel(Canvas& c, double x, double y, double w, double h)
{
    const Paint staves = Upright(kOak, w / 6, 12);
    c.RoundRect(x, y, w, h, w * 0.2, [=](double px, double py) {
        const double bulge = 1 - std::pow((px - x - w / 2) / (w / 2), 2) * 0.5;
        return Shade(staves(px, py), 0.6 + 0.5 * bulge);
    });
    for (double t : {0.14, 0.5, 0.86})
        c.Rect(x + 2, y + h * t - 6, w - 4, 12,
               Vertical({110, 108, 114}, {40, 38, 42}, y + h * t - 6, y + h * t + 6));
}

void CellarAlcove(Canvas& c)
{
    StoneWall(c, {88, 80, 72}, 29);
    c.Rect(0, 0, 1280, 220, Vertical({0, 0, 0, 130}, {0, 0, 0, 0}, 0, 220));
    c.Rect(0, 640, 1280, 160, [](double x, double y) {
        const bool joint = std::fmod(x + std::floor(y / 50) * 70, 180) < 3 || std::fmod(y, 50) < 3;
        return joint ? Rgba{30, 26, 24}
                     : Shade(Rgba{96, 90, 82}, 0.6 + Noise(int(x) / 4, int(y) / 4, 5) * 0.3);
    });
    c.Rect(0, 636, 1280, 6, Solid({0, 0, 0, 120}));

    // The alcove's frame of cut stones round the loose ones, and the channel through its right
    // side along which the ochre stone slides out.
    c.Rect(30, 0, 510, 505, Solid({0, 0, 0, 110}));
    CutStones(c, 38, 2, 496, 37, 83, true);
    CutStones(c, 38, 459, 496, 38, 83, true);
    CutStones(c, 38, 39, 35, 420, 70, false);
    CutStones(c, 493, 39, 41, 140, 70, false);
    CutStones(c, 493, 249, 41, 210, 70, false);
    CutStones(c, 534, 150, 110, 29, 55, true);
    CutStones(c, 534, 249, 110, 29, 55, true);
    c.Rect(633, 179, 14, 70, Solid({20, 16, 14}));
    c.Rect(73, 39, 420, 420, Solid({12, 10, 10}));

    // The torch that lights it, a rusted ring, barrels by the far wall.
    Torch(c, 760, 250);
    c.Ellipse(640, 420, 8, 8, Solid({50, 40, 36}));
    c.Ring(640, 446, 18, 22, 5, Sphere({120, 70, 40}, 634, 440, 24));
    Barrel(c, 880, 460, 170, 220);
    Barrel(c, 1070, 490, 170, 200);
    WarmLight(c, 763, 230, 640, 80);
    Spotlight(c, 300, 250, 340, 0.7);
}

// ---- the safe: set into the study's wall behind a portrait now swung open on its hinges ----

void HiddenSafe(Canvas& c)
{
    Wallpaper(c, 0, 480);
    c.Rect(0, 480, 1280, 320, Wood(kDarkOak, 6));
    for (double x = 20; x < 1280; x += 210)
    {
        c.RoundRect(x, 510, 180, 150, 6, Solid({0, 0, 0, 70}));
        c.RoundRect(x + 4, 514, 172, 142, 5, Wood(Shade(kDarkOak, 1.15), x));
    }
    c.Rect(0, 468, 1280, 16, Vertical(Shade(kOak, 1.3), Shade(kDarkOak, 0.8), 468, 484));

    // The safe in its steel frame, sunk into the wall.
    c.RoundRect(92, 56, 452, 292, 10, Solid({0, 0, 0, 120}));
    c.RoundRect(104, 64, 428, 272, 6, Vertical({136, 140, 148}, {56, 58, 64}, 64, 336));
    c.RoundRect(118, 80, 400, 240, 4, Vertical({40, 40, 46}, {18, 18, 22}, 80, 320));
    RivetFrame(c, 111, 72, 525, 328, 48, {170, 174, 182});

    // The portrait that hid it, swung out on two hinges at the frame's right edge: its gilt frame
    // and the back of its canvas seen edgewise.
    const double hinge = 540;
    c.Polygon({{hinge, 40}, {hinge + 150, 90}, {hinge + 150, 318}, {hinge, 362}},
              Horizontal(Shade(kBrass, 1.2), Shade(kBrass, 0.55), hinge, hinge + 150));
    c.Polygon({{hinge + 14, 62}, {hinge + 138, 104}, {hinge + 138, 304}, {hinge + 14, 340}},
              Horizontal({150, 126, 92}, {104, 86, 60}, hinge, hinge + 150));
    c.Line({hinge + 14, 200}, {hinge + 138, 204}, 10, Solid({110, 84, 52}));
    c.Line({hinge + 76, 82}, {hinge + 76, 322}, 10, Solid({110, 84, 52}));
    c.Line({hinge + 30, 104}, {hinge + 120, 126}, 2, Solid({60, 54, 50}));
    for (double y : {100.0, 300.0})
        c.RoundRect(hinge - 10, y - 10, 18, 20, 3, Sphere(kBrass, hinge - 4, y - 4, 14));

    // A lamp on the wall beyond, a window on the rainy night, a table under the safe.
    c.Ellipse(800, 190, 26, 38, Sphere(kBrass, 794, 180, 40));
    c.Line({800, 196}, {800, 150}, 6, Solid(Shade(kBrass, 0.8)));
    c.Polygon({{776, 150}, {824, 150}, {812, 104}, {788, 104}},
              Vertical({255, 226, 160}, {240, 180, 100}, 104, 150));
    WarmLight(c, 800, 128, 110, 150);
    c.RoundRect(930, 60, 270, 390, 8, Horizontal(Shade(kDarkOak, 1.3), Shade(kDarkOak, 0.7), 930, 1200));
    c.Rect(946, 76, 238, 358, [](double x, double y) {
        const bool streak = Noise(int(x) / 2, int(y / 24), 17) > 0.93;
        return streak ? Rgba{120, 140, 190} : Lerp(kNight, {44, 52, 90}, (y - 76) / 358);
    });
    c.Rect(1062, 76, 8, 358, Solid(Shade(kDarkOak, 0.9)));
    c.Rect(946, 250, 238, 8, Solid(Shade(kDarkOak, 0.9)));
    for (const auto& [left, right] : {std::pair{900.0, 990.0}, std::pair{1230.0, 1140.0}})
    {
        // Named copies: clang before 16 lets no lambda capture a structured binding.
        const double x0 = left;
        const double x1 = right;
        c.Polygon({{x0, 40}, {x1, 40}, {x1 + (x1 - x0) * 0.3, 470}, {x0, 470}}, [=](double x, double) {
            const double fold = std::sin((x - x0) * 0.16) * 0.5 + 0.5;
            return Shade(Rgba{120, 40, 60}, 0.55 + fold * 0.45);
        });
    }
    c.Rect(880, 30, 380, 14, Vertical(Shade(kBrass, 1.2), Shade(kBrass, 0.5), 30, 44));
    c.Rect(120, 560, 400, 26, Wood(Shade(kOak, 1.2), 8));
    c.Rect(120, 584, 400, 8, Solid({0, 0, 0, 110}));
    for (double x : {140.0, 488.0})
        c.Rect(x, 590, 16, 120, Horizontal(Shade(kOak, 1.1), Shade(kDarkOak, 0.8), x, x + 16));
    c.Ellipse(430, 520, 26, 40, Sphere({60, 90, 120}, 420, 506, 44));
    c.Rect(420, 470, 20, 14, Solid({60, 90, 120}));
    WarmLight(c, 800, 180, 620, 60);
    Spotlight(c, 330, 210, 330, 0.7);
}

} // namespace

bool PaintBoardBackdrops(const std::string& tree)
{
    const std::pair<const char*, void (*)(Canvas&)> backdrops[] = {
        {"puzzle_barndoor", BarnDoor}, {"puzzle_bricks", CellarAlcove}, {"puzzle_safe", HiddenSafe}};
    bool ok = true;
    for (const auto& [scene, paint] : backdrops)
    {
        Canvas c(1280, 800);
        paint(c);
        const std::string path = tree + "/Data/" + scene + "/" + scene + "_bg.png";
        if (!SavePng(c, path))
        {
            std::fprintf(stderr, "director_assets: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}

} // namespace DirectorArt
