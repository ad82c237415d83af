#include "VideoDescription.h"

#include "ImageLib.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>

namespace VideoTool
{

namespace
{

constexpr int kMaxSide = 4096;
constexpr int kMaxFrames = 100000;

bool ReadColour(std::istringstream& in, int* rgb)
{
    for (int c = 0; c < 3; ++c)
        if (!(in >> rgb[c]) || rgb[c] < 0 || rgb[c] > 255)
            return false;
    return true;
}

bool ParseLine(const std::string& keyword, std::istringstream& in, VideoDescription& out)
{
    Platform::VideoEncodeSettings& s = out.settings;
    if (keyword == "size")
        return in >> s.width >> s.height && s.width > 0 && s.height > 0 && s.width <= kMaxSide &&
               s.height <= kMaxSide;
    if (keyword == "fps")
        return in >> s.fps && s.fps > 0 && s.fps <= 120;
    if (keyword == "seconds")
        return in >> out.seconds && out.seconds > 0 && out.seconds * s.fps <= kMaxFrames;
    if (keyword == "quality")
        return in >> s.quality && s.quality >= 0 && s.quality <= 63;
    if (keyword == "chroma")
    {
        int chroma = 0;
        if (!(in >> chroma))
            return false;
        s.chroma = chroma == 444   ? Platform::VideoChroma::Yuv444
                   : chroma == 422 ? Platform::VideoChroma::Yuv422
                                   : Platform::VideoChroma::Yuv420;
        return chroma == 420 || chroma == 422 || chroma == 444;
    }
    if (keyword == "background")
        return ReadColour(in, out.top) && ReadColour(in, out.bottom);
    if (keyword == "box" || keyword == "disc")
    {
        Shape shape;
        shape.disc = keyword == "disc";
        int rgb[3];
        if (!ReadColour(in, rgb) || !(in >> shape.x0 >> shape.y0 >> shape.x1 >> shape.y1))
            return false;
        if (shape.disc && !(in >> shape.radius))
            return false;
        shape.r = rgb[0];
        shape.g = rgb[1];
        shape.b = rgb[2];
        out.shapes.push_back(shape);
        return true;
    }
    if (keyword == "picture")
    {
        Shape shape;
        if (!(in >> shape.x0 >> shape.y0 >> shape.x1 >> shape.y1 >> shape.picture))
            return false;
        out.shapes.push_back(shape);
        return true;
    }
    return false;
}

// Blends a loaded picture over the frame with its top-left corner at (left, top).
void DrawPicture(const Shape& shape, int left, int top, int width, int height, std::vector<std::uint8_t>& rgb)
{
    for (int y = std::max(0, top); y < std::min(height, top + shape.height); ++y)
        for (int x = std::max(0, left); x < std::min(width, left + shape.width); ++x)
        {
            const std::uint32_t p =
                shape.pixels[static_cast<std::size_t>(y - top) * shape.width + (x - left)];
            const unsigned alpha = p >> 24;
            std::uint8_t* px = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            for (int c = 0; c < 3; ++c)
            {
                const unsigned source = (p >> (16 - 8 * c)) & 0xFFu;
                px[c] = static_cast<std::uint8_t>((source * alpha + px[c] * (255 - alpha) + 127) / 255);
            }
        }
}

} // namespace

const char* VideoDescriptionHelp()
{
    return "A cut-scene description, one statement a line ('#' starts a comment):\n"
           "  size W H                     picture size in pixels (at most 4096 each way)\n"
           "  fps N                        frames a second (default 10)\n"
           "  seconds S                    length of the clip\n"
           "  chroma 420|422|444           chroma subsampling (default 420)\n"
           "  quality Q                    0 to 63 (default 48)\n"
           "  background R G B  R G B      vertical gradient from the top colour to the bottom one\n"
           "  box R G B  X0 Y0 X1 Y1       a filled box, drawn in order\n"
           "  disc R G B  X0 Y0 X1 Y1 RAD  a disc moving from (X0, Y0) to (X1, Y1) over the clip\n"
           "  picture X0 Y0 X1 Y1 FILE     a PNG picture (its alpha kept) whose top-left corner moves from\n"
           "                               (X0, Y0) to (X1, Y1) over the clip; FILE is relative to the\n"
           "                               pictures' folder (the description's, unless given)\n";
}

bool ParseVideoDescription(const std::string& text, VideoDescription& out, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string keyword;
        if (!(in >> keyword))
            continue;
        if (!ParseLine(keyword, in, out))
        {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    return true;
}

bool LoadPictures(VideoDescription& description, const std::string& folder, std::string& error)
{
    for (Shape& shape : description.shapes)
    {
        if (shape.picture.empty())
            continue;
        const std::string path = (std::filesystem::path(folder) / shape.picture).string();
        std::unique_ptr<Tesk::ImageLib::Image> image(Tesk::ImageLib::ReadPNG(path));
        if (image == nullptr)
        {
            error = "cannot read the picture " + path;
            return false;
        }
        if (image->GetWidth() > kMaxSide || image->GetHeight() > kMaxSide)
        {
            error = "the picture " + path + " is larger than " + std::to_string(kMaxSide) + " pixels";
            return false;
        }
        shape.width = image->GetWidth();
        shape.height = image->GetHeight();
        shape.pixels.assign(image->GetBits(),
                            image->GetBits() + static_cast<std::size_t>(shape.width) * shape.height);
    }
    return true;
}

int FrameCount(const VideoDescription& description)
{
    return std::max(1, static_cast<int>(std::lround(description.seconds * description.settings.fps)));
}

std::vector<std::uint8_t> RenderFrame(const VideoDescription& description, int frame)
{
    const int width = description.settings.width;
    const int height = description.settings.height;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
    {
        float f = height > 1 ? static_cast<float>(y) / (height - 1) : 0;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] = static_cast<std::uint8_t>(
                    std::lround(description.top[c] + (description.bottom[c] - description.top[c]) * f));
    }
    int frames = FrameCount(description);
    float t = frames > 1 ? static_cast<float>(frame) / (frames - 1) : 0;
    for (const Shape& shape : description.shapes)
    {
        float cx = shape.x0 + (shape.x1 - shape.x0) * t;
        float cy = shape.y0 + (shape.y1 - shape.y0) * t;
        if (!shape.picture.empty())
        {
            DrawPicture(shape, static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)), width,
                        height, rgb);
            continue;
        }
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                bool inside = shape.disc
                                  ? (x - cx) * (x - cx) + (y - cy) * (y - cy) <= shape.radius * shape.radius
                                  : x >= shape.x0 && x < shape.x1 && y >= shape.y0 && y < shape.y1;
                if (!inside)
                    continue;
                std::uint8_t* px = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
                px[0] = static_cast<std::uint8_t>(shape.r);
                px[1] = static_cast<std::uint8_t>(shape.g);
                px[2] = static_cast<std::uint8_t>(shape.b);
            }
        }
    }
    return rgb;
}

} // namespace VideoTool
