#pragma once
// A row of an unscaled quad of the software 3D device from texels premultiplied for its colour
// (DevicePremultiply) onto a 32-bit target blended by alpha: the tinting and the texel's own share
// are done once for the texture, so only the target's share is left to blend, bit for bit as the
// one-pixel walk blends the texels themselves.

#include <cstdint>

namespace Tesk
{

// Blends n amounts onto n pixels from p with the widest form the active SIMD level takes.
void DevicePremultipliedRow(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha);

// The forms themselves; each returns how many pixels from p it drew: one a step (the reference)
// and four on SSE2 draw them all; AVX2 draws the whole groups of eight (at the AVX2 level or above,
// otherwise none); AVX-512 all of them (at its level, otherwise none).
int DevicePremultipliedRowPlain(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha);
int DevicePremultipliedRowSse2(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha);
int DevicePremultipliedRowAvx2(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha);
int DevicePremultipliedRowAvx512(const std::uint32_t* amounts, std::uint32_t* p, int n, bool addAlpha);

} // namespace Tesk
