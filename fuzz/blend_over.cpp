// The vectorised normal-mode row kernels (also the one led by the source's alpha runs and the one
// over several rows) against the formulas written per channel, on any pixels, on every path the
// processor runs (SSE2, AVX2, AVX-512): the input is a colour (four bytes) followed by source and
// destination pixels (eight bytes each).
#include "AlphaRuns.h"
#include "BlitKernels.h"
#include "Color.h"
#include "NormalBlendFormulas.h"
#include "SimdLevel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using TeskTest::Word;

Word ReadWord(const std::uint8_t* p)
{
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

std::vector<Word> Opaque(const std::vector<Word>& pixels)
{
    std::vector<Word> out = pixels;
    for (Word& p : out)
        p |= 0xFF000000;
    return out;
}

// Every kernel on the path now active against the formulas.
void CheckKernels(const std::vector<Word>& src, const std::vector<Word>& dst, const Tesk::Color& tint,
                  const Tesk::Color& grey)
{
    const std::size_t count = src.size();
    const int n = static_cast<int>(count);
    std::vector<Word> out = dst;
    Tesk::BlitKernels::BlendOver(src.data(), out.data(), n);
    for (std::size_t i = 0; i < count; ++i)
        Check(out[i] == TeskTest::RefNormal(src[i], dst[i], Tesk::Color::White, false));

    // Led by the source's alpha runs, ending anywhere in the row.
    const std::vector<std::uint8_t> runs = TeskTest::AlphaRuns(src);
    const int end = count == 0 ? 0 : static_cast<int>((src[0] ^ dst[0]) % count) + 1;
    out = dst;
    Tesk::BlitKernels::BlendOverRuns(src.data(), out.data(), runs.data(), end);
    for (std::size_t i = 0; i < count; ++i)
        Check(out[i] == (static_cast<int>(i) < end
                             ? TeskTest::RefNormal(src[i], dst[i], Tesk::Color::White, false)
                             : dst[i]));

    // The same as two rows of half the pixels each, of a width from the input: the pixels past
    // the width in each row stay as they were.
    const int half = n / 2;
    if (half > 0)
    {
        const int width = static_cast<int>(dst[0] % static_cast<Word>(half)) + 1;
        out = dst;
        Tesk::BlitKernels::BlendOverRows(src.data(), half, out.data(), half, width, 2);
        for (std::size_t i = 0; i < count; ++i)
            Check(out[i] == (static_cast<int>(i) < 2 * half && static_cast<int>(i) % half < width
                                 ? TeskTest::RefNormal(src[i], dst[i], Tesk::Color::White, false)
                                 : dst[i]));
    }

    // An opaque source over any destination.
    const std::vector<Word> opaqueSource = Opaque(src);
    out = dst;
    Tesk::BlitKernels::BlendOverOpaqueSource(opaqueSource.data(), out.data(), n);
    for (std::size_t i = 0; i < count; ++i)
        Check(out[i] == TeskTest::RefNormal(opaqueSource[i], dst[i], Tesk::Color::White, false));

    // Over an opaque destination every pixel is blended by its own alpha, opaque ones too.
    const std::vector<Word> opaque = Opaque(dst);
    out = opaque;
    Tesk::BlitKernels::BlendOverOpaque(src.data(), out.data(), n);
    for (std::size_t i = 0; i < count; ++i)
        Check(out[i] == (TeskTest::RefP(src[i], opaque[i], src[i] >> 24) | 0xFF000000));

    // The blit takes the tinted kernels only for what they serve: grey levels other than white,
    // and colours whose channels differ.
    // The grey kernel's wider forms work over opaque destinations: both destinations.
    if (!(grey == Tesk::Color::White))
    {
        for (const std::vector<Word>* base : {&dst, &opaque})
        {
            out = *base;
            Tesk::BlitKernels::BlendOverGrey(src.data(), out.data(), n, grey.mRed, grey.mAlpha);
            for (std::size_t i = 0; i < count; ++i)
                Check(out[i] == TeskTest::RefNormal(src[i], (*base)[i], grey, false));
        }
    }
    if (!(tint.mRed == tint.mGreen && tint.mGreen == tint.mBlue))
    {
        out = dst;
        Tesk::BlitKernels::BlendOverTint(src.data(), out.data(), n, tint.mRed, tint.mGreen, tint.mBlue,
                                         tint.mAlpha);
        for (std::size_t i = 0; i < count; ++i)
            Check(out[i] == TeskTest::RefNormal(src[i], dst[i], tint, false));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const Tesk::Color tint(data[0], data[1], data[2], data[3]);
    // The grey kernel takes one level for the three channels.
    const Tesk::Color grey(data[0], data[0], data[0], data[3]);
    data += 4;
    size -= 4;
    const std::size_t count = size / 8;
    std::vector<Word> src(count), dst(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        src[i] = ReadWord(data + 8 * i);
        dst[i] = ReadWord(data + 8 * i + 4);
    }

    for (Platform::SimdLevel level : Platform::RunSimdLevels())
    {
        Platform::LimitSimdLevel(level);
        CheckKernels(src, dst, tint, grey);
    }
    return 0;
}
