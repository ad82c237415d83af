#pragma once

#include "TriVertex.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Tesk
{

// 16.16 floor: the low 16 bits cleared, toward minus infinity for either sign.
inline std::int32_t SWTriFixedFloor(std::int32_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) & 0xFFFF0000u);
}

// Smallest whole number not below v / 65536 (32-bit wrap as the walk defines it).
inline std::int32_t SWTriCeil(std::int32_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + 0xFFFFu) >> 16;
}

// 2^48 / d, truncated toward zero; d is never 0 where it is called.
inline std::int64_t SWTriRecip(std::int32_t d)
{
    return (std::int64_t{1} << 48) / d;
}

// j * k in 64 bits (modulo 2^64), shifted right arithmetically by s, low 32 bits kept.
inline std::int32_t SWTriMulShift(std::int64_t j, std::int64_t k, int s)
{
    const std::int64_t product =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(j) * static_cast<std::uint64_t>(k));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(product >> s));
}

// 32-bit wrapping arithmetic, as the fixed-point walk defines it.
inline std::int32_t SWTriAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t SWTriSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// A position, colour or texel coordinate in 16.16, held to the 32-bit range; not a number gives 0.
inline std::int32_t SWTriToFixed(double v)
{
    const double scaled = v * 65536.0;
    if (!std::isfinite(scaled))
        return 0;
    if (scaled >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (scaled <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

inline bool SWTriFinite(const TriVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace Tesk
