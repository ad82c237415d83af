/*
 * Turns a script's name into a parsed XML document in two stages: the file is read whole through
 * the pak layer under a size limit, then parsed under a nesting limit. The caller's refusal string
 * is written only for a file that is there but cannot be used, so a false result that leaves it
 * untouched means the file is missing.
 */
#include "ScriptFile.h"

#include "PakFile.h"
#include "XmlDepth.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>

namespace Tesk
{

ScriptFileRead ReadScriptFile(const std::string& path, std::string& text)
{
    PakFileHandle* file = PakFileOpen(path.c_str(), "rb");
    if (file == nullptr)
        return ScriptFileRead::Missing;
    // Cleared only once the open has succeeded, so Missing leaves the caller's text as it was.
    text.clear();
    char buffer[64 << 10];
    ScriptFileRead result = ScriptFileRead::Read;
    for (;;)
    {
        int got = PakFileRead(buffer, 1, static_cast<int>(sizeof buffer), file);
        if (got <= 0)
            break;
        // Tested before the append, so text never grows past the limit; a file of exactly 16777216
        // bytes still gives Read. After TooLong, text holds just the leading chunks.
        if (text.size() + static_cast<std::size_t>(got) > kMaxScriptFileBytes)
        {
            result = ScriptFileRead::TooLong;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    PakFileClose(file);
    return result;
}

bool ParseScriptDocument(const std::string& text, TiXmlDocument& document, std::string* refusal)
{
    if (ParseBoundedXml(text, document, TIXML_ENCODING_UNKNOWN))
        return true;
    if (refusal != nullptr)
    {
        // A failure for which the parser reports no error of its own is put down to the depth
        // limit.
        if (!document.Error())
            *refusal = "nested deeper than " + std::to_string(kMaxXmlDepth) + " elements";
        else
            *refusal = std::string("not well-formed (") + document.ErrorDesc() + ", line " +
                       std::to_string(document.ErrorRow()) + ")";
    }
    return false;
}

bool LoadScriptDocument(const std::string& name, TiXmlDocument& document, std::string* refusal)
{
    std::string text;
    switch (ReadScriptFile("Data/Scripts/" + name + ".xml", text))
    {
    case ScriptFileRead::Missing:
        return false;
    case ScriptFileRead::TooLong:
        if (refusal != nullptr)
            *refusal = "longer than " + std::to_string(kMaxScriptFileBytes) + " bytes";
        return false;
    case ScriptFileRead::Read:
        break;
    }
    return ParseScriptDocument(text, document, refusal);
}

} // namespace Tesk
