#include "TextureStats.h"
#include "TweakableValues.h"

#include "MemoryImage.h"

namespace Tesk
{

namespace
{

TweakableReloader gTweakableReloader = nullptr;
TextureStatsReader gTextureStatsReader = nullptr;

} // namespace

void SetTweakableReloader(TweakableReloader reader)
{
    gTweakableReloader = reader;
}

bool ReloadTweakables(bool* ran)
{
    *ran = gTweakableReloader != nullptr;
    return *ran && gTweakableReloader();
}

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
