#pragma once

namespace Tesk
{

class MemoryImage;

// The 3D layer of the display, as the image code uses it.
class D3DInterface
{
public:
    virtual ~D3DInterface() = default;

    // Reads a current texture back into the image's freshly allocated mBits; false when the
    // texture is missing, out of date (change count) or cannot be read.
    virtual bool RecoverBits(MemoryImage* image) = 0;
};

} // namespace Tesk
