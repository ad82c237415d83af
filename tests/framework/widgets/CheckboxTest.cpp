/*
 * Drives the checkbox and hyperlink widgets through their mouse handlers and checks what they
 * report and what they paint. Recording listeners keep the calls in order, so one comparison
 * covers count, order and arguments. Painting is checked by rendering a widget into a small pixel
 * array and sampling points whose place follows from the layout. The hover test sends its input
 * through a WidgetManager instead, because it also looks at the widget underneath the link.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ButtonListener.h"
#include "Checkbox.h"
#include "CheckboxListener.h"
#include "HyperlinkWidget.h"
#include "MemoryImage.h"
#include "WidgetManager.h"
#include "WidgetPictures.h"
#include "WidgetTestSupport.h"

namespace
{

class RecordingCheckbox : public Tesk::CheckboxListener
{
public:
    void CheckboxToggled(int id, bool checked) override { mToggles.emplace_back(id, checked); }
    std::vector<std::pair<int, bool>> mToggles;
};

using Toggles = std::vector<std::pair<int, bool>>;

TEST(CheckboxTest, EveryPressTogglesWhateverTheButton)
{
    RecordingCheckbox listener;
    Tesk::Checkbox box(nullptr, nullptr, 6, &listener);
    EXPECT_TRUE(box.mWantsHandCursor);
    // Three presses flip the state from off to on, off and on again, and each one is reported with
    // the new state after the flip.
    box.MouseDown(1, 1, -1); // right
    box.MouseDown(1, 1, 1);  // left, then the second press of a double press
    box.MouseDown(1, 1, 2);
    EXPECT_EQ(listener.mToggles, (Toggles{{6, true}, {6, false}, {6, true}}));
    EXPECT_TRUE(box.IsChecked());
}

TEST(CheckboxTest, SetCheckedNotifiesOnRequestEvenWhenUnchanged)
{
    RecordingCheckbox listener;
    Tesk::Checkbox box(nullptr, nullptr, 2, &listener);
    // The second argument decides whether the listener hears of the change; false sets the state
    // silently.
    box.SetChecked(true, false);
    EXPECT_TRUE(listener.mToggles.empty());
    // The box is already checked here, so the single entry proves that notification doesn't depend
    // on a change of state.
    box.SetChecked(true, true);
    EXPECT_EQ(listener.mToggles, (Toggles{{2, true}}));
    // A null listener is allowed: the press still flips the state and there is just nobody to
    // tell.
    Tesk::Checkbox silent(nullptr, nullptr, 2, nullptr);
    silent.MouseDown(0, 0, 1);
    EXPECT_TRUE(silent.IsChecked());
}

const Tesk::Color kUnchecked(10, 20, 30);
const Tesk::Color kChecked(200, 100, 50);

TEST(CheckboxTest, DrawsByTheFirstRuleThatApplies)
{
    Tesk::MemoryImage uncheckedImage;
    Tesk::MemoryImage checkedImage;
    Tesk::MemoryImage strip;
    TeskTest::MakeCells(uncheckedImage, 8, 8, {kUnchecked}, false);
    TeskTest::MakeCells(checkedImage, 8, 8, {kChecked}, false);
    // The strip holds both looks side by side, unchecked at x 0 and checked at x 8, which is where
    // the two source rectangles below point.
    TeskTest::MakeCells(strip, 8, 8, {kUnchecked, kChecked}, false);
    const std::uint32_t backdrop = TeskTest::kBackdrop.ToARGB();
    // The last two rows give one image without rectangles. Although the box is checked, nothing is
    // painted and the backdrop shows through, so a lone image has no fallback to the drawn box.
    const struct
    {
        const char* name;
        Tesk::Image* unchecked;
        Tesk::Image* checked;
        bool useRects;
        bool state;
        std::uint32_t expected;
    } cases[] = {
        {"two images, checked", &uncheckedImage, &checkedImage, false, true, kChecked.ToARGB()},
        {"two images, unchecked", &uncheckedImage, &checkedImage, false, false, kUnchecked.ToARGB()},
        {"rectangles, checked", &strip, nullptr, true, true, kChecked.ToARGB()},
        {"rectangles, unchecked", &strip, nullptr, true, false, kUnchecked.ToARGB()},
        {"checked image only", nullptr, &checkedImage, false, true, backdrop},
        {"unchecked image only", &uncheckedImage, nullptr, false, true, backdrop},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tesk::Checkbox box(c.unchecked, c.checked, 1, nullptr);
        box.Resize(0, 0, 8, 8);
        if (c.useRects)
        {
            box.mUncheckedRect = Tesk::Rect(0, 0, 8, 8);
            box.mCheckedRect = Tesk::Rect(8, 0, 8, 8);
        }
        box.SetChecked(c.state, false);
        // ASSERT leaves the whole test at the first wrong pixel, which avoids up to 64 messages
        // for one bad case but also skips the cases after it.
        for (std::uint32_t pixel : TeskTest::RenderWidget(box, 8, 8))
            ASSERT_PRED2(TeskTest::NearColor, pixel, c.expected);
    }
}

TEST(CheckboxTest, WithoutImagesDrawsABoxWithACrossWhenChecked)
{
    Tesk::Checkbox box(nullptr, nullptr, 1, nullptr);
    box.Resize(0, 0, 10, 10);
    auto pixels = TeskTest::RenderWidget(box, 10, 10);
    // The lambda holds the vector by reference, so after the second rendering is assigned to
    // pixels it reads the new picture. Pixels are stored row by row: (1, 8) is index 81.
    auto at = [&pixels](int x, int y) { return pixels[static_cast<size_t>(y * 10 + x)]; };
    EXPECT_EQ(at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(at(9, 9), 0xFFFFFFFFu);
    EXPECT_EQ(at(4, 4), Tesk::Color(80, 80, 80).ToARGB());
    box.SetChecked(true, false);
    pixels = TeskTest::RenderWidget(box, 10, 10);
    EXPECT_PRED2(TeskTest::NearColor, at(4, 4), Tesk::Color(255, 255, 0).ToARGB());
    // The points (4, 4) and (2, 2) lie on one diagonal and (1, 8) on the other, as 1 + 8 = 9. The
    // point (4, 2) is on neither and keeps the grey of the body.
    EXPECT_PRED2(TeskTest::NearColor, at(2, 2), Tesk::Color(255, 255, 0).ToARGB());
    EXPECT_PRED2(TeskTest::NearColor, at(1, 8), Tesk::Color(255, 255, 0).ToARGB());
    EXPECT_EQ(at(4, 2), Tesk::Color(80, 80, 80).ToARGB());
}

// Events are joined into one string, each ending in a space, so that comparing the string also
// checks the order of enter and click.
class RecordingButtons : public Tesk::ButtonListener
{
public:
    void ButtonClick(int id) override { mEvents += "click" + std::to_string(id) + " "; }
    void ButtonMouseEnter(int id) override { mEvents += "enter" + std::to_string(id) + " "; }
    std::string mEvents;
};

class HyperlinkTest : public ::testing::Test
{
protected:
    // Three label characters of 6 pixels make 18, centred in a width of 40: (40 - 18) / 2 = 11.
    HyperlinkTest()
    {
        link.SetFont(&font);
        link.mLabel = "abc";
        link.mColor = kLink;
        link.mOverColor = kOver;
        link.Resize(0, 0, 40, 20);
    }

    // Label 18 wide at x 11, baseline 14 (boxes from y 4 to 13).
    std::uint32_t At(int x, int y)
    {
        // The link is rendered again for each call, so a test may change a field between two calls
        // and see its effect.
        const auto pixels = TeskTest::RenderWidget(link, 40, 20);
        return pixels[static_cast<size_t>(y * 40 + x)];
    }

    const Tesk::Color kLink{0, 0, 200};
    const Tesk::Color kOver{200, 0, 0};
    TeskTest::TestFont font;
    RecordingButtons listener;
    Tesk::HyperlinkWidget link{8, &listener};
};

TEST_F(HyperlinkTest, UnderlineRowsStartThreePixelsBelowTheBaseline)
{
    // An underline of size n fills n rows from 14 + 3 = 17 on: size 2 colours rows 17 and 18, size
    // 0 none.
    const struct
    {
        int size;
        std::uint32_t row17, row18;
    } cases[] = {
        {0, TeskTest::kBackdrop.ToARGB(), TeskTest::kBackdrop.ToARGB()},
        {1, kLink.ToARGB(), TeskTest::kBackdrop.ToARGB()},
        {2, kLink.ToARGB(), kLink.ToARGB()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        link.mUnderlineSize = c.size;
        EXPECT_EQ(At(12, 8), kLink.ToARGB());
        EXPECT_EQ(At(12, 16), TeskTest::kBackdrop.ToARGB());
        EXPECT_EQ(At(12, 17), c.row17);
        // The line is as wide as the label, x 11 to 28, so 29 is the first column past it.
        EXPECT_EQ(At(28, 17), c.row17);
        EXPECT_EQ(At(29, 17), TeskTest::kBackdrop.ToARGB());
        EXPECT_EQ(At(12, 18), c.row18);
        EXPECT_EQ(At(12, 19), TeskTest::kBackdrop.ToARGB());
    }
}

TEST_F(HyperlinkTest, HoverRepaintsInTheOverColourAndTheWidgetsBelow)
{
    TeskTest::EventLog log;
    // Added before the link and overlapping it, this widget lies underneath and has to be
    // repainted when the link changes.
    TeskTest::LogWidget below(&log, "below", 0, 0, 30, 30);
    Tesk::WidgetManager manager(nullptr);
    manager.SetViewRects(Tesk::Rect(0, 0, 64, 48), Tesk::Rect(0, 0, 64, 48));
    manager.AddWidget(&below);
    manager.AddWidget(&link);
    Tesk::MemoryImage screen;
    screen.Create(64, 48);
    manager.mScreenImage = &screen;
    // Drawing once clears the dirty flags, so a later mDirty can come from the mouse events alone.
    manager.DrawScreen();
    ASSERT_FALSE(below.mDirty);
    manager.MouseMove(20, 10);
    manager.MouseDown(20, 10, 1);
    manager.DrawScreen();
    ASSERT_FALSE(below.mDirty);
    // Hovering comes with the first move of the held button.
    manager.MouseMove(21, 10);
    EXPECT_TRUE(link.mIsOver);
    EXPECT_TRUE(below.mDirty);
    EXPECT_EQ(At(12, 8), kOver.ToARGB());
    manager.MouseUp(21, 10, 1);
    EXPECT_EQ(listener.mEvents, "enter8 click8 ");
    // Both widgets are not heap objects, so the manager must let go of them without deleting them.
    manager.RemoveAllWidgets(false, false);
}

} // namespace
