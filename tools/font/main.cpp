// The font maker: font [--bold] [--line-height PIXELS] FAMILY PIXELS OUT_STEM writes OUT_STEM.png (the strip)
// and OUT_STEM.txt (its descriptor).
#include "FontStrip.h"
#include "ImageLib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

// Exits with 2 for a wrong command line, 1 when the typeface cannot be opened or a file cannot be
// written, and 0 otherwise.
int main(int argc, char** argv)
{
    int first = 1;
    bool bold = false;
    int lineHeight = 0;
    // Options come before the three plain arguments, in any order. After "--bold --line-height 30
    // Sans 20 out" first is 4 and argc 7, which leaves the three wanted. A --line-height with
    // nothing after it ends the loop as a plain argument.
    for (;; ++first)
    {
        if (first < argc && std::strcmp(argv[first], "--bold") == 0)
            bold = true;
        else if (first + 1 < argc && std::strcmp(argv[first], "--line-height") == 0)
            lineHeight = std::atoi(argv[++first]);
        else
            break;
    }
    if (argc - first != 3)
    {
        std::fprintf(stderr, "usage: font [--bold] [--line-height PIXELS] FAMILY PIXELS OUT_STEM\n"
                             "Renders the printable ASCII characters of an installed typeface into a\n"
                             "white strip OUT_STEM.png and its descriptor OUT_STEM.txt. The line height\n"
                             "written (the font's height) is the typeface's unless a larger one is given.\n");
        return 2;
    }
    const int pixels = std::atoi(argv[first + 1]);
    // atoi gives 0 for text that is no number, so this refuses that too.
    if (pixels < 4 || pixels > 200)
    {
        std::fprintf(stderr, "font: the size must be 4 to 200 pixels\n");
        return 2;
    }
    // The stem may name a folder: "fonts/small" writes into fonts, while the descriptor says just
    // "small".
    const std::string stem = argv[first + 2];
    // The descriptor names its picture without extension, as pictures are looked up.
    const std::string picture = std::filesystem::path(stem).filename().string();
    FontTool::FontStrip strip;
    if (!FontTool::MakeFontStrip(argv[first], pixels, bold, lineHeight, picture, strip))
    {
        std::fprintf(stderr, "font: cannot open the typeface %s\n", argv[first]);
        return 1;
    }
    // The image takes its pixels over, so it gets an array of its own and not the vector's.
    auto* bits = new std::uint32_t[strip.pixels.size()];
    std::copy(strip.pixels.begin(), strip.pixels.end(), bits);
    Tesk::ImageLib::Image image(strip.width, strip.height, bits);
    std::ofstream descriptor(stem + ".txt", std::ios::binary);
    descriptor << strip.descriptor;
    // Closing writes out what is still buffered, so the test of descriptor below also sees a
    // failure that comes this late.
    descriptor.close();
    if (!Tesk::ImageLib::WritePNG(stem + ".png", &image) || !descriptor)
    {
        std::fprintf(stderr, "font: cannot write %s\n", stem.c_str());
        return 1;
    }
    return 0;
}
