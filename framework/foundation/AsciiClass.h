#pragma once
// Classes of ASCII characters, whatever the locale: the formats read with them are ASCII, and a
// byte from 128 up is in none of them.

namespace Tesk
{

inline bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool IsAsciiHexDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace Tesk
