/*
 * Shows a scrolling log of text with colour codes, wrapped to the widget's width, in which the
 * mouse can select. Source lines are kept as added, and AddToPhysicalLines breaks them into
 * wrapped lines, with a parallel list that gives the source index of each. Scroll positions and
 * selection points count wrapped lines, so whatever removes or re-wraps lines has to deal with
 * those as well. An attached scrollbar holds the scroll value, and its reports reach Draw through
 * ScrollPosition and mTopLine.
 */
#include "TextWidget.h"

#include <algorithm>
#include <memory>

#include "ColorCodes.h"
#include "Font.h"
#include "Graphics.h"
#include "ScrollbarWidget.h"

namespace Tesk
{

namespace
{

// Lines dropped beyond the maximum, on top of the excess, so that dropping is not done per line.
constexpr int kExtraDropped = 10;

const Color kSelectionColor(0, 0, 128);

int Length(const std::string& text)
{
    return static_cast<int>(text.size());
}

} // namespace

TextWidget::TextWidget() = default;

TextWidget::~TextWidget() = default;

double TextWidget::ScrollValue() const
{
    return mScrollbar != nullptr ? mScrollbar->mValue : mTopLine;
}

std::vector<std::string> TextWidget::GetLines()
{
    return mSourceLines;
}

// Replaces the source lines only. The wrapped lines, which are what Draw shows, follow at the next
// Resize.
void TextWidget::SetLines(const std::vector<std::string>& lines)
{
    mSourceLines = lines;
}

void TextWidget::Clear()
{
    mSourceLines.clear();
    mWrappedLines.clear();
    mWrappedToSource.clear();
    mTopLine = 0.0;
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(0);
    MarkDirty();
}

// Codes take no room on screen, so they are stripped before measuring.
int TextWidget::GetColorStringWidth(const std::string& line)
{
    return mTextFont != nullptr ? mTextFont->GetStringWidth(StripColorCodes(line)) : 0;
}

// Gives black when the line holds no code, the same colour DrawColorString starts with. A code cut
// off by the end of the line ends the search.
Color TextWidget::GetLastColor(const std::string& line)
{
    Color last(0, 0, 0);
    for (size_t i = 0; i < line.size() && !TruncatedCodeAt(line, i); ++i)
    {
        if (ColorCodeAt(line, i))
        {
            last = ColorCodeValue(line, i);
            // The loop's own increment skips the last character of the code.
            i += kColorCodeSize - 1;
        }
    }
    return last;
}

// Breaks at spaces by adding one word at a time until the text is too wide. With 10 pixels a
// character and a limit of 60, "hello big world" becomes "hello", "big" and "world". A single word
// wider than the limit is not split.
void TextWidget::AddToPhysicalLines(int sourceIndex, const std::string& line)
{
    if (mTextFont == nullptr)
        return;
    // Leaves the margin of 4 pixels on either side that Draw clips to.
    const int limit = mWidth - 8;
    if (GetColorStringWidth(line) <= limit)
    {
        mWrappedLines.push_back(line);
        mWrappedToSource.push_back(sourceIndex);
        return;
    }
    const size_t before = mWrappedLines.size();
    std::string current;
    size_t pos = 0;
    while (pos < line.size())
    {
        size_t wordStart = line.find_first_not_of(' ', pos);
        if (wordStart == std::string::npos)
            wordStart = line.size();
        size_t wordEnd = line.find(' ', wordStart);
        if (wordEnd == std::string::npos)
            wordEnd = line.size();
        // Starts at pos and not at wordStart, so the spaces before the word are kept while it
        // stays on the same line; a word moved to a new line loses them.
        std::string candidate = current + line.substr(pos, wordEnd - pos);
        if (GetColorStringWidth(candidate) > limit)
        {
            mWrappedLines.push_back(current);
            mWrappedToSource.push_back(sourceIndex);
            const Color last = GetLastColor(current);
            // Lines are drawn independently, so a continued line has to repeat the colour in force
            // at the break. Black needs no code because drawing starts in it.
            current = last == Color(0, 0, 0) ? std::string() : MakeColorCode(last);
            current += line.substr(wordStart, wordEnd - wordStart);
        }
        else
            current = std::move(candidate);
        pos = wordEnd;
    }
    // Spaces at the end that no longer fit can leave nothing over, and then no extra line is
    // added. The second test still gives a source line at least one wrapped line.
    if (!current.empty() || mWrappedLines.size() == before)
    {
        mWrappedLines.push_back(current);
        mWrappedToSource.push_back(sourceIndex);
    }
}

void TextWidget::DropOldestLines()
{
    const int count = static_cast<int>(mSourceLines.size());
    // Always keeps the newest line, even with a maximum below the extra drop.
    const int k = std::min(count - mMaxSourceLines + kExtraDropped, count - 1);
    if (k <= 0)
        return;
    mSourceLines.erase(mSourceLines.begin(), mSourceLines.begin() + k);
    // Source indices ascend in this list, so the wrapped lines to remove are those before the
    // first one whose source survives. They are searched with the old indices, before k is
    // subtracted.
    const int p = static_cast<int>(std::find_if(mWrappedToSource.begin(), mWrappedToSource.end(),
                                                [k](int source) { return source >= k; }) -
                                   mWrappedToSource.begin());
    mWrappedLines.erase(mWrappedLines.begin(), mWrappedLines.begin() + p);
    mWrappedToSource.erase(mWrappedToSource.begin(), mWrappedToSource.begin() + p);
    for (int& source : mWrappedToSource)
        source -= k;
    // Moves a selection point up with its text; a point in the removed lines goes to the start of
    // the text.
    auto shift = [p](int& ch, int& line) {
        line -= p;
        if (line < 0)
            ch = line = 0;
    };
    shift(mSelStartChar, mSelStartLine);
    shift(mSelEndChar, mSelEndLine);
    if (mScrollbar != nullptr)
        mScrollbar->SetValue(mScrollbar->mValue - p);
}

// An empty line is stored as a single space, and GetLines returns it that way.
void TextWidget::AddLine(const std::string& line)
{
    const std::string stored = line.empty() ? std::string(" ") : line;
    // Has to be read first: dropping lines and raising the maximum both move the value away from
    // the end, and a view that was at the end would no longer follow new lines.
    const bool atBottom = mScrollbar != nullptr && mScrollbar->AtBottom();
    mSourceLines.push_back(stored);
    if (static_cast<int>(mSourceLines.size()) > mMaxSourceLines)
        DropOldestLines();
    // The index is taken after dropping, which may have shifted the source lines.
    AddToPhysicalLines(static_cast<int>(mSourceLines.size()) - 1, stored);
    if (mScrollbar != nullptr)
    {
        mScrollbar->SetMaxValue(static_cast<double>(mWrappedLines.size()));
        if (atBottom)
            mScrollbar->GoToBottom();
    }
    MarkDirty();
}

// Wraps everything again for the new width and keeps the source line at the top in view. Wrapped
// line numbers change with the width, so the place is remembered as a source index and turned back
// into the first wrapped line of that source.
void TextWidget::Resize(int x, int y, int w, int h)
{
    Widget::Resize(x, y, w, h);
    const int fontHeight = mTextFont != nullptr ? mTextFont->GetHeight() : 0;
    // Height 100 with a font height of 12 gives 92 / 12, about 7.67 lines. The scrollbar gets the
    // whole 7 as its page, so that scrolling to the end shows the last line in full.
    const double linesPerPage =
        fontHeight > 0 && fontHeight + 16 < mHeight ? static_cast<double>(mHeight - 8) / fontHeight : 1.0;
    int topSource = 0;
    if (!mWrappedToSource.empty())
    {
        const int top =
            std::clamp(static_cast<int>(ScrollValue()), 0, static_cast<int>(mWrappedToSource.size()) - 1);
        topSource = mWrappedToSource[static_cast<size_t>(top)];
    }
    mWrappedLines.clear();
    mWrappedToSource.clear();
    int newTop = 0;
    for (size_t i = 0; i < mSourceLines.size(); ++i)
    {
        if (static_cast<int>(i) == topSource)
            newTop = static_cast<int>(mWrappedLines.size());
        AddToPhysicalLines(static_cast<int>(i), mSourceLines[i]);
    }
    mLinesPerPage = linesPerPage;
    if (mScrollbar == nullptr)
        return;
    // Asks about the old state, before the new maximum and page size change the answer. The
    // maximum then has to be set before the value, which would otherwise be clamped to the old
    // one.
    const bool atBottom = mScrollbar->AtBottom();
    mScrollbar->SetMaxValue(static_cast<double>(mWrappedLines.size()));
    mScrollbar->SetPageSize(static_cast<int>(linesPerPage));
    mScrollbar->SetValue(newTop);
    if (mFollowBottom && atBottom)
        mScrollbar->GoToBottom();
}

// Draws the text between codes run by run, each starting where the previous one ended. With
// useColors false the codes are still skipped, but the caller's colour stays.
void TextWidget::DrawColorString(Graphics* g, const std::string& line, int x, int y, bool useColors)
{
    if (useColors)
        g->SetColor(Color(0, 0, 0));
    std::string run;
    int drawn = 0;
    for (size_t i = 0; i < line.size() && !TruncatedCodeAt(line, i); ++i)
    {
        if (!ColorCodeAt(line, i))
        {
            run += line[i];
            continue;
        }
        g->DrawString(run, x + drawn, y);
        drawn += g->GetStringWidth(run);
        run.clear();
        if (useColors)
            g->SetColor(ColorCodeValue(line, i));
        i += kColorCodeSize - 1;
    }
    g->DrawString(run, x + drawn, y);
}

// The selection indices count characters of the stored line, codes included, so the widths are
// measured on prefixes with the codes stripped. y is the baseline, which is why the band starts
// one ascent higher.
void TextWidget::DrawColorStringHilited(Graphics* g, const std::string& line, int x, int y, int selStart,
                                        int selEnd)
{
    DrawColorString(g, line, x, y, true);
    if (selStart >= selEnd || mTextFont == nullptr)
        return;
    const int s = GetColorStringWidth(line.substr(0, static_cast<size_t>(std::max(selStart, 0))));
    const int e = GetColorStringWidth(line.substr(0, static_cast<size_t>(std::max(selEnd, 0))));
    const Rect band(x + s, y - mTextFont->GetAscent(), e - s, mTextFont->GetHeight());
    g->SetColor(kSelectionColor);
    g->FillRect(band);
    std::unique_ptr<Graphics> selected(g->CreateCopy());
    selected->IntersectClipRect(band);
    selected->SetColor(Color::White);
    // Draws the whole line again, clipped to the band, so that the white letters fall exactly on
    // those below.
    DrawColorString(selected.get(), line, x, y, false);
}

// Picks the gap between characters nearest to x by comparing it with each character's middle. With
// characters 10 pixels wide, x 14 gives 1 and x 16 gives 2; x past the end gives the line's
// length.
int TextWidget::GetStringIndex(const std::string& line, int x)
{
    int result = 0;
    for (int i = 0; i < Length(line); ++i)
    {
        const int a = GetColorStringWidth(line.substr(0, static_cast<size_t>(i)));
        const int b = GetColorStringWidth(line.substr(0, static_cast<size_t>(i) + 1));
        if (x >= (a + b) / 2)
            result = i + 1;
    }
    return result;
}

void TextWidget::Draw(Graphics* g)
{
    if (mTextFont == nullptr)
        return;
    g->SetColor(Color::White);
    g->FillRect(0, 0, mWidth, mHeight);
    std::unique_ptr<Graphics> text(g->CreateCopy());
    text->IntersectClipRect(4, 4, mWidth - 8, mHeight - 8);
    text->SetColor(Color(0, 0, 0));
    text->SetFont(mTextFont);
    const int first = static_cast<int>(mTopLine);
    // Goes past the whole lines of the page to include one that is only partly visible; the clip
    // cuts what is too much.
    const int last =
        std::min(static_cast<int>(mWrappedLines.size()) - 1, first + static_cast<int>(mLinesPerPage) + 1);
    const int ascent = mTextFont->GetAscent();
    const int height = mTextFont->GetHeight();
    for (int i = std::max(first, 0); i <= last; ++i)
    {
        int range[2];
        GetSelectedIndices(i, range);
        DrawColorStringHilited(text.get(), mWrappedLines[static_cast<size_t>(i)], 4,
                               ascent + height * (i - first) + 4, range[0], range[1]);
    }
}

void TextWidget::KeyDown(int) {}

void TextWidget::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
    // Starts from the old point because GetPositionAt leaves it as it is when there is no font or
    // no text.
    int point[2] = {mSelStartChar, mSelStartLine};
    GetPositionAt(x - 4, y - 4, point);
    // Both ends coincide, which clears the old selection; MouseDrag then moves only the end.
    mSelStartChar = mSelEndChar = point[0];
    mSelStartLine = mSelEndLine = point[1];
    MarkDirty();
}

void TextWidget::MouseDrag(int x, int y)
{
    int point[2] = {mSelEndChar, mSelEndLine};
    GetPositionAt(x - 4, y - 4, point);
    mSelEndChar = point[0];
    mSelEndLine = point[1];
    MarkDirty();
}

// Takes coordinates inside the margin. Above the text the point is the very start of it, not the
// first visible line; below the last line it is the end of that line.
void TextWidget::GetPositionAt(int x, int y, int point[2])
{
    if (y < 0)
    {
        point[0] = point[1] = 0;
        return;
    }
    if (mTextFont == nullptr || mTextFont->GetHeight() <= 0 || mWrappedLines.empty())
        return;
    const int line = static_cast<int>(static_cast<double>(y) / mTextFont->GetHeight() + ScrollValue());
    const int count = static_cast<int>(mWrappedLines.size());
    if (line < count)
    {
        point[0] = GetStringIndex(mWrappedLines[static_cast<size_t>(line)], x);
        point[1] = line;
        return;
    }
    point[0] = Length(mWrappedLines.back());
    point[1] = count - 1;
}

bool TextWidget::SelectionReversed()
{
    return mSelEndLine < mSelStartLine || (mSelEndLine == mSelStartLine && mSelEndChar < mSelStartChar);
}

void TextWidget::GetSelectedIndices(int line, int range[2])
{
    // Points left behind by a re-wrap may lie past the line; they are held to its end.
    const int length = line >= 0 && line < static_cast<int>(mWrappedLines.size())
                           ? Length(mWrappedLines[static_cast<size_t>(line)])
                           : 0;
    auto value = [line, length](int pointChar, int pointLine) {
        if (pointLine < line)
            return 0;
        if (pointLine == line)
            return std::clamp(pointChar, 0, length);
        return length;
    };
    const int a = value(mSelStartChar, mSelStartLine);
    const int b = value(mSelEndChar, mSelEndLine);
    range[0] = SelectionReversed() ? b : a;
    range[1] = SelectionReversed() ? a : b;
}

// Joins wrapped lines, so a break made by wrapping also becomes a line break here, and colour
// codes inside the range come along. The line numbers are limited first, since the points may lie
// beyond text that has been re-wrapped or cleared.
std::string TextWidget::GetSelection()
{
    const int first = std::max(std::min(mSelStartLine, mSelEndLine), 0);
    const int last =
        std::min(std::max(mSelStartLine, mSelEndLine), static_cast<int>(mWrappedLines.size()) - 1);
    std::string result;
    for (int line = first; line <= last; ++line)
    {
        int range[2];
        GetSelectedIndices(line, range);
        if (line != first)
            result += "\r\n";
        if (range[1] > range[0])
            result += mWrappedLines[static_cast<size_t>(line)].substr(
                static_cast<size_t>(range[0]), static_cast<size_t>(range[1] - range[0]));
    }
    return result;
}

void TextWidget::ScrollPosition(int, double position)
{
    mTopLine = position;
    MarkDirty();
}

} // namespace Tesk
