#include "ScriptFile.h"

#include "PakFile.h"
#include "XmlDepth.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>

namespace Tesk
{

bool ReadScriptFile(const std::string& path, std::string& text)
{
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    text.clear();
    char buffer[64 << 10];
    bool fits = true;
    for (;;)
    {
        int got = PakFileRead(buffer, 1, static_cast<int>(sizeof buffer), file);
        if (got <= 0)
            break;
        if (text.size() + static_cast<std::size_t>(got) > kMaxScriptFileBytes)
        {
            fits = false;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    PakFileClose(file);
    return fits;
}

bool ParseScriptDocument(const std::string& text, TiXmlDocument& document)
{
    return ParseBoundedXml(text, document, TIXML_ENCODING_UNKNOWN);
}

bool LoadScriptDocument(const std::string& name, TiXmlDocument& document)
{
    std::string text;
    return ReadScriptFile("Data/Scripts/" + name + ".xml", text) && ParseScriptDocument(text, document);
}

} // namespace Tesk
