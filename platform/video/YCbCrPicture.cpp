/*
 * Converts pictures from Y'CbCr to RGB, and single pixels back. ForEachRow pairs each luma row
 * with its chroma row and hands both to a row converter. ConvertToRgbScalar does the whole row a
 * pixel at a time, while ConvertToRgb leaves the middle to the SSE2 form and uses the scalar one
 * for the ends. Both use the same coefficients and rounding, so the bytes agree.
 */
#include "YCbCrPicture.h"

#include "YCbCrCoefficients.h"
#include "YCbCrRows.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

namespace
{

// (value >> 16) of every sum below lies within -384..639; a table clamps it without branches.
struct ClampTable
{
    std::uint8_t values[1024];
    ClampTable()
    {
        for (int i = 0; i < 1024; ++i)
            values[i] = static_cast<std::uint8_t>(std::clamp(i - 384, 0, 255));
    }
};
const ClampTable kClamp;

inline std::uint8_t Clamp(int value)
{
    // Blue reaches furthest: Y' 0 with Cb 0 gives -277 and Y' 255 with Cb 255 gives 534, so the
    // index stays within 107..918. New coefficients need this range worked out again.
    return kClamp.values[(value >> 16) + 384];
}

// One chroma sample's share of red, green and blue.
struct Chroma
{
    int r, g, b;
    Chroma(int cb, int cr)
    {
        int u = cb - 128;
        int v = cr - 128;
        // The half makes the later shift round to nearest. Y' 235 with neutral chroma sums to
        // 16711671, 9 short of 255 << 16; with the half it gives 255, without it 254.
        r = kCrR * v + kOne / 2;
        g = kCrG * v + kCbG * u + kOne / 2;
        b = kCbB * u + kOne / 2;
    }
};

inline void Pixel(int luma, const Chroma& c, std::uint8_t* out)
{
    int base = kY * (luma - 16);
    out[0] = Clamp(base + c.r);
    out[1] = Clamp(base + c.g);
    out[2] = Clamp(base + c.b);
}

void ConvertRowFull(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int width,
                    std::uint8_t* out)
{
    for (int x = 0; x < width; ++x)
        Pixel(y[x], Chroma(cb[x], cr[x]), out + x * 3);
}

// Two pixels a chroma sample across; a picture that starts on an odd pixel starts with the second
// half of its first sample.
void ConvertRowHalf(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int width,
                    int offsetX, std::uint8_t* out)
{
    int x = 0;
    int c = 0;
    // With width 5 and offset 1, pixel 0 takes sample 0, pixels 1 and 2 sample 1, and pixels 3 and
    // 4 sample 2.
    if (offsetX != 0 && width > 0)
    {
        Pixel(y[0], Chroma(cb[0], cr[0]), out);
        x = 1;
        c = 1;
    }
    for (; x + 1 < width; x += 2, ++c)
    {
        Chroma chroma(cb[c], cr[c]);
        Pixel(y[x], chroma, out + x * 3);
        Pixel(y[x + 1], chroma, out + x * 3 + 3);
    }
    if (x < width)
        Pixel(y[x], Chroma(cb[c], cr[c]), out + x * 3);
}

} // namespace

void ConvertPixelsToRgb(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int count,
                        int chromaShiftX, int offsetX, std::uint8_t* out)
{
    if (chromaShiftX != 0)
        ConvertRowHalf(y, cb, cr, count, offsetX, out);
    else
        ConvertRowFull(y, cb, cr, count, out);
}

namespace
{

// Calls convert(y, cb, cr, out) with the start of every row and its chroma row.
template <typename Convert> void ForEachRow(const YCbCrPicture& picture, std::uint8_t* rgb, Convert convert)
{
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    for (int row = 0; row < picture.height; ++row)
    {
        const std::uint8_t* y = picture.y.data() + static_cast<std::size_t>(row) * picture.width;
        // With shift 1 and offset 1, row 0 uses chroma row 0 and rows 1 and 2 use chroma row 1.
        std::size_t chromaRow =
            static_cast<std::size_t>((row + picture.chromaOffsetY) >> picture.chromaShiftY);
        convert(y, picture.cb.data() + chromaRow * picture.chromaWidth,
                picture.cr.data() + chromaRow * picture.chromaWidth, rgb + row * rowBytes);
    }
}

} // namespace

void ConvertToRgbScalar(const YCbCrPicture& picture, std::uint8_t* rgb)
{
    ForEachRow(picture, rgb,
               [&](const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* out) {
                   ConvertPixelsToRgb(y, cb, cr, picture.width, picture.chromaShiftX, picture.chromaOffsetX,
                                      out);
               });
}

void ConvertToRgb(const YCbCrPicture& picture, std::uint8_t* rgb)
{
    const int width = picture.width;
    const int shift = picture.chromaShiftX;
    const int offset = shift != 0 ? picture.chromaOffsetX : 0;
    ForEachRow(picture, rgb,
               [&](const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* out) {
                   // A row starting inside a chroma sample converts that first pixel alone.
                   int x = std::min(width, offset);
                   ConvertPixelsToRgb(y, cb, cr, x, shift, offset, out);
                   // x is 0 or 1 here, and with an offset pixel 1 begins sample 1, so x serves as
                   // the chroma index too.
                   x += ConvertPixelsToRgbSse2(y + x, cb + x, cr + x, width - x, shift, out + x * 3);
                   // With width 40 and offset 1, the SSE2 form does 32 pixels after the first, so
                   // x is 33 and c is 17. The last 7 pixels start on a whole sample, hence offset
                   // 0.
                   int c = shift != 0 ? (x + offset) >> 1 : x;
                   ConvertPixelsToRgb(y + x, cb + c, cr + c, width - x, shift, 0, out + x * 3);
               });
}

void RgbToYCbCrRounded(int r, int g, int b, std::uint8_t* y, std::uint8_t* cb, std::uint8_t* cr)
{
    auto put = [](double value) {
        // White sums to 219 for luma and 0 for both chroma parts, giving 235, 128, 128.
        return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    };
    *y = put(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0);
    *cb = put(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0);
    *cr = put(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0);
}

} // namespace Platform
