#pragma once
// A display set up in 3D whose device records every call (RecordingDevice.h), with a settings
// folder of its own.

#include "D3DInterface.h"
#include "DDImage.h"
#include "DeviceTestKit.h"
#include "DisplayFixture.h"
#include "MemoryImage.h"
#include "RecordingDevice.h"
#include "TextureData.h"

#include <memory>
#include <string>

namespace DisplayTest
{

class D3DFixture : public DisplayFixture
{
protected:
    void SetUp() override
    {
        gBreakAdditive = false;
        gAfterScene = nullptr;
        display->mIs3D = true;
        d3d = display->mD3DInterface;
        d3d->mDirect3DSource = &RecordingSource;
        ASSERT_EQ(display->Init(window, true), Tesk::RESULT_OK) << display->mErrorString;
        device = gRecordingDevice;
    }
    // A memory image of the application with the given pixels.
    std::unique_ptr<Tesk::MemoryImage> Picture(int width, int height,
                                               const std::vector<std::uint32_t>& pixels)
    {
        auto image = std::make_unique<Tesk::MemoryImage>(&app);
        image->SetBits(pixels.data(), width, height, true);
        return image;
    }

    std::uint32_t Shown(int x, int y) const { return SurfacePixel(display->mDrawSurface, x, y); }

    static Tesk::TextureData* Data(Tesk::MemoryImage* image)
    {
        return static_cast<Tesk::TextureData*>(image->mTextureData);
    }

    Tesk::D3DInterface* d3d = nullptr;
    RecordingDevice* device = nullptr;
};

} // namespace DisplayTest
