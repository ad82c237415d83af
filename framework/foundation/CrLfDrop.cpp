#include "CrLfDrop.h"

#include "CrLfDropForms.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace Tesk
{

namespace
{

#define TESK_AVX2 __attribute__((target("avx2,bmi,popcnt")))
#define TESK_BYTE_COMPRESS __attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt,bmi2")))

// Beyond the AVX-512 level's base features. Initialised explicitly: this may run before the
// feature table's own constructor.
const bool kHaveCompressExtras =
    (__builtin_cpu_init(), __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2"));

// The AVX2 form finds the CRs to drop with the bit instructions.
const bool kHaveBitScan =
    (__builtin_cpu_init(), __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt"));

bool HaveCompressExtras()
{
    return kHaveCompressExtras;
}

bool HaveBitScan()
{
    return kHaveBitScan;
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

// For each pattern of bytes to drop among eight, the places of the kept ones in order, as byte
// shuffle indices; the places past them are zeroed. With how many are kept.
struct EightShuffles
{
    std::array<std::uint64_t, 256> places{};
    std::array<unsigned char, 256> kept{};
};

constexpr EightShuffles MakeEightShuffles()
{
    EightShuffles table;
    for (unsigned drop = 0; drop < 256; ++drop)
    {
        std::uint64_t places = 0x8080808080808080ULL;
        unsigned kept = 0;
        for (unsigned at = 0; at < 8; ++at)
            if ((drop & (1u << at)) == 0)
            {
                places &= ~(0xFFULL << (8 * kept));
                places |= static_cast<std::uint64_t>(at) << (8 * kept);
                ++kept;
            }
        table.places[drop] = places;
        table.kept[drop] = static_cast<unsigned char>(kept);
    }
    return table;
}

constexpr EightShuffles kEight = MakeEightShuffles();

// Sixteen bytes compacted as two halves of eight, each stored whole where the last ended. The
// stores reach no further than the sixteen bytes' own places, so out may be in, or trail it.
__attribute__((target("ssse3"))) inline char* DropInSixteen(__m128i v, unsigned drop, char* out)
{
    const unsigned low = drop & 0xFF;
    const unsigned high = (drop >> 8) & 0xFF;
    const __m128i places = _mm_add_epi8(_mm_set_epi64x(static_cast<long long>(kEight.places[high]),
                                                       static_cast<long long>(kEight.places[low])),
                                        _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8));
    const __m128i packed = _mm_shuffle_epi8(v, places);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
    out += kEight.kept[low];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(packed, packed));
    return out + kEight.kept[high];
}

__attribute__((target("ssse3"))) inline unsigned PairsInSixteen(__m128i v, __m128i next)
{
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(next, _mm_set1_epi8('\n')))));
}

TESK_AVX2 inline __m256i Load32(const char* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The places among thirty-two of the CRs that a LF follows; next is the bytes one place on.
TESK_AVX2 inline unsigned PairsInThirtyTwo(__m256i v, __m256i next)
{
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(
        _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')), _mm256_cmpeq_epi8(next, _mm256_set1_epi8('\n')))));
}

// Thirty-two bytes compacted as four eights, each stored whole where the last ended, for any
// number of CRs to drop. The stores reach no further than the block's own places.
TESK_AVX2 inline char* DropInThirtyTwo(__m256i v, unsigned drop, char* out)
{
    const unsigned d0 = drop & 0xFF, d1 = (drop >> 8) & 0xFF, d2 = (drop >> 16) & 0xFF, d3 = drop >> 24;
    const __m256i places =
        _mm256_add_epi8(_mm256_setr_epi64x(static_cast<long long>(kEight.places[d0]),
                                           static_cast<long long>(kEight.places[d1]),
                                           static_cast<long long>(kEight.places[d2]),
                                           static_cast<long long>(kEight.places[d3])),
                        _mm256_setr_epi64x(0, 0x0808080808080808LL, 0, 0x0808080808080808LL));
    const __m256i packed = _mm256_shuffle_epi8(v, places);
    const __m128i low = _mm256_castsi256_si128(packed);
    const __m128i high = _mm256_extracti128_si256(packed, 1);
    const unsigned at1 = kEight.kept[d0];
    const unsigned at2 = at1 + kEight.kept[d1];
    const unsigned at3 = at2 + kEight.kept[d2];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at1), _mm_unpackhi_epi64(low, low));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at2), high);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at3), _mm_unpackhi_epi64(high, high));
    return out + at3 + kEight.kept[d3];
}

// Thirty-two zeros, then thirty-two bytes of 0xFF, in one cache line so that no load of a mask
// from it is split.
struct alignas(64) FromPlaceBytes
{
    std::array<char, 64> bytes{};
};

constexpr FromPlaceBytes kFromPlace = [] {
    FromPlaceBytes table;
    for (std::size_t at = 32; at < table.bytes.size(); ++at)
        table.bytes[at] = static_cast<char>(0xFF);
    return table;
}();

// 0xFF in the bytes from place `at` on, for a place of 0 to 32 (none).
TESK_AVX2 inline __m256i FromPlace(std::uint64_t at)
{
    return Load32(kFromPlace.bytes.data() + 32 - at);
}

// The thirty-two bytes at in with at most two CRs to drop, compacted by two blends into one
// store: from the first CR's place on the bytes come from one place further (next), from the
// place before the second CR's on from two further. A CR that is not there blends nothing in.
// Reads in[0..33].
TESK_AVX2 inline char* DropFewInThirtyTwo(const char* in, __m256i v, __m256i next, unsigned drop, char* out)
{
    const __m256i pastFirst = _mm256_blendv_epi8(v, next, FromPlace(_tzcnt_u32(drop)));
    // A missing second CR reads as one at place 33, which blends nothing in.
    const std::uint64_t second = _tzcnt_u64(_blsr_u32(drop) | (1ULL << 33));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_blendv_epi8(pastFirst, Load32(in + 2), FromPlace(second - 1)));
    return out + 32 - _mm_popcnt_u32(drop);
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

__attribute__((target("ssse3"))) char* DropCrOfCrLfSsse3(const char* begin, const char* end, char* out)
{
    const char* in = begin;
    for (; end - in > 16; in += 16)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 1));
        out = DropInSixteen(v, PairsInSixteen(v, next), out);
    }
    return DropTail(in, end, out);
}

TESK_AVX2 char* DropCrOfCrLfAvx2(const char* begin, const char* end, char* out)
{
    const char* in = begin;
    // The 66 bytes a step looks at are read before its stores, which reach no further than the
    // step's own sixty-four places.
    for (; end - in > 65; in += 64)
    {
        const __m256i low = Load32(in);
        const __m256i lowNext = Load32(in + 1);
        const __m256i high = Load32(in + 32);
        const __m256i highNext = Load32(in + 33);
        const unsigned lowDrop = PairsInThirtyTwo(low, lowNext);
        const unsigned highDrop = PairsInThirtyTwo(high, highNext);
        if ((_blsr_u32(_blsr_u32(lowDrop)) | _blsr_u32(_blsr_u32(highDrop))) != 0) [[unlikely]]
        {
            out = DropInThirtyTwo(low, lowDrop, out);
            out = DropInThirtyTwo(high, highDrop, out);
            continue;
        }
        out = DropFewInThirtyTwo(in, low, lowNext, lowDrop, out);
        out = DropFewInThirtyTwo(in + 32, high, highNext, highDrop, out);
    }
    if (end - in > 33)
    {
        const __m256i v = Load32(in);
        const __m256i next = Load32(in + 1);
        const unsigned drop = PairsInThirtyTwo(v, next);
        out = _blsr_u32(_blsr_u32(drop)) != 0 ? DropInThirtyTwo(v, drop, out)
                                              : DropFewInThirtyTwo(in, v, next, drop, out);
        in += 32;
    }
    if (end - in > 16)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 1));
        out = DropInSixteen(v, PairsInSixteen(v, next), out);
        in += 16;
    }
    return DropTail(in, end, out);
}

TESK_BYTE_COMPRESS char* DropCrOfCrLfAvx512(const char* begin, const char* end, char* out)
{
    const __m512i cr = _mm512_set1_epi8('\r');
    const __m512i lf = _mm512_set1_epi8('\n');
    const char* in = begin;
    // The 65 bytes looked at are read before the compressed block is stored at out, which trails
    // in when in place, so the store never reaches unread bytes. The LFs one place on come from the
    // block's own mask and the next block's first byte: a second wide load, one place on, would
    // split a cache line every step.
    for (; end - in > 64; in += 64)
    {
        const __m512i v = _mm512_loadu_si512(in);
        const std::uint64_t lfs = _mm512_cmpeq_epi8_mask(v, lf) >> 1 | std::uint64_t{in[64] == '\n'} << 63;
        const __mmask64 drop = _mm512_cmpeq_epi8_mask(v, cr) & lfs;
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

namespace
{

constexpr Platform::SimdForm<CrLfDropForm> kDropForms[] = {
    TESK_SIMD_FORM(Sse2, DropCrOfCrLfSse2), TESK_SIMD_FORM(Sse4, DropCrOfCrLfSsse3),
    TESK_SIMD_FORM(Avx2, DropCrOfCrLfAvx2, HaveBitScan),
    TESK_SIMD_FORM(Avx512, DropCrOfCrLfAvx512, HaveCompressExtras)};

} // namespace

Platform::SimdForms<CrLfDropForm> DropCrOfCrLfForms()
{
    return kDropForms;
}

CrLfDropForm ActiveDropCrOfCrLf()
{
    return Platform::ActiveForm(kDropForms);
}

char* DropCrOfCrLf(const char* begin, const char* end, char* out)
{
    return ActiveDropCrOfCrLf()(begin, end, out);
}

} // namespace Tesk
