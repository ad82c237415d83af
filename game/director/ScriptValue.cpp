#include "ScriptValue.h"

#include "ClassicRandom.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

namespace Tesk
{

namespace
{

// Where a number begins: leading white space and a '+' are passed over, as the C library does.
const char* NumberStart(const char* text, const char* end)
{
    while (text != end && (*text == ' ' || (*text >= '\t' && *text <= '\r')))
        ++text;
    if (text != end && *text == '+' && text + 1 != end && text[1] != '-')
        ++text;
    return text;
}

// One character read as a number: a digit gives its value, anything else (or the end) 0.
float DigitValue(char c)
{
    return c >= '0' && c <= '9' ? static_cast<float>(c - '0') : 0.0f;
}

} // namespace

float ParseScriptNumber(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* end = text + std::strlen(text);
    float value = 0;
    if (std::from_chars(NumberStart(text, end), end, value, std::chars_format::general).ec != std::errc())
        return 0;
    return value;
}

int ParseScriptInteger(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* end = text + std::strlen(text);
    long long value = 0;
    if (std::from_chars(NumberStart(text, end), end, value).ec != std::errc())
        return 0;
    // A value outside the int range is held at its limit (one outside 64 bits reads 0).
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

float ParseScriptValue(const char* text)
{
    if (text == nullptr)
        return 0;
    if (std::strncmp(text, "RND", 3) != 0)
        return ParseScriptNumber(text);
    // A bound past the end of the text reads 0, never the bytes after it.
    float low = DigitValue(text[3]);
    float high = text[3] == '\0' ? 0.0f : DigitValue(text[4]);
    if (low == 0)
        low = 0.5f;
    int r = ClassicRand() % 255;
    return static_cast<float>(r) / 255.0f * (high - low) + low;
}

} // namespace Tesk
