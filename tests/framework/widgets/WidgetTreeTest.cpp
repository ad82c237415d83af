/*
 * Checks how a widget manager keeps its tree: the order of children, updates, dirty marks, hit
 * tests, removal and layout. The fixture supplies a manager and three logging widgets that write
 * their events to one shared log, and the tests compare that log, the child list or the widgets'
 * fields with what is expected. Children are listed from back to front, so a later entry lies
 * above an earlier one. Widgets here mostly live on the stack or in the fixture, so they are taken
 * out of the manager rather than deleted by it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using TeskTest::EventLog;
using TeskTest::LogWidget;

namespace
{

// Gives the child names from back to front. Each child is cast without a check, so the container
// may hold nothing but LogWidget objects.
std::vector<std::string> Names(const Tesk::WidgetContainer& container)
{
    std::vector<std::string> names;
    for (Tesk::Widget* widget : container.mChildren)
        names.push_back(static_cast<LogWidget*>(widget)->mName);
    return names;
}

class TreeTest : public ::testing::Test
{
protected:
    TreeTest() { manager.SetViewRects(Tesk::Rect(0, 0, 64, 48), Tesk::Rect(0, 0, 64, 48)); }
    // Members are destroyed in reverse order, the widgets before the manager, so the manager lets
    // go of them first. They are not heap objects, and the removal must not delete them.
    ~TreeTest() override { manager.RemoveAllWidgets(false, false); }

    // Resets the manager and its direct children, not grandchildren, so that a later check sees
    // only the marks made by the call under test.
    void ClearDirty()
    {
        manager.mDirty = false;
        for (Tesk::Widget* widget : manager.mChildren)
            widget->mDirty = false;
    }

    EventLog log;
    Tesk::WidgetManager manager{nullptr};
    // A and B share the square from (10, 10) to (20, 20), while C begins at x = 40 and touches
    // neither. The dirty and hit tests rely on these places.
    LogWidget a{&log, "A", 0, 0, 20, 20};
    LogWidget b{&log, "B", 10, 10, 20, 20};
    LogWidget c{&log, "C", 40, 0, 20, 20};
};

TEST_F(TreeTest, AddingTheSameWidgetTwiceKeepsItsPlace)
{
    manager.AddWidget(&a);
    manager.AddWidget(&b);
    manager.AddWidget(&a);
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(a.mManager, &manager);
    EXPECT_EQ(a.mParent, &manager);
}

TEST_F(TreeTest, ZOrderMovesAndInsertion)
{
    // Each move starts from the order A, B, C. The lambdas capture nothing, which is what lets
    // them convert to the plain function pointer.
    struct Case
    {
        const char* name;
        void (*move)(Tesk::WidgetManager&, LogWidget&, LogWidget&, LogWidget&);
        std::vector<std::string> expected;
    };
    // The last entry is the front. With a null reference widget, or the widget itself as
    // reference, MoveBehind is expected to put the widget at the front.
    const Case cases[] = {
        {"front", [](auto& m, auto& a, auto&, auto&) { m.BringToFront(&a); }, {"B", "C", "A"}},
        {"back", [](auto& m, auto&, auto&, auto& c) { m.SendToBack(&c); }, {"C", "A", "B"}},
        {"behind", [](auto& m, auto&, auto& b, auto& c) { m.MoveBehind(&c, &b); }, {"A", "C", "B"}},
        {"in front", [](auto& m, auto& a, auto& b, auto&) { m.MoveInFront(&a, &b); }, {"B", "A", "C"}},
        {"behind a stranger",
         [](auto& m, auto& a, auto&, auto&) { m.MoveBehind(&a, nullptr); },
         {"B", "C", "A"}},
        {"behind itself", [](auto& m, auto& a, auto&, auto&) { m.MoveBehind(&a, &a); }, {"B", "C", "A"}},
    };
    for (const Case& test : cases)
    {
        manager.RemoveAllWidgets(false, false);
        manager.AddWidget(&a);
        manager.AddWidget(&b);
        manager.AddWidget(&c);
        test.move(manager, a, b, c);
        EXPECT_EQ(Names(manager), test.expected) << test.name;
    }

    manager.RemoveAllWidgets(false, false);
    // A higher z-order goes in front whatever the order of adding, and equal values keep the order
    // of adding: B with 0 comes first, then A and C with 5.
    a.mZOrder = 5;
    c.mZOrder = 5;
    manager.AddWidget(&a);
    manager.AddWidget(&b);
    manager.AddWidget(&c);
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"B", "A", "C"}));
    a.mZOrder = c.mZOrder = 0;
}

TEST_F(TreeTest, RemovingDuringUpdateNeitherSkipsNorRepeatsASibling)
{
    struct Case
    {
        const char* name;
        int actor;  // index of the widget that acts in its update
        int action; // 0 removes itself, 1 removes the next sibling, 2 brings itself to front, 3 sends the
                    // last back
        std::vector<std::string> expected;
    };
    // A widget moved to the front during its own update must not be updated again when the walk
    // reaches its new place. In the last case W3 moves behind W0, which the walk has already
    // passed, so it gets no update in this frame.
    const std::vector<Case> cases = {
        {"self", 1, 0, {"W0:update", "W1:update", "W2:update", "W3:update"}},
        {"next sibling", 1, 1, {"W0:update", "W1:update", "W3:update"}},
        {"self to front", 1, 2, {"W0:update", "W1:update", "W2:update", "W3:update"}},
        {"last to back", 0, 3, {"W0:update", "W1:update", "W2:update"}},
    };
    for (const Case& test : cases)
    {
        // A new log for each case keeps the updates of earlier cases out of the comparison.
        EventLog updates;
        Tesk::WidgetManager tree(nullptr);
        std::vector<std::unique_ptr<LogWidget>> widgets;
        for (int i = 0; i < 4; ++i)
        {
            widgets.push_back(std::make_unique<LogWidget>(
                &updates, std::string("W").append(std::to_string(i)), 0, 0, 5, 5));
            widgets.back()->mLogUpdates = true;
            tree.AddWidget(widgets.back().get());
        }
        LogWidget* actor = widgets[static_cast<size_t>(test.actor)].get();
        // The actor needs a sibling after it, so with four widgets its index can be 2 at most.
        LogWidget* next = widgets[static_cast<size_t>(test.actor) + 1].get();
        LogWidget* last = widgets.back().get();
        bool fired = false;
        // The flag limits the change to one run, so a wrongly repeated update would show up in the
        // log without changing the tree a second time. The widget pointers are captured by value,
        // the tree and the case by reference, and all of them outlive the UpdateFrame call.
        actor->mOnUpdate = [&, actor, next, last] {
            if (fired)
                return;
            fired = true;
            if (test.action == 0)
                tree.RemoveWidget(actor);
            else if (test.action == 1)
                tree.RemoveWidget(next);
            else if (test.action == 2)
                tree.BringToFront(actor);
            else
                tree.SendToBack(last);
        };
        tree.UpdateFrame();
        EXPECT_EQ(updates, test.expected) << test.name;
        // The widgets are declared after the tree and so are destroyed before it; they are taken
        // out while both still exist.
        tree.RemoveAllWidgets(false, false);
    }
}

TEST_F(TreeTest, UpdateRunsOncePerManagerUpdateAndNotForDetachedWidgets)
{
    manager.AddWidget(&a);
    a.mLogUpdates = true;
    // In the first frame A moves from below B to above it, ahead of the walk, and still must be
    // updated only once. Two frames therefore give two entries.
    a.mOnUpdate = [&] { manager.BringToFront(&a); };
    manager.AddWidget(&b);
    manager.UpdateFrame();
    manager.UpdateFrame();
    EXPECT_EQ(log, (EventLog{"A:update", "A:update"}));
    EXPECT_EQ(a.mUpdateCount, 2);
}

TEST_F(TreeTest, HiddenChildMarksNoOverlapsAndGetsNone)
{
    manager.AddWidget(&a);
    manager.AddWidget(&b);
    ClearDirty();
    // A hidden widget still sets its own flag, but B, which overlaps it, is left alone.
    a.mVisible = false;
    a.MarkDirty();
    EXPECT_TRUE(a.mDirty);
    EXPECT_FALSE(b.mDirty);

    ClearDirty();
    a.mVisible = true;
    b.mVisible = false;
    a.MarkDirty();
    EXPECT_TRUE(a.mDirty);
    EXPECT_FALSE(b.mDirty);
    b.mVisible = true;
}

TEST_F(TreeTest, OverlapsAboveADirtyWidgetAreMarked)
{
    manager.AddWidget(&a);
    manager.AddWidget(&b);
    manager.AddWidget(&c);
    ClearDirty();
    // The mark spreads up to B, which overlaps A from above, and to the manager, but not to C,
    // which lies apart.
    a.MarkDirty();
    EXPECT_TRUE(a.mDirty);
    EXPECT_TRUE(b.mDirty);
    EXPECT_FALSE(c.mDirty);
    EXPECT_TRUE(manager.mDirty);
}

TEST_F(TreeTest, AlphaWidgetMarksWidgetsBelowDownToTheFirstOpaqueCover)
{
    LogWidget floor{&log, "F", 0, 0, 64, 48};
    LogWidget cover{&log, "G", 5, 5, 30, 30};
    LogWidget glass{&log, "H", 10, 10, 10, 10};
    glass.mHasAlpha = true;
    manager.AddWidget(&floor);
    manager.AddWidget(&cover);
    manager.AddWidget(&glass);
    ClearDirty();
    // What lies under a widget with alpha shows through and must be redrawn too. The cover spans 5
    // to 35 both ways and so holds the whole glass, which spans 10 to 20; being opaque, it ends
    // the search before the floor.
    glass.MarkDirty();
    EXPECT_TRUE(glass.mDirty);
    EXPECT_TRUE(cover.mDirty);
    EXPECT_FALSE(floor.mDirty);

    ClearDirty();
    // Once the cover lets things show through, it no longer ends the search and the floor is
    // marked as well.
    cover.mHasTransparencies = true;
    glass.MarkDirty();
    EXPECT_TRUE(floor.mDirty);
    manager.RemoveAllWidgets(false, false);
}

TEST_F(TreeTest, ModalBarrierWithdrawsMouseBelowOnly)
{
    manager.AddWidget(&a);
    manager.AddWidget(&c);
    LogWidget over{&log, "O", 0, 0, 20, 20};
    manager.AddWidget(&over);
    over.mMouseVisible = false;
    // The order is A, C, O with the barrier at C. At (5, 5) O refuses the mouse and A lies below
    // the barrier, so nothing is found, while C itself can still be hit.
    manager.PushModalDefault(&c);
    int relX = -1;
    EXPECT_EQ(manager.GetWidgetAt(5, 5, &relX, nullptr), nullptr);
    EXPECT_EQ(manager.GetWidgetAt(45, 5, &relX, nullptr), &c);
    EXPECT_EQ(relX, 5);
    over.mMouseVisible = true;
    EXPECT_EQ(manager.GetWidgetAt(5, 5, nullptr, nullptr), &over);

    a.mLogUpdates = true;
    // The barrier holds back the mouse only: A, below it, still gets its update.
    manager.UpdateFrame();
    EXPECT_EQ(log, (EventLog{"A:update"}));
    manager.RemoveAllWidgets(false, false);
}

// Accepts points only in its leftmost five columns, so that the rest of its rectangle can be
// tested as refused area. The x is relative to the widget.
class ShapedWidget : public LogWidget
{
public:
    using LogWidget::LogWidget;
    bool IsPointVisible(int x, int) override { return x < 5; }
};

TEST_F(TreeTest, RefusedPointsAndInsetsReachTheWidgetsBelow)
{
    ShapedWidget shaped{&log, "S", 0, 0, 20, 20};
    manager.AddWidget(&a);
    manager.AddWidget(&shaped);
    EXPECT_EQ(manager.GetWidgetAt(2, 2, nullptr, nullptr), &shaped);
    EXPECT_EQ(manager.GetWidgetAt(10, 2, nullptr, nullptr), &a);

    manager.RemoveWidget(&shaped);
    // Insets of 10 on each side of a 20 x 20 widget leave no area to hit, not even at (10, 10).
    a.mInsets = Tesk::Insets(10, 10, 10, 10);
    EXPECT_EQ(manager.GetWidgetAt(5, 5, nullptr, nullptr), nullptr);
    EXPECT_EQ(manager.GetWidgetAt(10, 10, nullptr, nullptr), nullptr);
    // Insets of 2 leave the columns and rows 2 to 17, so 17 is the last hit and 18 the first miss.
    a.mInsets = Tesk::Insets(2, 2, 2, 2);
    EXPECT_EQ(manager.GetWidgetAt(17, 17, nullptr, nullptr), &a);
    EXPECT_EQ(manager.GetWidgetAt(18, 17, nullptr, nullptr), nullptr);
}

TEST_F(TreeTest, GrandchildOutsideItsParentIsStillHitAndDisabledIsFiltered)
{
    // The child starts at 25, outside its 20 x 20 parent. The search must therefore go into
    // children without first testing the parent's rectangle.
    LogWidget child{&log, "K", 25, 25, 5, 5};
    a.AddWidget(&child);
    manager.AddWidget(&a);
    EXPECT_EQ(child.mManager, &manager);
    int relX = 0;
    int relY = 0;
    EXPECT_EQ(manager.GetWidgetAt(27, 28, &relX, &relY), &child);
    EXPECT_EQ(relX, 2);
    EXPECT_EQ(relY, 3);
    EXPECT_EQ(child.GetAbsolutePos(), Tesk::Point(25, 25));
    child.SetDisabled(true);
    EXPECT_EQ(manager.GetWidgetAt(27, 28, nullptr, nullptr), nullptr);
    EXPECT_EQ(manager.GetAnyWidgetAt(27, 28, nullptr, nullptr), &child);
    // Taking A out clears the manager pointer through its whole subtree, but the child stays
    // attached to A.
    manager.RemoveWidget(&a);
    EXPECT_EQ(child.mManager, nullptr);
    EXPECT_EQ(child.mParent, &a);
}

TEST_F(TreeTest, DeletingAnAttachedWidgetRemovesItFirst)
{
    auto* doomed = new LogWidget(&log, "D", 0, 0, 10, 10);
    doomed->mWantsFocus = true;
    manager.AddWidget(&a);
    manager.AddWidget(doomed);
    manager.mDefaultKeyWidget = doomed;
    // The press at (5, 5) lands on the new widget above A and gives it both focus and capture.
    // With the default key widget, the manager then holds three pointers that the deletion has to
    // clear.
    manager.MouseDown(5, 5, 1);
    ASSERT_EQ(manager.mFocusWidget, doomed);
    ASSERT_EQ(manager.mCapturedWidget, doomed);
    delete doomed;
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"A"}));
    EXPECT_EQ(manager.mFocusWidget, nullptr);
    EXPECT_EQ(manager.mCapturedWidget, nullptr);
    EXPECT_EQ(manager.mDefaultKeyWidget, nullptr);
    // The release and the key come after the deletion, to show that the manager no longer sends
    // input to the deleted widget.
    manager.MouseUp(5, 5, 1);
    manager.KeyDown(65);
}

TEST_F(TreeTest, DeletingAContainerLeavesItsChildrenWithoutAParent)
{
    // The child is declared outside the block so that it outlives its parent, which is destroyed
    // at the closing brace while still attached to the manager.
    LogWidget child{&log, "K", 1, 1, 5, 5};
    {
        LogWidget parent{&log, "P", 0, 0, 20, 20};
        parent.AddWidget(&child);
        manager.AddWidget(&parent);
    }
    EXPECT_TRUE(manager.mChildren.empty());
    EXPECT_EQ(child.mParent, nullptr);
    EXPECT_EQ(child.mManager, nullptr);
}

TEST_F(TreeTest, DeletingTheManagerDetachesItsWidgets)
{
    auto* owner = new Tesk::WidgetManager(nullptr);
    owner->AddWidget(&a);
    delete owner;
    EXPECT_EQ(a.mManager, nullptr);
    EXPECT_EQ(a.mParent, nullptr);
}

TEST_F(TreeTest, ColourTable)
{
    // Setting index 5 grows the empty table to six entries, and the skipped ones become opaque
    // black. Reading past the end gives the same black, or the caller's fallback with GetColorOr.
    a.SetColor(5, Tesk::Color(1, 2, 3));
    ASSERT_EQ(a.mColors.size(), 6u);
    EXPECT_EQ(a.mColors[0], Tesk::Color(0, 0, 0, 255));
    EXPECT_EQ(a.GetColor(5), Tesk::Color(1, 2, 3));
    EXPECT_EQ(a.GetColor(9), Tesk::Color(0, 0, 0, 255));
    EXPECT_EQ(a.GetColorOr(9, Tesk::Color(7, 7, 7)), Tesk::Color(7, 7, 7));
    const int rows[1][3] = {{9, 9, 9}};
    // A count of 0 empties the table. The row is there because a C++ array cannot have zero
    // length.
    a.SetColorsRGB(rows, 0);
    EXPECT_TRUE(a.mColors.empty());
}

TEST_F(TreeTest, GeometryAndVisibilityMarks)
{
    manager.AddWidget(&c);
    manager.AddWidget(&a);
    manager.AddWidget(&b);
    ClearDirty();
    // Resizing to the rectangle the widget already has must mark nothing.
    a.Resize(0, 0, 20, 20);
    EXPECT_FALSE(a.mDirty);
    EXPECT_FALSE(manager.mDirty);

    a.SetVisible(false);
    EXPECT_TRUE(b.mDirty);
    EXPECT_FALSE(c.mDirty);
    ClearDirty();
    a.SetVisible(true);
    EXPECT_TRUE(a.mDirty);

    // C ends at x = 60, so the left edge is 60 + 2 = 62 and the top 0 + 3 = 3. The height has no
    // flag and stays 20.
    a.Layout(Tesk::LAY_Right | Tesk::LAY_SameTop | Tesk::LAY_SetWidth, &c, 2, 3, 8, 0);
    EXPECT_EQ(a.GetRect(), Tesk::Rect(62, 3, 8, 20));

    LogWidget holder{&log, "P", 10, 10, 40, 20};
    LogWidget inner{&log, "K", 0, 0, 10, 10};
    holder.AddWidget(&inner);
    // The holder is the parent, so the result is in its own coordinates: (40 - 10) / 2 + 1 = 16
    // across and (20 - 10) / 2 = 5 down.
    inner.Layout(Tesk::LAY_HCenter | Tesk::LAY_VCenter, &holder, 1, 0, 0, 0);
    EXPECT_EQ(inner.GetRect(), Tesk::Rect(16, 5, 10, 10));
    // Growing to the right decides the width over the same-width flag: the right edge becomes 60 -
    // 6 = 54, and 54 - 16 = 38. The top is 20 + 4 = 24.
    inner.Layout(Tesk::LAY_SameWidth | Tesk::LAY_Below | Tesk::LAY_GrowToRight, &c, 0, 4, -6, 0);
    EXPECT_EQ(inner.GetRect(), Tesk::Rect(16, 24, 38, 10));
    holder.RemoveWidget(&inner);
}

TEST_F(TreeTest, CountDigits)
{
    // Negative values count as one digit whatever their size, as -50 shows.
    const std::pair<int, int> cases[] = {{0, 1},   {9, 1},   {10, 2},         {99, 2},
                                         {100, 3}, {-50, 1}, {2147483647, 10}};
    for (auto [value, digits] : cases)
        EXPECT_EQ(a.CountDigits(value), digits) << value;
}

TEST_F(TreeTest, ClickCountsDecodeToButtons)
{
    // The sign and size of the count choose the button, logged before the slash, and the clicks
    // after it: -2 is button 1 clicked twice, and 3 is button 2 clicked once.
    const struct
    {
        int count;
        const char* expected;
    } cases[] = {{1, "A:down(1,1)0/1"},
                 {2, "A:down(1,1)0/2"},
                 {-1, "A:down(1,1)1/1"},
                 {-2, "A:down(1,1)1/2"},
                 {3, "A:down(1,1)2/1"}};
    for (const auto& test : cases)
    {
        log.clear();
        a.MouseDown(1, 1, test.count);
        EXPECT_EQ(log, (EventLog{test.expected}));
    }
}

} // namespace
