/*
 * Turns demo names into paths and reads a number from the start of a text. PlaceDemoName keeps an
 * absolute name as it is and puts the folder, looked up anew at each call, before the others.
 */
#include "DemoNames.h"

#include <cctype>
#include <climits>

#include "Paths.h"

namespace Tesk
{

bool IsAbsoluteDemoName(const std::string& name)
{
    if (!name.empty() && name[0] == '/')
        return true;
    // The size tests come first so that short names are not indexed past their end.
    return name.size() >= 2 && (name[1] == ':' || (name.size() >= 3 && name[2] == '\\'));
}

std::string DemoFolder()
{
    std::string folder = GetAppDataFolder();
    if (folder.empty())
        folder = GetWorkingDirectory();
    return AppendTrailingSlash(folder, false);
}

std::string PlaceDemoName(const std::string& name)
{
    return IsAbsoluteDemoName(name) ? name : DemoFolder() + name;
}

int LeadingNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
    {
        value = value * 10 + (text[i++] - '0');
        // Clamping after each digit keeps the next multiplication within long long, however many
        // digits follow.
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace Tesk
