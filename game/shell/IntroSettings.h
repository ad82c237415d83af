#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Tesk
{

// One subtitle of a cut-scene; times in seconds from the start of the cut-scene, delay included.
struct IntroSubtitle
{
    enum Place
    {
        DEFAULT_PLACE,
        CENTER,
        BOTTOM,
    };
    // Text id; shown as it stands when it has no text.
    std::string name;
    float start = 0;
    float end = 0;
    bool black = false;
    float fade = 1;
    Place place = DEFAULT_PLACE;
};

// The settings and subtitles file "Video/<name>.xml" of a cut-scene. A setting whose value is
// missing or not a number keeps its default; a subtitle whose start or end is missing or not a
// number is left out.
struct IntroSettings
{
    float delay = 0;
    int border = 0;
    bool smooth = false;
    bool wait = false;
    bool loop = false;
    float speed = 1;
    // Set only when the file names SKIP; the cut-scene keeps its own default otherwise.
    bool hasSkip = false;
    float skip = 0;
    bool canSkip = false;
    bool fadeOut = true;
    bool fadeIn = true;
    std::vector<IntroSubtitle> subtitles;
};

// False (defaults kept) when the text is no well-formed document.
bool ParseIntroSettings(const char* text, std::size_t size, IntroSettings& out);
// Reads the file through the pak-aware file functions; false when it is missing or malformed.
bool LoadIntroSettings(const std::string& path, IntroSettings& out);

} // namespace Tesk
