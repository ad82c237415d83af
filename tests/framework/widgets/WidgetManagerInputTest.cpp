/*
 * Drives the widget manager with scripted mouse, key, focus, modal and popup events and compares
 * the full log of what the widgets received. Each script runs on a new fixture, step by step, and
 * the comparison covers order and coordinates as well as which events arrive. Later events depend
 * on state left by earlier ones, such as mouse capture, focus and held keys, so the order of steps
 * matters. The plain tests after the scripts check coordinate mapping, the modal stack and focus
 * directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using TeskTest::EventLog;
using TeskTest::LogWidget;

namespace
{

enum class Op
{
    Move,
    Down,
    Up,
    Exit,
    Wheel,
    KeyDown,
    KeyUp,
    Char,
    LoseAppFocus,
    GainAppFocus,
    PushModal,
    PopModal,
    ShowPopup,
    DisableA,
    ReleaseCapture,
};

// The meaning of a, b and c depends on op: x, y and a button code for presses and releases, x and
// y for moves, the amount for the wheel, and the code for keys and characters. Values left out are
// 0.
struct Step
{
    Op op;
    int a = 0;
    int b = 0;
    int c = 0;
};

struct Script
{
    const char* name;
    std::vector<Step> steps;
    EventLog expected;
};

// A at (2, 2), B at (30, 0), M at (40, 30): all 20 x 20 or smaller, in a 64 x 48 manager. A and B
// want focus and are linked for Tab; B receives Ctrl+Tab characters.
class InputFixture
{
public:
    // The two view rectangles are equal, so mouse positions reach the widgets unscaled. The popup
    // is not added here; it joins the manager when a script shows it.
    InputFixture()
    {
        manager.SetViewRects(Tesk::Rect(0, 0, 64, 48), Tesk::Rect(0, 0, 64, 48));
        a.mWantsFocus = b.mWantsFocus = true;
        a.mNextTabWidget = &b;
        b.mPrevTabWidget = &a;
        manager.mDefaultKeyWidget = &b;
        manager.AddWidget(&a);
        manager.AddWidget(&b);
        manager.AddWidget(&m);
    }
    // The widgets are destroyed before the manager, so they are detached while both still exist.
    ~InputFixture() { manager.RemoveAllWidgets(false, false); }

    void Run(const Step& step)
    {
        switch (step.op)
        {
        case Op::Move:
            manager.MouseMove(step.a, step.b);
            break;
        case Op::Down:
            // The third argument packs button and click count. The scripts expect 1 to arrive as
            // button 0 with one click, 2 as button 0 with two, -1 as button 1 with one, -2 as
            // button 1 with two, and 3 as button 2 with one.
            manager.MouseDown(step.a, step.b, step.c);
            break;
        case Op::Up:
            manager.MouseUp(step.a, step.b, step.c);
            break;
        case Op::Exit:
            manager.MouseExit(step.a, step.b);
            break;
        case Op::Wheel:
            manager.MouseWheel(step.a);
            break;
        case Op::KeyDown:
            manager.KeyDown(step.a);
            break;
        case Op::KeyUp:
            manager.KeyUp(step.a);
            break;
        case Op::Char:
            // Characters are sent apart from key presses, so a script must give both when it needs
            // both.
            manager.KeyChar(static_cast<char>(step.a));
            break;
        case Op::LoseAppFocus:
            manager.AppLostFocus();
            break;
        case Op::GainAppFocus:
            manager.AppGotFocus();
            break;
        case Op::PushModal:
            manager.PushModalDefault(&m);
            break;
        case Op::PopModal:
            manager.PopModal(&m);
            break;
        case Op::ShowPopup:
            manager.ShowPopup(&popup);
            break;
        case Op::DisableA:
            a.SetDisabled(true);
            break;
        case Op::ReleaseCapture:
            manager.ReleaseMouseCapture();
            break;
        }
    }

    EventLog log;
    Tesk::WidgetManager manager{nullptr};
    LogWidget a{&log, "A", 2, 2, 20, 20};
    LogWidget b{&log, "B", 30, 0, 20, 20};
    LogWidget m{&log, "M", 40, 30, 20, 15};
    LogWidget popup{&log, "P", 0, 25, 10, 10};
};

// Expected entries for presses, releases and drags use coordinates local to the receiving widget:
// a press at (5, 5) on A, placed at (2, 2), is logged as (3,3). Plain moves are different. They go
// to all top-level widgets, the last added first, with unchanged coordinates, so one move gives
// the same numbers for M, B and A, even while M is modal.
const std::vector<Script>& Scripts()
{
    // A press captures the mouse for the widget under it until the last held button is released;
    // until then moves become drags, and further presses go to that widget too. A press on empty
    // space has no receiver, and the moves that follow reach nobody until the release. When
    // capture ends early, through a modal, a disable or a direct call, the widget first gets a
    // leave if the mouse was over it, then one release for each held button. The real release that
    // comes later is not delivered again.
    static const std::vector<Script> scripts = {
        {"CaptureAcrossButtonsAndReleaseToPressedWidget",
         {{Op::Down, 5, 5, 1},
          {Op::Move, 35, 5},
          {Op::Down, 35, 5, -1},
          {Op::Up, 35, 5, 1},
          {Op::Up, 36, 6, -1},
          {Op::Move, 36, 6}},
         {"A:gotfocus", "A:down(3,3)0/1", "A:drag(33,3)", "A:down(33,3)1/1", "A:up(33,3)0/1", "A:up(34,4)1/1",
          "M:move(36,6)", "B:move(36,6)", "A:move(36,6)"}},
        {"DragsWithNoReceiverReachNoWidget",
         {{Op::Down, 60, 20, 1},
          {Op::Move, 10, 10},
          {Op::Move, 35, 5},
          {Op::Up, 35, 5, 1},
          {Op::Move, 10, 10}},
         {"M:move(10,10)", "B:move(10,10)", "A:move(10,10)"}},
        {"DoubleClickAndOtherButtonsDecode",
         {{Op::Down, 5, 5, 1},
          {Op::Up, 5, 5, 1},
          {Op::Down, 5, 5, 2},
          {Op::Up, 5, 5, 1},
          {Op::Down, 5, 5, -2},
          {Op::Down, 40, 5, 3},
          {Op::Up, 5, 5, 3},
          {Op::Up, 5, 5, -1}},
         {"A:gotfocus", "A:down(3,3)0/1", "A:up(3,3)0/1", "A:down(3,3)0/2", "A:up(3,3)0/1", "A:down(3,3)1/2",
          "A:down(38,3)2/1", "A:up(3,3)2/1", "A:up(3,3)1/1"}},
        {"HoverIsKeptOnlyDuringDragsOverTheCapturedWidget",
         {{Op::Move, 6, 6},
          {Op::Down, 6, 6, 1},
          {Op::Move, 7, 7},
          {Op::Move, 40, 5},
          {Op::Move, 8, 8},
          {Op::Exit, 0, 0},
          {Op::Up, 8, 8, 1}},
         {"M:move(6,6)", "B:move(6,6)", "A:move(6,6)", "A:gotfocus", "A:down(4,4)0/1", "A:drag(5,5)",
          "A:enter", "A:drag(38,3)", "A:leave", "A:drag(6,6)", "A:enter", "A:leave", "A:up(6,6)0/1"}},
        {"TabAndShiftTabMoveTheFocus",
         {{Op::Down, 5, 5, 1}, {Op::Up, 5, 5, 1}, {Op::KeyDown, 9}, {Op::KeyDown, 16}, {Op::KeyDown, 9}},
         {"A:gotfocus", "A:down(3,3)0/1", "A:up(3,3)0/1", "A:keydown9", "A:lostfocus", "B:gotfocus",
          "B:keydown16", "B:keydown9", "B:lostfocus", "A:gotfocus"}},
        {"LosingAppFocusSendsKeyUpsInCodeOrder",
         {{Op::Down, 35, 5, 1},
          {Op::Up, 35, 5, 1},
          {Op::KeyDown, 65},
          {Op::KeyDown, 17},
          {Op::KeyDown, 9},
          {Op::LoseAppFocus},
          {Op::KeyDown, 70},
          {Op::GainAppFocus}},
         {"B:gotfocus", "B:down(5,5)0/1", "B:up(5,5)0/1", "B:keydown65", "B:keydown17", "B:keydown9",
          "B:keyup17", "B:keyup65", "B:lostfocus", "B:keydown70", "B:gotfocus"}},
        {"ModalPushAndPopRestoreFocus",
         {{Op::Down, 5, 5, 1},
          {Op::Up, 5, 5, 1},
          {Op::PushModal},
          {Op::Down, 5, 5, 1},
          {Op::Up, 5, 5, 1},
          {Op::KeyDown, 65},
          {Op::Move, 5, 5},
          {Op::Down, 45, 35, 1},
          {Op::Up, 45, 35, 1},
          {Op::PopModal},
          {Op::Down, 5, 5, 1}},
         {"A:gotfocus", "A:down(3,3)0/1", "A:up(3,3)0/1", "A:lostfocus", "M:move(5,5)", "B:move(5,5)",
          "A:move(5,5)", "M:down(5,5)0/1", "M:up(5,5)0/1", "A:gotfocus", "A:down(3,3)0/1"}},
        {"ModalBarrierEndsACaptureBelowIt",
         {{Op::Down, 5, 5, 1}, {Op::Move, 6, 6}, {Op::PushModal}, {Op::Up, 6, 6, 1}},
         {"A:gotfocus", "A:down(3,3)0/1", "A:drag(4,4)", "A:enter", "A:leave", "A:up(4,4)0/1",
          "A:lostfocus"}},
        {"PopupClosedByOutsidePressThenPressDelivered",
         {{Op::ShowPopup},
          {Op::Down, 2, 30, 1},
          {Op::Up, 2, 30, 1},
          {Op::Down, 5, 5, 1},
          {Op::Up, 5, 5, 1},
          {Op::Move, 1, 1}},
         {"P:down(2,5)0/1", "P:up(2,5)0/1", "A:gotfocus", "A:down(3,3)0/1", "A:up(3,3)0/1", "M:move(1,1)",
          "B:move(1,1)", "A:move(1,1)"}},
        {"WheelGoesToFocusNotToTheWidgetUnderTheMouse",
         {{Op::Wheel, 1}, {Op::Down, 5, 5, 1}, {Op::Up, 5, 5, 1}, {Op::Move, 35, 5}, {Op::Wheel, -2}},
         {"A:gotfocus", "A:down(3,3)0/1", "A:up(3,3)0/1", "M:move(35,5)", "B:move(35,5)", "A:move(35,5)",
          "A:wheel-2"}},
        {"CtrlTabCharacterGoesToTheDefaultKeyWidget",
         {{Op::Down, 5, 5, 1},
          {Op::Up, 5, 5, 1},
          {Op::KeyDown, 17},
          {Op::Char, 9},
          {Op::Char, 65},
          {Op::KeyUp, 9},
          {Op::KeyUp, 17},
          {Op::Char, 9}},
         {"A:gotfocus", "A:down(3,3)0/1", "A:up(3,3)0/1", "A:keydown17", "B:char9", "A:char65", "A:keyup17",
          "A:char9"}},
        {"DisablingTheCapturedWidgetSendsItsReleases",
         {{Op::Down, 5, 5, 1},
          {Op::Down, 5, 5, -1},
          {Op::Move, 8, 8},
          {Op::DisableA},
          {Op::Up, 8, 8, 1},
          {Op::Down, 5, 5, 1}},
         {"A:gotfocus", "A:down(3,3)0/1", "A:down(3,3)1/1", "A:drag(6,6)", "A:enter", "A:leave",
          "A:up(6,6)0/1", "A:up(6,6)1/1", "A:lostfocus"}},
        {"ReleaseMouseCaptureSendsPendingReleases",
         {{Op::Down, 5, 5, -1},
          {Op::Move, 40, 40},
          {Op::ReleaseCapture},
          {Op::Up, 40, 40, -1},
          {Op::Move, 1, 1}},
         {"A:gotfocus", "A:down(3,3)1/1", "A:drag(38,38)", "A:up(38,38)1/1", "M:move(1,1)", "B:move(1,1)",
          "A:move(1,1)"}},
    };
    // Key releases follow the recorded presses. Losing application focus sends key ups for 17 and
    // 65, lowest first, but none for Tab, which is delivered without being recorded. In the
    // Ctrl+Tab script the key up for 9 reaches nobody for the same reason: no press of it was
    // recorded.
    return scripts;
}

class InputScriptTest : public ::testing::TestWithParam<Script>
{
};

TEST_P(InputScriptTest, DeliversEventsAsScripted)
{
    // A new fixture for each script keeps capture, focus and held keys from leaking into the next
    // one.
    InputFixture fixture;
    for (const Step& step : GetParam().steps)
        fixture.Run(step);
    EXPECT_EQ(fixture.log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scripts, InputScriptTest, ::testing::ValuesIn(Scripts()),
                         [](const ::testing::TestParamInfo<Script>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique, so script names have to keep to
                             // that.
                             return std::string(info.param.name);
                         });

TEST(WidgetManagerTest, MapMouseBeforeViewRectsLeavesCoordinatesUnchanged)
{
    Tesk::WidgetManager manager(nullptr);
    int x = 123;
    int y = -7;
    manager.MapMouseToGame(&x, &y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, -7);
}

TEST(WidgetManagerTest, MapMouseScalesWindowToGame)
{
    Tesk::WidgetManager manager(nullptr);
    // The manager's size adds the game rectangle's offset on both sides: 640 + 2 * 16 = 672 and
    // 480 + 2 * 8 = 496.
    manager.SetViewRects(Tesk::Rect(16, 8, 640, 480), Tesk::Rect(10, 20, 1280, 960));
    EXPECT_EQ(manager.mWidth, 672);
    EXPECT_EQ(manager.mHeight, 496);
    int x = 651;
    int y = 501;
    // The window offset is removed, the rest scaled by one half and rounded down, then the game
    // offset added. For x: 651 - 10 = 641, halved to 320, plus 16. For y: 501 - 20 = 481, halved
    // to 240, plus 8.
    manager.MapMouseToGame(&x, &y);
    EXPECT_EQ(x, 320 + 16);
    EXPECT_EQ(y, 240 + 8);
}

TEST(WidgetManagerTest, PopModalOfAWidgetNotOnTopChangesNothing)
{
    InputFixture fixture;
    fixture.manager.PushModalDefault(&fixture.m);
    fixture.manager.PopModal(&fixture.a);
    EXPECT_EQ(fixture.manager.mModalWidget, &fixture.m);
    EXPECT_EQ(fixture.manager.mModalStack.size(), 1u);
    fixture.manager.PopModal(&fixture.m);
    EXPECT_EQ(fixture.manager.mModalWidget, nullptr);
    EXPECT_TRUE(fixture.manager.mModalStack.empty());
}

TEST(WidgetManagerTest, PopModalUndoesEntriesWhoseBarrierWasDetached)
{
    InputFixture fixture;
    Tesk::WidgetManager& manager = fixture.manager;
    manager.PushModalDefault(&fixture.a);
    manager.PushModalDefault(&fixture.b);
    // Removing A leaves its entry beneath B's. Popping B must then drop both, or A would become
    // modal again although it is no longer in the manager.
    manager.RemoveWidget(&fixture.a);
    manager.PopModal(&fixture.b);
    EXPECT_EQ(manager.mModalWidget, nullptr);
    EXPECT_TRUE(manager.mModalStack.empty());
}

TEST(WidgetManagerTest, FocusRequestForADetachedWidgetLeavesNoFocus)
{
    InputFixture fixture;
    fixture.manager.SetFocus(&fixture.a);
    // The popup was never added to this manager. The request still takes focus from A, but nothing
    // receives it.
    fixture.manager.SetFocus(&fixture.popup);
    EXPECT_EQ(fixture.manager.mFocusWidget, nullptr);
}

TEST(WidgetManagerTest, KeyCodesAbove254AreDeliveredButNotRecorded)
{
    InputFixture fixture;
    fixture.manager.SetFocus(&fixture.a);
    fixture.manager.KeyDown(300);
    // Negative codes are delivered as well, so a widget's KeyDown must cope with values outside
    // the usual key range.
    fixture.manager.KeyDown(-5);
    EXPECT_EQ(fixture.log.back(), "A:keydown-5");
    EXPECT_EQ(fixture.log[fixture.log.size() - 2], "A:keydown300");
}

} // namespace
