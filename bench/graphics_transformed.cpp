// Rotated and filtered stretched blits of a 512 x 512 sprite against pixman's bilinear affine
// OVER composite of the same picture. Mpixel/s counts source pixels per second for both.
#include "Color.h"
#include "DoubleRect.h"
#include "MemoryImage.h"
#include "StretchHorizontalPass.h"
#include "StretchRowsSse2.h"
#include "StretchShrink.h"
#include "StretchWindowRows.h"
#include "TransformedBlitSource.h"

#include "PeerReporter.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using Tesk::MemoryImage;
using Tesk::Rect;

namespace
{

// Draws one synthetic sprite rotated, halved and enlarged, with the Tesk image code and with
// pixman, and compares their speeds. SpritePixel defines the picture for both sides: MakeSprite
// stores it as it is, PremultipliedSprite converts it for pixman. Each benchmark builds its images
// before the timed loop and credits the same 512 x 512 source pixels per iteration through
// SetPixels, whatever the size of the result. main then looks the results up by benchmark name and
// prints them in pairs.
constexpr int kSprite = 512;
constexpr double kAngle = 0.3;

// A sprite with opaque body, translucent rim and transparent corners.
std::uint32_t SpritePixel(int x, int y)
{
    // Distance from the centre at (256, 256). The visible disc has a radius of 250, so a thin
    // transparent margin is left at the sides as well.
    const double dx = x - kSprite / 2.0, dy = y - kSprite / 2.0;
    const double r = std::sqrt(dx * dx + dy * dy);
    // The rim fades over 20 pixels: at r = 240 alpha is 10 * 12 = 120. Just past 230 it stays
    // below 240, so the value fits the alpha byte.
    const std::uint32_t a = r > 250 ? 0 : (r > 230 ? static_cast<std::uint32_t>((250 - r) * 12) : 255);
    // Red follows x, green follows y and blue their exclusive or, each wrapping at 256, so
    // neighbouring pixels differ. Colour is not multiplied by alpha here, and transparent pixels
    // keep theirs.
    return a << 24 | static_cast<std::uint32_t>(x & 0xFF) << 16 | static_cast<std::uint32_t>(y & 0xFF) << 8 |
           static_cast<std::uint32_t>((x ^ y) & 0xFF);
}

std::unique_ptr<MemoryImage> MakeSprite()
{
    auto image = std::make_unique<MemoryImage>(nullptr);
    image->Create(kSprite, kSprite);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x)
            bits[y * kSprite + x] = SpritePixel(x, y);
    // The pixels were written straight into the buffer, so the image is told of the change and its
    // alpha flags are brought up to date, both after the last write.
    image->NotifyBitsChanged();
    image->UpdateAlphaFlags();
    return image;
}

std::unique_ptr<MemoryImage> MakeOpaque(int width, int height)
{
    auto image = std::make_unique<MemoryImage>(nullptr);
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = 0xFF203040;
    image->NotifyBitsChanged();
    image->UpdateAlphaFlags();
    return image;
}

// pixman wants premultiplied pixels.
std::vector<std::uint32_t> PremultipliedSprite()
{
    std::vector<std::uint32_t> px(kSprite * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x)
        {
            const std::uint32_t p = SpritePixel(x, y), a = p >> 24;
            // Rounds down: a component of 200 at alpha 120 becomes 24000 / 255 = 94.
            const std::uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                                b = (p & 0xFF) * a / 255;
            px[y * kSprite + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return px;
}

void SetPixels(benchmark::State& state)
{
    // 262144 pixels an iteration. At 50 percent only a quarter as many are written, and at 170
    // percent nearly three times as many, so rates of different sizes are not directly comparable.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSprite) * kSprite);
}

int RotatedSize()
{
    const double c = std::cos(kAngle), s = std::sin(kAngle);
    // Side of the box around the turned square: 512 * (0.9553 + 0.2955) is about 640.4, which
    // rounds up to 641, and 2 spare pixels make 643. The formula holds for angles from 0 to a
    // quarter turn, where sine and cosine are not negative.
    return static_cast<int>(std::ceil(kSprite * (c + s))) + 2;
}

void BM_TeskBlitRotated(benchmark::State& state)
{
    auto sprite = MakeSprite();
    const int size = RotatedSize();
    auto dest = MakeOpaque(size, size);
    const Rect src(0, 0, kSprite, kSprite), clip(0, 0, size, size);
    // Centres the sprite: (643 - 512) / 2 = 65.5. The rotation centre passed below is 256, 256,
    // the middle of the sprite.
    const float at = (size - kSprite) / 2.0f;
    for (auto _ : state)
    {
        dest->BlitRotated(sprite.get(), at, at, &src, &clip, &Tesk::Color::White, 0, kAngle, kSprite / 2.0f,
                          kSprite / 2.0f);
        benchmark::DoNotOptimize(dest->mBits);
    }
    SetPixels(state);
}

void BM_PixmanRotated(benchmark::State& state)
{
    auto pixels = PremultipliedSprite();
    const int size = RotatedSize();
    std::vector<std::uint32_t> destPixels(static_cast<std::size_t>(size) * size, 0xFF203040);
    // pixman works on the caller's memory and takes the row length in bytes, hence the factor 4.
    // Both vectors must outlive the images made on them.
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, pixels.data(), kSprite * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, destPixels.data(), size * 4);
    // Destination to source: translate to the sprite centre, rotate back, translate out.
    pixman_f_transform ft;
    pixman_f_transform_init_identity(&ft);
    // Each call is applied after those before it, so their order matters. The destination's centre
    // (321.5, 321.5) goes to (0, 0), is unchanged by the rotation and lands on (256, 256), the
    // centre of the sprite.
    pixman_f_transform_translate(&ft, nullptr, -size / 2.0, -size / 2.0);
    pixman_f_transform_rotate(&ft, nullptr, std::cos(kAngle), std::sin(kAngle));
    pixman_f_transform_translate(&ft, nullptr, kSprite / 2.0, kSprite / 2.0);
    pixman_transform t;
    // Converts the floating-point matrix to the 16.16 fixed-point form the image takes.
    pixman_transform_from_pixman_f_transform(&t, &ft);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state)
    {
        // Covers the whole destination. Where the transform leads outside the sprite the source
        // counts as transparent, so OVER leaves those pixels as they were.
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, size, size);
        benchmark::DoNotOptimize(destPixels.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    SetPixels(state);
}

int ScaledSize(int percent)
{
    // Whole-number division rounds down: 50 gives 256, and 170 gives 870 from 870.4.
    return kSprite * percent / 100;
}

void BM_TeskStretchFiltered(benchmark::State& state)
{
    const int size = ScaledSize(static_cast<int>(state.range(0)));
    auto sprite = MakeSprite();
    auto dest = MakeOpaque(size, size);
    const Rect src(0, 0, kSprite, kSprite), d(0, 0, size, size);
    for (auto _ : state)
    {
        dest->BlitStretched(sprite.get(), &d, &src, &d, &Tesk::Color::White, 0, false);
        benchmark::DoNotOptimize(dest->mBits);
    }
    SetPixels(state);
}

// The shrinking filter on its SSE2 row forms, the path of processors without AVX2.
void BM_TeskStretchFilteredSse2(benchmark::State& state)
{
    const int size = ScaledSize(static_cast<int>(state.range(0)));
    auto sprite = MakeSprite();
    auto dest = MakeOpaque(size, size);
    const Tesk::DoubleRect s(0, 0, kSprite, kSprite);
    for (auto _ : state)
    {
        // The stages are put together by hand so that the SSE2 row functions can be passed in
        // explicitly, whatever the processor offers. They are built anew in each iteration, so
        // their setup is part of the time.
        const Tesk::TransformedBlitSource px(sprite.get());
        const Tesk::StretchHorizontalPass horizontal(s, 0, kSprite, size);
        Tesk::StretchWindowRows rows(px, 0, 0, kSprite);
        const Tesk::StretchShrink shrink(horizontal, s, 0, kSprite, size, Tesk::StretchRowsSse2::kRows);
        shrink.Run(rows, dest->GetBits(), size);
        benchmark::DoNotOptimize(dest->mBits);
    }
    SetPixels(state);
}

void BM_PixmanStretchBilinear(benchmark::State& state)
{
    const int size = ScaledSize(static_cast<int>(state.range(0)));
    auto pixels = PremultipliedSprite();
    std::vector<std::uint32_t> destPixels(static_cast<std::size_t>(size) * size, 0xFF203040);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, pixels.data(), kSprite * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, destPixels.data(), size * 4);
    pixman_f_transform ft;
    // The matrix leads from destination to source, so the factor is the inverse of the scaling:
    // 512 / 256 = 2 for the half size, about 0.59 for 870.
    pixman_f_transform_init_scale(&ft, static_cast<double>(kSprite) / size,
                                  static_cast<double>(kSprite) / size);
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &ft);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state)
    {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, size, size);
        benchmark::DoNotOptimize(destPixels.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    SetPixels(state);
}

BENCHMARK(BM_TeskBlitRotated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanRotated)->Unit(benchmark::kMillisecond);
// The argument is the size in percent and becomes part of the benchmark's name, as in
// BM_TeskStretchFiltered/50. main looks the results up under these names, so a changed argument
// must be changed there too.
BENCHMARK(BM_TeskStretchFiltered)->Arg(50)->Arg(170)->Unit(benchmark::kMillisecond);
// Registered at 50 only, since this case drives the shrinking filter directly.
BENCHMARK(BM_TeskStretchFilteredSse2)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanStretchBilinear)->Arg(50)->Arg(170)->Unit(benchmark::kMillisecond);

// Our speed over pixman's for one pair: means of the repetitions, and their medians, which stay
// steady while other work loads the machine in bursts.
void PrintPair(const PeerReporter& reporter, const char* label, const std::string& ours,
               const std::string& peer)
{
    const PeerReporter::Figures a = reporter.Find(ours), b = reporter.Find(peer);
    // A pair without a positive rate on both sides prints nothing, which also keeps the division
    // below away from zero.
    if (a.meanRate <= 0 || b.meanRate <= 0)
        return;
    // Rates are pixels per second, scaled to millions: 262144 pixels in 0.5 ms print as 524.3. A
    // ratio above 1 means Tesk is faster.
    std::printf("%-28s tesk %8.1f Mpixel/s  pixman %8.1f Mpixel/s  ratio %.2f", label, a.meanRate / 1e6,
                b.meanRate / 1e6, a.meanRate / b.meanRate);
    if (a.medianRate > 0 && b.medianRate > 0)
        std::printf("  (medians %.1f / %.1f, ratio %.2f)", a.medianRate / 1e6, b.medianRate / 1e6,
                    a.medianRate / b.medianRate);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintPair(reporter, "BlitRotated 0.3 rad", "BM_TeskBlitRotated", "BM_PixmanRotated");
    PrintPair(reporter, "BlitStretchedFiltered x0.5", "BM_TeskStretchFiltered/50",
              "BM_PixmanStretchBilinear/50");
    PrintPair(reporter, "BlitStretchedFiltered x1.7", "BM_TeskStretchFiltered/170",
              "BM_PixmanStretchBilinear/170");
    // Measured against the same pixman result as the x0.5 line above, so the two ratios show what
    // the row functions make of the same shrink.
    PrintPair(reporter, "x0.5 on SSE2 rows", "BM_TeskStretchFilteredSse2/50", "BM_PixmanStretchBilinear/50");
    benchmark::Shutdown();
    return 0;
}
