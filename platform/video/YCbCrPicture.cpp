#include "YCbCrPicture.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

namespace
{

// BT.601 coefficients in 16.16 fixed point.
constexpr int kOne = 1 << 16;
constexpr int kY = 76309;    // 1.164383 (255 / 219)
constexpr int kCrR = 104597; // 1.596027
constexpr int kCrG = -53279; // -0.812968
constexpr int kCbG = -25675; // -0.391762
constexpr int kCbB = 132201; // 2.017232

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

void ConvertToRgb(const YCbCrPicture& picture, std::uint8_t* rgb)
{
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    for (int row = 0; row < picture.height; ++row)
    {
        const std::uint8_t* y = picture.y.data() + static_cast<std::size_t>(row) * picture.width;
        std::size_t chromaRow =
            static_cast<std::size_t>((row + picture.chromaOffsetY) >> picture.chromaShiftY);
        const std::uint8_t* cb = picture.cb.data() + chromaRow * picture.chromaWidth;
        const std::uint8_t* cr = picture.cr.data() + chromaRow * picture.chromaWidth;
        std::uint8_t* out = rgb + row * rowBytes;
        if (picture.chromaShiftX != 0)
            ConvertRowHalf(y, cb, cr, picture.width, picture.chromaOffsetX, out);
        else
            ConvertRowFull(y, cb, cr, picture.width, out);
    }
}

void RgbToYCbCr(int r, int g, int b, std::uint8_t* y, std::uint8_t* cb, std::uint8_t* cr)
{
    auto put = [](double value) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    };
    *y = put(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0);
    *cb = put(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0);
    *cr = put(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0);
}

} // namespace Platform
