#include "FramePicture.h"

#include "ImageLib.h"

namespace PlayThrough
{

bool WriteFramePicture(const Platform::HeadlessWindowSystem::Frame& frame, const std::string& path)
{
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    // The writer takes its pixels; presented frames are 0x00RRGGBB, written opaque.
    auto* bits = new std::uint32_t[frame.pixels.size()];
    for (std::size_t i = 0; i < frame.pixels.size(); ++i)
        bits[i] = frame.pixels[i] | 0xFF000000u;
    Tesk::ImageLib::Image image(frame.width, frame.height, bits);
    return Tesk::ImageLib::WritePNG(path, &image);
}

} // namespace PlayThrough
