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

inline std::uint8_t Clamp(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value >> 16, 0, 255));
}

inline void Pixel(int luma, int cb, int cr, std::uint8_t* out)
{
    int base = kY * (luma - 16) + kOne / 2;
    int u = cb - 128;
    int v = cr - 128;
    out[0] = Clamp(base + kCrR * v);
    out[1] = Clamp(base + kCrG * v + kCbG * u);
    out[2] = Clamp(base + kCbB * u);
}

template <int ShiftX>
void ConvertRow(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int width, int offsetX,
                std::uint8_t* out)
{
    for (int x = 0; x < width; ++x)
    {
        int c = (x + offsetX) >> ShiftX;
        Pixel(y[x], cb[c], cr[c], out + x * 3);
    }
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
            ConvertRow<1>(y, cb, cr, picture.width, picture.chromaOffsetX, out);
        else
            ConvertRow<0>(y, cb, cr, picture.width, 0, out);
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
