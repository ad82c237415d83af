#include "DeviceSpansAvx512.h"

#include "SimdLevel.h"

#include "DeviceSpanForms.h"

#include "Avx512Intrinsics.h"

namespace Tesk
{

namespace
{

#define TESK_AVX512 __attribute__((target("avx512f,avx512bw")))

bool HaveAvx512()
{
    return Platform::ActiveSimdLevel() >= Platform::SimdLevel::Avx512;
}

// x * y / 255, rounded, in each 16-bit lane (both below 256). With t = x y + 128 below 65536,
// (t + (t >> 8)) >> 8 is t * 257 >> 16.
TESK_AVX512 inline __m512i Mul255(__m512i x, __m512i y)
{
    const __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(x, y), _mm512_set1_epi16(128));
    return _mm512_mulhi_epu16(t, _mm512_set1_epi16(257));
}

// (p (256 - w) + q w) / 256, floored, in each 16-bit lane: below 65536 for bytes.
TESK_AVX512 inline __m512i Lerp(__m512i p, __m512i q, __m512i w)
{
    const __m512i left = _mm512_mullo_epi16(p, _mm512_sub_epi16(_mm512_set1_epi16(256), w));
    return _mm512_srli_epi16(_mm512_add_epi16(left, _mm512_mullo_epi16(q, w)), 8);
}

// Picks 16-bit words of each 128-bit lane: the pixels' weights (low words of 32-bit lanes) or
// their alphas (top words after widening) for the four channel lanes of the pixels that
// unpacklo (Low) or unpackhi (High) of bytes to 16 bits give.
TESK_AVX512 inline __m512i Words(char a, char b)
{
    return _mm512_broadcast_i32x4(_mm_setr_epi8(a, static_cast<char>(a + 1), a, static_cast<char>(a + 1), a,
                                                static_cast<char>(a + 1), a, static_cast<char>(a + 1), b,
                                                static_cast<char>(b + 1), b, static_cast<char>(b + 1), b,
                                                static_cast<char>(b + 1), b, static_cast<char>(b + 1)));
}

TESK_AVX512 inline __m512i Clamp(__m512i i, __m512i last)
{
    return _mm512_min_epi32(_mm512_max_epi32(i, _mm512_setzero_si512()), last);
}

// The texels at index and index + 1 for each lane of `lanes`, gathered as pairs; 0 elsewhere.
TESK_AVX512 inline void LoadPairs(const std::uint32_t* texels, __m512i index, __mmask16 lanes, __m512i& first,
                                  __m512i& second)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i low = _mm512_mask_i32gather_epi64(zero, static_cast<__mmask8>(lanes),
                                                    _mm512_castsi512_si256(index), texels, 4);
    // A span's last group often has no pixel in its upper half.
    const __m512i high = (lanes >> 8) == 0
                             ? zero
                             : _mm512_mask_i32gather_epi64(zero, static_cast<__mmask8>(lanes >> 8),
                                                           _mm512_extracti64x4_epi64(index, 1), texels, 4);
    const __m512i evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    first = _mm512_permutex2var_epi32(low, evens, high);
    second = _mm512_permutex2var_epi32(low, _mm512_add_epi32(evens, _mm512_set1_epi32(1)), high);
}

// A Gouraud channel as the walk clamps it: 0 to 255 in the top byte of 24 bits, shifted down.
TESK_AVX512 inline __m512i Channel(__m512i q)
{
    return _mm512_srli_epi32(Clamp(q, _mm512_set1_epi32(0xFF0000)), 16);
}

// Sixteen (tinted) texels, widened to 16 bits a channel, blended onto the target's pixels at p:
// the walk's arithmetic lane by lane. Only the pixels of `lanes` are read and written.
template <bool AddAlpha>
TESK_AVX512 inline void Blend(__m512i low, __m512i high, std::uint32_t* p, __mmask16 lanes)
{
    const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    // Where the blend's alpha is 0 the target keeps its pixel, top byte included.
    const __m512i packed = _mm512_packus_epi16(low, high);
    const __mmask16 live = _mm512_mask_test_epi32_mask(lanes, packed, top);
    if (live == 0)
        return;
    // Solid pixels over anything are themselves: x 255 / 255 is x and the target's share is 0.
    if (!AddAlpha && _mm512_mask_cmpneq_epi32_mask(live, _mm512_and_si512(packed, top), top) == 0)
    {
        _mm512_mask_storeu_epi32(p, live, packed);
        return;
    }
    const __m512i zero = _mm512_setzero_si512();
    const __m512i d = _mm512_maskz_loadu_epi32(live, p);
    const __m512i alphas = Words(6, 14);
    const __m512i aLow = _mm512_shuffle_epi8(low, alphas);
    const __m512i aHigh = _mm512_shuffle_epi8(high, alphas);
    const __m512i dLow = _mm512_unpacklo_epi8(d, zero);
    const __m512i dHigh = _mm512_unpackhi_epi8(d, zero);
    __m512i outLow;
    __m512i outHigh;
    if constexpr (AddAlpha)
    {
        outLow = _mm512_add_epi16(Mul255(low, aLow), dLow);
        outHigh = _mm512_add_epi16(Mul255(high, aHigh), dHigh);
    }
    else
    {
        const __m512i all255 = _mm512_set1_epi16(255);
        outLow = _mm512_add_epi16(Mul255(low, aLow), Mul255(dLow, _mm512_sub_epi16(all255, aLow)));
        outHigh = _mm512_add_epi16(Mul255(high, aHigh), Mul255(dHigh, _mm512_sub_epi16(all255, aHigh)));
    }
    _mm512_mask_storeu_epi32(p, live, _mm512_or_si512(_mm512_packus_epi16(outLow, outHigh), top));
}

TESK_AVX512 inline __mmask16 LeadingLanes(int n)
{
    return n >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << n) - 1);
}

template <bool Bilinear, bool Gouraud, bool AddAlpha>
TESK_AVX512 int TexturedSpan(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                             const std::uint32_t* dqdx)
{
    constexpr int kUV = Gouraud ? 4 : 0;
    constexpr int kCount = kUV + 2;
    const __m512i lanesUp = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i value[kCount];
    __m512i step[kCount];
    for (int i = 0; i < kCount; ++i)
    {
        value[i] =
            _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(q[i])),
                             _mm512_mullo_epi32(lanesUp, _mm512_set1_epi32(static_cast<int>(dqdx[i]))));
        step[i] = _mm512_set1_epi32(static_cast<int>(dqdx[i] * 16u));
    }
    const __m512i zero = _mm512_setzero_si512();
    const __m512i lastX = _mm512_set1_epi32(s.width - 1);
    const __m512i lastY = _mm512_set1_epi32(s.height - 1);
    const bool pairs = s.width >= 2;
    const __m512i lastPair = _mm512_set1_epi32(s.width - 2);
    const __m512i stride = _mm512_set1_epi32(s.stride);
    const __m512i bytes = _mm512_set1_epi32(0xFF);
    const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i weightsLow = Words(0, 4);
    const __m512i weightsHigh = Words(8, 12);
    // Without alpha modulation the colour leaves alpha alone: x 255 / 255 is x.
    const __m512i alphaKept = s.modulateAlpha ? zero : top;
    const __m512i flat = _mm512_or_si512(_mm512_set1_epi32(static_cast<int>(s.color)), alphaKept);
    const __m512i flatTint = _mm512_unpacklo_epi8(flat, zero);
    // x 255 / 255 is x: a white colour leaves the texels as they are.
    const bool white =
        (static_cast<std::uint32_t>(s.color) | (s.modulateAlpha ? 0u : 0xFF000000u)) == 0xFFFFFFFFu;
    // The walk's next span lies below this one: its target pixels are fetched while this one is drawn.
    for (int k = 0; k < n; k += 16)
        _mm_prefetch(reinterpret_cast<const char*>(p + k) + s.pitch, _MM_HINT_T0);
    for (int done = 0; done < n; done += 16)
    {
        const __mmask16 lanes = LeadingLanes(n - done);
        const __m512i u = value[kUV];
        const __m512i v = value[kUV + 1];
        __m512i low;
        __m512i high;
        // Lanes past the span's end read nothing. Where every texel a lane reads is clear its pixel
        // stays as it is, whatever the colour.
        if constexpr (Bilinear)
        {
            const __m512i su = _mm512_sub_epi32(u, _mm512_set1_epi32(0x8000));
            const __m512i sv = _mm512_sub_epi32(v, _mm512_set1_epi32(0x8000));
            const __m512i x = _mm512_srai_epi32(su, 16);
            const __m512i y = _mm512_srai_epi32(sv, 16);
            const __m512i fx = _mm512_and_si512(_mm512_srli_epi32(su, 8), bytes);
            const __m512i fy = _mm512_and_si512(_mm512_srli_epi32(sv, 8), bytes);
            const __m512i one = _mm512_set1_epi32(1);
            const __m512i row0 = _mm512_mullo_epi32(Clamp(y, lastY), stride);
            const __m512i row1 = _mm512_mullo_epi32(Clamp(_mm512_add_epi32(y, one), lastY), stride);
            __m512i t00, t01, t10, t11, wx;
            if (pairs)
            {
                // Neighbours side by side: a left texel clamped to the last pair, with the weight
                // that picks the texel the clamped walk takes (0 left of the texture, 256 right).
                const __m512i x0 = _mm512_min_epi32(_mm512_max_epi32(x, zero), lastPair);
                LoadPairs(s.texels, _mm512_add_epi32(row0, x0), lanes, t00, t01);
                LoadPairs(s.texels, _mm512_add_epi32(row1, x0), lanes, t10, t11);
                wx = _mm512_mask_mov_epi32(fx, _mm512_cmplt_epi32_mask(x, zero), zero);
                wx = _mm512_mask_mov_epi32(wx, _mm512_cmpgt_epi32_mask(x, lastPair), _mm512_set1_epi32(256));
            }
            else
            {
                const __m512i x0 = Clamp(x, lastX);
                const __m512i x1 = Clamp(_mm512_add_epi32(x, one), lastX);
                t00 = _mm512_i32gather_epi32(_mm512_add_epi32(row0, x0), s.texels, 4);
                t01 = _mm512_i32gather_epi32(_mm512_add_epi32(row0, x1), s.texels, 4);
                t10 = _mm512_i32gather_epi32(_mm512_add_epi32(row1, x0), s.texels, 4);
                t11 = _mm512_i32gather_epi32(_mm512_add_epi32(row1, x1), s.texels, 4);
                wx = fx;
            }
            // One instruction ors the four taps: 0xFE is a | b | c.
            const __m512i any = _mm512_ternarylogic_epi32(_mm512_or_si512(t00, t01), t10, t11, 0xFE);
            if (_mm512_mask_test_epi32_mask(lanes, any, top) == 0)
            {
                for (int i = 0; i < kCount; ++i)
                    value[i] = _mm512_add_epi32(value[i], step[i]);
                continue;
            }
            const __m512i wxLow = _mm512_shuffle_epi8(wx, weightsLow);
            const __m512i wxHigh = _mm512_shuffle_epi8(wx, weightsHigh);
            low = Lerp(Lerp(_mm512_unpacklo_epi8(t00, zero), _mm512_unpacklo_epi8(t01, zero), wxLow),
                       Lerp(_mm512_unpacklo_epi8(t10, zero), _mm512_unpacklo_epi8(t11, zero), wxLow),
                       _mm512_shuffle_epi8(fy, weightsLow));
            high = Lerp(Lerp(_mm512_unpackhi_epi8(t00, zero), _mm512_unpackhi_epi8(t01, zero), wxHigh),
                        Lerp(_mm512_unpackhi_epi8(t10, zero), _mm512_unpackhi_epi8(t11, zero), wxHigh),
                        _mm512_shuffle_epi8(fy, weightsHigh));
        }
        else
        {
            const __m512i x = Clamp(_mm512_srai_epi32(u, 16), lastX);
            const __m512i y = Clamp(_mm512_srai_epi32(v, 16), lastY);
            const __m512i texel = _mm512_mask_i32gather_epi32(
                zero, lanes, _mm512_add_epi32(_mm512_mullo_epi32(y, stride), x), s.texels, 4);
            if (_mm512_mask_test_epi32_mask(lanes, texel, top) == 0)
            {
                for (int i = 0; i < kCount; ++i)
                    value[i] = _mm512_add_epi32(value[i], step[i]);
                continue;
            }
            low = _mm512_unpacklo_epi8(texel, zero);
            high = _mm512_unpackhi_epi8(texel, zero);
        }
        if constexpr (Gouraud)
        {
            const __m512i c =
                _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi32(Channel(value[0]), 24),
                                                _mm512_slli_epi32(Channel(value[1]), 16)),
                                _mm512_or_si512(_mm512_slli_epi32(Channel(value[2]), 8), Channel(value[3])));
            const __m512i tint = _mm512_or_si512(c, alphaKept);
            low = Mul255(low, _mm512_unpacklo_epi8(tint, zero));
            high = Mul255(high, _mm512_unpackhi_epi8(tint, zero));
        }
        else if (!white)
        {
            low = Mul255(low, flatTint);
            high = Mul255(high, flatTint);
        }
        Blend<AddAlpha>(low, high, p + done, lanes);
        for (int i = 0; i < kCount; ++i)
            value[i] = _mm512_add_epi32(value[i], step[i]);
    }
    return n;
}

// Premultiplied amounts over the target's pixels d: the amount plus, by its alpha, the target's
// share, added with saturation, under a full top byte.
template <bool AddAlpha> TESK_AVX512 inline __m512i MixedAmounts(__m512i amount, __m512i d)
{
    __m512i sum;
    if constexpr (AddAlpha)
        sum = _mm512_adds_epu8(amount, d);
    else
    {
        const __m512i zero = _mm512_setzero_si512();
        const __m512i all255 = _mm512_set1_epi16(255);
        const __m512i alphas = Words(6, 14);
        const __m512i low = _mm512_unpacklo_epi8(amount, zero);
        const __m512i high = _mm512_unpackhi_epi8(amount, zero);
        const __m512i share = _mm512_packus_epi16(
            Mul255(_mm512_unpacklo_epi8(d, zero), _mm512_sub_epi16(all255, _mm512_shuffle_epi8(low, alphas))),
            Mul255(_mm512_unpackhi_epi8(d, zero),
                   _mm512_sub_epi16(all255, _mm512_shuffle_epi8(high, alphas))));
        sum = _mm512_adds_epu8(amount, share);
    }
    return _mm512_or_si512(sum, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
}

// As the AVX2 form: point sampled flat spans from premultiplied texels.
template <bool AddAlpha>
TESK_AVX512 int PremultipliedSpan(const DeviceSpanSetup& s, std::uint32_t* p, int n, const std::uint32_t* q,
                                  const std::uint32_t* dqdx)
{
    const __m512i lanesUp = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i u = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(q[0])),
                                 _mm512_mullo_epi32(lanesUp, _mm512_set1_epi32(static_cast<int>(dqdx[0]))));
    __m512i v = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(q[1])),
                                 _mm512_mullo_epi32(lanesUp, _mm512_set1_epi32(static_cast<int>(dqdx[1]))));
    const __m512i stepU = _mm512_set1_epi32(static_cast<int>(dqdx[0] * 16u));
    const __m512i stepV = _mm512_set1_epi32(static_cast<int>(dqdx[1] * 16u));
    const __m512i zero = _mm512_setzero_si512();
    const __m512i lastX = _mm512_set1_epi32(s.width - 1);
    const __m512i lastY = _mm512_set1_epi32(s.height - 1);
    const __m512i stride = _mm512_set1_epi32(s.width + 2 * kDevicePremultipliedBorder);
    const __m512i top = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    for (int k = 0; k < n; k += 16)
        _mm_prefetch(reinterpret_cast<const char*>(p + k) + s.pitch, _MM_HINT_T0);
    for (int done = 0; done < n; done += 16, u = _mm512_add_epi32(u, stepU), v = _mm512_add_epi32(v, stepV))
    {
        const __mmask16 lanes = LeadingLanes(n - done);
        const __m512i x = Clamp(_mm512_srai_epi32(u, 16), lastX);
        const __m512i y = Clamp(_mm512_srai_epi32(v, 16), lastY);
        const __m512i amount = _mm512_mask_i32gather_epi32(
            zero, lanes, _mm512_add_epi32(_mm512_mullo_epi32(y, stride), x), s.premultiplied, 4);
        // Where the blend's alpha is 0 the target keeps its pixel, top byte included.
        const __mmask16 live = _mm512_mask_test_epi32_mask(lanes, amount, top);
        if (live == 0)
            continue;
        const __m512i d = _mm512_maskz_loadu_epi32(live, p + done);
        _mm512_mask_storeu_epi32(p + done, live, MixedAmounts<AddAlpha>(amount, d));
    }
    return n;
}

struct Forms
{
    template <bool Bilinear, bool Gouraud, bool AddAlpha>
    static constexpr DeviceSpanFunc kSpan = &TexturedSpan<Bilinear, Gouraud, AddAlpha>;
};

} // namespace

int DeviceTexturedSpanAvx512(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                             const std::uint32_t* dqdx)
{
    if (!HaveAvx512())
        return 0;
    if (setup.premultiplied != nullptr)
        return setup.addAlpha ? PremultipliedSpan<true>(setup, p, n, q, dqdx)
                              : PremultipliedSpan<false>(setup, p, n, q, dqdx);
    return DeviceDrawSpanForm<Forms>(setup, p, n, q, dqdx);
}

} // namespace Tesk
