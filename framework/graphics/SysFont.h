#pragma once

#include "Font.h"

#include <string>

namespace Platform
{
struct SystemFontFace;
}

namespace Tesk
{

class ImageFont;
class TeskAppBase;

// A font made from an installed typeface by family name; a family that is not installed is
// replaced by the platform's default face.
class SysFont : public Font
{
public:
    Platform::SystemFontFace* mHFont = nullptr; // owned
    TeskAppBase* mApp = nullptr;
    bool mDrawShadow = false;   // a black copy one pixel right and down, under the text
    bool mSimulateBold = false; // every pass drawn twice, the second one pixel to the right

    SysFont(TeskAppBase* app, const std::string& face, int pointSize, int charset, bool bold = false,
            bool italic = false, bool underline = false);
    SysFont(const std::string& face, int pointSize, bool bold = false, bool italic = false,
            bool underline = false);
    SysFont(const SysFont& other);
    SysFont& operator=(const SysFont&) = delete;
    ~SysFont() override;

    int GetStringWidth(const std::string& text) override;
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const Rect& clip) override;
    Font* Duplicate() override;

    // The 256 character codes rendered into a glyph sheet and made a bitmap font, owned by the
    // caller; the sheet lives as long as the font data.
    ImageFont* CreateImageFont();

private:
    void Init(TeskAppBase* app, const std::string& face, int pointSize, bool bold, bool italic,
              bool underline);
};

} // namespace Tesk
