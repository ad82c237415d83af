// Stretched blits with any rectangles, sizes and pixels: through the clipping entry point and
// straight into the filtered and nearest-neighbour forms with raw fractional rectangles; and
// halvings across run on the SSE2 and the AVX2 shrinking forms, which must agree, as must the
// pixels drawn at every SIMD level.
#include "Color.h"
#include "DoubleRect.h"
#include "MemoryImage.h"
#include "StretchHorizontalPass.h"
#include "StretchRowsSse2.h"
#include "StretchShrink.h"
#include "StretchWindowRows.h"
#include "TransformedBlitSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}

    std::uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    int Small(int lo, int hi) { return lo + Byte() % (hi - lo + 1); }
    // Eight bytes, the first the lowest, taken as the bits of a double.
    double Raw()
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    std::uint32_t Pixel()
    {
        return static_cast<std::uint32_t>(Byte()) << 24 | Byte() << 16 | Byte() << 8 | Byte();
    }

private:
    const std::uint8_t* mData;
    std::size_t mSize, mAt = 0;
};

std::unique_ptr<Tesk::MemoryImage> Make(Bytes& in, int width, int height)
{
    auto image = std::make_unique<Tesk::MemoryImage>(nullptr);
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = in.Pixel();
    image->NotifyBitsChanged();
    image->UpdateAlphaFlags();
    return image;
}

// Source columns sx .. sx + 2I - 1 onto I columns and any fractional span of rows onto no more
// rows, through the shrinking forms themselves.
void HalveAcross(Bytes& in, Tesk::MemoryImage& src)
{
    const int sw = src.mWidth, sh = src.mHeight;
    if (sw < 2)
        return;
    const int I = in.Small(1, sw / 2), sx = in.Small(0, sw - 2 * I);
    const double sy = in.Small(0, 8 * (sh - 1)) / 8.0, height = in.Small(8, 8 * sh) / 8.0;
    const int J = in.Small(1, static_cast<int>(height));
    const Tesk::DoubleRect s(sx, sy, 2 * I, height);
    const int sy0 = static_cast<int>(sy);
    const int nh = std::min(static_cast<int>(std::ceil(sy - sy0 + height)), sh - sy0);
    const Tesk::TransformedBlitSource px(&src);
    if (!px.Valid())
        return;
    std::vector<std::uint32_t> dest(static_cast<std::size_t>(I) * J);
    for (std::uint32_t& p : dest)
        p = in.Pixel();
    const Tesk::StretchHorizontalPass horizontal(s, sx, 2 * I, I);
    const auto shrunk = [&](const Tesk::StretchRowForms& forms) {
        std::vector<std::uint32_t> out = dest;
        Tesk::StretchWindowRows rows(px, sx, sy0, 2 * I);
        const Tesk::StretchShrink shrink(horizontal, s, sy0, nh, J, forms);
        shrink.Run(rows, out.data(), I);
        return out;
    };
    if (shrunk(Tesk::ActiveStretchRowForms()) != shrunk(Tesk::StretchRowsSse2::kRows))
        __builtin_trap();
}

Tesk::Rect AnyRect(Bytes& in)
{
    const int x = in.Small(-40, 40), y = in.Small(-40, 40);
    return Tesk::Rect(x, y, in.Small(-2, 60), in.Small(-2, 60));
}

// The blits of one input; returns the destination's pixels.
std::vector<std::uint32_t> Blit(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    const int sw = in.Small(1, 24), sh = in.Small(1, 24), dw = in.Small(1, 40), dh = in.Small(1, 40);
    const bool palettised = in.Byte() & 1, fast = in.Byte() & 1;
    auto src = Make(in, sw, sh);
    auto dest = Make(in, dw, dh);
    if (palettised)
        src->ConvertToPalette();
    const Tesk::Rect destRect = AnyRect(in), srcRect = AnyRect(in), clip = AnyRect(in);
    dest->BlitStretched(src.get(), &destRect, &srcRect, &clip, &Tesk::Color::White, 0, fast);

    // The forms themselves take any fractional source rectangle with a destination inside.
    const int x = in.Small(0, dw - 1), y = in.Small(0, dh - 1);
    const Tesk::Rect destOut(x, y, in.Small(1, dw - x), in.Small(1, dh - y));
    const bool raw = in.Byte() & 1;
    Tesk::DoubleRect s;
    if (raw)
        s = Tesk::DoubleRect(in.Raw(), in.Raw(), in.Raw(), in.Raw());
    else
        s = Tesk::DoubleRect(in.Small(-64, 64) / 8.0, in.Small(-64, 64) / 8.0, in.Small(0, 255) / 8.0,
                             in.Small(0, 255) / 8.0);
    dest->BlitStretchedFiltered(src.get(), &destOut, &s, &Tesk::Color::White, 0);
    dest->BlitStretchedFast(src.get(), &destOut, &s, &Tesk::Color::White, 0);
    HalveAcross(in, *src);
    const std::uint32_t* bits = dest->GetBits();
    return std::vector<std::uint32_t>(bits, bits + static_cast<std::ptrdiff_t>(dw) * dh);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint32_t> first;
    for (Platform::SimdLevel level : Platform::RunSimdLevels())
    {
        Platform::LimitSimdLevel(level);
        std::vector<std::uint32_t> pixels = Blit(data, size);
        if (first.empty())
            first = std::move(pixels);
        else if (pixels != first)
            __builtin_trap();
    }
    Platform::LimitSimdLevel(Platform::SimdLevel::Avx512);
    return 0;
}
