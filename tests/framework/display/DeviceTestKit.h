/*
 * Builds a software 3D device over an offscreen surface, feeds it textures and vertices, and reads
 * the drawn pixels back as plain RGB. The kit's constructor makes the DirectDraw object, the
 * target, the Direct3D object and the device in that order, because the later ones are made from
 * the earlier ones. Tests then set state and draw through the public device pointer and compare
 * frames, which come back in one layout whatever the target's format.
 */
#pragma once
// Surfaces, textures and quads for tests of the software 3D device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Direct3DDevice.h"
#include "DirectDraw.h"
#include "DisplaySettings.h"
#include "SoftwareDevice.h"
#include "TexturePixelFormat.h"

namespace DisplayTest
{

// 0x888, 0x565 or 0x555, or 24 for three bytes 8-8-8.
inline DDPIXELFORMAT TargetFormat(int format)
{
    if (format == 24)
        return DDPIXELFORMAT{24, 0xFF0000, 0x00FF00, 0x0000FF, 0, 0};
    if (format == 0x565)
        return DDPIXELFORMAT{16, 0xF800, 0x07E0, 0x001F, 0, 0};
    if (format == 0x555)
        return DDPIXELFORMAT{16, 0x7C00, 0x03E0, 0x001F, 0, 0};
    // Values other than 24, 0x565 and 0x555 get this 32-bit layout, 0x888 among them.
    return DDPIXELFORMAT{32, 0xFF0000, 0x00FF00, 0x0000FF, 0, 0};
}

// Moves the field under the mask down to bit 0, shifts it up to fill a byte and repeats its top
// bits below, so that a full field gives 255. With mask 0xF800 the shift is 11 and the field has 5
// bits: pixel 0x8000 gives 16, then 128, then 128 | 4 = 132. The mask must be one unbroken run of
// one to eight bits, as zero has no defined bit count here.
inline std::uint32_t Widen(std::uint32_t pixel, std::uint32_t mask)
{
    const int shift = __builtin_ctz(mask);
    const int bits = 32 - __builtin_clz(mask) - shift;
    std::uint32_t v = (pixel & mask) >> shift;
    v <<= 8 - bits;
    return v | v >> bits;
}

// A surface's pixel as 0x00RRGGBB, 16-bit fields widened by repeating their top bits.
inline std::uint32_t SurfacePixel(const Platform::DDSurface* surface, int x, int y)
{
    const DDPIXELFORMAT& f = surface->Format();
    const std::uint8_t* p = surface->Pixels() + y * surface->Pitch();
    // Starts at zero because the 24-bit copy writes only three of the four bytes.
    std::uint32_t raw = 0;
    if (f.dwRGBBitCount == 32)
        std::memcpy(&raw, p + 4 * x, 4);
    else if (f.dwRGBBitCount == 24)
        std::memcpy(&raw, p + 3 * x, 3);
    else
    {
        std::uint16_t v = 0;
        std::memcpy(&v, p + 2 * x, 2);
        raw = v;
    }
    return Widen(raw, f.dwRBitMask) << 16 | Widen(raw, f.dwGBitMask) << 8 | Widen(raw, f.dwBBitMask);
}

// A device on a target surface of one of the display formats, with the helpers its tests need.
class DeviceKit
{
public:
    explicit DeviceKit(int width = 16, int height = 16, int format = 0x888)
    {
        Platform::ResetDisplaySettings();
        EXPECT_EQ(Platform::DirectDraw::Create(&mDD), DD_OK);
        DDSURFACEDESC2 desc{};
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = static_cast<DWORD>(width);
        desc.dwHeight = static_cast<DWORD>(height);
        // Direct3D 7 draws only to surfaces created with the 3D device capability.
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        desc.ddpfPixelFormat = TargetFormat(format);
        EXPECT_EQ(mDD->CreateSurface(&desc, &mTarget), DD_OK);
        EXPECT_EQ(Tesk::CreateSoftwareDirect3D(mDD, &mD3D), D3D_OK);
        EXPECT_EQ(mD3D->CreateDevice(mTarget, &mDevice), D3D_OK);
    }
    ~DeviceKit()
    {
        // Everything is released in the reverse of the order it was made, so nothing goes before
        // the objects built on it.
        for (Platform::DDSurface* texture : mTextures)
            texture->Release();
        mDevice->Release();
        mD3D->Release();
        mTarget->Release();
        mDD->Release();
    }

    // A texture of the given PixelFormat from ARGB pixels (or colour indices for Palette8).
    Platform::DDSurface* Texture(int width, int height, int format, const std::vector<std::uint32_t>& pixels,
                                 const std::vector<std::uint8_t>& indices = {})
    {
        DDSURFACEDESC2 desc{};
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = static_cast<DWORD>(width);
        desc.dwHeight = static_cast<DWORD>(height);
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        desc.ddpfPixelFormat = Tesk::MakePixelFormat(format);
        Platform::DDSurface* texture = nullptr;
        EXPECT_EQ(mDD->CreateSurface(&desc, &texture), DD_OK);
        DDSURFACEDESC2 locked{};
        EXPECT_EQ(texture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
        // Goes row by row because the locked surface's pitch is in bytes and can be wider than a
        // row of texels. An empty vector is passed on as null; one that is not empty must hold
        // width * height entries.
        for (int y = 0; y < height; ++y)
            Tesk::ConvertToTexture(format, pixels.empty() ? nullptr : pixels.data() + y * width,
                                   indices.empty() ? nullptr : indices.data() + y * width, width,
                                   static_cast<std::uint8_t*>(locked.lpSurface) + y * locked.lPitch);
        texture->Unlock(nullptr);
        // The kit keeps the reference and releases it in its destructor, so tests must not release
        // the texture themselves.
        mTextures.push_back(texture);
        return texture;
    }

    std::uint32_t Pixel(int x, int y) const { return SurfacePixel(mTarget, x, y); }

    // Rows from top to bottom, each from left to right, so pixel (x, y) is entry y * width + x.
    // The target's top byte is dropped, so frames differing only there compare equal.
    std::vector<std::uint32_t> Frame() const
    {
        std::vector<std::uint32_t> frame;
        for (int y = 0; y < mTarget->Height(); ++y)
            for (int x = 0; x < mTarget->Width(); ++x)
                frame.push_back(Pixel(x, y));
        return frame;
    }

    void Clear(std::uint32_t color)
    {
        // With no rectangles given, Direct3D clears the viewport's area, which a test may have
        // made smaller than the target.
        ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0), D3D_OK);
    }

    void Blend(DWORD source, DWORD dest)
    {
        // Blending stays on for later draws until a test turns the render state off again.
        ASSERT_EQ(mDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, source), D3D_OK);
        ASSERT_EQ(mDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, dest), D3D_OK);
    }

    Platform::DirectDraw* mDD = nullptr;
    Platform::DDSurface* mTarget = nullptr;
    Platform::Direct3D7* mD3D = nullptr;
    Platform::Direct3DDevice7* mDevice = nullptr;
    std::vector<Platform::DDSurface*> mTextures;
};

// A strip quad: top-left, bottom-left, top-right, bottom-right.
inline std::vector<D3DTLVERTEX> Quad(float left, float top, float right, float bottom, std::uint32_t color,
                                     float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1)
{
    // In this order a strip's two triangles are corners 0, 1, 2 and 1, 2, 3, which share the
    // diagonal from bottom-left to top-right. The coordinates are already in target pixels, with
    // depth 0 and a reciprocal w of 1, so textures are mapped without perspective.
    return {{left, top, 0, 1, color, 0, u0, v0},
            {left, bottom, 0, 1, color, 0, u0, v1},
            {right, top, 0, 1, color, 0, u1, v0},
            {right, bottom, 0, 1, color, 0, u1, v1}};
}

inline HRESULT DrawStrip(Platform::Direct3DDevice7* device, const std::vector<D3DTLVERTEX>& v,
                         DWORD type = D3DPT_TRIANGLESTRIP)
{
    // The count passed is of vertices, not of triangles or lines; the device works those out from
    // the type.
    return device->DrawPrimitive(type, D3DFVF_TLVERTEX, v.data(), static_cast<DWORD>(v.size()), D3DDP_WAIT);
}

} // namespace DisplayTest
