// The 3D tester's set-up: the card, its driver and video memory, the card lists, the device.
#include "D3DTester.h"

#include "DirectXErrors.h"
#include "DisplaySettings.h"
#include "Paths.h"
#include "PlatformFiles.h"
#include "ReleaseAndClear.h"
#include "SoftwareDevice.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"
#include "TexturePixelFormat.h"
#include "WindowSystem.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Tesk
{

// Set by CreateDeviceAndTextures to tell whether the test textures have 8 or 4 bits per channel.
bool gTestUse8888 = true;
D3DTesterFactory gMakeD3DTester = [] { return new D3DTester(); };

namespace
{

// Where a driver named without a folder is looked for.
constexpr const char* kSystemFolder = "/usr/lib";
constexpr int kMaxCardListLine = 4000;

// The calendar year of a file time (100-nanosecond steps since 1601).
int YearOf(const FILETIME& time)
{
    // The two halves join into one 64-bit count. 116444736000000000 is the start of 1970; earlier
    // times, including a zero file time, are reported as 1601.
    const std::uint64_t ticks = static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    constexpr std::uint64_t kUnixEpoch = 116444736000000000ull;
    if (ticks < kUnixEpoch)
        return 1601;
    const std::chrono::sys_seconds seconds{std::chrono::seconds((ticks - kUnixEpoch) / 10000000ull)};
    return static_cast<int>(
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(seconds)).year());
}

} // namespace

// Turns a failed call, a negative HRESULT, into the exception that Setup catches and stores as the
// failure reason. Success codes pass through, so calls can be chained without checks between them.
void DXError(HRESULT result, const char* step)
{
    if (result < 0)
        throw D3DTester::TestException(std::string("DXError - ") + step + ": " + DirectXErrorName(result));
}

D3DTester::D3DTester() : mDirect3DSource(&CreateSoftwareDirect3D) {}

D3DTester::~D3DTester()
{
    ReleaseAll();
}

void D3DTester::SetVidMemThresholds(std::uint32_t minimum, std::uint32_t recommended)
{
    mMinVidMemory = minimum;
    mRecommendedVidMemory = recommended;
}

// Textures and device go before the objects they were made from, and the DirectDraw object goes
// last. Setup, Run and the destructor all call this, so it has to cope with pointers that are
// already cleared.
void D3DTester::ReleaseAll()
{
    ReleaseAndClear(mTexture1);
    ReleaseAndClear(mTexture2);
    ReleaseAndClear(mD3DDevice);
    ReleaseAndClear(mD3D);
    ReleaseAndClear(mRenderSurface);
    ReleaseAndClear(mDD7);
}

// Runs the tests unless a demo is playing, and frees the devices before returning, so just the
// results outlive the call. The three sync calls follow in the same order whether or not the tests
// ran.
void D3DTester::Run(HWND window, Platform::DirectDraw* display)
{
    TeskAppBase* app = gTeskAppBase;
    if (app == nullptr || !app->mPlayingDemo)
    {
        mResultsKnown = false;
        if (Setup(window, display))
            RunTests();
        else if (!mResultsKnown)
        {
            // Reached when Setup gave up before it set mResultsKnown, for example with too little
            // video memory; the failure itself then counts as a new result.
            mResultsChanged = true;
            mResultsKnown = true;
        }
        ReleaseAll();
    }
    if (app != nullptr)
    {
        app->DemoSyncString(mFailureReason);
        app->DemoSyncString(mWarning);
        app->DemoSyncBool(mResultsChanged);
    }
}

// Returns false with mFailureReason set when the card cannot be used. A warning does not stop the
// set-up, and mWarning holds one text, so a later warning replaces an earlier one.
bool D3DTester::Setup(HWND window, Platform::DirectDraw* display)
{
    ReleaseAll();
    mDriverYear = 0;
    mFailureReason.clear();
    mWarning.clear();
    try
    {
        if (display != nullptr)
        {
            // ReleaseAll releases mDD7 in both cases, so a borrowed display needs a reference of
            // its own.
            display->AddRef();
            mDD7 = display;
        }
        else
            DXError(Platform::DirectDraw::Create(&mDD7), "DirectDrawCreateEx");

        // The adapter probe of the next interface version has no counterpart here: the display
        // object names the card.
        DDDEVICEIDENTIFIER2 identifier{};
        DXError(mDD7->GetDeviceIdentifier(&identifier, 0), "GetDeviceIdentifier");
        // The length is bounded by the array, so a name that fills it without a terminator is
        // still read correctly.
        mDriver.assign(identifier.szDriver, strnlen(identifier.szDriver, sizeof(identifier.szDriver)));
        mDescription.assign(identifier.szDescription,
                            strnlen(identifier.szDescription, sizeof(identifier.szDescription)));

        ReadVideoMemory();
        if (!mFailureReason.empty())
            return false;
        // No results are ever cached, so the look-up finds none.
        mResultsKnown = true;
        // Must come before IsSupportedCard, which reads mDriverYear.
        ReadDriverYear();
        if (!IsSupportedCard(mDescription))
            mWarning = "Unsupported video card: " + mDescription;
        CreateDeviceAndTextures(window);
        return mFailureReason.empty();
    }
    catch (const TestException& e)
    {
        mFailureReason = e.mMessage;
        return false;
    }
}

void D3DTester::ReadVideoMemory()
{
    int width = 0;
    int height = 0;
    Platform::GetWindowSystem().ScreenSize(width, height);
    // For a 1024 x 768 desktop at 32 bits, 4 * 768 * 1024 bytes are 3 MB; with 13 MB reported as
    // total, the card counts as having 16 MB.
    const std::uint64_t bits = static_cast<std::uint64_t>(Platform::GetDisplaySettings().desktopBits);
    DDSCAPS2 caps{DDSCAPS_VIDEOMEMORY};
    DWORD total = 0;
    DWORD free = 0;
    const HRESULT result = mDD7->GetAvailableVidMem(&caps, &total, &free);
    // If the amount cannot be read, the thresholds are not checked and the set-up goes on with a
    // warning.
    if (result < 0)
    {
        mWarning = "GetAvailableVidMem failed: " + DirectXErrorName(result);
        return;
    }
    // The desktop's own buffer is counted back in.
    const std::uint64_t megabytes =
        (bits / 8 * static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(width) + total) >> 20;
    if (megabytes < mMinVidMemory)
        mFailureReason = "Not enough video memory.";
    else if (megabytes < mRecommendedVidMemory)
        mWarning = "Low video memory.";
}

// A bare driver name is looked up in the system folder, one with a slash is taken as a path. If no
// such file exists the year stays 0, which IsSupportedCard treats as an old driver.
void D3DTester::ReadDriverYear()
{
    std::string path = mDriver;
    if (path.find('/') == std::string::npos && path.find('\\') == std::string::npos)
        path = AppendTrailingSlash(kSystemFolder, false) + path;
    Platform::FileInfo info;
    if (Platform::GetFileInfo(path, &info) && !info.isDirectory)
        mDriverYear = YearOf(info.lastWriteTime);
}

// Each line that is not blank names a card, and it matches when it occurs anywhere in the
// description, ignoring case. A missing list matches nothing.
bool D3DTester::FindInCardList(const char* fileName, const std::string& description)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(Platform::OpenFile(fileName, "r"), &std::fclose);
    if (file == nullptr)
        return false;
    // The extra byte is for the terminator. Longer lines arrive in pieces, and each piece is
    // compared as a card of its own.
    char line[kMaxCardListLine + 1];
    while (std::fgets(line, sizeof(line), file.get()) != nullptr)
    {
        const std::string card = TrimString(std::string(line));
        if (!card.empty() && FindNoCase(description.c_str(), card.c_str()) >= 0)
            return true;
    }
    return false;
}

// The list of refused cards is asked first and overrides the rest. If the list of accepted cards
// exists, it alone decides; the built-in rule applies only without it.
bool D3DTester::IsSupportedCard(const std::string& description)
{
    if (FindInCardList("vhwb.dat", description))
        return false;
    if (std::unique_ptr<FILE, int (*)(FILE*)> list(Platform::OpenFile("vhw.dat", "r"), &std::fclose);
        list != nullptr)
    {
        // The file was opened just to see whether it exists, and is closed before FindInCardList
        // opens it again.
        list.reset();
        return FindInCardList("vhw.dat", description);
    }
    // With a driver from before 2002, or of unknown year, a card passes only if its description
    // contains one of three names; newer drivers pass whatever the name.
    if (mDriverYear < 2002 && FindNoCase(description.c_str(), "nvidia") < 0 &&
        FindNoCase(description.c_str(), "radeon") < 0)
        return FindNoCase(description.c_str(), "ati ") >= 0;
    return true;
}

// Each step needs the ones before it: the device draws on the render surface, the offered formats
// come from the device, and the textures use the format chosen from them.
void D3DTester::CreateDeviceAndTextures(HWND window)
{
    DXError(mDirect3DSource(mDD7, &mD3D), "QueryInterface IID_IDirect3D7");
    DXError(mDD7->SetCooperativeLevel(window, DDSCL_NORMAL), "SetCooperativeLevel");
    DDSURFACEDESC2 desc{};
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 100;
    desc.dwHeight = 100;
    // The 3D capability lets this offscreen surface serve as the device's render target, so the
    // tests need no visible window area.
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    DXError(mDD7->CreateSurface(&desc, &mRenderSurface), "CreateSurface (Primary)");
    mImage.Resize(100, 100);
    DXError(mD3D->CreateDevice(mRenderSurface, &mD3DDevice), "CreateDevice");
    std::vector<DDPIXELFORMAT> offered;
    DXError(mD3DDevice->EnumTextureFormats(&offered), "EnumTextureFormats");
    // Collects the offered formats as bits, so their order does not matter.
    int formats = 0;
    for (const DDPIXELFORMAT& format : offered)
        formats |= ClassifyPixelFormat(format);

    if ((formats & PixelFormat_A8R8G8B8) != 0)
        gTestUse8888 = true;
    else
    {
        mWarning = "A8R8G8B8 texture format not supported.";
        if ((formats & PixelFormat_A4R4G4B4) == 0)
        {
            // Reported through the text instead of an exception; Setup sees that it is not empty
            // and returns false.
            mFailureReason = "A4R4G4B4 and A8R8G8B8 texture formats not supported.";
            return;
        }
        gTestUse8888 = false;
    }

    DDSURFACEDESC2 texture{};
    texture.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    texture.dwWidth = 64;
    texture.dwHeight = 64;
    texture.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    texture.ddpfPixelFormat = MakePixelFormat(gTestUse8888 ? PixelFormat_A8R8G8B8 : PixelFormat_A4R4G4B4);
    // Copied before the first call, so both surfaces are asked for with the same description even
    // if the call writes into texture.
    DDSURFACEDESC2 second = texture;
    DXError(mDD7->CreateSurface(&texture, &mTexture1), "CreateSurface (TextureSurface1)");
    DXError(mDD7->CreateSurface(&second, &mTexture2), "CreateSurface (TextureSurfacd2)");
}

} // namespace Tesk
