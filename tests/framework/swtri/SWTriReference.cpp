/*
 * Draws one triangle pixel by pixel in 16.16 fixed point. DrawTriangle decodes its index into a
 * Member, sorts copies of the vertices by y, derives edge slopes and per-row and per-column
 * gradients, and hands the interpolated values of each covered pixel to Gouraud or Textured. Those
 * pick skip, opaque write or blend, and finish in Opaque, Blend, BlendArgb or a direct Write.
 * Every position is computed afresh from its row and column, so the pixels share no running state
 * except the destination they blend onto.
 */
#include "SWTriReference.h"

#include <algorithm>
#include <cstdint>

using Tesk::SWTriFixedVertex;
using Tesk::SWTriTextureInfo;

namespace SWTriRef
{

namespace
{

using u32 = std::uint32_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

// Keeps the low 32 bits and reads them as signed, so sums that leave the range wrap as 32-bit
// registers do.
i32 Wrap(i64 v)
{
    return static_cast<i32>(static_cast<u32>(static_cast<std::uint64_t>(v)));
}

// Smallest whole number not below a 16.16 value: 0x18000 (1.5) gives 2, 0x10000 stays 1.
i32 Ceil(i32 v)
{
    return Wrap(i64{v} + 0xFFFF) >> 16;
}

// Reciprocal with 32 more fraction bits than 16.16, so that Prod with a shift of 32 completes a
// division. Callers must rule out d == 0.
i64 Recip(i32 d)
{
    return (i64{1} << 48) / d;
}

i32 Prod(i64 j, i64 k, int s)
{
    const i64 p = static_cast<i64>(static_cast<std::uint64_t>(j) * static_cast<std::uint64_t>(k));
    return Wrap(p >> s);
}

// Interpolated quantities sit next to each other, colours at 2 to 5 and u, v at 6 and 7, so a
// start and a count select them.
i32 Field(const SWTriFixedVertex& v, int f)
{
    const i32 fields[8] = {v.x, v.y, v.a, v.r, v.g, v.b, v.u, v.v};
    return fields[f];
}

// The test is signed, so a value that stepped just below zero becomes 0 and not 255.
u32 Clamp(u32 q)
{
    const i32 s = static_cast<i32>(q);
    return static_cast<u32>(std::clamp<i32>(s, 0, 255 << 16));
}

// Bilinear returns colours already multiplied by alpha, Nearest returns them raw; Textured has to
// treat the two differently.
struct Sample
{
    u32 c[3]; // red, green, blue
    u32 a;
};

// Any index past the end reads as transparent black. A negative index arrives as a huge unsigned
// one and ends here too.
u32 Texel(const SWTriTextureInfo* t, u32 index)
{
    return index < static_cast<u32>(t->texelCount) ? t->bits[index] : 0;
}

u32 Channel(u32 word, int ch)
{
    return (word >> (16 - 8 * ch)) & 0xFF;
}

Sample Nearest(const SWTriTextureInfo* t, u32 u, u32 v)
{
    const u32 tx = u >> 16;
    const u32 ty = v >> 16;
    // Only the total count is checked, not the row: with width 3, column 3 of row 0 reads the
    // first texel of row 1.
    const u32 texel = Texel(t, ty * static_cast<u32>(t->width) + tx);
    return {{Channel(texel, 0), Channel(texel, 1), Channel(texel, 2)}, texel >> 24};
}

// Moves back half a texel so that weights are measured between texel centres, then mixes the four
// neighbours by area and alpha.
Sample Bilinear(const SWTriTextureInfo* t, u32 u, u32 v)
{
    const i32 us = Wrap(i64{static_cast<i32>(u)} - 0x8000);
    const i32 vs = Wrap(i64{static_cast<i32>(v)} - 0x8000);
    // Floors toward minus infinity on the whole-number part.
    const i64 iu = static_cast<i64>(us) - (static_cast<i64>(us) & 0xFFFF);
    const i64 iv = static_cast<i64>(vs) - (static_cast<i64>(vs) & 0xFFFF);
    const u32 w = static_cast<u32>(t->width);
    const u32 index = static_cast<u32>((iv >> 16) * static_cast<i64>(w) + (iu >> 16));
    const u32 texels[4] = {Texel(t, index), Texel(t, index + 1), Texel(t, index + w),
                           Texel(t, index + w + 1)};
    // Forces the fraction to be odd, 1 to 65535. Neither factor can then reach 65536, whose square
    // would overflow 32 bits.
    const u32 fu = static_cast<u32>((us - iu) & 0xFFFE) + 1;
    const u32 fv = static_cast<u32>((vs - iv) & 0xFFFE) + 1;
    const u32 area[4] = {((65536 - fu) * (65536 - fv)) >> 16, (fu * (65536 - fv)) >> 16,
                         ((65536 - fu) * fv) >> 16, (fu * fv) >> 16};
    Sample s{{0, 0, 0}, 0};
    u32 sums[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i)
    {
        // Each product truncates, so four opaque texels never add up to 255: on a texel centre the
        // alpha is 254, halfway between four it is 4 * 63 = 252.
        const u32 weight = (area[i] * (texels[i] >> 24)) >> 16;
        s.a += weight;
        for (int ch = 0; ch < 3; ++ch)
            sums[ch] += Channel(texels[i], ch) * weight;
    }
    for (int ch = 0; ch < 3; ++ch)
        s.c[ch] = sums[ch] >> 8;
    return s;
}

struct Member
{
    int group;
    bool textured, blended, vertexColors, modulated, bilinear;
};

// ---- destination pixels ----

int Bytes(int group)
{
    return group >= 2 ? 2 : 4;
}

int GreenBits(int group)
{
    return group == 2 ? 6 : 5;
}

void Fields16(int group, u32 d, u32 f[3])
{
    if (group == 2)
    {
        f[0] = (d >> 11) & 31;
        f[1] = (d >> 5) & 63;
    }
    else
    {
        f[0] = (d >> 10) & 31;
        f[1] = (d >> 5) & 31;
    }
    f[2] = d & 31;
}

// Nothing is masked, so each field must already fit its width or it would run into its neighbour.
u32 Join16(int group, const u32 f[3])
{
    return group == 2 ? (f[0] << 11) | (f[1] << 5) | f[2] : (f[0] << 10) | (f[1] << 5) | f[2];
}

u32 Read(int group, const unsigned char* p)
{
    if (group >= 2)
        return *reinterpret_cast<const std::uint16_t*>(p);
    return *reinterpret_cast<const u32*>(p);
}

void Write(int group, unsigned char* p, u32 value)
{
    if (group >= 2)
        *reinterpret_cast<std::uint16_t*>(p) = static_cast<std::uint16_t>(value);
    else
        *reinterpret_cast<u32*>(p) = value;
}

// Opaque write of an 8-bit colour into a destination without alpha (0x888 or 16-bit).
void Opaque(int group, unsigned char* p, const u32 c[3])
{
    if (group == 1)
    {
        // The top byte is set to 0xFF even though this group has no alpha.
        Write(group, p, 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2]);
        return;
    }
    const u32 f[3] = {c[0] >> 3, c[1] >> (8 - GreenBits(group)), c[2] >> 3};
    Write(group, p, Join16(group, f));
}

// Blend onto a destination without alpha; premultiplied sources are added unchanged.
void Blend(int group, unsigned char* p, const u32 c[3], u32 weight, bool premultiplied)
{
    const u32 d = Read(group, p);
    u32 src[3];
    for (int ch = 0; ch < 3; ++ch)
        src[ch] = premultiplied ? c[ch] : (c[ch] * weight) >> 8;
    if (group == 1)
    {
        // The sums are not clamped. For raw 8-bit colours c * w + d * (255 - w) is at most 255 *
        // 255, which is 254 after the shifts.
        u32 out = 0xFF000000u;
        for (int ch = 0; ch < 3; ++ch)
            out |= (src[ch] + ((Channel(d, ch) * (255 - weight)) >> 8)) << (16 - 8 * ch);
        Write(group, p, out);
        return;
    }
    // The destination share is cut to five bits, for green as well: weight 128 gives 127 >> 3 =
    // 15, so 15/32 is kept.
    const u32 k = (255 - weight) >> 3;
    u32 f[3];
    Fields16(group, d, f);
    for (int ch = 0; ch < 3; ++ch)
    {
        const int bits = ch == 1 ? GreenBits(group) : 5;
        f[ch] = ((f[ch] * k) >> 5) + (src[ch] >> (8 - bits));
    }
    Write(group, p, Join16(group, f));
}

// Over a destination that keeps alpha; s is the source already weighted by its alpha.
void BlendArgb(unsigned char* p, const u32 s[3], u32 alpha)
{
    const u32 d = Read(0, p);
    const u32 da = d >> 24;
    const u32 k = 256 - alpha;
    // One more than the resulting alpha. Over an empty pixel alpha 128 gives 128, stored as 127;
    // over an opaque one it gives 256, stored as 255. It is 0 only when both alphas are 0, and the
    // return then avoids dividing by it.
    const u32 ao = 256 - (((256 - da) * k) >> 8);
    if (ao == 0)
        return;
    u32 out = (ao - 1) << 24;
    for (int ch = 0; ch < 3; ++ch)
    {
        // The destination holds unweighted colour, so it is weighted here and the sum divided
        // back. Over an empty pixel s = 100 at alpha 128 gives 25600 / 128 = 200.
        const u32 value = (((Channel(d, ch) * da) / 256) * k + 256 * s[ch]) / ao;
        out |= std::min<u32>(value, 255) << (16 - 8 * ch);
    }
    Write(0, p, out);
}

// ---- pixel stages ----

void Gouraud(const Member& m, unsigned char* p, const u32* q)
{
    // Only the group matters from here on; modulated vertices were scaled by DrawTriangle before
    // interpolation.
    const u32 a = Clamp(q[0]);
    const u32 r = Clamp(q[1]);
    const u32 g = Clamp(q[2]);
    const u32 b = Clamp(q[3]);
    const u32 c[3] = {r >> 16, g >> 16, b >> 16};
    // Compared with its fraction: exactly 240.0 still blends, anything above is opaque.
    if (a > 0xF00000)
    {
        if (m.group == 0)
            Write(0, p, 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2]);
        else
            Opaque(m.group, p, c);
        return;
    }
    if (a <= 0x80000)
        return;
    const u32 alpha = a >> 16;
    if (m.group != 0)
    {
        Blend(m.group, p, c, alpha, false);
        return;
    }
    // Red is taken to 1/65536, green to 1/256, blue whole.
    const u32 s[3] = {static_cast<u32>((std::uint64_t{r} * alpha) >> 24), ((g >> 8) * alpha) >> 16,
                      (c[2] * alpha) >> 8};
    BlendArgb(p, s, alpha);
}

// Samples the texture, scales by vertex colours or the constant colour, then chooses between skip,
// opaque write and blend.
void Textured(const Member& m, unsigned char* p, const u32* q, const SWTriTextureInfo* t, const int* color)
{
    const int uv = m.vertexColors ? 4 : 0;
    const Sample x = m.bilinear ? Bilinear(t, q[uv], q[uv + 1]) : Nearest(t, q[uv], q[uv + 1]);
    // Vertex colours take precedence. If modulated is also set, color is already part of them and
    // must not be applied again.
    const bool factor = m.vertexColors || m.modulated;
    u32 k[4] = {255, 255, 255, 255}; // alpha, red, green, blue
    if (m.vertexColors)
        for (int i = 0; i < 4; ++i)
            k[i] = Clamp(q[i]) >> 16;
    else if (m.modulated)
        for (int i = 0; i < 4; ++i)
            k[i] = static_cast<u32>(color[i]);

    if (!factor && !m.blended)
    {
        if (m.group == 0)
            Write(0, p, 0xFF000000u | (x.c[0] << 16) | (x.c[1] << 8) | x.c[2]);
        else
            Opaque(m.group, p, x.c);
        return;
    }
    // Tests the texel's own alpha before any factor, so a fainter product can still be blended.
    if (m.blended && x.a <= 8)
        return;

    if (m.group == 0)
    {
        const u32 at = m.blended ? x.a : 255;
        u32 cs[3];
        for (int ch = 0; ch < 3; ++ch)
            cs[ch] = factor ? (x.c[ch] * k[ch + 1]) >> 8 : x.c[ch];
        const u32 as = factor ? (k[0] * at) >> 8 : at;
        u32 s[3];
        for (int ch = 0; ch < 3; ++ch)
        {
            // Raw nearest colours take the full alpha here; bilinear ones contain the texel's
            // alpha and lack only the factor's.
            if (!m.bilinear)
                s[ch] = (cs[ch] * as) >> 8;
            else
                s[ch] = factor ? (cs[ch] * k[0]) >> 8 : cs[ch];
        }
        if (as >= 240)
        {
            const u32* c = m.bilinear ? s : cs;
            Write(0, p, 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2]);
            return;
        }
        BlendArgb(p, s, as);
        return;
    }

    u32 colour[3];
    for (int ch = 0; ch < 3; ++ch)
    {
        colour[ch] = factor ? (x.c[ch] * k[ch + 1]) >> 8 : x.c[ch];
        if (m.bilinear && factor)
            colour[ch] = (colour[ch] * k[0]) >> 8;
    }
    // Without blending the texel's alpha is replaced by 255: a factor of 241 gives 240 and is
    // opaque, 240 gives 239 and blends.
    const u32 weight = !m.blended ? (k[0] * 255) >> 8 : (factor ? (k[0] * x.a) >> 8 : x.a);
    if (weight >= 240)
        Opaque(m.group, p, colour);
    else
        Blend(m.group, p, colour, weight, m.bilinear);
}

} // namespace

// The texture is read only by textured members and color only by modulated ones. Nothing is
// clipped to the destination, so the triangle must already lie inside it.
void DrawTriangle(int index, SWTriFixedVertex* vertices, void* destBits, int destPitch,
                  const SWTriTextureInfo* texture, const int* color)
{
    // Five flag bits with the group above them: 85 = 64 + 16 + 4 + 1 is group 2, textured, vertex
    // colours, bilinear.
    const int flags = index & 31;
    const Member m{index >> 5,       (flags & 16) != 0, (flags & 8) != 0,
                   (flags & 4) != 0, (flags & 2) != 0,  (flags & 1) != 0};
    if (!m.textured && !m.vertexColors)
        return;

    SWTriFixedVertex v[3] = {vertices[0], vertices[1], vertices[2]};
    if (m.vertexColors && m.modulated)
    {
        for (auto& vertex : v)
        {
            // Unsigned, since 255 << 16 times 255 does not fit a signed 32-bit integer.
            vertex.a = static_cast<i32>((static_cast<u32>(vertex.a) * static_cast<u32>(color[0])) >> 8);
            vertex.r = static_cast<i32>((static_cast<u32>(vertex.r) * static_cast<u32>(color[1])) >> 8);
            vertex.g = static_cast<i32>((static_cast<u32>(vertex.g) * static_cast<u32>(color[2])) >> 8);
            vertex.b = static_cast<i32>((static_cast<u32>(vertex.b) * static_cast<u32>(color[3])) >> 8);
        }
        // Outside group 0 the caller's vertices receive the scaled colours, so drawing them again
        // would tint twice.
        if (m.group != 0)
            std::copy(v, v + 3, vertices);
    }

    int order[3] = {0, 1, 2};
    if (v[order[0]].y > v[order[1]].y)
        std::swap(order[0], order[1]);
    if (v[order[1]].y > v[order[2]].y)
        std::swap(order[1], order[2]);
    if (v[order[0]].y > v[order[1]].y)
        std::swap(order[0], order[1]);
    const SWTriFixedVertex& t = v[order[0]];
    const SWTriFixedVertex& mid = v[order[1]];
    const SWTriFixedVertex& b = v[order[2]];

    const i32 topRow = Ceil(t.y);
    const i32 botRow = Ceil(b.y);
    // No row starts inside the triangle. Past this point b.y differs from t.y, as Recip needs.
    if (topRow == botRow)
        return;
    const i32 midRow = Ceil(mid.y);
    const i64 rl = Recip(Wrap(i64{b.y} - t.y));
    const i32 dxdy = Prod(Wrap(i64{b.x} - t.x), rl, 32);
    const i32 midDy = Wrap(i64{mid.y} - t.y);
    // Where the long edge passes the height of the middle vertex. Equality means zero width, which
    // would also make the divisor of rw zero.
    const i32 xm = Wrap(i64{t.x} + Prod(dxdy, midDy, 16));
    if (xm == mid.x)
        return;
    // Distance from the top vertex down to the first row: 0.8 when t.y is 2.2.
    const i32 s = Wrap((i64{topRow} << 16) - t.y);
    const i32 xLong0 = Wrap(i64{t.x} + Prod(dxdy, s, 16));

    const int first = m.vertexColors ? 2 : 6;
    const int count = (m.vertexColors ? 4 : 0) + (m.textured ? 2 : 0);
    i32 dq[6], qLong0[6], dqdx[6];
    const i64 rw = Recip(Wrap(i64{mid.x} - xm));
    for (int i = 0; i < count; ++i)
    {
        const int f = first + i;
        dq[i] = Prod(Wrap(i64{Field(b, f)} - Field(t, f)), rl, 32);
        qLong0[i] = Wrap(i64{Field(t, f)} + Prod(dq[i], s, 16));
        // Difference between the middle vertex and the long edge at the same height; over the
        // signed width it gives the change per column, whichever side the long edge is on.
        const i64 diff = i64{Field(mid, f)} - Field(t, f) - ((i64{dq[i]} * midDy) >> 16);
        dqdx[i] = Prod(diff, rw, 32);
    }
    const bool longLeft = xm < mid.x;
    const i64 minX = std::min({t.x, mid.x, b.x});
    const i64 maxX = std::max({t.x, mid.x, b.x});
    // Bounds the columns even when a steep slope overflows: x from 2.0 to 21.0 allows columns 2 to
    // 21, as colMax is 22 and exclusive.
    const i64 colMin = ((minX - 0x8000 + 0xFFFF) >> 16) << 16;
    const i64 colMax = ((maxX + 0x8000 + 0xFFFF) >> 16) << 16;
    const int bytes = Bytes(m.group);
    const i64 rowStep = static_cast<i64>(static_cast<u32>(destPitch) / static_cast<u32>(bytes)) * bytes;

    // A half without rows keeps slope 0, which also keeps a zero height away from Recip.
    const i32 upperSlope = midRow > topRow ? Prod(Wrap(i64{mid.x} - t.x), Recip(midDy), 32) : 0;
    const i32 lowerSlope =
        botRow > midRow ? Prod(Wrap(i64{b.x} - mid.x), Recip(Wrap(i64{b.y} - mid.y)), 32) : 0;
    const i32 upperStart = Wrap(i64{t.x} + Prod(upperSlope, s, 16));
    const i32 lowerStart = Wrap(i64{mid.x} + Prod(Wrap((i64{midRow} << 16) - mid.y), lowerSlope, 16));

    for (i32 y = topRow; y < botRow; ++y)
    {
        const i64 k = y - topRow;
        const i32 xLong = Wrap(xLong0 + k * dxdy);
        const i32 xShort =
            y < midRow ? Wrap(upperStart + k * upperSlope) : Wrap(lowerStart + i64{y - midRow} * lowerSlope);
        const i32 xl = longLeft ? xLong : xShort;
        const i32 xr = longLeft ? xShort : xLong;
        // Both ends round up, left inclusive and right exclusive, so neighbours sharing an edge
        // never both draw a pixel on it.
        const i64 left = std::max<i64>(i64{Ceil(xl)} << 16, colMin);
        const i64 right = std::min<i64>(i64{Ceil(xr)} << 16, colMax);
        for (i64 x = left >> 16; x < (right >> 16); ++x)
        {
            u32 q[6];
            // Value on the long edge at this row, plus the part step to the first column, plus
            // whole columns. The part step is negative when the long edge is on the right.
            for (int i = 0; i < count; ++i)
                q[i] = static_cast<u32>(Wrap(qLong0[i] + k * dq[i] + Prod(dqdx[i], Wrap(left - xLong), 16) +
                                             (x - (left >> 16)) * dqdx[i]));
            unsigned char* p = static_cast<unsigned char*>(destBits) + y * rowStep + x * bytes;
            if (m.textured)
                Textured(m, p, q, texture, color);
            else
                Gouraud(m, p, q);
        }
    }
}

} // namespace SWTriRef
