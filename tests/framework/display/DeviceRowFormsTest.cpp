// The device's rows in every form the run's levels allow give the plain form's pixels bit for bit,
// at every length around the forms' steps, and each level's dispatch takes that level's form.
#include "DeviceAddRows.h"
#include "DeviceBlitRow.h"
#include "DeviceFillRow.h"
#include "DevicePremultipliedRow.h"
#include "DeviceRaster.h"
#include "OnEverySimdLevel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{

using Platform::SimdLevel;

// Runs each row form on random input next to its plain form and compares the results, then checks
// which form each dispatch picks. OnEverySimdLevel calls each test's body with a level active, and
// Allowed reads that level to drop the wider forms, so the form lists must be built inside the
// body. MixedTexels and Pixels draw from a generator seeded in the body, which gives every level
// the same rows. The longest row, 53 pixels, is three 512-bit registers of 16 pixels and five
// more.
constexpr int kLongest = 53;

// Texels in runs of clear, solid and part-clear ones, so that whole steps of each kind and steps
// that mix them both come up.
std::vector<std::uint32_t> MixedTexels(std::mt19937& random, int n)
{
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(n));
    // The kind carries over from texel to texel and is drawn anew one time in five, possibly the
    // same again, so runs average seven or eight texels: long enough to fill some steps with one
    // kind and short enough to break others.
    int kind = 0;
    for (int i = 0; i < n; ++i)
    {
        if (random() % 5 == 0)
            kind = static_cast<int>(random() % 3);
        // Clear texels keep random colour bits, so a form can't pass by taking a texel as clear
        // only when all 32 bits are zero.
        const std::uint32_t rgb = random() & 0xFFFFFFu;
        // The part-clear kind draws from 0 to 255, so single clear and solid texels also turn up
        // among the others.
        const std::uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
        texels[static_cast<std::size_t>(i)] = alpha << 24 | rgb;
    }
    return texels;
}

std::vector<std::uint32_t> Pixels(std::mt19937& random, int n)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(n));
    for (auto& pixel : pixels)
        pixel = static_cast<std::uint32_t>(random());
    return pixels;
}

// Ties a form to the level it needs and to the name a failure prints.
struct Level
{
    SimdLevel level;
    const char* name;
};

// Each level's forms, the narrower included, that this run allows.
template <typename Form>
std::vector<std::pair<std::string, Form>> Allowed(const std::vector<std::pair<Level, Form>>& forms)
{
    std::vector<std::pair<std::string, Form>> allowed;
    for (const auto& [level, form] : forms)
        if (level.level <= Platform::ActiveSimdLevel())
            allowed.emplace_back(level.name, form);
    return allowed;
}

constexpr Level kSse2{SimdLevel::Sse2, "sse2"};
constexpr Level kAvx2{SimdLevel::Avx2, "avx2"};
constexpr Level kAvx512{SimdLevel::Avx512, "avx512"};

// White, an opaque tint, white at about half alpha, white at no alpha, and a tint with part alpha,
// so colour and alpha are scaled both apart and together.
const std::uint32_t kColours[] = {0xFFFFFFFFu, 0xFF80C040u, 0x80FFFFFFu, 0x00FFFFFFu, 0xC0102030u};

} // namespace

TEST(DeviceRowFormsTest, BlitRowsMatchThePlainForm)
{
    TeskTest::OnEverySimdLevel([] {
        const auto forms = Allowed<Tesk::DeviceBlitRowForm>({{kSse2, Tesk::DeviceBlitRowSse2},
                                                             {kAvx2, Tesk::DeviceBlitRowAvx2},
                                                             {kAvx512, Tesk::DeviceBlitRowAvx512}});
        std::mt19937 random(7);
        // Length 0 has no pixels to compare; it checks that a form returns from an empty row.
        // Lengths below a form's step exercise its remainder alone, and the longer ones its steps
        // followed by each size of remainder.
        for (int n = 0; n <= kLongest; ++n)
            for (std::uint32_t colour : kColours)
                for (bool modulate : {false, true})
                    for (bool add : {false, true})
                    {
                        const std::vector<std::uint32_t> texels = MixedTexels(random, n);
                        const std::vector<std::uint32_t> target = Pixels(random, n);
                        std::vector<std::uint32_t> expected = target;
                        // The plain form sets the expected pixels once for each case, and every
                        // allowed form is then held to them.
                        Tesk::DeviceBlitRowPlain(texels.data(), expected.data(), n, colour, modulate, add);
                        for (const auto& [name, form] : forms)
                        {
                            // Forms blend over the row they are given, so each starts from its own
                            // copy of the target; otherwise the second form would blend over the
                            // first one's result.
                            std::vector<std::uint32_t> pixels = target;
                            form(texels.data(), pixels.data(), n, colour, modulate, add);
                            // A mismatch leaves the body at once, so a broken form prints its
                            // first failing case instead of one for every length and colour.
                            ASSERT_EQ(pixels, expected)
                                << name << " n " << n << " colour " << std::hex << colour << " modulate "
                                << modulate << " add " << add;
                        }
                    }
    });
}

TEST(DeviceRowFormsTest, PremultipliedRowsMatchThePlainForm)
{
    TeskTest::OnEverySimdLevel([] {
        const auto forms =
            Allowed<Tesk::DevicePremultipliedRowForm>({{kSse2, Tesk::DevicePremultipliedRowSse2},
                                                       {kAvx2, Tesk::DevicePremultipliedRowAvx2},
                                                       {kAvx512, Tesk::DevicePremultipliedRowAvx512}});
        std::mt19937 random(11);
        for (int n = 0; n <= kLongest; ++n)
            for (std::uint32_t colour : kColours)
                for (bool add : {false, true})
                {
                    const std::vector<std::uint32_t> texels = MixedTexels(random, n);
                    std::vector<std::uint32_t> amounts(texels.size());
                    // The colour goes in here and the row forms never see it. All of them, the
                    // plain one included, read the same amounts, so a difference can only come
                    // from the blending.
                    Tesk::DevicePremultiply(texels.data(), n, colour, true, amounts.data());
                    const std::vector<std::uint32_t> target = Pixels(random, n);
                    std::vector<std::uint32_t> expected = target;
                    Tesk::DevicePremultipliedRowPlain(amounts.data(), expected.data(), n, add);
                    for (const auto& [name, form] : forms)
                    {
                        std::vector<std::uint32_t> pixels = target;
                        form(amounts.data(), pixels.data(), n, add);
                        ASSERT_EQ(pixels, expected)
                            << name << " n " << n << " colour " << std::hex << colour << " add " << add;
                    }
                }
    });
}

TEST(DeviceRowFormsTest, FillRowsMatchThePlainForm)
{
    TeskTest::OnEverySimdLevel([] {
        // Fills have no Avx512 form in this list, so with Avx512 active the Sse2 and Avx2 forms
        // are the ones compared.
        const auto forms = Allowed<Tesk::DeviceFillRowForm>(
            {{kSse2, Tesk::DeviceFillRowSse2}, {kAvx2, Tesk::DeviceFillRowAvx2}});
        std::mt19937 random(13);
        // The alphas are 1, 128, 254 and 255: both ends of the range where a fill shows, the step
        // just below opaque, and the middle.
        for (int n = 0; n <= kLongest; ++n)
            for (std::uint32_t colour : {0x01FFFFFFu, 0x80FF8000u, 0xFE123456u, 0xFF00FF00u})
                for (bool add : {false, true})
                {
                    // An opaque fill that doesn't add is left out of the comparison. Of these
                    // colours that drops only 0xFF00FF00, and only while add is false; its
                    // additive case still runs.
                    if (!add && colour >> 24 == 255)
                        continue;
                    const std::vector<std::uint32_t> target = Pixels(random, n);
                    std::vector<std::uint32_t> expected = target;
                    Tesk::DeviceFillRowPlain(expected.data(), n, colour, add);
                    for (const auto& [name, form] : forms)
                    {
                        std::vector<std::uint32_t> pixels = target;
                        form(pixels.data(), n, colour, add);
                        ASSERT_EQ(pixels, expected)
                            << name << " n " << n << " colour " << std::hex << colour << " add " << add;
                    }
                }
    });
}

TEST(DeviceRowFormsTest, AddRowsMatchThePlainForm)
{
    TeskTest::OnEverySimdLevel([] {
        // Two kinds of row are tested on the same target: one adds a row of amounts to the pixels
        // in place, the other reads one row and writes another using a single share. Their
        // signatures differ, so each needs a list of its own.
        const auto adds = Allowed<Tesk::DeviceAddRowForm>(
            {{kSse2, Tesk::DeviceAddRowSse2}, {kAvx2, Tesk::DeviceAddRowAvx2}});
        const auto shares = Allowed<Tesk::DeviceAddShareRowForm>(
            {{kSse2, Tesk::DeviceAddShareRowSse2}, {kAvx2, Tesk::DeviceAddShareRowAvx2}});
        std::mt19937 random(17);
        for (int n = 0; n <= kLongest; ++n)
        {
            const std::vector<std::uint32_t> amounts = Pixels(random, n);
            const std::vector<std::uint32_t> target = Pixels(random, n);
            // The mask keeps the three colour bytes and leaves the top byte zero, unlike the
            // amounts above, whose top byte is random.
            const auto share = static_cast<std::uint32_t>(random()) & 0xFFFFFFu;
            std::vector<std::uint32_t> added = target;
            Tesk::DeviceAddRowPlain(added.data(), amounts.data(), n);
            std::vector<std::uint32_t> shared(target.size());
            Tesk::DeviceAddShareRowPlain(target.data(), shared.data(), n, share);
            for (const auto& [name, form] : adds)
            {
                std::vector<std::uint32_t> pixels = target;
                form(pixels.data(), amounts.data(), n);
                ASSERT_EQ(pixels, added) << name << " n " << n;
            }
            for (const auto& [name, form] : shares)
            {
                // The output starts as zeros and not as the target, so a pixel that a form skips
                // isn't hidden by a value already there.
                std::vector<std::uint32_t> pixels(target.size());
                form(target.data(), pixels.data(), n, share);
                ASSERT_EQ(pixels, shared) << name << " n " << n;
                // In place, as an additive fill over its own pixels.
                pixels = target;
                // Source and destination are the same row here, so a form must read each step's
                // pixels before it writes them. The result must equal the one made into a separate
                // row.
                form(pixels.data(), pixels.data(), n, share);
                ASSERT_EQ(pixels, shared) << name << " in place, n " << n;
            }
        }
    });
}

// A cap to a level keeps every wider form from running; the levels between take the narrower form.
TEST(DeviceRowFormsTest, TheLevelAloneChoosesTheForm)
{
    // Function addresses are compared, not pixels: since all forms give the same pixels, the tests
    // above couldn't notice a dispatch that took the wrong one.
    TeskTest::OnEverySimdLevel([] {
        const SimdLevel level = Platform::ActiveSimdLevel();
        const bool avx2 = level >= SimdLevel::Avx2;
        const bool avx512 = level >= SimdLevel::Avx512;
        // The widest level is asked first because avx2 is also true when Avx512 is active; asked
        // the other way round, the Avx512 form would never be expected. Sse2 is the floor when
        // neither holds.
        EXPECT_EQ(Tesk::ActiveDeviceBlitRow(), avx512 ? Tesk::DeviceBlitRowAvx512
                                               : avx2 ? Tesk::DeviceBlitRowAvx2
                                                      : Tesk::DeviceBlitRowSse2);
        EXPECT_EQ(Tesk::ActiveDevicePremultipliedRow(), avx512 ? Tesk::DevicePremultipliedRowAvx512
                                                        : avx2 ? Tesk::DevicePremultipliedRowAvx2
                                                               : Tesk::DevicePremultipliedRowSse2);
        // For fills and both add rows the choice ends at Avx2, which is therefore also what an
        // Avx512 level must get.
        EXPECT_EQ(Tesk::ActiveDeviceFillRow(), avx2 ? Tesk::DeviceFillRowAvx2 : Tesk::DeviceFillRowSse2);
        EXPECT_EQ(Tesk::ActiveDeviceAddRow(), avx2 ? Tesk::DeviceAddRowAvx2 : Tesk::DeviceAddRowSse2);
        EXPECT_EQ(Tesk::ActiveDeviceAddShareRow(),
                  avx2 ? Tesk::DeviceAddShareRowAvx2 : Tesk::DeviceAddShareRowSse2);
    });
}
