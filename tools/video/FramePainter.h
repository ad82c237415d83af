#pragma once

#include "VideoDescription.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VideoTool
{

int FrameCount(const VideoDescription& description);

// Draws a description's frames as RGB bytes. The background and the still shapes under the first
// moving one look the same in every frame: they are drawn once and copied.
class FramePainter
{
public:
    explicit FramePainter(const VideoDescription& description);

    // Frame k, valid until the next call.
    const std::vector<std::uint8_t>& Frame(int frame);

private:
    void DrawShape(const Shape& shape, float t, std::vector<std::uint8_t>& rgb) const;

    const VideoDescription& mDescription;
    std::size_t mFirstMoving = 0;
    std::vector<std::uint8_t> mStill;
    std::vector<std::uint8_t> mFrame;
};

} // namespace VideoTool
