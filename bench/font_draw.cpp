// Bitmap-font string drawing (two layers: face and shadow) and word wrap, against FreeType
// rasterising the same text straight into a pixel buffer: glyphs/s, and paragraphs/s for the wrap
// (each NaN where the case does not measure it).
#include "FontData.h"
#include "Graphics.h"
#include "ImageFont.h"
#include "MemoryImage.h"
#include "SysFont.h"

#include "BestSeconds.h"
#include "ProgramCounters.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Times two ways of putting the same 100-character line on a 1024 x 1024 page: from a bitmap font
// cut out of a drawn strip of glyphs, and from a FreeType face that rasterises each character
// again. BitmapFont draws the printable ASCII characters of a system font into the strip and
// describes the cells twice, as shadow and as face; Font builds it once for the bitmap benchmarks
// and main to share. Fonts, pages and text are made before the timed loops, so the figures hold
// drawing alone. After the registered benchmarks main times both glyph loops again and prints
// their ratio.
constexpr int kGlyphsPerRun = 100000;
constexpr int kLineLength = 100; // about 1000 pixels: every glyph lands on the page
constexpr int kPointSize = 14;

std::string Line()
{
    // The phrase has 57 characters, so two copies make 114 and the cut leaves exactly 100. The
    // drawing loops count kLineLength glyphs for each line, so a line of another length would
    // falsify the rate.
    const std::string words = "The quick brown fox jumps over the lazy dog, 0123456789! ";
    std::string line;
    while (static_cast<int>(line.size()) < kLineLength)
        line += words;
    line.resize(kLineLength);
    return line;
}

std::string Paragraph()
{
    std::string text;
    // The sentence has 67 characters: 31 copies reach 2077, and the cut to 2048 ends the text
    // inside the last one.
    while (text.size() < 2048)
        text += "Word wrap lays a paragraph out in a box, breaking lines at blanks. ";
    text.resize(2048);
    return text;
}

// A bitmap font made from DejaVu: the face layer and a black shadow layer one pixel down-right.
struct BitmapFont
{
    // Declared before the font, which is built on a pointer to it, so that the font is destroyed
    // first.
    Tesk::MemoryImage strip;
    std::unique_ptr<Tesk::ImageFont> font;

    BitmapFont()
    {
        Tesk::SysFont source("DejaVu Sans", kPointSize);
        int total = 0;
        // The widths are summed first because the strip needs its full width before a glyph can be
        // drawn. The second loop asks for the same widths, so its x ends at total.
        for (int ch = 32; ch < 127; ++ch)
            total += source.GetCharWidth(static_cast<char>(ch));
        strip.Create(total, source.GetHeight());
        Tesk::Graphics g(&strip);
        g.SetFont(&source);
        g.SetColor(Tesk::Color::White);
        font = std::make_unique<Tesk::ImageFont>(&strip);
        // A copy, not a reference: it keeps what the constructor put in the layer and survives the
        // layers.clear() below.
        Tesk::FontLayer face = font->mFontData->mFontLayerList.front();
        face.mAscent = source.GetAscent();
        face.mHeight = source.GetHeight();
        int x = 0;
        for (int ch = 32; ch < 127; ++ch)
        {
            const int w = source.GetCharWidth(static_cast<char>(ch));
            g.DrawString(std::string(1, static_cast<char>(ch)), x, source.GetAscent());
            // The cell spans the full font height and the character's advance width, so
            // neighbouring cells meet without overlapping.
            face.mCharData[ch].mImageRect = Tesk::Rect(x, 0, w, source.GetHeight());
            face.mCharData[ch].mWidth = w;
            x += w;
        }
        Tesk::FontLayer shadow = face;
        shadow.mOffset = Tesk::Point(1, 1);
        shadow.mColorMult = Tesk::Color(0, 0, 0, 160);
        shadow.mBaseOrder = -1;
        auto& layers = font->mFontData->mFontLayerList;
        layers.clear();
        layers.push_back(shadow);
        layers.push_back(face);
        // The layers were replaced after the font was constructed, so the active list is rebuilt
        // from the new ones and then marked valid by hand.
        font->BuildActiveLayers();
        font->mActiveListValid = true;
    }
};

BitmapFont& Font()
{
    // Built on the first call. The callers fetch it before their timed loops, which keeps the
    // strip drawing out of the measurements.
    static BitmapFont font;
    return font;
}

void DrawBitmapGlyphs(Tesk::Graphics& g, const std::string& line)
{
    // 100000 glyphs at 100 a line make 1000 lines. The baselines run from 20 to 1000 in steps of
    // 20 and then start over, so each of the 50 rows is drawn 20 times and stays on a page 1024
    // high.
    for (int drawn = 0, row = 0; drawn < kGlyphsPerRun; drawn += kLineLength, ++row)
        g.DrawString(line, 4, 20 + (row % 50) * 20);
}

// FreeType rendering the same glyphs with its own rasteriser, blended into an ARGB buffer.
struct FreeTypeRenderer
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    FreeTypeRenderer()
    {
        FT_Init_FreeType(&library);
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        FcPatternGetString(match, FC_FILE, 0, &file);
        // The file name belongs to the match pattern, so the face has to be opened before that
        // pattern is destroyed.
        FT_New_Face(library, reinterpret_cast<const char*>(file), 0, &face);
        // Points to pixels at 96 dpi in whole numbers: 14 * 96 / 72 gives 18. A width of 0 means
        // the same as the height.
        FT_Set_Pixel_Sizes(face, 0, kPointSize * 96 / 72);
        FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    ~FreeTypeRenderer()
    {
        // The face goes before the library, which would otherwise release it itself and leave this
        // call a dead handle.
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    void Draw(std::vector<std::uint32_t>& pixels, int width, int height, const std::string& line, int x,
              int y)
    {
        for (unsigned char ch : line)
        {
            if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0)
                continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            // x is the pen position and y the baseline; bitmap_top counts upwards from the
            // baseline, hence the subtraction.
            const int left = x + face->glyph->bitmap_left, top = y - face->glyph->bitmap_top;
            for (int r = 0; r < static_cast<int>(bitmap.rows); ++r)
            {
                const int py = top + r;
                if (py < 0 || py >= height)
                    continue;
                for (int c = 0; c < static_cast<int>(bitmap.width); ++c)
                {
                    const int px = left + c;
                    // One coverage byte per pixel. Rows are pitch bytes apart, which may be more
                    // than the width.
                    const int a = bitmap.buffer[r * bitmap.pitch + c];
                    if (px < 0 || px >= width || a == 0)
                        continue;
                    std::uint32_t& d = pixels[py * width + px];
                    const std::uint32_t inv = 255 - a;
                    const std::uint32_t rb = ((d & 0xFF00FF) * inv + 0x1E003C * a) / 255 & 0xFF00FF;
                    const std::uint32_t gr = ((d & 0xFF00) * inv + 0xC800 * a) / 255 & 0xFF00;
                    // Alpha is set to 255 outright, so the page stays opaque as it began.
                    d = 0xFF000000u | rb | gr;
                }
            }
            // The advance is in 26.6 fixed point; the shift drops the fraction and keeps the pen
            // on whole pixels.
            x += static_cast<int>(face->glyph->advance.x >> 6);
        }
    }

    void DrawGlyphs(std::vector<std::uint32_t>& pixels, const std::string& line)
    {
        // The same rows and start column as DrawBitmapGlyphs, so both sides draw equal text at
        // equal places. The buffer must hold at least 1024 * 1024 pixels, since Draw clips to that
        // size and not to the vector's.
        for (int drawn = 0, row = 0; drawn < kGlyphsPerRun; drawn += kLineLength, ++row)
            Draw(pixels, 1024, 1024, line, 4, 20 + (row % 50) * 20);
    }
};

void BM_ImageFontGlyphs(benchmark::State& state)
{
    Tesk::MemoryImage dest;
    dest.Create(1024, 1024);
    Tesk::Graphics g(&dest);
    g.SetFont(Font().font.get());
    g.SetColor(Tesk::Color(30, 60, 200));
    const std::string line = Line();
    for (auto _ : state)
        DrawBitmapGlyphs(g, line);
    state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kGlyphsPerRun,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImageFontGlyphs)->Unit(benchmark::kMillisecond);

void BM_FreeTypeGlyphs(benchmark::State& state)
{
    FreeTypeRenderer renderer;
    std::vector<std::uint32_t> pixels(1024 * 1024, 0xFFFFFFFFu);
    const std::string line = Line();
    for (auto _ : state)
        renderer.DrawGlyphs(pixels, line);
    state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kGlyphsPerRun,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FreeTypeGlyphs)->Unit(benchmark::kMillisecond);

void BM_WrappedParagraph(benchmark::State& state)
{
    Tesk::MemoryImage dest;
    dest.Create(420, 1024);
    Tesk::Graphics g(&dest);
    g.SetFont(Font().font.get());
    const std::string text = Paragraph();
    // The box is 400 wide from x = 10, leaving 10 pixels on either side of the 420-pixel page.
    for (auto _ : state)
        benchmark::DoNotOptimize(g.DrawWrappedString(Tesk::Rect(10, 0, 400, 0), text));
    state.counters["paragraphs/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WrappedParagraph)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // These names must match the counters set in the benchmarks above.
    RunCounted(argc, argv, {"glyphs/s", "paragraphs/s"});
    benchmark::Shutdown();

    const std::string line = Line();
    Tesk::MemoryImage dest;
    dest.Create(1024, 1024);
    Tesk::Graphics g(&dest);
    g.SetFont(Font().font.get());
    const double bitmap = BestSeconds([&] { DrawBitmapGlyphs(g, line); });
    FreeTypeRenderer renderer;
    std::vector<std::uint32_t> pixels(1024 * 1024, 0xFFFFFFFFu);
    const double freetype = BestSeconds([&] { renderer.DrawGlyphs(pixels, line); });
    // Both values are seconds per run, so the speed ratio is FreeType's time over the bitmap
    // font's: 0.01 s against 0.02 s prints 2.00, the bitmap font being twice as fast.
    std::printf("glyphs/s: bitmap font (2 layers) %.0f  FreeType %.0f  ratio (bitmap / FreeType) %.2f\n",
                kGlyphsPerRun / bitmap, kGlyphsPerRun / freetype, freetype / bitmap);
    return 0;
}
