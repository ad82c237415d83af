/*
 * Finds which kinds of alpha a set of pixels holds, scales colours by their alpha, and turns a row
 * of alpha classes into run lengths. The three jobs share no state and may run in any order. Where
 * vector steps are used, a scalar loop finishes what does not fill a whole step, with the same
 * results.
 */
#include "AlphaTables.h"

#include <emmintrin.h>

#include <algorithm>

namespace Tesk::AlphaTables
{

void ScanAlpha(const std::uint32_t* bits, std::size_t count, bool& hasTrans, bool& hasAlpha)
{
    // In blocks, so that a picture with both kinds near its top is not read to its end.
    constexpr std::size_t kBlock = 2048;
    std::uint32_t trans = 0;
    std::uint32_t partial = 0;
    for (std::size_t start = 0; start < count && (trans == 0 || partial == 0); start += kBlock)
    {
        const std::size_t end = std::min(count, start + kBlock);
        for (std::size_t i = start; i < end; ++i)
        {
            const std::uint32_t a = bits[i] >> 24;
            trans |= static_cast<std::uint32_t>(a == 0);
            // Unsigned wrap lets one comparison test both ends: alpha 0 becomes 0xFFFFFFFF and 255
            // becomes 254, which fail, while 1..254 become 0..253 and pass.
            partial |= static_cast<std::uint32_t>(a - 1 < 254);
        }
    }
    hasTrans = trans != 0;
    hasAlpha = partial != 0;
}

void Premultiply888(const std::uint32_t* bits, std::uint32_t* out, std::size_t count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bits + i));
        const __m128i lo = _mm_unpacklo_epi8(p, zero);
        const __m128i hi = _mm_unpackhi_epi8(p, zero);
        // alpha + 1 in every lane of its pixel; c * (alpha + 1) fits 16 bits.
        const __m128i kLo = _mm_add_epi16(
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3)),
            one);
        const __m128i kHi = _mm_add_epi16(
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3)),
            one);
        const __m128i colours = _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(lo, kLo), 8),
                                                 _mm_srli_epi16(_mm_mullo_epi16(hi, kHi), 8));
        // The alpha lanes were scaled along with the colours, so their results are masked out and
        // the source alpha put back. With alpha 128 a colour of 200 becomes 200 * 129 >> 8 = 100.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_andnot_si128(alphaByte, colours), _mm_and_si128(p, alphaByte)));
    }
    for (; i < count; ++i)
    {
        const std::uint32_t p = bits[i];
        const std::uint32_t k = (p >> 24) + 1;
        out[i] = (p & 0xFF000000u) | ((((p >> 16) & 0xFF) * k >> 8) << 16) |
                 ((((p >> 8) & 0xFF) * k >> 8) << 8) | ((p & 0xFF) * k >> 8);
    }
}

namespace
{

// Where the run of class c that reaches index `last` (whose class is c) begins, 16 classes a step.
int RunStart(const std::uint8_t* classes, int last, std::uint8_t c)
{
    const __m128i want = _mm_set1_epi8(static_cast<char>(c));
    int x = last;
    while (x >= 16)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(classes + x - 16));
        const unsigned differ = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, want))) & 0xFFFFu;
        // The highest set bit is the last class that differs, and the run begins just after it:
        // for bit 9, clz is 22 and the start is x - 16 + 10. clz is undefined for 0, hence the
        // test.
        if (differ != 0)
            return x - 16 + (32 - __builtin_clz(differ));
        x -= 16;
    }
    while (x > 0 && classes[x - 1] == c)
        --x;
    return x;
}

} // namespace

// Works back from the row's end a whole run at a time, so each start is searched for once. In a
// row of 300 equal classes, indices 0..45 get 255 and index 299 gets 1.
void RunLengthsOfClasses(const std::uint8_t* classes, std::uint8_t* out, int width)
{
    int end = width;
    while (end > 0)
    {
        const int start = RunStart(classes, end - 1, classes[end - 1]);
        for (int x = start; x < end; ++x)
            out[x] = static_cast<std::uint8_t>(std::min(end - x, 255));
        end = start;
    }
}

} // namespace Tesk::AlphaTables
