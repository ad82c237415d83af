#include "SysFont.h"

#include "FontData.h"
#include "Graphics.h"
#include "ImageFont.h"
#include "MemoryImage.h"
#include "SystemFont.h"
#include "TeskAppBase.h"
#include "TextCoverage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Tesk
{

namespace
{

constexpr int kDotsPerInch = 96;

// The sheet is 514 'W' widths by two line heights: a face a few hundred pixels high would need
// gigabytes, so past this size no sheet is made and the font keeps only its widths and metrics.
constexpr long long kMaxGlyphSheetPixels = 1LL << 26;

// The rounding of the system's multiply-then-divide: to nearest, halves away from zero.
int MulDiv(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

} // namespace

SysFont::SysFont(TeskAppBase* app, const std::string& face, int pointSize, int charset, bool bold,
                 bool italic, bool underline)
{
    // Faces carry every character set the text code page needs.
    (void)charset;
    Init(app, face, pointSize, bold, italic, underline);
}

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline)
{
    Init(gTeskAppBase, face, pointSize, bold, italic, underline);
}

SysFont::SysFont(const SysFont& other)
    : Font(other), mHFont(Platform::SystemFontCopy(other.mHFont)), mApp(other.mApp)
{
    mAscentPadding = 0;
    mLineSpacingOffset = 0;
}

SysFont::~SysFont()
{
    Platform::SystemFontClose(mHFont);
}

void SysFont::Init(TeskAppBase* app, const std::string& face, int pointSize, bool bold, bool italic,
                   bool underline)
{
    mApp = app;
    // The screen's logical resolution and the fixed one are both 96 dots per inch here.
    const int pixelHeight = MulDiv(pointSize, kDotsPerInch, 72);
    mHFont = Platform::SystemFontOpen(face, pixelHeight, bold, italic, underline);
    Platform::SystemFontGetMetrics(mHFont, &mHeight, &mAscent);
    mAscentPadding = 0;
    mLineSpacingOffset = 0;
}

int SysFont::GetStringWidth(const std::string& text)
{
    return Platform::SystemFontTextWidth(mHFont, text.data(), static_cast<int>(text.size()));
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                         const Rect& clip)
{
    (void)clip; // the image draw clips to g's clip rectangle
    if (g->mDestImage == &gEmptyImage || mHFont == nullptr)
        return;
    const int w = GetStringWidth(text);
    const int h = mHeight;
    if (w <= 0 || h <= 0)
        return;

    const std::size_t count = static_cast<std::size_t>(w) * h;
    std::vector<std::uint32_t> white(count, 0xFFFFFFu);
    std::vector<std::uint32_t> black(count, 0);
    std::vector<std::uint8_t> coverage(count);
    const auto pass = [&](int dx, int dy, const Color& passColor) {
        std::fill(coverage.begin(), coverage.end(), std::uint8_t{0});
        Platform::SystemFontRenderCoverage(mHFont, text.data(), static_cast<int>(text.size()), dx, dy,
                                           coverage.data(), w, h, w);
        BlendTextPass(coverage, passColor, white, black);
    };
    if (mDrawShadow)
    {
        pass(1, 1, Color::Black);
        if (mSimulateBold)
            pass(2, 1, Color::Black);
    }
    pass(0, 0, color);
    if (mSimulateBold)
        pass(1, 0, color);

    MemoryImage scratch;
    scratch.Create(w, h);
    std::uint32_t* bits = scratch.GetBits();
    for (std::size_t i = 0; i < count; ++i)
        bits[i] = RecoverTextPixel(white[i], black[i]);
    scratch.NotifyBitsChanged();
    g->DrawImage(&scratch, x, y - mAscent);
}

Font* SysFont::Duplicate()
{
    return new SysFont(*this);
}

ImageFont* SysFont::CreateImageFont()
{
    const int w = GetCharWidth('W');
    const int h = mHeight;
    const int cellWidth = 2 * w;
    const int x0 = cellWidth / 4;
    const int y0 = h / 2;

    MemoryImage* sheet = nullptr;
    const long long sheetWidth = 514LL * w, sheetHeight = 2LL * h;
    if (w > 0 && h > 0 && sheetWidth * sheetHeight <= kMaxGlyphSheetPixels)
    {
        const int width = static_cast<int>(sheetWidth), height = static_cast<int>(sheetHeight);
        const std::size_t count = static_cast<std::size_t>(width) * height;
        // White text on black: the coverage of each character drawn at its cell's pen position.
        std::vector<std::uint8_t> coverage(count, 0);
        for (int i = 0; i < 256; ++i)
        {
            const char ch = static_cast<char>(i);
            Platform::SystemFontRenderCoverage(mHFont, &ch, 1, x0 + i * cellWidth, y0, coverage.data(), width,
                                               height, width);
        }
        sheet = new MemoryImage(mApp);
        sheet->Create(width, height);
        std::uint32_t* bits = sheet->GetBits();
        for (std::size_t p = 0; p < count; ++p)
            bits[p] = static_cast<std::uint32_t>(coverage[p]) << 24 | 0x00FFFFFFu;
        sheet->NotifyBitsChanged();
    }

    auto* font = new ImageFont(sheet);
    FontLayer& layer = font->mFontData->mFontLayerList.front();
    // The font data owns the sheet, so it is freed with the last font sharing that data.
    layer.mImage.mOwnsUnshared = sheet != nullptr;
    layer.mAscent = mAscent;
    layer.mHeight = mHeight;
    for (int i = 0; i < 256; ++i)
    {
        CharData& glyph = layer.mCharData[i];
        glyph.mImageRect = Rect(i * cellWidth, 0, cellWidth, 2 * h);
        glyph.mWidth = GetCharWidth(static_cast<char>(i));
        glyph.mOffset = Point(-x0, -y0);
    }
    font->BuildActiveLayers();
    font->mActiveListValid = true;
    return font;
}

} // namespace Tesk
