/*
 * Turns a cut-scene's XML text into an IntroSettings. Loading reads the text and hands it to the
 * parser, which walks two separate top-level elements, one for settings and one for subtitles, and
 * gives each child to a helper. The helpers fill a local result that replaces the caller's only
 * after the document has parsed, so a failed call leaves the caller's values as they were.
 */
#include "IntroSettings.h"

#include "XmlDepth.h"
#include "XmlText.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Tesk
{

namespace
{

// Far above any settings file; a larger one is not read.
constexpr int kMaxFileBytes = 1 << 20;

// A decimal number filling the whole attribute.
bool ReadNumber(const TiXmlElement* element, const char* name, float& out)
{
    const char* text = element->Attribute(name);
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    // Trailing blanks are let through but other leftovers are not: "2.5 " gives 2.5, while "2.5s"
    // is refused.
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    // strtod also accepts "inf" and "nan", hence the isfinite test. On failure out is untouched,
    // so the caller's default survives.
    if (end == text || *end != '\0' || !std::isfinite(value))
        return false;
    out = static_cast<float>(value);
    return true;
}

void ApplySetting(const TiXmlElement* element, IntroSettings& out)
{
    const char* name = element->Attribute("name");
    int val = 0;
    if (name == nullptr || element->QueryIntAttribute("val", &val) != TIXML_SUCCESS)
        return;
    // Values are whole numbers. SPEED is a percentage, so 150 becomes 1.5, and the on/off settings
    // are on only above 0. Unknown names are passed over.
    std::string key = name;
    if (key == "DELAY")
        out.delay = static_cast<float>(val);
    else if (key == "BORDER")
        out.border = val;
    else if (key == "SMOOTH")
        out.smooth = val > 0;
    else if (key == "WAIT")
        out.wait = val > 0;
    else if (key == "LOOP")
        out.loop = val > 0;
    else if (key == "SPEED")
    {
        // A speed of 0 or less would stop or reverse every clock of the cut-scene.
        if (val > 0)
            out.speed = static_cast<float>(val) / 100.0f;
    }
    else if (key == "SKIP")
    {
        out.hasSkip = true;
        out.skip = static_cast<float>(val);
    }
    else if (key == "CANSKIP")
        out.canSkip = val > 0;
    else if (key == "FADEOUT")
        out.fadeOut = val > 0;
    else if (key == "FADEIN")
        out.fadeIn = val > 0;
}

void AddSubtitle(const TiXmlElement* element, IntroSettings& out)
{
    IntroSubtitle subtitle;
    if (!ReadNumber(element, "start", subtitle.start) || !ReadNumber(element, "end", subtitle.end))
        return;
    if (const char* name = element->Attribute("name"))
        subtitle.name = name;
    const char* color = element->Attribute("color");
    subtitle.black = color != nullptr && std::strcmp(color, "black") == 0;
    // The result is ignored on purpose: without a readable fade the subtitle keeps its default of
    // 1.
    ReadNumber(element, "fade", subtitle.fade);
    const char* pos = element->Attribute("pos");
    if (pos != nullptr && std::strcmp(pos, "center") == 0)
        subtitle.place = IntroSubtitle::CENTER;
    else if (pos != nullptr && std::strcmp(pos, "bottom") == 0)
        subtitle.place = IntroSubtitle::BOTTOM;
    out.subtitles.push_back(std::move(subtitle));
}

} // namespace

bool ParseIntroSettings(const char* text, std::size_t size, IntroSettings& out)
{
    TiXmlDocument document;
    if (!ParseBoundedXml(std::string(text, size), document, TIXML_DEFAULT_ENCODING))
        return false;
    IntroSettings read;
    if (const TiXmlElement* settings = document.FirstChildElement("settings"))
    {
        // Only "int" children count as settings, whereas the subtitle loop below takes children of
        // whatever tag.
        for (const TiXmlElement* e = settings->FirstChildElement("int"); e != nullptr;
             e = e->NextSiblingElement("int"))
            ApplySetting(e, read);
    }
    if (const TiXmlElement* subtitles = document.FirstChildElement("subtitles"))
    {
        for (const TiXmlElement* e = subtitles->FirstChildElement(); e != nullptr;
             e = e->NextSiblingElement())
            AddSubtitle(e, read);
    }
    out = std::move(read);
    return true;
}

bool LoadIntroSettings(const std::string& path, IntroSettings& out)
{
    std::string text;
    return ReadPakText(path, kMaxFileBytes, text) && ParseIntroSettings(text.data(), text.size(), out);
}

} // namespace Tesk
