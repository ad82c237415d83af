// Every form of the blit row kernels that the run's level allows gives its plain form's pixels bit
// for bit, at every length around the forms' steps and from every start within a vector.
#include "BlitKernels.h"
#include "SimdLevel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Tesk;

namespace
{

using Platform::SimdLevel;
using Row = std::function<void(const std::uint32_t*, std::uint32_t*, int)>;

// What a kernel asks of its source: any pixels, opaque ones, or amounts with a clear alpha byte.
enum class Sources
{
    Any,
    Opaque,
    Amounts
};

// One form of a kernel beside the plain form it must equal. The level is the lowest at which the
// form may run, and the sources limit the test pixels to those for which the two forms have to
// agree.
struct FormCase
{
    std::string name;
    SimdLevel level;
    Row form;
    Row plain;
    Sources sources = Sources::Any;
};

// Pixels in runs of clear, solid and part-clear ones, so that whole steps of each kind and steps
// that mix them both come up.
std::vector<std::uint32_t> MixedPixels(std::mt19937& random, int n, Sources sources)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(n));
    // The kind carries over from pixel to pixel. It is redrawn one time in six and a redraw keeps
    // the old kind one time in three, so it changes about every nine pixels.
    int kind = 0;
    for (auto& pixel : pixels)
    {
        if (random() % 6 == 0)
            kind = static_cast<int>(random() % 3);
        // Clear pixels get random colours too, so a form that lets the colour of a clear pixel
        // through differently is noticed.
        const std::uint32_t rgb = random() & 0xFFFFFFu;
        // The third kind draws from the full range, so 0 and 255 can turn up inside a part-clear
        // run as well.
        std::uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
        if (sources == Sources::Opaque)
            alpha = 255;
        else if (sources == Sources::Amounts)
            alpha = 0;
        pixel = alpha << 24 | rgb;
    }
    return pixels;
}

struct Tint
{
    int r, g, b, a;
};

// Each tint goes to every tinted kernel, which takes only the components it uses: the grey ones
// read r and a, so the third entry acts there as grey 10 with alpha 128, and the factor ones leave
// out a.
const Tint kTints[] = {
    {255, 255, 255, 255}, {200, 200, 200, 240}, {10, 200, 255, 128}, {0, 77, 1, 1}, {128, 64, 32, 0}};

std::string TintName(const Tint& t)
{
    return " tint " + std::to_string(t.r) + "," + std::to_string(t.g) + "," + std::to_string(t.b) + "," +
           std::to_string(t.a);
}

std::vector<FormCase> Cases()
{
    using namespace BlitKernels;
    // BlendOverOpaqueSourceSse2 is held against the general plain blend, which it has to match for
    // opaque sources only; AddAmountsSse2 likewise gets sources with a clear alpha byte.
    std::vector<FormCase> cases = {
        {"BlendOverSse2", SimdLevel::Sse2, BlendOverSse2, BlendOverPlain},
        {"BlendOverAvx2", SimdLevel::Avx2, BlendOverAvx2, BlendOverPlain},
        {"BlendOverAvx512", SimdLevel::Avx512, BlendOverAvx512, BlendOverPlain},
        {"BlendOverOpaqueSse2", SimdLevel::Sse2, BlendOverOpaqueSse2, BlendOverOpaquePlain},
        {"BlendOverOpaqueSourceSse2", SimdLevel::Sse2, BlendOverOpaqueSourceSse2, BlendOverPlain,
         Sources::Opaque},
        {"AdditiveAmountsSse2", SimdLevel::Sse2, AdditiveAmountsSse2, AdditiveAmountsPlain},
        {"AddAmountsSse2", SimdLevel::Sse2, AddAmountsSse2, AddAmountsPlain, Sources::Amounts},
        {"AddAlphaSse2", SimdLevel::Sse2, AddAlphaSse2, AddAlphaPlain},
        {"AddSse2", SimdLevel::Sse2, AddSse2, AddPlain},
        {"MultiplyAlphaSse2", SimdLevel::Sse2, MultiplyAlphaSse2, MultiplyAlphaPlain},
        {"MultiplySse2", SimdLevel::Sse2, MultiplySse2, MultiplyPlain},
    };
    for (const Tint& t : kTints)
    {
        // These adapters give a tinted kernel the common row signature. The inner lambda copies
        // the tint and the function, because it is stored in a case that outlives the adapter's
        // parameter.
        const auto grey = [t](auto form) {
            return [t, form](const std::uint32_t* s, std::uint32_t* d, int n) { form(s, d, n, t.r, t.a); };
        };
        const auto tint = [t](auto form) {
            return [t, form](const std::uint32_t* s, std::uint32_t* d, int n) {
                form(s, d, n, t.r, t.g, t.b, t.a);
            };
        };
        const auto factors = [t](auto form) {
            return
                [t, form](const std::uint32_t* s, std::uint32_t* d, int n) { form(s, d, n, t.r, t.g, t.b); };
        };
        // Puts the tint in the case name, so that a failure trace tells apart the five cases made
        // from one kernel.
        const std::string name = TintName(t);
        cases.push_back(
            {"BlendOverGreySse2" + name, SimdLevel::Sse2, grey(BlendOverGreySse2), grey(BlendOverGreyPlain)});
        cases.push_back(
            {"BlendOverGreyAvx2" + name, SimdLevel::Avx2, grey(BlendOverGreyAvx2), grey(BlendOverGreyPlain)});
        cases.push_back(
            {"BlendOverTintSse2" + name, SimdLevel::Sse2, tint(BlendOverTintSse2), tint(BlendOverTintPlain)});
        cases.push_back({"AddTintAlphaSse2" + name, SimdLevel::Sse2, factors(AddTintAlphaSse2),
                         factors(AddTintAlphaPlain)});
        cases.push_back({"AddTintSse2" + name, SimdLevel::Sse2, factors(AddTintSse2), factors(AddTintPlain)});
        cases.push_back({"MultiplyTintAlphaSse2" + name, SimdLevel::Sse2, factors(MultiplyTintAlphaSse2),
                         factors(MultiplyTintAlphaPlain)});
        cases.push_back({"MultiplyTintSse2" + name, SimdLevel::Sse2, factors(MultiplyTintSse2),
                         factors(MultiplyTintPlain)});
    }
    return cases;
}

// Long enough for three steps of 16 pixels and a tail of 5, as 3 * 16 + 5 = 53.
constexpr int kLongest = 53;
// Eight pixels of 4 bytes make 32 bytes, so the starts cover every pixel position within an AVX2
// vector.
constexpr int kStarts = 8;

} // namespace

TEST(BlitKernelFormsTest, EveryFormMatchesThePlainForm)
{
    // The fixed seed makes a run repeatable at a given level. Skipped cases draw no pixels, so
    // what later cases see depends on the active level.
    std::mt19937 random(19);
    for (const FormCase& c : Cases())
    {
        // Relies on the levels being declared in rising order. Running a form above the active
        // level could execute instructions the processor does not have.
        if (c.level > Platform::ActiveSimdLevel())
            continue;
        SCOPED_TRACE(c.name);
        // Length 0 is included: a form must then leave the row as it was.
        for (int start = 0; start < kStarts; ++start)
            for (int n = 0; n <= kLongest; ++n)
            {
                // Room past the row, which no form may touch.
                const int size = start + n + 16;
                const std::vector<std::uint32_t> src = MixedPixels(random, size, c.sources);
                // Only the source is restricted by the case; destinations are of every kind.
                const std::vector<std::uint32_t> dst = MixedPixels(random, size, Sources::Any);
                // The kernels read and write the destination in place, so each form needs its own
                // copy of the same starting pixels.
                std::vector<std::uint32_t> out = dst;
                std::vector<std::uint32_t> expected = dst;
                c.form(src.data() + start, out.data() + start, n);
                c.plain(src.data() + start, expected.data() + start, n);
                // Compares the whole buffers, so a write before the start or past the length by
                // just one of the two forms fails as well.
                ASSERT_EQ(out, expected) << "start " << start << " length " << n;
            }
    }
}
