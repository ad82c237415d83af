#pragma once

#include "DirectDraw.h"
#include "MemoryImage.h"
#include "SurfaceTarget.h"

namespace Tesk
{

class DDInterface;
class Display3DDraws;

// The display image: a MemoryImage whose pixels may also live in a surface of the display's
// pixel format. Which copy is current: a software change leaves the memory copy alone current
// (the surface is dropped); making the surface from the bits leaves both current; a write
// straight into the surface is followed by DeleteMemoryCopies. An adopted surface (the screen
// and the cursor areas) belongs to the display and is never dropped: software drawing into it
// works on the memory copy, which goes back into the surface when the outermost lock ends, or at
// once when the image is not locked.
class DDImage : public MemoryImage
{
public:
    DDInterface* mDDInterface;
    Platform::DDSurface* mSurface = nullptr;
    bool mSurfaceAdopted = false;
    bool mNoLock = false;
    bool mVideoMemory = false;
    bool mWantSurface = false;
    int mLockCount = 0;
    DDSURFACEDESC2 mLockedDesc{};

    DDImage();
    explicit DDImage(DDInterface* display);
    ~DDImage() override;

    // Drawing routed per call to the 3D device, the surface writers or the memory image.
    bool FillPolygonAccelerated(const Point* vertices, int count, const Rect* clip, const Color* color,
                                int drawMode, int tx, int ty, bool convex) override;
    void FillRect(const Rect* rect, const Color* color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color* color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color* color, int drawMode) override;
    void Blit(Image* src, int x, int y, const Rect* srcRect, const Color* color, int drawMode) override;
    void BlitF(Image* src, float x, float y, const Rect* srcRect, const Rect* clip, const Color* color,
               int drawMode) override;
    void BlitRotated(Image* src, float x, float y, const Rect* srcRect, const Rect* clip, const Color* color,
                     int drawMode, double angle, float centreX, float centreY) override;
    void BlitStretched(Image* src, const Rect* destRect, const Rect* srcRect, const Rect* clip,
                       const Color* color, int drawMode, bool fast) override;
    void BlitMirrored(Image* src, int x, int y, const Rect* srcRect, const Color* color,
                      int drawMode) override;
    void BlitStretchedMirrored(Image* src, const Rect* destRect, const Rect* srcRect, const Rect* clip,
                               const Color* color, int drawMode, bool fast) override;

    // Drawing that works on the surface when the image has one.
    void FillSpansWithCoverage(const Span* spans, int count, const Color* color, int drawMode,
                               const std::uint8_t* coverage, int coverX, int coverY, int coverWidth,
                               int coverHeight) override;
    void BlitMatrix(Image* src, float x, float y, const Matrix3* matrix, const Rect* clip, const Color* color,
                    int drawMode, const Rect* srcRect, bool linearFilter) override;
    void BlitTriangles(Image* src, const TriVertex (*triangles)[3], int count, const Rect* clip,
                       const Color* color, int drawMode, float tx, float ty, bool linearFilter) override;

    void DiscardBits() override;
    void DeleteAllCaches() override;
    void ReapplyMemoryOptions() override;
    void NotifyBitsChanged() override;
    void UpdateAlphaFlags() override;
    void DeleteNativeBuffers() override;
    void Create(int width, int height) override;
    std::uint32_t* GetBits() override;
    bool ConvertToPalette() override;

    virtual void SetVideoMemory(bool videoMemory);
    virtual bool GenerateSurface();
    // Surface writers: straight into the locked surface; the caller frees the memory copies.
    virtual void NormalFillRect(const Rect& rect, const Color& color);
    virtual void AdditiveFillRect(const Rect& rect, const Color& color);
    virtual void NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void Mode2Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    virtual void AdditiveDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    virtual void NormalMirrorBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual void AdditiveMirrorBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    virtual HRESULT SetSurface(Platform::DDSurface* surface);

    // True for a DDImage that is the display's draw surface while the display draws in 3D.
    static bool Check3D(Image* image);
    Platform::DDSurface* GetSurface();
    bool CreateSurfaceFromBits();
    void DeleteSurface();
    void DeleteMemoryCopies();

private:
    enum class SurfaceWrite
    {
        InMemory, // no surface can be made: the memory copy is drawn instead
        Skipped,  // the surface cannot be locked: nothing is drawn
        Locked,   // draw into mLockedDesc, then EndSurfaceWrite
    };

    void Init();
    SurfaceWrite BeginSurfaceWrite();
    void EndSurfaceWrite();
    void ReleaseSurface();
    // The pixel-format id the software rasteriser draws into the locked surface with; 0: none.
    int LockedFormatId() const;
    // Writes memory bits that are newer than the locked adopted surface into it.
    void SettleBits();
    void WriteBitsToLockedSurface();
    // Routing helpers (DDImageRouting.cpp).
    Display3DDraws* Draws3D() const;
    // Neither partial nor full transparency, and the display draws in 2D.
    bool Plain() const;
    SurfaceTarget LockedTarget() const;
    // A DirectDraw copy from src's surface; a locked image is unlocked around it.
    void SurfaceCopy(DDImage* src, const RECT& destRect, const RECT& srcRect);
    void AdditiveWrite(Image* src, int x, int y, const Rect& srcRect, const Color& color, bool mirror);
    void LineThroughFill(double x1, double y1, double x2, double y2, const Color* color, int drawMode);
    void RouteLine(double x1, double y1, double x2, double y2, const Color* color, int drawMode, bool smooth);
    void AlphaRunsWrite(MemoryImage* src, int x, int y, const Rect& srcRect, const Color& color, bool mirror);
    // The surface stretch shared by the plain and the mirrored stretched blits.
    void StretchIntoSurface(MemoryImage* src, const DoubleRect& srcOut, const Rect& destOut,
                            const Color& color, int drawMode, bool mirror);

    // The memory copy holds changes the adopted surface does not have yet.
    bool mBitsAhead = false;
};

} // namespace Tesk
