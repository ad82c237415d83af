#pragma once

#include <string>

namespace Tesk
{

class DDInterface;
class MemoryImage;

// The text of the last failed Direct3D step; a pending text makes the next present fail.
extern std::string gLastD3DError;
// Trouble with 3D drawing was seen; cleared at each scene start and after a failed present.
extern bool gD3DNotWorking;

// The 3D layer of the display, as the display set-up and the image code use it.
class D3DInterface
{
public:
    virtual ~D3DInterface() = default;

    // Sets the device up on the display's surfaces; false with gLastD3DError set on failure.
    virtual bool Init(DDInterface* display) = 0;
    // Ends the scene, drops every texture and releases the device.
    virtual void Cleanup() = 0;
    // Ends the open scene and clears gLastD3DError.
    virtual void Flush() = 0;
    // Drops the image's texture record, if any.
    virtual void DeleteImageTexture(MemoryImage* image) = 0;
    // Reads a current texture back into the image's freshly allocated mBits; false when the
    // texture is missing, out of date (change count) or cannot be read.
    virtual bool RecoverBits(MemoryImage* image) = 0;
};

} // namespace Tesk
