#pragma once

#include "AspectRatio.h"
#include "DirectDraw.h"
#include "DisplayResult.h"
#include "NativeDisplay.h"
#include "PlatformThreads.h"
#include "Rect.h"

#include <atomic>
#include <set>
#include <string>
#include <vector>

namespace Tesk
{

class D3DInterface;
class D3DTester;
class DDImage;
class Image;
class MemoryImage;
class TeskAppBase;

// True when the display's blue mask < green mask < red mask; read by the surface writers.
extern bool gRGBOrder;

// The one display of the application: its device and surfaces, the frame's screen image, the
// presentation of each frame, the software cursor and the display lock. Init may run any number
// of times on the same object; each starts from Cleanup.
class DDInterface : public NativeDisplay
{
public:
    TeskAppBase* mApp;
    D3DInterface* mD3DInterface = nullptr;
    D3DTester* mD3DTester = nullptr;
    bool mIs3D = false;
    // The display lock: held around set-up, presents, cursor moves, surface creation and image
    // registration, and around the application's image set and shared-image map.
    Platform::RecursiveLock mCritSect;
    std::atomic<bool> mInRedraw{false};
    Platform::DirectDraw* mDD = nullptr;
    Platform::DirectDraw* mDD7 = nullptr;
    Platform::DDSurface* mPrimarySurface = nullptr;
    Platform::DDSurface* mSecondarySurface = nullptr;
    Platform::DDSurface* mDrawSurface = nullptr;
    Platform::DDGammaControl* mGammaControl = nullptr;
    DDGAMMARAMP mOldGammaRamp{};
    int mWidth = 0;
    int mHeight = 0;
    AspectRatio mAspect;
    int mDesktopWidth = 0;
    int mDesktopHeight = 0;
    AspectRatio mDesktopAspect;
    bool mIsAspectCorrected = false;
    int mDisplayWidth = 0;
    int mDisplayHeight = 0;
    AspectRatio mDisplayAspect;
    Rect mPresentationRect;
    int mFullscreenBits = 0;
    int mRefreshRate = 60;
    // Read by the cursor thread without the lock.
    std::atomic<int> mMillisPerFrame{16};
    int mScanLineMisses = 0;
    std::vector<int> mRedAddTable;
    std::vector<int> mGreenAddTable;
    std::vector<int> mBlueAddTable;
    int mRedConvertTable[256] = {};
    int mGreenConvertTable[256] = {};
    int mBlueConvertTable[256] = {};
    bool mInitialized = false;
    HWND mHWnd = nullptr;
    bool mIsWindowed = false;
    DDImage* mScreenImage = nullptr;
    std::set<DDImage*> mDDImageSet;
    bool mDrawToVideoMemory = false;
    int mInitCount = 0;
    int mCursorWidth = 64;
    int mCursorHeight = 64;
    // The latest position asked for; the cursor thread writes them without the lock.
    std::atomic<int> mCursorX{0};
    std::atomic<int> mCursorY{0};
    int mCursorDrawnX = 0;
    int mCursorDrawnY = 0;
    Image* mCursorImage = nullptr;
    bool mHasOldCursorArea = false;
    Platform::DDSurface* mOldCursorArea = nullptr;
    Platform::DDSurface* mNewCursorArea = nullptr;
    DDImage* mOldCursorAreaImage = nullptr;
    DDImage* mNewCursorAreaImage = nullptr;
    std::string mErrorString;

    explicit DDInterface(TeskAppBase* app);
    virtual ~DDInterface();
    DDInterface(const DDInterface&) = delete;
    DDInterface& operator=(const DDInterface&) = delete;

    // Set-up for the window; a DisplayResult.
    int Init(HWND window, bool windowed);
    void Cleanup();
    static std::string ResultToString(int result);
    DDImage* GetScreenImage() { return mScreenImage; }
    bool CreateD3DTester(HWND window);

    // Shows the frame (area null: all of it); false when nothing was shown.
    bool Redraw(const Rect* area);
    // Called by the application's cursor thread with the pointer in drawing coordinates.
    void SetCursorPos(int x, int y);
    bool SetCursorImage(Image* image);
    void DrawCursor(Platform::DDSurface* surface, bool screenCoords);
    void MoveCursor(Platform::DDSurface* surface, bool screenCoords, int x, int y);
    void RestoreCursorArea(Platform::DDSurface* surface, bool screenCoords);

    HRESULT CreateSurface(DDSURFACEDESC2* desc, Platform::DDSurface** out);
    void ClearSurface(Platform::DDSurface* surface);
    bool CheckResult(HRESULT result, const char* step);
    void AddDDImage(DDImage* image);
    void RemoveDDImage(DDImage* image);
    void SetDrawToVideoMemory(bool on);
    // Drops the image's 3D texture record, if any, under the display lock.
    virtual void DeleteImageTexture(MemoryImage* image);

private:
    // Windowed aspect correction: the window widens to `aspect` and the picture is stretched across.
    void WidenWindow(HWND window, const AspectRatio& aspect);
    int InitWindowed(HWND window);
    int InitFullScreen(HWND window);
    int CreateClipper(HWND window, const char* step);
    int CreateCursorAreas();
    void ReadPixelFormat(const DDSURFACEDESC2& desc);
    void BuildChannelTables();
    HRESULT PresentWindowed(const Rect& dest, const Rect& src, DWORD fxFlags);
    HRESULT SplitCopy(const RECT& dest, const RECT& src, const DDBLTFX& fx);
    Rect CursorRect(int centreX, int centreY) const;
    void DrawCursorPicture(DDImage* target, int x, int y);
};

} // namespace Tesk
