#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SceneTool
{

struct TweenDescription
{
    int line = 0;
    std::int32_t startMs = 0;
    std::int32_t endMs = 0;
    std::int32_t fadeMs = 0;
    std::int32_t value = 0;
    std::string easing;
    // Unset targets are the object's own values.
    std::optional<std::int16_t> x;
    std::optional<std::int16_t> y;
    std::optional<std::int16_t> frame;
    std::optional<std::int16_t> scale;
    std::optional<std::int16_t> rotation;
};

struct ObjectDescription
{
    int line = 0;
    std::string name;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t frame = 0;
    // The line of its "frame" statement (of the object until then).
    int frameLine = 0;
    std::int16_t scale = 100;
    std::int16_t rotation = 0;
    std::uint8_t flags = 0;
    std::optional<TweenDescription> tween;
};

// One frame of a name's sequence: a picture file, or a drawn W x H frame of one colour or of
// its own pixels.
struct FrameSource
{
    // Empty for a drawn frame.
    std::string file;
    int width = 0;
    int height = 0;
    // 0xAARRGGBB of a one-colour frame; transparent by default.
    std::uint32_t colour = 0;
    // Row-major 0xAARRGGBB; empty for a one-colour frame.
    std::vector<std::uint32_t> pixels;
};

// The frame sequence of one name.
struct NameDescription
{
    std::string name;
    // The line of its first frame statement (of its first object until then).
    int line = 0;
    std::vector<FrameSource> frames;
    // A box is the name's one frame.
    bool isBox = false;

    int FrameCount() const { return static_cast<int>(frames.size()); }
};

struct SceneDescription
{
    std::string scene;
    std::string background;
    std::vector<NameDescription> names;
    std::vector<ObjectDescription> objects;
};

// A description error: the line it was found on (0 for the whole file) and a one-line message.
struct DescriptionError
{
    int line = 0;
    std::string message;
};

// Parses the text of a description; file names are made relative to baseFolder. False with
// error set on the first error.
bool ParseSceneDescription(const std::string& text, const std::string& baseFolder, SceneDescription& out,
                           DescriptionError& error);

// The description format, as the usage text shows it.
const char* SceneDescriptionHelp();

} // namespace SceneTool
