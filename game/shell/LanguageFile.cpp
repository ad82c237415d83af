/*
 * Loads typed name and value entries from XML into the application. The parser walks the children
 * of the variables element and passes each to StoreEntry, which picks a converter by tag and calls
 * the matching setter. The number converters report failure, so a bad number never reaches a
 * setter, while strings and booleans have a result for every input.
 */
#include "LanguageFile.h"

#include "TeskAppBase.h"
#include "XmlDepth.h"

#include <tinyxml.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Tesk
{

namespace
{

// A "hex" value longer than this is not read.
constexpr std::size_t kMaxHexLength = 254;

bool ParseInt(const char* text, int& out)
{
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    // Where long has 64 bits strtol does not fail on values beyond int, so the range is tested as
    // well as errno. Text after the digits is ignored: "12px" gives 12.
    if (end == text || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

// Takes the full unsigned 32-bit range and keeps the bit pattern, so "FFFFFFFF" is stored as -1.
bool ParseHex(const char* text, int& out)
{
    if (std::strlen(text) > kMaxHexLength)
        return false;
    char* end = nullptr;
    errno = 0;
    unsigned long value = std::strtoul(text, &end, 16);
    if (end == text || errno != 0 || value > UINT32_MAX)
        return false;
    out = static_cast<int>(static_cast<unsigned>(value));
    return true;
}

bool ParseFloat(const char* text, double& out)
{
    char* end = nullptr;
    float value = std::strtof(text, &end);
    if (end == text)
        return false;
    out = value;
    return true;
}

// Text other than the four listed spellings is true when not empty, so even "0" and "False" give
// true.
bool ParseBool(const char* text)
{
    if (std::strcmp(text, "true") == 0 || std::strcmp(text, "TRUE") == 0)
        return true;
    if (std::strcmp(text, "false") == 0 || std::strcmp(text, "FALSE") == 0)
        return false;
    return text[0] != '\0';
}

// Text past what the screen can show at once is cut as the file loads: drawing it would cost every
// frame that shows the string.
std::wstring Widen(const char* text)
{
    // Each byte becomes one wide character. The cast through unsigned char keeps byte 0xE9 at 233
    // instead of a negative value.
    std::wstring wide;
    for (const char* p = text; *p != '\0' && wide.size() < kMaxLanguageStringLength; ++p)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return wide;
}

void StoreEntry(const TiXmlElement& entry, TeskAppBase* app)
{
    const char* name = entry.Attribute("name");
    if (name == nullptr)
        return;
    const char* value = entry.Attribute("val");
    // A missing val acts as empty text: a string is stored empty, a bool as false, and a number is
    // not stored.
    const char* text = value != nullptr ? value : "";
    const std::string& tag = entry.ValueStr();
    if (tag == "string")
        app->SetString(name, Widen(text));
    else if (tag == "int")
    {
        int number = 0;
        if (ParseInt(text, number))
            app->SetInteger(name, number);
    }
    else if (tag == "hex")
    {
        int number = 0;
        if (ParseHex(text, number))
            app->SetInteger(name, number);
    }
    else if (tag == "float")
    {
        double number = 0;
        if (ParseFloat(text, number))
            app->SetDouble(name, number);
    }
    else if (tag == "bool")
        app->SetBoolean(name, ParseBool(text));
}

} // namespace

bool ParseLanguageFile(const char* text, std::size_t size, TeskAppBase* app)
{
    // TinyXML reads a terminated string; the copy also ends the text at the data's real end.
    TiXmlDocument document;
    if (!ParseBoundedXml(std::string(text, size), document, TIXML_ENCODING_LEGACY))
        return false;
    const TiXmlElement* variables = document.FirstChildElement("variables");
    if (variables == nullptr)
        return true;
    for (const TiXmlElement* entry = variables->FirstChildElement(); entry != nullptr;
         entry = entry->NextSiblingElement())
        StoreEntry(*entry, app);
    return true;
}

} // namespace Tesk
