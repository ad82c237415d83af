// Draws the pictures and synthesises the sounds of the demo game itself: the locations (a manor's
// hall, its desk, library, study and garden, and the puzzle gallery), their objects, the
// inventory items, the bottom panel, the help arrow and bubble, the frames, the pencil, the clue
// and suspect pictures, the game's small pictures and its sound effects.
//
//   director_assets TREE FRAMES   pictures the scenes are made of into FRAMES (beside the scene
//                                 descriptions), the rest into TREE (Data/, Sounds/)
//
// One palette throughout: moonlit plum and indigo walls, dark oak, brass, candle amber.
#include "BoardBackdrops.h"
#include "Canvas.h"
#include "CutScenes.h"
#include "FixtureDress.h"
#include "GalleryCloseUps.h"
#include "ImageLib.h"
#include "Lettering.h"
#include "Scenery.h"
#include "SoundTestFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

using namespace DirectorArt;

bool gFailed = false;
std::string gFrames;
std::string gTree;

void Save(const Canvas& canvas, const std::string& path)
{
    if (!SavePng(canvas, path))
    {
        std::fprintf(stderr, "director_assets: cannot write %s\n", path.c_str());
        gFailed = true;
    }
}

void Frame(const Canvas& canvas, const std::string& name)
{
    Save(canvas, gFrames + "/" + name + ".png");
}

// The strategy guide's picture of a location: the location at half its size, each pixel the mean
// of four.
void GuideShot(const Canvas& location, const std::string& name)
{
    Canvas shot(location.Width() / 2, location.Height() / 2);
    const std::vector<std::uint32_t>& pixels = location.Pixels();
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
        {
            double sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k)
            {
                const std::uint32_t p = pixels[std::size_t(2 * y + k / 2) * location.Width() + 2 * x + k % 2];
                for (int channel = 0; channel < 4; ++channel)
                    sum[channel] += (p >> (8 * channel)) & 0xFF;
            }
            shot.Blend(x, y, {sum[2] / 4, sum[1] / 4, sum[0] / 4, 255}, 1.0);
        }
    Save(shot, gTree + "/Data/SG/screens/" + name + ".png");
}

void SaveBytes(const std::string& bytes, const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file)
    {
        std::fprintf(stderr, "director_assets: cannot write %s\n", path.c_str());
        gFailed = true;
    }
}

// ---- pieces shared by the locations ----

void Wainscot(Canvas& c, double top, double bottom)
{
    c.Rect(0, top, c.Width(), bottom - top, Wood(kDarkOak, 1.7));
    for (double x = 20; x < c.Width(); x += 160)
    {
        c.Rect(x, top + 18, 130, bottom - top - 36, Wood(kOak, x * 0.1));
        c.Rect(x, top + 18, 130, 3, Solid(Shade(kOak, 1.4)));
        c.Rect(x, bottom - 21, 130, 3, Solid(Shade(kDarkOak, 0.6)));
    }
    c.Rect(0, top - 6, c.Width(), 8, Vertical(Shade(kOak, 1.5), kDarkOak, top - 6, top + 2));
}

void Planks(Canvas& c, double top)
{
    double h = c.Height() - top;
    c.Rect(0, top, c.Width(), h, [&](double x, double y) {
        double depth = (y - top) / h;
        // Boards converge on the middle of the far wall.
        double board = (x - c.Width() / 2.0) / (0.3 + depth * 0.7) / 90;
        double seam = std::abs(board - std::round(board));
        Rgba wood = Wood(kOak, std::round(board))(x * 0.2, y);
        wood = Shade(wood, 0.55 + depth * 0.45);
        return seam < 0.04 ? Shade(wood, 0.5) : wood;
    });
    c.Rect(0, top, c.Width(), 10, Vertical({0, 0, 0, 120}, {0, 0, 0, 0}, top, top + 10));
}

// An arched door in a stone frame; open shows the night beyond.
void ArchedDoor(Canvas& c, double w, double h, bool open, const Rgba& wood)
{
    auto arch = [&](double inset) {
        double r = (w - 2 * inset) / 2;
        double cx = w / 2;
        double spring = r + inset;
        return [=](double x, double y) {
            if (x < inset || x > w - inset || y > h - inset / 3)
                return false;
            if (y >= spring)
                return true;
            return std::hypot(x - cx, y - spring) <= r;
        };
    };
    c.Fill(0, 0, w, h, arch(0), Vertical({128, 118, 112}, {84, 76, 74}, 0, h));
    if (open)
    {
        c.Fill(0, 0, w, h, arch(14), [&](double x, double y) {
            Rgba sky = Lerp(kNight, {64, 70, 110}, y / h);
            if (y > h * 0.72)
                sky = Lerp({26, 44, 30}, {14, 24, 16}, (y - h * 0.72) / (h * 0.28));
            if (Noise(int(x), int(y), 7) > 0.996 && y < h * 0.6)
                sky = kMoon;
            return sky;
        });
        c.Fill(
            0, 0, w, h, [&, a = arch(14)](double x, double y) { return a(x, y) && x < 30; },
            Wood(Shade(wood, 0.7), 3));
        return;
    }
    c.Fill(0, 0, w, h, arch(14), Wood(wood, w));
    // Planks, iron bands and a ring handle.
    for (double x = 14 + (w - 28) / 4; x < w - 20; x += (w - 28) / 4)
        c.Rect(x - 1, 0, 2, h, Solid({0, 0, 0, 90}));
    for (double y : {h * 0.35, h * 0.78})
        c.Rect(14, y, w - 28, 10, Vertical({70, 70, 76}, {34, 34, 40}, y, y + 10));
    c.Ring(w * 0.78, h * 0.56, 13, 13, 4, Sphere(kBrass, w * 0.78, h * 0.56, 13));
    c.Ellipse(w * 0.78, h * 0.52, 5, 5, Sphere(kBrass, w * 0.78, h * 0.52, 5));
}

// ---- the hall and its desk ----

void Hall()
{
    Canvas c(1280, 800);
    Wallpaper(c, 0, 560);
    Wainscot(c, 420, 560);
    Planks(c, 560);
    // A moonlit window high in the middle, its light falling on the floor.
    c.RoundRect(600, 60, 180, 230, 18, Solid(Shade(kDarkOak, 0.8)));
    c.Rect(612, 72, 156, 206, Vertical(kNight, {70, 80, 130}, 72, 278));
    c.Ellipse(720, 120, 22, 22, Sphere(kMoon, 720, 120, 22));
    c.Rect(687, 72, 6, 206, Solid(kDarkOak));
    c.Rect(612, 170, 156, 6, Solid(kDarkOak));
    c.Polygon({{612, 560}, {768, 560}, {900, 800}, {480, 800}}, Solid({200, 210, 255, 26}));
    // A stair rail and a rug.
    c.Ellipse(640, 690, 330, 70, [](double x, double y) {
        double t = std::hypot((x - 640) / 330, (y - 690) / 70);
        return t > 0.82 ? Rgba{176, 140, 70} : Lerp({120, 30, 40}, {70, 16, 26}, t);
    });
    // Sconces with candle glow by the doors.
    for (double x : {335.0, 988.0})
    {
        WarmLight(c, x, 250, 120, 110);
        c.Rect(x - 4, 250, 8, 40, Solid(kBrass));
        c.Rect(x - 5, 222, 10, 30, Vertical(kIvory, Shade(kIvory, 0.7), 222, 252));
        c.Ellipse(x, 214, 5, 9, Glow(kAmber, x, 214, 10));
    }
    Vignette(c, 0.7);
    Frame(c, "hall_bg");
    Canvas shot = c;

    Canvas library(210, 340);
    ArchedDoor(library, 210, 340, false, kOak);
    Frame(library, "hall_library_door");
    Canvas gallery(180, 320);
    ArchedDoor(gallery, 180, 320, true, kDarkOak);
    // Through the arch, the gallery itself: a dim wall hung with framed pictures over a dark floor.
    gallery.Fill(
        0, 0, 180, 320,
        [](double x, double y) {
            return x >= 14 && x <= 166 && y <= 315 && (y >= 90 || std::hypot(x - 90, y - 90) <= 76);
        },
        [](double, double y) {
            return y < 250 ? Lerp(Shade(kPlumTop, 0.8), kPlumBottom, y / 250)
                           : Lerp(Shade(kDarkOak, 1.2), Shade(kDarkOak, 0.6), (y - 250) / 70);
        });
    gallery.Rect(68, 104, 44, 54, Solid(Shade(kBrass, 0.95)));
    gallery.Rect(72, 108, 36, 46, Vertical({70, 90, 150}, {150, 120, 110}, 108, 140));
    gallery.Ellipse(98, 118, 4, 4, Solid(kMoon));
    gallery.Polygon({{72, 154}, {72, 138}, {88, 130}, {108, 142}, {108, 154}}, Solid({50, 90, 60}));
    WarmLight(gallery, 90, 110, 70, 60);
    // Red velvet curtains drawn aside.
    gallery.Polygon({{14, 20}, {70, 20}, {30, 320}, {14, 320}},
                    Horizontal({150, 30, 40}, {90, 16, 26}, 14, 70));
    gallery.Polygon({{166, 20}, {110, 20}, {150, 320}, {166, 320}},
                    Horizontal({90, 16, 26}, {150, 30, 40}, 110, 166));
    Frame(gallery, "hall_gallery_door");

    // The writing desk: a top in perspective, drawers with brass pulls, turned legs.
    Canvas desk(320, 200);
    desk.Polygon({{20, 40}, {300, 40}, {316, 70}, {4, 70}}, Wood(Shade(kOak, 1.15), 5));
    desk.Rect(10, 70, 300, 70, Wood(kOak, 9));
    for (int i = 0; i < 3; ++i)
    {
        desk.Rect(22 + i * 96, 80, 84, 50, Wood(Shade(kOak, 0.85), i));
        desk.Ellipse(64 + i * 96, 105, 7, 5, Sphere(kBrass, 64 + i * 96, 105, 7));
    }
    for (double x : {20.0, 290.0})
        desk.RoundRect(x, 140, 14, 60, 5, Horizontal(kDarkOak, kOak, x, x + 14));
    desk.Ellipse(230, 30, 16, 12, Sphere({40, 40, 60}, 230, 30, 16));
    // Where the letter lies, a wash of the wall's wood too faint to see but enough to be pressed:
    // a press on the letter, or where it lay, opens the desk.
    desk.Rect(60, 24, 50, 16, Solid({Shade(kOak, 0.6).r, Shade(kOak, 0.6).g, Shade(kOak, 0.6).b, 40}));
    Frame(desk, "hall_desk");
    // The letter lying on it, an object of its own that goes once the letter is taken; a shade short
    // of opaque, so that a press on it still reaches the desk.
    Canvas letter(50, 16);
    letter.Rect(0, 0, 50, 16, Vertical({kIvory.r, kIvory.g, kIvory.b, 250}, {214, 200, 168, 250}, 0, 16));
    Frame(letter, "hall_desk_letter");

    Canvas closedDoor(230, 350);
    for (bool open : {false, true})
    {
        Canvas door(230, 350);
        door.Rect(0, 0, 230, 350, Wood(kDarkOak, 2));
        if (open)
            door.Rect(14, 14, 202, 336, [](double x, double y) {
                Rgba sky = Lerp(kNight, {60, 70, 120}, y / 250);
                if (y > 250)
                    sky = Lerp({30, 50, 34}, {12, 20, 14}, (y - 250) / 100);
                return Noise(int(x), int(y), 3) > 0.995 && y < 200 ? kMoon : sky;
            });
        for (int leaf = 0; leaf < 2; ++leaf)
        {
            double x0 = open ? (leaf == 0 ? 0 : 200) : 14 + leaf * 101;
            double w = open ? 30 : 101;
            door.Rect(x0, 14, w, 336, Wood(Shade(kOak, 0.9), leaf));
            if (open)
                continue;
            // Glass panes glowing with moonlight.
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 2; ++col)
                    door.Rect(
                        x0 + 10 + col * 42, 28 + row * 66, 36, 58,
                        Vertical({120, 140, 200, 220}, {50, 60, 110, 220}, 28 + row * 66, 86 + row * 66));
            door.Ellipse(leaf == 0 ? 108 : 122, 200, 6, 6, Sphere(kBrass, leaf == 0 ? 108 : 122, 200, 6));
        }
        Frame(door, open ? "hall_garden_door_open" : "hall_garden_door");
        if (!open)
            closedDoor = door;
    }

    // The portrait of the lady of the house.
    Canvas portrait(150, 190);
    portrait.RoundRect(0, 0, 150, 190, 8, Sphere(kBrass, 40, 40, 200));
    portrait.Rect(14, 14, 122, 162, Vertical({60, 70, 60}, {24, 30, 26}, 14, 176));
    portrait.Ellipse(75, 150, 50, 40, Vertical({60, 20, 50}, {30, 10, 26}, 110, 190));
    portrait.Ellipse(75, 82, 24, 30, Sphere({230, 196, 170}, 75, 82, 24));
    portrait.Ellipse(75, 62, 30, 20, Vertical({80, 50, 30}, {50, 30, 20}, 42, 82));
    Frame(portrait, "hall_portrait");

    // The guide's picture: the hall as the player first finds it (the places of hall.txt).
    Place(shot, library, 185, 390);
    Place(shot, gallery, 470, 400);
    Place(shot, portrait, 890, 190);
    Place(shot, closedDoor, 1125, 385);
    Place(shot, desk, 850, 560);
    Place(shot, letter, 775, 492);
    GuideShot(shot, "hall");
}

void Key(Canvas& c, double s);

void Desk()
{
    Canvas c(760, 500);
    c.Rect(0, 0, 760, 500, Wood(kOak, 4));
    c.RoundRect(40, 40, 680, 420, 10, [](double x, double y) {
        double t = std::hypot(x - 380, y - 250) / 420;
        return Lerp({40, 96, 60}, {16, 44, 28}, t);
    });
    c.Rect(40, 40, 680, 4, Solid({220, 190, 110, 160}));
    WarmLight(c, 640, 90, 260, 90);
    // An inkwell and a candle in the corners.
    c.Ellipse(120, 110, 36, 26, Sphere({30, 30, 50}, 120, 110, 36));
    c.Rect(628, 60, 24, 70, Vertical(kIvory, Shade(kIvory, 0.7), 60, 130));
    c.Ellipse(640, 130, 34, 10, Sphere(kBrass, 640, 130, 34));
    c.Ellipse(640, 50, 6, 12, Glow(kAmber, 640, 50, 14));
    Frame(c, "desk_bg");

    Canvas letter(220, 150);
    letter.Polygon({{10, 20}, {200, 6}, {212, 136}, {18, 146}}, Vertical(kIvory, {214, 200, 168}, 6, 146));
    for (int line = 0; line < 6; ++line)
        letter.Line({34, 40.0 + line * 16}, {150.0 + (line % 3) * 14, 36.0 + line * 16}, 2,
                    Solid({60, 50, 70, 200}));
    letter.Ellipse(170, 118, 16, 16, Sphere({170, 30, 30}, 170, 118, 16));
    Frame(letter, "desk_letter");

    // The guide's picture: the letter and the key where desk.txt puts them.
    Canvas key(92, 46);
    Key(key, 1);
    Place(c, letter, 270, 172);
    Place(c, key, 520, 330);
    GuideShot(c, "desk");
}

// The close-up of the hall's portrait (760 x 500): the lady in her gilt frame on the damask wall,
// above the wainscot where the caption's band lies.
void PortraitCloseUp()
{
    Canvas c(760, 500);
    Wallpaper(c, 0, 380);
    c.Rect(0, 380, 760, 120, Wood(kDarkOak, 3));
    c.Rect(0, 374, 760, 10, Vertical(Shade(kOak, 1.3), Shade(kDarkOak, 0.8), 374, 384));
    WarmLight(c, 380, 20, 420, 70);
    // The frame, its shadow on the wall, and the canvas inside it.
    c.RoundRect(232, 22, 306, 356, 12, Solid({0, 0, 0, 110}));
    c.RoundRect(222, 10, 316, 356, 12, Sphere(kBrass, 300, 60, 380));
    c.RoundRect(240, 28, 280, 320, 6, Solid(Shade(kBrass, 0.45)));
    c.RoundRect(246, 34, 268, 308, 4, [](double x, double y) {
        return Lerp({66, 80, 66}, {18, 24, 20}, std::hypot(x - 360, y - 120) / 260);
    });
    for (const auto& [x, y] :
         {std::pair{230.0, 18.0}, std::pair{530.0, 18.0}, std::pair{230.0, 358.0}, std::pair{530.0, 358.0}})
        c.Ellipse(x, y, 12, 12, Sphere(Shade(kBrass, 1.1), x - 3, y - 3, 12));
    // The lady: her gown and shoulders, the lace along its neckline and pearls, her face and the hair
    // put up.
    const Rgba gown{96, 34, 78};
    c.Polygon({{270, 342}, {284, 262}, {330, 232}, {390, 232}, {436, 262}, {450, 342}},
              Horizontal(Shade(gown, 1.3), Shade(gown, 0.55), 270, 450));
    c.Polygon({{336, 232}, {360, 268}, {384, 232}}, Solid({228, 196, 172}));
    for (const auto& [from, to] :
         {std::pair{Pt{330, 232}, Pt{360, 270}}, std::pair{Pt{390, 232}, Pt{360, 270}}})
        c.Line(from, to, 5, Solid({236, 230, 214, 230}));
    for (int k = 0; k < 9; ++k)
    {
        const double a = M_PI * (0.15 + 0.7 * k / 8.0);
        c.Ellipse(360 + 22 * std::cos(a), 226 + 20 * std::sin(a), 3, 3, Sphere({250, 246, 236}, 359, 236, 4));
    }
    c.Rect(350, 190, 20, 36, Horizontal({226, 190, 164}, {190, 150, 128}, 350, 370));
    c.Ellipse(360, 160, 36, 46, Sphere({236, 204, 178}, 352, 150, 46));
    c.Ellipse(360, 118, 42, 26, Vertical({96, 58, 36}, {60, 36, 22}, 92, 144));
    c.Ellipse(360, 96, 20, 16, Sphere({92, 56, 34}, 354, 90, 20));
    c.Polygon({{318, 124}, {328, 176}, {322, 120}}, Solid({70, 42, 26}));
    c.Polygon({{402, 124}, {392, 176}, {398, 120}}, Solid({70, 42, 26}));
    for (double x : {346.0, 374.0})
    {
        c.Ellipse(x, 156, 6, 3.5, Solid({250, 244, 232}));
        c.Ellipse(x, 156, 3, 3, Solid({50, 60, 50}));
        c.Line({x - 8, 147}, {x + 7, 146}, 2, Solid({80, 50, 34}));
    }
    c.Line({360, 160}, {357, 176}, 2, Solid({196, 160, 136}));
    c.Ellipse(360, 186, 8, 3.5, Solid({170, 80, 80}));
    c.Ellipse(360, 150, 70, 90, Glow({255, 230, 180, 40}, 350, 140, 90));
    // A brass plate on the frame's foot, over the wainscot.
    c.RoundRect(320, 352, 120, 20, 4, Sphere(kBrass, 350, 356, 90));
    Vignette(c, 0.5);
    Frame(c, "portrait_bg");
    GuideShot(c, "portrait");
}

// The key and the lens, as lying in the scene and as inventory pictures.
void Key(Canvas& c, double s)
{
    Paint brass = Sphere(kBrass, 20 * s, 20 * s, 40 * s);
    c.Ring(22 * s, 22 * s, 18 * s, 18 * s, 7 * s, brass);
    c.Rect(38 * s, 18 * s, 50 * s, 8 * s, Vertical(Shade(kBrass, 1.3), Shade(kBrass, 0.6), 18 * s, 26 * s));
    c.Rect(70 * s, 26 * s, 6 * s, 10 * s, Solid(Shade(kBrass, 0.8)));
    c.Rect(80 * s, 26 * s, 6 * s, 14 * s, Solid(Shade(kBrass, 0.8)));
}

void Lens(Canvas& c, double s)
{
    c.Line({50 * s, 50 * s}, {86 * s, 86 * s}, 12 * s, Horizontal(kDarkOak, kOak, 50 * s, 86 * s));
    c.Ring(34 * s, 34 * s, 30 * s, 30 * s, 6 * s, Sphere(kBrass, 30 * s, 30 * s, 34 * s));
    c.Ellipse(34 * s, 34 * s, 24 * s, 24 * s, Glow({200, 230, 255, 200}, 26 * s, 26 * s, 40 * s));
}

// The inventory bar shows a resting item by its "BIG_" twin: at its own size where pictures are
// drawn unscaled, else at 1.4 times the small picture. Both fit the slot's frame (66 x 58 inside).
void Items()
{
    for (const auto& [prefix, keyScale, lensScale] :
         {std::tuple{"items_", 0.46, 0.4}, std::tuple{"items_big_", 0.65, 0.6}})
    {
        Canvas key(int(92 * keyScale), int(46 * keyScale));
        Key(key, keyScale);
        Frame(key, std::string(prefix) + "key");
        Canvas lens(int(92 * lensScale), int(92 * lensScale));
        Lens(lens, lensScale);
        Frame(lens, std::string(prefix) + "lens");
    }
    Canvas key(92, 46);
    Key(key, 1);
    Frame(key, "desk_key");
    Canvas shadow(96, 30);
    shadow.Ellipse(48, 15, 46, 12, Glow({0, 0, 0, 150}, 48, 15, 46));
    Frame(shadow, "desk_key_shadow");
}

// ---- the library ----

void Bookshelf(Canvas& c, double x0, double y0, double w, double h, unsigned seed)
{
    c.Rect(x0, y0, w, h, Wood(kDarkOak, seed));
    const Rgba spines[] = {{120, 30, 40},  {40, 70, 50}, {40, 50, 100},
                           {140, 110, 60}, {80, 40, 80}, {150, 70, 40}};
    for (double shelf = y0 + 20; shelf + 90 < y0 + h; shelf += 100)
    {
        c.Rect(x0 + 8, shelf, w - 16, 90, Solid({24, 16, 12}));
        double x = x0 + 12;
        int i = 0;
        while (x < x0 + w - 26)
        {
            double bw = 10 + Noise(int(x), int(shelf), seed) * 14;
            double bh = 60 + Noise(int(shelf), int(x), seed) * 26;
            Rgba spine = spines[(i++ + seed) % 6];
            c.Rect(x, shelf + 90 - bh, bw, bh, Horizontal(Shade(spine, 1.3), Shade(spine, 0.6), x, x + bw));
            c.Rect(x, shelf + 90 - bh + 10, bw, 3, Solid({220, 190, 110, 180}));
            x += bw + 1;
        }
        c.Rect(x0 + 4, shelf + 90, w - 8, 10, Vertical(Shade(kOak, 1.3), kDarkOak, shelf + 90, shelf + 100));
    }
}

void Library()
{
    Canvas c(1280, 800);
    Wallpaper(c, 0, 600);
    Planks(c, 600);
    Bookshelf(c, 170, 60, 250, 540, 1);
    Bookshelf(c, 860, 60, 250, 540, 4);
    // The fireplace in the middle: stone surround, dark hearth, mantel with a clock.
    c.Rect(460, 250, 360, 360, Vertical({150, 140, 130}, {100, 92, 88}, 250, 610));
    for (double y = 262; y < 600; y += 28)
        c.Rect(460, y, 360, 2, Solid({80, 74, 70, 140}));
    c.Rect(510, 350, 260, 260, Vertical({20, 10, 8}, {40, 20, 12}, 350, 610));
    c.RoundRect(510, 330, 260, 50, 24, Solid({20, 10, 8}));
    c.Rect(440, 236, 400, 24, Wood(Shade(kOak, 1.2), 8));
    c.Ellipse(640, 200, 34, 34, Sphere(kBrass, 640, 200, 34));
    c.Ellipse(640, 200, 26, 26, Solid(kIvory));
    c.Line({640, 200}, {640, 182}, 3, Solid(kInk));
    c.Line({640, 200}, {654, 206}, 3, Solid(kInk));
    // Logs and the glow of the fire on the floor.
    c.RoundRect(540, 570, 200, 22, 10, Wood(kDarkOak, 2));
    c.RoundRect(560, 556, 160, 20, 10, Wood(kOak, 6));
    WarmLight(c, 640, 600, 380, 120);
    // A reading table, tall enough that the book on it stays above the band that leads back.
    c.Rect(290, 620, 20, 170, Horizontal(kDarkOak, kOak, 290, 310));
    c.Ellipse(300, 620, 150, 30, Wood(Shade(kOak, 1.1), 3));
    Vignette(c, 0.65);
    Frame(c, "library_bg");
    Canvas shot = c;

    Canvas doorway(150, 420);
    doorway.Rect(0, 0, 150, 420, Vertical({20, 14, 20}, {40, 28, 30}, 0, 420));
    doorway.Rect(0, 0, 14, 420, Wood(kOak, 1));
    doorway.Rect(136, 0, 14, 420, Wood(kOak, 2));
    doorway.Rect(0, 0, 150, 14, Wood(kOak, 3));
    WarmLight(doorway, 75, 380, 120, 60);
    Frame(doorway, "library_to_hall");

    Canvas study(170, 300);
    ArchedDoor(study, 170, 300, false, {120, 40, 40});
    Frame(study, "library_study_door");

    Canvas book(110, 70);
    book.Polygon({{6, 40}, {60, 24}, {104, 36}, {50, 56}}, Solid({120, 20, 30}));
    book.Polygon({{6, 40}, {50, 56}, {50, 66}, {6, 50}}, Vertical({230, 220, 190}, {180, 170, 140}, 40, 66));
    book.Polygon({{50, 56}, {104, 36}, {104, 46}, {50, 66}}, Solid({90, 14, 20}));
    book.Line({30, 38}, {80, 30}, 2, Solid(kBrass));
    Frame(book, "library_red_book");

    Canvas lamp(80, 120);
    lamp.Polygon({{10, 50}, {70, 50}, {56, 10}, {24, 10}}, Vertical({250, 220, 150}, {200, 150, 80}, 10, 50));
    lamp.Rect(36, 50, 8, 60, Solid(kBrass));
    lamp.Ellipse(40, 112, 22, 7, Sphere(kBrass, 40, 112, 22));
    Frame(lamp, "library_lamp");

    Canvas glow(420, 320);
    glow.Ellipse(210, 200, 210, 160, Glow({255, 170, 80, 150}, 210, 200, 210));
    Frame(glow, "library_glow");

    // The guide's picture: the library with its doors, lamp and book (the places of library.txt).
    Place(shot, doorway, 85, 400);
    Place(shot, study, 1195, 430);
    Place(shot, glow, 640, 470);
    Place(shot, lamp, 230, 530);
    Place(shot, book, 340, 596);
    GuideShot(shot, "library");
}

// A fire of three tongues in eight frames that flicker when played in turn: a white-yellow core
// to a red, clear edge, each tongue swaying and stretching with its own phase.
void Fire(const std::string& name, int w, int h)
{
    for (int frame = 0; frame < 8; ++frame)
    {
        Canvas c(w, h);
        const double phase = frame * M_PI / 4;
        for (int tongue = 0; tongue < 3; ++tongue)
        {
            const double cx = w * (0.3 + 0.2 * tongue);
            const double tw = w * (tongue == 1 ? 0.5 : 0.36);
            const double tall =
                h * (tongue == 1 ? 1.0 : 0.72) * (0.86 + 0.14 * std::sin(phase + tongue * 2.1));
            const double top = h - tall;
            auto axis = [=](double y) {
                return cx + std::sin((y - top) * 0.06 + phase + tongue) * tw * 0.12 * (1 - (y - top) / tall);
            };
            auto half = [=](double y) {
                double t = (y - top) / tall;
                return tw / 2 * std::sin(std::clamp(t * 1.15, 0.0, 1.0) * M_PI * 0.55);
            };
            c.Fill(
                cx - tw, top, cx + tw, h,
                [=](double x, double y) { return y >= top && std::abs(x - axis(y)) <= half(y); },
                [=](double x, double y) {
                    double d =
                        std::abs(x - axis(y)) / std::max(1.0, half(y)) * 0.6 + (1 - (y - top) / tall) * 0.7;
                    return d < 0.4 ? Lerp({255, 252, 220}, {255, 214, 96}, d / 0.4)
                                   : Lerp({255, 170, 50, 245}, {190, 40, 16, 40}, (d - 0.4) / 0.9);
                });
        }
        Frame(c, name + "_" + std::to_string(frame + 1));
    }
}

// ---- the study: a cluttered room for the hidden-object search ----

void Study()
{
    Canvas c(1280, 800);
    Wallpaper(c, 0, 520);
    Wainscot(c, 400, 520);
    Planks(c, 520);
    Bookshelf(c, 60, 40, 260, 360, 7);
    // A round window, a big table and a chest.
    c.Ellipse(760, 170, 110, 110, Solid(kDarkOak));
    c.Ellipse(760, 170, 96, 96, Vertical(kNight, {80, 90, 140}, 74, 266));
    c.Rect(757, 74, 6, 192, Solid(kDarkOak));
    c.Rect(664, 167, 192, 6, Solid(kDarkOak));
    c.Polygon({{380, 520}, {1100, 520}, {1160, 580}, {330, 580}}, Wood(Shade(kOak, 1.15), 11));
    c.Rect(330, 580, 830, 30, Wood(kOak, 12));
    c.Rect(360, 610, 24, 120, Solid(kDarkOak));
    c.Rect(1110, 610, 24, 120, Solid(kDarkOak));
    c.RoundRect(60, 560, 240, 150, 14, Wood({110, 60, 34}, 13));
    c.Rect(60, 600, 240, 10, Solid(Shade(kBrass, 0.8)));
    c.Rect(1000, 120, 220, 270, Wood(kDarkOak, 14));
    // A landscape in the frame: evening sky, hills and a lake.
    c.Rect(1016, 136, 188, 238, Vertical({90, 110, 150}, {230, 170, 120}, 136, 300));
    c.Polygon({{1016, 290}, {1080, 240}, {1140, 270}, {1204, 230}, {1204, 374}, {1016, 374}},
              Vertical({60, 90, 60}, {30, 50, 34}, 230, 374));
    c.Ellipse(1110, 340, 60, 14, Vertical({120, 140, 180}, {80, 100, 140}, 326, 354));
    WarmLight(c, 900, 480, 300, 90);
    Vignette(c, 0.55);
    Frame(c, "study_bg");
    GuideShot(c, "study");

    Canvas candle(40, 110);
    candle.Rect(12, 20, 16, 80, Vertical(kIvory, Shade(kIvory, 0.7), 20, 100));
    candle.Ellipse(20, 100, 18, 7, Sphere(kBrass, 20, 100, 18));
    candle.Ellipse(20, 12, 5, 10, Glow(kAmber, 20, 12, 12));
    Frame(candle, "study_candle");
    Canvas inkwell(60, 50);
    inkwell.Ellipse(30, 32, 26, 16, Sphere({30, 40, 80}, 30, 32, 26));
    inkwell.Rect(22, 6, 16, 16, Vertical({60, 70, 110}, {20, 24, 50}, 6, 22));
    Frame(inkwell, "study_inkwell");
    Canvas quill(30, 120);
    quill.Polygon({{15, 0}, {28, 40}, {18, 100}, {12, 100}, {2, 40}},
                  Horizontal({240, 240, 250}, {180, 180, 200}, 2, 28));
    quill.Line({15, 30}, {15, 118}, 2, Solid({120, 110, 100}));
    Frame(quill, "study_quill");
    Canvas clock(70, 90);
    clock.RoundRect(4, 4, 62, 82, 26, Wood(kOak, 5));
    clock.Ellipse(35, 38, 22, 22, Solid(kIvory));
    clock.Line({35, 38}, {35, 22}, 2, Solid(kInk));
    clock.Line({35, 38}, {46, 42}, 2, Solid(kInk));
    Frame(clock, "study_clock");
    Canvas teacup(70, 50);
    teacup.Ellipse(35, 44, 32, 6, Sphere({220, 220, 235}, 35, 44, 32));
    teacup.Polygon({{10, 10}, {56, 10}, {48, 40}, {18, 40}},
                   Horizontal({250, 250, 255}, {170, 170, 200}, 10, 56));
    teacup.Ring(60, 22, 10, 10, 4, Solid({200, 200, 220}));
    teacup.Rect(12, 18, 42, 3, Solid({60, 90, 170}));
    Frame(teacup, "study_teacup");
    Canvas globe(80, 100);
    globe.Ellipse(40, 40, 34, 34, Sphere({60, 110, 170}, 40, 40, 34));
    globe.Ellipse(30, 30, 12, 16, Solid({90, 150, 80, 220}));
    globe.Ellipse(54, 52, 10, 8, Solid({90, 150, 80, 220}));
    globe.Rect(36, 74, 8, 16, Solid(kBrass));
    globe.Ellipse(40, 92, 24, 7, Sphere(kBrass, 40, 92, 24));
    Frame(globe, "study_globe");
    Canvas coin(34, 34);
    coin.Ellipse(17, 17, 15, 15, Sphere({230, 190, 70}, 17, 17, 15));
    coin.Ring(17, 17, 11, 11, 2, Solid({170, 130, 40}));
    Frame(coin, "study_coin");
    Canvas ring(40, 40);
    ring.Ring(20, 24, 14, 12, 4, Sphere({240, 200, 90}, 20, 24, 14));
    ring.Ellipse(20, 10, 7, 7, Sphere({80, 200, 220}, 20, 10, 7));
    Frame(ring, "study_ring");
    Canvas bottle(40, 100);
    bottle.RoundRect(4, 36, 32, 62, 8, Horizontal({60, 140, 80, 230}, {20, 60, 30, 230}, 4, 36));
    bottle.Rect(14, 8, 12, 30, Horizontal({60, 140, 80, 230}, {20, 60, 30, 230}, 14, 26));
    bottle.Rect(13, 2, 14, 8, Solid({140, 100, 60}));
    bottle.Rect(8, 56, 24, 20, Solid(kIvory));
    Frame(bottle, "study_bottle");
    Canvas hourglass(50, 90);
    hourglass.Rect(4, 2, 42, 8, Wood(kOak, 1));
    hourglass.Rect(4, 80, 42, 8, Wood(kOak, 1));
    hourglass.Polygon({{10, 10}, {40, 10}, {27, 45}, {40, 80}, {10, 80}, {23, 45}},
                      Solid({200, 220, 240, 140}));
    hourglass.Polygon({{16, 62}, {34, 62}, {40, 80}, {10, 80}}, Solid({220, 190, 120}));
    Frame(hourglass, "study_hourglass");
    Canvas apple(50, 56);
    apple.Ellipse(25, 32, 22, 21, Sphere({200, 40, 40}, 25, 32, 22));
    apple.Line({25, 12}, {28, 2}, 3, Solid({80, 50, 20}));
    apple.Ellipse(34, 8, 8, 4, Solid({60, 140, 50}));
    Frame(apple, "study_apple");
    Canvas bell(56, 64);
    bell.Polygon({{28, 4}, {44, 16}, {48, 50}, {54, 56}, {2, 56}, {8, 50}, {12, 16}},
                 Sphere(kBrass, 20, 20, 50));
    bell.Ellipse(28, 58, 6, 6, Sphere(kBrass, 28, 58, 6));
    Frame(bell, "study_bell");
    Canvas scissors(80, 44);
    scissors.Ring(14, 14, 11, 11, 4, Solid({60, 60, 70}));
    scissors.Ring(14, 32, 11, 11, 4, Solid({60, 60, 70}));
    scissors.Polygon({{22, 18}, {78, 24}, {22, 24}}, Vertical({220, 220, 230}, {140, 140, 150}, 18, 24));
    scissors.Polygon({{22, 28}, {78, 22}, {22, 22}}, Vertical({140, 140, 150}, {220, 220, 230}, 22, 28));
    Frame(scissors, "study_scissors");
    Canvas lens(92, 92);
    Lens(lens, 0.8);
    Frame(lens, "study_lens");

    // The music box whose crank is missing: the box, the crank lying elsewhere, the spot it fits.
    Canvas box(130, 90);
    box.Rect(6, 30, 118, 56, Wood({120, 60, 40}, 2));
    box.Polygon({{6, 30}, {124, 30}, {110, 8}, {20, 8}}, Wood(Shade({120, 60, 40}, 1.2), 3));
    box.Rect(6, 52, 118, 4, Solid(kBrass));
    Frame(box, "study_music_box");
    Canvas crank(60, 40);
    crank.Line({8, 30}, {40, 12}, 6, Solid(Shade(kBrass, 0.9)));
    crank.Line({40, 12}, {52, 22}, 6, Solid(Shade(kBrass, 0.9)));
    crank.Ellipse(52, 24, 7, 7, Sphere({60, 30, 20}, 52, 24, 7));
    Frame(crank, "study_crank");
    Canvas spot(30, 30);
    spot.Ellipse(15, 15, 9, 9, Sphere({40, 40, 40}, 15, 15, 9));
    Frame(spot, "study_crank_target");
}

// ---- the garden: rain, fog, a fountain, fireflies and a torch ----

// A lit window in a stone surround: four panes, a sill, the candlelight spilling round it. Its
// right edge lies `slant` pixels lower than its left, for a wall seen at an angle.
void ManorWindow(Canvas& c, double x, double y, double w, double h, double slant = 0)
{
    c.Polygon(
        {{x - 5, y - 5}, {x + w + 5, y - 5 + slant}, {x + w + 5, y + h + 5 + slant}, {x - 5, y + h + 5}},
        Solid({70, 72, 86}));
    c.Polygon({{x, y}, {x + w, y + slant}, {x + w, y + h + slant}, {x, y + h}},
              Vertical(kAmber, {200, 120, 60}, y, y + h + slant));
    c.Line({x + w / 2, y + slant / 2}, {x + w / 2, y + h + slant / 2}, 3, Solid({40, 30, 30}));
    c.Line({x, y + h / 2}, {x + w, y + h / 2 + slant}, 3, Solid({40, 30, 30}));
    c.Polygon({{x - 8, y + h + 4},
               {x + w + 8, y + h + 4 + slant},
               {x + w + 8, y + h + 10 + slant},
               {x - 8, y + h + 10}},
              Vertical({96, 98, 112}, {46, 46, 58}, y + h + 4, y + h + 10 + slant));
    WarmLight(c, x + w / 2, y + h / 2 + slant / 2, w * 1.6, 40);
}

// The manor's garden side: a stone front and its shadowed end wall under a slate roof with
// chimneys and a dormer, lit windows in two rows, ivy on the corner.
void GardenManor(Canvas& c)
{
    const Paint stone = [](double x, double y) {
        const int row = static_cast<int>(y / 18);
        const double bx = std::fmod(x + (row % 2) * 17, 34);
        const bool joint = bx < 1.5 || std::fmod(y, 18) < 1.5;
        const Rgba base = Lerp({58, 60, 78}, {30, 30, 42}, (y - 190) / 310);
        return joint ? Shade(base, 0.6) : Shade(base, 0.86 + Noise(int(x / 34), row, 77) * 0.22);
    };
    c.Rect(40, 190, 362, 312, stone);
    c.Polygon({{402, 190}, {470, 214}, {470, 502}, {402, 502}},
              [&](double x, double y) { return Shade(stone(x, y), 0.55); });
    // The cornice and a string course between the floors.
    c.Rect(32, 184, 374, 10, Vertical({96, 98, 116}, {50, 50, 64}, 184, 194));
    c.Polygon({{406, 184}, {476, 208}, {476, 218}, {406, 194}}, Solid({46, 46, 58}));
    c.Rect(40, 290, 362, 6, Solid({76, 78, 96}));
    c.Polygon({{402, 290}, {470, 306}, {470, 312}, {402, 296}}, Solid({40, 40, 52}));
    // Slate roof: the front slope lit by the moon, the hip beyond it in shade.
    const Paint slate = [](double x, double y) {
        const int course = static_cast<int>(y / 11);
        const bool edge = std::fmod(y, 11) < 1.2 || std::fmod(x + (course % 2) * 9, 18) < 1;
        const Rgba base = Lerp({64, 66, 88}, {34, 34, 48}, (y - 70) / 120);
        return edge ? Shade(base, 0.55) : Shade(base, 0.9 + Noise(int(x / 18), course, 78) * 0.2);
    };
    c.Polygon({{20, 186}, {412, 186}, {334, 74}, {104, 74}}, slate);
    c.Polygon({{412, 186}, {484, 210}, {392, 92}, {334, 74}},
              [&](double x, double y) { return Shade(slate(x, y), 0.55); });
    c.Line({104, 74}, {334, 74}, 4, Solid({90, 92, 110}));
    // Chimneys with their pots, one breathing a little smoke.
    for (double x : {146.0, 296.0})
    {
        c.Rect(x - 16, 30, 32, 56, Horizontal({70, 60, 66}, {36, 30, 36}, x - 16, x + 16));
        c.Rect(x - 20, 26, 40, 8, Solid({80, 72, 78}));
        c.Rect(x - 6, 14, 12, 14, Solid({60, 50, 50}));
    }
    c.Ellipse(300, -6, 60, 60, Glow({170, 170, 190, 40}, 300, -6, 60));
    // A dormer in the roof.
    c.Polygon({{196, 150}, {196, 118}, {220, 96}, {244, 118}, {244, 150}}, Solid({46, 46, 62}));
    c.Polygon({{190, 120}, {220, 90}, {250, 120}, {244, 122}, {220, 98}, {196, 122}}, Solid({80, 82, 100}));
    ManorWindow(c, 206, 122, 28, 24);
    for (int i = 0; i < 4; ++i)
    {
        const double x = 70 + i * 88;
        ManorWindow(c, x, 214, 40, 56);
        if (i != 1 && i != 2)
            ManorWindow(c, x, 316, 40, 60);
    }
    // The end wall's windows, drawn in the same slant as the wall.
    ManorWindow(c, 422, 232, 28, 50, 8);
    ManorWindow(c, 422, 332, 28, 52, 8);
    // Ivy climbing the left corner.
    for (int leaf = 0; leaf < 140; ++leaf)
    {
        const double x = 40 + Noise(leaf, 1, 79) * 70;
        const double y = 500 - Noise(leaf, 2, 79) * (260 - (x - 40) * 2);
        c.Ellipse(x, y, 5, 4, Solid(Shade({30, 62, 36}, 0.7 + Noise(leaf, 3, 79) * 0.6)));
    }
}

void Garden()
{
    Canvas c(1280, 800);
    c.Rect(0, 0, 1280, 800, Vertical({10, 14, 36}, {50, 56, 96}, 0, 520));
    for (int i = 0; i < 160; ++i)
    {
        double x = Noise(i, 1, 5) * 1280;
        double y = Noise(i, 2, 5) * 360;
        c.Ellipse(x, y, 1.2, 1.2, Solid({255, 255, 240, 120 + Noise(i, 3, 5) * 120}));
    }
    c.Ellipse(1040, 120, 46, 46, Sphere(kMoon, 1040, 120, 46));
    c.Ellipse(1040, 120, 140, 140, Glow({200, 210, 255, 60}, 1040, 120, 140));
    // The manor behind, hills, a hedge maze edge and a gravel path.
    GardenManor(c);
    c.Polygon({{0, 520}, {300, 430}, {640, 470}, {980, 420}, {1280, 500}, {1280, 560}, {0, 560}},
              Solid({22, 36, 30}));
    c.Rect(0, 520, 1280, 280, Vertical({28, 54, 36}, {12, 26, 16}, 520, 800));
    c.Polygon({{560, 520}, {720, 520}, {1000, 800}, {280, 800}}, [](double x, double y) {
        return Shade({120, 112, 100}, 0.5 + Noise(int(x), int(y), 9) * 0.3 + (y - 520) / 560);
    });
    for (double x = 0; x < 1280; x += 50)
        if (x < 480 || x > 820)
            c.Ellipse(x + 25, 540, 40, 46, Sphere({30, 70, 40}, x + 25, 540, 40));
    Vignette(c, 0.6);
    Frame(c, "garden_bg");
    Canvas shot = c;

    // The fountain: a stone basin on a plinth, the water drawn by an effect over it.
    Canvas fountain(300, 220);
    fountain.Ellipse(150, 150, 146, 50, Sphere({150, 150, 160}, 150, 140, 150));
    fountain.Ellipse(150, 140, 128, 38, Vertical({40, 70, 110}, {20, 40, 70}, 100, 180));
    fountain.Rect(136, 30, 28, 110, Horizontal({170, 170, 180}, {100, 100, 110}, 136, 164));
    fountain.Ellipse(150, 34, 44, 14, Sphere({160, 160, 170}, 150, 30, 44));
    Frame(fountain, "garden_fountain");
    Canvas water(250, 70);
    water.Ellipse(125, 35, 122, 32, [](double x, double y) {
        return Rgba{90, 140, 200, 90 + 60 * (std::sin(x * 0.12 + y * 0.3) * 0.5 + 0.5)};
    });
    Frame(water, "garden_water");

    Canvas gate(260, 380);
    for (double x = 10; x < 260; x += 28)
    {
        gate.Rect(x, 40, 8, 340, Horizontal({70, 70, 80}, {20, 20, 26}, x, x + 8));
        gate.Polygon({{x - 4, 44}, {x + 4, 20}, {x + 12, 44}}, Solid({60, 60, 70}));
    }
    gate.Rect(0, 120, 260, 10, Solid({40, 40, 48}));
    gate.Rect(0, 300, 260, 10, Solid({40, 40, 48}));
    gate.Ring(130, 125, 40, 40, 6, Solid({50, 50, 60}));
    Frame(gate, "garden_gate");

    Canvas torch(60, 200);
    torch.Rect(24, 60, 12, 140, Wood(kDarkOak, 1));
    torch.Polygon({{12, 40}, {48, 40}, {40, 70}, {20, 70}}, Solid({60, 60, 66}));
    WarmLight(torch, 30, 30, 30, 160);
    Frame(torch, "garden_torch");

    Canvas footprint(120, 80);
    for (int i = 0; i < 2; ++i)
    {
        const double x = 30 + i * 56;
        const double y = 46 - i * 12;
        const Rgba mud{46, 34, 22, 190};
        footprint.Polygon(
            {{x - 10, y - 24}, {x + 2, y - 32}, {x + 11, y - 22}, {x + 9, y - 4}, {x - 9, y - 4}},
            Solid(mud));
        footprint.RoundRect(x - 8, y + 2, 16, 16, 5, Solid(mud));
        for (int nail = 0; nail < 4; ++nail)
            footprint.Ellipse(x - 5 + nail % 2 * 10, y - 22 + nail / 2 * 10, 1.6, 1.6,
                              Solid({150, 130, 100, 220}));
    }
    Frame(footprint, "garden_footprint");

    // The porch the hall's door opens onto: columns under a pediment, the lit doorway, steps.
    Canvas toHall(170, 160);
    toHall.Polygon({{6, 30}, {85, 2}, {164, 30}}, Vertical({96, 98, 116}, {56, 56, 70}, 2, 30));
    toHall.Polygon({{24, 26}, {85, 10}, {146, 26}}, Solid({40, 40, 54}));
    toHall.Rect(4, 30, 162, 10, Vertical({90, 92, 108}, {50, 50, 62}, 30, 40));
    toHall.Rect(44, 40, 82, 104, Vertical({50, 44, 44}, {30, 26, 28}, 40, 144));
    toHall.RoundRect(50, 46, 70, 98, 30, Vertical({255, 214, 140}, {200, 120, 60}, 46, 144));
    toHall.Polygon({{50, 144}, {50, 64}, {66, 70}, {66, 150}},
                   Horizontal({110, 60, 34}, {70, 40, 24}, 50, 66));
    toHall.Ellipse(85, 150, 70, 24, Glow({255, 200, 120, 90}, 85, 150, 70));
    for (double x : {20.0, 150.0})
    {
        toHall.Rect(x - 10, 40, 20, 104, Horizontal({120, 122, 138}, {48, 48, 60}, x - 10, x + 10));
        toHall.Rect(x - 13, 40, 26, 6, Solid({100, 102, 118}));
    }
    for (int step = 0; step < 2; ++step)
        toHall.Rect(step * 8, 144 + step * 8, 170 - step * 16, 8,
                    Vertical({110, 108, 116}, {60, 58, 66}, 144 + step * 8, 152 + step * 8));
    Frame(toHall, "garden_to_hall");

    // Fog drifting over the lawn: a strip as wide as the screen whose ends meet when it scrolls,
    // fading to nothing at its top and bottom.
    Canvas fog(1280, 200);
    fog.Rect(0, 0, 1280, 200, [](double x, double y) {
        const double u = x / 1280 * 2 * M_PI;
        const double billow =
            0.55 + 0.2 * std::sin(u * 3 + 0.7) + 0.15 * std::sin(u * 7 + 2.1) + 0.1 * std::sin(u * 13 + 0.3);
        const double crest = 100 + 18 * std::sin(u * 5 + 1.3);
        const double t = std::clamp(1 - std::fabs(y - crest) / 95, 0.0, 1.0);
        return Rgba{200, 210, 230, 120 * billow * t * t * (3 - 2 * t)};
    });
    Frame(fog, "garden_fog");
    Canvas moth(14, 10);
    moth.Ellipse(4, 5, 4, 4, Solid({200, 190, 170, 230}));
    moth.Ellipse(10, 5, 4, 4, Solid({200, 190, 170, 230}));
    moth.Rect(6, 3, 2, 5, Solid({90, 80, 70}));
    Frame(moth, "library_moth");
    Canvas firefly(16, 16);
    firefly.Ellipse(8, 8, 8, 8, Glow({220, 255, 140, 255}, 8, 8, 8));
    Frame(firefly, "garden_firefly");

    // The guide's picture: the garden in its fog with its fountain, gate, torch, footprints and the
    // way back (the places of garden.txt).
    Place(shot, fog, 640, 560);
    Place(shot, toHall, 250, 480);
    Place(shot, fountain, 640, 560);
    Place(shot, water, 640, 560);
    Place(shot, gate, 1020, 420);
    Place(shot, torch, 820, 480);
    Place(shot, footprint, 450, 655);
    GuideShot(shot, "garden");
}

// The hidden mark the locations keep for a player who looks: the family's moth in a small ring
// of old silver, which fades in and out where it is hidden.
void HiddenMark()
{
    Canvas mark(30, 30);
    const Rgba silver{206, 200, 184, 215};
    mark.Ellipse(15, 15, 15, 15, Glow({255, 240, 200, 70}, 15, 15, 15));
    mark.Ring(15, 15, 11, 11, 2.2, Solid(silver));
    mark.Ellipse(11, 13, 4, 5, Solid(silver));
    mark.Ellipse(19, 13, 4, 5, Solid(silver));
    mark.Ellipse(12, 18.5, 2.6, 3, Solid(Shade(silver, 0.85)));
    mark.Ellipse(18, 18.5, 2.6, 3, Solid(Shade(silver, 0.85)));
    mark.Rect(14, 10, 2, 11, Solid(Shade(silver, 0.55)));
    Frame(mark, "hidden_mark");
}

// ---- the gallery of puzzle doors ----

void Gallery()
{
    Canvas c(1280, 800);
    c.Rect(0, 0, 1280, 800, Vertical({40, 30, 50}, {24, 18, 30}, 0, 800));
    for (double x = 0; x < 1280; x += 182)
        c.Rect(x, 0, 10, 800, Horizontal({70, 56, 80}, {30, 24, 36}, x, x + 10));
    c.Rect(0, 0, 1280, 36, Wood(kDarkOak, 2));
    c.Rect(0, 36, 1280, 4, Solid(kBrass));
    Vignette(c, 0.5);
    Frame(c, "gallery_bg");
    Canvas shot = c;
    // A door per puzzle, each told apart by its number, its emblem (one shape per row) and the
    // emblem's gem (one colour per column); short enough to leave the message bar above clear.
    const Rgba gems[] = {{255, 200, 120}, {140, 220, 255}, {170, 255, 150}, {255, 140, 160},
                         {210, 160, 255}, {255, 230, 120}, {130, 255, 220}};
    for (int k = 0; k < 35; ++k)
    {
        const Rgba gem = gems[k % 7];
        Canvas door(104, 80);
        door.RoundRect(0, 0, 104, 80, 10, Sphere(kBrass, 34, 22, 110));
        door.RoundRect(6, 6, 92, 68, 8, Vertical({60, 40, 80}, {30, 20, 44}, 6, 74));
        door.Ellipse(36, 40, 24, 24, Glow({gem.r, gem.g, gem.b, 110}, 36, 40, 24));
        const Paint stone = Sphere(gem, 32, 34, 18);
        switch (k / 7)
        {
        case 0:
            door.Polygon({{36, 22}, {50, 40}, {36, 58}, {22, 40}}, stone);
            break;
        case 1:
            door.Ellipse(36, 40, 15, 15, stone);
            break;
        case 2:
            door.Polygon({{36, 22},
                          {41, 35},
                          {54, 36},
                          {44, 45},
                          {47, 58},
                          {36, 51},
                          {25, 58},
                          {28, 45},
                          {18, 36},
                          {31, 35}},
                         stone);
            break;
        case 3:
            door.RoundRect(23, 27, 26, 26, 4, stone);
            break;
        default:
            door.Polygon({{36, 22}, {52, 54}, {20, 54}}, stone);
            break;
        }
        door.RoundRect(60, 26, 32, 28, 5, Vertical(Shade(kIvory, 1.05), Shade(kIvory, 0.75), 26, 54));
        Lettering(door, std::to_string(k + 1), 76, 29, 14, true, kInk, Align::Centre);
        Frame(door, "gallery_door_" + std::to_string(k + 1));
        Place(shot, door, 130 + 170 * (k % 7), 88 + 128 * (k / 7));
    }
    // The mark of a solved puzzle: a green seal with an ivory tick.
    Canvas solved(30, 30);
    solved.Ellipse(15, 15, 14, 14, Sphere(Shade(kBrass, 1.1), 11, 11, 16));
    solved.Ellipse(15, 15, 11, 11, Sphere({60, 150, 80}, 12, 12, 12));
    solved.Line({9, 15}, {13, 20}, 3, Solid(kIvory));
    solved.Line({13, 20}, {22, 9}, 3, Solid(kIvory));
    Frame(solved, "gallery_solved");
    Canvas back(160, 60);
    back.RoundRect(0, 0, 160, 60, 12, Vertical({110, 80, 50}, {60, 40, 24}, 0, 60));
    back.Polygon({{20, 30}, {50, 12}, {50, 48}}, Solid(kIvory));
    Frame(back, "gallery_back");

    // The guide's pictures: the gallery with its doors (the places of gallery.txt), and each door
    // in its stretch of wall, at the size the guide shows it.
    Place(shot, back, 640, 740);
    GuideShot(shot, "gallery");
    for (int k = 0; k < 35; ++k)
    {
        Canvas door(160, 100);
        CutFrom(door, shot, 130 + 170 * (k % 7) - 80, 88 + 128 * (k / 7) - 50);
        Save(door, gTree + "/Data/SG/screens/door_" + std::to_string(k + 1) + ".png");
    }
}

// The credits panel shown over the garden after the ending.
void Credits()
{
    Canvas c(760, 500);
    c.RoundRect(0, 0, 760, 500, 20, Sphere(kBrass, 200, 80, 900));
    c.RoundRect(12, 12, 736, 476, 14, Vertical({50, 30, 62}, {20, 12, 28}, 12, 488));
    c.Ellipse(380, 70, 30, 30, Sphere(kMoon, 380, 70, 30));
    c.Ellipse(380, 70, 90, 90, Glow({220, 220, 255, 50}, 380, 70, 90));
    for (double x : {120.0, 640.0})
        c.Line({x - 60, 130}, {x + 60, 130}, 2, Solid({206, 164, 84, 160}));
    Frame(c, "credits_bg");
}

// ---- the diary ----

// The open diary on the desk: a leather cover, two cream pages with the gutter between them, the
// page-turning corners, the close button and the small things lying beside the book.
// The book lies a little askew, its right side higher: the right-hand page's number is written
// 10 pixels above the left-hand one's, 400 pixels to its right, so each sits as high on its page.
constexpr double kBookTurn = 1.4321;
// The centre of the pages, about which the book is turned.
constexpr double kBookX = 663;
constexpr double kBookY = 390;

void Diary()
{
    Canvas desk(1280, 800);
    desk.Rect(0, 0, 1280, 800, Wood(kDarkOak, 11));
    Vignette(desk, 0.8);
    // The cover, a little larger than the pages, with a shadow under it; painted straight round
    // the pages' centre, then turned.
    Canvas book(1000, 800);
    const double bx = 500 - kBookX;
    const double by = 400 - kBookY;
    book.RoundRect(bx + 231, by + 48, 880, 712, 26, Solid({0, 0, 0, 110}));
    book.RoundRect(bx + 221, by + 34, 884, 712, 24, Vertical({96, 34, 30}, {58, 18, 18}, by + 34, by + 746));
    book.Rect(bx + 653, by + 34, 20, 712, Horizontal({50, 14, 14}, {90, 30, 28}, bx + 653, bx + 673));
    // Stitches round the cover's edge.
    for (double x = 246; x < 1084; x += 16)
        for (double y : {44.0, 734.0})
            book.Rect(bx + x, by + y, 8, 2, Solid({206, 164, 84, 110}));
    for (double y = 60; y < 724; y += 16)
        for (double x : {231.0, 1093.0})
            book.Rect(bx + x, by + y, 2, 8, Solid({206, 164, 84, 110}));
    Place(desk, Turned(book, kBookTurn, 1000, 800), kBookX, kBookY);
    Frame(desk, "diary_book");

    Canvas pages(800, 640);
    pages.Rect(0, 0, 800, 640, [](double x, double y) {
        // Paper, shaded towards the gutter and the outer edges, with a faint grain.
        const double gutter = std::abs(x - 400) / 400;
        const double shade = 0.80 + 0.20 * std::min(1.0, gutter * 6) - 0.05 * std::pow(gutter, 6);
        const double grain = 0.98 + 0.04 * Noise(int(x), int(y), 5);
        return Shade(Rgba{244, 232, 204}, shade * grain);
    });
    // Page edges stacked at the outer sides.
    for (int k = 0; k < 4; ++k)
    {
        pages.Rect(2 + k * 2, 4, 1, 632, Solid({150, 130, 100, 90}));
        pages.Rect(797 - k * 2, 4, 1, 632, Solid({150, 130, 100, 90}));
    }
    pages.Rect(398, 0, 4, 640, Solid({120, 96, 70, 120}));
    Frame(Turned(pages, kBookTurn, 820, 660), "diary_pages");

    // The page corners: a turned-up corner with an arrow showing the way the page turns.
    for (bool left : {true, false})
    {
        Canvas corner(48, 48);
        auto x = [left](double v) { return left ? v : 48 - v; };
        corner.Polygon({{x(2), 46}, {x(2), 6}, {x(42), 46}},
                       Vertical({214, 196, 160}, {178, 150, 110}, 6, 46));
        corner.Polygon({{x(2), 6}, {x(42), 46}, {x(46), 40}, {x(10), 2}}, Solid({120, 90, 60, 160}));
        corner.Polygon(
            {{x(8), 34}, {x(20), 24}, {x(20), 30}, {x(30), 30}, {x(30), 38}, {x(20), 38}, {x(20), 44}},
            Solid({96, 34, 30}));
        if (left)
        {
            Frame(Turned(corner, kBookTurn, 52, 52), "diary_page_left");
            continue;
        }
        // The forward corner answers the pointer anywhere over the right-hand page (the corner shows
        // while it is there, and a press turns the page): the rest of the page is a wash too faint
        // to see.
        Canvas page(392, 628);
        page.Rect(0, 0, 392, 628, Solid({255, 255, 255, 1}));
        Place(page, corner, 392 - 24, 628 - 24);
        Frame(Turned(page, kBookTurn, 410, 644), "diary_page_right");
    }

    // The close button: a brass-rimmed leather tab with a cross, lit and pressed.
    const std::tuple<const char*, double> looks[] = {{"", 1.0}, {"_lit", 1.35}, {"_pressed", 0.7}};
    for (const auto& [suffix, light] : looks)
    {
        Canvas close(96, 40);
        close.RoundRect(0, 0, 96, 40, 14, Sphere(kBrass, 30, 0, 96));
        close.RoundRect(3, 3, 90, 34, 11,
                        Vertical(Shade({120, 40, 36}, light), Shade({70, 20, 20}, light), 3, 37));
        close.Line({38, 10}, {58, 30}, 4, Solid(Shade(kIvory, light)));
        close.Line({58, 10}, {38, 30}, 4, Solid(Shade(kIvory, light)));
        Frame(close, std::string("diary_close") + suffix);
    }

    // A pressed flower and its leaf, a fly, a ladybird and a dandelion seed.
    Canvas flower(40, 40);
    for (int petal = 0; petal < 5; ++petal)
    {
        const double a = petal * 2 * M_PI / 5;
        flower.Ellipse(20 + 10 * std::cos(a), 20 + 10 * std::sin(a), 8, 8,
                       Sphere({200, 70, 110}, 20 + 10 * std::cos(a), 20 + 10 * std::sin(a), 10));
    }
    flower.Ellipse(20, 20, 6, 6, Sphere({240, 200, 80}, 18, 18, 7));
    Frame(flower, "diary_flower");
    Canvas leaf(30, 20);
    leaf.Ellipse(15, 10, 14, 7, Vertical({90, 160, 70}, {40, 100, 40}, 3, 17));
    leaf.Line({2, 10}, {28, 10}, 1, Solid({30, 80, 30}));
    Frame(leaf, "diary_leaf");
    Canvas fly(20, 20);
    fly.Ellipse(6, 7, 5, 4, Solid({210, 220, 230, 150}));
    fly.Ellipse(14, 7, 5, 4, Solid({210, 220, 230, 150}));
    fly.Ellipse(10, 12, 3, 6, Sphere({40, 40, 44}, 9, 10, 6));
    Frame(fly, "diary_fly");
    Canvas ladybird(24, 20);
    ladybird.Ellipse(12, 11, 10, 8, Sphere({210, 30, 30}, 10, 8, 11));
    ladybird.Ellipse(12, 4, 5, 3, Solid({20, 20, 20}));
    ladybird.Line({12, 4}, {12, 19}, 1, Solid({20, 20, 20}));
    for (const auto& [sx, sy] : {std::pair{7.0, 10.0}, {17.0, 10.0}, {8.0, 15.0}, {16.0, 15.0}})
        ladybird.Ellipse(sx, sy, 1.6, 1.6, Solid({20, 20, 20}));
    Frame(ladybird, "diary_ladybird");
    Canvas seed(30, 12);
    seed.Line({3, 6}, {18, 6}, 1, Solid({120, 110, 90}));
    for (int k = -3; k <= 3; ++k)
        seed.Line({18, 6}, {28, 6 + k * 1.6}, 1, Solid({245, 245, 235, 200}));
    Frame(seed, "diary_seed");
}

// ---- the game's frame: panel, help bubble, frames, pencil, small pictures ----

void Button(const std::string& name, int w, int h, const Rgba& base, bool sheen = false)
{
    Canvas c(w, h);
    c.RoundRect(0, 0, w, h, h / 2.5, Sphere(kBrass, w * 0.3, 0, w));
    c.RoundRect(3, 3, w - 6, h - 6, h / 2.5 - 3, Vertical(Shade(base, 1.3), Shade(base, 0.7), 3, h - 3));
    if (sheen)
        c.RoundRect(8, 5, w - 16, h * 0.4, h / 5,
                    Vertical({255, 240, 210, 70}, {255, 240, 210, 0}, 5, 5 + h * 0.4));
    Frame(c, name);
}

void Panel()
{
    Canvas panel(1280, 130);
    panel.Polygon(
        {{0, 130}, {0, 40}, {120, 30}, {540, 24}, {640, 6}, {740, 24}, {1160, 30}, {1280, 40}, {1280, 130}},
        [](double x, double y) { return Shade(Wood(kDarkOak, 4)(x, y), 0.9 + 0.3 * (1 - y / 130)); });
    panel.Rect(0, 40, 1280, 3, Solid({220, 180, 100, 200}));
    panel.RoundRect(160, 54, 960, 70, 14, Vertical({20, 14, 24, 220}, {40, 30, 44, 220}, 54, 124));
    Frame(panel, "panel");
    // The slot's frame in the lower part of its picture: the strip draws the picture 9 pixels above
    // the line its items rest on, so the frame sits round them.
    Canvas slot(72, 82);
    slot.RoundRect(0, 18, 72, 64, 10, Solid({255, 230, 180, 90}));
    slot.RoundRect(3, 21, 66, 58, 8, Solid({10, 8, 14, 200}));
    Frame(slot, "panel_slot");
    for (int side = 0; side < 2; ++side)
        for (int lit = 0; lit < 2; ++lit)
        {
            Canvas arrow(40, 56);
            // The arrows keep clear of the first and last slots' rims beside them.
            std::vector<Pt> shape = side == 0 ? std::vector<Pt>{{31, 4}, {31, 52}, {2, 28}}
                                              : std::vector<Pt>{{9, 4}, {9, 52}, {38, 28}};
            arrow.Polygon(shape, Sphere(lit ? kAmber : kBrass, 20, 20, 36));
            Frame(arrow, std::string("panel_arrow_") + (side == 0 ? "left" : "right") + (lit ? "_lit" : ""));
        }
    const std::pair<const char*, Rgba> looks[] = {
        {"", {70, 40, 60}}, {"_lit", {120, 70, 100}}, {"_down", {40, 24, 36}}};
    for (const auto& [suffix, colour] : looks)
    {
        Button(std::string("panel_menu") + suffix, 120, 44, colour);
        Button(std::string("panel_hint") + suffix, 100, 44, colour);
        // Narrow enough to stay clear of the top banner's text, which ends 90 pixels from the edge.
        Button(std::string("panel_guide") + suffix, 76, 30, colour);
        // The OK of the found box stands out on its dark panel.
        Button(std::string("panel_ok") + suffix, 140, 48, Shade(colour, 1.15), true);
    }
    // The diary icon opening over sixteen frames.
    for (int k = 1; k <= 16; ++k)
    {
        Canvas book(80, 70);
        book.RoundRect(6, 14, 68, 50, 5, Vertical({110, 30, 40}, {60, 14, 24}, 14, 64));
        book.Rect(10, 18, 60, 42, Solid(kIvory));
        double open = (k - 1) / 15.0;
        double edge = 70 - open * 60;
        book.Polygon({{10, 18}, {edge, 18 - open * 12}, {edge, 60 - open * 12}, {10, 60}},
                     Horizontal({130, 36, 48}, {90, 20, 30}, 10, 70));
        book.Rect(34, 34, 12, 12, Solid(kBrass));
        Frame(book, "panel_diary_" + std::to_string(k));
    }
    // The hint meter: a glass orb of amber light between brass wings over a coiled base.
    Canvas blood(60, 60);
    blood.Ellipse(30, 30, 28, 28, Glow({255, 190, 90, 255}, 30, 30, 40));
    Frame(blood, "panel_hint_fill");
    for (int k = 1; k <= 3; ++k)
    {
        Canvas orb(76, 76);
        orb.Ring(38, 38, 36, 36, 6, Sphere(Lerp(kBrass, kAmber, (k - 1) / 2.0), 28, 28, 40));
        orb.Ellipse(26, 24, 9, 6, Solid({255, 255, 255, 90}));
        Frame(orb, "panel_hint_frame_" + std::to_string(k));
    }
    // The wings sweep up from behind the orb's shoulders: the orb stands 57 pixels from the
    // screen's right edge, so a wing spread sideways would be cut there.
    for (int side = 0; side < 2; ++side)
    {
        Canvas wing(36, 44);
        auto x = [side](double v) { return side == 0 ? 36 - v : v; };
        std::vector<Pt> feathers = {{x(2), 42}};
        for (int i = 0; i <= 4; ++i)
        {
            const double t = i / 4.0;
            const double reach = i % 2 == 0 ? 1.0 : 0.72;
            feathers.push_back(
                {x(4 + 30 * std::sin(t * M_PI / 2) * reach), 40 - 38 * std::cos(t * M_PI / 2) * reach});
        }
        feathers.push_back({x(20), 42});
        wing.Polygon(feathers, Sphere(kBrass, x(8), 8, 40));
        Frame(wing, side == 0 ? "panel_wing_left" : "panel_wing_right");
    }
    // The base, with the orb's dark glass above it: the fill glows in front of the glass, and the
    // resting task note's corner stays hidden behind it. As wide as the hint button below it.
    Canvas base(100, 156);
    base.Ellipse(50, 36, 31, 31, Sphere({70, 44, 30}, 40, 26, 40));
    base.RoundRect(0, 67, 100, 24, 12, Sphere(kBrass, 36, 67, 92));
    Frame(base, "panel_hint_base");
    Canvas heart(24, 22);
    heart.Polygon({{12, 21}, {1, 9}, {4, 2}, {12, 6}, {20, 2}, {23, 9}}, Sphere({200, 40, 60}, 8, 6, 20));
    Frame(heart, "panel_heart");
    Canvas flare(64, 64);
    flare.Ellipse(32, 32, 32, 32, Glow({255, 240, 200, 200}, 32, 32, 32));
    Frame(flare, "panel_flare");
    // The task note that slides in at the bottom right, and its page arrows.
    Canvas tasks(260, 200);
    tasks.Polygon({{10, 6}, {250, 14}, {244, 196}, {4, 188}},
                  Vertical({244, 232, 200}, {214, 198, 160}, 6, 196));
    Frame(tasks, "panel_tasks");
    for (int side = 0; side < 2; ++side)
        for (int lit = 0; lit < 2; ++lit)
        {
            Canvas a(30, 24);
            a.Polygon(side == 0 ? std::vector<Pt>{{28, 2}, {28, 22}, {2, 12}}
                                : std::vector<Pt>{{2, 2}, {2, 22}, {28, 12}},
                      Solid(lit ? Rgba{160, 40, 40} : Rgba{80, 60, 50}));
            Frame(a, std::string("panel_task_") + (side == 0 ? "left" : "right") + (lit ? "_lit" : ""));
        }
    // Frame pieces of the text boxes: brass corners and edges.
    Canvas corner(40, 40);
    corner.Polygon({{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}}, Sphere(kBrass, 10, 10, 40));
    Frame(corner, "panel_corner");
    Canvas edge(40, 10);
    edge.Rect(0, 0, 40, 10, Vertical(Shade(kBrass, 1.3), Shade(kBrass, 0.6), 0, 10));
    Frame(edge, "panel_edge");
    Canvas lamp(30, 40);
    lamp.Ellipse(15, 20, 14, 18, Glow(kAmber, 15, 20, 18));
    Frame(lamp, "panel_lamp");
    for (int pressed = 0; pressed < 2; ++pressed)
    {
        Canvas close(44, 44);
        close.Ellipse(22, 22, 21, 21, Sphere(pressed ? Shade(kBrass, 0.7) : kBrass, 22, 22, 21));
        close.Ellipse(22, 22, 16, 16, Solid(pressed ? Rgba{60, 20, 26} : Rgba{110, 30, 40}));
        close.Line({14, 14}, {30, 30}, 4, Solid(kIvory));
        close.Line({30, 14}, {14, 30}, 4, Solid(kIvory));
        Frame(close, pressed ? "frame_close_down" : "frame_close");
    }
    // The close-up frame around a 760 x 500 picture, and the found box's frame.
    for (const auto& [name, w, h, border] :
         {std::tuple{"frame_big", 796, 536, 18}, std::tuple{"frame_small", 460, 440, 14}})
    {
        Canvas f(w, h);
        f.Fill(
            0, 0, w, h,
            [&, w = w, h = h, border = border](double x, double y) {
                return x < border || y < border || x >= w - border || y >= h - border;
            },
            [&, w = w, h = h](double x, double y) {
                double d = std::min({x, y, w - x, h - y});
                return Shade(kBrass, 0.6 + 0.6 * std::sin(d / 18 * M_PI));
            });
        // The found box is a solid panel: a plum face inside a fine brass line.
        if (std::string(name) == "frame_small")
        {
            f.Rect(border, border, w - 2 * border, h - 2 * border,
                   Vertical({56, 36, 62}, {24, 16, 30}, 0, h));
            f.Rect(border + 10, border + 10, w - 2 * border - 20, h - 2 * border - 20,
                   Solid({222, 188, 112, 70}));
            f.Rect(border + 12, border + 12, w - 2 * border - 24, h - 2 * border - 24,
                   Vertical({52, 34, 58}, {28, 18, 34}, 0, h));
        }
        Frame(f, name);
    }
    // The help arrow and its bubble. The arrow points left: the help turns it by its angle less 90
    // degrees, so one placed left of its target (angle 270) is shown half turned, lit from above.
    Canvas arrow(100, 44);
    arrow.Polygon({{100, 14}, {36, 14}, {36, 0}, {0, 22}, {36, 44}, {36, 30}, {100, 30}},
                  Sphere(kAmber, 40, 34, 80));
    Frame(arrow, "tip_arrow");
    Canvas bubble(380, 150);
    bubble.RoundRect(0, 0, 380, 150, 24, Solid({240, 200, 120, 230}));
    bubble.RoundRect(4, 4, 372, 142, 20, Vertical({50, 34, 60, 235}, {26, 18, 34, 235}, 4, 146));
    Frame(bubble, "tip_bubble");
    // The pencil that writes a diary entry.
    Canvas pencil(24, 110);
    pencil.Rect(6, 0, 12, 84, Horizontal({240, 200, 80}, {180, 130, 40}, 6, 18));
    pencil.Polygon({{6, 84}, {18, 84}, {12, 108}}, Vertical({230, 200, 160}, {40, 40, 40}, 84, 108));
    pencil.Rect(6, 0, 12, 10, Solid({200, 110, 120}));
    Frame(pencil, "pencil");
}

// The pictures the game screen and the diary load by name.
void Pictures()
{
    const std::string images = gTree + "/Data/images/";
    Canvas tip(64, 32);
    tip.RoundRect(0, 0, 64, 32, 12, Solid({20, 14, 26, 220}));
    tip.RoundRect(0, 0, 64, 32, 12, [](double, double y) {
        return Rgba{240, 200, 120, y < 2 ? 200.0 : 0.0};
    });
    Save(tip, images + "smalltip.png");
    Canvas flare(64, 64);
    flare.Ellipse(32, 32, 32, 32, Glow({255, 240, 210, 255}, 32, 32, 32));
    Save(flare, images + "flare.png");
    Canvas gear(40, 40);
    gear.Fill(
        0, 0, 40, 40,
        [](double x, double y) {
            double a = std::atan2(y - 20, x - 20);
            double r = std::hypot(x - 20, y - 20);
            double teeth = std::cos(a * 8) > 0.3 ? 19 : 15;
            return r <= teeth && r >= 5;
        },
        Sphere(kBrass, 20, 20, 20));
    Save(gear, images + "gear.png");
    Canvas ray(64, 64);
    ray.Rect(0, 0, 64, 64, [](double x, double) {
        return Rgba{255, 240, 200, 255 * std::sin(x / 64 * M_PI)};
    });
    Save(ray, images + "flashlight_ray.png");
    for (const auto& [name, inverted] :
         {std::pair{"flashlight_spot", false}, std::pair{"flashlight_spot_inv", true}})
    {
        Canvas spot(128, 128);
        spot.Rect(0, 0, 128, 128, [inv = inverted](double x, double y) {
            double t = std::clamp(1 - std::hypot(x - 64, y - 64) / 64, 0.0, 1.0);
            return Rgba{255, 255, 255, 255 * (inv ? 1 - t : t)};
        });
        Save(spot, images + name + ".png");
    }

    // The weather and effect pictures: rain glints, drips, smoke, cloud, dust, snow, water.
    for (int k = 1; k <= 6; ++k)
    {
        Canvas drop(6, 40);
        drop.Line({3, 3}, {3, 37}, 2, Vertical({200, 210, 255, 0}, {220, 230, 255, 220 - k * 30.0}, 0, 40));
        Save(drop, images + "raindrop/raindrop_" + std::to_string(k) + ".png");
    }
    Canvas dropStart(30, 12);
    for (int k = 0; k < 3; ++k)
        dropStart.Ellipse(5 + k * 10, 6, 1.5 + k, 2 + k * 1.3, Sphere({190, 210, 240}, 5 + k * 10, 6, 4));
    Save(dropStart, images + "droplet/drop_start.png");
    Canvas drop(8, 12);
    drop.Ellipse(4, 7, 3.5, 5, Sphere({190, 210, 240}, 4, 7, 5));
    Save(drop, images + "droplet/drop.png");
    Canvas splash(12 * 24, 16);
    for (int k = 0; k < 12; ++k)
        splash.Ring(12 + k * 24, 10, 2 + k * 0.8, 1 + k * 0.4, 1.2, Solid({200, 220, 250, 220 - k * 16.0}));
    Save(splash, images + "droplet/drops_animation.png");
    for (const auto& [name, size, colour] :
         {std::tuple{"smoke", 64, Rgba{200, 200, 210, 150}},
          std::tuple{"smoke_small", 32, Rgba{200, 200, 210, 130}},
          std::tuple{"dust", 8, Rgba{255, 240, 210, 200}}, std::tuple{"snow", 8, Rgba{255, 255, 255, 230}},
          std::tuple{"stucco", 12, Rgba{210, 200, 180, 255}}})
    {
        Canvas puff(size, size);
        puff.Ellipse(size / 2.0, size / 2.0, size / 2.0, size / 2.0,
                     Glow(colour, size / 2.0, size / 2.0, size / 2.0));
        Save(puff, images + name + ".png");
    }
    Canvas cloud(512, 160);
    for (int i = 0; i < 7; ++i)
        cloud.Ellipse(70 + i * 62, 80 + std::sin(i * 1.7) * 20, 90, 60,
                      Glow({170, 176, 200, 150}, 70 + i * 62, 80 + std::sin(i * 1.7) * 20, 90));
    Save(cloud, images + "cloud.png");
    Canvas water(128, 128);
    water.Rect(0, 0, 128, 128, [](double x, double y) {
        double w = std::sin(x * 0.2 + std::sin(y * 0.15) * 2) * std::sin(y * 0.23 + std::sin(x * 0.1));
        return Rgba{120 + w * 60, 160 + w * 50, 220, 110 + w * 60};
    });
    Save(water, images + "water.png");

    const std::string pics = gTree + "/Data/pics/";
    Canvas letter(240, 170);
    letter.Rect(0, 0, 240, 170, Vertical(kIvory, {214, 200, 168}, 0, 170));
    for (int line = 0; line < 7; ++line)
        letter.Line({24, 26.0 + line * 18}, {160.0 + (line % 3) * 20, 24.0 + line * 18}, 2,
                    Solid({60, 50, 70, 220}));
    letter.Ellipse(200, 140, 18, 18, Sphere({170, 30, 30}, 200, 140, 18));
    Save(letter, pics + "LETTER.png");
    // The computer's print-out of the password the safe in the gallery waits for.
    Canvas slip(240, 170);
    slip.Rect(20, 10, 200, 150, Vertical({240, 240, 232}, {220, 220, 210}, 10, 160));
    for (int row = 0; row < 10; ++row)
        slip.Rect(24, 14.0 + row * 15, 6, 6, Solid({200, 200, 196}));
    for (int line = 0; line < 4; ++line)
        slip.Line({50, 40.0 + line * 24}, {110.0 + (line % 2) * 60, 40.0 + line * 24}, 3,
                  Solid({30, 60, 40, 230}));
    Save(slip, pics + "pass.png");
    Canvas prints(240, 170);
    prints.Rect(0, 0, 240, 170, [](double x, double y) {
        return Shade({120, 100, 80}, 0.6 + Noise(int(x), int(y), 4) * 0.3);
    });
    for (int i = 0; i < 3; ++i)
    {
        double x = 50 + i * 70;
        double y = 120 - i * 30;
        prints.Ellipse(x, y, 16, 28, Solid({40, 30, 20, 200}));
        prints.Ellipse(x, y - 32, 12, 10, Solid({40, 30, 20, 200}));
    }
    Save(prints, pics + "FOOTPRINT.png");
    // The suspect: the gardener, and the card before he is known.
    for (bool known : {true, false})
    {
        Canvas card(220, 280);
        card.RoundRect(0, 0, 220, 280, 12, Sphere(kBrass, 60, 40, 300));
        card.RoundRect(10, 10, 200, 260, 8, Vertical({70, 80, 70}, {30, 36, 30}, 10, 270));
        if (known)
        {
            card.Ellipse(110, 250, 80, 70, Vertical({60, 80, 50}, {30, 40, 24}, 180, 270));
            card.Ellipse(110, 130, 44, 54, Sphere({220, 180, 150}, 110, 130, 44));
            card.Polygon({{50, 96}, {170, 96}, {140, 60}, {80, 60}},
                         Vertical({110, 80, 40}, {70, 50, 24}, 60, 96));
            card.Rect(40, 92, 140, 10, Solid({90, 64, 30}));
            card.Ellipse(94, 128, 5, 4, Solid(kInk));
            card.Ellipse(126, 128, 5, 4, Solid(kInk));
            card.Line({96, 160}, {124, 158}, 3, Solid({120, 60, 50}));
        }
        else
        {
            card.Ellipse(110, 250, 80, 70, Solid({14, 16, 14}));
            card.Ellipse(110, 130, 44, 54, Solid({14, 16, 14}));
            // A question mark on the unknown face: a hook, its stem and the dot.
            const Paint pale = Solid({200, 190, 150});
            Pt previous{110 + 18 * std::cos(M_PI * 1.1), 112 - 18 * std::sin(M_PI * 1.1)};
            for (int step = 1; step <= 12; ++step)
            {
                const double a = M_PI * (1.1 - 1.45 * step / 12);
                const Pt next{110 + 18 * std::cos(a), 112 - 18 * std::sin(a)};
                card.Line(previous, next, 7, pale);
                previous = next;
            }
            card.Line(previous, {110, 150}, 7, pale);
            card.Ellipse(110, 166, 5, 5, pale);
        }
        Save(card, pics + (known ? "person1.png" : "person1_Unknown.png"));
    }
    // Story pictures for the diary: the manor at night, the open book.
    Canvas manor(300, 180);
    manor.Rect(0, 0, 300, 180, Vertical(kNight, {70, 60, 110}, 0, 180));
    manor.Ellipse(240, 40, 20, 20, Sphere(kMoon, 240, 40, 20));
    manor.Rect(40, 70, 180, 110, Solid({16, 14, 24}));
    manor.Polygon({{30, 72}, {130, 20}, {230, 72}}, Solid({16, 14, 24}));
    for (int i = 0; i < 4; ++i)
        manor.Rect(56 + i * 40, 100, 16, 22, Solid(kAmber));
    Save(manor, pics + "STORY_1.png");
    Canvas open(300, 180);
    open.Rect(0, 0, 300, 180, Wood(kDarkOak, 2));
    open.Polygon({{30, 30}, {150, 40}, {150, 160}, {30, 150}}, Vertical(kIvory, {210, 196, 160}, 30, 160));
    open.Polygon({{270, 30}, {150, 40}, {150, 160}, {270, 150}}, Vertical(kIvory, {210, 196, 160}, 30, 160));
    for (int line = 0; line < 6; ++line)
    {
        open.Line({44, 56.0 + line * 14}, {136, 62.0 + line * 14}, 2, Solid({60, 50, 70, 200}));
        open.Line({164, 62.0 + line * 14}, {256, 56.0 + line * 14}, 2, Solid({60, 50, 70, 200}));
    }
    Save(open, pics + "STORY_2.png");
}

// ---- sounds ----

constexpr int kRate = 22050;

// A tone sliding from one pitch to another under a decay, with some noise mixed in.
std::string Tone(double seconds, double from, double to, double decay, double noise, unsigned seed)
{
    std::vector<float> samples;
    std::uint32_t state = seed;
    double phase = 0;
    const int count = static_cast<int>(seconds * kRate);
    for (int i = 0; i < count; ++i)
    {
        double t = static_cast<double>(i) / kRate;
        double f = from + (to - from) * t / seconds;
        phase += 2 * M_PI * f / kRate;
        state = state * 1664525u + 1013904223u;
        double n = static_cast<double>(state >> 8) / (1u << 24) * 2 - 1;
        double env = std::min(1.0, t / 0.005) * std::exp(-t / decay);
        samples.push_back(static_cast<float>(0.5 * env * ((1 - noise) * std::sin(phase) + noise * n)));
    }
    return SoundTest::EncodeOgg(1, kRate, samples);
}

// A few notes one after the other: chimes for finds, clues and the diary.
std::string Chime(std::initializer_list<double> notes, double step)
{
    std::vector<float> samples(static_cast<std::size_t>((notes.size() * step + 0.8) * kRate), 0.0f);
    int k = 0;
    for (double f : notes)
    {
        const int start = static_cast<int>(k++ * step * kRate);
        for (std::size_t i = start; i < samples.size(); ++i)
        {
            double t = static_cast<double>(i - start) / kRate;
            samples[i] += static_cast<float>(0.3 * std::exp(-t / 0.25) *
                                             (std::sin(2 * M_PI * f * t) + 0.3 * std::sin(4 * M_PI * f * t)));
        }
    }
    return SoundTest::EncodeOgg(1, kRate, samples);
}

// What the close-ups' puzzles play: clicks of buttons, glass and metal, slides and grinds, short
// chimes for a right move and the piano's seven notes (C4 to B4).
void PuzzleSounds(const std::string& s)
{
    const std::tuple<const char*, double, double, double, double, double> sweeps[] = {
        {"glass_click", 0.12, 2500, 2400, 0.03, 0.3},
        {"metal_click", 0.12, 1800, 1700, 0.03, 0.5},
        {"metalbar_click", 0.15, 900, 850, 0.04, 0.5},
        {"tile_click", 0.1, 1200, 1100, 0.025, 0.6},
        {"TILE_BTN", 0.12, 700, 650, 0.03, 0.4},
        {"BTN_PUSH", 0.15, 500, 450, 0.04, 0.3},
        {"BTN_POP", 0.12, 600, 900, 0.03, 0.3},
        {"SAFE_BUTTON", 0.12, 1000, 1000, 0.03, 0.2},
        {"SUITCASE_BUTTON", 0.12, 800, 780, 0.03, 0.3},
        {"TVCLICK", 0.08, 3000, 2800, 0.02, 0.5},
        {"computer_beep", 0.15, 1000, 1000, 0.2, 0.0},
        {"computer_wrong", 0.4, 220, 180, 0.3, 0.1},
        {"GEAR", 0.3, 300, 280, 0.1, 0.7},
        {"VALVE", 0.5, 200, 150, 0.2, 0.8},
        {"SLIDE", 0.35, 400, 300, 0.15, 0.85},
        {"metalbar_slide", 0.4, 600, 500, 0.15, 0.8},
        {"metalbar_fall", 0.5, 300, 100, 0.2, 0.6},
        {"scales_squeak", 0.3, 1500, 1900, 0.1, 0.2},
        {"telescope", 0.4, 250, 350, 0.15, 0.7},
        {"skull", 0.4, 150, 120, 0.2, 0.5},
        {"book", 0.3, 250, 200, 0.1, 0.8},
        {"WW", 0.25, 700, 1000, 0.1, 0.4},
        {"WG", 0.25, 1000, 700, 0.1, 0.4},
        {"PAPER_PICKUP", 0.25, 2200, 1500, 0.06, 0.9},
        {"piano_wrong", 0.6, 110, 104, 0.3, 0.2}};
    unsigned seed = 101;
    for (const auto& [name, seconds, from, to, decay, noise] : sweeps)
        SaveBytes(Tone(seconds, from, to, decay, noise, seed++), s + name + ".ogg");
    SaveBytes(Chime({880.0, 1318.5}, 0.08), s + "computer_ok.ogg");
    SaveBytes(Chime({1046.5, 1318.5}, 0.06), s + "FLOWER.ogg");
    SaveBytes(Chime({523.3, 784.0}, 0.08), s + "FOUND.ogg");
    SaveBytes(Chime({784.0, 1046.5}, 0.07), s + "OK.ogg");
    const double notes[] = {261.6, 293.7, 329.6, 349.2, 392.0, 440.0, 493.9};
    for (int key = 0; key < 7; ++key)
        SaveBytes(Chime({notes[key]}, 0.0), s + "piano_" + std::to_string(key + 1) + ".ogg");
}

void Sounds()
{
    const std::string s = gTree + "/Sounds/";
    SaveBytes(Chime({659.3, 784.0, 1046.5}, 0.12), s + "CLUE.ogg");
    SaveBytes(Chime({523.3, 659.3}, 0.08), s + "found_1.ogg");
    SaveBytes(Chime({587.3, 740.0}, 0.08), s + "found_2.ogg");
    SaveBytes(Chime({659.3, 830.6}, 0.08), s + "found_3.ogg");
    SaveBytes(Chime({392.0, 523.3, 659.3, 784.0}, 0.1), s + "HO.ogg");
    SaveBytes(Chime({880.0, 1174.7}, 0.06), s + "HINT.ogg");
    // Sweeps: name, seconds, pitch from and to, decay, share of noise.
    const std::tuple<const char*, double, double, double, double, double> sweeps[] = {
        {"ITEM_PICKUP", 0.25, 900, 1400, 0.08, 0.1}, {"ITEM_FLY", 0.5, 500, 1200, 0.2, 0.3},
        {"ZOOM_IN", 0.4, 300, 900, 0.15, 0.5},       {"ZOOM_OUT", 0.4, 900, 300, 0.15, 0.5},
        {"PANEL", 0.3, 200, 160, 0.1, 0.6},          {"PAPER", 0.35, 2000, 1200, 0.08, 0.9},
        {"DIARY_OPEN", 0.5, 1800, 900, 0.12, 0.85},  {"DIARY_CLOSE", 0.4, 900, 1600, 0.1, 0.85},
        {"DIARY_ENTRY", 1.0, 3000, 2600, 0.4, 0.95}, {"put/default", 0.3, 180, 120, 0.1, 0.7},
        {"MISSED", 0.4, 140, 90, 0.15, 0.4},         {"door", 0.8, 120, 70, 0.3, 0.6},
        {"FLASHLIGHT", 0.2, 1500, 1500, 0.04, 0.2}};
    unsigned seed = 1;
    for (const auto& [name, seconds, from, to, decay, noise] : sweeps)
        SaveBytes(Tone(seconds, from, to, decay, noise, seed++), s + name + ".ogg");
    PuzzleSounds(s);
}

} // namespace

// The telescope close-up's view (its WALL object's own picture, the same as its frame).
void TelescopeView()
{
    Canvas c(2000, 1200);
    DirectorArt::PaintTelescopeView(c);
    Save(c, gTree + "/Data/puzzle_telescope/WALL.png");
}

// The nested locks' close-ups (framed, 760 x 500): a brass plate on a door with the 3 x 3 wells
// the pieces travel between (slots 92 x 91 apart, centred on (320, 230)) and the door's handle.
void LockPlates()
{
    for (int variant = 1; variant <= 2; ++variant)
    {
        Canvas c(760, 500);
        c.Rect(0, 0, 760, 500, Wood(kDarkOak, 7 + variant));
        c.Rect(0, 0, 760, 500, [](double x, double) {
            return Rgba{0, 0, 0, 60 * std::fabs(std::sin(x / 760 * M_PI * 3))};
        });
        WarmLight(c, 560, 60, 300, 50);
        c.RoundRect(156, 66, 328, 328, 22, Solid(Shade(kBrass, 0.45)));
        c.RoundRect(162, 72, 316, 316, 18, Sphere(kBrass, 250, 150, 420));
        c.RoundRect(174, 84, 292, 292, 12, Solid(Shade(kBrass, 0.7)));
        c.RoundRect(178, 88, 284, 284, 10, Vertical(Shade(kBrass, 0.95), Shade(kBrass, 0.75), 88, 372));
        for (double x : {180.0, 460.0})
            for (double y : {90.0, 370.0})
                c.Ellipse(x, y, 7, 7, Sphere(Shade(kBrass, 1.15), x - 2, y - 2, 7));
        // Grooves between neighbouring wells, then the wells.
        const Rgba groove = Shade(kBrass, 0.42);
        for (int i = 0; i < 3; ++i)
        {
            c.Rect(228, 139 + 91.0 * i - 7, 184, 14, Solid(groove));
            c.Rect(228 + 92.0 * i - 7, 139, 14, 182, Solid(groove));
        }
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
            {
                const double x = 228 + 92.0 * col;
                const double y = 139 + 91.0 * row;
                c.Ellipse(x, y, 42, 42, Solid(Shade(kBrass, 1.2)));
                c.Ellipse(x, y, 39, 39, [x, y](double px, double py) {
                    double t = std::hypot(px - x + 10, py - y + 10) / 55;
                    return Lerp({24, 18, 14}, {70, 54, 34}, t);
                });
            }
        // The handle and its escutcheon to the right of the plate; the second lock has two bolts.
        c.RoundRect(580, 150, 70, 170, 30, Sphere(Shade(kBrass, 0.9), 600, 180, 160));
        c.Ellipse(615, 200, 16, 16, Sphere({40, 30, 24}, 615, 200, 16));
        c.Polygon({{607, 206}, {623, 206}, {628, 250}, {602, 250}}, Solid({40, 30, 24}));
        c.RoundRect(602, 270, 130, 26, 13, Sphere(kBrass, 640, 272, 90));
        for (int bolt = 0; bolt < variant; ++bolt)
        {
            const double y = variant == 1 ? 230 : 170 + 120.0 * bolt;
            c.Rect(484, y - 10, 70, 20, Vertical(Shade(kBrass, 1.1), Shade(kBrass, 0.55), y - 10, y + 10));
        }
        Vignette(c, 0.6);
        const std::string scene = "puzzle_lock" + std::to_string(variant);
        Save(c, gTree + "/Data/" + scene + "/" + scene + "_bg.png");
    }
}

// The close-ups' backgrounds, each the screen's size so that the scene stays where it is and hides
// the gallery: a plum wall or a dark oak cabinet, with a darker or a parchment inset
// behind the puzzle's pieces where they need it to read.
enum class Surface
{
    Wall,
    Cabinet
};

enum class Inset
{
    None,
    Dark,
    Parchment
};

struct CloseUpBackdrop
{
    const char* scene;
    Surface surface;
    Inset inset;
    double x, y, w, h;
    // What belongs to the close-up's picture rather than to its objects, or null.
    void (*dress)(Canvas&);
};

void PaintSurface(Canvas& c, Surface surface, double seed)
{
    switch (surface)
    {
    case Surface::Wall:
        c.Rect(0, 0, 1280, 800, Vertical(kPlumTop, kPlumBottom, 0, 800));
        for (double x = 80; x < 1280; x += 280)
            c.Rect(x, 0, 8, 680, Horizontal(Shade(kPlumBottom, 1.2), Shade(kPlumTop, 0.8), x, x + 8));
        c.Rect(0, 680, 1280, 120, Vertical(kOak, kDarkOak, 680, 800));
        c.Rect(0, 676, 1280, 6, Solid(kBrass));
        break;
    case Surface::Cabinet:
        c.Rect(0, 0, 1280, 800, Wood(kDarkOak, seed));
        c.Rect(24, 24, 1232, 4, Solid(Shade(kBrass, 0.8)));
        c.Rect(24, 24, 4, 752, Solid(Shade(kBrass, 0.8)));
        c.Rect(24, 772, 1232, 4, Solid(Shade(kBrass, 0.5)));
        c.Rect(1252, 24, 4, 752, Solid(Shade(kBrass, 0.5)));
        for (double x : {40.0, 1240.0})
            for (double y : {40.0, 760.0})
                c.Ellipse(x, y, 8, 8, Sphere(kBrass, x - 2, y - 2, 8));
        break;
    }
}

void PaintInset(Canvas& c, const CloseUpBackdrop& backdrop)
{
    if (backdrop.inset == Inset::None)
        return;
    const double x = backdrop.x, y = backdrop.y, w = backdrop.w, h = backdrop.h;
    c.RoundRect(x - 10, y - 10, w + 20, h + 20, 16, Solid({0, 0, 0, 90}));
    c.RoundRect(x - 6, y - 6, w + 12, h + 12, 14,
                Vertical(Shade(kBrass, 1.1), Shade(kBrass, 0.5), y - 6, y + h + 6));
    if (backdrop.inset == Inset::Dark)
        c.RoundRect(x, y, w, h, 10, Vertical({34, 26, 40}, {18, 14, 22}, y, y + h));
    else
        c.RoundRect(x, y, w, h, 10, Vertical(kIvory, {214, 200, 168}, y, y + h));
}

// The valves' pipes: one main under the seven wheels, a riser from each wheel to its gauge and a
// lead from the gauge to its lamp; the gauges' faces are dark, for their pale needles.
void ValvePipes(Canvas& c)
{
    const Rgba copper{184, 115, 51};
    c.Rect(200, 506, 880, 28, Vertical(Shade(copper, 1.3), Shade(copper, 0.6), 506, 534));
    for (int k = 0; k < 7; ++k)
    {
        const double x = 220 + 140.0 * k;
        c.Rect(x - 10, 370, 20, 150, Horizontal(Shade(copper, 1.3), Shade(copper, 0.6), x - 10, x + 10));
        c.Rect(x - 3, 212, 6, 78, Solid(Shade(kBrass, 0.6)));
        c.Ellipse(x, 330, 52, 52, Sphere(kBrass, x - 14, 316, 52));
        c.Ellipse(x, 330, 44, 44, Solid({28, 24, 30}));
        c.Ring(x, 200, 18, 18, 5, Sphere(kBrass, x - 4, 196, 18));
    }
}

void CloseUpBackdrops()
{
    const CloseUpBackdrop backdrops[] = {
        {"puzzle_bookswap", Surface::Cabinet, Inset::Parchment, 260, 255, 760, 320, nullptr},
        {"puzzle_colorswap", Surface::Wall, Inset::Dark, 200, 120, 880, 500, nullptr},
        {"puzzle_flowers", Surface::Wall, Inset::None, 0, 0, 0, 0, nullptr},
        {"puzzle_tiles", Surface::Wall, Inset::Dark, 445, 155, 390, 490, nullptr},
        {"puzzle_valves", Surface::Cabinet, Inset::Dark, 140, 160, 1000, 440, ValvePipes},
    };
    double seed = 1;
    for (const CloseUpBackdrop& backdrop : backdrops)
    {
        Canvas c(1280, 800);
        PaintSurface(c, backdrop.surface, seed++);
        WarmLight(c, 640, 120, 700, 50);
        PaintInset(c, backdrop);
        if (backdrop.dress != nullptr)
            backdrop.dress(c);
        Vignette(c, 0.6);
        Save(c, gTree + "/Data/" + backdrop.scene + "/" + backdrop.scene + "_bg.png");
    }
}

// The scales close-up's pictures (data/director/scenes/puzzle_scales.txt): a brass balance on an
// oak table before the plum wall, five niches for the weights above it, five weights marked with
// one to five pips. Each pan hangs by three cords from a ring and one cord from the ring up to
// 160 pixels above the pan's centre, the middle of the beam's end cap (the pans hang 75 pixels
// either side of the pivot); the caps, 56 high, keep that cord's top covered while the pans ride
// up and down 19 pixels under the unturned beam.
void ScalesCloseUp()
{
    const Rgba cord{122, 86, 46};
    const Rgba iron{58, 58, 66};
    Canvas wall(1280, 800);
    // The table's top runs back to the wall: the balance stands at the back, the weights in front.
    Wallpaper(wall, 0, 580);
    WarmLight(wall, 640, 360, 420, 70);
    wall.Rect(0, 580, 1280, 72, [](double x, double y) {
        return Shade(Wood(kOak, 2.4)(x, y * 3), 0.75 + (y - 580) / 72 * 0.4);
    });
    wall.Rect(0, 580, 1280, 6, Vertical({0, 0, 0, 160}, {0, 0, 0, 0}, 580, 586));
    wall.Rect(0, 652, 1280, 10, Vertical(Shade(kOak, 1.5), kOak, 652, 662));
    wall.Rect(0, 662, 1280, 138, Wood(kDarkOak, 3.1));
    wall.Rect(0, 662, 1280, 8, Vertical({0, 0, 0, 150}, {0, 0, 0, 0}, 662, 670));
    Vignette(wall, 0.45);
    Frame(wall, "scales_wall");

    Canvas niche(76, 76);
    niche.RoundRect(0, 0, 76, 76, 8, Sphere(kBrass, 38, 38, 60));
    Frame(niche, "scales_niche");
    Canvas inside(64, 64);
    inside.RoundRect(0, 0, 64, 64, 6, Vertical({20, 14, 24}, {52, 36, 48}, 0, 64));
    inside.Rect(4, 52, 56, 6, Solid(Shade(kOak, 0.8)));
    Frame(inside, "scales_niche_inside");
    Canvas target(70, 70);
    target.RoundRect(0, 0, 70, 70, 8, Solid({80, 80, 80}));
    Frame(target, "scales_target");
    Canvas wayBack(48, 32);
    BackArrow(wayBack);
    Frame(wayBack, "scales_way_back");

    Canvas magnet(600, 100);
    magnet.RoundRect(0, 0, 600, 100, 14, Vertical(Shade(iron, 1.4), Shade(iron, 0.6), 0, 100));
    for (double x = 24; x < 600; x += 138)
        for (double y : {18.0, 82.0})
            magnet.Ellipse(x, y, 6, 6, Sphere(Shade(iron, 1.8), x, y, 6));
    magnet.RoundRect(190, 34, 220, 32, 6, Sphere(kBrass, 300, 50, 140));
    Frame(magnet, "scales_magnet");

    // The plinth stands on the table; its upper half is left clear.
    Canvas base(260, 160);
    base.RoundRect(0, 84, 260, 28, 6, Wood(kDarkOak, 4.2));
    base.Rect(0, 84, 260, 4, Solid(kBrass));
    base.RoundRect(40, 60, 180, 28, 6, Wood(kDarkOak, 5.3));
    base.Rect(40, 60, 180, 4, Solid(kBrass));
    base.Ellipse(130, 62, 30, 8, Sphere(kBrass, 130, 62, 30));
    Frame(base, "scales_base");

    Canvas column(48, 220);
    column.Rect(14, 10, 20, 210, Horizontal(Shade(kBrass, 1.3), Shade(kBrass, 0.5), 14, 34));
    for (double y : {40.0, 120.0, 200.0})
        column.RoundRect(10, y, 28, 8, 3, Horizontal(Shade(kBrass, 1.5), Shade(kBrass, 0.6), 10, 38));
    column.Polygon({{2, 0}, {46, 0}, {34, 16}, {14, 16}}, Vertical(Shade(kBrass, 1.4), kBrass, 0, 16));
    Frame(column, "scales_column");

    // The pivot at the picture's centre (110, 70); the caps' centres 75 pixels either side.
    Canvas beam(220, 140);
    beam.Polygon({{16, 65}, {110, 61}, {204, 65}, {204, 75}, {110, 79}, {16, 75}},
                 Vertical(Shade(kBrass, 1.5), Shade(kBrass, 0.55), 61, 79));
    beam.Polygon({{108, 70}, {110, 14}, {112, 70}}, Solid(Shade(kBrass, 0.6)));
    for (double x : {35.0, 185.0})
    {
        beam.RoundRect(x - 15, 42, 30, 56, 8,
                       Horizontal(Shade(kBrass, 1.35), Shade(kBrass, 0.55), x - 15, x + 15));
        beam.Ellipse(x, 42, 10, 6, Sphere(kBrass, x, 42, 10));
    }
    beam.Ellipse(110, 70, 12, 12, Sphere(kBrass, 110, 70, 12));
    Frame(beam, "scales_beam");

    // The pan's centre is the picture's (55, 160); a weight stands on the plate 30 pixels above it.
    Canvas pan(110, 320);
    pan.Rect(54, 0, 3, 58, Solid(cord));
    pan.Ring(55.5, 62, 6, 6, 2, Solid(Shade(kBrass, 0.8)));
    for (double end : {9.0, 102.0})
        pan.Line({55.5, 67}, {end, 130}, 2, Solid(cord));
    pan.Fill(
        4, 130, 107, 150, [](double x, double y) { return std::hypot((x - 55.5) / 50, (y - 130) / 18) < 1; },
        Vertical(kBrass, Shade(kBrass, 0.45), 130, 148));
    pan.RoundRect(4, 127, 103, 6, 3, Horizontal(Shade(kBrass, 1.5), Shade(kBrass, 0.7), 4, 107));
    Frame(pan, "scales_pan");

    // The weights in the plain scene's colours, each marked with its number in pips.
    const Rgba lacquer[] = {{176, 64, 64}, {64, 176, 64}, {64, 64, 176}, {176, 176, 64}, {176, 64, 176}};
    for (int k = 0; k < 5; ++k)
    {
        Canvas weight(60, 60);
        weight.Ring(30, 9, 7, 6, 3, Solid(Shade(iron, 1.6)));
        weight.Polygon({{14, 14}, {46, 14}, {56, 60}, {4, 60}},
                       Horizontal(Shade(iron, 1.7), Shade(iron, 0.7), 4, 56));
        weight.Rect(9, 32, 42, 12, Horizontal(Shade(lacquer[k], 1.4), Shade(lacquer[k], 0.7), 9, 51));
        for (int pip = 0; pip <= k; ++pip)
        {
            const double x = 30 + (pip - k / 2.0) * 8;
            weight.Ellipse(x, 38, 2.6, 2.6, Solid(kIvory));
        }
        Frame(weight, "scales_weight_" + std::to_string(k + 1));
    }
}

namespace
{

// The naturalist's plate the pieces are cut from: a jewel beetle seen from above, head to the
// right, on parchment in a ruled border. Light from the upper left and the spots and scale bar
// that differ above and below the seam tell a piece's top from its mirror twin.
Canvas BeetlePlate(int w, int h)
{
    Canvas c(w, h);
    const Rgba parchment{232, 216, 178};
    const Rgba ink{70, 48, 30};
    c.Rect(0, 0, w, h, [&](double x, double y) {
        double edge = std::min({x, y, w - x, h - y}) / 40;
        return Shade(Lerp(parchment, kIvory, Noise(int(x) / 3, int(y) / 3, 5) * 0.5),
                     0.8 + 0.2 * std::clamp(edge, 0.0, 1.0));
    });
    // A heavy rule outside a fine one.
    for (auto [inset, width] : {std::pair{10.0, 3.0}, std::pair{18.0, 1.0}})
    {
        c.Rect(inset, inset, w - 2 * inset, width, Solid(ink));
        c.Rect(inset, h - inset - width, w - 2 * inset, width, Solid(ink));
        c.Rect(inset, inset, width, h - 2 * inset, Solid(ink));
        c.Rect(w - inset - width, inset, width, h - 2 * inset, Solid(ink));
    }
    for (Pt corner : {Pt{26, 26}, Pt{w - 26.0, 26}, Pt{26, h - 26.0}, Pt{w - 26.0, h - 26.0}})
        c.Polygon({{corner.x, corner.y - 7},
                   {corner.x + 7, corner.y},
                   {corner.x, corner.y + 7},
                   {corner.x - 7, corner.y}},
                  Solid(Shade(kBrass, 0.7)));
    // The scale bar, bottom right, with its ticks.
    c.Rect(w - 150, h - 44, 100, 3, Solid(ink));
    for (double x = w - 150; x <= w - 50; x += 25)
        c.Rect(x, h - 52, 2, 11, Solid(ink));

    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const Rgba leg{34, 26, 22};
    c.Ellipse(cx - 30, cy + 10, 230, 110, Glow({60, 40, 20, 90}, cx - 30, cy + 10, 230));
    // Legs: from the body out to a knee and a foot, each side the other's mirror image.
    for (double side : {-1.0, 1.0})
    {
        const std::vector<std::vector<Pt>> legs = {
            {{cx + 135, cy + side * 45}, {cx + 170, cy + side * 105}, {cx + 215, cy + side * 128}},
            {{cx + 45, cy + side * 80}, {cx + 60, cy + side * 125}, {cx + 25, cy + side * 138}},
            {{cx - 50, cy + side * 80}, {cx - 95, cy + side * 122}, {cx - 160, cy + side * 130}},
        };
        for (const std::vector<Pt>& joints : legs)
        {
            c.Line(joints[0], joints[1], 9, Solid(leg));
            c.Line(joints[1], joints[2], 6, Solid(leg));
        }
        c.Line({cx + 205, cy + side * 12}, {cx + 245, cy + side * 60}, 4, Solid(leg));
        c.Line({cx + 245, cy + side * 60}, {cx + 262, cy + side * 100}, 4, Solid(leg));
        c.Line({cx + 222, cy + side * 6}, {cx + 244, cy + side * 18}, 6, Solid(leg));
    }
    // Wing cases, pronotum and head, lit from the upper left.
    const Rgba emerald{40, 150, 96};
    c.Ellipse(cx - 35, cy, 155, 92, Sphere(emerald, cx - 35, cy, 170));
    c.Line({cx - 185, cy}, {cx + 110, cy}, 3, Solid(Shade(emerald, 0.35)));
    const Rgba gold{236, 196, 70};
    for (Pt spot : {Pt{cx - 120, cy - 45}, Pt{cx - 30, cy - 55}, Pt{cx + 50, cy - 35}, Pt{cx - 90, cy + 50},
                    Pt{cx + 20, cy + 45}})
        c.Ellipse(spot.x, spot.y, 15, 11, Sphere(gold, spot.x, spot.y, 15));
    const Rgba bronze{150, 100, 44};
    c.Ellipse(cx + 140, cy, 50, 66, Sphere(bronze, cx + 140, cy, 60));
    c.Ellipse(cx + 200, cy, 28, 32, Sphere({36, 40, 34}, cx + 200, cy, 30));
    c.Ellipse(cx + 208, cy - 18, 6, 6, Solid({210, 190, 120}));
    c.Ellipse(cx + 208, cy + 18, 6, 6, Solid({210, 190, 120}));
    return c;
}

// The study table the plate is put together on: a baize board with a sunken bed where the plate
// goes, its cells marked, and a magnifier beside it.
Canvas BeetleTable(const FixtureObject& plate, const std::vector<const FixtureObject*>& pieces)
{
    Canvas c(1280, 800);
    c.Rect(0, 0, 1280, 800, Wood(kOak, 0.6));
    for (double y = 0; y < 800; y += 100)
        c.Rect(0, y, 1280, 2, Solid(Shade(kDarkOak, 0.6)));
    const double left = plate.x - plate.w / 2.0;
    const double top = plate.y - plate.h / 2.0;
    c.RoundRect(left - 60, top - 60, plate.w + 120, plate.h + 120, 18, Solid(kDarkOak));
    c.RoundRect(left - 50, top - 50, plate.w + 100, plate.h + 100, 14,
                Vertical({40, 84, 60}, {26, 60, 42}, top - 50, top + plate.h + 50));
    c.Rect(left - 4, top - 4, plate.w + 8, plate.h + 8, Solid(kBrass));
    c.Rect(left, top, plate.w, plate.h, Vertical({20, 40, 30}, {14, 30, 22}, top, top + plate.h));
    for (const FixtureObject* piece : pieces)
    {
        const double x = piece->x - piece->w / 2.0;
        const double y = piece->y - piece->h / 2.0;
        c.Rect(x, y, piece->w, 1, Solid({70, 110, 86}));
        c.Rect(x, y, 1, piece->h, Solid({70, 110, 86}));
    }
    // The magnifier on the right, where no piece is ever scattered.
    c.Line({1150, 330}, {1210, 440}, 22, Vertical(kDarkOak, kOak, 330, 440));
    c.Ring(1120, 270, 72, 72, 12, Sphere(kBrass, 1120, 270, 72));
    c.Ellipse(1120, 270, 60, 60, Glow({220, 240, 255, 120}, 1100, 250, 90));
    WarmLight(c, 640, 120, 700, 70);
    Vignette(c, 0.6);
    return c;
}

} // namespace

// The gallery's beetle close-up as the player meets it. The fixture keeps plain frames so that
// the puzzle tests compile it anywhere; the copy written here takes the plate, its pieces and the
// table instead, at the fixture's places and sizes, and the demo compiles it over the fixture.
void BeetleCloseUp()
{
    Fixture fixture;
    if (!ReadFixture(std::string(DEMO_PUZZLE_FIXTURES) + "/beetle.txt", fixture))
    {
        gFailed = true;
        return;
    }
    const FixtureObject* plate = fixture.Find("FINAL");
    if (plate == nullptr || plate->w <= 0 || plate->h <= 0)
    {
        std::fprintf(stderr, "director_assets: the beetle has no FINAL picture\n");
        gFailed = true;
        return;
    }
    std::vector<const FixtureObject*> pieces;
    for (const FixtureObject& object : fixture.objects)
    {
        const double left = object.x - object.w / 2.0 - (plate->x - plate->w / 2.0);
        const double top = object.y - object.h / 2.0 - (plate->y - plate->h / 2.0);
        if (left < 0 || top < 0 || left + object.w > plate->w || top + object.h > plate->h)
        {
            std::fprintf(stderr, "director_assets: the beetle's %s lies outside FINAL\n",
                         object.name.c_str());
            gFailed = true;
            return;
        }
        if (&object != plate)
            pieces.push_back(&object);
    }
    // The plate laid where FINAL stands, so that each piece is the part of it under the piece.
    Canvas whole(1280, 800);
    const Canvas drawn = BeetlePlate(plate->w, plate->h);
    whole.Rect(0, 0, 1280, 800, Solid({0, 0, 0}));
    const int left = static_cast<int>(plate->x - plate->w / 2.0);
    const int top = static_cast<int>(plate->y - plate->h / 2.0);
    for (int y = 0; y < drawn.Height(); ++y)
        for (int x = 0; x < drawn.Width(); ++x)
        {
            const std::uint32_t p = drawn.Pixels()[std::size_t(y) * drawn.Width() + x];
            whole.Blend(
                left + x, top + y,
                {double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF), double(p >> 24)}, 1.0);
        }
    const Canvas table = BeetleTable(*plate, pieces);
    if (!WriteDressedFixture(fixture, gFrames + "/puzzles", "beetle", &table,
                             [&whole](const FixtureObject& object, int, Canvas& c) {
                                 CutFrom(c, whole, object.x - object.w / 2.0, object.y - object.h / 2.0);
                                 return true;
                             }))
        gFailed = true;
    // The puzzle takes every plain object of its scene for a piece and scatters it; a passive one
    // it leaves where it is. A passive arrow is never pressed itself, so it stands in the strip of
    // the bottom band above the slid-in panel (y 671 to 697 this far right), where a press and the
    // pointer reach the NAV_BACK record.
    Canvas arrow(48, 24);
    BackArrow(arrow);
    if (!AddWayBack(gFrames + "/puzzles", "beetle", arrow, 1080, 684, true))
        gFailed = true;
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: director_assets TREE FRAMES\n");
        return 2;
    }
    gTree = argv[1];
    gFrames = argv[2];
    Hall();
    Desk();
    PortraitCloseUp();
    Items();
    Library();
    Fire("fire", 160, 150);
    Fire("torch_fire", 44, 56);
    Study();
    Garden();
    Gallery();
    HiddenMark();
    TelescopeView();
    LockPlates();
    CloseUpBackdrops();
    if (!PaintBoardBackdrops(gTree))
        gFailed = true;
    ScalesCloseUp();
    BeetleCloseUp();
    if (!DressGalleryCloseUps(DEMO_PUZZLE_FIXTURES, gFrames + "/puzzles"))
        gFailed = true;
    if (!PaintCutScenes(gFrames + "/video"))
        gFailed = true;
    Credits();
    Diary();
    Panel();
    Pictures();
    Sounds();
    return gFailed ? 1 : 0;
}
