#include "XmlScan.h"

#include "Avx512Intrinsics.h"
#include "SimdLevel.h"

#include <cstdint>

namespace Tesk
{

namespace
{

inline bool IsStop(unsigned char byte, const XmlStops& stops)
{
    return byte < stops.below || byte == stops.marks[0] || byte == stops.marks[1] || byte == stops.marks[2] ||
           byte == stops.marks[3];
}

// The stops among sixteen bytes as a bit mask, lowest byte first. A byte is at or above `below`
// exactly where the unsigned maximum of the two is the byte itself.
inline unsigned StopsInSixteen(__m128i v, __m128i below, const __m128i marks[4])
{
    const __m128i notBelow = _mm_cmpeq_epi8(_mm_max_epu8(v, below), v);
    const __m128i marked =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, marks[0]), _mm_cmpeq_epi8(v, marks[1])),
                     _mm_or_si128(_mm_cmpeq_epi8(v, marks[2]), _mm_cmpeq_epi8(v, marks[3])));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(notBelow, _mm_set1_epi8(-1)))) |
           static_cast<unsigned>(_mm_movemask_epi8(marked));
}

struct SixteenStops
{
    __m128i below;
    __m128i marks[4];

    explicit SixteenStops(const XmlStops& stops)
        : below(_mm_set1_epi8(static_cast<char>(stops.below))),
          marks{_mm_set1_epi8(static_cast<char>(stops.marks[0])),
                _mm_set1_epi8(static_cast<char>(stops.marks[1])),
                _mm_set1_epi8(static_cast<char>(stops.marks[2])),
                _mm_set1_epi8(static_cast<char>(stops.marks[3]))}
    {
    }
};

// Whole blocks of sixteen from `at`, then the last bytes one at a time.
inline std::size_t FinishBySixteen(const unsigned char* data, std::size_t size, std::size_t at,
                                   const XmlStops& stops)
{
    const SixteenStops sixteen(stops);
    for (; size - at >= 16; at += 16)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const unsigned found = StopsInSixteen(v, sixteen.below, sixteen.marks);
        if (found != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(found));
    }
    while (at < size && !IsStop(data[at], stops))
        ++at;
    return at;
}

} // namespace

std::size_t XmlRunLengthScalar(const unsigned char* data, std::size_t size, const XmlStops& stops)
{
    std::size_t at = 0;
    while (at < size && !IsStop(data[at], stops))
        ++at;
    return at;
}

std::size_t XmlRunLengthSse2(const unsigned char* data, std::size_t size, const XmlStops& stops)
{
    return FinishBySixteen(data, size, 0, stops);
}

__attribute__((target("avx2"))) std::size_t XmlRunLengthAvx2(const unsigned char* data, std::size_t size,
                                                             const XmlStops& stops)
{
    const __m256i below = _mm256_set1_epi8(static_cast<char>(stops.below));
    const __m256i mark0 = _mm256_set1_epi8(static_cast<char>(stops.marks[0]));
    const __m256i mark1 = _mm256_set1_epi8(static_cast<char>(stops.marks[1]));
    const __m256i mark2 = _mm256_set1_epi8(static_cast<char>(stops.marks[2]));
    const __m256i mark3 = _mm256_set1_epi8(static_cast<char>(stops.marks[3]));
    std::size_t at = 0;
    for (; size - at >= 32; at += 32)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
        const __m256i notBelow = _mm256_cmpeq_epi8(_mm256_max_epu8(v, below), v);
        const __m256i marked =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, mark0), _mm256_cmpeq_epi8(v, mark1)),
                            _mm256_or_si256(_mm256_cmpeq_epi8(v, mark2), _mm256_cmpeq_epi8(v, mark3)));
        const std::uint32_t found = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(notBelow)) |
                                    static_cast<std::uint32_t>(_mm256_movemask_epi8(marked));
        if (found != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(found));
    }
    return FinishBySixteen(data, size, at, stops);
}

__attribute__((target("avx512f,avx512bw"))) std::size_t XmlRunLengthAvx512(const unsigned char* data,
                                                                           std::size_t size,
                                                                           const XmlStops& stops)
{
    const __m512i below = _mm512_set1_epi8(static_cast<char>(stops.below));
    const __m512i mark0 = _mm512_set1_epi8(static_cast<char>(stops.marks[0]));
    const __m512i mark1 = _mm512_set1_epi8(static_cast<char>(stops.marks[1]));
    const __m512i mark2 = _mm512_set1_epi8(static_cast<char>(stops.marks[2]));
    const __m512i mark3 = _mm512_set1_epi8(static_cast<char>(stops.marks[3]));
    for (std::size_t at = 0; at < size; at += 64)
    {
        // The last block loads only the bytes that are there; the masked-off ones neither fault
        // nor count.
        const __mmask64 present = size - at >= 64 ? ~__mmask64{0} : (__mmask64{1} << (size - at)) - 1;
        const __m512i v = _mm512_maskz_loadu_epi8(present, data + at);
        const __mmask64 found =
            present & (_mm512_cmplt_epu8_mask(v, below) | _mm512_cmpeq_epi8_mask(v, mark0) |
                       _mm512_cmpeq_epi8_mask(v, mark1) | _mm512_cmpeq_epi8_mask(v, mark2) |
                       _mm512_cmpeq_epi8_mask(v, mark3));
        if (found != 0)
            return at + static_cast<std::size_t>(__builtin_ctzll(found));
    }
    return size;
}

XmlRunLengthForm ActiveXmlRunLength()
{
    switch (Platform::ActiveSimdLevel())
    {
    case Platform::SimdLevel::Avx512:
        return XmlRunLengthAvx512;
    case Platform::SimdLevel::Avx2:
        return XmlRunLengthAvx2;
    default:
        return XmlRunLengthSse2;
    }
}

std::size_t XmlRunLength(const unsigned char* data, std::size_t size, const XmlStops& stops)
{
    return ActiveXmlRunLength()(data, size, stops);
}

} // namespace Tesk
