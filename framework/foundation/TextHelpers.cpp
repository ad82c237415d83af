/*
 * Formats, converts, compares, escapes and parses narrow and wide text. Templates in the unnamed
 * namespace hold the logic common to both widths, and the public overloads mostly just pick the
 * character type. Narrow functions work byte by byte, so multi-byte characters are not treated as
 * units except in DecodeUtf8Char. Apart from constant tables there is no shared state. Failures
 * show as false, zero, -1 or an empty string, depending on the function.
 */
#include "TextHelpers.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace Tesk
{

namespace
{

constexpr int FORMAT_LOCAL_LIMIT = 160;
// Equal to 160 doubled 13 times, so the doubling in the formatters lands exactly on this limit.
constexpr int FORMAT_MAX_CAPACITY = 1310720;
constexpr int MAX_SUBSTITUTIONS = 1000;

// The cast matters: a negative char other than EOF is outside the range std::tolower accepts.
int LowerByte(char c)
{
    return std::tolower(static_cast<unsigned char>(c));
}

int UpperByte(char c)
{
    return std::toupper(static_cast<unsigned char>(c));
}

// Converts one character to one character, so the length never changes.
template <typename Text, typename Convert> Text ConvertEach(const Text& text, Convert convert)
{
    Text result = text;
    for (auto& c : result)
        c = static_cast<typename Text::value_type>(convert(c));
    return result;
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsSpace(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

template <typename Text> Text Trim(const Text& text)
{
    size_t first = 0;
    while (first < text.size() && IsSpace(text[first]))
        ++first;
    // Stopping at first keeps last from passing it, so text made only of spaces gives an empty
    // result.
    size_t last = text.size();
    while (last > first && IsSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

struct Entity
{
    const char* name;
    char character;
};

// Used in both directions: decoding looks up the name, encoding looks up the character. Names are
// matched case-sensitively.
constexpr Entity ENTITIES[] = {{"lt", '<'},    {"gt", '>'},   {"amp", '&'}, {"quot", '"'},
                               {"apos", '\''}, {"nbsp", ' '}, {"cr", '\n'}};

template <typename Text> bool NameEquals(const Text& text, size_t start, size_t length, const char* name)
{
    if (std::strlen(name) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        if (text[start + i] != static_cast<typename Text::value_type>(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

// An '&' with no ';' after it is copied as it stands. With a ';', everything between them is taken
// as the name, and an unknown name is replaced by a bare '&': "a&foo;b" becomes "a&b".
template <typename Text> Text DecodeEntities(const Text& text)
{
    Text result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        size_t semicolon;
        if (text[i] != '&' || (semicolon = text.find(';', i + 1)) == Text::npos)
        {
            result += text[i++];
            continue;
        }
        typename Text::value_type replacement = '&';
        for (const Entity& entity : ENTITIES)
        {
            if (NameEquals(text, i + 1, semicolon - i - 1, entity.name))
                replacement = static_cast<typename Text::value_type>(entity.character);
        }
        result += replacement;
        i = semicolon + 1;
    }
    return result;
}

template <typename Text> Text EncodeEntities(const Text& text)
{
    Text result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        auto c = text[i];
        const char* name = nullptr;
        // Only a space that follows another space in the input is escaped, so single spaces stay
        // readable: "a  b" becomes "a &nbsp;b".
        if (c == ' ')
            name = (i > 0 && text[i - 1] == ' ') ? "nbsp" : nullptr;
        else
        {
            for (const Entity& entity : ENTITIES)
            {
                if (entity.character != ' ' && c == static_cast<typename Text::value_type>(entity.character))
                    name = entity.name;
            }
        }
        if (name == nullptr)
        {
            result += c;
            continue;
        }
        result += '&';
        for (const char* p = name; *p != 0; ++p)
            result += static_cast<typename Text::value_type>(*p);
        result += ';';
    }
    return result;
}

// Accepts an optional '-' and then decimal or 0x digits; a '+', a space or any other character
// fails and leaves 0 in out.
template <typename Text> bool ParseIntegerText(const Text& text, int* out)
{
    *out = 0;
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-')
    {
        negative = true;
        i = 1;
    }
    // Unsigned arithmetic wraps modulo 2^32 instead of overflowing, so "0xFFFFFFFF" gives -1 and
    // "4294967297" gives 1.
    uint32_t value = 0;
    uint32_t base = 10;
    for (; i < text.size(); ++i)
    {
        auto c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else if (i == 1 && (c == 'x' || c == 'X') && value == 0)
        {
            // The switch is taken only at index 1 while the value is still 0: "0x1F" becomes 1 *
            // 16 + 15 = 31, whereas "5x1" fails.
            base = 16;
            continue;
        }
        else
        {
            *out = 0;
            return false;
        }
        value = value * base + digit;
    }
    *out = static_cast<int>(negative ? 0u - value : value);
    return true;
}

// Reads digits with at most one '.', independent of the locale; exponents are refused. "-2.5"
// builds 2, adds 0.1 * 5 and negates to -2.5. On failure out stays 0.
template <typename Text> bool ParseDoubleText(const Text& text, double* out)
{
    *out = 0;
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-')
    {
        negative = true;
        i = 1;
    }
    double value = 0;
    for (; i < text.size() && text[i] != '.'; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    if (i < text.size())
    {
        double factor = 0.1;
        for (++i; i < text.size(); ++i)
        {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value += factor * (text[i] - '0');
            factor /= 10;
        }
    }
    *out = negative ? -value : value;
    return true;
}

} // namespace

std::string FormatStringV(const char* format, va_list arguments)
{
    char local[FORMAT_LOCAL_LIMIT + 1];
    // Formatting consumes an argument list, so each pass works on its own copy and the caller's
    // list remains usable for the second one.
    va_list copy;
    va_copy(copy, arguments);
    int length = vsnprintf(local, sizeof(local), format, copy);
    va_end(copy);
    if (length < 0)
        return std::string();
    // The local buffer has one place more than the limit, so a text of exactly 160 characters
    // still fits with its terminator.
    if (length <= FORMAT_LOCAL_LIMIT)
        return std::string(local, static_cast<size_t>(length));

    // The first pass gave the full length, so one allocation is enough: 500 characters take 160 to
    // 320 to 640. Text longer than the maximum is cut to it.
    int capacity = FORMAT_LOCAL_LIMIT;
    while (capacity < length && capacity < FORMAT_MAX_CAPACITY)
        capacity *= 2;
    std::vector<char> heap(static_cast<size_t>(capacity) + 1);
    va_copy(copy, arguments);
    int again = vsnprintf(heap.data(), heap.size(), format, copy);
    va_end(copy);
    if (again < 0)
        return std::string();
    return std::string(heap.data(), static_cast<size_t>(again < capacity ? again : capacity));
}

std::string FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string result = FormatStringV(format, arguments);
    va_end(arguments);
    return result;
}

std::wstring FormatStringV(const wchar_t* format, va_list arguments)
{
    // The wide formatter gives -1 both for a text that does not fit and for an error; a text that
    // filled the buffer up to its last place is the former.
    std::vector<wchar_t> buffer;
    // No needed length is known here, unlike in the narrow version, so the text is formatted again
    // at each doubled size.
    for (int capacity = FORMAT_LOCAL_LIMIT;; capacity *= 2)
    {
        // Filling with zeros on every try lets wcsnlen below measure what this try wrote, not
        // leftovers.
        buffer.assign(static_cast<size_t>(capacity) + 1, L'\0');
        va_list copy;
        va_copy(copy, arguments);
        int length = vswprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (length >= 0)
            return std::wstring(buffer.data(), static_cast<size_t>(length));
        size_t written = wcsnlen(buffer.data(), buffer.size());
        if (written + 1 < buffer.size())
            return std::wstring();
        // At the largest size the text is returned cut off instead of growing further.
        if (capacity >= FORMAT_MAX_CAPACITY)
            return std::wstring(buffer.data(), static_cast<size_t>(capacity));
    }
}

std::wstring FormatString(const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::wstring result = FormatStringV(format, arguments);
    va_end(arguments);
    return result;
}

// Digits are put in front from the lowest up, with a comma before every further group of three:
// 1234567 gives "1,234,567". Negative values give an empty string.
std::string FormatThousands(int value)
{
    if (value < 0)
        return std::string();
    if (value == 0)
        return "0";
    std::string digits;
    int count = 0;
    // Zero would not enter this loop, which is why it is handled above.
    while (value > 0)
    {
        if (count > 0 && count % 3 == 0)
            digits.insert(digits.begin(), ',');
        digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
        value /= 10;
        ++count;
    }
    return digits;
}

// Each byte becomes one wide character of the same value; UTF-8 is not decoded, so a two-byte
// sequence gives two characters. The unsigned cast stops bytes from 0x80 up turning negative.
std::wstring WidenString(const std::string& text)
{
    std::wstring result(text.size(), L'\0');
    for (size_t i = 0; i < text.size(); ++i)
        result[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return result;
}

std::wstring ToWideString(const std::string& text)
{
    return WidenString(text);
}

std::string NarrowString(const std::wstring& text)
{
    // The classic default locale's conversion: values up to 0xFF map to themselves, anything
    // higher cannot be converted and fails the whole text.
    std::string result(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
    {
        // The empty result is the same as for empty input, so callers cannot tell a failed
        // conversion from it.
        if (static_cast<uint32_t>(text[i]) > 0xFF)
            return std::string();
        result[i] = static_cast<char>(text[i]);
    }
    return result;
}

std::string FromWideString(const std::wstring& text)
{
    return NarrowString(text);
}

std::string ToStdString(const std::string& text)
{
    return text;
}

std::string FromStdString(const std::string& text)
{
    return text;
}

std::string StringToUpper(const std::string& text)
{
    return ConvertEach(text, UpperByte);
}

std::wstring StringToUpper(const std::wstring& text)
{
    return ConvertEach(text, [](wchar_t c) { return std::towupper(static_cast<wint_t>(c)); });
}

std::string StringToLower(const std::string& text)
{
    return ConvertEach(text, LowerByte);
}

// Lowers characters below 0x80 only and leaves the rest alone, unlike the wide LowerCase, which
// asks towlower about every character.
std::wstring StringToLower(const std::wstring& text)
{
    return ConvertEach(text, [](wchar_t c) {
        return static_cast<uint32_t>(c) < 0x80 ? static_cast<wchar_t>(std::tolower(static_cast<int>(c))) : c;
    });
}

std::string UpperCase(const std::string& text)
{
    return ConvertEach(text, UpperByte);
}

std::wstring UpperCase(const std::wstring& text)
{
    return ConvertEach(text, [](wchar_t c) { return std::towupper(static_cast<wint_t>(c)); });
}

std::string LowerCase(const std::string& text)
{
    return ConvertEach(text, LowerByte);
}

std::wstring LowerCase(const std::wstring& text)
{
    return ConvertEach(text, [](wchar_t c) { return std::towlower(static_cast<wint_t>(c)); });
}

std::string TrimString(const std::string& text)
{
    return Trim(text);
}

std::wstring TrimString(const std::wstring& text)
{
    return Trim(text);
}

// Returns the offset of the first match, or -1. Empty text gives -1 even for an empty pattern; in
// other text an empty pattern matches at 0.
int FindNoCase(const char* text, const char* pattern)
{
    for (int start = 0; text[start] != 0; ++start)
    {
        int i = 0;
        while (pattern[i] != 0 && text[start + i] != 0 && LowerByte(text[start + i]) == LowerByte(pattern[i]))
            ++i;
        if (pattern[i] == 0)
            return start;
    }
    return -1;
}

// Compares at most count characters. A prefix that ends first matches, while text that ends first
// does not: "ab" against "abc" is false with count 3 and true with count 2.
bool StartsWithNoCase(const char* text, const char* prefix, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (text[i] == 0)
            return prefix[i] == 0;
        if (prefix[i] == 0)
            return true;
        if (LowerByte(text[i]) != LowerByte(prefix[i]))
            return false;
    }
    return true;
}

// When the common part is equal the shorter string sorts first. Strings that differ only in case
// are equivalent, so as keys of an ordered container they would collide.
bool StringLessNoCase(const std::string& a, const std::string& b)
{
    size_t length = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < length; ++i)
    {
        int difference = LowerByte(a[i]) - LowerByte(b[i]);
        if (difference != 0)
            return difference < 0;
    }
    return a.size() < b.size();
}

// Returns the number of bytes consumed and moves the cursor by it. A return of 0 means no input or
// a bad sequence and leaves both cursor and out untouched, so the caller must step on itself. E2
// 82 AC starts with 2, then gives 0x82 and finally 0x20AC.
int DecodeUtf8Char(const char** cursor, int bytesLeft, wchar_t* out)
{
    if (bytesLeft <= 0)
        return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(*cursor);
    unsigned lead = bytes[0];
    if (lead < 0x80)
    {
        *out = static_cast<wchar_t>(lead);
        *cursor += 1;
        return 1;
    }
    int continuation;
    uint32_t value;
    // A continuation byte cannot start a character.
    if ((lead & 0xC0) == 0x80)
        return 0;
    if ((lead & 0xE0) == 0xC0)
    {
        continuation = 1;
        value = lead & 0x1F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        continuation = 2;
        value = lead & 0x0F;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        continuation = 3;
        value = lead & 0x07;
    }
    else if ((lead & 0xFC) == 0xF8)
    {
        continuation = 4;
        value = lead & 0x03;
    }
    else
    {
        return 0;
    }
    // Checked before the loop so that a sequence cut off by the end of the input is not read past
    // it.
    if (continuation + 1 > bytesLeft)
        return 0;
    for (int i = 1; i <= continuation; ++i)
    {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    // The value bits of the lead byte are all zero. If the top bits of the next byte are zero too,
    // a shorter form existed, and such overlong forms are refused: E0 80 80 would be a three-byte
    // zero.
    bool leadEmpty = (lead & (0x3F >> continuation)) == 0;
    if (continuation == 1 && lead <= 0xC1)
        return 0;
    if (continuation == 2 && leadEmpty && (bytes[1] & 0x20) == 0)
        return 0;
    if (continuation == 3 && leadEmpty && (bytes[1] & 0x30) == 0)
        return 0;
    if (continuation == 4 && leadEmpty && (bytes[1] & 0x38) == 0)
        return 0;
    // Surrogate halves and these two noncharacters fail. A value above 0xFFFF succeeds but is
    // delivered as the replacement character 0xFFFD, with its whole sequence consumed.
    if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
        return 0;
    *out = static_cast<wchar_t>(value > 0xFFFF ? 0xFFFD : value);
    *cursor += continuation + 1;
    return continuation + 1;
}

// Escapes just the characters listed below; others such as '=', '/', '#' and bytes from 0x80 up
// pass unchanged. A space becomes '+', so a real '+' has to become "%2B" to stay distinct.
std::string UrlEncode(const std::string& text)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (char c : text)
    {
        if (c == ' ')
            result += '+';
        else if (c == '\t' || c == '\n' || c == '\r' || c == '%' || c == '&' || c == '+' || c == '?')
        {
            result += '%';
            result += HEX[(static_cast<unsigned char>(c) >> 4) & 0xF];
            result += HEX[static_cast<unsigned char>(c) & 0xF];
        }
        else
            result += c;
    }
    return result;
}

std::string DecodeXmlEntities(const std::string& text)
{
    return DecodeEntities(text);
}

std::wstring DecodeXmlEntities(const std::wstring& text)
{
    return DecodeEntities(text);
}

std::string EncodeXmlEntities(const std::string& text)
{
    return EncodeEntities(text);
}

std::wstring EncodeXmlEntities(const std::wstring& text)
{
    return EncodeEntities(text);
}

// Unknown names are replaced by nothing, and a '%' without a partner stays.
std::string SubstituteVariables(const std::string& text, const std::map<std::string, std::string>& variables)
{
    std::string result = text;
    // Each round searches from the start again, so inserted values are expanded too: with a =
    // "%b%" and b = "x", "%a%" ends as "x". The limit stops a variable that contains itself from
    // looping forever.
    for (int done = 0; done < MAX_SUBSTITUTIONS; ++done)
    {
        size_t open = result.find('%');
        if (open == std::string::npos)
            break;
        size_t close = result.find('%', open + 1);
        if (close == std::string::npos)
            break;
        auto found = variables.find(result.substr(open + 1, close - open - 1));
        result.replace(open, close - open + 1, found == variables.end() ? std::string() : found->second);
    }
    return result;
}

bool ParseInteger(const std::string& text, int* out)
{
    return ParseIntegerText(text, out);
}

bool ParseInteger(const std::wstring& text, int* out)
{
    return ParseIntegerText(text, out);
}

bool ParseDouble(const std::string& text, double* out)
{
    return ParseDoubleText(text, out);
}

bool ParseDouble(const std::wstring& text, double* out)
{
    return ParseDoubleText(text, out);
}

// Takes plain digits in either case with no sign or prefix, so "0x1F" fails at the 'x'. Empty text
// succeeds with 0.
bool ParseHex(int* out, const std::string& text)
{
    *out = 0;
    uint32_t value = 0;
    size_t length = text.size();
    for (size_t i = 0; i < length; ++i)
    {
        char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            return false;
        // Each digit is shifted to its place counted from the right: "1F" is (1 << 4) + 15 = 31.
        // The remainder keeps the shift below 32, since a larger one is undefined; in longer texts
        // the places start over.
        value += digit << ((4 * (length - 1 - i)) % 32);
        *out = static_cast<int>(value);
    }
    return true;
}

} // namespace Tesk
