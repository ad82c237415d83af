#pragma once
// Numbers appended to a file's bytes low byte first, as the formats written here (profiles,
// wave files) store them on every machine.

#include <cstdint>
#include <string>

namespace Tesk
{

inline void AppendLE16(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

inline void AppendLE32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace Tesk
