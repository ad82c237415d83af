/*
 * Adds the native pixels to the target, each channel first multiplied by its own factor in 256ths
 * and the sum capped at 255, four pixels at a time and then singly, with the top byte written as
 * zero.
 */
#include "SurfaceTintKernels.h"

#include "ChannelClamp.h"
#include "SurfaceTintLanes.h"

namespace Tesk::SurfaceTintKernels
{

void AddTint32(std::uint32_t* dest, const std::uint32_t* native, int count, const std::uint32_t f[3])
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors = FactorLanes(f);
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(native + k));
        // The low 16 bits hold the whole product only for factors up to 257 (255 * 257 = 65535);
        // within that range both loops agree.
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(n, zero), factors), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(n, zero), factors), 8);
        auto* out = reinterpret_cast<__m128i*>(dest + k);
        _mm_storeu_si128(out,
                         _mm_and_si128(_mm_adds_epu8(_mm_loadu_si128(out), _mm_packus_epi16(lo, hi)), rgb));
    }
    for (; k < count; ++k)
    {
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
        {
            // f[0] scales bits 16 to 23, f[2] the lowest byte.
            const int shift = 16 - 8 * c;
            const std::uint32_t sum =
                ((dest[k] >> shift) & 0xFF) + ((((native[k] >> shift) & 0xFF) * f[c]) >> 8);
            out |= SaturateChannel(sum) << shift;
        }
        dest[k] = out;
    }
}

} // namespace Tesk::SurfaceTintKernels
