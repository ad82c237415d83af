/*
 * Checks a list widget through two instances linked as parent and child columns that share one
 * font and one listener. The listener writes each callback down as text, so a test compares what
 * was reported, and in which order, with a vector of strings. Tests add rows to a column, act on
 * it or its partner, then read the public fields, because a row has to keep the same index, hilite
 * and selection across columns. Drawing is tested by rendering the first column and sampling
 * pixels at positions worked out from line height and margins.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ListListener.h"
#include "ListWidget.h"
#include "ScrollbarWidget.h"
#include "WidgetManager.h"
#include "WidgetPictures.h"
#include "WidgetTestSupport.h"

namespace
{

class RecordingList : public Tesk::ListListener
{
public:
    void LineClicked(int id, int index, int clickCount) override
    {
        mEvents.push_back("click" + std::to_string(id) + ":" + std::to_string(index) + "/" +
                          std::to_string(clickCount));
    }
    void ListRemoved(int id) override { mEvents.push_back("removed" + std::to_string(id)); }
    void HiliteChanged(int id, int oldIndex, int newIndex) override
    {
        mEvents.push_back("hilite" + std::to_string(id) + ":" + std::to_string(oldIndex) + ">" +
                          std::to_string(newIndex));
    }
    std::vector<std::string> mEvents;
};

using Lines = std::vector<std::string>;

// Two linked columns; lines are 14 high from y 4.
class ListTest : public ::testing::Test
{
protected:
    ListTest()
    {
        // The link is set on both sides: rows added to either column reach the other, and a mouse
        // move over the child also changes the parent.
        first.mChildList = &second;
        second.mParentList = &first;
        first.Resize(0, 0, 60, 50);
        second.Resize(60, 0, 60, 50);
    }

    // Font and listener stand before the lists that receive their addresses, so they are built
    // first and destroyed last.
    TeskTest::TestFont font;
    RecordingList listener;
    Tesk::ListWidget first{1, &font, &listener};
    Tesk::ListWidget second{2, &font, &listener};
};

TEST_F(ListTest, AlphabeticalAddInsertsBeforeTheFirstGreaterLine)
{
    EXPECT_EQ(first.AddLine("b", true), 0);
    EXPECT_EQ(first.AddLine("a", true), 0);
    EXPECT_EQ(first.AddLine("c", true), 2);
    // The order is by character code: B is 66 and a is 97, so B goes to the front instead of next
    // to b.
    EXPECT_EQ(first.AddLine("B", true), 0);
    EXPECT_EQ(first.mLines, (Lines{"B", "a", "b", "c"}));
    EXPECT_EQ(first.AddLine("a", false), 4);
}

TEST_F(ListTest, AddingToOneColumnPutsPlaceholdersInTheOthers)
{
    first.SetColor(2, Tesk::Color(9, 8, 7));
    second.AddLine("x", false);
    first.AddLine("y", false);
    EXPECT_EQ(first.mLines, (Lines{"-", "y"}));
    EXPECT_EQ(second.mLines, (Lines{"x", "-"}));
    EXPECT_EQ(first.mLineColors.size(), 2u);
    // A placeholder takes color 2 of the column that was added to, here first. Row 0 came from
    // second, whose own color 2 is still black.
    EXPECT_EQ(second.mLineColors[1], Tesk::Color(9, 8, 7));
    EXPECT_EQ(second.mLineColors[0], Tesk::Color(0, 0, 0));
}

TEST_F(ListTest, SortKeysPadDigitsAndChainTheColumns)
{
    first.mSortKeyWidth = 3;
    first.AddLine("10", false);
    first.AddLine("9", false);
    // The 9 is padded to 009 and the child's placeholder "-" is appended. Without padding, "10"
    // would sort before "9" as text.
    EXPECT_EQ(first.GetSortKey(1), "009-");
    first.Sort(true);
    EXPECT_EQ(first.mLines, (Lines{"9", "10"}));
    first.Sort(false);
    EXPECT_EQ(first.mLines, (Lines{"10", "9"}));
}

TEST_F(ListTest, SortingByTheFirstColumnThenTheSecondMovesWholeRows)
{
    first.AddLine("b", false);
    first.AddLine("a", false);
    first.AddLine("a", false);
    // SetLine works on second without any AddLine because the three rows added to first already
    // left placeholders there.
    second.SetLine(0, "1");
    second.SetLine(1, "2");
    second.SetLine(2, "0");
    second.SetLineColor(1, Tesk::Color(1, 1, 1));
    // The chained keys are b1, a2 and a0, so the second column decides between the two equal a
    // rows: a0, a2, b1.
    first.Sort(true);
    EXPECT_EQ(first.mLines, (Lines{"a", "a", "b"}));
    EXPECT_EQ(second.mLines, (Lines{"0", "2", "1"}));
    EXPECT_EQ(second.mLineColors[1], Tesk::Color(1, 1, 1));
    // With the child's key in front the same rows compare as 0a, 2a and 1b, which makes the second
    // column the leading one.
    first.mChildKeyFirst = true;
    first.Sort(true);
    EXPECT_EQ(second.mLines, (Lines{"0", "1", "2"}));
    EXPECT_EQ(first.mLines, (Lines{"a", "b", "a"}));
}

TEST_F(ListTest, HoverHilitesEveryColumnAndReportsEachChange)
{
    for (const char* line : {"one", "two", "three"})
        first.AddLine(line, false);
    first.MouseMove(10, 4 + 14 + 3);
    EXPECT_EQ(listener.mEvents, (Lines{"hilite1:-1>1", "hilite2:-1>1"}));
    EXPECT_EQ(second.mHiliteIndex, 1);
    listener.mEvents.clear();
    first.MouseMove(30, 4 + 14 + 10);
    EXPECT_TRUE(listener.mEvents.empty());
    // Far below the third line nothing is hilited. The move arrives at the child, yet the parent's
    // change is still reported first.
    second.MouseMove(10, 200);
    EXPECT_EQ(listener.mEvents, (Lines{"hilite1:1>-1", "hilite2:1>-1"}));
    listener.mEvents.clear();
    first.MouseMove(10, 5);
    first.MouseLeave();
    EXPECT_EQ(listener.mEvents, (Lines{"hilite1:-1>0", "hilite2:-1>0", "hilite1:0>-1", "hilite2:0>-1"}));
}

TEST_F(ListTest, TheTopMarginHilitesTheFirstLineShown)
{
    for (int i = 0; i < 10; ++i)
        first.AddLine("line", false);
    struct Case
    {
        double topLine;
        int y;
        int line;
    };
    const Case cases[] = {{0, 0, 0}, {0, 3, 0}, {0, 4, 0},      {0, 4 + 14, 1},
                          {5, 0, 5}, {5, 3, 5}, {5, 4 + 13, 5}, {5, 4 + 14, 6}};
    for (const Case& c : cases)
    {
        // Puts both hilites back to -1, so a case cannot pass on the line left over from the one
        // before.
        first.MouseLeave();
        first.mTopLine = c.topLine;
        first.MouseMove(10, c.y);
        EXPECT_EQ(first.mHiliteIndex, c.line) << "top " << c.topLine << ", y " << c.y;
        EXPECT_EQ(second.mHiliteIndex, c.line) << "top " << c.topLine << ", y " << c.y;
    }
}

TEST_F(ListTest, OnlyAPressOnAHilitedLineIsReported)
{
    first.AddLine("one", false);
    first.MouseDown(10, 40, 1);
    EXPECT_TRUE(listener.mEvents.empty());
    first.MouseMove(10, 6);
    listener.mEvents.clear();
    // The reported index is the hilited line, so the move has to come first. A negative click
    // count is reported by its size, -2 as 2.
    first.MouseDown(10, 6, -2);
    EXPECT_EQ(listener.mEvents, (Lines{"click1:0/2"}));
}

TEST_F(ListTest, WheelScrollsFiveLinesEitherWay)
{
    Tesk::ScrollbarWidget bar(0, &first);
    bar.ResizeScrollbar(120, 0, 16, 50);
    first.mScrollbar = &bar;
    // The fixture sized the list before it had a bar, so the size is applied again with the bar
    // attached. A height of 50 holds three whole lines, the page size checked below.
    first.Resize(0, 0, 60, 50);
    for (int i = 0; i < 40; ++i)
        first.AddLine("line", false);
    // Only the sign of the wheel delta counts: -1 and -360 both move five lines down, and 0 moves
    // nothing. The bar reports its new value to first, its listener, and the top line of both
    // columns follows.
    first.MouseWheel(-1);
    EXPECT_EQ(bar.mValue, 5);
    EXPECT_EQ(first.mTopLine, 5);
    EXPECT_EQ(second.mTopLine, 5);
    first.MouseWheel(-360);
    EXPECT_EQ(bar.mValue, 10);
    first.MouseWheel(120);
    EXPECT_EQ(bar.mValue, 5);
    first.MouseWheel(0);
    EXPECT_EQ(bar.mValue, 5);
    EXPECT_EQ(bar.mPageSize, 3);
    EXPECT_EQ(bar.mMaxValue, 40);
    first.RemoveLine(0);
    EXPECT_EQ(bar.mMaxValue, 39);
    first.RemoveAll();
    EXPECT_EQ(bar.mMaxValue, 0);
}

TEST_F(ListTest, RemovingALineClearsOrShiftsTheIndexesThatFollowedIt)
{
    for (const char* line : {"a", "b", "c", "d"})
        first.AddLine(line, false);
    const struct
    {
        int hilite, select, removed;
        int hiliteAfter, selectAfter;
    } cases[] = {
        {1, 3, 1, -1, 2}, {2, 0, 1, 1, 0}, {3, 3, 3, -1, -1}, {0, 2, 3, 0, 2}, {-1, -1, 0, -1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hilite << "/" << c.select << " removing " << c.removed);
        first.RemoveAll();
        for (const char* line : {"a", "b", "c", "d"})
            first.AddLine(line, false);
        // The hilite is a plain field write and has to be made on each column, while SetSelect on
        // the parent carries over to the child.
        for (Tesk::ListWidget* list : {&first, &second})
            list->mHiliteIndex = c.hilite;
        first.SetSelect(c.select);
        first.RemoveLine(c.removed);
        for (Tesk::ListWidget* list : {&first, &second})
        {
            EXPECT_EQ(list->GetLineCount(), 3);
            EXPECT_EQ(list->mHiliteIndex, c.hiliteAfter);
            EXPECT_EQ(list->mSelectIndex, c.selectAfter);
        }
    }
}

TEST_F(ListTest, IndexCallsOutsideTheListDoNothing)
{
    first.AddLine("only", false);
    EXPECT_EQ(first.GetStringAt(1), "");
    EXPECT_EQ(first.GetStringAt(-1), "");
    first.SetLine(5, "x");
    first.SetLine(-2, "x");
    first.SetLineColor(3, Tesk::Color(1, 2, 3));
    first.SetColorByText("absent", Tesk::Color(1, 2, 3));
    first.RemoveLine(-1);
    first.RemoveLine(7);
    first.SetSelect(4);
    EXPECT_EQ(first.mLines, Lines{"only"});
    EXPECT_EQ(first.mLineColors[0], Tesk::Color(0, 0, 0));
    EXPECT_EQ(first.mSelectIndex, -1);
    EXPECT_EQ(first.GetLineIndex("Only"), -1);
    EXPECT_EQ(first.GetLineIndex("only"), 0);
    // The text is matched exactly, case included, and the color goes to the whole row, so the
    // child's placeholder cell gets it too.
    first.SetColorByText("only", Tesk::Color(1, 2, 3));
    EXPECT_EQ(second.mLineColors[0], Tesk::Color(1, 2, 3));
}

TEST_F(ListTest, OptimalSizeFitsTheLines)
{
    first.AddLine("abc", false);
    first.AddLine("abcdefgh", false);
    // The longest line sets the width: 8 characters of 6 pixels, plus 16. The height adds 8 for
    // the margins, and a line height set by hand replaces the font's 14.
    EXPECT_EQ(first.GetOptimalWidth(), 48 + 16);
    EXPECT_EQ(first.GetOptimalHeight(), 2 * 14 + 8);
    first.mLineHeight = 20;
    EXPECT_EQ(first.GetOptimalHeight(), 2 * 20 + 8);
}

TEST_F(ListTest, DrawsSelectionHiliteAndOutline)
{
    for (const char* line : {"ab", "cd", "ef", "gh", "ij"})
        first.AddLine(line, false);
    first.SetColor(1, Tesk::Color(255, 0, 0));
    first.SetSelect(1);
    first.mHiliteIndex = 0;
    const auto pixels = TeskTest::RenderWidget(first, 60, 50);
    auto at = [&pixels](int x, int y) { return pixels[static_cast<size_t>(y * 60 + x)]; };
    // Line 0 at y 4 (boxes 4 to 13), line 1 at y 18; 3.29 lines a page, so lines 0 to 4 are drawn
    // clipped to y 4 to 45.
    EXPECT_EQ(at(5, 6), Tesk::Color(0, 192, 0).ToARGB());
    EXPECT_EQ(at(2, 6), 0xFFFFFFFFu);
    EXPECT_EQ(at(2, 20), Tesk::Color(0, 0, 128).ToARGB());
    EXPECT_EQ(at(5, 20), 0xFFFFFFFFu);
    EXPECT_EQ(at(5, 34), 0xFF000000u);
    EXPECT_EQ(at(5, 47), 0xFFFFFFFFu);
    EXPECT_EQ(at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(59, 49), 0xFFFF0000u);
}

TEST_F(ListTest, JustifiesTextRightAndCentre)
{
    first.AddLine("ab", false);
    first.mDrawOutline = false;
    first.mJustify = 2;
    auto pixels = TeskTest::RenderWidget(first, 60, 50);
    // Right: 12 wide ending 4 from the edge, boxes at 44 and 50.
    EXPECT_EQ(pixels[8 * 60 + 45], 0xFF000000u);
    EXPECT_EQ(pixels[8 * 60 + 51], 0xFF000000u);
    EXPECT_EQ(pixels[8 * 60 + 5], 0xFFFFFFFFu);
    first.mJustify = 1;
    pixels = TeskTest::RenderWidget(first, 60, 50);
    // Centred, the 12 wide text starts at (60 - 12) / 2 = 24, so x 25 is inside the first box and
    // x 45 is empty again.
    EXPECT_EQ(pixels[8 * 60 + 25], 0xFF000000u);
    EXPECT_EQ(pixels[8 * 60 + 45], 0xFFFFFFFFu);
}

TEST_F(ListTest, ColumnsAndScrollbarFollowTheListInTheZOrder)
{
    Tesk::WidgetManager manager(nullptr);
    Tesk::ScrollbarWidget bar(0, &first);
    first.mScrollbar = &bar;
    // The widgets go in back to front, so the expected order can only come from ZOrderChanged,
    // which lines up the bar and then the child behind the list.
    manager.AddWidget(&bar);
    manager.AddWidget(&second);
    manager.AddWidget(&first);
    first.ZOrderChanged();
    EXPECT_EQ(std::vector<Tesk::Widget*>(manager.mChildren.begin(), manager.mChildren.end()),
              (std::vector<Tesk::Widget*>{&first, &bar, &second}));
    manager.RemoveWidget(&first);
    EXPECT_EQ(listener.mEvents, Lines{"removed1"});
    // The bar is a local declared after the manager and is destroyed before it, so the manager has
    // to let go of the widgets first.
    manager.RemoveAllWidgets(false, false);
}

} // namespace
