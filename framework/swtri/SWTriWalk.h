#pragma once

#include "SWTriFixed.h"
#include "SWTriTypes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Tesk
{

// Half a pixel of slack around the triangle's vertices: rounding of the stepped edges stays far
// inside it, while edges whose slope overflows (slivers) can never draw past it.
constexpr std::int64_t SWTRI_COLUMN_SLACK = 0x8000;

inline std::int64_t SWTriCeilFixed64(std::int64_t v)
{
    return (v + 0xFFFF) & ~std::int64_t{0xFFFF};
}

// Sorts the triangle, sets up edges and the Count interpolants that start at field First of the
// vertex (a, r, g, b = 2..5, u, v = 6..7) and hands every span to stage.Span(pixel, n, q, dqdx),
// after the steps to stage.Steps(dqdx) where the stage has it.
template <typename Pixel, int First, int Count, typename Stage>
inline void SWTriWalk(const SWTriFixedVertex* vertices, void* destBits, int destPitch, Stage& stage)
{
    using Fields = std::array<std::int32_t, 8>;
    constexpr int X = 0;
    constexpr int Y = 1;
    const Fields v0 = std::bit_cast<Fields>(vertices[0]);
    const Fields v1 = std::bit_cast<Fields>(vertices[1]);
    const Fields v2 = std::bit_cast<Fields>(vertices[2]);
    const Fields* top = &v0;
    const Fields* mid = &v1;
    const Fields* bot = &v2;
    if ((*top)[Y] > (*mid)[Y])
        std::swap(top, mid);
    if ((*mid)[Y] > (*bot)[Y])
        std::swap(mid, bot);
    if ((*top)[Y] > (*mid)[Y])
        std::swap(top, mid);
    const Fields& t = *top;
    const Fields& m = *mid;
    const Fields& b = *bot;

    const std::int32_t topRow = SWTriCeil(t[Y]);
    const std::int32_t botRow = SWTriCeil(b[Y]);
    if (topRow == botRow)
        return;
    const std::int32_t midRow = SWTriCeil(m[Y]);

    const std::int64_t rl = SWTriRecip(SWTriSub(b[Y], t[Y]));
    const std::int32_t dxdy = SWTriMulShift(SWTriSub(b[X], t[X]), rl, 32);
    const std::int32_t midDy = SWTriSub(m[Y], t[Y]);
    const std::int32_t xm = SWTriAdd(t[X], SWTriMulShift(dxdy, midDy, 16));
    if (xm == m[X])
        return;

    std::uint32_t dqdy[Count > 0 ? Count : 1];
    std::uint32_t dqdx[Count > 0 ? Count : 1];
    std::uint32_t qLong[Count > 0 ? Count : 1];
    const std::int32_t s =
        SWTriSub(static_cast<std::int32_t>(static_cast<std::uint32_t>(topRow) << 16), t[Y]);
    std::int32_t xLong = SWTriAdd(t[X], SWTriMulShift(dxdy, s, 16));
    const std::int64_t rw = SWTriRecip(SWTriSub(m[X], xm));
    for (int i = 0; i < Count; ++i)
    {
        const std::int32_t dq = SWTriMulShift(SWTriSub(b[First + i], t[First + i]), rl, 32);
        dqdy[i] = static_cast<std::uint32_t>(dq);
        qLong[i] = static_cast<std::uint32_t>(SWTriAdd(t[First + i], SWTriMulShift(dq, s, 16)));
        const std::int64_t diff =
            std::int64_t{m[First + i]} - t[First + i] - ((std::int64_t{dq} * midDy) >> 16);
        dqdx[i] = static_cast<std::uint32_t>(SWTriMulShift(diff, rw, 32));
    }
    if constexpr (requires { stage.Steps(dqdx); })
        stage.Steps(dqdx);

    const bool longLeft = xm < m[X];
    const std::int64_t colMin =
        SWTriCeilFixed64(std::int64_t{std::min({t[X], m[X], b[X]})} - SWTRI_COLUMN_SLACK);
    const std::int64_t colMax =
        SWTriCeilFixed64(std::int64_t{std::max({t[X], m[X], b[X]})} + SWTRI_COLUMN_SLACK);
    const std::size_t rowStep = (static_cast<std::uint32_t>(destPitch) / sizeof(Pixel)) * sizeof(Pixel);
    unsigned char* row = static_cast<unsigned char*>(destBits) +
                         static_cast<std::ptrdiff_t>(topRow) * static_cast<std::ptrdiff_t>(rowStep);

    auto rows = [&](std::int32_t count, std::int32_t xShort, std::int32_t shortSlope) {
        // The long edge's state in locals for the rows: kept in the captures, it would be stored and
        // read back every row, and each span's interpolants would wait on those stores.
        std::int32_t xLongRow = xLong;
        std::uint32_t qLongRow[Count > 0 ? Count : 1];
        for (int i = 0; i < Count; ++i)
            qLongRow[i] = qLong[i];
        unsigned char* at = row;
        for (std::int32_t k = 0; k < count; ++k)
        {
            const std::int32_t xl = longLeft ? xLongRow : xShort;
            const std::int32_t xr = longLeft ? xShort : xLongRow;
            const std::int64_t left = std::max<std::int64_t>(SWTriFixedFloor(SWTriAdd(xl, 0xFFFF)), colMin);
            const std::int64_t right = std::min<std::int64_t>(SWTriFixedFloor(SWTriAdd(xr, 0xFFFF)), colMax);
            if (right > left)
            {
                const std::int32_t dist = SWTriSub(static_cast<std::int32_t>(left), xLongRow);
                std::uint32_t q[Count > 0 ? Count : 1];
                for (int i = 0; i < Count; ++i)
                    q[i] = qLongRow[i] + static_cast<std::uint32_t>(
                                             SWTriMulShift(static_cast<std::int32_t>(dqdx[i]), dist, 16));
                stage.Span(reinterpret_cast<Pixel*>(at) + (left >> 16),
                           static_cast<int>((right - left) >> 16), q, dqdx);
            }
            xLongRow = SWTriAdd(xLongRow, dxdy);
            xShort = SWTriAdd(xShort, shortSlope);
            for (int i = 0; i < Count; ++i)
                qLongRow[i] += dqdy[i];
            at += rowStep;
        }
        xLong = xLongRow;
        for (int i = 0; i < Count; ++i)
            qLong[i] = qLongRow[i];
        row = at;
    };

    if (midRow > topRow)
    {
        const std::int32_t slope = SWTriMulShift(SWTriSub(m[X], t[X]), SWTriRecip(midDy), 32);
        rows(midRow - topRow, SWTriAdd(t[X], SWTriMulShift(slope, s, 16)), slope);
    }
    if (botRow > midRow)
    {
        const std::int32_t slope = SWTriMulShift(SWTriSub(b[X], m[X]), SWTriRecip(SWTriSub(b[Y], m[Y])), 32);
        const std::int32_t sMid =
            SWTriSub(static_cast<std::int32_t>(static_cast<std::uint32_t>(midRow) << 16), m[Y]);
        rows(botRow - midRow, SWTriAdd(m[X], SWTriMulShift(sMid, slope, 16)), slope);
    }
}

// Runs stage.Shade over a span, stepping the interpolants after every pixel. Works on local
// copies so that pixel stores cannot force the stage's fields and steps to be reloaded.
template <int Count, typename Pixel, typename Stage>
inline void SWTriEachPixel(const Stage& stage, Pixel* p, int n, std::uint32_t* q, const std::uint32_t* dqdx)
{
    Stage local = stage;
    std::uint32_t value[Count > 0 ? Count : 1];
    std::uint32_t step[Count > 0 ? Count : 1];
    for (int i = 0; i < Count; ++i)
    {
        value[i] = q[i];
        step[i] = dqdx[i];
    }
    for (; n > 0; --n, ++p)
    {
        local.Shade(p, value);
        for (int i = 0; i < Count; ++i)
            value[i] += step[i];
    }
}

} // namespace Tesk
