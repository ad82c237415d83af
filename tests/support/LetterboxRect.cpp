/*
 * Computes where a picture lands in a window and maps window pixels back to picture pixels,
 * returning -1 where no single picture pixel answers.
 */
#include "LetterboxRect.h"

#include <cmath>

namespace TeskTest
{
namespace
{

int PicturePixel(int offset, double scale, int extent)
{
    if (offset < 0)
        return -1;
    // A small margin for the renderer's own rounding.
    const int first = static_cast<int>(std::floor((offset + 0.02) / scale));
    // At scale 1.5, offset 0 gives 0 and 0, so pixel 0; offset 1 gives 0 and 1, so -1; offset 2
    // gives 1 and 1, so pixel 1.
    const int last = static_cast<int>(std::floor((offset + 0.98) / scale));
    return first == last && first < extent ? first : -1;
}

} // namespace

int LetterboxRect::PictureX(int windowX) const
{
    return PicturePixel(windowX - left, scale, pictureWidth);
}

int LetterboxRect::PictureY(int windowY) const
{
    return PicturePixel(windowY - top, scale, pictureHeight);
}

LetterboxRect Letterbox(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight)
{
    LetterboxRect rect;
    rect.pictureWidth = pictureWidth;
    rect.pictureHeight = pictureHeight;
    const double wanted = static_cast<double>(pictureWidth) / pictureHeight;
    const double real = static_cast<double>(windowWidth) / windowHeight;
    if (std::fabs(wanted - real) < 0.0001)
    {
        rect.scale = static_cast<double>(windowWidth) / pictureWidth;
        rect.width = windowWidth;
        rect.height = windowHeight;
    }
    else if (wanted > real)
    {
        // The window is narrower in shape, so width sets the scale and bars go above and below:
        // 800 x 600 in 1280 x 1024 gives scale 1.6, height 960 and top 32.
        rect.scale = static_cast<double>(windowWidth) / pictureWidth;
        rect.width = windowWidth;
        rect.height = static_cast<int>(std::floor(pictureHeight * rect.scale));
        rect.top = (windowHeight - rect.height) / 2;
    }
    else
    {
        rect.scale = static_cast<double>(windowHeight) / pictureHeight;
        rect.height = windowHeight;
        rect.width = static_cast<int>(std::floor(pictureWidth * rect.scale));
        rect.left = (windowWidth - rect.width) / 2;
    }
    return rect;
}

} // namespace TeskTest
