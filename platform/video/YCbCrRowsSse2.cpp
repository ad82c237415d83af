#include "YCbCrCoefficients.h"
#include "YCbCrRows.h"

#include <emmintrin.h>

namespace Platform
{

namespace
{

// The sums of the scalar form, split so every factor fits a 16-bit multiply: kY = kOne + 10773,
// kCrR = 2 kOne - 26475, kCrG = -kOne + 12257, kCbB = 2 kOne + 1129. Integer sums regroup
// exactly, so the results are the scalar form's bit for bit.
constexpr short kYLow = kY - kOne;
constexpr short kCrRLow = kCrR - 2 * kOne;
constexpr short kCrGLow = kCrG + kOne;
constexpr short kCbBLow = kCbB - 2 * kOne;

// kY x l for eight 16-bit lanes l, as two vectors of four 32-bit lanes.
inline void LumaTerms(__m128i l, __m128i* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i k = _mm_set1_epi16(kYLow);
    const __m128i low = _mm_mullo_epi16(l, k);
    const __m128i high = _mm_mulhi_epi16(l, k);
    out[0] = _mm_add_epi32(_mm_unpacklo_epi16(low, high), _mm_unpacklo_epi16(zero, l));
    out[1] = _mm_add_epi32(_mm_unpackhi_epi16(low, high), _mm_unpackhi_epi16(zero, l));
}

// The red, green and blue chroma terms (with the rounding half) of four samples given as
// interleaved 16-bit pairs (u, v) = (Cb - 128, Cr - 128).
struct ChromaTerms
{
    __m128i r, g, b;
};

inline ChromaTerms Terms(__m128i uv, __m128i uShifted16, __m128i vShifted16)
{
    const __m128i half = _mm_set1_epi32(kOne / 2);
    ChromaTerms t;
    t.r = _mm_add_epi32(_mm_madd_epi16(uv, _mm_set1_epi32(static_cast<int>(kCrRLow) * 65536)),
                        _mm_add_epi32(_mm_slli_epi32(vShifted16, 1), half));
    t.g =
        _mm_add_epi32(_mm_madd_epi16(uv, _mm_set1_epi32(static_cast<int>(kCrGLow) * 65536 + (kCbG & 0xFFFF))),
                      _mm_sub_epi32(half, vShifted16));
    t.b = _mm_add_epi32(_mm_madd_epi16(uv, _mm_set1_epi32(kCbBLow)),
                        _mm_add_epi32(_mm_slli_epi32(uShifted16, 1), half));
    return t;
}

// Terms for eight chroma samples in 16-bit lanes: [0] for samples 0..3, [1] for 4..7.
inline void ChromaTermsOf(__m128i u, __m128i v, ChromaTerms* out)
{
    const __m128i zero = _mm_setzero_si128();
    out[0] = Terms(_mm_unpacklo_epi16(u, v), _mm_unpacklo_epi16(zero, u), _mm_unpacklo_epi16(zero, v));
    out[1] = Terms(_mm_unpackhi_epi16(u, v), _mm_unpackhi_epi16(zero, u), _mm_unpackhi_epi16(zero, v));
}

// Sixteen channel bytes from four luma and four chroma vectors of four pixels each; the
// saturating packs clamp exactly as the scalar table does.
inline __m128i Channel(const __m128i* luma, __m128i c0, __m128i c1, __m128i c2, __m128i c3)
{
    __m128i a = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(luma[0], c0), 16),
                                _mm_srai_epi32(_mm_add_epi32(luma[1], c1), 16));
    __m128i b = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(luma[2], c2), 16),
                                _mm_srai_epi32(_mm_add_epi32(luma[3], c3), 16));
    return _mm_packus_epi16(a, b);
}

// Four pixels as R, G, B, 0 bytes to their 12 RGB bytes at the bottom of the register.
inline __m128i Pack4(__m128i rgbx)
{
    const __m128i low24 = _mm_set1_epi64x(0x0000000000FFFFFFll);
    const __m128i next24 = _mm_set1_epi64x(0x0000FFFFFF000000ll);
    __m128i pairs = _mm_or_si128(_mm_and_si128(rgbx, low24), _mm_and_si128(_mm_srli_epi64(rgbx, 8), next24));
    const __m128i first6 = _mm_set_epi32(0, 0, 0x0000FFFF, -1);
    const __m128i second6 = _mm_set_epi32(0, -1, static_cast<int>(0xFFFF0000u), 0);
    return _mm_or_si128(_mm_and_si128(pairs, first6), _mm_and_si128(_mm_srli_si128(pairs, 2), second6));
}

inline void Store48(__m128i r, __m128i g, __m128i b, std::uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i rgLow = _mm_unpacklo_epi8(r, g);
    const __m128i rgHigh = _mm_unpackhi_epi8(r, g);
    const __m128i bLow = _mm_unpacklo_epi8(b, zero);
    const __m128i bHigh = _mm_unpackhi_epi8(b, zero);
    const __m128i p0 = Pack4(_mm_unpacklo_epi16(rgLow, bLow));
    const __m128i p1 = Pack4(_mm_unpackhi_epi16(rgLow, bLow));
    const __m128i p2 = Pack4(_mm_unpacklo_epi16(rgHigh, bHigh));
    const __m128i p3 = Pack4(_mm_unpackhi_epi16(rgHigh, bHigh));
    auto* dst = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(dst, _mm_or_si128(p0, _mm_slli_si128(p1, 12)));
    _mm_storeu_si128(dst + 1, _mm_or_si128(_mm_srli_si128(p1, 4), _mm_slli_si128(p2, 8)));
    _mm_storeu_si128(dst + 2, _mm_or_si128(_mm_srli_si128(p2, 8), _mm_slli_si128(p3, 4)));
}

inline void Luma16(const std::uint8_t* y, __m128i* luma)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i sixteen = _mm_set1_epi16(16);
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
    LumaTerms(_mm_sub_epi16(_mm_unpacklo_epi8(bytes, zero), sixteen), luma);
    LumaTerms(_mm_sub_epi16(_mm_unpackhi_epi8(bytes, zero), sixteen), luma + 2);
}

inline __m128i Centred(const std::uint8_t* bytes8)
{
    return _mm_sub_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes8)), _mm_setzero_si128()),
        _mm_set1_epi16(128));
}

// Sixteen pixels over eight chroma samples, each sample serving two pixels.
void Half16(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* out)
{
    __m128i luma[4];
    Luma16(y, luma);
    ChromaTerms c[2];
    ChromaTermsOf(Centred(cb), Centred(cr), c);
    auto twice = [&](__m128i ChromaTerms::*channel) {
        const __m128i a = c[0].*channel;
        const __m128i b = c[1].*channel;
        return Channel(luma, _mm_unpacklo_epi32(a, a), _mm_unpackhi_epi32(a, a), _mm_unpacklo_epi32(b, b),
                       _mm_unpackhi_epi32(b, b));
    };
    Store48(twice(&ChromaTerms::r), twice(&ChromaTerms::g), twice(&ChromaTerms::b), out);
}

// Sixteen pixels with a chroma sample each.
void Full16(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* out)
{
    __m128i luma[4];
    Luma16(y, luma);
    ChromaTerms c[4];
    ChromaTermsOf(Centred(cb), Centred(cr), c);
    ChromaTermsOf(Centred(cb + 8), Centred(cr + 8), c + 2);
    auto each = [&](__m128i ChromaTerms::*channel) {
        return Channel(luma, c[0].*channel, c[1].*channel, c[2].*channel, c[3].*channel);
    };
    Store48(each(&ChromaTerms::r), each(&ChromaTerms::g), each(&ChromaTerms::b), out);
}

} // namespace

int ConvertPixelsToRgbSse2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int count,
                           int chromaShiftX, std::uint8_t* out)
{
    int x = 0;
    if (chromaShiftX != 0)
    {
        for (; x + 16 <= count; x += 16)
            Half16(y + x, cb + x / 2, cr + x / 2, out + x * 3);
    }
    else
    {
        for (; x + 16 <= count; x += 16)
            Full16(y + x, cb + x, cr + x, out + x * 3);
    }
    return x;
}

} // namespace Platform
