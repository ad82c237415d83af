#pragma once
// A display in one of the surface layouts the writers serve, and images that live in surfaces of
// it, with their pixels read and written as stored.

#include "Color.h"
#include "DDImage.h"
#include "DisplayFixture.h"
#include "MemoryImage.h"
#include "SurfacePixels.h"
#include "SurfaceTarget.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace DisplayTest
{

struct Layout
{
    const char* name;
    int bits;
    bool is555;
    bool blueFirst;
};

inline std::ostream& operator<<(std::ostream& out, const Layout& layout)
{
    return out << layout.name;
}

// 8-8-8, 5-6-5, 5-5-5 and blue-first 8-8-8 and 5-6-5.
inline const Layout kLayouts[] = {
    {"888", 32, false, false},   {"565", 16, false, false},   {"555", 16, true, false},
    {"bgr888", 32, false, true}, {"bgr565", 16, false, true},
};

// A surface target over plain memory: 8-8-8 in 32 bits, or 4-4-4 in 16, rows of `pitchPixels`.
inline Tesk::SurfaceTarget RawTarget(void* pixels, int depth, int pitchPixels,
                                     const std::vector<int>& addTable)
{
    Tesk::SurfaceTarget target;
    target.pixels = static_cast<std::uint8_t*>(pixels);
    target.depth = depth;
    target.pitchPixels = pitchPixels;
    target.rowBytes = pitchPixels * depth / 8;
    const int bits = depth == 32 ? 8 : 4;
    for (int c = 0; c < 3; ++c)
    {
        target.bits[c] = bits;
        target.shift[c] = (2 - c) * bits;
        target.mask[c] = ((1u << bits) - 1) << target.shift[c];
        target.addTable[c] = addTable.data();
    }
    return target;
}

class SurfaceFixture : public DisplayFixture
{
protected:
    void SetUpLayout(const Layout& layout)
    {
        Platform::DisplaySettings& settings = Platform::GetDisplaySettings();
        settings.desktopBits = layout.bits;
        settings.sixteenBitIs555 = layout.is555;
        settings.blueFirst = layout.blueFirst;
        app.mWidth = 64;
        app.mHeight = 64;
        ASSERT_EQ(display->Init(window, true), Tesk::RESULT_OK);
    }

    // A source image in memory, not in a surface.
    static std::unique_ptr<Tesk::MemoryImage> MemorySource(int width, int height,
                                                           const std::vector<std::uint32_t>& argb)
    {
        auto image = std::make_unique<Tesk::MemoryImage>();
        image->SetBits(argb.data(), width, height, true);
        return image;
    }

    // An image of the given pixels that lives in its surface only.
    std::unique_ptr<Tesk::DDImage> SurfaceImage(int width, int height, const std::vector<std::uint32_t>& argb)
    {
        auto image = std::make_unique<Tesk::DDImage>(display);
        image->SetBits(argb.data(), width, height, true);
        EXPECT_TRUE(image->GenerateSurface());
        image->DeleteMemoryCopies();
        return image;
    }

    std::unique_ptr<Tesk::DDImage> FilledImage(int width, int height, std::uint32_t argb)
    {
        return SurfaceImage(width, height,
                            std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), argb));
    }

    static Tesk::SurfaceChannels Channels(Tesk::DDImage& image)
    {
        return Tesk::SurfaceChannels(image.mSurface->Format());
    }

    // The surface's pixel at (x, y) as stored.
    static std::uint32_t Stored(Tesk::DDImage& image, int x, int y)
    {
        Platform::DDSurface* surface = image.mSurface;
        const int bytes = static_cast<int>(surface->Format().dwRGBBitCount / 8);
        std::uint32_t value = 0;
        std::memcpy(&value, surface->Pixels() + y * surface->Pitch() + x * bytes,
                    static_cast<std::size_t>(bytes));
        return value;
    }

    // The surface's pixel as 0x00RRGGBB, each channel widened to 8 bits.
    static std::uint32_t Rgb(Tesk::DDImage& image, int x, int y)
    {
        return Channels(image).ToArgb(Stored(image, x, y)) & 0xFFFFFFu;
    }

    // What an 0xAARRGGBB colour becomes in the image's surface, read back as 0x00RRGGBB.
    static std::uint32_t AsStored(Tesk::DDImage& image, std::uint32_t argb)
    {
        const Tesk::SurfaceChannels channels = Channels(image);
        return channels.ToArgb(channels.FromArgb(argb)) & 0xFFFFFFu;
    }

    // The largest difference of the three channels of two 0x00RRGGBB colours.
    static int ChannelDistance(std::uint32_t a, std::uint32_t b)
    {
        int most = 0;
        for (int shift = 0; shift <= 16; shift += 8)
        {
            const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            most = std::max(most, d < 0 ? -d : d);
        }
        return most;
    }

    // One step of the coarsest channel of the layout, in 8-bit units.
    static int Step(const Layout& layout) { return layout.bits == 16 ? 8 : 1; }
};

} // namespace DisplayTest
