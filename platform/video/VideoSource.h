#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{

// The bytes of one video file, read from the start again when a clip loops.
class VideoSource
{
public:
    virtual ~VideoSource() = default;
    // Up to size bytes; 0 at the end.
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t size) = 0;
    virtual bool Rewind() = 0;

    // Null when the file cannot be opened for reading.
    static std::unique_ptr<VideoSource> FromFile(const std::string& path);
    static std::unique_ptr<VideoSource> FromBytes(std::vector<std::uint8_t> bytes);
};

} // namespace Platform
