// Draws the pictures and synthesises the sounds of the demo game's shell: title splashes, the
// final splash, the small effect pictures and the fire effects' flame strip, the studio logo,
// the cursor frames, the button click, the menu tune and the game's music, ambience and rain.
//
//   shell_assets TREE FRAMES   pictures and sounds into TREE (Data/, Sounds/, music/), cursor
//                              frames and the message box dressed in the main menu's look into
//                              FRAMES (beside the scene descriptions)
#include "Color.h"
#include "DialogDress.h"
#include "Graphics.h"
#include "ImageLib.h"
#include "MemoryImage.h"
#include "Point.h"
#include "Scenery.h"
#include "SoundTestFiles.h"
#include "StartCards.h"
#include "SysFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using Tesk::Color;
using Tesk::Graphics;
using Tesk::MemoryImage;
using Tesk::Point;

bool gFailed = false;

void Save(MemoryImage& image, const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int count = image.GetWidth() * image.GetHeight();
    auto* bits = new std::uint32_t[static_cast<std::size_t>(count)];
    std::copy(image.GetBits(), image.GetBits() + count, bits);
    Tesk::ImageLib::Image out(image.GetWidth(), image.GetHeight(), bits);
    if (!Tesk::ImageLib::WritePNG(path, &out))
    {
        std::fprintf(stderr, "shell_assets: cannot write %s\n", path.c_str());
        gFailed = true;
    }
}

void SaveBytes(const std::string& bytes, const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file)
    {
        std::fprintf(stderr, "shell_assets: cannot write %s\n", path.c_str());
        gFailed = true;
    }
}

int Mix(int a, int b, double t)
{
    return static_cast<int>(a + (b - a) * t);
}

// Text centred on x with its baseline at y, over a soft dark shadow so that it reads on the sky.
void DrawTitleText(Graphics& g, Tesk::SysFont& font, const std::string& text, int x, int y,
                   const Color& colour)
{
    g.SetFont(&font);
    const int left = x - font.GetStringWidth(text) / 2;
    for (int dy = -2; dy <= 3; ++dy)
        for (int dx = -2; dx <= 3; ++dx)
        {
            g.SetColor(Color(0, 0, 0, 40));
            g.DrawString(text, left + dx, y + dy);
        }
    g.SetColor(colour);
    g.DrawString(text, left, y);
}

// A night (or dusk) sky with stars over hills, the moon and the lit manor on the near hill, the
// game's name and the card's line under it: the title splashes.
void DrawSplash(MemoryImage& image, const Color& top, const Color& bottom, const Color& moon, bool final,
                const char* line)
{
    Graphics g(&image);
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    for (int y = 0; y < h; ++y)
    {
        double t = static_cast<double>(y) / h;
        g.SetColor(Color(Mix(top.mRed, bottom.mRed, t), Mix(top.mGreen, bottom.mGreen, t),
                         Mix(top.mBlue, bottom.mBlue, t)));
        g.FillRect(0, y, w, 1);
    }
    // Stars, fewer towards the horizon; a fixed sequence so that every build draws the same sky.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < (final ? 60 : 260); ++i)
    {
        const int x = static_cast<int>(next() % static_cast<std::uint32_t>(w));
        const int y = static_cast<int>(next() % static_cast<std::uint32_t>(h * 55 / 100));
        const int bright = 120 + static_cast<int>(next() % 136) * (h - y) / h;
        g.SetColor(Color(255, 255, 240, std::min(255, bright)));
        g.FillRect(x, y, 1 + static_cast<int>(next() % 5 == 0), 1);
    }
    // The moon high in the right-hand sky, its halo clear of the title in the middle.
    const int moonX = w * 5 / 6;
    const int moonY = h / 6;
    const int radius = h / 12;
    for (int ring = 16; ring >= 1; --ring)
    {
        std::vector<Point> halo;
        const int r = radius + ring * radius / 12;
        for (int i = 0; i < 64; ++i)
            halo.emplace_back(moonX + static_cast<int>(r * std::cos(i * M_PI / 32)),
                              moonY + static_cast<int>(r * std::sin(i * M_PI / 32)));
        g.SetColor(Color(moon.mRed, moon.mGreen, moon.mBlue, 4));
        g.FillPolygonAA(halo.data(), static_cast<int>(halo.size()), true);
    }
    std::vector<Point> disc;
    for (int i = 0; i < 128; ++i)
        disc.emplace_back(moonX + static_cast<int>(std::lround(radius * std::cos(i * M_PI / 64))),
                          moonY + static_cast<int>(std::lround(radius * std::sin(i * M_PI / 64))));
    g.SetColor(moon);
    g.FillPolygonAA(disc.data(), static_cast<int>(disc.size()), true);
    // Two ranges of hills.
    for (int range = 0; range < 2; ++range)
    {
        std::vector<Point> hills;
        hills.emplace_back(0, h);
        for (int x = 0; x <= w; x += w / 32)
        {
            double wave = std::sin(x * (range == 0 ? 0.006 : 0.011) + range) * h / (range == 0 ? 12 : 18);
            hills.emplace_back(x, h * (range == 0 ? 62 : 74) / 100 + static_cast<int>(wave));
        }
        hills.emplace_back(w, h);
        g.SetColor(range == 0 ? Color(24, 30, 48) : Color(12, 16, 26));
        g.FillPolygonAA(hills.data(), static_cast<int>(hills.size()), false);
    }
    // The manor on the near hill: a hall with a pitched roof, a tower with a spire, lit windows.
    const int baseX = w / 12;
    const int baseY = h * 80 / 100;
    const int unit = w / 64;
    g.SetColor(Color(8, 10, 16));
    g.FillRect(baseX, baseY - 9 * unit, 14 * unit, 9 * unit + 1);
    const Point roof[] = {{baseX - unit, baseY - 9 * unit},
                          {baseX + 7 * unit, baseY - 14 * unit},
                          {baseX + 15 * unit, baseY - 9 * unit}};
    g.FillPolygonAA(roof, 3, false);
    g.FillRect(baseX + 10 * unit, baseY - 16 * unit, 3 * unit, 7 * unit);
    const Point spire[] = {{baseX + 9 * unit + unit / 2, baseY - 16 * unit},
                           {baseX + 11 * unit + unit / 2, baseY - 20 * unit},
                           {baseX + 13 * unit + unit / 2, baseY - 16 * unit}};
    g.FillPolygonAA(spire, 3, false);
    g.SetColor(Color(250, 210, 120));
    for (int i = 0; i < 4; ++i)
    {
        g.FillRect(baseX + unit + i * 3 * unit, baseY - 7 * unit, unit, 2 * unit);
        g.FillRect(baseX + unit + i * 3 * unit, baseY - 3 * unit, unit, 2 * unit);
    }
    g.FillRect(baseX + 11 * unit, baseY - 14 * unit, unit, unit + unit / 2);
    Tesk::SysFont title("DejaVu Serif", h / 9, true);
    Tesk::SysFont subtitle("DejaVu Serif", h / 32);
    DrawTitleText(g, title, "Velmoor", w / 2, h * 36 / 100, Color(240, 228, 196));
    DrawTitleText(g, subtitle, line, w / 2, h * 44 / 100, Color(214, 196, 160));
}

void DrawDisc(MemoryImage& image, const Color& colour)
{
    Graphics g(&image);
    const int size = image.GetWidth();
    std::vector<Point> disc;
    for (int i = 0; i < 32; ++i)
        disc.emplace_back(size / 2 + static_cast<int>((size / 2 - 1) * std::cos(i * M_PI / 16)),
                          size / 2 + static_cast<int>((size / 2 - 1) * std::sin(i * M_PI / 16)));
    g.SetColor(colour);
    g.FillPolygonAA(disc.data(), static_cast<int>(disc.size()), true);
}

void DrawPolygon(MemoryImage& image, const std::vector<Point>& outline, const Color& fill, const Color& edge)
{
    Graphics g(&image);
    g.SetColor(edge);
    g.FillPolygonAA(outline.data(), static_cast<int>(outline.size()), false);
    // The fill, one pixel inside the edge towards the shape's centre.
    int cx = 0;
    int cy = 0;
    for (const Point& p : outline)
    {
        cx += p.mX;
        cy += p.mY;
    }
    cx /= static_cast<int>(outline.size());
    cy /= static_cast<int>(outline.size());
    std::vector<Point> inner;
    for (const Point& p : outline)
        inner.emplace_back(p.mX + (p.mX < cx   ? 1
                                   : p.mX > cx ? -1
                                               : 0),
                           p.mY + (p.mY < cy   ? 1
                                   : p.mY > cy ? -1
                                               : 0));
    g.SetColor(fill);
    g.FillPolygonAA(inner.data(), static_cast<int>(inner.size()), false);
}

MemoryImage Blank(int width, int height)
{
    MemoryImage image;
    image.Create(width, height);
    std::fill(image.GetBits(), image.GetBits() + width * height, 0u);
    image.NotifyBitsChanged();
    return image;
}

// The studio's mark for the credits, on no ground of its own: a brass medallion holding a key,
// and the studio's name in brass over a fine rule.
MemoryImage DrawStudioLogo()
{
    using namespace DirectorArt;
    constexpr int kWidth = 300;
    constexpr int kHeight = 96;
    Canvas mark(kWidth, kHeight);
    const double cx = 48, cy = 48, r = 44;
    mark.Ellipse(cx + 2, cy + 3, r, r, Solid({0, 0, 0, 90}));
    mark.Ellipse(cx, cy, r, r, Sphere(kBrass, cx - 12, cy - 12, r));
    mark.Ellipse(cx, cy, r - 6, r - 6, Vertical({70, 50, 96}, {34, 26, 50}, cy - r, cy + r));
    mark.Ring(cx, cy, r - 10, r - 10, 1.5, Solid(Shade(kBrass, 0.8)));
    // The key, bow up: a ring, the shaft and two bits.
    mark.Ring(cx, cy - 16, 11, 11, 5, Sphere(kBrass, cx - 4, cy - 20, 14));
    mark.Line({cx, cy - 5}, {cx, cy + 28}, 6, Vertical(Shade(kBrass, 1.3), Shade(kBrass, 0.7), cy, cy + 28));
    mark.Rect(cx + 2, cy + 14, 10, 5, Solid(Shade(kBrass, 0.9)));
    mark.Rect(cx + 2, cy + 23, 14, 5, Solid(Shade(kBrass, 0.9)));
    mark.Rect(108, 68, 184, 2, Horizontal(Shade(kBrass, 1.1), {206, 164, 84, 0}, 108, 292));
    mark.Ellipse(108, 69, 3, 3, Solid(kBrass));
    MemoryImage logo = Blank(kWidth, kHeight);
    std::copy(mark.Pixels().begin(), mark.Pixels().end(), logo.GetBits());
    logo.NotifyBitsChanged();
    Graphics g(&logo);
    Tesk::SysFont name("DejaVu Serif", 46, true);
    g.SetFont(&name);
    g.SetColor(Color(0, 0, 0, 120));
    g.DrawString("Tesk", 114, 60);
    g.SetColor(Color(232, 196, 120));
    g.DrawString("Tesk", 112, 58);
    return logo;
}

// The fire effects' picture: one flame in 33 frames of 60 x 120 side by side. The effect shows the
// frames from the last to the first as time goes on, so frame 32 - n holds step n of the flicker;
// every motion is a whole number of turns over the 33 steps, so the loop has no seam.
MemoryImage DrawFlameStrip()
{
    constexpr int kFrames = 33;
    constexpr int kWidth = 60;
    constexpr int kHeight = 120;
    MemoryImage strip = Blank(kFrames * kWidth, kHeight);
    std::uint32_t* bits = strip.GetBits();
    for (int step = 0; step < kFrames; ++step)
    {
        const double phase = 2 * M_PI * step / kFrames;
        const int left = (kFrames - 1 - step) * kWidth;
        const double tip = 0.86 + 0.06 * std::sin(phase) + 0.03 * std::sin(3 * phase + 1);
        for (int y = 0; y < kHeight; ++y)
        {
            // u: 0 at the flame's root, 1 at its tip.
            const double u = ((kHeight - 0.5 - y) / kHeight - 0.06) / (tip - 0.06);
            if (u <= 0 || u >= 1)
                continue;
            const double body = u < 0.25 ? std::sqrt(u / 0.25) : std::pow((1 - u) / 0.75, 1.3);
            const double halfWidth = 20 * body * (1 + 0.08 * std::sin(2 * phase + 6 * u));
            const double centre =
                kWidth / 2.0 + u * u * 7 * std::sin(phase + 4 * u) + 1.5 * u * std::sin(2 * phase + 2);
            for (int x = 0; x < kWidth; ++x)
            {
                const double d = std::abs(x + 0.5 - centre) / std::max(halfWidth, 0.01);
                if (d >= 1)
                    continue;
                // Hot and pale in the core low down, red towards the edges and the tip.
                const double heat = std::clamp((1 - d * d) * (1.1 - 0.7 * u), 0.0, 1.0);
                const int r = Mix(200, 255, std::min(1.0, heat * 2.5));
                const int g = Mix(40, 245, heat * heat);
                const int b = Mix(10, 200, std::pow(heat, 4));
                const double alpha =
                    std::min(1.0, (1 - d) * 3) * std::min(1.0, (1 - u) * 4) * std::min(1.0, u * 8);
                const auto a = static_cast<std::uint32_t>(alpha * 255 + 0.5);
                bits[y * kFrames * kWidth + left + x] = a << 24 | static_cast<std::uint32_t>(r) << 16 |
                                                        static_cast<std::uint32_t>(g) << 8 |
                                                        static_cast<std::uint32_t>(b);
            }
        }
    }
    strip.NotifyBitsChanged();
    return strip;
}

void DrawCursors(const std::string& frames)
{
    const Color white(255, 255, 255);
    const Color black(0, 0, 0);
    MemoryImage arrow = Blank(24, 28);
    DrawPolygon(arrow, {{0, 0}, {0, 22}, {6, 17}, {10, 26}, {14, 24}, {10, 16}, {17, 16}}, white, black);
    Save(arrow, frames + "/cursor.png");
    MemoryImage hand = Blank(20, 28);
    DrawPolygon(hand, {{6, 0}, {10, 0}, {10, 10}, {19, 12}, {19, 27}, {3, 27}, {0, 15}, {6, 14}}, white,
                black);
    Save(hand, frames + "/hand.png");
    MemoryImage down = Blank(24, 28);
    DrawPolygon(down, {{8, 0}, {16, 0}, {16, 14}, {23, 14}, {12, 27}, {1, 14}, {8, 14}}, white, black);
    Save(down, frames + "/down.png");
    MemoryImage magnify = Blank(28, 28);
    DrawDisc(magnify, Color(0, 0, 0));
    Graphics g(&magnify);
    g.SetColor(Color(170, 210, 255, 200));
    g.FillRect(6, 6, 16, 16);
    Save(magnify, frames + "/magnify.png");
}

// A short click: a decaying 1.2 kHz tone.
std::string ButtonClick()
{
    const int rate = 22050;
    std::vector<float> samples;
    for (int i = 0; i < rate / 12; ++i)
        samples.push_back(
            static_cast<float>(0.5 * std::exp(-i / 300.0) * std::sin(2 * M_PI * 1200 * i / rate)));
    return SoundTest::EncodeOgg(1, rate, samples);
}

// Eight seconds of a slow minor arpeggio over a low drone.
std::string MenuTune()
{
    const int rate = 22050;
    const double notes[] = {220.0, 261.63, 329.63, 392.0, 329.63, 261.63, 246.94, 293.66};
    const int noteFrames = rate;
    std::vector<float> samples;
    for (int n = 0; n < 8; ++n)
        for (int i = 0; i < noteFrames; ++i)
        {
            double t = static_cast<double>(n * noteFrames + i) / rate;
            double envelope = std::min(1.0, i / 800.0) * std::exp(-static_cast<double>(i) / noteFrames * 2.5);
            double note = 0.25 * envelope * std::sin(2 * M_PI * notes[n] * i / rate);
            double drone = 0.08 * std::sin(2 * M_PI * 110 * t);
            samples.push_back(static_cast<float>(note + drone));
        }
    return SoundTest::EncodeOgg(1, rate, samples);
}

// A slow tune of the given notes (one every two seconds, each with a soft attack and a long fall)
// over a low drone, played through `rounds` times, a fifth lower every other round: the in-game music.
std::string SlowTune(const std::vector<double>& notes, double drone, int rounds)
{
    const int rate = 22050;
    std::vector<float> samples;
    for (std::size_t k = 0; k < notes.size() * static_cast<std::size_t>(rounds); ++k)
        for (int i = 0; i < rate * 2; ++i)
        {
            const std::size_t n = k % notes.size();
            const double pitch = (k / notes.size()) % 2 == 1 ? 2.0 / 3.0 : 1.0;
            const double t = static_cast<double>(k * 2 * rate + i) / rate;
            const double envelope =
                std::min(1.0, i / 1500.0) * std::exp(-static_cast<double>(i) / rate * 1.6);
            const double note = 0.18 * envelope *
                                (std::sin(2 * M_PI * notes[n] * pitch * i / rate) +
                                 0.3 * std::sin(4 * M_PI * notes[n] * pitch * i / rate));
            const double pad =
                0.06 * std::sin(2 * M_PI * drone * t) * (0.8 + 0.2 * std::sin(2 * M_PI * t / 8));
            samples.push_back(static_cast<float>(note + pad));
        }
    return SoundTest::EncodeOgg(1, rate, samples);
}

// Noise from a fixed sequence, so that every build makes the same sounds.
class NoiseSource
{
public:
    double Next()
    {
        mState = mState * 1664525u + 1013904223u;
        return static_cast<double>(mState >> 8) / static_cast<double>(1u << 24) * 2 - 1;
    }

private:
    std::uint32_t mState = 2024;
};

// Makes a loop of noise seamless: its last quarter second is faded into its start.
void CloseLoop(std::vector<float>& samples, int rate)
{
    const int fade = rate / 4;
    for (int i = 0; i < fade; ++i)
    {
        const double t = static_cast<double>(i) / fade;
        const std::size_t tail =
            samples.size() - static_cast<std::size_t>(fade) + static_cast<std::size_t>(i);
        samples[static_cast<std::size_t>(i)] =
            static_cast<float>(samples[static_cast<std::size_t>(i)] * t + samples[tail] * (1 - t));
    }
    samples.resize(samples.size() - static_cast<std::size_t>(fade));
}

// Rain: soft filtered noise with drops pattering in it, more of them with a larger density.
std::string Rain(double density)
{
    const int rate = 22050;
    NoiseSource noise;
    std::vector<float> samples;
    double low = 0;
    double drop = 0;
    for (int i = 0; i < rate * 4; ++i)
    {
        low += (noise.Next() - low) * 0.25;
        if (noise.Next() > 1 - 0.0015 * density)
            drop = 0.5 * (0.5 + 0.5 * noise.Next());
        drop *= 0.985;
        samples.push_back(static_cast<float>(0.35 * low + drop * noise.Next()));
    }
    CloseLoop(samples, rate);
    return SoundTest::EncodeOgg(1, rate, samples);
}

// The house at night: a low wind round the walls, rising and falling, for `seconds`.
std::string Ambience(int seconds)
{
    const int rate = 22050;
    NoiseSource noise;
    std::vector<float> samples;
    double low = 0;
    for (int i = 0; i < rate * seconds; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        low += (noise.Next() - low) * 0.02;
        const double swell = 0.5 + 0.5 * std::sin(2 * M_PI * t / 3);
        samples.push_back(static_cast<float>(low * (0.6 + 0.8 * swell) + 0.03 * std::sin(2 * M_PI * 55 * t)));
    }
    CloseLoop(samples, rate);
    return SoundTest::EncodeOgg(1, rate, samples);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: shell_assets TREE FRAMES\n");
        return 2;
    }
    const std::string tree = argv[1];
    const std::string images = tree + "/Data/images";
    const Color nightTop(10, 14, 40);
    const Color nightBottom(70, 60, 110);
    const Color duskTop(60, 40, 80);
    const Color duskBottom(230, 150, 90);
    for (const StartCard& card : kStartCards)
    {
        const bool final = std::string(card.picture) == kFinalStartCard;
        for (const auto& [suffix, width, height] : {std::tuple{"", 1024, 768}, std::tuple{"1280", 1280, 800}})
        {
            MemoryImage image = Blank(width, height);
            if (final)
                DrawSplash(image, duskTop, duskBottom, Color(255, 230, 170), true, card.line);
            else
                DrawSplash(image, nightTop, nightBottom, Color(240, 236, 210), false, card.line);
            Save(image, images + "/" + card.picture + suffix + ".png");
        }
    }
    const std::tuple<const char*, Color> small[] = {
        {"fireworks", Color(255, 200, 80)}, {"leaf", Color(90, 160, 60)}, {"arrow", Color(230, 230, 230)}};
    for (const auto& [name, colour] : small)
    {
        MemoryImage image = Blank(32, 32);
        DrawDisc(image, colour);
        Save(image, images + "/" + name + ".png");
    }
    MemoryImage flame = DrawFlameStrip();
    Save(flame, images + "/flame.png");
    MemoryImage logo = DrawStudioLogo();
    Save(logo, images + "/quenrow.png");
    DrawCursors(argv[2]);
    SaveBytes(ButtonClick(), tree + "/Sounds/BUTTON.ogg");
    SaveBytes(MenuTune(), tree + "/music/menu.ogg");
    // In the game: a tune and the house's ambience indoors, a few minutes each (songs are decoded as
    // they play), and the garden's rain (its rain type 1).
    SaveBytes(SlowTune({196.0, 233.08, 293.66, 261.63, 233.08, 220.0, 174.61, 196.0}, 98, 12),
              tree + "/music/track_0.ogg");
    SaveBytes(Ambience(180), tree + "/music/amb_0.ogg");
    SaveBytes(Rain(2), tree + "/music/rain1.ogg");
    if (!DirectorArt::DressDialog(DIALOG_SCENES, argv[2], "MessageBox"))
        gFailed = true;
    return gFailed ? 1 : 0;
}
