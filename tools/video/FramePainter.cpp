/*
 * Paints video frames as packed 8-bit RGB rows: a dithered vertical gradient with boxes, discs and
 * pictures blended over it in list order. The constructor draws the background and the leading run
 * of unmoving shapes once into a still image. Each Frame call copies that image and draws the
 * remaining shapes at their position for that moment. Both go through DrawShape, which
 * interpolates the position and picks the drawing routine; these clip to the frame themselves, so
 * shapes may lie partly or wholly outside it.
 */
#include "FramePainter.h"

#include <algorithm>
#include <cmath>

namespace VideoTool
{

namespace
{

// Decides which shapes the constructor may bake into the still image. A disc or picture moves only
// if its start and end positions differ.
bool Moves(const Shape& shape)
{
    // A box's two corners are its extent, not a path.
    return (shape.disc || !shape.picture.empty()) && (shape.x0 != shape.x1 || shape.y0 != shape.y1);
}

// A fixed offset in [-0.5, 0.5) for each pixel: a gradient rounded with it shows no bands, and it
// stays still from frame to frame, so the encoder sees no flicker to spend its bits on.
float Dither(int x, int y)
{
    // The arithmetic is unsigned so that overflow wraps. The low 16 bits of the hash, divided by
    // 65536, give a value from 0 to just under 1 before the shift by half.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65536.0f - 0.5f;
}

// Needs over in 0..255 and coverage in 0..1, or the result won't fit a byte. Under 100, over 200
// and coverage 0.25 give 125.
std::uint8_t Mix(std::uint8_t under, int over, float coverage)
{
    return static_cast<std::uint8_t>(std::lround(under + (over - under) * coverage));
}

void DrawBackground(const VideoDescription& description, std::vector<std::uint8_t>& rgb)
{
    const int width = description.settings.width;
    const int height = description.settings.height;
    for (int y = 0; y < height; ++y)
    {
        // Runs from 0 on the top row to 1 on the bottom row; a single row takes the top colour
        // instead of dividing by zero.
        const float f = height > 1 ? static_cast<float>(y) / (height - 1) : 0;
        float level[3];
        for (int c = 0; c < 3; ++c)
            level[c] = description.top[c] + (description.bottom[c] - description.top[c]) * f;
        std::uint8_t* px = rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x, px += 3)
        {
            const float d = Dither(x, y);
            // The clamp matters at the dark end: level 0 with an offset of -0.5 rounds to -1,
            // which would wrap to 255.
            for (int c = 0; c < 3; ++c)
                px[c] = static_cast<std::uint8_t>(std::clamp(std::lround(level[c] + d), 0l, 255l));
        }
    }
}

void DrawBox(const Shape& shape, int width, int height, std::vector<std::uint8_t>& rgb)
{
    // Rounding both edges up makes the range half-open: a box from 1.2 to 3.5 fills columns 2 and
    // 3. Boxes that share an edge neither overlap nor leave a gap.
    const int x0 = std::max(0, static_cast<int>(std::ceil(shape.x0)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(shape.y0)));
    const int x1 = std::min(width, static_cast<int>(std::ceil(shape.x1)));
    const int y1 = std::min(height, static_cast<int>(std::ceil(shape.y1)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            std::uint8_t* px = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            px[0] = static_cast<std::uint8_t>(shape.r);
            px[1] = static_cast<std::uint8_t>(shape.g);
            px[2] = static_cast<std::uint8_t>(shape.b);
        }
}

// The edge is blended by how far the pixel lies inside it: no stair steps, and a disc that moves
// less than a pixel a frame still moves.
void DrawDisc(const Shape& shape, float cx, float cy, int width, int height, std::vector<std::uint8_t>& rgb)
{
    const float reach = shape.radius + 1;
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - reach)));
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(cx + reach)));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(cy + reach)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            // With radius 10, a pixel 9.5 or nearer to the centre is fully covered, one at 10 is
            // half covered and one at 10.5 is untouched. The search area reaches radius + 1, so no
            // edge pixel is cut off.
            const float coverage = std::clamp(shape.radius + 0.5f - std::hypot(x - cx, y - cy), 0.0f, 1.0f);
            if (coverage <= 0)
                continue;
            std::uint8_t* px = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            px[0] = Mix(px[0], shape.r, coverage);
            px[1] = Mix(px[1], shape.g, coverage);
            px[2] = Mix(px[2], shape.b, coverage);
        }
}

// A picture whose corner stands on a whole pixel is blended pixel for pixel.
void DrawPictureAligned(const Shape& shape, int left, int top, int width, int height,
                        std::vector<std::uint8_t>& rgb)
{
    // Rows and columns are clipped in frame coordinates; subtracting top and left then skips the
    // picture's hidden part when they are negative.
    for (int y = std::max(0, top); y < std::min(height, top + shape.height); ++y)
    {
        const std::uint32_t* row = shape.pixels.data() + static_cast<std::size_t>(y - top) * shape.width;
        for (int x = std::max(0, left); x < std::min(width, left + shape.width); ++x)
        {
            const std::uint32_t p = row[x - left];
            const unsigned alpha = p >> 24;
            if (alpha == 0)
                continue;
            std::uint8_t* px = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            if (alpha == 255)
            {
                px[0] = static_cast<std::uint8_t>(p >> 16);
                px[1] = static_cast<std::uint8_t>(p >> 8);
                px[2] = static_cast<std::uint8_t>(p);
                continue;
            }
            for (int c = 0; c < 3; ++c)
            {
                const unsigned source = (p >> (16 - 8 * c)) & 0xFFu;
                // Adding 127 before the division rounds to nearest. Source 200 at alpha 128 over
                // 100 gives 38427 / 255, so 150.
                px[c] = static_cast<std::uint8_t>((source * alpha + px[c] * (255 - alpha) + 127) / 255);
            }
        }
    }
}

// A picture between pixels: each pixel takes its share of the four picture pixels it overlaps,
// so the picture glides instead of jumping a whole pixel now and then.
void DrawPictureBetween(const Shape& shape, float left, float top, int width, int height,
                        std::vector<std::uint8_t>& rgb)
{
    // Floor, unlike a plain cast, keeps the fractions in 0..1 left of and above the frame: left
    // -0.25 gives baseX -1 and fx 0.75.
    const int baseX = static_cast<int>(std::floor(left));
    const int baseY = static_cast<int>(std::floor(top));
    const float fx = left - baseX;
    const float fy = top - baseY;
    // Positions outside the picture read as clear, so its border fades out by the fraction.
    auto source = [&](int i, int j) {
        return i < 0 || j < 0 || i >= shape.width || j >= shape.height
                   ? 0u
                   : shape.pixels[static_cast<std::size_t>(j) * shape.width + i];
    };
    // A shifted picture touches one more column and row than its size, hence the + 1.
    for (int y = std::max(0, baseY); y < std::min(height, baseY + shape.height + 1); ++y)
        for (int x = std::max(0, baseX); x < std::min(width, baseX + shape.width + 1); ++x)
        {
            const int i = x - baseX;
            const int j = y - baseY;
            const std::uint32_t samples[4] = {source(i, j), source(i - 1, j), source(i, j - 1),
                                              source(i - 1, j - 1)};
            // Four clear samples leave the pixel as it is.
            if (((samples[0] | samples[1] | samples[2] | samples[3]) >> 24) == 0)
                continue;
            // Same order as samples. With fx 0.25 and fy 0, a pixel takes 0.75 of picture pixel i
            // and 0.25 of its left neighbour. The weights add up to 1.
            const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            float alpha = 0;
            float colour[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k)
            {
                // Colour is summed already multiplied by alpha, so the hidden colour of clear
                // pixels can't tint the edges. That is why the final blend adds it without
                // multiplying again.
                const float a = weights[k] * static_cast<float>(samples[k] >> 24) / 255;
                alpha += a;
                for (int c = 0; c < 3; ++c)
                    colour[c] += a * static_cast<float>((samples[k] >> (16 - 8 * c)) & 0xFFu);
            }
            if (alpha <= 0)
                continue;
            std::uint8_t* px = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            for (int c = 0; c < 3; ++c)
                px[c] = static_cast<std::uint8_t>(
                    std::clamp(std::lround(colour[c] + px[c] * (1 - alpha)), 0l, 255l));
        }
}

} // namespace

int FrameCount(const VideoDescription& description)
{
    // Even a duration that rounds to zero yields one frame.
    return std::max(1, static_cast<int>(std::lround(description.seconds * description.settings.fps)));
}

FramePainter::FramePainter(const VideoDescription& description)
    : mDescription(description),
      mStill(static_cast<std::size_t>(description.settings.width) * description.settings.height * 3)
{
    DrawBackground(description, mStill);
    const std::vector<Shape>& shapes = description.shapes;
    // Stops at the first moving shape to keep the stacking order: a still shape listed after it
    // may cover it, so that one is redrawn with each frame.
    for (; mFirstMoving < shapes.size() && !Moves(shapes[mFirstMoving]); ++mFirstMoving)
        DrawShape(shapes[mFirstMoving], 0, mStill);
}

// The returned reference is to a buffer that the next call overwrites, so use or copy the pixels
// first. Frame numbers run from 0 to FrameCount - 1.
const std::vector<std::uint8_t>& FramePainter::Frame(int frame)
{
    mFrame = mStill;
    const int frames = FrameCount(mDescription);
    // The last frame lands exactly on the end position: of 75 frames, number 37 is at 0.5 and
    // number 74 at 1.
    const float t = frames > 1 ? static_cast<float>(frame) / (frames - 1) : 0;
    for (std::size_t k = mFirstMoving; k < mDescription.shapes.size(); ++k)
        DrawShape(mDescription.shapes[k], t, mFrame);
    return mFrame;
}

void FramePainter::DrawShape(const Shape& shape, float t, std::vector<std::uint8_t>& rgb) const
{
    const int width = mDescription.settings.width;
    const int height = mDescription.settings.height;
    const float x = shape.x0 + (shape.x1 - shape.x0) * t;
    const float y = shape.y0 + (shape.y1 - shape.y0) * t;
    // A picture takes precedence over the disc flag. A box ignores the interpolated position,
    // since its two corners are both needed as its extent.
    if (!shape.picture.empty())
    {
        // Whole-pixel positions take the integer path, which copies opaque pixels exactly and
        // reads one picture pixel instead of four.
        if (x == std::floor(x) && y == std::floor(y))
            DrawPictureAligned(shape, static_cast<int>(x), static_cast<int>(y), width, height, rgb);
        else
            DrawPictureBetween(shape, x, y, width, height, rgb);
    }
    else if (shape.disc)
        DrawDisc(shape, x, y, width, height, rgb);
    else
        DrawBox(shape, width, height, rgb);
}

} // namespace VideoTool
