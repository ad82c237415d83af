// The worked numbers of the pixel stages, one table row per case: each draws a triangle of
// constant attributes over pixel (0, 0) and reads that pixel back.

#include "SWTriFixed.h"
#include "SWTriSpanTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

using namespace Tesk;

namespace
{

constexpr std::uint32_t W = 0xFFFFFFFFu; // opaque white texel
// One in 16.16 fixed point. Texture coordinates count in texels, so kOne is the left edge of texel
// 1 and kHalf the centre of texel 0.
constexpr std::int32_t kOne = 0x10000;
constexpr std::int32_t kHalf = 0x8000;

// Takes channels already reduced to 5, 6 and 5 bits and does not mask them, so a red or blue above
// 31 or a green above 63 would spoil the result. Rgb565(31,0,0) is 0xF800 and Rgb565(29,59,29) is
// 0xEF7D.
std::uint32_t Rgb565(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (r << 11) | (g << 5) | b;
}

// All three channels go up to 31, and bit 15 stays clear: Rgb555(31,31,31) is 0x7FFF. The rows for
// written 555 pixels rely on this, as they expect that bit to be cleared.
std::uint32_t Rgb555(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (r << 10) | (g << 5) | b;
}

// The table fills this by position, so reordering or inserting a field silently shifts the values
// of every row. Texels and texture width are left empty and zero in the rows that draw from vertex
// colours alone.
struct Case
{
    // Starts with the member index by custom, so that a failure can be matched to its row. Nothing
    // reads the number from the text, so it has to be kept equal to index by hand.
    const char* name;
    // Span table index: format group times 32 plus the option flags. 24, 56, 88 and 120 are
    // therefore the same options on 0x8888, 0x888, 0x565 and 0x555.
    int index;
    // Texels as 0xAARRGGBB, row by row. Member 24 walks through the alpha thresholds: 8 leaves the
    // pixel, 9 and 239 blend, and 240 stores the texel as it is. Members 16 and 48 ignore alpha
    // and write even a texel whose alpha is 0.
    std::vector<std::uint32_t> texels;
    // Rows are found by multiplying with this width. In the 5x3 case, column 3 of row 2 is entry 2
    // * 5 + 3 = 13, the one texel that is not zero.
    int texWidth;
    // 16.16 texel positions. The rows for member 48 show that only the combined texel index is
    // checked at the right edge: width 2 and u 2.0 on row 0 give entry 2, the first texel of row
    // 1. On the last row the same u gives entry 4 of 4 and black.
    std::int32_t u, v;
    // Plain 0 to 255 values. Member 50 is opaque from alpha 241 and blends at 240. Alpha 0 is not
    // a skip there: over 0x00FF0180 the result is 0xFFFE007F, so the pixel is still rewritten, a
    // step darker and with its top byte set.
    int color[4];       // alpha, red, green, blue
    // These may lie outside 0 to 255, as interpolation can overshoot. Member 4 keeps Ch(256) at
    // 255, turns -5 into 0 and skips the pixel when alpha is -1. The fraction counts too: alpha
    // 240.0 blends, but one unit more is opaque.
    std::int32_t vc[4]; // alpha, red, green, blue interpolants (16.16)
    // The starting pixel decides what a row can show. Member 24 at alpha 128 gives 0x7FFEFEFE over
    // 0 but 0xFF7F7F7F over opaque black, so destination alpha takes part. Values such as 0x1234
    // make an untouched pixel easy to recognise. The 16-bit groups use the low half only.
    std::uint32_t dest;
    // Exact results, with the rounding losses included: member 24 blends white at 128 over white
    // to 0xFFFEFEFE, not back to white. In the 0x888 rows a written pixel has 0xFF in its top
    // byte, while a skipped one keeps its old byte, as in 0x00ABCDEF. For 16-bit groups the upper
    // half must be zero.
    std::uint32_t expected;
};

// Lifts a channel to 16.16, so the rows can sit one unit beside a threshold: Ch(240) + 1 is the
// smallest alpha above 240.0, and 0xF0FFFF is one unit below Ch(241).
std::int32_t Ch(int c)
{
    return c << 16;
}

// Draws one case on a 2x2 surface and returns pixel (0, 0). All buffers are local and filled anew
// on each call, so calling it twice with the same case gives the same result.
std::uint32_t DrawOne(const Case& c)
{
    // Same split as in the index of the span table: 118 is group 3 with flags 22. The group must
    // be 0 to 3, because it also picks the entry of formats.
    const int group = c.index >> 5;
    const int flags = c.index & 31;
    // The height is derived from the texel count, 15 / 5 = 3 for the 5x3 texture. Rows without
    // texels have width 0, and the test for it avoids dividing by zero. The info points into the
    // case, which outlives the call.
    SWTriTextureInfo info{c.texels.data(),
                          0,
                          0,
                          0,
                          c.texWidth,
                          static_cast<std::int32_t>(c.texels.size()),
                          c.texWidth == 0 ? 0 : static_cast<std::int32_t>(c.texels.size()) / c.texWidth};
    SWTriFixedVertex v[3];
    // Corners at (0,0), (2,0) and (0,2) in 16.16. The centre of pixel (0, 0) is at (0.5, 0.5),
    // well away from the slanted edge where x + y is 2, so the fill rule for edges cannot affect
    // the result.
    const std::int32_t xy[3][2] = {{0, 0}, {2 * kOne, 0}, {0, 2 * kOne}};
    // All three vertices carry the same colours and texture position. Nothing changes across the
    // triangle, so the pixel sees exactly the numbers of the row, whatever point inside it is
    // sampled.
    for (int i = 0; i < 3; ++i)
        v[i] = {xy[i][0], xy[i][1], c.vc[0], c.vc[1], c.vc[2], c.vc[3], c.u, c.v};
    // Four pixels make two rows of two, enough for the whole triangle, which reaches to 2 in both
    // directions. Only one of the two arrays is drawn to.
    std::uint32_t pixels32[4];
    std::uint16_t pixels16[4];
    for (int i = 0; i < 4; ++i)
    {
        pixels32[i] = c.dest;
        // The cast keeps the low 16 bits, so a destination of W becomes 0xFFFF here.
        pixels16[i] = static_cast<std::uint16_t>(c.dest);
    }
    const bool wide = group < 2;
    // In group order, the same order the member test uses. A change here would run a row on
    // another format than its index names.
    const int formats[4] = {0x8888, 0x888, 0x565, 0x555};
    // The cast to void* gives both arms of the conditional a common type, since pointers to 32-bit
    // and 16-bit integers do not convert to each other. The pitch is in bytes: two pixels take 8
    // or 4.
    SWTriDispatchTriangle(flags & SWTRI_TEXTURED, flags & SWTRI_BLENDED, flags & SWTRI_VERTEX_COLORS,
                          flags & SWTRI_MODULATED, v, wide ? static_cast<void*>(pixels32) : pixels16,
                          wide ? 8 : 4, &info, c.color, formats[group], flags & SWTRI_BILINEAR);
    // A 16-bit pixel is widened with zeros, so it can be compared with the 32-bit expected value
    // directly.
    return wide ? pixels32[0] : pixels16[0];
}

constexpr int kWhiteColor[4] = {255, 255, 255, 255};
constexpr std::int32_t kNoVc[4] = {0, 0, 0, 0};
const std::int32_t kWhiteVc[4] = {Ch(255), Ch(255), Ch(255), Ch(255)};
const std::int32_t kHalfWhiteVc[4] = {Ch(255) / 2, Ch(255) / 2, Ch(255) / 2, Ch(255) / 2};
// Every texel is the same opaque white, so a darker result comes from filtering or from sampling
// beyond the edge. Member 49 gives 0xFD at a texel centre and 0xFB between four. This must stay
// above kCases, which copies it during start-up in order of definition.
const std::vector<std::uint32_t> kWhite4x4(16, W);
// 4x4, opaque red at column 1 row 1, transparent to its right, the rest opaque black.
std::vector<std::uint32_t> RedBesideClear()
{
    std::vector<std::uint32_t> t(16, 0xFF000000u);
    // Entry 5 is row 1 * 4 + column 1, and entry 6 its right neighbour. Sampled at u 2.0, member
    // 57 takes half of each. Over white it expects 0xFFFD7F7F: red stays nearly full, so the clear
    // texel adds no colour and its black does not darken the edge.
    t[5] = 0xFFFF0000u;
    t[6] = 0;
    return t;
}
// 1.5 texels. At a centre the bilinear rows see one texel alone, while 2.0 lies halfway between
// the centres 1.5 and 2.5. A v of 3.75 is a quarter past the last centre, so three quarters of the
// white remain: member 57 expects 0xBE, or 190, over black.
const std::int32_t kCentre = kOne + kHalf; // centre of texel 1

// clang-format off
const Case kCases[] = {
    // 32-bit ARGB destinations
    {"16 ignores texel alpha", 16, {0x00123456u}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0, 0xFF123456u},
    {"16 outside the texture is opaque black", 16, {W}, 1, 5 * kOne, kHalf, {255,255,255,255}, {0,0,0,0}, 0x12345678u, 0xFF000000u},
    {"24 alpha 8 leaves the pixel", 24, {0x08FFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0xFF000000u, 0xFF000000u},
    {"24 alpha 9 over black", 24, {0x09FFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0xFF000000u, 0xFF080808u},
    {"24 alpha 239 over black", 24, {0xEFFFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0xFF000000u, 0xFFEEEEEEu},
    {"24 alpha 240 writes the texel", 24, {0xF0FFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0xFF000000u, 0xFFFFFFFFu},
    {"24 alpha 128 over nothing", 24, {0x80FFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0, 0x7FFEFEFEu},
    {"24 alpha 128 over opaque black", 24, {0x80FFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0xFF000000u, 0xFF7F7F7Fu},
    {"24 alpha 128 over opaque white", 24, {0x80FFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, W, 0xFFFEFEFEu},
    {"17 texel centre", 17, kWhite4x4, 4, kCentre, kCentre, {255,255,255,255}, {0,0,0,0}, 0, 0xFFFDFDFDu},
    {"17 first texel centre", 17, kWhite4x4, 4, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0, 0xFFFDFDFDu},
    {"25 texel centre", 25, kWhite4x4, 4, kCentre, kCentre, {255,255,255,255}, {0,0,0,0}, 0, 0xFFFDFDFDu},
    {"17 halfway to a clear texel", 17, {W, 0x00FFFFFFu}, 2, kOne, kHalf, {255,255,255,255}, {0,0,0,0}, 0, 0xFF7E7E7Eu},
    {"25 halfway to a clear texel over black", 25, {W, 0x00FFFFFFu}, 2, kOne, kHalf, {255,255,255,255}, {0,0,0,0}, 0xFF000000u, 0xFF7E7E7Eu},
    {"18 tinted", 18, {W}, 1, kHalf, kHalf, {255,255,255,128}, {0,0,0,0}, 0, 0xFFFEFE7Fu},
    {"18 draw alpha 0 over white", 18, {W}, 1, kHalf, kHalf, {0,255,255,255}, {0,0,0,0}, W, 0xFEFEFEFEu},
    {"18 draw alpha 0 over nothing stays", 18, {W}, 1, kHalf, kHalf, {0,255,255,255}, {0,0,0,0}, 0x00123456u, 0x00123456u},
    {"4 alpha 240.0 blends", 4, {}, 0, 0, 0, {255,255,255,255}, {Ch(240),Ch(255),Ch(255),Ch(255)}, 0xFF000000u, 0xFFEFEFEFu},
    {"4 a hair above 240.0 is opaque", 4, {}, 0, 0, 0, {255,255,255,255}, {Ch(240)+1,Ch(255),Ch(255),Ch(255)}, 0xFF000000u, 0xFFFFFFFFu},
    {"4 alpha 8.0 leaves", 4, {}, 0, 0, 0, {255,255,255,255}, {Ch(8),Ch(255),Ch(255),Ch(255)}, 0xFF000000u, 0xFF000000u},
    {"4 alpha 128 over nothing", 4, {}, 0, 0, 0, {255,255,255,255}, {Ch(128),Ch(255),Ch(255),Ch(255)}, 0, 0x7FFEFEFEu},
    {"4 alpha 128 over opaque black", 4, {}, 0, 0, 0, {255,255,255,255}, {Ch(128),Ch(255),Ch(255),Ch(255)}, 0xFF000000u, 0xFF7F7F7Fu},
    {"4 alpha 128 over opaque white", 4, {}, 0, 0, 0, {255,255,255,255}, {Ch(128),Ch(255),Ch(255),Ch(255)}, W, 0xFFFEFEFEu},
    {"4 slightly negative alpha skips", 4, {}, 0, 0, 0, {255,255,255,255}, {-1,Ch(255),Ch(255),Ch(255)}, 0xFF102030u, 0xFF102030u},
    {"4 channel above 255 stays 255", 4, {}, 0, 0, 0, {255,255,255,255}, {Ch(255),Ch(256),Ch(255),-5}, 0, 0xFFFFFF00u},
    {"0 draws nothing", 0, {}, 0, 0, 0, {255,0,0,0}, {Ch(255),Ch(255),Ch(255),Ch(255)}, 0x12345678u, 0x12345678u},
    // 0x888 destinations
    {"36 opaque", 36, {}, 0, 0, 0, {255,255,255,255}, {Ch(255),Ch(1),Ch(2),Ch(3)}, 0, 0xFF010203u},
    {"36 alpha 0 leaves", 36, {}, 0, 0, 0, {255,255,255,255}, {0,Ch(1),Ch(2),Ch(3)}, 0x00ABCDEFu, 0x00ABCDEFu},
    {"36 alpha 240.0 blends", 36, {}, 0, 0, 0, {255,255,255,255}, {Ch(240),Ch(255),Ch(255),Ch(255)}, 0, 0xFFEFEFEFu},
    {"36 a unit above 240.0 is opaque", 36, {}, 0, 0, 0, {255,255,255,255}, {Ch(240)+1,Ch(255),Ch(255),Ch(255)}, 0, 0xFFFFFFFFu},
    {"36 alpha 8.0 leaves", 36, {}, 0, 0, 0, {255,255,255,255}, {Ch(8),Ch(255),Ch(255),Ch(255)}, 0x00ABCDEFu, 0x00ABCDEFu},
    {"36 alpha 0x80001 blends at 8", 36, {}, 0, 0, 0, {255,255,255,255}, {Ch(8)+1,Ch(255),Ch(255),Ch(255)}, 0, 0xFF070707u},
    {"36 white at 128 over black", 36, {}, 0, 0, 0, {255,255,255,255}, {Ch(128),Ch(255),Ch(255),Ch(255)}, 0, 0xFF7F7F7Fu},
    {"36 black at 128 over white", 36, {}, 0, 0, 0, {255,255,255,255}, {Ch(128),0,0,0}, 0x00FFFFFFu, 0xFF7E7E7Eu},
    {"36 slightly negative alpha skips", 36, {}, 0, 0, 0, {255,255,255,255}, {-3,Ch(255),Ch(255),Ch(255)}, 0x00ABCDEFu, 0x00ABCDEFu},
    {"38 blue at 128", 38, {}, 0, 0, 0, {255,255,255,128}, {Ch(255),Ch(255),Ch(255),Ch(255)}, 0, 0xFFFEFE7Fu},
    {"38 alpha 128 blends at 127", 38, {}, 0, 0, 0, {128,255,255,255}, {Ch(255),Ch(255),Ch(255),Ch(255)}, 0, 0xFF7E7E7Eu},
    {"48 ignores texel alpha", 48, {0x00123456u}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0, 0xFF123456u},
    {"48 5x3 texture column 3 row 2", 48, {0,0,0,0,0, 0,0,0,0,0, 0,0,0,0xFF0A0B0Cu,0}, 5, 3 * kOne + kHalf, 2 * kOne + kHalf, {255,255,255,255}, {0,0,0,0}, 0, 0xFF0A0B0Cu},
    {"48 u at the width reads the next row", 48, {0,0, 0xFF445566u,0}, 2, 2 * kOne, kHalf, {255,255,255,255}, {0,0,0,0}, 0, 0xFF445566u},
    {"48 u at the width on the last row is black", 48, {W,W,W,W}, 2, 2 * kOne, kOne + kHalf, {255,255,255,255}, {0,0,0,0}, 0x00123456u, 0xFF000000u},
    {"48 u of -1 is black", 48, kWhite4x4, 4, -1, kHalf, {255,255,255,255}, {0,0,0,0}, 0x00123456u, 0xFF000000u},
    {"49 texel centre", 49, kWhite4x4, 4, kCentre, kCentre, {255,255,255,255}, {0,0,0,0}, 0, 0xFFFDFDFDu},
    {"49 between four centres", 49, kWhite4x4, 4, 2 * kOne, 2 * kOne, {255,255,255,255}, {0,0,0,0}, 0, 0xFFFBFBFBu},
    {"49 interior texel alone", 49, {0,0,0, 0,0xFF804020u,0, 0,0,0}, 3, kCentre, kCentre, {255,255,255,255}, {0,0,0,0}, 0, 0xFF7F3F1Fu},
    {"49 between red and clear", 49, {0xFFFF0000u, 0}, 2, kOne, kHalf, {255,255,255,255}, {0,0,0,0}, 0, 0xFF7E0000u},
    {"49 top edge of the first row", 49, kWhite4x4, 4, kCentre, 0, {255,255,255,255}, {0,0,0,0}, 0, 0xFF7E7E7Eu},
    {"50 global alpha 241 is opaque", 50, {W}, 1, kHalf, kHalf, {241,255,255,255}, {0,0,0,0}, 0, 0xFFFEFEFEu},
    {"50 global alpha 240 blends at 239", 50, {W}, 1, kHalf, kHalf, {240,255,255,255}, {0,0,0,0}, 0, 0xFFEDEDEDu},
    {"50 global alpha 0", 50, {W}, 1, kHalf, kHalf, {0,255,255,255}, {0,0,0,0}, 0x00FF0180u, 0xFFFE007Fu},
    {"51 global alpha 255 is a step darker", 51, kWhite4x4, 4, kCentre, kCentre, {255,255,255,255}, {0,0,0,0}, 0, 0xFFFBFBFBu},
    {"52 alpha 241.0 is opaque", 52, {W}, 1, kHalf, kHalf, {255,255,255,255}, {Ch(241),Ch(255),Ch(255),Ch(255)}, 0, 0xFFFEFEFEu},
    {"52 alpha just below 241.0 blends", 52, {W}, 1, kHalf, kHalf, {255,255,255,255}, {0xF0FFFF,Ch(255),Ch(255),Ch(255)}, 0, 0xFFEDEDEDu},
    {"52 slightly negative vertex alpha blends at 0", 52, {W}, 1, kHalf, kHalf, {255,255,255,255}, {-1,Ch(255),Ch(255),Ch(255)}, 0x00808080u, 0xFF7F7F7Fu},
    {"54 half white", 54, {W}, 1, kHalf, kHalf, {128,128,128,128}, {Ch(255),Ch(255),Ch(255),Ch(255)}, 0, 0xFF3E3E3Eu},
    {"56 alpha 8 leaves", 56, {0x08FFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0x00123456u, 0x00123456u},
    {"56 alpha 9 over black", 56, {0x09FFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0, 0xFF080808u},
    {"56 alpha 239 over white", 56, {0xEFFFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0x00FFFFFFu, 0xFFFDFDFDu},
    {"56 alpha 240 writes", 56, {0xF0FFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0, 0xFFFFFFFFu},
    {"56 red at 128 over blue", 56, {0x80FF0000u}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0x7F0000FFu, 0xFF7F007Eu},
    {"56 outside the texture leaves", 56, {W,W}, 2, 2 * kOne, kHalf, {255,255,255,255}, {0,0,0,0}, 0x00123456u, 0x00123456u},
    {"57 red beside clear over white", 57, RedBesideClear(), 4, 2 * kOne, kCentre, {255,255,255,255}, {0,0,0,0}, 0x00FFFFFFu, 0xFFFD7F7Fu},
    {"57 red beside clear over black", 57, RedBesideClear(), 4, 2 * kOne, kCentre, {255,255,255,255}, {0,0,0,0}, 0, 0xFF7E0000u},
    {"57 lower half of the last row over black", 57, kWhite4x4, 4, kCentre, 3 * kOne + 3 * kOne / 4, {255,255,255,255}, {0,0,0,0}, 0, 0xFFBEBEBEu},
    {"57 lower half of the last row over white", 57, kWhite4x4, 4, kCentre, 3 * kOne + 3 * kOne / 4, {255,255,255,255}, {0,0,0,0}, 0x00FFFFFFu, 0xFFFDFDFDu},
    {"57 four clear texels leave", 57, std::vector<std::uint32_t>(16, 0x00FFFFFFu), 4, 2 * kOne, 2 * kOne, {255,255,255,255}, {0,0,0,0}, 0x00123456u, 0x00123456u},
    {"58 global alpha 0 still blends", 58, {W}, 1, kHalf, kHalf, {0,255,255,255}, {0,0,0,0}, 0x00FF0180u, 0xFFFE007Fu},
    {"58 texel alpha 8 leaves", 58, {0x08FFFFFFu}, 1, kHalf, kHalf, {0,255,255,255}, {0,0,0,0}, 0x00FF0180u, 0x00FF0180u},
    {"58 global alpha 241 is opaque", 58, {0xFF102030u}, 1, kHalf, kHalf, {241,255,255,255}, {0,0,0,0}, 0, 0xFF0F1F2Fu},
    {"58 global alpha 240 blends", 58, {0xFF102030u}, 1, kHalf, kHalf, {240,255,255,255}, {0,0,0,0}, 0, 0xFF0E1C2Bu},
    {"59 half alpha over black", 59, kWhite4x4, 4, kCentre, kCentre, {128,255,255,255}, {0,0,0,0}, 0, 0xFF7E7E7Eu},
    {"59 half alpha over white", 59, kWhite4x4, 4, kCentre, kCentre, {128,255,255,255}, {0,0,0,0}, 0x00FFFFFFu, 0xFFFDFDFDu},
    // 16-bit destinations
    {"68 alpha 240 565", 68, {}, 0, 0, 0, {255,255,255,255}, {Ch(240),Ch(255),Ch(255),Ch(255)}, 0x1234, Rgb565(29,59,29)},
    {"100 alpha 240 555", 100, {}, 0, 0, 0, {255,255,255,255}, {Ch(240),Ch(255),Ch(255),Ch(255)}, 0x1234, Rgb555(29,29,29)},
    {"68 alpha 241 565", 68, {}, 0, 0, 0, {255,255,255,255}, {Ch(241),Ch(255),Ch(255),Ch(255)}, 0x1234, 0xFFFF},
    {"100 alpha 241 555", 100, {}, 0, 0, 0, {255,255,255,255}, {Ch(241),Ch(255),Ch(255),Ch(255)}, 0x9234, 0x7FFF},
    {"68 black alpha 8 leaves", 68, {}, 0, 0, 0, {255,255,255,255}, {Ch(8),0,0,0}, 0xFFFF, 0xFFFF},
    {"68 black alpha 9 over white", 68, {}, 0, 0, 0, {255,255,255,255}, {Ch(9),0,0,0}, 0xFFFF, Rgb565(29,59,29)},
    {"100 black alpha 9 over white", 100, {}, 0, 0, 0, {255,255,255,255}, {Ch(9),0,0,0}, 0x7FFF, Rgb555(29,29,29)},
    {"68 black at 0x80001 over white", 68, {}, 0, 0, 0, {255,255,255,255}, {Ch(8)+1,0,0,0}, 0xFFFF, Rgb565(29,59,29)},
    {"68 white at 128 over white", 68, {}, 0, 0, 0, {255,255,255,255}, {Ch(128),Ch(255),Ch(255),Ch(255)}, 0xFFFF, Rgb565(29,60,29)},
    {"100 white at 128 over white", 100, {}, 0, 0, 0, {255,255,255,255}, {Ch(128),Ch(255),Ch(255),Ch(255)}, 0x7FFF, Rgb555(29,29,29)},
    {"100 clears bit 15", 100, {}, 0, 0, 0, {255,255,255,255}, {Ch(200),Ch(255),Ch(255),Ch(255)}, 0x8000, Rgb555(24,24,24)},
    {"68 slightly negative alpha skips", 68, {}, 0, 0, 0, {255,255,255,255}, {-2,Ch(255),Ch(255),Ch(255)}, 0x1234, 0x1234},
    {"80 ignores texel alpha", 80, {0x00123456u}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0, Rgb565(2,13,10)},
    {"112 ignores texel alpha", 112, {0x00123456u}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0, Rgb555(2,6,10)},
    {"80 white", 80, {W}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0, 0xFFFF},
    {"112 white clears bit 15", 112, {W}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0x8000, 0x7FFF},
    {"80 outside the texture is black", 80, {W}, 1, 3 * kOne, kHalf, {255,255,255,255}, {0,0,0,0}, 0x1234, 0},
    {"82 alpha 241", 82, {W}, 1, kHalf, kHalf, {241,255,255,255}, {0,0,0,0}, 0, 0xFFFF},
    {"82 alpha 240 over white", 82, {W}, 1, kHalf, kHalf, {240,255,255,255}, {0,0,0,0}, 0xFFFF, Rgb565(30,62,30)},
    {"114 alpha 240 over white", 114, {W}, 1, kHalf, kHalf, {240,255,255,255}, {0,0,0,0}, 0x7FFF, Rgb555(30,30,30)},
    {"82 global alpha 0 over white", 82, {W}, 1, kHalf, kHalf, {0,255,255,255}, {0,0,0,0}, 0xFFFF, Rgb565(30,61,30)},
    {"114 global alpha 0 over white", 114, {W}, 1, kHalf, kHalf, {0,255,255,255}, {0,0,0,0}, 0x7FFF, Rgb555(30,30,30)},
    {"82 clear red texel", 82, {0x00FF0000u}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0x1234, Rgb565(31,0,0)},
    {"84 vertex alpha 241.0", 84, {W}, 1, kHalf, kHalf, {255,255,255,255}, {Ch(241),Ch(255),Ch(255),Ch(255)}, 0, 0xFFFF},
    {"84 vertex alpha just below 241.0", 84, {W}, 1, kHalf, kHalf, {255,255,255,255}, {0xF0FFFF,Ch(255),Ch(255),Ch(255)}, 0, Rgb565(29,59,29)},
    {"116 vertex alpha 240", 116, {W}, 1, kHalf, kHalf, {255,255,255,255}, {Ch(240),Ch(255),Ch(255),Ch(255)}, 0, Rgb555(29,29,29)},
    {"86 half white over black", 86, {W}, 1, kHalf, kHalf, {128,128,128,128}, {Ch(255),Ch(255),Ch(255),Ch(255)}, 0, Rgb565(7,15,7)},
    {"118 half white over black", 118, {W}, 1, kHalf, kHalf, {128,128,128,128}, {Ch(255),Ch(255),Ch(255),Ch(255)}, 0, Rgb555(7,7,7)},
    {"114 clears bit 15", 114, {W}, 1, kHalf, kHalf, {200,255,255,255}, {0,0,0,0}, 0x8000, Rgb555(24,24,24)},
    {"81 texel centre", 81, kWhite4x4, 4, kCentre, kCentre, {255,255,255,255}, {0,0,0,0}, 0, 0xFFFF},
    {"81 between four centres", 81, kWhite4x4, 4, 2 * kOne, 2 * kOne, {255,255,255,255}, {0,0,0,0}, 0, Rgb565(31,62,31)},
    {"113 between four centres", 113, kWhite4x4, 4, 2 * kOne, 2 * kOne, {255,255,255,255}, {0,0,0,0}, 0, 0x7FFF},
    {"81 clear texture writes black", 81, std::vector<std::uint32_t>(16, 0x00FFFFFFu), 4, kCentre, kCentre, {255,255,255,255}, {0,0,0,0}, 0xFFFF, 0},
    {"83 alpha 241", 83, kWhite4x4, 4, kCentre, kCentre, {241,255,255,255}, {0,0,0,0}, 0xFFFF, Rgb565(29,59,29)},
    {"115 alpha 241", 115, kWhite4x4, 4, kCentre, kCentre, {241,255,255,255}, {0,0,0,0}, 0x7FFF, Rgb555(29,29,29)},
    {"83 alpha 240 over white", 83, kWhite4x4, 4, kCentre, kCentre, {240,255,255,255}, {0,0,0,0}, 0xFFFF, Rgb565(30,62,30)},
    {"83 global alpha 0 over white", 83, kWhite4x4, 4, kCentre, kCentre, {0,255,255,255}, {0,0,0,0}, 0xFFFF, Rgb565(30,61,30)},
    {"87 half white over white", 87, kWhite4x4, 4, kCentre, kCentre, {128,128,128,128}, {Ch(255),Ch(255),Ch(255),Ch(255)}, 0xFFFF, Rgb565(22,46,22)},
    {"119 half white over white", 119, kWhite4x4, 4, kCentre, kCentre, {128,128,128,128}, {Ch(255),Ch(255),Ch(255),Ch(255)}, 0x7FFF, Rgb555(22,22,22)},
    {"88 alpha 8 leaves", 88, {0x08FFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0x1234, 0x1234},
    {"88 black alpha 9 over white", 88, {0x09000000u}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0xFFFF, Rgb565(29,59,29)},
    {"120 black alpha 9 over white", 120, {0x09000000u}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0x7FFF, Rgb555(29,29,29)},
    {"88 white 239 over black", 88, {0xEFFFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0, Rgb565(29,59,29)},
    {"88 white 239 over white", 88, {0xEFFFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0xFFFF, Rgb565(30,62,30)},
    {"88 white 240", 88, {0xF0FFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0x1234, 0xFFFF},
    {"120 white 239 over white", 120, {0xEFFFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0xFFFF, Rgb555(30,30,30)},
    {"88 white 128 over black", 88, {0x80FFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0, Rgb565(15,31,15)},
    {"88 red 128 over black", 88, {0x80FF0000u}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0, Rgb565(15,0,0)},
    {"90 global alpha 0 over white", 90, {W}, 1, kHalf, kHalf, {0,255,255,255}, {0,0,0,0}, 0xFFFF, Rgb565(30,61,30)},
    {"122 global alpha 0 over white", 122, {W}, 1, kHalf, kHalf, {0,255,255,255}, {0,0,0,0}, 0x7FFF, Rgb555(30,30,30)},
    {"94 half white over white", 94, {W}, 1, kHalf, kHalf, {128,128,128,128}, {Ch(255),Ch(255),Ch(255),Ch(255)}, 0xFFFF, Rgb565(22,46,22)},
    {"126 half white over black", 126, {W}, 1, kHalf, kHalf, {128,128,128,128}, {Ch(255),Ch(255),Ch(255),Ch(255)}, 0, Rgb555(7,7,7)},
    {"120 leaves bit 15 where it skips", 120, {0x00FFFFFFu}, 1, kHalf, kHalf, {255,255,255,255}, {0,0,0,0}, 0x8000, 0x8000},
    {"89 texel centre", 89, kWhite4x4, 4, kCentre, kCentre, {255,255,255,255}, {0,0,0,0}, 0, 0xFFFF},
    {"89 between four centres", 89, kWhite4x4, 4, 2 * kOne, 2 * kOne, {255,255,255,255}, {0,0,0,0}, 0, Rgb565(31,62,31)},
    {"121 between four centres", 121, kWhite4x4, 4, 2 * kOne, 2 * kOne, {255,255,255,255}, {0,0,0,0}, 0x8000, 0x7FFF},
    {"91 global alpha 0 over white", 91, kWhite4x4, 4, kCentre, kCentre, {0,255,255,255}, {0,0,0,0}, 0xFFFF, Rgb565(30,61,30)},
    {"123 global alpha 0 over white", 123, kWhite4x4, 4, kCentre, kCentre, {0,255,255,255}, {0,0,0,0}, 0x7FFF, Rgb555(30,30,30)},
    {"95 half white over black", 95, kWhite4x4, 4, kCentre, kCentre, {128,128,128,128}, {Ch(255),Ch(255),Ch(255),Ch(255)}, 0, Rgb565(7,15,7)},
    {"95 half white over white", 95, kWhite4x4, 4, kCentre, kCentre, {128,128,128,128}, {Ch(255),Ch(255),Ch(255),Ch(255)}, 0xFFFF, Rgb565(22,46,22)},
    {"93 as 95 with scaled vertices", 93, kWhite4x4, 4, kCentre, kCentre, {255,255,255,255}, {Ch(255)/2,Ch(255)/2,Ch(255)/2,Ch(255)/2}, 0xFFFF, Rgb565(22,46,22)},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Needs no state of its own, since DrawOne builds everything from the case. GoogleTest prints a
// failing parameter through PrintTo above, which it finds because Case is in the same namespace.
// Without it the raw bytes of the struct would be shown.
class SWTriPixelCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(SWTriPixelCases, GiveTheWorkedNumbers)
{
    const Case& c = GetParam();
    // The streamed text is evaluated only when the comparison fails, so the second DrawOne
    // normally does not run. The hex output is there because EXPECT_EQ prints both numbers in
    // decimal, where the channels cannot be read.
    EXPECT_EQ(DrawOne(c), c.expected)
        << c.name << std::hex << " got 0x" << DrawOne(c) << " want 0x" << c.expected;
}

// The generated tests are numbered by their position in the table, so a row put in the middle
// renumbers those after it. The name in the failure text is the steadier way to find a case.
INSTANTIATE_TEST_SUITE_P(Table, SWTriPixelCases, ::testing::ValuesIn(kCases));

TEST(SWTriFixedFloor, ClearsTheFractionTowardMinusInfinity)
{
    // The negative half tells the two kinds of rounding apart: -0.5 must become -1.0, while
    // cutting toward zero would give 0. Exactly -1.0 has no fraction to clear and must not drop to
    // -2.0.
    const std::int32_t cases[][2] = {{0x18000, 0x10000}, {0, 0}, {-0x8000, -0x10000}, {-0x10000, -0x10000}};
    for (const auto& c : cases)
        EXPECT_EQ(SWTriFixedFloor(c[0]), c[1]) << c[0];
}

} // namespace
