#pragma once
// Stand-in for the system's installed typefaces: a face is found by family name through fontconfig
// (a family that is not installed falls back to "DejaVu Sans") and drawn with FreeType. Text is
// Windows-1252; coverage is 0..255 per pixel, grey-scale anti-aliased.

#include <cstdint>
#include <string>

namespace Platform
{

struct SystemFontFace;

// pixelHeight is the em size in pixels. Null when no face at all can be opened.
SystemFontFace* SystemFontOpen(const std::string& family, int pixelHeight, bool bold, bool italic,
                               bool underline);
SystemFontFace* SystemFontCopy(const SystemFontFace* face);
void SystemFontClose(SystemFontFace* face);

// The cell height (ascent plus descent) and the ascent, in whole pixels.
void SystemFontGetMetrics(const SystemFontFace* face, int* height, int* ascent);
// The sum of the characters' whole-pixel advances.
int SystemFontTextWidth(const SystemFontFace* face, const char* text, int length);
// Adds the text's coverage, with its cell's top-left at (x, y), into an 8-bit buffer of
// width x height bytes (rows of stride bytes), keeping the larger coverage where glyphs overlap.
void SystemFontRenderCoverage(const SystemFontFace* face, const char* text, int length, int x, int y,
                              std::uint8_t* coverage, int width, int height, int stride);

} // namespace Platform
