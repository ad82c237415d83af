/*
 * Builds the text in a single pass from left to right, so inserted numbers are not scanned again.
 */
#include "CountFormat.h"

namespace Tesk
{

std::string FormatCounts(const std::string& format, std::initializer_list<int> values)
{
    std::string out;
    out.reserve(format.size() + 16);
    const int* next = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i)
    {
        const char c = format[i];
        // A '%' at the very end is paired with '\0' and so copied as it stands.
        const char following = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c == '%' && following == '%')
        {
            out += '%';
            // Steps over the pair's second character: "%%d" gives "%d" and takes no value.
            ++i;
        }
        else if (c == '%' && following == 'd' && next != values.end())
        {
            out += std::to_string(*next++);
            ++i;
        }
        else
            out += c;
    }
    return out;
}

} // namespace Tesk
