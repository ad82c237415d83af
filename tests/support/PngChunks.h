#pragma once
// A PNG file's chunks, as tests that damage a picture's file reach them.

#include <cstddef>
#include <cstdint>
#include <string>

#include <zlib.h>

namespace TeskTest
{

inline std::uint32_t BigEndianAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

inline void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// The offset of the first chunk of that type; past the chunks when there is none.
inline std::size_t ChunkAt(const std::string& bytes, const char* type)
{
    std::size_t at = 8;
    while (at + 8 <= bytes.size() && bytes.compare(at + 4, 4, type) != 0)
        at += 12 + BigEndianAt(bytes, at);
    return at;
}

// The chunk's sum made again after its data was changed.
inline void Resum(std::string& bytes, std::size_t at)
{
    const std::uint32_t length = BigEndianAt(bytes, at);
    PutBigEndian(bytes, at + 8 + length,
                 static_cast<std::uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4)));
}

} // namespace TeskTest
