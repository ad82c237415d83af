#include "CrLfDrop.h"

#include "SimdLevel.h"

#include <cstddef>
#include <immintrin.h>

namespace Tesk
{

namespace
{

#define TESK_BYTE_COMPRESS __attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt,bmi2")))

// Beyond the AVX-512 level's base features. Initialised explicitly: this may run before the
// feature table's own constructor.
const bool kHaveCompressExtras =
    (__builtin_cpu_init(), __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2"));

bool HaveByteCompress()
{
    return Platform::ActiveSimdLevel() >= Platform::SimdLevel::Avx512 && kHaveCompressExtras;
}

// The bytes of [in, end) one at a time; out may trail in, never lead it.
char* DropTail(const char* in, const char* end, char* out)
{
    for (; in < end; ++in)
    {
        *out = *in;
        out += !(*in == '\r' && in + 1 < end && in[1] == '\n');
    }
    return out;
}

} // namespace

char* DropCrOfCrLfSse2(const char* begin, const char* end, char* out)
{
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const char* in = begin;
    // Each block is compacted in a register and stored whole at out, which trails in when in place:
    // the store reaches no byte that is not read yet.
    for (; end - in > 16; in += 16)
    {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 1));
        unsigned pairs = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(next, lf))));
        int kept = 16;
        // Highest CR first, so that the places of the lower ones stay as they are.
        while (pairs != 0)
        {
            const int at = 31 - __builtin_clz(pairs);
            const __m128i below = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(at)));
            v = _mm_or_si128(_mm_and_si128(below, v), _mm_andnot_si128(below, _mm_srli_si128(v, 1)));
            pairs &= ~(1u << at);
            --kept;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        out += kept;
    }
    return DropTail(in, end, out);
}

TESK_BYTE_COMPRESS char* DropCrOfCrLfCompress(const char* begin, const char* end, char* out)
{
    const __m512i cr = _mm512_set1_epi8('\r');
    const __m512i lf = _mm512_set1_epi8('\n');
    const char* in = begin;
    // The 65 bytes looked at are read before the compressed block is stored at out, which trails
    // in when in place, so the store never reaches unread bytes.
    for (; end - in > 64; in += 64)
    {
        const __m512i v = _mm512_loadu_si512(in);
        const __m512i next = _mm512_loadu_si512(in + 1);
        const __mmask64 drop = _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(v, cr), next, lf);
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(~drop, v));
        out += 64 - _mm_popcnt_u64(drop);
    }
    // The last 64 bytes or fewer in one masked step: reads are short and many, and a byte loop
    // here took a good part of the translation's time. Masked-off bytes are neither read nor written.
    const std::size_t left = static_cast<std::size_t>(end - in);
    if (left == 0)
        return out;
    const __mmask64 inside = _bzhi_u64(~0ULL, static_cast<unsigned>(left));
    const __m512i v = _mm512_maskz_loadu_epi8(inside, in);
    const __m512i next = _mm512_maskz_loadu_epi8(_bzhi_u64(~0ULL, static_cast<unsigned>(left - 1)), in + 1);
    const __mmask64 kept = inside & ~_mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(v, cr), next, lf);
    const auto count = static_cast<unsigned>(_mm_popcnt_u64(kept));
    _mm512_mask_storeu_epi8(out, _bzhi_u64(~0ULL, count), _mm512_maskz_compress_epi8(kept, v));
    return out + count;
}

bool HasByteCompress()
{
    return HaveByteCompress();
}

char* DropCrOfCrLf(const char* begin, const char* end, char* out)
{
    return HaveByteCompress() ? DropCrOfCrLfCompress(begin, end, out) : DropCrOfCrLfSse2(begin, end, out);
}

} // namespace Tesk
