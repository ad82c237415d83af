/*
 * Finds the web address in the text of a link file: the first line starting with "URL=" decides,
 * and an address that fails the check gives an empty string.
 */
#include "MoreLink.h"

#include "SceneText.h"

#include <string_view>

namespace Tesk
{

namespace
{

bool IsPlainAddress(std::string_view address)
{
    if (!SceneText::StartsWithNoCase(address, "http://") && !SceneText::StartsWithNoCase(address, "https://"))
        return false;
    for (char ch : address)
        if (static_cast<unsigned char>(ch) <= ' ' || ch == 0x7F)
            return false;
    return true;
}

} // namespace

std::string ReadLinkAddress(const char* data, std::size_t length)
{
    std::string_view text(data, length);
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break leaves nothing to read, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!SceneText::StartsWithNoCase(line, "URL="))
            continue;
        line.remove_prefix(4);
        return IsPlainAddress(line) ? std::string(line) : std::string();
    }
    return std::string();
}

} // namespace Tesk
