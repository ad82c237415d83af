#pragma once
// What a picture's texture takes in the 3D back end, for the image dump and the video statistics:
// its memory size and its pixel-format id (1 A8R8G8B8, 2 A4R4G4B4, 4 R5G6B5, 8 Palette8). The 3D
// back end installs the reader; without one no picture counts a texture.
//
//   SetTextureStatsReader(reader)   installs the reader (null: none)
//   ReadTextureStats(image, &out)   false when the picture has no texture data or nothing can tell

#include <cstdint>

namespace Tesk
{

class MemoryImage;

struct TextureStats
{
    int64_t mBytes = 0;
    int mPixelFormat = 0;
};

using TextureStatsReader = bool (*)(MemoryImage* image, TextureStats* out);

void SetTextureStatsReader(TextureStatsReader reader);
bool ReadTextureStats(MemoryImage* image, TextureStats* out);

} // namespace Tesk
