#pragma once
// Additive blits of rows of 0xAARRGGBB pixels: each channel of the source's amount added to the
// destination's, saturating, its alpha kept. Each has the plain form one pixel at a time, which
// the SSE2 form every level takes matches bit for bit. Colour factors are expected in 0..255.

#include <cstdint>

namespace Tesk::BlitKernels
{

// out = the untinted additive amount of each source pixel: channel * alpha / 256, alpha byte 0.
void AdditiveAmounts(const std::uint32_t* src, std::uint32_t* out, int count);
// Saturating add of amounts whose alpha byte is 0 (as AdditiveAmounts makes them).
void AddAmounts(const std::uint32_t* amounts, std::uint32_t* dst, int count);

// Additive amounts: untinted (factors 255 apply no tint) or tinted with k = c * c_a / 255.
void AddAlpha(const std::uint32_t* src, std::uint32_t* dst, int count);
void Add(const std::uint32_t* src, std::uint32_t* dst, int count);
void AddTintAlpha(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);
void AddTint(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);

// The forms: the plain one pixel at a time, and the SSE2 form every level takes.
void AdditiveAmountsPlain(const std::uint32_t* src, std::uint32_t* out, int count);
void AddAmountsPlain(const std::uint32_t* amounts, std::uint32_t* dst, int count);
void AddAlphaPlain(const std::uint32_t* src, std::uint32_t* dst, int count);
void AddPlain(const std::uint32_t* src, std::uint32_t* dst, int count);
void AddTintAlphaPlain(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);
void AddTintPlain(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);
void AdditiveAmountsSse2(const std::uint32_t* src, std::uint32_t* out, int count);
void AddAmountsSse2(const std::uint32_t* amounts, std::uint32_t* dst, int count);
void AddAlphaSse2(const std::uint32_t* src, std::uint32_t* dst, int count);
void AddSse2(const std::uint32_t* src, std::uint32_t* dst, int count);
void AddTintAlphaSse2(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);
void AddTintSse2(const std::uint32_t* src, std::uint32_t* dst, int count, int kr, int kg, int kb);

} // namespace Tesk::BlitKernels
