/*
 * Parses a record's location text and the string, int and double literals that can replace a
 * compiled value. The functions work separately and report bad input by returning false. Numbers
 * must run right up to a closing bracket, so "1+2)" is refused instead of being read as 1.
 * ParseModValInt also accepts names listed in gModValConstants.
 */
#include "AsciiClass.h"
#include "ModVal.h"

#include <charconv>
#include <cstdint>

namespace Tesk
{

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool SplitModValLocation(std::string& text, int* counter, int* line)
{
    int last = static_cast<int>(text.size()) - 1;
    if (last < 1)
        return false;
    bool commaSeen = false;
    int i = last;
    for (; i >= 1; --i)
    {
        char c = text[i];
        if (IsDigit(c))
            continue;
        if (c == ',' && !commaSeen)
        {
            commaSeen = true;
            continue;
        }
        break;
    }
    // Either there were no digits at the end, or fewer than two characters would be left for the
    // path.
    if (i == last || i == 0)
        return false;
    const char* tail = text.data() + i + 1;
    const char* end = text.data() + text.size();
    int first = 0;
    int second = 0;
    auto [afterFirst, firstError] = std::from_chars(tail, end, first);
    if (firstError != std::errc() || afterFirst == end || *afterFirst != ',')
        return false;
    auto [afterSecond, secondError] = std::from_chars(afterFirst + 1, end, second);
    (void)afterSecond;
    // Also catches a missing line number and one too large for an int.
    if (secondError != std::errc())
        return false;
    if (counter)
        *counter = first;
    if (line)
        *line = second;
    text.resize(i + 1);
    return true;
}

bool ParseModValString(const char* text, std::string* value)
{
    if (text[0] != '"')
        return false;
    std::string result;
    const char* at = text + 1;
    for (;; ++at)
    {
        char c = *at;
        if (c == 0)
            return false;
        if (c == '"')
            break;
        if (c != '\\')
        {
            result += c;
            continue;
        }
        // A backslash at the very end brings the terminating zero here, which the default case
        // refuses before the loop can step past it.
        ++at;
        switch (*at)
        {
        case '"':
            result += '"';
            break;
        case '\\':
            result += '\\';
            break;
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        default:
            return false;
        }
    }
    // White space after the closing quote is allowed; nothing after it is required.
    *value = result;
    return true;
}

bool ParseModValInt(const char* text, int* value)
{
    *value = 0;
    if (IsAsciiLetter(text[0]) || text[0] == '_')
    {
        size_t length = 0;
        while (IsAsciiLetter(text[length]) || IsDigit(text[length]) || text[length] == '_')
            ++length;
        // An unknown name falls through to the number loop, which stops at its first letter and
        // returns false.
        auto found = gModValConstants.find(std::string(text, length));
        if (found != gModValConstants.end())
        {
            *value = found->second;
            return true;
        }
    }
    size_t i = 0;
    bool negative = text[0] == '-';
    if (negative)
        i = 1;
    bool hex = false;
    // Unsigned so that an overlong literal wraps instead of overflowing.
    uint32_t accumulated = 0;
    for (;; ++i)
    {
        // In "0x1F)" the "x" at index 1 after a zero switches to base 16, and the digits then give
        // 1 and 31. In "-0x1F)" it stands at index 2, so negative hexadecimal is refused.
        char c = text[i];
        if (!hex && IsDigit(c))
            accumulated = accumulated * 10 + static_cast<uint32_t>(c - '0');
        else if (hex && HexDigit(c) >= 0)
            accumulated = accumulated * 16 + static_cast<uint32_t>(HexDigit(c));
        else if ((c == 'x' || c == 'X') && i == 1 && accumulated == 0 && !hex)
            hex = true;
        else
            break;
    }
    if (text[i] != ')')
        return false;
    *value = static_cast<int>(negative ? 0u - accumulated : accumulated);
    return true;
}

bool ParseModValDouble(double* value, const char* text)
{
    *value = 0.0;
    size_t i = 0;
    bool negative = text[0] == '-';
    if (negative)
        i = 1;
    double result = 0.0;
    for (; IsDigit(text[i]); ++i)
        result = result * 10.0 + (text[i] - '0');
    if (text[i] == '.')
    {
        // For "1.25f)" the digits add 2 * 0.1 and 5 * 0.01 to 1.
        double weight = 0.1;
        for (++i; IsDigit(text[i]); ++i)
        {
            result += (text[i] - '0') * weight;
            weight /= 10.0;
        }
    }
    if (text[i] == 'f')
        ++i;
    // Exponents are not read: "1e5)" stops at the "e" and fails, leaving the value at 0.
    if (text[i] != ')')
        return false;
    *value = negative ? -result : result;
    return true;
}

} // namespace Tesk
