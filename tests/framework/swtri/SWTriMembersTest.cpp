// Every member of the span table against the per-pixel model, on random triangles.

#include "SWTriReference.h"
#include "SWTriSpanTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace Tesk;

namespace
{

constexpr int kMembersWidth = 40;
constexpr int kMembersHeight = 28;
constexpr int kTrianglesPerMember = 300;

// info points into bits, so bits must not grow once info is filled. Moving the struct keeps that
// pointer valid, but a copy would still point at the texels of the source.
struct Texture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> bits;
    SWTriTextureInfo info{};
};

std::uint32_t RandomChannel(std::mt19937& rng)
{
    // Extremes and the thresholds 8, 9, 240, 241 come up often.
    static constexpr std::uint32_t kSpecial[] = {0, 1, 8, 9, 128, 239, 240, 241, 254, 255};
    // A third of the draws come from the list, as a plain draw from 256 values would seldom hit
    // both sides of a threshold.
    if (rng() % 3 == 0)
        return kSpecial[rng() % std::size(kSpecial)];
    return rng() % 256;
}

std::uint32_t RandomColour(std::mt19937& rng)
{
    return (RandomChannel(rng) << 24) | (RandomChannel(rng) << 16) | (RandomChannel(rng) << 8) |
           RandomChannel(rng);
}

Texture MakeTexture(std::mt19937& rng)
{
    Texture t;
    t.width = 1 + static_cast<int>(rng() % 9);
    t.height = 1 + static_cast<int>(rng() % 7);
    const bool opaque = rng() % 4 == 0;
    for (int i = 0; i < t.width * t.height; ++i)
        t.bits.push_back(opaque ? (RandomColour(rng) | 0xFF000000u) : RandomColour(rng));
    // Set only after the last push_back, since growing the vector can move its storage.
    t.info = {t.bits.data(), 0, 0, 0, t.width, t.width * t.height, t.height};
    return t;
}

SWTriFixedVertex RandomVertex(std::mt19937& rng, const Texture& t)
{
    SWTriFixedVertex v{};
    // Vertices inside the destination; whole and half pixels come up often.
    auto coordinate = [&](int extent) {
        const std::int32_t whole = static_cast<std::int32_t>(rng() % (extent + 1));
        switch (rng() % 4)
        {
        case 0:
            return whole << 16;
        // The cap matters for the largest whole value: 40 would become 40.5, outside the surface,
        // and is brought back to 40.0. The dispatch call receives no clip rectangle, so vertices
        // have to stay within the destination.
        case 1:
            return std::min(whole << 16 | 0x8000, extent << 16);
        default:
            return static_cast<std::int32_t>(rng() % (static_cast<std::uint32_t>(extent) * 65536 + 1));
        }
    };
    v.x = coordinate(kMembersWidth);
    v.y = coordinate(kMembersHeight);
    v.a = static_cast<std::int32_t>(RandomChannel(rng) << 16);
    v.r = static_cast<std::int32_t>(RandomChannel(rng) << 16);
    v.g = static_cast<std::int32_t>(RandomChannel(rng) << 16);
    v.b = static_cast<std::int32_t>(RandomChannel(rng) << 16);
    // Texture coordinates reach a little past every edge of the texture.
    const std::int32_t spanU = (t.width + 2) * 65536;
    const std::int32_t spanV = (t.height + 2) * 65536;
    v.u = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(spanU)) - 65536;
    v.v = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(spanV)) - 65536;
    return v;
}

int PixelBytes(int group)
{
    return group >= 2 ? 2 : 4;
}

class SWTriMembers : public ::testing::TestWithParam<int>
{
};

TEST_P(SWTriMembers, MatchTheModelBitForBit)
{
    const int index = GetParam();
    // The upper bits of the index select the destination format and the low five the drawing
    // options: 57 is group 1 with flags 25.
    const int group = index >> 5;
    const int flags = index & 31;
    std::mt19937 rng(0x5A17u + static_cast<unsigned>(index));
    // The table must be filled before the entry is read. Doing it in each case lets a single
    // member be run by itself.
    SWTriFillSpanTable();
    ASSERT_NE(gSWTriSpanTable[index], nullptr);

    std::size_t changedBytes = 0;
    for (int n = 0; n < kTrianglesPerMember; ++n)
    {
        const Texture texture = MakeTexture(rng);
        // Pitch with slack bytes (sometimes not a whole pixel) to catch writes past a row.
        const int pitch =
            kMembersWidth * PixelBytes(group) + 2 * PixelBytes(group) + static_cast<int>(rng() % 2);
        // One whole spare row and 8 more bytes keep a write just past the last row inside the
        // vector, where the comparison finds it.
        std::vector<unsigned char> initial(static_cast<std::size_t>(pitch) * (kMembersHeight + 1) + 8);
        for (auto& byte : initial)
            byte = static_cast<unsigned char>(rng());
        // In a buffer with a pitch of 168, every fourth byte from offset 3 is the top byte of a
        // little-endian pixel, its alpha.
        if (group == 0 && rng() % 2 == 0)
            for (std::size_t i = 3; i < initial.size(); i += 4)
                initial[i] = 0xFF; // opaque destinations take the four-pixel path
        std::vector<unsigned char> expected = initial;
        std::vector<unsigned char> actual = initial;
        SWTriFixedVertex vertices[3];
        for (auto& v : vertices)
            v = RandomVertex(rng, texture);
        if (rng() % 8 == 0)
            vertices[1].y = vertices[0].y; // flat tops and bottoms
        const int color[4] = {static_cast<int>(RandomChannel(rng)), static_cast<int>(RandomChannel(rng)),
                              static_cast<int>(RandomChannel(rng)), static_cast<int>(RandomChannel(rng))};

        // Each renderer gets its own copy because the vertices are compared after the calls as
        // well: whatever the dispatcher does to them, the model must do too.
        SWTriFixedVertex expectedVertices[3] = {vertices[0], vertices[1], vertices[2]};
        SWTriFixedVertex actualVertices[3] = {vertices[0], vertices[1], vertices[2]};
        SWTriRef::DrawTriangle(index, expectedVertices, expected.data(), pitch, &texture.info, color);
        // The model takes the index, while the dispatcher takes the flags and a format code. The
        // code chosen from the group must lead back to the same member, or two different ones are
        // compared.
        SWTriDispatchTriangle(flags & SWTRI_TEXTURED, flags & SWTRI_BLENDED, flags & SWTRI_VERTEX_COLORS,
                              flags & SWTRI_MODULATED, actualVertices, actual.data(), pitch, &texture.info,
                              color,
                              group == 0 ? 0x8888 : (group == 1 ? 0x888 : (group == 2 ? 0x565 : 0x555)),
                              flags & SWTRI_BILINEAR);

        ASSERT_EQ(std::memcmp(expectedVertices, actualVertices, sizeof(actualVertices)), 0)
            << "member " << index << " triangle " << n;
        for (std::size_t i = 0; i < actual.size(); ++i)
        {
            ASSERT_EQ(expected[i], actual[i])
                << "member " << index << " triangle " << n << " byte " << i << " (row " << i / pitch << ")";
            // Added up over all 300 triangles, as a single one may miss every pixel or be fully
            // transparent. Without this count, a member and a model that both drew nothing would
            // pass.
            changedBytes += actual[i] != initial[i];
        }
    }
    // The slots without texture and vertex colours are empty; every other member must draw.
    const bool empty = (flags & (SWTRI_TEXTURED | SWTRI_VERTEX_COLORS)) == 0;
    EXPECT_EQ(changedBytes == 0, empty) << "member " << index << " changed " << changedBytes << " bytes";
}

INSTANTIATE_TEST_SUITE_P(AllEntries, SWTriMembers, ::testing::Range(0, SWTRI_SPAN_COUNT));

} // namespace
