/*
 * Draws the characters side by side into one coverage buffer and writes the text that tells where
 * each one lies. A first pass measures the characters, since the buffer needs its full width
 * before anything is drawn. The second pass draws each one and adds its entry to the lists of
 * rectangles, widths and offsets. Entry n of every list belongs to character n, so the lists must
 * grow together and in one order.
 */
#include "FontStrip.h"

#include "SystemFont.h"

#include <algorithm>
#include <memory>

namespace FontTool
{

namespace
{

// Gives 94 characters: 32 to 126 are 95, less the backslash. Their order is that of the cells in
// the strip and of the descriptor's lists.
std::vector<int> FontCharacters()
{
    std::vector<int> characters;
    // The descriptor language has no escape for a backslash inside a quoted character.
    for (int c = 32; c <= 126; ++c)
        if (c != '\\')
            characters.push_back(c);
    return characters;
}

// A character as a quoted descriptor string: the apostrophe in double quotes.
std::string Quoted(int c)
{
    if (c == '\'')
        return "\"'\"";
    return std::string("'") + static_cast<char>(c) + "'";
}

// Lets unique_ptr close the face on every way out once it is open; a null pointer never gets here.
struct FaceCloser
{
    void operator()(Platform::SystemFontFace* face) const { Platform::SystemFontClose(face); }
};

} // namespace

bool MakeFontStrip(const std::string& family, int pixelHeight, bool bold, int lineHeight,
                   const std::string& pictureName, FontStrip& out)
{
    std::unique_ptr<Platform::SystemFontFace, FaceCloser> face(
        Platform::SystemFontOpen(family, pixelHeight, bold, false, false));
    // out is untouched up to here, so a caller keeps what it had when the face cannot be opened.
    if (!face)
        return false;
    int height = 0;
    int ascent = 0;
    Platform::SystemFontGetMetrics(face.get(), &height, &ascent);
    const std::vector<int> characters = FontCharacters();
    // Each glyph gets a cell of its advance plus a margin for overhangs on either side.
    const int margin = pixelHeight / 4 + 1;
    std::vector<int> advances;
    int stripWidth = 0;
    for (int c : characters)
    {
        char text = static_cast<char>(c);
        advances.push_back(Platform::SystemFontTextWidth(face.get(), &text, 1));
        // At pixelHeight 20 the margin is 6, so a character with an advance of 10 takes 22 pixels
        // of the strip.
        stripWidth += advances.back() + 2 * margin;
    }
    // The vector starts at zero, so whatever no glyph covers ends up transparent.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(stripWidth) * height);
    std::string rects;
    std::string widths;
    std::string offsets;
    std::string list;
    int x = 0;
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        char text = static_cast<char>(characters[i]);
        const int cell = advances[i] + 2 * margin;
        // The glyph starts one margin inside its cell, so a part reaching left of its origin stays
        // clear of the neighbour's rectangle.
        Platform::SystemFontRenderCoverage(face.get(), &text, 1, x + margin, 0, coverage.data(), stripWidth,
                                           height, stripWidth);
        if (i > 0)
        {
            list += ' ';
            rects += ' ';
            widths += ' ';
            offsets += ' ';
        }
        list += Quoted(characters[i]);
        rects += '(';
        rects += std::to_string(x) + " 0 " + std::to_string(cell) + " " + std::to_string(height) + ")";
        // The width is the bare advance without margins; otherwise text would be spaced out by two
        // margins a character.
        widths += std::to_string(advances[i]);
        offsets += '(';
        // The rectangle begins one margin before the glyph's origin, so the offset moves the
        // picture back by as much and the origin falls on the pen position.
        offsets += std::to_string(-margin) + " 0)";
        x += cell;
    }
    out.width = stripWidth;
    out.height = height;
    out.pixels.resize(coverage.size());
    // Coverage becomes the alpha over plain white: 128 gives 0x80FFFFFF.
    for (std::size_t i = 0; i < coverage.size(); ++i)
        out.pixels[i] = (static_cast<std::uint32_t>(coverage[i]) << 24) | 0xFFFFFFu;
    // The font's own size is the layer's, so that the glyphs are drawn at their size and not scaled.
    out.descriptor = "SetDefaultPointSize " + std::to_string(pixelHeight) +
                     ";\n"
                     "CreateLayer Main;\n"
                     "LayerSetImage Main '" +
                     pictureName +
                     "';\n"
                     "LayerSetAscent Main " +
                     std::to_string(ascent) +
                     ";\n"
                     "LayerSetHeight Main " +
                     std::to_string(std::max(height, lineHeight)) +
                     ";\n"
                     "LayerSetPointSize Main " +
                     std::to_string(pixelHeight) +
                     ";\n"
                     "LayerSetImageMap Main (" +
                     list + ") (" + rects +
                     ");\n"
                     "LayerSetCharWidths Main (" +
                     list + ") (" + widths +
                     ");\n"
                     "LayerSetCharOffsets Main (" +
                     list + ") (" + offsets + ");\n";
    return true;
}

} // namespace FontTool
