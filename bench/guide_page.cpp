// The screenshot column of a strategy-guide page: four 1280 x 800 screenshots drawn tinted and
// filtered at 160 x 100 with their frames, against pixman scaling the same four pictures to the
// same size. pixman runs twice: with box-filter convolution, which like ours averages every source
// pixel, and bilinear, which samples four. Mpixel/s counts source pixels per second for all.
#include "Graphics.h"
#include "MemoryImage.h"
#include "StrategyGuide.h"

#include "PeerReporter.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Times the drawing of a column of four large pictures shrunk to thumbnails, once through
// DrawGuideShotColumn and twice through pixman. ShotPixel gives both sides the same source pixels,
// and the images, transforms and filters are built before the timed loops start. main runs the
// benchmarks through a PeerReporter, and PrintPair then looks the results up by benchmark name, so
// the strings passed there must match the registered functions.
constexpr int kShotW = 1280;
constexpr int kShotH = 800;
constexpr int kThumbW = 160;
constexpr int kThumbH = 100;
constexpr int kShots = 4;
constexpr int kScreenW = 1280;
constexpr int kScreenH = 800;

// Alpha is always 255, and the colour channels wrap at 256. For shot 1 at (250, 100), red is 290 &
// 0xFF = 34, green 300 & 0xFF = 44 and blue 250 ^ 100 = 158, giving 0xFF222C9E.
std::uint32_t ShotPixel(int shot, int x, int y)
{
    return 0xFF000000u | static_cast<std::uint32_t>((x + shot * 40) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 3) & 0xFF) << 8 | static_cast<std::uint32_t>((x ^ y) & 0xFF);
}

std::vector<Tesk::GuideShot> MakeShots()
{
    std::vector<Tesk::GuideShot> shots(kShots);
    for (int s = 0; s < kShots; ++s)
    {
        auto image = std::make_unique<Tesk::MemoryImage>(nullptr);
        image->Create(kShotW, kShotH);
        std::uint32_t* bits = image->GetBits();
        for (int y = 0; y < kShotH; ++y)
            for (int x = 0; x < kShotW; ++x)
                bits[y * kShotW + x] = ShotPixel(s, x, y);
        // The pixels went in through the raw pointer from GetBits, so the image is told of the
        // change, and its alpha flags are updated, after the last write.
        image->NotifyBitsChanged();
        image->UpdateAlphaFlags();
        shots[static_cast<std::size_t>(s)].mPicture = std::move(image);
    }
    return shots;
}

void SetPixels(benchmark::State& state)
{
    // One iteration counts 4 x 1280 x 800 = 4,096,000 source pixels, not the 64,000 thumbnail
    // pixels that come out.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kShots) * kShotW * kShotH);
}

void BM_TeskGuideShotColumn(benchmark::State& state)
{
    std::vector<Tesk::GuideShot> shots = MakeShots();
    Tesk::MemoryImage screen(nullptr);
    screen.Create(kScreenW, kScreenH);
    Tesk::Graphics g(&screen);
    for (auto _ : state)
    {
        Tesk::DrawGuideShotColumn(&g, shots, 915, 160, 255);
        benchmark::DoNotOptimize(screen.mBits);
    }
    SetPixels(state);
}

// Each screenshot composited onto its place of a screen, scaled by the given filter.
void PixmanColumn(benchmark::State& state, bool convolution)
{
    // pixman_image_create_bits uses the caller's memory without copying it, so these buffers must
    // outlive the images in sources and must not be resized once wrapped.
    std::vector<std::vector<std::uint32_t>> pixels(kShots);
    std::vector<pixman_image_t*> sources;
    for (int s = 0; s < kShots; ++s)
    {
        pixels[s].resize(static_cast<std::size_t>(kShotW) * kShotH);
        for (int y = 0; y < kShotH; ++y)
            for (int x = 0; x < kShotW; ++x)
                pixels[s][static_cast<std::size_t>(y) * kShotW + x] = ShotPixel(s, x, y);
        pixman_image_t* src =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kShotW, kShotH, pixels[s].data(), kShotW * 4);
        pixman_f_transform ft;
        // A pixman transform maps destination to source coordinates, so shrinking needs a factor
        // above one: 1280 / 160 = 8 and 800 / 100 = 8.
        pixman_f_transform_init_scale(&ft, static_cast<double>(kShotW) / kThumbW,
                                      static_cast<double>(kShotH) / kThumbH);
        pixman_transform t;
        pixman_transform_from_pixman_f_transform(&t, &ft);
        pixman_image_set_transform(src, &t);
        if (convolution)
        {
            int count = 0;
            // The scale goes in as 16.16 fixed point. At a factor of 8 the box sampling kernel
            // spans about 8 x 8 source pixels for one thumbnail pixel.
            pixman_fixed_t* params = pixman_filter_create_separable_convolution(
                &count, pixman_double_to_fixed(static_cast<double>(kShotW) / kThumbW),
                pixman_double_to_fixed(static_cast<double>(kShotH) / kThumbH), PIXMAN_KERNEL_IMPULSE,
                PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
            pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
            // pixman_image_set_filter keeps its own copy of the parameters, so the caller's array
            // can go at once.
            free(params);
        }
        else
            pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        sources.push_back(src);
    }
    std::vector<std::uint32_t> screenPixels(static_cast<std::size_t>(kScreenW) * kScreenH, 0xFF203040);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenW, kScreenH, screenPixels.data(), kScreenW * 4);
    for (auto _ : state)
    {
        // The tops lie 110 apart, at 160, 270, 380 and 490, which leaves 10 rows between
        // thumbnails 100 high.
        for (int s = 0; s < kShots; ++s)
            pixman_image_composite32(PIXMAN_OP_OVER, sources[s], nullptr, dst, 0, 0, 0, 0, 915, 160 + s * 110,
                                     kThumbW, kThumbH);
        benchmark::DoNotOptimize(screenPixels.data());
    }
    // Dropping the references frees the image objects but not the pixel memory, which belongs to
    // the vectors.
    for (pixman_image_t* src : sources)
        pixman_image_unref(src);
    pixman_image_unref(dst);
    SetPixels(state);
}

void BM_PixmanBoxConvolution(benchmark::State& state)
{
    PixmanColumn(state, true);
}

void BM_PixmanBilinear(benchmark::State& state)
{
    PixmanColumn(state, false);
}

BENCHMARK(BM_TeskGuideShotColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanBoxConvolution)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanBilinear)->Unit(benchmark::kMillisecond);

void PrintPair(const PeerReporter& reporter, const char* label, const std::string& peer)
{
    const PeerReporter::Figures a = reporter.Find("BM_TeskGuideShotColumn"), b = reporter.Find(peer);
    // A missing rate on either side prints no line, which also keeps the division below from
    // having a zero divisor.
    if (a.meanRate <= 0 || b.meanRate <= 0)
        return;
    // These are rates, so a ratio above 1 means that tesk is the faster: 300 against 200 Mpixel/s
    // prints 1.50.
    std::printf("%-32s tesk %8.1f Mpixel/s  pixman %8.1f Mpixel/s  ratio %.2f\n", label, a.meanRate / 1e6,
                b.meanRate / 1e6, a.meanRate / b.meanRate);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintPair(reporter, "4 shots 1280x800 -> 160x100, box", "BM_PixmanBoxConvolution");
    PrintPair(reporter, "4 shots 1280x800 -> 160x100, bilinear", "BM_PixmanBilinear");
    benchmark::Shutdown();
    return 0;
}
