/*
 * Finds an installed typeface by family and style and draws Windows-1252 text with it into an
 * 8-bit coverage buffer. Opening goes from a fontconfig match to a file and face index, then to a
 * FreeType face whose metrics and 256 advances are worked out once and stored. Measuring reads
 * only those stored numbers and takes no lock; opening, copying, closing and drawing use FreeType
 * itself and hold gFontMutex. Drawing moves its pen by the same stored advances, so it ends
 * exactly where measuring says the text ends.
 */
#include "SystemFont.h"

#include "Cp1252.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace Platform
{

struct SystemFontFace
{
    FT_Face face = nullptr;
    // The file and index are kept so that SystemFontCopy can open the same face again without
    // another fontconfig search.
    std::string file;
    int index = 0;
    // The size as asked for; OpenFile clamps it when it sets the face's size, and a copy goes
    // through the same clamp.
    int pixelHeight = 0;
    bool underline = false;
    int height = 0;
    int ascent = 0;
    // Whole-pixel advance for each Windows-1252 byte; a character that fails to load keeps 0 and
    // takes no room.
    int advances[256] = {};
};

namespace
{

// FreeType faces and the library are not safe to use from two threads at once; text is drawn on
// the loading thread and the main thread.
std::mutex gFontMutex;
FT_Library gLibrary = nullptr;

FT_ULong CodePoint(unsigned char ch)
{
    return Platform::Cp1252ToUnicode(ch);
}

bool FindFile(const std::string& family, bool bold, bool italic, std::string* file, int* index)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // A second family on the same pattern ranks after the first, which makes it the fallback when
    // the wanted one is not installed.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions have to run before FcFontMatch, which expects a pattern already completed
    // by the configuration and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    bool found = false;
    // This will point into memory owned by the match, so the path is copied to *file before the
    // match is destroyed.
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    {
        *file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch)
            *index = 0;
        found = true;
    }
    if (match != nullptr)
        FcPatternDestroy(match);
    return found;
}

// Frees the libraries' process-wide state at exit so leak checks see only real leaks.
void ReleaseLibraries()
{
    std::lock_guard<std::mutex> lock(gFontMutex);
    if (gLibrary != nullptr)
        FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
    FcFini();
}

bool InitLibraries()
{
    // Callers hold gFontMutex. Once the library exists later calls return here, so the exit
    // handler is registered at most once.
    if (gLibrary != nullptr)
        return true;
    if (FT_Init_FreeType(&gLibrary) != 0 || FcInit() == FcFalse)
        return false;
    std::atexit(ReleaseLibraries);
    return true;
}

SystemFontFace* OpenFile(const std::string& file, int index, int pixelHeight, bool underline)
{
    FT_Face ftFace = nullptr;
    if (FT_New_Face(gLibrary, file.c_str(), index, &ftFace) != 0)
        return nullptr;
    // A width of 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(std::clamp(pixelHeight, 1, 2048))) != 0)
    {
        FT_Done_Face(ftFace);
        return nullptr;
    }
    auto* face = new SystemFontFace;
    face->face = ftFace;
    face->file = file;
    face->index = index;
    face->pixelHeight = pixelHeight;
    face->underline = underline;
    const FT_Size_Metrics& metrics = ftFace->size->metrics;
    // FreeType metrics are in 64ths of a pixel, and adding 63 before the shift rounds up so that
    // no part of the cell is cut. An ascender of 1188 (18.56 pixels) gives 19; a descender of -300
    // is negated and gives 5, for a height of 24.
    face->ascent = static_cast<int>((metrics.ascender + 63) >> 6);
    face->height = face->ascent + static_cast<int>((-metrics.descender + 63) >> 6);
    // Advances round to the nearest pixel instead: 600 (9.375 pixels) plus 32, shifted by 6, gives
    // 9.
    for (int ch = 0; ch < 256; ++ch)
        if (FT_Load_Char(ftFace, CodePoint(static_cast<unsigned char>(ch)), FT_LOAD_DEFAULT) == 0)
            face->advances[ch] = static_cast<int>((ftFace->glyph->advance.x + 32) >> 6);
    return face;
}

// Clips the glyph to the buffer before touching it. With left = -3, 10 columns and a width of 100,
// x0 is 3 and x1 is 10, so glyph column 3 lands in buffer column 0. A glyph wholly outside leaves
// an empty range and writes nothing.
void AddCoverage(const FT_Bitmap& bitmap, int left, int top, std::uint8_t* coverage, int width, int height,
                 int stride)
{
    const int rows = static_cast<int>(bitmap.rows);
    const int cols = static_cast<int>(bitmap.width);
    const int y0 = std::max(0, -top), y1 = std::min(rows, height - top);
    const int x0 = std::max(0, -left), x1 = std::min(cols, width - left);
    for (int row = y0; row < y1; ++row)
    {
        const std::uint8_t* src = bitmap.buffer + row * bitmap.pitch;
        std::uint8_t* dst = coverage + (top + row) * stride + left;
        for (int col = x0; col < x1; ++col)
            dst[col] = std::max(dst[col], src[col]);
    }
}

} // namespace

SystemFontFace* SystemFontOpen(const std::string& family, int pixelHeight, bool bold, bool italic,
                               bool underline)
{
    std::lock_guard<std::mutex> lock(gFontMutex);
    std::string file;
    int index = 0;
    if (!InitLibraries() || !FindFile(family, bold, italic, &file, &index))
        return nullptr;
    return OpenFile(file, index, pixelHeight, underline);
}

// The copy has a FreeType face of its own, so either of the two can be closed first.
SystemFontFace* SystemFontCopy(const SystemFontFace* face)
{
    if (face == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(gFontMutex);
    return OpenFile(face->file, face->index, face->pixelHeight, face->underline);
}

void SystemFontClose(SystemFontFace* face)
{
    if (face == nullptr)
        return;
    std::lock_guard<std::mutex> lock(gFontMutex);
    FT_Done_Face(face->face);
    delete face;
}

void SystemFontGetMetrics(const SystemFontFace* face, int* height, int* ascent)
{
    *height = face != nullptr ? face->height : 0;
    *ascent = face != nullptr ? face->ascent : 0;
}

int SystemFontTextWidth(const SystemFontFace* face, const char* text, int length)
{
    if (face == nullptr)
        return 0;
    int width = 0;
    for (int i = 0; i < length; ++i)
        width += face->advances[static_cast<unsigned char>(text[i])];
    return width;
}

void SystemFontRenderCoverage(const SystemFontFace* face, const char* text, int length, int x, int y,
                              std::uint8_t* coverage, int width, int height, int stride)
{
    if (face == nullptr)
        return;
    std::lock_guard<std::mutex> lock(gFontMutex);
    FT_Face ftFace = face->face;
    // y is the top of the cell, while glyphs are placed from the baseline: y = 10 with an ascent
    // of 19 puts it at row 29, and a glyph whose bitmap_top is 14 starts at row 15.
    const int baseline = y + face->ascent;
    int pen = x;
    for (int i = 0; i < length; ++i)
    {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (FT_Load_Char(ftFace, CodePoint(ch), FT_LOAD_RENDER) == 0 &&
            ftFace->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            AddCoverage(ftFace->glyph->bitmap, pen + ftFace->glyph->bitmap_left,
                        baseline - ftFace->glyph->bitmap_top, coverage, width, height, stride);
        // The pen moves even when the glyph was not drawn, which keeps the later characters where
        // SystemFontTextWidth counts them.
        pen += face->advances[ch];
    }
    if (face->underline && pen > x)
    {
        // Underline values are in font units; FT_MulFix with y_scale turns them into 64ths of a
        // pixel. Small sizes can come out as 0, hence the minimum of one row.
        const int thickness = std::max(
            1, static_cast<int>(FT_MulFix(ftFace->underline_thickness, ftFace->size->metrics.y_scale) >> 6));
        // Font units count upwards and rows downwards, so the position is subtracted: a scaled
        // position of -2 pixels starts the line two rows below the baseline.
        const int top =
            baseline -
            static_cast<int>(FT_MulFix(ftFace->underline_position, ftFace->size->metrics.y_scale) >> 6);
        const int left = std::max(0, x), right = std::min(width, pen);
        for (int row = std::max(0, top); row < std::min(height, top + thickness) && left < right; ++row)
            std::fill(coverage + row * stride + left, coverage + row * stride + right, std::uint8_t{255});
    }
}

} // namespace Platform
