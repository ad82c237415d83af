/*
 * Checks a scrollbar's geometry, value limits, hold-to-repeat timing and drawing against numbers
 * worked out by hand. The fixture puts one bar under a widget manager and records what it reports
 * to its listener. Presses on the track or thumb are sent straight to the bar in its own
 * coordinates, while the arrow test goes through the manager in view coordinates, since the arrows
 * are separate child widgets. Repeats are counted in update calls rather than time, so a test
 * states exactly at which update the value moves. Arrow drawing is tested on its own at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "Graphics.h"
#include "MemoryImage.h"
#include "ScrollListener.h"
#include "ScrollbarWidget.h"
#include "ScrollbuttonWidget.h"
#include "StoredPicture.h"
#include "WidgetManager.h"
#include "WidgetPictures.h"

namespace
{

// The two vectors grow together: entry i of both belongs to the same callback.
class RecordingScroll : public Tesk::ScrollListener
{
public:
    void ScrollPosition(int id, double position) override
    {
        mIds.push_back(id);
        mPositions.push_back(position);
    }
    std::vector<int> mIds;
    std::vector<double> mPositions;
};

// A vertical bar 16 wide: arrows of 16 x 16 at both ends, so the track is the height - 32.
class ScrollbarTest : public ::testing::Test
{
protected:
    ScrollbarTest()
    {
        manager.SetViewRects(Tesk::Rect(0, 0, 64, 300), Tesk::Rect(0, 0, 64, 300));
        manager.AddWidget(&bar);
        // A height of 232 leaves a track of 200, from y 16 to 216 inside the bar, which the
        // numbers in the tests build on.
        bar.ResizeScrollbar(10, 10, 16, 232);
    }
    // The bar is declared after the manager and so is destroyed first; it has to be out of the
    // manager by then.
    ~ScrollbarTest() override { manager.RemoveAllWidgets(false, false); }

    // The numbers of the updates, from 1, after which the value changed.
    std::vector<int> UpdatesThatMove(int count, const std::function<void()>& update)
    {
        std::vector<int> moved;
        for (int i = 1; i <= count; ++i)
        {
            const double before = bar.mValue;
            update();
            if (bar.mValue != before)
                moved.push_back(i);
        }
        return moved;
    }

    // The limits go in before the value, because SetValue clamps to max - page and would cut the
    // value against the old range. The records are cleared last, so a test sees only what its own
    // calls report.
    void Setup(double max, double page, double value)
    {
        bar.SetMaxValue(max);
        bar.SetPageSize(page);
        bar.SetValue(value);
        listener.mPositions.clear();
        listener.mIds.clear();
    }

    RecordingScroll listener;
    Tesk::WidgetManager manager{nullptr};
    Tesk::ScrollbarWidget bar{4, &listener};
};

// The size is track * page / max: 200 * 100 / 1000 = 20. The position is 16 plus the value's share
// of the free track: 450 of 900 over 180 pixels gives 106. A computed size under 8 is raised to 8,
// as with a track of 20, where it would be 2. With no track, or a page that covers the range, the
// size is 0 and the position stays at 16.
TEST_F(ScrollbarTest, ThumbGeometry)
{
    const struct
    {
        int height;
        double max, page, value;
        int size, position;
    } cases[] = {
        {232, 1000, 100, 0, 20, 16}, {232, 1000, 100, 900, 20, 196}, {232, 1000, 100, 450, 20, 106},
        {52, 1000, 100, 0, 8, 16},   {232, 100, 100, 0, 0, 16},      {232, 50, 100, 0, 0, 16},
        {32, 1000, 100, 500, 0, 16}, {40, 1000, 100, 500, 8, 16},    {232, 0, 0, 0, 0, 16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.max << "/" << c.page << "@" << c.value);
        bar.ResizeScrollbar(10, 10, 16, c.height);
        Setup(c.max, c.page, c.value);
        EXPECT_EQ(bar.GetTrackSize(), c.height - 32);
        EXPECT_EQ(bar.GetThumbSize(), c.size);
        EXPECT_EQ(bar.GetThumbPosition(), c.position);
    }
}

TEST_F(ScrollbarTest, ArrowsSitSquareAtBothEnds)
{
    // The buttons are placed relative to the bar, so its own offset of 10 does not show. Each is
    // as long as the bar is thick: 232 - 16 = 216 here, and 200 - 12 = 188 for the horizontal bar.
    EXPECT_EQ(bar.mUpButton->GetRect(), Tesk::Rect(0, 0, 16, 16));
    EXPECT_EQ(bar.mDownButton->GetRect(), Tesk::Rect(0, 216, 16, 16));
    bar.SetHorizontal(true);
    bar.ResizeScrollbar(0, 0, 200, 12);
    EXPECT_TRUE(bar.mUpButton->mHorizontal);
    EXPECT_EQ(bar.mUpButton->GetRect(), Tesk::Rect(0, 0, 12, 12));
    EXPECT_EQ(bar.mDownButton->GetRect(), Tesk::Rect(188, 0, 12, 12));
    EXPECT_EQ(bar.GetTrackSize(), 176);
}

TEST_F(ScrollbarTest, SetValueClampsAndNotifiesFromTheClampAndTheSet)
{
    Setup(1000, 100, 0);
    bar.SetValue(5000);
    EXPECT_EQ(bar.mValue, 900);
    // A value out of range is reported twice, once by the clamp and once by the set, both times
    // already clamped. A value in range is reported once.
    EXPECT_EQ(listener.mPositions, (std::vector<double>{900, 900}));
    EXPECT_EQ(listener.mIds, (std::vector<int>{4, 4}));
    listener.mPositions.clear();
    bar.SetValue(-5);
    EXPECT_EQ(bar.mValue, 0);
    EXPECT_EQ(listener.mPositions, (std::vector<double>{0, 0}));
    listener.mPositions.clear();
    bar.SetValue(300);
    EXPECT_EQ(listener.mPositions, (std::vector<double>{300}));
    EXPECT_FALSE(bar.AtBottom());
    bar.GoToBottom();
    EXPECT_EQ(bar.mValue, 900);
    EXPECT_TRUE(bar.AtBottom());
}

TEST_F(ScrollbarTest, NothingToScrollDisablesAndMayHideTheBar)
{
    // Before any range is set there is nothing to scroll, so the bar starts out disabled.
    EXPECT_TRUE(bar.mDisabled);
    Setup(1000, 100, 0);
    EXPECT_FALSE(bar.mDisabled);
    EXPECT_FALSE(bar.mUpButton->mDisabled);
    Setup(100, 100, 0);
    EXPECT_TRUE(bar.mDisabled);
    EXPECT_TRUE(bar.mUpButton->mDisabled);
    EXPECT_TRUE(bar.mDownButton->mDisabled);
    EXPECT_TRUE(bar.mVisible);
    bar.SetInvisibleIfNoScroll(true);
    EXPECT_FALSE(bar.mVisible);
    EXPECT_FALSE(bar.mUpButton->mVisible);
    EXPECT_FALSE(bar.mDownButton->mVisible);
    // One unit more than the page is enough to scroll, and the bar and its arrows come back
    // without a further call.
    bar.SetMaxValue(101);
    EXPECT_TRUE(bar.mVisible);
    EXPECT_TRUE(bar.mDownButton->mVisible);
}

TEST_F(ScrollbarTest, HoldingTheTrackPagesAtThePressAfter25UpdatesThenEvery5)
{
    Setup(1000, 100, 0);
    // The thumb covers 16 to 36, so y 200 lies past it: the press pages at once and sets
    // mTrackPressed to 2. Eight repeats follow; at 800 the thumb ends at 196, and at 900 it
    // reaches the pointer and paging stops.
    bar.MouseButtonDown(8, 200, 0, 1);
    EXPECT_EQ(bar.mValue, 100);
    EXPECT_EQ(bar.mTrackPressed, 2);
    // The thumb (value / 5 + 16, 20 long) covers y 200 once the value is 900.
    EXPECT_EQ(UpdatesThatMove(80, [this] { bar.Update(); }),
              (std::vector<int>{25, 30, 35, 40, 45, 50, 55, 60}));
    EXPECT_EQ(bar.mValue, 900);
    EXPECT_EQ(bar.mTrackPressed, 0);
}

TEST_F(ScrollbarTest, PressBeforeTheThumbPagesBackAndReleaseStops)
{
    Setup(1000, 100, 500);
    // At value 500 the thumb starts at 116, so y 20 lies before it and mTrackPressed is 1. The 30
    // updates after the release run past the delay of 25, so a press still active would show.
    bar.MouseButtonDown(8, 20, 0, 1);
    EXPECT_EQ(bar.mValue, 400);
    EXPECT_EQ(bar.mTrackPressed, 1);
    bar.MouseButtonUp(8, 20, 0, 1);
    EXPECT_EQ(bar.mTrackPressed, 0);
    for (int i = 0; i < 30; ++i)
        bar.Update();
    EXPECT_EQ(bar.mValue, 400);
}

TEST_F(ScrollbarTest, DraggingTheThumbMovesTheValueByTrackPixels)
{
    Setup(1000, 100, 0);
    // The press lands 4 pixels into the thumb, and that offset is kept: the pointer at 110 puts
    // the thumb at 106, which is 90 pixels along.
    bar.MouseButtonDown(8, 20, 0, 1);
    EXPECT_TRUE(bar.mThumbGrabbed);
    EXPECT_EQ(bar.mValue, 0);
    bar.MouseDrag(8, 110);
    // 90 of 180 free track pixels: half of the 900 range.
    EXPECT_EQ(bar.mValue, 450);
    bar.MouseDrag(8, 1000);
    EXPECT_EQ(bar.mValue, 900);
}

TEST_F(ScrollbarTest, DisabledBarIgnoresPresses)
{
    Setup(50, 100, 0);
    bar.MouseButtonDown(8, 200, 0, 1);
    EXPECT_EQ(bar.mTrackPressed, 0);
    EXPECT_FALSE(bar.mThumbGrabbed);
}

TEST_F(ScrollbarTest, NoRoomForTheThumbLeavesTheValueAlone)
{
    // Track of 8 pixels: the thumb is raised to 8 and cannot move.
    bar.ResizeScrollbar(10, 10, 16, 40);
    Setup(1000, 100, 300);
    // With no free pixels a position cannot be turned into a share of the range, so the call must
    // neither divide by zero nor report.
    bar.SetThumbPosition(20);
    EXPECT_EQ(bar.mValue, 300);
    EXPECT_TRUE(listener.mPositions.empty());
}

TEST_F(ScrollbarTest, HoldingAnArrowStepsAtThePressThenEveryUpdateFromThe25th)
{
    Setup(1000, 100, 100);
    // The bar sits at y 10, so 235 is 225 inside it, on the lower arrow at 216 to 232. The press
    // steps by 1, and the four updates from the 25th bring the value to 105 before the upper arrow
    // takes it to 104.
    manager.MouseMove(18, 235);
    manager.MouseDown(18, 235, 1);
    EXPECT_EQ(bar.mValue, 101);
    // The input code's next move while the button is held makes the arrow hovered.
    manager.MouseMove(18, 236);
    EXPECT_EQ(UpdatesThatMove(28, [this] { manager.UpdateFrame(); }), (std::vector<int>{25, 26, 27, 28}));
    manager.MouseUp(18, 235, 1);
    manager.MouseMove(18, 13);
    manager.MouseDown(18, 13, 1);
    EXPECT_EQ(bar.mValue, 104);
    manager.MouseUp(18, 13, 1);
}

using TeskTest::RenderWidget;

TEST_F(ScrollbarTest, DrawsTrackThumbAndArrows)
{
    bar.ResizeScrollbar(0, 0, 16, 80);
    Setup(100, 25, 50);
    // Set directly, because a real press would also page and move the thumb away from the expected
    // place.
    bar.mTrackPressed = 1;
    const auto pixels = RenderWidget(bar, 16, 80);
    EXPECT_TRUE(TeskTest::MatchesStoredPicture(pixels, 16, 80, "widgets_scrollbar.png"));
    // Track 48, thumb 12 at 16 + 24 = 40: pressed track above it, plain track below.
    EXPECT_EQ(pixels[20 * 16 + 8], Tesk::Color(48, 48, 48).ToARGB());
    EXPECT_EQ(pixels[45 * 16 + 8], Tesk::Color(212, 212, 212).ToARGB());
    EXPECT_EQ(pixels[58 * 16 + 8], Tesk::Color(232, 232, 232).ToARGB());
}

TEST_F(ScrollbarTest, ZeroTrackDrawsNothing)
{
    bar.ResizeScrollbar(0, 0, 16, 32);
    Setup(1000, 100, 0);
    Tesk::MemoryImage image;
    image.Create(16, 32);
    Tesk::Graphics g(&image);
    g.SetColor(TeskTest::kBackdrop);
    g.FillRect(0, 0, 16, 32);
    // Draw is called on the bar alone. The arrows fill all 32 pixels but are drawn by their own
    // widgets, so the backdrop must stay untouched everywhere.
    bar.Draw(&g);
    for (int i = 0; i < 16 * 32; ++i)
        ASSERT_EQ(image.GetBits()[i], TeskTest::kBackdrop.ToARGB()) << i;
}

TEST(ScrollbuttonTest, ArrowPointsByIdAndType)
{
    const struct
    {
        int id, type;
        bool horizontal;
        int onX, onY;
    } cases[] = {
        // A 16 x 16 arrow: its one-pixel tip lies 3 pixels from its base.
        {0, 0, false, 7, 6}, // up: tip at the top
        {1, 0, false, 7, 9}, // down: tip at the bottom
        {1, 1, false, 7, 6}, // type 1 forces up
        {0, 0, true, 6, 7},  // left
        {1, 0, true, 9, 7},  // right
        {1, 3, false, 6, 7}, // type 3 forces left
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.type << (c.horizontal ? " h" : " v"));
        Tesk::ScrollbuttonWidget arrow(c.id, nullptr, c.type);
        arrow.mHorizontal = c.horizontal;
        arrow.Resize(0, 0, 16, 16);
        const auto pixels = RenderWidget(arrow, 16, 16);
        // Types 3 and 4 count as sideways whatever mHorizontal says. This decides whether the
        // neighbour to compare lies beside the tip or below it.
        const bool vertical = !(c.horizontal || c.type == 3 || c.type == 4);
        // The tip is one pixel; its neighbours across the arrow are background.
        EXPECT_EQ(pixels[c.onY * 16 + c.onX], 0xFF000000u);
        const int sideX = vertical ? c.onX + 1 : c.onX;
        const int sideY = vertical ? c.onY : c.onY + 1;
        EXPECT_EQ(pixels[sideY * 16 + sideX], Tesk::Color(212, 212, 212).ToARGB());
    }
}

} // namespace
