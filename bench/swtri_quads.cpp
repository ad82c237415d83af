// Fills a 1280 x 800 ARGB picture with 40 textured quads (rotated and scaled), point-sampled and
// bilinear, opaque and blended, through the software triangle rasteriser, and does the same with
// pixman's affine transformed composite (nearest and bilinear) in the same run. Mpixel/s counts
// destination pixels; the lines after the table give rasteriser / pixman.
#include "SWTriDrawStrip.h"

#include "PeerReporter.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace Tesk;

namespace
{

// Each case runs twice, once through SWTriDrawStripToBits and once through pixman, over the same
// grid of quads and the same mapping from destination to texels. The rasteriser gets that mapping
// as texture coordinates at the four corners of each quad, pixman as one matrix per quad; both are
// worked out before the timed loop. ToTexture and the matrix steps in BM_Pixman therefore describe
// one transform and must be changed together. main registers the pairs from kCases and afterwards
// finds their rates by the same names.
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
// The size must divide both 1280 and 800, so that the quads cover the picture exactly once and
// SetPixels can count the whole picture.
constexpr int kQuad = 160; // 8 x 5 quads
constexpr int kTexture = 512;
constexpr double kAngle = 0.2;
constexpr double kScale = 1.4; // texels per destination pixel

// Opaque: a colour ramp. Blended: the same with alpha from 0 to 255 in bands.
std::uint32_t Texel(int x, int y, bool blended)
{
    // Alpha climbs by 3 for each step of x + y and wraps: a sum of 85 gives 255 and a sum of 86
    // gives 258 % 256 = 2.
    const std::uint32_t a = blended ? static_cast<std::uint32_t>((x + y) * 3 % 256) : 255;
    return a << 24 | static_cast<std::uint32_t>(x & 0xFF) << 16 | static_cast<std::uint32_t>(y & 0xFF) << 8 |
           static_cast<std::uint32_t>((x ^ y) & 0xFF);
}

// Pixman's OVER operator expects colours already multiplied by alpha, while the rasteriser is
// given them unmultiplied, so each side has its own texture made from the same texels.
std::vector<std::uint32_t> MakeTexture(bool blended, bool premultiplied)
{
    std::vector<std::uint32_t> px(kTexture * kTexture);
    for (int y = 0; y < kTexture; ++y)
        for (int x = 0; x < kTexture; ++x)
        {
            std::uint32_t p = Texel(x, y, blended);
            if (premultiplied)
            {
                const std::uint32_t a = p >> 24;
                // The division truncates: a channel of 200 with alpha 90 becomes 18000 / 255 = 70.
                // With alpha 255 the channels come out unchanged.
                p = a << 24 | (((p >> 16) & 0xFF) * a / 255) << 16 | (((p >> 8) & 0xFF) * a / 255) << 8 |
                    ((p & 0xFF) * a / 255);
            }
            px[y * kTexture + x] = p;
        }
    return px;
}

// Destination (x, y) of a quad whose corner is at (qx, qy) to texels: rotate, scale, and start
// well inside the texture so that every sample is a real texel.
void ToTexture(double x, double y, double& u, double& v)
{
    const double c = std::cos(kAngle) * kScale, s = std::sin(kAngle) * kScale;
    // For corners from 0 to 160, u runs from about 55.5 at (0, 160) to 319.5 at (160, 0), and v
    // from 100 to about 364 at (160, 160), all within the 512 texels. A larger quad or scale needs
    // these bounds worked out again.
    u = 100.0 + x * c - y * s;
    v = 100.0 + x * s + y * c;
}

struct Case
{
    const char* name;
    bool bilinear;
    bool blended;
};

constexpr Case kCases[] = {
    {"nearest_opaque", false, false},
    {"nearest_blended", false, true},
    {"bilinear_opaque", true, false},
    {"bilinear_blended", true, true},
};

void SetPixels(benchmark::State& state)
{
    // The 40 quads of 160 x 160 add up to 1,024,000 pixels, the same as width times height.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWidth) * kHeight);
}

void BM_SWTri(benchmark::State& state, Case c)
{
    std::vector<std::uint32_t> texels = MakeTexture(c.blended, false);
    std::vector<std::uint32_t> dest(static_cast<std::size_t>(kWidth) * kHeight, 0xFF203040u);
    const SWTriTextureInfo texture{
        texels.data(),       7,       (kTexture - 1) << 16, (kTexture - 1) << 16, kTexture,
        kTexture * kTexture, kTexture};
    const int white[4] = {255, 255, 255, 255};
    SWTriStripParams params;
    params.texture = &texture;
    // As the entry decides: bilinear filtering always takes the blended routines.
    params.blended = c.blended || c.bilinear;
    params.bilinear = c.bilinear;
    params.color = white;
    params.clip = Rect(0, 0, kWidth, kHeight);
    // The parameters point into dest and at texture, so both must outlive the timed loop.
    params.destBits = dest.data();
    params.destPitch = kWidth * 4;
    params.destFormat = 0x8888;

    std::vector<TriVertex> quads;
    for (int qy = 0; qy < kHeight; qy += kQuad)
        for (int qx = 0; qx < kWidth; qx += kQuad)
        {
            // The corners go in zigzag order, as a triangle strip needs: the first three make one
            // triangle and the last three the other. Going round the outline instead would not
            // fill the square.
            const double corners[4][2] = {{0, 0}, {kQuad, 0}, {0, kQuad}, {kQuad, kQuad}};
            for (const auto& k : corners)
            {
                double u, v;
                ToTexture(k[0], k[1], u, v);
                // Texture coordinates are passed as fractions of the texture's size, so the texel
                // position 100 becomes 100 / 512 = 0.195.
                quads.push_back({static_cast<float>(qx + k[0]), static_cast<float>(qy + k[1]),
                                 static_cast<float>(u / kTexture), static_cast<float>(v / kTexture), 0});
            }
        }
    for (auto _ : state)
    {
        // Each group of four vertices is a strip of its own, so no triangles join neighbouring
        // quads.
        for (std::size_t i = 0; i < quads.size(); i += 4)
            SWTriDrawStripToBits(&quads[i], 4, params);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    SetPixels(state);
}

void BM_Pixman(benchmark::State& state, Case c)
{
    std::vector<std::uint32_t> texels = MakeTexture(c.blended, true);
    std::vector<std::uint32_t> dest(static_cast<std::size_t>(kWidth) * kHeight, 0xFF203040u);
    // The opaque case uses the format without alpha, so pixman takes each texel as fully opaque.
    // The image only borrows the vector's memory, and its stride is in bytes.
    pixman_image_t* src = pixman_image_create_bits(c.blended ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, kTexture,
                                                   kTexture, texels.data(), kTexture * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, dest.data(), kWidth * 4);
    pixman_image_set_filter(src, c.bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    // In bilinear_opaque pixman does a plain SRC copy while the rasteriser runs its blended
    // routines, so that ratio includes the cost of blending.
    const pixman_op_t op = c.blended ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
    std::vector<pixman_transform> transforms;
    for (int qy = 0; qy < kHeight; qy += kQuad)
        for (int qx = 0; qx < kWidth; qx += kQuad)
        {
            // Destination to texels, with the quad's corner as the origin.
            pixman_f_transform ft;
            pixman_f_transform_init_identity(&ft);
            // Each call applies its step after those before it: move the quad's corner to the
            // origin, scale, rotate, then shift by 100. For the quad at (160, 0), destination
            // (170, 0) becomes (10, 0) and ends at about (113.7, 102.8), as ToTexture gives for
            // (10, 0).
            pixman_f_transform_translate(&ft, nullptr, -qx, -qy);
            pixman_f_transform_scale(&ft, nullptr, kScale, kScale);
            pixman_f_transform_rotate(&ft, nullptr, std::cos(kAngle), std::sin(kAngle));
            pixman_f_transform_translate(&ft, nullptr, 100.0, 100.0);
            pixman_transform t;
            pixman_transform_from_pixman_f_transform(&t, &ft);
            transforms.push_back(t);
        }
    for (auto _ : state)
    {
        std::size_t i = 0;
        for (int qy = 0; qy < kHeight; qy += kQuad)
            for (int qx = 0; qx < kWidth; qx += kQuad)
            {
                // The matrices are taken in the order they were stored, so these loops must walk
                // the quads exactly as the ones above do.
                pixman_image_set_transform(src, &transforms[i++]);
                // The source position is the destination position, qx and qy, because the matrix
                // itself subtracts the corner.
                pixman_image_composite32(op, src, nullptr, dst, qx, qy, 0, 0, qx, qy, kQuad, kQuad);
            }
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    SetPixels(state);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

} // namespace

int main(int argc, char** argv)
{
    for (const Case& c : kCases)
    {
        // Both benchmarks of a case are registered next to each other, and before the run starts,
        // since only registered benchmarks are run.
        benchmark::RegisterBenchmark((std::string("SWTri/") + c.name).c_str(), BM_SWTri, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Pixman/") + c.name).c_str(), BM_Pixman, c)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Case& c : kCases)
    {
        const double ours = reporter.Find(std::string("SWTri/") + c.name).bestRate;
        const double peer = reporter.Find(std::string("Pixman/") + c.name).bestRate;
        // A case without a rate on both sides, for instance when a filter on the command line left
        // one out, gets no line.
        if (ours <= 0 || peer <= 0)
            continue;
        std::printf("%-18s rasteriser %8.1f Mpixel/s  pixman %8.1f Mpixel/s  ratio %.2f\n", c.name,
                    ours / 1e6, peer / 1e6, ours / peer);
    }
    benchmark::Shutdown();
    return 0;
}
