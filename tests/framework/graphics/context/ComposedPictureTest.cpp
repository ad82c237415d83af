#include "Graphics.h"
#include "ImageHelpers.h"
#include "MemoryImage.h"
#include "Point.h"
#include "Transform.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using Tesk::Color;
using Tesk::Graphics;
using Tesk::MemoryImage;
using Tesk::Point;
using Tesk::Rect;
using namespace TeskTest;

namespace
{

constexpr int kWidth = 128;
constexpr int kHeight = 96;

bool WritePng(const std::string& path, const std::vector<std::uint32_t>& argb, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t p = argb[static_cast<std::size_t>(y) * width + x];
            row[x * 4 + 0] = static_cast<png_byte>(p >> 16);
            row[x * 4 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 4 + 2] = static_cast<png_byte>(p);
            row[x * 4 + 3] = static_cast<png_byte>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool ReadPng(const std::string& path, std::vector<std::uint32_t>& argb, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA; // bytes B, G, R, A: one little-endian ARGB word
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    argb.assign(static_cast<std::size_t>(width) * height, 0);
    return png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr) != 0;
}

// A small picture through every kind of Graphics drawing.
std::vector<std::uint32_t> ComposePicture()
{
    auto canvas = MakeFilled(kWidth, kHeight, 0xFF202830);
    auto sprite = MakeImage(16, 12, [](int x, int y) {
        const bool edge = x == 0 || y == 0 || x == 15 || y == 11;
        const std::uint32_t a = edge ? 0x80 : 0xFF;
        return a << 24 | static_cast<std::uint32_t>(x * 16) << 16 | static_cast<std::uint32_t>(y * 20) << 8 |
               0x60;
    });
    auto frame = MakeImage(9, 9, [](int x, int y) {
        const bool border = x < 3 || y < 3 || x > 5 || y > 5;
        return border ? 0xFFE0C040u : ((x + y) % 2 ? 0xFF305070u : 0xFF407090u);
    });

    Graphics g(canvas.get());
    g.SetColor(Color(60, 70, 90));
    g.FillRect(0, 0, kWidth, 20);
    g.SetColor(Color(250, 250, 250, 140));
    g.DrawRect(2, 2, 40, 14);
    g.SetColor(Color(255, 80, 40));
    g.DrawLine(0, 95, 127, 30);
    g.DrawLineAA(0, 60, 60, 95);

    g.SetColor(Color(90, 200, 120, 200));
    const Point star[] = {{10, 24}, {16, 38}, {30, 40}, {18, 46}, {22, 60},
                          {10, 50}, {-2, 60}, {2, 46},  {-8, 40}, {6, 38}};
    g.PushState();
    g.Translate(12, 0);
    g.FillPolygon(star, 10, false);
    g.TranslateF(26.5f, 3.25f);
    g.SetColor(Color(240, 220, 60));
    g.FillPolygonAA(star, 10, false);
    g.PopState();

    g.DrawImage(sprite.get(), 70, 4);
    g.DrawImageF(sprite.get(), 88.5f, 4.25f);
    g.DrawImageMirror(sprite.get(), 106, 4, true);
    g.DrawImageRotated(sprite.get(), 72, 26, 0.6);
    g.SetTintImages(true);
    g.SetColor(Color(255, 160, 160, 220));
    g.DrawImageRotatedF(sprite.get(), 96.0f, 24.0f, -2.2, 4.0f, 3.0f);
    g.SetTintImages(false);
    g.DrawImageStretched(sprite.get(), 60, 50, 37, 21);
    g.SetFastStretch(true);
    g.DrawImageStretched(sprite.get(), 100, 48, 25, 30);
    g.SetFastStretch(false);
    g.DrawImageStretched(sprite.get(), Rect(100, 80, 9, 7), Rect(2, 2, 12, 8));
    g.DrawNineSlice(Rect(30, 66, 26, 27), frame.get());

    Tesk::Transform2D m;
    m.Scale(1.5f, 0.8f);
    m.RotateRad(0.4f);
    g.SetLinearFilter(true);
    g.DrawImageMatrix(sprite.get(), m, 114.0f, 70.0f);
    return Pixels(*canvas);
}

} // namespace

TEST(ComposedPicture, MatchesTheStoredPicture)
{
    const std::vector<std::uint32_t> picture = ComposePicture();
    std::filesystem::create_directories(TESK_TEST_OUTPUT_DIR);
    const std::string actualPath = std::string(TESK_TEST_OUTPUT_DIR) + "/graphics_context_composed.png";
    ASSERT_TRUE(WritePng(actualPath, picture, kWidth, kHeight));

    const std::string storedPath = std::string(TESK_TEST_DATA_DIR) + "/graphics_context_composed.png";
    if (!std::filesystem::exists(storedPath))
    {
        ASSERT_TRUE(WritePng(storedPath, picture, kWidth, kHeight));
        FAIL() << "created " << storedPath << "; inspect it before checking it in";
    }
    std::vector<std::uint32_t> stored;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPng(storedPath, stored, width, height));
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    int differing = 0;
    for (std::size_t i = 0; i < picture.size(); ++i)
        if (picture[i] != stored[i] && ++differing <= 5)
            ADD_FAILURE() << "pixel " << i % kWidth << "," << i / kWidth << ": " << std::hex << picture[i]
                          << " stored " << stored[i];
    EXPECT_EQ(differing, 0) << "see " << actualPath;
}

TEST(ComposedPicture, DrawingIsRepeatable)
{
    EXPECT_EQ(ComposePicture(), ComposePicture());
}
