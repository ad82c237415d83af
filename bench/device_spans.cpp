// The software 3D device's span forms side by side: the plain one-pixel form, SSE2, AVX2 and
// AVX-512 (where this processor has them), each drawing the same spans of a 512 x 256 target from
// a sprite's texels. Items are pixels; a form the processor lacks reports that it was skipped.
#include "DeviceMagnifiedSpan.h"
#include "DevicePremultipliedRow.h"
#include "DevicePremultipliedSpan.h"
#include "DeviceRaster.h"
#include "DeviceTexturedSpan.h"
#include "SimdLevel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Tesk;

namespace
{

// Times interchangeable span and row drawers over one 128 x 128 sprite and a 512 x 256 target.
// Spans goes through forms that report 0 when they draw nothing, and Rows through forms that
// return nothing and so are gated by the run's level beforehand. Both take their inputs from a
// Scene, which each builds once and keeps for its later benchmarks. The registrations at the end
// pair each form with its flags and scale.
constexpr int kTexture = 128;
constexpr int kSpan = 512;
constexpr int kRows = 256;

// A round sprite: a clear margin, a solid middle and a rim between.
std::vector<std::uint32_t> SpriteTexels()
{
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(kTexture) * kTexture);
    for (int y = 0; y < kTexture; ++y)
        for (int x = 0; x < kTexture; ++x)
        {
            const double dx = (x + 0.5) / (kTexture / 2.0) - 1;
            const double dy = (y + 0.5) / (kTexture / 2.0) - 1;
            // Full alpha up to radius 0.733 and none from 0.9, so the rim is about 10 texels wide:
            // at radius 0.8 the edge is 0.6 and the alpha 153.
            const double edge = std::fmin(std::fmax((0.9 - std::sqrt(dx * dx + dy * dy)) * 6, 0.0), 1.0);
            texels[static_cast<std::size_t>(y) * kTexture + x] =
                static_cast<std::uint32_t>(edge * 255) << 24 | static_cast<std::uint32_t>(x * 2) << 16 |
                static_cast<std::uint32_t>(y * 2) << 8 | 0x40u;
        }
    return texels;
}

// The two setups hold raw pointers into the vectors beside them, so a Scene must stay where it was
// built; a copied one would still point into the first one's texels.
struct Scene
{
    std::vector<std::uint32_t> texels = SpriteTexels();
    std::vector<std::uint32_t> copy = std::vector<std::uint32_t>(DevicePremultipliedSize(kTexture, kTexture));
    std::vector<std::uint32_t> target = std::vector<std::uint32_t>(static_cast<std::size_t>(kSpan) * kRows);
    DeviceSpanSetup setup;
    DeviceSpanSetup premultiplied;

    Scene()
    {
        setup.texels = texels.data();
        setup.stride = kTexture;
        setup.width = kTexture;
        setup.height = kTexture;
        setup.color = 0xC0FFC080u;
        setup.modulateAlpha = true;
        // The pitch is in bytes (2048 for 512 pixels), while the stride above counts texels.
        setup.pitch = kSpan * 4;
        // Taken once setup is complete, so the two setups differ only in the premultiplied pointer
        // set next.
        premultiplied = setup;
        premultiplied.premultiplied = DevicePremultiplyBordered(
            DeviceTexels{texels.data(), kTexture, kTexture, kTexture}, setup.color, true, copy.data());
    }
};

using Form = int (*)(const DeviceSpanSetup&, std::uint32_t*, int, const std::uint32_t*, const std::uint32_t*);

// Draws every row of the target as one span with steps `scale` texels a pixel along u, a little
// along v, and its interpolants a, r, g, b (Gouraud) first.
void Spans(benchmark::State& state, Form form, bool premultiplied, bool bilinear, bool gouraud, double scale)
{
    static Scene scene;
    // Works on a copy, so one benchmark's flags do not leak into the next through the shared
    // scene.
    DeviceSpanSetup s = premultiplied ? scene.premultiplied : scene.setup;
    s.bilinear = bilinear;
    s.gouraud = gouraud;
    const int uv = gouraud ? 4 : 0;
    std::uint32_t dqdx[6] = {0x100u, 0x80u, 0x40u, 0x20u};
    // Steps are 16.16 fixed point: scale 0.7 gives 45875 for u and 2867, a sixteenth of it, for v.
    // Without Gouraud uv is 0, and these overwrite the first two colour steps.
    dqdx[uv] = static_cast<std::uint32_t>(scale * 0x10000);
    dqdx[uv + 1] = static_cast<std::uint32_t>(scale * 0x1000);
    // Magnified spans stay inside the premultiplied texels' border.
    const int length = std::min(kSpan, static_cast<int>((kTexture - 2) / scale));
    // An eight-pixel trial before the timing, with the steps doubling as start values. A zero from
    // a premultiplied form is let through here and left to the check in the loop.
    if (form(s, scene.target.data(), 8, dqdx, dqdx) == 0 && !premultiplied)
    {
        state.SkipWithError("this processor lacks the form");
        return;
    }
    for (auto _ : state)
        for (int y = 0; y < kRows; ++y)
        {
            std::uint32_t q[6] = {0xFF0000u, 0x800000u, 0x400000u, 0xC00000u};
            q[uv] = 0x8000u;
            // Starts v on a whole texel from 0 to 111; row 128 starts at 56. A span adds less than
            // 8 to v, so it stays within the 128 rows.
            q[uv + 1] = static_cast<std::uint32_t>(y * (kTexture - 16) / kRows) << 16;
            if (form(s, scene.target.data() + static_cast<std::size_t>(y) * kSpan, length, q, dqdx) == 0)
            {
                state.SkipWithError("this processor lacks the form");
                return;
            }
        }
    state.SetItemsProcessed(state.iterations() * kRows * length);
}

void Rows(benchmark::State& state, void (*form)(const std::uint32_t*, std::uint32_t*, int, bool),
          Platform::SimdLevel level)
{
    if (Platform::RunSimdLevel() < level)
    {
        state.SkipWithError("this run's level lacks the form");
        return;
    }
    static Scene scene;
    for (auto _ : state)
        for (int y = 0; y < kRows; ++y)
        {
            // The target has twice the sprite's rows, so they wrap: row 200 reads sprite row 72.
            // The premultiplied copy has its own stride, which must be used instead of kTexture.
            const std::uint32_t* amounts =
                scene.premultiplied.premultiplied +
                static_cast<std::ptrdiff_t>(y % kTexture) * DevicePremultipliedStride(kTexture);
            form(amounts, scene.target.data() + static_cast<std::size_t>(y) * kSpan, kTexture, false);
        }
    state.SetItemsProcessed(state.iterations() * kRows * kTexture);
}

// Pastes the suffix to both names, so point_tinted with DeviceTexturedSpan yields
// point_tinted_sse2 running DeviceTexturedSpanSse2.
#define TESK_SPAN_FORMS(name, prefix, premultiplied, bilinear, gouraud, scale)                               \
    BENCHMARK_CAPTURE(Spans, name##_plain, &prefix##Plain, premultiplied, bilinear, gouraud, scale);         \
    BENCHMARK_CAPTURE(Spans, name##_sse2, &prefix##Sse2, premultiplied, bilinear, gouraud, scale);           \
    BENCHMARK_CAPTURE(Spans, name##_avx2, &prefix##Avx2, premultiplied, bilinear, gouraud, scale)

TESK_SPAN_FORMS(point_tinted, DeviceTexturedSpan, false, false, false, 0.7);
BENCHMARK_CAPTURE(Spans, point_tinted_avx512, &DeviceTexturedSpanAvx512, false, false, false, 0.7);
TESK_SPAN_FORMS(bilinear_tinted, DeviceTexturedSpan, false, true, false, 0.7);
BENCHMARK_CAPTURE(Spans, bilinear_tinted_avx512, &DeviceTexturedSpanAvx512, false, true, false, 0.7);
TESK_SPAN_FORMS(bilinear_gouraud, DeviceTexturedSpan, false, true, true, 0.7);
BENCHMARK_CAPTURE(Spans, bilinear_gouraud_avx512, &DeviceTexturedSpanAvx512, false, true, true, 0.7);
TESK_SPAN_FORMS(premultiplied, DevicePremultipliedSpan, true, false, false, 0.7);
BENCHMARK_CAPTURE(Spans, premultiplied_avx512, &DevicePremultipliedSpanAvx512, true, false, false, 0.7);
// At 0.1 texels a pixel the span fills the whole 512-pixel row yet crosses only about 51 texels.
TESK_SPAN_FORMS(magnified, DeviceMagnifiedSpan, true, false, false, 0.1);

BENCHMARK_CAPTURE(Rows, premultiplied_row_plain, &DevicePremultipliedRowPlain, Platform::SimdLevel::Sse2);
BENCHMARK_CAPTURE(Rows, premultiplied_row_sse2, &DevicePremultipliedRowSse2, Platform::SimdLevel::Sse2);
BENCHMARK_CAPTURE(Rows, premultiplied_row_avx2, &DevicePremultipliedRowAvx2, Platform::SimdLevel::Avx2);
BENCHMARK_CAPTURE(Rows, premultiplied_row_avx512, &DevicePremultipliedRowAvx512, Platform::SimdLevel::Avx512);

} // namespace

BENCHMARK_MAIN();
