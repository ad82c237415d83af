/*
 * Provides the black screen on which the drawing tests let a scene draw, and the ways to measure
 * the result. A pixel counts as lit when its 32 bits differ from opaque black, so counts and
 * bounds show where something was drawn, while ColourNear checks what colour came out.
 */
#include "DrawFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace DrawTest
{

namespace
{

constexpr std::uint32_t kBlack = 0xFF000000;

} // namespace

::testing::AssertionResult ColourNear(std::uint32_t pixel, std::uint32_t expected, int tolerance)
{
    // Alpha is compared like the colours, and a difference equal to the tolerance still passes:
    // 0x7E against 0x80 is 2 apart.
    for (int shift = 0; shift < 32; shift += 8)
    {
        int a = static_cast<int>((pixel >> shift) & 0xFF);
        int b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "pixel 0x" << pixel << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

std::unique_ptr<Tesk::KivFile> LoadScene(const Tesk::KivFileWriter& writer, const std::string& name)
{
    auto scene = SceneTest::LoadScene(writer, name);
    // Nothing to load: the tests hand the pictures over themselves.
    scene->mImagesPending = 0;
    return scene;
}

static std::unique_ptr<Tesk::MemoryImage> MakeScreen()
{
    // MakeImage gives transparent pixels, which would all count as lit, so the screen is filled
    // with opaque black first.
    auto screen = MakeImage(kScreenWidth, kScreenHeight);
    Fill(*screen, 0, 0, kScreenWidth, kScreenHeight, kBlack);
    return screen;
}

// The image is declared before g and so exists when g takes its pointer. The flag only changes
// what g reports; the pixels still land in the image.
Canvas::Canvas(bool is3D) : image(MakeScreen()), g(image.get())
{
    g.mIs3D = is3D;
}

std::uint32_t Canvas::At(int x, int y)
{
    // No bounds check: callers must stay within the screen, and so must the rectangle given to
    // CountLit.
    return image->GetBits()[y * kScreenWidth + x];
}

int Canvas::CountLit(int x, int y, int w, int h)
{
    int count = 0;
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            count += At(column, row) != kBlack;
    return count;
}

Tesk::Rect Canvas::LitBounds()
{
    // The bounds start inside out, so the first lit pixel sets all four; right stays -1 when there
    // is none.
    int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
    for (int row = 0; row < kScreenHeight; ++row)
        for (int column = 0; column < kScreenWidth; ++column)
            if (At(column, row) != kBlack)
            {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
    if (right < 0)
        return {};
    // Right and bottom are inclusive here: lit columns 95 to 104 make a width of 10.
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace DrawTest
