/*
 * Condenses up to 64 bytes of text into a 64-bit mask of the places where a run of plain
 * characters can end. The scalar form applies IsXmlRunEnd byte by byte and is the rule the vector
 * forms have to match bit for bit. The SSE2 and AVX2 forms take whole vectors and share one
 * routine for the rest, while the AVX-512 form covers every size with a single masked load.
 * Callers reach a form through the table near the end, and no form keeps state between calls.
 */
#include "XmlScan.h"

#include "Avx512Intrinsics.h"
#include "XmlScanForms.h"

namespace Tesk
{

namespace
{

constexpr std::size_t kBlock = 64;

// '<', '=' and '>' are neighbours: one unsigned compare of the distance from '<' finds all three.
inline unsigned RunEndsInSixteen(const unsigned char* data)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    // SSE2 has no unsigned byte compare, so max(v, 0x21) == v stands in for v >= 0x21.
    const __m128i notControl = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x21)), v);
    // Bytes below '<' wrap round to large distances: ';' gives 0xFF and fails the limit of 2,
    // while '>' gives exactly 2 and passes.
    const __m128i fromLess = _mm_sub_epi8(v, _mm_set1_epi8('<'));
    const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                       _mm_cmpeq_epi8(_mm_min_epu8(fromLess, _mm_set1_epi8(2)), fromLess));
    // Inverting inside the vector keeps bits 16 to 31 clear; a ~ on the integer mask would set
    // them and, once shifted, mark bytes of later blocks.
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(notControl, _mm_set1_epi8(-1)))) |
           static_cast<unsigned>(_mm_movemask_epi8(marks));
}

// Blocks of sixteen from `at`, then the last bytes one at a time, up to `end`.
inline std::uint64_t FinishBySixteen(const unsigned char* data, std::size_t at, std::size_t end,
                                     std::uint64_t found)
{
    // The subtraction is unsigned, so at must not exceed end. From 32 with end 55, this takes one
    // block of sixteen and leaves seven single bytes.
    for (; end - at >= 16; at += 16)
        found |= static_cast<std::uint64_t>(RunEndsInSixteen(data + at)) << at;
    for (; at < end; ++at)
        found |= static_cast<std::uint64_t>(IsXmlRunEnd(data[at])) << at;
    return found;
}

} // namespace

std::uint64_t XmlRunEndsScalar(const unsigned char* data, std::size_t size)
{
    const std::size_t end = size < kBlock ? size : kBlock;
    std::uint64_t found = 0;
    for (std::size_t at = 0; at < end; ++at)
        found |= static_cast<std::uint64_t>(IsXmlRunEnd(data[at])) << at;
    return found;
}

std::uint64_t XmlRunEndsSse2(const unsigned char* data, std::size_t size)
{
    return FinishBySixteen(data, 0, size < kBlock ? size : kBlock, 0);
}

__attribute__((target("avx2"))) std::uint64_t XmlRunEndsAvx2(const unsigned char* data, std::size_t size)
{
    const std::size_t end = size < kBlock ? size : kBlock;
    std::uint64_t found = 0;
    std::size_t at = 0;
    for (; end - at >= 32; at += 32)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
        const __m256i notControl = _mm256_cmpeq_epi8(_mm256_max_epu8(v, _mm256_set1_epi8(0x21)), v);
        const __m256i fromLess = _mm256_sub_epi8(v, _mm256_set1_epi8('<'));
        const __m256i marks =
            _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('"')),
                            _mm256_cmpeq_epi8(_mm256_min_epu8(fromLess, _mm256_set1_epi8(2)), fromLess));
        // All 32 bits stand for bytes here, so ~ on the integer adds no stray marks.
        const std::uint32_t bits = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(notControl)) |
                                   static_cast<std::uint32_t>(_mm256_movemask_epi8(marks));
        // Widened before the shift, since the second block moves up by 32, the full width of bits.
        found |= static_cast<std::uint64_t>(bits) << at;
    }
    return FinishBySixteen(data, at, end, found);
}

__attribute__((target("avx512f,avx512bw"))) std::uint64_t XmlRunEndsAvx512(const unsigned char* data,
                                                                           std::size_t size)
{
    // Only the bytes that are there are loaded; the masked-off ones neither fault nor count.
    const __mmask64 present = size >= kBlock ? ~__mmask64{0} : (__mmask64{1} << size) - 1;
    const __m512i v = _mm512_maskz_loadu_epi8(present, data);
    const __m512i fromLess = _mm512_sub_epi8(v, _mm512_set1_epi8('<'));
    // Masked-off lanes load as zero, which passes the below 0x21 test, so present has to strip
    // them again.
    return present & (_mm512_cmplt_epu8_mask(v, _mm512_set1_epi8(0x21)) |
                      _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('"')) |
                      _mm512_cmple_epu8_mask(fromLess, _mm512_set1_epi8(2)));
}

namespace
{

constexpr Platform::SimdForm<XmlRunEndsForm> kRunEndsForms[] = {TESK_SIMD_FORM(Sse2, XmlRunEndsSse2),
                                                                TESK_SIMD_FORM(Avx2, XmlRunEndsAvx2),
                                                                TESK_SIMD_FORM(Avx512, XmlRunEndsAvx512)};

} // namespace

Platform::SimdForms<XmlRunEndsForm> XmlRunEndsForms()
{
    return kRunEndsForms;
}

XmlRunEndsForm ActiveXmlRunEnds()
{
    return Platform::ActiveForm(kRunEndsForms);
}

std::uint64_t XmlRunEnds(const unsigned char* data, std::size_t size)
{
    // Sizes above 64 are cut to the first 64 bytes; a caller with more data advances and calls
    // again.
    return ActiveXmlRunEnds()(data, size);
}

} // namespace Tesk
