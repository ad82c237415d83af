// Synthesises the main menu's sounds and draws its link picture for the demo game.
//
//   menu_assets TREE   Sounds/BTN.ogg, Sounds/thunder_1.ogg to thunder_3.ogg and
//                      Data/MainMenu/more.png into TREE
#include "Color.h"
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: menu_assets TREE\n");
        return 2;
    }
    const std::string tree = argv[1];
    SaveBytes(MenuClick(), tree + "/Sounds/BTN.ogg");
    SaveBytes(Thunder(11, 2.5, 0.08), tree + "/Sounds/thunder_1.ogg");
    SaveBytes(Thunder(23, 3.5, 0.15), tree + "/Sounds/thunder_2.ogg");
    SaveBytes(Thunder(37, 3.0, 0.05), tree + "/Sounds/thunder_3.ogg");
    DrawMore(tree + "/Data/MainMenu/more.png");
    return gFailed ? 1 : 0;
}
