/*
 * Converts text between Windows-1252 and UTF-8 by way of Unicode code points. The two code pages
 * differ from Latin-1 only in 0x80 to 0x9F, so one 32-entry table serves both directions: indexed
 * by byte one way, searched by code point the other.
 */
#include "Cp1252.h"

namespace Platform
{

namespace
{

// Codes 0x80..0x9F; the rest of the range is Latin-1.
constexpr uint16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// Only one, two or three bytes are produced, enough for code points up to 0xFFFF. For example 0xE9
// becomes C3 A9, and 0x20AC becomes E2 82 AC.
void AppendUtf8(uint32_t c, std::string& out)
{
    if (c < 0x80)
        out.push_back(static_cast<char>(c));
    else if (c < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

uint32_t Cp1252ToUnicode(unsigned char ch)
{
    return ch >= 0x80 && ch < 0xA0 ? kCp1252High[ch - 0x80] : ch;
}

int UnicodeToCp1252(uint32_t codePoint)
{
    // 0x80 to 0x9F is left out here because those code points go through the table: 0x81 is found
    // there, while 0x80 is not and gives -1.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    // The index found is the offset from 0x80: 0x2122 stands at index 25, so it gives 0x99.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == codePoint)
            return 0x80 + i;
    return -1;
}

std::string Cp1252ToUtf8(const std::string& text)
{
    std::string out;
    // The cast matters where char is signed: a byte above 0x7F would otherwise become a huge code
    // point.
    for (char ch : text)
        AppendUtf8(Cp1252ToUnicode(static_cast<unsigned char>(ch)), out);
    return out;
}

std::string Utf8ToCp1252(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size())
    {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        // A stray continuation byte or a sequence cut off by the end of the text costs one byte,
        // and decoding resumes at the next.
        if (length == 0 || i + length > text.size())
        {
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: for three bytes the mask is 0x7F >> 3 = 0x0F, so E2
        // gives 2.
        uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k)
        {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid)
        {
            // Only the lead byte is skipped, so in C3 41 the letter A still comes through.
            ++i;
            continue;
        }
        i += length;
        int byte = UnicodeToCp1252(c);
        if (byte >= 0)
            out.push_back(static_cast<char>(byte));
    }
    return out;
}

} // namespace Platform
