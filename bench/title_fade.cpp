// The title screen's cross-fade frame at 1280 x 800: the outgoing splash and the incoming one,
// each tinted to the loading brightness with the cross-fade's alpha, drawn over the screen by the
// title screen itself; beside pixman compositing the same two tinted pictures (OVER with a solid
// component-alpha mask) onto an a8r8g8b8 frame. Mpixel/s counts screen pixels per frame; the
// ratio is ours over pixman's.
#include "GameApp.h"
#include "Graphics.h"
#include "HeadlessWindowSystem.h"
#include "MemoryImage.h"
#include "PeerReporter.h"
#include "ResourceIds.h"
#include "TitleScreen.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kRepetitions = 5;
// Loading brightness and cross-fade of the measured frame.
constexpr int kBrightness = 200;
constexpr int kCrossFade = 120;

// The seed shifts red and green but not blue: at (0, 0), seed 11 gives 0xFF0B0B00 and seed 97
// gives 0xFF616100. Alpha stays at 255 throughout.
std::vector<std::uint32_t> Picture(std::uint32_t seed)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[static_cast<std::size_t>(y) * kWidth + x] =
                0xFF000000u | ((x * 7 + seed) & 0xFF) << 16 | ((y * 3 + seed) & 0xFF) << 8 | ((x + y) & 0xFF);
    return pixels;
}

// Create gives the image its size, so it comes before the copy, which checks no bounds: pixels
// must hold no more than 1280 x 800 entries. The copy writes through the raw pointer, so the image
// is told afterwards that its bits changed.
void Fill(Tesk::MemoryImage& image, const std::vector<std::uint32_t>& pixels)
{
    image.Create(kWidth, kHeight);
    std::copy(pixels.begin(), pixels.end(), image.GetBits());
    image.NotifyBitsChanged();
}

void BM_TitleScreenCrossFade(benchmark::State& state)
{
    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows(&clock);
    // Installed before the application is built; the inner block destroys the application before
    // the window system is taken out again.
    Platform::SetWindowSystem(&windows);
    {
        // The braces matter: with std::string() this would declare a function named app instead of
        // an object.
        Tesk::GameApp app(std::string{});
        Tesk::MemoryImage outgoing;
        Tesk::MemoryImage incoming;
        Fill(outgoing, Picture(11));
        Fill(incoming, Picture(97));
        Tesk::IMAGE_SPLASH1280 = &outgoing;
        Tesk::IMAGE_SPLASH = &incoming;
        Tesk::TitleScreen title(&app);
        title.mPrevSplash = &outgoing;
        title.mSplash = &incoming;
        title.mCrossFade = kCrossFade;
        app.mLoadingThreadStarted = true;
        // With 255 tasks in all, the number completed lies on the same 0 to 255 scale as a colour
        // channel, so kBrightness can serve as the count.
        app.mNumLoadingThreadTasks = 255;
        app.mCompletedLoadingThreadTasks = kBrightness;
        Tesk::MemoryImage screen;
        // Opaque black, as pixman's frame below (a fresh picture is clear, and blending into clear
        // pixels is other work).
        Fill(screen, std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth) * kHeight, 0xFF000000u));
        Tesk::Graphics g(&screen);
        for (auto _ : state)
        {
            // The screen is not cleared between iterations, so from the second one on the fade is
            // blended over the previous frame, as in the pixman loop.
            title.Draw(&g);
            benchmark::DoNotOptimize(screen.GetBits());
        }
        // The pictures are locals of this block; the global image pointers would otherwise outlive
        // them.
        title.mPrevSplash = title.mSplash = nullptr;
        Tesk::IMAGE_SPLASH1280 = Tesk::IMAGE_SPLASH = nullptr;
    }
    Platform::SetWindowSystem(nullptr);
    // A frame counts as 1,024,000 pixels although two pictures are blended into it; the pixman
    // benchmark counts the same way.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_PixmanCrossFade(benchmark::State& state)
{
    std::vector<std::uint32_t> outgoing = Picture(11);
    std::vector<std::uint32_t> incoming = Picture(97);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kWidth) * kHeight, 0xFF000000u);
    // pixman works directly on the vectors' memory and does not free it, so the vectors must
    // outlive the images. The stride is in bytes: 1280 * 4 = 5120.
    pixman_image_t* a =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, outgoing.data(), kWidth * 4);
    pixman_image_t* b =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, incoming.data(), kWidth * 4);
    pixman_image_t* dest =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, frame.data(), kWidth * 4);
    auto tint = [](int alpha) {
        // pixman colours have 16 bits a channel. Multiplying by 257 repeats the byte in both
        // halves: 200 becomes 51400 (0xC8C8) and 255 becomes 65535.
        const pixman_color_t colour = {
            static_cast<std::uint16_t>(kBrightness * 257), static_cast<std::uint16_t>(kBrightness * 257),
            static_cast<std::uint16_t>(kBrightness * 257), static_cast<std::uint16_t>(alpha * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&colour);
        pixman_image_set_component_alpha(mask, 1);
        return mask;
    };
    pixman_image_t* maskA = tint(kCrossFade);
    pixman_image_t* maskB = tint(255 - kCrossFade);
    for (auto _ : state)
    {
        pixman_image_composite32(PIXMAN_OP_OVER, a, maskA, dest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        pixman_image_composite32(PIXMAN_OP_OVER, b, maskB, dest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(frame.data());
    }
    pixman_image_unref(maskA);
    pixman_image_unref(maskB);
    pixman_image_unref(dest);
    pixman_image_unref(b);
    pixman_image_unref(a);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_TitleScreenCrossFade)->Repetitions(kRepetitions)->MinTime(0.2);
BENCHMARK(BM_PixmanCrossFade)->Repetitions(kRepetitions)->MinTime(0.2);

} // namespace

int main(int argc, char** argv)
{
    PeerReporter reporter;
    RunInterleaved(argc, argv, reporter);
    const double ours = reporter.Find("BM_TitleScreenCrossFade").bestRate / 1e6;
    const double peer = reporter.Find("BM_PixmanCrossFade").bestRate / 1e6;
    // Both rates must be positive, which also keeps the division off zero.
    if (ours > 0 && peer > 0)
        std::printf("title cross-fade 1280x800   tesk %8.1f Mpixel/s  pixman %8.1f Mpixel/s  ratio %.2f\n",
                    ours, peer, ours / peer);
    return 0;
}
