/*
 * Collects a file opened through the pak layer into a string, in chunks of up to 4096 bytes, until
 * a read yields nothing or maxBytes is reached, and closes the handle before returning.
 */
#include "XmlText.h"

#include "PakFile.h"

namespace Tesk
{

bool ReadPakText(const std::string& path, int maxBytes, std::string& text)
{
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    text.clear();
    char chunk[4096];
    int got;
    while (text.size() < static_cast<std::size_t>(maxBytes) &&
           (got = PakFileRead(chunk, 1, sizeof(chunk), file)) > 0)
        text.append(chunk, static_cast<std::size_t>(got));
    const bool whole = PakFileAtEnd(file) != 0 || text.size() < static_cast<std::size_t>(maxBytes);
    PakFileClose(file);
    return whole;
}

} // namespace Tesk
