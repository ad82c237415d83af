#pragma once

#include "../SceneFixtures.h"
#include "BlockFont.h"
#include "Font.h"
#include "Graphics.h"
#include "KivFile.h"
#include "KivFileWriter.h"
#include "MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DrawTest
{

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

// A scene without files or application, filled from the writer's bytes.
std::unique_ptr<Tesk::KivFile> LoadScene(const Tesk::KivFileWriter& writer, const std::string& name = "draw");

// A transparent picture.
inline std::unique_ptr<Tesk::MemoryImage> MakeImage(int width, int height)
{
    return SceneTest::MakeSheet(width, height);
}
using SceneTest::Fill;

// Each channel of pixel (0xAARRGGBB) within tolerance of expected's; blending rounds down.
::testing::AssertionResult ColourNear(std::uint32_t pixel, std::uint32_t expected, int tolerance = 2);

// A 1280 x 800 opaque black screen and a Graphics drawing into it.
struct Canvas
{
    std::unique_ptr<Tesk::MemoryImage> image;
    Tesk::Graphics g;

    explicit Canvas(bool is3D = false);
    std::uint32_t At(int x, int y);
    // Number of pixels in the rectangle that differ from opaque black.
    int CountLit(int x, int y, int w, int h);
    // Bounding box (x, y, w, h) of the pixels that differ from opaque black; all 0 for none.
    Tesk::Rect LitBounds();
};

} // namespace DrawTest
