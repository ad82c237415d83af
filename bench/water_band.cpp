// One water band of 1280 x 240 (a translucent picture, as water is) drawn by the scene's effect
// into a 1280 x 800 memory image: each screen line is the sprite drawn again under a one-line
// clip, showing a displaced source line. Without a 3D display the lines are 3 rows high (80
// draws), with one 1 row high (240 draws). Printed: ms_per_band; plain_ratio, the band's time over
// one plain draw of the same sprite (the price of drawing it line by line); and peer_ratio, our
// time over pixman blending the same source rows onto the same destination rows. Times are the
// process's CPU time.
#include "DDInterface.h"
#include "Graphics.h"
#include "KivFile.h"
#include "KivFileWriter.h"
#include "MemoryImage.h"
#include "SceneObjectKind.h"
#include "TeskAppBase.h"

#include "ProgramCounters.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

using namespace Tesk;

namespace
{

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kBandHeight = 240;
// The band's vertical centre: it covers rows 480 to 719 of the canvas.
constexpr int kBandY = 600;

// Reports whichever display mode the benchmark asks for. No textures are made here, so there is
// nothing to release when an image goes.
class Display : public DDInterface
{
public:
    Display(TeskAppBase* app, bool is3D) : DDInterface(app) { mIs3D = is3D; }
    void DeleteImageTexture(MemoryImage*) override {}
};

std::unique_ptr<MemoryImage> MakeWater()
{
    auto image = std::make_unique<MemoryImage>();
    image->Create(kScreenWidth, kBandHeight);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < kBandHeight; ++y)
    {
        for (int x = 0; x < kScreenWidth; ++x)
        {
            // Alpha runs from 160 to 255, so the picture is mostly translucent and has to be
            // blended.
            auto alpha = static_cast<std::uint32_t>(160 + (x * 7 + y * 13) % 96);
            // Blue rises from 128 in the top row to 254 in the bottom one (239 * 127 / 240 = 126).
            auto blue = static_cast<std::uint32_t>(128 + y * 127 / kBandHeight);
            bits[y * kScreenWidth + x] =
                alpha << 24 | static_cast<std::uint32_t>(x % 64) << 16 | 0x6000u | blue;
        }
    }
    image->NotifyBitsChanged();
    return image;
}

std::unique_ptr<MemoryImage> MakeCanvas()
{
    auto image = std::make_unique<MemoryImage>();
    image->Create(kScreenWidth, kScreenHeight);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
        bits[i] = 0xFF204030u;
    image->NotifyBitsChanged();
    return image;
}

// Writes a scene of one object to bytes in memory and loads it back through the scene's own
// loaders, then supplies by hand the application and the picture.
std::unique_ptr<KivFile> MakeBandScene(TeskAppBase* app)
{
    KivFileWriter writer;
    int frame = writer.AddFrameRect({0, 0, kScreenWidth, kBandHeight});
    int name = writer.AddName("EFFECT_WATER", {frame});
    SceneObjectRecord record;
    // The object is placed by its centre, so x = 640 makes the band span the full width.
    record.x = kScreenWidth / 2;
    record.y = kBandY;
    record.nameId = static_cast<std::uint16_t>(name);
    writer.AddObject(record);
    auto scene = std::make_unique<KivFile>(nullptr, "water", false);
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    std::vector<std::uint8_t> dat = writer.DatBytes();
    // The tables go in before the objects, since the object record refers to its name by an id
    // from them.
    scene->LoadTablesFromBytes(scr.data(), scr.size());
    scene->LoadObjectsFromBytes(dat.data(), dat.size());
    scene->mApp = app;
    // The sheet is set directly below, so no image is left to wait for.
    scene->mImagesPending = 0;
    scene->mSheet = MakeWater();
    return scene;
}

double CpuMs(std::clock_t ticks)
{
    return 1000.0 * static_cast<double>(ticks) / CLOCKS_PER_SEC;
}

// pixman blending, line by line, the source rows the band shows (its own displacement rule).
double PeerMs(KivFile& scene, MemoryImage& canvas, int lineHeight)
{
    auto& sheet = dynamic_cast<MemoryImage&>(*scene.mSheet);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenWidth, kBandHeight,
                                                   sheet.GetBits(), kScreenWidth * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenWidth, kScreenHeight,
                                                   canvas.GetBits(), kScreenWidth * 4);
    // 600 - 240 / 2 = 480, the same rows the scene's band covers.
    const int top = kBandY - kBandHeight / 2;
    // Uses the time left in the scene by the last measured frame; this one phase serves for the
    // whole peer measurement.
    float phase = scene.mWaveSpeed * scene.mTime * 4;
    auto draw = [&] {
        for (int r = 0; r < kBandHeight; r += lineHeight)
        {
            // The wave grows down the band: its factor is 0.1 at the top and 0.55 at r = 120. The
            // cast drops the fraction, so small displacements become 0.
            int d = static_cast<int>(std::sin(phase + r * scene.mWaveFrequency) * scene.mWaveAmplitude *
                                     (0.1f + 0.9f * r / kBandHeight));
            // A source row above the top is mirrored back in: r = 2 with d = -5 gives row 3.
            int m = std::abs(d + r);
            // Rows past the bottom are mirrored too: 240 becomes 239 and 245 becomes 234.
            if (m >= kBandHeight)
                m = 2 * kBandHeight - m - 1;
            // A strip starting near the bottom is cut short so that it does not read past the
            // source: from row 238, a 3-row strip keeps 2 rows.
            int rows = std::min(lineHeight, kBandHeight - m);
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, m, 0, 0, 0, top + r, kScreenWidth,
                                     rows);
        }
    };
    // One untimed pass first, so that the timed runs do not include first-use costs.
    draw();
    constexpr int kRuns = 50;
    std::clock_t start = std::clock();
    for (int i = 0; i < kRuns; ++i)
        draw();
    double ms = CpuMs(std::clock() - start) / kRuns;
    pixman_image_unref(src);
    pixman_image_unref(dst);
    return ms;
}

// Draws the same object through its ordinary Draw, without the effect, averaged over 50 runs. This
// is the denominator of plain_ratio.
double PlainMs(KivFile& scene, Graphics& g)
{
    SceneObject& band = *scene.mObjects[0];
    constexpr int kRuns = 50;
    std::clock_t start = std::clock();
    for (int i = 0; i < kRuns; ++i)
        band.Draw(&g, scene.mSheet.get(), &scene);
    return CpuMs(std::clock() - start) / kRuns;
}

// Shared body of the two benchmarks; display3D selects the mode and, with it, the line height used
// for the peer.
void DrawBands(benchmark::State& state, bool display3D)
{
    TeskAppBase app;
    app.mWidth = kScreenWidth;
    app.mHeight = kScreenHeight;
    app.mDDInterface = new Display(&app, display3D);
    std::unique_ptr<KivFile> scene = MakeBandScene(&app);
    std::unique_ptr<MemoryImage> canvas = MakeCanvas();
    Graphics g(canvas.get());
    SceneObject& band = *scene->mObjects[0];

    std::clock_t total = 0;
    int frame = 0;
    for (auto _ : state)
    {
        // Time advances by 0.02 a frame and starts over after 500 frames, staying between 0 and
        // 9.98, so the average covers many phases of the wave.
        scene->mTime = 0.02f * static_cast<float>(frame++ % 500);
        // Just the effect's drawing goes into total; PostDrawObject and the time update stay
        // outside ms_per_band, though the benchmark library's own timing includes them.
        std::clock_t start = std::clock();
        scene->DrawObjectEffect(&g, &band, 1, 0);
        total += std::clock() - start;
        scene->PostDrawObject(&g, &band, 1, nullptr);
        benchmark::DoNotOptimize(canvas->GetBits());
    }
    double ms = CpuMs(total) / static_cast<double>(state.iterations());
    int lineHeight = display3D ? 1 : 3;
    // Both comparisons draw into the same canvas, so they run after the measured loop has
    // finished.
    double plain = PlainMs(*scene, g);
    double peer = PeerMs(*scene, *canvas, lineHeight);
    state.counters["ms_per_band"] = ms;
    // Rounded up, so a partial last strip would count: (240 + 2) / 3 = 80 in 2D and 240 in 3D.
    state.counters["lines"] = (kBandHeight + lineHeight - 1) / lineHeight;
    state.counters["plain_ms"] = plain;
    state.counters["plain_ratio"] = ms / plain;
    state.counters["pixman_ms"] = peer;
    state.counters["peer_ratio"] = ms / peer;
}

void BM_WaterBand2D(benchmark::State& state)
{
    DrawBands(state, false);
}
BENCHMARK(BM_WaterBand2D)->Unit(benchmark::kMillisecond);

void BM_WaterBand3D(benchmark::State& state)
{
    DrawBands(state, true);
}
BENCHMARK(BM_WaterBand3D)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // These names repeat the counter keys set in DrawBands; renaming a counter means changing both
    // places.
    RunCounted(argc, argv, {"ms_per_band", "lines", "plain_ms", "plain_ratio", "pixman_ms", "peer_ratio"});
    benchmark::Shutdown();
    return 0;
}
