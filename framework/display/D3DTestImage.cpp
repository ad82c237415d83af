/*
 * Holds small pictures in memory, fills them with solid areas or stripes, and counts how many
 * pixels stray too far from what was expected. Both checks use the same colour distance, so small
 * rounding differences pass.
 */
#include "D3DTestImage.h"

namespace Tesk
{

namespace
{

// A squared distance: 16 off in each of three channels gives 3 * 256 = 768 and still passes, while
// 17 off in each gives 867 and fails.
constexpr int kMaxDistance = 768;

} // namespace

int ColorDistanceSquared(std::uint32_t a, std::uint32_t b)
{
    int sum = 0;
    // Shifts 0, 8 and 16 cover blue, green and red; alpha at 24 is left out.
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

D3DTestImage::D3DTestImage(int width, int height)
{
    Resize(width, height);
}

void D3DTestImage::Resize(int width, int height)
{
    // Emptying first means the later resize sets all pixels to 0, even when the size stays the
    // same.
    mBits.clear();
    mWidth = mHeight = 0;
    if (width <= 0 || height <= 0)
        return;
    mBits.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    mWidth = width;
    mHeight = height;
}

// Nothing is clipped, so the caller must keep the area inside the picture.
void D3DTestImage::FillRect(int x, int y, int width, int height, std::uint32_t color)
{
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            mBits[static_cast<std::size_t>(row) * static_cast<std::size_t>(mWidth) +
                  static_cast<std::size_t>(column)] = color;
}

void D3DTestImage::FillStripes()
{
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            mBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) +
                  static_cast<std::size_t>(x)] = (x & 1) != 0 ? 0xFFFFFFFFu : 0xFF000000u;
}

bool D3DTestImage::CheckUniform(std::uint32_t expected, int* badCount, int width, int height) const
{
    *badCount = 0;
    bool uniform = true;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t pixel = mBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) +
                                              static_cast<std::size_t>(x)];
            if (ColorDistanceSquared(pixel, expected) > kMaxDistance)
                ++*badCount;
            // Compares with the first pixel, not with expected: a picture evenly filled with a
            // wrong colour returns true with all its pixels counted as bad.
            uniform = uniform && pixel == mBits[0];
        }
    return uniform;
}

int D3DTestImage::CountStripeErrors(int width, int height, int x, int y) const
{
    int errors = 0;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
        {
            // The stripe follows the picture's column, not the area's, so an area starting at x =
            // 5 begins with white.
            const std::uint32_t expected = (column & 1) != 0 ? 0xFFFFFFu : 0;
            const std::uint32_t pixel =
                mBits[static_cast<std::size_t>(row) * static_cast<std::size_t>(mWidth) +
                      static_cast<std::size_t>(column)];
            if (ColorDistanceSquared(pixel, expected) > kMaxDistance)
                ++errors;
        }
    return errors;
}

} // namespace Tesk
