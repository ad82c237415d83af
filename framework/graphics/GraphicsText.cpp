/*
 * Draws text with inline colour codes and wraps it to a box. DrawWrappedString measures character
 * by character, picks the break positions and sends each line through DrawWrappedLine to
 * DrawColorCodedString, which splits it into runs of one colour. Codes change the colour of the
 * Graphics object itself, so a colour carries over to the next drawn line until DrawWrappedString
 * restores the original. Measuring a height runs the same layout against an empty image.
 */
#include "Font.h"
#include "Graphics.h"

#include <algorithm>
#include <cstdint>

namespace Tesk
{

namespace
{

// The caret, six characters of colour and one closing character, which is skipped without being
// checked.
constexpr int kColorCodeLength = 8;

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    // Anything that is not a hex digit counts as zero, so a malformed code still yields a colour.
    return 0;
}

int HexByte(const char* digits)
{
    return HexDigit(digits[0]) * 16 + HexDigit(digits[1]);
}

// The colour a code starting at text[pos] selects; the caller has checked that the eight
// characters of the code lie inside the text.
Color DecodeColorCode(const std::string& text, std::size_t pos, int oldColor, int alpha)
{
    const char* code = text.data() + pos + 1;
    // Only the low 24 bits of oldColor are used; alpha comes from the caller, so codes never
    // change the transparency. "^FF8000^" gives red 255, green 128 and blue 0.
    if (text.compare(pos + 1, 6, "oldclr") == 0)
        return Color((oldColor >> 16) & 0xFF, (oldColor >> 8) & 0xFF, oldColor & 0xFF, alpha);
    if (code[0] == 'o')
        return Color(0, 0, 0, alpha);
    return Color(HexByte(code), HexByte(code + 2), HexByte(code + 4), alpha);
}

} // namespace

// Returns the width of the text without its codes. With draw false nothing is drawn and the colour
// stays as it is; with draw true the last colour selected remains set afterwards.
int Graphics::DrawColorCodedString(const std::string& text, int x, int y, int width, int justify, bool draw,
                                   int start, int length, int oldColor)
{
    if (oldColor == -1)
        oldColor = static_cast<int>(mColor.ToARGB());
    // Centring and right alignment need the width first, so the same range is measured with draw
    // off. In a width of 100, text measuring 40 moves by 30 when centred and by 60 when
    // right-aligned.
    if (draw && (justify == 0 || justify == 1))
    {
        const int measured = DrawColorCodedString(text, x, y, width, -1, false, start, length, oldColor);
        x += justify == 0 ? (width - measured) / 2 : width - measured;
    }

    const int size = static_cast<int>(text.size());
    start = std::clamp(start, 0, size);
    // Compared with size - start rather than by adding first, so a huge length cannot overflow.
    const int end = (length < 0 || length > size - start) ? size : start + length;

    std::string run;
    int total = 0;
    int i = start;
    while (i < end)
    {
        const char ch = text[i];
        if (ch != '^' || !mColorCodesOn)
        {
            run += ch;
            ++i;
            continue;
        }
        // A doubled caret stands for one literal caret and stays in the current run.
        if (i + 1 < end && text[i + 1] == '^')
        {
            run += '^';
            i += 2;
            continue;
        }
        // A code cut off by the end of the range stops the scan: the text before it is still
        // drawn, the rest is dropped.
        if (i > end - kColorCodeLength)
            break;
        // The run collected so far belongs to the old colour, so it must be drawn before SetColor.
        if (draw)
            DrawString(run, x + total, y);
        total += GetStringWidth(run);
        run.clear();
        if (draw)
            SetColor(DecodeColorCode(text, i, oldColor, mColor.mAlpha));
        i += kColorCodeLength;
    }
    if (draw)
        DrawString(run, x + total, y);
    return total + GetStringWidth(run);
}

int Graphics::DrawColorCodedString(const std::string& text, int x, int y, int oldColor)
{
    return DrawColorCodedString(text, x, y, -1, -1, true, 0, -1, oldColor);
}

int Graphics::DrawWrappedLine(int length, int start, Graphics* g, const std::string& text, int x, int y,
                              int width, int justify, bool draw, int oldColor, int totalLength)
{
    // Cuts the line at totalLength and returns -1 once nothing is left. With a total of 10, a line
    // of 5 starting at 8 keeps 2 characters, and one starting at 10 gives -1.
    if (start + length > totalLength)
    {
        length = totalLength - start;
        if (length <= 0)
            return -1;
    }
    return g->DrawColorCodedString(text, x, y, width, justify, draw, start, length, oldColor);
}

// Returns the height from the top of the box to the descent of the last line. On entry lineWidth
// holds the indent of the first line, and on return the width of the last, so that a further call
// can continue there. The height of the box is not used, and length limits only what is drawn.
int Graphics::DrawWrappedString(const Rect& box, const std::string& text, int lineSpacing, int justify,
                                int* maxWidth, int length, int* lineWidth)
{
    if (mFont == nullptr)
    {
        if (maxWidth != nullptr)
            *maxWidth = 0;
        return 0;
    }
    const Color originalColor = mColor;
    std::uint32_t packed = originalColor.ToARGB();
    // An opaque white would otherwise pack to -1, which means "the current colour".
    if ((packed >> 24) == 0xFF)
        packed &= 0x00FFFFFF;
    const int oldColor = static_cast<int>(packed);

    const int size = static_cast<int>(text.size());
    if (lineSpacing == -1)
        lineSpacing = mFont->GetLineSpacing();
    if (length < 0)
        length = size;

    // Baseline of the first line, relative to the top of the box.
    int lineY = mFont->GetAscent() - mFont->GetAscentPadding();
    int xOff = lineWidth != nullptr ? *lineWidth : 0;
    int w = xOff;
    int breakPos = -1;
    int lineStart = 0;
    int widest = 0;
    char previous = 0;
    char ch = 0;

    int i = 0;
    while (i < size)
    {
        ch = text[i];
        if (ch == '^' && mColorCodesOn && i + 1 < size)
        {
            if (text[i + 1] != '^')
            {
                // Colour codes take up no width, so they are passed over unmeasured.
                i += kColorCodeLength;
                continue;
            }
            ++i;
        }
        if (ch == ' ')
            breakPos = i;
        else if (ch == '|')
        {
            breakPos = i;
            w = box.mWidth + 1;
        }
        w += mFont->GetCharWidthKerned(ch, previous);
        previous = ch;
        if (w <= box.mWidth)
        {
            ++i;
            continue;
        }

        int recorded;
        int nextStart;
        if (breakPos != -1)
        {
            const int physY = static_cast<int>(mTransY + box.mY + lineY);
            // The extra lineSpacing keeps lines whose baseline is just below the clip but whose
            // letters reach up into it.
            if (physY >= mClipRect.mY && physY < mClipRect.mY + mClipRect.mHeight + lineSpacing)
                DrawWrappedLine(breakPos - lineStart, lineStart, this, text, box.mX + xOff, box.mY + lineY,
                                box.mWidth, justify, true, oldColor, length);
            recorded = xOff + w;
            nextStart = breakPos + 1;
            if (ch != '\n')
                while (nextStart < size && text[nextStart] == ' ')
                    ++nextStart;
        }
        else
        {
            // With no place to break, a line still takes at least one character; otherwise a box
            // narrower than a letter would loop forever.
            if (i == lineStart)
                ++i;
            recorded = DrawWrappedLine(i - lineStart, lineStart, this, text, box.mX + xOff, box.mY + lineY,
                                       box.mWidth, justify, true, oldColor, length);
            // The length limit is used up, so no later line could draw anything.
            if (recorded < 0)
                break;
            if (lineWidth != nullptr)
                *lineWidth = recorded;
            nextStart = i;
        }
        widest = std::max(widest, recorded);
        w = 0;
        previous = 0;
        // Only the first line is indented.
        xOff = 0;
        lineY += lineSpacing;
        breakPos = -1;
        lineStart = nextStart;
        i = nextStart;
    }

    if (lineStart < size)
    {
        const int last = DrawWrappedLine(size - lineStart, lineStart, this, text, box.mX + xOff,
                                         box.mY + lineY, box.mWidth, justify, true, oldColor, length);
        if (last >= 0)
        {
            widest = std::max(widest, last);
            if (lineWidth != nullptr)
                *lineWidth = last;
            lineY += lineSpacing;
        }
    }
    else if (ch == '\n')
    {
        lineY += lineSpacing;
        if (lineWidth != nullptr)
            *lineWidth = 0;
    }

    SetColor(originalColor);
    if (maxWidth != nullptr)
        *maxWidth = widest;
    // lineY has already moved past the last line. With a first baseline of 10, spacing 15 and
    // descent 3, two lines leave it at 40, and the result is 28.
    return lineY - lineSpacing + mFont->GetDescent();
}

int Graphics::DrawWrappedStringAt(const std::string& text, int x, int y, int width, int lineSpacing,
                                  int justify, int* maxWidth)
{
    // Here y is the baseline of the first line; this cancels the ascent that DrawWrappedString
    // adds.
    const int top = mFont != nullptr ? y - mFont->GetAscent() + mFont->GetAscentPadding() : y;
    return DrawWrappedString(Rect(x, top, width, 0), text, lineSpacing, justify, maxWidth, -1, nullptr);
}

int Graphics::GetWrappedStringHeight(int width, const std::string& text, int lineSpacing, int* maxWidth) const
{
    // Sharing the drawing code keeps the measured height in step with what is drawn.
    Graphics measure(&gEmptyImage);
    measure.SetFont(mFont);
    return measure.DrawWrappedString(Rect(0, 0, width, 0), text, lineSpacing, -1, maxWidth, -1, nullptr);
}

} // namespace Tesk
