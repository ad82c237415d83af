#pragma once
// A 3D device that records what the display code asks of it and passes every call on to the
// software device, so that tests can check both the calls and the pixels. It can also be told to
// break the additive blends, or to spoil the pictures of its scenes, as a faulty card would.

#include <functional>
#include <vector>

#include "Direct3DDevice.h"
#include "SoftwareDevice.h"

namespace DisplayTest
{

struct RecordedDraw
{
    DWORD type;
    std::vector<D3DTLVERTEX> vertices;
    Platform::DDSurface* texture;
};

// Called when a scene ends, with its number (from 0) and the target it drew into.
using SceneHook = std::function<void(int scene, Platform::DDSurface* target)>;

class RecordingDevice : public Platform::Direct3DDevice7
{
public:
    RecordingDevice(Platform::Direct3DDevice7* inner, Platform::DDSurface* target)
        : mInner(inner), mTarget(target)
    {
    }

    std::vector<RecordedDraw> mDraws;
    std::vector<std::pair<DWORD, DWORD>> mRenderStates;
    Platform::DDSurface* mTexture = nullptr;
    // Every DrawPrimitive answers this instead of drawing (0: draws).
    HRESULT mDrawResult = D3D_OK;
    bool mBreakAdditive = false;
    SceneHook mAfterScene;

    HRESULT GetCaps(D3DDEVICEDESC7* desc) override { return mInner->GetCaps(desc); }
    HRESULT EnumTextureFormats(std::vector<DDPIXELFORMAT>* formats) override
    {
        return mInner->EnumTextureFormats(formats);
    }
    HRESULT SetRenderTarget(Platform::DDSurface* target, DWORD flags) override
    {
        const HRESULT result = mInner->SetRenderTarget(target, flags);
        if (result == D3D_OK)
            mTarget = target;
        return result;
    }
    HRESULT SetViewport(const D3DVIEWPORT7* viewport) override { return mInner->SetViewport(viewport); }
    HRESULT BeginScene() override { return mInner->BeginScene(); }
    HRESULT EndScene() override
    {
        const HRESULT result = mInner->EndScene();
        if (result == D3D_OK && mAfterScene)
            mAfterScene(mScenes, mTarget);
        if (result == D3D_OK)
            ++mScenes;
        return result;
    }
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, DWORD color, float z,
                  DWORD stencil) override
    {
        return mInner->Clear(count, rects, flags, color, z, stencil);
    }
    HRESULT SetRenderState(DWORD state, DWORD value) override
    {
        mRenderStates.emplace_back(state, value);
        if (mBreakAdditive && state == D3DRENDERSTATE_DESTBLEND && value == D3DBLEND_ONE)
            value = D3DBLEND_ZERO;
        return mInner->SetRenderState(state, value);
    }
    HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value) override
    {
        return mInner->SetTextureStageState(stage, type, value);
    }
    HRESULT SetTexture(DWORD stage, Platform::DDSurface* texture) override
    {
        mTexture = texture;
        return mInner->SetTexture(stage, texture);
    }
    HRESULT DrawPrimitive(DWORD type, DWORD format, const void* vertices, DWORD count, DWORD flags) override
    {
        const auto* v = static_cast<const D3DTLVERTEX*>(vertices);
        mDraws.push_back(RecordedDraw{type, std::vector<D3DTLVERTEX>(v, v + count), mTexture});
        if (mDrawResult != D3D_OK)
            return mDrawResult;
        return mInner->DrawPrimitive(type, format, vertices, count, flags);
    }

    // Draws of the strip type with four vertices: the quads of image blits.
    std::vector<RecordedDraw> Quads() const
    {
        std::vector<RecordedDraw> quads;
        for (const RecordedDraw& draw : mDraws)
            if (draw.type == D3DPT_TRIANGLESTRIP && draw.vertices.size() == 4)
                quads.push_back(draw);
        return quads;
    }

private:
    ~RecordingDevice() override { mInner->Release(); }
    Platform::Direct3DDevice7* mInner;
    Platform::DDSurface* mTarget;
    int mScenes = 0;
};

// The device the recording source made last, and how the next one behaves.
inline RecordingDevice* gRecordingDevice = nullptr;
inline bool gBreakAdditive = false;
inline SceneHook gAfterScene;

class RecordingDirect3D : public Platform::Direct3D7
{
public:
    explicit RecordingDirect3D(Platform::Direct3D7* inner) : mInner(inner) {}
    HRESULT CreateDevice(Platform::DDSurface* target, Platform::Direct3DDevice7** out) override
    {
        Platform::Direct3DDevice7* inner = nullptr;
        const HRESULT result = mInner->CreateDevice(target, &inner);
        if (result != D3D_OK)
            return result;
        gRecordingDevice = new RecordingDevice(inner, target);
        gRecordingDevice->mBreakAdditive = gBreakAdditive;
        gRecordingDevice->mAfterScene = gAfterScene;
        *out = gRecordingDevice;
        return D3D_OK;
    }

private:
    ~RecordingDirect3D() override { mInner->Release(); }
    Platform::Direct3D7* mInner;
};

inline HRESULT RecordingSource(Platform::DirectDraw* display, Platform::Direct3D7** out)
{
    Platform::Direct3D7* inner = nullptr;
    const HRESULT result = Tesk::CreateSoftwareDirect3D(display, &inner);
    if (result != D3D_OK)
        return result;
    *out = new RecordingDirect3D(inner);
    return D3D_OK;
}

} // namespace DisplayTest
