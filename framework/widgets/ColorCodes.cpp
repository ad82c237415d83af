/*
 * Removes colour codes from text and builds them from a colour.
 */
#include "ColorCodes.h"

namespace Tesk
{

std::string StripColorCodes(const std::string& line)
{
    std::string plain;
    plain.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (TruncatedCodeAt(line, i))
            break;
        // The loop's own ++i adds the fourth byte: a code at index 5 moves i to 8 and reading
        // resumes at 9.
        if (ColorCodeAt(line, i))
            i += kColorCodeSize - 1;
        else
            plain += line[i];
    }
    return plain;
}

std::string MakeColorCode(const Color& color)
{
    std::string code(1, static_cast<char>(kColorCodeMark));
    code += static_cast<char>(color.mRed);
    code += static_cast<char>(color.mGreen);
    code += static_cast<char>(color.mBlue);
    return code;
}

} // namespace Tesk
