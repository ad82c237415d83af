#include "ScriptFile.h"

#include "PakFile.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>

namespace Tesk
{

namespace
{

// The element depth as the XML reader will meet it: opening tags (quoted attribute values
// skipped) count one level, closing tags and "/>" end one; comments, declarations and CDATA
// sections count nothing.
bool NestingWithin(const std::string& text, int limit)
{
    auto skipPast = [&text](std::size_t from, const char* end) {
        std::size_t at = text.find(end, from);
        return at == std::string::npos ? text.size() : at + std::char_traits<char>::length(end);
    };
    int depth = 0;
    std::size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos)
    {
        if (text.compare(i, 4, "<!--") == 0)
            i = skipPast(i + 4, "-->");
        else if (text.compare(i, 9, "<![CDATA[") == 0)
            i = skipPast(i + 9, "]]>");
        else if (text.compare(i, 2, "<?") == 0)
            i = skipPast(i + 2, "?>");
        else if (text.compare(i, 2, "<!") == 0)
            i = skipPast(i + 2, ">");
        else if (text.compare(i, 2, "</") == 0)
        {
            depth = depth > 0 ? depth - 1 : 0;
            i = skipPast(i + 2, ">");
        }
        else
        {
            if (++depth > limit)
                return false;
            char quote = '\0';
            for (++i; i < text.size(); ++i)
            {
                char c = text[i];
                if (quote != '\0')
                    quote = c == quote ? '\0' : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                {
                    if (text[i - 1] == '/')
                        --depth;
                    break;
                }
            }
        }
    }
    return true;
}

} // namespace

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
    if (!NestingWithin(text, kMaxScriptNesting))
        return false;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    return !document.Error();
}

bool LoadScriptDocument(const std::string& name, TiXmlDocument& document)
{
    std::string text;
    return ReadScriptFile("Data/Scripts/" + name + ".xml", text) && ParseScriptDocument(text, document);
}

} // namespace Tesk
