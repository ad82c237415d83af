/*
 * Checks which widgets and overlays the manager paints and in what order, by reading single pixels
 * back from a 64 x 48 image. Each widget fills its rectangle with its own colour, and its Draw may
 * also queue overlays, which the manager paints later and which write to the shared log. Refilling
 * the image between draws shows what the latest draw touched. DrawScreen honours the dirty marks
 * and flushes the overlays, while DrawWidgetsTo ignores the marks and leaves overlays pending.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "MemoryImage.h"
#include "WidgetTestSupport.h"

using TeskTest::EventLog;
using TeskTest::LogWidget;

namespace
{

constexpr std::uint32_t kBackground = 0xFF102030;

class DrawTest : public ::testing::Test
{
protected:
    DrawTest()
    {
        screen.Create(64, 48);
        Fill(kBackground);
        manager.mScreenImage = &screen;
        manager.SetViewRects(Tesk::Rect(0, 0, 64, 48), Tesk::Rect(0, 0, 64, 48));
    }
    // The widgets are declared after the manager and so are destroyed before it; detaching them
    // first keeps it from holding pointers to dead widgets.
    ~DrawTest() override { manager.RemoveAllWidgets(false, false); }

    void Fill(std::uint32_t value)
    {
        std::uint32_t* bits = screen.GetBits();
        for (int i = 0; i < 64 * 48; ++i)
            bits[i] = value;
        // The pixels were written behind the image's back, so it has to be told.
        screen.NotifyBitsChanged();
    }
    std::uint32_t Pixel(int x, int y) { return screen.GetBits()[y * 64 + x]; }

    EventLog log;
    Tesk::MemoryImage screen;
    Tesk::WidgetManager manager{nullptr};
    LogWidget red{&log, "R", 0, 0, 20, 20, Tesk::Color(255, 0, 0)};
    LogWidget green{&log, "G", 30, 10, 20, 20, Tesk::Color(0, 255, 0)};
};

TEST_F(DrawTest, OnlyDirtyTopLevelWidgetsAreDrawn)
{
    manager.AddWidget(&red);
    manager.AddWidget(&green);
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_EQ(Pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(35, 15), 0xFF00FF00u);
    EXPECT_EQ(Pixel(60, 40), kBackground);

    // With the image refilled and no widget dirty, a pixel that is still background proves nothing
    // was painted again.
    Fill(kBackground);
    EXPECT_FALSE(manager.DrawScreen());
    EXPECT_EQ(Pixel(5, 5), kBackground);

    green.MarkDirty();
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_EQ(Pixel(35, 15), 0xFF00FF00u);
    EXPECT_EQ(Pixel(5, 5), kBackground);
    EXPECT_FALSE(green.mDirty);
}

TEST_F(DrawTest, HiddenDirtyWidgetIsNotDrawnAndStaysDirty)
{
    manager.AddWidget(&red);
    manager.DrawScreen();
    Fill(kBackground);
    red.mVisible = false;
    red.mDirty = true;
    EXPECT_FALSE(manager.DrawScreen());
    EXPECT_TRUE(red.mDirty);
    EXPECT_EQ(Pixel(5, 5), kBackground);
}

TEST_F(DrawTest, GameRectShiftsAndChildrenAreClipped)
{
    LogWidget child{&log, "C", 15, 15, 10, 10, Tesk::Color(0, 0, 255)};
    red.AddWidget(&child);
    manager.AddWidget(&red);
    // The view origin is subtracted, so a widget point (x, y) lands on pixel (x - 4, y - 2). The
    // child's corner (15, 15) appears at (11, 13). Pixel (17, 19) is widget point (21, 21), inside
    // the child but outside its 20 x 20 parent, so it stays background.
    manager.SetViewRects(Tesk::Rect(4, 2, 56, 44), Tesk::Rect(0, 0, 64, 48));
    manager.DrawScreen();
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(9, 11), 0xFFFF0000u);
    EXPECT_EQ(Pixel(11, 13), 0xFF0000FFu);
    EXPECT_EQ(Pixel(15, 17), 0xFF0000FFu);
    EXPECT_EQ(Pixel(17, 19), kBackground);
    // The child is local to the test while its parent belongs to the fixture, so it must be
    // unlinked before it goes out of scope.
    red.RemoveWidget(&child);
}

TEST_F(DrawTest, OverlaysAreDrawnInRisingPriorityAfterTheWidgets)
{
    red.mOverlayPriority1 = 5;
    red.mOverlayPriority2 = 2;
    manager.AddWidget(&red);
    manager.DrawScreen();
    EXPECT_EQ(log, (EventLog{"R:overlay2", "R:overlay5"}));
    // Both overlays cover this pixel; priority 5 gives red 5 * 40 = 200, which shows that it was
    // painted last.
    EXPECT_EQ(Pixel(1, 1), Tesk::Color(200, 0, 255).ToARGB());
    EXPECT_TRUE(manager.mDeferredOverlays.empty());
    EXPECT_EQ(manager.mLowestOverlayPriority, INT_MAX);
}

TEST_F(DrawTest, LowerOverlaysAreFlushedBeforeAContainerOfHigherPriority)
{
    red.mOverlayPriority1 = 0;
    // Both widgets now cover the same square. The overlay of priority 0 must be painted before
    // green, which then hides it.
    green.Resize(0, 0, 20, 20);
    green.mOverlayPriority = 1;
    manager.AddWidget(&red);
    manager.AddWidget(&green);
    manager.DrawScreen();
    EXPECT_EQ(log, (EventLog{"R:overlay0"}));
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
}

TEST_F(DrawTest, OverlayOfADetachedWidgetIsIgnored)
{
    red.DeferOverlay(3);
    EXPECT_TRUE(manager.mDeferredOverlays.empty());
    EXPECT_EQ(manager.mLowestOverlayPriority, INT_MAX);
}

// Overlays left pending by DrawWidgetsTo belong to widgets that may leave before the next flush:
// theirs, and those of their children, are dropped as they go.
TEST_F(DrawTest, PendingOverlaysOfARemovedWidgetAreDropped)
{
    LogWidget child{&log, "C", 2, 2, 4, 4, Tesk::Color(0, 0, 255)};
    child.mOverlayPriority1 = 3;
    red.mOverlayPriority1 = 5;
    green.mOverlayPriority1 = 4;
    red.AddWidget(&child);
    manager.AddWidget(&red);
    manager.AddWidget(&green);
    Tesk::Graphics g(&screen);
    manager.DrawWidgetsTo(&g);
    ASSERT_EQ(manager.mDeferredOverlays.size(), 3u);

    manager.RemoveWidget(&red);
    log.clear();
    // DrawWidgetsTo leaves the current graphics null, so the test sets it by hand for a direct
    // flush, and clears it again because g is local.
    manager.mCurrentGraphics = &g;
    manager.FlushOverlays(INT_MAX);
    manager.mCurrentGraphics = nullptr;
    EXPECT_EQ(log, (EventLog{"G:overlay4"}));
    EXPECT_TRUE(manager.mDeferredOverlays.empty());
    red.RemoveWidget(&child);
}

TEST_F(DrawTest, DrawWidgetsToDrawsCleanWidgetsAndKeepsTheirMarks)
{
    manager.AddWidget(&red);
    manager.DrawScreen();
    Fill(kBackground);
    Tesk::Graphics g(&screen);
    manager.DrawWidgetsTo(&g);
    EXPECT_EQ(Pixel(5, 5), 0xFFFF0000u);
    EXPECT_FALSE(red.mDirty);
    EXPECT_EQ(manager.mCurrentGraphics, nullptr);
}

} // namespace
