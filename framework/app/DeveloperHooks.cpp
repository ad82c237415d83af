/*
 * Forwards texture statistics queries to one installed reader, answering false while none is set
 * or the image has no texture data.
 */
#include "TextureStats.h"

#include "MemoryImage.h"

namespace Tesk
{

namespace
{

TextureStatsReader gTextureStatsReader = nullptr;

} // namespace

void SetTextureStatsReader(TextureStatsReader reader)
{
    gTextureStatsReader = reader;
}

bool ReadTextureStats(MemoryImage* image, TextureStats* out)
{
    return image->mTextureData != nullptr && gTextureStatsReader != nullptr &&
           gTextureStatsReader(image, out);
}

} // namespace Tesk
