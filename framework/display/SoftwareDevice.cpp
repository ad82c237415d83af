#include "SoftwareDevice.h"

#include "DevicePremultipliedTexels.h"
#include "DeviceRaster.h"
#include "SurfacePixels.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace Tesk
{

namespace
{

using Platform::DDPalette;
using Platform::DDSurface;

constexpr int kMaxTextureSide = 1024;
// Unscaled quads from this many texels up are looked at for one texel all over, which they then
// fill with, and for opaque texels, which they copy; smaller ones cost less to draw than to look at.
constexpr int kSolidQuadTexels = 4096;
// The areas of one texture remembered; a sheet draws a few large pictures, a scrolling draw a new
// area each frame.
constexpr std::size_t kAreasKept = 8;

DDPIXELFORMAT Format(DWORD bits, DWORD alpha, DWORD red, DWORD green, DWORD blue, DWORD flags)
{
    return DDPIXELFORMAT{bits, red, green, blue, alpha, flags};
}

const DDPIXELFORMAT kTextureFormats[] = {
    Format(32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, DDPF_RGB | DDPF_ALPHAPIXELS),
    Format(16, 0xF000, 0x0F00, 0x00F0, 0x000F, DDPF_RGB | DDPF_ALPHAPIXELS),
    Format(16, 0, 0xF800, 0x07E0, 0x001F, DDPF_RGB),
    Format(8, 0, 0, 0, 0, DDPF_RGB | DDPF_PALETTEINDEXED8),
};

enum class TexelKind
{
    None,
    Argb8888,
    Argb4444,
    Rgb565,
    Palette8,
};

TexelKind KindOf(const DDPIXELFORMAT& f)
{
    for (int i = 0; i < 4; ++i)
    {
        const DDPIXELFORMAT& k = kTextureFormats[i];
        if (f.dwRGBBitCount == k.dwRGBBitCount && f.dwRBitMask == k.dwRBitMask &&
            f.dwGBitMask == k.dwGBitMask && f.dwBBitMask == k.dwBBitMask &&
            f.dwRGBAlphaBitMask == k.dwRGBAlphaBitMask && f.dwFlags == k.dwFlags)
            return static_cast<TexelKind>(i + 1);
    }
    return TexelKind::None;
}

// 24-bit targets are drawn through a 32-bit copy of their pixels.
int TargetFormat(const DDPIXELFORMAT& f)
{
    if (f.dwRGBBitCount == 32 || f.dwRGBBitCount == 24)
        return 0x888;
    if (f.dwRGBBitCount == 16 && f.dwGBitMask == 0x07E0)
        return 0x565;
    if (f.dwRGBBitCount == 16 && f.dwGBitMask == 0x03E0)
        return 0x555;
    return 0;
}

// An area of a texture, whether its texels are all one, and whether they are all opaque.
struct TexelArea
{
    int u, v, width, height;
    bool solid;
    bool opaque;
    std::uint32_t texel;
};

// What the texels of the area (inside the texture) are.
TexelArea LookAtArea(const DeviceTexels& t, int u, int v, int width, int height)
{
    const std::uint32_t first = t.bits[static_cast<std::ptrdiff_t>(v) * t.stride + u];
    TexelArea area{u, v, width, height, true, true, first};
    for (int y = v; y < v + height && (area.solid || area.opaque); ++y)
    {
        const std::uint32_t* row = t.bits + static_cast<std::ptrdiff_t>(y) * t.stride + u;
        std::uint32_t differ = 0;
        std::uint32_t alpha = 0xFF000000u;
        for (int x = 0; x < width; ++x)
        {
            differ |= row[x] ^ first;
            alpha &= row[x];
        }
        area.solid = area.solid && differ == 0;
        area.opaque = area.opaque && alpha == 0xFF000000u;
    }
    if (!area.solid)
        area.texel = 0;
    return area;
}

// What is derived from a texture's texels, remade when the texture or its palette changes: the
// ARGB copy of a texture that is not stored as ARGB, and more. The entry holds a reference, so its
// surface cannot be replaced by another at the same address while it is cached.
struct TexelCache
{
    int version = -1;
    DDPalette* palette = nullptr;
    int paletteVersion = -1;
    bool used = false;
    std::vector<std::uint32_t> texels;
    // What the additive blend adds for each texel, made at the texture's first additive draw.
    std::vector<std::uint32_t> amounts;
    // The areas its large unscaled quads were drawn from, each looked at once.
    std::vector<TexelArea> areas;
    // The texels premultiplied for one colour and alpha modulation, made at the first magnified draw
    // in them (null until then), and where its texel (0, 0) is.
    std::vector<std::uint32_t> premultiplied;
    const std::uint32_t* premultipliedTexels = nullptr;
    std::uint32_t premultipliedColor = 0;
    bool premultipliedModulate = false;
    // Premultiplied for the colour its blended unscaled quads are mostly drawn in.
    DevicePremultipliedTexels quadPremultiplied;
};

void Convert(const DDSurface& surface, TexelKind kind, std::vector<std::uint32_t>& out)
{
    const int w = surface.Width();
    const int h = surface.Height();
    out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const PALETTEENTRY* entries = surface.Palette() != nullptr ? surface.Palette()->Entries() : nullptr;
    for (int y = 0; y < h; ++y)
    {
        const std::uint8_t* row = surface.Pixels() + static_cast<std::ptrdiff_t>(y) * surface.Pitch();
        std::uint32_t* dest = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x)
        {
            if (kind == TexelKind::Palette8)
            {
                if (entries == nullptr)
                {
                    dest[x] = 0;
                    continue;
                }
                const PALETTEENTRY& e = entries[row[x]];
                dest[x] = static_cast<std::uint32_t>(e.peFlags) << 24 |
                          static_cast<std::uint32_t>(e.peRed) << 16 |
                          static_cast<std::uint32_t>(e.peGreen) << 8 | e.peBlue;
                continue;
            }
            const std::uint32_t t = static_cast<std::uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
            if (kind == TexelKind::Argb4444)
                // Each 4-bit field widens to 8 bits by repeating itself (15 gives 255).
                dest[x] = ((t >> 12) & 0xF) * 0x11u << 24 | ((t >> 8) & 0xF) * 0x11u << 16 |
                          ((t >> 4) & 0xF) * 0x11u << 8 | (t & 0xF) * 0x11u;
            else
            {
                const std::uint32_t r = (t >> 11) & 0x1F;
                const std::uint32_t g = (t >> 5) & 0x3F;
                const std::uint32_t b = t & 0x1F;
                dest[x] = 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 |
                          ((b << 3) | (b >> 2));
            }
        }
    }
}

class SoftwareDevice final : public Platform::Direct3DDevice7
{
public:
    explicit SoftwareDevice(DDSurface* target) { SetRenderTarget(target, 0); }

    HRESULT GetCaps(D3DDEVICEDESC7* desc) override
    {
        if (desc == nullptr)
            return DDERR_INVALIDPARAMS;
        *desc = D3DDEVICEDESC7{};
        desc->dpcTriCaps.dwTextureCaps = D3DPTEXTURECAPS_ALPHAPALETTE;
        desc->dwMinTextureWidth = 1;
        desc->dwMinTextureHeight = 1;
        desc->dwMaxTextureWidth = kMaxTextureSide;
        desc->dwMaxTextureHeight = kMaxTextureSide;
        desc->dwMaxTextureAspectRatio = kMaxTextureSide;
        return D3D_OK;
    }

    HRESULT EnumTextureFormats(std::vector<DDPIXELFORMAT>* formats) override
    {
        if (formats == nullptr)
            return DDERR_INVALIDPARAMS;
        formats->assign(std::begin(kTextureFormats), std::end(kTextureFormats));
        return D3D_OK;
    }

    HRESULT SetRenderTarget(DDSurface* target, DWORD) override
    {
        if (target == nullptr || (target->Caps() & DDSCAPS_3DDEVICE) == 0 ||
            TargetFormat(target->Format()) == 0)
            return DDERR_INVALIDPARAMS;
        target->AddRef();
        if (mTarget != nullptr)
            mTarget->Release();
        mTarget = target;
        mViewport = D3DVIEWPORT7{
            0, 0, static_cast<DWORD>(target->Width()), static_cast<DWORD>(target->Height()), 0.0f, 1.0f};
        return D3D_OK;
    }

    HRESULT SetViewport(const D3DVIEWPORT7* viewport) override
    {
        if (viewport == nullptr || viewport->dwX + viewport->dwWidth > static_cast<DWORD>(mTarget->Width()) ||
            viewport->dwY + viewport->dwHeight > static_cast<DWORD>(mTarget->Height()) ||
            viewport->dwX > static_cast<DWORD>(mTarget->Width()) ||
            viewport->dwY > static_cast<DWORD>(mTarget->Height()))
            return DDERR_INVALIDPARAMS;
        mViewport = *viewport;
        return D3D_OK;
    }

    HRESULT BeginScene() override
    {
        if (mInScene)
            return D3DERR_SCENE_IN_SCENE;
        mInScene = true;
        return D3D_OK;
    }

    HRESULT EndScene() override
    {
        if (!mInScene)
            return D3DERR_SCENE_NOT_IN_SCENE;
        mInScene = false;
        // Copies of textures this scene did not draw with are dropped.
        for (auto it = mCache.begin(); it != mCache.end();)
        {
            if (!it->second.used && it->first != mTexture)
            {
                it->first->Release();
                it = mCache.erase(it);
            }
            else
            {
                it->second.used = false;
                ++it;
            }
        }
        return D3D_OK;
    }

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, DWORD color, float, DWORD) override
    {
        if ((flags & D3DCLEAR_TARGET) == 0 || (count != 0 && rects == nullptr))
            return DDERR_INVALIDPARAMS;
        DeviceDraw draw;
        const HRESULT locked = LockTarget(draw);
        if (locked != D3D_OK)
            return locked;
        if (!mTarget->PixelsUnseen())
            Fill(count, rects, color, draw);
        UnlockTarget();
        return D3D_OK;
    }

    HRESULT SetRenderState(DWORD state, DWORD value) override
    {
        switch (state)
        {
        case D3DRENDERSTATE_ALPHABLENDENABLE:
            mBlendEnabled = value != 0;
            return D3D_OK;
        case D3DRENDERSTATE_SRCBLEND:
            mSrcBlend = value;
            return D3D_OK;
        case D3DRENDERSTATE_DESTBLEND:
            mDestBlend = value;
            return D3D_OK;
        case D3DRENDERSTATE_CULLMODE:
            return value == D3DCULL_NONE ? D3D_OK : DDERR_UNSUPPORTED;
        case D3DRENDERSTATE_ZENABLE:
        case D3DRENDERSTATE_ZWRITEENABLE:
        case D3DRENDERSTATE_DITHERENABLE:
        case D3DRENDERSTATE_SPECULARENABLE:
        case D3DRENDERSTATE_LIGHTING:
            // Depth, dithering, specular light and lighting do not exist here: only "off" is honest.
            return value == 0 ? D3D_OK : DDERR_UNSUPPORTED;
        default:
            return DDERR_UNSUPPORTED;
        }
    }

    HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value) override
    {
        if (stage != 0)
            return DDERR_UNSUPPORTED;
        switch (type)
        {
        case D3DTSS_MAGFILTER:
            mLinear = value == D3DTFG_LINEAR;
            return value == D3DTFG_POINT || value == D3DTFG_LINEAR ? D3D_OK : DDERR_UNSUPPORTED;
        case D3DTSS_MINFILTER:
            return value == D3DTFN_POINT || value == D3DTFN_LINEAR ? D3D_OK : DDERR_UNSUPPORTED;
        case D3DTSS_MIPFILTER:
            return value == D3DTFP_NONE || value == D3DTFP_POINT ? D3D_OK : DDERR_UNSUPPORTED;
        case D3DTSS_ALPHAOP:
            if (value != D3DTOP_MODULATE && value != D3DTOP_SELECTARG1)
                return D3DERR_UNSUPPORTEDALPHAOPERATION;
            mModulateAlpha = value == D3DTOP_MODULATE;
            return D3D_OK;
        case D3DTSS_COLOROP:
            return value == D3DTOP_MODULATE ? D3D_OK : D3DERR_UNSUPPORTEDCOLOROPERATION;
        case D3DTSS_ADDRESSU:
        case D3DTSS_ADDRESSV:
            // Coordinates beyond the texture always take its edge.
            return value == D3DTADDRESS_CLAMP ? D3D_OK : DDERR_UNSUPPORTED;
        default:
            return DDERR_UNSUPPORTED;
        }
    }

    HRESULT SetTexture(DWORD stage, DDSurface* texture) override
    {
        if (stage != 0)
            return DDERR_UNSUPPORTED;
        if (texture != nullptr &&
            ((texture->Caps() & DDSCAPS_TEXTURE) == 0 || KindOf(texture->Format()) == TexelKind::None))
            return D3DERR_WRONGTEXTUREFORMAT;
        if (texture != nullptr)
            texture->AddRef();
        if (mTexture != nullptr)
            mTexture->Release();
        mTexture = texture;
        return D3D_OK;
    }

    HRESULT DrawPrimitive(DWORD type, DWORD vertexFormat, const void* vertices, DWORD count, DWORD) override
    {
        if (vertexFormat != D3DFVF_TLVERTEX || (vertices == nullptr && count != 0))
            return D3DERR_INVALIDVERTEXTYPE;
        if (type != D3DPT_LINESTRIP && type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP &&
            type != D3DPT_TRIANGLEFAN)
            return D3DERR_INVALIDPRIMITIVETYPE;
        DeviceDraw draw;
        if (!PickBlend(draw.blend))
            return DDERR_UNSUPPORTED;
        DeviceTexels texels;
        mDrawCache = nullptr;
        if (mTexture != nullptr)
        {
            texels = Texels(*mTexture, draw.blend == DeviceBlend::AlphaAdd);
            draw.texels = &texels;
        }
        draw.bilinear = mLinear;
        draw.modulateAlpha = mModulateAlpha;
        // Locked and unlocked even when unseen, so that a lost target fails the same way.
        if (mTarget->PixelsUnseen())
        {
            const HRESULT locked = LockTarget(draw);
            if (locked == D3D_OK)
                UnlockTarget();
            return locked;
        }
        const auto* v = static_cast<const D3DTLVERTEX*>(vertices);
        const int n = static_cast<int>(count);
        draw.format = TargetFormat(mTarget->Format());
        draw.clip = Viewport();
        if (draw.texels != nullptr && type != D3DPT_LINESTRIP)
            Premultiply(texels, v, n, draw);
        AlignedDraw quad;
        const bool aligned = type == D3DPT_TRIANGLESTRIP && n == 4 && FindAligned(v, draw, quad);
        // A 32-bit target is locked only where the draw reaches. A solid fill, and a copy of a
        // texture's own texels, wait there until something reaches their pixels: a quad that copies
        // its texels need not write them first, and an additive fill over them blends them as it
        // writes them.
        const bool words = mTarget->Format().dwRGBBitCount == 32;
        const RECT area = aligned ? Clipped(quad, draw.clip) : Reach(v, n, draw.clip);
        const bool fill = aligned && words && quad.texels.bits == nullptr;
        if (fill && DeviceFillIsSolid(draw, quad.color))
            return mTarget->FillLater(area, 0xFF000000u | (quad.color & 0xFFFFFFu));
        if (aligned && words && quad.copies && KindOf(mTexture->Format()) == TexelKind::Argb8888)
            return mTarget->CopyLater(area, mTexture, quad.u + (area.left - quad.left),
                                      quad.v + (area.top - quad.top));
        const Waiting waiting = fill && draw.blend == DeviceBlend::AlphaAdd && quad.color >> 24 != 0
                                    ? Waiting::Take
                                : aligned && quad.copies ? Waiting::Drop
                                                         : Waiting::Write;
        const HRESULT locked = LockTarget(draw, words ? &area : nullptr, waiting);
        if (locked != D3D_OK)
            return locked;
        if (!mTaken.empty())
            AddOverTaken(quad.color, draw);
        else if (aligned)
            DrawAligned(quad, draw);
        else
            Rasterize(type, v, n, draw);
        UnlockTarget();
        return D3D_OK;
    }

private:
    ~SoftwareDevice() override
    {
        for (auto& entry : mCache)
            entry.first->Release();
        if (mTexture != nullptr)
            mTexture->Release();
        if (mTarget != nullptr)
            mTarget->Release();
    }

    static TriVertex Corner(const D3DTLVERTEX& v) { return TriVertex{v.x, v.y, v.tu, v.tv, v.diffuse}; }

    bool PickBlend(DeviceBlend& blend) const
    {
        if (!mBlendEnabled || (mSrcBlend == D3DBLEND_ONE && mDestBlend == D3DBLEND_ZERO))
            blend = DeviceBlend::Opaque;
        else if (mSrcBlend == D3DBLEND_SRCALPHA && mDestBlend == D3DBLEND_INVSRCALPHA)
            blend = DeviceBlend::Alpha;
        else if (mSrcBlend == D3DBLEND_SRCALPHA && mDestBlend == D3DBLEND_ONE)
            blend = DeviceBlend::AlphaAdd;
        else if (mSrcBlend == D3DBLEND_ONE && mDestBlend == D3DBLEND_ONE)
            blend = DeviceBlend::Add;
        else if (mSrcBlend == D3DBLEND_DESTCOLOR && mDestBlend == D3DBLEND_ZERO)
            blend = DeviceBlend::Multiply;
        else
            return false;
        return true;
    }

    static void Fill(DWORD count, const D3DRECT* rects, DWORD color, const DeviceDraw& draw)
    {
        if (count == 0)
            DeviceFillRect(draw.clip, color, draw);
        for (DWORD i = 0; i < count; ++i)
        {
            const Rect area = draw.clip.Intersection(
                Rect(rects[i].x1, rects[i].y1, rects[i].x2 - rects[i].x1, rects[i].y2 - rects[i].y1));
            if (area.mWidth > 0 && area.mHeight > 0)
                DeviceFillRect(area, color, draw);
        }
    }

    void Rasterize(DWORD type, const D3DTLVERTEX* v, int n, DeviceDraw& draw)
    {
        if (type == D3DPT_LINESTRIP)
        {
            draw.texels = nullptr;
            for (int i = 0; i + 1 < n; ++i)
                DeviceDrawLine(Corner(v[i]), Corner(v[i + 1]), draw);
        }
        else
            DrawTriangles(type, v, n, draw);
    }

    Rect Viewport() const
    {
        return Rect(static_cast<int>(mViewport.dwX), static_cast<int>(mViewport.dwY),
                    static_cast<int>(mViewport.dwWidth), static_cast<int>(mViewport.dwHeight));
    }

    // The pixels a draw through the vertices may reach, inside the clip.
    static RECT Reach(const D3DTLVERTEX* v, int n, const Rect& clip)
    {
        const RECT whole{clip.mX, clip.mY, clip.mX + clip.mWidth, clip.mY + clip.mHeight};
        if (n <= 0)
            return RECT{whole.left, whole.top, whole.left, whole.top};
        double left = v[0].x, right = v[0].x, top = v[0].y, bottom = v[0].y;
        for (int i = 0; i < n; ++i)
        {
            if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y))
                return whole;
            left = std::min(left, static_cast<double>(v[i].x));
            right = std::max(right, static_cast<double>(v[i].x));
            top = std::min(top, static_cast<double>(v[i].y));
            bottom = std::max(bottom, static_cast<double>(v[i].y));
        }
        // Two pixels of margin round what rounding to pixel centres can reach.
        auto within = [](double value, int low, int high) {
            return static_cast<int>(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
        };
        RECT reach{within(std::floor(left) - 2, whole.left, whole.right),
                   within(std::floor(top) - 2, whole.top, whole.bottom),
                   within(std::ceil(right) + 2, whole.left, whole.right),
                   within(std::ceil(bottom) + 2, whole.top, whole.bottom)};
        return reach;
    }

    // What a lock of an area of a 32-bit target does with what waits there: writes it, drops it
    // (the draw covers the area), or takes it into mTaken where it covers the area whole.
    enum class Waiting
    {
        Write,
        Drop,
        Take,
    };

    // Locks the target, a 32-bit one only in the area when given.
    HRESULT LockTarget(DeviceDraw& draw, const RECT* area = nullptr, Waiting waiting = Waiting::Write)
    {
        DDSURFACEDESC2 desc{};
        HRESULT locked = DD_OK;
        if (area != nullptr && waiting == Waiting::Drop)
            locked = mTarget->LockToCover(*area, &desc);
        else if (area != nullptr && waiting == Waiting::Take)
            locked = mTarget->LockTaking(*area, &desc, mTaken);
        else
            locked = mTarget->Lock(area, &desc, DDLOCK_WAIT, nullptr);
        if (locked != DD_OK)
            return locked;
        draw.bits = desc.lpSurface;
        draw.pitch = desc.lPitch;
        if (area != nullptr)
            // The draws place pixels from the target's own first pixel.
            draw.bits = static_cast<std::uint8_t*>(desc.lpSurface) -
                        static_cast<std::ptrdiff_t>(area->top) * desc.lPitch - std::ptrdiff_t{4} * area->left;
        draw.format = TargetFormat(desc.ddpfPixelFormat);
        draw.clip = Viewport();
        mPacked = desc.ddpfPixelFormat.dwRGBBitCount == 24 ? desc : DDSURFACEDESC2{};
        if (mPacked.lpSurface != nullptr)
        {
            CopyPacked(true);
            draw.bits = mWide.data();
            draw.pitch = static_cast<int>(mPacked.dwWidth) * 4;
        }
        return DD_OK;
    }

    // The additive fill in `color` over the pieces the lock took, written in their place.
    void AddOverTaken(std::uint32_t color, const DeviceDraw& draw)
    {
        for (const Platform::PendingPiece& piece : mTaken)
            DeviceAddOver(color, piece.source, piece.sourcePitch, piece.value,
                          static_cast<std::uint8_t*>(draw.bits) +
                              static_cast<std::ptrdiff_t>(piece.area.top) * draw.pitch +
                              std::ptrdiff_t{4} * piece.area.left,
                          draw.pitch, piece.area.right - piece.area.left, piece.area.bottom - piece.area.top);
        mTaken.clear();
    }

    // Puts the drawing of a 24-bit target back into its pixels, then unlocks it.
    void UnlockTarget()
    {
        if (mPacked.lpSurface != nullptr)
            CopyPacked(false);
        mPacked = DDSURFACEDESC2{};
        mTarget->Unlock(nullptr);
    }

    // Between the locked 24-bit pixels (three bytes, by their masks) and their 0x00RRGGBB copy.
    void CopyPacked(bool widen)
    {
        const SurfaceChannels channels(mPacked.ddpfPixelFormat);
        const std::size_t width = mPacked.dwWidth;
        mWide.resize(width * mPacked.dwHeight);
        for (std::size_t y = 0; y < mPacked.dwHeight; ++y)
        {
            auto* row = static_cast<std::uint8_t*>(mPacked.lpSurface) +
                        static_cast<std::ptrdiff_t>(y) * mPacked.lPitch;
            std::uint32_t* wide = mWide.data() + y * width;
            for (std::size_t x = 0; x < width; ++x)
            {
                std::uint8_t* p = row + 3 * x;
                if (widen)
                {
                    wide[x] = channels.ToArgb(static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16)) &
                              0xFFFFFFu;
                    continue;
                }
                const std::uint32_t v = channels.FromArgb(wide[x]);
                p[0] = static_cast<std::uint8_t>(v);
                p[1] = static_cast<std::uint8_t>(v >> 8);
                p[2] = static_cast<std::uint8_t>(v >> 16);
            }
        }
    }

    DeviceTexels Texels(DDSurface& texture, bool additive)
    {
        const TexelKind kind = KindOf(texture.Format());
        DeviceTexels t;
        t.width = texture.Width();
        t.height = texture.Height();
        t.bits = reinterpret_cast<const std::uint32_t*>(texture.Pixels());
        t.stride = texture.Pitch() / 4;
        auto [it, added] = mCache.try_emplace(&texture);
        if (added)
            texture.AddRef();
        TexelCache& cache = it->second;
        DDPalette* palette = texture.Palette();
        const int paletteVersion = palette != nullptr ? palette->Version() : -1;
        if (cache.version != texture.Version() || cache.palette != palette ||
            cache.paletteVersion != paletteVersion)
        {
            if (kind != TexelKind::Argb8888)
                Convert(texture, kind, cache.texels);
            cache.amounts.clear();
            cache.areas.clear();
            cache.premultipliedTexels = nullptr;
            cache.quadPremultiplied.Clear();
            cache.version = texture.Version();
            cache.palette = palette;
            cache.paletteVersion = paletteVersion;
        }
        cache.used = true;
        mDrawCache = &cache;
        if (kind != TexelKind::Argb8888)
        {
            t.bits = cache.texels.data();
            t.stride = t.width;
        }
        if (additive)
        {
            if (cache.amounts.empty())
            {
                cache.amounts.resize(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height));
                for (int y = 0; y < t.height; ++y)
                    DeviceAdditiveAmounts(t.bits + static_cast<std::ptrdiff_t>(y) * t.stride, t.width,
                                          cache.amounts.data() + static_cast<std::size_t>(y) * t.width);
            }
            t.amounts = cache.amounts.data();
        }
        return t;
    }

    // Point sampled triangles of one colour that cover many more pixels than their texture has
    // texels (a magnified sprite) are blended from its texels tinted and premultiplied once, kept
    // for the texture's next draws in that colour.
    void Premultiply(DeviceTexels& texels, const D3DTLVERTEX* v, int n, const DeviceDraw& draw)
    {
        if (n < 3 || draw.bilinear || draw.format != 0x888 ||
            (draw.blend != DeviceBlend::Alpha && draw.blend != DeviceBlend::AlphaAdd))
            return;
        float left = v[0].x, right = v[0].x, top = v[0].y, bottom = v[0].y;
        for (int i = 1; i < n; ++i)
        {
            if (v[i].diffuse != v[0].diffuse)
                return;
            left = std::min(left, v[i].x);
            right = std::max(right, v[i].x);
            top = std::min(top, v[i].y);
            bottom = std::max(bottom, v[i].y);
        }
        const double width = std::clamp(static_cast<double>(right), static_cast<double>(draw.clip.mX),
                                        static_cast<double>(draw.clip.mX + draw.clip.mWidth)) -
                             std::clamp(static_cast<double>(left), static_cast<double>(draw.clip.mX),
                                        static_cast<double>(draw.clip.mX + draw.clip.mWidth));
        const double height = std::clamp(static_cast<double>(bottom), static_cast<double>(draw.clip.mY),
                                         static_cast<double>(draw.clip.mY + draw.clip.mHeight)) -
                              std::clamp(static_cast<double>(top), static_cast<double>(draw.clip.mY),
                                         static_cast<double>(draw.clip.mY + draw.clip.mHeight));
        const std::size_t count =
            static_cast<std::size_t>(texels.width) * static_cast<std::size_t>(texels.height);
        if (!(width * height >= 4.0 * static_cast<double>(count)))
            return;
        TexelCache& cache = *mDrawCache;
        if (cache.premultipliedTexels == nullptr || cache.premultipliedColor != v[0].diffuse ||
            cache.premultipliedModulate != draw.modulateAlpha)
        {
            cache.premultiplied.resize(DevicePremultipliedSize(texels.width, texels.height));
            cache.premultipliedTexels = DevicePremultiplyBordered(texels, v[0].diffuse, draw.modulateAlpha,
                                                                  cache.premultiplied.data());
            cache.premultipliedColor = v[0].diffuse;
            cache.premultipliedModulate = draw.modulateAlpha;
        }
        texels.premultiplied = cache.premultipliedTexels;
        texels.tint = v[0].diffuse;
    }

    // An unscaled quad from (left, top) to (right, bottom): a fill in `color` without texels, or
    // texels from (u, v).
    struct AlignedDraw
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        std::uint32_t color = 0;
        int u = 0;
        int v = 0;
        DeviceTexels texels;
        // Its rows are copies of its texels.
        bool copies = false;
    };

    static RECT Clipped(const AlignedDraw& quad, const Rect& clip)
    {
        const int left = std::clamp(quad.left, clip.mX, clip.mX + clip.mWidth);
        const int top = std::clamp(quad.top, clip.mY, clip.mY + clip.mHeight);
        return RECT{left, top, std::clamp(quad.right, left, clip.mX + clip.mWidth),
                    std::clamp(quad.bottom, top, clip.mY + clip.mHeight)};
    }

    // The quad of an unscaled image blit or of a filled rectangle: a strip top-left, bottom-left,
    // top-right, bottom-right on pixel corners, one colour, and if textured one texel per pixel
    // from a whole texel. Drawn by rows; the pixels are those the triangles would give.
    bool FindAligned(const D3DTLVERTEX* v, const DeviceDraw& draw, AlignedDraw& quad)
    {
        if (v[0].x != v[1].x || v[2].x != v[3].x || v[0].y != v[2].y || v[1].y != v[3].y ||
            v[1].diffuse != v[0].diffuse || v[2].diffuse != v[0].diffuse || v[3].diffuse != v[0].diffuse)
            return false;
        auto whole = [](double value, double& out) {
            out = std::round(value);
            return std::fabs(value - out) < 1e-3 && std::fabs(out) < 1e6;
        };
        double left = 0, top = 0, w = 0, h = 0;
        if (!whole(v[0].x + 0.5, left) || !whole(v[0].y + 0.5, top) ||
            !whole(static_cast<double>(v[2].x) - v[0].x, w) ||
            !whole(static_cast<double>(v[1].y) - v[0].y, h) || w <= 0 || h <= 0)
            return false;
        quad.left = static_cast<int>(left);
        quad.top = static_cast<int>(top);
        quad.right = static_cast<int>(left + w);
        quad.bottom = static_cast<int>(top + h);
        quad.color = v[0].diffuse;
        if (draw.texels == nullptr)
            return true;
        if (v[0].tu != v[1].tu || v[2].tu != v[3].tu || v[0].tv != v[2].tv || v[1].tv != v[3].tv)
            return false;
        const double texWidth = draw.texels->width;
        const double texHeight = draw.texels->height;
        double tu = 0, tv = 0, du = 0, dv = 0;
        if (!whole(v[0].tu * texWidth, tu) || !whole(v[0].tv * texHeight, tv) ||
            !whole((static_cast<double>(v[2].tu) - v[0].tu) * texWidth, du) ||
            !whole((static_cast<double>(v[1].tv) - v[0].tv) * texHeight, dv) || du != w || dv != h)
            return false;
        const TexelArea* area = LookedAtArea(*draw.texels, static_cast<int>(tu), static_cast<int>(tv),
                                             static_cast<int>(w), static_cast<int>(h));
        // A quad of one texel is a fill in that texel under the colour: a large picture of one
        // colour is drawn without reading its texels.
        if (area != nullptr && area->solid)
        {
            quad.color = DeviceTintTexel(area->texel, v[0].diffuse, draw.modulateAlpha);
            return true;
        }
        quad.texels = *draw.texels;
        quad.texels.opaque = area != nullptr && area->opaque;
        if (TakesPremultiplied(draw))
            mDrawCache->quadPremultiplied.Lend(quad.texels, v[0].diffuse, draw.modulateAlpha,
                                               static_cast<std::int64_t>(w * h));
        quad.u = static_cast<int>(tu);
        quad.v = static_cast<int>(tv);
        DeviceDraw copy = draw;
        copy.texels = &quad.texels;
        // Looked at, the area lies inside the texture.
        quad.copies = area != nullptr && DeviceQuadCopies(copy, quad.color);
        return true;
    }

    static void DrawAligned(const AlignedDraw& quad, const DeviceDraw& draw)
    {
        if (quad.texels.bits == nullptr)
        {
            DeviceFillAlignedQuad(quad.left, quad.top, quad.right, quad.bottom, quad.color, draw);
            return;
        }
        DeviceDraw textured = draw;
        textured.texels = &quad.texels;
        DeviceDrawAlignedQuad(quad.left, quad.top, quad.right, quad.bottom, quad.u, quad.v, quad.color,
                              textured);
    }

    // Whether the rows of an unscaled quad may blend texels premultiplied for its colour.
    bool TakesPremultiplied(const DeviceDraw& draw) const
    {
        return mDrawCache != nullptr && draw.format == 0x888 &&
               (draw.blend == DeviceBlend::Alpha || draw.blend == DeviceBlend::AlphaAdd);
    }

    // The area of the draw's texture as looked at, when it is large; looked at once for each area
    // and version of the texture.
    const TexelArea* LookedAtArea(const DeviceTexels& texels, int u, int v, int width, int height)
    {
        if (mDrawCache == nullptr || static_cast<double>(width) * height < kSolidQuadTexels || u < 0 ||
            v < 0 || u + width > texels.width || v + height > texels.height)
            return nullptr;
        std::vector<TexelArea>& areas = mDrawCache->areas;
        auto it = std::find_if(areas.begin(), areas.end(), [&](const TexelArea& a) {
            return a.u == u && a.v == v && a.width == width && a.height == height;
        });
        if (it == areas.end())
        {
            if (areas.size() == kAreasKept)
                areas.erase(areas.begin());
            areas.push_back(LookAtArea(texels, u, v, width, height));
            it = areas.end() - 1;
        }
        return &*it;
    }

    void DrawTriangles(DWORD type, const D3DTLVERTEX* v, int n, const DeviceDraw& draw)
    {
        auto one = [&](int a, int b, int c) {
            const TriVertex corners[3] = {Corner(v[a]), Corner(v[b]), Corner(v[c])};
            const TriVertex* triangle[3] = {&corners[0], &corners[1], &corners[2]};
            DeviceDrawTriangle(triangle, draw);
        };
        if (type == D3DPT_TRIANGLELIST)
            for (int i = 0; i + 2 < n; i += 3)
                one(i, i + 1, i + 2);
        else if (type == D3DPT_TRIANGLESTRIP)
            for (int i = 0; i + 2 < n; ++i)
                one(i, i + 1, i + 2);
        else
            for (int i = 1; i + 1 < n; ++i)
                one(0, i, i + 1);
    }

    DDSurface* mTarget = nullptr;
    DDSurface* mTexture = nullptr;
    D3DVIEWPORT7 mViewport{};
    bool mInScene = false;
    bool mBlendEnabled = false;
    DWORD mSrcBlend = D3DBLEND_ONE;
    DWORD mDestBlend = D3DBLEND_ZERO;
    bool mLinear = false;
    bool mModulateAlpha = false;
    std::unordered_map<DDSurface*, TexelCache> mCache;
    // The cache entry of the draw in hand's texture.
    TexelCache* mDrawCache = nullptr;
    // The lock of a 24-bit target while it is drawn through mWide; no pixels otherwise.
    DDSURFACEDESC2 mPacked{};
    std::vector<std::uint32_t> mWide;
    // What the lock of an additive fill took to write.
    std::vector<Platform::PendingPiece> mTaken;
};

class SoftwareDirect3D final : public Platform::Direct3D7
{
public:
    HRESULT CreateDevice(DDSurface* target, Platform::Direct3DDevice7** out) override
    {
        if (out == nullptr)
            return DDERR_INVALIDPARAMS;
        *out = nullptr;
        if (target == nullptr || (target->Caps() & DDSCAPS_3DDEVICE) == 0 ||
            TargetFormat(target->Format()) == 0)
            return D3DERR_INVALID_DEVICE;
        *out = new SoftwareDevice(target);
        return D3D_OK;
    }

private:
    ~SoftwareDirect3D() override = default;
};

} // namespace

HRESULT CreateSoftwareDirect3D(Platform::DirectDraw* display, Platform::Direct3D7** out)
{
    if (display == nullptr || out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = new SoftwareDirect3D();
    return D3D_OK;
}

} // namespace Tesk
