#pragma once

#include "Direct3DDevice.h"
#include "Display3DDraws.h"
#include "Transform2D.h"

#include <list>
#include <set>
#include <string>

namespace Tesk
{

class Color;
class DDInterface;
class Image;
class MemoryImage;
class Point;
class Rect;
struct TriVertex;

// The text of the last failed Direct3D step; a pending text makes the next present fail.
extern std::string gLastD3DError;
// Trouble with 3D drawing was seen; cleared at each scene start and after a failed present.
extern bool gD3DNotWorking;

// Process-wide texture limits of the device, set when it is made.
extern int gMinTextureWidth;
extern int gMinTextureHeight;
extern int gMaxTextureWidth;
extern int gMaxTextureHeight;
extern int gMaxTextureAspectRatio;
extern int gSupportedPixelFormats;
extern bool gLinearFilter;

// For a failed result: gLastD3DError becomes "step: error name", which the settings keep under
// "Test3D\RuntimeError" whenever it differs from the text stored there; true.
bool D3DCheckResult(HRESULT result, const char* step);

// Where the 3D layer of a display object comes from (in place of asking the object for it).
using Direct3DSource = HRESULT (*)(Platform::DirectDraw* display, Platform::Direct3D7** out);

// The display's Direct3D drawer: the device on the draw surface, the images' textures and every
// draw onto the 3D screen.
class D3DInterface : public Display3DDraws
{
public:
    HWND mHWnd = nullptr;
    int mWidth = 640;
    int mHeight = 480;
    Platform::DirectDraw* mDD7 = nullptr;
    Platform::DDSurface* mDrawSurface = nullptr;
    Platform::Direct3D7* mD3D = nullptr;
    Platform::Direct3DDevice7* mD3DDevice = nullptr;
    D3DVIEWPORT7 mViewport{};
    bool mSceneBegun = false;
    bool mIsWindowed = true;
    std::set<MemoryImage*> mImageSet;
    // While not empty, draws go through its last transform (PushTransform).
    std::list<Transform2D> mTransformStack;
    DDInterface* mDisplay = nullptr;
    Direct3DSource mDirect3DSource;

    D3DInterface();
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Sets the device up on the display's draw surface; false with gLastD3DError set on failure.
    virtual bool Init(DDInterface* display);
    // Ends the scene, drops every texture and releases the device.
    virtual void Cleanup();
    // Ends the open scene and clears gLastD3DError.
    virtual void Flush();
    virtual void DeleteImageTexture(MemoryImage* image);
    // Reads a current texture back into the image's freshly allocated mBits; false when the
    // texture is missing, out of date (change count) or cannot be read.
    virtual bool RecoverBits(MemoryImage* image);

    bool CreateImageTexture(MemoryImage* image);
    // Pushes a transform every later draw goes through, concatenated (applied first, then the
    // transform below it) when asked and the stack is not empty; PopTransform drops it again.
    // While one is pushed, plain blits are drawn as filtered transformed blits.
    void PushTransform(const Transform2D* transform, bool concatenate);
    void PopTransform();
    void SetTexture(MemoryImage* image);

    // Draws onto the draw surface; each starts the scene when none is open.
    bool PreDraw();
    void SetupDrawMode(int drawMode, const Color* color, MemoryImage* image);
    void SetLinearFilter(bool linear);
    void Blt(MemoryImage* src, float x, float y, const Rect* srcRect, const Color* color, int drawMode,
             bool linearFilter);
    void BltClipF(MemoryImage* src, float x, float y, const Rect* srcRect, const Rect* clip,
                  const Color* color, int drawMode);
    void BltMirror(MemoryImage* src, float x, float y, const Rect* srcRect, const Color* color, int drawMode,
                   bool linearFilter);
    void BltStretched(MemoryImage* src, const Rect* dest, const Rect* srcRect, const Rect* clip,
                      const Color* color, int drawMode, bool fastStretch, bool mirror);
    void BltRotated(MemoryImage* src, float x, float y, const Rect* clip, const Color* color, int drawMode,
                    double angle, float centerX, float centerY, const Rect* srcRect);
    void BltTransformed(MemoryImage* src, const Rect* clip, const Color* color, int drawMode,
                        const Rect* srcRect, const Transform2D* transform, bool linearFilter, float x,
                        float y, bool center);
    void BltTriangles(const TriVertex (*triangles)[3], int count, const Color* color, int drawMode,
                      MemoryImage* src, float tx, float ty, bool linearFilter);
    void FillRect(const Rect* rect, const Color* color, int drawMode);
    void FillPoly(const Point* vertices, int count, const Rect* clip, const Color* color, int drawMode,
                  int tx, int ty);
    void DrawLine(double x1, double y1, double x2, double y2, const Color* color, int drawMode);

    // The same draws as display images hand them over while they are the 3D draw surface.
    void FillRect(const Rect& rect, const Color& colour, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& colour, int drawMode) override;
    void Blt(Image* src, float x, float y, const Rect& srcRect, const Color& colour, int drawMode,
             bool linearFilter) override;
    void BltClipF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& colour,
                  int drawMode) override;
    void BltMirror(Image* src, float x, float y, const Rect& srcRect, const Color& colour, int drawMode,
                   bool linearFilter) override;
    void BltRotated(Image* src, float x, float y, const Rect& clip, const Color& colour, int drawMode,
                    double angle, float centreX, float centreY, const Rect& srcRect) override;
    void BltStretched(Image* src, const Rect& dest, const Rect& srcRect, const Rect& clip,
                      const Color& colour, int drawMode, bool fast, bool mirror) override;
    bool TransformStackEmpty() const override { return mTransformStack.empty(); }

private:
    bool InitDevice();
    void SetupViewport();
    bool StartImageDraw(MemoryImage* src, int drawMode, const Color* color, bool linearFilter);
    // An untextured vertex at (x, y) through the pushed transform, then moved up and left by offset.
    D3DTLVERTEX UntexturedAt(double x, double y, double offset, std::uint32_t color) const;
};

} // namespace Tesk
