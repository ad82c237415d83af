// Draws and synthesises what the extras window shows for the demo game.
//
//   extras_assets TREE FRAMES   Sounds/FROZEN.ogg (the video's sound), Sounds/PAPER.ogg (page
//                               turns) and Wallpapers/Velmoor_WP_<1..4>_<size>.JPG (four
//                               wallpapers, four sizes) into TREE; the options and extras windows
//                               dressed in the main menu's look into FRAMES
#include "Color.h"
#include "DialogDress.h"
#include "Graphics.h"
#include "ImageLib.h"
#include "Lettering.h"
#include "MemoryImage.h"
#include "Point.h"
#include "Scenery.h"
#include "SoundTestFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

constexpr int kRate = 22050;
bool gFailed = false;

void Report(bool written, const std::string& path)
{
    if (written)
        return;
    std::fprintf(stderr, "extras_assets: cannot write %s\n", path.c_str());
    gFailed = true;
}

void SaveBytes(const std::string& bytes, const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    Report(static_cast<bool>(file), path);
}

// A cold wind: noise through a slowly wandering low-pass filter, with a faint high chime.
std::string Wind()
{
    std::vector<float> samples;
    double low = 0;
    std::uint32_t state = 7;
    const int count = 8 * kRate;
    for (int i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / (1u << 24) * 2 - 1;
        const double t = static_cast<double>(i) / kRate;
        low += (0.01 + 0.008 * std::sin(t * 1.3)) * (noise - low);
        const double chime = 0.05 * std::sin(2 * M_PI * 1760 * t) * std::exp(-std::fmod(t, 2.0) * 3);
        samples.push_back(static_cast<float>(std::clamp(3.0 * low + chime, -1.0, 1.0)));
    }
    return SoundTest::EncodeOgg(1, kRate, samples);
}

// A page turning: a short burst of bright noise that swells and stops.
std::string Paper()
{
    std::vector<float> samples;
    double previous = 0;
    std::uint32_t state = 3;
    const int count = kRate / 4;
    for (int i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / (1u << 24) * 2 - 1;
        const double t = static_cast<double>(i) / count;
        const double bright = noise - previous;
        previous = noise;
        samples.push_back(static_cast<float>(0.4 * bright * std::sin(M_PI * t)));
    }
    return SoundTest::EncodeOgg(1, kRate, samples);
}

struct View
{
    Tesk::Color skyTop, skyBottom, far, near, feature, light;
};

// A landscape scaled to any size: sky, two hills, a building and its lit windows.
void DrawView(Tesk::MemoryImage& image, const View& view, int w, int h)
{
    image.Create(w, h);
    Tesk::Graphics g(&image);
    for (int y = 0; y < h; ++y)
    {
        const float k = static_cast<float>(y) / static_cast<float>(h);
        auto mix = [k](int a, int b) { return static_cast<int>(a + (b - a) * k); };
        g.SetColor(Tesk::Color(mix(view.skyTop.mRed, view.skyBottom.mRed),
                               mix(view.skyTop.mGreen, view.skyBottom.mGreen),
                               mix(view.skyTop.mBlue, view.skyBottom.mBlue)));
        g.FillRect(0, y, w, 1);
    }
    const Tesk::Point far[] = {
        {0, h * 7 / 10}, {w / 3, h * 11 / 20}, {w * 2 / 3, h * 13 / 20}, {w, h * 3 / 5}, {w, h}, {0, h}};
    g.SetColor(view.far);
    g.FillPolygon(far, 6, false);
    const Tesk::Point near[] = {{0, h * 17 / 20}, {w / 2, h * 3 / 4}, {w, h * 9 / 10}, {w, h}, {0, h}};
    g.SetColor(view.near);
    g.FillPolygon(near, 5, false);
    g.SetColor(view.feature);
    g.FillRect(w * 11 / 20, h * 9 / 20, w / 5, h * 3 / 10);
    g.FillRect(w * 11 / 20, h / 4, w / 20, h / 5);
    g.SetColor(view.light);
    for (int i = 0; i < 3; ++i)
        g.FillRect(w * 23 / 40 + i * w / 16, h * 21 / 40, w / 50 + 1, h / 25 + 1);
}

// Draws the view at that size and writes it as JPEG.
void SaveView(const View& view, int w, int h, const std::string& path)
{
    Tesk::MemoryImage image;
    DrawView(image, view, w, h);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto* bits = new std::uint32_t[static_cast<std::size_t>(w) * h];
    std::copy(image.GetBits(), image.GetBits() + static_cast<std::size_t>(w) * h, bits);
    Tesk::ImageLib::Image out(w, h, bits);
    Report(Tesk::ImageLib::WriteJPEG(path, &out), path);
}

// The view as a thumbnail of that size: drawn at the wallpapers' size, each pixel the mean of the
// pixels it covers, in a fine dark edge.
void PaintThumbnail(const View& view, DirectorArt::Canvas& c)
{
    constexpr int kFullWidth = 1280;
    constexpr int kFullHeight = 800;
    Tesk::MemoryImage full;
    DrawView(full, view, kFullWidth, kFullHeight);
    const std::uint32_t* bits = full.GetBits();
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int x0 = x * kFullWidth / w, x1 = std::max(x0 + 1, (x + 1) * kFullWidth / w);
            const int y0 = y * kFullHeight / h, y1 = std::max(y0 + 1, (y + 1) * kFullHeight / h);
            double sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                {
                    const std::uint32_t p = bits[static_cast<std::size_t>(sy) * kFullWidth + sx];
                    sum[0] += (p >> 16) & 0xFF;
                    sum[1] += (p >> 8) & 0xFF;
                    sum[2] += p & 0xFF;
                }
            const double n = static_cast<double>((x1 - x0) * (y1 - y0));
            c.Blend(x, y, {sum[0] / n, sum[1] / n, sum[2] / n}, 1.0);
        }
    for (const auto& [x, y, ew, eh] : {std::tuple{0, 0, w, 2}, std::tuple{0, h - 2, w, 2},
                                       std::tuple{0, 0, 2, h}, std::tuple{w - 2, 0, 2, h}})
        c.Rect(x, y, ew, eh, DirectorArt::Solid({16, 12, 24, 220}));
}

const View kViews[4] = {
    {{20, 24, 70}, {230, 120, 70}, {40, 46, 70}, {16, 20, 30}, {10, 12, 20}, {240, 200, 120}},
    {{150, 170, 200}, {225, 235, 245}, {120, 135, 160}, {200, 220, 235}, {70, 80, 100}, {255, 240, 200}},
    {{60, 110, 170}, {180, 210, 230}, {60, 110, 60}, {40, 80, 40}, {110, 80, 60}, {250, 230, 150}},
    {{10, 10, 30}, {60, 40, 90}, {30, 26, 50}, {14, 12, 24}, {6, 6, 14}, {200, 220, 255}},
};

// The extras window in the main menu's look, its wallpapers' buttons showing the wallpapers.
bool PaintExtrasPiece(const DirectorArt::FixtureObject& object, int frame, DirectorArt::Canvas& c)
{
    const std::string& name = object.name;
    if (name.size() == 3 && name.rfind("WP", 0) == 0 && name[2] >= '1' && name[2] <= '4')
    {
        PaintThumbnail(kViews[name[2] - '1'], c);
        return true;
    }
    if (name == "FROZEN")
    {
        // The tab's heading where the window draws the others' (in their font and colour), and the
        // frame round the video, 10 pixels wider on each side, in the lower part.
        DirectorArt::Lettering(c, "Video", c.Width() / 2, 0, 27, true, {245, 245, 255},
                               DirectorArt::Align::Centre);
        const double x = (c.Width() - 340) / 2.0, y = 200;
        c.RoundRect(x, y, 340, 220, 8,
                    DirectorArt::Vertical(DirectorArt::Shade(DirectorArt::kBrass, 1.3),
                                          DirectorArt::Shade(DirectorArt::kBrass, 0.5), y, y + 220));
        c.RoundRect(x + 6, y + 6, 328, 208, 4, DirectorArt::Solid({10, 10, 16}));
        return true;
    }
    return DirectorArt::PaintDialogPiece(object, frame, c);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: extras_assets TREE FRAMES\n");
        return 2;
    }
    const std::string tree = argv[1];
    SaveBytes(Wind(), tree + "/Sounds/FROZEN.ogg");
    SaveBytes(Paper(), tree + "/Sounds/PAPER.ogg");
    const int sizes[4][2] = {{800, 600}, {1024, 768}, {1280, 800}, {1280, 960}};
    for (int i = 0; i < 4; ++i)
        for (const auto& size : sizes)
            SaveView(kViews[i], size[0], size[1],
                     tree + "/Wallpapers/Velmoor_WP_" + std::to_string(i + 1) + "_" +
                         std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".JPG");
    for (const char* dialog : {"options", "options_gamma", "extra"})
        if (!DirectorArt::DressDialog(DIALOG_SCENES, argv[2], dialog, PaintExtrasPiece))
            gFailed = true;
    return gFailed ? 1 : 0;
}
