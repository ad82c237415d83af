#pragma once
// Multiply blits of rows of 0xAARRGGBB pixels: each channel of the (tinted) source's amount times
// the destination's, / 256, its alpha kept. Each has the plain form one pixel at a time, which the
// SSE2 form every level takes matches bit for bit. Colour factors are expected in 0..255.

#include <cstdint>

namespace Tesk::BlitKernels
{

// The amount with the source alpha or without, untinted or tinted with k = c * c_a / 255.
void MultiplyAlpha(const std::uint32_t* src, std::uint32_t* dst, int count);
void Multiply(const std::uint32_t* src, std::uint32_t* dst, int count);
void MultiplyTintAlpha(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);
void MultiplyTint(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);

// The forms: the plain one pixel at a time, and the SSE2 form every level takes.
void MultiplyAlphaPlain(const std::uint32_t* src, std::uint32_t* dst, int count);
void MultiplyPlain(const std::uint32_t* src, std::uint32_t* dst, int count);
void MultiplyTintAlphaPlain(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);
void MultiplyTintPlain(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);
void MultiplyAlphaSse2(const std::uint32_t* src, std::uint32_t* dst, int count);
void MultiplySse2(const std::uint32_t* src, std::uint32_t* dst, int count);
void MultiplyTintAlphaSse2(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);
void MultiplyTintSse2(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);

} // namespace Tesk::BlitKernels
