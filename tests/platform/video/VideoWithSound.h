#pragma once

#include <cstdint>
#include <vector>

namespace VideoTest
{

// The clip with an Ogg Vorbis stream of silence multiplexed in.
std::vector<std::uint8_t> WithVorbisStream(const std::vector<std::uint8_t>& clip);

} // namespace VideoTest
