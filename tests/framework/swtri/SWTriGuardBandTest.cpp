// Fuzzed triangles through the strip entry: nothing is ever written outside the clip rectangle,
// and a mesh of triangles covers every pixel of the clip exactly once.

#include "SWTriDrawStrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace Tesk;

namespace
{

// Both tests place their clips so that the right and bottom edges stop at this size at the latest,
// which keeps every pixel inside a clip inside the buffer too.
constexpr int kWidth = 96;
constexpr int kHeight = 64;

// Two draws in three stay within half an extent of the surface, for 96 between -48 and 144. The
// others go to the four special cases, where edge rules and number limits are tested.
float RandomCoordinate(std::mt19937& rng, int extent)
{
    std::uniform_real_distribution<float> near(-0.5f * extent, 1.5f * extent);
    switch (rng() % 12)
    {
    case 0:
        return std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng);
    case 1:
        // The exponent runs from 0 to 37. 10^37 is still a finite float, so this nears the limit
        // of the type without becoming infinite.
        return (rng() % 2 ? 1.0f : -1.0f) * std::pow(10.0f, static_cast<float>(rng() % 38));
    case 2:
        return static_cast<float>(rng() % (extent + 1)); // on a pixel or clip edge
    case 3:
        return static_cast<float>(rng() % (extent + 1)) - 0.5f;
    default:
        return near(rng);
    }
}

TriVertex RandomGuardVertex(std::mt19937& rng)
{
    TriVertex v{};
    v.x = RandomCoordinate(rng, kWidth);
    v.y = RandomCoordinate(rng, kHeight);
    v.u = std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng);
    v.v = std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng);
    v.color = static_cast<std::uint32_t>(rng());
    // A NaN compares false with everything, so a range check written the wrong way round would let
    // it through. Each of the two overwrites hits about one vertex in fifty.
    if (rng() % 50 == 0)
        v.x = std::numeric_limits<float>::quiet_NaN();
    if (rng() % 50 == 0)
        v.u = std::numeric_limits<float>::infinity();
    return v;
}

TEST(SWTriGuardBand, NothingIsWrittenOutsideTheClip)
{
    std::mt19937 rng(20261214);
    std::vector<std::uint32_t> texels(7 * 5);
    for (auto& t : texels)
        t = static_cast<std::uint32_t>(rng());
    // The last three values are width, texel count and height and must agree with the 7 * 5
    // vector. The 6 and 4 in 16.16 are one less than width and height.
    const SWTriTextureInfo texture{texels.data(), 14, 6 << 16, 4 << 16, 7, 35, 5};
    const int formats[4] = {0x8888, 0x888, 0x565, 0x555};

    for (int round = 0; round < 3000; ++round)
    {
        const int format = formats[round % 4];
        const int bytes = format == 0x565 || format == 0x555 ? 2 : 4;
        // Adds zero to two spare pixels per row, so for 4-byte formats the pitch is 384, 388 or
        // 392 and an offset computed from the width alone goes wrong.
        const int pitch = kWidth * bytes + bytes * static_cast<int>(rng() % 3);
        std::vector<unsigned char> pixels(static_cast<std::size_t>(pitch) * kHeight + 16);
        for (auto& b : pixels)
            b = static_cast<unsigned char>(rng());
        // The copy is taken after the random fill. With noise as background, a stray write of one
        // fixed colour almost surely changes some byte.
        const std::vector<unsigned char> before = pixels;

        SWTriStripParams params;
        const int cx = static_cast<int>(rng() % 40);
        const int cy = static_cast<int>(rng() % 30);
        // The + 1 lets the size be zero, so empty clips occur, and also lets the clip end exactly
        // on the surface edge: at cx 39 the width is 0 to 57.
        params.clip = Rect(cx, cy, static_cast<int>(rng() % (kWidth - cx + 1)),
                           static_cast<int>(rng() % (kHeight - cy + 1)));
        const int color[4] = {static_cast<int>(rng() % 256), static_cast<int>(rng() % 256),
                              static_cast<int>(rng() % 256), static_cast<int>(rng() % 256)};
        params.texture = rng() % 4 ? &texture : nullptr;
        // Without a texture the && stops before its rng() call, so the numbers drawn after it
        // depend on the earlier choices.
        params.blended = params.texture != nullptr && rng() % 2;
        params.modulated = rng() % 2;
        params.bilinear = rng() % 2;
        params.vertexColors = rng() % 2;
        params.color = color;
        params.destBits = pixels.data();
        params.destPitch = pitch;
        params.destFormat = format;

        TriVertex strip[6];
        const int count = 3 + static_cast<int>(rng() % 4);
        for (int i = 0; i < count; ++i)
            strip[i] = RandomGuardVertex(rng);
        if (rng() % 4 == 0)
        {
            // A sliver: the third vertex a hair off the line through the first two.
            strip[2].x = strip[0].x + (strip[1].x - strip[0].x) * 0.37f + 1e-3f;
            strip[2].y = strip[0].y + (strip[1].y - strip[0].y) * 0.37f;
        }
        if (rng() % 3 == 0)
        {
            // A flat sliver across a row line and through the clip's right or bottom edge: its
            // long edges are far steeper than the fixed-point slopes hold.
            const float right = static_cast<float>(params.clip.mX + params.clip.mWidth);
            const float row =
                static_cast<float>(params.clip.mY + static_cast<int>(rng() % (params.clip.mHeight + 1)));
            // The vertices lie 1e-5 to 3e-3 above or below the row line. At the extreme an edge
            // runs 60 pixels sideways over a height of 2e-5, a slope of 3,000,000, while signed
            // 16.16 ends just below 32768.
            std::uniform_real_distribution<float> hair(1e-5f, 3e-3f);
            std::uniform_real_distribution<float> reach(0.0f, 30.0f);
            strip[0] = {right - reach(rng), row - hair(rng), 0.5f, 0.5f, 0xFFFFFFFFu};
            strip[1] = {right + reach(rng), row + hair(rng), 0.5f, 0.5f, 0xFFFFFFFFu};
            strip[2] = {right - reach(rng), row + hair(rng), 0.5f, 0.5f, 0xFFFFFFFFu};
            if (rng() % 2)
                for (int i = 0; i < 3; ++i)
                    std::swap(strip[i].x, strip[i].y);
        }
        SWTriDrawStripToBits(strip, count, params);

        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                // Left and top belong to the clip, right and bottom do not. With a width or height
                // of zero no pixel is inside, so the whole surface must stay as it was.
                const bool inside = x >= params.clip.mX && x < params.clip.mX + params.clip.mWidth &&
                                    y >= params.clip.mY && y < params.clip.mY + params.clip.mHeight;
                if (inside)
                    continue;
                for (int b = 0; b < bytes; ++b)
                {
                    const std::size_t at = static_cast<std::size_t>(y) * pitch + x * bytes + b;
                    ASSERT_EQ(pixels[at], before[at]) << "round " << round << " pixel " << x << "," << y;
                }
            }
        // Checks what follows the last visible pixel: the spare bytes of the last row and the 16
        // after it. With 4-byte pixels and a pitch of 392 that is bytes 25080 to 25103.
        for (std::size_t at = static_cast<std::size_t>(kHeight - 1) * pitch + kWidth * bytes;
             at < pixels.size(); ++at)
            ASSERT_EQ(pixels[at], before[at]) << "round " << round << " past the last row";
    }
}

// Draws every triangle of a jittered grid that reaches beyond the clip, each alone, and counts
// the pixels each one writes.
std::vector<int> MeshCoverage(std::mt19937& rng, const Rect& clip, float jitter, float cell)
{
    // The grid starts at -20 and its last column lies beyond 116, so even a jitter of 12 leaves it
    // past the surface. A cell of 40 gives 5 columns, at -20, 20, 60, 100 and 140.
    const int cols = static_cast<int>((kWidth + 40) / cell) + 2;
    const int rows = static_cast<int>((kHeight + 40) / cell) + 2;
    std::vector<TriVertex> grid;
    std::uniform_real_distribution<float> offset(-jitter, jitter);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid.push_back({-20 + c * cell + offset(rng), -20 + r * cell + offset(rng), 0, 0, 0xFFFF0000u});
    std::vector<int> counts(kWidth * kHeight, 0);
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    const int color[4] = {255, 255, 255, 255};
    SWTriStripParams params;
    params.vertexColors = true;
    params.color = color;
    params.clip = clip;
    params.destBits = pixels.data();
    params.destPitch = kWidth * 4;
    params.destFormat = 0x8888;
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c)
        {
            const TriVertex& a = grid[r * cols + c];
            const TriVertex& b = grid[r * cols + c + 1];
            const TriVertex& d = grid[(r + 1) * cols + c];
            const TriVertex& e = grid[(r + 1) * cols + c + 1];
            // Both halves share the diagonal from b to d, and each outer edge is shared with a
            // neighbouring cell. A pixel centre on such an edge must go to just one of the two
            // triangles.
            const TriVertex halves[2][3] = {{a, b, d}, {b, e, d}};
            for (const auto& tri : halves)
            {
                // Clearing before each triangle is what makes the count work: a nonzero pixel can
                // then only come from this triangle, and the vertex colour is opaque red, so a
                // drawn pixel is not zero.
                std::fill(pixels.begin(), pixels.end(), 0u);
                SWTriDrawStripToBits(tri, 3, params);
                for (std::size_t i = 0; i < pixels.size(); ++i)
                    counts[i] += pixels[i] != 0;
            }
        }
    return counts;
}

TEST(SWTriGuardBand, MeshCoversTheClipExactlyOnceLastColumnAndRowIncluded)
{
    std::mt19937 rng(77);
    const float cells[] = {3.7f, 9.0f, 17.3f, 40.0f};
    for (int round = 0; round < 24; ++round)
    {
        const int cx = static_cast<int>(rng() % 20);
        const int cy = static_cast<int>(rng() % 20);
        // Here the size starts at 1, so the clip holds at least one pixel, and its far edges can
        // still reach the last column and row of the surface.
        const Rect clip(cx, cy, 1 + static_cast<int>(rng() % (kWidth - cx)),
                        1 + static_cast<int>(rng() % (kHeight - cy)));
        const float cell = cells[round % 4];
        const std::vector<int> counts = MeshCoverage(rng, clip, cell * 0.3f, cell);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const bool inside =
                    x >= clip.mX && x < clip.mX + clip.mWidth && y >= clip.mY && y < clip.mY + clip.mHeight;
                // A count of 0 inside means a gap between triangles and 2 means an overlap.
                // Outside the clip any count above 0 is a stray write.
                ASSERT_EQ(counts[y * kWidth + x], inside ? 1 : 0)
                    << "round " << round << " pixel " << x << "," << y << " clip " << clip.mX << ","
                    << clip.mY << " " << clip.mWidth << "x" << clip.mHeight;
            }
    }
}

} // namespace
