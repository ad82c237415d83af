#pragma once
// Colour codes inside text lines: the byte 255 followed by red, green and blue bytes. A line that
// ends inside a code ends there.

#include <string>

#include "Color.h"

namespace Tesk
{

constexpr unsigned char kColorCodeMark = 255;
constexpr size_t kColorCodeSize = 4;

// True when a whole code starts at index i.
inline bool ColorCodeAt(const std::string& line, size_t i)
{
    return static_cast<unsigned char>(line[i]) == kColorCodeMark && i + kColorCodeSize <= line.size();
}

inline bool TruncatedCodeAt(const std::string& line, size_t i)
{
    return static_cast<unsigned char>(line[i]) == kColorCodeMark && i + kColorCodeSize > line.size();
}

inline Color ColorCodeValue(const std::string& line, size_t i)
{
    return Color(static_cast<unsigned char>(line[i + 1]), static_cast<unsigned char>(line[i + 2]),
                 static_cast<unsigned char>(line[i + 3]));
}

// The line without its codes.
std::string StripColorCodes(const std::string& line);

// A code that sets the colour.
std::string MakeColorCode(const Color& color);

} // namespace Tesk
