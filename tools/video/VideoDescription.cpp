/*
 * Turns the text of a cut-scene description into encoder settings, two gradient colours and a list
 * of shapes, then fills in the pixels of the shapes that are pictures. Parsing goes line by line
 * and opens no file. Loading has to come after it, because it walks the shapes that parsing
 * appended. Both stop at the first failure with a message, leaving the description filled up to
 * that point.
 */
#include "VideoDescription.h"

#include "ImageLib.h"

#include <filesystem>
#include <memory>
#include <sstream>

namespace VideoTool
{

namespace
{

constexpr int kMaxSide = 4096;
constexpr int kMaxFrames = 100000;

// Stops at the first number that is missing or outside 0 to 255, so rgb may be partly written when
// this returns false.
bool ReadColour(std::istringstream& in, int* rgb)
{
    for (int c = 0; c < 3; ++c)
        if (!(in >> rgb[c]) || rgb[c] < 0 || rgb[c] > 255)
            return false;
    return true;
}

// Reads the values after the keyword. A repeated setting replaces the earlier value, while a
// repeated shape adds another one. An unknown keyword ends in false, like a bad value.
bool ParseLine(const std::string& keyword, std::istringstream& in, VideoDescription& out)
{
    Platform::VideoEncodeSettings& s = out.settings;
    if (keyword == "size")
        return in >> s.width >> s.height && s.width > 0 && s.height > 0 && s.width <= kMaxSide &&
               s.height <= kMaxSide;
    if (keyword == "fps")
        return in >> s.fps && s.fps > 0 && s.fps <= 120;
    // The length is checked with the frame rate known when this line is read: at 25 frames a
    // second, up to 4000 seconds fit in kMaxFrames.
    if (keyword == "seconds")
        return in >> out.seconds && out.seconds > 0 && out.seconds * s.fps <= kMaxFrames;
    if (keyword == "quality")
        return in >> s.quality && s.quality >= 0 && s.quality <= 63;
    if (keyword == "chroma")
    {
        int chroma = 0;
        if (!(in >> chroma))
            return false;
        // Any other number lands on Yuv420 here, but the return below still rejects the line.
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
        // Only a disc has a radius; a box line ends at its second corner.
        if (shape.disc && !(in >> shape.radius))
            return false;
        shape.r = rgb[0];
        shape.g = rgb[1];
        shape.b = rgb[2];
        // Shapes keep the order of their lines, which is the drawing order.
        out.shapes.push_back(shape);
        return true;
    }
    if (keyword == "picture")
    {
        Shape shape;
        // The file name is read up to the next white space, so it cannot contain a space.
        if (!(in >> shape.x0 >> shape.y0 >> shape.x1 >> shape.y1 >> shape.picture))
            return false;
        out.shapes.push_back(shape);
        return true;
    }
    return false;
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
           "  background R G B  R G B      vertical gradient from the top colour to the bottom one, "
           "dithered\n"
           "  box R G B  X0 Y0 X1 Y1       a filled box, drawn in order\n"
           "  disc R G B  X0 Y0 X1 Y1 RAD  a disc with a smooth edge moving from (X0, Y0) to (X1, Y1) over\n"
           "                               the clip\n"
           "  picture X0 Y0 X1 Y1 FILE     a PNG picture (its alpha kept) whose top-left corner moves from\n"
           "                               (X0, Y0) to (X1, Y1) over the clip, by fractions of a pixel; "
           "FILE\n"
           "                               is relative to the pictures' folder (the description's, unless\n"
           "                               given)\n";
}

bool ParseVideoDescription(const std::string& text, VideoDescription& out, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string keyword;
        // Blank and comment-only lines are skipped after being counted, so the number in an error
        // matches the text file.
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
        // Only picture lines set a file name; boxes and discs have nothing to load.
        if (shape.picture.empty())
            continue;
        // An empty folder leaves the name as it is, relative to the current folder.
        const std::string path = (std::filesystem::path(folder) / shape.picture).string();
        std::unique_ptr<Tesk::ImageLib::Image> image(Tesk::ImageLib::ReadPNG(path));
        if (image == nullptr)
        {
            error = "cannot read the picture " + path;
            return false;
        }
        // Checked before any copying, which bounds a picture to 4096 x 4096 = 16777216 pixels.
        if (image->GetWidth() > kMaxSide || image->GetHeight() > kMaxSide)
        {
            error = "the picture " + path + " is larger than " + std::to_string(kMaxSide) + " pixels";
            return false;
        }
        shape.width = image->GetWidth();
        shape.height = image->GetHeight();
        // The shape gets its own copy, since the image is freed at the end of this pass.
        shape.pixels.assign(image->GetBits(),
                            image->GetBits() + static_cast<std::size_t>(shape.width) * shape.height);
    }
    return true;
}

} // namespace VideoTool
