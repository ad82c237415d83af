#include "SceneDescription.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>

namespace SceneTool
{

namespace
{

constexpr std::size_t kMaxNameLength = 32;

const char* const kHelp = R"(Description format: one statement per line, words separated by blanks;
a line whose first word starts with '#' is a comment.

  scene NAME             the scene (once, first): output goes to ROOT/Data/NAME/
  background FILE        optional PNG written as NAME_bg.png
  object NAME            starts an object; objects are drawn in file order. NAME is
                         the object's name (1 to 32 bytes, layer prefix included,
                         e.g. #2DOOR); objects may share a name.
    at X Y               centre in scene pixels (default 0 0)
    frames FILE...       the PNG pictures of NAME's frame sequence; given once per name
    box W H              one transparent W x H frame instead of pictures (text objects)
    frame K              position in the frame sequence (default 0)
    scale P              percent (default 100)
    rotation D           degrees (default 0)
    flags WORD...        animate passive fading-out moving-home fading-in, or a
                         number 0..255 without 0x04 (a 'tween' line sets that bit)
    tween KEY=VALUE...   start= end= fade= (milliseconds), value=, easing=NAME,
                         x= y= frame= scale= rotation= (targets; default: the object's)

Numbers are decimal integers (16-bit for positions, frames, scale and rotation).
FILE paths are relative to the description's folder. Each distinct picture becomes
one frame rectangle of the packed sheet NAME.png.)";

template <typename T> bool ParseNumber(const std::string& word, T& out)
{
    long long value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < std::numeric_limits<T>::min() ||
        value > std::numeric_limits<T>::max())
        return false;
    out = static_cast<T>(value);
    return true;
}

class Parser
{
public:
    Parser(const std::string& baseFolder, SceneDescription& out) : mBase(baseFolder), mOut(out) {}

    // Empty string when the line is fine, else the error message.
    std::string Line(int number, const std::vector<std::string>& words);
    // Checks that need the whole file; sets errorLine.
    std::string Finish(int& errorLine);

private:
    std::string mBase;
    SceneDescription& mOut;
    std::map<std::string, std::size_t> mNameIndex;

    ObjectDescription* Current() { return mOut.objects.empty() ? nullptr : &mOut.objects.back(); }
    NameDescription& CurrentName() { return mOut.names[mNameIndex.at(mOut.objects.back().name)]; }
    std::string Path(const std::string& file) const { return (std::filesystem::path(mBase) / file).string(); }
    std::string Tween(const std::vector<std::string>& words);
    std::string Flags(const std::vector<std::string>& words);
};

std::string Expect(const std::vector<std::string>& words, std::size_t count)
{
    if (words.size() != count + 1)
        return "'" + words[0] + "' takes " + std::to_string(count) + " value" + (count == 1 ? "" : "s");
    return {};
}

template <typename T> std::string Number(const std::string& keyword, const std::string& word, T& out)
{
    if (!ParseNumber(word, out))
        return "bad number '" + word + "' for '" + keyword + "'";
    return {};
}

std::string Parser::Line(int number, const std::vector<std::string>& words)
{
    const std::string& keyword = words[0];
    if (keyword == "scene")
    {
        if (!mOut.scene.empty())
            return "the scene is named twice";
        if (std::string e = Expect(words, 1); !e.empty())
            return e;
        if (words[1].find_first_of("/\\") != std::string::npos || words[1] == "." || words[1] == "..")
            return "a scene name cannot hold a path";
        mOut.scene = words[1];
        return {};
    }
    if (mOut.scene.empty())
        return "the first statement must be 'scene NAME'";
    if (keyword == "background")
    {
        if (std::string e = Expect(words, 1); !e.empty())
            return e;
        mOut.background = Path(words[1]);
        return {};
    }
    if (keyword == "object")
    {
        if (std::string e = Expect(words, 1); !e.empty())
            return e;
        if (words[1].size() > kMaxNameLength)
            return "object name '" + words[1] + "' is longer than 32 bytes";
        if (!mNameIndex.contains(words[1]))
        {
            mNameIndex[words[1]] = mOut.names.size();
            mOut.names.push_back({words[1], number, {}, 0, 0});
        }
        ObjectDescription object;
        object.line = number;
        object.name = words[1];
        mOut.objects.push_back(object);
        return {};
    }
    ObjectDescription* object = Current();
    if (object == nullptr)
        return "'" + keyword + "' outside an object";
    if (keyword == "at")
    {
        if (std::string e = Expect(words, 2); !e.empty())
            return e;
        if (std::string e = Number(keyword, words[1], object->x); !e.empty())
            return e;
        return Number(keyword, words[2], object->y);
    }
    if (keyword == "frame" || keyword == "scale" || keyword == "rotation")
    {
        if (std::string e = Expect(words, 1); !e.empty())
            return e;
        std::int16_t& field = keyword == "frame"   ? object->frame
                              : keyword == "scale" ? object->scale
                                                   : object->rotation;
        return Number(keyword, words[1], field);
    }
    if (keyword == "frames" || keyword == "box")
    {
        NameDescription& name = CurrentName();
        if (!name.files.empty() || name.boxWidth > 0)
            return "the frames of '" + name.name + "' were given before";
        name.line = number;
        if (keyword == "box")
        {
            if (std::string e = Expect(words, 2); !e.empty())
                return e;
            if (!ParseNumber(words[1], name.boxWidth) || !ParseNumber(words[2], name.boxHeight) ||
                name.boxWidth <= 0 || name.boxHeight <= 0 || name.boxWidth > 4096 || name.boxHeight > 4096)
                return "a box needs a width and height from 1 to 4096";
            return {};
        }
        if (words.size() < 2)
            return "'frames' needs at least one file";
        for (std::size_t i = 1; i < words.size(); ++i)
            name.files.push_back(Path(words[i]));
        return {};
    }
    if (keyword == "flags")
        return Flags(words);
    if (keyword == "tween")
        return Tween(words);
    return "unknown statement '" + keyword + "'";
}

std::string Parser::Flags(const std::vector<std::string>& words)
{
    static const std::map<std::string, int> kNames = {{"animate", 0x01},
                                                      {"passive", 0x02},
                                                      {"fading-out", 0x20},
                                                      {"moving-home", 0x40},
                                                      {"fading-in", 0x80}};
    if (words.size() < 2)
        return "'flags' needs at least one flag";
    int flags = 0;
    for (std::size_t i = 1; i < words.size(); ++i)
    {
        auto it = kNames.find(words[i]);
        int value = 0;
        if (it != kNames.end())
            value = it->second;
        else if (!ParseNumber(words[i], value) || value < 0 || value > 255)
            return "unknown flag '" + words[i] + "'";
        if (value & 0x04)
            return "flag 0x04 is set by a 'tween' line, not by 'flags'";
        flags |= value;
    }
    Current()->flags = static_cast<std::uint8_t>(flags);
    return {};
}

std::string Parser::Tween(const std::vector<std::string>& words)
{
    ObjectDescription* object = Current();
    if (object->tween)
        return "the object has a tween already";
    TweenDescription tween;
    for (std::size_t i = 1; i < words.size(); ++i)
    {
        std::size_t equals = words[i].find('=');
        if (equals == std::string::npos)
            return "tween values are KEY=VALUE, not '" + words[i] + "'";
        std::string key = words[i].substr(0, equals);
        std::string value = words[i].substr(equals + 1);
        std::string e;
        std::int16_t target = 0;
        if (key == "start")
            e = Number(key, value, tween.startMs);
        else if (key == "end")
            e = Number(key, value, tween.endMs);
        else if (key == "fade")
            e = Number(key, value, tween.fadeMs);
        else if (key == "value")
            e = Number(key, value, tween.value);
        else if (key == "easing")
            tween.easing = value;
        else if (key == "x" || key == "y" || key == "frame" || key == "scale" || key == "rotation")
        {
            e = Number(key, value, target);
            std::optional<std::int16_t>& field = key == "x"       ? tween.x
                                                 : key == "y"     ? tween.y
                                                 : key == "frame" ? tween.frame
                                                 : key == "scale" ? tween.scale
                                                                  : tween.rotation;
            field = target;
        }
        else
            e = "unknown tween key '" + key + "'";
        if (!e.empty())
            return e;
    }
    object->tween = tween;
    return {};
}

std::string Parser::Finish(int& errorLine)
{
    if (mOut.scene.empty())
        return "the description names no scene";
    for (const NameDescription& name : mOut.names)
    {
        if (name.files.empty() && name.boxWidth == 0)
        {
            errorLine = name.line;
            return "object '" + name.name + "' has no 'frames' or 'box'";
        }
    }
    return {};
}

} // namespace

bool ParseSceneDescription(const std::string& text, const std::string& baseFolder, SceneDescription& out,
                           DescriptionError& error)
{
    out = SceneDescription();
    Parser parser(baseFolder, out);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        std::istringstream stream(line);
        std::vector<std::string> words;
        for (std::string word; stream >> word;)
            words.push_back(word);
        if (words.empty() || words[0][0] == '#')
            continue;
        std::string message = parser.Line(number, words);
        if (!message.empty())
        {
            error = {number, message};
            return false;
        }
    }
    int errorLine = 0;
    std::string message = parser.Finish(errorLine);
    if (!message.empty())
    {
        error = {errorLine, message};
        return false;
    }
    return true;
}

const char* SceneDescriptionHelp()
{
    return kHelp;
}

} // namespace SceneTool
