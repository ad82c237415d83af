/*
 * Adds 32-bit pixel rows byte by byte, holding each sum at 255, either with one amount per pixel
 * or with one share for the whole row. The vector forms take full blocks and hand what is left to
 * a narrower form, ending in the plain loop, so a row of any length gives the same result in each
 * form. Two constant tables pair the vector forms with their levels, and the dispatchers take the
 * active form from them.
 */
#include "DeviceAddRows.h"

#include "ChannelClamp.h"
#include "DeviceLanesAvx2.h"
#include "SimdForms.h"

namespace Tesk
{

namespace
{

// The four bytes of a and b added, each saturating at 255.
inline std::uint32_t AddBytes(std::uint32_t a, std::uint32_t b)
{
    // Each byte is added on its own so that no carry reaches its neighbour: 0xF0 plus 0x20 is
    // 0x110 and is held at 0xFF.
    std::uint32_t sum = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const std::uint32_t byte = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
        sum |= SaturateChannel(byte) << shift;
    }
    return sum;
}

// The unaligned load lets a row start at any pixel.
inline __m128i Load4(const std::uint32_t* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

TESK_SPAN_AVX2 inline __m256i Load8(const std::uint32_t* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

} // namespace

void DeviceAddRowPlain(std::uint32_t* p, const std::uint32_t* amounts, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = AddBytes(p[i], amounts[i]);
}

void DeviceAddRowSse2(std::uint32_t* p, const std::uint32_t* amounts, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_adds_epu8(Load4(p + i), Load4(amounts + i)));
    // Between zero and three pixels remain; a count of zero or less falls straight through to here
    // and changes nothing.
    DeviceAddRowPlain(p + i, amounts + i, n - i);
}

TESK_SPAN_AVX2 void DeviceAddRowAvx2(std::uint32_t* p, const std::uint32_t* amounts, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i),
                            _mm256_adds_epu8(Load8(p + i), Load8(amounts + i)));
    // After the blocks of eight at most one block of four fits: 15 pixels go as 8, 4 and 3.
    if (i + 4 <= n)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_adds_epu8(Load4(p + i), Load4(amounts + i)));
        i += 4;
    }
    DeviceAddRowPlain(p + i, amounts + i, n - i);
}

// The top byte ends as 0xFF whatever the source and share hold there.
void DeviceAddShareRowPlain(const std::uint32_t* source, std::uint32_t* p, int n, std::uint32_t share)
{
    for (int i = 0; i < n; ++i)
        p[i] = AddBytes(source[i], share) | 0xFF000000u;
}

// Each block is loaded before it is stored at the same index, so working in place is fine; a p a
// few pixels past source would read words already changed.
void DeviceAddShareRowSse2(const std::uint32_t* source, std::uint32_t* p, int n, std::uint32_t share)
{
    const __m128i shares = _mm_set1_epi32(static_cast<int>(share));
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                         _mm_or_si128(_mm_adds_epu8(Load4(source + i), shares), top));
    DeviceAddShareRowPlain(source + i, p + i, n - i, share);
}

TESK_SPAN_AVX2 void DeviceAddShareRowAvx2(const std::uint32_t* source, std::uint32_t* p, int n,
                                          std::uint32_t share)
{
    const __m256i shares = _mm256_set1_epi32(static_cast<int>(share));
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i),
                            _mm256_or_si256(_mm256_adds_epu8(Load8(source + i), shares), top));
    // The SSE2 form takes up to seven remaining pixels and passes its own last three or fewer to
    // the plain one.
    DeviceAddShareRowSse2(source + i, p + i, n - i, share);
}

namespace
{

// The plain form is not listed; the vector forms call it for their tails.
constexpr Platform::SimdForm<DeviceAddRowForm> kAddForms[] = {TESK_SIMD_FORM(Sse2, DeviceAddRowSse2),
                                                              TESK_SIMD_FORM(Avx2, DeviceAddRowAvx2)};
constexpr Platform::SimdForm<DeviceAddShareRowForm> kAddShareForms[] = {
    TESK_SIMD_FORM(Sse2, DeviceAddShareRowSse2), TESK_SIMD_FORM(Avx2, DeviceAddShareRowAvx2)};

} // namespace

Platform::SimdForms<DeviceAddRowForm> DeviceAddRowForms()
{
    return kAddForms;
}

Platform::SimdForms<DeviceAddShareRowForm> DeviceAddShareRowForms()
{
    return kAddShareForms;
}

DeviceAddRowForm ActiveDeviceAddRow()
{
    return Platform::ActiveForm(kAddForms);
}

DeviceAddShareRowForm ActiveDeviceAddShareRow()
{
    return Platform::ActiveForm(kAddShareForms);
}

// The form is looked up on every call, so a loop over many rows can fetch it once with
// ActiveDeviceAddRow.
void DeviceAddRow(std::uint32_t* p, const std::uint32_t* amounts, int n)
{
    ActiveDeviceAddRow()(p, amounts, n);
}

void DeviceAddShareRow(const std::uint32_t* source, std::uint32_t* p, int n, std::uint32_t share)
{
    ActiveDeviceAddShareRow()(source, p, n, share);
}

} // namespace Tesk
