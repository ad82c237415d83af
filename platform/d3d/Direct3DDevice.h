#pragma once
// The 3D device the display code draws with: pre-transformed vertices (D3DFVF_TLVERTEX) drawn as
// strips, fans, lists and line strips into a display surface, textured from texture surfaces
// (DDSCAPS_TEXTURE) with texture times diffuse colour, point or bilinear sampling with clamped
// coordinates, and the blend pairs the display uses. Objects are reference counted: Release
// deletes at zero. Every call answers a result code.

#include <vector>

#include "Direct3DTypes.h"
#include "DirectDraw.h"

namespace Platform
{

class Direct3DObject
{
public:
    Direct3DObject() = default;
    Direct3DObject(const Direct3DObject&) = delete;
    Direct3DObject& operator=(const Direct3DObject&) = delete;
    void AddRef() { ++mRefs; }
    void Release()
    {
        if (--mRefs == 0)
            delete this;
    }

protected:
    virtual ~Direct3DObject() = default;

private:
    int mRefs = 1;
};

class Direct3DDevice7 : public Direct3DObject
{
public:
    virtual HRESULT GetCaps(D3DDEVICEDESC7* desc) = 0;
    // The texture formats the device samples, each one pixel format.
    virtual HRESULT EnumTextureFormats(std::vector<DDPIXELFORMAT>* formats) = 0;
    virtual HRESULT SetRenderTarget(DDSurface* target, DWORD flags) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT7* viewport) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Fills the viewport (rects null) or the given rectangles of the target with colour.
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, DWORD color, float z,
                          DWORD stencil) = 0;
    virtual HRESULT SetRenderState(DWORD state, DWORD value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value) = 0;
    // The texture of stage 0; null draws the diffuse colour alone.
    virtual HRESULT SetTexture(DWORD stage, DDSurface* texture) = 0;
    virtual HRESULT DrawPrimitive(DWORD type, DWORD vertexFormat, const void* vertices, DWORD count,
                                  DWORD flags) = 0;
};

class Direct3D7 : public Direct3DObject
{
public:
    // A device that renders into target (a DDSCAPS_3DDEVICE surface).
    virtual HRESULT CreateDevice(DDSurface* target, Direct3DDevice7** out) = 0;
};

} // namespace Platform
