/*
 * Keeps the controls of a crash window as plain records and paints them by hand into one pixel
 * array. The input methods change the controls, the focus or the pressed button and set mDirty;
 * Paint redraws everything from that state and clears the flag. Scrolling, the caret and the thumb
 * all count the lines that LinesOf gives, so they agree on where the text breaks. Fonts are opened
 * when first needed and stay open as long as the form.
 */
#include "CrashForm.h"

#include "SystemFont.h"

#include <algorithm>
#include <climits>

namespace Tesk
{

namespace
{

constexpr std::uint32_t kFace = 0xF0F0F0;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kText = 0x000000;
constexpr std::uint32_t kDisabledText = 0x838383;
constexpr std::uint32_t kBoxBorder = 0x7A7A7A;
constexpr std::uint32_t kButtonFace = 0xE1E1E1;
constexpr std::uint32_t kButtonBorder = 0xADADAD;
constexpr std::uint32_t kDefaultBorder = 0x0078D7;
constexpr std::uint32_t kPressedFace = 0xCCE4F7;
constexpr std::uint32_t kPressedBorder = 0x005499;
constexpr std::uint32_t kDisabledFace = 0xCCCCCC;
constexpr std::uint32_t kDisabledBorder = 0xBFBFBF;
constexpr std::uint32_t kTrack = 0xE8E8E8;
constexpr std::uint32_t kThumb = 0xC2C2C2;
constexpr std::uint32_t kArrow = 0x606060;
constexpr int kScrollBarWidth = 17;
// The gap between a box's inner edge and its text; LinesOf and VisibleLines take it off twice,
// once for each side.
constexpr int kMargin = 2;
constexpr int kWheelLines = 3;

// Font sizes are given in points on a 96-dot screen, rounded as the system rounds them.
int PointsToPixels(int points)
{
    // Adding 36, half of the divisor, rounds to the nearest pixel: 8 points give (768 + 36) / 72 =
    // 11, the exact size being 10.67.
    return (points * 96 + 36) / 72;
}

// Mixes the three colour bytes one by one; coverage runs from 0, which keeps the back colour, to
// 255. A byte going from 0 to 255 at coverage 128 becomes (255 * 128 + 127) / 255 = 128.
std::uint32_t Blend(std::uint32_t back, std::uint32_t front, int coverage)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        int b = static_cast<int>((back >> shift) & 0xFF);
        int f = static_cast<int>((front >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(b + ((f - b) * coverage + 127) / 255) << shift;
    }
    return out;
}

bool Inside(const CrashControl& control, int x, int y)
{
    // The right and bottom edges lie outside, so two controls that touch never both claim a pixel.
    return x >= control.x && y >= control.y && x < control.x + control.width &&
           y < control.y + control.height;
}

} // namespace

// An open face with its measurements. It owns the face and closes it, so it is held by pointer and
// not copied.
struct CrashForm::Font
{
    CrashFontSpec spec;
    Platform::SystemFontFace* face = nullptr;
    int height = 0;
    int ascent = 0;
    // Text widths are sums of whole-pixel advances, so one table measures any text.
    int advance[256] = {};

    ~Font() { Platform::SystemFontClose(face); }
    int Width(const char* text, size_t length) const
    {
        int width = 0;
        // A plain char may be signed; without the cast, characters above 127 would index before
        // the table.
        for (size_t i = 0; i < length; ++i)
            width += advance[static_cast<unsigned char>(text[i])];
        return width;
    }
    int Width(const std::string& text) const { return Width(text.data(), text.size()); }
};

// Both sizes are raised to at least 1 before the pixel count is taken from them, which relies on
// mWidth and mHeight being declared before mPixels.
CrashForm::CrashForm(int width, int height)
    : mWidth(std::max(width, 1)), mHeight(std::max(height, 1)),
      mPixels(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), kFace)
{
}

CrashForm::~CrashForm() = default;

// The reference points into the vector, so the next Add may move the controls and leave it
// dangling. The same holds for a pointer from Find; look the control up again by its id.
CrashControl& CrashForm::Add(const CrashControl& control)
{
    mControls.push_back(control);
    mDirty = true;
    return mControls.back();
}

CrashControl* CrashForm::Find(int id)
{
    // With duplicate ids the control added first is found.
    for (CrashControl& control : mControls)
        if (control.id == id)
            return &control;
    return nullptr;
}

void CrashForm::SetText(int id, const std::string& text)
{
    CrashControl* control = Find(id);
    // Setting the same text again causes no repaint. The scroll position is left alone, as
    // painting and scrolling both clamp it to the new number of lines.
    if (control == nullptr || control->text == text)
        return;
    control->text = text;
    mDirty = true;
}

CrashForm::Font& CrashForm::FontOf(const CrashFontSpec& spec)
{
    // The family is compared by address and not by its letters, so an equal name stored elsewhere
    // counts as another font.
    for (const std::unique_ptr<Font>& font : mFonts)
        if (font->spec.family == spec.family && font->spec.points == spec.points &&
            font->spec.bold == spec.bold)
            return *font;
    auto font = std::make_unique<Font>();
    font->spec = spec;
    font->face = Platform::SystemFontOpen(spec.family, PointsToPixels(spec.points), spec.bold, false, false);
    if (font->face != nullptr)
    {
        Platform::SystemFontGetMetrics(font->face, &font->height, &font->ascent);
        // Entry 0 stays zero, so a NUL character takes no width.
        for (int c = 1; c < 256; ++c)
        {
            char text = static_cast<char>(c);
            font->advance[c] = Platform::SystemFontTextWidth(font->face, &text, 1);
        }
    }
    // VisibleLines divides by the height, which is still 0 when the face did not open.
    font->height = std::max(font->height, 1);
    // A font that failed to open is kept too, so it is not tried again at each paint. Since the
    // vector holds pointers, references given out earlier stay valid while it grows.
    mFonts.push_back(std::move(font));
    return *mFonts.back();
}

// Gives at least one line, even for an empty text, so callers may take the last line or divide by
// the count.
std::vector<std::string> CrashForm::LinesOf(const CrashControl& control)
{
    std::string text;
    text.reserve(control.text.size());
    // Without the '\r' characters, "\r\n" and a lone '\n' both make one break.
    for (char c : control.text)
        if (c != '\r')
            text += c;
    if (!control.multiLine)
    {
        std::replace(text.begin(), text.end(), '\n', ' ');
        return {text};
    }
    Font& font = FontOf(control.font);
    // The width left for text: a box 300 wide with a border and a scroll bar has 300 - 4 - 2 - 17
    // = 277 pixels.
    int room =
        control.width - 2 * kMargin - (control.border ? 2 : 0) - (control.scrollBar ? kScrollBarWidth : 0);
    std::vector<std::string> lines;
    size_t start = 0;
    while (true)
    {
        size_t end = text.find('\n', start);
        std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        int lineWidth = 0;
        size_t at = 0;
        while (at < paragraph.size())
        {
            // A word with the blanks before it stays on the line when it fits; a word wider than the
            // box is cut where the box ends.
            size_t wordEnd = paragraph.find(' ', paragraph.find_first_not_of(' ', at));
            // This also happens when only blanks remain: the search for a word then gives npos,
            // and a search from there finds nothing. The blanks are taken as one last word.
            if (wordEnd == std::string::npos)
                wordEnd = paragraph.size();
            int wordWidth = font.Width(paragraph.data() + at, wordEnd - at);
            // With 6-pixel characters and room for 30 pixels, "abcdefgh ij" is first cut to
            // "abcde". The rest, "fgh", takes 18 pixels; " ij" would make it 36, so "ij" goes to a
            // line of its own.
            if (line.empty() && wordWidth > room)
            {
                // One character is taken even when the box is narrower than it, or the loop would
                // never advance.
                size_t fit = 0;
                int width = 0;
                while (at + fit < wordEnd &&
                       (fit == 0 ||
                        width + font.advance[static_cast<unsigned char>(paragraph[at + fit])] <= room))
                    width += font.advance[static_cast<unsigned char>(paragraph[at + fit++])];
                lines.push_back(paragraph.substr(at, fit));
                at += fit;
                continue;
            }
            if (line.empty() || lineWidth + wordWidth <= room)
            {
                line.append(paragraph, at, wordEnd - at);
                lineWidth += wordWidth;
                at = wordEnd;
                continue;
            }
            lines.push_back(line);
            line.clear();
            lineWidth = 0;
            // The blanks before the moved word are dropped, so the new line starts with the word
            // itself.
            at = paragraph.find_first_not_of(' ', at);
            if (at == std::string::npos)
                at = paragraph.size();
        }
        // An empty paragraph still gives a line. After a typed line break at the end of the text,
        // this is the line the caret stands on.
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Counts whole lines only: a bordered box 100 high with a 13-pixel font shows (100 - 4 - 2) / 13 =
// 7. A box too low for one line still counts as one, so a page scroll always moves.
int CrashForm::VisibleLines(const CrashControl& control)
{
    int inner = control.height - 2 * kMargin - (control.border ? 2 : 0);
    return std::max(1, inner / FontOf(control.font).height);
}

CrashControl* CrashForm::ControlAt(int x, int y)
{
    for (CrashControl& control : mControls)
        if (Inside(control, x, y))
            return &control;
    return nullptr;
}

void CrashForm::Scroll(CrashControl& control, int lines)
{
    int total = static_cast<int>(LinesOf(control).size());
    int last = std::max(0, total - VisibleLines(control));
    // The position is brought down to the last valid one before the lines are added, because Char
    // leaves INT_MAX in it and adding to that would overflow. With 20 lines, 7 of them visible,
    // INT_MAX and -3 give 13 - 3 = 10.
    int first = std::clamp(std::min(control.firstLine, last) + lines, 0, last);
    if (first != control.firstLine)
    {
        control.firstLine = first;
        mDirty = true;
    }
}

void CrashForm::MouseDown(int x, int y)
{
    CrashControl* control = ControlAt(x, y);
    if (control == nullptr)
        return;
    if (control->kind == CrashControl::Kind::Button)
    {
        if (control->disabled)
            return;
        // A button needs an id other than 0, since 0 stands for no press here and for no click in
        // MouseUp.
        mPressed = control->id;
        mPressedInside = true;
        mDirty = true;
        return;
    }
    // A click on a read-only box leaves the focus, and so the caret, where it was.
    if (!control->readOnly && mFocus != control->id)
    {
        mFocus = control->id;
        mDirty = true;
    }
    // This must equal barX in PaintTextBox, or clicks would miss the bar that is drawn.
    int barLeft = control->x + control->width - (control->border ? 1 : 0) - kScrollBarWidth;
    if (!control->scrollBar || x < barLeft)
        return;
    // The arrows move a line, the track beside the thumb a page.
    int top = control->y + (control->border ? 1 : 0);
    int bottom = control->y + control->height - (control->border ? 1 : 0);
    // Between the two arrows the middle of the bar decides: a click above it goes a page up, one
    // below it a page down.
    if (y < top + kScrollBarWidth)
        Scroll(*control, -1);
    else if (y >= bottom - kScrollBarWidth)
        Scroll(*control, 1);
    else
        Scroll(*control, y < (top + bottom) / 2 ? -VisibleLines(*control) : VisibleLines(*control));
}

void CrashForm::MouseMove(int x, int y)
{
    if (mPressed == 0)
        return;
    CrashControl* control = Find(mPressed);
    // The button springs back while the pointer is dragged off it and goes down again on return;
    // only such a change needs a repaint.
    bool inside = control != nullptr && Inside(*control, x, y);
    if (inside != mPressedInside)
    {
        mPressedInside = inside;
        mDirty = true;
    }
}

int CrashForm::MouseUp(int x, int y)
{
    if (mPressed == 0)
        return 0;
    CrashControl* control = Find(mPressed);
    // The id is read before the press is forgotten below. A release elsewhere also ends the press,
    // which is how the user calls a click off.
    int clicked = control != nullptr && Inside(*control, x, y) ? mPressed : 0;
    mPressed = 0;
    mDirty = true;
    return clicked;
}

void CrashForm::Wheel(int x, int y, int delta)
{
    CrashControl* control = ControlAt(x, y);
    // The box under the pointer scrolls, not the focused one, and only the sign of delta counts,
    // however large it is.
    if (control != nullptr && control->scrollBar)
        Scroll(*control, delta > 0 ? -kWheelLines : kWheelLines);
}

// Typing and erasing happen at the end of the text only; there is no caret position to keep.
// Return in a one-line box and other control characters are ignored.
void CrashForm::Char(int ch)
{
    CrashControl* control = Find(mFocus);
    if (control == nullptr || control->readOnly)
        return;
    std::string& text = control->text;
    if (ch == '\b')
    {
        // A line break is stored as two characters and must go in one step, or a lone '\r' would
        // be left behind.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
            text.resize(text.size() - 2);
        else if (!text.empty())
            text.pop_back();
    }
    else if (ch == '\r' && control->multiLine)
    {
        // A break needs room for both its characters: at 8190 characters it is refused, while a
        // single letter still fits.
        if (static_cast<int>(text.size()) + 2 <= kMaxTypedChars)
            text += "\r\n";
    }
    else if (ch >= 32 && ch != 127 && ch <= 255)
    {
        if (static_cast<int>(text.size()) < kMaxTypedChars)
            text += static_cast<char>(ch);
    }
    else
        return;
    mDirty = true;
    // The caret's line stays in view: the last lines, found when the box is next laid out.
    control->firstLine = INT_MAX;
}

void CrashForm::FillRect(int x, int y, int width, int height, std::uint32_t colour)
{
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + width, mWidth);
    int bottom = std::min(y + height, mHeight);
    // The larger of left and right ends the row, so the range does not run backwards when clipping
    // leaves no width.
    for (int row = top; row < bottom; ++row)
        std::fill(mPixels.begin() + row * mWidth + left,
                  mPixels.begin() + row * mWidth + std::max(left, right), colour);
}

// The lines lie inside the rectangle, so a second frame one pixel further in must be 2 smaller
// each way, as in PaintButton.
void CrashForm::FrameRect(int x, int y, int width, int height, std::uint32_t colour)
{
    FillRect(x, y, width, 1, colour);
    FillRect(x, y + height - 1, width, 1, colour);
    FillRect(x, y, 1, height, colour);
    FillRect(x + width - 1, y, 1, height, colour);
}

void CrashForm::DrawText(Font& font, const std::string& text, int x, int y, int clipX, int clipY,
                         int clipWidth, int clipHeight, std::uint32_t colour)
{
    // The clip area is trimmed at the form's right and bottom edges, but one that starts left of
    // or above the form draws nothing. This keeps the pixel pointer below inside its rows.
    clipWidth = std::min(clipWidth, mWidth - clipX);
    clipHeight = std::min(clipHeight, mHeight - clipY);
    if (font.face == nullptr || text.empty() || clipWidth <= 0 || clipHeight <= 0 || clipX < 0 || clipY < 0)
        return;
    // Clears what the previous text left in the shared buffer, which has just the size of the clip
    // area. The text position is therefore passed relative to the clip corner.
    mCoverage.assign(static_cast<size_t>(clipWidth) * static_cast<size_t>(clipHeight), 0);
    Platform::SystemFontRenderCoverage(font.face, text.data(), static_cast<int>(text.size()), x - clipX,
                                       y - clipY, mCoverage.data(), clipWidth, clipHeight, clipWidth);
    for (int row = 0; row < clipHeight; ++row)
    {
        const std::uint8_t* coverage = mCoverage.data() + row * clipWidth;
        std::uint32_t* pixel = mPixels.data() + (clipY + row) * mWidth + clipX;
        for (int column = 0; column < clipWidth; ++column)
            if (coverage[column] != 0)
                pixel[column] = Blend(pixel[column], colour, coverage[column]);
    }
}

void CrashForm::PaintTextBox(const CrashControl& control)
{
    int edge = control.border ? 1 : 0;
    FillRect(control.x, control.y, control.width, control.height, control.readOnly ? kFace : kWhite);
    if (control.border)
        FrameRect(control.x, control.y, control.width, control.height, kBoxBorder);
    Font& font = FontOf(control.font);
    std::vector<std::string> lines = LinesOf(control);
    int visible = VisibleLines(control);
    int textWidth = control.width - 2 * edge - (control.scrollBar ? kScrollBarWidth : 0);
    int clipX = control.x + edge;
    int clipY = control.y + edge;
    int clipHeight = control.height - 2 * edge;
    int y = clipY + kMargin;
    int lineCount = static_cast<int>(lines.size());
    int last = std::max(0, lineCount - visible);
    // The clamped position is used but not stored, so INT_MAX after typing shows the last lines
    // and keeps following the end of the text.
    int first = std::clamp(control.firstLine, 0, last);
    // One line more than fits whole is drawn; the clip area cuts it off at the bottom.
    for (int line = first; line < lineCount && line < first + visible + 1; ++line)
    {
        DrawText(font, lines[line], clipX + kMargin, y, clipX, clipY, textWidth, clipHeight, kText);
        y += font.height;
    }
    if (!control.readOnly && mFocus == control.id)
    {
        // The caret follows the last character of the text and is not drawn when that line is
        // scrolled out of view.
        int caretLine = lineCount - 1 - first;
        if (caretLine >= 0 && caretLine < visible)
        {
            // A line wider than the box would put the caret outside, so it stops at the last text
            // column.
            int caretX = std::min(clipX + kMargin + font.Width(lines.back()), clipX + textWidth - 1);
            FillRect(caretX, clipY + kMargin + caretLine * font.height, 1, font.height, kText);
        }
    }
    if (!control.scrollBar)
        return;
    int barX = control.x + control.width - edge - kScrollBarWidth;
    int top = clipY;
    int height = clipHeight;
    FillRect(barX, top, kScrollBarWidth, height, kTrack);
    // The arrows: small triangles in the end squares.
    for (int row = 0; row < 4; ++row)
    {
        int centre = barX + kScrollBarWidth / 2;
        // The rows are 1, 3, 5 and 7 pixels wide, growing downwards for the upper arrow and
        // upwards for the lower.
        FillRect(centre - row, top + 6 + row, 2 * row + 1, 1, kArrow);
        FillRect(centre - row, top + height - 7 - row, 2 * row + 1, 1, kArrow);
    }
    int track = height - 2 * kScrollBarWidth;
    // There is no thumb when all lines fit, which also keeps the division by last below from
    // dividing by zero.
    if (last == 0 || track <= 8)
        return;
    // The thumb's share of the track is the visible share of the lines. For a track of 100 with 7
    // of 20 lines visible it is 35 high, and at the last position, 13, it starts at 65 and so ends
    // exactly with the track.
    int thumb = std::max(8, track * visible / lineCount);
    int thumbY = top + kScrollBarWidth + (track - thumb) * first / last;
    FillRect(barX + 2, thumbY, kScrollBarWidth - 4, thumb, kThumb);
}

void CrashForm::PaintButton(const CrashControl& control)
{
    // A held button looks pressed only while the pointer is over it, matching what a release would
    // do.
    bool pressed = mPressed == control.id && mPressedInside;
    std::uint32_t face = control.disabled ? kDisabledFace : pressed ? kPressedFace : kButtonFace;
    std::uint32_t border = control.disabled ? kDisabledBorder : pressed ? kPressedBorder : kDefaultBorder;
    FillRect(control.x, control.y, control.width, control.height, face);
    FrameRect(control.x, control.y, control.width, control.height, border);
    if (!control.disabled && !pressed)
        FrameRect(control.x + 1, control.y + 1, control.width - 2, control.height - 2, kButtonBorder);
    Font& font = FontOf(control.font);
    // The label is centred, and moves one pixel right and down while the button is pressed.
    int x = control.x + (control.width - font.Width(control.text)) / 2 + (pressed ? 1 : 0);
    int y = control.y + (control.height - font.height) / 2 + (pressed ? 1 : 0);
    DrawText(font, control.text, x, y, control.x + 1, control.y + 1, control.width - 2, control.height - 2,
             control.disabled ? kDisabledText : kText);
}

const std::vector<std::uint32_t>& CrashForm::Paint()
{
    // Everything is redrawn from the background up, in the order the controls were added. The
    // result is the form's own array, which the next Paint overwrites.
    std::fill(mPixels.begin(), mPixels.end(), kFace);
    for (const CrashControl& control : mControls)
        if (control.kind == CrashControl::Kind::Button)
            PaintButton(control);
        else
            PaintTextBox(control);
    mDirty = false;
    return mPixels;
}

} // namespace Tesk
