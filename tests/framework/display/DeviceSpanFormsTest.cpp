// Each form of each of the device's span operations, and the form the SIMD level picks, gives the
// pixels of the plain one-pixel form: spans of every length a group of four, eight or sixteen can
// end with, stepping forward and backward, reaching past the texture's edges, over targets with
// any top byte; no form writes a pixel past its span.
#include "DeviceMagnifiedSpan.h"
#include "DevicePremultipliedSpan.h"
#include "DeviceRaster.h"
#include "DeviceTexturedSpan.h"
#include "OnEverySimdLevel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Named apart from the other device tests built in one unit with these.
namespace DeviceSpanFormsTest
{

namespace
{

constexpr int kTexWidth = 9;
constexpr int kTexHeight = 7;
constexpr int kLongest = 37;
constexpr int kGuard = 5; // pixels after the span that no form may write

// Clear, solid and partly clear texels in no order.
std::vector<std::uint32_t> Texels()
{
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(kTexWidth) * kTexHeight);
    std::uint32_t state = 11;
    for (std::uint32_t& t : texels)
    {
        state = state * 214013u + 2531011u;
        const std::uint32_t kind = (state >> 27) % 3;
        const std::uint32_t alpha = kind == 0 ? 0 : (kind == 1 ? 255 : (state >> 9) & 0xFF);
        t = alpha << 24 | (state * 2654435761u) >> 8;
    }
    return texels;
}

std::vector<std::uint32_t> Background()
{
    std::vector<std::uint32_t> pixels(kLongest + kGuard);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint32_t>(i * 2246822519u) ^ 0x3C5A96E1u;
    return pixels;
}

// A span's start and steps: a, r, g, b (Gouraud) then u, v, as the walk hands them over.
struct Walk
{
    std::uint32_t q[6];
    std::uint32_t dqdx[6];
};

// Gouraud colours running out of range both ways, and texel coordinates from before the texture to
// past it, forward and backward.
std::vector<Walk> Walks(bool gouraud, std::int32_t stepU, std::int32_t stepV, std::int32_t startU,
                        std::int32_t startV)
{
    const auto u = static_cast<std::uint32_t>(startU);
    const auto v = static_cast<std::uint32_t>(startV);
    const auto du = static_cast<std::uint32_t>(stepU);
    const auto dv = static_cast<std::uint32_t>(stepV);
    if (!gouraud)
        return {Walk{{u, v}, {du, dv}}};
    return {Walk{{0xFF0000u, 0x400000u, 0x00u, 0xC00000u, u, v},
                 {static_cast<std::uint32_t>(-0x90000), 0x70000u, 0x30000u,
                  static_cast<std::uint32_t>(-0x11000), du, dv}}};
}

using Form = int (*)(const Tesk::DeviceSpanSetup&, std::uint32_t*, int, const std::uint32_t*,
                     const std::uint32_t*);

// Draws with the form over the background: the pixels, or none where the form did not take the span.
std::vector<std::uint32_t> DrawWith(Form form, const Tesk::DeviceSpanSetup& setup, int n, const Walk& walk,
                                    bool& taken)
{
    std::vector<std::uint32_t> target = Background();
    const int done = form(setup, target.data(), n, walk.q, walk.dqdx);
    taken = done != 0;
    if (taken)
    {
        EXPECT_EQ(done, n);
    }
    return target;
}

// A setup drawing the test texels, `width` of each row's kTexWidth.
Tesk::DeviceSpanSetup SetupOver(const std::vector<std::uint32_t>& texels, int width, std::uint32_t color,
                                bool modulate, bool addAlpha)
{
    Tesk::DeviceSpanSetup s;
    s.texels = texels.data();
    s.stride = kTexWidth;
    s.width = width;
    s.height = kTexHeight;
    s.color = color;
    s.modulateAlpha = modulate;
    s.addAlpha = addAlpha;
    return s;
}

struct Steps
{
    std::int32_t u, v, startU, startV;
};

// Spans reaching past the texture's edges, forward and backward; and steps magnifying the texels
// more than seven times, inside the premultiplied texels' border.
constexpr Steps kSteps[] = {{0x5400, 0x1300, -0x30000, -0x8000},  {-0x9100, 0x2800, 0xA0000, 0x10000},
                            {0x3000, -0x3A00, -0x8000, 0x80000},  {0x1C00, 0x0900, -0x14000, 0x18000},
                            {-0x2100, -0x0600, 0x9C000, 0x5C000}, {0x0000, 0x2000, 0x34000, -0x1C000}};

} // namespace

TEST(DeviceSpanForms, TexturedSpansGiveThePlainFormsPixels)
{
    const std::vector<std::uint32_t> texels = Texels();
    TeskTest::OnEverySimdLevel([&] {
        for (bool bilinear : {false, true})
            for (bool gouraud : {false, true})
                for (bool addAlpha : {false, true})
                    for (std::uint32_t color : {0xFFFFFFFFu, 0xB0FF8040u, 0x80FFFFFFu})
                        for (bool modulate : {false, true})
                            // A texture narrower than its rows: a page's corner.
                            for (int width : {kTexWidth, kTexWidth - 2})
                            {
                                Tesk::DeviceSpanSetup s = SetupOver(texels, width, color, modulate, addAlpha);
                                s.bilinear = bilinear;
                                s.gouraud = gouraud;
                                const Form forms[] = {
                                    Tesk::DeviceTexturedSpanForm(s), &Tesk::DeviceTexturedSpanSse2,
                                    &Tesk::DeviceTexturedSpanAvx2, &Tesk::DeviceTexturedSpanAvx512};
                                for (const Steps& st : kSteps)
                                    for (const Walk& walk : Walks(gouraud, st.u, st.v, st.startU, st.startV))
                                        for (int n = 1; n <= kLongest; ++n)
                                        {
                                            bool taken = false;
                                            const std::vector<std::uint32_t> plain =
                                                DrawWith(&Tesk::DeviceTexturedSpanPlain, s, n, walk, taken);
                                            for (std::size_t f = 0; f < std::size(forms); ++f)
                                            {
                                                const std::vector<std::uint32_t> got =
                                                    DrawWith(forms[f], s, n, walk, taken);
                                                EXPECT_EQ(got, taken ? plain : Background())
                                                    << "form " << f << " bilinear " << bilinear << " gouraud "
                                                    << gouraud << " add " << addAlpha << std::hex
                                                    << " colour " << color << std::dec << " modulate "
                                                    << modulate << " width " << width << " n " << n
                                                    << " step " << st.u << "," << st.v;
                                            }
                                        }
                            }
    });
}

// Premultiplied and magnified spans from texels premultiplied for the colour give the pixels of the
// plain form from the texels themselves.
TEST(DeviceSpanForms, PremultipliedAndMagnifiedSpansGiveThePlainTexelFormsPixels)
{
    const std::vector<std::uint32_t> texels = Texels();
    const Tesk::DeviceTexels t{texels.data(), kTexWidth, kTexWidth, kTexHeight};
    std::vector<std::uint32_t> copy(Tesk::DevicePremultipliedSize(kTexWidth, kTexHeight));
    TeskTest::OnEverySimdLevel([&] {
        for (bool addAlpha : {false, true})
            for (std::uint32_t color : {0xB0FF8040u, 0x80FFFFFFu, 0xFF20C0E0u})
                for (bool modulate : {false, true})
                {
                    const Tesk::DeviceSpanSetup s = SetupOver(texels, kTexWidth, color, modulate, addAlpha);
                    Tesk::DeviceSpanSetup premultiplied = s;
                    premultiplied.premultiplied =
                        Tesk::DevicePremultiplyBordered(t, color, modulate, copy.data());
                    for (const Steps& st : kSteps)
                    {
                        const Walk walk = Walks(false, st.u, st.v, st.startU, st.startV)[0];
                        const Form magnified = Tesk::DeviceMagnifiedSpanForm(premultiplied, walk.dqdx);
                        const Form forms[] = {Tesk::DevicePremultipliedSpanForm(addAlpha),
                                              &Tesk::DevicePremultipliedSpanPlain,
                                              &Tesk::DevicePremultipliedSpanSse2,
                                              &Tesk::DevicePremultipliedSpanAvx2,
                                              &Tesk::DevicePremultipliedSpanAvx512,
                                              magnified != nullptr ? magnified
                                                                   : &Tesk::DevicePremultipliedSpanPlain,
                                              &Tesk::DeviceMagnifiedSpanPlain,
                                              &Tesk::DeviceMagnifiedSpanSse2,
                                              &Tesk::DeviceMagnifiedSpanAvx2};
                        for (int n = 1; n <= kLongest; ++n)
                        {
                            bool taken = false;
                            const std::vector<std::uint32_t> plain =
                                DrawWith(&Tesk::DeviceTexturedSpanPlain, s, n, walk, taken);
                            for (std::size_t f = 0; f < std::size(forms); ++f)
                            {
                                const std::vector<std::uint32_t> got =
                                    DrawWith(forms[f], premultiplied, n, walk, taken);
                                EXPECT_EQ(got, taken ? plain : Background())
                                    << "form " << f << " add " << addAlpha << std::hex << " colour " << color
                                    << std::dec << " modulate " << modulate << " n " << n << " step " << st.u
                                    << "," << st.v;
                            }
                        }
                    }
                }
    });
}

// The magnified forms take the spans of steps that magnify enough, long enough and inside the
// premultiplied texels' border, and only those.
TEST(DeviceSpanForms, MagnifiedFormsTakeOnlySpansInsideTheBorder)
{
    const std::vector<std::uint32_t> texels = Texels();
    const Tesk::DeviceTexels t{texels.data(), kTexWidth, kTexWidth, kTexHeight};
    std::vector<std::uint32_t> copy(Tesk::DevicePremultipliedSize(kTexWidth, kTexHeight));
    Tesk::DeviceSpanSetup s = SetupOver(texels, kTexWidth, 0xB0FF8040u, false, false);
    s.premultiplied = Tesk::DevicePremultiplyBordered(t, s.color, false, copy.data());
    const std::uint32_t magnified[2] = {0x1C00, 0x0900};
    const std::uint32_t threeTimes[2] = {0x5000, 0x0900};
    EXPECT_TRUE(Tesk::DeviceMagnifiedSteps(magnified, 8));
    EXPECT_FALSE(Tesk::DeviceMagnifiedSteps(threeTimes, 8));
    EXPECT_TRUE(Tesk::DeviceMagnifiedSteps(threeTimes, 4));
    std::vector<std::uint32_t> target = Background();
    // Two texels before the texture is the border's edge: the span's last pixel reads past it.
    const std::uint32_t outside[2] = {static_cast<std::uint32_t>(-0x20001), 0x10000};
    const std::uint32_t inside[2] = {static_cast<std::uint32_t>(-0x20000), 0x10000};
    for (Form form : {&Tesk::DeviceMagnifiedSpanPlain, &Tesk::DeviceMagnifiedSpanSse2})
    {
        EXPECT_EQ(form(s, target.data(), 8, outside, magnified), 0);
        EXPECT_EQ(form(s, target.data(), 3, inside, magnified), 0);
        EXPECT_EQ(form(s, target.data(), 8, inside, magnified), 8);
    }
}

// A magnified form takes only the steps that magnify enough for its groups, as
// DeviceMagnifiedSpanForm picks them (the SSE2 form's groups of four more than three times, the
// AVX2 form's groups of eight more than seven times), and leaves other spans untouched, so the forms
// can be tried side by side.
TEST(DeviceSpanForms, MagnifiedFormsTakeOnlyStepsThatMagnifyEnoughForTheirGroups)
{
    const std::vector<std::uint32_t> texels = Texels();
    const Tesk::DeviceTexels t{texels.data(), kTexWidth, kTexWidth, kTexHeight};
    std::vector<std::uint32_t> copy(Tesk::DevicePremultipliedSize(kTexWidth, kTexHeight));
    Tesk::DeviceSpanSetup s = SetupOver(texels, kTexWidth, 0xB0FF8040u, false, false);
    s.premultiplied = Tesk::DevicePremultiplyBordered(t, s.color, false, copy.data());
    // Well inside the texture, so that only the steps keep a form from the span.
    const std::uint32_t start[2] = {0x10000, 0x40000};
    struct Case
    {
        const char* name;
        Form form;
        std::int32_t u, v;
    };
    const Case cases[] = {
        {"sse2, twice", &Tesk::DeviceMagnifiedSpanSse2, 0x8000, 0x0900},
        {"avx2, three times", &Tesk::DeviceMagnifiedSpanAvx2, 0x5000, 0x0900},
        {"avx2, under seven times", &Tesk::DeviceMagnifiedSpanAvx2, 0x2500, 0x0900},
        {"avx2, three times backward", &Tesk::DeviceMagnifiedSpanAvx2, 0x0900, -0x5000},
    };
    for (const Case& c : cases)
    {
        const std::uint32_t steps[2] = {static_cast<std::uint32_t>(c.u), static_cast<std::uint32_t>(c.v)};
        std::vector<std::uint32_t> target = Background();
        EXPECT_EQ(c.form(s, target.data(), 8, start, steps), 0) << c.name;
        EXPECT_EQ(target, Background()) << c.name;
    }
}

} // namespace DeviceSpanFormsTest
