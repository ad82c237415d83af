#pragma once
// The controls of the crash windows: text boxes (read-only or typed, one line or several, with a
// border and a scroll bar) and push buttons, drawn by the process itself into its window. The
// report process has neither the game's widgets nor its resources, only the system's fonts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
struct SystemFontFace;
}

namespace Tesk
{

struct CrashFontSpec
{
    const char* family;
    int points;
    bool bold;
};

struct CrashControl
{
    enum class Kind
    {
        TextBox,
        Button
    };

    Kind kind = Kind::TextBox;
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Windows-1252; a multi-line box breaks at "\r\n" and between words.
    std::string text;
    CrashFontSpec font = {"Tahoma", 8, false};
    bool readOnly = true;
    bool multiLine = false;
    bool border = false;
    bool scrollBar = false;
    bool disabled = false;
    // The first line shown of a scrolled box; beyond the end it shows the last lines.
    int firstLine = 0;
};

class CrashForm
{
public:
    // A typed box takes this many characters at most.
    static constexpr int kMaxTypedChars = 8191;

    CrashForm(int width, int height);
    ~CrashForm();
    CrashForm(const CrashForm&) = delete;
    CrashForm& operator=(const CrashForm&) = delete;

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    CrashControl& Add(const CrashControl& control);
    // Null for an id no control has.
    CrashControl* Find(int id);
    void SetText(int id, const std::string& text);
    void SetFocus(int id) { mFocus = id; }

    // Input in client coordinates; a release over the button the press began on gives that
    // button's id, otherwise 0.
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    int MouseUp(int x, int y);
    void Wheel(int x, int y, int delta);
    void Char(int ch);

    // Something changed since the last Paint.
    bool IsDirty() const { return mDirty; }
    // The client area as 0x00RRGGBB pixels, rows of Width() pixels.
    const std::vector<std::uint32_t>& Paint();

    // The lines a box shows, its text broken to its width.
    std::vector<std::string> LinesOf(const CrashControl& control);
    int VisibleLines(const CrashControl& control);

private:
    struct Font;

    Font& FontOf(const CrashFontSpec& spec);
    CrashControl* ControlAt(int x, int y);
    void Scroll(CrashControl& control, int lines);
    void PaintTextBox(const CrashControl& control);
    void PaintButton(const CrashControl& control);
    void FillRect(int x, int y, int width, int height, std::uint32_t colour);
    void FrameRect(int x, int y, int width, int height, std::uint32_t colour);
    void DrawText(Font& font, const std::string& text, int x, int y, int clipX, int clipY, int clipWidth,
                  int clipHeight, std::uint32_t colour);

    int mWidth;
    int mHeight;
    std::vector<CrashControl> mControls;
    std::vector<std::unique_ptr<Font>> mFonts;
    std::vector<std::uint32_t> mPixels;
    std::vector<std::uint8_t> mCoverage;
    int mFocus = 0;
    int mPressed = 0;
    bool mPressedInside = false;
    bool mDirty = true;
};

} // namespace Tesk
