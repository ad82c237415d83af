#pragma once

#include "D3DInterface.h"
#include "D3DTestImage.h"
#include "DirectDraw.h"

#include <array>
#include <cstdint>
#include <exception>
#include <string>

namespace Tesk
{

// The test textures are A8R8G8B8 (true) or A4R4G4B4 (false).
extern bool gTestUse8888;

// The 3D capability test the display runs once, on the first set-up that asks for it: the card
// and its driver, the video memory, the card lists, and five test pictures drawn and read back.
// Supported: mFailureReason empty; recommended: mFailureReason and mWarning empty.
class D3DTester
{
public:
    class TestException : public std::exception
    {
    public:
        explicit TestException(std::string message) : mMessage(std::move(message)) {}
        const char* what() const noexcept override { return mMessage.c_str(); }
        std::string mMessage;
    };

    Platform::DirectDraw* mDD7 = nullptr;
    Platform::DDSurface* mRenderSurface = nullptr;
    Platform::DDSurface* mTexture1 = nullptr;
    Platform::DDSurface* mTexture2 = nullptr;
    Platform::Direct3D7* mD3D = nullptr;
    Platform::Direct3DDevice7* mD3DDevice = nullptr;
    std::array<std::uint8_t, 16> mDeviceGUID{};
    std::string mDriver;
    std::string mDescription;
    D3DTestImage mImage;
    std::string mFailureReason;
    std::string mWarning;
    std::uint32_t mMinVidMemory = 0;
    std::uint32_t mRecommendedVidMemory = 0;
    bool mCheckCache = true;
    bool mResultsKnown = false;
    bool mResultsChanged = false;
    int mDriverYear = 0;
    Direct3DSource mDirect3DSource;

    D3DTester();
    virtual ~D3DTester();
    D3DTester(const D3DTester&) = delete;
    D3DTester& operator=(const D3DTester&) = delete;

    void SetVidMemThresholds(std::uint32_t minimum, std::uint32_t recommended);
    void Run(HWND window, Platform::DirectDraw* display);
    void ReleaseAll();

    bool Setup(HWND window, Platform::DirectDraw* display);
    bool IsSupportedCard(const std::string& description);
    // True when some non-empty line of the list file occurs in the description (any case).
    static bool FindInCardList(const char* fileName, const std::string& description);
    bool RunTests();
    void CopyFromSurface();

private:
    void ReadVideoMemory();
    void ReadDriverYear();
    void CreateDeviceAndTextures(HWND window);
    struct BlendTest;
    bool RunBlendTest(const BlendTest& test);
    bool RunClipTest();
    void BeginTest(DWORD source, const char* sourceStep, DWORD dest, const char* destStep);
    void DrawTestImage(const D3DTestImage& image, int x, int y, std::uint32_t color);
    void EndTest();
};

// For a failed result, throws the tester's exception with "DXError - ", the step, ": " and the
// error name.
void DXError(HRESULT result, const char* step);

// Makes the tester for the display.
using D3DTesterFactory = D3DTester* (*)();
extern D3DTesterFactory gMakeD3DTester;

} // namespace Tesk
