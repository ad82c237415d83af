// Synthesises the main menu's sounds and draws its pictures for the demo game.
//
//   menu_assets TREE FRAMES   Sounds/BTN.ogg, Sounds/thunder_1.ogg to thunder_3.ogg and
//                             Data/MainMenu/more.png into TREE; the pictures the menu's scene is
//                             made of (the night over the manor, the buttons' three looks) into
//                             FRAMES, beside its description, with the new-player, players and
//                             difficulty dialogs dressed in the menu's look
#include "Canvas.h"
#include "Color.h"
#include "DialogDress.h"
#include "Graphics.h"
#include "ImageLib.h"
#include "MemoryImage.h"
#include "SoundTestFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr int kRate = 22050;
bool gFailed = false;

void SaveBytes(const std::string& bytes, const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file)
    {
        std::fprintf(stderr, "menu_assets: cannot write %s\n", path.c_str());
        gFailed = true;
    }
}

// A soft, low click: a decaying 600 Hz tone with a touch of its octave.
std::string MenuClick()
{
    std::vector<float> samples;
    for (int i = 0; i < kRate / 10; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        samples.push_back(
            static_cast<float>(0.45 * std::exp(-i / 500.0) *
                               (std::sin(2 * M_PI * 600 * t) + 0.3 * std::sin(2 * M_PI * 1200 * t))));
    }
    return SoundTest::EncodeOgg(1, kRate, samples);
}

// A rumble: noise through a low-pass filter that opens with the crack and dies away.
std::string Thunder(unsigned seed, double seconds, double crack)
{
    std::vector<float> samples;
    double low = 0;
    double lower = 0;
    std::uint32_t state = seed;
    const int count = static_cast<int>(seconds * kRate);
    for (int i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / (1u << 24) * 2 - 1;
        const double t = static_cast<double>(i) / kRate;
        const double cut = 0.02 + 0.2 * std::exp(-t / crack);
        low += cut * (noise - low);
        lower += 0.05 * (low - lower);
        const double envelope = std::min(1.0, t / 0.03) * std::exp(-t / (seconds / 3));
        samples.push_back(
            static_cast<float>(std::clamp(2.5 * envelope * (low * 0.6 + lower * 1.6), -1.0, 1.0)));
    }
    return SoundTest::EncodeOgg(1, kRate, samples);
}

// The link picture: a small framed window on the night.
void DrawMore(const std::string& path)
{
    Tesk::MemoryImage image;
    image.Create(56, 56);
    Tesk::Graphics g(&image);
    g.SetColor(Tesk::Color(200, 170, 110));
    g.FillRect(0, 0, 56, 56);
    g.SetColor(Tesk::Color(20, 28, 60));
    g.FillRect(4, 4, 48, 48);
    g.SetColor(Tesk::Color(240, 200, 120));
    g.FillRect(16, 16, 24, 24);
    g.SetColor(Tesk::Color(200, 170, 110));
    g.FillRect(27, 4, 2, 48);
    g.FillRect(4, 27, 48, 2);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto* bits = new std::uint32_t[56 * 56];
    std::copy(image.GetBits(), image.GetBits() + 56 * 56, bits);
    Tesk::ImageLib::Image out(56, 56, bits);
    if (!Tesk::ImageLib::WritePNG(path, &out))
    {
        std::fprintf(stderr, "menu_assets: cannot write %s\n", path.c_str());
        gFailed = true;
    }
}

using namespace DirectorArt;

void SaveFrame(const Canvas& canvas, const std::string& path)
{
    if (!SavePng(canvas, path))
    {
        std::fprintf(stderr, "menu_assets: cannot write %s\n", path.c_str());
        gFailed = true;
    }
}

// A rolling line of hills: the height above `base` at x.
double HillLine(double x, double base, double swell, double phase)
{
    return base - swell * (0.6 * std::sin(x * 0.0041 + phase) + 0.4 * std::sin(x * 0.011 + phase * 2.3));
}

// The front screen's night: the sky with its stars and clouds, the moon, two lines of hills and
// the manor with its lit windows on the nearer one. The buttons stand over the right third, so
// the picture keeps its weight on the left.
void PaintNight(const std::string& path)
{
    Canvas c(1280, 800);
    const Rgba top{10, 14, 38};
    const Rgba horizon{44, 52, 96};
    c.Rect(0, 0, 1280, 800, [&](double x, double y) {
        Rgba sky = Lerp(top, horizon, y / 640);
        if (y < 520 && Noise(int(x), int(y), 5) > 0.9975)
            return Lerp(sky, Rgba{230, 230, 255}, 0.4 + 0.6 * Noise(int(x), int(y), 9));
        return sky;
    });
    // The moon with its halo, a few seas on its face.
    const double mx = 700, my = 130, mr = 40;
    c.Ellipse(mx, my, 170, 170, Glow({150, 160, 210, 70}, mx, my, 170));
    c.Ellipse(mx, my, mr, mr, Sphere({226, 222, 200}, mx, my, mr));
    c.Ellipse(mx - 12, my - 6, 11, 9, Solid({150, 150, 140, 70}));
    c.Ellipse(mx + 14, my + 12, 8, 7, Solid({150, 150, 140, 60}));
    c.Ellipse(mx + 4, my - 18, 6, 5, Solid({150, 150, 140, 50}));
    // Clouds: long soft bands drifting over the sky, one across the moon.
    const struct
    {
        double x, y, rx, ry, alpha;
    } clouds[] = {{180, 90, 260, 34, 90},  {560, 200, 300, 26, 80}, {760, 150, 150, 18, 110},
                  {1040, 70, 280, 30, 70}, {330, 260, 220, 22, 60}, {980, 300, 260, 24, 55}};
    for (const auto& cloud : clouds)
        for (int puff = 0; puff < 5; ++puff)
        {
            const double px = cloud.x + (puff - 2) * cloud.rx * 0.35;
            const double py = cloud.y + std::sin(puff * 1.7) * cloud.ry * 0.3;
            const double rx = cloud.rx * 0.45;
            const double ry = cloud.ry;
            const double alpha = cloud.alpha;
            // Thinning to nothing at the puff's rim, so that puffs overlap without edges.
            c.Ellipse(px, py, rx, ry, [=](double x, double y) {
                const double d = std::min(1.0, std::hypot((x - px) / rx, (y - py) / ry));
                return Rgba{78, 86, 128, alpha * (1 - d * d) * (1 - d * d)};
            });
        }
    // The far hills, blue with distance.
    c.Fill(
        0, 480, 1280, 800, [](double x, double y) { return y > HillLine(x, 610, 40, 0.8); },
        Vertical({34, 42, 74}, {24, 30, 52}, 560, 700));
    // The manor (its foot hidden by the near hill, drawn after it): a long house with a steep roof and
    // chimneys, a tower with a pointed cap.
    const Rgba wall{12, 14, 24};
    c.Rect(230, 430, 380, 320, Solid(wall));
    c.Polygon({{214, 432}, {420, 330}, {626, 432}}, Solid(wall));
    c.Rect(500, 338, 22, 60, Solid(wall));
    c.Rect(290, 352, 20, 50, Solid(wall));
    c.Rect(236, 300, 92, 150, Solid(wall));
    c.Polygon({{226, 302}, {282, 210}, {338, 302}}, Solid(wall));
    c.Line({282, 212}, {282, 188}, 3, Solid(wall));
    // Lit windows, each with a warm halo and a cross of glazing bars.
    const Rgba lamp{246, 204, 122};
    const struct
    {
        double x, y, w, h;
    } windows[] = {
        {270, 340, 22, 32}, {346, 500, 26, 36}, {426, 500, 26, 36}, {506, 560, 26, 36}, {420, 392, 18, 24}};
    for (const auto& w : windows)
    {
        const double cx = w.x + w.w / 2, cy = w.y + w.h / 2;
        c.Ellipse(cx, cy, w.w * 2.2, w.h * 1.6, Glow({246, 190, 100, 70}, cx, cy, w.w * 2.2));
        c.Rect(w.x, w.y, w.w, w.h, Vertical(lamp, Shade(lamp, 0.8), w.y, w.y + w.h));
        c.Rect(cx - 1, w.y, 2, w.h, Solid({40, 30, 24}));
        c.Rect(w.x, cy - 1, w.w, 2, Solid({40, 30, 24}));
    }
    // The near hill the manor stands on, and mist along its foot.
    c.Fill(
        0, 560, 1280, 800, [](double x, double y) { return y > HillLine(x, 690, 26, 2.1); },
        Vertical({18, 22, 36}, {10, 12, 20}, 650, 800));

    c.Rect(0, 620, 1280, 120, [](double x, double y) {
        const double t = 1 - std::fabs(y - 680) / 60;
        return Rgba{90, 100, 140, 40 * t * (0.7 + 0.3 * std::sin(x * 0.01))};
    });
    SaveFrame(c, path);
}

// A menu button: a rounded plate with a brass rim; its lit and pressed looks change the plate.
void PaintButton(const std::string& path, const Rgba& upper, const Rgba& lower, const Rgba& rim)
{
    Canvas c(300, 60);
    c.RoundRect(0, 0, 300, 60, 12, Solid(rim));
    c.RoundRect(2, 2, 296, 56, 10, Vertical(upper, lower, 2, 58));
    c.RoundRect(6, 5, 288, 22, 8, Vertical({255, 255, 255, 34}, {255, 255, 255, 0}, 5, 27));
    SaveFrame(c, path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: menu_assets TREE FRAMES\n");
        return 2;
    }
    const std::string tree = argv[1];
    const std::string frames = argv[2];
    PaintNight(frames + "/menu_night.png");
    PaintButton(frames + "/menu_button.png", {72, 58, 100}, {42, 34, 62}, {150, 124, 84});
    PaintButton(frames + "/menu_button_lit.png", {112, 92, 150}, {70, 56, 104}, {222, 188, 112});
    PaintButton(frames + "/menu_button_down.png", {34, 28, 50}, {46, 38, 66}, {120, 98, 66});
    SaveBytes(MenuClick(), tree + "/Sounds/BTN.ogg");
    SaveBytes(Thunder(11, 2.5, 0.08), tree + "/Sounds/thunder_1.ogg");
    SaveBytes(Thunder(23, 3.5, 0.15), tree + "/Sounds/thunder_2.ogg");
    SaveBytes(Thunder(37, 3.0, 0.05), tree + "/Sounds/thunder_3.ogg");
    DrawMore(tree + "/Data/MainMenu/more.png");
    for (const char* dialog : {"NewGame", "Profile", "Difficulty"})
        if (!DirectorArt::DressDialog(DIALOG_SCENES, frames, dialog))
            gFailed = true;
    return gFailed ? 1 : 0;
}
