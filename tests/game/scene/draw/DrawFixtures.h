#pragma once

#include "../SceneFixtures.h"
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

// Glyph cells are 6 x 10 (ascent 8), each but a blank filled 5 x 8 in the text colour; every line
// drawn is recorded.
class BlockFont : public Tesk::Font
{
public:
    struct Line
    {
        std::string text;
        int x;
        int y;
        Tesk::Color colour;
    };
    std::vector<Line> mLines;

    BlockFont();
    int GetStringWidth(const std::string& text) override;
    void DrawString(Tesk::Graphics* g, int x, int y, const std::string& text, const Tesk::Color& colour,
                    const Tesk::Rect& clip) override;
    Tesk::Font* Duplicate() override;
};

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
