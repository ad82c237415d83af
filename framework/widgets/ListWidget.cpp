/*
 * Shows lines of text that can be scrolled, hovered, selected and sorted, and links lists side by
 * side as the columns of one table. mParentList and mChildList form a chain; operations that add,
 * remove, colour, sort or select a row walk it through Chain, so that an index means the same row
 * in each column. Each list keeps mLines and mLineColors the same length, and Draw relies on that.
 * The mouse sets mHiliteIndex, which a later click reports to the listener.
 */
#include "ListWidget.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "AppCursor.h"
#include "Font.h"
#include "Graphics.h"
#include "ListListener.h"
#include "ScrollbarWidget.h"
#include "WidgetManager.h"

namespace Tesk
{

namespace
{

// By index, as used here: 0 background, 1 outline, 2 text of new lines, 3 hovered text, 4 bar
// behind a hovered or selected line, 5 selected text.
const int kListColors[6][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                               {0, 192, 0},     {0, 0, 128},     {255, 255, 255}};

// Lines scrolled per wheel event, whatever the size of its delta.
constexpr int kWheelLines = 5;

// An index that pointed at a removed line is cleared; one past it moves up with its line.
int AfterRemoval(int index, int removed)
{
    if (index == removed)
        return -1;
    return index > removed ? index - 1 : index;
}

} // namespace

// The line height is fixed from the font given here. Without a font it stays -1, and LineHeight
// asks the current font each time.
ListWidget::ListWidget(int id, Font* font, ListListener* listener)
    : mId(id), mListFont(font), mListener(listener), mLineHeight(font != nullptr ? font->GetHeight() : -1)
{
    SetColorsRGB(kListColors, 6);
}

ListWidget::~ListWidget() = default;

bool ListWidget::HasLine(int index) const
{
    return index >= 0 && index < static_cast<int>(mLines.size());
}

int ListWidget::LineHeight() const
{
    if (mLineHeight != -1)
        return mLineHeight;
    return mListFont != nullptr ? mListFont->GetHeight() : 0;
}

// Climbs to the head first, so the result is the whole chain from left-most parent to last child,
// whichever list is asked. The links must not form a loop, or the walk would not end.
std::vector<ListWidget*> ListWidget::Chain()
{
    ListWidget* head = this;
    while (head->mParentList != nullptr)
        head = head->mParentList;
    std::vector<ListWidget*> chain;
    for (ListWidget* list = head; list != nullptr; list = list->mChildList)
        chain.push_back(list);
    return chain;
}

void ListWidget::RemovedFromManager(WidgetManager* manager)
{
    // The listener is told last, after the base class has finished the removal.
    WidgetContainer::RemovedFromManager(manager);
    if (mListener != nullptr)
        mListener->ListRemoved(mId);
}

void ListWidget::ZOrderChanged()
{
    if (mManager == nullptr)
        return;
    // The child list and the scrollbar are separate widgets, so they have to be moved along to
    // stay in front of this one.
    if (mChildList != nullptr)
        mManager->MoveInFront(mChildList, this);
    if (mScrollbar != nullptr)
        mManager->MoveInFront(mScrollbar, this);
}

void ListWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    const int lineHeight = LineHeight();
    // The 8 pixels are the 4-pixel margins above and below the lines. The result keeps its
    // fraction: a height of 98 with lines of 20 gives 4.5. When not even one line fits it is 1.0.
    mLinesPerPage =
        lineHeight > 0 && lineHeight + 8 < mHeight ? static_cast<double>(mHeight - 8) / lineHeight : 1.0;
    if (mScrollbar != nullptr)
        mScrollbar->SetPageSize(mLinesPerPage);
}

void ListWidget::SetHilite(int index, bool notify)
{
    const int old = mHiliteIndex;
    // Stored before the call, so a listener that reads the list sees the new index.
    mHiliteIndex = index;
    if (old != index && notify && mListener != nullptr)
        mListener->HiliteChanged(mId, old, index);
}

void ListWidget::MouseLeave()
{
    // Hover is shared by the whole row, so every column drops it and each tells its own listener.
    for (ListWidget* list : Chain())
    {
        list->SetHilite(-1, true);
        list->MarkDirty();
    }
    SetAppCursor(this, 0);
}

void ListWidget::MouseMove(int, int y)
{
    const int lineHeight = LineHeight();
    int line = -1;
    if (lineHeight > 0)
    {
        // The 4-pixel margin above the first line shown belongs to that line.
        const double position = static_cast<double>(std::max(y - 4, 0)) / lineHeight + mTopLine;
        line = static_cast<int>(position);
        if (!HasLine(line))
            line = -1;
    }
    // Moving within the same line ends here, without redrawing the chain or setting the cursor.
    if (line == mHiliteIndex)
        return;
    for (ListWidget* list : Chain())
    {
        list->SetHilite(line, true);
        list->MarkDirty();
    }
    SetAppCursor(this, line != -1 && mHandOnHilite ? 1 : 0);
}

void ListWidget::MouseButtonDown(int, int, int, int clickCount)
{
    // The clicked line is the hovered one, not one worked out from the click's position. Any
    // button counts, and a click on no line is ignored.
    if (mHiliteIndex != -1 && mListener != nullptr)
        mListener->LineClicked(mId, mHiliteIndex, clickCount);
}

void ListWidget::MouseWheel(int delta)
{
    if (mScrollbar == nullptr || delta == 0)
        return;
    // A positive delta scrolls towards the first line.
    mScrollbar->SetValue(mScrollbar->mValue + (delta > 0 ? -kWheelLines : kWheelLines));
}

std::string ListWidget::GetSortKey(int index)
{
    std::string key = GetStringAt(index);
    // Keys are compared as text, so padding makes numbers sort by value: with a width of 3, "7"
    // becomes "007" and comes before "012".
    if (static_cast<int>(key.size()) < mSortKeyWidth)
        key.insert(0, static_cast<size_t>(mSortKeyWidth) - key.size(), '0');
    if (mChildList == nullptr)
        return key;
    // Recursion adds the keys of all lists further down the chain, so they decide between equal
    // lines, or come first when mChildKeyFirst is set.
    const std::string childKey = mChildList->GetSortKey(index);
    return mChildKeyFirst ? childKey + key : key + childKey;
}

// Sorts by the keys of this list and its children, then applies the resulting order to the whole
// chain, parents included, so that rows stay together.
void ListWidget::Sort(bool ascending)
{
    const int count = static_cast<int>(mLines.size());
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(GetSortKey(i));
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // After each pass the last key of the range is in place. Only strictly misplaced neighbours
    // are swapped, so rows with equal keys keep their order.
    for (int pass = 0; pass < count - 1; ++pass)
    {
        for (int i = 0; i < count - 1 - pass; ++i)
        {
            const auto a = static_cast<size_t>(i);
            const bool swap = ascending ? keys[a] > keys[a + 1] : keys[a] < keys[a + 1];
            if (swap)
            {
                std::swap(keys[a], keys[a + 1]);
                // order[i] ends up as the old index of the row now at i: "b", "c", "a" sorted
                // ascending gives 2, 0, 1.
                std::swap(order[a], order[a + 1]);
            }
        }
    }
    for (ListWidget* list : Chain())
    {
        std::vector<std::string> lines;
        std::vector<Color> colors;
        for (int index : order)
        {
            // A column shorter than this one has no such line.
            if (!list->HasLine(index))
                continue;
            lines.push_back(list->mLines[static_cast<size_t>(index)]);
            colors.push_back(list->mLineColors[static_cast<size_t>(index)]);
        }
        list->mLines = std::move(lines);
        list->mLineColors = std::move(colors);
        list->MarkDirty();
    }
}

std::string ListWidget::GetStringAt(int index)
{
    return HasLine(index) ? mLines[static_cast<size_t>(index)] : std::string();
}

int ListWidget::AddLine(const std::string& line, bool alphabetical)
{
    int place = static_cast<int>(mLines.size());
    if (alphabetical)
    {
        // Finds the first greater line, so a duplicate goes after its equals: adding "b" to "a",
        // "b", "d" gives place 2. The lines must already be in order for this to keep them so.
        auto greater = std::find_if(mLines.begin(), mLines.end(),
                                    [&line](const std::string& other) { return other > line; });
        place = static_cast<int>(greater - mLines.begin());
    }
    const Color color = GetColor(2);
    for (ListWidget* list : Chain())
    {
        // A shorter column takes the line at its end instead of past it.
        const auto at = static_cast<size_t>(std::min(place, static_cast<int>(list->mLines.size())));
        // The other columns get "-" as a placeholder to keep the rows aligned; SetLine can fill it
        // in afterwards.
        list->mLines.insert(list->mLines.begin() + static_cast<std::ptrdiff_t>(at),
                            list == this ? line : "-");
        list->mLineColors.insert(list->mLineColors.begin() + static_cast<std::ptrdiff_t>(at), color);
        list->MarkDirty();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(static_cast<double>(mLines.size()));
    return place;
}

void ListWidget::SetLine(int index, const std::string& line)
{
    if (!HasLine(index))
        return;
    mLines[static_cast<size_t>(index)] = line;
    MarkDirty();
}

int ListWidget::GetLineCount()
{
    return static_cast<int>(mLines.size());
}

int ListWidget::GetLineIndex(const std::string& line)
{
    // With duplicates the first match counts.
    auto it = std::find(mLines.begin(), mLines.end(), line);
    return it == mLines.end() ? -1 : static_cast<int>(it - mLines.begin());
}

void ListWidget::SetColorByText(const std::string& line, const Color& color)
{
    // Text that is not found gives -1, which SetLineColor ignores.
    SetLineColor(GetLineIndex(line), color);
}

void ListWidget::SetLineColor(int index, const Color& color)
{
    if (!HasLine(index))
        return;
    // The colour applies to the row in every column that has it.
    for (ListWidget* list : Chain())
    {
        if (!list->HasLine(index))
            continue;
        list->mLineColors[static_cast<size_t>(index)] = color;
        list->MarkDirty();
    }
}

void ListWidget::RemoveLine(int index)
{
    if (!HasLine(index))
        return;
    for (ListWidget* list : Chain())
    {
        if (list->HasLine(index))
        {
            // Text and colour are erased together, as both are read with the same index.
            list->mLines.erase(list->mLines.begin() + index);
            list->mLineColors.erase(list->mLineColors.begin() + index);
        }
        list->mHiliteIndex = AfterRemoval(list->mHiliteIndex, index);
        list->mSelectIndex = AfterRemoval(list->mSelectIndex, index);
        list->MarkDirty();
    }
    // Done after the erase, so that the scrollbar gets the new count.
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(static_cast<double>(mLines.size()));
}

void ListWidget::RemoveAll()
{
    for (ListWidget* list : Chain())
    {
        list->mLines.clear();
        list->mLineColors.clear();
        list->mHiliteIndex = -1;
        list->mSelectIndex = -1;
        list->MarkDirty();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(0);
}

int ListWidget::GetOptimalWidth()
{
    int widest = 0;
    if (mListFont != nullptr)
    {
        for (const std::string& line : mLines)
            widest = std::max(widest, mListFont->GetStringWidth(line));
    }
    // Without a font or lines this is just the 16 pixels of padding.
    return widest + 16;
}

int ListWidget::GetOptimalHeight()
{
    // The inverse of the page size in Resize: 10 lines of 12 need 128 pixels, and (128 - 8) / 12
    // is 10 again.
    return LineHeight() * static_cast<int>(mLines.size()) + 8;
}

void ListWidget::SetSelect(int index)
{
    // -1 clears the selection; any other index without a line leaves it unchanged.
    if (index != -1 && !HasLine(index))
        return;
    for (ListWidget* list : Chain())
    {
        list->mSelectIndex = index;
        list->MarkDirty();
    }
}

void ListWidget::ScrollPosition(int id, double position)
{
    // The position is passed down the chain only, so a scrollbar has to report to the head for all
    // columns to scroll together.
    if (mChildList != nullptr)
        mChildList->ScrollPosition(id, position);
    mTopLine = position;
    MarkDirty();
}

void ListWidget::Draw(Graphics* g)
{
    const int w = mWidth;
    const int h = mHeight;
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, w, h);
    // Two clipped copies are used: text keeps 4 pixels clear on all sides, while the bar behind a
    // line spans the full width and only respects the top and bottom margins.
    std::unique_ptr<Graphics> text(g->CreateCopy());
    text->IntersectClipRect(4, 4, w - 8, h - 8);
    text->SetFont(mListFont);
    std::unique_ptr<Graphics> background(g->CreateCopy());
    background->IntersectClipRect(0, 4, w, h - 8);
    if (mListFont != nullptr)
    {
        const int lineHeight = LineHeight();
        // Centres the text in a line taller than the font: a line of 20 with a font of 14 moves it
        // down by 3.
        const int shift = mLineHeight != -1 ? (mLineHeight - mListFont->GetHeight()) / 2 : 0;
        const int first = std::max(static_cast<int>(mTopLine), 0);
        const int last =
            std::min(static_cast<int>(mLines.size()) - 1, first + static_cast<int>(mLinesPerPage) + 1);
        for (int i = first; i <= last; ++i)
        {
            // With a fractional mTopLine the first line starts above the margin, and the clipping
            // cuts it off.
            const int y = static_cast<int>((i - mTopLine) * lineHeight) + 4;
            if (i == mSelectIndex || (i == mHiliteIndex && mFillHilite))
            {
                background->SetColor(GetColor(4));
                background->FillRect(0, y, w, lineHeight);
            }
            const std::string& line = mLines[static_cast<size_t>(i)];
            // Hover takes precedence over selection, and selection over the line's own colour. The
            // size check covers colour sets that lack the sixth entry.
            if (i == mHiliteIndex)
                text->SetColor(GetColor(3));
            else if (i == mSelectIndex && mColors.size() >= 6)
                text->SetColor(GetColor(5));
            else
                text->SetColor(mLineColors[static_cast<size_t>(i)]);
            const int width = mListFont->GetStringWidth(line);
            // 0 aligns left, 1 centres, and any other value aligns right.
            const int x = mJustify == 0 ? 4 : (mJustify == 1 ? (w - width) / 2 : w - width - 4);
            text->DrawString(line, x, y + mListFont->GetAscent() + shift);
        }
    }
    if (mDrawOutline)
    {
        // Drawn last and through the unclipped graphics, so that the bars do not cover it.
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, w - 1, h - 1);
    }
}

} // namespace Tesk
