// The cut-scene tool's frames as the encoder takes them: smooth gradients, smooth edges and
// smooth motion.
#include "FramePainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

VideoTool::VideoDescription ParseDescription(const std::string& text)
{
    VideoTool::VideoDescription description;
    std::string error;
    EXPECT_TRUE(VideoTool::ParseVideoDescription(text, description, error)) << error;
    return description;
}

int Red(const std::vector<std::uint8_t>& rgb, int width, int x, int y)
{
    return rgb[(static_cast<std::size_t>(y) * width + x) * 3];
}

// A gradient between two neighbouring levels: rounded, a whole half of it would be one flat band;
// dithered, each row mixes the two levels in the measure of its own level.
TEST(FramePainter, AGradientIsDitheredToTheLevelOfEachRow)
{
    const VideoTool::VideoDescription description = ParseDescription("size 256 5\nbackground 10 0 0  12 0 0\n");
    VideoTool::FramePainter painter(description);
    const std::vector<std::uint8_t>& rgb = painter.Frame(0);
    for (int y = 0; y < 5; ++y)
    {
        const double level = 10 + 2.0 * y / 4;
        double sum = 0;
        for (int x = 0; x < 256; ++x)
        {
            const int red = Red(rgb, 256, x, y);
            EXPECT_LE(std::abs(red - level), 0.5) << "x " << x << " y " << y;
            sum += red;
        }
        EXPECT_NEAR(sum / 256, level, 0.12) << "row " << y;
    }
}

// A disc's edge pixel is as bright as the share of it the disc covers.
TEST(FramePainter, ADiscsEdgeIsBlendedByItsCover)
{
    const VideoTool::VideoDescription description =
        ParseDescription("size 64 64\nbackground 0 0 0  0 0 0\ndisc 200 0 0  32 32 32 32 10\n");
    VideoTool::FramePainter painter(description);
    const std::vector<std::uint8_t>& rgb = painter.Frame(0);
    EXPECT_EQ(Red(rgb, 64, 32, 32), 200);
    EXPECT_EQ(Red(rgb, 64, 41, 32), 200);
    EXPECT_EQ(Red(rgb, 64, 42, 32), 100) << "half inside";
    EXPECT_EQ(Red(rgb, 64, 43, 32), 0);
    // Off the axes too: a pixel 10.3 from the centre is a fifth covered.
    const int diagonal = Red(rgb, 64, 32 + 7, 32 + 7);
    EXPECT_GT(diagonal, 0);
    EXPECT_LT(diagonal, 200);
}

// A white picture moving two pixels over five frames is half a pixel further each frame: its
// edge pixels take the part of it they hold. The box drawn after it (at x = 3) stays over it in
// every frame.
TEST(FramePainter, APictureMovesByFractionsOfAPixelUnderTheShapesAfterIt)
{
    VideoTool::VideoDescription description =
        ParseDescription("size 8 4\nfps 5\nseconds 1\nbackground 0 0 0  0 0 0\npicture 0 0 2 0 white.png\n"
              "box 90 0 0  3 0 4 4\n");
    VideoTool::Shape& picture = description.shapes[0];
    picture.width = 2;
    picture.height = 2;
    picture.pixels.assign(4, 0xFFFFFFFFu);
    VideoTool::FramePainter painter(description);
    const struct
    {
        int frame;
        int row[5];
    } cases[] = {
        {0, {255, 255, 0, 90, 0}}, {1, {128, 255, 128, 90, 0}}, {2, {0, 255, 255, 90, 0}},
        {3, {0, 128, 255, 90, 0}}, {4, {0, 0, 255, 90, 0}},
    };
    for (const auto& c : cases)
    {
        const std::vector<std::uint8_t>& rgb = painter.Frame(c.frame);
        for (int x = 0; x < 5; ++x)
            EXPECT_NEAR(Red(rgb, 8, x, 1), c.row[x], 1) << "frame " << c.frame << " x " << x;
        EXPECT_EQ(Red(rgb, 8, 1, 3), 0) << "below the picture, frame " << c.frame;
    }
}

} // namespace
