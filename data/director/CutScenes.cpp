#include "CutScenes.h"

#include "Graphics.h"
#include "MemoryImage.h"
#include "Scenery.h"
#include "SysFont.h"

#include <cmath>

namespace DirectorArt
{

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// A fixed offset in [-0.5, 0.5) a pixel: a gradient rounded with it shows no bands.
Rgba Dithered(const Rgba& c, double x, double y)
{
    const double d = Noise(int(x), int(y), 29) - 0.5;
    return {c.r + d, c.g + d, c.b + d, c.a};
}

// Paints every pixel of a box of whole pixels: for the skies and grounds that fill the picture,
// whose edges need no smoothing.
void Wash(Canvas& c, int x0, int y0, int x1, int y1, const Paint& paint)
{
    for (int y = std::max(0, y0); y < std::min(c.Height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(c.Width(), x1); ++x)
            c.Blend(x, y, paint(x + 0.5, y + 0.5), 1);
}

// A closed outline of cubic curves: the first point, then for each curve its two handles and its
// end.
std::vector<Pt> Curves(const std::vector<Pt>& p)
{
    std::vector<Pt> out{p[0]};
    for (std::size_t i = 1; i + 2 < p.size(); i += 3)
        for (int k = 1; k <= 10; ++k)
        {
            const double t = k / 10.0, u = 1 - t;
            const Pt &a = p[i - 1], &b = p[i], &c = p[i + 1], &d = p[i + 2];
            out.push_back({u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                           u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
        }
    return out;
}

// A gradient sky with soft streaks of cloud lit from below and, high up, a few stars: painted in
// one pass and dithered, so the gradient shows no bands.
Canvas Sky(const Rgba& top, const Rgba& horizon, const Rgba& cloud, double stars)
{
    Canvas c(kWidth, kHeight);
    Wash(c, 0, 0, kWidth, kHeight, [&](double x, double y) {
        Rgba sky = Lerp(top, horizon, y / 600);
        if (y < 320 && Noise(int(x), int(y), 3) > 1 - stars)
            sky = Lerp(sky, kMoon, 0.8 * (1 - y / 320));
        for (int band = 0; band < 6; ++band)
        {
            const double cx = 120 + 220.0 * band + 80 * std::sin(band * 2.3);
            const double cy = 120 + 60.0 * (band % 3) + 10 * std::sin(x * 0.006 + band);
            const double rx = 200 + 40.0 * (band % 2), ry = 18 + 6.0 * (band % 3);
            const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
            if (d >= 1)
                continue;
            // Lit on the underside, thinning into wisps along its length.
            const double wisp = 0.75 + 0.25 * std::sin(x * 0.03 + band * 1.7);
            const double lit = std::clamp((y - cy) / ry * 0.5 + 0.6, 0.3, 1.0);
            sky = Lerp(sky, Shade(cloud, 0.8 + 0.3 * lit), cloud.a / 255 * (1 - d * d) * wisp);
        }
        return Dithered(sky, x, y);
    });
    return c;
}

// The sun or moon with its halo, centred in a square picture: the video tool moves it between the
// sky and the land.
Canvas Orb(double radius, double halo, const Rgba& centre, const Rgba& rim, const Rgba& glow, bool moon)
{
    const int size = static_cast<int>(2 * halo);
    const double o = halo;
    Canvas c(size, size);
    Wash(c, 0, 0, size, size, [=](double x, double y) {
        const double t = std::clamp((std::hypot(x - o, y - o) - radius) / (halo - radius), 0.0, 1.0);
        const double a = glow.a * (1 - t) * (1 - t);
        return Rgba{glow.r, glow.g, glow.b, std::max(0.0, a + Noise(int(x), int(y), 41) - 0.5)};
    });
    c.Ellipse(o, o, radius, radius, [=](double x, double y) {
        const double d = std::hypot(x - o, y - o) / radius;
        Rgba face = Lerp(centre, rim, d * d);
        if (moon)
        {
            // Grey seas on the moon's face.
            const double sea =
                0.5 + 0.5 * std::sin(x * 0.09 + std::sin(y * 0.07) * 2) * std::sin(y * 0.08 + 1);
            face = Shade(face, 1 - 0.1 * sea * (1 - d));
        }
        return face;
    });
    return c;
}

// A rolling line of hills: its top at x.
double Hill(double x, double base, double swell, double phase)
{
    return base - swell * (0.6 * std::sin(x * 0.0045 + phase) + 0.4 * std::sin(x * 0.0115 + phase * 2.1));
}

// Land below a line of hills down to the foot of the picture: only the band the hilltops cross
// needs its edge smoothed.
void Hills(Canvas& c, double base, double swell, double phase, const Paint& paint)
{
    const int below = static_cast<int>(std::ceil(base + swell));
    c.Fill(
        0, base - swell, c.Width(), below,
        [=](double x, double y) { return y > Hill(x, base, swell, phase); }, paint);
    Wash(c, 0, below, c.Width(), c.Height(), paint);
}

// The manor on its hill at dusk: the long hall with its steep roof and chimneys, the tower with
// its spire, lit windows with their glazing bars, the door lamp and the trees beside it.
Canvas IntroLand()
{
    Canvas c(kWidth, kHeight);
    Hills(c, 580, 28, 0.7, [](double x, double y) {
        return Dithered(Lerp({92, 66, 98}, {60, 46, 76}, (y - 500) / 160), x, y);
    });
    Hills(c, 636, 20, 2.2, [](double x, double y) {
        return Dithered(Lerp({60, 50, 70}, {40, 34, 50}, (y - 580) / 140), x, y);
    });
    const Rgba wall{26, 22, 34};
    const Rgba roof{18, 16, 26};
    c.Rect(140, 428, 400, 260, Vertical(Shade(wall, 1.3), wall, 428, 688));
    // Courses of stone, faintly.
    for (double y = 444; y < 688; y += 16)
        c.Rect(140, y, 400, 1.5, Solid({16, 14, 22, 120}));
    c.Polygon({{116, 432}, {340, 300}, {564, 432}}, Vertical(Shade(roof, 1.4), roof, 300, 432));
    for (double x : {220.0, 460.0})
    {
        c.Rect(x, 300, 28, 88, Solid(roof));
        c.Rect(x - 4, 296, 36, 8, Solid(Shade(roof, 1.3)));
    }
    c.Rect(400, 260, 100, 428, Vertical(Shade(wall, 1.2), wall, 260, 688));
    c.Polygon({{388, 264}, {450, 140}, {512, 264}}, Vertical(Shade(roof, 1.5), roof, 140, 264));
    c.Line({450, 144}, {450, 112}, 4, Solid(roof));
    c.Line({440, 120}, {460, 120}, 3, Solid(roof));
    const Rgba lamp{250, 206, 124};
    const struct
    {
        double x, y, w, h;
    } windows[] = {{176, 472, 32, 48}, {248, 472, 32, 48}, {320, 472, 32, 48}, {176, 568, 32, 48},
                   {248, 568, 32, 48}, {428, 320, 28, 44}, {428, 420, 28, 44}, {428, 524, 28, 44}};
    for (const auto& w : windows)
    {
        const double cx = w.x + w.w / 2, cy = w.y + w.h / 2;
        c.Ellipse(cx, cy, w.w * 1.8, w.h * 1.3, Glow({250, 190, 100, 70}, cx, cy, w.w * 1.8));
        c.Rect(w.x - 3, w.y - 3, w.w + 6, w.h + 6, Solid({40, 34, 48}));
        c.Rect(w.x, w.y, w.w, w.h, Vertical(lamp, Shade(lamp, 0.75), w.y, w.y + w.h));
        c.Rect(cx - 1.5, w.y, 3, w.h, Solid(wall));
        c.Rect(w.x, cy - 1.5, w.w, 3, Solid(wall));
    }
    c.RoundRect(300, 600, 52, 88, 24, Solid({90, 60, 40}));
    c.Ellipse(326, 592, 32, 32, Glow({255, 210, 130, 180}, 326, 592, 32));
    // Poplars beside the house and a tree in front on the right.
    for (double x : {80.0, 600.0})
        c.Ellipse(x, 540, 28, 120, Sphere({30, 40, 36}, x - 8, 500, 80));
    c.Polygon({{1020, 780}, {1030, 640}, {1010, 600}, {1040, 620}, {1060, 590}, {1052, 650}, {1060, 780}},
              Solid({24, 20, 18}));
    for (int k = 0; k < 40; ++k)
    {
        const double a = k * 2.4, d = 110 * std::sqrt(Noise(k, 1, 23));
        const double x = 1040 + d * std::cos(a) * 1.2, y = 580 + d * std::sin(a) * 0.8;
        const double r = 34 + 16 * Noise(k, 2, 23);
        c.Ellipse(x, y, r, r * 0.85, Sphere({28, 38, 34}, x - r * 0.3, y - r * 0.4, r));
    }
    // The near ground and a path up to the door.
    Hills(c, 724, 16, 4.1, [](double x, double y) {
        return Dithered(Lerp({34, 40, 34}, {18, 22, 20}, (y - 680) / 120), x, y);
    });
    c.Polygon({{300, 688}, {352, 688}, {520, 800}, {360, 800}},
              Vertical({70, 60, 56}, {56, 48, 46}, 688, 800));
    return c;
}

// The gardener: a tall old man in a broad hat and a long oilskin cloak, facing right, his right arm
// raised to hold the cloak out over the lady beside him.
void Gardener(Canvas& c)
{
    const Rgba cloak{52, 58, 80};
    const Rgba lit = Shade(cloak, 1.45);
    auto cloth = [=](double y0, double y1) {
        return [=](double x, double y) {
            // Folds fall from the shoulders; the dawn behind him lights the top.
            const double fold = 0.88 + 0.12 * std::sin(x * 0.11 + std::sin(y * 0.02) * 2);
            return Shade(Lerp(lit, cloak, (y - y0) / (y1 - y0)), fold);
        };
    };
    // The cloak's far side, held out over the lady by his raised arm: she stands in front of it.
    c.Polygon(Curves({{636, 446},
                      {690, 400},
                      {740, 388},
                      {770, 396},
                      {812, 420},
                      {830, 500},
                      {826, 600},
                      {790, 590},
                      {740, 570},
                      {700, 560}}),
              cloth(396, 600));
    // Boots.
    for (double x : {566.0, 612.0})
        c.Polygon(Curves({{x, 688},
                          {x, 706},
                          {x + 2, 722},
                          {x + 10, 724},
                          {x + 24, 726},
                          {x + 40, 726},
                          {x + 40, 716},
                          {x + 38, 706},
                          {x + 28, 700},
                          {x + 26, 688}}),
                  Vertical({58, 44, 36}, {30, 22, 18}, 688, 726));
    // The cloak's near side, from the shoulders to a hem wet with rain.
    c.Polygon(Curves({{568, 440},
                      {546, 520},
                      {526, 620},
                      {518, 704},
                      {560, 712},
                      {610, 706},
                      {664, 712},
                      {668, 620},
                      {660, 520},
                      {636, 446}}),
              cloth(430, 712));
    // The fold lines and a wet sheen down the hem.
    for (double x : {560.0, 598.0, 632.0})
        c.Line({x, 480}, {x - 14 + (x - 598) * 0.3, 700}, 2.5, Solid({30, 34, 50, 150}));
    c.Polygon(
        Curves(
            {{522, 690}, {560, 700}, {610, 694}, {664, 700}, {664, 710}, {610, 704}, {560, 710}, {522, 700}}),
        Solid({130, 140, 170, 90}));
    // The collar turned up round his neck.
    c.Polygon(Curves({{572, 424}, {590, 446}, {622, 448}, {640, 426}, {640, 444}, {620, 460}, {574, 452}}),
              Solid(Shade(cloak, 1.2)));
    // His face in three-quarter view, turned to the lady: weathered skin, a grey beard.
    const Rgba skin{206, 160, 124};
    c.Polygon(Curves({{584, 376},
                      {580, 396},
                      {586, 414},
                      {604, 424},
                      {618, 426},
                      {626, 412},
                      {628, 402},
                      {632, 398},
                      {636, 394},
                      {630, 388},
                      {626, 374}}),
              Sphere(skin, 616, 392, 30));
    c.Polygon(Curves({{590, 402},
                      {594, 424},
                      {606, 440},
                      {620, 434},
                      {630, 426},
                      {628, 414},
                      {622, 414},
                      {610, 416},
                      {600, 410},
                      {590, 402}}),
              Vertical({196, 192, 186}, {150, 146, 142}, 402, 440));
    c.Ellipse(620, 388, 2.5, 2, Solid({40, 30, 26}));
    c.Line({614, 382}, {624, 380}, 2, Solid({150, 140, 130}));
    c.Ellipse(590, 394, 5, 8, Solid(Shade(skin, 0.85)));
    // The broad hat, its brim dipping at the sides, and its band.
    const Rgba felt{44, 36, 30};
    c.Polygon(Curves({{548, 380},
                      {570, 366},
                      {600, 362},
                      {630, 364},
                      {656, 366},
                      {672, 372},
                      {680, 380},
                      {650, 378},
                      {620, 374},
                      {590, 374},
                      {570, 378},
                      {548, 380}}),
              Vertical(Shade(felt, 1.5), felt, 362, 382));
    c.Polygon(Curves({{576, 368}, {574, 344}, {584, 330}, {604, 328}, {624, 328}, {634, 344}, {630, 366}}),
              Vertical(Shade(felt, 1.6), felt, 328, 368));
    c.Rect(575, 356, 57, 7, Solid({90, 60, 40}));
    // The raised arm in its sleeve, a crease under it, and the hand gripping the cloak's edge.
    const Rgba sleeve = Shade(cloak, 1.25);
    c.Polygon(Curves({{624, 452},
                      {656, 418},
                      {700, 398},
                      {742, 386},
                      {748, 400},
                      {750, 406},
                      {744, 408},
                      {704, 420},
                      {670, 442},
                      {644, 476}}),
              Vertical(Shade(sleeve, 1.3), sleeve, 386, 476));
    c.Line({648, 468}, {702, 418}, 3, Solid({28, 32, 46, 200}));
    c.Line({704, 418}, {742, 406}, 3, Solid({28, 32, 46, 200}));
    c.RoundRect(742, 380, 16, 22, 7, Solid(Shade(skin, 0.9)));
    for (int finger = 0; finger < 3; ++finger)
        c.Ellipse(760, 384 + finger * 6, 5, 3.2, Solid(Shade(skin, 1.0 - finger * 0.06)));
}

// Lady Ardith under the cloak: a young woman in a long plum dress and a pale shawl, her auburn
// hair pinned up, turned to the gardener with her hands folded.
void Lady(Canvas& c)
{
    const Rgba dress{132, 56, 82};
    c.Polygon(Curves({{712, 540},
                      {700, 600},
                      {686, 670},
                      {676, 722},
                      {716, 730},
                      {770, 730},
                      {806, 720},
                      {796, 660},
                      {780, 600},
                      {756, 540}}),
              [=](double x, double y) {
                  const double fold = 0.85 + 0.15 * std::sin(x * 0.16 + (y - 540) * 0.01);
                  return Shade(Lerp(Shade(dress, 1.25), Shade(dress, 0.75), (y - 540) / 190), fold);
              });
    c.Polygon(Curves({{710, 472},
                      {700, 500},
                      {700, 530},
                      {712, 546},
                      {730, 552},
                      {752, 552},
                      {760, 540},
                      {766, 510},
                      {762, 480},
                      {750, 466}}),
              Vertical(Shade(dress, 1.3), dress, 466, 552));
    // The shawl over her shoulders, its fringe hanging.
    const Rgba shawl{226, 210, 186};
    c.Polygon(Curves({{708, 470},
                      {700, 492},
                      {698, 520},
                      {704, 540},
                      {726, 520},
                      {746, 506},
                      {770, 500},
                      {770, 480},
                      {758, 464},
                      {740, 460}}),
              Vertical(shawl, Shade(shawl, 0.75), 460, 540));
    for (double x = 706; x < 766; x += 6)
        c.Line({x, 520 - (x - 706) * 0.32}, {x + 1, 530 - (x - 706) * 0.32}, 1.5, Solid(Shade(shawl, 0.7)));
    // Her hands folded at her waist, her sleeves' cuffs over the wrists.
    const Rgba skin{236, 200, 172};
    c.Polygon(Curves({{700, 520},
                      {698, 536},
                      {706, 548},
                      {716, 550},
                      {726, 552},
                      {740, 548},
                      {744, 540},
                      {736, 534},
                      {722, 532},
                      {712, 520}}),
              Vertical(Shade(dress, 1.2), Shade(dress, 0.9), 520, 552));
    c.Ellipse(730, 547, 9, 6, Solid(skin));
    c.Ellipse(738, 544, 6, 5, Solid(Shade(skin, 0.92)));
    c.Line({726, 545}, {734, 543}, 1, Solid(Shade(skin, 0.75)));
    // The neck and her face in profile, turned left to him.
    c.Rect(726, 444, 14, 22, Vertical(Shade(skin, 0.8), skin, 444, 466));
    c.Polygon(Curves({{748, 414},
                      {730, 408},
                      {716, 416},
                      {714, 428},
                      {710, 432},
                      {714, 436},
                      {714, 444},
                      {718, 452},
                      {728, 456},
                      {742, 452},
                      {752, 440},
                      {752, 426}}),
              Sphere(skin, 724, 426, 28));
    c.Ellipse(722, 428, 2.2, 1.6, Solid({60, 40, 36}));
    c.Line({718, 446}, {723, 447}, 1.6, Solid({170, 90, 90}));
    // Her hair, pinned up in a knot at the back with a loose curl.
    const Rgba hair{118, 52, 30};
    c.Polygon(Curves({{712, 420},
                      {716, 404},
                      {734, 398},
                      {750, 402},
                      {762, 410},
                      {766, 430},
                      {758, 448},
                      {752, 438},
                      {748, 424},
                      {736, 414},
                      {724, 414}}),
              Sphere(hair, 740, 404, 30));
    c.Ellipse(764, 412, 12, 11, Sphere(hair, 760, 408, 12));
    c.Line({760, 440}, {764, 456}, 3, Solid(Shade(hair, 0.9)));
}

// The garden gate at dawn in the rain: hedges either side, stone posts with their caps, the
// wrought-iron gate, and in front of it the gardener sheltering Lady Ardith under his cloak.
Canvas EndingGarden()
{
    Canvas c(kWidth, kHeight);
    Wash(c, 0, 600, kWidth, kHeight, [](double x, double y) {
        return Dithered(Lerp({40, 60, 44}, {20, 30, 24}, (y - 600) / 200), x, y);
    });
    c.Polygon({{500, 600}, {780, 600}, {940, 800}, {340, 800}}, [](double x, double y) {
        return Shade(Lerp({104, 94, 88}, {80, 72, 68}, (y - 600) / 200),
                     0.9 + 0.2 * Noise(int(x) / 6, int(y) / 4, 9));
    });
    // Puddles on the path catch the dawn.
    c.Ellipse(470, 760, 70, 10, Solid({200, 150, 130, 110}));
    c.Ellipse(820, 700, 50, 7, Solid({200, 150, 130, 90}));
    // Clipped hedges: a dark body under clumps of leaves, lit from the dawn above.
    const Rgba leaves{44, 88, 54};
    for (double left : {0.0, 864.0})
    {
        c.RoundRect(left, 464, 416, 180, 48, Vertical(Shade(leaves, 0.6), Shade(leaves, 0.3), 464, 644));
        for (int k = 0; k < 380; ++k)
        {
            const double x = left + 14 + 388 * Noise(k, int(left), 17);
            const double y = 476 + 150 * Noise(k, int(left) + 1, 17);
            const double r = 8 + 6 * Noise(k, int(left) + 2, 17);
            const double light = 1.1 - (y - 464) / 300;
            c.Ellipse(x, y, r, r * 0.8, Sphere(Shade(leaves, light), x - r * 0.3, y - r * 0.4, r));
        }
    }
    const Rgba stone{122, 114, 122};
    for (double x : {400.0, 840.0})
    {
        c.Rect(x, 240, 48, 380, [x, stone](double px, double y) {
            const double course = std::fmod(y - 240, 36) < 2 ? 0.8 : 1.0;
            return Shade(Lerp(Shade(stone, 1.2), Shade(stone, 0.6), (px - x) / 48), course);
        });
        c.Rect(x - 12, 224, 72, 24, Vertical(Shade(stone, 1.2), Shade(stone, 0.8), 224, 248));
        c.Ellipse(x + 24, 208, 24, 20, Sphere(stone, x + 16, 200, 24));
    }
    const Rgba iron{30, 30, 38};
    c.Rect(448, 292, 392, 16, Solid(iron));
    c.Rect(448, 580, 392, 12, Solid(iron));
    for (double x = 472; x < 840; x += 32)
    {
        c.Rect(x, 280, 8, 312, Solid(iron));
        c.Polygon({{x - 6, 284}, {x + 4, 260}, {x + 14, 284}}, Solid(iron));
    }
    c.Ring(644, 300, 80, 52, 8, Solid(iron));
    // Scrolls between the rails.
    for (double x = 488; x < 820; x += 64)
        c.Ring(x + 8, 440, 12, 16, 4, Solid(iron));
    Gardener(c);
    Lady(c);
    // Rain across the whole picture.
    for (int drop = 0; drop < 280; ++drop)
    {
        const double x = kWidth * Noise(drop, 1, 71), y = kHeight * Noise(drop, 2, 71);
        c.Line({x, y}, {x - 8, y + 32}, 1.6, Solid({200, 210, 230, 90}));
    }
    return c;
}

// The extras' video: a frozen lake under a pale winter sky, pines on the snowy banks, a cabin
// with a lit window on the far shore, and the film's title across the sky.
constexpr int kFrozenWidth = 320;
constexpr int kFrozenHeight = 200;

// A snow-laden pine: tiers of boughs, each with snow along its top.
void Pine(Canvas& c, double x, double base, double height, const Rgba& needles)
{
    c.Rect(x - height * 0.03, base - height * 0.15, height * 0.06, height * 0.15, Solid({58, 44, 40}));
    for (int tier = 0; tier < 4; ++tier)
    {
        const double top = base - height + tier * height * 0.2;
        const double bottom = top + height * 0.34;
        const double half = height * (0.12 + tier * 0.07);
        c.Polygon({{x, top}, {x + half, bottom}, {x - half, bottom}},
                  Vertical(Shade(needles, 1.2), needles, top, bottom));
        c.Polygon({{x, top},
                   {x + half * 0.55, top + (bottom - top) * 0.55},
                   {x, top + (bottom - top) * 0.4},
                   {x - half * 0.7, top + (bottom - top) * 0.7}},
                  Solid({236, 242, 250, 220}));
    }
}

// The title lettered across the sky with a soft shadow.
void Title(Canvas& c, const std::string& text, int size, int centreX, int baseline)
{
    Tesk::MemoryImage image;
    image.Create(c.Width(), c.Height());
    std::fill(image.GetBits(), image.GetBits() + c.Width() * c.Height(), 0u);
    image.NotifyBitsChanged();
    {
        Tesk::Graphics g(&image);
        Tesk::SysFont font("DejaVu Serif", size, false, true);
        g.SetFont(&font);
        const int left = centreX - font.GetStringWidth(text) / 2;
        g.SetColor(Tesk::Color(40, 60, 90, 60));
        for (int d = 1; d <= 2; ++d)
            g.DrawString(text, left + d, baseline + d);
        g.SetColor(Tesk::Color(250, 252, 255));
        g.DrawString(text, left, baseline);
    }
    const std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
        {
            const std::uint32_t p = bits[std::size_t(y) * c.Width() + x];
            if (p >> 24 != 0)
                c.Blend(
                    x, y,
                    {double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF), double(p >> 24)},
                    1);
        }
}

Canvas FrozenLake()
{
    const double w = kFrozenWidth, h = kFrozenHeight;
    Canvas c(kFrozenWidth, kFrozenHeight);
    Wash(c, 0, 0, kFrozenWidth, 112, [](double x, double y) {
        Rgba sky = Lerp({138, 160, 196}, {226, 232, 242}, y / 112);
        // A low sun behind thin cloud.
        const double glow = std::clamp(1 - std::hypot(x - 236, (y - 82) * 1.6) / 90, 0.0, 1.0);
        sky = Lerp(sky, {255, 240, 220}, glow * glow * 0.8);
        return Dithered(sky, x, y);
    });
    // The far hills, snow on their tops, and a dark line of forest along the shore.
    c.Fill(
        0, 70, w, 116,
        [](double x, double y) { return y > 96 - 14 * std::sin(x * 0.02 + 1) - 6 * std::sin(x * 0.07); },
        Vertical({196, 206, 226}, {164, 176, 200}, 78, 116));
    for (double x = 2; x < w; x += 7)
    {
        const double height = 10 + 8 * Noise(int(x), 5, 13);
        c.Polygon({{x, 112 - height}, {x + 4, 113}, {x - 4, 113}}, Solid({70, 86, 100}));
    }
    // The cabin on the far shore with its lit window and a thread of smoke.
    c.Rect(58, 98, 24, 14, Solid({92, 64, 52}));
    c.Polygon({{54, 99}, {70, 88}, {86, 99}}, Solid({236, 240, 248}));
    c.Rect(64, 102, 5, 5, Solid({255, 200, 110}));
    c.Ellipse(66.5, 104.5, 8, 7, Glow({255, 200, 110, 90}, 66.5, 104.5, 8));
    for (int k = 0; k < 8; ++k)
        c.Ellipse(78 + k * 2.5 + std::sin(k) * 2, 86 - k * 5, 3 + k * 0.6, 2.4 + k * 0.4,
                  Solid({220, 224, 232, 110 - k * 12.0}));
    // The ice: the sky mirrored, dulled, with wind-swept streaks and cracks.
    Wash(c, 0, 112, kFrozenWidth, 172, [](double x, double y) {
        Rgba ice = Lerp({196, 212, 230}, {150, 174, 200}, (y - 112) / 60);
        const double glow = std::clamp(1 - std::hypot(x - 236, (y - 118) * 3) / 90, 0.0, 1.0);
        ice = Lerp(ice, {240, 236, 226}, glow * 0.6);
        const double streak = std::sin(y * 1.9 + std::sin(x * 0.05) * 2) > 0.97 ? 0.06 : 0;
        return Dithered(Shade(ice, 1 + streak), x, y);
    });
    for (const auto& crack : {std::pair<Pt, Pt>{{40, 150}, {110, 140}},
                              {{110, 140}, {160, 146}},
                              {{110, 140}, {126, 128}},
                              {{190, 158}, {262, 150}},
                              {{226, 153}, {240, 164}}})
        c.Line(crack.first, crack.second, 0.8, Solid({110, 132, 160, 160}));
    // The near bank, deep in snow with blue shadows.
    c.Fill(
        0, 140, w, h,
        [](double x, double y) { return y > 168 - 16 * std::sin(x * 0.012 + 0.3) + 4 * std::sin(x * 0.05); },
        [](double x, double y) {
            return Dithered(Lerp({246, 248, 252}, {196, 208, 228}, (y - 150) / 50 + 0.2 * std::sin(x * 0.04)),
                            x, y);
        });
    Pine(c, 24, 188, 110, {34, 62, 54});
    Pine(c, 52, 182, 78, {40, 70, 60});
    Pine(c, 300, 176, 92, {34, 62, 54});
    Title(c, "Frozen Lake", 22, 160, 34);
    return c;
}

// A layer of falling snow as tall as PERIODS clip heights, the same in each: moved down by one
// height over the clip, it loops without a seam.
Canvas Snow(int periods, int flakes, double radius, double alpha, unsigned seed)
{
    Canvas c(kFrozenWidth, kFrozenHeight * periods);
    for (int k = 0; k < flakes; ++k)
    {
        const double x = kFrozenWidth * Noise(k, 1, seed);
        const double y = kFrozenHeight * Noise(k, 2, seed);
        const double r = radius * (0.6 + 0.6 * Noise(k, 3, seed));
        for (int p = -1; p <= periods; ++p)
            c.Ellipse(x, y + p * kFrozenHeight, r, r,
                      Glow({255, 255, 255, alpha}, x, y + p * kFrozenHeight, r));
    }
    return c;
}

} // namespace

bool PaintCutScenes(const std::string& folder)
{
    bool ok =
        SavePng(Sky({20, 24, 70}, {230, 120, 70}, {250, 160, 120, 90}, 0.0008), folder + "/intro_sky.png");
    ok = SavePng(Orb(80, 260, {255, 240, 190}, {255, 196, 110}, {255, 190, 110, 150}, false),
                 folder + "/intro_sun.png") &&
         ok;
    ok = SavePng(IntroLand(), folder + "/intro_land.png") && ok;
    ok = SavePng(Sky({40, 30, 70}, {230, 150, 110}, {250, 190, 170, 70}, 0.0005),
                 folder + "/ending_sky.png") &&
         ok;
    ok = SavePng(Orb(72, 200, {244, 240, 218}, {214, 208, 186}, {236, 232, 206, 70}, true),
                 folder + "/ending_moon.png") &&
         ok;
    ok = SavePng(EndingGarden(), folder + "/ending_garden.png") && ok;
    ok = SavePng(FrozenLake(), folder + "/frozen_lake.png") && ok;
    ok = SavePng(Snow(2, 140, 1.8, 255, 5), folder + "/frozen_snow_far.png") && ok;
    return SavePng(Snow(3, 45, 3.4, 255, 6), folder + "/frozen_snow_near.png") && ok;
}

} // namespace DirectorArt
