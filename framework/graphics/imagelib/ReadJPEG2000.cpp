/*
 * Reads JPEG 2000 pictures through a codec library loaded at run time. LoadJ2KCodec must have
 * succeeded before ReadJPEG2000 can return anything; the first read then fills a shared table of
 * function pointers, which stays in use until FreeJ2KCodec. DecodeJ2K hands the codec callbacks
 * onto the open pak file and lets it write straight into the pixel buffer.
 */
#include "ImageFileHelpers.h"
#include "ImageLib.h"
#include "J2KCodec.h"
#include "PakFile.h"

#include <cstdio>

namespace Tesk::ImageLib
{

namespace
{

// The decoder library and its functions, looked up on the first read.
struct J2KFunctions
{
    Platform::J2KGetVersionFunc getVersion;
    Platform::J2KOpenCustomFunc openCustom;
    Platform::J2KOpenFileFunc openFile;
    Platform::J2KCloseFunc close;
    Platform::J2KGetInfoFunc getInfo;
    Platform::J2KGetResolutionDimensionsFunc getResolutionDimensions;
    Platform::J2KDecodeFunc decode;
    Platform::J2KGetLastErrorFunc getLastError;
    Platform::J2KGetErrorStrFunc getErrorStr;
};

void* gJ2KModule = nullptr;
// True only while the pointers in gJ2K belong to the loaded module.
bool gJ2KLookedUp = false;
J2KFunctions gJ2K{};

template <typename Func> bool Lookup(const char* name, Func* out)
{
    *out = reinterpret_cast<Func>(Platform::GetJ2KCodecFunction(gJ2KModule, name));
    return *out != nullptr;
}

// The chain stops at the first missing name, so the version is asked for only when every pointer
// is set. Versions below 0x120000 are refused.
bool LookUpFunctions()
{
    const bool found =
        Lookup("_J2K_getVersion@0", &gJ2K.getVersion) && Lookup("_J2K_OpenCustom@8", &gJ2K.openCustom) &&
        Lookup("_J2K_OpenFile@4", &gJ2K.openFile) && Lookup("_J2K_Close@4", &gJ2K.close) &&
        Lookup("_J2K_GetInfo@16", &gJ2K.getInfo) &&
        Lookup("_J2K_GetResolutionDimensions@16", &gJ2K.getResolutionDimensions) &&
        Lookup("_J2K_Decode@20", &gJ2K.decode) && Lookup("_J2K_getLastError@0", &gJ2K.getLastError) &&
        Lookup("_J2K_getErrorStr@4", &gJ2K.getErrorStr);
    return found && gJ2K.getVersion() > 0x11FFFF;
}

int SeekFile(void* file, int offset)
{
    return PakFileSeek(static_cast<PakFileHandle*>(file), offset, SEEK_SET);
}

int ReadFile(void* buffer, int size, void* file)
{
    return PakFileRead(buffer, 1, size, static_cast<PakFileHandle*>(file));
}

// ReadJPEG2000 closes the file itself on every path, so the codec's close callback must leave it
// open.
void KeepFileOpen(void*) {}

Image* DecodeJ2K(PakFileHandle* file)
{
    // Static, so the table stays valid for as long as the codec may hold its address.
    static const Platform::J2KCallbacks kCallbacks = {SeekFile, ReadFile, KeepFileOpen};
    void* handle = gJ2K.openCustom(&kCallbacks, file);
    if (handle == nullptr)
        return nullptr;
    int width = 0;
    int height = 0;
    int components = 0;
    // The size at resolution level 0 replaces the one from getInfo, and the check and the
    // allocation use that later value.
    if (gJ2K.getInfo(handle, &width, &height, &components) != 0 ||
        gJ2K.getResolutionDimensions(handle, 0, &width, &height) != 0 || !IsAcceptableSize(width, height))
    {
        gJ2K.close(handle);
        return nullptr;
    }
    std::uint32_t* pixels = AllocatePixels(width, height, false);
    // The codec gets the buffer size and a row pitch of width * 4, so rows lie without gaps.
    if (pixels == nullptr || gJ2K.decode(handle, reinterpret_cast<unsigned char*>(pixels), width * height * 4,
                                         "bpp=4,rl=0", width * 4) != 0)
    {
        gJ2K.close(handle);
        delete[] pixels;
        return nullptr;
    }
    gJ2K.close(handle);
    if (gOpaqueJPEG2000)
    {
        // Forces alpha to full and leaves the colour alone: 0x00123456 becomes 0xFF123456.
        const std::size_t count = std::size_t(width) * std::size_t(height);
        for (std::size_t i = 0; i < count; ++i)
            pixels[i] |= 0xFF000000u;
    }
    return NewDecodedImage(width, height, pixels);
}

} // namespace

void* LoadJ2KCodec()
{
    gJ2KModule = Platform::LoadJ2KCodecLibrary("j2k-codec.dll");
    return gJ2KModule;
}

bool FreeJ2KCodec()
{
    if (gJ2KModule == nullptr)
        return false;
    Platform::FreeJ2KCodecLibrary(gJ2KModule);
    gJ2KModule = nullptr;
    // The pointers die with the library, so the next load has to look them up again.
    gJ2KLookedUp = false;
    return true;
}

Image* ReadJPEG2000(const std::string& path)
{
    if (gJ2KModule == nullptr)
        return nullptr;
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    if (!gJ2KLookedUp)
    {
        if (!LookUpFunctions())
        {
            // Unloading clears gJ2KModule, so later reads return at the first test instead of
            // repeating the failed lookup.
            FreeJ2KCodec();
            PakFileClose(file);
            return nullptr;
        }
        gJ2KLookedUp = true;
    }
    Image* image = DecodeJ2K(file);
    PakFileClose(file);
    return image;
}

} // namespace Tesk::ImageLib
