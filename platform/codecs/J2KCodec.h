#pragma once
// Stand-in for the JPEG 2000 decoder library that the image readers load at run time, decoding with
// OpenJPEG. The library is "loaded" by name and its functions looked up by their decorated names:
//   "_J2K_getVersion@0"                 int ()                                  0x200000 (above 0x11FFFF)
//   "_J2K_OpenCustom@8"                 void* (const J2KCallbacks*, void* file)  decoder handle, null on
//   failure
//   "_J2K_OpenFile@4"                   void* (const char* path)                 decoder handle, null on
//   failure
//   "_J2K_Close@4"                      void (void* handle)
//   "_J2K_GetInfo@16"                   int (void* handle, int* width, int* height, int* components)
//   "_J2K_GetResolutionDimensions@16"   int (void* handle, int level, int* width, int* height)
//   "_J2K_Decode@20"                    int (void* handle, unsigned char* buffer, int size,
//                                            const char* options, int pitch)
//   "_J2K_getLastError@0"               int ()
//   "_J2K_getErrorStr@4"                const char* (int error)
// Results of the int functions: 0 success, else an error number. Decode options: "bpp=4" (32-bit
// pixels, bytes B, G, R, A in memory; grey is spread over B, G, R; alpha 255 without an alpha
// component) and "rl=0" (full resolution), separated by ','; other options are refused.
// Images wider or taller than 16384 pixels, or cut into more than 16384 tiles, are refused at open.
// The handle reads the whole stream at open: seek(file, 0), then read until it gives 0; close(file)
// is called before the open returns.

namespace Platform
{

struct J2KCallbacks
{
    int (*seek)(void* file, int offset);
    int (*read)(void* buffer, int size, void* file);
    void (*close)(void* file);
};

using J2KGetVersionFunc = int (*)();
using J2KOpenCustomFunc = void* (*)(const J2KCallbacks* callbacks, void* file);
using J2KOpenFileFunc = void* (*)(const char* path);
using J2KCloseFunc = void (*)(void* handle);
using J2KGetInfoFunc = int (*)(void* handle, int* width, int* height, int* components);
using J2KGetResolutionDimensionsFunc = int (*)(void* handle, int level, int* width, int* height);
using J2KDecodeFunc = int (*)(void* handle, unsigned char* buffer, int size, const char* options, int pitch);
using J2KGetLastErrorFunc = int (*)();
using J2KGetErrorStrFunc = const char* (*)(int error);

// A module handle for "j2k-codec.dll"; null for any other name.
void* LoadJ2KCodecLibrary(const char* name);
// False when handle is not one LoadJ2KCodecLibrary gave.
bool FreeJ2KCodecLibrary(void* handle);
// The function of that decorated name, or null.
void* GetJ2KCodecFunction(void* handle, const char* decoratedName);

} // namespace Platform
