/*
 * Drives a ButtonWidget through a WidgetManager and checks the reported events, the hover fade and
 * the drawn pixels. The ButtonTest fixture places one button on a 64 by 48 image, which DrawScreen
 * paints and Pixel reads back. Mouse input goes through the manager, and RecordingListener appends
 * most callbacks to one string, so a comparison checks their order as well as their presence.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ButtonListener.h"
#include "ButtonWidget.h"
#include "Font.h"
#include "MemoryImage.h"
#include "WidgetManager.h"
#include "WidgetTestSupport.h"

namespace
{

class RecordingListener : public Tesk::ButtonListener
{
public:
    void ButtonPressWithCount(int id, int clickCount) override
    {
        mEvents += "count" + std::to_string(id) + "/" + std::to_string(clickCount) + " ";
        // Passes the call on to the base class, which is where the press event expected after the
        // count comes from.
        ButtonListener::ButtonPressWithCount(id, clickCount);
    }
    void ButtonPress(int id) override { mEvents += "press" + std::to_string(id) + " "; }
    void ButtonClick(int id) override { mEvents += "click" + std::to_string(id) + " "; }
    // Counted apart from the string, since it repeats with every update.
    void ButtonHeld(int) override { ++mHeld; }
    void ButtonMouseEnter(int id) override { mEvents += "enter" + std::to_string(id) + " "; }
    void ButtonMouseLeave(int id) override { mEvents += "leave" + std::to_string(id) + " "; }

    std::string mEvents;
    int mHeld = 0;
};

class ButtonTest : public ::testing::Test
{
protected:
    ButtonTest()
    {
        manager.SetViewRects(Tesk::Rect(0, 0, 64, 48), Tesk::Rect(0, 0, 64, 48));
        button.Resize(10, 10, 20, 12);
        manager.AddWidget(&button);
        screen.Create(64, 48);
        manager.mScreenImage = &screen;
    }
    // Members are destroyed in reverse order, the button before the manager, so the manager must
    // let go of it first.
    ~ButtonTest() override { manager.RemoveAllWidgets(false, false); }

    // What the application's input code does: a move before every button event.
    void Press(int x, int y, int count = 1)
    {
        manager.MouseMove(x, y);
        manager.MouseDown(x, y, count);
    }
    void Release(int x, int y, int count = 1)
    {
        manager.MouseMove(x, y);
        manager.MouseUp(x, y, count);
    }
    std::uint32_t Pixel(int x, int y) { return screen.GetBits()[y * 64 + x]; }

    // Declared before the button, which is given its address.
    RecordingListener listener;
    Tesk::WidgetManager manager{nullptr};
    Tesk::ButtonWidget button{7, &listener};
    Tesk::MemoryImage screen;
};

TEST_F(ButtonTest, PressReportsTheDecodedCountAndThePress)
{
    Press(12, 12, 2);
    EXPECT_EQ(listener.mEvents, "count7/2 press7 ");
}

TEST_F(ButtonTest, ClickRules)
{
    // A click needs both a release over the button and application focus at that moment. No enter
    // is expected before the press, although Press first moves the pointer onto the button.
    const struct
    {
        const char* name;
        int releaseX;
        bool appFocus;
        const char* expected;
    } cases[] = {
        {"release over the button", 15, true, "count7/1 press7 enter7 click7 leave7 "},
        {"release elsewhere", 50, true, "count7/1 press7 "},
        {"release without application focus", 15, false, "count7/1 press7 enter7 leave7 "},
    };
    for (const auto& test : cases)
    {
        listener.mEvents.clear();
        Press(12, 12);
        if (!test.appFocus)
            manager.mAppHasFocus = false;
        // Focus is lost between press and release, then restored so the next case starts normally.
        Release(test.releaseX, 12);
        manager.mAppHasFocus = true;
        // Ends the hover inside this case, so that its leave event is not counted in the next one.
        manager.MouseExit(0, 0);
        EXPECT_EQ(listener.mEvents, test.expected) << test.name;
    }
}

TEST_F(ButtonTest, HeldIsReportedEveryUpdateWhilePressedAndHovered)
{
    Press(12, 12);
    manager.MouseMove(13, 13);
    manager.UpdateFrame();
    manager.UpdateFrame();
    // Off the button but still pressed: the third update must add nothing to the two before.
    manager.MouseMove(50, 13);
    manager.UpdateFrame();
    EXPECT_EQ(listener.mHeld, 2);
}

TEST_F(ButtonTest, HoverHighlightFadesInAndOut)
{
    button.mOverFadeInSpeed = 0.1;
    button.mOverFadeOutSpeed = 0.25;
    button.mIsOver = true;
    int updates = 0;
    // Steps of 0.1 need 10 updates, steps of 0.25 need 4. The limit of 100 ends the loop if the
    // fade never arrives.
    while (button.mOverAlpha < 1 && updates < 100)
    {
        button.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 10);
    button.MouseLeave();
    button.mIsOver = false;
    updates = 0;
    while (button.mOverAlpha > 0 && updates < 100)
    {
        button.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 4);

    // Leaving with a fade-out speed sets the highlight to full, even from 0, and lets updates
    // lower it; with speed 0 it drops at once.
    button.MouseLeave();
    EXPECT_EQ(button.mOverAlpha, 1.0);
    button.mOverFadeOutSpeed = 0;
    button.MouseLeave();
    EXPECT_EQ(button.mOverAlpha, 0.0);
}

TEST_F(ButtonTest, InvertedBoxIsSunkenWhileUp)
{
    manager.DrawScreen();
    EXPECT_EQ(Pixel(10, 10), 0xFFFFFFFFu);
    // The last pixel of the button: 10 + 20 - 1 and 10 + 12 - 1.
    EXPECT_EQ(Pixel(29, 21), 0xFF000000u);
    EXPECT_EQ(Pixel(15, 15), Tesk::Color(212, 212, 212).ToARGB());

    button.mInverted = true;
    // The field was set directly, so the redraw has to be requested by hand.
    button.MarkDirty();
    manager.DrawScreen();
    EXPECT_EQ(Pixel(10, 10), 0xFF000000u);
    EXPECT_EQ(Pixel(29, 21), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(11, 11), Tesk::Color(132, 132, 132).ToARGB());
}

TEST_F(ButtonTest, OnlyADownImageMeansImageModeWithNothingShownWhileUp)
{
    Tesk::MemoryImage down;
    down.Create(20, 12);
    std::uint32_t* bits = down.GetBits();
    for (int i = 0; i < 20 * 12; ++i)
        bits[i] = 0xFF0000FF;
    down.NotifyBitsChanged();
    button.mDownImage = &down;
    // Paints the screen in a known colour first; if the button draws nothing while up, that colour
    // survives.
    std::uint32_t* screenBits = screen.GetBits();
    for (int i = 0; i < 64 * 48; ++i)
        screenBits[i] = 0xFF445566;
    screen.NotifyBitsChanged();
    manager.DrawScreen();
    EXPECT_EQ(Pixel(15, 15), 0xFF445566u);

    Press(12, 12);
    manager.MouseMove(13, 13);
    manager.DrawScreen();
    EXPECT_TRUE(TeskTest::NearColor(Pixel(15, 15), 0xFF0000FFu));
    manager.MouseUp(13, 13, 1);
    // The image is local and dies before the fixture's button, which must not keep its address.
    button.mDownImage = nullptr;
}

} // namespace

namespace
{

TEST_F(ButtonTest, LabelledButtonMakesItsSystemFontOnFirstDraw)
{
    button.mLabel = "OK";
    manager.DrawScreen();
    // No font was set by the test, so it can only come from drawing. ASSERT stops here on null,
    // before the next line uses the pointer.
    ASSERT_NE(button.mFont, nullptr);
    EXPECT_GT(button.mFont->GetStringWidth("OK"), 0);
}

} // namespace
